/*
 * Builds, stores, reopens and queries a word index kept as two files: one record per running token
 * in ".tokens", one per distinct word in ".types". HandleAWord appends a token and finds or adds
 * its type in the token tree; saving moves the types into the number-ordered type tree, stamps
 * both files alike and renames them into place under a lock. Tokens of one type are chained by
 * next_known_token, and contexts, clusters, relationships and exported positions follow these
 * chains. Recording needs LoadedTheFiles to have succeeded, and clusters need recording to have
 * ended. Look-ups are rebuilt when fLookupsStale is set.
 */
#include "core/devodore_stuff/devodore_indexer.h"

#include "core/devodore_stuff/devodore_tree.h"
#include "core/shell/communicate_with_tindral.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/korvaneholder.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/shell/work_derived.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/LemmaStopMatchTypes.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/bare_assemb2.h"
#include "genpack1/convert_old_record_types.h"
#include "genpack1/kdef_old.h"
#include "genpack1/locale_utilities.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_FileStreamU.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions_lists.h"
#include "genpack1/my_string_functions_numbers.h"
#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/work_base_elements.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/random.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/message_box.h"
#include "platform/win/codepages.h"
#include "platform/win/locale.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_colours.h"
#include "sharedbuf/sharedbuf_records.h"
#include "suite/Maths_routines.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kn {

using namespace GeneralRuntime2Const;

namespace {

// Keys spread over the alphabet, inserted before any word so that a tree fed
// with sorted words does not degenerate into a chain.
constexpr std::array<std::u16string_view, 19> kSeedKeys = {
    u"M_8z", u"F_8z", u"S_8z", u"C_8z", u"U_8z", u"\u00C0_8z", u"}_8z", u"P_8z", u"\u00E0_8z", u"J_8z",
    u"T_8z", u"m_8z", u"f_8z", u"s_8z", u"c_8z", u"u_8z",      u"p_8z", u"j_8z", u"t_8z"};

// Without a progress window this does nothing, so callers need no test of their own.
void ShortProgress(const UnicodeString& text) {
    if (TProgressClass* progress = Global_ProgressClass())
        progress->ProgressShortMessage(text);
}

// A new empty file of a unique name beside the given one ("x.tokens" gets
// "x.tokens.Ab3xYz"), with the mode a new file gets; empty when none can be
// made.
UnicodeString NewWorkFileBeside(const UnicodeString& name) {
    // mkstemp writes the final letters over the six X in this string, so path holds the real name
    // afterwards. KeptTokensOfStamp counts on the shape made here: a dot and six characters after
    // the full name.
    std::string path = Utf16ToUtf8(name) + ".XXXXXX";
    const int unique = ::mkstemp(path.data());
    if (unique < 0)
        return {};
    ::close(unique);
    // Made again with O_EXCL, so that the umask and not mkstemp's 0600 gives
    // its mode, and nothing planted meanwhile under the name is used.
    ::unlink(path.c_str());
    // When the name has been taken since the unlink, this open fails and the caller gets the empty
    // name; there is no second try.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return {};
    ::close(fd);
    return Utf8ToUtf16(path);
}

// The ".tokens" that a save replacing the index kept beside it ("x.tokens"
// as "x.tokens.Ab3xYz") while it renamed the new pair into place, when it
// is still there: a whole index token file (its header's count of records
// and the settings block after them fill it exactly) of the given stamp.
// Empty when there is none.
UnicodeString KeptTokensOfStamp(const UnicodeString& tokens, TIndexPairStamp stamp) {
    namespace fs = std::filesystem;
    const fs::path name = Utf16ToUtf8(tokens);
    const std::string kept_start = name.filename().string() + ".";
    std::error_code error;
    // A bare file name has an empty parent path, so the current folder is searched in its place. A
    // folder that cannot be opened sets error and gives the end iterator, and the loop does not
    // start.
    for (fs::directory_iterator it(name.parent_path().empty() ? fs::path(".") : name.parent_path(), error),
         end;
         !error && it != end; it.increment(error)) {
        const std::string file = it->path().filename().string();
        // For "x.tokens" the start is "x.tokens." with 9 characters, so a fitting name has 15, as
        // "x.tokens.Ab3xYz" has. symlink_status does not follow links, so a symbolic link is
        // passed over.
        if (file.size() != kept_start.size() + 6 || !file.starts_with(kept_start) ||
            !fs::is_regular_file(it->symlink_status()))
            continue;
        const UnicodeString candidate = Utf8ToUtf16(it->path().string());
        TKN_MainFile_rec rec;
        rec.filename = candidate;
        // Token work files have names of the same shape, so the name alone proves nothing: the
        // header must be that of an index and its stamp must equal the one asked for.
        if (!IsAKorvane32BitFile(rec) || rec.ListType != lt_devodore_index_list ||
            PairStampOfFile(candidate) != stamp)
            continue;
        std::int32_t n = -1;
        // O_NONBLOCK keeps the open from waiting in case the name has become a pipe since its kind
        // was looked at.
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        // The count of records stands directly behind the header. After a failed or short read
        // counted is false, and the candidate is passed over whatever n holds.
        const bool counted = fd >= 0 && ::pread(fd, &n, sizeof n, kIndexHeaderBytes) == sizeof n;
        if (fd >= 0)
            ::close(fd);
        const std::uintmax_t size = fs::file_size(it->path(), error);
        if (counted && !error && n >= 0 && size == static_cast<std::uintmax_t>(WholeTokenFileBytes(n)))
            return candidate;
        // file_size may have failed for this one candidate. Left set, the error would end the loop
        // as if the folder itself could not be read on.
        error.clear();
    }
    return {};
}

PIndexTypeRec RecOf(void* item) {
    return static_cast<PIndexTypeRec>(item);
}

// Reduces a compare result to its sign: -7 gives -1 and 3 gives 1.
std::int32_t Sign(std::int32_t c) {
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The locale compare of two words of one form; where the locale cannot
// compare, the code units decide, so the order stays total.
std::int32_t CompareWords(std::uint32_t lcid, bool in_unicode, const void* a, const void* b) {
    // The locale compare reports that it could not compare as -2, which has to be caught before
    // Sign turns it into "less". in_unicode picks the function for UTF-16 or for 8-bit words, so
    // both pointers must be in that one form.
    const std::int32_t c = Global_CompareLCIDFuncts[in_unicode](lcid, a, b);
    if (c != -2)
        return Sign(c);
    return Sign(Global_CompareFuncts[in_unicode](a, b));
}

// The sort of TIndexTypeList has no room for a context; sorting runs on the
// one thread that owns the list.
thread_local const TIndexTypeList* t_sorting_list = nullptr;
// Form of the words being sorted, asked once before the sort so that the compare need not go to
// the handler for each pair.
thread_local bool t_sorting_unicode = false;

// Works during SortByWord alone, as it reads t_sorting_list, which is null outside that call.
int CompareHoldersByWord(void* a, void* b) {
    const auto* ha = static_cast<const TIndexTypeHolder*>(a);
    const auto* hb = static_cast<const TIndexTypeHolder*>(b);
    return CompareWords(t_sorting_list->TheLCID, t_sorting_unicode, ha->data.w, hb->data.w);
}

// Widens the link to 64 bits for walks that keep their place in that width.
std::int64_t NextTokenOf(const TTokensFileRec& r) {
    return r.next_known_token;
}

// Appends a number to the last line of a list of numbers: after a comma when
// the line ends in a digit, on a new line once the last one is longer than
// 200 characters.
void AppendNumber(TStringList& lines, std::int64_t n) {
    const UnicodeString number = IntToStr(n);
    // The length is tested before the number is added, so a line of 200 characters still takes one
    // more number and may end a little longer.
    if (lines.Count() == 0 || lines[lines.Count() - 1].size() > 200) {
        lines.Add(number);
        return;
    }
    UnicodeString last = lines[lines.Count() - 1];
    // "12,7" followed by 30 becomes "12,7,30". A last line that does not end in a digit, such as a
    // heading, gets the number joined straight on, so the first number stands on the heading's own
    // line.
    if (!last.empty() && last.back() >= u'0' && last.back() <= u'9')
        last += u',';
    lines.SetStrings(lines.Count() - 1, last + number);
}

} // namespace

// ---------------------------------------------------------------------------
// TTokenRecAndPlaceList

TTokenRecAndPlaceList::~TTokenRecAndPlaceList() {
    // The list has to be emptied here, while Notify of this class is still the one called. Once
    // the base destructor runs, a virtual call no longer reaches it and the holders would not be
    // freed.
    Clear();
}

// The list owns its holders. An item is freed when it is reported as deleted; with another action
// it stays alive and belongs to whoever took it out.
void TTokenRecAndPlaceList::Notify(void* item, TListNotification action) {
    if (action == lnDeleted)
        delete static_cast<TTokenAndPlaceRecHolder*>(item);
}

// ---------------------------------------------------------------------------
// Trees

TBaseIndexTree::TBaseIndexTree(TIndexHandler* AIndexPai, bool AUsing_stoplist, std::uint32_t ALCID)
    : TGeneral_Tree(nullptr), fLCID(ALCID), fUsing_stoplist(AUsing_stoplist), IndexPai(AIndexPai) {}

// The nodes go while this part of the object is still whole, because Do_Deleting asks
// WordsInUnicode, which reads IndexPai, how a word has to be freed. The handler must therefore
// still be usable when its trees are destroyed.
TBaseIndexTree::~TBaseIndexTree() {
    FreeAllNodes();
}

// The handler's setting decides the form of the words for its trees; a tree made without a handler
// goes by its own flag.
bool TBaseIndexTree::WordsInUnicode() const {
    return IndexPai != nullptr ? IndexPai->InUnicode() : TreeInUnicode();
}

// Seeds are known by their frequency: Seed_Tree gives them -10, while a recorded word has at least
// 1. A null record counts as a seed too, so callers must not take false from this test for granted
// before reading the record.
bool TBaseIndexTree::IsASeed(void* item) {
    return item == nullptr || RecOf(item)->freq <= 0;
}

// The word is freed by the form it is believed to have, so WordsInUnicode must agree with what the
// records really hold at that moment. Changing the setting while words of the other form are in
// the tree would free them by the wrong routine.
void TBaseIndexTree::Do_Deleting(anything_ptr& item) {
    FreeIndexTypeRec(RecOf(item->this_), WordsInUnicode());
    item->this_ = nullptr;
}

TTokenIndexTree::TTokenIndexTree(TIndexHandler* AIndexPai, bool AUsing_stoplist, std::uint32_t ALCID)
    : TBaseIndexTree(AIndexPai, AUsing_stoplist, ALCID) {
    // Bound to the object and not to a fixed language, the compare follows a later change of fLCID
    // or of the word form without being set again.
    SetTreeCompareFunction(TCompare2FunctOfObject::Of<&TTokenIndexTree::Compare>(this));
}

TTokenIndexTree::~TTokenIndexTree() = default;

std::int32_t TTokenIndexTree::Compare(void* a, void* b) {
    return CompareWords(fLCID, WordsInUnicode(), RecOf(a)->w, RecOf(b)->w);
}

void TTokenIndexTree::Seed_Tree() {
    const bool in_unicode = WordsInUnicode();
    const std::uint32_t code_page = AnsiCodePageOrSystem(fLCID);
    for (const std::u16string_view key : kSeedKeys) {
        PIndexTypeRec r = NewIndexTypeRec();
        // A frequency of 0 or less marks the seed. When a recorded word equals the key,
        // HandleAWord finds this record, sees the low frequency and turns it into a real type.
        r->freq = -10;
        if (in_unicode) {
            r->w = MyNewPChar(UnicodeString(key).c_str());
        } else {
            r->w = MyNewPAnsichar(UnicodeToCodePage(code_page, key).c_str());
        }
        current.this_ = r;
        // A locale that ignores case meets some keys twice.
        if (!Add_One(current))
            FreeIndexTypeRec(r, in_unicode);
    }
    // current is scratch that later searches and additions reuse. It must not go on pointing at a
    // record that the tree owns now, or at one freed just above.
    current.this_ = nullptr;
}

// Handles a record read from file that equals one already in the tree. A seed gives way: its
// record is freed, the read one takes its node, and fFileReadData is nulled to show that the tree
// has taken it. A real word stays where it is, and fFileReadData stays set because the read record
// was not used.
void TTokenIndexTree::Do_Found_Match(anything_ptr& item) {
    if (fFileReadData == nullptr || !IsASeed(item->this_))
        return;
    FreeIndexTypeRec(RecOf(item->this_), WordsInUnicode());
    item->this_ = fFileReadData;
    fFileReadData = nullptr;
}

// Gives a record a UTF-16 copy of its word in place of the 8-bit one. The old bytes are read by
// temp_codepage, which has to be set before the tree is converted, and they are freed last because
// the new text is made from them.
void TTokenIndexTree::ReplaceWithUnicode(anything_ptr& item) {
    PIndexTypeRec r = RecOf(item->this_);
    if (r == nullptr || r->w == nullptr)
        return;
    const auto* ansi = static_cast<const char*>(r->w);
    const UnicodeString wide =
        PrecomposedText(CodePageToUnicode(static_cast<std::uint32_t>(temp_codepage), std::string_view(ansi)));
    r->w = MyNewPChar(wide.c_str());
    DeletePAnsichar(const_cast<char*>(ansi));
}

TTypeIndexTree::TTypeIndexTree(TIndexHandler* AIndexPai, bool AUsing_stoplist, std::uint32_t ALCID)
    : TBaseIndexTree(AIndexPai, AUsing_stoplist, ALCID) {
    SetTreeCompareFunction(TCompare2FunctOfObject::Of<&TTypeIndexTree::Compare>(this));
}

TTypeIndexTree::~TTypeIndexTree() = default;

// Orders records by type number with the marker bits taken off, compared as unsigned values. Two
// records of the same number are one and the same to this tree, whatever their words are.
std::int32_t TTypeIndexTree::Compare(void* a, void* b) {
    const std::uint32_t x = TypeRecWithoutTextMarker(RecOf(a)->word_type_num);
    const std::uint32_t y = TypeRecWithoutTextMarker(RecOf(b)->word_type_num);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Relies on the walk meeting the types in rising number. The list is filled up with empty words
// until its length is n, and the word then lands at position n: with types 0, 1 and 4 in the tree,
// positions 2 and 3 stay empty and position 4 holds the word of type 4. Seeds are passed over.
void TTypeIndexTree::AddWordInNumberOrder(anything_ptr& item) {
    PIndexTypeRec r = RecOf(item->this_);
    if (r == nullptr || IsASeed(r))
        return;
    const auto n = static_cast<int>(TypeRecWithoutTextMarker(r->word_type_num));
    // Types left out of a read-only tree leave empty words behind them.
    while (WordsInNumberOrder.Count() < n)
        WordsInNumberOrder.Add(UnicodeString());
    UnicodeString word;
    if (IndexPai != nullptr)
        IndexPai->WidestringFromPointer(r->w, word);
    WordsInNumberOrder.Add(word);
}

void TTypeIndexTree::FillWordsInNumberOrder() {
    // The walk appends, so entries left from an earlier filling would put the words at wrong
    // positions.
    WordsInNumberOrder.Clear();
    Traverse(TDo_Something::Of<&TTypeIndexTree::AddWordInNumberOrder>(this));
}

// ---------------------------------------------------------------------------
// TIndexTypeList

TIndexTypeList::TIndexTypeList(TIndexHandler* ApertenceA, std::uint32_t ALCID)
    : TheLCID(ALCID), pertenceA(ApertenceA) {}

TIndexTypeList::~TIndexTypeList() {
    Clear();
}

void TIndexTypeList::Notify(void* item, TListNotification action) {
    if (action == lnDeleted)
        delete static_cast<TIndexTypeHolder*>(item);
}

// Keeps a copy of the base's record for CompareWithBase. A null P leaves the earlier base
// standing, and the second argument plays no part.
void TIndexTypeList::SetBase(void* P, std::int32_t) {
    if (P != nullptr)
        base_IndexTypeRec = static_cast<TIndexTypeHolder*>(P)->data;
}

// A list without a handler takes its words as 8-bit text. The base must have been set by SetBase
// first.
std::int32_t TIndexTypeList::CompareWithBase(void* item) {
    const bool in_unicode = pertenceA != nullptr && pertenceA->InUnicode();
    return AscendingSwapped(
        CompareWords(TheLCID, in_unicode, base_IndexTypeRec.w, static_cast<TIndexTypeHolder*>(item)->data.w));
}

// Hands the list and the form of its words to the compare function through the two thread-local
// variables. They serve one sort at a time, so no other list may be sorted on this thread from
// inside the compare. FindRaw depends on the order made here.
void TIndexTypeList::SortByWord() {
    t_sorting_list = this;
    t_sorting_unicode = pertenceA != nullptr && pertenceA->InUnicode();
    Sort(&CompareHoldersByWord);
    t_sorting_list = nullptr;
    sorted = true;
}

// Brings the word into the form of the index before searching: UTF-16 as it is, or else the code
// page of the handler's language, or of the list's own language without a handler. The result is a
// position in this list, not a type number, and -1 when the word is absent.
std::int32_t TIndexTypeList::Find(const UnicodeString& word) {
    if (pertenceA != nullptr && pertenceA->InUnicode())
        return FindRaw(word.c_str());
    const std::string ansi =
        UnicodeToCodePage(AnsiCodePageOrSystem(pertenceA != nullptr ? pertenceA->LCID() : TheLCID), word);
    return FindRaw(ansi.c_str());
}

// Binary search over the order SortByWord made, so the list must have been sorted with the same
// language. word must be zero-terminated and in the form of the index. With 5 entries position 2
// is looked at first, then 0 or 3. An empty list starts with high at -1 and gives -1 at once.
std::int32_t TIndexTypeList::FindRaw(const void* word) {
    const bool in_unicode = pertenceA != nullptr && pertenceA->InUnicode();
    std::int32_t low = 0;
    std::int32_t high = Count() - 1;
    while (low <= high) {
        MyYieldProcess();
        const std::int32_t middle = low + (high - low) / 2;
        const std::int32_t c =
            AscendingSwapped(CompareWords(TheLCID, in_unicode, word, Holder(middle)->data.w));
        if (c == 0)
            return middle;
        if (c < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// TIndexHandler: creation

TIndexHandler::TIndexHandler(TDevodoreHolderPartner* aPai, TKNEldestSister* AMaelist, TKNStatsList* AStats,
                             const UnicodeString& aFilename, TIndexFileOpeningMode AnIndexMode)
    : stats_total_running_words(INT32_MAX), fPai(aPai), fMaeList(AMaelist), fStats(AStats),
      fIndexMode(AnIndexMode) {
    GetDevodoreIndexSettings(IndexSettings);
    global_panic_state = panic_no_panic;
    // The shared settings may carry counts from another index. Left in place they would shift the
    // running words of this one, as SetRunningWordsAtFileStart adds previous_token_count.
    IndexSettings.temp_count = 0;
    IndexSettings.previous_token_count = 0;
    // The callbacks start as methods that do nothing, so that DoInOrderClustering can call
    // fOnClusterAddToDevodore without testing whether a user of the handler has set one.
    fOnTypeWordDetails = TOnTypeWordDetails::Of<&TIndexHandler::DoNothingWithTypeWord>(this);
    fOnClusterAddToDevodore = TOnClusterAddToDevodore::Of<&TIndexHandler::DoNothingWithCluster>(this);
    fOnClustersDoneFindPhrases =
        TOnClustersDoneFindPhrases::Of<&TIndexHandler::DoNothingWithClustersDone>(this);
    if (fPai != nullptr)
        fLCID = fPai->Holder().TextSettings_Language().lcid;
    // The names have to be there before the relationships list is made below, as it is given
    // fFilename. In the same way fLCID is settled above, before the two trees take it.
    SetFileNameOfIndex(aFilename);
    SetIndexHandlerUnicode(false);
    fMarkupSectionStarts = std::make_unique<TSectionStartsList>();
    const bool using_stoplist = IndexSettings.cluster_settings.use_stoplist_words != 0;
    TypeIndexTree = std::make_unique<TTypeIndexTree>(this, using_stoplist, fLCID);
    TokenIndexTree = std::make_unique<TTokenIndexTree>(this, using_stoplist, fLCID);
    if (fMaeList != nullptr)
        fRelationshipsList = CreateKNList<TRelationshipsList>(
            fPai != nullptr ? &fPai->Holder() : nullptr, fMaeList, this, fFilename,
            IndexSettings.relation_settings, SignatureOfTool(current_tool_var), lt_index_relationship_list);
    // An index is opened for the current tool, whose signature its lists
    // carry: with no such tool there is nothing to open it for.
    fOk = !fFilename.empty() && IsKnownTool(current_tool_var);
    if (!IsKnownTool(current_tool_var))
        AddToLogFile(Format(u"No index handler for tool %d, which is no tool of the suite.",
                            {static_cast<std::int32_t>(current_tool_var)}));
}

TIndexHandler::~TIndexHandler() {
    // Work files that no Save has turned into the index are deleted with the handler, so an
    // abandoned run leaves the stored pair as it was.
    DiscardUnsavedWork();
    // The list holds a pointer to this handler, so it is destroyed while the other members still
    // exist.
    fRelationshipsList.reset();
}

void TIndexHandler::DoNothingWithTypeWord(PIndexTypeRec) {}
void TIndexHandler::DoNothingWithCluster(TIndexHandler*, PIndexTypeRec, float, const TNeighbourRec&,
                                         std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}

void TIndexHandler::SetFileNameOfIndex(const UnicodeString& aFilename) {
    const UnicodeString ext = ExtractFileExt(aFilename);
    // The extension is cut off, so "a/x.tokens" and "a/x.types" both give the base "a/x", from
    // which the four file names are made. fFilename_changed is worked out before fFilename is
    // overwritten, as it compares the two.
    const UnicodeString base = aFilename.substr(0, aFilename.size() - ext.size());
    // File names are told apart exactly: two spellings are two files here.
    fFilename_changed = fFilename.empty() || base != fFilename;
    fFilename = base;
    MarkupSectionsFilename = base + u".markup";
    StatsFilename = base + u".stats";
    TokenOrderFilename = base + u".tokens";
    TypeOrderFilename = base + u".types";
}

// Changes the setting and passes it on to the main list, but converts no word already in a tree;
// that is the work of ConvertTokenTreeToUnicode. The look-ups become stale because FindRaw
// compares in the form set here.
void TIndexHandler::SetIndexHandlerUnicode(bool Value) {
    if (fMaeList != nullptr)
        fMaeList->SetUnicode(Value);
    IndexSettings.index_in_unicode = Value ? 1 : 0;
    IndexSettings.index_unicode_known = 1;
    fLookupsStale = true;
}

std::int32_t TIndexHandler::IndexCodePage() const {
    return static_cast<std::int32_t>(AnsiCodePageOrSystem(fLCID));
}

void TIndexHandler::ConvertTokenTreeToUnicode() {
    // A second conversion would read UTF-16 words as 8-bit text, so a tree already converted is
    // left alone.
    if (TokenIndexTree->TreeInUnicode())
        return;
    // ReplaceWithUnicode decodes the words by this code page, which is why it is set before the
    // conversion starts.
    TokenIndexTree->temp_codepage = IndexCodePage();
    TokenIndexTree->ConvertToUnicode();
    SetIndexHandlerUnicode(true);
}

// Starts the counters of a run anew and reports whether the handler may be used at all. It opens
// no files; that is done by LoadedTheFiles.
bool TIndexHandler::ReadyToStartComputing() {
    this_files_index_entries = 0;
    DudSeeds = 0;
    fHapaxes = 0;
    return fOk;
}

// To be called before the first word of each text. HandleAWord takes a type whose last
// running-word count is at or below run_ws_atFileStart as new to the text. With 1000 tokens from
// earlier runs and n at 250 the base is 1250: a type last seen at 1180 gets one more text, one
// last seen at 1260 does not.
void TIndexHandler::SetRunningWordsAtFileStart(std::int32_t n) {
    MyYieldProcess();
    this_files_index_entries = 0;
    // Running words restart at 0 in every run, while the types of an index
    // opened for adding remember counts of earlier runs: the earlier runs'
    // total is added, so that the first occurrence in a text is told apart.
    run_ws_atFileStart = n + IndexSettings.previous_token_count;
    IndexSettings.temp_count = run_ws_atFileStart;
    // MarkLastTokenOfText compares with this place to see whether the text has brought a token of
    // its own.
    fFirstTokenOfText = CurrentTokenIndexSize();
}

std::int32_t TIndexHandler::CurrentTokenIndexSize() const {
    return fTokenFileStream != nullptr ? fTokenFileStream->TokenEntries() : 0;
}

std::int32_t TIndexHandler::NumberOfTypes() const {
    // Type numbers are given out without gaps and seeds never receive one:
    // the next number is the count, while building as after reading.
    return overall_index_types;
}

// ---------------------------------------------------------------------------
// Moving window

namespace {

// One run of the moving window over the tokens of an index.
class TMovingWindowRun {
public:
    // Keeps references to all its arguments, so the window, the token stream and the lists must
    // outlive the run.
    TMovingWindowRun(TMovingWindow& window, TTokenFileStream& tokens, const TSectionStartsList& sections,
                     const std::vector<std::int32_t>& section_starts, TCardinalList& grammar_words,
                     std::int32_t min_freq)
        : fWindow(window), fTokens(tokens), fSections(sections), fStarts(section_starts),
          fGrammar(grammar_words), fMinFreq(min_freq) {}

    void Compute(std::int32_t run, std::int32_t start, std::int32_t T);

private:
    void NoteSection(std::int32_t run, std::int32_t w, std::int32_t byte_position);
    void EndWindow(std::int32_t run, std::int32_t s, std::int32_t e, bool last);
    UnicodeString WordsOf(std::int32_t from, std::int32_t to);

    TMovingWindow& fWindow;
    TTokenFileStream& fTokens;
    const TSectionStartsList& fSections;
    // Start bytes of the sections in the order of fSections, closed by INT32_MAX so that the last
    // section has an upper bound. Empty when the index has no sections.
    const std::vector<std::int32_t>& fStarts;
    TCardinalList& fGrammar;
    std::int32_t fMinFreq;
    // Section of the token looked at last; -1 makes the next token register its section again.
    std::int32_t fCurrentSection = -1;
    // Names of the sections the current window has touched, joined by hyphens.
    UnicodeString fSectionText;
    TTokensFileRecArray fRun{};
    // The words of a window's ends are read while fRun is being walked.
    TTokensFileRecArray fEnds{};
};

// Lays windows of W tokens end to end from start up to T. With W at 1000, T at 2500 and start at 0
// they are 0 to 999, 1000 to 1999 and a shorter one of 2000 to 2499, which is closed after the
// loop. A start at or beyond T opens no window at all.
void TMovingWindowRun::Compute(std::int32_t run, std::int32_t start, std::int32_t T) {
    const std::int32_t W = fWindow.fWindowSize;
    fCurrentSection = -1;
    fSectionText.clear();
    if (start >= T)
        return;
    fWindow.AddANewWindow(start, run);
    std::int32_t window_start = start;
    std::int32_t n = 0;
    std::int32_t w = start;
    // Tokens are read in runs of records into one buffer, never one by one.
    while (w < T) {
        const std::int32_t how_many = std::min(kTokensFileRecArrayLength, T - w);
        if (!fTokens.ReadSeveralTextOrderRecs(w, how_many, fRun))
            break;
        for (std::int32_t k = 0; k < how_many; ++k, ++w) {
            const TTokensFileRec& rec = fRun[static_cast<std::size_t>(k)];
            NoteSection(run, w, rec.file_byte_position);
            MyYieldProcess();
            fWindow.AddANumber(TypeRecWithoutTextMarker(rec.word_type_number), run);
            if (++n < W)
                continue;
            // A window that ends on the last token is the last window: no
            // empty window is opened after it.
            const bool last = w == T - 1;
            EndWindow(run, window_start, w, last);
            n = 0;
            if (!last) {
                window_start = w + 1;
                fWindow.AddANewWindow(window_start, run);
                fSectionText.clear();
            }
        }
    }
    // A damaged run of tokens ends the run where the reading stopped.
    if (n > 0)
        EndWindow(run, window_start, w - 1, true);
}

void TMovingWindowRun::NoteSection(std::int32_t run, std::int32_t w, std::int32_t byte_position) {
    if (fStarts.empty())
        return;
    // The result is the place of the first start above the token's byte, so the token lies in the
    // section before it. With starts 0, 500, 900 and INT32_MAX, byte 620 gives 2 and thus section
    // 1, and byte 950 gives 3 and thus section 2; without the closing value the last section would
    // have nothing above it.
    const std::int32_t above =
        ScanForIntBigger(byte_position, fStarts.data(), static_cast<std::int32_t>(fStarts.size()));
    // No section yet when the first start already lies beyond the token.
    if (above <= 0 || above > fSections.Count())
        return;
    const std::int32_t section = above - 1;
    if (section == fCurrentSection)
        return;
    TSectionTagRec rec;
    fSections.GetASection(section, rec);
    // Sections are entered into the window in the first run alone, since later runs pass over the
    // same tokens again and would enter them a second time.
    if (run == 0)
        fWindow.TryToAddSection(rec.w, w);
    if (!fSectionText.empty())
        fSectionText += u'-';
    fSectionText += rec.w;
    fCurrentSection = section;
}

// Closes the window that covers tokens s to e. Both filters run before the overlap is computed, so
// that rare words and grammar words have no part in the likeness of two windows. The description
// of the window follows at the end, while fSectionText still belongs to it.
void TMovingWindowRun::EndWindow(std::int32_t run, std::int32_t s, std::int32_t e, bool last) {
    fWindow.FilterLowFreqItems(fMinFreq, run);
    fWindow.FilterGrammarItems(run, fGrammar);
    fWindow.ComputeOverlapCoefficientWithPrevious(run, last);
    // The next token registers its section again, in the next window's text.
    fCurrentSection = -1;
    // s + 10 is included, so up to eleven words stand for each end. min and max keep the ranges
    // from passing the end of the window and the start of the index.
    const UnicodeString first_words = WordsOf(s, std::min(s + 10, e));
    const UnicodeString last_words = WordsOf(std::max(0, e - 10), e);
    fWindow.DeclareWindowEndInfo(run, e, fSectionText, first_words, last_words);
}

// Reads a short run of tokens and joins their words with blanks, in lower case. The words come
// from the type numbers by way of WordInNumberOrder, so FillWordsInNumberOrder must have run
// before. The text is empty when the run holds no token or cannot be read.
UnicodeString TMovingWindowRun::WordsOf(std::int32_t from, std::int32_t to) {
    UnicodeString text;
    const std::int32_t how_many = to - from + 1;
    if (how_many < 1 || !fTokens.ReadSeveralTextOrderRecs(from, how_many, fEnds))
        return text;
    for (std::int32_t k = 0; k < how_many; ++k) {
        if (k > 0)
            text += u' ';
        text += fWindow.fGetAWordAsString(static_cast<std::int32_t>(
            TypeRecWithoutTextMarker(fEnds[static_cast<std::size_t>(k)].word_type_number)));
    }
    return AnsiLowerCase(text);
}

} // namespace

// A number outside the list gives an empty word, so a damaged type number does no harm to the text
// it goes into.
UnicodeString TIndexHandler::WordInNumberOrder(std::int32_t n) const {
    const TStringList& words = TypeIndexTree->WordsInNumberOrder;
    return n >= 0 && n < words.Count() ? words[n] : UnicodeString();
}

// Reads the stored types again with a minimum frequency of 1, because the window has to know the
// rare words too. The lowered minimum stays in IndexSettings afterwards.
bool TIndexHandler::LoadedAllTypesForMovingWindow() {
    SetGetAllTypes();
    // While words are being recorded the stored types are not the index's.
    if (fRecording || fTypeFileStream == nullptr || fTokenFileStream == nullptr)
        return false;
    // The look-ups refer to the records of a tree that is about to be read again, so they are
    // dropped before the read and marked stale.
    TypeIndexTree->SortedWords.reset();
    fByNumber.clear();
    fLookupsStale = true;
    // Raised to the top before the read. ComputeClusters compares its own minimum with this value
    // and reads the types again when its minimum lies below it.
    least_frequent_entry_showing = INT32_MAX;
    try {
        return fTypeFileStream->CheckSignature() &&
               fTypeFileStream->ReadAllData(ifom_read_only, *TypeIndexTree, *TokenIndexTree,
                                            fTokenFileStream->TokenEntries(),
                                            IndexSettings.min_index_show_freq, least_frequent_entry_showing);
    } catch (const std::exception&) {
        return false;
    }
}

// Gives back a window object in each case; without loaded types, or with a size or run count below
// 1, it holds no computed runs. Run r starts r times size / runs tokens into the index: a size of
// 1000 with 4 runs starts at 0, 250, 500 and 750, so each run cuts the same text at other places.
std::unique_ptr<TMovingWindow> TIndexHandler::ComputeMovingWindow(std::int32_t aWindowSize,
                                                                  std::int32_t aPlannedRuns) {
    auto window = std::make_unique<TMovingWindow>(
        aWindowSize, aPlannedRuns, TGetAWordAsStringFunct::Of<&TIndexHandler::WordInNumberOrder>(this));
    if (!LoadedAllTypesForMovingWindow())
        return window;
    TMovingWindowSettings settings{};
    GetMovingWindowSettings(settings);

    std::vector<std::int32_t> section_starts;
    for (int i = 0; i < fMarkupSectionStarts->Count(); ++i) {
        TSectionTagRec rec;
        fMarkupSectionStarts->GetASection(i, rec);
        section_starts.push_back(rec.start_byte_position);
    }
    if (!section_starts.empty())
        section_starts.push_back(INT32_MAX);

    TTypeIndexTree& types = *TypeIndexTree;
    types.FillWordsInNumberOrder();
    // Type numbers follow the order in which the types first occur, so the
    // words in number order meet the grammar words as a walk of the tokens
    // would, without reading them.
    types.grammar_word_numbers.Clear();
    // A sorted copy is searched, and GrammarVoxtal keeps its own order. The case rule is taken
    // over before the words go in, so that sorting and searching follow the same rule.
    TStringList grammar;
    grammar.SetCaseSensitive(types.GrammarVoxtal.CaseSensitive());
    grammar.AddStrings(types.GrammarVoxtal);
    grammar.SetSorted(true);
    // The walk stops early once as many numbers have been found as there are grammar words. With a
    // list that ignores case, two spellings of one word count as two of them.
    for (int n = 0; n < types.WordsInNumberOrder.Count() &&
                    types.grammar_word_numbers.Count() < types.GrammarVoxtal.Count();
         ++n) {
        const UnicodeString& word = types.WordsInNumberOrder[n];
        // Empty entries are the gaps left by types that are not in the tree, not words to be
        // compared.
        if (!word.empty() && grammar.IndexOf(word) >= 0)
            types.grammar_word_numbers.AddOne(static_cast<std::uint32_t>(n));
    }
    types.grammar_word_numbers.SortAscendingDefault();

    const std::int32_t T = fTokenFileStream->TokenEntries();
    window->SetTotalTokens(T);
    if (aWindowSize < 1 || aPlannedRuns < 1)
        return window;
    TMovingWindowRun walker(*window, *fTokenFileStream, *fMarkupSectionStarts, section_starts,
                            types.grammar_word_numbers, settings.low_frequency_filter);
    for (std::int32_t r = 0; r < aPlannedRuns; ++r) {
        walker.Compute(r, r * (aWindowSize / aPlannedRuns), T);
        // The value after the last window belongs to no pair.
        std::vector<float>& values = window->PlotDataHolder->OverlapValues[static_cast<std::size_t>(r)];
        if (!values.empty())
            values.pop_back();
        window->ComputeMeanAndSD(r);
    }
    // Comes after the loop, when each run has its mean and standard deviation.
    window->ComputeTTest();
    return window;
}

// Takes over those settings that may be changed between two computations. The record is not copied
// whole, since the form of the words and the counts of this index stand in it too and must not be
// replaced by the shared ones.
void TIndexHandler::ResetTheSettingsFromTextbuf() {
    TDevodore_index_settings_rec shared{};
    GetDevodoreIndexSettings(shared);
    IndexSettings.min_index_show_freq = shared.min_index_show_freq;
    IndexSettings.relation_settings = shared.relation_settings;
    IndexSettings.cluster_settings = shared.cluster_settings;
    TConcSettingsRec32 conc{};
    GetConcSaveRec(conc);
    IndexSettings.collocation_rec.horizons = conc.colloc_horizons;
}

bool TIndexHandler::SetGetAllTypes() {
    IndexSettings.min_index_show_freq = 1;
    return true;
}

// ---------------------------------------------------------------------------
// Opening

void TIndexHandler::ResetForOpening() {
    DiscardUnsavedWork();
    fTokenFileStream.reset();
    fTypeFileStream.reset();
    // The tree holds a plain pointer to the stream that has just been closed, so it is nulled
    // before the tree is used again.
    TypeIndexTree->TypeStream = nullptr;
    TypeIndexTree->SortedWords.reset();
    fByNumber.clear();
    fLookupsStale = true;
    TypeIndexTree->Clear();
    TokenIndexTree->Clear();
    // Clusters leave the token tree sharing the type tree's records with its
    // deleting switched off; from here on it owns what it holds again.
    TokenIndexTree->SetDoDeletingFunction(
        TDo_Something::Of<&TGeneral_Tree::Do_Deleting>(TokenIndexTree.get()));
    // A mapping left open would go on showing the earlier token file to ReadTokenRun.
    fTokenMapping.Close();
    TokenIndexTree->fTotal_tokens = 0;
    TypeIndexTree->fTotal_tokens = 0;
    overall_index_types = 0;
    DudSeeds = 0;
    fSaved = false;
    fRecording = false;
}

// Opens the stored pair or starts a new one. Two good files of one stamp are opened. When neither
// name exists a new index is begun, except in read-only mode, which gives false. One good file
// beside a bad one, or unreadable files of these names, are reported and left untouched. Two good
// files of different stamps lead to the offer to put a kept ".tokens" back.
bool TIndexHandler::LoadedTheFiles() {
    if (!fOk)
        return false;
    ResetForOpening();
    // A first save may put ".tokens" in place between the lock's look and
    // the files': the pair is then looked at again, under its lock.
    constexpr int kMostLooks = 3;
    const UnicodeString faulty = Format(KNXORYNotFoundOrFaulty(), {TypeOrderFilename, TokenOrderFilename});
    // Shown when the lock cannot be had or three looks have not met a settled pair. Once a look
    // has been made under the lock, problem changes to the text about faulty files.
    UnicodeString problem = Format(u"%s is being saved by another program: open it again once that "
                                   u"program has saved it.",
                                   {TokenOrderFilename});
    UnicodeString kept;
    std::optional<TIndexPairStamp> types_stamp;
    for (int look = 0; look < kMostLooks; ++look) {
        // The pair is looked at and opened under its lock, so that another
        // program's save is never met between its renames.
        const TIndexPairLock lock(TokenOrderFilename, TIndexPairLock::shared);
        if (!lock.Held())
            break;
        TKN_MainFile_rec types_rec;
        types_rec.filename = TypeOrderFilename;
        TKN_MainFile_rec tokens_rec;
        tokens_rec.filename = TokenOrderFilename;
        const bool types_ok = IsAKorvane32BitFile(types_rec) && types_rec.ListType == lt_devodore_index_list;
        const bool tokens_ok =
            IsAKorvane32BitFile(tokens_rec) && tokens_rec.ListType == lt_devodore_index_list;
        if (!lock.OnFile() && FileExists(TokenOrderFilename))
            continue;
        // Files of the index's names that cannot be read may be an index of
        // another tool or a damaged one the user wants back: they are
        // reported and left alone, never taken over by a new index.
        problem = faulty;
        if (types_ok != tokens_ok)
            break;
        if (types_ok && tokens_ok) {
            types_stamp = PairStampOfFile(TypeOrderFilename);
            // Both files are whole but belong to different saves, as happens when a save is cut
            // off between its two renames. The ".types" decides which kept ".tokens" is looked
            // for, because ".tokens" is renamed first and so is the newer of the two.
            if (!types_stamp || types_stamp != PairStampOfFile(TokenOrderFilename)) {
                kept = types_stamp ? KeptTokensOfStamp(TokenOrderFilename, *types_stamp) : UnicodeString();
                break;
            }
            // Remembered for PairAsOpened, which checks at the save that the pair on disk is still
            // this one.
            fOpenedPairStamp = types_stamp;
            TokenIndexTree->Seed_Tree();
            // An index already there is added to, never thrown away with
            // its statistics.
            if (fIndexMode == ifom_create)
                fIndexMode = ifom_read_and_add;
            return OpenExistingFiles();
        }
        if (FileExists(TypeOrderFilename) || FileExists(TokenOrderFilename))
            break;
        // An empty stamp records that no pair was there. PairAsOpened then asks that there still
        // be none when the new index is saved.
        fOpenedPairStamp.reset();
        TokenIndexTree->Seed_Tree();
        // Statistics whose index is gone must not be taken for those of the new index.
        if (fIndexMode == ifom_create && FileExists(StatsFilename))
            DeleteFile(StatsFilename);
        if (fIndexMode == ifom_read_only)
            return false;
        return CreateNewFiles();
    }
    // Said once the lock is given up, so that no other program's save
    // waits for the user's answer.
    if (kept.empty()) {
        MessageBox(problem, KNError(), MB_OK | MB_ICONWARNING);
        return false;
    }
    // kept can be filled only where types_stamp had a value, so the stamp may be read here without
    // a test.
    return PutBackKeptTokens(problem, kept, *types_stamp);
}

// Asks the user, and on a yes gives the kept ".tokens" the index's name under the exclusive lock.
// When the stamps no longer match the offer nothing is renamed, and the pair is simply opened as
// it is now. A refusal or a failed rename gives false.
bool TIndexHandler::PutBackKeptTokens(const UnicodeString& faulty, const UnicodeString& kept,
                                      TIndexPairStamp types_stamp) {
    const UnicodeString offer = faulty + u"\r\r" +
                                Format(u"The earlier %s, saved with %s, is kept as %s.\rPut it back?",
                                       {TokenOrderFilename, TypeOrderFilename, kept});
    if (MessageBox(offer, KNError(), MB_YESNO | MB_ICONWARNING) != IDYES)
        return false;
    {
        // The pair may have been made whole meanwhile (by the save that
        // was cut off, or another one): only the pair that was offered is
        // mended.
        const TIndexPairLock lock(TokenOrderFilename, TIndexPairLock::exclusive);
        const bool as_offered = lock.Held() && PairStampOfFile(TypeOrderFilename) == types_stamp &&
                                PairStampOfFile(TokenOrderFilename) != types_stamp &&
                                PairStampOfFile(kept) == types_stamp;
        // The ".tokens" in its place has no ".types" of its own: the kept
        // one, of the same save as ".types", takes its name in one step.
        if (as_offered && ::rename(Utf16ToUtf8(kept).c_str(), Utf16ToUtf8(TokenOrderFilename).c_str()) != 0) {
            MessageBox(Format(KNFailedToRenameXasY(), {kept, TokenOrderFilename}), KNError(),
                       MB_OK | MB_ICONWARNING);
            return false;
        }
        if (as_offered)
            FlushFolderOfFile(TokenOrderFilename);
    }
    // Called after the block above has given up the exclusive lock, since LoadedTheFiles asks for
    // a lock on the same name itself.
    return LoadedTheFiles();
}

// Begins an empty index in two work files. When one of them cannot be made or opened, both are
// removed again and false is returned; the handler itself stays usable, as fOk is not changed.
bool TIndexHandler::CreateNewFiles() {
    IndexSettings.previous_token_count = 0;
    // The new index is built in work files beside its names; only a
    // successful Save gives it those names.
    fTypeWorkFilename = NewWorkFileBeside(TypeOrderFilename);
    try {
        if (fTypeWorkFilename.empty() || !StartTokenWork(false))
            throw Exception(u"no work file");
        fTypeFileStream = std::make_unique<TTypeFileStream>(fMaeList, fmCreate, fTypeWorkFilename);
        fTokenFileStream = std::make_unique<TTokenFileStream>(fMaeList, fTokenWorkFilename, fmOpenReadWrite);
    } catch (const std::exception&) {
        DiscardUnsavedWork();
        return false;
    }
    fTypeFileStream->SetUse_Unicode(InUnicode());
    TypeIndexTree->TypeStream = fTypeFileStream.get();
    // Recording is opened only when a count of 0 could be written into the token file, which also
    // shows that the file can be written at all.
    fRecording = fTokenFileStream->WriteNEntries(0);
    return fRecording;
}

// Reads the settings that stand behind the N token records and makes them the handler's own,
// together with the form of the words and the language. Both have to be known before the stored
// types are read, as the trees compare words by them. A short block or an older layout throws, and
// OpenExistingFiles turns that into a failed opening.
void TIndexHandler::ReadSettingsBlock(std::int32_t N) {
    // The place of the settings block depends on the number of records before it, so the stream
    // has to know N before it jumps there.
    fTokenFileStream->SetTokenEntries(N);
    fTokenFileStream->JumpToIndexSettings();
    std::vector<char> block(static_cast<std::size_t>(kIndexSettingsBytes));
    if (!fTokenFileStream->ReadWhole(block.data(), kIndexSettingsBytes))
        throw Exception(u"short settings block");
    TDevodore_index_settings_rec stored;
    std::memcpy(&stored, block.data(), sizeof stored);
    // Only the current layout is read: a first field of 0 or more is the
    // oldest layout, a header width of 0 or more an older text-settings one.
    if (stored.previous_token_count >= 0 || fTokenFileStream->Check().save_width >= 0)
        throw Exception(u"older index layout");
    const TDevodore_index_settings_rec before = IndexSettings;
    IndexSettings = stored;
    IndexSettings.index_in_unicode = stored.index_in_unicode != 0 ? 1 : 0;
    // A span of 0 would find no collocates, because MIOccurrenceCollocates counts its distance
    // from 1 up to the span.
    if (IndexSettings.relation_settings.MI_span == 0)
        IndexSettings.relation_settings.MI_span = 5;
    // With a limit of 0 no word could pass the test in KeepTypeForClusters, as a word that occurs
    // has a share above 0.
    if (IndexSettings.cluster_settings.max_working_percent == 0)
        IndexSettings.cluster_settings.max_working_percent = 1.5f;
    if (IndexSettings.relation_settings.MI_min_joint_freq == 0)
        IndexSettings.relation_settings.MI_min_joint_freq = before.relation_settings.MI_min_joint_freq;
    if (IndexSettings.cluster_settings.cluster_min_freq == 0)
        IndexSettings.cluster_settings.cluster_min_freq = before.cluster_settings.cluster_min_freq;
    if (IndexSettings.min_index_show_freq == 0)
        IndexSettings.min_index_show_freq = before.min_index_show_freq;
    // -previous_token_count - 1 on disk.
    IndexSettings.previous_token_count = -(stored.previous_token_count + 1);
    // The settings of the opened index become the shared ones, so that other parts of the program
    // work with the same values. For tt_KNconcgram the shared settings stay as they are.
    if (current_tool_var != tt_KNconcgram)
        SetDevodoreIndexSettings(IndexSettings);
    SetIndexHandlerUnicode(IndexSettings.index_in_unicode != 0);

    // A language id of 0 shows that no text settings were stored with the index. The shared ones
    // are used then, with a max_texts of 0 or less raised to the largest number.
    TTextsett_rec32 text_settings = IndexSettings.spare_index_textsettings;
    if (text_settings.language_info.lcid == 0) {
        GetTextSettings(text_settings);
        if (text_settings.max_texts <= 0)
            text_settings.max_texts = INT32_MAX;
    }
    if (fPai != nullptr) {
        fPai->Holder().SetTextSettings(text_settings);
        fLCID = fPai->Holder().TextSettings_Language().lcid;
    } else {
        fLCID = text_settings.language_info.lcid;
    }
    least_frequent_entry_showing = INT32_MAX;
    // The trees keep copies of the language of their own, and their order depends on it in the
    // token tree. They are brought up to date before the stored words are added.
    TokenIndexTree->fLCID = fLCID;
    TypeIndexTree->fLCID = fLCID;
    // The seeds went in before the form of the stored words was known. They are converted now, so
    // that the compare function does not meet words of two forms in one tree.
    if (InUnicode())
        ConvertTokenTreeToUnicode();
}

// An index without its statistics file cannot be opened, so that case throws. A markup file may be
// absent, which means an index without sections, but one that is there has to be readable. When
// the caller gave no statistics list, the handler makes one and owns it.
void TIndexHandler::ReadStatistics() {
    // The oldest layout kept the statistics inside ".tokens"; it is not read.
    if (!FileExists(StatsFilename))
        throw Exception(u"no statistics file");
    if (fStats == nullptr) {
        fOwnStats = CreateKNList<TKNStatsList>(fPai != nullptr ? &fPai->Holder() : nullptr);
        fStats = fOwnStats.get();
    }
    if (!fStats->ReadFromFile(StatsFilename))
        throw Exception(u"statistics unreadable");
    // Cleared even when there is no markup file, so that sections of an index opened earlier do
    // not stay behind.
    fMarkupSectionStarts->Clear();
    if (FileExists(MarkupSectionsFilename) && !fMarkupSectionStarts->ReadFromFile(MarkupSectionsFilename))
        throw Exception(u"markup unreadable");
}

// Runs under the lock taken by LoadedTheFiles, in three stages: the work copy when words are to be
// added, then the count, settings and statistics, then the types. The settings come before the
// types because ReadAllData needs the word form and language they bring. A failure sets fOk to
// false and throws, so the handler refuses later calls that test it.
bool TIndexHandler::OpenExistingFiles() {
    // Words are added to a copy of ".tokens": the stored index stays whole
    // until the copy is saved.
    if (fIndexMode != ifom_read_only && !StartTokenWork(true)) {
        fOk = false;
        throw Exception(Format(KNFailedToSaveX(), {TokenOrderFilename}));
    }
    std::int32_t N = 0;
    try {
        fTypeFileStream =
            std::make_unique<TTypeFileStream>(fMaeList, fmOpenRead | fmShareDenyNone, TypeOrderFilename);
        fTokenFileStream = std::make_unique<TTokenFileStream>(
            fMaeList, TokenStreamFilename(),
            fIndexMode == ifom_read_only ? fmOpenRead | fmShareDenyNone : fmOpenReadWrite | fmShareDenyNone);
        N = fTokenFileStream->ReadNEntries();
        // The count decides where the settings block is looked for, so it is checked against the
        // real size of the file before a position is derived from it.
        if (N < 0 || WholeTokenFileBytes(N) > fTokenFileStream->Size())
            throw Exception(u"token count beyond the file");
        ReadSettingsBlock(N);
        ReadStatistics();
    } catch (const std::exception&) {
        fOk = false;
        fTypeFileStream.reset();
        fTokenFileStream.reset();
        DiscardUnsavedWork();
        throw Exception(Format(KNFailedToReadX(), {TokenOrderFilename}));
    }
    fTypeFileStream->SetUse_Unicode(InUnicode());
    TypeIndexTree->TypeStream = fTypeFileStream.get();
    bool read = false;
    try {
        // The pair was of one save when it was looked at; a save by another
        // program since then must not make it a mixed one now.
        read = fTypeFileStream->CheckSignature() &&
               PairStampOf(fTypeFileStream->Check()) == PairStampOf(fTokenFileStream->Check()) &&
               fTypeFileStream->ReadAllData(fIndexMode, *TypeIndexTree, *TokenIndexTree, N,
                                            IndexSettings.min_index_show_freq, least_frequent_entry_showing);
    } catch (const std::exception&) {
        read = false;
    }
    if (!read) {
        fOk = false;
        DiscardUnsavedWork();
        throw Exception(Format(KNFailedToReadX(), {TypeOrderFilename}));
    }
    // The breakpoint tokens are taken off here, so this total can be smaller than N. Shares and
    // scores are computed from it, while places in the file still run up to N.
    TotalTokensInIndex = N - IndexSettings.breakpoint_tokens;
    // Also the number the next new word will get, as types are numbered from 0 without gaps.
    overall_index_types = fTypeFileStream->TypeEntries();
    // The running-word counts the stored types remember all lie at or below
    // the new run's base.
    std::int32_t highest = IndexSettings.temp_count;
    // A read-only index keeps its types in the type tree and one being added to keeps them in the
    // token tree, so the walk below is sent over the tree that holds them. Seeds, with a frequency
    // below 1, are left out.
    auto note_highest = [&](anything_ptr& item) {
        if (item->this_ != nullptr && RecOf(item->this_)->freq > 0)
            highest = std::max(highest, RecOf(item->this_)->last_running_word_count);
    };
    (fIndexMode == ifom_read_only ? static_cast<TGeneral_Tree&>(*TypeIndexTree) : *TokenIndexTree)
        .Traverse(TDo_Something::Of(note_highest));
    // With a stored count of 1000 and a type last seen at 1040 the base becomes 1040. The old
    // counts then all lie at or below run_ws_atFileStart, and a known type met in a new text gets
    // one more text as it should.
    IndexSettings.previous_token_count = std::max(IndexSettings.previous_token_count, highest);
    if (fIndexMode != ifom_read_only)
        fRecording = true;
    return true;
}

// ---------------------------------------------------------------------------
// Recording

bool TIndexHandler::HandleAWord(std::int32_t& valid_type_token_ratio_types, const void* w, const void*,
                                std::int32_t, std::int32_t w_len, std::int32_t, std::int32_t file_number,
                                std::int32_t byte_position, std::int32_t overall_running_word_count,
                                std::int32_t, std::uint8_t Textfeature) {
    // Records one running word. A known word gets its frequency raised and its last token linked
    // to this one; a word not met before, or one that equals a seed, becomes the type numbered
    // overall_index_types. False means that the word was not recorded, whether for a handler that
    // is not recording, a null word, full numbers or a failed write.
    if (!fOk || !fRecording || w == nullptr)
        return false;
    try {
        const bool in_unicode = InUnicode();
        // The word as a zero-terminated key in reused memory: a known word
        // allocates nothing.
        if (in_unicode) {
            const auto* p = static_cast<const char16_t*>(w);
            // A negative w_len says that the word ends in a zero and that its length has yet to be
            // counted. Otherwise w_len characters are taken and no ending zero is needed.
            fScratchWide.assign(p, w_len >= 0 ? static_cast<std::size_t>(w_len)
                                              : std::char_traits<char16_t>::length(p));
            fTypesFileRec.w = fScratchWide.data();
        } else {
            const auto* p = static_cast<const char*>(w);
            fScratchAnsi.assign(p, w_len >= 0 ? static_cast<std::size_t>(w_len) : std::strlen(p));
            fTypesFileRec.w = fScratchAnsi.data();
        }
        MyYieldProcess();
        TTokenIndexTree& tree = *TokenIndexTree;
        // The place the record will have in the file. fTotal_tokens must therefore equal the
        // number of records written so far, or the chain of the type would point at wrong tokens.
        const std::int32_t token_place = tree.fTotal_tokens;
        const std::int32_t overall = overall_running_word_count + IndexSettings.previous_token_count;
        // The low four bits of Textfeature go to bits 28 to 31, above the type number: a value of
        // 1 becomes 0x10000000. TypeRecWithoutTextMarker takes them off again wherever the number
        // alone is wanted.
        const std::uint32_t markers = static_cast<std::uint32_t>(Textfeature & 0x0F) << 28;
        // This record is a search key and no member of the tree, as its word points into the
        // scratch string that the next call overwrites. A new type gets a record and a copy of the
        // word of its own further down.
        tree.current.this_ = &fTypesFileRec;
        anything_ptr found = tree.WhereIs(tree.current);
        PIndexTypeRec r = found != nullptr ? RecOf(found->this_) : nullptr;
        const bool new_type = r == nullptr || r->freq <= 0;
        // Stops before the type number could reach kTokenTypeMask and run into the marker bits.
        // Words already known can still be recorded after that.
        if (new_type && overall_index_types >= static_cast<std::int32_t>(kTokenTypeMask))
            return false;

        TTokensFileRec token = BlankTokensFileRec();
        token.file_number = file_number;
        token.file_byte_position = byte_position;
        token.word_type_number = (new_type ? static_cast<std::uint32_t>(overall_index_types)
                                           : TypeRecWithoutTextMarker(r->word_type_num)) |
                                 markers;
        // The token goes out first: when it cannot be written the type is left
        // as it was.
        if (!fTokenFileStream->WriteAtEnd(token))
            return false;
        // Moves on after the record has been written, so that a failed write leaves the count and
        // the file in step.
        tree.fTotal_tokens = token_place + 1;

        if (new_type) {
            ++valid_type_token_ratio_types;
            // When the search met a seed, r is not null and nothing is allocated: the seed's
            // record, with its word, stays in its node and receives the counts of a real type.
            const bool fresh = r == nullptr;
            if (fresh) {
                r = NewIndexTypeRec();
                r->w = Global_NewFuncts[in_unicode](fTypesFileRec.w);
            }
            r->n_texts = 1;
            r->freq = 1;
            r->word_type_num = markers | static_cast<std::uint32_t>(overall_index_types);
            r->last_running_word_count = overall;
            r->first_token_place = token_place;
            r->last_token_place = token_place;
            ++overall_index_types;
            ++this_files_index_entries;
            fLookupsStale = true;
            // A record that was a seed is in the tree already. A fresh one is added here, the
            // search above having shown that its word is not there.
            if (fresh) {
                tree.current.this_ = r;
                tree.Add_One_To_Nearest(tree.current);
            }
        } else {
            ++r->freq;
            // The count is compared before it is overwritten below. At or below the base of this
            // text means that the type was last seen in an earlier text, so n_texts rises once per
            // text however often the word returns.
            if (r->last_running_word_count <= run_ws_atFileStart) {
                ++this_files_index_entries;
                ++r->n_texts;
            }
            r->last_running_word_count = overall;
            // The record of the type's previous token gets this place as its link.
            // last_token_place still names that earlier token here and may move on only
            // afterwards.
            fTokenFileStream->UpdateNextKnownToken(r->last_token_place, token_place);
            r->last_token_place = token_place;
        }
        tree.current.this_ = nullptr;
        return true;
    } catch (const std::exception&) {
        TokenIndexTree->current.this_ = nullptr;
        return false;
    }
}

bool TIndexHandler::MakeLastEntryEOT() {
    return fTokenFileStream != nullptr && fTokenFileStream->MakeLastEntryEOT();
}

// Adds markers to the last token written once it is known that a unit ended there. The low three
// bits of Textfeature go to bits 28 to 30: 0x0A leaves 0x02 and sets bit 29. It does nothing when
// the text has brought no token, since the last record then belongs to the text before.
bool TIndexHandler::MarkLastTokenOfText(std::uint8_t Textfeature) {
    // The text's end marker is set at its end alone.
    const std::uint32_t markers = static_cast<std::uint32_t>(Textfeature & 0x07) << 28;
    if (!fOk || !fRecording || fTokenFileStream == nullptr || markers == 0 ||
        CurrentTokenIndexSize() <= fFirstTokenOfText)
        return false;
    return fTokenFileStream->AddMarkersToLastEntry(markers);
}

// Moves the sections over without copying them, and leaves list empty. The pointers are noted
// first because the list changes while they are taken out. Going from the last to the first spares
// moving the rest up, and adding them from the front keeps their order. fMarkupSectionStarts owns
// them from here on.
bool TIndexHandler::UpdatedMarkupSections(TSectionStartsList& list) {
    std::vector<void*> moved(list.List(), list.List() + list.Count());
    for (auto it = moved.rbegin(); it != moved.rend(); ++it)
        list.Extract(*it);
    for (void* item : moved)
        fMarkupSectionStarts->Add(item);
    return true;
}

// ---------------------------------------------------------------------------
// Saving

bool TIndexHandler::ProcessAfterWordHandling(std::int32_t, const TStringList* NotesToAdd) {
    if (fTypeFileStream == nullptr)
        return false;
    TMyStreamableStringlist& notes = fTypeFileStream->Notes();
    if (fIndexMode == ifom_read_and_add)
        notes.Add(KNAddingToIndex());
    if (NotesToAdd != nullptr)
        notes.AddStrings(*NotesToAdd);
    // The lists passed are the stream's own, which Save recognises by their address and does not
    // copy onto themselves.
    const bool saved = Save(&notes, &fTypeFileStream->GridHeadings());
    if (TProgressClass* progress = Global_ProgressClass())
        progress->ClearBarsOnly();
    return saved;
}

// Writes the statistics first and the markup sections after them, and is false when either fails.
// A handler without a statistics list gives false as well, so SaveBuildingIndex tests for that
// case before calling.
bool TIndexHandler::SaveStatistics() {
    if (fStats == nullptr)
        return false;
    ShortProgress(GeneralRuntime1Const::KNStatistics());
    try {
        return fStats->SaveToFile(StatsFilename) && fMarkupSectionStarts->SaveToFile(MarkupSectionsFilename);
    } catch (const std::exception&) {
        return false;
    }
}

// Puts the given notes and headings into the type stream and then saves in one of two ways. For a
// read-only index just the part after the records is written, and a failure is returned as false.
// For an index being built or added to both files are made anew, and a failure throws, with a
// further text when another program changed the pair meanwhile.
bool TIndexHandler::Save(const TMyStreamableStringlist* ANotes, TGridHeaderList* AHeadings) {
    if (fTypeFileStream == nullptr || fTokenFileStream == nullptr)
        return false;
    ShortProgress(GeneralRuntime1Const::KNSaving());
    if (ANotes != nullptr && ANotes != &fTypeFileStream->Notes())
        fTypeFileStream->Notes().Assign(*ANotes);
    if (AHeadings != nullptr && AHeadings != &fTypeFileStream->GridHeadings())
        fTypeFileStream->GridHeadings().CopyFrom(*AHeadings);
    if (fIndexMode == ifom_read_only) {
        const bool ok = SaveReadOnlyIndex();
        if (ok)
            ShortProgress(KNDone());
        return ok;
    }
    // ReplaceIndexFiles sets this when it refuses to overwrite the save of another program. It is
    // reset first, so that the message below does not speak of an earlier attempt.
    fPairChangedElsewhere = false;
    if (!SaveBuildingIndex())
        throw Exception(
            Format(KNFailedToSaveX(), {KNIndex()}) +
            (fPairChangedElsewhere
                 ? Format(u": %s was saved by another program after this one opened it, and the texts added "
                          u"here are not in it. Open the index again and add them to it as it is now.",
                          {TokenOrderFilename})
                 : UnicodeString()));
    ShortProgress(KNDone());
    return true;
}

bool TIndexHandler::SaveReadOnlyIndex() {
    // Another program may have saved the index since this one read it: its
    // ".tokens" must not get this older ".types" beside it, nor its
    // statistics these. The pair is looked at under the lock, which every
    // save of the index holds until its files are in place.
    const TIndexPairLock lock(TokenOrderFilename, TIndexPairLock::exclusive);
    if (!lock.Held() || PairStampOfFile(TokenOrderFilename) != PairStampOf(fTypeFileStream->Check()))
        return false;
    const bool stats_ok = SaveStatistics();
    // The records stay as they are; only the headings and notes after them
    // are written anew, with the whole file replaced in one step.
    bool tail_ok = false;
    try {
        const std::int64_t keep = fTypeFileStream->GridHeadingsStart();
        // A start before the first record or beyond the end of the file cannot be right. Nothing
        // is written in that case, and tail_ok stays false.
        if (keep >= kIndexFirstRecordAt && keep <= fTypeFileStream->Size()) {
            TMemoryStream mem;
            fTypeFileStream->SetPosition(0);
            mem.CopyFrom(*fTypeFileStream, keep);
            tail_ok =
                fTypeFileStream->GridHeadings().SaveToStream(mem) &&
                fTypeFileStream->Notes().SaveToStream(mem) &&
                SafeReplaceFile(TypeOrderFilename, std::string_view(static_cast<const char*>(mem.Memory()),
                                                                    static_cast<std::size_t>(mem.Size())));
        }
    } catch (const std::exception&) {
        tail_ok = false;
    }
    // The open stream still belongs to the file that has just been replaced, so the new one has to
    // be opened under the same name.
    if (tail_ok)
        ReopenTypeStream();
    return stats_ok && tail_ok;
}

// Called for each node of the token tree when the index is saved. The record is taken out of its
// node first, so that clearing the token tree afterwards does not free it. A seed is freed and
// counted in DudSeeds. A word loses its marker bits and goes into the type tree, ordered by
// number; if that number is taken already the record is freed, as neither tree would own it.
void TIndexHandler::MoveTokenTreeToTypeTree(anything_ptr& item) {
    PIndexTypeRec r = RecOf(item->this_);
    if (r == nullptr)
        return;
    item->this_ = nullptr;
    if (r->freq <= 0) {
        FreeIndexTypeRec(r, InUnicode());
        ++DudSeeds;
        return;
    }
    r->word_type_num = TypeRecWithoutTextMarker(r->word_type_num);
    TypeIndexTree->current.this_ = r;
    if (!TypeIndexTree->Add_One(TypeIndexTree->current))
        FreeIndexTypeRec(r, InUnicode());
    TypeIndexTree->current.this_ = nullptr;
}

bool TIndexHandler::WriteSettingsBlock() {
    TDevodore_index_settings_rec block = IndexSettings;
    block.version_number = std::max(block.version_number, 1);
    // A count of 1200 is stored as -1201 and read back as -(-1201 + 1), which is 1200; a count of
    // 0 is stored as -1. The stored value is thus below 0 in each case, and by that sign
    // ReadSettingsBlock tells this layout from the oldest one.
    block.previous_token_count = -std::abs(IndexSettings.previous_token_count) - 1;
    if (fPai != nullptr)
        block.spare_index_textsettings = fPai->Holder().TextSettings();
    fTokenFileStream->JumpToIndexSettings();
    if (!fTokenFileStream->WriteWhole(block))
        return false;
    // Cuts off whatever stood behind the block, so that the size is just what the count and the
    // block require. KeptTokensOfStamp accepts a file by that exact size.
    fTokenFileStream->SetSize(fTokenFileStream->Position());
    IndexSettings.version_number = block.version_number;
    return true;
}

// Ends recording, whatever the outcome, and turns the two work states into a stored pair: types go
// to the type tree and from there into bytes in memory, the token file gets its header and
// settings, then both are put in place. After that the token tree is empty, so the index must be
// opened again before more words can be recorded.
bool TIndexHandler::SaveBuildingIndex() {
    fRecording = false;
    TypeIndexTree->SortedWords.reset();
    fByNumber.clear();
    fLookupsStale = true;
    TypeIndexTree->Clear();
    TokenIndexTree->Traverse(TDo_Something::Of<&TIndexHandler::MoveTokenTreeToTypeTree>(this));
    TokenIndexTree->Clear();

    // One stamp in both headers marks the two files as of this save.
    const TIndexPairStamp stamp = NewPairStamp();
    // Set before either file is written, as the stamp goes out with the header.
    fTypeFileStream->SetStampToWrite(stamp);
    fTokenFileStream->SetStampToWrite(stamp);
    std::string bytes;
    const bool types_built =
        fTypeFileStream->WriteAllData(*TypeIndexTree, overall_index_types, InUnicode(), bytes);
    // The types are contained in bytes by now. ComputeClusters reads them back from the file when
    // it finds this tree empty.
    TypeIndexTree->Clear();

    bool tokens_ok = false;
    try {
        tokens_ok = types_built && fTokenFileStream->Saved() && WriteSettingsBlock();
    } catch (const std::exception&) {
        tokens_ok = false;
    }
    const bool types_ok = tokens_ok && ReplaceIndexFiles(bytes);
    if (types_ok) {
        fSaved = true;
        ReopenTypeStream();
    }
    const bool stats_ok = fStats == nullptr || SaveStatistics();
    return types_ok && stats_ok;
}

// Opens ".types" again after it has been replaced, and carries over the notes and headings held in
// memory. The new stream takes the old one's place when it is complete, so an exception on the way
// leaves the handler with the stream it had, and TypeStream still points to a living object.
void TIndexHandler::ReopenTypeStream() {
    try {
        auto fresh =
            std::make_unique<TTypeFileStream>(fMaeList, fmOpenRead | fmShareDenyNone, TypeOrderFilename);
        fresh->Notes().Assign(fTypeFileStream->Notes());
        fresh->GridHeadings().CopyFrom(fTypeFileStream->GridHeadings());
        fresh->SetUse_Unicode(InUnicode());
        if (fresh->CheckSignature())
            (void)fresh->ReadNEntries();
        fTypeFileStream = std::move(fresh);
        TypeIndexTree->TypeStream = fTypeFileStream.get();
    } catch (const std::exception&) {
        // The old stream stays: its notes and headings are still the ones
        // just written.
    }
}

// The file the tokens are read from and written to: the work copy while an index is built or added
// to, the stored file for a read-only index and after a save, when the work name has been cleared.
const UnicodeString& TIndexHandler::TokenStreamFilename() const {
    return fTokenWorkFilename.empty() ? TokenOrderFilename : fTokenWorkFilename;
}

// Makes the work file for the tokens, empty or as a copy of the stored ones. When a later step
// fails the name stays set, and DiscardUnsavedWork can still delete the file.
bool TIndexHandler::StartTokenWork(bool copy_stored_tokens) {
    fTokenWorkFilename = NewWorkFileBeside(TokenOrderFilename);
    if (fTokenWorkFilename.empty())
        return false;
    if (!copy_stored_tokens)
        return true;
    // The copy will take the place of the stored file by a rename, so it gets that file's mode;
    // otherwise a save would change who may read the index. The mask 07777 keeps the permission
    // bits and drops those for the kind of file.
    struct stat stored {};
    return CopyFile(TokenOrderFilename, fTokenWorkFilename, false) &&
           ::stat(Utf16ToUtf8(TokenOrderFilename).c_str(), &stored) == 0 &&
           ::chmod(Utf16ToUtf8(fTokenWorkFilename).c_str(), stored.st_mode & 07777) == 0;
}

// Tells whether the pair on disk is still the one this handler started from. For a new index that
// means that neither file exists yet; otherwise both must carry the stamp noted at opening.
bool TIndexHandler::PairAsOpened() const {
    if (!fOpenedPairStamp)
        return !FileExists(TypeOrderFilename) && !FileExists(TokenOrderFilename);
    return PairStampOfFile(TypeOrderFilename) == fOpenedPairStamp &&
           PairStampOfFile(TokenOrderFilename) == fOpenedPairStamp;
}

// Puts the new pair in place by two renames, ".tokens" first and ".types" second. Should the
// program end between them, the new tokens stand beside the old types, and the kept old ".tokens"
// lets LoadedTheFiles offer the earlier pair again. False leaves the work files for
// DiscardUnsavedWork.
bool TIndexHandler::ReplaceIndexFiles(const std::string& types_bytes) {
    // Written before the lock is taken, so that the lock is held for the
    // renames alone.
    TFileReplacement types(TypeOrderFilename);
    // The tokens have to be on disk before the rename gives them the index's name. Otherwise a
    // breakdown of the system could leave that name on a file whose content was not yet written.
    if (!types.Write(types_bytes) || ::fsync(fTokenFileStream->Handle()) != 0)
        return false;
    TIndexPairLock lock(TokenOrderFilename, TIndexPairLock::exclusive);
    // After the rename the work file is the one behind the index's name. It has to be locked
    // before it gets there, or another program could open and lock it while ".types" is still the
    // old one.
    if (!lock.Held() || !lock.HoldAlso(fTokenWorkFilename))
        return false;
    // Another program's save since this one opened the index would be
    // lost under this pair, its texts with it.
    fPairChangedElsewhere = !PairAsOpened();
    if (fPairChangedElsewhere)
        return false;
    const std::string tokens = Utf16ToUtf8(TokenOrderFilename);
    const std::string work = Utf16ToUtf8(fTokenWorkFilename);
    std::string kept;
    bool keeping = false;
    if (fOpenedPairStamp) {
        // The old ".tokens" stays reachable until the new ".types" is in
        // place, so that a failure there puts the old pair back.
        kept = Utf16ToUtf8(NewWorkFileBeside(TokenOrderFilename));
        // NewWorkFileBeside leaves an empty file that reserves the name, and a hard link needs a
        // name that is free, so the file is removed first. The link gives the old content a second
        // name without copying it. Where it cannot be made, the save goes on without a kept file.
        keeping = !kept.empty() && ::unlink(kept.c_str()) == 0 && ::link(tokens.c_str(), kept.c_str()) == 0;
        // rename puts the new file over the old one in a single step, so there is no moment at
        // which ".tokens" does not exist.
        if (::rename(work.c_str(), tokens.c_str()) != 0) {
            if (keeping)
                ::unlink(kept.c_str());
            return false;
        }
    } else if (!RenameFile(fTokenWorkFilename, TokenOrderFilename)) {
        // A new index takes the name only while no other program's first
        // save has taken it.
        fPairChangedElsewhere = errno == EEXIST;
        return false;
    }
    // Marks the moment between the two renames, when the tokens are new and the types are still
    // old.
    IndexPairStep(TIndexPairStep::tokens_in_place);
    // A commit fails after its rename as well, when the folder cannot be
    // flushed: the new ".types" is then in place, and putting the old
    // ".tokens" back beside it would leave neither save's pair. The folder
    // is flushed only as far as it can be, as after the tokens' rename.
    if (!types.Commit() && !TypesOfThisSaveInPlace()) {
        if (keeping)
            ::rename(kept.c_str(), tokens.c_str());
        return false;
    }
    if (keeping)
        ::unlink(kept.c_str());
    // From now on this pair is the one that a further save has to find unchanged.
    fOpenedPairStamp = PairStampOfFile(TypeOrderFilename);
    // The file bears the index's own name now. With the work name still set, DiscardUnsavedWork
    // would close the streams and look for a file to delete.
    fTokenWorkFilename.clear();
    // The types went out through TFileReplacement, so the type work file made for a new index has
    // done its service and is removed.
    if (!fTypeWorkFilename.empty())
        DeleteFile(fTypeWorkFilename);
    fTypeWorkFilename.clear();
    FlushFolderOfFile(TokenOrderFilename);
    return true;
}

// Asked after the tokens' rename, when ".tokens" already carries the stamp of this save. An equal
// stamp in ".types" therefore shows that its rename has taken place too.
bool TIndexHandler::TypesOfThisSaveInPlace() const {
    const std::optional<TIndexPairStamp> types_stamp = PairStampOfFile(TypeOrderFilename);
    return types_stamp && types_stamp == PairStampOfFile(TokenOrderFilename);
}

// The streams are closed before their files are deleted, but only when there is a work file: the
// streams of an index opened for reading stay open. No exception may leave, since the destructor
// calls this.
void TIndexHandler::DiscardUnsavedWork() noexcept {
    try {
        if (!fTokenWorkFilename.empty() || !fTypeWorkFilename.empty()) {
            fTokenFileStream.reset();
            fTypeFileStream.reset();
        }
        if (!fTokenWorkFilename.empty())
            DeleteFile(fTokenWorkFilename);
        if (!fTypeWorkFilename.empty())
            DeleteFile(fTypeWorkFilename);
        fTokenWorkFilename.clear();
        fTypeWorkFilename.clear();
    } catch (...) {
    }
}

// ---------------------------------------------------------------------------
// Look-ups

UnicodeString TIndexHandler::FromIndexForm(const void* p, bool in_unicode) const {
    if (p == nullptr)
        return {};
    if (in_unicode)
        return UnicodeString(static_cast<const char16_t*>(p));
    return CodePageToUnicode(static_cast<std::uint32_t>(IndexCodePage()), static_cast<const char*>(p));
}

std::string TIndexHandler::ToIndexCodePage(const UnicodeString& w) const {
    return UnicodeToCodePage(static_cast<std::uint32_t>(IndexCodePage()), w);
}

void TIndexHandler::WidestringFromPointer(const void* p, UnicodeString& s) const {
    s = FromIndexForm(p, InUnicode());
}

// Fills two look-ups in one walk: the list sorted by word, for finding a number from a word, and
// fByNumber, for finding a record from a number. fByNumber points at the tree's own records, so
// whoever replaces or frees these has to set fLookupsStale or drop the list.
void TIndexHandler::SetupSortedWords() {
    auto& sorted = TypeIndexTree->SortedWords;
    if (!sorted)
        sorted = std::make_unique<TIndexTypeList>(this, fLCID);
    sorted->Clear();
    sorted->TheLCID = fLCID;
    // Sized by the count of types and filled with nulls. A type that is not in the tree keeps its
    // null, and a number beyond the count is not entered below.
    fByNumber.assign(static_cast<std::size_t>(std::max(overall_index_types, 0)), nullptr);
    // The types live in the type tree once stored, in the token tree while
    // an index is built or added to.
    TBaseIndexTree& source = TypeIndexTree->counter > 0 ? static_cast<TBaseIndexTree&>(*TypeIndexTree)
                                                        : static_cast<TBaseIndexTree&>(*TokenIndexTree);
    auto add = [&](anything_ptr& item) {
        PIndexTypeRec r = RecOf(item->this_);
        if (r == nullptr || r->freq <= 0)
            return;
        sorted->Add(new TIndexTypeHolder(*r));
        const std::uint32_t n = TypeRecWithoutTextMarker(r->word_type_num);
        if (n < fByNumber.size())
            fByNumber[n] = r;
    };
    source.Traverse(TDo_Something::Of(add));
    sorted->SortByWord();
    fLookupsStale = false;
}

// Builds the look-ups when they are first needed after a change. HandleAWord sets the flag when a
// type is added, and the methods that read the types again also reset SortedWords; either is
// enough to bring about a new filling.
void TIndexHandler::EnsureLookups() {
    if (fLookupsStale || !TypeIndexTree->SortedWords)
        SetupSortedWords();
}

// Gives the type number of a word, or -1. A type left out when the index was read gives -1 too,
// although its tokens are in the file.
std::int32_t TIndexHandler::WordNumberFromWord(const UnicodeString& w) {
    EnsureLookups();
    const std::int32_t i = TypeIndexTree->SortedWords->Find(w);
    if (i < 0)
        return -1;
    return static_cast<std::int32_t>(
        TypeRecWithoutTextMarker(TypeIndexTree->SortedWords->Holder(i)->data.word_type_num));
}

// The pointer is the tree's own record and holds until the tree is cleared or read again. Null
// stands for a number out of range and for a type that is not in the tree.
PIndexTypeRec TIndexHandler::PointerFromWordType(std::int32_t n) {
    EnsureLookups();
    if (n < 0 || static_cast<std::size_t>(n) >= fByNumber.size())
        return nullptr;
    return fByNumber[static_cast<std::size_t>(n)];
}

const void* TIndexHandler::WordFromWordType(std::int32_t n) {
    PIndexTypeRec r = PointerFromWordType(n);
    return r != nullptr ? r->w : nullptr;
}

// A place that cannot be read throws, so the result is true whenever the call returns. rec is a
// copy, as the stream's own record changes with the next read.
bool TIndexHandler::IndexTokenRecFromN(std::int32_t n, TTokensFileRec& rec) {
    if (fTokenFileStream == nullptr || !fTokenFileStream->ReadTextOrderRec(n))
        throw Exception(KNIndexSeekProblem);
    rec = fTokenFileStream->TokenFileRec();
    return true;
}

// Follows the chain of the word from its first token. With a frequency of 3 and links from 4 to 9
// to 17, the list gets the places 4, 9 and 17 in this order and the walk ends. An unknown word
// gives an empty list, not a null one.
std::unique_ptr<TTokenRecAndPlaceList> TIndexHandler::ListOfAllContextsToAWord(const UnicodeString& w) {
    auto list = std::make_unique<TTokenRecAndPlaceList>();
    const std::int32_t number = WordNumberFromWord(w);
    PIndexTypeRec r = number >= 0 ? PointerFromWordType(number) : nullptr;
    if (r == nullptr || fTokenFileStream == nullptr)
        return list;
    // A chain always moves forward; a damaged link that does not ends the
    // walk instead of looping.
    std::int64_t place = r->first_token_place;
    std::int32_t left = r->freq;
    while (place >= 0 && place < fTokenFileStream->TokenEntries() && left-- > 0) {
        MyYieldProcess();
        TTokenAndPlaceRec item{};
        item.index_place = static_cast<std::int32_t>(place);
        IndexTokenRecFromN(item.index_place, item.data);
        list->Add(new TTokenAndPlaceRecHolder(item));
        const std::int64_t next = NextTokenOf(item.data);
        if (next <= place)
            break;
        place = next;
    }
    return list;
}

void TIndexHandler::AddListOfAllContextsTo(const UnicodeString& w, TTindralJumpToList& AList) {
    const auto contexts = ListOfAllContextsToAWord(w);
    for (int i = 0; i < contexts->Count(); ++i) {
        // Token records count their texts from 1, while the jump list counts them from 0.
        const TTokensFileRec& d = contexts->Holder(i)->data.data;
        AList.Add(new TTindralJumpToHolder(
            TTindralJumpTo{d.file_number - 1, static_cast<std::uint32_t>(d.file_byte_position)}));
    }
}

// Finds a word or a phrase. The contexts of the first word serve as starting points, and from each
// of them as many tokens as the phrase has words are read and compared by type number. Each match
// is entered with the text and byte position of its first word.
std::unique_ptr<TTindralJumpToList> TIndexHandler::AllContextsOf(const UnicodeString& w) {
    auto jumps = std::make_unique<TTindralJumpToList>();
    std::vector<UnicodeString> words;
    // Cuts the phrase at blanks and drops empty pieces, so two blanks between "of" and "the" still
    // give two words. When no blank is left, the end of the string takes its place and start moves
    // beyond it, which ends the loop.
    for (std::size_t start = 0; start <= w.size();) {
        const std::size_t blank = std::min(w.find(u' ', start), w.size());
        if (blank > start)
            words.emplace_back(w.substr(start, blank - start));
        start = blank + 1;
    }
    if (words.empty())
        return jumps;
    // A longer phrase would not fit into the buffer that one read fills, so it is logged and finds
    // nothing.
    if (words.size() > static_cast<std::size_t>(kTokensFileRecArrayLength)) {
        AddToLogFile(Format(
            u"%s: a phrase of %d words is longer than %d",
            {UnicodeString(u"AllContextsOf"), static_cast<int>(words.size()), kTokensFileRecArrayLength}));
        return jumps;
    }
    std::vector<std::uint32_t> numbers;
    // An unknown word gives -1, which the mask turns into kTokenTypeMask. HandleAWord gives out
    // numbers below that value, so no token equals it and the phrase is not found.
    for (const UnicodeString& word : words)
        numbers.push_back(static_cast<std::uint32_t>(WordNumberFromWord(word)) & kTokenTypeMask);
    const auto first = ListOfAllContextsToAWord(words[0]);
    const auto how_many = static_cast<std::int32_t>(words.size());
    TTokensFileRecArray run;
    for (int i = 0; i < first->Count(); ++i) {
        MyYieldProcess();
        const TTokenAndPlaceRec& at = first->Holder(i)->data;
        // An occurrence whose run of tokens cannot be read is passed over, and the others are
        // still tried.
        if (!fTokenFileStream->ReadSeveralTextOrderRecs(at.index_place, how_many, run))
            continue;
        bool all = true;
        for (std::int32_t k = 0; k < how_many && all; ++k)
            all = TypeRecWithoutTextMarker(run[static_cast<std::size_t>(k)].word_type_number) ==
                  numbers[static_cast<std::size_t>(k)];
        if (all)
            jumps->Add(new TTindralJumpToHolder(TTindralJumpTo{
                at.data.file_number - 1, static_cast<std::uint32_t>(at.data.file_byte_position)}));
    }
    return jumps;
}

void TIndexHandler::AddToItemsToProcess(const void* t, TCaseSensitivity, bool in_unicode, bool, std::int32_t,
                                        std::int32_t) {
    if (t == nullptr)
        return;
    // Kept in upper case, because KeepTypeForClusters and MINodeWords bring the words of the index
    // to upper case in the same way before they look here. A word entered in another case would
    // not be found.
    ItemsToProcess.Add(LinguisticUpperCase(fLCID, FromIndexForm(t, in_unicode)));
}

// Adds nothing: it looks the variant up and gives its position in SortedWords, or -1 when it is
// null or absent. The position is not a type number, and it holds until the look-ups are built
// again.
std::int32_t TIndexHandler::AddVariantToExtras(bool variant_in_Unicode, const void* lemma_variant,
                                               std::int32_t, std::int32_t) {
    if (lemma_variant == nullptr)
        return -1;
    EnsureLookups();
    return TypeIndexTree->SortedWords->Find(FromIndexForm(lemma_variant, variant_in_Unicode));
}

// The same look-up as for a variant, with the head word in the form the caller names;
// FromIndexForm brings it to UTF-16 before the search.
std::int32_t TIndexHandler::AddHeadWordToExtras(bool hw_in_Unicode, const void* head_word, std::int32_t) {
    if (head_word == nullptr)
        return -1;
    EnsureLookups();
    return TypeIndexTree->SortedWords->Find(FromIndexForm(head_word, hw_in_Unicode));
}

// ---------------------------------------------------------------------------
// Clusters and phrase frames

// What one cluster computation carries from type to type. The token window
// and its marks are sized once, so reading an occurrence allocates nothing.
struct TIndexHandler::TClusterRun {
    bool using_stoplist = false;
    // Kept at 1 or more, since shares are worked out by dividing by it.
    std::int64_t all_tokens = 1;
    std::int32_t token_entries = 0;
    std::int32_t size_min = 2;
    std::int32_t size_max = 2;
    // One tree for the whole index, or one per text when in_batch is set.
    std::int32_t n_trees = 1;
    bool in_batch = false;
    // Counts the types that the filter has looked at, out of filter_count, for the progress bar.
    std::int32_t filter_position = 0;
    std::int32_t filter_count = 0;
    // Types that passed the filter. The records belong to the type tree and must not be freed
    // through this list.
    std::vector<PIndexTypeRec> kept;
    // Holds 2 * size_max tokens. One occurrence needs at most size_max - 1 tokens before it,
    // itself and size_max - 1 after it, which is one less.
    std::vector<TTokensFileRec> window;
    std::vector<std::uint32_t> types;
    // 1 where the token at the same position of window ends a unit that a cluster may not run
    // across.
    std::vector<std::uint8_t> breaks;
    // Starts at -1, which no real share rounds to, so the first word is shown at once.
    float last_percent = -1;
    std::chrono::steady_clock::time_point last_update{};
};

void TIndexHandler::DoNothingWithClustersDone(TIndexHandler*) {}

// The end of a text breaks a cluster under each setting. The other settings take in the wider
// units: stopping at punctuation also stops at the end of a sentence or paragraph, and stopping at
// sentences also stops at the end of a paragraph.
bool TIndexHandler::IsClusterBreak(std::uint32_t word_type_number) const {
    if (TypeRecIsTextEnd(word_type_number))
        return true;
    switch (IndexSettings.relation_settings.stop_at) {
    case coll_stop_punctuation:
        return TypeRecIsPunctEnd(word_type_number) || TypeRecIsSentEnd(word_type_number) ||
               TypeRecIsParaHeadEnd(word_type_number);
    case coll_stop_sentence:
        return TypeRecIsSentEnd(word_type_number) || TypeRecIsParaHeadEnd(word_type_number);
    case coll_stop_paragraph:
    case coll_stop_heading:
    case coll_stop_section:
        return TypeRecIsParaHeadEnd(word_type_number);
    default:
        return false;
    }
}

// Reads count whole records or fails; a run that would pass the last token is refused and not cut
// short. The sum is made in 64 bits, so a place near the top of the range does not overflow. The
// mapping is used when one is open, and the file itself otherwise.
bool TIndexHandler::ReadTokenRun(std::int32_t first, std::int32_t count, TTokensFileRec* into) {
    if (first < 0 || count <= 0 || fTokenFileStream == nullptr ||
        static_cast<std::int64_t>(first) + count > fTokenFileStream->TokenEntries())
        return false;
    const std::int64_t at = kIndexFirstRecordAt + kTokenRecBytes * first;
    const std::int64_t bytes = kTokenRecBytes * count;
    // Records lie at odd offsets: they are copied out, never read in place.
    if (fTokenMapping.Mapped())
        return fTokenMapping.CopyOut(at, into, bytes);
    auto* out = reinterpret_cast<char*>(into);
    std::int64_t done = 0;
    // pread may deliver fewer bytes than it was asked for, so the loop goes on until the run is
    // complete. The end of the file or an error makes the read fail.
    while (done < bytes) {
        const ssize_t got = ::pread(fTokenFileStream->Handle(), out + done,
                                    static_cast<std::size_t>(bytes - done), static_cast<off_t>(at + done));
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

// With words shown from a frequency of 5 and clusters from 3, the types from 3 upwards are needed,
// so the result is 3. The result is at least 1 even when a setting is 0.
std::int32_t TIndexHandler::ClusterTypesMinimum() const {
    // Every word of a cluster seen cluster_min_freq times is seen at least
    // as often, however rare the words the index shows.
    return std::max(
        1, std::min(IndexSettings.min_index_show_freq, IndexSettings.cluster_settings.cluster_min_freq));
}

// Reads the stored types into the type tree again, down to the lowest frequency a cluster can
// need. The look-ups are dropped first, as they refer to the records of the tree before this read.
bool TIndexHandler::ReloadTypesForClusters() {
    if (fTypeFileStream == nullptr || fTokenFileStream == nullptr)
        return false;
    TypeIndexTree->SortedWords.reset();
    fByNumber.clear();
    fLookupsStale = true;
    least_frequent_entry_showing = INT32_MAX;
    try {
        return fTypeFileStream->CheckSignature() &&
               fTypeFileStream->ReadAllData(ifom_read_only, *TypeIndexTree, *TokenIndexTree,
                                            fTokenFileStream->TokenEntries(), ClusterTypesMinimum(),
                                            least_frequent_entry_showing);
    } catch (const std::exception&) {
        return false;
    }
}

// The filter that decides which types get clusters, called for each node of the type tree. It
// tests the stop list, words with "#", the selection, the lowest frequency and the largest share,
// and appends a record that passes to run.kept. After a request to stop it lets the remaining
// nodes go by.
void TIndexHandler::KeepTypeForClusters(anything_ptr& item) {
    TClusterRun& run = *fClusterRun;
    PIndexTypeRec r = RecOf(item->this_);
    if (r == nullptr || r->freq <= 0 || global_panic_state != panic_no_panic)
        return;
    // Raised before the tests below, so that rejected types move the progress bar as well.
    const std::int32_t position = run.filter_position++;
    if (run.using_stoplist &&
        FoundInTheList(static_cast<std::int32_t>(current_tool_var), r->w, InUnicode(), as_stop) != nullptr)
        return;
    if (TProgressClass* progress = Global_ProgressClass())
        progress->ThisPercent(static_cast<std::int32_t>(static_cast<std::int64_t>(position) * 100 /
                                                        std::max(run.filter_count, 1)));
    const UnicodeString word = FromIndexForm(r->w, InUnicode());
    // When numbers are to be left out, a word with "#" in it is dropped here, and its type number
    // is kept in HashNumber.
    if (IndexSettings.relation_settings.omit_numbers != 0 && word.find(u'#') != UnicodeString::npos) {
        HashNumber = static_cast<std::int32_t>(TypeRecWithoutTextMarker(r->word_type_num));
        return;
    }
    if (process_selection && ItemsToProcess.IndexOf(LinguisticUpperCase(fLCID, word)) < 0)
        return;
    const TWordClusterSettingsRec& c = IndexSettings.cluster_settings;
    // A word with 3000 of 100000 tokens has a share of 3 percent, and a limit of 1.5 leaves it
    // out. Very common words have the longest chains, so this limit bounds the work for one type.
    const double percent = static_cast<double>(r->freq) * 100.0 / static_cast<double>(run.all_tokens);
    if (r->freq >= c.cluster_min_freq && percent <= c.max_working_percent)
        run.kept.push_back(r);
}

// Leaves out the message for a rare word, below 0.01 percent, when the last one is no more than
// five seconds old and the rounded share has not changed. With a selection each word is shown.
void TIndexHandler::ShowClusterProgress(PIndexTypeRec r, float percent) {
    TClusterRun& run = *fClusterRun;
    const auto now = std::chrono::steady_clock::now();
    if (!process_selection && percent < 0.01f && now - run.last_update <= std::chrono::seconds(5) &&
        std::lround(percent) == std::lround(run.last_percent))
        return;
    if (TProgressClass* progress = Global_ProgressClass())
        progress->ProgressShortMessageOutOf(FromIndexForm(r->w, InUnicode()), TokenIndexTree->going,
                                            TokenIndexTree->counter);
    run.last_percent = percent;
    run.last_update = now;
}

// Adds the clusters around token t to the trees and gives its link in next. For t at 100 and sizes
// 2 to 4 with no break, the clusters are 100 to 101, 100 to 102 and 100 to 103. With a selection
// the starts run from 97 to 100, and a start at 97 gives 97 to 100 alone, because shorter ones do
// not reach t.
bool TIndexHandler::ClusterOneOccurrence(std::int32_t t, std::vector<std::unique_ptr<TNeighbourTree>>& trees,
                                         std::int32_t& next) {
    TClusterRun& run = *fClusterRun;
    // With a selection the word may stand anywhere in its clusters, so the
    // windows start up to size_max - 1 tokens before it; all of them are
    // read in one run.
    const std::int32_t first = process_selection ? std::max(0, t - run.size_max + 1) : t;
    const std::int32_t count = static_cast<std::int32_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(t) + run.size_max, run.token_entries) - first);
    // The run must at least contain token t, or there is no link to read from it. False ends the
    // chain of this type.
    if (count <= t - first || !ReadTokenRun(first, count, run.window.data()))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t w = run.window[static_cast<std::size_t>(i)].word_type_number;
        run.types[static_cast<std::size_t>(i)] = TypeRecWithoutTextMarker(w);
        run.breaks[static_cast<std::size_t>(i)] = IsClusterBreak(w) ? 1 : 0;
    }
    next = run.window[static_cast<std::size_t>(t - first)].next_known_token;
    for (std::int32_t o = 0; o <= t - first; ++o) {
        MyYieldProcess();
        // A window that would run past the last token is cut there: the
        // last token of an index ends a text, so no cluster could cross it.
        const std::int32_t longest = std::min(run.size_max, count - o);
        // A cluster may end at a break but not run across one.
        std::int32_t reach = 1;
        // reach is the longest cluster that may start here. With a break on the second of four
        // tokens it becomes 2: the cluster may contain the token with the break, but nothing after
        // it.
        while (reach < longest && run.breaks[static_cast<std::size_t>(o + reach - 1)] == 0)
            ++reach;
        const TTokensFileRec& start = run.window[static_cast<std::size_t>(o)];
        for (std::int32_t L = run.size_min; L <= reach; ++L) {
            // Every cluster counted for a type holds that type's token.
            if (first + o + L - 1 < t)
                continue;
            // Holds even where a text lacks its end marker: the first and the last token of a
            // cluster must come from the same text.
            if (run.window[static_cast<std::size_t>(o + L - 1)].file_number != start.file_number)
                continue;
            // Texts are numbered from 1 in the token records and trees from 0. A number outside
            // the statistics list means that the two do not belong together, and the computation
            // is given up.
            const std::int32_t tree = run.in_batch ? start.file_number - 1 : 0;
            if (tree < 0 || tree >= run.n_trees)
                throw Exception(u"AddNGram cluster problem");
            auto& neighbours = trees[static_cast<std::size_t>(tree)];
            if (!neighbours)
                neighbours = std::make_unique<TNeighbourTree>(fStats, IndexSettings.cluster_settings);
            neighbours->AddCluster(&run.types[static_cast<std::size_t>(o)], L, start.file_number,
                                   start.file_byte_position);
        }
    }
    return true;
}

// Handles one type of the token tree: follows its chain, gathers clusters, and passes those that
// are frequent enough to fOnClusterAddToDevodore. When the chain is left early, by the time limit,
// a stop or a bad link, the clusters gathered until then are still passed on.
void TIndexHandler::DoInOrderClustering(anything_ptr& item) {
    TClusterRun& run = *fClusterRun;
    PIndexTypeRec r = RecOf(item->this_);
    if (r == nullptr || r->freq <= 0 || global_panic_state != panic_no_panic)
        return;
    const std::int32_t number = TokenIndexTree->going;
    const std::int32_t out_of = TokenIndexTree->counter;
    const auto started = std::chrono::steady_clock::now();
    const auto percent =
        static_cast<float>(static_cast<double>(r->freq) * 100.0 / static_cast<double>(run.all_tokens));
    ShowClusterProgress(r, percent);
    TProgressClass* progress = Global_ProgressClass();
    const std::int32_t max_seconds = IndexSettings.cluster_settings.max_seconds_per_word;

    // A tree per text is made when the text first shows a cluster.
    std::vector<std::unique_ptr<TNeighbourTree>> trees(static_cast<std::size_t>(run.n_trees));
    std::int32_t place = r->first_token_place;
    std::int32_t last_shown = -1;
    for (std::int32_t k = 0; k < r->freq && place >= 0 && place < run.token_entries; ++k) {
        MyYieldProcess();
        // The bar moves just for types with more than 300 tokens, and at every 4096th of these, so
        // that showing progress costs little.
        if (progress != nullptr && r->freq > 300 && (k & 4095) == 0) {
            const auto shown = static_cast<std::int32_t>(static_cast<std::int64_t>(k) * 100 / r->freq);
            if (shown != last_shown)
                progress->ThisPercent(shown);
            last_shown = shown;
        }
        if (global_panic_state != panic_no_panic)
            break;
        // A limit of 0 seconds means no limit. The clock is read at each occurrence, so a long
        // chain stops soon after its time is up.
        if (max_seconds > 0 && std::chrono::steady_clock::now() - started > std::chrono::seconds(max_seconds))
            break;
        std::int32_t next = -1;
        if (!ClusterOneOccurrence(place, trees, next))
            break;
        // A chain only moves forward; a damaged link ends the type.
        if (next <= place)
            break;
        place = next;
    }
    if (progress != nullptr)
        progress->ThisPercent(0);
    // The highest frequency over all texts is found in a first pass, because
    // fMost_frequent_cluster has to be complete before the callback gets the first cluster.
    std::int32_t most = 0;
    for (auto& tree : trees)
        if (tree) {
            tree->CollectFrequentClusters();
            most = std::max(most, tree->most_frequent_cluster);
        }
    fMost_frequent_cluster = most;
    for (std::size_t i = 0; i < trees.size(); ++i) {
        if (!trees[i])
            continue;
        const TIdenticalNeighbourRecList& list = trees[i]->identical_neighbour_Rec_lists;
        for (int c = 0; c < list.Count(); ++c) {
            const TNeighbourRec& cluster = *list.Rec(c);
            if (trees[i]->FreqIsHighEnough(cluster.freq) &&
                trees[i]->NTExtsIsHighEnough(cluster.neighbour_n_files))
                fOnClusterAddToDevodore(this, r, percent, cluster, number, out_of,
                                        run.in_batch ? static_cast<std::int32_t>(i) : 0, run.n_trees);
        }
        // Freed as soon as its clusters have been passed on, so the memory goes back text by text.
        // The callback must not keep a reference to a cluster.
        trees[i].reset();
    }
}

// Computes the clusters of a stored index. The order is fixed: check the sizes, empty the token
// tree, make sure the type tree holds enough types, filter them, put the chosen ones into the
// token tree and walk it. False means that nothing was computed, as with sizes refused or an index
// still recording; ClustersComputed is set at the very end.
bool TIndexHandler::ComputeClusters() {
    HashNumber = -1;
    ClustersComputed = false;
    const TWordClusterSettingsRec& sizes = IndexSettings.cluster_settings;
    if (const UnicodeString refusal = ClusterSizesRefusal(sizes.cluster_size_min, sizes.cluster_size_max);
        !refusal.empty()) {
        AddToLogFile(refusal);
        return false;
    }
    global_panic_state = panic_no_panic;
    TProgressClass* progress = Global_ProgressClass();
    if (progress != nullptr)
        progress->ClearBarsOnly();
    // The token tree is needed for the clusters: an index still being built
    // or added to keeps its types there.
    if (!fOk || fRecording || fTokenFileStream == nullptr)
        return false;
    // Whatever the token tree held goes first: its seeds, or the records it
    // shared with the type tree in an earlier run (its deleting is then off).
    TokenIndexTree->Clear();
    // The types in memory will do when they are unchanged and reach down far enough. Read down to
    // a frequency of 5, they do not suffice for clusters from 3, and the stored types are read
    // again.
    if (TypeIndexTree->TreeModified() || TypeIndexTree->counter == 0 ||
        ClusterTypesMinimum() < least_frequent_entry_showing) {
        if (!ReloadTypesForClusters())
            return false;
    }
    const UnicodeString step = Format(KNComputingX(), {GeneralRuntime1Const::KNClusters()});
    if (progress != nullptr)
        progress->ProgressLongMessage(step);
    NoteCurrentStep(step, u"ComputeClusters");

    TClusterRun run;
    run.using_stoplist = Global_stopLemmaMatchLoaded[as_stop] != 0;
    if (fPai != nullptr)
        fPai->Holder().Using_Stoplist = run.using_stoplist;
    TypeIndexTree->fUsing_stoplist = run.using_stoplist;
    run.token_entries = fTokenFileStream->TokenEntries();
    // The token total can be 0 for an empty index, and the shares are divided by it.
    run.all_tokens = std::max<std::int64_t>(TotalTokensInIndex, 1);
    const TWordClusterSettingsRec& c = IndexSettings.cluster_settings;
    run.size_min = c.cluster_size_min;
    run.size_max = c.cluster_size_max;
    run.in_batch = IndexSettings.in_batch != 0;
    // In a batch each text gets its own tree, so the statistics must count the texts. Without them
    // a single tree is made.
    run.n_trees = run.in_batch && fStats != nullptr ? std::max(fStats->Count(), 1) : 1;
    run.window.resize(static_cast<std::size_t>(2 * run.size_max));
    run.types.resize(run.window.size());
    run.breaks.resize(run.window.size());
    run.filter_count = TypeIndexTree->counter;

    (void)fTokenFileStream->Flush();
    // Without a mapping ReadTokenRun reads through the file handle, so a failed Open does not stop
    // the computation.
    if (!fTokenMapping.Open(TokenStreamFilename()))
        fTokenMapping.Close();
    fClusterRun = &run;
    // Runs on each way out, also when ClusterOneOccurrence throws. fClusterRun points at a local
    // of this method and must not outlive it, and the mapping would keep the token file open.
    struct TEndRun {
        TIndexHandler* h;
        ~TEndRun() {
            h->fClusterRun = nullptr;
            h->fTokenMapping.Close();
        }
    } end_run{this};

    TypeIndexTree->Traverse(TDo_Something::Of<&TIndexHandler::KeepTypeForClusters>(this));
    // Both trees now share the kept records, which only the type tree frees.
    // They go in shuffled, as the types are numbered in text order and a
    // sorted stretch (a glossary) would make a chain of the tree.
    TokenIndexTree->SetDoDeletingFunction(TDo_Something::Of<&TGeneral_Tree::Do_Nowt>(TokenIndexTree.get()));
    Randomize();
    Maths_routines::TShuffledNumbers order;
    order.Create(static_cast<std::int32_t>(run.kept.size()));
    for (std::int32_t i = 0; i < order.Count(); ++i) {
        // The shuffled numbers are positions in run.kept, so each kept record goes into the tree,
        // just not in the order of its number.
        TokenIndexTree->current.this_ = run.kept[static_cast<std::size_t>(order.GetANumber(i))];
        TokenIndexTree->Add_One(TokenIndexTree->current);
    }
    TokenIndexTree->current.this_ = nullptr;
    run.kept.clear();

    TokenIndexTree->Traverse(TDo_Something::Of<&TIndexHandler::DoInOrderClustering>(this));
    // Called once after the last type, when the callback has received all clusters of the run.
    if (fOnClustersDoneFindPhrases)
        fOnClustersDoneFindPhrases(this);
    ClustersComputed = true;
    if (progress != nullptr)
        progress->ClearBarsOnly();
    return true;
}

// Turns a row of type numbers into words with blanks between them, and writes "*" for the open
// place of a phrase frame. A number without a word sets OK to 0 and ends the work, and s then
// holds just the words before it.
void TIndexHandler::TypeRecArrayToString(const TTypeRecArray& nr, TStringAndBooleanRec& result) {
    result.s.clear();
    result.OK = 1;
    UnicodeString word;
    for (const std::uint32_t n : nr) {
        MyYieldProcess();
        if (n == kPhraseFrameGap) {
            word = u"*";
        } else {
            // A number above INT32_MAX would turn negative in the cast, so it is treated as
            // unknown straight away.
            const void* p = n <= static_cast<std::uint32_t>(INT32_MAX)
                                ? WordFromWordType(static_cast<std::int32_t>(n))
                                : nullptr;
            if (p == nullptr) {
                result.OK = 0;
                return;
            }
            WidestringFromPointer(p, word);
        }
        result.s = AddToListWithSeparatorIfNeeded(result.s, word, u" ");
    }
}

std::unique_ptr<TStringList> TIndexHandler::DetailsOfCurrentSettings(bool Clustering) {
    auto lines = std::make_unique<TStringList>();
    lines->Add(Format(KNMinimumXIs(), {KNIndexFrequency(), IndexSettings.min_index_show_freq}));
    if (!Clustering) {
        if (fRelationshipsList)
            lines->AddStrings(*fRelationshipsList->DetailsOfCurrentSettings());
        return lines;
    }
    const TWordClusterSettingsRec& c = IndexSettings.cluster_settings;
    const TRelation_settings32& r = IndexSettings.relation_settings;
    lines->Add(Format(KNIncludingXY(), {KNStopList(), YesorNo(c.use_stoplist_words != 0)}));
    lines->Add(
        Format(KNXContainingYWillBEExcludedQ(), {GeneralRuntime1Const::KNClusters(), KNStopListWords()}) +
        u": " + YesorNo(c.Cut_out_StoplistWordsInClusters != 0));
    // The settings say what is left out, while the line says what is included, so the answer is
    // turned round. The same holds for the phrase frames below.
    lines->Add(Format(KNIncludingXY(), {KNNumbers(), YesorNo(r.omit_numbers == 0)}));
    lines->Add(Format(KNIncludingXY(), {KNDispersion(), YesorNo(c.include_dispersion != 0)}));
    lines->Add(Format(KNIncludingXY(), {KNPhraseFrames(), YesorNo(c.omit_phrase_frames == 0)}));
    lines->Add(Format(KNMaximumXIs(), {KNSecondsPerWord(), c.max_seconds_per_word}));
    lines->Add(Format(KNMinimumXIs(), {KNClusterSize(), c.cluster_size_min}));
    lines->Add(Format(KNMaximumXIs(), {KNClusterSize(), c.cluster_size_max}));
    lines->Add(Format(KNMaximumFloatIs(), {KNWorkingPercent(), static_cast<double>(c.max_working_percent)}));
    lines->Add(Format(KNMinimumXIs(), {KNFrequency(), c.cluster_min_freq}));
    lines->Add(Format(KNStopAt(), {CollocateStopAtStr(r.stop_at)}));
    return lines;
}

// ---------------------------------------------------------------------------
// Relationships (mutual information)

namespace {

// Version given to lists that are written. Rows of this version or a later one are read in the
// current layout.
constexpr std::int32_t kRelationshipsListVersion = 16;
// From this version on, the numbers of the two words follow the words in each row.
constexpr std::int32_t kFirstVersionWithWordNumbers = 14;
// Rows of versions 4 to 15 have the old record and are converted when read. Those below 4 are
// refused.
constexpr std::int32_t kFirstVersionWithOldRows = 4;
// Stands at the head of a stored list, so that ReadFromStream can tell the present form from those
// that begin with the file name.
constexpr std::uint32_t kRelationshipsMarker = 0xABCDFEDCu;
// Lists with more rows than this announce their sorting in the progress window.
constexpr std::int32_t kRelationshipsProgressRows = 2048;
// Longest word accepted from a file, so that a damaged length does not lead to a huge allocation.
constexpr std::int32_t kRelationshipWordMax = 50000;
// Stop-list kind of the lemmatiser's lists.
constexpr std::int32_t kMIStopListKind = 2;
// The node's occurrences report their progress only for nodes above this.
constexpr std::int32_t kMIProgressNodeTokens = 300;

// The grid column of each score column 8 .. 18, by statistic.
constexpr std::array<TRelationshipStats, 11> kScoreOfColumn = {RelatStat_MI,
                                                               RelatStat_Z,
                                                               RelatStat_MI3,
                                                               RelatStat_log_likelihood,
                                                               RelatStat_T_Score,
                                                               RelatStat_Dice,
                                                               RelatStat_Log_Ratio,
                                                               RelatStat_ConditionalProbA,
                                                               RelatStat_ConditionalProbB,
                                                               RelatStat_DeltaPA,
                                                               RelatStat_DeltaPB};

// Null also for a window that exists but is hidden, so the computations leave a hidden window
// alone.
TProgressClass* ShownProgress() {
    TProgressClass* progress = Global_ProgressClass();
    return progress != nullptr && !progress->Hidden ? progress : nullptr;
}

// A request to stop at the end of a file does not stop this computation; the states above it do.
bool MIStopRequested() {
    return global_panic_state > panic_stop_at_EOF;
}

} // namespace

// --- TRelationshipEntry

TRelationshipEntry::TRelationshipEntry(TRelationshipsList* AParent, const TMutualInfo_recFeb2016& d)
    : TKNBaseListObject(AParent, AParent != nullptr ? AParent->Patroa : nullptr), data(d),
      fWide(AParent != nullptr && AParent->IsTextFormatUnicode()) {
    // The initialiser copied the caller's two pointers into data. They are nulled before copies
    // are made, so that the row owns its own words and the caller keeps his.
    data.p1 = nullptr;
    data.p2 = nullptr;
    if (d.p1 != nullptr)
        data.p1 = fWide ? static_cast<void*>(MyNewPChar(static_cast<const char16_t*>(d.p1)))
                        : static_cast<void*>(MyNewPAnsichar(static_cast<const char*>(d.p1)));
    if (d.p2 != nullptr)
        data.p2 = fWide ? static_cast<void*>(MyNewPChar(static_cast<const char16_t*>(d.p2)))
                        : static_cast<void*>(MyNewPAnsichar(static_cast<const char*>(d.p2)));
}

TRelationshipEntry::~TRelationshipEntry() {
    FreeWords();
}

TRelationshipsList* TRelationshipEntry::OwnerList() const {
    return static_cast<TRelationshipsList*>(Parent);
}

// Frees by fWide, the form in which the words were allocated, and not by the present form of the
// list, which may have changed since. The pointers are nulled, so a second call, as from the
// destructor after ZeroTheDataRec, does nothing.
void TRelationshipEntry::FreeWords() {
    for (void** p : {&data.p1, &data.p2}) {
        if (*p == nullptr)
            continue;
        if (fWide)
            DeletePChar(static_cast<char16_t*>(*p));
        else
            DeletePAnsichar(static_cast<char*>(*p));
        *p = nullptr;
    }
}

void* TRelationshipEntry::CopyOfWord(const UnicodeString& w) const {
    if (fWide)
        return MyNewPChar(w.c_str());
    const std::uint32_t cp = OwnerList() != nullptr ? OwnerList()->CodePage() : 0;
    return MyNewPAnsichar(UnicodeToCodePage(AnsiCodePageOrSystem(cp), w).c_str());
}

UnicodeString TRelationshipEntry::Word(int which) const {
    const void* p = which == 1 ? data.p1 : data.p2;
    if (p == nullptr)
        return {};
    if (fWide)
        return UnicodeString(static_cast<const char16_t*>(p));
    const std::uint32_t cp = OwnerList() != nullptr ? OwnerList()->CodePage() : 0;
    return CodePageToUnicode(AnsiCodePageOrSystem(cp), static_cast<const char*>(p));
}

TNumberDisplayAndSinglesRec TRelationshipEntry::GetAValueAsSingle(std::int32_t rownum, std::int32_t ColNum) {
    return OwnerList() != nullptr ? OwnerList()->NumericalData(ColNum, rownum)
                                  : TNumberDisplayAndSinglesRec{};
}

// Serves the text columns: 1 and 3 are the two words, and 19 is the category. The numerical
// columns give an empty string here and get their values from NumericalData.
UnicodeString TRelationshipEntry::GetAWordAsString(std::int32_t, std::int32_t true_column) {
    switch (true_column) {
    case 1:
        return Word(1);
    case 3:
        return Word(2);
    case 19:
        return GetCategory(true_column).s;
    default:
        return {};
    }
}

void TRelationshipEntry::SetAWordAsString(std::int32_t, std::int32_t true_column,
                                          const UnicodeString& Value) {
    if (true_column == 19) {
        SetCategoryString(Value, true_column);
        return;
    }
    if (true_column != 1 && true_column != 3)
        return;
    void*& p = true_column == 1 ? data.p1 : data.p2;
    // The new copy is made before the old word is freed, so an exception while copying leaves the
    // row with the word it had.
    void* fresh = CopyOfWord(Value);
    if (p != nullptr) {
        if (fWide)
            DeletePChar(static_cast<char16_t*>(p));
        else
            DeletePAnsichar(static_cast<char*>(p));
    }
    p = fresh;
}

UnicodeString TRelationshipEntry::MainWordOnly() {
    return Word(1);
}

void TRelationshipEntry::ZeroTheDataRec() {
    TKNBaseListObject::ZeroTheDataRec();
    // Must come before data is blanked, as the pointers to the words would be lost with it.
    FreeWords();
    data = TMutualInfo_recFeb2016{};
}

// Fills the row from a stored one. The version and the word form come from the owning list, so the
// list must have them before its rows are read. The words stay null until they are read, so a row
// that breaks off midway can still be freed. Too few bytes or an exception gives false.
bool TRelationshipEntry::ReadFromStream(TStream& stream) {
    ZeroTheDataRec();
    TRelationshipsList* list = OwnerList();
    fWide = list != nullptr && list->IsTextFormatUnicode();
    const std::int32_t version = list != nullptr ? list->GetVersionNumber() : kRelationshipsListVersion;
    try {
        if (version >= kRelationshipsListVersion) {
            if (stream.Read(&data, kMutualInfoStoredBytes) !=
                static_cast<std::int64_t>(kMutualInfoStoredBytes))
                return false;
        } else if (version >= kFirstVersionWithOldRows) {
            // The 56 bytes before the old record's word numbers and pointers.
            TMutualInfo_recOld old{};
            if (stream.Read(&old, offsetof(TMutualInfo_recOld, w1)) !=
                static_cast<std::int64_t>(offsetof(TMutualInfo_recOld, w1)))
                return false;
            data = TMutual_info_Rec32FromOld(old);
            data.p1 = nullptr;
            data.p2 = nullptr;
        } else {
            // The layout of the first versions is not known well enough to
            // read it safely.
            return false;
        }
        // Each count is checked against the limit and the bytes left before
        // the word is allocated.
        data.p1 = ReadUnknownLengthPointerMaxSize(stream, fWide, kRelationshipWordMax);
        data.p2 = ReadUnknownLengthPointerMaxSize(stream, fWide, kRelationshipWordMax);
        if (version >= kFirstVersionWithWordNumbers)
            return stream.ReadWhole(data.w1) && stream.ReadWhole(data.w2);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Writes the fixed part, the two words and then their numbers, in the order in which
// ReadFromStream takes them for the current version. A change here needs the same change there and
// a new version number.
bool TRelationshipEntry::SaveToStream(TStream& stream) {
    try {
        return stream.Write(&data, kMutualInfoStoredBytes) ==
                   static_cast<std::int64_t>(kMutualInfoStoredBytes) &&
               WriteUnknownLengthPointer(stream, data.p1, fWide) &&
               WriteUnknownLengthPointer(stream, data.p2, fWide) && stream.WriteWhole(data.w1) &&
               stream.WriteWhole(data.w2);
    } catch (const std::exception&) {
        return false;
    }
}

// --- TRelationshipsList

TRelationshipsList::TRelationshipsList(TKNBaseHolder* APatrao, TKNEldestSister* AMainList,
                                       TIndexHandler* anIndexHandler,
                                       const UnicodeString& aSourceIndexFilename,
                                       const TRelation_settings32& aSettings, std::int32_t signature,
                                       TKorvaneList ListType)
    : TKNYoungerSister(APatrao, AMainList, grid_relations, ListType, signature),
      TheIndexHandler(anIndexHandler), fSourceIndexFilename(aSourceIndexFilename), fSettings(aSettings) {
    SetVersionNumber(kRelationshipsListVersion);
    OnNumericalData = TOnNumericalData::Of<&TRelationshipsList::NumericalData>(this);
    CompareWordsFunct = TKNBaseListSortCompare::Of<&TRelationshipsList::CompareWord1>(this);
    SetSortSettingsToDefault(true);
    LastKNSortSettings = KNSortSettings;
}

TRelationshipsList::~TRelationshipsList() {
    Clear();
}

TKNBaseListObject* TRelationshipsList::CreateEntry() {
    return new TRelationshipEntry(this, TMutualInfo_recFeb2016{});
}

// The smart pointer owns the row until Add has returned, so an exception in Add does not lose it;
// after that the list owns it. The row copies the words of d, so the caller may free his own at
// once.
std::int32_t TRelationshipsList::AddRow(const TMutualInfo_recFeb2016& d) {
    auto row = std::make_unique<TRelationshipEntry>(this, d);
    const std::int32_t index = Add(row.get());
    row.release();
    return index;
}

void TRelationshipsList::ClearRows() {
    ClearButNotGridHeadings();
}

// The row is fetched before it is taken out, as afterwards the index belongs to the next one, and
// it is deleted here. An index out of range gives a null row, whose deletion does nothing.
void TRelationshipsList::Remove(std::int32_t index) {
    TKNBaseListObject* row = index >= 0 && index < Count() ? Get(index) : nullptr;
    TKNYoungerSister::Remove(index);
    delete row;
}

std::uint32_t TRelationshipsList::HolderLCID() const {
    return Patroa != nullptr ? Patroa->LCID() : 0;
}

// The copy in result has the same word pointers as the row, so they hold only as long as the row
// keeps its words, and the caller must not free them.
bool TRelationshipsList::MIData(std::int32_t index, TMutualInfo_recFeb2016& result) const {
    if (index < 0 || index >= Count())
        return false;
    result = Entry(index)->data;
    return true;
}

// --- sorting

void TRelationshipsList::SetSortSettingsToDefault(bool clearing) {
    TKNYoungerSister::SetSortSettingsToDefault(clearing);
    Set1Sort(main_sort, RelatSort_by_word1);
    Set1Sort(second_sort, RelatSort_by_MI_score);
    Set1Sort(third_sort, RelatSort_by_n_files);
    // Word 1 from A, and for each word its strongest and most widespread
    // pairs first.
    KNSortSettings.ascending_orders[main_sort] = 1;
    KNSortSettings.ascending_orders[second_sort] = 0;
    KNSortSettings.ascending_orders[third_sort] = 0;
}

T3Boolean TRelationshipsList::Set1Sort(TSortLevel level, std::int32_t Value) {
    // The base class runs first, and for the sort kinds of this list its compare is then replaced
    // by one that knows the rows. Values outside these kinds are left to the base altogether.
    const T3Boolean result = TKNYoungerSister::Set1Sort(level, Value);
    if (Value < 0 || Value > RelatSort_by_DEltaPB)
        return result;
    using C = TKNBaseListSortCompare;
    TKNBaseListSortCompare& compare = KNSortComparisons.mainsorts[level];
    switch (Value) {
    case RelatSort_by_word1:
        compare = C::Of<&TRelationshipsList::CompareWord1>(this);
        if (level == main_sort)
            KNSortSettings.main_sort_is_alphabetical = 1;
        break;
    case RelatSort_by_word2:
        compare = C::Of<&TRelationshipsList::CompareWord2>(this);
        break;
    case RelatSort_by_freq2:
        compare = C::Of<&TRelationshipsList::CompareFreq2>(this);
        break;
    case RelatSort_by_category:
        compare = C::Of<&TKNBaseDataClass::CompareCategories>(this);
        break;
    default:
        compare = NumberCompareOf(Value);
        break;
    }
    return result;
}

void TRelationshipsList::SetThreeSorts(Talphabetical_sort, std::int32_t main, std::int32_t second,
                                       std::int32_t third) {
    Set1Sort(main_sort, main);
    Set1Sort(second_sort, second);
    Set1Sort(third_sort, third);
}

void TRelationshipsList::SetCompareFunct(std::int32_t aSort) {
    CompareWordsFunct = aSort == RelatSort_by_word2
                            ? TKNBaseListSortCompare::Of<&TRelationshipsList::CompareWord2>(this)
                            : TKNBaseListSortCompare::Of<&TRelationshipsList::CompareWord1>(this);
}

// Both SetBase and CompareNumber read through this function, so the base value and the value of
// the row come from the same field. An unknown kind gives 0 for both, which makes the rows equal.
std::int32_t TRelationshipsList::IntFieldOf(const TMutualInfo_recFeb2016& d, std::int32_t kind) {
    switch (kind) {
    case RelatSort_by_freq1:
        return d.f1;
    case RelatSort_by_freq2:
        return d.f2;
    case RelatSort_by_n_files:
        return d.n_files;
    case RelatSort_by_gap:
        return d.commonest_gap_size;
    case RelatSort_by_joint:
        return d.joint;
    default:
        return 0;
    }
}

// Does for the scores what IntFieldOf does for the whole numbers. A new score needs a case here,
// one in NumberCompareOf and an entry in the column tables.
float TRelationshipsList::ScoreFieldOf(const TMutualInfo_recFeb2016& d, std::int32_t kind) {
    switch (kind) {
    case RelatSort_by_MI_score:
        return d.scores[RelatStat_MI];
    case RelatSort_by_Z_score:
        return d.scores[RelatStat_Z];
    case RelatSort_by_MI3_score:
        return d.scores[RelatStat_MI3];
    case RelatSort_by_LogL_score:
        return d.scores[RelatStat_log_likelihood];
    case RelatSort_by_T_score:
        return d.scores[RelatStat_T_Score];
    case RelatSort_by_Dice:
        return d.scores[RelatStat_Dice];
    case RelatSort_by_LogRatio:
        return d.scores[RelatStat_Log_Ratio];
    case RelatSort_by_CondProbA:
        return d.scores[RelatStat_ConditionalProbA];
    case RelatSort_by_CondProbB:
        return d.scores[RelatStat_ConditionalProbB];
    case RelatSort_by_DeltaPA:
        return d.scores[RelatStat_DeltaPA];
    case RelatSort_by_DEltaPB:
        return d.scores[RelatStat_DeltaPB];
    default:
        return 0;
    }
}

// The kind is part of the type, as a bound compare function receives the row and nothing else. The
// kinds from freq1 to joint must stay in one stretch: a score kind placed among them would be read
// as a whole number and give 0 for each row.
template <std::int32_t Kind> std::int32_t TRelationshipsList::CompareNumber(void* row) {
    const TMutualInfo_recFeb2016& d = static_cast<TRelationshipEntry*>(row)->data;
    if constexpr (Kind >= RelatSort_by_freq1 && Kind <= RelatSort_by_joint)
        return IntegerComparison(IntFieldOf(d, Kind));
    else
        return FloatComparison(ScoreFieldOf(d, Kind));
}

// Picks the instance of CompareNumber for a kind known at run time. Kinds that are not compared as
// plain numbers give an empty function; Set1Sort deals with those before it comes here.
TKNBaseListSortCompare TRelationshipsList::NumberCompareOf(std::int32_t kind) {
    using C = TKNBaseListSortCompare;
    switch (kind) {
    case RelatSort_by_freq1:
        return C::Of<&TRelationshipsList::CompareNumber<RelatSort_by_freq1>>(this);
    case RelatSort_by_n_files:
        return C::Of<&TRelationshipsList::CompareNumber<RelatSort_by_n_files>>(this);
    case RelatSort_by_gap:
        return C::Of<&TRelationshipsList::CompareNumber<RelatSort_by_gap>>(this);
    case RelatSort_by_joint:
        return C::Of<&TRelationshipsList::CompareNumber<RelatSort_by_joint>>(this);
    case RelatSort_by_MI_score:
        return C::Of<&TRelationshipsList::CompareNumber<RelatSort_by_MI_score>>(this);
    case RelatSort_by_Z_score:
        return C::Of<&TRelationshipsList::CompareNumber<RelatSort_by_Z_score>>(this);
    case RelatSort_by_MI3_score:
        return C::Of<&TRelationshipsList::CompareNumber<RelatSort_by_MI3_score>>(this);
    case RelatSort_by_LogL_score:
        return C::Of<&TRelationshipsList::CompareNumber<RelatSort_by_LogL_score>>(this);
    case RelatSort_by_T_score:
        return C::Of<&TRelationshipsList::CompareNumber<RelatSort_by_T_score>>(this);
    case RelatSort_by_Dice:
        return C::Of<&TRelationshipsList::CompareNumber<RelatSort_by_Dice>>(this);
    case RelatSort_by_LogRatio:
        return C::Of<&TRelationshipsList::CompareNumber<RelatSort_by_LogRatio>>(this);
    case RelatSort_by_CondProbA:
        return C::Of<&TRelationshipsList::CompareNumber<RelatSort_by_CondProbA>>(this);
    case RelatSort_by_CondProbB:
        return C::Of<&TRelationshipsList::CompareNumber<RelatSort_by_CondProbB>>(this);
    case RelatSort_by_DeltaPA:
        return C::Of<&TRelationshipsList::CompareNumber<RelatSort_by_DeltaPA>>(this);
    case RelatSort_by_DEltaPB:
        return C::Of<&TRelationshipsList::CompareNumber<RelatSort_by_DEltaPB>>(this);
    default:
        return nullptr;
    }
}

// Compares the word of a row with the base word that SetBase left in base_compare_pointer. A
// missing word counts as empty, so neither compare function receives a null. Where the locale
// compare gives -2 the plain compare decides.
std::int32_t TRelationshipsList::CompareWord(const void* word) {
    const bool wide = IsTextFormatUnicode();
    const void* empty = wide ? static_cast<const void*>(u"") : static_cast<const void*>("");
    const std::int32_t c = Global_CompareLCIDFuncts[wide ? 1 : 0](
        HolderLCID(), word != nullptr ? word : empty,
        base_compare_pointer != nullptr ? base_compare_pointer : empty);
    if (c != -2)
        return Sign(c);
    return Sign(Global_CompareFuncts[wide ? 1 : 0](
        word != nullptr ? word : empty, base_compare_pointer != nullptr ? base_compare_pointer : empty));
}

std::int32_t TRelationshipsList::CompareWord1(void* row) {
    return CompareWord(static_cast<TRelationshipEntry*>(row)->data.p1);
}

std::int32_t TRelationshipsList::CompareWord2(void* row) {
    return CompareWord(static_cast<TRelationshipEntry*>(row)->data.p2);
}

// Rows are grouped by the second word, and the frequency decides within one word alone. SetBase
// therefore fills both the pointer and the number for this kind.
std::int32_t TRelationshipsList::CompareFreq2(void* row) {
    const std::int32_t c = CompareWord2(row);
    return c != 0 ? c : IntegerComparison(static_cast<TRelationshipEntry*>(row)->data.f2);
}

// Puts the value of the base row for this sort level where the matching compare function looks for
// it: a pointer, a whole number, a float or a string. Each kind that Set1Sort can choose needs its
// counterpart here. The word pointers are borrowed, so the base row has to stay alive during the
// sort.
void TRelationshipsList::SetBase(TKNBaseListObject* P, TSortLevel SortStage) {
    auto* e = static_cast<TRelationshipEntry*>(P);
    const std::int32_t kind = KNSortSettings.sort_ints[SortStage];
    switch (kind) {
    case RelatSort_by_word1:
        base_compare_pointer = e->data.p1;
        break;
    case RelatSort_by_word2:
        base_compare_pointer = e->data.p2;
        break;
    case RelatSort_by_freq2:
        base_compare_pointer = e->data.p2;
        base_compare_int = e->data.f2;
        break;
    case RelatSort_by_category: {
        const TStringTrueColumnAndColourRec r = e->GetCategory(true_current_sort_column);
        // The colour is joined to the text, so that two rows with the same category text but
        // different colours are told apart.
        base_compare_string = r.s + IntToStr(r.background_colour);
        break;
    }
    default:
        if (kind >= RelatSort_by_freq1 && kind <= RelatSort_by_joint)
            base_compare_int = IntFieldOf(e->data, kind);
        else
            base_compare_float = ScoreFieldOf(e->data, kind);
        break;
    }
}

// The position in the table is the column: 1 and 3 are the words, 7 the joint frequency, 8 to 18
// the scores and 19 the category. Column 0, the row number, sorts by the first word. The order has
// to agree with NumericalData and kScoreOfColumn, or a click on one heading would sort by another
// value.
std::int32_t TRelationshipsList::TrueColumnToMISort(std::int32_t aTrueColumn) {
    static constexpr std::array<std::int32_t, 20> kSortOfColumn = {
        RelatSort_by_word1,     RelatSort_by_word1,   RelatSort_by_freq1,     RelatSort_by_word2,
        RelatSort_by_freq2,     RelatSort_by_n_files, RelatSort_by_gap,       RelatSort_by_joint,
        RelatSort_by_MI_score,  RelatSort_by_Z_score, RelatSort_by_MI3_score, RelatSort_by_LogL_score,
        RelatSort_by_T_score,   RelatSort_by_Dice,    RelatSort_by_LogRatio,  RelatSort_by_CondProbA,
        RelatSort_by_CondProbB, RelatSort_by_DeltaPA, RelatSort_by_DEltaPB,   RelatSort_by_category};
    if (aTrueColumn >= 0 && aTrueColumn < static_cast<std::int32_t>(kSortOfColumn.size()))
        return kSortOfColumn[static_cast<std::size_t>(aTrueColumn)];
    if (IsASetColumnColumn(aTrueColumn))
        return RelatSort_by_category;
    return RelatSort_by_word1;
}

std::int32_t TRelationshipsList::HeaderColumnToSortNeeded(TSortLevel, std::int32_t ATrueCol) {
    return TrueColumnToMISort(ATrueCol);
}

void TRelationshipsList::CompleteResort(std::uint32_t newLCID, std::int32_t ATrueCol) {
    // The language is changed before the sort, because CompareWord reads it from the holder at
    // each comparison.
    if (Patroa != nullptr)
        Patroa->SetLCID(newLCID);
    TProgressClass* progress = Count() > kRelationshipsProgressRows ? ShownProgress() : nullptr;
    // The low 16 bits of a Windows locale id name the language; the bits above them choose a sort
    // order and are not needed for the name.
    if (progress != nullptr)
        progress->ProgressLongMessage(u"sort (" + EnglishLanguageNameFromLCID(newLCID & 0xFFFF) + u")");
    DoASort(ATrueCol, 0, Count() - 1);
    if (TProgressClass* shown = ShownProgress())
        shown->ClearBarsOnly();
}

// Looks for a first word. SetCompareFunct may have left the search on the second word, so the
// compare is set back before the base searches.
std::int32_t TRelationshipsList::Find_Word(const void* w) {
    CompareWordsFunct = TKNBaseListSortCompare::Of<&TRelationshipsList::CompareWord1>(this);
    return TKNYoungerSister::Find_Word(w);
}

// --- cells

TNumberDisplayAndSinglesRec TRelationshipsList::NumericalData(std::int32_t ACol, std::int32_t ARow) {
    TNumberDisplayAndSinglesRec r;
    // A row outside the list gives the value for "not applicable" and no error, as the grid may
    // ask for rows that are not there.
    if (ARow < 0 || ARow >= Count()) {
        r.computed_value = kNotApplicableValue;
        return r;
    }
    const TMutualInfo_recFeb2016& d = Entry(ARow)->data;
    switch (ACol) {
    case 0:
        r.computed_value = static_cast<float>(ARow + 1);
        break;
    case 2:
        r.computed_value = static_cast<float>(d.f1);
        break;
    case 4:
        r.computed_value = static_cast<float>(d.f2);
        break;
    case 5:
        r.computed_value = static_cast<float>(d.n_files);
        break;
    case 6:
        r.computed_value = static_cast<float>(d.commonest_gap_size);
        break;
    case 7:
        r.computed_value = static_cast<float>(d.joint);
        break;
    default:
        // Column 8 takes entry 0 of kScoreOfColumn, the MI score, and column 18 takes entry 10.
        // The table names the score, so the order of the columns need not follow that of the
        // scores array.
        if (ACol >= 8 && ACol <= 18) {
            r.number_display = gdd_only_as_float;
            r.computed_value = d.scores[kScoreOfColumn[static_cast<std::size_t>(ACol - 8)]];
            break;
        }
        // Columns above 19 stand behind the fixed ones and are numbered from 1 for GetParsedValue:
        // column 20 is its number 1.
        if (ACol > 19 && ExtraColumnType(ACol) == tnc_parsed_float)
            return GetParsedValue(ACol - 19, ARow, ACol);
        return TKNYoungerSister::NumericalData(ACol, ARow);
    }
    return r;
}

// The base fills the cell, and this method adds the word or the number of the row. ARow is passed
// by reference and may be changed by that call, so its range is tested afterwards.
TGrid_data_rec TRelationshipsList::DrawgridDataRec(std::int32_t ACurrentCol, std::int32_t& ARow,
                                                   TGrid_alternatives aGridKind) {
    TGrid_data_rec cell = TKNYoungerSister::DrawgridDataRec(ACurrentCol, ARow, aGridKind);
    if (!cell.DataOK || cell.IsEdgeData || ARow < 0 || ARow >= Count() || cell.TrueColumn <= 0)
        return cell;
    TRelationshipEntry* e = Entry(ARow);
    const std::int32_t col = cell.TrueColumn;
    if (cell.GridHeading.numerical) {
        cell.n_and_disp = NumericalData(col, ARow);
        CheckForDontShowConstAndDecimals(cell);
        if (cell.n_and_disp.number_display == gdd_per_cent && GetShouldColourPercentages()) {
            cell.SpecialColourOrFontWanted = true;
            cell.GridHeading.show_as_percent_colour = static_cast<std::int32_t>(
                GetAPercentageColour(static_cast<std::int32_t>(std::lround(cell.n_and_disp.computed_value))));
        }
        return cell;
    }
    if (col == 1)
        cell.word_details[dgso_main] = e->Word(1);
    else if (col == 3)
        cell.word_details[dgso_main] = e->Word(2);
    else if (col == 19 || IsASetColumnColumn(col))
        cell.word_details[dgso_main] = e->GetCategory(col).s;
    return cell;
}

bool TRelationshipsList::GetStatusbarDataAsString(std::int32_t, std::int32_t ATrueRow) {
    if (ATrueRow < 0 || ATrueRow >= Count())
        return false;
    const TRelationshipEntry* e = Entry(ATrueRow);
    const TMutualInfo_recFeb2016& d = e->data;
    // The counts are turned into doubles because the n format takes floating-point values. The
    // text is left in statusbar_extra_str, and the result just says whether there was a row for
    // it.
    statusbar_extra_str = Format(u"%s (%0.n), ", {e->Word(1), static_cast<double>(d.f1)}) +
                          Format(u"%s, (%0.n), ", {e->Word(2), static_cast<double>(d.f2)}) + KNJoint() +
                          Format(u" = %.0n. ", {static_cast<double>(d.joint)}) + u"(" +
                          Format(KNNManyX(), {static_cast<double>(d.n_files), KNTexts()}) + u")";
    return true;
}

std::unique_ptr<TStringList> TRelationshipsList::DetailsOfCurrentSettings() {
    std::unique_ptr<TStringList> lines = TKNYoungerSister::DetailsOfCurrentSettings();
    const TRelation_settings32& s = fSettings;
    // The resource text has no place for the setting, so the line stands
    // only where numbers were removed.
    if (s.omit_numbers != 0)
        lines->Add(KNNumbersRemoved());
    lines->Add(Format(KNMinimumXIs(), {KNFrequency(), s.MI_min_joint_freq}));
    lines->Add(Format(KNMinimumXIs(), {KNTexts(), s.MI_min_texts}));
    // The working percent is a cluster setting and not part of fSettings, so it is taken from the
    // shared settings as they stand when the lines are made.
    TDevodore_index_settings_rec shared{};
    GetDevodoreIndexSettings(shared);
    lines->Add(
        Format(KNMaximumFloatIs(),
               {KNWorkingPercent(), static_cast<double>(shared.cluster_settings.max_working_percent)}));
    if (s.omit_left_right_matches != 0)
        lines->Add(KNOmitIfWord1Word2());
    lines->Add(s.two_way != 0 ? KNToLeftAndRight() : KNOnlyToTheRight());
    lines->Add(Format(KNXIncludedTF(), {KNNumbers(), BooleanToStr(s.omit_numbers == 0)}));
    if (s.show_pairs_twice != 0)
        lines->Add(KNShowPairsBothWays());
    // The line stands only when a stop-list filter was chosen. The test relies on the three filter
    // options lying next to each other, from mis_filter_word1 to mis_filter_both_words.
    if (s.MIStopListOption >= mis_filter_word1 && s.MIStopListOption <= mis_filter_both_words)
        lines->Add(Format(KNNStoplistTokensRemo(),
                          {static_cast<double>(
                              TheIndexHandler != nullptr ? TheIndexHandler->stoplist_MI_words_found : 0)}));
    lines->Add(Format(KNStopAt(), {CollocateStopAtStr(s.stop_at)}));
    for (std::int32_t i = 0; i < kRelationshipStatsCount; ++i)
        lines->Add(Format(KNMinimumFloatIs(), {Format(KNXStrength(), {RelationshipAsString(i)}),
                                               static_cast<double>(s.minima[static_cast<std::size_t>(i)])}));
    return lines;
}

// --- the stream

bool TRelationshipsList::SaveToStream(TStream& stream) {
    try {
        if (!stream.WriteWhole(kRelationshipsMarker))
            return false;
        WriteAString(stream, fSourceIndexFilename);
        // Rows are written in the current layout even when the list was read from an older file.
        // The version stored has to say so, or the rows would be read back as old ones.
        SetVersionNumber(std::max(GetVersionNumber(), kRelationshipsListVersion));
        return TKNYoungerSister::SaveToStream(stream);
    } catch (const std::exception&) {
        return false;
    }
}

// Accepts three beginnings, told apart by the first four bytes: the marker, a name without a
// marker, and a drive path in a short string. For "C:\x" the short string has its length in the
// first byte, so ":" is the third byte and "\" the fourth. Another beginning throws, while a fault
// further on gives false.
bool TRelationshipsList::ReadFromStream(TStream& stream) {
    std::array<std::uint8_t, 4> first{};
    const std::int64_t start = stream.Position();
    if (stream.Read(first.data(), 4) != 4)
        return false;
    const bool oldest = (first[2] == ':' || first[2] == '\\') && first[3] == '\\';
    const bool without_marker = first[2] == 0 && first[3] == 0;
    if (!oldest && !without_marker) {
        std::uint32_t marker = 0;
        std::memcpy(&marker, first.data(), sizeof marker);
        if (marker != kRelationshipsMarker)
            throw Exception(u"MutualInfoList.readfromstream");
    }
    try {
        // Without a marker the four bytes belong to the file name, so the stream goes back to read
        // them again.
        if (oldest || without_marker)
            stream.SetPosition(start);
        if (oldest) {
            // A drive path in a short 8-bit string.
            std::string name;
            ReadShortString(stream, name);
            fSourceIndexFilename = CodePageToUnicode(AnsiCodePageOrSystem(HolderLCID()), name);
        } else {
            fSourceIndexFilename = ReadAStringFittingStream(stream);
        }
        return TKNYoungerSister::ReadFromStream(stream);
    } catch (const std::exception&) {
        return false;
    }
}

// --- TIndexHandler: relationships

bool TIndexHandler::MIIsBreak(std::uint32_t markers) const {
    // Differs from IsClusterBreak: besides the end of a text, each setting looks at its own marker
    // alone. Stopping at punctuation, for instance, goes by the punctuation marker and does not
    // ask for the end of a sentence.
    if (TypeRecIsTextEnd(markers))
        return true;
    switch (IndexSettings.relation_settings.stop_at) {
    case coll_stop_punctuation:
        return TypeRecIsPunctEnd(markers);
    case coll_stop_sentence:
        return TypeRecIsSentEnd(markers);
    case coll_stop_paragraph:
    case coll_stop_heading:
    case coll_stop_section:
        return TypeRecIsParaHeadEnd(markers);
    default:
        return false;
    }
}

bool TIndexHandler::IsMIStopWord(const UnicodeString& word) const {
    const auto tool = static_cast<std::int32_t>(current_tool_var);
    // A list loaded without regard to case holds its words upper-cased.
    return FoundInTheList(tool, word.c_str(), true, kMIStopListKind) != nullptr ||
           FoundInTheList(tool, LinguisticUpperCase(fLCID, word).c_str(), true, kMIStopListKind) != nullptr;
}

// Chooses the words whose neighbours will be counted, in the order of the sorted list. It also
// sets HashNumber when it meets a word with "#" that is to be left out, and MIAddCollocate relies
// on that, so this has to run before the first collocate is gathered.
std::vector<PIndexTypeRec> TIndexHandler::MINodeWords() {
    std::vector<PIndexTypeRec> nodes;
    EnsureLookups();
    const TIndexTypeList& sorted = *TypeIndexTree->SortedWords;
    const bool use_stoplist = StopListWordsCount(static_cast<std::int32_t>(current_tool_var)) > 0;
    const TRelation_settings32& relation = IndexSettings.relation_settings;
    const std::int32_t min_freq = IndexSettings.cluster_settings.cluster_min_freq;
    for (std::int32_t i = 0; i < sorted.Count() && !MIStopRequested(); ++i) {
        const auto number =
            static_cast<std::int32_t>(TypeRecWithoutTextMarker(sorted.Holder(i)->data.word_type_num));
        // Taken by number, the pointer is the tree's own record. The nodes therefore hold as long
        // as the tree is not read again.
        PIndexTypeRec r = PointerFromWordType(number);
        if (r == nullptr || r->freq <= 0)
            continue;
        const UnicodeString word = FromIndexForm(r->w, InUnicode());
        if (use_stoplist && IsMIStopWord(word))
            continue;
        if (relation.omit_numbers != 0 && word.find(u'#') != UnicodeString::npos) {
            HashNumber = number;
            continue;
        }
        if (process_selection && ItemsToProcess.IndexOf(LinguisticUpperCase(fLCID, word)) < 0)
            continue;
        if (r->freq < min_freq)
            continue;
        nodes.push_back(r);
    }
    return nodes;
}

void TIndexHandler::MIAddCollocate(TIndexCollocatesPairedTree& tree, const TTokensFileRec& rec,
                                   std::int32_t d, std::int32_t span) {
    const std::uint32_t c = TypeRecWithoutTextMarker(rec.word_type_number);
    const TRelation_settings32& relation = IndexSettings.relation_settings;
    // Leaves out a word that occurs in its own neighbourhood, which would otherwise be paired with
    // itself.
    if (relation.omit_left_right_matches != 0 && c == tree.base_word_type_number)
        return;
    // HashNumber is -1 when no word with "#" has been met, and must then not be compared as an
    // unsigned number.
    if (relation.omit_numbers != 0 && HashNumber >= 0 && c == static_cast<std::uint32_t>(HashNumber))
        return;
    tree.AddCollocate(c, rec.file_number, d, span);
}

// Counts the neighbours of one token within span. A marker stands on the last token of a unit.
// Going left, a marked token thus belongs to the unit before and is not taken. Going right, the
// marker is tested on the previous token, so the last word of the unit still counts. The link to
// the next occurrence comes back in next.
bool TIndexHandler::MIOccurrenceCollocates(TIndexCollocatesPairedTree& tree, std::int32_t t,
                                           std::int32_t span, std::int32_t& next) {
    const std::int32_t N = fTokenFileStream->TokenEntries();
    if (t < 0 || t >= N)
        return false;
    if (IndexSettings.relation_settings.two_way != 0 && t > 0) {
        // With t at 100 and a span of 5, the records 94 to 99 are read and 95 to 99 are looked at.
        // That makes span + 1 records, which the buffer holds because the caller limits the span.
        // Near the start of the index first is 0 and the loop ends there.
        const std::int32_t first = std::max(0, t - span - 1);
        const std::int32_t how_many = t - first;
        if (fTokenFileStream->ReadSeveralTextOrderRecs(first, how_many, fMIRun)) {
            for (std::int32_t d = 1; d <= span && t - d >= first; ++d) {
                const TTokensFileRec& rec = fMIRun[static_cast<std::size_t>(t - d - first)];
                if (MIIsBreak(rec.word_type_number & kTokenMarkersMask))
                    break;
                MIAddCollocate(tree, rec, d, span);
            }
        }
    }
    // Near the end of the index fewer records than span + 1 exist; those
    // there are still the node and its right-hand neighbours.
    const std::int32_t how_many = std::min(span + 1, N - t);
    if (!fTokenFileStream->ReadSeveralTextOrderRecs(t, how_many, fMIRun))
        return false;
    next = fMIRun[0].next_known_token;
    std::uint32_t previous = fMIRun[0].word_type_number & kTokenMarkersMask;
    for (std::int32_t d = 1; d <= span && d < how_many; ++d) {
        if (previous != 0 && MIIsBreak(previous))
            break;
        const TTokensFileRec& rec = fMIRun[static_cast<std::size_t>(d)];
        previous = rec.word_type_number & kTokenMarkersMask;
        MIAddCollocate(tree, rec, d, span);
    }
    return true;
}

// Follows the chain of each node word, gathers its neighbours in a tree of its own and lets that
// tree pass them to the caller's handler, which may add rows to the relationships list. True means
// that the run went through, even without a single row; RelationshipsComputed tells whether there
// are rows.
bool TIndexHandler::ComputeMIAssociation(TOnSetOfIndexCollocateTokensHandler AOnIndexCollocsIdentified) {
    RelationshipsComputed = false;
    stoplist_MI_words_found = 0;
    HashNumber = -1;
    global_panic_state = panic_no_panic;
    TProgressClass* progress = ShownProgress();
    if (progress != nullptr) {
        progress->ClearBarsOnly();
        progress->ProgressLongMessage(KNReadingIndex());
    }
    if (fTokenFileStream == nullptr || fRelationshipsList == nullptr)
        return false;
    UnicodeString description = KNAll();
    if (process_selection)
        description = ItemsToProcess.Count() == 1 ? ItemsToProcess[0] : KNSelected();
    const UnicodeString step = Format(KNComputingX(), {KNRelationships() + u" (" + description + u")"});
    if (progress != nullptr)
        progress->ProgressLongMessage(step);
    AddToLogFile(step);

    fRelationshipsList->ClearRows();
    // The list keeps the settings and the source of this run, so that DetailsOfCurrentSettings
    // describes its rows even if the handler's settings change later.
    fRelationshipsList->fSettings = IndexSettings.relation_settings;
    fRelationshipsList->fSourceIndexFilename = fFilename;
    if (fMaeList != nullptr)
        fMaeList->SetUnicode(InUnicode());
    const std::vector<PIndexTypeRec> nodes = MINodeWords();
    const bool logging = GetLogging();
    // At most the records one read can hold lie on each side.
    const std::int32_t span =
        std::clamp(IndexSettings.relation_settings.MI_span, 0, kTokensFileRecArrayLength - 1);
    // Kept at 1 or more, so that the share of a node can be worked out for an empty index too.
    const double all_tokens = std::max(TotalTokensInIndex, 1);
    std::int32_t last_overall = -1;
    for (std::size_t i = 0; i < nodes.size() && !MIStopRequested(); ++i) {
        PIndexTypeRec node = nodes[i];
        const UnicodeString word = FromIndexForm(node->w, InUnicode());
        if (logging)
            AddToLogFile(word + u" " + IntToStr(node->freq));
        if (progress != nullptr) {
            progress->ProgressShortMessage(word);
            const auto overall = static_cast<std::int32_t>(std::lround(i * 100.0 / nodes.size()));
            if (overall != last_overall) {
                progress->OverallPercent(overall);
                progress->RunningWords(node->last_running_word_count);
                last_overall = overall;
            }
        }
        // A word too common for the limit is passed over here, after the progress was shown, so it
        // still moves the overall bar.
        if (node->freq * 100.0 / all_tokens > IndexSettings.cluster_settings.max_working_percent)
            continue;
        // The tree is made anew for each node, so the counts of one word do not mix with those of
        // the next.
        TIndexCollocatesPairedTree tree(IndexSettings.relation_settings.MI_min_joint_freq, node->freq,
                                        TypeRecWithoutTextMarker(node->word_type_num), this,
                                        AOnIndexCollocsIdentified, false);
        std::int32_t t = node->first_token_place;
        std::int32_t last_this = -1;
        for (std::int32_t k = 0; k < node->freq && t >= 0 && !MIStopRequested(); ++k) {
            MyYieldProcess();
            if (progress != nullptr && node->freq > kMIProgressNodeTokens && k % 4096 == 0) {
                const auto percent = static_cast<std::int32_t>(std::lround(k * 100.0 / node->freq));
                if (percent != last_this)
                    progress->ThisPercent(percent);
                last_this = percent;
            }
            std::int32_t next = -1;
            if (!MIOccurrenceCollocates(tree, t, span, next))
                break;
            // A chain always moves forward; a damaged link ends the node.
            if (next <= t)
                break;
            t = next;
        }
        if (progress != nullptr)
            progress->ThisPercent(0);
        tree.Traverse();
    }
    if (fRelationshipsList->Count() > 0) {
        if (progress != nullptr)
            progress->ProgressShortMessage(GeneralRuntime1Const::KNSort());
        fRelationshipsList->SetSortSettingsToDefault(true);
        fRelationshipsList->DoASort(-1, 0, fRelationshipsList->Count() - 1);
        RelationshipsComputed = true;
        fRelationshipsList->ListModified.Include(mod_computation);
    }
    if (progress != nullptr)
        progress->Hide();
    return true;
}

// Turns one neighbour of a node into a row of the list. The simple tests on texts and frequency
// come first, then the stop list, then the scores, and the words are copied only for a pair that
// has passed them all.
void TIndexHandler::MIIndexCollocateInfoAddToMIList(void*, std::uint32_t base_word_number,
                                                    std::int32_t base_freq,
                                                    TIndexCollocatesPairedRec& WordInfo) {
    MyYieldProcess();
    if (fRelationshipsList == nullptr)
        return;
    PIndexTypeRec collocate = PointerFromWordType(static_cast<std::int32_t>(WordInfo.word_type_number));
    PIndexTypeRec node = PointerFromWordType(static_cast<std::int32_t>(base_word_number));
    if (collocate == nullptr || node == nullptr)
        return;
    const TRelation_settings32& relation = IndexSettings.relation_settings;
    TMutualInfo_recFeb2016 row{};
    // Finds the distance at which the pair meets most often. Just a larger count replaces the best
    // one, so the shorter distance wins a tie: counts of 4, 7 and 7 at distances 1 to 3 give 2.
    // Entry 0 is not looked at.
    std::int32_t best = 0;
    for (std::size_t d = 1; d < WordInfo.gaps.size(); ++d)
        if (WordInfo.gaps[d] > best) {
            best = WordInfo.gaps[d];
            row.commonest_gap_size = static_cast<std::int32_t>(d);
        }
    row.f1 = base_freq;
    row.f2 = collocate->freq;
    row.n_files = WordInfo.n_files;
    if (row.n_files < relation.MI_min_texts || row.f2 < relation.MI_Min_freq2)
        return;
    row.joint = WordInfo.joint_freq_over_span;
    const UnicodeString word1 = FromIndexForm(node->w, InUnicode());
    const UnicodeString word2 = FromIndexForm(collocate->w, InUnicode());
    if (StopListWordsCount(static_cast<std::int32_t>(current_tool_var)) > 0) {
        // With mis_filter_both_words a single stop word in the pair is enough to drop it. The
        // other two options look at one side each.
        const bool drop = (relation.MIStopListOption == mis_filter_word1 && IsMIStopWord(word1)) ||
                          (relation.MIStopListOption == mis_filter_word2 && IsMIStopWord(word2)) ||
                          (relation.MIStopListOption == mis_filter_both_words &&
                           (IsMIStopWord(word1) || IsMIStopWord(word2)));
        if (drop) {
            ++stoplist_MI_words_found;
            return;
        }
    }
    row.w1 = base_word_number;
    row.w2 = WordInfo.word_type_number;
    // The span is limited to what a 16-bit number holds and used for both sides.
    const auto horizon = static_cast<std::int16_t>(std::clamp(relation.MI_span, 0, 0x7FFF));
    const Tdouble_smallint horizons{horizon, horizon};
    bool any = false;
    bool all = true;
    // The scores are all computed even when one has already failed its minimum, since the row
    // shows each of them and any of the minima may decide.
    for (std::int32_t s = 0; s < kRelationshipStatsCount; ++s) {
        const auto i = static_cast<std::size_t>(s);
        row.scores[i] = Maths_routines::RelationshipComputation(static_cast<TRelationshipStats>(s), row.joint,
                                                                row.f1, row.f2, TotalTokensInIndex, horizons);
        const bool reached = row.scores[i] >= relation.minima[i];
        any = any || reached;
        all = all && reached;
    }
    // With use_OR_for_minima one score at or above its minimum lets the pair in; without it each
    // score has to reach its own.
    if (!(relation.use_OR_for_minima != 0 ? any : all))
        return;
    if (GetLogging())
        AddToLogFile(u"WORD " + IntToStr(static_cast<std::int64_t>(base_word_number)) + u": " + word1 + u" " +
                     word2 + u" freq = " + IntToStr(row.f1) + u" freq = " + IntToStr(row.f2) + u" joint = " +
                     IntToStr(row.joint) + u" total tokens = " + IntToStr(TotalTokensInIndex));
    // The words go in the list's text form, which follows the index's.
    const bool wide = fRelationshipsList->IsTextFormatUnicode();
    const std::uint32_t cp = static_cast<std::uint32_t>(IndexCodePage());
    const std::string narrow1 = wide ? std::string() : UnicodeToCodePage(cp, word1);
    const std::string narrow2 = wide ? std::string() : UnicodeToCodePage(cp, word2);
    const void* p1 =
        wide ? static_cast<const void*>(word1.c_str()) : static_cast<const void*>(narrow1.c_str());
    const void* p2 =
        wide ? static_cast<const void*>(word2.c_str()) : static_cast<const void*>(narrow2.c_str());
    // The pointers lead into the local strings above, which live until the end of the method.
    // AddRow makes copies, so nothing is written through them and the list does not depend on them
    // later.
    row.p1 = const_cast<void*>(p1);
    row.p2 = const_cast<void*>(p2);
    fRelationshipsList->AddRow(row);
    if (relation.show_pairs_twice != 0) {
        std::swap(row.f1, row.f2);
        std::swap(row.w1, row.w2);
        std::swap(row.p1, row.p2);
        fRelationshipsList->AddRow(row);
    }
}

// ---------------------------------------------------------------------------
// The summary file

PIndexTypeRec TIndexHandler::TypeOfWordIgnoringCase(const UnicodeString& aWord) {
    // Walks the whole tree, because the sorted look-up would need the exact spelling. An index may
    // hold "The" and "the" as two types; the first one the walk meets is taken. The walk is not
    // broken off, so the nodes after a match are let go by.
    const UnicodeString wanted = LinguisticUpperCase(fLCID, aWord);
    PIndexTypeRec found = nullptr;
    TBaseIndexTree& source = TypeIndexTree->counter > 0 ? static_cast<TBaseIndexTree&>(*TypeIndexTree)
                                                        : static_cast<TBaseIndexTree&>(*TokenIndexTree);
    auto look = [&](anything_ptr& item) {
        PIndexTypeRec r = RecOf(item->this_);
        if (found != nullptr || r == nullptr || r->freq <= 0)
            return;
        if (LinguisticUpperCase(fLCID, FromIndexForm(r->w, InUnicode())) == wanted)
            found = r;
    };
    source.Traverse(TDo_Something::Of(look));
    return found;
}

// Writes a text file with the length of each text in tokens, the byte positions of aWord when one
// is given, and the sentence lengths when stats is 1. The lengths come from a single pass through
// the tokens in blocks, and the positions from the chain of the word. A token that cannot be read
// throws before the file is written.
bool TIndexHandler::ExportData(const UnicodeString& aFilename, std::int32_t stats,
                               const UnicodeString& aWord) {
    if (fTokenFileStream == nullptr)
        return false;
    TStringList text_lengths;
    TStringList sentence_lengths;
    std::int32_t texts = 0;
    std::int32_t sentences = 0;
    std::int64_t in_text = 0;
    std::int64_t in_sentence = 0;
    TTokensFileRecArray run;
    const std::int32_t N = fTokenFileStream->TokenEntries();
    for (std::int32_t start = 0; start < N; start += kTokensFileRecArrayLength) {
        MyYieldProcess();
        const std::int32_t how_many = std::min(kTokensFileRecArrayLength, N - start);
        if (!fTokenFileStream->ReadSeveralTextOrderRecs(start, how_many, run))
            throw Exception(KNIndexSeekProblem);
        for (std::int32_t k = 0; k < how_many; ++k) {
            const std::uint32_t type_number = run[static_cast<std::size_t>(k)].word_type_number;
            ++in_text;
            ++in_sentence;
            // The last token of a text keeps only the text-end marker, yet
            // its text's last sentence ends there too.
            if (stats == 1 && (TypeRecIsSentEnd(type_number) || TypeRecIsTextEnd(type_number))) {
                AppendNumber(sentence_lengths, in_sentence);
                ++sentences;
                in_sentence = 0;
            }
            if (TypeRecIsTextEnd(type_number)) {
                AppendNumber(text_lengths, in_text);
                ++texts;
                in_text = 0;
            }
        }
    }
    // Tokens behind the last text-end marker count as one more text, so none of them is missing
    // from the lengths.
    if (in_text > 0) {
        AppendNumber(text_lengths, in_text);
        ++texts;
    }
    if (stats == 1 && in_sentence > 0) {
        AppendNumber(sentence_lengths, in_sentence);
        ++sentences;
    }

    TStringList out;
    out.Add(Format(KNNmanyTexts(), {static_cast<double>(texts)}));
    out.Add(KNWordLengths() + u":");
    out.AddStrings(text_lengths);
    if (PIndexTypeRec r = aWord.empty() ? nullptr : TypeOfWordIgnoringCase(aWord)) {
        const std::int32_t number = static_cast<std::int32_t>(TypeRecWithoutTextMarker(r->word_type_num));
        const UnicodeString word = LinguisticUpperCase(fLCID, FromIndexForm(r->w, InUnicode()));
        // Gathered apart from out, because the line with the number of entries found has to stand
        // before the positions and is known only after the walk.
        TStringList positions;
        std::int32_t found = 0;
        std::int32_t last_text = -1;
        std::int64_t place = r->first_token_place;
        std::int32_t left = r->freq;
        TTokensFileRec rec{};
        while (place >= 0 && place < N && left-- > 0) {
            MyYieldProcess();
            IndexTokenRecFromN(static_cast<std::int32_t>(place), rec);
            // A token of another type shows that the link was wrong, so the list ends here and
            // does not report positions of a different word.
            if (TypeRecWithoutTextMarker(rec.word_type_number) != static_cast<std::uint32_t>(number))
                break;
            // Each new text starts with its file name and a label. AppendNumber then joins the
            // first position to the label and the later ones after commas.
            if (rec.file_number != last_text) {
                last_text = rec.file_number;
                positions.Add(fStats != nullptr ? fStats->FullFilenameOf(rec.file_number - 1).fullname
                                                : UnicodeString());
                positions.Add(KNBytePositions());
            }
            AppendNumber(positions, rec.file_byte_position);
            // Counts the positions really written, which can be fewer than the frequency when the
            // chain ends early.
            ++found;
            if (rec.next_known_token <= place)
                break;
            place = rec.next_known_token;
        }
        out.Add(word + u": " + Format(KNNmanyEntriesFound(), {static_cast<double>(found)}));
        out.AddStrings(positions);
    }
    if (stats == 1) {
        out.Add(Format(KNNManyX(), {static_cast<double>(sentences), KNSentences()}));
        out.Add(KNWordLengths() + u":");
        out.AddStrings(sentence_lengths);
    }
    out.SaveToFile(aFilename, teUnicode);
    return true;
}

} // namespace kn

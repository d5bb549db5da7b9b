/*
 * Reads word lists from text files into binary trees, finds words in them and walks them for
 * display. LoadFromFile empties the tree and hands over to LoadFromStream, which picks 8-bit or
 * UTF-16 storage, plants the seeds and lets a parser cut the text into entries; FormatIsOKW or
 * FormatIsOKA of the derived list then stores each one. Comparing, copying and freeing go through
 * function pointers that SetEncoding swaps, so the encoding may change only while the tree is
 * empty. Lemma entries and their headword groups point at each other and are cleared together.
 * Each slot bundles one list of each kind, and one collector gathers display strings for them all.
 */
#include "lemmatiser/my_LemmaAndMatchLists.h"

#include "genpack1/ZivUdaVu.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions.h"
#include "genpack1/my_string_functions_locale.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/text_decoding.h"
#include "platform/win/codepages.h"
#include "platform/win/collation.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kn {

namespace {

// The seed keys, spread over the alphabet, in the order they go in. The
// 8-bit forms hold the two accented capitals and smalls as single bytes.
constexpr std::array<std::u16string_view, 19> kSeedsW = {
    u"M_8z", u"F_8z", u"S_8z", u"C_8z", u"U_8z", u"\u00C0_8z", u"}_8z", u"P_8z", u"\u00E0_8z", u"J_8z",
    u"T_8z", u"m_8z", u"f_8z", u"s_8z", u"c_8z", u"u_8z",      u"p_8z", u"j_8z", u"t_8z"};
constexpr std::array<std::string_view, 19> kSeedsA = {
    "M_8z", "F_8z", "S_8z", "C_8z", "U_8z", "\xC0_8z", "}_8z", "P_8z", "\xE0_8z", "J_8z",
    "T_8z", "m_8z", "f_8z", "s_8z", "c_8z", "u_8z",    "p_8z", "j_8z", "t_8z"};
// The mark has to occur in each seed above, since IsASeed knows a seed by nothing else.
constexpr std::u16string_view kSeedMarkW = u"_8z";
constexpr std::string_view kSeedMarkA = "_8z";

// The first field of a lemma or a match entry (both records begin with it).
const void* FirstField(const void* entry) {
    // Comparison and seed tests read a record through this without knowing its type, so the text
    // pointer must stay the first member of both records.
    return *static_cast<const void* const*>(entry);
}

// Blanks and control characters.
template <typename Char> bool IsTrimmed(Char c) {
    // Without the unsigned cast, a byte such as 0xC0 would be -64 where char is signed and would
    // be trimmed as a blank; unsigned it is 192 and stays.
    return static_cast<std::make_unsigned_t<Char>>(c) <= 0x20;
}

// The result is a view into the same text, neither copied nor zero-terminated, and is empty when s
// holds nothing but blanks.
template <typename Char> std::basic_string_view<Char> Trimmed(std::basic_string_view<Char> s) {
    while (!s.empty() && IsTrimmed(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsTrimmed(s.back()))
        s.remove_suffix(1);
    return s;
}

bool IsLineEndW(char16_t c) {
    return c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v' || c == u'\u2028' || c == u'\u2029';
}

bool IsLineEndA(char c) {
    return c == '\r' || c == '\n' || c == '\f';
}

size_t CountOf(std::u16string_view text, char16_t c) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), c));
}

} // namespace

const char16_t* CopyIntoUnicodeBuffer(std::u16string_view text) {
    return GetCopyOfSTringEncodedASUnicode(text, 0);
}

const char* CopyIntoAnsiBuffer(std::string_view text) {
    return GetCopyOfAnsiEncodedAsAnsi(std::string(text), 0);
}

// ===========================================================================
// TReadFileTree

TReadFileTree::TReadFileTree(TCaseSensitivity sensitivity)
    : TGeneral_Tree(TCompare2FunctOfObject::Of<&TReadFileTree::CompareEntries>(this)),
      case_sensitivity(sensitivity) {
    // A new list starts on the 8-bit route and without seeds; both the route and the seeds are
    // settled by LoadFromStream.
    deletefunct = Global_DeleteFuncts[false];
    basiccomparefunct = Global_CompareFuncts[false];
    newfunct = Global_CheckedNewLenFuncts[false];
    SetNLinesProc(nullptr);
    SetProgressProc(nullptr);
}

// The function pointer is read at each call, so the delegate given to the base constructor stays
// right when SetEncoding swaps the pointer. Both records must hold text in the current encoding.
int32_t TReadFileTree::CompareEntries(void* a, void* b) {
    return basiccomparefunct(FirstField(a), FirstField(b));
}

// The three functions belong together: a text made by one newfunct must be compared and freed by
// its partners. Call this on an empty tree only, or the old nodes would be handled in the wrong
// character width.
void TReadFileTree::SetEncoding(bool unicode) {
    using_unicode = unicode;
    deletefunct = Global_DeleteFuncts[unicode];
    basiccomparefunct = Global_CompareFuncts[unicode];
    newfunct = Global_CheckedNewLenFuncts[unicode];
}

// The length is in characters of the current encoding, not bytes. It is needed because entries are
// views into the file text with no zero of their own. The caller owns the copy and releases it
// through deletefunct.
void* TReadFileTree::NewText(const void* text, size_t length) const {
    return newfunct(text, static_cast<int32_t>(length));
}

UnicodeString TReadFileTree::TextAsUnicode(const void* text) const {
    if (text == nullptr)
        return {};
    if (using_unicode)
        return UnicodeString(static_cast<const char16_t*>(text));
    return CodePageToUnicode(fCodepage, static_cast<const char*>(text));
}

bool TReadFileTree::HasAffixes(const void* text) const {
    if (text == nullptr)
        return false;
    // Angle brackets are ASCII in every code page: 8-bit words need no
    // conversion either.
    if (using_unicode)
        return AngleBracketedSubstringInString(static_cast<const char16_t*>(text));
    const std::string_view bytes(static_cast<const char*>(text));
    // Looking from the first '<' is enough, since a '>' that follows a later one follows the first
    // as well. "UN<X>" passes, and "A>B<C" does not because nothing closes after the '<'.
    const size_t open = bytes.find('<');
    return open != std::string_view::npos && bytes.find('>', open + 1) != std::string_view::npos;
}

// The base goes first, while deletefunct still matches the encoding of the stored texts. Resetting
// cancelled here lets the next load run after a cancelled one.
void TReadFileTree::Clear() {
    TGeneral_Tree::Clear();
    lines = 0;
    cancelled = false;
}

void TReadFileTree::NoLines(int32_t, const hundredwidechar&) {}
void TReadFileTree::NoProgress(int32_t) {}

void TReadFileTree::SetNLinesProc(const TAnnounceNumberAndMessageProc& proc) {
    // An empty delegate is replaced by a procedure that does nothing, so the loading code can call
    // it without testing.
    fSetNLinesProc = proc ? proc : TAnnounceNumberAndMessageProc::Of<&TReadFileTree::NoLines>(this);
}

void TReadFileTree::SetProgressProc(const TShowSomeProgressProc& proc) {
    fProgressProc = proc ? proc : TShowSomeProgressProc::Of<&TReadFileTree::NoProgress>(this);
}

void TReadFileTree::TellTotalLines(int32_t n) {
    fSetNLinesProc(n, name_of_process);
}

// The mark counts anywhere in the text and in exactly this case, so a list word that contains
// "_8z" is treated as a seed and left out of walks.
bool TReadFileTree::IsASeed(void* item) {
    const void* text = item ? FirstField(item) : nullptr;
    if (text == nullptr)
        return false;
    if (using_unicode)
        return std::u16string_view(static_cast<const char16_t*>(text)).find(kSeedMarkW) !=
               std::u16string_view::npos;
    return std::string_view(static_cast<const char*>(text)).find(kSeedMarkA) != std::string_view::npos;
}

// Hands over seeds in the width that using_unicode names, so SetEncoding must have run before. The
// add callback receives the length in characters and makes its own copy.
template <typename AddSeed> void TReadFileTree::InsertSeeds(AddSeed add) {
    if (using_unicode) {
        for (std::u16string_view seed : kSeedsW)
            add(static_cast<const void*>(seed.data()), seed.size());
    } else {
        for (std::string_view seed : kSeedsA)
            add(static_cast<const void*>(seed.data()), seed.size());
    }
}

// Returns the word itself when the encodings agree. Otherwise the result lies in a shared buffer
// that a later conversion may overwrite, so use it at once. The code page is the one set by the
// last load.
const void* TReadFileTree::CopyOfPointer(const void* word, bool word_is_unicode) {
    if (word == nullptr || word_is_unicode == using_unicode)
        return word;
    if (word_is_unicode)
        return CopyIntoAnsiBuffer(UnicodeToCodePage(fCodepage, static_cast<const char16_t*>(word)));
    return CopyIntoUnicodeBuffer(CodePageToUnicode(fCodepage, static_cast<const char*>(word)));
}

bool TReadFileTree::LoadFromFile(const UnicodeString& file_name, uint32_t lcid, TCaseSensitivity sensitivity,
                                 const TAnnounceNumberAndMessageProc& announce,
                                 const TShowSomeProgressProc& progress) {
    // Nothing has changed up to this point, so a missing file leaves the old content and settings
    // in place. Past the Clear below the old list is gone, even if the file then proves too big or
    // too short.
    if (!FileExists(file_name))
        return false;
    // The locale, code page and case rule must be set before LoadFromStream, which decodes and
    // upper-cases by them and passes them on to the headword list.
    fLCID = lcid;
    fCodepage = LCIDToCodePage(lcid);
    case_sensitivity = sensitivity;
    SetNLinesProc(announce);
    SetProgressProc(progress);
    // A load that accepts nothing must not pass for one with data.
    This_list_has_data = false;
    Clear();
    // Denying nothing to others lets the load succeed while another program, such as an editor,
    // has the file open.
    TFileStream stream(file_name, fmOpenRead | fmShareDenyNone);
    if (!SizeIsSane(stream.Size(), file_name))
        return false;
    return LoadFromStream(stream);
}

bool TReadFileTree::SizeIsSane(int64_t size, const UnicodeString& file_name) {
    if (size <= kMaxListFileBytes)
        return true;
    // A list is read whole into memory, so a mistaken choice of some huge
    // file would exhaust it; the user learns why the list stayed empty.
    AddToLogFile(u"The word list " + (file_name.empty() ? UnicodeString() : u"\"" + file_name + u"\" ") +
                 u"has " + IntToStr(size) + u" bytes, more than the " + IntToStr(kMaxListFileBytes) +
                 u" a word list may have: it was not read");
    return false;
}

bool TReadFileTree::LoadFromStream(TStream& stream) {
    const int64_t size = stream.Size() - stream.Position();
    // Fewer than two bytes count as no list. The size is tested again here for a stream that did
    // not come through LoadFromFile; with no file name, the log line simply omits it.
    if (size < 2 || !SizeIsSane(size, {}))
        return false;
    std::string bytes(static_cast<size_t>(size), '\0');
    stream.ReadBuffer(bytes.data(), size);
    // A list read as every list is read: 7-bit text stays on the 8-bit
    // route (its bytes are the same in every code page, and 8-bit corpus
    // words are then looked up unconverted); anything else, an 8-bit list
    // in the language's code page among it, is held as UTF-16.
    DecodedTextFile decoded = DecodeTextFile(bytes, fCodepage);
    // All three conditions are needed: a file with a byte order mark goes to UTF-16 even if its
    // words are plain ASCII, and so does one containing "é", which is the bytes C3 A9 in UTF-8.
    const bool seven_bit = decoded.encoding == TextFileEncoding::Utf8 && decoded.mark_length == 0 &&
                           std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
    // This must precede Seed_Tree, because the seeds are copied and compared through the functions
    // chosen here.
    SetEncoding(!seven_bit);
    Seed_Tree();
    if (using_unicode) {
        bytes.clear();
        UnicodeString& text = decoded.text;
        // An estimate for progress displays, made from carriage returns: "A\r\nB" announces 2.
        // Commas are not counted, so more entries than announced may follow.
        TellTotalLines(static_cast<int32_t>(CountOf(text, u'\r') + 1));
        ParseW(text.data());
    } else {
        TellTotalLines(static_cast<int32_t>(std::count(bytes.begin(), bytes.end(), '\r') + 1));
        ParseA(bytes.data());
    }
    // The second announcement carries the number of entries really accepted. The result is true
    // even when that is 0 or the load was cancelled; This_list_has_data tells the difference.
    TellTotalLines(lines);
    return true;
}

// Runs before the entry just found is counted, so the first line reports 0 if no comma ends it.
// While the count rests at 256, over blank lines for instance, 256 is reported again.
void TReadFileTree::ReportProgressAt(bool at_comma) {
    if (!at_comma && (lines & 0xFF) == 0)
        fProgressProc(lines);
}

// The two parsers differ only in their character type and line ends; each
// walks a zero-terminated text that it may upper-case in place.
void TReadFileTree::ParseW(char16_t* text) {
    // The whole text is changed once, before it is cut up, so entries, headwords and arrows all
    // come from the upper-cased copy and no later step needs to fold case.
    if (case_sensitivity != cs_sensitive)
        UppercaseIt(fLCID, text);
    lines = 0;
    const char16_t* p = text;
    // Tested before each entry, so a cancel that arrives during the yield still lets the current
    // entry finish. Entries stored so far remain in the tree.
    while (*p != 0 && !cancelled) {
        MyYieldProcess();
        const char16_t* end = p;
        while (*end != 0 && !IsLineEndW(*end) && !(*end == u',' && !allow_strings_with_commas))
            ++end;
        ReportProgressAt(*end == u',');
        const std::u16string_view entry = Trimmed(std::u16string_view(p, static_cast<size_t>(end - p)));
        if (!entry.empty()) {
            // A remark swallows the rest of its line, commas included; otherwise "; old, new"
            // would store "new". It may also begin after a comma: in "A, ; note, B" only A is
            // kept.
            if (entry.front() == u';' || entry.front() == u'[') {
                while (*end != 0 && !IsLineEndW(*end))
                    ++end;
            } else if (FormatIsOKW(entry)) {
                ++lines;
            }
        }
        // Without this stop, p would step past the terminating zero and the scan would run out of
        // the buffer.
        if (*end == 0)
            break;
        // CR LF is passed as one line end. Reading end[1] is allowed because end[0] is not the
        // zero, so at least the zero follows.
        p = (end[0] == u'\r' && end[1] == u'\n') ? end + 2 : end + 1;
    }
}

// LoadFromStream comes here only when every byte is below 0x80, so a comma or semicolon byte
// cannot be half of a double-byte character. A change to the scanning rules in ParseW belongs here
// too.
void TReadFileTree::ParseA(char* text) {
    if (case_sensitivity != cs_sensitive)
        WinUpperCased(fLCID, text, false);
    lines = 0;
    const char* p = text;
    while (*p != 0 && !cancelled) {
        MyYieldProcess();
        const char* end = p;
        while (*end != 0 && !IsLineEndA(*end) && !(*end == ',' && !allow_strings_with_commas))
            ++end;
        ReportProgressAt(*end == ',');
        const std::string_view entry = Trimmed(std::string_view(p, static_cast<size_t>(end - p)));
        if (!entry.empty()) {
            if (entry.front() == ';' || entry.front() == '[') {
                while (*end != 0 && !IsLineEndA(*end))
                    ++end;
            } else if (FormatIsOKA(entry)) {
                ++lines;
            }
        }
        if (*end == 0)
            break;
        p = (end[0] == '\r' && end[1] == '\n') ? end + 2 : end + 1;
    }
}

// ===========================================================================
// Headwords

THeadwordList::THeadwordList() {
    // Find depends on the sorted order, which CompareStrings defines.
    SetSorted(true);
    SetDuplicates(dupIgnore);
}

THeadwordList::~THeadwordList() {
    THeadwordList::Clear();
}

void THeadwordList::Clear() {
    // The string list holds bare pointers to the groups and this class owns them, so they are
    // deleted while Variants can still reach them.
    for (int i = 0; i < Count(); ++i)
        delete Variants(i);
    TStringList::Clear();
}

// Finds or creates the group of a headword. Each group is allocated on its own, so the address of
// its headword text stays put as the list grows, and lemma entries can keep pointing to it.
THeadwordVariants& THeadwordList::VariantsOf(const UnicodeString& headword) {
    int index = 0;
    if (Find(headword, index))
        return *Variants(index);
    auto variants = std::make_unique<THeadwordVariants>();
    variants->headword = headword;
    // Ownership passes only after the insertion: if AddObject raises, variants still frees the
    // group.
    AddObject(headword, variants.get());
    return *variants.release();
}

int THeadwordList::CompareStrings(std::u16string_view s1, std::u16string_view s2) const {
    const bool ignore_case = !CaseSensitive();
    // The collator gives the dictionary order, and only its ties go on to the exact comparison
    // below. With case ignored "Go" and "GO" end as 0; with case respected they cannot.
    switch (CompareStringW(lcid_, ignore_case ? NORM_IGNORECASE : 0, s1, s2)) {
    case CSTR_LESS_THAN:
        return -1;
    case CSTR_GREATER_THAN:
        return 1;
    default:
        break;
    }
    // The collator finds some different texts equal ("straße" and "strasse"
    // when case is ignored, a composed and a decomposed "é"): they are still
    // two headwords.
    if (ignore_case) {
        const UnicodeString u1 = Uppercase(UnicodeString(s1));
        const UnicodeString u2 = Uppercase(UnicodeString(s2));
        return u1.compare(u2) < 0 ? -1 : u1 == u2 ? 0 : 1;
    }
    return s1.compare(s2) < 0 ? -1 : s1 == s2 ? 0 : 1;
}

// ===========================================================================
// TLemmaList

TLemmaList::TLemmaList(TCaseSensitivity sensitivity) : TReadFileTree(sensitivity) {}

TLemmaList::~TLemmaList() {
    FreeAllNodes();
}

void TLemmaList::Clear() {
    TReadFileTree::Clear();
    // Entries point to headword texts and groups point back to entries, so emptying one side alone
    // would leave dangling pointers.
    headwords.Clear();
    lemma_pair_entries = 0;
    // A forgotten headword here would adopt the leading variants of the next file if that file
    // began without an arrow.
    last_replaceA.clear();
    last_replaceW.clear();
}

void TLemmaList::SetEncoding(bool unicode) {
    TReadFileTree::SetEncoding(unicode);
    // The headwords must sort by the same case rule and locale as the load. Both are changed while
    // the list is empty, because a new order over existing strings would break its binary search.
    headwords.SetCaseSensitive(case_sensitivity == cs_sensitive);
    headwords.SetLocale(fLCID);
}

void TLemmaList::Seed_Tree() {
    InsertSeeds([this](const void* seed, size_t length) {
        // The null headword makes lookups treat a seed as absent and keeps it out of the lemma
        // walk.
        auto* entry = new TLemmaEntryRec{NewText(seed, length), nullptr};
        current.this_ = entry;
        // A false result means the tree did not take the entry, so text and record are freed here,
        // each in its own way.
        if (!Add_One(current)) {
            deletefunct(const_cast<void*>(entry->variantp));
            delete entry;
        }
    });
    lemma_pair_entries = 0;
}

bool TLemmaList::FormatIsOKW(std::u16string_view entry) {
    std::u16string_view variant = entry;
    // Commas have already split the line, so "GO -> GOES, WENT" arrives as "GO -> GOES" and then
    // "WENT". The first sets the remembered headword to GO and yields GOES; the second has no
    // arrow and falls to GO again. The headword holds across lines until the next arrow.
    const size_t arrow = entry.find(u"->");
    if (arrow != std::u16string_view::npos) {
        last_replaceW = UnicodeString(Trimmed(entry.substr(0, arrow)));
        variant = Trimmed(entry.substr(arrow + 2));
    }
    // Rejects a variant before any headword, an empty one, and the headword itself. In "GO -> ,
    // WENT" the first part is rejected but GO is remembered, so WENT still gets its headword.
    if (last_replaceW.empty() || variant.empty() || variant == last_replaceW)
        return false;
    return AcceptPair(last_replaceW, variant.data(), variant.size());
}

bool TLemmaList::FormatIsOKA(std::string_view entry) {
    std::string_view variant = entry;
    const size_t arrow = entry.find("->");
    if (arrow != std::string_view::npos) {
        last_replaceA = std::string(Trimmed(entry.substr(0, arrow)));
        // The headword list is UTF-16: convert once per group.
        last_replaceW = CodePageToUnicode(CP_ACP, last_replaceA);
        variant = Trimmed(entry.substr(arrow + 2));
    }
    // The 8-bit headword is kept beside the UTF-16 one so that this comparison can be made in the
    // variant's own encoding.
    if (last_replaceA.empty() || variant.empty() || variant == last_replaceA)
        return false;
    return AcceptPair(last_replaceW, variant.data(), variant.size());
}

bool TLemmaList::AcceptPair(const UnicodeString& headword, const void* variant, size_t length) {
    This_list_has_data = true;
    auto entry = std::make_unique<TLemmaEntryRec>();
    entry->variantp = NewText(variant, length);
    try {
        // The group is made before the variant is known to be new, so a headword whose variants
        // all belong to others is still listed, with no holders.
        THeadwordVariants& group = headwords.VariantsOf(headword);
        // Points into the group and is not a copy, so the entry must not outlive the headword
        // list's content.
        entry->headwordp = group.headword.c_str();
        MyYieldProcess();
        current.this_ = entry.get();
        if (Add_One(current)) {
            // The tree owns the entry now.
            group.holders.push_back(std::make_unique<TLemmaPointerHolder>(entry.release()));
            ++lemma_pair_entries;
            return true;
        }
    } catch (...) {
        deletefunct(const_cast<void*>(entry->variantp));
        throw;
    }
    // A duplicate or a seed: the first headword keeps the variant.
    deletefunct(const_cast<void*>(entry->variantp));
    // A duplicate still counts as an accepted entry, though lemma_pair_entries stays as it was.
    // The record itself goes with the unique_ptr.
    return true;
}

TLemmaEntryRec* TLemmaList::FoundVariant(const void* word) {
    if (word == nullptr)
        return nullptr;
    // The probe borrows the word for the comparison and never enters the tree, so nothing is
    // copied or freed. A node found may be a seed with a null headwordp, which callers have to
    // test.
    TLemmaEntryRec probe{word, nullptr};
    anything key{&probe};
    anything_ptr node = WhereIs(key);
    return node ? static_cast<TLemmaEntryRec*>(node->this_) : nullptr;
}

const char16_t* TLemmaList::LemmaVariantsOf(const UnicodeString& headword, std::u16string_view separator) {
    int index = 0;
    if (!headwords.Find(headword, index))
        return CopyIntoUnicodeBuffer(u"");
    UnicodeString joined;
    for (const auto& holder : headwords.Variants(index)->holders) {
        if (!joined.empty())
            joined += separator;
        joined += TextAsUnicode(holder->data->variantp);
        // Stops joining once the text fills what the buffer takes. The last variant may run past
        // 255 here and is cut in the copy.
        if (joined.size() >= 255)
            break;
    }
    return CopyIntoUnicodeBuffer(joined);
}

void TLemmaList::Do_In_Order(anything_ptr& item) {
    const auto* entry = static_cast<const TLemmaEntryRec*>(item->this_);
    if (entry == nullptr || entry->variantp == nullptr || entry->headwordp == nullptr || !ShowProc)
        return;
    if (IsASeed(item->this_))
        return;
    // The position and the total both include the seeds passed over, so the positions a handler
    // sees can have gaps and need not begin at 1.
    ShowProc(*entry, case_sensitivity, using_unicode, HasAffixes(entry->variantp), going, counter);
}

void TLemmaList::Do_Deleting(anything_ptr& item) {
    auto* entry = static_cast<TLemmaEntryRec*>(item->this_);
    if (entry == nullptr)
        return;
    // The text and the record come from different allocators and are freed separately, the text
    // first because its pointer is in the record. The cleared pointer stops the node from offering
    // a freed item.
    deletefunct(const_cast<void*>(entry->variantp));
    delete entry;
    item->this_ = nullptr;
}

// ===========================================================================
// TMatchList

TMatchList::TMatchList(TCaseSensitivity sensitivity) : TReadFileTree(sensitivity) {}

TMatchList::~TMatchList() {
    FreeAllNodes();
}

// The word is copied before the lookup, since the node has to own its text. The tree takes the
// copy only when the result is true; for a duplicate it is freed here and the earlier entry stays.
bool TMatchList::AddWord(const void* word, size_t length) {
    auto* entry = new TMatchEntryRec{NewText(word, length)};
    current.this_ = entry;
    bool added = false;
    try {
        added = Add_One(current);
    } catch (...) {
        added = false;
        deletefunct(const_cast<void*>(entry->searchp));
        delete entry;
        throw;
    }
    if (!added) {
        deletefunct(const_cast<void*>(entry->searchp));
        delete entry;
    }
    return added;
}

void TMatchList::Seed_Tree() {
    InsertSeeds([this](const void* seed, size_t length) { AddWord(seed, length); });
}

bool TMatchList::FormatIsOKW(std::u16string_view entry) {
    if (entry.empty())
        return false;
    This_list_has_data = true;
    AddWord(entry.data(), entry.size());
    // True for a repeated word as well: "A, A, B" raises lines by 3 while two nodes are added.
    return true;
}

bool TMatchList::FormatIsOKA(std::string_view entry) {
    if (entry.empty())
        return false;
    This_list_has_data = true;
    AddWord(entry.data(), entry.size());
    return true;
}

const void* TMatchList::FoundWord(const void* word) {
    if (word == nullptr)
        return nullptr;
    TMatchEntryRec probe{word};
    anything key{&probe};
    anything_ptr node = WhereIs(key);
    return node ? static_cast<const TMatchEntryRec*>(node->this_)->searchp : nullptr;
}

void TMatchList::Do_In_Order(anything_ptr& item) {
    const auto* entry = static_cast<const TMatchEntryRec*>(item->this_);
    if (entry == nullptr || entry->searchp == nullptr || !ShowProc)
        return;
    // With no headword field to be null, this test alone keeps the seeds from the display handler.
    if (IsASeed(item->this_))
        return;
    ShowProc(*entry, case_sensitivity, using_unicode, HasAffixes(entry->searchp), going, counter);
}

void TMatchList::Do_Deleting(anything_ptr& item) {
    auto* entry = static_cast<TMatchEntryRec*>(item->this_);
    if (entry == nullptr)
        return;
    deletefunct(const_cast<void*>(entry->searchp));
    delete entry;
    item->this_ = nullptr;
}

// ===========================================================================
// TShowClass

bool TShowClass::Full(TCaseSensitivity case_sensitivity) {
    StringList.SetCaseSensitive(case_sensitivity == cs_sensitive);
    // Tested before adding, so one string beyond the maximum gets in: with a maximum of 2, counts
    // 0, 1 and 2 pass and 3 is full. A result of 3 thus tells that there were more than 2.
    return StringList.Count() > max_To_Show;
}

void TShowClass::ShowALemma(const TLemmaEntryRec& t, TCaseSensitivity case_sensitivity, bool in_unicode, bool,
                            int32_t, int32_t) {
    if (Full(case_sensitivity))
        return;
    // Only the variant depends on the list's encoding; the headword is UTF-16 in both cases. The
    // line reads "GOES (GO)".
    UnicodeString line = in_unicode ? UnicodeString(static_cast<const char16_t*>(t.variantp))
                                    : CodePageToUnicode(CP_ACP, static_cast<const char*>(t.variantp));
    line += u" (";
    line += t.headwordp;
    line += u")";
    StringList.Add(std::move(line));
}

void TShowClass::ShowAMatch(const TMatchEntryRec& t, TCaseSensitivity case_sensitivity, bool in_unicode, bool,
                            int32_t, int32_t) {
    if (Full(case_sensitivity))
        return;
    StringList.Add(in_unicode ? UnicodeString(static_cast<const char16_t*>(t.searchp))
                              : CodePageToUnicode(CP_ACP, static_cast<const char*>(t.searchp)));
}

void TShowClass::ShowARelation(const TMatchEntryRec& t, TCaseSensitivity case_sensitivity, bool in_unicode,
                               bool consider_affixes, int32_t this_, int32_t out_of) {
    ShowAMatch(t, case_sensitivity, in_unicode, consider_affixes, this_, out_of);
}

void TShowClass::ShowAStop(const TMatchEntryRec& t, TCaseSensitivity case_sensitivity, bool in_unicode,
                           bool consider_affixes, int32_t this_, int32_t out_of) {
    ShowAMatch(t, case_sensitivity, in_unicode, consider_affixes, this_, out_of);
}

// ===========================================================================
// The lists of the process

namespace {

void SetProcessName(TReadFileTree& list, TLemmaMatchStopOptions names_entry) {
    const UnicodeString name = LemmaStopMatchTypes::LemmaMatchStopnames_of_processes(names_entry);
    // Filling with zeros first leaves the name terminated: at most 100 units are copied, so a
    // longer name is cut and the zero after them survives.
    std::fill(std::begin(list.name_of_process), std::end(list.name_of_process), u'\0');
    std::copy_n(name.data(), std::min<size_t>(name.size(), 100), list.name_of_process);
}

std::array<std::unique_ptr<TLemmaMatchStopSlot>, kLemmatiserSlots>& Slots() {
    // Built once, on first use. Each slot sits behind its own pointer, so slot addresses stay the
    // same for as long as the process keeps the lists.
    static std::array<std::unique_ptr<TLemmaMatchStopSlot>, kLemmatiserSlots> slots = [] {
        std::array<std::unique_ptr<TLemmaMatchStopSlot>, kLemmatiserSlots> made;
        for (auto& slot : made)
            slot = std::make_unique<TLemmaMatchStopSlot>();
        return made;
    }();
    return slots;
}

// The lists exist from the moment the library is loaded.
const bool g_lists_made = (Slots(), true);

} // namespace

TLemmaMatchStopSlot::TLemmaMatchStopSlot() {
    // Asking for the collector here completes it before the slots, so at exit it is destroyed
    // after them and the delegates below do not outlive it.
    TShowClass& collector = ShowCollector();
    SetProcessName(lemma, as_lemma);
    SetProcessName(match, as_match);
    SetProcessName(relation, as_match);
    SetProcessName(stop, as_stop);
    lemma.ShowProc = THandleLemmaProc::Of<&TShowClass::ShowALemma>(&collector);
    match.ShowProc = THandleMatchProc::Of<&TShowClass::ShowAMatch>(&collector);
    stop.ShowProc = THandleMatchProc::Of<&TShowClass::ShowAMatch>(&collector);
    relation.ShowProc = THandleMatchProc::Of<&TShowClass::ShowARelation>(&collector);
}

TReadFileTree* TLemmaMatchStopSlot::OfKind(int32_t kind) {
    switch (kind) {
    case as_lemma:
        return &lemma;
    case as_match:
        return &match;
    case as_stop:
        return &stop;
    case as_relation:
        return &relation;
    // Callers rely on this null to reject a kind, and do so before casting the result or using the
    // kind as an index.
    default:
        return nullptr;
    }
}

TShowClass& ShowCollector() {
    static TShowClass collector;
    return collector;
}

TLemmaMatchStopSlot* LemmaMatchStopSlot(int32_t tool) {
    // Negative numbers must be refused before the cast below, which would turn them into huge
    // indexes. Tool 17 is the last valid one.
    if (tool < 0 || tool >= kLemmatiserSlots)
        return nullptr;
    return Slots()[static_cast<size_t>(tool)].get();
}

} // namespace kn

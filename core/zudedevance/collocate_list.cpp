/*
 * Counts the words standing around each hit line and turns the counts into list rows that can be
 * shown, sorted, joined as lemmas and streamed. ComputeCollocatesOfLines drives the work:
 * TLineCounter reads the words of a line within the span, TCollocateTree counts them by word, tag
 * and search word, and Do_In_Order hands the sorted records back to become TCollocateEntry rows.
 * The span in setting_of_spans has to be computed before counting and before a column is mapped to
 * a position, since both index from its left end. Sorting works in two steps that share the base_
 * fields: SetBase stores the pivot's value and the Compare methods measure other rows against it.
 * CollocSettings also carries results between calls, such as whether the cell just computed is the
 * row's greatest, so it must be read straight after the call that set it.
 */
#include "core/zudedevance/collocate_list.h"

#include "core/input/my_TagSwapLists.h"
#include "core/input/worker_outcomes.h"
#include "core/shell/tindral_filename_list.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_entry.h"
#include "core/zudedevance/zudedevance_line_words.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack1/LemmaStopMatchTypes.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/my_FileStreamU.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions_locale.h"
#include "genpack1/my_types.h"
#include "genpack1/search_engines_do.h"
#include "genpack3/headingsU.h"
#include "genpack3/work_KN_base_edits.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/rtl/character.h"
#include "platform/rtl/heap_trim.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/codepages.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_colours.h"
#include "sharedbuf/sharedbuf_records.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "suite/Maths_routines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <future>
#include <iterator>
#include <limits>

namespace kn {

static_assert(std::endian::native == std::endian::little, "stored records are copied as little-endian bytes");
// TCollocateFurtherData goes to and from the stream as one block of raw bytes, so its layout is
// the file format. A member added, removed or moved would shift the scores and everything after
// them in stored rows.
static_assert(sizeof(TCollocateFurtherData) == 200 &&
              offsetof(TCollocateFurtherData, association_values) == 8);
static_assert(kCollocateLemmaStoredBytes == 20);

namespace {

// Older rows: spare_association_value to total_right.
constexpr std::int64_t kOldRowHeadBytes = 20;
// In UTF-16 units for the texts read by ReadStreamText, and handed on as the limit for the three
// pointer texts. A damaged length is refused before memory is taken for it.
constexpr std::int32_t kMaxRowText = 50000;

// The placeholder keys of every counting tree, spread over the alphabet.
const char16_t* const kSeeds[] = {u"M_8z", u"F_8z",      u"S_8z", u"C_8z", u"U_8z", u"\u00C0_8z", u"}_8z",
                                  u"P_8z", u"\u00E0_8z", u"J_8z", u"T_8z", u"m_8z", u"f_8z",      u"s_8z",
                                  u"c_8z", u"u_8z",      u"p_8z", u"j_8z", u"t_8z"};

// Takes 64 bits so that a difference of two 32-bit numbers keeps its sign: 2000000000 less
// -2000000000 is 4000000000, which gives 1 here but would not fit in 32 bits.
std::int32_t Sign(std::int64_t r) {
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Orders by the value of the UTF-16 units, not by language, so Z (90) comes before a (97). It
// suits the tree, where the order only has to be fixed; the order a user sees comes from
// CompareWords.
std::int32_t CompareViews(std::u16string_view a, std::u16string_view b) {
    return Sign(a.compare(b));
}

bool IntsFit(TStream& stream, std::int64_t n) {
    return n >= 0 && n * 4 <= stream.BytesLeft();
}

// A count of at most 102 followed by the counts.
bool ReadCounts(TStream& stream, Tarray_of_colloc_freqs& counts) {
    // The count is checked against both the limit and the bytes left before the array is sized, so
    // a bad count leaves counts as it was. A count of 0 is a success that leaves the array empty.
    // After a failure the stream is not moved back.
    std::int32_t n = 0;
    if (!stream.ReadWhole(n) || n < 0 || n > kCollocMaxFreqs || !IntsFit(stream, n))
        return false;
    counts.assign(static_cast<std::size_t>(n), 0);
    return n == 0 || stream.ReadWhole(counts.data(), std::int64_t{n} * 4);
}

bool WriteCounts(TStream& stream, const Tarray_of_colloc_freqs& counts) {
    // Mirrors ReadCounts: a 32-bit count, then that many 32-bit numbers. Eleven positions take 4 +
    // 44 = 48 bytes, and an empty array just the 4 bytes of its zero count.
    const auto n = static_cast<std::int32_t>(counts.size());
    return stream.WriteWhole(n) && (n == 0 || stream.WriteWhole(counts.data(), std::int64_t{n} * 4));
}

bool ReadStreamText(TStream& stream, UnicodeString& text) {
    // The stored length counts 16-bit units, not bytes, and no terminator follows: a length of 5
    // is followed by 10 bytes. The product is made in 64 bits before it is compared with what is
    // left.
    std::int32_t n = 0;
    if (!stream.ReadWhole(n) || n < 0 || n > kMaxRowText || std::int64_t{n} * 2 > stream.BytesLeft())
        return false;
    text.assign(static_cast<std::size_t>(n), u'\0');
    return n == 0 || stream.ReadWhole(text.data(), std::int64_t{n} * 2);
}

bool WriteStreamText(TStream& stream, const UnicodeString& text) {
    const auto n = static_cast<std::int32_t>(text.size());
    return stream.WriteWhole(n) && (n == 0 || stream.WriteWhole(text.data(), std::int64_t{n} * 2));
}

// Only A to Z are matched without their case.
bool SameIgnoringAsciiCase(const UnicodeString& a, const UnicodeString& b) {
    // The folding below works unit by unit and keeps the length, so texts of different lengths
    // cannot match. Accented letters are compared as they stand: é does not match É.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'a' && x <= u'z')
            x = static_cast<char16_t>(x - 32);
        if (y >= u'a' && y <= u'z')
            y = static_cast<char16_t>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

UnicodeString WithoutMarkup(const UnicodeString& text) {
    // Drops everything from a < to the next >, without nesting: "a<b<c>d>e" gives "ad>e", since
    // the first > ends the markup and the second then counts as text. A < that is never closed
    // drops the rest of the text.
    UnicodeString out;
    bool inside = false;
    for (char16_t c : text) {
        if (c == u'<')
            inside = true;
        else if (c == u'>' && inside)
            inside = false;
        else if (!inside)
            out += c;
    }
    return out;
}

UnicodeString LowerCased(const UnicodeString& text) {
    return LowerCase(text);
}

std::int32_t RoundedHalfEven(double v) {
    // In the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<std::int32_t>(std::nearbyint(v));
}

} // namespace

// ===========================================================================
// A row

TCollocateEntry::TCollocateEntry(TCollocateList* AParent)
    : TKNBaseListObject(AParent, AParent ? AParent->Patroa : nullptr),
      texts_wide_(AParent && AParent->HasElderSister() && AParent->IsTextFormatUnicode()) {}

// The three texts are plain pointers which the record does not free by itself; the row owns them
// and has to let them go here.
TCollocateEntry::~TCollocateEntry() {
    FreeTexts();
}

// An unchecked cast: the parent must be a collocate list or null. Null comes through as null, so
// callers test the result where a row may stand alone.
TCollocateList* TCollocateEntry::List() const {
    return static_cast<TCollocateList*>(Parent);
}

void TCollocateEntry::FreeTexts() {
    // One flag tells the form of all three texts, and each has to be freed by the function of the
    // form it was made in. So this must run before texts_wide_ changes. The pointers are set to
    // null, which lets it run again on the same row without freeing twice.
    const TDeleteFunct del = Global_DeleteFuncts[texts_wide_ ? 1 : 0];
    for (void** t : {&data.main.w, &data.main.prefix_or_tag, &data.main.suffix}) {
        if (*t)
            del(*t);
        *t = nullptr;
    }
}

void TCollocateEntry::AdoptTexts(void* w, void* prefix_or_tag, void* suffix, bool wide) {
    // The row takes over the three pointers, which must come from the allocator of the form given
    // in wide. The old texts go first, while texts_wide_ still describes them; setting the flag
    // earlier would free them with the wrong function.
    FreeTexts();
    texts_wide_ = wide;
    data.main.w = w;
    data.main.prefix_or_tag = prefix_or_tag;
    data.main.suffix = suffix;
}

namespace {

// The fields the stored and the held further data share.
template <class From, class To> void CopyFurtherFields(const From& from, To& to) {
    to.is_lemmatised_collocate = from.is_lemmatised_collocate;
    to.is_current_grid_row = from.is_current_grid_row;
    std::memcpy(to.spareB, from.spareB, sizeof to.spareB);
    to.association_values = from.association_values;
}

TCollocateFurtherDataHeld HeldFurtherData(const TCollocateFurtherData& stored) {
    TCollocateFurtherDataHeld held{};
    CopyFurtherFields(stored, held);
    // The spare bytes are kept only when one of them is not zero. The usual row therefore holds an
    // empty vector instead of a block of zeros, and loses nothing, because StoredFurtherData
    // writes zeros for an empty one.
    const auto* spare_end = std::end(stored.spare);
    if (std::find_if(std::begin(stored.spare), spare_end, [](std::uint8_t b) { return b != 0; }) != spare_end)
        held.spare.assign(std::begin(stored.spare), spare_end);
    return held;
}

// The pointer's place is stored as 0: no pointer is saved.
TCollocateFurtherData StoredFurtherData(const TCollocateFurtherDataHeld& held) {
    // Starts from zeros, so whatever the held spare bytes do not cover is written as 0. The copy
    // is cut to the size of the stored field should the vector be longer.
    TCollocateFurtherData stored{};
    CopyFurtherFields(held, stored);
    std::copy_n(held.spare.begin(), std::min(held.spare.size(), sizeof stored.spare), stored.spare);
    return stored;
}

} // namespace

void TCollocateEntry::ZeroTheDataRec() {
    // The texts must go before the record is overwritten: the assignment replaces the pointers
    // without freeing them. The form flag stays as it was.
    FreeTexts();
    data = TCollocateEntryRec32{};
}

void TCollocateEntry::ClearLemmaData() {
    // Sets lemma_total back to 0, which SortCount, SetBase and ComparePosition read as a row
    // without lemma counts, so that they use its own.
    data.lemma_data = TCollocateLemmaData{};
}

UnicodeString TCollocateEntry::TextAsString(const void* text) const {
    // A narrow text means nothing without its code page. It is taken from the parent list, or is
    // the system's own page for a row without a parent.
    return TextInForm(text, texts_wide_, Parent ? Parent->CodePage() : CP_ACP);
}

void* TCollocateEntry::NewText(const UnicodeString& text) const {
    // Makes the copy in the row's present form, so it can be put beside the other texts and freed
    // with them. Whoever calls this has to store the pointer or free it.
    return NewTextInForm(text, texts_wide_, Parent ? Parent->CodePage() : CP_ACP);
}

void TCollocateEntry::ConvertEntryToUnicode(std::uint32_t cp) {
    // A row already wide is left alone, so calling this twice does no harm. The code page comes
    // from the caller rather than from the parent list.
    if (texts_wide_)
        return;
    for (void** t : {&data.main.w, &data.main.prefix_or_tag, &data.main.suffix}) {
        if (!*t)
            continue;
        // The narrow text is decoded into a string of its own before it is deleted, since the new
        // copy is made from that string. A null text is passed over and stays null.
        const UnicodeString text = CodePageToUnicode(cp, static_cast<const char*>(*t));
        Global_DeleteFuncts[0](*t);
        *t = Global_NewFuncts[1](text.c_str());
    }
    // Set only once all three texts have been replaced, as the flag speaks for all of them.
    texts_wide_ = true;
}

TNumberDisplayAndSinglesRec TCollocateEntry::GetAValueAsSingle(std::int32_t row, std::int32_t true_column) {
    // The list takes the column first and the row second, the other way round from this method.
    return Parent ? Parent->NumericalData(true_column, row) : TNumberDisplayAndSinglesRec{};
}

UnicodeString TCollocateEntry::MainWordOnly() {
    return TextAsString(data.main.w);
}
UnicodeString TCollocateEntry::MainWordPrefix() {
    return TextAsString(data.main.prefix_or_tag);
}
UnicodeString TCollocateEntry::MainWordSuffix() {
    return TextAsString(data.main.suffix);
}

UnicodeString TCollocateEntry::GetAWordAsString(std::int32_t row, std::int32_t column) {
    if (column == 1)
        return MainWordOnly();
    return TKNBaseListObject::GetAWordAsString(row, column);
}

void TCollocateEntry::SetAWordAsString(std::int32_t, std::int32_t column, const UnicodeString& text) {
    // Only the word itself, in column 1, is held here; the call does nothing for other columns.
    // The old text is freed and the new one made under the same flag, so the three texts stay in
    // one form.
    if (column != 1)
        return;
    if (data.main.w)
        Global_DeleteFuncts[texts_wide_ ? 1 : 0](data.main.w);
    data.main.w = NewText(text);
}

UnicodeString TCollocateEntry::GetAPrefixAsString(std::int32_t column) {
    return column == 1 ? MainWordPrefix() : UnicodeString{};
}

void TCollocateEntry::SetAPrefixAsString(std::int32_t, std::int32_t column, const UnicodeString& text) {
    if (column != 1)
        return;
    if (data.main.prefix_or_tag)
        Global_DeleteFuncts[texts_wide_ ? 1 : 0](data.main.prefix_or_tag);
    data.main.prefix_or_tag = NewText(text);
}

UnicodeString TCollocateEntry::GetASuffixAsString(std::int32_t column) {
    return column == 1 ? MainWordSuffix() : UnicodeString{};
}

void TCollocateEntry::SetASuffixAsString(std::int32_t, std::int32_t column, const UnicodeString& text) {
    if (column != 1)
        return;
    if (data.main.suffix)
        Global_DeleteFuncts[texts_wide_ ? 1 : 0](data.main.suffix);
    data.main.suffix = NewText(text);
}

std::int32_t TCollocateEntry::MainWordLength() {
    // Adds up the decoded UTF-16 units of prefix, word and suffix, so narrow and wide rows are
    // measured alike: a prefix of 3 and a word of 4 make 7. Each call decodes the three texts
    // again, also for each comparison when sorting by length.
    return static_cast<std::int32_t>(MainWordPrefix().size() + MainWordOnly().size() +
                                     MainWordSuffix().size());
}

bool TCollocateEntry::ReadOldRow(TStream& stream, std::int32_t version) {
    (void)version;
    // Reads the layout of versions up to 10: five 32-bit numbers, the word, the position counts,
    // then up to two numbers that depend on the record version. It stops at the first number or
    // count that cannot be read and leaves the row partly filled; a word already read belongs to
    // the row and is freed with it.
    std::uint8_t head[kOldRowHeadBytes];
    if (!stream.ReadWhole(head, kOldRowHeadBytes))
        return false;
    std::memcpy(&data.main.spare_association_value, head, 4);
    std::memcpy(&data.main.most_frequent, head + 4, 4);
    std::memcpy(&data.main.total, head + 8, 4);
    std::memcpy(&data.main.total_left, head + 12, 4);
    std::memcpy(&data.main.total_right, head + 16, 4);
    data.main.w = ReadUnknownLengthPointerMaxSize(stream, texts_wide_, kMaxRowText);
    if (!ReadCounts(stream, data.main.freqs))
        return false;
    // These rows store no lemma counts, so the array is given one zero for each position.
    data.lemma_data.lemma_freqs.assign(data.main.freqs.size(), 0);
    // The list's read_section step puts the version here before the rows are read. Version 0 adds
    // nothing, version 1 the search word's number, and version 2 or later the number of texts as
    // well. A row without a list is read as version 2.
    const std::int32_t record_version = List() ? List()->saved_record_version : 2;
    if (record_version > 0 && !stream.ReadWhole(data.main.searchw_number))
        return false;
    if (record_version > 1 && !stream.ReadWhole(data.main.n_texts))
        return false;
    return true;
}

bool TCollocateEntry::ReadFromStream(TStream& stream) {
    try {
        // Frees the old texts under their old form, which is why it comes before texts_wide_ is
        // set anew just below. The texts read later are made in the new form.
        ZeroTheDataRec();
        TCollocateList* list = List();
        if (list && list->HasElderSister())
            texts_wide_ = list->IsTextFormatUnicode();
        // The version picks the layout. Up to 10 is the old row; 11 has the longer head and three
        // texts; 12 adds the node search word as text; 13 and later also carry lemma totals,
        // further data and lemma counts by position. SaveToStream writes the last of these, so the
        // two have to be changed together.
        const std::int32_t version = Parent ? Parent->GetVersionNumber() : kCollocateListVersion;
        if (version <= 10) {
            if (!ReadOldRow(stream, version))
                return false;
        } else {
            std::uint8_t head[kCollocateMainStoredBytes];
            if (!stream.ReadWhole(head, kCollocateMainStoredBytes))
                return false;
            std::memcpy(&data.main.spare_association_value, head, 4);
            std::memcpy(&data.main.most_frequent, head + 4, 4);
            std::memcpy(&data.main.total, head + 8, 4);
            std::memcpy(&data.main.total_left, head + 12, 4);
            std::memcpy(&data.main.total_right, head + 16, 4);
            std::memcpy(&data.main.n_texts, head + 20, 4);
            std::memcpy(&data.main.searchw_number, head + 24, 4);
            if (version > 12) {
                TCollocateLemmaCounts counts{};
                TCollocateFurtherData further{};
                if (!stream.ReadWhole(&counts, sizeof counts) || !stream.ReadWhole(&further, sizeof further))
                    return false;
                // Assigns just the fixed-size base part of the lemma data. The counts by position
                // are a separate member and are read at the end of the row.
                static_cast<TCollocateLemmaCounts&>(data.lemma_data) = counts;
                data.further_data = HeldFurtherData(further);
            }
            data.main.w = ReadUnknownLengthPointerMaxSize(stream, texts_wide_, kMaxRowText);
            data.main.prefix_or_tag = ReadUnknownLengthPointerMaxSize(stream, texts_wide_, kMaxRowText);
            data.main.suffix = ReadUnknownLengthPointerMaxSize(stream, texts_wide_, kMaxRowText);
            if (version >= 12) {
                if (!ReadStreamText(stream, data.main.node_search_word))
                    return false;
            } else if (list && list->Holder() && list->Holder()->SearchWords()) {
                // A version 11 row stores just the number of its search word, so the text is
                // fetched from the holder's list of search words. If nothing was typed under that
                // number the node word stays empty.
                const void* typed =
                    list->Holder()->SearchWords()->TypedInWord(data.main.searchw_number, true);
                if (typed)
                    data.main.node_search_word = static_cast<const char16_t*>(typed);
            }
            if (!ReadCounts(stream, data.main.freqs))
                return false;
            if (version > 12 && !ReadCounts(stream, data.lemma_data.lemma_freqs))
                return false;
        }
        if (list) {
            // Rows report to the list what the file held: an old single score, or scores in the
            // newer array. TCollocateList::ReadFromStream clears both flags before the rows are
            // read and acts on them afterwards. Scores that are all exactly 0 count as not
            // computed.
            if (data.main.spare_association_value != 0) {
                list->saved_relationships_computed = true;
                list->saved_relations_computed_before21_04_16 = true;
            }
            for (float v : data.further_data.association_values)
                if (v != 0)
                    list->saved_relationships_computed = true;
            // The two limits only widen the range cloudData already holds, one row at a time, and
            // use the row's own total rather than its lemma total.
            list->cloudData.lowest_frequency = std::min(list->cloudData.lowest_frequency, data.main.total);
            list->cloudData.highest_frequency = std::max(list->cloudData.highest_frequency, data.main.total);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TCollocateEntry::SaveToStream(TStream& stream) {
    try {
        // Copies the fields one by one into the head, at the offsets ReadFromStream takes them
        // from, so the record in memory may be laid out otherwise than the stored one.
        std::uint8_t head[kCollocateMainStoredBytes];
        std::memcpy(head, &data.main.spare_association_value, 4);
        std::memcpy(head + 4, &data.main.most_frequent, 4);
        std::memcpy(head + 8, &data.main.total, 4);
        std::memcpy(head + 12, &data.main.total_left, 4);
        std::memcpy(head + 16, &data.main.total_right, 4);
        std::memcpy(head + 20, &data.main.n_texts, 4);
        std::memcpy(head + 24, &data.main.searchw_number, 4);
        // Bound to the base part, so sizeof covers the fixed numbers alone. The vector of counts
        // by position follows last, through WriteCounts.
        const TCollocateLemmaCounts& counts = data.lemma_data;
        const TCollocateFurtherData further = StoredFurtherData(data.further_data);
        // The order of these writes is the order of reading for versions above 12. The chain stops
        // at the first write that fails, and a row may then be partly in the stream.
        return stream.WriteWhole(head, kCollocateMainStoredBytes) &&
               stream.WriteWhole(&counts, sizeof counts) && stream.WriteWhole(&further, sizeof further) &&
               WriteUnknownLengthPointer(stream, data.main.w, texts_wide_) &&
               WriteUnknownLengthPointer(stream, data.main.prefix_or_tag, texts_wide_) &&
               WriteUnknownLengthPointer(stream, data.main.suffix, texts_wide_) &&
               WriteStreamText(stream, data.main.node_search_word) && WriteCounts(stream, data.main.freqs) &&
               WriteCounts(stream, data.lemma_data.lemma_freqs);
    } catch (const std::exception&) {
        return false;
    }
}

// ===========================================================================
// The counting tree

TCollocateTree::TCollocateTree(bool merge_sws_for_collocs, std::int32_t positions, bool texts_in_text_order)
    : merge_(merge_sws_for_collocs), positions_(std::clamp(positions, 1, kCollocMaxFreqs)),
      in_text_order_(texts_in_text_order) {
    // Makes the empty text number 0. The seeds use 0 for their prefix and search word, so this
    // must come before any other text is numbered.
    TextNumber(u"");
}

std::uint32_t TCollocateTree::TextNumber(std::u16string_view text) {
    // Gives each different text one number, its place in texts_. Equal texts share a number, so
    // keys can be compared and hashed by integers without touching the texts again. A number holds
    // for this tree only and, as MergeFrom shows, has to be translated for another.
    const std::uint32_t hash = TextHash(text);
    const std::uint32_t found = text_index_.Find(hash, [&](std::uint32_t n) { return texts_[n] == text; });
    if (found != TOpenHashIndex::kNone)
        return found;
    const auto number = static_cast<std::uint32_t>(texts_.size());
    texts_.emplace_back(text);
    text_index_.Add(hash, number);
    return number;
}

TCollocTreeKey TCollocateTree::KeyOf(const TRecord& r) const {
    // The word is a view of the record's own copy, and the two text numbers are those of this
    // tree.
    return TCollocTreeKey{std::u16string_view(r.wd, r.wd_length), r.prefix_or_tag, r.s_w_number, r.search_w,
                          r.is_seed};
}

TCollocTreeRow TCollocateTree::RowOf(const TRecord& r) const {
    // The row borrows from the tree: its word, prefix, search word and counts are views, not
    // copies. They hold while the tree is left unchanged, and a visitor has to copy what it wants
    // to keep.
    TCollocTreeRow row;
    row.wd = std::u16string_view(r.wd, r.wd_length);
    row.prefix_or_tag = texts_[r.prefix_or_tag];
    row.search_w = texts_[r.search_w];
    row.tag_number_1Based = r.tag_number_1Based;
    row.s_w_number = r.s_w_number;
    row.n_texts = r.textnumbers.size();
    row.freqs = Counts(r);
    row.ignore_freq = r.ignore_freq;
    row.is_lemmatised = r.is_lemmatised;
    row.is_seed = r.is_seed;
    return row;
}

// Two units of the word a step: collocates are short words, and each step
// waits for the multiplication of the one before. The numbers are mixed in
// whole, and the end is spread so that the table's low bits vary.
std::uint32_t TCollocateTree::KeyHash(const TCollocTreeKey& key) const {
    const std::u16string_view wd = key.wd;
    std::uint64_t h = 0xCBF29CE484222325ull ^ wd.size();
    std::size_t i = 0;
    // Two units are packed into one number for each step: "ca" becomes 0x00610063, with the first
    // unit in the low half. A word of 5 units takes two such steps and then one for the last unit.
    for (; i + 1 < wd.size(); i += 2)
        h = (h ^ (std::uint64_t{wd[i]} | std::uint64_t{wd[i + 1]} << 16)) * 0x100000001B3ull;
    if (i < wd.size())
        h = (h ^ wd[i]) * 0x100000001B3ull;
    // The seed mark takes the lowest bit beside the prefix number, so prefix 3 mixes in as 6 for a
    // word and as 7 for a seed.
    h ^= (std::uint64_t{key.prefix_or_tag} << 1 | (key.seed ? 1 : 0)) * 0x9E3779B97F4A7C15ull;
    // The search word enters the hash exactly when SameKey compares it. Mixed in while merging, it
    // would give different hashes to keys that count as equal, and one collocate would be split
    // into several records.
    if (!merge_)
        h ^= (std::uint64_t{static_cast<std::uint32_t>(key.s_w_number)} << 32 | key.search_w) *
             0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// The numbers stand for their texts, so equal numbers are equal texts.
bool TCollocateTree::SameKey(const TRecord& r, const TCollocTreeKey& key) const {
    // The length has to be compared before the loop below, which reads as many units of the
    // record's word as the key has.
    if (r.wd_length != key.wd.size() || r.prefix_or_tag != key.prefix_or_tag || r.is_seed != key.seed)
        return false;
    // When search words are merged they are not part of the key: the same word and tag found by
    // two searches share one record.
    if (!merge_ && (r.s_w_number != key.s_w_number || r.search_w != key.search_w))
        return false;
    // Words are short: a loop here costs less than a call of memcmp.
    for (std::size_t i = 0; i < key.wd.size(); ++i)
        if (r.wd[i] != key.wd[i])
            return false;
    return true;
}

TCollocateTree::TRecord* TCollocateTree::Lookup(const TCollocTreeKey& key, std::uint32_t hash) const {
    // A hash can be shared by different keys, so each candidate is checked against the whole key.
    // The pointer given back stays good while records are added, as they live in blocks that are
    // not moved.
    const std::uint32_t found = index_.Find(hash, [&](std::uint32_t n) { return SameKey(Record(n), key); });
    return found == TOpenHashIndex::kNone ? nullptr : &Record(found);
}

TCollocateTree::TRecord& TCollocateTree::NewRecord(const TCollocTreeKey& key, std::uint32_t hash) {
    // Records are allocated a block at a time, and a new block is due when every place in the
    // present ones is taken. The caller must already know that the key is absent: nothing is
    // looked up here, and a second record would split the counts.
    if (count_ == blocks_.size() * kBlockRecords)
        blocks_.push_back(std::make_unique<TRecord[]>(kBlockRecords));
    // Entered under count_ before it goes up, which is the number the new record gets in the next
    // step.
    index_.Add(hash, count_);
    TRecord& rec = Record(count_++);
    // The key's word is a view of the caller's text, for instance of the line buffer that is
    // emptied for the next line, so the record needs its own copy.
    char16_t* wd = words_.Take(key.wd.size());
    std::copy(key.wd.begin(), key.wd.end(), wd);
    rec.wd = wd;
    rec.wd_length = static_cast<std::uint32_t>(key.wd.size());
    rec.prefix_or_tag = key.prefix_or_tag;
    rec.s_w_number = key.s_w_number;
    rec.search_w = key.search_w;
    rec.is_seed = key.seed;
    // A record has room of its own for kNearCounts positions. Wider spans take their counts from
    // the shared store, which is sized by positions_ and so is alike for each record in the tree.
    if (static_cast<std::size_t>(positions_) > kNearCounts)
        rec.far_counts = wide_counts_.Take(static_cast<std::size_t>(positions_));
    return rec;
}

void TCollocateTree::Clear() {
    blocks_.clear();
    count_ = 0;
    words_ = {};
    wide_counts_ = {};
    index_ = TOpenHashIndex{};
    texts_.clear();
    text_index_ = TOpenHashIndex{};
    // The empty text has to be number 0 again, as after construction. Seeds are not put back: a
    // tree to be used again must be seeded again.
    TextNumber(u"");
}

void TCollocateTree::Seed_Tree() {
    // Adds without looking up, so it is meant for a tree that has no seeds yet. The seed mark is
    // part of the key: a real word spelt like a seed gets its own record, and the seeds are left
    // out when rows are made.
    for (const char16_t* seed : kSeeds) {
        const TCollocTreeKey key{seed, 0, -1, 0, true};
        NewRecord(key, KeyHash(key));
    }
}

void TCollocateTree::CountLineWords(std::span<const TCollocTreeWord> words, std::int32_t textnum) {
    constexpr std::size_t kAtOnce = 32;
    // Each hash is written before it is read: the array is left unset.
    std::array<std::uint32_t, kAtOnce> hashes;
    // Works in groups of 32, so 70 words go as 32, 32 and 6. Each group is passed over three
    // times: hash the keys and ask for their index places, ask for their records, then count. The
    // waits for memory overlap instead of following one another for each word.
    for (std::size_t from = 0; from < words.size(); from += kAtOnce) {
        const std::span<const TCollocTreeWord> some =
            words.subspan(from, std::min(kAtOnce, words.size() - from));
        for (std::size_t k = 0; k < some.size(); ++k) {
            hashes[k] = KeyHash(some[k].key);
            index_.Prefetch(hashes[k]);
        }
        // The first number under the hash is nearly always the key's own.
        for (std::size_t k = 0; k < some.size(); ++k)
            if (const std::uint32_t n = index_.Find(hashes[k], [](std::uint32_t) { return true; });
                n != TOpenHashIndex::kNone) {
                // Only a hint to the processor. If another key's record is fetched the counts are
                // still right, since CountWord compares the whole key.
                const auto* record = reinterpret_cast<const char*>(&Record(n));
                __builtin_prefetch(record);
                __builtin_prefetch(record + 64);
            }
        for (std::size_t k = 0; k < some.size(); ++k)
            CountWord(some[k], hashes[k], textnum);
    }
}

void TCollocateTree::CountWord(const TCollocTreeWord& word, std::uint32_t hash, std::int32_t textnum) {
    // A position outside the span is dropped without a record being made, so a key only seen there
    // leaves no trace.
    if (word.index < 0 || word.index >= positions_)
        return;
    // The tag number, the lemma mark and the freedom from the minimum limits are taken from the
    // first word met with the key; later ones add to the counts alone. The order of counting
    // therefore matters to those three fields.
    TRecord* found = Lookup(word.key, hash);
    if (found == nullptr) {
        found = &NewRecord(word.key, hash);
        found->tag_number_1Based = word.tag_number_1Based;
        found->is_lemmatised = word.is_lemmatised;
        found->ignore_freq = word.ignore_freq;
    }
    ++Counts(*found)[static_cast<std::size_t>(word.index)];
    // Called for each occurrence, but a text is counted once however often the word occurs in it.
    found->textnumbers.Add(textnum, in_text_order_);
}

// Kept ascending: lines mostly come text by text, so a text already met is
// usually the last one, and a frequent word met in thousands of texts is not
// scanned once per line.
void TTextsMet::Add(std::int32_t text, bool in_text_order) {
    // first_ is the lowest text and last_ the highest; others_ holds the rest in ascending order,
    // last_ included. Texts 5, 3, 9, 3 in that order leave first_ 3, others_ 5 and 9, last_ 9, and
    // the second 3 changes nothing.
    if (!has_first_) {
        has_first_ = true;
        first_ = last_ = text;
        return;
    }
    if (last_ < text) {
        // When texts come in ascending order one that has been left does not come back, so it is
        // enough to count it; its number is not stored.
        if (in_text_order)
            ++counted_;
        else
            others_.push_back(text);
        last_ = text;
        return;
    }
    if (last_ == text || first_ == text)
        return;
    if (text < first_) {
        others_.insert(others_.begin(), first_);
        first_ = text;
        return;
    }
    // Here the text lies strictly between first_ and last_, and last_ is in others_, so the search
    // finds a place before the end and reading it is valid. That rests on the numbers having been
    // stored: with in_text_order set, texts must really come ascending, and then this point is not
    // reached.
    const auto at = std::lower_bound(others_.begin(), others_.end(), text);
    if (*at != text)
        others_.insert(at, text);
}

std::vector<std::int32_t> TTextsMet::All() const {
    // Gives the stored numbers, ascending and without repeats. Texts that were only counted have
    // no number to give, so the list is complete just for a set built without text order.
    std::vector<std::int32_t> all;
    all.reserve(size());
    if (has_first_)
        all.push_back(first_);
    all.insert(all.end(), others_.begin(), others_.end());
    return all;
}

// Later lines come from later texts, or from the last text here going on:
// those are appended where they are, without a third list beside the two.
void TTextsMet::Merge(const TTextsMet& later, bool in_text_order) {
    if (!later.has_first_)
        return;
    if (!has_first_) {
        *this = later;
        return;
    }
    // The two sets touch at most in one text, which Add passes over if it is already the last.
    // With 2, 4 here and 4, 7 later, Add(4) changes nothing, 7 is appended, and the result is 2,
    // 4, 7.
    if (last_ <= later.first_) {
        Add(later.first_, in_text_order);
        others_.insert(others_.end(), later.others_.begin(), later.others_.end());
        counted_ += later.counted_;
        last_ = later.last_;
        return;
    }
    // The sets overlap, as happens after a sort that mixed the texts. Their union keeps each text
    // once: 1, 5 and 3, 5 give 1, 3, 5. Neither set is empty at this point, so front and back
    // exist.
    const std::vector<std::int32_t> here = All(), there = later.All();
    std::vector<std::int32_t> all;
    all.reserve(here.size() + there.size());
    std::set_union(here.begin(), here.end(), there.begin(), there.end(), std::back_inserter(all));
    first_ = all.front();
    last_ = all.back();
    others_.assign(all.begin() + 1, all.end());
}

void TCollocateTree::MergeFrom(TCollocateTree& later) {
    // The later tree numbered its texts in the order it met them.
    std::vector<std::uint32_t> numbers;
    // numbers[n] is this tree's number for the text the other tree calls n. A tag text that is
    // number 3 there may be number 1 here, so keys must be translated before they can be compared.
    numbers.reserve(later.texts_.size());
    for (const std::u16string& text : later.texts_)
        numbers.push_back(TextNumber(text));
    for (std::uint32_t n = 0; n < later.count_; ++n) {
        TRecord& from = later.Record(n);
        TCollocTreeKey key = later.KeyOf(from);
        key.prefix_or_tag = numbers[from.prefix_or_tag];
        key.search_w = numbers[from.search_w];
        // The hash kept for the other tree is of no use, as the translated numbers are part of it.
        // Seeds go through the same steps and find their equals when both trees are seeded.
        const std::uint32_t hash = KeyHash(key);
        TRecord* into = Lookup(key, hash);
        if (into == nullptr) {
            into = &NewRecord(key, hash);
            // The fields of the first meeting win, as in CountWord. Merging the parts in line
            // order thus gives what one pass over all the lines would have kept.
            into->tag_number_1Based = from.tag_number_1Based;
            into->is_lemmatised = from.is_lemmatised;
            into->ignore_freq = from.ignore_freq;
        }
        // Both trees must have been made with the same number of positions, since the loop runs
        // over this tree's counts and reads the other's at the same places.
        const std::span<std::int32_t> counts = Counts(*into);
        const std::span<std::int32_t> more = later.Counts(from);
        for (std::size_t k = 0; k < counts.size(); ++k)
            counts[k] += more[k];
        into->textnumbers.Merge(from.textnumbers, in_text_order_);
    }
    // The counts have been taken over, so the other tree is emptied at once and its memory is not
    // held while further trees are merged.
    later.Clear();
}

void TCollocateTree::Do_In_Order(const std::function<bool(const TCollocTreeRow&)>& wanted,
                                 const std::function<void(const TCollocTreeRow&)>& visit) const {
    // Mapped on its own when large (see TMappedAllocator), and made at its
    // greatest size at once: the analyses counting beside it give their
    // heaps' pages back only while no large heap block has been freed.
    std::vector<TCollocTreeRow, TMappedAllocator<TCollocTreeRow>> in_order;
    in_order.reserve(count_);
    // Rows are filtered before sorting, so the dropped ones cost no comparisons. The kept rows are
    // views into the tree, and neither callback may change it while this runs.
    for (std::uint32_t n = 0; n < count_; ++n)
        if (TCollocTreeRow row = RowOf(Record(n)); wanted(row))
            in_order.push_back(row);
    // Keys are unique, so the order is the same whatever the order met.
    const bool merge = merge_;
    // Word first, then prefix or tag, then the search word's number and text when these are part
    // of the key, and seeds last. These are the parts of the key, so two rows compare as equal
    // only if they are the same record.
    std::sort(in_order.begin(), in_order.end(), [merge](const TCollocTreeRow& a, const TCollocTreeRow& b) {
        std::int32_t r = CompareViews(a.wd, b.wd);
        if (r == 0)
            r = CompareViews(a.prefix_or_tag, b.prefix_or_tag);
        if (r == 0 && !merge) {
            r = Sign(std::int64_t{a.s_w_number} - b.s_w_number);
            if (r == 0)
                r = CompareViews(a.search_w, b.search_w);
        }
        if (r == 0)
            r = Sign(std::int32_t{a.is_seed} - std::int32_t{b.is_seed});
        return r < 0;
    });
    for (const TCollocTreeRow& row : in_order)
        visit(row);
}

// ===========================================================================
// The list

TCollocateList::TCollocateList(TKNBaseHolder* APatrao, TKNEldestSister* AElderSister, std::int32_t ASignature)
    : TKNYoungerSister(APatrao, AElderSister, grid_collocates, lt_collocate_list, ASignature) {
    OnNumericalData = TOnNumericalData::Of<&TCollocateList::NumericalData>(this);
    CompareWordsFunct = TKNBaseListSortCompare::Of<&TCollocateList::CompareWords>(this);
    // Column 16 is the total, so the word cloud sizes words by total frequency until another
    // column is chosen.
    cloudData.frequency_column = 16;
}

TCollocateList::~TCollocateList() {
    Clear();
}

std::unique_ptr<TCollocateList> CreateCollocateList(TKNBaseHolder* APatrao, TKNEldestSister* AElderSister,
                                                    std::int32_t ASignature) {
    auto list = CreateKNList<TCollocateList>(APatrao, AElderSister, ASignature);
    // The default sort is set up before it is copied as the last one used, so the two start out
    // alike. The span comes last and reads the settings of the holder, or the list's own without
    // one.
    list->SetSortSettingsToDefault(true);
    list->LastKNSortSettings = list->KNSortSettings;
    list->ComputeLeftAndRightSpan();
    return list;
}

TKNBaseListObject* TCollocateList::CreateEntry() {
    return new TCollocateEntry(this);
}

void TCollocateList::Remove(std::int32_t index) {
    RemoveAndFreeRow(*this, index);
}

TZudedevanceHolderAccess* TCollocateList::Holder() const {
    // Gives null when there is no holder or it is of another kind, so the result has to be tested
    // before use.
    return dynamic_cast<TZudedevanceHolderAccess*>(Patroa);
}

TConcSettingsRec32& TCollocateList::Settings() const {
    // Hands out a reference, not a copy: a change made through it, such as the lemma flag, changes
    // the holder's settings for whoever else reads them. A list without a suitable holder falls
    // back on its own.
    if (TZudedevanceHolderAccess* holder = Holder())
        return holder->ConcSettings();
    return fOwnSettings;
}

TCollocateEntryRec32 TCollocateList::CollocateData(std::int32_t ARow) const {
    if (ARow < 0 || ARow >= Count() || !Get(ARow))
        return {};
    // The copy shares the text pointers with the row, which still owns them. They must not be
    // freed through the copy, nor used once the row has changed its texts or gone. A row number
    // out of range gives an empty record.
    TCollocateEntryRec32 copy = Entry(ARow)->data;
    return copy;
}

bool TCollocateList::ComputeLeftAndRightSpan() {
    TConcSettingsRec32& settings = Settings();
    // Has to be called again whenever the horizons change, since the columns are mapped to
    // positions through this stored span and not through the settings.
    setting_of_spans = CollocSpan(settings.colloc_horizons);
    return true;
}

std::int32_t TCollocateList::ColToSpan(std::int32_t TrueCol, std::int32_t ARow, bool use_main) const {
    // 102 is the answer for no position. Otherwise the position is counted from the left end of
    // the span: with a leftmost of 21, the third positional column has index 2 and gives 23.
    if (!use_main || ARow < 0 || ARow >= Count() || !Get(ARow))
        return 102;
    const std::int32_t index = TrueCol - kCollocFirstPositionalColumn;
    if (index < 0 || index >= static_cast<std::int32_t>(Entry(ARow)->data.main.freqs.size()))
        return 102;
    return setting_of_spans.leftmost + index;
}

UnicodeString TCollocateList::NodeText(const TCollocateEntry& row) const {
    const std::int32_t swn = row.data.main.searchw_number;
    // -99 is the number TLineCounter gives to a lemmatised word at the centre, and such a row
    // shows no node word.
    if (swn == -99)
        return {};
    // Merged rows carry -2 and belong to no single search word, so all the typed ones are listed:
    // GO and WENT give "(go/went)". Without a holder or typed words the result is "()".
    if (swn == -2 || row.data.further_data.is_lemmatised_collocate) {
        UnicodeString all;
        TZudedevanceHolderAccess* holder = Holder();
        TSearchWordItems* sws = holder ? holder->SearchWords() : nullptr;
        for (std::int32_t i = 0; sws && i < sws->Count(); ++i) {
            const void* typed = sws->TypedInWord(i, true);
            if (!typed)
                continue;
            if (!all.empty())
                all += u"/";
            all += LowerCased(static_cast<const char16_t*>(typed));
        }
        return u"(" + all + u")";
    }
    return LowerCased(row.data.main.node_search_word);
}

// ---------------------------------------------------------------------------
// Lemmas

void TCollocateList::JoinLemmaPair(const UnicodeString& headword, const UnicodeString& variant) {
    TKNListEdits edits(*this);
    // One headword can match several rows, for instance with different tags. Rows already joined
    // elsewhere are passed over both as heads and as members, so none is given to two heads. Each
    // matching head costs a further pass over the whole list.
    for (std::int32_t h = 0; h < Count(); ++h) {
        TCollocateEntry* head = Entry(h);
        if (!head || head->JoinedElsewhere() || !SameIgnoringAsciiCase(head->MainWordOnly(), headword))
            continue;
        for (std::int32_t v = 0; v < Count(); ++v) {
            TCollocateEntry* member = Entry(v);
            if (v == h || !member || member->JoinedElsewhere() ||
                !SameIgnoringAsciiCase(member->MainWordOnly(), variant))
                continue;
            edits.Join(h, v, false);
        }
    }
}

namespace {
// Carries the list through the untyped context pointer of the lemma traversal to JoinStep.
struct TLemmaWalk {
    TCollocateList* list;
};
void JoinStep(void* context, const TLemmaEntryRec* t, std::uint8_t, bool in_unicode, bool, std::int32_t,
              std::int32_t) {
    // Called for each entry of the lemma list. One that lacks its headword or its variant has no
    // pair to join and is left out.
    auto* walk = static_cast<TLemmaWalk*>(context);
    if (!t || !t->headwordp || !t->variantp)
        return;
    // The variant comes wide or in the system code page, as in_unicode says, while the headword is
    // read as wide in both cases.
    const UnicodeString variant = in_unicode
                                      ? UnicodeString(static_cast<const char16_t*>(t->variantp))
                                      : CodePageToUnicode(CP_ACP, static_cast<const char*>(t->variantp));
    walk->list->JoinLemmaPair(UnicodeString(t->headwordp), variant);
    MyYieldProcess();
}
} // namespace

void TCollocateList::CheckLemmas(bool) {
    // Cleared first because the step at the end only ever sets it, when it finds a row with joined
    // members. The lemma counts are made once, after all pairs are joined, rather than for each
    // pair.
    Settings().there_are_lemmatised_collocs = 0;
    TLemmaWalk walk{this};
    TraverseLemmasDoing(static_cast<std::int32_t>(current_tool_var), &JoinStep, &walk);
    DoPostJoinOrUnjoiningOperation();
}

void TCollocateList::DoPostJoinOrUnjoiningOperation() {
    // All lemma counts are cleared and then built again from the rows' own counts, which joining
    // does not alter here. Running this again therefore gives the same sums and does not add the
    // members twice.
    for (std::int32_t i = 0; i < Count(); ++i)
        if (TCollocateEntry* row = Entry(i))
            row->ClearLemmaData();
    for (std::int32_t i = 0; i < Count(); ++i) {
        TCollocateEntry* row = Entry(i);
        if (!row || !row->HasJoined())
            continue;
        Settings().there_are_lemmatised_collocs = 1;
        TCollocateLemmaData& lemma = row->data.lemma_data;
        const auto& main = row->data.main;
        lemma.lemma_total = main.total;
        lemma.lemma_total_left = main.total_left;
        lemma.lemma_total_right = main.total_right;
        lemma.lemma_n_texts = main.n_texts;
        lemma.lemma_freqs = main.freqs;
        TJoinlist* members = row->OwnJoinlist();
        for (std::int32_t k = 0; k < members->Count(); ++k) {
            const auto* member = static_cast<TCollocateEntry*>(members->Items(k));
            if (!member)
                continue;
            const auto& m = member->data.main;
            lemma.lemma_total += m.total;
            lemma.lemma_total_left += m.total_left;
            lemma.lemma_total_right += m.total_right;
            // Texts cannot be added up, as members may occur in the same ones. The greatest number
            // is taken: 5 for the head with members of 3 and 7 gives 7, which is the least the
            // true number can be.
            lemma.lemma_n_texts = std::max(lemma.lemma_n_texts, m.n_texts);
            // A member may have more positions than the head. The sums are widened with zeros
            // first, so that the loop below stays inside the array.
            if (m.freqs.size() > lemma.lemma_freqs.size())
                lemma.lemma_freqs.resize(m.freqs.size(), 0);
            for (std::size_t p = 0; p < m.freqs.size(); ++p)
                lemma.lemma_freqs[p] += m.freqs[p];
        }
        // The peak has to be looked for in the sums. A head with 4, 1 and a member with 0, 6 give
        // 4, 7, so the greatest is 7 although neither row reaches it alone.
        lemma.lemma_most_frequent =
            lemma.lemma_freqs.empty() ? 0
                                      : *std::max_element(lemma.lemma_freqs.begin(), lemma.lemma_freqs.end());
        MyYieldProcess();
    }
}

std::unique_ptr<TStringList> TCollocateList::LemmaListFromThisList() {
    // Adds one line for each row with members to those of the base list, in the form "go ->
    // goes,went". Rows without members give no line.
    auto lines = TKNYoungerSister::LemmaListFromThisList();
    for (std::int32_t i = 0; i < Count(); ++i) {
        TCollocateEntry* row = Entry(i);
        if (!row || !row->HasJoined())
            continue;
        UnicodeString line = row->MainWordPlusPrefixAndSuffix() + u" -> ";
        TJoinlist* members = row->OwnJoinlist();
        for (std::int32_t k = 0; k < members->Count(); ++k) {
            if (k > 0)
                line += u",";
            line += static_cast<TCollocateEntry*>(members->Items(k))->MainWordPlusPrefixAndSuffix();
        }
        lines->Add(line);
    }
    return lines;
}

// ---------------------------------------------------------------------------
// Cells

TNumberDisplayAndSinglesRec TCollocateList::NumericalData(std::int32_t TrueCol, std::int32_t ARow) {
    // Cleared on each call, so a cell that is not a position does not inherit the mark of the cell
    // before it. Only the positional branch below sets it again.
    CollocSettings.current_most_frequent = false;
    TNumberDisplayAndSinglesRec result{};
    result.computed_value = 1;
    if (ARow < 0 || ARow >= Count() || !Get(ARow))
        return NumericalValue(kCollocNoCell);
    const TCollocateEntry& row = *Entry(ARow);
    const auto& d = row.data.main;
    const bool raw = !ShowNormalisedNumbers;
    switch (TrueCol) {
    case 0:
        return NumericalValue(static_cast<float>(ARow + 1));
    // Columns 1, 2 and 14 hold text; they get the plain value 1.
    case 1:
    case 2:
    case 14:
        return result;
    case 15: {
        // The number of texts is measured against all source files of the holder, or against 0
        // when the holder or its file list is absent.
        TZudedevanceHolderAccess* holder = Holder();
        const std::int32_t texts = holder && holder->SourceFiles() ? holder->SourceFiles()->Count() : 0;
        return Maths_routines::IntegerAsPercent(raw, d.n_texts, texts, u"text file(s)");
    }
    case 16:
        return Maths_routines::IntegerAsPercent(true, d.total, ElderSister() ? ElderSister()->Count() : 0,
                                                u"collocates");
    case 17:
        return Maths_routines::IntegerAsPercent(raw, d.total_left, d.total, u"collocates");
    case 18:
        return Maths_routines::IntegerAsPercent(raw, d.total_right, d.total, u"collocates");
    default:
        break;
    }
    // The eleven scores stand in columns 3 to 13 in the order of the array, so column 7 reads
    // association_values[4].
    if (TrueCol >= 3 && TrueCol <= 13) {
        result.number_display = static_cast<TNumberDisplay>(1);
        result.computed_value =
            row.data.further_data.association_values[static_cast<std::size_t>(TrueCol - 3)];
        return result;
    }
    const std::int32_t index = TrueCol - kCollocFirstPositionalColumn;
    // An inside-out span gives no positions instead of a negative number. From 20 to 30 there are
    // 11.
    const auto n_positions = static_cast<std::int32_t>(
        std::max<std::int64_t>(setting_of_spans.rightmost - setting_of_spans.leftmost + 1, 0));
    if (index < 0)
        return NumericalValue(kCollocNoCell);
    if (index < n_positions) {
        // A row can hold fewer counts than the span has positions, as the array length comes from
        // the file or from the time of counting. What is missing counts as 0, and a 0 is reported
        // as not applicable.
        const std::int32_t count =
            index < static_cast<std::int32_t>(d.freqs.size()) ? d.freqs[static_cast<std::size_t>(index)] : 0;
        if (count == 0)
            return NumericalValue(kCollocNotApplicable);
        // Several positions may share the greatest count, and each of them is then marked.
        CollocSettings.current_most_frequent = count == d.most_frequent;
        return Maths_routines::IntegerAsPercent(raw, count, d.total, u"collocates");
    }
    // Columns past the positions are counted from 0 again: with 11 positions, index 11 asks for
    // parsed value 0.
    return GetParsedValue(index - n_positions, ARow, TrueCol);
}

TNumberDisplayAndSinglesRec TCollocateList::LemmaFrequencies(std::int32_t TrueCol, std::int32_t ARow) {
    if (ARow < 0 || ARow >= Count() || !Get(ARow))
        return NumericalValue(kCollocNoCell);
    // The same columns as in NumericalData, but from the lemma sums and as plain counts, whatever
    // ShowNormalisedNumbers says. Columns without a lemma sum, such as the scores, fall through to
    // NumericalData.
    const TCollocateLemmaData& l = Entry(ARow)->data.lemma_data;
    switch (TrueCol) {
    case 15:
        return NumericalValue(static_cast<float>(l.lemma_n_texts));
    case 16:
        return NumericalValue(static_cast<float>(l.lemma_total));
    case 17:
        return NumericalValue(static_cast<float>(l.lemma_total_left));
    case 18:
        return NumericalValue(static_cast<float>(l.lemma_total_right));
    default:
        break;
    }
    const std::int32_t index = TrueCol - kCollocFirstPositionalColumn;
    if (index >= 0 && index < static_cast<std::int32_t>(l.lemma_freqs.size())) {
        const std::int32_t count = l.lemma_freqs[static_cast<std::size_t>(index)];
        CollocSettings.current_most_frequent = count == l.lemma_most_frequent;
        return NumericalValue(static_cast<float>(count));
    }
    return NumericalData(TrueCol, ARow);
}

TGrid_data_rec TCollocateList::DrawgridDataRec(std::int32_t ACurrentCol, std::int32_t& ARow,
                                               TGrid_alternatives AGridKind) {
    TGrid_data_rec cell = TKNYoungerSister::DrawgridDataRec(ACurrentCol, ARow, AGridKind);
    // The row number is passed by reference to the base method, so its range is tested after that
    // call. Edge cells and column 0 keep what the base put in them.
    if (!cell.DataOK || cell.IsEdgeData || ARow < 0 || ARow >= Count() || cell.TrueColumn <= 0)
        return cell;
    const std::int32_t c = cell.TrueColumn;
    TCollocateEntry& row = *Entry(ARow);
    if (c == 1) {
        cell.data_type = ddt_string;
        cell.word_details[dgso_main] = row.MainWordOnly();
        cell.word_details[dgso_prefix] = row.MainWordPrefix();
        cell.word_details[dgso_suffix] = row.MainWordSuffix();
        return cell;
    }
    if (c == 2) {
        cell.data_type = ddt_string;
        cell.word_details[dgso_main] = NodeText(row);
        return cell;
    }
    if (c == PredefinedSetColumnNumber() || IsASetColumnColumn(c)) {
        cell.data_type = ddt_string;
        cell.word_details[dgso_main] = row.GetCategory(c).s;
        return cell;
    }
    cell.data_type = ddt_number;
    // A row with joined members shows the sums of its lemma, the same figures SortCount sorts by.
    cell.n_and_disp = row.HasJoined() ? LemmaFrequencies(c, ARow) : NumericalData(c, ARow);
    // Must be taken now: the flag lies in the list, and the next number computed overwrites it.
    cell.BiggestInTheRow = CollocSettings.current_most_frequent;
    CheckForDontShowConstAndDecimals(cell);
    if (cell.NonApplicable || !cell.GridHeading.percent_data || !GetShouldColourPercentages())
        return cell;
    cell.GridHeading.show_as_percent_colour =
        GetAPercentageColour(RoundedHalfEven(cell.n_and_disp.computed_value));
    return cell;
}

TWordFreqAndSourceNum TCollocateList::GetNextCloudDatum() {
    TWordFreqAndSourceNum datum;
    const std::int32_t i = cloudData.nextWordCloudNum;
    // At the end of the list, or at an empty row, the position becomes -1 and a blank datum is
    // returned. Further calls give the same until someone sets nextWordCloudNum again.
    if (i < 0 || i >= Count() || !Get(i)) {
        cloudData.nextWordCloudNum = -1;
        return datum;
    }
    TCollocateEntry& row = *Entry(i);
    datum.source_num = i + 1;
    datum.w = row.MainWordOnly();
    const std::int32_t col = cloudData.frequency_column;
    const auto& values = row.data.further_data.association_values;
    // The cloud needs whole numbers, so scores are scaled up before rounding to keep small
    // differences: 0.37 in column 3 becomes 37, and 2.5 in one of the columns 4 to 13 becomes 100.
    // Counts are used as they are, from the row itself and not from its lemma.
    if (col == 3)
        datum.f = RoundedHalfEven(double{values[0]} * 100.0);
    else if (col >= 4 && col <= 13)
        datum.f = RoundedHalfEven(double{values[static_cast<std::size_t>(col - 3)]} * 40.0);
    else if (col == 16)
        datum.f = row.data.main.total;
    else if (col == 17)
        datum.f = row.data.main.total_left;
    else if (col == 18)
        datum.f = row.data.main.total_right;
    else
        datum.f = RoundedHalfEven(NumericalData(col, i).computed_value);
    ++cloudData.nextWordCloudNum;
    return datum;
}

// ---------------------------------------------------------------------------
// Sorting

std::int32_t TCollocateList::HeaderColumnToSortNeeded(TSortLevel index, std::int32_t ATrueCol) {
    // Set columns are tested first, because their place in the grid is not fixed and could
    // otherwise be taken for one of the numbered columns below.
    if (ATrueCol == PredefinedSetColumnNumber() || IsASetColumnColumn(ATrueCol))
        return csc_set;
    if (ATrueCol == 1) {
        switch (AlphabeticalSubSort) {
        case sort_reverse_word:
            return csc_reversed;
        case sort_word_length:
            return csc_length;
        case sort_case_sensitively:
            return csc_caps;
        default:
            return csc_word;
        }
    }
    if (ATrueCol == 2)
        return csc_node;
    if (ATrueCol >= csc_first_statistic && ATrueCol <= csc_last_statistic) {
        // Without scores there is nothing to sort by, so the user is told and the base class
        // decides on the sort.
        if (saved_relationships_computed)
            return ATrueCol;
        Kvane_error_dlgs_1::CollocateAssociationNotComputed(nullptr);
        return TKNYoungerSister::HeaderColumnToSortNeeded(index, ATrueCol);
    }
    if (ATrueCol >= 14 && ATrueCol <= 18)
        return ATrueCol;
    // All positions share one sort code, and the position itself is left in CollocSettings.
    // SetBase reads it from there, so this has to run before such a sort begins.
    CollocSettings.Current_CollocFreqnum = ATrueCol - kCollocFirstPositionalColumn;
    return csc_position;
}

T3Boolean TCollocateList::Set1Sort(TSortLevel index, std::int32_t Value) {
    TKNYoungerSister::Set1Sort(index, Value);
    // A negative value means keeping the sort already set for this level. The base call comes
    // first, so the code read here is the one it left behind.
    const std::int32_t code = Value >= 0 ? Value : KNSortSettings.sort_ints[index];
    using C = TKNBaseListSortCompare;
    C compare;
    if (code == csc_word) {
        compare = C::Of<&TCollocateList::CompareWords>(this);
        KNSortSettings.knows_whether_alph_ascending = 1;
        if (index == main_sort)
            KNSortSettings.main_sort_is_alphabetical = 1;
    } else if (code == csc_caps)
        compare = C::Of<&TCollocateList::CompareCaps>(this);
    else if (code == csc_node)
        compare = C::Of<&TCollocateList::CompareNode>(this);
    else if (code >= csc_first_statistic && code <= csc_last_statistic)
        compare = C::Of<&TCollocateList::CompareStatistic>(this);
    else if (code == csc_set)
        compare = C::Of<&TCollocateList::CompareCategories>(this);
    else if (code >= csc_texts && code <= csc_total_right)
        compare = C::Of<&TCollocateList::CompareCount>(this);
    else if (code == csc_position)
        compare = C::Of<&TCollocateList::ComparePosition>(this);
    else if (code == csc_reversed)
        compare = C::Of<&TCollocateList::CompareReversed>(this);
    else if (code == csc_length)
        compare = C::Of<&TCollocateList::CompareLength>(this);
    else
        return t3b_unknown;
    // Code and comparison are stored as a pair, as SetBase fills the field for the code and the
    // comparison reads that same field. An unknown code has returned by now and leaves the earlier
    // pair in place.
    fStageCode[index] = code;
    KNSortComparisons.mainsorts[index] = compare;
    return t3b_unknown;
}

std::int32_t TCollocateList::SortCount(const TCollocateEntry& row, std::int32_t code) const {
    const auto& m = row.data.main;
    const auto& l = row.data.lemma_data;
    // The row's own count first: most rows hold no lemma count, and the
    // holder's settings cost a cast, many times over in a sort.
    const bool lemma = l.lemma_total > 0 && Settings().there_are_lemmatised_collocs;
    switch (code) {
    case csc_texts:
        return lemma ? l.lemma_n_texts : m.n_texts;
    case csc_total:
        return lemma ? l.lemma_total : m.total;
    case csc_total_left:
        return lemma ? l.lemma_total_left : m.total_left;
    case csc_total_right:
        return lemma ? l.lemma_total_right : m.total_right;
    default:
        return 0;
    }
}

void TCollocateList::SetBase(TKNBaseListObject* P, TSortLevel SortStage) {
    auto* row = static_cast<TCollocateEntry*>(P);
    const auto& d = row->data;
    const bool wide = IsTextFormatUnicode();
    // Borrowed from the row, not copied: the pivot's text must stay in place until the comparisons
    // against it are done.
    base_compare_pointer = d.main.w;
    const std::int32_t code = fStageCode[SortStage];
    // CompareStatistic and CompareCount each serve several columns and learn from this which one
    // is being sorted.
    fComparedCode = code;
    switch (code) {
    case csc_caps:
        base_compare_int = FirstLetterIsCaps(row->MainWordOnly()) ? 1 : 0;
        break;
    case csc_node:
        base_compare_string = d.main.node_search_word;
        break;
    case csc_set: {
        const TStringTrueColumnAndColourRec category = row->GetCategory(true_current_sort_column);
        // The colour is added to the category's name, so rows with the same name but different
        // colours are kept in separate groups.
        base_compare_string = category.s + IntToStr(category.background_colour);
        break;
    }
    case csc_position: {
        const std::int32_t k = CollocSettings.Current_CollocFreqnum;
        // The field for word lengths carries the position here. ComparePosition takes it from this
        // field, so the pivot and the other rows are read at the same place.
        base_compare_wordlength = k;
        const bool lemma = d.lemma_data.lemma_total > 0 && Settings().there_are_lemmatised_collocs;
        const auto& counts = lemma ? d.lemma_data.lemma_freqs : d.main.freqs;
        // The least 32-bit number marks a pivot without this position. ComparePosition tests for
        // it before comparing.
        base_compare_int = k >= 0 && k < static_cast<std::int32_t>(counts.size())
                               ? counts[static_cast<std::size_t>(k)]
                               : std::numeric_limits<std::int32_t>::min();
        break;
    }
    case csc_reversed:
        ComputeReversedBaseWord(d.main.w ? d.main.w : (wide ? static_cast<const void*>(u"") : ""));
        break;
    case csc_length:
        base_compare_int = row->MainWordLength();
        break;
    default:
        // Codes for scores equal their column numbers, so 3 is taken off to reach the array, as in
        // NumericalData.
        if (code >= csc_first_statistic && code <= csc_last_statistic)
            base_compare_float = d.further_data.association_values[static_cast<std::size_t>(code - 3)];
        else if (code >= csc_texts && code <= csc_total_right)
            base_compare_int = SortCount(*row, code);
        break;
    }
}

void TCollocateList::SetSortSettingsToDefault(bool clearing) {
    TKNYoungerSister::SetSortSettingsToDefault(clearing);
    // Follows the base call, which would otherwise have the last word on the main sort.
    Set1Sort(main_sort, csc_word);
    SetSortAscending(main_sort, true);
}

void TCollocateList::SetSecondSortAsWordSort() {
    Set1Sort(second_sort, csc_word);
}

void TCollocateList::EnsureAlphabeticalAscendingSort() {
    SetSortSettingsToDefault(false);
    Set1Sort(main_sort, csc_word);
    ToggleMainSortAscendsUntilAscending();
}

void TCollocateList::CompleteResort(std::uint32_t newLCID, std::int32_t TrueCol) {
    // CompareWords asks the holder for the language, so it has to be set before the sort starts.
    if (Patroa)
        Patroa->SetLCID(newLCID);
    DoASort(TrueCol, 0, Count() - 1);
}

std::int32_t TCollocateList::CompareWords(void* Item) {
    const auto& d = static_cast<TCollocateEntry*>(Item)->data;
    const bool wide = IsTextFormatUnicode();
    const void* empty = wide ? static_cast<const void*>(u"") : "";
    const std::uint32_t lcid = Patroa ? Patroa->LCID() : 0;
    // Compares by the rules of the language, and both texts must be in the list's form, wide or
    // narrow. A missing text counts as an empty one.
    std::int32_t r = Sign(Global_CompareLCIDFuncts[wide](
        lcid, d.main.w ? d.main.w : empty, base_compare_pointer ? base_compare_pointer : empty));
    // In a typed search the rows stand in descending order when the main sort does, so the answer
    // is turned round to point towards the right end of the list.
    if (typed_search && !GetSortAscending(main_sort))
        r = -r;
    return r;
}

std::int32_t TCollocateList::CompareWordsReverse(const void* word) {
    return Sign(TKNYoungerSister::CompareWordsReverse(word));
}

std::int32_t TCollocateList::CompareCaps(void* Item) {
    return IntegerComparison(FirstLetterIsCaps(static_cast<TCollocateEntry*>(Item)->MainWordOnly()) ? 1 : 0);
}

std::int32_t TCollocateList::CompareNode(void* Item) {
    return BaseStringComparison(static_cast<TCollocateEntry*>(Item)->data.main.node_search_word);
}

std::int32_t TCollocateList::CompareStatistic(void* Item) {
    const auto& values = static_cast<TCollocateEntry*>(Item)->data.further_data.association_values;
    return FloatComparison(values[static_cast<std::size_t>(fComparedCode - 3)]);
}

std::int32_t TCollocateList::CompareCount(void* Item) {
    return IntegerComparison(SortCount(*static_cast<TCollocateEntry*>(Item), fComparedCode));
}

std::int32_t TCollocateList::ComparePosition(void* Item) {
    const auto& d = static_cast<TCollocateEntry*>(Item)->data;
    const std::int32_t k = base_compare_wordlength;
    const bool lemma = d.lemma_data.lemma_total > 0 && Settings().there_are_lemmatised_collocs;
    const auto& counts = lemma ? d.lemma_data.lemma_freqs : d.main.freqs;
    // A row without that position, or a pivot without it, is taken as equal.
    if (k < 0 || k >= static_cast<std::int32_t>(counts.size()) ||
        base_compare_int == std::numeric_limits<std::int32_t>::min())
        return 0;
    return IntegerComparison(counts[static_cast<std::size_t>(k)]);
}

std::int32_t TCollocateList::CompareReversed(void* Item) {
    const void* w = static_cast<TCollocateEntry*>(Item)->data.main.w;
    const bool wide = IsTextFormatUnicode();
    return CompareWordsReverse(w ? w : (wide ? static_cast<const void*>(u"") : ""));
}

std::int32_t TCollocateList::CompareLength(void* Item) {
    return IntegerComparison(static_cast<TCollocateEntry*>(Item)->MainWordLength());
}

// ---------------------------------------------------------------------------
// Streams

bool TCollocateList::SaveToStream(TStream& stream) {
    try {
        // Rows are written in the present layout whatever the list was read from. The version goes
        // up with them, since the reader picks the layout by it: new rows under an old number
        // would be read wrongly. A higher number is kept.
        SetVersionNumber(std::max(GetVersionNumber(), kCollocateListVersion));
        return TKNYoungerSister::SaveToStream(stream);
    } catch (const std::exception&) {
        return false;
    }
}

bool TCollocateList::ReadFromStream(TStream& stream) {
    bool result = false;
    try {
        // The rows set these flags while they are read, so they must be cleared before the base
        // class starts.
        saved_relationships_computed = false;
        saved_relations_computed_before21_04_16 = false;
        result = TKNYoungerSister::ReadFromStream(stream);
    } catch (const std::exception&) {
        result = false;
    }
    if (!result)
        return false;
    // Old rows carry one score and do not say which statistic it is. The setting says which, and
    // the score is copied into that place of the array, capped at the last one so that a larger
    // setting stays inside it.
    if (saved_relations_computed_before21_04_16) {
        const std::size_t stat =
            std::min<std::size_t>(Settings().spare_RelationshipsProc, kRelationshipStatsCount - 1);
        for (std::int32_t i = 0; i < Count(); ++i)
            if (TCollocateEntry* row = Entry(i))
                row->data.further_data.association_values[stat] = row->data.main.spare_association_value;
    }
    if (TGridHeaderList* headings = GridHeadings()) {
        if (GetVersionNumber() <= 23)
            headings->EnsureMIHeadingsIncludeAllStats();
        for (int i = 0; i < headings->Count(); ++i) {
            TGrid_head32 heading;
            headings->GetDatum(i, heading);
            if (heading.HelpContext == 1950)
                CollocSettings.current_has_set_column = true;
        }
        // None of the rows had a score, so the score columns would show only zeros and are hidden.
        if (!saved_relationships_computed)
            for (std::int32_t c = csc_first_statistic; c <= csc_last_statistic; ++c)
                SetHeaderColumnVisible(c, false);
    }
    return true;
}

// ===========================================================================
// Computing

namespace {

// A decimal digit: among the ASCII units exactly 0 to 9, told without the
// look-up of the character's class every unit of every collocate would cost.
bool IsDigitUnit(char16_t c) {
    return c < 0x80 ? c >= u'0' && c <= u'9' : IsDigit(c);
}

// Counts lines into one tree. The search word and tag numbers it keeps from line to line are that
// tree's numbers, so a counter belongs to its tree and must not outlive a Clear of it. The buffers
// are reused for each line. None of this is shared, which is why each thread makes its own
// counter.
struct TLineCounter {
    TZudedevanceList& lines;
    TCollocateList& list;
    TCollocateTree& tree;
    TConcSettingsRec32& settings;
    bool numbers_included;
    bool uses_lemmas;
    TLineWords& words;

    UnicodeString NodeSearchWord(const TZudedevanceEntry& entry) {
        TZudedevanceHolderAccess* holder = list.Holder();
        TSearchWordItems* sws = holder ? holder->SearchWords() : nullptr;
        // The word as typed for this search comes first; if there is none, the hit as it stands in
        // the line is used. Markup is removed from either.
        const void* typed = sws ? sws->TypedInWord(entry.fData.sw_number, true) : nullptr;
        if (typed)
            return WithoutMarkup(static_cast<const char16_t*>(typed));
        return WithoutMarkup(HitTextOfLine(entry.LineAsString(), entry.fData));
    }

    void Count(TZudedevanceEntry& entry, std::int32_t leftmost, std::int32_t rightmost) {
        // The words are looked up (in the lemma list too) and counted as
        // they are shown: in capitals, unless case matters. The casing keeps
        // the length, so the line's word positions still hold.
        // Only the words up to a stop on either side are read.
        const std::uint8_t stop = settings.collocates_stop_at;
        std::int32_t first = span_Centre;
        // The barrier belongs to the gap after a word. Going left, the word about to be added is
        // asked; going right, the word already included is. With a stop of 2, a word two to the
        // left with barrier 3 is left out, while the word next to the centre with barrier 0 stays.
        while (first > leftmost) {
            const TSortInfoRec prev = GetSortPosition(entry.fData, first - 1);
            if (prev.coll_length <= 0 || (stop != coll_stop_none && prev.barrier >= stop))
                break;
            --first;
        }
        std::int32_t last = span_Centre;
        while (last < rightmost) {
            const TSortInfoRec here = GetSortPosition(entry.fData, last);
            if (here.coll_length <= 0 || (stop != coll_stop_none && here.barrier >= stop))
                break;
            ++last;
        }
        const std::int32_t length = words.Take(entry.fData, static_cast<TZudedevance_span>(first),
                                               static_cast<TZudedevance_span>(last));
        if (length == 0)
            return;
        const TTindralEntryRec& rec = words.Line();
        const std::uint32_t search_w = SearchWordNumber(entry);
        const bool merge = tree.merge_sws_for_collocs();
        const std::int32_t textnum = rec.filenum_1_based_original;
        // The words are gathered, then counted together. The line length
        // handed on covers the terminator: a word may end with the line.
        line_text.clear();
        line_words.clear();
        word_places.clear();
        for (std::int32_t p = first; p <= last; ++p) {
            const TLineWords::TWord at = words.At(static_cast<TZudedevance_span>(p), length + 1);
            // An outermost position may hold no word, as the rightward walk tests the word it
            // leaves and not the one it reaches. Empty ones are skipped here.
            std::u16string_view word = at.text;
            if (word.empty())
                continue;
            // One digit is enough: 1990, 3rd and B2 all become # and are counted together as a
            // single collocate.
            if (!numbers_included && std::any_of(word.begin(), word.end(), IsDigitUnit))
                word = u"#";
            // Places are noted as offsets because appending may move the buffer. The views into it
            // are made in a loop of their own, once the line's text is complete.
            word_places.emplace_back(line_text.size(), word.size());
            line_text.append(word);
            TCollocTreeWord counted;
            // A lemmatised word at the centre is let through whatever the minimum limits say, and
            // gets the number -99. Other words get -2 when search words are merged, or else the
            // number of the line's search word.
            counted.ignore_freq = at.lemmatised && p == span_Centre;
            const std::int32_t swn = counted.ignore_freq ? -99 : (merge ? -2 : rec.sw_number);
            counted.key = TCollocTreeKey{{}, TagTextNumber(at.tag_number), swn, search_w};
            counted.tag_number_1Based = at.tag_number;
            // Positions count from the left end of the full span, not from the first word read:
            // with a leftmost of 20 and the centre at 25 the centre is 5, even if a stop kept the
            // words before it out.
            counted.index = p - leftmost;
            counted.is_lemmatised = at.lemmatised;
            line_words.push_back(counted);
        }
        for (std::size_t k = 0; k < line_words.size(); ++k)
            line_words[k].key.wd =
                std::u16string_view(line_text).substr(word_places[k].first, word_places[k].second);
        tree.CountLineWords(line_words, textnum);
    }

    // The tree's number of the line's node search word. Lines mostly run
    // on with the search word of the line before, which keeps its number;
    // a whole holder's word is read from the line only for some words and
    // lines, and is otherwise looked up once for the run of lines.
    std::uint32_t SearchWordNumber(const TZudedevanceEntry& entry) {
        // Needs a flag of its own, since null is a valid outcome of the cast and would otherwise
        // bring the cast back for each line.
        if (!whole_looked_up) {
            whole = dynamic_cast<T_WholeTindralHolder*>(list.Patroa);
            whole_looked_up = true;
        }
        if (whole == nullptr)
            return NumberOfSearchWord(NodeSearchWord(entry));
        const std::int32_t sw = entry.fData.sw_number;
        // A new search word throws away what was kept for the one before. The separate flag is
        // needed for the first line, whose number may equal the starting value of node_sw.
        if (!has_node_sw || sw != node_sw) {
            node_sw_rec = whole->SWs().GetSWR(sw);
            node_sw = sw;
            node_sw_read_from_lines = whole->SearchWordReadFromLines(node_sw_rec);
            node_sw_number_known = false;
            has_node_sw = true;
        }
        if (node_sw_read_from_lines && entry.fData.sw_starts > 0)
            return NumberOfSearchWord(whole->SearchWordAsFound(entry.fData, node_sw_rec));
        if (!node_sw_number_known) {
            node_sw_number = NumberOfSearchWord(whole->SearchWordAsFound(entry.fData, node_sw_rec));
            node_sw_number_known = true;
        }
        return node_sw_number;
    }

    // The tree's number of a node search word's text, kept from the line
    // before while the text is the same.
    std::uint32_t NumberOfSearchWord(UnicodeString search_w) {
        if (!has_last_search_w || search_w != last_search_w) {
            // The number is fetched before the text is moved away in the next step.
            last_search_w_number = tree.TextNumber(search_w);
            last_search_w = std::move(search_w);
            has_last_search_w = true;
        }
        return last_search_w_number;
    }

    // The tree's number of a tag number's text; the usual tag numbers keep
    // theirs from word to word.
    std::uint32_t TagTextNumber(std::int32_t tag_number) {
        constexpr std::int32_t kTagsKept = 4096;
        // Numbers outside this range are looked up each time, so an odd tag number cannot make the
        // table grow beyond 4096 places.
        if (tag_number < 0 || tag_number >= kTagsKept)
            return tree.TextNumber(words.TagText(tag_number));
        const auto k = static_cast<std::size_t>(tag_number);
        if (k >= tag_text_numbers.size())
            tag_text_numbers.resize(k + 1, TOpenHashIndex::kNone);
        if (tag_text_numbers[k] == TOpenHashIndex::kNone)
            tag_text_numbers[k] = tree.TextNumber(words.TagText(tag_number));
        return tag_text_numbers[k];
    }

    UnicodeString last_search_w{};
    std::uint32_t last_search_w_number = 0;
    bool has_last_search_w = false;
    T_WholeTindralHolder* whole = nullptr;
    bool whole_looked_up = false;
    // The search word of the lines last counted, and its number while it
    // is not read from the lines.
    TSearch_word_format_rec node_sw_rec{};
    std::int32_t node_sw = 0;
    bool has_node_sw = false;
    bool node_sw_read_from_lines = false;
    std::uint32_t node_sw_number = 0;
    bool node_sw_number_known = false;
    std::vector<std::uint32_t> tag_text_numbers{};
    // The words of the line being counted, one after the other in the
    // text, where each begins and how long it is.
    std::u16string line_text{};
    std::vector<TCollocTreeWord> line_words{};
    std::vector<std::pair<std::size_t, std::size_t>> word_places{};
};

// Whether the lines to count come in ascending order of their texts, as a
// search leaves them (a sort may have put them in any order since).
bool LinesInTextOrder(TZudedevanceList& lines) {
    // Repeats are allowed: texts 1, 1, 2, 5 are in order and 1, 3, 2 are not. Deleted lines are
    // passed over, as they are not counted either. The answer decides whether TTextsMet may count
    // texts without storing their numbers, so a wrong yes would spoil the text counts.
    std::int32_t last = INT32_MIN;
    for (std::int32_t i = 0; i < lines.Count(); ++i) {
        const TZudedevanceEntry* entry = lines.Entry(i);
        if (entry == nullptr || entry->IsDeleted())
            continue;
        if (entry->fData.filenum_1_based_original < last)
            return false;
        last = entry->fData.filenum_1_based_original;
    }
    return true;
}

// Counts the lines in `workers` parts on threads of their own, the first
// into `tree`, and joins the parts' counts into it in line order. This
// thread yields while it waits.
void CountCollocatesOnThreads(TZudedevanceList& lines, TCollocateList& collocates,
                              TConcSettingsRec32& settings, bool numbers_included, std::uint32_t lcid,
                              TCollocateTree& tree, std::int32_t workers) {
    const std::int32_t leftmost = collocates.setting_of_spans.leftmost;
    const std::int32_t rightmost = collocates.setting_of_spans.rightmost;
    // Declared before the futures so that it is destroyed after them. A future from std::async
    // waits for its thread when it goes, so the trees still stand if an exception leaves this
    // function early.
    std::vector<std::unique_ptr<TCollocateTree>> later_trees;
    std::vector<std::future<void>> parts;
    const std::int64_t count = lines.Count();
    for (std::int32_t w = 0; w < workers; ++w) {
        TCollocateTree* part_tree = &tree;
        if (w > 0) {
            // Made with the same merging, positions and text order as the main tree, which
            // MergeFrom relies on. The trees are held by pointer, so part_tree stays good when the
            // vector grows.
            later_trees.push_back(std::make_unique<TCollocateTree>(
                tree.merge_sws_for_collocs(), tree.positions(), tree.texts_in_text_order()));
            part_tree = later_trees.back().get();
            part_tree->Seed_Tree();
        }
        // The product is made in 64 bits and each part begins where the one before ends: 1000
        // lines for 3 workers go as 0 to 333, 333 to 666 and 666 to 1000.
        const auto from = static_cast<std::int32_t>(count * w / workers);
        const auto to = static_cast<std::int32_t>(count * (w + 1) / workers);
        parts.push_back(std::async(std::launch::async, [&, part_tree, from, to] {
            // Each part has its own word reader, counter and tree, so the threads do not write to
            // the same counts. Lemmas are passed as false because the caller uses a single part
            // when a lemma list is in use.
            TLineWords words(lines, settings.collocates_case_sensitive != 0, lcid);
            TLineCounter counter{lines, collocates, *part_tree, settings, numbers_included, false, words};
            try {
                for (std::int32_t i = from; i < to; ++i) {
                    TZudedevanceEntry* entry = lines.Entry(i);
                    if (entry && !entry->IsDeleted())
                        counter.Count(*entry, leftmost, rightmost);
                }
            } catch (const std::exception&) {
                // The words counted so far still make rows.
            }
        }));
    }
    for (std::size_t w = 0; w < parts.size(); ++w) {
        WaitYielding(parts[w]);
        parts[w].get();
        collocates.ReportProgressPercent(static_cast<std::int32_t>((w + 1) * 100 / parts.size()));
    }
    // Only after all threads have ended, and in line order, so that the fields taken from a first
    // meeting are those of the earliest line.
    for (const auto& later : later_trees)
        tree.MergeFrom(*later);
    // The later parts were counted, and their trees freed, in the heaps of
    // their threads, which keep the pages: they go back before the rows are
    // made beside the tree.
    GiveFreedHeapPagesBack();
}

} // namespace

bool ComputeCollocatesOfLines(TZudedevanceList& lines, TCollocateList& collocates, std::int32_t threads) {
    // Leaves before anything is cleared, so a call without lines keeps the rows that are there.
    // From here on the order is fixed: clear, set the span and headings, count, make rows, join
    // lemmas, apply the stop list, sort.
    if (lines.Count() == 0)
        return false;
    collocates.Clear();
    // New rows carry no scores until they are scored again.
    collocates.saved_relationships_computed = false;
    collocates.saved_relations_computed_before21_04_16 = false;
    TZudedevanceHolderAccess* holder = collocates.Holder();
    TConcSettingsRec32& settings = collocates.Settings();
    TTextsett_rec32 text_settings{};
    GetTextSettings(text_settings);
    collocates.CollocSettings.current_has_set_column = true;
    collocates.ComputeLeftAndRightSpan();
    SetupCollocHorizons(settings.colloc_horizons);
    collocates.SetGridHeadings(
        CopyOfBaseHeadings(lt_collocate_list, GetTimeLinePlotBase(), GetTimeLinePlotBaseRounding()));
    for (std::int32_t c = csc_first_statistic; c <= csc_last_statistic; ++c)
        collocates.SetHeaderColumnVisible(c, false);
    collocates.ReportProgressShortMessage(u"collocates");

    const std::int32_t leftmost = collocates.setting_of_spans.leftmost;
    const std::int32_t rightmost = collocates.setting_of_spans.rightmost;
    const bool uses_lemmas = holder && holder->UsesLemmaList();
    // With a lemma list the search words are always merged, so the counts of a word are not split
    // by the search that found it.
    const bool merge = settings.merge_sws_for_collocs || uses_lemmas;
    // One count for each position from leftmost to rightmost: 20 to 30 asks for 11. The lines'
    // order is checked once here and handed to the tree, which passes it on to any trees made for
    // threads.
    TCollocateTree tree(merge, rightmost - leftmost + 1, LinesInTextOrder(lines));
    tree.Seed_Tree();
    const std::uint32_t lcid =
        collocates.Patroa ? collocates.Patroa->LCID() : text_settings.language_info.lcid;
    const bool numbers_included = text_settings.numbers_included != 0;
    // With a lemma list in use all lines are counted in one part on this thread.
    const std::int32_t workers = uses_lemmas ? 1 : CountingParts(threads, lines.Count());
    if (workers > 1) {
        CountCollocatesOnThreads(lines, collocates, settings, numbers_included, lcid, tree, workers);
    } else {
        TLineWords words(lines, settings.collocates_case_sensitive != 0, lcid);
        TLineCounter counter{lines, collocates, tree, settings, numbers_included, uses_lemmas, words};
        try {
            for (std::int32_t i = 0; i < lines.Count(); ++i) {
                TZudedevanceEntry* entry = lines.Entry(i);
                if (entry && !entry->IsDeleted())
                    counter.Count(*entry, leftmost, rightmost);
                // Reports on every 256th line, beginning with the first, while the thread yields
                // after each line.
                if (i % 256 == 0)
                    collocates.ReportProgressPercent(
                        static_cast<std::int32_t>(std::int64_t{i} * 100 / lines.Count()));
                MyYieldProcess();
            }
        } catch (const std::exception&) {
            // The words counted so far still make rows.
        }
    }

    // Rows, in key order.
    const bool wide = lines.IsTextFormatUnicode();
    // A row's prefix and suffix are mostly empty, which every code page
    // leaves empty: only its own copy is made.
    const auto new_text = [&](std::u16string_view text) -> void* {
        // Even an empty text is allocated, and in the rows' form, because the row will free it
        // with the function for that form.
        if (text.empty())
            return Global_NewFuncts[wide ? 1 : 0](wide ? static_cast<const void*>(u"") : "");
        return NewTextInForm(UnicodeString(text), wide, lines.CodePage());
    };
    std::vector<UnicodeString> sws_found;
    const std::vector<TStoredTagRec>* tags = holder ? &holder->SavedTags() : nullptr;
    struct TTotals {
        std::int32_t total = 0, left = 0, right = 0, most = 0;
    };
    const auto totals_of = [leftmost](const TCollocTreeRow& r) {
        TTotals t;
        // The centre counts towards the total but to neither side. Counts of 3, 1, 10, 4, 0 with
        // the centre third give left 4, right 4, total 18 and most 10.
        for (std::size_t k = 0; k < r.freqs.size(); ++k) {
            const std::int32_t f = r.freqs[k];
            t.total += f;
            t.most = std::max(t.most, f);
            const std::int32_t pos = leftmost + static_cast<std::int32_t>(k);
            if (pos < span_Centre)
                t.left += f;
            else if (pos > span_Centre)
                t.right += f;
        }
        return t;
    };
    const auto makes_a_row = [&](const TCollocTreeRow& r) {
        // Seeds never become rows, and the stop list applies to every word. The three minimum
        // limits come last and are waived for a word marked ignore_freq, so a lemmatised centre
        // word gets its row however rare it is.
        if (r.is_seed)
            return false;
        if (settings.collocates_use_stoplist && FoundInTheList(static_cast<std::int32_t>(current_tool_var),
                                                               UnicodeString(r.wd).c_str(), true, as_stop))
            return false;
        const auto n_texts = static_cast<std::int32_t>(r.n_texts);
        const auto length = static_cast<std::int32_t>(r.wd.size());
        return r.ignore_freq ||
               (n_texts >= settings.min_colloc_texts && totals_of(r).total >= settings.min_coll_freq &&
                length >= settings.min_coll_len);
    };
    tree.Do_In_Order(makes_a_row, [&](const TCollocTreeRow& r) {
        const auto [total, left, right, most] = totals_of(r);
        const auto n_texts = static_cast<std::int32_t>(r.n_texts);
        // Owned by this code until Add hands it to the list. The views in r are good only during
        // this visit, so the texts and counts are copied into the row.
        auto* row = new TCollocateEntry(&collocates);
        // No collocate is counted with a suffix.
        row->AdoptTexts(new_text(r.wd), new_text(r.prefix_or_tag), new_text({}), wide);
        row->data.further_data.is_lemmatised_collocate = r.is_lemmatised ? 1 : 0;
        row->data.main.most_frequent = most;
        row->data.main.total = total;
        row->data.main.total_left = left;
        row->data.main.total_right = right;
        row->data.main.n_texts = n_texts;
        row->data.main.searchw_number = r.s_w_number;
        row->data.main.node_search_word = UnicodeString(r.search_w);
        row->data.main.freqs.assign(r.freqs.begin(), r.freqs.end());
        // Collects the different search words. Their number is stored, and the column with the
        // node word is shown only if there is more than one.
        if (std::find(sws_found.begin(), sws_found.end(), r.search_w) == sws_found.end())
            sws_found.emplace_back(r.search_w);
        collocates.Add(row);
        // Tag numbers start at 1, so tag 1 is the first in the vector. A number below 1 or past
        // the end means no category.
        if (tags && r.tag_number_1Based >= 1 &&
            r.tag_number_1Based <= static_cast<std::int32_t>(tags->size())) {
            const TStoredTagRec& tag = (*tags)[static_cast<std::size_t>(r.tag_number_1Based - 1)];
            const UnicodeString text =
                settings.show_tag_descriptions && !tag.description.empty() ? tag.description : tag.tag;
            row->SetAWordAsString(collocates.Count() - 1, 14, text);
            row->SetCategoryString(text, 14);
        }
    });
    collocates.StoredListInfo().SetNodeSWCount(static_cast<std::int32_t>(sws_found.size()));
    collocates.SetHeaderColumnVisible(2, sws_found.size() > 1);
    // Joining needs all rows in the list, as a head may come before or after its members.
    if (uses_lemmas)
        collocates.CheckLemmas(false);
    if (settings.collocates_use_stoplist)
        collocates.CheckStops();
    // Sorts by total, greatest first. It comes after the lemmas because SortCount then uses the
    // joined sums: a head with 10 and a member with 15 is placed as 25.
    collocates.Set1Sort(main_sort, csc_total);
    collocates.SetSortAscending(main_sort, false);
    // Column 16 is the total. Without a holder the language falls back on 1033, which is US
    // English.
    collocates.CompleteResort(collocates.Patroa ? collocates.Patroa->LCID() : 1033, 16);
    return collocates.Count() > 0;
}

// ===========================================================================
// The holder's collocates

TCollocateList* T_WholeTindralHolder::CollocateList() const {
    // The cast relies on the list in this place having been made by the create_list step below. It
    // may be null, which the steps test before they use it.
    return static_cast<TCollocateList*>(AnalysisList(za_collocates));
}

void RegisterCollocateAnalysis() {
    // The functions capture nothing and are given the holder on each call, so one registration
    // serves any holder. It has to be made before an analysis is asked for by this key.
    TZudedevanceAnalysisStep step;
    step.analysis = za_collocates;
    step.timing_slot = 5;
    step.create_list = [](T_WholeTindralHolder& holder) -> std::unique_ptr<TKNBaseLemmaMatchCapableList> {
        return CreateCollocateList(&holder, &holder.ZudedevanceList(), CurrentSignature[tt_tindral]);
    };
    step.compute = [](T_WholeTindralHolder& holder) {
        TCollocateList* list = holder.CollocateList();
        return list != nullptr &&
               ComputeCollocatesOfLines(holder.ZudedevanceList(), *list, holder.AnalysisThreads());
    };
    step.save_section = [](T_WholeTindralHolder& holder, TStream& stream) {
        TCollocateList* list = holder.CollocateList();
        if (list == nullptr)
            return false;
        // Raises the version to the least allowed here and never lowers it; SaveToStream of the
        // list may raise it further.
        list->SetVersionNumber(std::max(list->GetVersionNumber(), kLeastSavedCollocateListVersion));
        return list->SaveToStream(stream);
    };
    step.read_section = [](T_WholeTindralHolder& holder, TStream& stream) {
        TCollocateList* list = holder.CollocateList();
        if (list == nullptr)
            return false;
        // Has to be set before the rows are read, because ReadOldRow decides by it whether the
        // search word's number and the number of texts follow.
        list->saved_record_version = holder.Settings().saved_concrec_version_number;
        return list->ReadFromStream(stream);
    };
    RegisterZudedevanceAnalysis(step);
}

} // namespace kn

/*
 * Counts texts by single UTF-16 unit or by chargram, turns the counts into sortable rows and
 * writes converted copies. PrepareRun must come before the first file; each file's bytes then pass
 * through LoadAndCountBuffer, which settles the coding, and CountParts, which feeds the text part
 * by part to the classifier and to one of the two counters. The counts pile up over all files in
 * flat arrays or in the tree, and the Build methods make rows of them afterwards. The conversion
 * list is taken from the character rows, so it must be built before the next PrepareRun clears
 * them; PrepareRun leaves the conversion list itself alone.
 */
#include "tools/charscope/CharacterProfiler_logic.h"

#include "genpack1/Kdef_selection.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/bare_assemb3.h"
#include "genpack1/file_utils.h"
#include "genpack1/my_string_functions.h"
#include "genpack1/my_string_functions_locale.h"
#include "genpack1/zip_utils.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/text_decoding.h"
#include "platform/win/char_classes.h"
#include "platform/win/codepages.h"
#include "platform/zip/zip_archive.h"
#include "sharedbuf/sharedbuf_records.h"
#include "tools/charscope/CharacterProfiler_text_parts.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <span>

namespace kn {

const std::array<const char16_t*, 14> kCharactersColumnHeaders = {
    u"code", u"character", u"?",   u"type", u"%",   u"freq.", u"1st position",
    u"2nd",  u"3rd",       u"4th", u"5th",  u"6th", u"7th",   u"8th"};
const std::array<const char16_t*, 5> kCharGramsColumnHeaders = {u"N", u"chargram", u"freq.", u"%",
                                                                u"position"};

namespace {

// One slot for each value a char16_t can hold, so a unit of text indexes character_data without a
// range check.
constexpr std::size_t kCodes = 65536;
constexpr std::size_t kPositionCodes = kLastPositionCode - kFirstPositionCode + 1; // 65,436

// The table is laid out position by position, each block holding kPositionCodes slots. Positions
// count from 1, so position 2 with the first code lands on index 65,436. Nothing is checked here:
// callers must first test the position and the code against their limits.
std::size_t PositionIndex(int position, int code) {
    return static_cast<std::size_t>(position - 1) * kPositionCodes +
           static_cast<std::size_t>(code - kFirstPositionCode);
}

// Read at its size in one go: a stream read grown as it goes would hold up
// to twice a large file for a moment.
bool ReadWholeFile(const UnicodeString& file_name, std::string& bytes) {
    // Opened at the end, so that tellg gives the size before anything is read.
    std::ifstream in(Utf16ToUtf8(file_name), std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size < 0)
        return false;
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(bytes.data(), size);
    // A file that yields fewer bytes than its size promised is cut to what was read. Such a short
    // read sets the end and fail flags but not the bad one, so it still counts as a success below.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return !in.bad();
}

UnicodeString SpecialCodeName(int code) {
    switch (code) {
    case 9:
        return u"<Tab>";
    case 10:
        return u"<line-feed>";
    case 13:
        return u"<carriage-return>";
    case 32:
        return u"space";
    default:
        return UnicodeString(1, static_cast<char16_t>(code));
    }
}

// For the four named codes and those above 31 the starting replacement equals the name from
// SpecialCodeName, which BuildConversionList takes as "leave alone". The other control codes start
// with a blank: code 7 differs from its name and so is converted unless its replacement is
// changed.
UnicodeString Replacement(int code) {
    if (code == 9 || code == 10 || code == 13 || code == 32)
        return SpecialCodeName(code);
    return code > 31 ? UnicodeString(1, static_cast<char16_t>(code)) : UnicodeString(u" ");
}

bool EndsWith(std::u16string_view text, std::u16string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The class of a code from its general category.
TCharKind KindOf(char16_t code, UnicodeString& category) {
    const std::u16string_view name = GeneralCategoryName(code);
    if (EndsWith(name, u"Letter"))
        return c_letter;
    if (name == u"DecimalNumber")
        return c_digit;
    if (EndsWith(name, u"Punctuation"))
        return c_punct;
    // The category is handed back for this kind alone; for letters, digits and punctuation the
    // caller's string stays untouched, and CharKindText reads it only for c_other.
    category = UnicodeString(name);
    return c_other;
}

// Codes up to 32 go out by name, without quotes. Others are padded with blanks and quoted, and an
// apostrophe inside is doubled: code 39 becomes ' '' ' with a single apostrophe at each end.
UnicodeString QuotedCharacter(const TCharDataRec& rec) {
    if (rec.code_number <= 32)
        return rec.code_name;
    UnicodeString inner = u" " + rec.code_name + u" ";
    UnicodeString quoted = u"'";
    for (char16_t c : inner) {
        quoted += c;
        if (c == u'\'')
            quoted += c;
    }
    return quoted + u"'";
}

template <class Rec, class Less> void SortRows(std::vector<Rec>& items, Less less, bool reversed) {
    // The reverse order swaps the arguments instead of negating the result, because a negated
    // "less" would call equal rows less than each other and break the sort's contract. Being
    // stable both ways, the sort keeps equal rows in the order they had before.
    if (reversed)
        std::stable_sort(items.begin(), items.end(), [&](const Rec& a, const Rec& b) { return less(b, a); });
    else
        std::stable_sort(items.begin(), items.end(), less);
}

// The second click on a column turns the direction; another column starts
// in its main direction.
bool NextDirection(std::int32_t column, std::int32_t& last_column, bool& reversed) {
    // Clicks on columns 5, 5 and 0, coming from some other column, give false, true and false. The
    // comparison needs the old column, so the new one is stored only afterwards.
    reversed = column == last_column ? !reversed : false;
    last_column = column;
    return reversed;
}

// A text that reads as UTF-8 without its signature but holds 7-bit bytes
// alone (up to any zero byte) reads the same in every code page: it is
// counted with the 8-bit texts.
bool IsSevenBitUpToZero(std::string_view bytes) {
    // Without a zero byte find gives npos, and substr then takes the whole text.
    const std::string_view text = bytes.substr(0, bytes.find('\0'));
    return ClassifyBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()) == ByteText::Ascii;
}

} // namespace

// --- Lists

void TCharDataList::Clear() {
    // The remembered sort column and direction outlive the rows: sorting a refilled list by the
    // same column turns the direction.
    items.clear();
    total_characters = 0;
}

// Codes and names start in rising order, counts in falling order. A column outside 0 to 13 leaves
// the rows as they are, but is still remembered as the last one sorted.
void TCharDataList::SortByColumn(std::int32_t column) {
    const bool reversed = NextDirection(column, last_sort_column_, reversed_);
    using R = TCharDataRec;
    auto by_name = [](const R& a, const R& b) { return a.code_name < b.code_name; };
    if (column == 0) {
        SortRows(
            items, [](const R& a, const R& b) { return a.code_number < b.code_number; }, reversed);
    } else if (column == 1) {
        SortRows(items, by_name, reversed);
    } else if (column == 2) {
        SortRows(
            items,
            [&](const R& a, const R& b) {
                return a.charkind != b.charkind ? a.charkind > b.charkind : by_name(a, b);
            },
            reversed);
    } else if (column == 3 || column == 4) {
        SortRows(
            items, [&](const R& a, const R& b) { return a.freq != b.freq ? a.freq > b.freq : by_name(a, b); },
            reversed);
    } else if (column >= 5 && column <= 13) {
        // Column 5 sorts on the count, the position columns on their count.
        auto value = [column](const R& r) { return column == 5 ? r.freq : r.word_positions[column - 6]; };
        SortRows(
            items,
            [&](const R& a, const R& b) {
                // Rows are grouped by kind first, in the order of the enumeration, and only within
                // a kind by falling value. Rows equal in both keep their earlier order through the
                // stable sort.
                return a.charkind != b.charkind ? a.charkind < b.charkind : value(a) > value(b);
            },
            reversed);
    }
}

void TCharGramList::Clear() {
    items.clear();
    total_chargrams = 0;
}

void TCharGramList::SortByColumn(std::int32_t column) {
    const bool reversed = NextDirection(column, last_sort_column_, reversed_);
    using R = TCharGramRec;
    if (column == 1)
        SortRows(
            items,
            [](const R& a, const R& b) {
                return a.chargram != b.chargram ? a.chargram < b.chargram : a.freq > b.freq;
            },
            reversed);
    else if (column == 4)
        SortRows(
            items,
            [](const R& a, const R& b) {
                return a.word_position != b.word_position ? a.word_position < b.word_position
                                                          : a.freq > b.freq;
            },
            reversed);
    else
        SortRows(
            items,
            [](const R& a, const R& b) {
                // Takes every column but 1 and 4. The share needs no ordering of its own, since
                // all rows are divided by the same total and so rank as their counts do.
                return a.freq != b.freq ? a.freq > b.freq : a.chargram < b.chargram;
            },
            reversed);
}

// A stored key and a view of the same text must hash alike, or Add would miss entries already
// there. Delegating to the view's overload keeps the two from drifting apart.
std::size_t TCharGramTree::TKeyHash::operator()(const std::pair<std::u16string, int>& k) const {
    return (*this)(std::pair<std::u16string_view, int>(k.first, k.second));
}

std::size_t TCharGramTree::TKeyHash::operator()(const std::pair<std::u16string_view, int>& k) const {
    return std::hash<std::u16string_view>()(k.first) * 3 + static_cast<std::size_t>(k.second);
}

void TCharGramTree::Clear() {
    entries_.clear();
}

// The position is part of the key, so the same chargram at the start and in the middle of words
// makes two entries. Looking up by view spares a string for each repeat; the text is copied only
// when an entry is new, so the caller's buffer may go away after the call.
void TCharGramTree::Add(std::u16string_view chargram, TInitialMedialFinal position) {
    const auto found = entries_.find(std::pair<std::u16string_view, int>(chargram, position));
    if (found != entries_.end())
        ++found->second;
    else
        entries_.emplace(std::pair<std::u16string, int>(std::u16string(chargram), position), 1);
}

void TCharGramTree::InOrderInto(TCharGramList& list) const {
    // Pointers are sorted, not copies of the entries, and they stay good because nothing is
    // inserted meanwhile. The order is by text, then by position. Rows are appended to whatever
    // the list holds, which is why BuildCharGramList clears it first.
    std::vector<const decltype(entries_)::value_type*> order;
    order.reserve(entries_.size());
    for (const auto& entry : entries_)
        order.push_back(&entry);
    std::sort(order.begin(), order.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    for (const auto* entry : order) {
        list.items.push_back(
            {entry->first.first, entry->second, static_cast<TInitialMedialFinal>(entry->first.second)});
        list.total_chargrams += entry->second;
    }
}

// --- Texts

UnicodeString CharKindText(const TCharDataRec& rec) {
    switch (rec.charkind) {
    case c_letter:
        return u"letter";
    case c_digit:
        return u"digit";
    case c_punct:
        return u"punctuation";
    case c_other:
        return rec.wd_class;
    default:
        return UnicodeString();
    }
}

UnicodeString ShareText(std::int32_t freq, std::int32_t total) {
    // A total of 0 would divide by zero. In a built list it means that every count is 0 too, so
    // the share comes out as 0; 25 of 200 gives 12.5.
    const double share = total == 0 ? freq * 100.0 : freq * 100.0 / total;
    return Format(u"%.2n %%", {share});
}

UnicodeString WordPositionText(TInitialMedialFinal position) {
    switch (position) {
    case word_initial:
        return u"initial";
    case word_medial:
        return u"medial";
    default:
        return u"final";
    }
}

namespace {
template <std::size_t N> UnicodeString HeaderLine(const std::array<const char16_t*, N>& headers) {
    UnicodeString line;
    for (std::size_t i = 0; i < N; ++i)
        line += (i == 0 ? u"" : u"\t") + UnicodeString(headers[i]);
    return line + u"\r\n";
}
} // namespace

UnicodeString CharactersCopyText(const TCharDataList& list) {
    UnicodeString text = HeaderLine(kCharactersColumnHeaders);
    for (const TCharDataRec& rec : list.items) {
        text += IntToStr(rec.code_number) + u"\t" + QuotedCharacter(rec) + u"\t" +
                ShareText(rec.freq, list.total_characters) + u"\t" + CharKindText(rec) + u"\t" +
                IntToStr(rec.freq) + u"\t";
        // Only letters have counts by position. Other rows get eight empty cells instead, so all
        // rows carry the same number of tabs.
        for (int p = 0; p < 8; ++p)
            text += u"\t" + (rec.charkind == c_letter ? IntToStr(rec.word_positions[p]) : UnicodeString());
        text += u"\r\n";
    }
    return text;
}

UnicodeString CharGramsCopyText(const TCharGramList& list) {
    UnicodeString text = HeaderLine(kCharGramsColumnHeaders);
    for (const TCharGramRec& rec : list.items)
        text += rec.chargram + u"\t" + IntToStr(rec.freq) + u"\t" +
                ShareText(rec.freq, list.total_chargrams) + u"\t" + WordPositionText(rec.word_position) +
                u"\r\n";
    return text;
}

// --- The run

TCharacterProfiler::TCharacterProfiler()
    : character_data(kCodes), word_position_data(kWordPositions * kPositionCodes) {}

void TCharacterProfiler::PrepareRun() {
    // The settings are read once per run and kept in members, so all files of a run are classified
    // under the same language rules.
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    li = settings.language_info;
    handle_SI_numbers = settings.handle_International_System_of_Units_numbers != 0;
    CharGramTree.Clear();
    CharGramList.Clear();
    CharDataList.Clear();
    // Zeroed in place: the sizes given in the constructor must stay, because the counters index
    // these arrays without checking.
    std::fill(character_data.begin(), character_data.end(), 0);
    std::fill(word_position_data.begin(), word_position_data.end(), 0);
    last_text.clear();
    last_text_units = 0;
    kinds = TFileKindCounts{};
}

void TCharacterProfiler::LoadAndCountBuffer(std::string& bytes) {
    const std::size_t n = bytes.size();
    // One or two bytes add nothing to the counts, yet both callers still add the file to
    // files_processed.
    if (n <= 2)
        return;
    std::string_view text_bytes(bytes);
    TBufferTextParts::TCoding coding = TBufferTextParts::TCoding::code_page;
    // Decided as every text file is; no mark or signature is a character
    // of the text.
    std::size_t mark = 0;
    const TextFileEncoding encoding = TextFileEncodingOf(text_bytes, mark);
    text_bytes.remove_prefix(mark);
    switch (encoding) {
    case TextFileEncoding::Utf8:
        // Leaving here keeps the code-page coding and raises no counter, so FileKindsText lists
        // the file as ANSI. A text that carries the signature never takes this way, even if the
        // rest is 7-bit.
        if (mark == 0 && IsSevenBitUpToZero(text_bytes))
            break;
        text_bytes = text_bytes.substr(0, text_bytes.find('\0'));
        coding = TBufferTextParts::TCoding::utf8;
        ++kinds.UTF8_Texts;
        break;
    case TextFileEncoding::Utf16BE:
        // A reversed text raises this counter and, by falling through, unicode_texts as well;
        // FileKindsText relies on the one being contained in the other.
        ++kinds.unicode_reversed_texts;
        // Swaps the pairs in the caller's buffer, so 00 41 becomes 41 00 and the little-endian
        // case can read it. text_bytes is a view of the same buffer and sees the change, as the
        // size stays the same. Starting at the mark's end keeps the pairs aligned.
        for (std::size_t i = mark; i + 1 < n; i += 2)
            std::swap(bytes[i], bytes[i + 1]);
        [[fallthrough]];
    case TextFileEncoding::Utf16LE:
        // An odd last byte is half a unit and is dropped: 7 bytes become 6.
        text_bytes = text_bytes.substr(0, text_bytes.size() / 2 * 2);
        coding = TBufferTextParts::TCoding::utf16_le;
        ++kinds.unicode_texts;
        break;
    case TextFileEncoding::EightBit:
        break;
    }
    const std::uint32_t code_page = LCIDToCodePage(li.lcid);
    TBufferTextParts parts(text_bytes, coding, code_page, PartUnits(coding, code_page),
                           TagEndsPart(coding, code_page));
    CountParts(parts);
}

namespace {

// The languages' own code pages, whose multi-byte ones take no second byte
// below 0x40.
constexpr std::uint32_t kLanguagePages[] = {874,  932,  936,  949,  950,  1250, 1251,
                                            1252, 1253, 1254, 1255, 1256, 1257, 1258};
// Other pages that decode each character from its own bytes, with no shift
// carried from one character to the next, and whose CR and LF bytes are
// never part of a longer character: Johab, GB18030 and the EUC pages.
constexpr std::uint32_t kOtherStatelessPages[] = {1361, 20932, 51932, 51936, 51949, 54936};

bool IsOneOf(std::uint32_t code_page, std::span<const std::uint32_t> pages) {
    return std::find(pages.begin(), pages.end(), code_page) != pages.end();
}

} // namespace

// A line break joins no word, unless the language's settings make it a
// middle character: then the text is counted whole. So is a text in a code
// page not known to decode a character without a state: the ISO-2022
// pages, HZ, UTF-7 and the EBCDIC pages that shift with SO and SI carry
// their shift past a line break, which a part would lose.
std::size_t TCharacterProfiler::PartUnits(TBufferTextParts::TCoding coding, std::uint32_t code_page) const {
    const UnicodeString middles = MiddleCharacters();
    const bool breaks_join = middles.find_first_of(u"\r\n") != UnicodeString::npos;
    // Only code-page texts can carry a shift state; UTF-8 and UTF-16 may be cut whatever the code
    // page is.
    const bool page_cut_safe = coding != TBufferTextParts::TCoding::code_page ||
                               IsOneOf(code_page, kLanguagePages) || IsOneOf(code_page, kOtherStatelessPages);
    // SIZE_MAX sets a limit no text reaches, so the text comes as one part.
    return breaks_join || !page_cut_safe ? SIZE_MAX : part_units;
}

// Markup written on one long line is cut after its tags' ">", unless the
// settings make ">" a middle character or the code page may use its byte
// as the second byte of a character (as Johab does): the languages' pages
// are single-byte or take no second byte below 0x40.
bool TCharacterProfiler::TagEndsPart(TBufferTextParts::TCoding coding, std::uint32_t code_page) const {
    if (MiddleCharacters().find(u'>') != UnicodeString::npos)
        return false;
    return coding != TBufferTextParts::TCoding::code_page || IsOneOf(code_page, kLanguagePages);
}

// The unit after the first unit of the header in the whole text, or 0 when
// it does not occur.
std::size_t TCharacterProfiler::HeaderCut(TBufferTextParts& parts) const {
    const std::u16string& header = options.header_to_cut;
    if (header.empty())
        return 0;
    // The header may begin in one part and end in the next: the end of a
    // part that could begin it is kept with the next.
    std::u16string window;
    // Holds the unmatched tail of the earlier parts plus the current one; window_start is the
    // index of its first unit in the whole text.
    std::u16string part;
    std::size_t window_start = 0;
    while (parts.Next(part)) {
        window += part;
        // The match is exact in case even when counting ignores it, because CountParts changes the
        // case only after the cut.
        const std::size_t at = window.find(header);
        // A hit returns at least 1, so it can't be confused with the 0 for "not found". A header
        // found at unit 120 gives 121: counting starts with the header's second unit.
        if (at != std::u16string::npos)
            return window_start + at + 1;
        // One unit less than the header is enough to catch a header split over two parts, and too
        // short to hold a whole one. With a header of 5 units and a window of 1,000, 4 are kept
        // and window_start moves on by 996.
        const std::size_t keep = std::min(window.size(), header.size() - 1);
        window_start += window.size() - keep;
        window.erase(0, window.size() - keep);
    }
    return 0;
}

void TCharacterProfiler::CountParts(TBufferTextParts& parts) {
    std::size_t skip = HeaderCut(parts);
    // The search for the header has used up parts, perhaps all of them, so counting has to start
    // again from the first.
    parts.Rewind();
    last_text.clear();
    last_text_units = 0;
    std::u16string part;
    while (parts.Next(part)) {
        // The cut may lie several parts in. With 1,500 units to skip and parts of 1,000, the first
        // part is dropped whole, and the second loses its first 500.
        if (skip >= part.size()) {
            skip -= part.size();
            continue;
        }
        part.erase(0, skip);
        skip = 0;
        if (options.case_insensitive)
            part = AnsiUpperCase(part);
        // Only the beginning of the text is kept for display, while last_text_units goes on
        // counting; ShownSourceText tells from the difference whether anything was left out. Both
        // are reset for each text, so they describe the last one counted.
        if (last_text.size() < kShownTextUnits)
            last_text.append(part, 0, kShownTextUnits - last_text.size());
        last_text_units += part.size();
        // Each part is classified and counted on its own, and a word position never carries over
        // to the next. Parts may therefore end only where no word goes on, which is what PartUnits
        // and TagEndsPart see to.
        CountText(part);
    }
}

UnicodeString TCharacterProfiler::ShownSourceText() const {
    if (last_text_units <= last_text.size())
        return last_text;
    return last_text + u"\r\n" +
           Format(u"[The text goes on: its first %.0n of %.0n characters are shown.]",
                  {static_cast<double>(last_text.size()), static_cast<double>(last_text_units)});
}

UnicodeString TCharacterProfiler::MiddleCharacters() const {
    UnicodeString middles = TenWideCharTostring(li.allowable_middle_letters);
    CheckForCurlyApostrophes(middles);
    // A hyphen that doesn't break words joins the middle characters from the settings. PartUnits
    // and TagEndsPart read this same list, so a change here can also change where texts are cut.
    if (li.hyphen_breaks_word == 0)
        middles += u'-';
    return middles;
}

void TCharacterProfiler::ClassifyText(const std::u16string& text,
                                      std::vector<std::uint16_t>& kinds_out) const {
    const auto n = static_cast<std::int32_t>(text.size());
    // Two entries more than the text has units; they stay zero, so a look just past the end finds
    // no letter.
    kinds_out.assign(text.size() + 2, 0);
    if (n == 0)
        return;
    // If the system call fails, the whole text is classified by ClassifyUTF16 instead, so the
    // steps below have classes to work on either way.
    if (!GetStringTypeExNT2000(true, li.lcid, CT_CTYPE1, text.data(), n, kinds_out.data()))
        ClassifyUTF16(text.data(), text.size(), kinds_out.data());
    kinds_out[text.size()] = 0;
    kinds_out[text.size() + 1] = 0;
    const UnicodeString middles = MiddleCharacters();
    HandleMiddleCharsInNumbers(handle_SI_numbers, text.data(), kinds_out.data(), n);
    // Clamped before narrowing, since 65,536 would otherwise wrap to 0.
    const auto count = static_cast<std::uint16_t>(std::min<std::size_t>(middles.size(), UINT16_MAX));
    HandleMiddleChars(text.data(), kinds_out.data(), middles, count, n, li.allow_middles_at_right != 0,
                      li.allow_middles_at_left != 0);
}

void TCharacterProfiler::CountText(const std::u16string& text) {
    // fwchar_kinds is a member, so its memory is reused from part to part. Its classes belong to
    // this text only until the next call.
    ClassifyText(text, fwchar_kinds);
    if (options.analysis == chargrams)
        CountChargrams(text, fwchar_kinds);
    else
        CountCharacters(text, fwchar_kinds);
}

void TCharacterProfiler::CountCharacters(const std::u16string& text,
                                         const std::vector<std::uint16_t>& kinds_of) {
    // Place within the current run of letters, from 1. In "ab1c" the a is at 1 and the b at 2, the
    // digit resets the count, and the c is at 1 again.
    int position = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const int code = text[k];
        if ((kinds_of[k] & C1_ALPHA) != 0) {
            ++position;
            // Letters beyond the last tracked position, or outside the range of codes, are left
            // out of the position table but still counted in character_data below.
            if (position <= kWordPositions && code >= kFirstPositionCode && code <= kLastPositionCode)
                ++word_position_data[PositionIndex(position, code)];
        } else {
            position = 0;
        }
        ++character_data[static_cast<std::size_t>(code)];
        Yield();
    }
}

void TCharacterProfiler::CountChargrams(const std::u16string& text,
                                        const std::vector<std::uint16_t>& kinds_of) {
    const std::size_t n = text.size();
    const auto length = static_cast<std::size_t>(std::max(options.chargram_length, 1));
    const bool spaces = options.allow_spaces_in_chargrams;
    // Answers false past the end, so the tests below may ask about p + length without a check of
    // their own.
    auto word = [&](std::size_t k) { return k < n && (kinds_of[k] & C1_ALPHA) != 0; };
    auto qualifies = [&](std::size_t k) { return word(k) || (spaces && k < n && text[k] == u' '); };
    // Blanks are written as "_"; chargrams are views of this copy.
    std::u16string shown = text;
    if (spaces)
        std::replace(shown.begin(), shown.end(), u' ', u'_');
    std::size_t run_end = 0; // the first unit after the current qualifying run
    for (std::size_t p = 0; p < n; ++p) {
        Yield();
        if (!qualifies(p))
            continue;
        // The run's end is looked for once, when p enters the run, and then reused for all its
        // units, so the work grows with the text and not with the length of its runs.
        if (run_end <= p) {
            run_end = p;
            while (qualifies(run_end))
                ++run_end;
        }
        // A chargram must fit wholly within its run. In "the cat" with length 3 and no spaces
        // allowed, "the" is taken at 0, nothing fits at 1 and 2, and "cat" is taken at 4.
        if (p + length > run_end)
            continue;
        // The start is tested first, so a chargram that fills a whole word counts as initial, not
        // final. Without spaces, "cats" at length 2 gives "ca" initial, "at" medial and "ts"
        // final.
        TInitialMedialFinal position = word_medial;
        if (p == 0 || !qualifies(p - 1) || text[p] == u' ')
            position = word_initial;
        else if (!word(p + length) || text[p + length - 1] == u' ')
            position = word_final;
        CharGramTree.Add(std::u16string_view(shown).substr(p, length), position);
    }
}

TFileCountResult TCharacterProfiler::CountOneFile(const UnicodeString& file_name) {
    std::string bytes;
    // The copy is written before the file is counted; when that fails, the file is reported as
    // failed and adds nothing to the counts.
    if (converting && !ConvertOneText(file_name))
        return TFileCountResult::failed;
    if (!ReadWholeFile(file_name, bytes))
        return TFileCountResult::failed;
    if (bytes.empty())
        return TFileCountResult::empty;
    LoadAndCountBuffer(bytes);
    ++kinds.files_processed;
    return TFileCountResult::counted;
}

// Members are only counted: a converting run writes no copy for them. An empty member gives false,
// the same as one that can't be read.
bool TCharacterProfiler::CountZipMember(const UnicodeString& member_name) {
    const UnicodeString archive_name = ZipFileFullFileName(member_name, UnicodeString());
    const UnicodeString inner = ZipFileWantedFileNameWithin(member_name, UnicodeString());
    if (archive_name.empty() || !FileExists(archive_name))
        return false;
    std::string bytes;
    try {
        TZipArchive archive;
        archive.Open(archive_name);
        bytes = archive.ReadEntry(inner);
    } catch (const std::exception&) {
        // An exception from one archive ends that member alone, not the whole run.
        return false;
    }
    if (bytes.empty())
        return false;
    LoadAndCountBuffer(bytes);
    ++kinds.files_processed;
    return true;
}

void TCharacterProfiler::BuildCharacterList() {
    CharDataList.Clear();
    for (int code = 0; code < static_cast<int>(kCodes); ++code) {
        const std::int32_t freq = character_data[static_cast<std::size_t>(code)];
        // Tab and carriage return get a row even when they don't occur; any other code needs a
        // count.
        if (freq == 0 && code != 9 && code != 13)
            continue;
        TCharDataRec rec;
        rec.code_number = code;
        rec.freq = freq;
        rec.code_name = SpecialCodeName(code);
        rec.replacement = Replacement(code);
        rec.charkind = KindOf(static_cast<char16_t>(code), rec.wd_class);
        // The kind comes from the general category, not from the C1_ALPHA class that steered the
        // counting, so a unit counted at a position shows no positions if its category is no
        // letter. The range test guards PositionIndex.
        if (rec.charkind == c_letter && code >= kFirstPositionCode && code <= kLastPositionCode)
            for (int p = 1; p <= kWordPositions; ++p)
                rec.word_positions[static_cast<std::size_t>(p - 1)] =
                    word_position_data[PositionIndex(p, code)];
        CharDataList.items.push_back(std::move(rec));
    }
    // The total is the sum of the rows listed, control characters and line
    // ends with the rest, so that the shares add up to the whole.
    std::int64_t total = 0;
    for (const TCharDataRec& rec : CharDataList.items)
        total += rec.freq;
    CharDataList.total_characters = static_cast<std::int32_t>(total);
}

void TCharacterProfiler::BuildCharGramList() {
    CharGramList.Clear();
    CharGramTree.InOrderInto(CharGramList);
}

UnicodeString TCharacterProfiler::FileKindsText() const {
    if (kinds.files_processed == 1) {
        // The order of the tests matters: a reversed text has also raised unicode_texts, so the
        // later test has to overrule the earlier one.
        UnicodeString kind = u"ANSI";
        if (kinds.unicode_texts > 0)
            kind = u"Unicode";
        if (kinds.unicode_reversed_texts > 0)
            kind = u"Unicode_BE";
        if (kinds.UTF8_Texts > 0)
            kind = u"UTF-8";
        return kind;
    }
    UnicodeString text;
    auto part = [&text](const char16_t* name, std::int32_t count) {
        if (count > 0)
            text += (text.empty() ? u"" : u"; ") + UnicodeString(name) + u": " + IntToStr(count);
    };
    // ANSI texts have no counter and are what remains. Ten files with 4 Unicode texts, 1 of them
    // reversed, and 2 in UTF-8 give "ANSI: 4; Unicode: 3; Unicode_BE: 1; UTF-8: 2".
    part(u"ANSI", kinds.files_processed - kinds.unicode_texts - kinds.UTF8_Texts);
    if (kinds.unicode_reversed_texts > 0) {
        part(u"Unicode", kinds.unicode_texts - kinds.unicode_reversed_texts);
        part(u"Unicode_BE", kinds.unicode_reversed_texts);
    } else {
        part(u"Unicode", kinds.unicode_texts);
    }
    part(u"UTF-8", kinds.UTF8_Texts);
    return text;
}

UnicodeString TCharacterProfiler::ResultsText(const UnicodeString& folder_text) const {
    if (kinds.files_processed == 1)
        return folder_text;
    return Format(u"based on %.0n files", {static_cast<double>(kinds.files_processed)});
}

UnicodeString TCharacterProfiler::CharactersNotViewable(const std::vector<bool>& viewable) const {
    UnicodeString list;
    for (std::size_t code = 256; code < kCodes; ++code) {
        // Codes beyond the end of viewable count as not viewable, so an empty vector lists every
        // code from 256 up that occurs.
        if (character_data[code] == 0 || (code < viewable.size() && viewable[code]))
            continue;
        // Each entry takes six characters, so 17 of them make 102, and an eighteenth code is
        // replaced by "etc.".
        if (list.size() > 100) {
            list += u"etc.";
            break;
        }
        list += Format(u"$%.4x ", {static_cast<int>(code)});
    }
    return list;
}

void TCharacterProfiler::BuildConversionList() {
    ConversionCharDataList.Clear();
    // Takes over the rows whose replacement differs from their name, so changed replacements must
    // be in CharDataList before this is called. Rows with an empty replacement stay out, which
    // lets ConvertOneText read its first unit.
    for (const TCharDataRec& rec : CharDataList.items)
        if (!rec.code_name.empty() && !rec.replacement.empty() && rec.code_name != rec.replacement)
            ConversionCharDataList.items.push_back(rec);
}

bool TCharacterProfiler::ConvertOneText(const UnicodeString& file_name) {
    std::string bytes;
    if (!ReadWholeFile(file_name, bytes))
        return false;
    UnicodeString text = DecodeTextFile(bytes, LCIDToCodePage(li.lcid)).text;
    for (const TCharDataRec& rec : ConversionCharDataList.items) {
        // Only the first unit of a replacement is used, so each exchange is one unit for one and
        // the text keeps its length.
        Replace1With2In(static_cast<char16_t>(rec.code_number), rec.replacement[0], text);
        Yield();
    }
    // The copy is UTF-16 little-endian with its mark, whatever the coding of the source; the low
    // byte goes first, so U+0041 is written as 41 00.
    std::string out = "\xFF\xFE";
    out.reserve(2 + text.size() * 2);
    for (char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return SafeReplaceFile(ChangeFileExt(file_name, kConvertedExtension), out);
}

} // namespace kn

/*
 * Turns marker texts into fixed-size selection records and back, and codes wildcards, line breaks
 * and tabs typed in single-line boxes. Wildcards are held as the codes 27 to 31, below the space
 * character, which is how the record builder tells them from ordinary text. Fixed fields are
 * written through CopyCut and read through FieldText, so both rely on unused units being zero.
 */
#include "genpack1/Kdef_selection.h"

#include "genpack1/user_input_wildcard_parsing.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <cstring>

namespace kn {

namespace {

constexpr int kSeekCapacity = 80;

// The coded wildcards and what the user typed for each.
constexpr char16_t kWildcardCodes[] = {31, 30, 29, 28, 27};
// Paired by index with kWildcardCodes: 29 and the asterisk both stand at index 2, so the two
// arrays must keep the same order.
constexpr char16_t kWildcardTyped[] = {u'~', u'^', u'*', u'?', u'#'};

// At most N - 1 units are copied into the cleared field, so a zero always remains at its end.
template <std::size_t N> void CopyCut(std::u16string_view text, char16_t (&field)[N]) {
    std::memset(field, 0, sizeof field);
    const std::size_t n = std::min(text.size(), N - 1);
    std::copy_n(text.data(), n, field);
}

// The search is bounded by N, so a field without a zero yields all its units and nothing beyond.
template <std::size_t N> UnicodeString FieldText(const char16_t (&field)[N]) {
    const char16_t* end = std::find(field, field + N, u'\0');
    return UnicodeString(field, end);
}

// Goes on behind the inserted text, so a replacement is not itself searched. The text to find must
// not be empty, as it would match at each position and the loop would not end.
UnicodeString ReplacedAll(UnicodeString text, std::u16string_view from, std::u16string_view to) {
    std::size_t at = 0;
    while ((at = text.find(from, at)) != UnicodeString::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

bool IsDriveLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

} // namespace

TSelectTextFile_RecW StringToTSelectTextFile_RecW(const UnicodeString& text) {
    TSelectTextFile_RecW rec;
    std::memset(&rec, 0, sizeof rec);
    const UnicodeString converted = TagWildcardConverted(text);
    UnicodeString start, wilds, end;
    bool met_wildcard = false;
    for (char16_t c : converted) {
        // If the converted text is a, 29, b, 28, c, then start is "a", the wildcards are 29 and
        // 28, and end is "bc".
        if (c < 32) {
            rec.contains_wildcard = 1;
            met_wildcard = true;
            wilds += c;
        } else if (met_wildcard) {
            end += c;
        } else {
            start += c;
        }
    }
    CopyCut(start, rec.seekStart);
    CopyCut(wilds, rec.seek_wilds);
    CopyCut(end, rec.seekEnd);
    // Limited like the field itself: a start of 100 units is stored as 80.
    rec.length_of_seek = static_cast<std::int32_t>(std::min<std::size_t>(start.size(), kSeekCapacity));
    rec.ato_necessario = incluir_and;
    return rec;
}

UnicodeString TSelectTextFile_RecWToString(const TSelectTextFile_RecW& rec) {
    UnicodeString result = FieldText(rec.seekStart);
    for (char16_t c : FieldText(rec.seek_wilds)) {
        const char16_t* code = std::find(std::begin(kWildcardCodes), std::end(kWildcardCodes), c);
        // A unit that is not in the code table is passed on unchanged.
        result += code != std::end(kWildcardCodes) ? kWildcardTyped[code - kWildcardCodes] : c;
    }
    return result + FieldText(rec.seekEnd);
}

Ttext_select SelectAtAllTypeFromNumber(std::int16_t option) {
    if (option == 13)
        return excluir_and;
    if (option >= 14)
        return excluir_or;
    if (option == 1 || option == 4 || option == 7 || option == 10)
        return incluir_and;
    // Takes whatever the tests above leave, such as 2, 3, 11 or 0.
    return incluir_or;
}

Ttext_select SelectWithinTypeFromNumber(std::int16_t option) {
    // Compared with 0 because the remainder of a negative odd number is -1.
    const bool odd = option % 2 != 0;
    if (option > 14)
        return odd ? incluir_and : incluir_or;
    return odd ? excluir_and : excluir_or;
}

UnicodeString EncodedCRLFTAB(const UnicodeString& text) {
    UnicodeString result = text;
    const std::size_t n = text.size();
    // These bounds keep both neighbours inside the text, and writing i + 1 < n avoids subtracting
    // from an unsigned 0 when the text is empty.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        if (text[i - 1] == u'"' || text[i + 1] == u'"')
            continue;
        switch (text[i]) {
        case u'*':
            result[i] = 29;
            break;
        case u'?':
            result[i] = 28;
            break;
        case u'#':
            result[i] = 27;
            break;
        default:
            break;
        }
    }
    // Done after the loop because it changes the length, while the loop needs the same index to
    // fit both text and result.
    result = ReplacedAll(std::move(result), u"<Enter>", u"\r\n");
    return ReplacedAll(std::move(result), u"<Tab>", u"\t");
}

UnicodeString EncodedCRLFTABToReadableStr(const UnicodeString& text) {
    UnicodeString result = text;
    // Decodes at every position, and leaves the codes 30 and 31 as they are.
    for (char16_t& c : result) {
        if (c == 29)
            c = u'*';
        else if (c == 28)
            c = u'?';
        else if (c == 27)
            c = u'#';
    }
    result = ReplacedAll(std::move(result), u"\r\n", u"<Enter>");
    return ReplacedAll(std::move(result), u"\t", u"<Tab>");
}

void CheckForCurlyApostrophes(UnicodeString& text) {
    if (text.find(u'\'') != UnicodeString::npos)
        text += u"\u2018\u2019\u275B\u275C";
}

UnicodeString CutOutsideQuotes(const UnicodeString& text) {
    // A lone double quote is both first and last character; the size test gives the empty text for
    // it.
    if (!text.empty() && text.front() == u'"' && text.back() == u'"')
        return text.size() < 2 ? UnicodeString() : text.substr(1, text.size() - 2);
    return text;
}

UnicodeString CorrectedPathname(const UnicodeString& path) {
    UnicodeString result = Trim(path);
    // "c:" becomes "c:\" and "c:docs" becomes "c:\docs", while "c:\docs" stays as it is.
    if (result.size() >= 2 && IsDriveLetter(result[0]) && result[1] == u':' &&
        (result.size() == 2 || result[2] != u'\\'))
        result.insert(2, 1, u'\\');
    return result;
}

UnicodeString ChrClearedFromString(char16_t c, const UnicodeString& text) {
    UnicodeString result = text;
    std::erase(result, c);
    return result;
}

UnicodeString SubStrClearedFromString(const UnicodeString& part, const UnicodeString& text) {
    // An empty part would be found at 0 for ever.
    if (part.empty())
        return text;
    UnicodeString result = text;
    std::size_t at;
    // Searches from the start each time, so occurrences formed by a removal go too: taking "ab"
    // out of "aabb" leaves "ab", then nothing.
    while ((at = result.find(part)) != UnicodeString::npos)
        result.erase(at, part.size());
    return result;
}

void StringToTenWidechar(std::u16string_view text, tenwidechar& field) {
    CopyCut(text, field);
}

UnicodeString TenWideCharTostring(const tenwidechar& field) {
    return FieldText(field);
}

void StringToThirtyWideChar(std::u16string_view text, thirtywidechar& field) {
    CopyCut(text, field);
}

UnicodeString TextFormatAsString(TKNFileFormat format) {
    switch (format) {
    case fc_ASCII:
        return u"ASCII";
    case fc_ANSI:
        return u"ANSI";
    case fc_UTF8:
        return u"UTF-8";
    case fc_UTF16:
        return u"Unicode";
    case fc_early_Word:
    case fc_Storage:
        return u"MS Word";
    case fc_Zip:
        return u".zip file";
    case fc_UTF16_BigEndian:
        return u"Unicode_BE";
    default:
        return u"?";
    }
}

} // namespace kn

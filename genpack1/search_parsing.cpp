/*
 * Turns a typed search word into a filled TSearch_word_format_rec. Parsed_SearchWord cuts the
 * context clause off the word, passes the rest through Parse_SWChunk and stores the trimmed result
 * with its case copies, while UnParsed_SearchWord reads only the flags. The string goes by
 * reference and is rewritten in place, so each step sees what the earlier ones left, and their
 * order decides what counts as a wildcard, as markup or as plain text. SplitSWList stands apart
 * and breaks a typed text into alternatives.
 */
#include "genpack1/search_parsing.h"

#include "genpack1/Useful_classes.h"
#include "genpack1/my_string_functions.h"
#include "genpack1/user_input_wildcard_parsing.h"
#include "platform/rtl/sysutils.h"

#include <string_view>

namespace kn {
namespace {

constexpr std::u16string_view kContextClause = u" context:=";

// Reads search_text, so it must run once that field is final. "hELLO" gives the copies "hELLO",
// "HELLO", "hello" and "Hello".
void MakeCopies(TSearch_word_format_rec& rec) {
    const UnicodeString& text = rec.search_text;
    rec.copies[unchanged_copy] = text;
    rec.copies[upper_copy] = AnsiUpperCase(text);
    rec.copies[lower_copy] = AnsiLowerCase(text);
    // An empty word has no first unit to take over from the upper-case copy.
    if (text.empty()) {
        rec.copies[title_copy].clear();
        return;
    }
    rec.copies[title_copy] = rec.copies[lower_copy];
    rec.copies[title_copy][0] = rec.copies[upper_copy][0];
}

bool ReadHorizon(std::u16string_view text, int32_t& value) {
    return TryStrToInt(WideTrimSpaceOnly(text), value);
}

// "[[l,r]]" at the end of the context word: the spans l words to the left and
// r words to the right, clamped into the spans there are.
void ReadHorizons(TSearch_word_format_rec& rec) {
    UnicodeString& context = rec.sw_context_needed;
    const size_t open = context.find(u"[[");
    if (open == UnicodeString::npos)
        return;
    const size_t close = context.find(u"]]", open + 2);
    if (close == UnicodeString::npos)
        return;
    // Copied out before the next statement shortens context. "dog [[3,2]]" has open 4 and close 9,
    // which gives inner "3,2" and leaves "dog"; text after the closing brackets is dropped.
    const UnicodeString inner = context.substr(open + 2, close - open - 2);
    context = WideTrimSpaceOnly(std::u16string_view(context).substr(0, open));
    const size_t comma = inner.find(u',');
    // Without a comma the brackets are still gone from the context word, but both spans keep their
    // starting values. A side that is no number likewise leaves just its own span alone.
    if (comma == UnicodeString::npos)
        return;
    int32_t horizon = 0;
    if (ReadHorizon(std::u16string_view(inner).substr(0, comma), horizon))
        rec.sw_context_spans.leftmost = HorizonToConcSpan(horizon, at_left);
    if (ReadHorizon(std::u16string_view(inner).substr(comma + 1), horizon))
        rec.sw_context_spans.rightmost = HorizonToConcSpan(horizon, at_right);
}

// Relies on the wildcard codes lying in one unbroken range from kAnyWordCode to kNotCode; a code
// added outside it would not be noticed.
bool HasWildcardCode(const UnicodeString& text) {
    for (char16_t c : text)
        if (c >= kAnyWordCode && c <= kNotCode)
            return true;
    return false;
}

// "/\" at the end (or else at the start) as the character reference that
// becomes the line-break code once references are resolved.
void MarkLineBreak(UnicodeString& s) {
    if (s.find(crlf_symbol_string) == UnicodeString::npos)
        return;
    const size_t n = crlf_symbol_string.size();
    // The end is tried first and one replacement at most is made: "dog/\" becomes "dog#x13;",
    // while a symbol in the middle stays as typed.
    if (s.size() >= n && std::u16string_view(s).substr(s.size() - n) == crlf_symbol_string)
        s.replace(s.size() - n, n, u"#x13;");
    else if (std::u16string_view(s).substr(0, n) == crlf_symbol_string)
        s.replace(0, n, u"#x10;");
}

} // namespace

void Parsed_SearchWord(const TIgnore_tag& ignore_tags, UnicodeString& s, TSearch_word_format_rec& rec) {
    rec = TSearch_word_format_rec{};
    rec.typed_in_text = s;
    const size_t clause = s.find(kContextClause);
    if (clause != UnicodeString::npos) {
        rec.has_file_based_context_word = true;
        rec.sw_context_needed =
            WideTrimSpaceOnly(std::u16string_view(s).substr(clause + kContextClause.size()));
        // Cut off before Parse_SWChunk runs, so the context word gets no wildcard or markup
        // translation.
        s.erase(clause);
        ReadHorizons(rec);
    }
    Parse_SWChunk(ignore_tags, rec.contains_a_tag, s, rec.flags);
    rec.search_text = WideTrimSpaceOnly(s);
    // typed_in_text still holds the context clause and outer spaces, so either of them is enough
    // to make the word ambiguous.
    rec.ambiguous = rec.typed_in_text != rec.search_text || HasWildcardCode(rec.search_text);
    MakeCopies(rec);
}

void UnParsed_SearchWord(UnicodeString& s, TSearch_word_format_rec& rec) {
    rec = TSearch_word_format_rec{};
    rec.typed_in_text = s;
    rec.flags = FlagsFromSW(s);
    rec.search_text = s;
    // Nothing is trimmed or translated here, so this is true just when FlagsFromSW changed s.
    rec.ambiguous = rec.typed_in_text != rec.search_text;
    MakeCopies(rec);
}

void Parse_SWChunk(const TIgnore_tag& ignore_tags, bool& contains_a_tag, UnicodeString& s,
                   TMySearchFlags& flags) {
    flags = FlagsFromSW(s);
    // Quoted literals are set aside under kQuotedLiteralBase and come back in the last step, so
    // that no translation in between touches them.
    Parse_Retain(s, kQuotedLiteralBase);
    for (size_t at = s.find(any_word_symbol_char); at != UnicodeString::npos;
         at = s.find(any_word_symbol_char, at + 1))
        s[at + 1] = kAnyWordCode;
    DoMainParse_Translates(s);
    // Has to follow the wildcard step, which would otherwise turn the "#" of the inserted
    // reference into kNumberCode.
    MarkLineBreak(s);
    contains_a_tag = ContainsPairedTagMarkup(ignore_tags, s);
    // References are resolved after wildcards and markup, so a character that a reference yields
    // has not been through those translations.
    s = KNFormattedReadableStringToWorkString(s);
    Parse_Restore(s, kQuotedLiteralBase);
}

bool DoMainParse_Translates(UnicodeString& s) {
    Parse_Translate(s, u"^", kAnyLetterCode);
    Parse_Translate(s, u"#", kNumberCode);
    Parse_Translate(s, u"*", kAsteriskCode);
    Parse_Translate(s, u"?", kAnyCharCode);
    return Parse_Translate(s, any_string_symbol_str, kAnyStringCode);
}

bool ContainsPairedTagMarkup(const TIgnore_tag& ignore_tags, UnicodeString& s) {
    bool result = false;
    // Entry i opens a pair and entry i + 6 closes it, as 0 with 6 and 5 with 11; a zero entry is
    // skipped.
    for (size_t i = 0; i < 6; ++i) {
        const char16_t opener = ignore_tags[i];
        const char16_t closer = ignore_tags[i + 6];
        // The call stands to the left of || so that these openers are translated even when an
        // earlier pair has already set result.
        if (opener != 0)
            result = Parse_Translate(s, std::u16string_view(&opener, 1), kMarkupOpenCode) || result;
        if (result && closer != 0)
            result = Parse_Translate(s, std::u16string_view(&closer, 1), kMarkupCloseCode);
    }
    return result;
}

std::unique_ptr<TStringList> SplitSWList(UnicodeString& s, bool splitting) {
    auto list = std::make_unique<TStringList>();
    if (splitting) {
        for (;;) {
            size_t slash = UnicodeString::npos;
            // The bounds leave out the first and last unit, so both neighbours exist, and an empty
            // s ends the loop at once. The scan restarts on the shortened s: "a//b" gives "a" and
            // then "/b", whose slash is now first and stays.
            for (size_t i = 1; i + 1 < s.size(); ++i)
                if (s[i] == u'/' && s[i - 1] != u'"' && s[i + 1] != u'"') {
                    slash = i;
                    break;
                }
            if (slash == UnicodeString::npos)
                break;
            list->Add(s.substr(0, slash));
            s.erase(0, slash + 1);
        }
    }
    if (!s.empty())
        list->Add(s);
    return list;
}

} // namespace kn

// The base of the short lists that users keep as text files of one entry per
// line (or per comma): the file is split into trimmed entries, comments
// skipped, and each entry handed to the list to check and keep.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

namespace kn {

class TSimpleUserTextFileReader : public TList {
public:
    // False when the file does not exist; otherwise what LoadedFromStream gives.
    virtual bool LoadedFromFile(const UnicodeString& filename);
    // True when the stream holds more than one byte (its entries then go to
    // AddIfFormatOK). A file that starts with FF FE or FE FF is UTF-16, any
    // other is 8-bit text of the system code page. A failure while reading
    // raises Exception "TSimpleUserTextFileReader.LoadedFromStream".
    bool LoadedFromStream(TStream& stream);
    // Takes one trimmed, non-empty entry that is not a comment.
    virtual void AddIfFormatOK(const UnicodeString& s) = 0;
};

// Splits text into entries: an entry ends at 0, LF, FF, CR or a comma (with
// `wide` also at VT, U+2028 and U+2029); entries are trimmed and empty ones
// skipped; an entry beginning with ";" skips the rest of its line.
template <class Take> void SplitUserEntries(std::u16string_view text, bool wide, Take&& take);

// A line break of a user file: 0, LF, FF, CR and, in UTF-16 text, also VT,
// U+2028 and U+2029.
inline bool IsUserFileLineBreak(char16_t c, bool wide) {
    return c == 0 || c == 10 || c == 12 || c == 13 || (wide && (c == 11 || c == 0x2028 || c == 0x2029));
}

// The splitting every kind of user file shares: an entry ends where
// `ends_entry` says (it is asked about the characters in order, except
// those a comment skips); entries are trimmed and empty ones skipped; an
// entry beginning with ";" skips the rest of its line, up to where
// `ends_line` says.
template <class EndsEntry, class EndsLine, class Take>
void SplitUserFileEntries(std::u16string_view text, EndsEntry&& ends_entry, EndsLine&& ends_line,
                          Take&& take);

namespace simple_user_entry_detail {
UnicodeString Trimmed(std::u16string_view s);
} // namespace simple_user_entry_detail

template <class EndsEntry, class EndsLine, class Take>
void SplitUserFileEntries(std::u16string_view text, EndsEntry&& ends_entry, EndsLine&& ends_line,
                          Take&& take) {
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !ends_entry(text[i]))
            continue;
        const UnicodeString entry = simple_user_entry_detail::Trimmed(text.substr(start, i - start));
        start = i + 1;
        if (entry.empty())
            continue;
        if (entry[0] == u';') {
            // A comment ended by a comma still owns the rest of its line.
            while (i < text.size() && !ends_line(text[i]))
                ++i;
            start = i + 1;
            continue;
        }
        take(entry);
    }
}

template <class Take> void SplitUserEntries(std::u16string_view text, bool wide, Take&& take) {
    auto line_break = [wide](char16_t c) { return IsUserFileLineBreak(c, wide); };
    SplitUserFileEntries(
        text, [&](char16_t c) { return line_break(c) || c == u','; }, line_break, take);
}

} // namespace kn

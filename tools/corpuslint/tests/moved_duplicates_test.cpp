#include "tools/corpuslint/moved_duplicates.h"

#include <gtest/gtest.h>

namespace kn::moved_duplicates {
namespace {

TEST(MovedDuplicatesList, EveryNameIsWrittenOnOneLineAndReadBackAsItWas) {
    struct Case {
        const char16_t* name;
        const char* line;
    };
    const Case cases[] = {
        {u"a\nb.txt", "a\\nb.txt\n"},
        {u"c\r", "c\\r\n"},
        {u"back\\slash", "back\\\\slash\n"},
        {u"plain.txt", "plain.txt\n"},
        {u"\\n", "\\\\n\n"},
        {u"\r\n\\", "\\r\\n\\\\\n"},
        {u"caf\u00E9 \u4E2D.html", "caf\xC3\xA9 \xE4\xB8\xAD.html\n"},
    };
    std::vector<UnicodeString> names;
    std::string bytes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ListBytes({c.name}), c.line);
        EXPECT_EQ(ParseList(c.line), std::vector<UnicodeString>{c.name});
        names.push_back(c.name);
        bytes += c.line;
    }
    EXPECT_EQ(ListBytes(names), bytes);
    EXPECT_EQ(ParseList(bytes), names);
}

TEST(MovedDuplicatesList, LinesThatNameNoFileOfTheFolderAreLeftOut) {
    struct Case {
        const char* bytes;
        std::vector<UnicodeString> names;
    };
    const Case cases[] = {
        // A list written elsewhere with CR LF, and one without a last line feed.
        {"a.txt\r\nb.txt\r\n", {u"a.txt", u"b.txt"}},
        {"a.txt\nb.txt", {u"a.txt", u"b.txt"}},
        // A raw carriage return inside a line is the name's own.
        {"a\rb\n", {u"a\rb"}},
        {"a.txt\na.txt\nb.txt\na.txt\n", {u"a.txt", u"b.txt"}},
        {"\n.\n..\nsub/a.txt\n/a.txt\n", {}},
        // An escape the writer never makes, or one cut off.
        {"a\\tb\nc\\\nd\\\\\n", {u"d\\"}},
        {"\\n\n\\r\n", {u"\n", u"\r"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(ParseList(c.bytes), c.names);
    }
    // A NUL is in no file's name.
    EXPECT_EQ(ParseList(std::string_view("a\0b\nc\n", 6)), std::vector<UnicodeString>{u"c"});
}

TEST(MovedDuplicatesList, AnEarlierVersionsListIsReadAsItWasWritten) {
    struct Case {
        const char* bytes;
        std::vector<UnicodeString> names;
    };
    const Case cases[] = {
        {"a.txt\r\nb.txt\n", {u"a.txt", u"b.txt"}},
        // No escapes there: a "\" is the name's own.
        {"back\\slash\nline\\nbreak\n", {u"back\\slash", u"line\\nbreak"}},
        {"moved_list.txt\nx\nx\n..\nsub/y\n", {u"x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(ParseOldList(c.bytes), c.names);
    }
}

} // namespace
} // namespace kn::moved_duplicates

// Character references replaced in place, the entity table and the user's
// entity file, and escaping text for HTML.
#include "core/input/html_utils.h"
#include "platform/testing/script_copies.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/testing/utf16_bytes.h"

#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

// Runs the replacement on a zero-terminated copy; the text up to the
// returned length, which must also be where the terminator was written.
std::u16string Replaced(std::u16string_view text, int32_t* length = nullptr) {
    // The replacement writes into its argument, so the text goes into a writable copy; the view
    // itself has no terminator, so one is added.
    std::vector<char16_t> buffer(text.begin(), text.end());
    buffer.push_back(0);
    const int32_t n = ReplaceHTMLEntities(buffer.data());
    EXPECT_EQ(buffer[size_t(n)], 0);
    if (length)
        *length = n;
    return std::u16string(buffer.data(), size_t(n));
}

TEST(ReplaceHTMLEntities, DefaultTableAndNumericReferences) {
    // Rows with equal columns are references left as written: a name the default table lacks
    // (&amp;), a name with no semicolon, no digits, a capital X, zero, a surrogate (56320 is
    // 0xDC00), a value above 0x10FFFF, and digits too many for an integer. The other rows show
    // that &GT; is matched despite its capitals, that a decimal reference may end at a space,
    // which stays in the text, and that a lone & at the very end is dropped while one before
    // another & is kept.
    const struct {
        const char16_t* text;
        const char16_t* expected;
    } cases[] = {
        {u"a &ast;&ast; b", u"a ** b"},
        {u"&lt;&gt;", u"<>"},
        {u"&GT;", u">"},
        {u"&gt b", u"&gt b"},
        {u"AT&amp;T", u"AT&amp;T"},
        {u"&#x;", u"&#x;"},
        {u"&#;", u"&#;"},
        {u"&#X41;", u"&#X41;"},
        {u"a&#0;b", u"a&#0;b"},
        {u"&#xD800;", u"&#xD800;"},
        {u"&#56320;", u"&#56320;"},
        {u"&#x110000;", u"&#x110000;"},
        {u"&#99999999999999999999;z", u"&#99999999999999999999;z"},
        {u"&#233;", u"\u00e9"},
        {u"&#65;&#x41;&#65 .", u"AAA ."},
        {u"&#x263a;", u"\u263a"},
        {u"fish &", u"fish "},
        {u"&", u""},
        {u"&&ast;", u"&*"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Replaced(c.text), c.expected) << Utf16ToUtf8(c.text);
}

TEST(ReplaceHTMLEntities, CodePointAboveTheBasicPlaneBecomesASurrogatePair) {
    int32_t length = 0;
    // 0x1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, give 0xD83D and its lower ten,
    // 0x200, give 0xDE00. With the x that makes three units, since the length counts UTF-16 units
    // and not characters.
    EXPECT_EQ(Replaced(u"&#x1F600;x", &length), u"\xD83D\xDE00x");
    EXPECT_EQ(length, 3);
    // 128512 is the same code point in decimal, here ended by the end of the text instead of a
    // semicolon.
    EXPECT_EQ(Replaced(u"&#128512", &length), u"\xD83D\xDE00");
    EXPECT_EQ(length, 2);
}

// Gives each test a folder for its entity files. Codes loads into a list of its own, but some
// tests load into the global table that the replacement functions read, so TearDown has to put the
// default entries back.
class EntityFileTest : public TempFileFixture {
protected:
    EntityFileTest() : TempFileFixture(u"html_entities") {}
    // The code of each entry a user file of these bytes gives.
    std::vector<int32_t> Codes(const std::string& bytes, const std::string& what) {
        Write(u"list.txt", bytes);
        TEntityRecList list;
        EXPECT_TRUE(list.LoadedFromFile(Path(u"list.txt"))) << what;
        std::vector<int32_t> codes;
        for (int i = 0; i < list.Count(); ++i)
            codes.push_back(list.Entry(i).char_num);
        return codes;
    }
    void TearDown() override {
        // Without this, a table loaded by one test would still be in force for the tests that run
        // after it and expect the default entries.
        CreateDefaultEntityList();
        TempFileFixture::TearDown();
    }
};

TEST_F(EntityFileTest, UserEntityFileReplacesTheTable) {
    // Only two of the five lines give an entry: the comment, the name without an ampersand and the
    // name without a code are passed over. The lone byte EA is not valid UTF-8.
    Write(u"html_entities.txt", "; my entities\n&eacute;\t233\n&ecirc; \xEA\nbad 5\n&x\n");
    TEntityRecList& table = Global_EntityRecList();
    ASSERT_TRUE(table.LoadedFromFile(Path(u"html_entities.txt")));
    ASSERT_EQ(table.Count(), 2);
    EXPECT_EQ(table.Entry(0).human, u"&eacute;");
    EXPECT_EQ(table.Entry(0).char_num, 233);
    EXPECT_EQ(table.Entry(0).len, 8);
    EXPECT_EQ(table.Entry(1).char_num, 0xEA) << "a character taken as itself, from the system code page";
    // &ast; is in the default table but stays as written here, because the user's file takes the
    // place of the table and does not add to it.
    EXPECT_EQ(Replaced(u"caf&eacute; &ast;"), u"caf\u00e9 &ast;");
}

TEST_F(EntityFileTest, MissingOrTinyFilesAreRefused) {
    TEntityRecList list;
    // Filled first, so that the count of 0 at the end shows that a refused load clears the list
    // too.
    list.LoadUpDefaults();
    EXPECT_FALSE(list.LoadedFromFile(Path(u"absent.txt")));
    Write(u"one.txt", "x");
    EXPECT_FALSE(list.LoadedFromFile(Path(u"one.txt")));
    EXPECT_EQ(list.Count(), 0) << "loading a file empties the table first";
}

TEST_F(EntityFileTest, UserFilesAreSplitInEveryEncoding) {
    // Entries are parted by a comma, CR LF, U+2028 or LF. A comment runs past the comma to the end
    // of its line, so code 3 is missing from each result, and U+2028 ends that line, so 4 is read.
    // The one-byte row has no U+2028 and so no entry with code 4.
    const std::u16string text = u"&a; 1, &b; 2\r\n; comment, &c; 3\u2028&d; 4\n&e; 5";
    const struct {
        const char* what;
        std::string bytes;
        std::vector<int32_t> codes;
    } cases[] = {
        {"UTF-16LE", "\xFF\xFE" + Utf16LeBytes(text), {1, 2, 4, 5}},
        {"UTF-16BE", "\xFE\xFF" + Utf16BeBytes(text), {1, 2, 4, 5}},
        {"one-byte", "&a; 1, &b; 2\r\n; comment, &c; 3\n&e; 5", {1, 2, 5}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Codes(c.bytes, c.what), c.codes) << c.what;
}

// A user file of Greek characters reads alike in UTF-8 (with or without
// the signature) and UTF-16 of either order.
TEST_F(EntityFileTest, GreekCharactersAreTakenWholeFromEveryEncoding) {
    for (const auto& copy : test_support::EncodedCopies("&alpha; α\r\n&omega; ω\r\n"))
        EXPECT_EQ(Codes(copy.bytes, copy.encoding), (std::vector<int32_t>{0x3B1, 0x3C9})) << copy.encoding;
}

TEST(EscapeHTMLText, ReservedCharactersAndUpperLatinOneBecomeReferences) {
    EXPECT_EQ(EscapeHTMLText(u"a\\b \u00f1"), u"a&#92;b &#241;");
    EXPECT_EQ(EscapeHTMLText(u"\"<&>\" \u00e9\u0100"), u"&quot;&lt;&amp;&gt;&quot; &#233;\u0100");
}

TEST(TagsToColouredHTML, EachTagBecomesAColouredElement) {
    // The unfinished <i at the end is not a tag, so it gets neither colour nor escaping.
    EXPECT_EQ(TagsToColouredHTML(u"a <b> c <i", 0x0000FF),
              u"a <font color = \"#0000FF\">&lt;b&gt;</font> c <i");
}

} // namespace
} // namespace kn

namespace kn {
namespace {

TEST(DecodeHtmlEntities, NumericAndNamedReferencesBecomeTheirCharacters) {
    // Unlike ReplaceHTMLEntities, this decodes &amp;, keeps a lone & at the end, does not know
    // &ast; and minds the case of names. The row &amp;lt; shows that the text is decoded once
    // only: the result &lt; is not decoded again to <.
    const struct {
        const char16_t* text;
        const char16_t* expected;
    } cases[] = {
        {u"x &lt; y &#x41; &", u"x < y A &"},
        {u"&", u"&"},
        {u"AT&amp;T &quot;caf&eacute;&quot;", u"AT&T \"caf\u00e9\""},
        {u"&nbsp;&yuml;&hellip;&euro;", u"\u00a0\u00ff\u2026\u20ac"},
        {u"&amp;lt;", u"&lt;"},
        {u"&LT; &lt &unknown; &ast;", u"&LT; &lt &unknown; &ast;"},
        {u"&#0; &#xD800; &#x110000;", u"&#0; &#xD800; &#x110000;"},
        {u"&#x1F600;!", u"\xD83D\xDE00!"},
        {u"&&#65;", u"&A"},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeHtmlEntities(c.text), c.expected) << Utf16ToUtf8(c.text);
}

TEST_F(EntityFileTest, EntitiesToReadableWritesEachTableCharacterAsItsEntity) {
    // This is the reverse direction, with the text rewritten in place from the table in force,
    // here the default one.
    UnicodeString text = u"a<b> * c";
    EntitiesToReadable(text);
    EXPECT_EQ(text, u"a&lt;b&gt; &ast; c");
    UnicodeString empty;
    EntitiesToReadable(empty);
    EXPECT_EQ(empty, u"");

    Write(u"html_entities.txt", "&smile;\t128512\n&eacute;\t233\n");
    ASSERT_TRUE(Global_EntityRecList().LoadedFromFile(Path(u"html_entities.txt")));
    // The smiling face is two UTF-16 units but must match the single code 128512. The < stays as
    // it is, because the loaded table has no entry for it.
    text = u"\u00e9t\u00e9 \xD83D\xDE00 <";
    EntitiesToReadable(text);
    EXPECT_EQ(text, u"&eacute;t&eacute; &smile; <");
}

} // namespace
} // namespace kn

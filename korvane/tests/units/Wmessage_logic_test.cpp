/*
 * Checks the summary shown for a list loaded into the lemmatiser: its count, caption, help number
 * and the lines displayed. Each test writes a word list to a file, loads it into the slot given by
 * a tool and a kind, and then asks for the entries of that slot. The slots belong to the
 * lemmatiser and outlive a test, so the fixture empties them afterwards.
 */
#include "korvane/Wmessage_logic.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/rtl/utf16_bytes.h"
#include "platform/testing/temp_file_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kn {
namespace {

constexpr std::int32_t kLemmaKind = 0;
constexpr std::int32_t kStopKind = 2;
constexpr std::int32_t kRelationKind = 3;
constexpr std::uint32_t kEnglish = 0x0409;

// Lists of the lemmatiser loaded from files the test writes; every slot the
// test used is emptied again.
class LoadedListTest : public TempFileFixture {
protected:
    LoadedListTest() : TempFileFixture(u"wmessage_logic") {}
    // Two tools with four kinds each make eight slots. All are emptied, whichever ones the test
    // filled, because the empty-list test relies on finding nothing there.
    void TearDown() override {
        for (std::int32_t tool = 0; tool < 2; ++tool)
            for (std::int32_t kind = 0; kind < 4; ++kind)
                ClearOne(tool, kind);
        TempFileFixture::TearDown();
    }
    void Load(std::int32_t tool, std::int32_t kind, const std::u16string& text) {
        // The text is written as little-endian UTF-16 with its byte order mark. A result of -1
        // means the list was loaded, and a failed assertion leaves only this helper, so the
        // calling test still goes on.
        Write(u"list.txt", Utf16LeWithMark(text));
        ASSERT_EQ(LoadedOne(tool, Path(u"list.txt").c_str(), kind, nullptr, nullptr, nullptr, nullptr,
                            kEnglish, 0, false),
                  -1);
    }
    // `n` different words, one a line: "STOPAA", "STOPAB", ...
    static std::u16string Words(int n) {
        std::u16string text;
        for (int i = 0; i < n; ++i)
            text += u"STOP" + std::u16string{char16_t(u'A' + i / 26), char16_t(u'A' + i % 26)} + u"\r\n";
        return text;
    }
};

TEST_F(LoadedListTest, AListOfMoreThanFiftyShowsFiftyLinesThenEtcAndFiftyNoEtc) {
    const struct {
        int words;
        std::size_t lines;
        const char16_t* caption;
    } cases[] = {
        {75, 51, u"75 stop list entries found for Tindral"},
        {51, 51, u"51 stop list entries found for Tindral"},
        {50, 50, u"50 stop list entries found for Tindral"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        Load(1, kStopKind, Words(c.words));
        const TLoadedListEntries entries = LoadedListEntries(1, kStopKind);
        EXPECT_EQ(entries.count, c.words);
        EXPECT_EQ(entries.caption, c.caption);
        EXPECT_EQ(entries.help_context, 1460);
        ASSERT_EQ(entries.lines.size(), c.lines);
        EXPECT_EQ(entries.lines.front(), u"STOPAA");
        EXPECT_EQ(entries.lines[49], u"STOPBX");
        EXPECT_EQ(entries.lines.back() == u"etc.", c.words > 50);
    }
}

TEST_F(LoadedListTest, ALemmaListCountsPairsAndShowsEachHeadwordWithItsVariants) {
    // The count is of variants, not of lines: three for SING and one for RUN make 4. RUN comes
    // first in the result although it is second in the file, as the headwords are shown in
    // alphabetical order.
    Load(0, kLemmaKind, u"SING -> SANG, SUNG, SINGS\r\nRUN -> RAN\r\n");
    const TLoadedListEntries entries = LoadedListEntries(0, kLemmaKind);
    EXPECT_EQ(entries.count, 4);
    EXPECT_EQ(entries.caption, u"4 lemma pairs found for Voxtal");
    EXPECT_EQ(entries.help_context, 2780);
    EXPECT_EQ(entries.lines, (std::vector<UnicodeString>{u"RUN (RAN)", u"SING (SANG,SUNG,SINGS)"}));
}

TEST_F(LoadedListTest, ThousandsAreSeparatedInTheCaption) {
    std::u16string many;
    // Two letters give only 676 words, so a third is needed to keep 1,200 distinct; the last one,
    // i = 1199, is WBUD.
    for (int i = 0; i < 1200; ++i)
        many +=
            u"W" +
            std::u16string{char16_t(u'A' + i / 676), char16_t(u'A' + i / 26 % 26), char16_t(u'A' + i % 26)} +
            u"\r\n";
    Load(1, kStopKind, many);
    EXPECT_EQ(LoadedListEntries(1, kStopKind).caption, u"1,200 stop list entries found for Tindral");
}

TEST_F(LoadedListTest, AnEmptyListOrAnUnknownKindGivesNothing) {
    // The first two kinds exist but have nothing loaded for this tool, while 7 and -1 are no kinds
    // at all. Both give the same blank result, without even a caption saying zero.
    for (const std::int32_t kind : {kRelationKind, kLemmaKind, 7, -1}) {
        SCOPED_TRACE(kind);
        const TLoadedListEntries entries = LoadedListEntries(1, kind);
        EXPECT_EQ(entries.count, 0);
        EXPECT_TRUE(entries.caption.empty());
        EXPECT_TRUE(entries.lines.empty());
    }
}

} // namespace
} // namespace kn

/*
 * Checks how a typed marker is turned into its working form in a TText_segment_rec, and that
 * language details made current come back byte for byte. Records are filled with AB beforehand, so
 * that a byte the code fails to write, or should have left alone, can be seen.
 */
#include "korvane/language_helpers.h"
#include "sharedbuf/sharedbuf.h"

#include <cstring>
#include <gtest/gtest.h>

namespace kn {
namespace {

TText_segment_rec Filled(std::uint8_t byte) {
    TText_segment_rec r;
    std::memset(&r, byte, sizeof r);
    return r;
}

TEST(FillStandardTextMarker, StoresTheWorkFormOrOnlyTheAutoFlag) {
    // Inside a marker # becomes 1B and * becomes 1D, but a star in quotes stays a star. <Enter>
    // turns into a line break and <Tab> into a tab. With auto_process set the text is dropped; the
    // word auto alone does not set it. 120 characters are cut to 99, which leaves the last place
    // for the closing zero.
    const struct {
        bool auto_process;
        std::u16string text;
        std::u16string marker;
        bool has_wildcards;
    } cases[] = {
        {false, u"<p>#</p>", u"<p>\x1B</p>", true},
        {false, u"<p>#", u"<p>#", false}, // a wildcard at either end stays as typed
        {false, u"<h*d>",
         u"<h\x1D"
         u"d>",
         true},
        {false, u"\"*\"<Enter>x<Tab>", u"\"*\"\r\nx\t", false},
        {true, u"<p>", u"", false},
        {false, u"auto", u"auto", false},
        {true, u"auto", u"", false},
        {false, u"", u"", false},
        {false, std::u16string(120, u'x'), std::u16string(99, u'x'), false},
    };
    for (const auto& c : cases) {
        TText_segment_rec r = Filled(0xAB);
        FillStandardTextMarker(c.auto_process, 16, c.text, r);
        EXPECT_EQ(FixedWideText(r.marker), c.marker) << Utf16ToUtf8(c.text);
        EXPECT_EQ(r.has_wildcards, c.has_wildcards) << Utf16ToUtf8(c.text);
        EXPECT_EQ(r.auto_process, c.auto_process) << Utf16ToUtf8(c.text);
        EXPECT_EQ(r.spare, 0);
        // Zero even for short markers, although the record was full of AB.
        EXPECT_EQ(r.marker[99], 0);
    }
}

TEST(FillStandardTextMarker, OnlyMarkersFourteenToTwentyOneAreFilled) {
    const TText_segment_rec untouched = Filled(0xAB);
    // 13 and 22 lie just outside the range, and comparing all bytes shows that nothing was
    // written, not even a cleared flag.
    for (const Ttext_segments n : {13, 22, -1}) {
        TText_segment_rec r = untouched;
        FillStandardTextMarker(false, n, u"<p>", r);
        EXPECT_EQ(std::memcmp(&r, &untouched, sizeof r), 0) << n;
    }
    for (const Ttext_segments n : {14, 21}) {
        TText_segment_rec r = Filled(0xAB);
        FillStandardTextMarker(false, n, u"<p>", r);
        EXPECT_EQ(FixedWideText(r.marker), u"<p>") << n;
    }
}

TEST(LanguageDetails, TheDetailsMadeCurrentAreTheOnesReadBack) {
    SetupSharedbufSharing();
    Tfixed_lang_details32 greek{};
    greek.lcid = 0x0408;
    greek.win_codepage = 1253;
    greek.new_win_font.charset = 161;
    SetFixedWideText(greek.nome, u"Greek");
    ASSERT_TRUE(SetLanguageDetailsFrom(greek));
    // Filled with AB so that a partial copy cannot match. The comparison covers every byte of the
    // record.
    Tfixed_lang_details32 current;
    std::memset(&current, 0xAB, sizeof current);
    GetCurrentLanguageDetails(current);
    EXPECT_EQ(std::memcmp(&current, &greek, sizeof current), 0);

    // A copy that differs in lcid and name, to show that a second call replaces the details of the
    // first.
    Tfixed_lang_details32 english = greek;
    english.lcid = 0x0809;
    SetFixedWideText(english.nome, u"English");
    ASSERT_TRUE(SetLanguageDetailsFrom(english));
    GetCurrentLanguageDetails(current);
    EXPECT_EQ(current.lcid, 0x0809u);
    EXPECT_EQ(FixedWideText(current.nome), u"English");
}

} // namespace
} // namespace kn

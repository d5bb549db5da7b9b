// The text tag handler on small buffers: kept, excluded and translated tags
// from the hand-over files, text markers, sentence ends, ignore tags and the
// selected parts of a text.
#include "core/input/TagHandlingGeneral.h"
#include "genpack1/Kdef_selection.h"
#include "platform/win/char_classes.h"
#include "sharedbuf/sharedbuf.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kn {
namespace {

// The Windows language id of British English; it goes with code page 1252 into the lists and the
// handler alike.
constexpr uint32_t kEnglish = 0x0809;
constexpr uint16_t k1252 = 1252;

// A two-byte text with its kinds as the reader classifies them.
struct Buffer {
    // The kinds array has two zero entries beyond the text. Copying a Buffer copies both arrays,
    // which lets a test keep a snapshot and compare everything afterwards, those two entries
    // included.
    explicit Buffer(std::u16string_view s) : text(s), kinds(s.size() + 2, 0) {
        ClassifyUTF16(text.data(), text.size(), kinds.data());
    }
    // Counts text units, not kinds, which are two more.
    int32_t n() const { return int32_t(text.size()); }
    std::u16string text;
    std::vector<uint16_t> kinds;
};

class TagHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetupSharedbufSharing();
        // Two-byte text is the default here; a test on bytes sets 1 before it loads its lists.
        handler.CharSize = 2;
    }
    // Tags reach the handler through a file: the list saves itself and the handler then reads that
    // file. The assertions only leave this helper, so a test goes on after a failure here.
    void KeepTags(std::initializer_list<const char16_t*> tags) {
        TTagsToKeepList list(kEnglish, k1252);
        for (const char16_t* t : tags)
            list.AddTextItem(t);
        ASSERT_TRUE(list.SavedToTempfile());
        ASSERT_TRUE(handler.LoadFromSwapFile());
    }
    // The same way over a file as for kept tags, but with the exclude list and its own loading
    // call, so both lists can be loaded together.
    void ExcludeTags(std::initializer_list<const char16_t*> tags) {
        TTagsToDeleteList list(kEnglish, k1252);
        for (const char16_t* t : tags)
            list.AddTextItem(t);
        ASSERT_TRUE(list.SavedToTempfile());
        ASSERT_TRUE(handler.LoadExcludeTagListFromSwapFile());
    }
    void SetMarker(int marker, const char16_t* text) {
        TTextsett_rec32 settings;
        GetTextSettings(settings);
        // Markers are numbered from 14, so marker 18 lies in slot 4. The counts array is indexed
        // the same way.
        TText_segment_rec& seg = settings.standard_markers[size_t(marker - 14)];
        // The whole field is zeroed first, because the copy below brings no terminator and a
        // shorter text would keep the tail of a longer one.
        std::fill(std::begin(seg.marker), std::end(seg.marker), u'\0');
        std::copy_n(text, std::char_traits<char16_t>::length(text), seg.marker);
        // This changes the shared settings only; the handler takes them up at its next
        // LoadCurrentTextMarkers.
        SetTextSettings(settings);
    }

    TTextTagHandler handler{kEnglish, k1252};
};

TEST_F(TagHandlerTest, ExcludedTagIsBlankedWithWhatItEncloses) {
    ExcludeTags({u"<del>*</del>"});
    Buffer b(u"a <del>x y</del> b");
    handler.CheckBufferForTagFileMarkup(ttho_exclude, false, b.text.data(), b.kinds.data(), 1000, 0, b.n());
    // The tag with its contents fills positions 2 to 15, 5 + 3 + 6 = 14 units; with the space on
    // each side that makes 16.
    EXPECT_EQ(b.text, u"a" + std::u16string(16, u' ') + u"b");
    for (int i = 2; i < 16; ++i)
        EXPECT_EQ(b.kinds[size_t(i)], 2048) << i;
    // The space after the closing tag was there already, so it keeps its own kind.
    EXPECT_NE(b.kinds[16], 2048);
}

TEST_F(TagHandlerTest, ExcludeTagWithoutItsClosingPartBlanksNothing) {
    // Neither form applies: the first has no closing part in the list, and the text never closes
    // the del it opens.
    for (const char16_t* tag : {u"<br/>", u"<del>*</del>"}) {
        ExcludeTags({tag});
        Buffer b(u"a <br/> <del>x y b");
        const Buffer before = b;
        handler.CheckBufferForTagFileMarkup(ttho_exclude, false, b.text.data(), b.kinds.data(), 1000, 0,
                                            b.n());
        EXPECT_EQ(b.text, before.text) << Utf16ToUtf8(tag);
        EXPECT_EQ(b.kinds, before.kinds) << Utf16ToUtf8(tag);
    }
}

TEST_F(TagHandlerTest, KeptTagWithTrailingRunWildcardMarksEachTagUpToItsEnd) {
    KeepTags({u"<a>", u"<b>", u"<s*>"});
    Buffer b(u"x <s> y <s n=1> z <sec> w");
    const Buffer before = b;
    handler.CheckBufferForTagFileMarkup(ttho_keep, false, b.text.data(), b.kinds.data(), 1000, 0, b.n());
    EXPECT_EQ(b.text, before.text);
    for (size_t i = 0; i < b.text.size(); ++i) {
        const std::u16string_view s(b.text);
        // The tags stand at 2 to 4, 8 to 14 and 18 to 22. The wildcard also takes in the "ec" of
        // <sec>, so all three match the one entry.
        const bool in_tag = (i >= 2 && i <= 4) || (i >= 8 && i <= 14) || (i >= 18 && i <= 22);
        // The kind is 0x800 plus the place of the tag in the list, counted from one; <s*> is
        // third, hence 0x803.
        EXPECT_EQ(b.kinds[i], in_tag ? 0x803 : before.kinds[i]) << "at " << i << " '" << char(s[i]) << "'";
    }
}

TEST_F(TagHandlerTest, KeptTagBeyondTheClearingLimitIsLeftAlone) {
    KeepTags({u"<s*>"});
    Buffer b(u"<s n=123456789>");
    const Buffer before = b;
    // The tag has 15 units and the limit is 10, so its end is not reached and even its opening
    // stays unmarked.
    handler.CheckBufferForTagFileMarkup(ttho_keep, false, b.text.data(), b.kinds.data(), 10, 0, b.n());
    EXPECT_EQ(b.kinds, before.kinds);
}

TEST_F(TagHandlerTest, SectionTagsAreStoredWithTheirFilePositionsInOrder) {
    KeepTags({u"<sec> /description \"section\"", u"<pb> /play media", u"<i>"});
    TSectionStartsList starts;
    handler.BufsSectionStarts = &starts;
    handler.FileBytePos = 1000;
    Buffer b(u"<pb> x <sec> y <i> <sec>");
    handler.CheckBufferForTagFileMarkup(ttho_keep, true, b.text.data(), b.kinds.data(), 100, 4, b.n());
    ASSERT_EQ(starts.Count(), 3);
    // A position is FileBytePos plus the offset argument plus the place in the buffer: 1000 + 4 +
    // 7 = 1011 for the first <sec> and 1000 + 4 + 19 = 1023 for the second. The places are added
    // as units, not doubled for two-byte text. <i>, without a section description or media, is not
    // stored.
    const std::vector<std::pair<int32_t, std::u16string>> expected = {
        {1004, u"<pb>"}, {1011, u"<sec>"}, {1023, u"<sec>"}};
    for (int i = 0; i < 3; ++i) {
        TSectionTagRec rec;
        starts.GetASection(i, rec);
        EXPECT_EQ(rec.start_byte_position, expected[size_t(i)].first);
        EXPECT_EQ(rec.w, expected[size_t(i)].second);
    }
    EXPECT_LT(b.kinds[15], 0x800) << "a plain kept tag is not marked while section positions are stored";
}

TEST_F(TagHandlerTest, TextMarkerIsCountedAndMarkedAtEachOccurrence) {
    SetMarker(18, u"<head>");
    handler.LoadCurrentTextMarkers();
    TTagsFoundArray counts{};
    // The handler writes through this pointer, so the array has to live until the last call that
    // uses it.
    handler.ArrayOfTextMarkersFoundPtr = &counts;
    Buffer b(u"<head>One</head> x <head>Two");
    handler.CheckBufferForTextMarkerTags(b.text.data(), b.kinds.data(), b.n(), 100);
    EXPECT_EQ(counts[18 - 14], 2);
    for (const size_t at : {size_t(0), size_t(19)}) {
        // The first unit carries the marker number, 0x8800 + 18 = 0x8812, and the rest of the
        // marker plain 0x8800, so a reader can tell where each one starts.
        EXPECT_EQ(b.kinds[at], 0x8812);
        for (size_t i = at + 1; i < at + 6; ++i)
            EXPECT_EQ(b.kinds[i], 0x8800) << i;
        EXPECT_NE(b.kinds[at + 6] & 0x8800, 0x8800);
    }
}

TEST_F(TagHandlerTest, MarkerWithANumberWildcardNeedsDigits) {
    SetMarker(20, u"<s n=#>");
    handler.LoadCurrentTextMarkers();
    TTagsFoundArray counts{};
    handler.ArrayOfTextMarkersFoundPtr = &counts;
    Buffer b(u"<s n=12> a <s n=7> b");
    handler.CheckBufferForTextMarkerTags(b.text.data(), b.kinds.data(), b.n(), 100);
    EXPECT_EQ(counts[20 - 14], 2);
    // 0x8814 is 0x8800 plus marker 20. The second tag starts at 11, after 8 units of the first and
    // " a ".
    EXPECT_EQ(b.kinds[0], 0x8814);
    EXPECT_EQ(b.kinds[11], 0x8814);
    Buffer none(u"<s n=x> a");
    handler.CheckBufferForTextMarkerTags(none.text.data(), none.kinds.data(), none.n(), 100);
    // Back to zero from 2: the count belongs to the last buffer checked and does not add up over
    // calls.
    EXPECT_EQ(counts[20 - 14], 0);
}

TEST_F(TagHandlerTest, SentenceEndsAreFoundWhereTheNextLetterIsNotLowerCase) {
    // A tag or a closing quote between the stop and the next letter is passed over, and the mark
    // goes on the stop itself. A stop with no letter after it, as in "Done.", also counts, while
    // the one in 3.5 does not.
    const struct {
        const char16_t* text;
        int32_t ends;
        int at; // where 0x880F is written, -1 for none
    } cases[] = {
        {u"Stop! Go", 1, 4},      {u"Is it? yes", 0, -1},        {u"x.<b>Next", 1, 1},
        {u"3.5 Next", 0, -1},     {u"end.\" Next", 1, 3},        {u"etc. and it", 0, -1},
        {u"Done.", 1, 4},         {u"a\u3002B", 1, 1},           {u"No! \u201cwell", 0, -1},
        {u"caf\u00e9. Ou", 1, 4}, {u"\u00bfS\u00ed? no", 0, -1},
    };
    // Each text also stands at every place in a long line, in two-byte and,
    // where its letters fit, in one-byte form: long runs are passed over
    // in blocks, and an end must be found wherever a block boundary falls.
    for (const auto& c : cases)
        for (int32_t pad = 0; pad <= 40; pad += (pad < 2 ? 1 : 3)) {
            // The padding is 0, 1, 2, 5 and so on by threes up to 38. The spaces behind keep the
            // text from ending at the stop.
            const std::u16string line = std::u16string(size_t(pad), u' ') + c.text + std::u16string(20, u' ');
            const int at = c.at < 0 ? -1 : c.at + pad;
            Buffer b(line);
            const Buffer before = b;
            EXPECT_EQ(handler.AutoMarkSentenceEnds(b.text.data(), b.kinds.data(), b.n(), 30, true), c.ends)
                << Utf16ToUtf8(c.text) << " after " << pad;
            for (int i = 0; i < b.n(); ++i)
                EXPECT_EQ(b.kinds[size_t(i)], i == at ? 0x880F : before.kinds[size_t(i)])
                    << Utf16ToUtf8(c.text) << " after " << pad;
            // Units above 0xFF have no one-byte form, so the ideographic stop and the curly quote
            // are tried in two-byte text only.
            if (std::any_of(line.begin(), line.end(), [](char16_t u) { return u > 0xFF; }))
                continue;
            std::string bytes(line.begin(), line.end());
            // All kinds are zero in the one-byte form, so ends must be found from the bytes alone
            // and each kind other than the mark must stay 0.
            std::vector<uint16_t> kinds(bytes.size(), 0);
            EXPECT_EQ(
                handler.AutoMarkSentenceEnds(bytes.data(), kinds.data(), int32_t(bytes.size()), 30, false),
                c.ends)
                << Utf16ToUtf8(c.text) << " after " << pad << " in one byte";
            for (int i = 0; i < int(kinds.size()); ++i)
                EXPECT_EQ(kinds[size_t(i)], i == at ? 0x880F : 0)
                    << Utf16ToUtf8(c.text) << " after " << pad << " in one byte";
        }
}

// Long one-byte texts are looked through in stretches of some kilobytes:
// ends, tags holding stops and long runs without either fall at every
// place of a stretch's borders, and each text is marked as its two-byte
// form is, with three ends to a sentence group.
TEST_F(TagHandlerTest, SentenceEndsOfALongOneByteTextAreThoseOfItsTwoByteForm) {
    for (int32_t run = 1980; run <= 2130; run += 3) {
        std::string text;
        int32_t groups = 0;
        for (int32_t k = 0; k < 40; ++k, ++groups) {
            // The three ends are those of "Go.", "Why?" and "Yes!". The stops inside the tag and
            // those before "etc." and "and" do not count. The k % 7 leading spaces shift each
            // group against the borders.
            text += std::string(size_t(k % 7), ' ') + "Go. Next <a.b.c> it. etc. and Why? Yes! ";
            if (k % 9 == 4)
                text += "<" + std::string(size_t(20 + k % 5), '.') + "> ";
            // Groups 6, 19 and 32 get a long run without a stop, from 1986 units for the smallest
            // run and k = 6; the outer loop lengthens it by 3 at a time.
            if (k % 13 == 6)
                text += std::string(size_t(run + k), 'X') + " ";
        }
        std::vector<uint16_t> kinds(text.size(), 0);
        EXPECT_EQ(handler.AutoMarkSentenceEnds(text.data(), kinds.data(), int32_t(text.size()), 30, false),
                  3 * groups)
            << run;
        Buffer wide(std::u16string(text.begin(), text.end()));
        const Buffer before = wide;
        handler.AutoMarkSentenceEnds(wide.text.data(), wide.kinds.data(), wide.n(), 30, true);
        // The two-byte kinds start out classified, not zero, so a mark is recognised there by a
        // change from the snapshot.
        for (size_t i = 0; i < text.size(); ++i)
            ASSERT_EQ(kinds[i] == 0x880F, wide.kinds[i] != before.kinds[i]) << run << " at " << i;
    }
}

TEST_F(TagHandlerTest, SentenceEndsInOneByteText) {
    std::string text = "Stop! Go. on";
    std::vector<uint16_t> kinds(text.size(), 0);
    // Only the "!" at 4 counts; the stop at 8 is followed by a small letter.
    EXPECT_EQ(handler.AutoMarkSentenceEnds(text.data(), kinds.data(), int32_t(text.size()), 30, false), 1);
    EXPECT_EQ(kinds[4], 0x880F);
    EXPECT_EQ(kinds[8], 0);
}

TEST_F(TagHandlerTest, AutomaticSentenceEndMarkerCountsTheEnds) {
    // In marker 15 the word auto is not looked for in the text but switches on the search for
    // sentence ends. Their kind is 0x8800 + 15 = 0x880F.
    SetMarker(15, u"auto");
    handler.LoadCurrentTextMarkers();
    TTagsFoundArray counts{};
    handler.ArrayOfTextMarkersFoundPtr = &counts;
    Buffer b(u"One. Two! three");
    handler.CheckBufferForTextMarkerTags(b.text.data(), b.kinds.data(), b.n(), 30);
    // The stop after "One" counts; the "!" does not, as "three" begins with a small letter.
    EXPECT_EQ(counts[15 - 14], 1);
    EXPECT_EQ(b.kinds[3], 0x880F);
}

TEST_F(TagHandlerTest, IgnoreTagIsMarkedWithinTheLimitAndLeftBeyondIt) {
    // 25 units with its brackets, between the two limits of 20 and 30 used below.
    const std::u16string tag = u"<" + std::u16string(23, u'x') + u">";
    Buffer marked(u"a " + tag + u" b");
    handler.MarkUnwantedTags(u'<', u'>', marked.text.data(), marked.kinds.data(), marked.n(), true, 30);
    // Marking overwrites the brackets with numbers: the first holds the length, 25, and the last
    // the distance back to the first, 26 - 2 = 24. The units between stay readable.
    EXPECT_EQ(marked.text[2], 25);
    EXPECT_EQ(marked.text[26], 24);
    EXPECT_EQ(marked.text.substr(3, 23), std::u16string(23, u'x'));
    for (size_t i = 2; i <= 26; ++i)
        EXPECT_EQ(marked.kinds[i], 2048) << i;
    // From the marked first unit and the length the whole tag is built again, brackets included.
    EXPECT_EQ(handler.Above32PointerToWide(marked.text.data() + 2, 25), tag);

    Buffer blanked(u"a " + tag + u" b");
    const Buffer before = blanked;
    handler.BlankUnwantedTags(u'<', u'>', blanked.text.data(), blanked.kinds.data(), blanked.n(), true, 20);
    EXPECT_EQ(blanked.text, before.text);
    EXPECT_EQ(blanked.kinds, before.kinds);
}

TEST_F(TagHandlerTest, IgnoreTagCandidatesStopAtAnotherStartOrAnIgnoredCharacter) {
    Buffer b(u"a < b <c> d");
    handler.BlankUnwantedTags(u'<', u'>', b.text.data(), b.kinds.data(), b.n(), true, 100);
    // The "<" at 2 is given up when another start comes at 6 before any end, so only the three
    // units of <c> turn into spaces.
    EXPECT_EQ(b.text, u"a < b     d");
    Buffer stopped(u"<a b>");
    // An ignored kind inside the candidate, here on the space, breaks it off, and the tag stays
    // although its end is near.
    stopped.kinds[2] = 2048;
    handler.BlankUnwantedTags(u'<', u'>', stopped.text.data(), stopped.kinds.data(), stopped.n(), true, 100);
    EXPECT_EQ(stopped.text, u"<a b>");
}

// Tags of many lengths at every offset of the blocks the text is scanned in,
// in 16-bit and byte text; an ignored kind elsewhere leaves them alone.
TEST_F(TagHandlerTest, IgnoreTagsAreBlankedAnywhereInALongText) {
    const std::u16string text = u"ab <p> cd <hi rend=bold>x</hi> <s n=1> some text here "
                                u"<a-very-long-tag-name-in-it> e <unclosed f <g>h";
    const std::u16string blanked = u"ab     cd               x              some text here                   "
                                   u"           e <unclosed f    h";
    const std::u16string in_tags = u"---###----##############-#####-#######----------------##################"
                                   u"##########---------------###-";
    for (const bool ignored_elsewhere : {false, true}) {
        Buffer b(text);
        // Unit 1 lies outside every tag, so the result must be the same with it; the check of the
        // kinds below starts at 2 for this reason.
        if (ignored_elsewhere)
            b.kinds[1] = kKindIgnored;
        std::string narrow(text.begin(), text.end());
        // The byte text gets a copy of the classified kinds, so both widths start alike and can be
        // compared kind by kind at the end.
        std::vector<uint16_t> narrow_kinds = b.kinds;
        handler.BlankUnwantedTags(u'<', u'>', b.text.data(), b.kinds.data(), b.n(), true, 100);
        handler.BlankUnwantedTags(u'<', u'>', narrow.data(), narrow_kinds.data(), b.n(), false, 100);
        EXPECT_EQ(b.text, blanked);
        EXPECT_EQ(narrow, std::string(blanked.begin(), blanked.end()));
        EXPECT_EQ(narrow_kinds, b.kinds);
        // "<unclosed f " has no # in the map, because the start of <g> ends that candidate.
        for (size_t i = 2; i < text.size(); ++i)
            EXPECT_EQ(b.kinds[i] == kKindIgnored, in_tags[i] == u'#') << i;
    }
}

// Plain text, without an opening unit, is left as it was in both widths,
// ignored kinds in it or not.
TEST_F(TagHandlerTest, AChunkWithoutTagsIsLeftAsItWas) {
    const std::u16string text = u"plain words > and a closing unit, nothing to blank";
    for (const bool ignored_inside : {false, true}) {
        Buffer b(text);
        if (ignored_inside)
            b.kinds[3] = kKindIgnored;
        const Buffer before = b;
        std::string narrow(text.begin(), text.end());
        std::vector<uint16_t> narrow_kinds = b.kinds;
        handler.BlankUnwantedTags(u'<', u'>', b.text.data(), b.kinds.data(), b.n(), true, 100);
        // Marking is tried on the bytes and blanking on the two-byte text, so this checks both
        // routines on a chunk without an opening unit.
        handler.MarkUnwantedTags(u'<', u'>', narrow.data(), narrow_kinds.data(), b.n(), false, 100);
        EXPECT_EQ(b.text, before.text);
        EXPECT_EQ(b.kinds, before.kinds);
        EXPECT_EQ(narrow, std::string(text.begin(), text.end()));
        EXPECT_EQ(narrow_kinds, before.kinds);
    }
}

TEST_F(TagHandlerTest, KeepPairBlanksEverythingOutsideTheBody) {
    // Slots 15 and 16 hold the opening and the closing text of the pair. They take effect once
    // selecting within is on and the markers are loaded, in that order.
    ASSERT_TRUE(SetTextSelectWithinContext(15, StringToTSelectTextFile_RecW(u"<body>")));
    ASSERT_TRUE(SetTextSelectWithinContext(16, StringToTSelectTextFile_RecW(u"</body>")));
    SetTextSelectingWithin(true);
    handler.LoadCurrentTextMarkers();
    ASSERT_TRUE(handler.HandlingOnlyPartsOfText);
    Buffer b(u"head <body>text</body> tail");
    EXPECT_TRUE(handler.HandleOnlyPartsOfText(b.text.data(), b.kinds.data(), b.n()));
    // The opening tag is kept with the body but the closing one goes: units 15 to 26, its 7 and
    // the 5 of " tail", become 12 spaces.
    EXPECT_EQ(b.text, u"     <body>text" + std::u16string(12, u' '));
    for (int i = 0; i < b.n(); ++i) {
        if (i < 5 || i >= 15) {
            // Units cut here get kind 32, not the 2048 of blanked tags.
            EXPECT_EQ(b.kinds[size_t(i)], 32) << i;
        }
    }
    EXPECT_EQ(handler.Parts_of_text_counts().keep_count, 1);
    EXPECT_EQ(handler.Parts_of_text_counts().cut_count, 0);

    Buffer unmatched(u"no body here");
    // Without the pair nothing is kept: the whole buffer is blanked, the call still returns true
    // and the cut is counted.
    EXPECT_TRUE(handler.HandleOnlyPartsOfText(unmatched.text.data(), unmatched.kinds.data(), unmatched.n()));
    EXPECT_EQ(unmatched.text, std::u16string(12, u' '));
    EXPECT_EQ(handler.Parts_of_text_counts().cut_count, 1);
}

TEST_F(TagHandlerTest, CutStartOfLineRemovesLineNumbering) {
    // -2 blanks a number standing before a tab and leaves the tab, -1 blanks the first word with
    // the space after it, and a positive number blanks that many units of each line. Line breaks
    // and length stay as they were.
    const struct {
        int32_t how;
        const char16_t* text;
        const char16_t* expected;
    } cases[] = {
        {-2, u"12\tText\n7\tMore", u"  \tText\n \tMore"},
        {-1, u"12 Text\nA. Next", u"   Text\n   Next"},
        {3, u"abcdef\nghijk", u"   def\n   jk"},
    };
    for (const auto& c : cases) {
        SetCutStartOfTextLine(c.how);
        SetTextSelectingWithin(true);
        // The handler works from loaded settings, so each case has to load again after changing
        // them.
        handler.LoadCurrentTextMarkers();
        Buffer b(c.text);
        handler.HandleOnlyPartsOfText(b.text.data(), b.kinds.data(), b.n());
        EXPECT_EQ(b.text, c.expected) << c.how << " " << Utf16ToUtf8(c.text);
    }
}

TEST_F(TagHandlerTest, EntityIsTranslatedAndItsRestFilled) {
    TTagsToTranslateList entities(kEnglish, k1252);
    // The tag and its replacement go in as one item; #233 is the character code of é.
    entities.AddTextItem(u"&eacute; #233");
    ASSERT_TRUE(entities.SavedToTempfile());
    TTagsToTranslateList tool_list(kEnglish, k1252);
    ASSERT_TRUE(handler.LoadTranslationTagsFromSwapFile(&tool_list));
    Buffer b(u"caf&eacute; caf&eacute;");
    EXPECT_EQ(handler.CheckBufferForTranslationTags(b.text.data(), b.kinds.data(), b.n()), 2);
    // The entity has 8 units: one becomes é and 7 become spaces, so positions in the buffer do not
    // shift.
    EXPECT_EQ(b.text, u"caf\u00e9" + std::u16string(7, u' ') + u" caf\u00e9" + std::u16string(7, u' '));
    // The new letter gets its own class instead of the one the "&" had, so that caf and é can read
    // as one word.
    EXPECT_EQ(b.kinds[3], CharClass(u'\u00e9'));
    for (size_t i = 4; i < 11; ++i)
        EXPECT_EQ(b.kinds[i], 2048);
}

TEST_F(TagHandlerTest, ReloadEmptiesAListWhoseWantedCountIsBelowOne) {
    ExcludeTags({u"<del>*</del>"});
    KeepTags({u"<a>"});
    // Both lists are flagged as modified, but the exclude list has a wanted count of 0. It is
    // emptied although its file is still there, while the keep list is read again with its one
    // tag.
    SetTagsExcludeModified(true);
    SetTagsExcludeWanted(0);
    SetTagModified(true);
    SetTagsWanted(1);
    TTagsToTranslateList tool_list(kEnglish, k1252);
    handler.ReloadModifiedTagLists(&tool_list);
    EXPECT_TRUE(handler.ArrayOfTagFileExcludeTags.empty());
    EXPECT_EQ(handler.Count(), 1);
    Buffer b(u"<del>x</del>");
    const Buffer before = b;
    handler.CheckBufferForTagFileMarkup(ttho_exclude, false, b.text.data(), b.kinds.data(), 100, 0, b.n());
    EXPECT_EQ(b.text, before.text);
}

TEST_F(TagHandlerTest, TindralHandlerFindsKeptTagsInMarkedText) {
    TTindralTextTagHandler tindral(kEnglish, k1252);
    tindral.CharSize = 2;
    {
        TTagsToKeepList list(kEnglish, k1252);
        list.AddTextItem(u"<b>");
        ASSERT_TRUE(list.SavedToTempfile());
    }
    ASSERT_TRUE(tindral.LoadFromSwapFile());
    // Marking replaces the brackets in the text with numbers, so <b> would not be found in its
    // plain form. The loaded tags are converted to match, which has to come after loading and
    // before the search.
    tindral.ConvertToTag_on_in_sw_symbols();
    Buffer b(u"a <b> c");
    tindral.MarkUnwantedTags(u'<', u'>', b.text.data(), b.kinds.data(), b.n(), true, 100);
    tindral.CheckBufferForTagFileMarkup(ttho_keep, false, b.text.data(), b.kinds.data(), 100, 0, b.n());
    for (size_t i = 2; i <= 4; ++i)
        EXPECT_EQ(b.kinds[i], 0x801) << i;
}

TEST_F(TagHandlerTest, TagToDisplayPrefersTheDescriptionWhenAsked) {
    KeepTags({u"<hi rend=bold> /description \"highlight\"", u"<p>"});
    const TPointerAnd3Integersrec with = handler.TagToDisplay(0, true);
    // The description is shown in angle brackets in place of the tag. Without it, the text from
    // the second word on is given. v1 is the length in units.
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(with.p), size_t(with.v1)), u"<highlight>");
    const TPointerAnd3Integersrec second_word = handler.TagToDisplay(0, false);
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(second_word.p), size_t(second_word.v1)),
              u"rend=bold>");
    // An index past the two loaded tags gives a null pointer and length 0, so a caller checks
    // before reading.
    const TPointerAnd3Integersrec out = handler.TagToDisplay(5, false);
    EXPECT_EQ(out.p, nullptr);
    EXPECT_EQ(out.v1, 0);
}

TEST_F(TagHandlerTest, OneByteTextIsHandledLikeTwoByteText) {
    // Set before the lists are loaded, so that loading already knows the width of the text to be
    // searched.
    handler.CharSize = 1;
    KeepTags({u"<a>", u"<b>", u"<s*>"});
    ExcludeTags({u"<del>*</del>"});
    std::string text = "x <s n=1> <del>q</del> y";
    std::vector<uint16_t> kinds(text.size(), 0);
    // Excluding runs before keeping, on the same kinds, and both results stand side by side: 0x803
    // from 2 to 8, and 2048 from 10.
    handler.CheckBufferForTagFileMarkup(ttho_exclude, false, text.data(), kinds.data(), 100, 0,
                                        int32_t(text.size()));
    handler.CheckBufferForTagFileMarkup(ttho_keep, false, text.data(), kinds.data(), 100, 0,
                                        int32_t(text.size()));
    EXPECT_EQ(text, "x <s n=1>              y");
    EXPECT_EQ(kinds[2], 0x803);
    EXPECT_EQ(kinds[8], 0x803);
    EXPECT_EQ(kinds[10], 2048);
}

TEST_F(TagHandlerTest, KindRoutinesBlankShrinkAndClearNumbers) {
    Buffer b(u"don't stop");
    // A mark goes only where a letter stands on both sides, as with the apostrophe here; the kinds
    // decide, not the characters.
    handler.BlankOutMidWordPunctuation(b.text.data(), b.kinds.data(), C1_PUNCT, C1_ALPHA, b.n(), true);
    EXPECT_EQ(b.text, u"don t stop");

    // Marks in every slot of the eight-kind blocks and in the scalar tail,
    // at both ends (never blanked), an ignored one kept, and the same on a
    // byte text with the same kinds.
    Buffer runs(u".a.b,c d-e.f'g h.i-j,k l.m n-o.");
    runs.kinds[20] |= kKindIgnored; // the "," of "j,k"
    std::string narrow(runs.text.begin(), runs.text.end());
    handler.BlankOutMidWordPunctuation(runs.text.data(), runs.kinds.data(), C1_PUNCT, C1_ALPHA, runs.n(),
                                       true);
    EXPECT_EQ(runs.text, u".a b c d e f g h i j,k l m n o.");
    // The kinds of the first pass are used again, so blanking must leave them fit to find the same
    // marks in the byte text.
    handler.BlankOutMidWordPunctuation(narrow.data(), runs.kinds.data(), C1_PUNCT, C1_ALPHA, runs.n(), false);
    EXPECT_EQ(narrow, ".a b c d e f g h i j,k l m n o.");
    // Words of several letters over several blocks: only the marks within
    // a word go, never a letter between letters.
    Buffer words(u"well-known isn't half-baked, it's a.b.c all-in-one; x-");
    std::string narrow_words(words.text.begin(), words.text.end());
    const std::string blanked = "well known isn t half baked, it s a b c all in one; x-";
    handler.BlankOutMidWordPunctuation(words.text.data(), words.kinds.data(), C1_PUNCT, C1_ALPHA, words.n(),
                                       true);
    EXPECT_EQ(std::string(words.text.begin(), words.text.end()), blanked);
    handler.BlankOutMidWordPunctuation(narrow_words.data(), words.kinds.data(), C1_PUNCT, C1_ALPHA, words.n(),
                                       false);
    EXPECT_EQ(narrow_words, blanked);

    Buffer s(u"a-b-c");
    // The kind of the "-" is the one to drop. What remains moves to the front and the new length
    // is returned.
    EXPECT_EQ(handler.ShrinkOutUnwanteds(s.text.data(), s.kinds.data(), s.kinds[1], s.n(), true), 3);
    // The string object still has its old size of 5, so it is read through c_str, which needs a
    // zero after the third unit.
    EXPECT_EQ(std::u16string(s.text.c_str()), u"abc");

    Buffer nums(u"abc x1y 42");
    // Counts words, not digits: x1y goes as a whole because of its one digit, and 42 is the
    // second. Only the kinds are cleared.
    EXPECT_EQ(handler.RemoveNumbers(nums.kinds.data(), nums.n()), 2);
    for (size_t i : {4, 5, 6, 8, 9})
        EXPECT_EQ(nums.kinds[i], 0) << i;
    EXPECT_NE(nums.kinds[0], 0);
}

} // namespace
} // namespace kn

namespace kn {
namespace {

TEST_F(TagHandlerTest, WithoutItsHandOverFileTheHandlerMarksNothing) {
    KeepTags({u"<a>"});
    // The tag was already loaded by KeepTags, so a failed load must also empty the former list, or
    // <a> would still be marked below.
    std::remove(Utf16ToUtf8(handler.TempFilename()).c_str());
    EXPECT_FALSE(handler.LoadFromSwapFile());
    EXPECT_TRUE(handler.ArrayOfTagfileTags.empty());
    Buffer b(u"x <a> y");
    const Buffer before = b;
    handler.CheckBufferForTagFileMarkup(ttho_keep, false, b.text.data(), b.kinds.data(), 100, 0, b.n());
    EXPECT_EQ(b.kinds, before.kinds);
}

} // namespace
} // namespace kn

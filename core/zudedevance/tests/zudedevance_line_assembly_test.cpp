// Cutting, compacting and analysing zudedevance lines on small buffers whose
// kinds are classified as the text reader classifies them.
#include "core/input/TagHandlingGeneral.h"
#include "core/zudedevance/zudedevance_compact_sort_positions.h"
#include "core/zudedevance/zudedevance_line_assembly.h"
#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/TMS_utils.h"
#include "platform/testing/allocation_tracking.h"
#include "platform/win/char_classes.h"
#include "sharedbuf/sharedbuf.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kn {
namespace {

constexpr uint16_t kLetter = 0x0100;
constexpr uint16_t kControl = 0x0020;
constexpr uint16_t kBlank = 0x0048;

std::string Shown(std::u16string_view s) {
    std::string out;
    for (char16_t c : s)
        out += c == 0 ? '0' : c < 32 ? '^' : char(c);
    return out;
}

// A text with one kind per character, classified as UTF-16 text is, then
// with any kinds a case gives in place of those.
struct Buffer {
    explicit Buffer(std::u16string_view s, std::vector<uint16_t> given = {})
        : text(s), kinds(s.size() + 2, 0) {
        ClassifyUTF16(text.data(), text.size(), kinds.data());
        for (size_t i = 0; i < given.size(); ++i)
            if (given[i] != 0)
                kinds[i] = given[i];
        text.resize(text.size() + 3, u'\0'); // room for the UTF-16 line end
    }
    std::string Ansi() const {
        std::string a;
        for (char16_t c : text)
            a += char(c);
        return a;
    }
    int32_t n() const { return int32_t(kinds.size()) - 2; }
    std::u16string text;
    std::vector<uint16_t> kinds;
};

// The text of a line: 8-bit up to and including its terminator, UTF-16 up to
// and including the terminator after its two blanks.
std::u16string LineText(const void* line, bool wide) {
    std::u16string s;
    for (int32_t i = 0;; ++i) {
        const char16_t c = wide ? static_cast<const char16_t*>(line)[i]
                                : char16_t(static_cast<unsigned char>(static_cast<const char*>(line)[i]));
        s += c;
        if (c == 0)
            return s;
    }
}

TEST(CopyConcLineSpan, CompactsInPlaceInBothWidths) {
    const std::vector<uint16_t> crlf_kinds = {kLetter,  kLetter, kLetter, kControl, kControl, kControl,
                                              kControl, kBlank,  kBlank,  kLetter,  kLetter,  kLetter};
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<uint16_t> kinds;
        int32_t hit_start, hit_end;
        std::u16string line; // with its padding and terminator
        int32_t midpoint;
        std::vector<uint16_t> line_kinds; // empty: not checked
        int32_t consumed = -1;            // characters read when not all
    } cases[] = {
        {"line ends and blanks collapse",
         u"abc\r\n\r\n  def",
         crlf_kinds,
         9,
         12,
         u"abc def",
         4,
         {kLetter, kLetter, kLetter, kControl, kLetter, kLetter, kLetter}},
        {"marked tag codes become brackets, code 1 goes with its kind",
         u"\x19"
         u"b\x18\x01y",
         {0x0800, kLetter, 0x0800, 0x0800, kLetter},
         4,
         5,
         u"<b>y",
         3,
         {0x0800, kLetter, 0x0800, kLetter}},
        {"a text marker's first character keeps its own blank",
         u"a\r\rb",
         {kLetter, 0x880F, 0x880F, kLetter},
         3,
         4,
         u"a  b",
         3,
         {}},
        {"other line ends collapse", u"a\r\rb", {kLetter, kControl, kControl, kLetter}, 3, 4, u"a b", 2, {}},
        {"a hit at the first character", u"cat sat", {}, 0, 3, u"cat sat", 0, {}},
        {"a zero ends the line", std::u16string(u"ab\0cd", 5), {}, 3, 5, u"ab", 0, {}, 2},
    };
    for (const Case& c : cases)
        for (const bool wide : {false, true}) {
            Buffer b(c.text, c.kinds);
            int16_t white = -1;
            int32_t written = -1;
            std::string ansi = b.Ansi();
            void* line = wide ? static_cast<void*>(b.text.data()) : static_cast<void*>(ansi.data());
            const int32_t midpoint =
                CopyConcLineSpan(c.hit_start, c.hit_end, line, line, white, b.kinds.data(),
                                 b.kinds.data() + b.n(), b.kinds.data(), b.n(), wide, &written);
            const std::string name = std::string(c.name) + (wide ? " (UTF-16)" : " (8-bit)");
            EXPECT_EQ(midpoint, c.midpoint) << name;
            EXPECT_EQ(white, 0) << name;
            EXPECT_EQ(written, int32_t(c.line.size())) << name;
            // 8-bit lines keep the span's length; UTF-16 lines end in two blanks.
            const int32_t consumed = c.consumed < 0 ? b.n() : c.consumed;
            const std::u16string expected =
                wide ? c.line + u"  " + u'\0'
                     : c.line + std::u16string(size_t(consumed) - c.line.size(), u' ') + u'\0';
            EXPECT_EQ(Shown(LineText(line, wide)), Shown(expected)) << name;
            if (!c.line_kinds.empty()) {
                EXPECT_EQ(std::vector<uint16_t>(b.kinds.begin(), b.kinds.begin() + written), c.line_kinds)
                    << name;
            }
        }
}

// Long lines are compacted many characters at a time where nothing changes:
// each thing the compaction changes, put at every place around those blocks
// (a blank after a block that ends in one among them), changes the line as
// it does alone, in both widths, before the hit and after it.
TEST(CopyConcLineSpan, LongLinesCompactAlikeWhereverTheirChangesFallAmongBlocks) {
    // Words of 3 letters and single blanks: "abc def ghi ...".
    std::u16string filler;
    for (int w = 0; filler.size() < 80; ++w)
        filler +=
            std::u16string{char16_t(u'a' + w % 26), char16_t(u'b' + w % 25), char16_t(u'c' + w % 24), u' '};
    struct Change {
        const char* name;
        std::u16string put;  // inserted into the filler
        std::u16string kept; // what the line shows of it
        bool ends_line = false;
    };
    const Change changes[] = {
        {"two blanks", u"  ", u" "},
        {"a line end and a tab", u"\r\n\t", u" "},
        {"code 1", u"\x01", u""},
        {"marked tag codes", u"\x19i\x18", u"<i>"},
        {"a zero", std::u16string(1, u'\0'), u"", true},
    };
    for (const Change& change : changes)
        for (size_t at = 0; at + 1 < filler.size(); ++at)
            for (const bool hit_after : {true, false})
                for (const bool wide : {false, true}) {
                    // A three-letter word as the hit: the last one, or the
                    // first one when the change comes after it.
                    if (hit_after ? at + 4 > filler.size() : at < 4)
                        continue;
                    const std::u16string text = filler.substr(0, at) + change.put + filler.substr(at);
                    const auto hit_start = int32_t(hit_after ? text.size() - 4 : 0);
                    std::u16string expected = filler.substr(0, at) + change.kept;
                    if (!change.ends_line)
                        expected += filler.substr(at);
                    // The blank of the change joins a blank next to it.
                    for (size_t k = 1; k < expected.size(); ++k)
                        if (expected[k] == u' ' && expected[k - 1] == u' ')
                            expected.erase(k--, 1);
                    Buffer b(text);
                    std::string ansi = b.Ansi();
                    void* line = wide ? static_cast<void*>(b.text.data()) : static_cast<void*>(ansi.data());
                    int16_t white = -1;
                    int32_t written = -1;
                    const int32_t midpoint =
                        CopyConcLineSpan(hit_start, hit_start + 3, line, line, white, b.kinds.data(),
                                         b.kinds.data() + b.n(), b.kinds.data(), b.n(), wide, &written);
                    const std::string name = std::string(change.name) + " at " + std::to_string(at) +
                                             (hit_after ? "" : ", hit first") +
                                             (wide ? " (UTF-16)" : " (8-bit)");
                    ASSERT_EQ(written, int32_t(expected.size())) << name;
                    EXPECT_EQ(Shown(LineText(line, wide).substr(0, expected.size())), Shown(expected))
                        << name;
                    // Each letter's kind moves with it, those moved in a run
                    // as those moved one at a time.
                    const Buffer reference(expected);
                    for (size_t k = 0; k < expected.size(); ++k)
                        if (expected[k] >= u'a' && expected[k] <= u'z') {
                            ASSERT_EQ(b.kinds[k], reference.kinds[k]) << name << ", letter " << k;
                        }
                    if (!change.ends_line || !hit_after) {
                        EXPECT_EQ(midpoint, hit_after ? written - 4 : 0) << name;
                    }
                    EXPECT_EQ(white, 0) << name;
                }
}

TEST(CopyConcLineSpan, CountsWhiteSpaceInsideTheHitOnly) {
    Buffer b(u" red  \twine ");
    int16_t white = 0;
    const int32_t midpoint = CopyConcLineSpan(1, 11, b.text.data(), b.text.data(), white, b.kinds.data(),
                                              b.kinds.data() + b.n(), b.kinds.data(), b.n(), true);
    EXPECT_EQ(midpoint, 1);
    EXPECT_EQ(white, 3);
    EXPECT_EQ(Shown(LineText(b.text.data(), true)), Shown(std::u16string(u" red wine   ") + u'\0'));
}

TEST(BlankKindRunsOutsideSpan, BlanksMarkupOutsideTheHitAndMarksItInsideAndRightBefore) {
    // "x <b>y</b> <i>z</i>" with every tag ignored markup; the hit is "<i>z".
    Buffer b(u"x <b>y</b> <i>z</i>");
    for (int i : {2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 15, 16, 17, 18})
        b.kinds[size_t(i)] = kKindTagBase;
    const Buffer before = b;
    BlankKindRunsOutsideSpan(14, b.text.data(), b.kinds.data(), kKindTagBase, kDroppedCharacter, 1, b.n(),
                             true);
    for (int i = 0; i < b.n(); ++i) {
        const bool blanked = (i >= 2 && i <= 4) || (i >= 6 && i <= 9) || i >= 15;
        const bool before_hit = i >= 11 && i <= 13;
        EXPECT_EQ(b.text[size_t(i)], blanked ? kDroppedCharacter : before.text[size_t(i)]) << i;
        EXPECT_EQ(b.kinds[size_t(i)], before_hit ? kKindTagInHit : before.kinds[size_t(i)]) << i;
    }
}

// Markup is looked for many kinds at a time: one character of it is found
// wherever it falls in a long line, blanked outside the hit and marked in it.
TEST(BlankKindRunsOutsideSpan, FindsMarkupWhereverItFallsInALongLine) {
    const std::u16string letters(40, u'a');
    for (int32_t at = 0; at < 40; ++at) {
        Buffer b(letters);
        b.kinds[size_t(at)] = kKindTagBase;
        BlankKindRunsOutsideSpan(0, b.text.data(), b.kinds.data(), kKindTagBase, kDroppedCharacter, 1, b.n(),
                                 true);
        const bool in_hit = at == 0;
        EXPECT_EQ(b.text[size_t(at)], in_hit ? u'a' : kDroppedCharacter) << "at " << at;
        EXPECT_EQ(b.kinds[size_t(at)], in_hit ? kKindTagInHit : kKindTagBase) << "at " << at;
    }
}

// ---------------------------------------------------------------------------
// Cutting a hit's line out of a buffer

struct CutResult {
    std::u16string line;
    // What the cutter tells of the line's length.
    int32_t length = 0;
    int16_t midpoint = 0, blank_adjustment = 0;
    TLineLeftShortfall shortfall;
};

class LineCut : public ::testing::Test {
protected:
    CutResult Cut(Buffer& b, int32_t hit_at, int32_t hit_characters, int32_t length, bool wide = true,
                  int32_t spaces_in_sw = 0) {
        cutter.SetCharactersToSaveOnDisk(length);
        std::string ansi = b.Ansi();
        TLineSourceBuffer source;
        source.text = wide ? static_cast<void*>(b.text.data()) : static_cast<void*>(ansi.data());
        source.kinds = b.kinds.data();
        source.kinds_count = b.n();
        source.wide = wide;
        source.ignore_tags = ignore_tags;
        source.tags = tags;
        source.tags_wanted = tags != nullptr;
        source.tag_clearing_max = 100;
        TSearchFound_Rec found;
        found.start_of_text = source.text;
        found.hit_pos_in_wchar_kinds = hit_at;
        found.hit_characters = hit_characters;
        CutResult r;
        void* line = nullptr;
        cutter.CutZudedevanceLine(source, spaces_in_sw, found, r.shortfall, r.midpoint, r.blank_adjustment,
                                  line);
        r.line = LineText(line, wide);
        r.length = cutter.CutLineLength();
        Global_DeleteFuncts[wide](line);
        return r;
    }
    std::vector<TTagPositionRec> Tags() {
        std::vector<TTagPositionRec> found;
        auto add = [&](const TTagPositionRec& r) { found.push_back(r); };
        cutter.FindTagPositionsInLine(TTagPositionAppend::Of(add), tags);
        return found;
    }

    TZudedevanceLineCutter cutter;
    TIgnore_tag ignore_tags{};
    TTextTagHandler* tags = nullptr;
};

TEST_F(LineCut, TheLineStandsAroundTheHitOrStartsWithTheText) {
    const std::u16string text = u"one two three four five six seven eight";
    struct Case {
        const char* name;
        int32_t hit_at, hit_length, length;
        std::u16string line;
        int32_t midpoint, shortfall;
    } cases[] = {
        {"centred", 19, 4, 10, u"four five ", 5, 0},
        {"at the very first character", 0, 3, 10, u"one two th", 0, 5},
        {"within the first half line", 4, 3, 20, u"one two three four f", 4, 6},
        {"cut one kind before the buffer's end", 34, 5, 20, u"six seven eigh", 10, 0},
    };
    for (const Case& c : cases) {
        Buffer b(text);
        const CutResult r = Cut(b, c.hit_at, c.hit_length, c.length);
        EXPECT_EQ(Shown(r.line), Shown(c.line + u"  " + u'\0')) << c.name;
        EXPECT_EQ(r.midpoint, c.midpoint) << c.name;
        EXPECT_EQ(r.shortfall.shortfall, c.shortfall) << c.name;
        EXPECT_EQ(r.shortfall.half, c.midpoint) << c.name;
    }
}

TEST_F(LineCut, IgnoredMarkupLeavesTheLineButStaysRightBeforeTheHit) {
    SetupSharedbufSharing();
    ignore_tags[0] = u'<';
    ignore_tags[6] = u'>';
    TTextTagHandler handler(0x0809, 1252);
    struct Case {
        std::u16string text;
        int32_t hit_at;
        std::u16string line;
        int32_t midpoint;
        std::vector<std::pair<int16_t, int16_t>> runs; // position, length of kKindTagInHit runs
    } cases[] = {
        {u"x <b>y</b> z ", 11, u"x y z", 4, {}},
        {u"x <b>z ", 5, u"x <b>z", 5, {{2, 3}}},
    };
    for (const Case& c : cases)
        for (const bool wide : {true, false}) {
            Buffer b(c.text);
            handler.MarkUnwantedTags(u'<', u'>', b.text.data(), b.kinds.data(), b.n(), true, 100);
            const CutResult r = Cut(b, c.hit_at, 1, 40, wide);
            const std::u16string expected = wide ? c.line + u"  " + u'\0' : c.line;
            EXPECT_EQ(Shown(r.line.substr(0, expected.size())), Shown(expected)) << Shown(c.text);
            EXPECT_EQ(r.midpoint, c.midpoint) << Shown(c.text);
            std::vector<std::pair<int16_t, int16_t>> runs;
            for (const TTagPositionRec& t : Tags()) {
                EXPECT_EQ(t.tagnumber_1Based, kTagNumberInHit);
                runs.emplace_back(t.tag_position, t.used_length);
            }
            EXPECT_EQ(runs, c.runs) << Shown(c.text);
        }
}

TEST_F(LineCut, KeptTagsInTheSpanAreMarkedWhenTagsAreWanted) {
    SetupSharedbufSharing();
    TTagsToKeepList list(0x0809, 1252);
    list.AddTextItem(u"<w>");
    ASSERT_TRUE(list.SavedToTempfile());
    TTextTagHandler handler(0x0809, 1252);
    ASSERT_TRUE(handler.LoadFromSwapFile());
    handler.CharSize = 2;
    tags = &handler;
    Buffer b(u"the <w>cat sat ");
    const CutResult r = Cut(b, 7, 3, 20);
    EXPECT_EQ(Shown(r.line), Shown(std::u16string(u"the <w>cat sat  ") + u'\0'));
    const std::vector<TTagPositionRec> found = Tags();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].tag_position, 4);
    EXPECT_EQ(found[0].used_length, 3);
    EXPECT_EQ(found[0].tagnumber_1Based, 1);
    const TStoredTagRec& stored = handler.ArrayOfTagfileTags[0].FromSwapFile;
    EXPECT_EQ(found[0].tag_colours[0], stored.foreground_colour);
    EXPECT_EQ(found[0].tag_colours[1], stored.background_colour);
}

// The length the cutter tells is the line's characters before its 0, in
// both widths: an 8-bit line padded where its white space collapsed, a
// UTF-16 line with its two closing blanks, a line a 0 in the text ends, one
// cut short at the buffer's end and one that could not be cut.
TEST_F(LineCut, TheLengthOfACutLineIsItsCharactersBeforeItsZero) {
    struct Case {
        const char* name;
        std::u16string text;
        int32_t hit_at, hit_length, length;
    } cases[] = {
        {"plain words", u"one two three four five six seven eight", 19, 4, 20},
        {"white space collapsing", u"we drink red  \t\n\n  wine today and    then", 9, 3, 40},
        {"a 0 in the text", std::u16string(u"alpha beta\0gamma delta epsilon", 31), 6, 4, 30},
        {"cut at the buffer's end", u"six seven eight", 10, 5, 40},
        {"no hit to cut", u"six seven eight", -1, 3, 10},
    };
    for (const Case& c : cases)
        for (const bool wide : {false, true}) {
            Buffer b(c.text);
            const CutResult r = Cut(b, c.hit_at, c.hit_length, c.length, wide);
            EXPECT_EQ(std::size_t(r.length) + 1, r.line.size())
                << c.name << (wide ? ", UTF-16" : ", 8-bit") << ": " << Shown(r.line);
        }
}

TEST_F(LineCut, ThePhraseOverALineBreakIsOneCentreWord) {
    Buffer b(u"we drink red  \twine today ");
    const CutResult r = Cut(b, 9, 10, 30, true, 1);
    EXPECT_EQ(Shown(r.line), Shown(std::u16string(u"we drink red wine today  ") + u'\0'));
    EXPECT_EQ(r.blank_adjustment, 2);
    cutter.ComputeSortPositions(r.midpoint, r.blank_adjustment, 23, 10, false, {});
    const TDynamicArray_of_Collocate_pos& pos = cutter.SortPositions();
    EXPECT_EQ(pos[span_Centre].start_position, 0);
    EXPECT_EQ(pos[span_Centre].coll_length, 8);
    EXPECT_EQ(pos[span_R01].start_position, 9);
    EXPECT_EQ(pos[span_R01].coll_length, 5);
    EXPECT_EQ(pos[span_L01].start_position, -6);
}

TEST_F(LineCut, SettingTheLineLengthAllocatesNothing) {
    test_support::AllocationScope scope;
    TZudedevanceLineCutter fresh;
    fresh.SetCharactersToSaveOnDisk(1000);
    fresh.SetCharactersToSaveOnDisk(80);
    EXPECT_EQ(scope.Count(), 0u);
}

TEST_F(LineCut, CuttingAllocatesOnlyTheLine) {
    Buffer b(std::u16string(5000, u'a') + u" cat " + std::u16string(5000, u'b'));
    cutter.SetCharactersToSaveOnDisk(1000);
    TLineSourceBuffer source;
    source.text = b.text.data();
    source.kinds = b.kinds.data();
    source.kinds_count = b.n();
    source.wide = true;
    source.ignore_tags[0] = u'<';
    source.ignore_tags[6] = u'>';
    TSearchFound_Rec found;
    found.hit_pos_in_wchar_kinds = 5001;
    found.hit_characters = 3;
    TLineLeftShortfall shortfall;
    int16_t midpoint = 0, adjustment = 0;
    void* line = nullptr;
    test_support::AllocationScope scope;
    for (int i = 0; i < 10; ++i) {
        cutter.CutZudedevanceLine(source, 0, found, shortfall, midpoint, adjustment, line);
        cutter.ComputeSortPositions(midpoint, adjustment, 1000, 3, false, {});
        Global_DeleteFuncts[true](line);
    }
    // The line kinds are made at the first cut; then each cut makes its line alone.
    EXPECT_EQ(scope.Count(), 11u);
    EXPECT_EQ(midpoint, 500);
}

// ---------------------------------------------------------------------------
// Sort positions

class SortPositions : public ::testing::Test {
protected:
    // Lays the line and its kinds where a cut would leave them.
    void Line(std::u16string_view text, std::vector<uint16_t> given = {}) {
        Buffer b(text, given);
        cutter.SetCharactersToSaveOnDisk(int32_t(text.size()) + 10);
        std::copy(b.kinds.begin(), b.kinds.begin() + b.n(), cutter.LineKinds());
        length = int32_t(text.size());
    }
    TSortInfoRec At(int p) const { return cutter.SortPositions()[size_t(p)]; }

    TZudedevanceLineCutter cutter;
    int32_t length = 0;
};

struct PositionCase {
    int position;
    int16_t start, length;
    uint8_t barrier;
};

void ExpectPositions(const TDynamicArray_of_Collocate_pos& pos, std::initializer_list<PositionCase> cases) {
    for (const PositionCase& c : cases) {
        EXPECT_EQ(pos[size_t(c.position)].start_position, c.start) << "position " << c.position;
        EXPECT_EQ(pos[size_t(c.position)].coll_length, c.length) << "position " << c.position;
        EXPECT_EQ(pos[size_t(c.position)].barrier, c.barrier) << "position " << c.position;
    }
}

TEST_F(SortPositions, WordsAroundTheHitWithTheirBarriers) {
    Line(u"one, two three");
    cutter.ComputeSortPositions(9, 0, length, 5, false, {});
    ExpectPositions(cutter.SortPositions(), {{50, 0, 5, 0},
                                             {49, -4, 3, 0},
                                             {48, -9, 3, 1},
                                             {47, -9, 0, 0},
                                             {0, -9, 0, 0},
                                             {51, 5, 0, 0},
                                             {101, 5, 0, 0}});
}

TEST_F(SortPositions, TextMarkersAreTheStrongestBarrierOfTheirGap) {
    // "a, b. c d": the full stop ends a sentence, a paragraph end follows it.
    Line(u"a, b.\r c d", {0, 0, 0, 0, 0x880F, 0x8811});
    cutter.ComputeSortPositions(7, 0, length, 1, false, {});
    ExpectPositions(cutter.SortPositions(), {{50, 0, 1, 0}, {49, -4, 1, 3}, {48, -7, 1, 1}, {51, 2, 1, 0}});
    // From the other side the barrier of a word is that of the gap after it.
    cutter.ComputeSortPositions(0, 0, length, 1, false, {});
    ExpectPositions(cutter.SortPositions(), {{50, 0, 1, 1}, {51, 3, 1, 3}, {52, 7, 1, 0}, {53, 9, 1, 0}});
}

TEST_F(SortPositions, OuterPositionsGoToTheTargetNearestFirst) {
    std::u16string text;
    for (int i = 0; i < 16; ++i)
        text += char16_t(u'a' + i) + std::u16string(u" ");
    Line(text); // "a b c ... p", the hit "h" at 14
    cutter.SetOuterPositions({40, 62}, {50, 50}, {43, 57});
    TCompactSortPositions fixed;
    std::vector<TSortInfoRec> left, right;
    auto add_left = [&](const TSortInfoRec& r) { left.push_back(r); };
    auto add_right = [&](const TSortInfoRec& r) { right.push_back(r); };
    cutter.ComputeSortPositions(
        14, 0, length, 1, false,
        {&fixed, TSortInfoRecAppend::Of(add_left), TSortInfoRecAppend::Of(add_right)});
    for (int p = 45; p <= 55; ++p)
        EXPECT_EQ(fixed[size_t(p - 45)].start_position, (p - 50) * 2) << p;
    ASSERT_EQ(left.size(), 5u);
    EXPECT_EQ(left[0].start_position, -12); // "b", position 44
    EXPECT_EQ(left[1].start_position, -14); // "a", position 43
    EXPECT_EQ(left[2].start_position, -14); // nothing further: the line start
    EXPECT_EQ(left[2].coll_length, 0);
    ASSERT_EQ(right.size(), 7u);
    EXPECT_EQ(right[0].start_position, 12); // "n", position 56
    EXPECT_EQ(right[1].start_position, 14);
    EXPECT_EQ(right[2].start_position, 16); // "p", position 58
    EXPECT_EQ(right[3].start_position, 18); // the line end
    EXPECT_EQ(right[3].coll_length, 0);
}

TEST_F(SortPositions, TagCharactersStayOutOfLeftWordsButInRightOnes) {
    // "<s><w>the <w>cat <w>sat" with <s> tag 2 and <w> tag 1.
    const uint16_t s = kKindTagBase + 2, w = kKindTagBase + 1;
    Line(u"<s><w>the <w>cat <w>sat", {s, s, s, w, w, w, 0, 0, 0, 0, w, w, w, 0, 0, 0, 0, w, w, w});
    cutter.ComputeSortPositions(13, 0, length, 3, false, {});
    const TDynamicArray_of_Collocate_pos& pos = cutter.SortPositions();
    ExpectPositions(pos, {{50, 0, 3, 0}, {49, -7, 3, 0}, {48, -10, 0, 0}, {51, 4, 6, 0}});
    EXPECT_EQ(pos[49].Tag_number_1Based, 1);
    EXPECT_EQ(pos[48].Tag_number_1Based, 2); // the <s> run alone
    EXPECT_EQ(pos[51].Tag_number_1Based, 1);
    // A hit that begins with its tag keeps it when the search word has one.
    cutter.ComputeSortPositions(10, 0, length, 6, true, {});
    EXPECT_EQ(cutter.SortPositions()[50].start_position, 0);
    EXPECT_EQ(cutter.SortPositions()[50].coll_length, 6);
    cutter.ComputeSortPositions(10, 0, length, 6, false, {});
    EXPECT_EQ(cutter.SortPositions()[50].start_position, 3);
}

// ---------------------------------------------------------------------------
// Tag runs

TEST(FindTagPositionsInLine, RecordsEachRunWithItsNumberAndColours) {
    SetupSharedbufSharing();
    TTextTagHandler handler(0x0809, 1252);
    handler.ArrayOfTagfileTags.resize(2);
    handler.ArrayOfTagfileTags[1].FromSwapFile.foreground_colour = 0x123456;
    handler.ArrayOfTagfileTags[1].FromSwapFile.background_colour = 0x654321;
    const std::vector<uint16_t> kinds = {
        0x0400,  0x0400, kLetter, 0x0802,  0x0802, 0x0803,
        kLetter, 0x0800, 0x0800,                            // in-hit, tag 2, tag 3, ignored
        0x880F,  0x8800, 0x8800,  kLetter, 0x8811, kLetter, // a marker, a lone marker start
        0x0802,  0};
    std::vector<TTagPositionRec> runs;
    auto add = [&](const TTagPositionRec& r) { runs.push_back(r); };
    const bool tagfile = TZudedevanceLineCutter::FindTagPositionsInLine(
        TTagPositionAppend::Of(add), kinds.data(), kinds.data() + kinds.size(), &handler);
    EXPECT_TRUE(tagfile);
    const TColor fore = GetABaseTMSTextColour_TAGS(Global_TMSStyle);
    const TColor back = GetABaseTMSBackgroundColour_TAGS(Global_TMSStyle);
    struct Run {
        int16_t at, length, number;
        TColor fore, back;
    } expected[] = {{0, 2, 0x0400, fore, back},
                    {3, 2, 2, 0x123456, 0x654321},
                    {5, 1, 3, fore, back},
                    {9, 3, 0x080F, fore, back},
                    {15, 1, 2, 0x123456, 0x654321}};
    ASSERT_EQ(runs.size(), std::size(expected));
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].tag_position, expected[i].at) << i;
        EXPECT_EQ(runs[i].used_length, expected[i].length) << i;
        EXPECT_EQ(runs[i].tagnumber_1Based, expected[i].number) << i;
        EXPECT_EQ(runs[i].tag_colours[0], expected[i].fore) << i;
        EXPECT_EQ(runs[i].tag_colours[1], expected[i].back) << i;
    }
    runs.clear();
    EXPECT_FALSE(TZudedevanceLineCutter::FindTagPositionsInLine(TTagPositionAppend::Of(add), kinds.data(),
                                                                kinds.data() + 3, &handler));
    EXPECT_EQ(runs.size(), 1u);
}

// Plain stretches of a line are passed over several kinds at a time: a run
// anywhere in a long line, of each kind of mark, is still recorded.
TEST(FindTagPositionsInLine, FindsARunWhereverItFallsInALongLine) {
    SetupSharedbufSharing();
    TTextTagHandler handler(0x0809, 1252);
    for (const uint16_t mark : {uint16_t{0x0400}, uint16_t{0x0803}}) {
        for (int16_t at = 0; at < 40; ++at) {
            std::vector<uint16_t> kinds(40, kLetter);
            kinds[size_t(at)] = mark;
            std::vector<TTagPositionRec> runs;
            auto add = [&](const TTagPositionRec& r) { runs.push_back(r); };
            TZudedevanceLineCutter::FindTagPositionsInLine(TTagPositionAppend::Of(add), kinds.data(),
                                                           kinds.data() + kinds.size(), &handler);
            ASSERT_EQ(runs.size(), 1u) << mark << " at " << at;
            EXPECT_EQ(runs[0].tag_position, at);
            EXPECT_EQ(runs[0].used_length, 1);
        }
    }
}

TEST(ComputeTagSortNumbers, EachFixedPositionFindsTheNextRunEndingAtItsStart) {
    TFixedSortPositions fixed{};
    for (int f = 0; f < kFixedSortPositions; ++f)
        fixed[size_t(f)].start_position = int16_t((f - 5) * 10);
    // The midpoint is 60: words start at 10, 20, ... 110. Runs end at 40, 60,
    // 60 again (an earlier run matched already) and 90.
    const TTagPositionRec runs[] = {
        {3, 37, {}, 1, {}}, {4, 56, {}, 1, {}}, {2, 58, {}, 1, {}}, {5, 85, {}, 1, {}}};
    int16_t numbers[kFixedSortPositions];
    ComputeTagSortNumbers(60, fixed, runs, 4, numbers);
    const std::vector<int16_t> got(std::begin(numbers), std::end(numbers));
    EXPECT_EQ(got, (std::vector<int16_t>{0, 0, 0, 1, 0, 2, 0, 0, 4, 0, 0}));
}

} // namespace
} // namespace kn

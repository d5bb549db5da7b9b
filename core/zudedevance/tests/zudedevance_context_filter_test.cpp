// The context-word and exclusion-word filter over lines cut from small
// buffers: the window, its barriers, exact gaps, require-all, and where the
// context words found are recorded.
#include "core/zudedevance/zudedevance_context_filter.h"
#include "core/zudedevance/zudedevance_line_assembly.h"
#include "genpack1/Kdef_runwide.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/search_parsing.h"
#include "platform/rtl/ustring.h"
#include "platform/win/char_classes.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kn {
namespace {

// Checks which hits a context and exclusion filter lets through, on lines cut from short texts
// held in memory. A test fills the shared settings and exclusion window, then has the line cut
// around a hit, fills the word lists and runs the filter. The cut comes after the settings because
// the cutter is told the same spans that the filter later searches. The filter is built on the
// first run and then kept, so a loop that changes the settings or the line's width drops it before
// its next case.
constexpr uint32_t kEnglish = 0x0409;

// One hit's line, cut and analysed as the zudedevance search does, and a
// filter over it.
class ContextFilter : public ::testing::Test {
protected:
    // Cuts the line of the hit at `hit_at` out of `text` (a blank is appended,
    // as the reader does); `sentence_ends` get the sentence-end marker kind.
    void Hit(std::u16string text, int32_t hit_at, int32_t hit_length, bool wide = true,
             std::vector<int32_t> sentence_ends = {}) {
        text += u' ';
        // The kinds run two entries past the text and its added blank; kinds_count below leaves
        // those two out.
        std::vector<uint16_t> kinds(text.size() + 2, 0);
        ClassifyUTF16(text.data(), text.size(), kinds.data());
        // Done after ClassifyUTF16, which fills the same array and would overwrite the markers.
        // Each entry is a character index: 9 in "a cat sat. Then dog ran" is the full stop.
        for (int32_t at : sentence_ends)
            kinds[size_t(at)] = 0x880F;
        // Each UTF-16 unit is narrowed to one byte, which suits the plain ASCII texts used here.
        // Indexes stay the same, so one kinds array and one hit position serve both widths.
        std::string ansi(text.begin(), text.end());
        // Must come before wide_ changes: the old line has to be freed by the function for the
        // width it was allocated in.
        FreeLine();
        wide_ = wide;
        cutter.SetCharactersToSaveOnDisk(120);
        cutter.SetOuterPositions(settings.context_spans, exclusion_window, {span_L05, span_R05});
        // The source points into text and ansi, which end with this call; only the line cut from
        // them is kept.
        TLineSourceBuffer source;
        source.text = wide ? static_cast<void*>(text.data()) : static_cast<void*>(ansi.data());
        source.kinds = kinds.data();
        source.kinds_count = int32_t(text.size());
        source.wide = wide;
        TSearchFound_Rec found;
        found.hit_pos_in_wchar_kinds = hit_at;
        found.hit_characters = hit_length;
        TLineLeftShortfall shortfall;
        int16_t midpoint = 0, adjustment = 0;
        cutter.CutZudedevanceLine(source, 0, found, shortfall, midpoint, adjustment, line_);
        // Needs the midpoint and adjustment that the cut has just filled in, and measures the
        // finished line.
        cutter.ComputeSortPositions(midpoint, adjustment, Global_LengthFuncts[wide](line_), hit_length, false,
                                    {});
        // The record borrows the line and the cutter's sort positions, so it describes the latest
        // cut only; the next Hit frees this line.
        hit.line = line_;
        hit.line_capacity = cutter.LineBufferCharacters();
        hit.midpoint = midpoint;
        hit.sort_positions = &cutter.SortPositions();
    }
    void Items(TBaseSearchItems& items, std::initializer_list<const char16_t*> words) {
        items.Clear();
        for (const char16_t* w : words)
            items.AddedSearchWords(w);
    }
    // Runs the filter and checks it gave the line back whole.
    bool Passes() {
        // The text format follows the width of the last Hit, so Hit has to run first. A filter
        // that a test built itself is used as it is, and that test must set the language, format
        // and window on its own.
        if (!filter) {
            settings.lcid = kEnglish;
            settings.text_format = wide_ ? fc_UTF16 : fc_ANSI;
            filter = std::make_unique<TZudedevanceContextFilter>(settings, &context, &exclusion, nullptr);
            filter->SetExclusionWindow(exclusion_window);
        }
        // Compared over the buffer's full capacity rather than up to a terminator, so a character
        // changed during the search and not put back shows up anywhere in the buffer.
        const std::u16string before = LineNow();
        const bool passes = filter->HitPassesContextAndExclusion(hit, search_word);
        EXPECT_EQ(LineNow(), before);
        return passes;
    }
    std::u16string LineNow() const {
        std::u16string s;
        // The 8-bit characters go through unsigned char so that one above 127 is not sign-extended
        // when widened.
        for (int32_t i = 0; i < hit.line_capacity; ++i)
            s += wide_ ? static_cast<const char16_t*>(line_)[i]
                       : char16_t(static_cast<unsigned char>(static_cast<const char*>(line_)[i]));
        return s;
    }
    void FreeLine() {
        if (line_ != nullptr)
            Global_DeleteFuncts[wide_](line_);
        // Cleared so that TearDown, or a second Hit, does not free the same line twice.
        line_ = nullptr;
    }
    void TearDown() override { FreeLine(); }

    TZudedevanceLineCutter cutter;
    TContextFilterSettings settings;
    // Starts as the centre alone. Hit passes it to the cutter and Passes to the filter, so a test
    // widens it before either.
    Tdouble_colloc_span exclusion_window{span_Centre, span_Centre};
    TContextWordItems context{TIgnore_tag{}, kEnglish, true};
    TExclusionWordItems exclusion{TIgnore_tag{}, kEnglish, true};
    TSearch_word_format_rec search_word;
    std::unique_ptr<TZudedevanceContextFilter> filter;
    TContextFilterLine hit;

private:
    void* line_ = nullptr;
    bool wide_ = true;
};

TEST_F(ContextFilter, AnExactGapAcceptsTheContextWordOnlyThatManyWordsAway) {
    struct Case {
        const char16_t* word;
        bool exact;
        bool passes;
    } cases[] = {
        {u"on", true, true},   // two words right of the node
        {u"big", true, false}, // three words right
        {u"big", false, true}, // anywhere in the window when no position is required
        {u"a", true, false},   // left of the node
    };
    for (const Case& c : cases)
        for (const bool wide : {true, false}) {
            settings.with_context = true;
            settings.context_spans = {span_L05, span_R05};
            settings.context_exact_gap_required = 2;
            // The width changes from turn to turn, and only a newly built filter takes up the new
            // text format.
            filter.reset();
            Hit(u"a cat sat on big mats", 2, 3, wide);
            Items(context, {c.word});
            context.require_one_context_word_position = c.exact;
            EXPECT_EQ(Passes(), c.passes) << Utf16ToUtf8(c.word) << (wide ? " UTF-16" : " 8-bit");
        }
}

TEST_F(ContextFilter, AnExclusionWordAnywhereInItsWindowDropsTheHit) {
    settings.with_exclusion = true;
    settings.with_context = true;
    settings.context_spans = {span_L05, span_R05};
    exclusion_window = {span_L05 + 2, span_R05 - 2}; // three words each side
    // "sat" stands next to the hit in each case, so the context condition is met and the exclusion
    // word alone decides.
    Items(context, {u"sat"});
    struct Case {
        const char16_t* exclusion_word;
        bool passes;
    } cases[] = {{u"xx", false}, {u"zz", false}, {u"gone", false}, {u"far", true}, {u"ww", true}};
    // Counting out from cat, xx and gone are the third words on their sides and drop the hit; ww
    // and far are the fourth and leave it.
    for (const Case& c : cases) {
        filter.reset();
        Hit(u"ww xx yy zz cat sat by gone far", 12, 3);
        Items(exclusion, {c.exclusion_word});
        EXPECT_EQ(Passes(), c.passes) << Utf16ToUtf8(c.exclusion_word);
    }
}

TEST_F(ContextFilter, AnExclusionWordWithATagIsSoughtInTheTagMarkedWindow) {
    settings.with_exclusion = true;
    exclusion_window = {span_L05, span_R05};
    TIgnore_tag ignore{};
    ignore[0] = u'<';
    ignore[6] = u'>';
    // A list of its own, because the fixture's exclusion list was made with an empty ignore record
    // and could not be given these tag marks afterwards.
    TExclusionWordItems tagged(ignore, kEnglish, true);
    tagged.AddedSearchWords(u"<i>sat");
    ASSERT_TRUE(tagged.GetPtr(0)->contains_a_tag);
    for (const auto& [text, passes] :
         {std::pair{u"a cat <i>sat</i> here", false}, std::pair{u"a cat sat here", true}}) {
        settings.lcid = kEnglish;
        settings.text_format = fc_UTF16;
        // Built by hand because Passes would hand over the fixture's exclusion list instead of the
        // tagged one. The second text has sat in the same place without its tag and passes, so the
        // tag is part of the match.
        filter = std::make_unique<TZudedevanceContextFilter>(settings, &context, &tagged, nullptr);
        filter->SetExclusionWindow(exclusion_window);
        Hit(text, 2, 3);
        EXPECT_EQ(Passes(), passes) << Utf16ToUtf8(text);
    }
}

TEST_F(ContextFilter, RequireAllNeedsEveryContextWordInTheWindow) {
    settings.with_context = true;
    settings.context_spans = {span_L05, span_R05};
    struct Case {
        const char16_t* text;
        bool require_all;
        bool passes;
    } cases[] = {
        {u"the cat sat on a mat", true, true},
        {u"the cat sat on a rug", true, false},
        {u"the cat ran on a mat", true, false}, // the first word missing, the last there
        {u"the cat sat on a rug", false, true},
        {u"the cat sat on a big old red mat", true, false}, // mat lies beyond R05
    };
    // In the last case sat is R01 but mat is the seventh word to the right, two beyond the window.
    // With require-all off, sat alone is enough for the text ending in rug.
    for (const Case& c : cases) {
        filter.reset();
        Hit(c.text, 4, 3);
        Items(context, {u"sat", u"mat"});
        context.require_all_context_words = c.require_all;
        EXPECT_EQ(Passes(), c.passes) << Utf16ToUtf8(c.text) << " " << c.require_all;
    }
}

TEST_F(ContextFilter, TheWindowEndsAtASentenceEndWhenAskedTo) {
    settings.with_context = true;
    settings.context_spans = {span_L05, span_R05};
    for (const auto& [stop_at, passes] :
         {std::pair{coll_stop_none, true}, std::pair{coll_stop_sentence, false},
          std::pair{coll_stop_paragraph, true}}) {
        settings.context_stop_at = stop_at;
        filter.reset();
        // dog is only the third word to the right, well inside R05, so the marker at the full stop
        // is what hides it. A paragraph stop does not heed a sentence marker.
        Hit(u"a cat sat. Then dog ran", 2, 3, true, {9});
        Items(context, {u"dog"});
        EXPECT_EQ(Passes(), passes) << int(stop_at);
    }
    // On the left the window starts after the boundary.
    settings.context_stop_at = coll_stop_sentence;
    filter.reset();
    Hit(u"dog ran. A cat sat", 11, 3, true, {7});
    Items(context, {u"dog"});
    EXPECT_FALSE(Passes());
}

TEST_F(ContextFilter, ContextWordsFoundAreRecordedAsPositionsOfTheLine) {
    settings.with_context = true;
    settings.context_spans = {span_L05, span_R05};
    struct Case {
        const char16_t* word;
        uint8_t span;
        int16_t length;
    } cases[] = {{u"sat", span_R01, 3}, {u"mat*", span_R04, 4}, {u"the", span_L01, 3}, {u"one", span_L02, 3}};
    for (const Case& c : cases) {
        filter.reset();
        Hit(u"one the cat sat on a mats", 8, 3);
        Items(context, {c.word});
        // An assertion, since the span and the recorded positions read below belong to a hit that
        // passed.
        ASSERT_TRUE(Passes()) << Utf16ToUtf8(c.word);
        EXPECT_EQ(filter->ContextWordSpan(), c.span) << Utf16ToUtf8(c.word);
        ASSERT_EQ(filter->OtherContextWords().size(), 1u) << Utf16ToUtf8(c.word);
        const TSortInfoRec& rec = filter->OtherContextWords()[0];
        EXPECT_EQ(rec.coll_length, c.length) << Utf16ToUtf8(c.word);
        // Checked against the cutter's own position for the same span: for "sat", the filter's
        // record must start where R01 does.
        EXPECT_EQ(rec.start_position, cutter.SortPositions()[c.span].start_position) << Utf16ToUtf8(c.word);
    }
}

TEST_F(ContextFilter, ASearchWordsOwnContextWordsApplyWithContextOff) {
    UnicodeString typed = u"cat context:=dog[[0,3]]";
    // The context word comes in with the search word, which Passes gives to the filter; the
    // fixture's context list stays empty. As the cases show, [[0,3]] takes no words on the left
    // and three on the right: dog passes at R03 and fails at R04.
    Parsed_SearchWord(TIgnore_tag{}, typed, search_word);
    ASSERT_TRUE(search_word.has_file_based_context_word);
    for (const auto& [text, passes] :
         {std::pair{u"the cat saw a dog", true}, std::pair{u"a dog saw the cat", false},
          std::pair{u"the cat saw a big dog", false}}) {
        filter.reset();
        Hit(text, std::u16string_view(text).find(u"cat"), 3);
        EXPECT_EQ(Passes(), passes) << Utf16ToUtf8(text);
    }
}

TEST_F(ContextFilter, WithBothOffEveryHitPassesAndTheLineIsNotTouched) {
    Hit(u"a cat sat", 2, 3);
    // Either list would drop this hit if it were consulted: dog is missing from the line and sat
    // is in it.
    Items(context, {u"dog"});
    Items(exclusion, {u"sat"});
    EXPECT_TRUE(Passes());
    EXPECT_EQ(filter->ContextEngine(), nullptr);
    EXPECT_EQ(filter->ExclusionEngine(), nullptr);
    EXPECT_EQ(filter->ContextWordSpan(), 0);
}

TEST_F(ContextFilter, TheJumpToPositionIsKeptAcrossTheFilter) {
    settings.with_context = true;
    settings.context_spans = {span_L05, span_R05};
    Hit(u"a cat sat", 2, 3);
    Items(context, {u"a"});
    // Set after the cut and just before the filter runs, so what is read back shows the filter's
    // effect on this global alone.
    Global_LowestJumpTo = 7;
    const bool passes = Passes();
    const int32_t jump_to = Global_LowestJumpTo;
    // Put back to 0 before the checks, as the global outlives this test and later searches would
    // see the 7.
    Global_LowestJumpTo = 0;
    EXPECT_TRUE(passes); // the window was searched from its start
    EXPECT_EQ(jump_to, 7);
}

} // namespace
} // namespace kn

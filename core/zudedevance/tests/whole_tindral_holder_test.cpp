// The zudedevance holder: zudedevances made over text files the tests write
// (and over samples/), the notes of a run, the display toggles, merging two
// zudedevances, and the ".tdr" file saved and read back.
#include "core/input/TagHandlingGeneral.h"
#include "core/input/shared_chosen_files.h"
#include "core/shell/tests/log_capture.h"
#include "core/zudedevance/collocate_list.h"
#include "core/zudedevance/tests/zudedevance_test_holder.h"
#include "core/zudedevance/tests/zudedevance_texts_fixture.h"
#include "core/zudedevance/timeline_list.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_clusters.h"
#include "core/zudedevance/zudedevance_patterns.h"
#include "core/zudedevance/zudedevance_plot_list.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/my_types_mini.h"
#include "platform/testing/temp_file_fixture.h"
#include "sharedbuf/sharedbuf.h"

#include <bit>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <sys/time.h>
#include <vector>

namespace kn {
namespace whole_tindral_holder_test {

// Words "w1 w2 ..." with the given 1-based word numbers replaced.
std::string Words(std::int32_t count, const std::vector<std::pair<std::int32_t, std::string>>& replaced) {
    // Builds the text word by word, so the word numbers in replaced count from 1 and a number
    // outside 1 to count is silently ignored. Words(3, {{2, "cat"}}) gives "w1 cat w3"; a count of
    // 0 gives an empty string. No blank follows the last word, which is why callers add " dog"
    // with its own leading blank.
    std::string out;
    for (std::int32_t n = 1; n <= count; ++n) {
        std::string word(1, 'w');
        word += std::to_string(n);
        // The whole list is scanned for each word without stopping at a match, so if two pairs
        // carry the same number the later one wins. The pairs need no particular order.
        for (const auto& [at, w] : replaced)
            if (at == n)
                word = w;
        if (n > 1)
            out += ' ';
        out += word;
    }
    return out;
}

// A text of 20 words with the word at the given places.
std::string TextWith(const std::string& word, const std::vector<std::int32_t>& places) {
    // Turns the places into number and word pairs for Words. The text is fixed at 20 words, so a
    // place above 20 would add no hit and leave a test counting one line too few.
    std::vector<std::pair<std::int32_t, std::string>> at;
    for (std::int32_t p : places)
        at.emplace_back(p, word);
    return Words(20, at);
}

// Common ground of the tests: a test adjusts conc, writes its texts with Choose, then gets a
// holder from NewHolder, which hands conc to the shared settings first. The tag handler in tags
// belongs to the fixture, and holders receive just a plain pointer to it.
class WholeTindralHolderTest : public test_support::TZudedevanceTextsFixture {
protected:
    WholeTindralHolderTest() : TZudedevanceTextsFixture(u"whole_tindral_holder") {}

    // The base is set up first, then conc is filled afresh, so a test that changes a field such as
    // entries_wanted_per_sw starts from the same values as the others.
    void SetUp() override {
        TZudedevanceTextsFixture::SetUp();
        conc = test_support::EveryHitConcSettings();
    }
    // The panic state is global and outlives the test object. It is put back before the base
    // cleans up, so that a run stopped in one test cannot leave the next one in a stopped state.
    void TearDown() override {
        global_panic_state = panic_no_panic;
        TZudedevanceTextsFixture::TearDown();
    }

    // Storing conc in the shared settings comes before construction, so changes to conc must be
    // made before this call. Since the shared settings are overwritten on every call, a second
    // NewHolder in a test also resets what another holder's toggles put there. The holder gets the
    // raw pointer of tags, which must stay alive as long as the holder.
    std::unique_ptr<T_WholeTindralHolder> NewHolder() {
        SetConcSaveRec(conc);
        return std::make_unique<T_WholeTindralHolder>(lt_zudedevance_list, nullptr, tags.get(), false, false);
    }
    // Writes the texts and chooses them in order.
    std::unique_ptr<TKNFileDetails> Choose(const std::vector<std::pair<std::u16string, std::string>>& texts) {
        // The order of texts is the order of choosing, and the tests rely on it when they check
        // file numbers. A file that cannot be added is reported but does not stop the test, so the
        // returned list may then be shorter than texts.
        auto chosen = std::make_unique<TKNFileDetails>(false, tt_tindral);
        for (const auto& [name, bytes] : texts) {
            Write(name, bytes);
            EXPECT_TRUE(chosen->ToolAddAFile(Path(name)));
        }
        return chosen;
    }
    // The last three arguments are the same at every call, so two results can be compared byte for
    // byte without those arguments making a difference. A failed save is recorded and the file is
    // still read, so later comparisons may fail as well.
    std::string SaveBytes(T_WholeTindralHolder& holder, std::u16string_view name) {
        EXPECT_TRUE(holder.SaveToFile(Path(name), 600, 800, 96));
        return Read(name);
    }
    // Success is the b1 member of the returned record, reduced here to a bool so that tests can
    // expect true or false directly.
    bool ReadFile(T_WholeTindralHolder& holder, std::u16string_view name) {
        return holder.ReadWholeFromFile(Path(name), tt_tindral).b1 != 0;
    }
    // Cuts the folder off each name, because the texts lie in a temporary folder whose path the
    // expected values cannot spell out. The list's order is kept, so comparing with a vector also
    // checks the order.
    static std::vector<UnicodeString> Names(const TTindralFilenamelist& list) {
        std::vector<UnicodeString> names;
        for (std::int32_t i = 0; i < list.Count(); ++i)
            names.push_back(ExtractFileName(list.GetFullFilename(i, false)));
        return names;
    }
    // The same for the texts without lines, whose list gives its names through entries instead of
    // GetFullFilename.
    static std::vector<UnicodeString> Names(const TUnusedFileList& list) {
        std::vector<UnicodeString> names;
        for (std::int32_t i = 0; i < list.Count(); ++i)
            names.push_back(ExtractFileName(list.GetEntry(i).filename));
        return names;
    }
    // Looks for text anywhere within a note, not for a whole note. A search for "3 entries found"
    // would therefore also be met by "13 entries found", so an expected text has to be long enough
    // to be unmistakable.
    static bool NotesHold(T_WholeTindralHolder& holder, const UnicodeString& text) {
        for (std::int32_t i = 0; i < holder.MainNotes().Count(); ++i)
            if (holder.MainNotes().Strings(i).find(text) != UnicodeString::npos)
                return true;
        return false;
    }

    // The settings the next holder will start from. A change here reaches the shared settings at
    // the next NewHolder, or at once if the test calls SetConcSaveRec itself.
    TConcSettingsRec32 conc{};
};

// ---------------------------------------------------------------------------
// Making a zudedevance

TEST_F(WholeTindralHolderTest, TheDateColumnShowsTheTimeOfDayTheTextWasWritten) {
    // A text last written at 07:06 local time, and one at midnight.
    struct Case {
        const char16_t* name;
        int hour;
        int minute;
        UnicodeString shown;
    };
    // As the suite writes a date and time (the chooser's dates).
    const auto shown = [](int hour, int minute) {
        // The expected text is made with the user's format settings instead of being written out,
        // so the test holds whatever date and time format is in force. Date and time are added
        // together: for midnight the time part adds nothing to the date, which is the edge the
        // second case covers.
        return u"Date: " +
               FormatDateTime(u"ddddd t",
                              EncodeDate(2026, 12, 16) + EncodeTime(static_cast<std::uint16_t>(hour),
                                                                    static_cast<std::uint16_t>(minute), 0, 0),
                              UserDefaultFormatSettings);
    };
    for (const Case& c :
         {Case{u"morning.txt", 7, 6, shown(7, 6)}, Case{u"midnight.txt", 0, 0, shown(0, 0)}}) {
        Write(c.name, TextWith("cat", {2}));
        std::tm when{};
        // tm_year counts from 1900, so this stores 126. In the same way tm_mon counts from 0, so
        // 11 stands for December and agrees with the month 12 given to EncodeDate above.
        when.tm_year = 2026 - 1900;
        when.tm_mon = 11;
        when.tm_mday = 16;
        when.tm_hour = c.hour;
        when.tm_min = c.minute;
        // A negative value lets mktime find out whether summer time applies on that day. The 0
        // left by the empty initialiser would mean standard time, and in a zone with summer time
        // in December the file's time would come out one hour off.
        when.tm_isdst = -1;
        // The first element is the time of last access, the second the time of last change. mktime
        // may normalise the fields of when, but a second call on the normalised fields gives the
        // same moment.
        const timeval times[2] = {{std::mktime(&when), 0}, {std::mktime(&when), 0}};
        // This has to come after the file is written, because writing sets the time of change
        // anew, and before the file is chosen, so that neither the chooser nor the run can meet
        // the time of writing.
        ASSERT_EQ(utimes(Utf16ToUtf8(Path(c.name)).c_str(), times), 0);
        TKNFileDetails chosen(false, tt_tindral);
        ASSERT_TRUE(chosen.ToolAddAFile(Path(c.name)));
        auto holder = NewHolder();
        ASSERT_TRUE(Make(*holder, chosen, {u"cat"}));
        ASSERT_EQ(holder->ZudedevanceList().Count(), 1);
        // The row is given as 1 although the list holds a single row: this call counts rows from
        // 1, while Entry counts from 0.
        const UnicodeString row = holder->ZudedevanceList().EntryDetailsAsString(1);
        EXPECT_NE(row.find(c.shown), UnicodeString::npos) << Utf16ToUtf8(row);
    }
}

TEST_F(WholeTindralHolderTest, TheLimitStopsTheRunBeforeTheThirdText) {
    // Ten lines are wanted for the search word. The first two texts hold five hits each, so 5 + 5
    // reaches the limit exactly at the end of b.txt, and c.txt with its five further hits must add
    // nothing.
    conc.entries_wanted_per_sw = 10;
    auto chosen = Choose({{u"a.txt", TextWith("cat", {2, 4, 6, 8, 10})},
                          {u"b.txt", TextWith("cat", {1, 3, 5, 7, 9})},
                          {u"c.txt", TextWith("cat", {11, 12, 13, 14, 15})}});
    auto holder = NewHolder();
    ASSERT_TRUE(Make(*holder, *chosen, {u"cat"}));
    ASSERT_EQ(holder->ZudedevanceList().Count(), 10);
    EXPECT_EQ(Names(holder->TextFilesWithSearchWord()), (std::vector<UnicodeString>{u"a.txt", u"b.txt"}));
    // The third text was never read: it is neither a source nor a text
    // without lines.
    EXPECT_EQ(holder->TextFilesWithoutSearchWord().Count(), 0);
    // Lines stand in the order of the texts, so rows 0 to 4 come from text 1 and rows 5 to 9 from
    // text 2.
    for (std::int32_t row = 0; row < 10; ++row)
        EXPECT_EQ(holder->ZudedevanceList().Entry(row)->fData.filenum_1_based_original, row < 5 ? 1 : 2)
            << row;
}

TEST_F(WholeTindralHolderTest, TextsWithoutHitsAreListedAndNamedInTheNotes) {
    // One text with hits among seven without: the notes name five of them,
    // the last carrying the count of all seven.
    std::vector<std::pair<std::u16string, std::string>> texts;
    for (int i = 1; i <= 7; ++i)
        texts.emplace_back(u"none" + Utf8ToUtf16(std::to_string(i)) + u".txt", Words(12, {}));
    // The text with the hit goes in as the fourth chosen, between none3.txt and none4.txt, so that
    // texts without hits lie on both sides of it.
    texts.insert(texts.begin() + 3, {u"hits.txt", TextWith("cat", {5})});
    auto chosen = Choose(texts);
    auto holder = NewHolder();
    ASSERT_TRUE(Make(*holder, *chosen, {u"cat"}));
    EXPECT_EQ(Names(holder->TextFilesWithSearchWord()), (std::vector<UnicodeString>{u"hits.txt"}));
    const std::vector<UnicodeString> without = Names(holder->TextFilesWithoutSearchWord());
    EXPECT_EQ(without.size(), 7u);
    EXPECT_EQ(std::count(without.begin(), without.end(), u"hits.txt"), 0);
    EXPECT_TRUE(std::is_sorted(without.begin(), without.end()));
    // Only the first five names are kept here, although seven texts had no hits. The full count
    // travels as an integer in the object slot of the fifth name, so the cast back to a number
    // gives 7 and does not point at anything.
    TStringList& named = holder->NotFoundFilesForNotes();
    ASSERT_EQ(named.Count(), 5);
    EXPECT_EQ(named.Strings(0), u"none1.txt");
    EXPECT_EQ(named.Strings(4), u"none5.txt");
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(named.Objects(4)), 7);
    // The file number counts the texts that gave lines, not the chosen ones. The text was chosen
    // fourth but is the first with a hit, so its line carries 1.
    EXPECT_EQ(holder->ZudedevanceList().Entry(0)->fData.filenum_1_based_original, 1);
}

TEST_F(WholeTindralHolderTest, TheSettingsNotesNameFiveTextsWithoutHitsThenEtc) {
    // The two counts stand on either side of the boundary: with five texts every name fits and no
    // "etc." may follow, with six the sixth name gives way to it.
    for (std::int32_t without : {5, 6}) {
        std::vector<std::pair<std::u16string, std::string>> texts{{u"hits.txt", TextWith("cat", {5})}};
        for (std::int32_t i = 1; i <= without; ++i)
            texts.emplace_back(u"none" + Utf8ToUtf16(std::to_string(i)) + u".txt", Words(12, {}));
        auto chosen = Choose(texts);
        auto holder = NewHolder();
        ASSERT_TRUE(Make(*holder, *chosen, {u"cat"}));
        std::int32_t named = 0;
        // rfind with position 0 matches at the start of the note and nowhere else. The comparison
        // is a bool, so each matching note adds 1 to the count.
        for (std::int32_t i = 0; i < holder->MainNotes().Count(); ++i)
            named += holder->MainNotes().Strings(i).rfind(u"\t\tnot found in none", 0) == 0;
        EXPECT_EQ(named, 5) << without;
        EXPECT_EQ(NotesHold(*holder, u"\t\tetc."), without > 5) << without;
    }
}

TEST_F(WholeTindralHolderTest, TheContextWordNoteGivesItsGapOrItsHorizons) {
    struct Case {
        std::int32_t gap;
        const char16_t* note;
    };
    // The sign of the gap chooses the side: -3 is shown as L3 and 2 as R2, while 0 means no fixed
    // gap and the horizons 4 and 6 are shown instead. The blanks matter because the notes are
    // compared as written: two after the colon with a gap, one with horizons.
    const Case cases[] = {{-3, u"context word horizons:  L3"},
                          {2, u"context word horizons:  R2"},
                          {0, u"context word horizons: L4 to R6"}};
    auto holder = NewHolder();
    for (const Case& c : cases) {
        TConcSettingsRec32& s = holder->Settings();
        s.with_context = 1;
        SetFixedWideText(s.zudedevance_context_word, u"tea");
        s.context_exact_gap_required = c.gap;
        // The horizons are set in all three cases, so the cases with a gap also show that the gap
        // is named in place of them.
        s.context_horizons = Tdouble_smallint{4, 6};
        // One holder serves all cases, and the notes must be emptied first. Otherwise a note left
        // from an earlier case could satisfy the search in a later one.
        holder->MainNotes().Clear();
        holder->AddSettingsNotes();
        EXPECT_TRUE(NotesHold(*holder, u"\tcontext: tea")) << c.gap;
        EXPECT_TRUE(NotesHold(*holder, c.note)) << c.gap;
    }
}

TEST_F(WholeTindralHolderTest, NoChosenTextGivesFalseAndLeavesTheListsAsTheyWere) {
    auto chosen = Choose({{u"a.txt", TextWith("cat", {2, 9})}, {u"b.txt", Words(9, {})}});
    auto holder = NewHolder();
    ASSERT_TRUE(Make(*holder, *chosen, {u"cat"}));
    TKNFileDetails none(false, tt_tindral);
    // The failed run asks for another word on purpose. The checks that follow find the two lines,
    // both text lists and the search word "cat" of the first run, so a run without texts must fail
    // before it clears or replaces anything.
    EXPECT_FALSE(Make(*holder, none, {u"dog"}));
    EXPECT_EQ(holder->ZudedevanceList().Count(), 2);
    EXPECT_EQ(holder->TextFilesWithSearchWord().Count(), 1);
    EXPECT_EQ(holder->TextFilesWithoutSearchWord().Count(), 1);
    EXPECT_EQ(holder->SWs().GetSWR(0).typed_in_text, u"cat");
}

TEST_F(WholeTindralHolderTest, TheNotesGiveEachSearchWordsShareAndTheSearchWordsTheirHits) {
    // TextWith ends with its twentieth word, so the added "dog" is word 21. With three hits for
    // "cat" that makes four lines, and the shares are 3 / 4 = 75 % and 1 / 4 = 25 %.
    auto chosen = Choose({{u"a.txt", TextWith("cat", {2, 7, 12}) + " dog"}});
    auto holder = NewHolder();
    ASSERT_TRUE(Make(*holder, *chosen, {u"cat", u"dog"}));
    ASSERT_EQ(holder->ZudedevanceList().Count(), 4);
    EXPECT_TRUE(NotesHold(*holder, u"3 entries found for 'cat' (75.00 %)"));
    EXPECT_TRUE(NotesHold(*holder, u"1 entries found for 'dog' (25.00 %)"));
    EXPECT_TRUE(NotesHold(*holder, u"zudedevance: 4 found"));
    ASSERT_EQ(holder->SWs().Count(), 2);
    // Hit counts are asked for by the place of the search word, counted from 0 in the order the
    // words were given to the run.
    EXPECT_EQ(holder->SWs().GetHitsFound(0), 3);
    EXPECT_EQ(holder->SWs().GetHitsFound(1), 1);
}

TEST_F(WholeTindralHolderTest, ASecondRunRefillsTheListsAndNamesTheResultSafely) {
    auto chosen = Choose({{u"a.txt", TextWith("cat", {2, 9})}, {u"b.txt", TextWith("dog", {4})}});
    auto holder = NewHolder();
    ASSERT_TRUE(Make(*holder, *chosen, {u"cat"}));
    // A search word found nowhere is still a completed run: Make gives true with an empty list,
    // unlike a run without any chosen text. The run between the two good ones also shows that no
    // line of the first is left behind.
    ASSERT_TRUE(Make(*holder, *chosen, {u"../x/dog.\x01"}));
    ASSERT_EQ(holder->ZudedevanceList().Count(), 0);
    ASSERT_TRUE(Make(*holder, *chosen, {u"dog"}));
    ASSERT_EQ(holder->ZudedevanceList().Count(), 1);
    // Both numbers refer to the lists of this run alone. The word is number 0 although other words
    // were searched earlier, and b.txt is text 1 although it was chosen second, because a.txt now
    // has no line.
    EXPECT_EQ(holder->ZudedevanceList().Entry(0)->fData.sw_number, 0);
    EXPECT_EQ(holder->ZudedevanceList().Entry(0)->fData.filenum_1_based_original, 1);
    EXPECT_EQ(Names(holder->TextFilesWithSearchWord()), (std::vector<UnicodeString>{u"b.txt"}));
    EXPECT_EQ(Names(holder->TextFilesWithoutSearchWord()), (std::vector<UnicodeString>{u"a.txt"}));
    // The suggested name, made from search words, holds no folder, dot or
    // control character.
    ASSERT_TRUE(Make(*holder, *chosen, {u"../x/dog.\x01"}));
    // A reference to the holder's own string, so it shows the name as the last run left it. The
    // check that it is not empty is needed, since the loop over the characters would pass on an
    // empty name without testing anything.
    const UnicodeString& name = holder->SuggestedFilename;
    EXPECT_FALSE(name.empty());
    for (char16_t c : name)
        EXPECT_TRUE(c >= 32 && c != u'/' && c != u'\\' && c != u'.') << Utf16ToUtf8(name);
}

TEST_F(WholeTindralHolderTest, AnUnreadableTextIsPassedOverAndOnlyNoTextReadFailsTheRun) {
    struct Case {
        // The texts that are deleted after being chosen, how the run is expected to end, and how
        // many lines remain.
        std::vector<const char16_t*> gone;
        bool made;
        std::int32_t lines;
    };
    const Case cases[] = {
        {{u"a.txt"}, true, 1},
        {{u"b.txt"}, true, 1},
        {{u"a.txt", u"b.txt"}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.gone.front()) + (c.gone.size() > 1 ? " and more" : ""));
        auto chosen = Choose({{u"a.txt", TextWith("cat", {2})}, {u"b.txt", TextWith("cat", {3})}});
        // Deleting happens after Choose, so the chooser has already accepted the files and it is
        // the run itself that meets the missing ones.
        for (const char16_t* name : c.gone)
            std::filesystem::remove(Utf16ToUtf8(Path(name)));
        auto holder = NewHolder();
        std::vector<UnicodeString> duds;
        // The handler adds to duds through a reference, so duds has to live until Make has
        // returned.
        auto record = [&duds](const UnicodeString& name) { duds.push_back(name); };
        holder->SetOnDudFile(TMessageStringEvent::Of(record));
        EXPECT_EQ(Make(*holder, *chosen, {u"cat"}), c.made);
        EXPECT_EQ(holder->ZudedevanceList().Count(), c.lines);
        // One report is expected for each deleted file, also in the last case, where both are gone
        // and the run fails: it must not give up at the first unreadable text.
        EXPECT_EQ(duds.size(), c.gone.size());
    }
}

// ---------------------------------------------------------------------------
// Toggles and merging

TEST_F(WholeTindralHolderTest, TogglesFlipTheirOptionAndTellTheSharedSettings) {
    auto holder = NewHolder();
    TConcSettingsRec32& s = holder->Settings();
    struct Case {
        // tag is the number given to the toggle, toggle makes the call and option reads the
        // matching setting from the holder, so that one loop can test toggles that work on
        // different sets.
        std::int32_t tag;
        std::function<bool()> toggle;
        std::function<bool()> option;
    };
    // The method called does not tell which set changes: ToggleHidetags alters hideOptions for 118
    // but conc_display_setting for 100. Each case therefore brings its own way of reading the
    // option.
    const Case cases[] = {
        {118, [&] { return holder->ToggleHidetags(118); },
         [&] { return s.hideOptions.Contains(hide_sentence_tags); }},
        {101, [&] { return holder->ToggleConcDisplay(101); },
         [&] { return s.conc_display_setting.Contains(conc_sentence_only); }},
        {100, [&] { return holder->ToggleHidetags(100); },
         [&] { return s.conc_display_setting.Contains(conc_hide_tag_file_tags); }},
        {138, [&] { return holder->ToggleConcColouringSetting(138); },
         [&] { return s.conc_colouring_options.Contains(conc_colour_tags); }},
    };
    for (const Case& c : cases) {
        const bool before = c.option();
        // A toggle returns the state from before the flip, not the new one, hence the comparison
        // with before.
        EXPECT_EQ(c.toggle(), before) << c.tag;
        EXPECT_EQ(c.option(), !before) << c.tag;
        TConcSettingsRec32 shared{};
        GetConcSaveRec(shared);
        EXPECT_EQ(std::memcmp(&shared.hideOptions, &s.hideOptions, sizeof s.hideOptions), 0) << c.tag;
        EXPECT_EQ(
            std::memcmp(&shared.conc_display_setting, &s.conc_display_setting, sizeof s.conc_display_setting),
            0)
            << c.tag;
        // The second call puts the option back, which tests the way down as well as up and leaves
        // the settings as they were for the next case.
        c.toggle();
        EXPECT_EQ(c.option(), before) << c.tag;
    }
    // A tag of no option changes nothing.
    const TConcSettingsRec32 kept = s;
    // These numbers belong to no option of the method they are given to. The whole settings record
    // is compared with the copy taken before, so a change in any field would show.
    holder->ToggleHidetags(122);
    holder->ToggleConcDisplay(102);
    EXPECT_EQ(std::memcmp(&kept, &s, sizeof s), 0);
}

TEST_F(WholeTindralHolderTest, MergedRowsPointAtTheirSearchWordAndTextInTheMergedLists) {
    auto first_texts = Choose({{u"a.txt", TextWith("cat", {2, 6})}, {u"b.txt", TextWith("cat", {4})}});
    auto first = NewHolder();
    ASSERT_TRUE(Make(*first, *first_texts, {u"cat"}));
    auto second_texts = Choose({{u"c.txt", TextWith("dog", {3})}, {u"d.txt", TextWith("dog", {5}) + " cat"}});
    auto second = NewHolder();
    // The words are given in the order dog, cat, so "cat" is number 1 here but number 0 in the
    // first holder. Adding one shift to every row's word number could not be right: the rows for
    // "cat" have to end at the word the two holders share, which is why the merged list has two
    // search words and not three.
    ASSERT_TRUE(Make(*second, *second_texts, {u"dog", u"cat"}));
    ASSERT_EQ(second->ZudedevanceList().Count(), 3);
    ASSERT_TRUE(first->MergeWith(*second, u"second.tdr"));

    TZudedevanceList& list = first->ZudedevanceList();
    ASSERT_EQ(list.Count(), 6);
    // A multiset, because the two hits in a.txt give the same pair twice and both must be there,
    // while the order of the merged rows is left open.
    std::multiset<std::pair<UnicodeString, UnicodeString>> rows;
    for (std::int32_t r = 0; r < list.Count(); ++r) {
        const TTindralEntryRec& rec = list.Entry(r)->fData;
        // The numbers are resolved through the merged lists instead of being compared with fixed
        // values. The word number counts from 0 and the file number from 1, hence the subtraction
        // below: text 3 of the merged list is found at index 2.
        const UnicodeString word = first->SWs().GetSWR(rec.sw_number).typed_in_text;
        const UnicodeString file = ExtractFileName(
            first->TextFilesWithSearchWord().GetFullFilename(rec.filenum_1_based_original - 1, false));
        // The line's hit is its search word.
        EXPECT_EQ(list.Entry(r)->LineAsString().substr(static_cast<std::size_t>(rec.midpoint), word.size()),
                  word);
        rows.insert({word, file});
    }
    const std::multiset<std::pair<UnicodeString, UnicodeString>> expected{
        {u"cat", u"a.txt"}, {u"cat", u"a.txt"}, {u"cat", u"b.txt"},
        {u"dog", u"c.txt"}, {u"dog", u"d.txt"}, {u"cat", u"d.txt"}};
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(first->SWs().Count(), 2);
    EXPECT_EQ(Names(first->TextFilesWithSearchWord()).size(), 4u);
}

TEST_F(WholeTindralHolderTest, ALineNamingATextOrSearchWordTheFileDoesNotHoldIsDamage) {
    auto texts = Choose({{u"a.txt", TextWith("cat", {2, 6})}, {u"b.txt", TextWith("cat", {4})}});
    auto made = NewHolder();
    ASSERT_TRUE(Make(*made, *texts, {u"cat"}));
    ASSERT_EQ(made->ZudedevanceList().Count(), 3);
    // The saved file has two texts and one search word, so word 0 is the one valid number and 1 is
    // already damage. For the text the limits differ: negative numbers are damage, while 0 and a
    // number beyond the list, such as 3, are let through.
    const struct {
        std::int32_t text, sw;
        bool read;
    } cases[] = {{INT_MIN, 0, false},
                 {-1, 0, false},
                 {1, INT_MIN, false},
                 {1, 1, false},
                 {2, 0, true},
                 {0, 0, true},
                 // A text beyond the file's texts is a file name the user repairs.
                 {3, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "text " << c.text << " search word " << c.sw);
        // The same row of the made holder is altered for every case. Both numbers are written each
        // time, so nothing remains of the case before.
        TTindralEntryRec& rec = made->ZudedevanceList().Entry(1)->fData;
        rec.filenum_1_based_original = c.text;
        rec.sw_number = c.sw;
        // Saving is expected to succeed even with the wrong numbers in the row, so it is the
        // reading that has to find them.
        SaveBytes(*made, u"numbers.tdr");
        auto read = NewHolder();
        EXPECT_EQ(ReadFile(*read, u"numbers.tdr"), c.read);
        // The failure message is global and may still hold the text of an earlier failure, so it
        // is looked at only after a read that was expected to fail.
        if (!c.read) {
            EXPECT_NE(Global_FailureMessage.find(u"damaged"), UnicodeString::npos);
        }
    }
}

// A line's text date keeps its every bit and its merge number any value,
// each line its own, through a file saved, read back and saved again; so
// do the text statistics of lines whose numbers are held on the heap.
TEST_F(WholeTindralHolderTest, TextDatesOfAnyBitsAndMergeNumbersOfAnyValueReadBackAsSaved) {
    auto texts = Choose(
        {{u"a.txt", TextWith("cat", {2, 6, 10, 14, 18})}, {u"b.txt", TextWith("cat", {4, 8, 12, 16, 20})}});
    auto made = NewHolder();
    ASSERT_TRUE(Make(*made, *texts, {u"cat"}));
    // Bit patterns that arithmetic or a comparison of doubles would not keep apart or would alter.
    // They are given as integers and turned into doubles bit for bit.
    const std::uint64_t dates[] = {0x8000000000000000u,  // minus zero
                                   0x7FF8000000000123u,  // a NaN with a payload
                                   0x0000000000000001u,  // the least above zero
                                   0x7FEFFFFFFFFFFFFFu}; // the greatest
    const std::int32_t merge_nums[] = {INT_MIN, -1, 0, 1, INT_MAX};
    // Numbers of a text of millions of words, too long for the codes.
    TSearchStatsRec long_text{};
    // For k = 0 to 4 the numbers run from 400000 to 2000000 and the positions from 2000 to 2004,
    // all different, so a mix-up between the five places would show in the comparison.
    for (std::size_t k = 0; k < 5; ++k) {
        long_text.number[k] = 400000 * static_cast<std::int32_t>(k + 1);
        long_text.position[k] = 2000 + static_cast<std::int32_t>(k);
        long_text.out_of[k] = 3000000;
    }
    TZudedevanceList& list = made->ZudedevanceList();
    ASSERT_EQ(list.Count(), 10);
    // Rows 0 to 4 keep the search's statistics, rows 5 to 9 the long text's.
    std::vector<TSearchStatsRec> stats;
    for (std::int32_t r = 0; r < list.Count(); ++r) {
        TTindralEntryRec& rec = list.Entry(r)->fData;
        // Dates repeat every four rows and merge numbers every five, so no two of the ten rows
        // carry the same pair. Row 4, for example, has the first date with the fifth merge number,
        // row 5 the second date with the first.
        rec.textfile_date = std::bit_cast<double>(dates[r % 4]);
        if (r >= 5) {
            rec.extras.Set(long_text);
            EXPECT_TRUE(rec.extras.OnHeap());
        }
        // The merge number is set after the statistics, also on the rows that hold them on the
        // heap, and the expected copy is taken after both. A merge number that disturbed the
        // statistics at this point would not be noticed here, but one lost or changed through the
        // file is.
        rec.extras.SetMergeNum(merge_nums[r % 5]);
        stats.push_back(rec.extras.Get());
    }
    for (const char16_t* name : {u"first.tdr", u"again.tdr"}) {
        SCOPED_TRACE(Utf16ToUtf8(name));
        SaveBytes(*made, name);
        // The holder just saved is replaced by an empty one that reads the file, so the second
        // round saves what was read and not the rows made above. The reference list pointed into
        // the old holder and must not be used from here on.
        made = NewHolder();
        ASSERT_TRUE(ReadFile(*made, name));
        TZudedevanceList& read = made->ZudedevanceList();
        ASSERT_EQ(read.Count(), 10);
        for (std::int32_t r = 0; r < read.Count(); ++r) {
            SCOPED_TRACE(testing::Message() << "row " << r);
            const TTindralEntryRec& rec = read.Entry(r)->fData;
            // Compared as bits, because a NaN is not equal to itself and minus zero is equal to
            // zero: a comparison of doubles would fail on the one and miss a lost sign on the
            // other.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(rec.textfile_date)), dates[r % 4]);
            EXPECT_EQ(rec.extras.MergeNum(), merge_nums[r % 5]);
            const TSearchStatsRec got = rec.extras.Get();
            EXPECT_EQ(std::memcmp(&got, &stats[static_cast<std::size_t>(r)], sizeof got), 0);
        }
    }
}

TEST_F(WholeTindralHolderTest, AMergeWhoseNumbersCannotBeShiftedIsRefusedWhole) {
    auto first_texts = Choose({{u"a.txt", TextWith("cat", {2})}});
    auto first = NewHolder();
    ASSERT_TRUE(Make(*first, *first_texts, {u"cat"}));
    auto second_texts = Choose({{u"c.txt", TextWith("cat", {3, 5})}});
    auto second = NewHolder();
    ASSERT_TRUE(Make(*second, *second_texts, {u"cat"}));
    // The number that cannot take the shift sits in the second row. A merge that checked and
    // shifted row by row would already have changed row 0 when it met this one, so the numbers
    // have to be checked before any is altered.
    second->ZudedevanceList().Entry(1)->fData.sw_number = INT_MAX - 3;
    // This calls the merge of the two lists themselves, not the holder's, and the count below
    // shows that no row was taken over before the refusal.
    EXPECT_FALSE(first->ZudedevanceList().MergeWith(second->ZudedevanceList()));
    EXPECT_EQ(first->ZudedevanceList().Count(), 1);
    EXPECT_EQ(second->ZudedevanceList().Entry(0)->fData.sw_number, 0) << "nothing was shifted";
}

// ---------------------------------------------------------------------------
// Saved tags

TEST_F(WholeTindralHolderTest, SavedTagsWithoutTagsAreTwelveBytes) {
    auto holder = NewHolder();
    TMemoryStream stream;
    ASSERT_TRUE(holder->SaveSavedTags(stream));
    const std::string bytes(static_cast<const char*>(stream.Memory()),
                            static_cast<std::size_t>(stream.Size()));
    // The length is given because the expected bytes contain zeros. Without it the string would
    // end at the first zero, after four bytes, and the comparison would fail against the twelve
    // that were saved.
    EXPECT_EQ(bytes, std::string("\xFF\xFF\xFF\x7F\x00\x00\x00\x00\x01\x00\x00\x00", 12));
}

TEST_F(WholeTindralHolderTest, SavedTagsReadBackWithoutEmptyTagsAndWithStyleColoursForEqualOnes) {
    auto holder = NewHolder();
    TVisibleTagRec coloured;
    coloured.stored.tag = u"<noun>";
    coloured.stored.description = u"a noun";
    coloured.stored.tag_type = on_tag;
    coloured.stored.foreground_colour = 0x0000FF;
    coloured.stored.background_colour = 0x00FF00;
    // A value in the additional fields of the tag, to show that they come back as well and not
    // just the text and the colours.
    coloured.stored.added.extras[3] = 77;
    coloured.sem_colorir = true;
    // A copy that differs in nothing but its missing text, placed between the two others. It must
    // be gone after reading, so the third tag becomes the second of the read list.
    TVisibleTagRec empty = coloured;
    empty.stored.tag.clear();
    TVisibleTagRec plain = coloured;
    plain.stored.tag = u"<verb>";
    // Foreground and background are the same colour, which would make the text invisible. Such a
    // pair comes back as the two tag colours of the current style, so 0x123456 must not be found
    // after reading.
    plain.stored.foreground_colour = plain.stored.background_colour = 0x123456;
    plain.sem_colorir = false;
    holder->SetArrayOfSavedTags({coloured, empty, plain});
    TMemoryStream stream;
    ASSERT_TRUE(holder->SaveSavedTags(stream));

    auto reader = NewHolder();
    // After writing, the position is at the end of the stream; without going back the reader would
    // find nothing. Afterwards position and size are compared, since a section that left bytes
    // unread would put the reading of the next one out of step.
    stream.SetPosition(0);
    ASSERT_TRUE(reader->ReadSavedTags(stream));
    EXPECT_EQ(stream.Position(), stream.Size());
    const std::vector<TVisibleTagRec>& read = reader->ArrayOfSavedTags();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].stored.tag, u"<noun>");
    EXPECT_EQ(read[0].stored.description, u"a noun");
    EXPECT_EQ(read[0].stored.foreground_colour, 0x0000FFu);
    EXPECT_EQ(read[0].stored.background_colour, 0x00FF00u);
    EXPECT_EQ(read[0].stored.added.extras[3], 77);
    EXPECT_TRUE(read[0].sem_colorir);
    EXPECT_EQ(read[1].stored.tag, u"<verb>");
    EXPECT_EQ(read[1].stored.foreground_colour, GetABaseTMSTextColour_TAGS(Global_TMSStyle));
    EXPECT_EQ(read[1].stored.background_colour, GetABaseTMSBackgroundColour_TAGS(Global_TMSStyle));
    EXPECT_FALSE(read[1].sem_colorir);
    EXPECT_TRUE(reader->DataHasColourTags);
}

TEST_F(WholeTindralHolderTest, TheTagHandlersTagsBecomeTheSavedTagsAndLaterGiveThemTheirColours) {
    // Makes a tag from its text, its kind and two flags, which the record keeps as 0 or 1. Colours
    // are the same for all, so a later change of one of them is easy to tell.
    auto tag = [](const char16_t* text, TTag_OnOffUnique type, bool string_only, bool media) {
        TStoredTagRec rec{};
        rec.tag = text;
        rec.tag_type = type;
        rec.added.isTagForTagStringOnlyDisplay = string_only ? 1 : 0;
        rec.isMediaTag = media ? 1 : 0;
        rec.foreground_colour = 0x0000FF;
        rec.background_colour = 0xFFFFFF;
        return rec;
    };
    for (const TStoredTagRec& rec : {tag(u"<q>", on_tag, true, false), tag(u"</q>", off_tag, true, false),
                                     tag(u"<clip>", unique_tag, false, true)})
        tags->Add(new TTagStringItem(rec, tags.get()));
    // The holder is built after the handler has its three tags, because it copies them on
    // construction. The saved tags are checked straight away, with no run in between.
    auto holder = NewHolder();
    ASSERT_EQ(holder->ArrayOfSavedTags().size(), 3u);
    EXPECT_EQ(holder->ArrayOfSavedTags()[2].stored.tag, u"<clip>");
    // The pair of tags for the display of a tagged string is picked out by the flag on the tags,
    // and on_tag and off_tag decide which becomes the start and which the end.
    EXPECT_EQ(holder->ZudedevanceList().tag_string_only_on, u"<q>");
    EXPECT_EQ(holder->ZudedevanceList().tag_string_only_off, u"</q>");
    EXPECT_TRUE(holder->HasMediaTags);
    EXPECT_TRUE(holder->DataHasColourTags);

    // The handler's tags change colour: the saved tags follow, and stay.
    static_cast<TTagStringItem*>(tags->Items(0))->data.foreground_colour = 0x00AA00;
    static_cast<TTagStringItem*>(tags->Items(0))->data.description = u"quote";
    // The result is false although a colour and a description have changed: the tags are still the
    // same ones. The new colour and description are copied all the same, as the checks below show,
    // so false does not mean that nothing was updated.
    EXPECT_FALSE(holder->CopyTagFileTagsToArrayOfSavedTagsDifferent());
    ASSERT_EQ(holder->ArrayOfSavedTags().size(), 3u);
    EXPECT_EQ(holder->ArrayOfSavedTags()[0].stored.foreground_colour, 0x00AA00u);
    EXPECT_EQ(holder->ArrayOfSavedTags()[0].stored.description, u"quote");
    EXPECT_EQ(holder->SavedTagsAsStoredArray()[0].foreground_colour, 0x00AA00u);
    EXPECT_TRUE(holder->TryToUpdateTags());
    // With the handler emptied there is nothing to update from, and the update reports false.
    tags->Clear();
    EXPECT_FALSE(holder->TryToUpdateTags());
}

TEST_F(WholeTindralHolderTest, SavedTagsWithACountBeyondTheBytesLeftReadFalse) {
    auto holder = NewHolder();
    for (std::int32_t count : {1000000, -5}) {
        TMemoryStream stream;
        // A well-formed head followed by only eight bytes. A million tags cannot fit in them, and
        // -5 is no count at all; in both cases the reading must give false instead of trusting the
        // number.
        const std::int32_t head[3] = {kSavedTagsMarker, count, 1};
        stream.Write(head, sizeof head);
        stream.Write("12345678", 8);
        stream.SetPosition(0);
        EXPECT_FALSE(holder->ReadSavedTags(stream)) << count;
    }
}

// ---------------------------------------------------------------------------
// The ".tdr" file

TEST_F(WholeTindralHolderTest, AFileOfAnotherListTypeIsRefused) {
    auto chosen = Choose({{u"a.txt", TextWith("cat", {2})}});
    auto holder = NewHolder();
    ASSERT_TRUE(Make(*holder, *chosen, {u"cat"}));
    // The type is changed in the made holder just before saving, so the file is complete and
    // differs from a good one in its type. Below, the same reader then takes the proper file,
    // which shows that a refusal leaves it usable.
    holder->MainFile.ListType = lt_word_list;
    SaveBytes(*holder, u"other.tdr");
    auto reader = NewHolder();
    EXPECT_FALSE(ReadFile(*reader, u"other.tdr"));
    holder->MainFile.ListType = lt_zudedevance_list;
    SaveBytes(*holder, u"same.tdr");
    EXPECT_TRUE(ReadFile(*reader, u"same.tdr"));
}

TEST_F(WholeTindralHolderTest, WithoutAnalysesTheFileEndsAfterTheTextsWithoutLines) {
    auto chosen = Choose({{u"a.txt", TextWith("cat", {2, 5})}, {u"b.txt", Words(8, {})}});
    auto holder = NewHolder();
    ASSERT_TRUE(Make(*holder, *chosen, {u"cat"}));
    const std::string bytes = SaveBytes(*holder, u"plain.tdr");
    // The last section is the list of texts without lines: the name of b.txt
    // ends the file.
    const std::u16string name = Path(u"b.txt");
    // The name is taken as raw bytes, two for each UTF-16 unit, to be compared with the end of the
    // file.
    const std::string tail(reinterpret_cast<const char*>(name.data()), name.size() * 2);
    // The sizes are unsigned, so with a file shorter than the name the subtraction below would
    // wrap to a huge number. This check stops the test before that.
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
    auto reader = NewHolder();
    // All flags are set beforehand, because a new reader might have them false anyway. Only so
    // does the check show that reading a file without analyses clears them.
    reader->WorkDone() = TZudedevanceWorkDoneRec{true, true, true, true, true, true};
    ASSERT_TRUE(ReadFile(*reader, u"plain.tdr"));
    const TZudedevanceWorkDoneRec& done = reader->WorkDone();
    EXPECT_FALSE(done.Association_computed || done.Clusters_computed || done.Collocates_computed ||
                 done.Patterns_computed || done.Plot_computed || done.Timeline_computed);
}

TEST_F(WholeTindralHolderTest, AStoredMaxTagGapOfZeroReadsAsTheSharedSetting) {
    auto chosen = Choose({{u"a.txt", TextWith("cat", {2})}});
    auto holder = NewHolder();
    ASSERT_TRUE(Make(*holder, *chosen, {u"cat"}));
    holder->Settings().max_tag_gap = 0;
    SaveBytes(*holder, u"gap.tdr");
    // The shared value is changed after the first holder was saved, so 37 can reach the reader
    // from the shared settings alone and not from the file.
    conc.max_tag_gap = 37;
    SetConcSaveRec(conc);
    auto reader = NewHolder();
    ASSERT_TRUE(ReadFile(*reader, u"gap.tdr"));
    EXPECT_EQ(reader->Settings().max_tag_gap, 37);
    // The other side of the rule: a stored value above zero is kept, although the shared setting
    // is still 37.
    holder->Settings().max_tag_gap = 12;
    SaveBytes(*holder, u"gap.tdr");
    ASSERT_TRUE(ReadFile(*reader, u"gap.tdr"));
    EXPECT_EQ(reader->Settings().max_tag_gap, 12);
}

TEST_F(WholeTindralHolderTest, AFileCutAnywhereReadsFalse) {
    auto chosen = Choose({{u"a.txt", TextWith("cat", {2, 5})}, {u"b.txt", Words(8, {})}});
    auto holder = NewHolder();
    ASSERT_TRUE(Make(*holder, *chosen, {u"cat"}));
    const std::string bytes = SaveBytes(*holder, u"whole.tdr");
    // The check record, then the holder's part, from memory as from a file.
    auto read = [](T_WholeTindralHolder& reader, const std::string& data) {
        // Each try gets a stream of its own holding just the given bytes, set back to the start,
        // since writing leaves the position at the end.
        TMemoryStream stream;
        stream.Write(data.data(), static_cast<std::int64_t>(data.size()));
        stream.SetPosition(0);
        // The order is fixed: the check record stands first in the data, and if it cannot be read
        // the holder's part is not tried.
        return reader.StartReadFromStream(stream) && reader.ReadWholeFromStream(stream);
    };
    auto reader = NewHolder();
    // The uncut bytes are read first. Without this a reader that refused everything would pass the
    // loop below.
    ASSERT_TRUE(read(*reader, bytes));
    ASSERT_EQ(reader->ZudedevanceList().Count(), 2);
    // Tries every length from the empty file to one byte short of the whole, all on one reader, so
    // a failed read must also leave the reader fit for the next try. The work grows with the
    // square of the file size, which is a reason to keep these texts small.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(read(*reader, bytes.substr(0, cut))) << cut << " of " << bytes.size();
}

// An analysis registered for the test: a one-row section of its own.
// The collocates' own step, if the program has one, comes back afterwards.
class RegisteredAnalysisTest : public WholeTindralHolderTest {
protected:
    void SetUp() override {
        WholeTindralHolderTest::SetUp();
        // The lookup gives a null pointer when no such step is registered. The step is copied
        // rather than remembered by its pointer, because the tests register another one in its
        // place.
        if (const TZudedevanceAnalysisStep* own = RegisteredZudedevanceAnalysis(za_collocates))
            own_step_ = *own;
    }
    void TearDown() override {
        // The test's step is removed first: it holds a pointer to a counter local to the test
        // body, which no longer exists here. A call to it from a later test would write to dead
        // memory.
        UnregisterZudedevanceAnalysis(za_collocates);
        if (own_step_)
            RegisterZudedevanceAnalysis(*own_step_);
        WholeTindralHolderTest::TearDown();
    }
    // Registers a step with the three parts an analysis needs: computing, saving its section and
    // reading it back. The counter must live for as long as the step may be called, which TearDown
    // ends.
    static void RegisterCollocates(std::int32_t* computed) {
        TZudedevanceAnalysisStep step;
        step.analysis = za_collocates;
        // Counts the call even when there are no lines. The result says whether the analysis was
        // done, and an empty list gives false.
        step.compute = [computed](T_WholeTindralHolder& h) {
            ++*computed;
            return h.ZudedevanceList().Count() > 0;
        };
        step.save_section = [](T_WholeTindralHolder&, TStream& s) {
            // With the low byte first, as on the usual machines, the number is written as 4C 4C 4F
            // 43, which reads "LLOC". That is the text a test looks for in the saved file.
            const std::int32_t mark = 0x434F4C4C;
            return s.WriteWhole(&mark, 4);
        };
        // Both a short read and a wrong number give false, so a section read from the wrong place
        // in the file makes the whole read fail.
        step.read_section = [](T_WholeTindralHolder&, TStream& s) {
            std::int32_t mark = 0;
            return s.ReadWhole(&mark, 4) && mark == 0x434F4C4C;
        };
        RegisterZudedevanceAnalysis(step);
    }

private:
    // Empty when the program had no step for the collocates; TearDown then registers nothing.
    std::optional<TZudedevanceAnalysisStep> own_step_;
};

TEST_F(RegisteredAnalysisTest, ARegisteredAnalysisIsComputedSavedAndReadBack) {
    std::int32_t computed = 0;
    RegisterCollocates(&computed);
    // Needed here because the fixture's starting state computes no analyses, as the next test
    // relies on. It must be switched before the run.
    SetFastMinimalProcessing(false, tt_tindral);
    auto chosen = Choose({{u"a.txt", TextWith("cat", {2})}});
    auto holder = NewHolder();
    ASSERT_TRUE(Make(*holder, *chosen, {u"cat"}));
    EXPECT_EQ(computed, 1);
    EXPECT_TRUE(holder->CollocatesComputed());
    const std::string bytes = SaveBytes(*holder, u"colloc.tdr");
    // The step wrote its section (other analyses may follow it).
    EXPECT_NE(bytes.find("LLOC"), std::string::npos);
    // The flag in this reader can only come from the file, since it makes no run of its own.
    auto reader = NewHolder();
    ASSERT_TRUE(ReadFile(*reader, u"colloc.tdr"));
    EXPECT_TRUE(reader->CollocatesComputed());
    EXPECT_FALSE(reader->ClustersComputed());

    // A program without the analysis refuses the file and says why.
    UnregisterZudedevanceAnalysis(za_collocates);
    // The holder is made after the step was removed. Refusing is the safe course here because the
    // section's content is known to its step alone, so without it the rest of the file cannot be
    // followed.
    auto without = NewHolder();
    EXPECT_FALSE(ReadFile(*without, u"colloc.tdr"));
    EXPECT_NE(Global_FailureMessage.find(u"collocates"), UnicodeString::npos);
}

TEST_F(RegisteredAnalysisTest, FastMinimalProcessingComputesNothing) {
    std::int32_t computed = 0;
    // The step is registered, so the counter staying at 0 shows that the run left it out, not that
    // there was nothing to call.
    RegisterCollocates(&computed);
    auto chosen = Choose({{u"a.txt", TextWith("cat", {2})}});
    auto holder = NewHolder();
    ASSERT_TRUE(Make(*holder, *chosen, {u"cat"}));
    EXPECT_EQ(computed, 0);
    EXPECT_FALSE(holder->CollocatesComputed());
}

// ---------------------------------------------------------------------------
// End to end over samples/

void ExpectSameLines(TZudedevanceList& a, TZudedevanceList& b) {
    // A failed ASSERT in a helper leaves the helper but not the test that called it. Here it keeps
    // the loop from asking b for rows it does not have.
    ASSERT_EQ(a.Count(), b.Count());
    EXPECT_EQ(a.TextFormat(), b.TextFormat());
    for (std::int32_t r = 0; r < a.Count(); ++r) {
        const TZudedevanceEntry& x = *a.Entry(r);
        const TZudedevanceEntry& y = *b.Entry(r);
        // The lines are compared in their stored form, as blocks of bytes, so fields a search
        // leaves unused have to agree as well.
        const TTindralEntryRecBase bx = StoredBlockOf(x.fData);
        const TTindralEntryRecBase by = StoredBlockOf(y.fData);
        EXPECT_EQ(std::memcmp(&bx, &by, sizeof bx), 0) << "row " << r;
        EXPECT_EQ(std::memcmp(&x.ExtraBlock(), &y.ExtraBlock(), sizeof(TTindralEntryRecExtraBase)), 0)
            << "row " << r;
        EXPECT_EQ(x.LineAsString(), y.LineAsString()) << "row " << r;
        EXPECT_EQ(x.TagContextAsString(), y.TagContextAsString()) << "row " << r;
        // The stored form carries the position and tag lists too.
        TMemoryStream sx, sy;
        ASSERT_TRUE(a.Entry(r)->SaveToStream(sx));
        ASSERT_TRUE(b.Entry(r)->SaveToStream(sy));
        // The sizes must agree before the bytes are compared, because memcmp reads the length of
        // the first stream from both.
        ASSERT_EQ(sx.Size(), sy.Size()) << "row " << r;
        EXPECT_EQ(std::memcmp(sx.Memory(), sy.Memory(), static_cast<std::size_t>(sx.Size())), 0)
            << "row " << r;
    }
}

TEST_F(WholeTindralHolderTest, TheSamplesZudedevanceSavedAndReadBackIsTheSame) {
    const std::string samples = KN_TEST_SOURCE_DIR "/../../../samples/";
    // A text without the search word, so that the list of texts without lines has one entry to
    // carry through the file.
    Write(u"nothing.txt", Words(30, {}));
    TKNFileDetails chosen(false, tt_tindral);
    for (const char* name :
         {"harbour_utf8.txt", "bakery_cp1252.txt", "river_utf8_bom.txt", "weather_utf16le.txt"})
        ASSERT_TRUE(chosen.ToolAddAFile(Utf8ToUtf16(samples + "texts/" + name)));
    // Exactly one file is expected from the archives in the folder. With the four texts above that
    // makes five sources, and one hit in each explains the five lines below.
    ASSERT_EQ(chosen.AddedFolderContents(Utf8ToUtf16(samples), u"*.zip", false, true), 1);
    ASSERT_TRUE(chosen.ToolAddAFile(Path(u"nothing.txt")));
    auto holder = NewHolder();
    // The accented letter is stored differently from encoding to encoding: two bytes in UTF-8, one
    // in code page 1252. A text decoded wrongly would show as a missing line.
    ASSERT_TRUE(Make(*holder, chosen, {u"café"}));
    ASSERT_EQ(holder->ZudedevanceList().Count(), 5);
    EXPECT_EQ(holder->TextFilesWithSearchWord().Count(), 5);
    EXPECT_EQ(Names(holder->TextFilesWithoutSearchWord()), (std::vector<UnicodeString>{u"nothing.txt"}));
    const std::string bytes = SaveBytes(*holder, u"samples.tdr");

    auto reader = NewHolder();
    ASSERT_TRUE(ReadFile(*reader, u"samples.tdr"));
    ExpectSameLines(holder->ZudedevanceList(), reader->ZudedevanceList());
    const TTindralFilenamelist& sa = holder->TextFilesWithSearchWord();
    const TTindralFilenamelist& sb = reader->TextFilesWithSearchWord();
    ASSERT_EQ(sa.Count(), sb.Count());
    for (std::int32_t i = 0; i < sa.Count(); ++i) {
        const TTindralFilenameEntryRecPlus x = sa.GetEntryRec(i, false);
        const TTindralFilenameEntryRecPlus y = sb.GetEntryRec(i, false);
        EXPECT_EQ(x.full_filename, y.full_filename);
        EXPECT_EQ(x.words_in_source_file, y.words_in_source_file);
        // Two counts that were both 0 would also be equal, so the number itself is checked too;
        // the same goes for the word count of nothing.txt below.
        EXPECT_GT(x.words_in_source_file, 0);
        EXPECT_EQ(x.hits_this_file, y.hits_this_file);
        EXPECT_EQ(x.hits_this_file, 1);
    }
    ASSERT_EQ(reader->TextFilesWithoutSearchWord().Count(), 1);
    EXPECT_EQ(reader->TextFilesWithoutSearchWord().GetEntry(0).filename, Path(u"nothing.txt"));
    EXPECT_EQ(reader->TextFilesWithoutSearchWord().GetEntry(0).old.wordcount,
              holder->TextFilesWithoutSearchWord().GetEntry(0).old.wordcount);
    EXPECT_GT(reader->TextFilesWithoutSearchWord().GetEntry(0).old.wordcount, 0);
    ASSERT_EQ(reader->SWs().Count(), 1);
    EXPECT_EQ(reader->SWs().GetSWR(0).typed_in_text, u"café");
    EXPECT_EQ(reader->SWs().GetHitsFound(0), 5);
    ASSERT_EQ(reader->MainNotes().Count(), holder->MainNotes().Count());
    for (std::int32_t i = 0; i < holder->MainNotes().Count(); ++i)
        EXPECT_EQ(reader->MainNotes().Strings(i), holder->MainNotes().Strings(i)) << i;

    // Saved again with the same window arguments, the same bytes.
    EXPECT_EQ(std::memcmp(&holder->TextSettings(), &reader->TextSettings(), sizeof(TTextsett_rec32)), 0);
    EXPECT_EQ(std::memcmp(&holder->Settings(), &reader->Settings(), sizeof(TConcSettingsRec32)), 0);

    const std::string again = SaveBytes(*reader, u"again.tdr");
    EXPECT_EQ(again.size(), bytes.size());
    // Compared inside EXPECT_TRUE, so that a difference does not print two whole binary files; the
    // sizes are compared before to give a first hint.
    EXPECT_TRUE(again == bytes);
}

// Where the stored block of the line whose text stands at line_at starts in
// a saved file: the last sentinel before its stored blocks (the stored
// block, then the extra block, then the line); npos for none.
std::size_t StoredBlockBefore(const std::string& saved, std::size_t line_at) {
    // The search runs forward and keeps overwriting the result, so the last match, the one nearest
    // to the line, is returned. The caller must have checked that line_at was found: with npos the
    // loop would read past the end of saved.
    std::size_t entry_at = std::string::npos;
    // The two block sizes are added to at instead of being taken from line_at, which is unsigned
    // and would wrap for a line near the start. The bound leaves out places where both blocks
    // would not fit before the line's text.
    for (std::size_t at = 0; at + sizeof(TTindralEntryRecBase) + sizeof(TTindralEntryRecExtraBase) < line_at;
         ++at) {
        std::int32_t sentinel;
        // The copy is needed because the blocks may start at any byte, and reading an integer
        // straight from an unaligned address is not allowed.
        std::memcpy(&sentinel, saved.data() + at, sizeof sentinel);
        if (sentinel == kTindralEntrySentinel)
            entry_at = at;
    }
    return entry_at;
}

// A line read from a file with bytes no search writes (an extra block that
// is not zero, a mean word rank, a Boolean byte above 1) keeps them beside
// its positions beyond L05 and R05, also once those move to the list's
// store: the file saves again as read, and the positions stay.
TEST_F(WholeTindralHolderTest, ALineHoldingBytesNoSearchWritesSavesAgainAsRead) {
    // Wider horizons than five, so that the line has positions beyond L05 and R05 at all. The hit
    // is word 10 of 20, with nine words before it and ten after.
    conc.colloc_horizons = {10, 10};
    conc.characters_to_save_on_disk = 200;
    auto chosen = Choose({{u"far.txt", Words(20, {{10, "zebra"}})}});
    auto holder = NewHolder();
    ASSERT_TRUE(Make(*holder, *chosen, {u"zebra"}));
    ASSERT_EQ(holder->ZudedevanceList().Count(), 1);
    const std::string saved = SaveBytes(*holder, u"far.tdr");

    // The line's stored block starts with its sentinel; its extra block
    // follows, and the line after both.
    const std::size_t line_at = saved.find("zebra", saved.find("w9 "));
    // The search word also stands elsewhere in the file, so the search for it starts at "w9 ", the
    // word before it in the line. If either text is missing the result is npos, and this check
    // stops the test.
    ASSERT_NE(line_at, std::string::npos);
    const std::size_t entry_at = StoredBlockBefore(saved, line_at);
    ASSERT_NE(entry_at, std::string::npos);
    struct Case {
        const char* what;
        std::size_t at; // in the line's stored blocks
        char value;
    };
    const Case cases[] = {
        {"the extra block", sizeof(TTindralEntryRecBase) + offsetof(TTindralEntryRecExtraBase, spare), 7},
        {"the mean word rank", offsetof(TTindralEntryRecBase, zudedevance_line_mean_word_rank) + 1, 3},
        {"has per cent as 2", offsetof(TTindralEntryRecBase, has_percent), 2},
        {"the current grid row as 9", offsetof(TTindralEntryRecBase, is_current_grid_row), 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the saved bytes again, so one byte differs at a time and a
        // failure points to that field.
        std::string bytes = saved;
        bytes[entry_at + c.at] = c.value;
        Write(u"read.tdr", bytes);
        auto reader = NewHolder();
        ASSERT_TRUE(ReadFile(*reader, u"read.tdr"));
        ASSERT_EQ(reader->ZudedevanceList().Count(), 1);
        const TZudedevanceEntry& read = *reader->ZudedevanceList().Entry(0);
        // The second argument chooses the side, true for the left. Smaller than span_L05 and
        // greater than span_R05 mean that the outer positions came through beside the altered
        // byte.
        EXPECT_LT(OuterSpanPosition(read.fData, true), span_L05);
        EXPECT_GT(OuterSpanPosition(read.fData, false), span_R05);
        const std::string again = SaveBytes(*reader, u"again.tdr");
        EXPECT_EQ(again.size(), bytes.size());
        // The comparison is with the altered bytes, not with the file first saved: the unusual
        // value must be written back and not tidied away.
        EXPECT_TRUE(again == bytes);
    }
}

// Each of a row's positions L05 to R05 is the word of the line it stands
// for: the words are the blank-separated runs, counted from the hit.
void ExpectPositionsAreTheLinesWords(const TZudedevanceEntry& row) {
    const UnicodeString line = row.LineAsString();
    std::vector<std::pair<std::int32_t, std::int32_t>> words; // start, length
    for (std::size_t at = 0; at < line.size();) {
        // For the last word find gives npos, and min turns that into the end of the line. Without
        // it, end + 1 would wrap to 0 and the loop would start again without end.
        const std::size_t end = std::min(line.find(u' ', at), line.size());
        // Two blanks in a row, or one at the start, give a run of length zero, which is not a
        // word.
        if (end > at)
            words.emplace_back(static_cast<std::int32_t>(at), static_cast<std::int32_t>(end - at));
        at = end + 1;
    }
    const TTindralEntryRec& rec = row.fData;
    std::size_t hit = 0;
    // The hit is the word starting exactly at the midpoint. If none does, hit ends at words.size()
    // and the check below stops the helper before it is used as an index.
    while (hit < words.size() && words[hit].first != rec.midpoint)
        ++hit;
    ASSERT_LT(hit, words.size()) << "no word at the midpoint";
    for (std::int32_t span = span_L05; span <= span_R05; ++span) {
        // Signed, because the result can fall below zero when the hit has fewer than five words
        // before it. With the hit at index 9, L05 gives 4 and R05 gives 14. A line needs five
        // words on both sides to pass.
        const auto word = static_cast<std::int64_t>(hit) + span - span_Centre;
        ASSERT_GE(word, 0);
        ASSERT_LT(word, static_cast<std::int64_t>(words.size()));
        const TSortInfoRec pos = GetSortPosition(rec, span);
        // start_position counts from the midpoint and is negative for words to the left. A hit at
        // character 30 with a start of -3 stands for the word at character 27.
        EXPECT_EQ(rec.midpoint + pos.start_position, words[static_cast<std::size_t>(word)].first) << span;
        EXPECT_EQ(pos.coll_length, words[static_cast<std::size_t>(word)].second) << span;
    }
}

// A row keeps positions 45 to 55 as short codes, a start further than 127
// characters from the hit in a slot beside them; a word longer than 31
// characters, a tag number or a barrier above 6 makes it keep the whole
// records. Either way the words found are
// the line's, sorting reads them whole, and the file saves again as read.
TEST_F(WholeTindralHolderTest, WordsTooLongOrTooFarForShortCodesAreKeptWholeSortedAndSavedAsRead) {
    conc.characters_to_save_on_disk = 600;
    // Words of 30 characters put L05 155 characters before the hit.
    const auto wide = [](char last) { return std::string(29, 'y') + last; };
    // Two lines have a word of 36 characters right after the hit, differing in the last letter
    // alone, and the one ending in b is chosen first. A sort that compared shortened words would
    // leave them in that order. In far.txt the wide words are words 5 to 9, L05 to L01 of the hit
    // at word 10.
    auto chosen = Choose({{u"long_b.txt", Words(30, {{10, "zebra"}, {11, std::string(35, 'x') + "b"}})},
                          {u"long_a.txt", Words(30, {{10, "zebra"}, {11, std::string(35, 'x') + "a"}})},
                          {u"far.txt", Words(30, {{5, wide('a')},
                                                  {6, wide('b')},
                                                  {7, wide('c')},
                                                  {8, wide('d')},
                                                  {9, wide('e')},
                                                  {10, "zebra"}})},
                          {u"plain.txt", Words(30, {{10, "zebra"}, {12, "plainmark"}})}});
    auto holder = NewHolder();
    ASSERT_TRUE(Make(*holder, *chosen, {u"zebra"}));
    TZudedevanceList& list = holder->ZudedevanceList();
    ASSERT_EQ(list.Count(), 4);
    for (std::int32_t r = 0; r < list.Count(); ++r) {
        SCOPED_TRACE(r);
        ExpectPositionsAreTheLinesWords(*list.Entry(r));
    }

    list.SetThreeSorts(cs_right1, 255, 255);
    // The last argument is the index of the last row, not a count.
    list.DoASort(1, 0, list.Count() - 1);
    std::vector<UnicodeString> right1;
    for (std::int32_t r = 0; r < list.Count(); ++r) {
        // The word is cut from the line through the row's own position, so the check covers both
        // the order of the rows and the positions after the sort.
        const TTindralEntryRec& rec = list.Entry(r)->fData;
        const TSortInfoRec pos = GetSortPosition(rec, span_R01);
        right1.push_back(
            list.Entry(r)->LineAsString().substr(static_cast<std::size_t>(rec.midpoint + pos.start_position),
                                                 static_cast<std::size_t>(pos.coll_length)));
    }
    EXPECT_EQ(right1, (std::vector<UnicodeString>{u"w11", u"w11", Utf8ToUtf16(std::string(35, 'x') + "a"),
                                                  Utf8ToUtf16(std::string(35, 'x') + "b")}));

    // Saved after the sort, so the file holds the rows in sorted order.
    const std::string saved = SaveBytes(*holder, u"long.tdr");
    auto reader = NewHolder();
    ASSERT_TRUE(ReadFile(*reader, u"long.tdr"));
    ASSERT_EQ(reader->ZudedevanceList().Count(), 4);
    for (std::int32_t r = 0; r < reader->ZudedevanceList().Count(); ++r) {
        SCOPED_TRACE(r);
        ExpectPositionsAreTheLinesWords(*reader->ZudedevanceList().Entry(r));
    }
    EXPECT_TRUE(SaveBytes(*reader, u"again.tdr") == saved);

    // A tag number or a barrier no search writes in a position of the plain
    // line, as a file may bring them.
    const std::size_t line_at = saved.find("plainmark");
    ASSERT_NE(line_at, std::string::npos);
    const std::size_t entry_at = StoredBlockBefore(saved, line_at);
    ASSERT_NE(entry_at, std::string::npos);
    struct Case {
        const char* what;
        std::int32_t span;
        bool tag; // else the barrier
        std::uint8_t value;
    };
    const Case cases[] = {{"a tag number", span_R02, true, 3}, {"a barrier of 9", span_R03, false, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = saved;
        // The positions are an array that begins with L05, so the index is the distance from
        // there: 7 for R02 and 8 for R03. The offset of the array in the block, the index times
        // the record size and the offset of the field give the one byte to change.
        bytes[entry_at + offsetof(TTindralEntryRecBase, fixed_sort_positions) +
              sizeof(TSortInfoRec) * static_cast<std::size_t>(c.span - span_L05) +
              (c.tag ? offsetof(TSortInfoRec, Tag_number_1Based) : offsetof(TSortInfoRec, barrier))] =
            static_cast<char>(c.value);
        Write(u"brought.tdr", bytes);
        auto brought = NewHolder();
        ASSERT_TRUE(ReadFile(*brought, u"brought.tdr"));
        ASSERT_EQ(brought->ZudedevanceList().Count(), 4);
        // Guards against passing without a check: if no row held the marked word, the loop would
        // end quietly.
        bool found = false;
        for (std::int32_t r = 0; r < brought->ZudedevanceList().Count(); ++r) {
            const TZudedevanceEntry& row = *brought->ZudedevanceList().Entry(r);
            if (row.LineAsString().find(u"plainmark") == UnicodeString::npos)
                continue;
            found = true;
            const TSortInfoRec pos = GetSortPosition(row.fData, c.span);
            EXPECT_EQ(c.tag ? pos.Tag_number_1Based : pos.barrier, c.value);
            // The one odd value must not disturb the rest: all eleven positions of the row still
            // have to name the words of its line.
            ExpectPositionsAreTheLinesWords(row);
        }
        EXPECT_TRUE(found);
        EXPECT_TRUE(SaveBytes(*brought, u"brought_again.tdr") == bytes);
    }
}

// The main word of each row of a list.
template <class L> std::vector<UnicodeString> WordsOf(L& list) {
    // Works for any list with Count and GetMainWordAsString, here the collocates, clusters and
    // patterns. The order of the rows is kept, so a list read back in another order counts as
    // different.
    std::vector<UnicodeString> words;
    for (std::int32_t r = 0; r < list.Count(); ++r)
        words.push_back(list.GetMainWordAsString(r));
    return words;
}

TEST_F(WholeTindralHolderTest, TheSamplesAnalysesAreSavedAndReadBackWithTheirRows) {
    SetFastMinimalProcessing(false, tt_tindral);
    // Clusters of two and three words seen at least twice in these short texts.
    conc.cluster_n_min = 2;
    conc.cluster_n_max = 3;
    conc.cluster_settings.min_freq = 2;
    // Only these three analyses: the plot's overall row is rebuilt on reading.
    UnregisterZudedevanceAnalysis(za_plot);
    UnregisterZudedevanceAnalysis(za_timeline);
    // The two analyses are registered again by the destructor, so this happens even when an ASSERT
    // leaves the test early. The registry is shared by the program, and later tests need both.
    struct Restore {
        ~Restore() {
            RegisterZudedevancePlot();
            RegisterZudedevanceTimeline();
        }
    } restore;
    const std::string samples = KN_TEST_SOURCE_DIR "/../../../samples/texts/";
    TKNFileDetails chosen(false, tt_tindral);
    for (const char* name :
         {"harbour_utf8.txt", "bakery_cp1252.txt", "river_utf8_bom.txt", "weather_utf16le.txt"})
        ASSERT_TRUE(chosen.ToolAddAFile(Utf8ToUtf16(samples + name)));
    auto holder = NewHolder();
    ASSERT_TRUE(Make(*holder, chosen, {u"the"}));
    ASSERT_GT(holder->ZudedevanceList().Count(), 20);
    EXPECT_TRUE(holder->CollocatesComputed());
    EXPECT_TRUE(holder->ClustersComputed());
    EXPECT_TRUE(holder->PatternsComputed());
    ASSERT_NE(holder->CollocateList(), nullptr);
    ASSERT_NE(holder->ClusterList(), nullptr);
    ASSERT_NE(holder->PatternsList(), nullptr);
    // Lists that were both empty would compare as equal further down, so rows are required here
    // first.
    EXPECT_GT(holder->CollocateList()->Count(), 0);
    EXPECT_GT(holder->ClusterList()->Count(), 0);
    EXPECT_GT(holder->PatternsList()->Count(), 0);
    const std::string bytes = SaveBytes(*holder, u"analyses.tdr");

    auto reader = NewHolder();
    ASSERT_TRUE(ReadFile(*reader, u"analyses.tdr"));
    EXPECT_TRUE(reader->CollocatesComputed());
    EXPECT_TRUE(reader->ClustersComputed());
    EXPECT_TRUE(reader->PatternsComputed());
    ExpectSameLines(holder->ZudedevanceList(), reader->ZudedevanceList());
    EXPECT_EQ(WordsOf(*reader->CollocateList()), WordsOf(*holder->CollocateList()));
    EXPECT_EQ(WordsOf(*reader->ClusterList()), WordsOf(*holder->ClusterList()));
    EXPECT_EQ(WordsOf(*reader->PatternsList()), WordsOf(*holder->PatternsList()));
    // Every section, numbers included, is as it was.
    EXPECT_TRUE(SaveBytes(*reader, u"analyses_again.tdr") == bytes);
}

// The plot's rows and points as a comparable text: every stored field, both
// names and each point with its context.
std::string PlotEntryImage(const TZudedevancePlotEntry& entry) {
    // The reference narrows the entry to its fixed part, whose bytes are taken as they are. Names
    // and points follow as text, because they are held elsewhere and their addresses would differ
    // between two equal entries.
    const TVersion21PlotEntryRecFixed& fixed = entry.data;
    std::string image(reinterpret_cast<const char*>(&fixed), sizeof fixed);
    image += '|' + Utf16ToUtf8(entry.data.plot_filename) + '|' + Utf16ToUtf8(entry.data.plot_sw_string) + '|';
    // An entry may have no list of points. Its image then ends after the names, and so differs
    // from that of an entry whose list is present but empty.
    if (const TGeneralPlotDataList* points = entry.data.general_PlotEntryList.get()) {
        image += std::to_string(points->plot_divisions) + ' ' + std::to_string(points->range_of_words);
        for (std::int32_t i = 0; i < points->Count(); ++i) {
            const TV2GeneralPlotDataRec point = points->GetAPlot(i);
            image += ';' + std::to_string(point.position) + ':' + Utf16ToUtf8(point.context_string);
        }
    }
    return image;
}

std::vector<std::string> PlotRowImages(TConcPlotList& plot) {
    std::vector<std::string> rows;
    // The cast is unchecked and relies on the plot holding no other kind of entry.
    for (std::int32_t i = 0; i < plot.Count(); ++i)
        rows.push_back(PlotEntryImage(*static_cast<TZudedevancePlotEntry*>(plot.Get(i))));
    return rows;
}

std::string TimelineEntryImage(const TTimeLineDataRec& d) {
    std::string image(reinterpret_cast<const char*>(&d.Fixed()), sizeof(TTimeLineDataRec_fixed));
    // The counts lie in a vector outside the fixed part, so their bytes are added separately;
    // taking the bytes of the whole record would compare pointers.
    image.append(reinterpret_cast<const char*>(d.hitsandWCounts.data()),
                 d.hitsandWCounts.size() * sizeof(THitAndWordCountRec));
    return image + '|' + Utf16ToUtf8(d.searchword);
}

std::vector<std::string> TimelineImages(TTimelineList& timeline) {
    // The overall entry comes first, followed by the rows, so the result has one element more than
    // the timeline has rows.
    std::vector<std::string> images{TimelineEntryImage(timeline.OverallTimeLineEntry().data)};
    for (std::int32_t i = 0; i < timeline.Count(); ++i)
        images.push_back(TimelineEntryImage(static_cast<TTimeLineEntry*>(timeline.Get(i))->data));
    return images;
}

TEST_F(WholeTindralHolderTest, TheSamplesPlotAndTimelineAreSavedAndReadBackWithTheirRows) {
    SetFastMinimalProcessing(false, tt_tindral);
    const std::string samples = KN_TEST_SOURCE_DIR "/../../../samples/texts/";
    TKNFileDetails chosen(false, tt_tindral);
    for (const char* name :
         {"harbour_utf8.txt", "bakery_cp1252.txt", "river_utf8_bom.txt", "weather_utf16le.txt"})
        ASSERT_TRUE(chosen.ToolAddAFile(Utf8ToUtf16(samples + name)));
    auto holder = NewHolder();
    ASSERT_TRUE(Make(*holder, chosen, {u"the"}));
    ASSERT_TRUE(holder->PlotComputed());
    ASSERT_TRUE(holder->TimeLineComputed());
    TConcPlotList& plot = *holder->ConcPlotList();
    TTimelineList& timeline = *holder->TimeLineList();
    ASSERT_EQ(plot.Count(), 4); // one row per text
    ASSERT_GT(timeline.Count(), 0);
    // Saved before the overall name is changed below, so these bytes still hold the name with the
    // search word.
    const std::string bytes = SaveBytes(*holder, u"plot.tdr");

    auto reader = NewHolder();
    ASSERT_TRUE(ReadFile(*reader, u"plot.tdr"));
    // Sections 13 and 15 were announced and read.
    ASSERT_TRUE(reader->PlotComputed());
    ASSERT_TRUE(reader->TimeLineComputed());
    TConcPlotList& read_plot = *reader->ConcPlotList();
    EXPECT_EQ(PlotRowImages(read_plot), PlotRowImages(plot));
    EXPECT_EQ(TimelineImages(*reader->TimeLineList()), TimelineImages(timeline));
    EXPECT_EQ(read_plot.OverallCount(grid_conc_plot), plot.OverallCount(grid_conc_plot));

    // The overall entry is rebuilt from the rows on reading: the same
    // numbers and points, under the plain overall name where the computed
    // one carried its single search word.
    EXPECT_EQ(plot.OverallPlotEntry->data.plot_filename, u"the (Overall)");
    EXPECT_EQ(read_plot.OverallPlotEntry->data.plot_filename, u"Overall");
    // Changes the entry in the holder itself. From here on the two overall entries can be compared
    // whole, and the next save of this holder carries the plain name.
    plot.OverallPlotEntry->data.plot_filename = u"Overall";
    EXPECT_EQ(PlotEntryImage(*read_plot.OverallPlotEntry), PlotEntryImage(*plot.OverallPlotEntry));

    // That name is then the only difference in the whole file, and a file
    // read once saves the same bytes however often it is read again.
    const std::string renamed = SaveBytes(*holder, u"renamed.tdr");
    // The two saves must differ, which shows that the overall name is written to the file;
    // otherwise the equality checked next would say nothing about it.
    EXPECT_NE(renamed, bytes);
    const std::string again = SaveBytes(*reader, u"again.tdr");
    EXPECT_TRUE(again == renamed);
    // A second generation: the third holder reads what the reader saved and must give the same
    // bytes, so the renaming happens at the first reading and not again.
    auto third = NewHolder();
    ASSERT_TRUE(ReadFile(*third, u"again.tdr"));
    EXPECT_TRUE(SaveBytes(*third, u"third.tdr") == again);
}

} // namespace whole_tindral_holder_test
} // namespace kn

// The notes of a result holder: the standard opening, the settings lines,
// timings, details, later notes, merges, the run's file totals and the
// warnings and file list built from them.
#include "core/input/TagHandlingGeneral.h"
#include "core/shell/korvaneholder.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/my_string_functions.h"
#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"
#include "genpack1/registry_utils.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/message_box.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kn {
namespace {

// A holder whose main list is not needed: merging records the holder it
// took the Unicode settings from.
class TNotesHolder : public TKorvaneholder {
public:
    // The pointer arguments are null and both flags false, so the settings are all a test hands to
    // the base class. Anything else a test needs, such as `TextTagHandler`, it sets on the holder
    // itself.
    explicit TNotesHolder(const TTextsett_rec32& settings)
        : TKorvaneholder(nullptr, nullptr, settings, false, false, nullptr, nullptr) {}
    // Replaces the base's copying with a record of the call, so a merge test can check which
    // holder was passed by comparing addresses. Only the address is kept, so the other holder must
    // still exist if it is ever read through `unicode_from`.
    void CopyUnicodeSettingsFrom(TKorvaneholder& Another) override { unicode_from = &Another; }
    TKorvaneholder* unicode_from = nullptr;
};

// Copies the lines out, so two lists can be compared with one `EXPECT_EQ` and the result stays as
// it was when the holder's notes change later.
std::vector<UnicodeString> LinesOf(const TStringList& list) {
    std::vector<UnicodeString> lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back(list.Strings(i));
    return lines;
}

// Starts from all zeros, so each flag not set here is off and each marker empty. Tests rely on
// that: lines such as "hyphens separate words: false" and "(not marked)" come from fields left
// alone.
TTextsett_rec32 EnglishSettings() {
    TTextsett_rec32 settings{};
    SetFixedWideText(settings.language_info.nome, u"English");
    SetFixedWideText(settings.language_info.new_win_font.fontname, u"Arial");
    settings.language_info.new_win_font.fontsize = 12;
    settings.language_info.lcid = 0x0409;
    settings.max_texts = 100;
    return settings;
}

// Pins everything the notes read from the run: the locale's formats, the
// tool, batch mode, process times, loaded lists and the shared settings
// they use, and puts it all back afterwards.
class ResultNotes : public TempFileFixture {
protected:
    ResultNotes() : TempFileFixture(u"korvaneholder_notes") {}

    // The order matters: sharing is set up before the shared settings are read, each old value is
    // saved before it is overwritten, and the holder is made last so that it is built with the
    // pinned state in place.
    void SetUp() override {
        TempFileFixture::SetUp();
        SetupSharedbufSharing();
        saved_tool_ = current_tool_var;
        saved_batch_ = Global_batch_mode;
        saved_times_ = Global_process_times;
        saved_loaded_ = Global_stopLemmaMatchLoaded;
        saved_formats_ = UserDefaultFormatSettings;
        GetVersionInfo(saved_version_);
        GetTextSettings(saved_text_settings_);
        // The folder may come back as null, which is saved as empty. It goes into a string of its
        // own because tests change this setting while they run.
        const char16_t* folder = GetLastOpenedFolder(tt_zuruvizo);
        saved_folder_ = folder ? folder : u"";

        // The default tool for these tests. Those that need another tool assign it themselves, and
        // `TearDown` puts back the one saved above.
        current_tool_var = tt_zuruvizo;
        Global_batch_mode = false;
        Global_stopLemmaMatchLoaded = {};
        // Starts from fresh format settings, then fixes the two patterns that the "c" format in
        // `Stamp` uses for date and time. Without this the expected stamps would follow the locale
        // of the machine.
        UserDefaultFormatSettings = TFormatSettings{};
        UserDefaultFormatSettings.ShortDateFormat = u"yyyy-mm-dd";
        UserDefaultFormatSettings.LongTimeFormat = u"hh:nn:ss";
        // The opening's "for" line ends in "(Korvane version 8.0)", which is taken from this
        // record.
        TVersionAndDateRec version{};
        SetFixedWideText(version.version, u"8.0");
        SetVersionInfo(version);
        holder_ = std::make_unique<TNotesHolder>(EnglishSettings());
    }
    // Undoes `SetUp` in reverse. The holder goes first, while the pinned state is still in place,
    // and the base fixture goes last.
    void TearDown() override {
        holder_.reset();
        // Runs the tests' own actions newest first, so if two of them put back the same setting,
        // the value saved earliest is the one that stays.
        for (auto it = restore_.rbegin(); it != restore_.rend(); ++it)
            (*it)();
        // Covers tests that move the last folder of `tt_zuruvizo`, so they need no `Restore` of
        // their own for it.
        SetLastOpenedFolder(tt_zuruvizo, saved_folder_.c_str());
        SetTextSettings(saved_text_settings_);
        SetVersionInfo(saved_version_);
        UserDefaultFormatSettings = saved_formats_;
        Global_stopLemmaMatchLoaded = saved_loaded_;
        Global_process_times = saved_times_;
        Global_batch_mode = saved_batch_;
        current_tool_var = saved_tool_;
        TempFileFixture::TearDown();
    }

    std::vector<UnicodeString> Notes() { return LinesOf(holder_->MainNotes()); }
    // Formats the present moment as the notes do. A test takes one stamp before the call and one
    // after and accepts either, because the second may change in between. This holds as long as
    // the call crosses no more than one change of second.
    static UnicodeString Stamp() { return FormatDateTime(u"c", Now(), UserDefaultFormatSettings); }

    // Puts a shared setting back after the test.
    void Restore(std::function<void()> put_back) { restore_.push_back(std::move(put_back)); }

    // Made anew for each test, so notes and file totals start empty.
    std::unique_ptr<TNotesHolder> holder_;

private:
    std::vector<std::function<void()>> restore_;
    tool_type saved_tool_{};
    bool saved_batch_ = false;
    // The array sizes have to match those of the globals they save, or the assignments in `SetUp`
    // and `TearDown` do not compile.
    std::array<TDateTime, 43> saved_times_{};
    std::array<std::uint8_t, 4> saved_loaded_{};
    TFormatSettings saved_formats_;
    TVersionAndDateRec saved_version_{};
    TTextsett_rec32 saved_text_settings_{};
    UnicodeString saved_folder_;
};

// The limit is exclusive: 200 ms gives no line and 201 ms gives one. Minutes do not roll over into
// hours: 3,630,000 ms is 3,630 s, shown as 60:30, and 2 h 3 min 4 s is 7,384 s, shown as 123:04.
// The cases leave open exactly where milliseconds turn into seconds and seconds into minutes.
TEST_F(ResultNotes, ATimingLineShowsMillisecondsSecondsOrMinutesAfterTwoHundredMilliseconds) {
    const struct {
        double ms;
        const char16_t* took; // nullptr: no line
    } cases[] = {
        {150, nullptr},
        {200, nullptr},
        {201, u"took 201 ms"},
        {250, u"took 250 ms"},
        {5400, u"took 5 seconds"},
        {61000, u"took 01:01"},
        {125000, u"took 02:05"},
        {3630000, u"took 60:30"},
        {(2 * 3600 + 3 * 60 + 4) * 1000.0, u"took 123:04"},
    };
    for (const auto& c : cases) {
        // One holder serves all cases, so the line of the previous case has to go before the whole
        // list is compared.
        holder_->MainNotes().Clear();
        // Process times are kept as fractions of a day, so 250 ms becomes 250 / 86,400,000. The
        // 200 ms case must still count as not above the limit after this division.
        Global_process_times[lt_word_list] = c.ms / MSecsPerDay;
        holder_->AddATimingNote(lt_word_list);
        if (c.took == nullptr) {
            EXPECT_TRUE(Notes().empty()) << c.ms;
        } else {
            EXPECT_EQ(Notes(), std::vector<UnicodeString>{u"\t" + ListTypeAsString(lt_word_list) + u" (" +
                                                          UnicodeString(c.took) + u")"})
                << c.ms;
        }
    }
}

TEST_F(ResultNotes, TheStandardOpeningNamesProcedureListTypeBatchNumberUserDateAndVersion) {
    Global_batch_mode = true;
    holder_->MainFile.ListType = lt_word_list;
    // Shows that starting the standard notes empties the list first: the heading is expected at
    // index 0, where this line would otherwise remain.
    holder_->MainNotes().Add(u"an old line");
    const UnicodeString before = Stamp();
    // The procedure name comes out in capitals and the empty message leaves no line, so "# 7"
    // directly follows the list type.
    holder_->StartStandardNotes(7, lt_word_list, u"word list", u"");
    const UnicodeString after = Stamp();

    const auto notes = Notes();
    // Stops the test before the indexing below and the `begin() + 4` range could run past the end.
    ASSERT_GE(notes.size(), 5u);
    EXPECT_EQ(notes[0], u"WORD LIST");
    EXPECT_EQ(notes[1], ListTypeAsString(lt_word_list));
    EXPECT_EQ(notes[2], u"# 7");
    // The opening writes the user name in capitals, while the heading of a later note keeps it as
    // the registry helper returns it.
    const UnicodeString user = Uppercase(Registry_Current_User());
    const auto for_line = [&](const UnicodeString& stamp) {
        return u"for " + user + u", " + stamp + u" (Korvane version 8.0)";
    };
    EXPECT_TRUE(notes[3] == for_line(before) || notes[3] == for_line(after)) << Utf16ToUtf8(notes[3]);
    // The text settings follow (this tool takes its texts from other results).
    EXPECT_EQ(std::vector<UnicodeString>(notes.begin() + 4, notes.end()),
              (std::vector<UnicodeString>{u"current language settings", u"\tLanguage used : English",
                                          u"\tfont = Arial; size: 12"}));
}

TEST_F(ResultNotes, OutsideBatchModeTheMessageFollowsTheListTypeAndNoBatchNumberIsWritten) {
    holder_->MainFile.ListType = lt_word_list;
    // A total set beforehand adds the "files to process" line after the "for" line. The batch test
    // sets none, and there the text settings follow at once.
    holder_->SetTotalFilesToProcess(1234);
    // The batch number 7 is passed here too, but with batch mode off no "# 7" line may appear. The
    // empty procedure name gives no heading either.
    holder_->StartStandardNotes(7, lt_word_list, u"", u"based on a.txt");
    const auto notes = Notes();
    ASSERT_GE(notes.size(), 4u);
    EXPECT_EQ(notes[0], ListTypeAsString(lt_word_list));
    EXPECT_EQ(notes[1], u"based on a.txt");
    EXPECT_TRUE(notes[2].starts_with(u"for "));
    EXPECT_EQ(notes[3], u"\t1,234 files to process");
}

// Checks that the expected lines are present but not their order, since the tool mixes counts,
// list names and settings from several sources.
TEST_F(ResultNotes, AToolReadingTextsNotesFormatsSourcesListsAndTextSettings) {
    current_tool_var = tt_devodore;
    // Two sets of settings are in play. The sentence and paragraph markers are set in the shared
    // copy alone, the middle letter and the numbers flag in the holder's own copy alone, so the
    // expected lines show which set each is read from.
    TTextsett_rec32 shared = EnglishSettings();
    // A marker on automatic is noted as "auto", one with text shows that text, and one with
    // neither shows "(not marked)".
    shared.standard_markers[1].auto_process = 1; // sentence end
    SetFixedWideText(shared.standard_markers[2].marker, u"<p>");
    SetTextSettings(shared);
    TTextsett_rec32 mine = EnglishSettings();
    SetFixedWideText(mine.language_info.allowable_middle_letters, u"'");
    mine.language_info.allow_middles_at_left = 1;
    mine.numbers_included = 1;
    holder_->SetTextSettings(mine);
    holder_->AllFilesHandledInfo.format_totals[fc_ANSI] = 2500;
    holder_->AllFilesHandledInfo.format_totals[fc_UTF16] = 1;
    holder_->AllFilesHandledInfo.format_needed_conversion = 2500;
    holder_->AllFilesHandledInfo.HTML_Texts = 3;
    holder_->AllFilesHandledInfo.Within_a_Zip = 4;
    holder_->AllFilesHandledInfo.moved_to_temp = 5;
    Global_stopLemmaMatchLoaded[as_stop] = 1;
    // This shared file name is put back by hand inside the test instead of through `Restore`. The
    // old value is copied first, with null saved as empty.
    const char16_t* stored = GetLemmaMatchStopFilename(tt_devodore, as_stop);
    const UnicodeString saved_stop = stored ? stored : u"";
    SetLemmaMatchStopFilename(tt_devodore, as_stop, u"/s/stop.txt");

    holder_->MainFile.ListType = lt_word_list;
    holder_->StartStandardNotes(1, lt_word_list, u"", u"");
    // Put back as soon as the notes are built and before any assertion, so a failed check cannot
    // leave the path behind. The expected line below is built from the literal path and does not
    // need the setting any more.
    SetLemmaMatchStopFilename(tt_devodore, as_stop, saved_stop.c_str());

    const auto notes = Notes();
    // Compares whole lines, tabs and digit grouping included, so a partial match does not count.
    const auto has = [&](const UnicodeString& line) {
        return std::find(notes.begin(), notes.end(), line) != notes.end();
    };
    for (const UnicodeString& line :
         {UnicodeString(u"\t2,500 ANSI"), UnicodeString(u"\t1 Unicode"),
          UnicodeString(u"\t2,500 file(s) converted to Unicode"), UnicodeString(u"\t3 HTML text"),
          UnicodeString(u"\t4 Zipped text"), UnicodeString(u"\t5 copied to TEMP"),
          u"\t" + LemmaStopMatchTypes::LemmaMatchStopFileTypeStr(as_stop, u"/s/stop.txt"),
          UnicodeString(u"current language settings"),
          UnicodeString(u"\t' symbols treated as characters: allowed in word: start"),
          UnicodeString(u"\tnumbers included: true"), UnicodeString(u"\thyphens separate words: false"),
          UnicodeString(u"\tsentence start marked: (not marked)"),
          UnicodeString(u"\tsentence end marked: auto"), UnicodeString(u"\tparagraph start marked: <p>"),
          UnicodeString(u"\tsection end marked: (not marked)")})
        EXPECT_TRUE(has(line)) << Utf16ToUtf8(line);
    // A format with a total of zero gets no line: the ASCII total was left untouched above.
    EXPECT_FALSE(has(u"\t0 ASCII"));
}

TEST_F(ResultNotes, AToolReadingPartsOfTextsNotesHeaderCutsIgnoredTagsTagListsAndContexts) {
    const UnicodeString header = GetEndOfDocHeader() ? GetEndOfDocHeader() : u"";
    const std::int32_t cut = GetTimesEndOfTextHeaderCut();
    const std::int16_t span = GetIgnoreTagsSpan();
    const bool within = GetTextSelectingWithin();
    const bool between = GetTextSelectingBetween();
    const std::int32_t translate = GetTagsTranslateWanted();
    const std::int32_t exclude = GetTagsExcludeWanted();
    // The selection rules are numbered from 1 to 3 while the array starts at 0, hence the `n - 1`
    // on saving and again on restoring.
    std::array<TSelectTextFile_RecW, 3> rules{};
    for (std::int16_t n = 1; n <= 3; ++n)
        GetTextSelectWithinContext(n, rules[static_cast<std::size_t>(n - 1)]);
    // Registered before the first change, so the settings come back even if an assertion ends the
    // test early. Capturing by value is needed because the action runs in `TearDown`, when these
    // locals no longer exist.
    Restore([=] {
        SetEndOfDocHeader(header.c_str());
        SetTimesEndOfTextHeaderCut(cut);
        SetIgnoreTagsSpan(span);
        SetTextSelectingWithin(within);
        SetTextSelectingBetween(between);
        SetTagsTranslateWanted(translate);
        SetTagsExcludeWanted(exclude);
        for (std::int16_t n = 1; n <= 3; ++n)
            SetTextSelectWithinContext(n, rules[static_cast<std::size_t>(n - 1)]);
    });

    current_tool_var = tt_tindral;
    TTextsett_rec32 shared = EnglishSettings();
    shared.clear_default_markup = 1;
    shared.ignore_tags = StringToIgnoreTag(u"<*>");
    SetTextSettings(shared);
    SetEndOfDocHeader(u"</teiHeader>");
    SetTimesEndOfTextHeaderCut(3);
    SetIgnoreTagsSpan(1000);
    // Both kinds of tags are wanted but none has been handled, and the notes still say so with "0
    // ... handled". These counts are written even when zero, unlike the format totals.
    SetTagsTranslateWanted(1);
    SetTagsExcludeWanted(1);
    SetTextSelectingWithin(true);
    SetTextSelectingBetween(true);
    TSelectTextFile_RecW keep = StringToTSelectTextFile_RecW(u"<body>");
    // The rule's mode picks the wording: this one is noted as "keeping" and `excluir_and` below as
    // "cutting".
    keep.ato_necessario = incluir_or;
    TSelectTextFile_RecW drop = StringToTSelectTextFile_RecW(u"<note>");
    drop.ato_necessario = excluir_and;
    SetTextSelectWithinContext(1, keep);
    // An empty rule between two filled ones. The expected lines go straight from `<body>` to
    // `<note>`, so it must be skipped without ending the list of rules.
    SetTextSelectWithinContext(2, TSelectTextFile_RecW{});
    SetTextSelectWithinContext(3, drop);
    TTextTagHandler handler(0x0409, 1252);
    handler.Parts_of_text_counts().cut_count = 2;
    handler.Parts_of_text_counts().keep_count = 1234;
    // The holder gets a plain pointer to a local object. It is cleared right after the notes are
    // built, because the holder lives until `TearDown` and the handler does not.
    holder_->TextTagHandler = &handler;

    holder_->MainFile.ListType = lt_zudedevance_list;
    holder_->StartStandardNotes(1, lt_zudedevance_list, u"", u"");
    holder_->TextTagHandler = nullptr;

    const auto notes = Notes();
    const std::vector<UnicodeString> expected{u"\tend of text header =</teiHeader> (cut in 3 texts)",
                                              u"\ttags to ignore = <*> (span: 1000)",
                                              u"\t0 tags to translate handled",
                                              u"\t0 tagfile exclude-tags handled",
                                              u"\tparts of texts",
                                              u"\t\tkeeping <body>",
                                              u"\t\tcutting <note>",
                                              u"\t\t2 cut",
                                              u"\t\t1,234 kept",
                                              u"\tfiltering texts"};
    // Finds the first expected line and then requires the rest to follow without a gap. What comes
    // before or after this block is not checked.
    const auto first = std::find(notes.begin(), notes.end(), expected.front());
    ASSERT_NE(first, notes.end());
    // The block must fit in the remaining notes, or the range built below would run past the end.
    ASSERT_GE(notes.end() - first, static_cast<std::ptrdiff_t>(expected.size()));
    EXPECT_EQ(std::vector<UnicodeString>(first, first + static_cast<std::ptrdiff_t>(expected.size())),
              expected);
}

// The first line gets one tab less than asked, but not fewer than none: 2 gives one tab, then two;
// 1 gives none, then one; 0 gives none throughout. The first line means the first one that is not
// empty, so "a" takes that place although an empty line precedes it.
TEST_F(ResultNotes, DetailsSkipEmptyLinesAndIndentTheFirstOneTabLessThanTheRest) {
    const struct {
        int tabs;
        std::vector<UnicodeString> expected;
    } cases[] = {
        {2, {u"\ta", u"\t\tb", u"\t\tc"}},
        {1, {u"a", u"\tb", u"\tc"}},
        {0, {u"a", u"b", u"c"}},
    };
    for (const auto& c : cases) {
        holder_->MainNotes().Clear();
        auto details = std::make_unique<TStringList>();
        for (const char16_t* line : {u"", u"a", u"b", u"", u"c"})
            details->Add(line);
        // The list is handed over to the holder, which is why each case builds a new one.
        holder_->AddNoteDetails(std::move(details), c.tabs);
        EXPECT_EQ(Notes(), c.expected) << c.tabs;
    }
}

TEST_F(ResultNotes, NotesDuringAndAfterAComputationAreSkippedWhenTheMessageIsEmpty) {
    holder_->AddOneDuringMainComputationNote(u"");
    // The procedure name alone is not enough: with an empty message neither the dated line nor
    // "sorting" is written.
    holder_->AddOneLaterNote(u"", u"sorting");
    EXPECT_TRUE(Notes().empty());

    holder_->AddOneDuringMainComputationNote(u"12 found");
    const UnicodeString before = Stamp();
    holder_->AddOneLaterNote(u"sorted by frequency", u"sorting");
    const UnicodeString after = Stamp();
    holder_->AddOneLaterNote(u"zapped", u"");
    const auto notes = Notes();
    // One line from the computation, three from the first later note (date, procedure, message)
    // and two from the second, whose procedure name is empty.
    ASSERT_EQ(notes.size(), 6u);
    EXPECT_EQ(notes[0], u"\t12 found");
    const UnicodeString user = Registry_Current_User();
    EXPECT_TRUE(notes[1] == u"*** " + before + u": (" + user + u") ***" ||
                notes[1] == u"*** " + after + u": (" + user + u") ***")
        << Utf16ToUtf8(notes[1]);
    EXPECT_EQ(notes[2], u"\tsorting");
    EXPECT_EQ(notes[3], u"\tsorted by frequency");
    EXPECT_TRUE(notes[4].starts_with(u"*** "));
    EXPECT_EQ(notes[5], u"\tzapped");
}

TEST_F(ResultNotes, MergingTakesTheUnicodeSettingsAndAppendsTheOtherNotesAfterADatedLine) {
    TNotesHolder other(EnglishSettings());
    other.MainNotes().Add(u"WORD LIST");
    other.MainNotes().Add(u"\t3 ANSI");
    holder_->MainNotes().Add(u"mine");
    const UnicodeString before = Stamp();
    // Adds one dated line and then the other holder's lines unchanged, so 1 + 1 + 2 gives the four
    // notes expected below.
    EXPECT_TRUE(holder_->MergeWith(other, u"/r/b.lst"));
    const UnicodeString after = Stamp();
    EXPECT_EQ(holder_->unicode_from, &other);
    const auto notes = Notes();
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0], u"mine");
    EXPECT_TRUE(notes[1] == u"merged with /r/b.lst " + before || notes[1] == u"merged with /r/b.lst " + after)
        << Utf16ToUtf8(notes[1]);
    EXPECT_EQ(notes[2], u"WORD LIST");
    EXPECT_EQ(notes[3], u"\t3 ANSI");

    // Merged with itself, its notes are copied once.
    holder_->MergeWith(*holder_, u"/r/a.lst");
    // The four notes, one dated line and a copy of the four make nine. The source grows while it
    // is copied, so the merge has to settle how much to copy beforehand: a loop that kept asking
    // for the count would not end, and copying the new dated line too would give ten.
    EXPECT_EQ(Notes().size(), 9u);
}

TEST_F(ResultNotes, EachFileReadAddsToTheTotalsOfItsOriginalFormat) {
    // A reference into the holder, because `UpdateAllFileHandledInfo` takes the facts about the
    // current file from `filechanges`. Where `f` is not reset between calls, the earlier fields
    // count again.
    T1ChosenFileAlteredFields& f = holder_->filechanges;
    f = {};
    f.OriginalFormat = fc_ANSI;
    f.ResultingFormat = fc_UTF16;
    f.moved_to_temp = 1;
    f.Wanted = cf_wanted;
    holder_->UpdateAllFileHandledInfo(true);
    f = {};
    f.OriginalFormat = fc_UTF16;
    f.ResultingFormat = fc_UTF16;
    f.HTML_text = 1;
    f.Within_a_Zip = 1;
    f.Wanted = cf_unwanted;
    holder_->UpdateAllFileHandledInfo(false);
    // Keeps the HTML, zip and unwanted marks of the previous file, so these are counted a second
    // time although the format itself is not valid.
    f.converted_to_Unicode = 1;
    f.OriginalFormat = 200; // a damaged byte counts in no format
    f.ResultingFormat = 200;
    holder_->UpdateAllFileHandledInfo(false);
    f = {}; // an empty text, read, has no format to count
    holder_->UpdateAllFileHandledInfo(false);
    f.Complete_File_size = 1; // a text too short to tell counts as unknown
    holder_->UpdateAllFileHandledInfo(false);

    const TMultipleFilesHandledRec& info = holder_->AllFilesHandledInfo;
    EXPECT_EQ(info.format_totals[fc_ANSI], 1);
    EXPECT_EQ(info.format_totals[fc_UTF16], 1);
    EXPECT_EQ(info.moved_to_temp, 1);
    // Two, from the second and third calls, which share the same marks.
    EXPECT_EQ(info.HTML_Texts, 2);
    EXPECT_EQ(info.Within_a_Zip, 2);
    EXPECT_EQ(info.total_wanted, 1);
    // The first call, an ANSI text resulting in UTF-16 and passed with true, and the third, with
    // its conversion flag set, make two. The second was Unicode from the start and does not count.
    EXPECT_EQ(info.format_needed_conversion, 2);
    // One ANSI, one UTF-16 and one unknown. The damaged format and the empty text add nothing, so
    // five calls give three.
    EXPECT_EQ(holder_->TotalKNFormats(), 3);
    EXPECT_EQ(holder_->TotalKNFormatStrs(), u"1 ?,1 ANSI,1 Unicode");
}

TEST_F(ResultNotes, TextsInTwoFormatsBringAWarningAndOneFormatNone) {
    // Records message boxes and answers them from a queue, so a test can check that none appeared,
    // or what one said.
    MessageBoxTestMode boxes;
    holder_->AllFilesHandledInfo.format_totals[fc_UTF16] = 3;
    holder_->WarnAboutMixedFormats();
    EXPECT_TRUE(boxes.Transcript().empty());

    // Formats that are all Unicode need no converting, however many.
    holder_->AllFilesHandledInfo.format_totals[fc_UTF8] = 1;
    holder_->AllFilesHandledInfo.format_totals[fc_ASCII] = 1;
    holder_->AllFilesHandledInfo.format_totals[fc_Unknown] = 1;
    holder_->WarnAboutMixedFormats();
    EXPECT_TRUE(boxes.Transcript().empty());
    // Back to zero so that the warning below has just ANSI and UTF-16 to list.
    for (const auto format : {fc_UTF8, fc_ASCII, fc_Unknown})
        holder_->AllFilesHandledInfo.format_totals[format] = 0;

    holder_->AllFilesHandledInfo.format_totals[fc_ANSI] = 2;
    // The answer has to be queued before the call that opens the box.
    boxes.QueueAnswer(mrOk);
    holder_->WarnAboutMixedFormats();
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Title, u"Unicode");
    // The formats appear with their counts in the same form that `TotalKNFormatStrs` gives.
    EXPECT_EQ(shown[0].Text, u"Recommendation: convert into Unicode the texts not in UTF-8/UTF-16 (mixed "
                             u"formats: 2 ANSI,3 Unicode)");
}

TEST_F(ResultNotes, TooManyFilesForOneZipAsksUnderZippingAndGivesTheAnswer) {
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrCancel);
    // The choice made in the box is returned as it is. Cancel is used here, so a function that
    // simply reported OK would fail.
    EXPECT_EQ(holder_->WarnTooManyFilesInZipfile(70000), mrCancel);
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Title, u"zipping");
    EXPECT_EQ(shown[0].Text,
              u"Warning: Checking: 70,000 files to process: .zip file will be in sections, OK?");
}

TEST_F(ResultNotes, TheFileInfoNameFollowsTheResultFileOrElseTheLastFolderAndSuggestedName) {
    // The result file has to exist for its own folder and name to be used. "gone.lst" below is not
    // created, which brings in the last folder and the suggested name.
    Write(u"r.lst", "x");
    holder_->OpenedFilename = Path(u"r.lst");
    // The name carries the hour and minute ("nn" is minutes), so it is taken before and after the
    // call in case the minute changes. At 14:05 the expected file is "r(1405)_FileInfo.txt".
    UnicodeString before = FormatDateTime(u"hhnn", Now());
    UnicodeString name = holder_->FileInfoFilename();
    UnicodeString after = FormatDateTime(u"hhnn", Now());
    EXPECT_TRUE(name == Path(u"r(" + before + u")_FileInfo.txt") ||
                name == Path(u"r(" + after + u")_FileInfo.txt"))
        << Utf16ToUtf8(name);

    holder_->OpenedFilename = Path(u"gone.lst");
    holder_->SuggestedFilename = u"s.lst";
    // Set for `tt_zuruvizo` because that is the current tool here. The folder is not created:
    // building the name does not require it.
    SetLastOpenedFolder(tt_zuruvizo, Path(u"last").c_str());
    before = FormatDateTime(u"hhnn", Now());
    name = holder_->FileInfoFilename();
    after = FormatDateTime(u"hhnn", Now());
    EXPECT_TRUE(name == Path(u"last/s(" + before + u")_FileInfo.txt") ||
                name == Path(u"last/s(" + after + u")_FileInfo.txt"))
        << Utf16ToUtf8(name);
}

TEST_F(ResultNotes, TheFileListGoesToTheEditorAsFoundAndNotFoundParts) {
    // The editor is a program that does nothing, so no box may appear.
    ScopedEnv editor("VISUAL", "true");
    MessageBoxTestMode boxes;
    Write(u"r.lst", "x");
    holder_->OpenedFilename = Path(u"r.lst");
    TStringList files;
    // Only the address matters: a non-null object marks a file as found and null as not found.
    int present = 1;
    files.AddObject(u"/t/a.txt", &present);
    files.AddObject(u"/t/b.txt", nullptr);
    files.AddObject(u"/t/c.txt", &present);
    holder_->CopyFilenamesInfoToNotepad(files);

    std::vector<std::filesystem::path> written;
    // The file is looked for by its ending because its name contains the time. Exactly one is
    // expected.
    for (const auto& entry : std::filesystem::directory_iterator(Utf16ToUtf8(folder_)))
        if (entry.path().filename().string().ends_with("_FileInfo.txt"))
            written.push_back(entry.path());
    ASSERT_EQ(written.size(), 1u);
    TStringList text;
    text.LoadFromFile(Utf8ToUtf16(written[0].string()));
    // The numbers are positions in the original list, counted from 1, and not within each part:
    // the found files keep 1 and 3, the missing one keeps 2.
    EXPECT_EQ(LinesOf(text), (std::vector<UnicodeString>{u"2 found", u"1\t/t/a.txt", u"3\t/t/c.txt",
                                                         u"1 not found", u"2\t/t/b.txt"}));
    // Reads the raw bytes for the UTF-16 little-endian byte order mark, which does not show in the
    // lines loaded above.
    EXPECT_EQ(Read(Utf8ToUtf16(written[0].filename().string())).substr(0, 2), "\xFF\xFE");
    EXPECT_TRUE(boxes.Transcript().empty());
}

TEST_F(ResultNotes, TheFileListMakesItsFolderAgainAndReportsAFolderThatCannotBeMade) {
    ScopedEnv editor("VISUAL", "true");
    MessageBoxTestMode boxes;
    // No opened file name is set, so the list goes to the last folder under this suggested name.
    holder_->SuggestedFilename = u"s.lst";
    TStringList files;
    files.Add(u"/t/a.txt");

    // The recorded folder was removed since.
    SetLastOpenedFolder(tt_zuruvizo, Path(u"gone/deeper").c_str());
    holder_->CopyFilenamesInfoToNotepad(files);
    const std::string remade = Utf16ToUtf8(Path(u"gone/deeper"));
    // Both levels were missing, so the parent folder has to be created as well.
    ASSERT_TRUE(std::filesystem::is_directory(remade));
    // Counts the entries of the remade folder: the list itself and nothing else.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(remade), std::filesystem::directory_iterator{}), 1);
    EXPECT_TRUE(boxes.Transcript().empty());

    // A plain file stands where the folder should be.
    Write(u"blocked", "x");
    // No folder can be made below a plain file, so creation has to fail here whatever rights the
    // test runs with.
    SetLastOpenedFolder(tt_zuruvizo, Path(u"blocked/inside").c_str());
    boxes.QueueAnswer(mrOk);
    holder_->CopyFilenamesInfoToNotepad(files);
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    // The single box must name the list file that could not be written. The rest of the wording is
    // left open.
    EXPECT_NE(boxes.Transcript()[0].Text.find(u"_FileInfo.txt"), UnicodeString::npos)
        << Utf16ToUtf8(boxes.Transcript()[0].Text);
}

} // namespace
} // namespace kn

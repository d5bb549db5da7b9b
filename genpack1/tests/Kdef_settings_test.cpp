// The settings records of Kdef and the routines over them.
#include "genpack1/Kdef.h"
#include "platform/rtl/exceptions.h"

#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace kn {
namespace {

// ---------------------------------------------------------------------------
// Records keep every byte

template <typename T> std::vector<std::uint8_t> Pattern() {
    // Byte i holds i * 7 + 3 modulo 256, so the bytes start 3, 10, 17. As 7 is odd, no value comes
    // twice within 256 bytes, and a field that is moved or swapped gives a different result.
    std::vector<std::uint8_t> bytes(sizeof(T));
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return bytes;
}

// A record read from bytes, copied field by field as callers do, and written
// back gives the same bytes, padding and spare bytes included.
template <typename T> void ExpectBytesSurviveACopy() {
    const auto bytes = Pattern<T>();
    T read{};
    std::memcpy(&read, bytes.data(), sizeof(T));
    // The target starts zeroed, so a byte that the assignment fails to carry over stays 0 and
    // differs from the pattern, which is itself 0 only at byte 219 and every 256 bytes after it.
    T copy{};
    copy = read;
    std::vector<std::uint8_t> written(sizeof(T));
    std::memcpy(written.data(), &copy, sizeof(T));
    EXPECT_EQ(written, bytes);
}

TEST(KdefSettingsRecords, ReadAndWrittenAgainAreEqualByteForByte) {
    ExpectBytesSurviveACopy<Tfixed_lang_details32>();
    ExpectBytesSurviveACopy<TTextsett_rec32>();
    ExpectBytesSurviveACopy<TConcSettingsRec32>();
    ExpectBytesSurviveACopy<TRelation_settings32>();
    ExpectBytesSurviveACopy<TDevodore_index_settings_rec>();
    ExpectBytesSurviveACopy<TConcgramMutualChecks>();
    ExpectBytesSurviveACopy<TMediaParseRec>();
    ExpectBytesSurviveACopy<TProxySettings>();
    ExpectBytesSurviveACopy<TMatchListSettingsRec>();
    ExpectBytesSurviveACopy<TKeyWord_Database_settings>();
    ExpectBytesSurviveACopy<TCharGramSettings>();
}

TEST(KdefSettingsRecords, FixedTextFieldsAreZeroFilledAndCutToCapacityLessOne) {
    Tfixed_character_format_rec32 font{};
    // Filling the field first makes the loop below meaningful: Arial takes units 0 to 4, and each
    // later unit must have been set to zero by the call, so that no remains of a longer name get
    // saved with the record.
    std::memset(font.fontname, 0x41, sizeof(font.fontname));
    SetARecFontname(font, u"Arial");
    EXPECT_EQ(FixedWideText(font.fontname), u"Arial");
    for (std::size_t i = 5; i < std::size(font.fontname); ++i)
        EXPECT_EQ(font.fontname[i], u'\0') << i;

    // Of the 150 characters 100 are kept, and unit 100 has to stay zero because it ends the text.
    const UnicodeString long_name(150, u'x');
    SetARecFontname(font, long_name);
    EXPECT_EQ(FixedWideText(font.fontname), UnicodeString(100, u'x'));
    EXPECT_EQ(font.fontname[100], u'\0');
}

// ---------------------------------------------------------------------------
// Text settings and language details

TEST(KdefTextSettings, TagOptionsHaveTheirTexts) {
    EXPECT_EQ(DevoDoreTagTreatmentToString(wltt_exclude_words), u"tags only, no words");
    // The value 4 lies outside the options and gives an empty text instead of reading beyond a
    // table.
    EXPECT_EQ(DevoDoreTagTreatmentToString(4), u"");
    EXPECT_EQ(DevoDoreTagVisibilityToString(wltd_tags_as_prefix), u"tags as prefix to words");
    EXPECT_EQ(DevoDoreTagVisibilityToString(wltd_tags_as_suffix), u"tags as suffix to words");
    EXPECT_EQ(TindralTagTreatmentToString(ctt_get_tagfile_and_adjacent), u"tagfile tags + adjacent tags");
    EXPECT_EQ(TindralTagTreatmentToString(ctt_get_no_tags), u"no tags");
    EXPECT_EQ(CaseSensitivityToStr(cs_anyhow), u"NOT case sensitive");
    EXPECT_EQ(CaseSensitivityToStr(cs_sensitive), u"case sensitive");
}

TEST(KdefTextSettings, TextsReadBackIntoTagOptions) {
    // Texts are matched exactly, capitals included: "Words, no tags" is not recognised and ends up
    // as wltt_include_tags, the same answer as for a plain x.
    const std::vector<std::pair<UnicodeString, TVoxtalTagTreatment>> treatments = {
        {u"words, no tags", wltt_exclude_tags},       {u"tags included", wltt_include_tags},
        {u"tags only, no words", wltt_exclude_words}, {u"only tagged words", wltt_only_tagged_words},
        {u"Words, no tags", wltt_include_tags},       {u"x", wltt_include_tags},
    };
    for (const auto& [text, want] : treatments)
        EXPECT_EQ(StringToVoxtalTagTreatment(text), want) << Utf16ToUtf8(text);

    // Each display option goes to its text and back, so two options with the same text would fail
    // here. The loop steps through the numbers and therefore relies on the options being
    // consecutive.
    for (std::uint8_t v = wltd_no_tags; v <= wltd_only_tags; ++v)
        EXPECT_EQ(StringToDevoDoreTagDisplay(DevoDoreTagVisibilityToString(v)), v);
    EXPECT_EQ(StringToDevoDoreTagDisplay(u"anything"), wltd_no_tags);
}

TEST(KdefTextSettings, MenuCommandsOfTagAndMatchOptions) {
    // The command numbers do not follow the order of the treatments, so they cannot be had by
    // adding a constant. A treatment without a command gives -1.
    const std::vector<std::pair<int, int>> tags = {{0, 219}, {1, 220}, {2, 223}, {3, 213}, {4, -1}};
    for (auto [treatment, command] : tags)
        EXPECT_EQ(WLTagTreatment_optionsToTagnumber(treatment), command) << treatment;
    EXPECT_EQ(TagToMatchAction(156), delete_matches);
    EXPECT_EQ(TagToMatchAction(157), delete_non_matches);
    EXPECT_EQ(TagToMatchAction(209), remove_match_marking);
    // A command that is none of the three above falls back to match_now.
    EXPECT_EQ(TagToMatchAction(0), match_now);
    EXPECT_EQ(BooleanToCaseSensitivity(true), cs_sensitive);
    EXPECT_FALSE(CaseSensitivityToBoolean(cs_anyhow));
}

TEST(KdefTextSettings, TextSegmentNounsAndDefaultMarkers) {
    // Segments 14 to 21 come in pairs that share a noun, such as 16 and 17 for paragraph. The rows
    // 13 and 22 lie just outside and have to give an empty noun.
    const std::vector<std::pair<int, UnicodeString>> nouns = {
        {13, u""},        {14, u"sentence"}, {15, u"sentence"}, {16, u"paragraph"}, {17, u"paragraph"},
        {18, u"heading"}, {19, u"heading"},  {20, u"section"},  {21, u"section"},   {22, u""}};
    for (const auto& [segment, noun] : nouns)
        EXPECT_EQ(TextSegmentsNoun(segment), noun) << segment;
    EXPECT_EQ(DefaultTextSegmentsMarker(15), u"auto");
    EXPECT_EQ(DefaultTextSegmentsMarker(14), u"");
}

TEST(KdefTextSettings, UnusableFontsAndColoursAreRepaired) {
    // Two things are unusable here: a font size of 0, and text in the same colour as its
    // background. The repair puts in Tahoma at size 10 and the whole standard colour table, yet
    // keeps the charset, as that depends on the language.
    Tfixed_lang_details32 lang{};
    lang.new_win_font.charset = 161;
    lang.new_win_font.fontsize = 0;
    SetARecFontname(lang.new_win_font, u"Courier");
    lang.cores.colours[tct_text] = 0x123456;
    lang.cores.colours[tct_background] = 0x123456;
    EnsureLanguageColoursAndFontOK(lang);
    EXPECT_EQ(FixedWideText(lang.new_win_font.fontname), u"Tahoma");
    EXPECT_EQ(lang.new_win_font.fontsize, 10);
    EXPECT_EQ(lang.new_win_font.charset, 161);
    TMyCanvasColourRec standard{};
    BogStandardColours(standard);
    EXPECT_EQ(std::memcmp(&lang.cores, &standard, sizeof standard), 0);

    // An empty name with a usable size is left alone, so a missing font name by itself does not
    // set off the repair.
    Tfixed_character_format_rec32 sized{};
    sized.fontsize = 9;
    EnsureALangFontOK(sized);
    EXPECT_EQ(sized.fontsize, 9);
    EXPECT_EQ(FixedWideText(sized.fontname), u"");
}

TEST(KdefTextSettings, LanguageFactsFromTheLocaleIdentifier) {
    // A Windows language identifier holds the primary language in its low ten bits and the variant
    // above them: 0x0C0A & 0x3FF is 0x0A, and 0x0409 and 0x0809 both give 9.
    EXPECT_EQ(PrimaryLanguage(0x0C0A), 0x0Au);
    EXPECT_TRUE(SamePrimaryLanguage(0x0409, 0x0809));
    EXPECT_FALSE(SamePrimaryLanguage(0x0409, 0x040C));
    // The first two rows share the primary language 1 and differ only in the variant, which must
    // not affect the direction. An identifier of 0 counts as left to right.
    const std::vector<std::pair<std::uint32_t, TBiDiMode>> lcids = {
        {0x0401, bdRightToLeft}, {0x0801, bdRightToLeft}, {0x040D, bdRightToLeft}, {0x0429, bdRightToLeft},
        {0x0463, bdRightToLeft}, {0x0409, bdLeftToRight}, {0x0000, bdLeftToRight}};
    for (auto [lcid, mode] : lcids)
        EXPECT_EQ(BiDiModeFromLCID(lcid), mode) << std::hex << lcid;
    EXPECT_EQ(BiDiModeFromCharset(177), bdRightToLeft);
    EXPECT_EQ(BiDiModeFromCharset(178), bdRightToLeft);
    EXPECT_EQ(BiDiModeFromCharset(0), bdLeftToRight);
}

TEST(KdefLanguagesList, GivesCopiesAndAZeroedRecordPastTheEnd) {
    TFixedLangDetailsList list;
    Tfixed_lang_details32 lang{};
    lang.lcid = 0x0409;
    SetFixedWideText(lang.nome, u"English");
    list.AddLang(lang);
    // The same variable is changed and added again. The first entry must still read 0x0409
    // afterwards, which holds only if the list keeps a copy and not a reference to the caller's
    // record.
    lang.lcid = 0x0416;
    list.AddLang(lang);

    Tfixed_lang_details32 got{};
    list.GetALang(0, got);
    EXPECT_EQ(got.lcid, 0x0409u);
    EXPECT_EQ(FixedWideText(got.nome), u"English");

    // The bytes are set to 0xFF so that the zeros compared below can only come from GetALang.
    // Count() is the first index past the end.
    std::memset(&got, 0xFF, sizeof got);
    list.GetALang(list.Count(), got);
    const Tfixed_lang_details32 zero{};
    EXPECT_EQ(std::memcmp(&got, &zero, sizeof got), 0);

    lang.lcid = 0x0C0A;
    list.SetALang(1, lang);
    list.SetALang(5, lang); // past the end: nothing
    list.GetALang(1, got);
    EXPECT_EQ(got.lcid, 0x0C0Au);
    EXPECT_EQ(list.Count(), 2);

    // Only indexes past the end are tolerated. A negative one raises EListError both when reading
    // and when setting.
    EXPECT_THROW(list.GetALang(-1, got), EListError);
    EXPECT_THROW(list.SetALang(-1, lang), EListError);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

// ---------------------------------------------------------------------------
// Zudedevance settings, spans and sorts

TEST(KdefSpans, SpansHaveTheirTexts) {
    // The centre is 50, and the distance from it gives the label: 45 is 5 to the left, hence L5,
    // and 100 is R50. Values above 100 do not go on to R51 but read as Centre.
    const std::vector<std::pair<int, UnicodeString>> spans = {
        {45, u"L5"}, {0, u"L50"},   {49, u"L1"},      {50, u"Centre"}, {51, u"R1"},
        {55, u"R5"}, {100, u"R50"}, {101, u"Centre"}, {255, u"Centre"}};
    for (const auto& [span, text] : spans)
        EXPECT_EQ(ZudedevanceSpanStr(span), text) << span;
}

TEST(KdefSpans, SortKeysAndHorizonsBecomeSpans) {
    EXPECT_EQ(SortSpanFromSort(cs_left5), span_L05);
    EXPECT_EQ(SortSpanFromSort(cs_centre), span_Centre);
    EXPECT_EQ(SortSpanFromSort(cs_right5), span_R05);
    // A horizon counts words away from the centre, so 5 on either side becomes 50 - 5 = 45 and 50
    // + 5 = 55.
    const Tdouble_colloc_span spans = HorizonsToConcSpans({5, 5});
    EXPECT_EQ(spans.leftmost, 45);
    EXPECT_EQ(spans.rightmost, 55);
    EXPECT_EQ(HorizonToConcSpan(3, at_left), span_L03);
    EXPECT_EQ(HorizonToConcSpan(3, at_right), span_R03);
    EXPECT_EQ(MaxSpan(45, 55), 55);
    EXPECT_EQ(MinSpan(45, 55), 45);
    EXPECT_EQ(sort_str_arr(cs_whole_line), u"Whole zudedevance line");
    EXPECT_EQ(sort_str_arr(cs_byte_position), u"position in file");
    EXPECT_EQ(sort_str_arr(31), u"");
}

TEST(KdefSpans, StoppingPointsHaveTheirTexts) {
    const std::vector<std::pair<int, UnicodeString>> texts = {
        {coll_stop_none, u"no limits"},
        {coll_stop_punctuation, u"stop at punctuation break"},
        {coll_stop_sentence, u"stop at sentence break"},
        {coll_stop_section, u"stop at section break"},
        {coll_stop_text, u"stop at end of text"}};
    for (const auto& [stop, text] : texts)
        EXPECT_EQ(CollocateStopAtStr(stop), text) << stop;
}

TEST(KdefSpans, OptionsHaveMenuCommandsAndToggle) {
    // An option without a menu command gives -1, and this holds for named options such as
    // conc_hide_words as well as for a number like 5.
    EXPECT_EQ(Conc_TagHide_optionsToTagnumber(hide_heading_tags), 120);
    EXPECT_EQ(Conc_TagHide_optionsToTagnumber(hide_empty_tags), 117);
    EXPECT_EQ(Conc_TagHide_optionsToTagnumber(5), -1);
    EXPECT_EQ(Conc_display_optionsToTagnumber(conc_hide_words), -1);
    EXPECT_EQ(Conc_display_optionsToTagnumber(conc_tag_string_only), 112);
    EXPECT_EQ(ConcColouring_OptionsToTagnumber(conc_colour_words), 165);
    EXPECT_EQ(ConcColouring_OptionsToTagnumber(conc_colour_ends), -1);

    THideOptionsSet hide;
    // The result tells whether the option was in the set before the call: false while it is being
    // put in, true while it is being taken out. The set itself is changed in place.
    EXPECT_FALSE(ToggledAConcHidingTicked(hide, hide_heading_tags));
    EXPECT_EQ(hide, THideOptionsSet{hide_heading_tags});
    EXPECT_TRUE(ToggledAConcHidingTicked(hide, hide_heading_tags));
    EXPECT_TRUE(hide.Empty());

    Ttypeface_Set faces{tf_bold};
    // ToggledTypeface hands back the new set, which the caller has to store, whereas
    // IncludeOrExcludeATypeface changes the set passed to it.
    faces = ToggledTypeface(tf_italics, faces);
    EXPECT_EQ(faces, (Ttypeface_Set{tf_bold, tf_italics}));
    IncludeOrExcludeATypeface(tf_bold, faces, false);
    EXPECT_EQ(faces, Ttypeface_Set{tf_italics});
}

TEST(KdefSpans, LineCutsIntoContextsAndHit) {
    struct Case {
        const char16_t* line;
        int position;
        const char16_t* left;
        const char16_t* hit;
        const char16_t* right;
    };
    // Positions count from 1, so 8 in the first line is the c of cat. The hit is the whole word
    // around the position, bounded by spaces and by the brackets of tags. A position beyond the
    // end, such as 10 in a three-character line, leaves everything in the left context.
    const std::vector<Case> cases = {
        {u"the <b>cat</b> sat", 8, u"the <b>", u"cat", u"</b> sat"},
        {u"the <b>cat</b> sat", 9, u"the <b>", u"cat", u"</b> sat"},
        {u"cat sat", 1, u"", u"cat", u" sat"},
        {u"cat sat", 5, u"cat ", u"sat", u""},
        {u"word", 2, u"", u"word", u""},
        {u"", 1, u"", u"", u""},
        {u"a b", 10, u"a b", u"", u""},
    };
    for (const auto& c : cases) {
        const auto sections = LineInThreeSections(c.line, c.position);
        EXPECT_EQ(sections.left_context, c.left) << Utf16ToUtf8(c.line) << " at " << c.position;
        EXPECT_EQ(sections.coloured_hit, c.hit) << Utf16ToUtf8(c.line) << " at " << c.position;
        EXPECT_EQ(sections.right_context, c.right) << Utf16ToUtf8(c.line) << " at " << c.position;
        // Nothing may be lost or doubled by the cutting: the three parts joined give the line
        // again.
        EXPECT_EQ(sections.left_context + sections.coloured_hit + sections.right_context, c.line);
    }
    // With true the search runs left to the start of the word, with false right to its end; -1
    // means that no break was met on the way. From 5 in "ab cd" the space at 3 is met, so the word
    // starts at 4, while to the right of 4 no break follows.
    EXPECT_EQ(EndOfSameWord(3, u"ab cd", true), -1);
    EXPECT_EQ(EndOfSameWord(5, u"ab cd", true), 4);
    EXPECT_EQ(EndOfSameWord(1, u"ab\tcd", false), 2);
    EXPECT_EQ(EndOfSameWord(4, u"ab cd", false), -1);
    // Positions far outside the text are neither read nor overflowed.
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // Adding 1 to kMax or taking 1 from kMin does not fit into 32 bits, so these two values show
    // up careless arithmetic on the position.
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(EndOfSameWord(kMax, u"ab", true), kMax);
    EXPECT_EQ(EndOfSameWord(kMin, u"ab", true), -1);
    EXPECT_EQ(EndOfSameWord(kMax, u"ab", false), -1);
    EXPECT_EQ(EndOfSameWord(kMin, u"a b", false), 1);
    for (std::int32_t position : {kMin, -1, 0, kMax}) {
        const auto sections = LineInThreeSections(u"a b", position);
        EXPECT_EQ(sections.left_context + sections.coloured_hit + sections.right_context, u"a b") << position;
    }
}

TEST(KdefSpans, ThreeWayOptionsGiveSortDirection) {
    // Only the sign counts: -3 sorts descending just as -1 would, and 0 means that no direction
    // was chosen.
    EXPECT_EQ(ThreeWayOptionsToSortAscending(0), no_sort3_determined);
    EXPECT_EQ(ThreeWayOptionsToSortAscending(-3), sort3_descending);
    EXPECT_EQ(ThreeWayOptionsToSortAscending(2), sort3_ascending);
}

// ---------------------------------------------------------------------------
// Relationship statistics

TEST(KdefRelationships, StatisticsHaveTheirNames) {
    // The numbers 0 to 10 index the statistics; one step outside at either end gives an empty
    // name.
    const std::vector<std::pair<int, UnicodeString>> names = {{0, u"Dice coefficient"},
                                                              {1, u"Specific Mutual Information"},
                                                              {2, u"MI3"},
                                                              {3, u"Z Score"},
                                                              {4, u"Log likelihood"},
                                                              {5, u"T Score"},
                                                              {6, u"Log ratio"},
                                                              {7, u"Conditional Probability A"},
                                                              {8, u"Conditional Probability B"},
                                                              {9, u"DeltaP A"},
                                                              {10, u"DeltaP B"},
                                                              {11, u""},
                                                              {-1, u""}};
    for (const auto& [statistic, name] : names)
        EXPECT_EQ(RelationshipAsString(statistic), name) << statistic;
}

TConcgramMutualChecks ChecksWith(std::initializer_list<std::pair<int, float>> on, bool all_procedures,
                                 bool all_words) {
    // The record starts zeroed, so a statistic not listed in the argument stays switched off.
    TConcgramMutualChecks checks{};
    checks.test_all_procedures = all_procedures;
    checks.test_all_words = all_words;
    for (auto [statistic, threshold] : on) {
        checks.proc_settings[statistic].do_it = 1;
        checks.proc_settings[statistic].threshold = threshold;
    }
    return checks;
}

TRelationshipArray Scores(std::initializer_list<std::pair<int, float>> values) {
    TRelationshipArray scores;
    // Statistics without a score get the special value instead of 0, since 0 could be taken for a
    // real result.
    scores.fill(kNoRelationshipValue);
    for (auto [statistic, value] : values)
        scores[statistic] = value;
    return scores;
}

TEST(KdefRelationships, ThresholdTests) {
    // The threshold itself still passes: 3.84 is accepted against 3.84, and 3.83 is not.
    const auto ll_only = ChecksWith({{4, 3.84f}}, false, false);
    EXPECT_TRUE(PassesRelationshipThresholdTests(ll_only, Scores({{4, 3.84f}})));
    EXPECT_FALSE(PassesRelationshipThresholdTests(ll_only, Scores({{4, 3.83f}})));

    const auto scores = Scores({{1, 2.0f}, {4, 10.0f}}); // fails MI, passes log likelihood
    // Statistic 1 scores 2.0 against 3.0 and fails, while 4 scores 10.0 against 3.84 and passes.
    // With neither flag that one failure refuses the pair, with test_all_words alone the one pass
    // is enough, and with test_all_procedures added it is refused again.
    EXPECT_FALSE(PassesRelationshipThresholdTests(ChecksWith({{1, 3.0f}, {4, 3.84f}}, false, false), scores));
    EXPECT_TRUE(PassesRelationshipThresholdTests(ChecksWith({{1, 3.0f}, {4, 3.84f}}, false, true), scores));
    EXPECT_FALSE(PassesRelationshipThresholdTests(ChecksWith({{1, 3.0f}, {4, 3.84f}}, true, true), scores));
    EXPECT_TRUE(PassesRelationshipThresholdTests(ChecksWith({{1, 1.0f}, {4, 3.84f}}, true, false), scores));
    EXPECT_FALSE(PassesRelationshipThresholdTests(ChecksWith({{1, 3.0f}, {4, 30.0f}}, false, true), scores));

    // With no statistic switched on there is nothing to fail, so the pair passes whichever way the
    // flag is set.
    for (bool all_procedures : {false, true})
        EXPECT_TRUE(PassesRelationshipThresholdTests(ChecksWith({}, all_procedures, false), Scores({})));
}

// ---------------------------------------------------------------------------
// Display and shared enumerations

TEST(KdefDisplay, KeyPressModesMenuChecksAndFormulaNames) {
    EXPECT_EQ(Type_Mode_Str(typing_in), u"Type-in");
    EXPECT_EQ(Type_Mode_Str(setting_categories), u"Set");
    EXPECT_EQ(Type_Mode_Str(editing_data), u"Edit");
    // The items run from 100 to 223, tested at both edges and one step beyond each. Item 7 belongs
    // to the set although it lies outside that run.
    EXPECT_TRUE(CheckableMenuItems.Contains(TMenuTags(100)));
    EXPECT_TRUE(CheckableMenuItems.Contains(TMenuTags(223)));
    EXPECT_TRUE(CheckableMenuItems.Contains(TMenuTags(7)));
    EXPECT_FALSE(CheckableMenuItems.Contains(TMenuTags(99)));
    EXPECT_FALSE(CheckableMenuItems.Contains(TMenuTags(224)));
    // The tables are read by enumerator, so an enumeration and its table have to be changed
    // together or the names shift against the values.
    EXPECT_EQ(maths_functions[mf_SquareRoot], u"Sqrt");
    EXPECT_EQ(maths_functions[mf_pi], u"(pi)");
    EXPECT_EQ(win_codepages[_1256_Arabic], 1256);
    EXPECT_EQ(win_codepages[_950TradChineseBig5], 950);
}

} // namespace
} // namespace kn

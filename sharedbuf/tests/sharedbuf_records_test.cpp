/*
 * Checks the settings groups that are kept as whole structures inside the shared record. A test
 * writes through an accessor and looks at the raw bytes, or plants raw bytes and reads them
 * through an accessor, which pins both the conversions and the byte offsets. Several setters do
 * more than copy: they derive flags, replace limits or update menu check marks. The last test
 * repeats the check on the consistency settings between two processes.
 */
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "sharedbuf/tests/sharedbuf_test_support.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <limits>
#include <utility>

namespace kn::test_support {
namespace {

// Byte offsets in the record at which two settings structures start. They are written as numbers
// so that a shift in the layout fails here instead of moving along with the code.
constexpr int32_t kText = 43896;
constexpr int32_t kConc = 50708;
constexpr int32_t kUnicodeFlag = kText + offsetof(TTextsett_rec32, Language_Requires_Unicode);
// Start of the check marks, one byte for each menu tag, so tag 117 lies at 56095 + 117 = 56212.
constexpr int32_t kMenuChecked = 56095;

using Records = RecordFixture;

TEST_F(Records, TextSettingsSetTheUnicodeFlagFromTheLanguageOnlyWhenTheyChange) {
    // A stored flag that the stored language (0) would not give.
    *At(kUnicodeFlag) = 1;
    TTextsett_rec32 text;
    GetTextSettings(text);
    // Writing back what was read is no change, so the flag is not derived again and the planted 1
    // survives.
    EXPECT_FALSE(SetTextSettings(text));
    EXPECT_EQ(*At(kUnicodeFlag), 1);

    // The caller's own flag is cleared to show that it does not count: on a change the language
    // decides, and 0x0804 gives 1.
    text.Language_Requires_Unicode = 0;
    text.language_info.lcid = 0x0804;
    EXPECT_TRUE(SetTextSettings(text));
    EXPECT_EQ(*At(kUnicodeFlag), 1);

    Tfixed_lang_details32 english = text.language_info;
    english.lcid = 0x0409;
    // SetLangDetails replaces the language part alone but follows the same rule, so 0x0409 brings
    // the flag back to 0.
    EXPECT_TRUE(SetLangDetails(english));
    EXPECT_EQ(*At(kUnicodeFlag), 0);
    EXPECT_FALSE(SetLangDetails(english));
    GetTextSettings(text);
    EXPECT_EQ(text.language_info.lcid, 0x0409u);
}

TEST_F(Records, MaximumTextsOfZeroOrLessMeansNoLimit) {
    const struct {
        int32_t given;
        int32_t stored;
        bool changed;
    } cases[] = {
        {-5, std::numeric_limits<int32_t>::max(), true},
        {0, std::numeric_limits<int32_t>::max(), false},
        {7, 7, true},
        {7, 7, false},
    };
    // The rows depend on their order, as each starts from the value the row before it stored. -5
    // is stored as 2147483647; 0 then becomes the same number and reports no change, so the
    // comparison uses the converted value and not the one given.
    for (const auto& c : cases) {
        EXPECT_EQ(SetTextSettingsMaxTexts(c.given), c.changed) << c.given;
        int32_t stored = 0;
        std::memcpy(&stored, At(46600), 4);
        EXPECT_EQ(stored, c.stored) << c.given;
    }
}

TEST_F(Records, StandardMarkersAreStoredEveryTimeAndAutoMarkersAreProcessedAutomatically) {
    TText_segment_rec marker{};
    std::u16string_view(u"auto").copy(marker.marker, 4);
    // Marker numbers start at 14, so number 16 is slot 2 of the array.
    const int32_t segment16 =
        kText + offsetof(TTextsett_rec32, standard_markers) + 2 * sizeof(TText_segment_rec);
    for (int round = 0; round < 2; ++round) {
        // The second round stores an identical marker and still gets true, so the result of this
        // setter does not tell whether anything changed.
        EXPECT_TRUE(SetStandardTextMarkers(16, marker));
        EXPECT_EQ(TextAt(segment16, 5), std::u16string(u"auto\0", 5));
        // The marker was passed with auto_process at 0; the setter turns it on because the text is
        // "auto". A tag such as "<s>" below leaves it at 0.
        EXPECT_EQ(*At(segment16 + offsetof(TText_segment_rec, auto_process)), 1);
    }

    TText_segment_rec tag{};
    std::u16string_view(u"<s>").copy(tag.marker, 3);
    EXPECT_TRUE(SetStandardTextMarkers(14, tag));
    EXPECT_EQ(
        *At(kText + offsetof(TTextsett_rec32, standard_markers) + offsetof(TText_segment_rec, auto_process)),
        0);

    const Bytes before = Snapshot();
    // 13 is just below the first marker number. A refused number must leave the whole record as it
    // was, not merely return false.
    EXPECT_FALSE(SetStandardTextMarkers(13, marker));
    EXPECT_FALSE(SetStandardTextMarkers(22, marker));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(Records, ZudedevanceSettingsSetTheirMenuCheckMarksEvenWhenUnchanged) {
    *At(kConc + offsetof(TConcSettingsRec32, SW_padded)) = 1;
    *At(kConc + offsetof(TConcSettingsRec32, blanking)) = 1;
    *At(kConc + offsetof(TConcSettingsRec32, hideOptions)) = THideOptionsSet{hide_heading_tags}.bits[0];
    *At(kMenuChecked + 117) = 1; // hide_empty_tags is not in the record
    TConcSettingsRec32 conc;
    GetConcSaveRec(conc);

    // The settings are the ones just read, so the setter reports no change, yet it still brings
    // the check marks into line with them.
    EXPECT_FALSE(SetConcSaveRec(conc));
    // Three options were planted in the record and three marks come out set. Tag 117 was planted
    // as checked with no option behind it, so it must be cleared.
    const struct {
        int32_t tag;
        bool checked;
    } marks[] = {{87, true},   {100, false}, {101, false}, {112, false}, {117, false},
                 {118, false}, {119, false}, {120, true},  {121, false}, {181, true}};
    for (const auto& mark : marks)
        EXPECT_EQ(GetMenuItemChecked(mark.tag), mark.checked) << mark.tag;
    EXPECT_TRUE(GetMenuAltered());

    // Tag 101 was unchecked in the table above; including this option is what turns it on.
    conc.conc_display_setting.Include(conc_sentence_only);
    EXPECT_TRUE(SetConcSaveRec(conc));
    EXPECT_TRUE(GetMenuItemChecked(101));
}

TEST_F(Records, KeyWordSettingsCopiesAnswerTheComparisonFlagNegated) {
    *At(47768 + offsetof(TKN_zuruvizo_settings_type32, WL_Compare2Texts)) = 1;
    TKN_zuruvizo_settings_type32 kw;
    // A stored 1 comes back as 0, and below a stored 0 comes back as 1. The negation happens
    // whether the first argument is true or false.
    GetZuruvizoSettings(true, kw);
    EXPECT_EQ(kw.WL_Compare2Texts, 0);
    *At(47768 + offsetof(TKN_zuruvizo_settings_type32, WL_Compare2Texts)) = 0;
    GetZuruvizoSettings(false, kw);
    EXPECT_EQ(kw.WL_Compare2Texts, 1);
    // The getter negates its copy alone, and the byte in the record keeps its value.
    EXPECT_EQ(*At(47768 + offsetof(TKN_zuruvizo_settings_type32, WL_Compare2Texts)), 0);
}

TEST_F(Records, FieldSettersWriteOnlyTheirFieldAtItsOffset) {
    // Runs a setter twice with the same value and returns the offsets of the bytes that changed.
    // The value must differ from the zeroed record, or the first call would report no change.
    const auto changed_by = [&](auto&& set) {
        const Bytes before = Snapshot();
        EXPECT_TRUE(set());
        EXPECT_FALSE(set()) << "a second equal value reports no change";
        return Changed(before, Snapshot());
    };
    EXPECT_EQ(changed_by([] { return SetDevoDoreTagTreatment(wltt_exclude_words); }),
              std::vector<int32_t>{44936});
    EXPECT_EQ(changed_by([] { return SetTagVisibility(wltd_only_tags); }), std::vector<int32_t>{46604});
    EXPECT_EQ(changed_by([] { return SetTindralTagTreatment(ctt_get_only_adjacent); }),
              std::vector<int32_t>{46608});
    // 0x7F fits in the lowest byte, so a wider field still shows up as the single offset where it
    // starts. A value such as 0x17F would change two bytes.
    EXPECT_EQ(changed_by([] { return SetZurUvizoSettingsMaxWanted(0x7F); }), std::vector<int32_t>{48816});
    EXPECT_EQ(changed_by([] { return SetZuruvizoHandleAmount(KW_each_word_in_both); }),
              std::vector<int32_t>{49348});
    EXPECT_EQ(changed_by([] { return SetConcSaveRecEntriesWantedPerSw(9); }), std::vector<int32_t>{51356});
    EXPECT_EQ(changed_by([] { return SetConcSaveRecClusterSettingsMinFreq(3); }),
              std::vector<int32_t>{52426});
    EXPECT_EQ(changed_by([] { return SetConcSaveRecSWPadded(true); }), std::vector<int32_t>{52447});
    EXPECT_EQ(changed_by([] { return SetConcSaveRecAvoidHitsWithin(1); }), std::vector<int32_t>{52492});
    EXPECT_EQ(
        changed_by([] { return SetConcSaveRecColouringOptions(TConcColouringOptionsSet{conc_colour_ends}); }),
        std::vector<int32_t>{52500});
    EXPECT_EQ(changed_by([] { return SetConcSaveRecCollocMinLength(3); }), std::vector<int32_t>{52446});
    // The byte field keeps the low byte of a wider value.
    EXPECT_TRUE(SetConcSaveRecCollocMinLength(0x104));
    // 0x104 is stored as 0x04, which also differs from the 3 stored before, so the setter reported
    // a change.
    EXPECT_EQ(GetConcSaveRecCollocMinLength(), 4);
}

TEST_F(Records, FieldGettersReadWhatTheWholeZudedevanceSettingsHold) {
    TConcSettingsRec32 conc{};
    GetConcSaveRec(conc);
    // The gaps test sign and width: -1 must stay negative, and 0x12345 would come back as 0x2345
    // if 16 bits were read. A skip value of 2 must stay 2 and not shrink to 1.
    for (const auto& [gap, skip] : {std::pair<int32_t, uint8_t>{-1, 0}, {7, 1}, {0x12345, 2}}) {
        conc.avoid_hits_within_X_words = gap;
        conc.skip_punctuation = skip;
        SetConcSaveRec(conc);
        EXPECT_EQ(GetConcSaveRecAvoidHitsWithin(), gap);
        EXPECT_EQ(GetConcSaveRecSkipPunctuation(), skip);
    }
    // Now the other direction: the field setters write and the whole structure is read.
    SetConcSaveRecAvoidHitsWithin(3);
    SetConcSaveRecSkipPunctuation(false);
    GetConcSaveRec(conc);
    EXPECT_EQ(conc.avoid_hits_within_X_words, 3);
    EXPECT_EQ(conc.skip_punctuation, 0);
}

TEST_F(Records, TextSettingsFieldGettersReadWhatTheWholeRecordHolds) {
    TTextsett_rec32 text{};
    GetTextSettings(text);
    // 65001 is above 32767, so a getter that treated the code page as a signed 16-bit number would
    // return -535. The SI field holds 0, 1 or 2, but its getter answers yes or no, so 2 counts as
    // yes.
    for (const auto& [code_page, si] : {std::pair<uint16_t, uint8_t>{1252, 0}, {1251, 1}, {65001, 2}}) {
        text.language_info.win_codepage = code_page;
        text.handle_International_System_of_Units_numbers = si;
        SetTextSettings(text);
        EXPECT_EQ(GetTextSettingsCodePage(), code_page);
        EXPECT_EQ(GetTextSettingsSINumbers(), si != 0);
    }
}

TEST_F(Records, TheSharedConsistencySettingsNeverHoldAProcessReference) {
    TDetConsistSettings settings;
    settings.BasedOnNFiles = 3;
    settings.User_settings.min_freq = 4;
    settings.file_token_counts = {100, 200, 300};
    EXPECT_TRUE(SetDetailedConsistencySettings(settings));
    // The token counts belong to the memory of one process, so the four bytes at 40348 that stand
    // for them in the record are kept at zero.
    EXPECT_EQ(Read(40292 + 56, 4), Bytes(4, 0));
    // The caller still passes three token counts while the record holds none. They must be left
    // out of the comparison, or every call would report a change.
    EXPECT_FALSE(SetDetailedConsistencySettings(settings));

    // Bytes that another process left there are not taken either.
    Put(40292 + 56, {0x78, 0x56, 0x34, 0x12});
    TDetConsistSettings read;
    // The list starts with one entry, so finding it empty afterwards shows that the getter cleared
    // it.
    read.file_token_counts = {1};
    GetDetailedConsistencySettings(read);
    EXPECT_EQ(read.BasedOnNFiles, 3);
    EXPECT_EQ(read.User_settings.min_freq, 4);
    EXPECT_TRUE(read.file_token_counts.empty());
}

using RecordsAcrossProcesses = PeerFixture;

TEST_F(RecordsAcrossProcesses, AnotherProcessGetsTheConsistencySettingsWithoutTokenCounts) {
    // The writer waits for "read" so that it keeps the record open while the reader starts and
    // runs.
    const Peer writer =
        Start("writer", {"SetDetailedConsistencySettings 3 4 100 200 300", "wait-file " + Signal("read")});
    ASSERT_TRUE(WaitForAnswer(writer, "SetDetailedConsistencySettings 3 4 100 200 300 -> true"));
    const Peer reader = Start("reader", {"GetDetailedConsistencySettings"});
    ASSERT_TRUE(WaitForExit(reader));
    // The writer passed three counts; the final 0 shows that none of them reached the reader.
    EXPECT_EQ(AnswerTo(reader, "GetDetailedConsistencySettings"), "3 4 0");
    Raise(Signal("read"));
    ASSERT_TRUE(WaitForExit(writer));
}

} // namespace
} // namespace kn::test_support

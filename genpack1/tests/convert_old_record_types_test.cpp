/*
 * Checks that binary settings and file records of several generations come out as the current
 * record types. A typical case zeroes a record, fills the fields that matter, loads it into a
 * stream with filler behind it and reads it back. The stream position is checked beside the
 * fields, because the number of bytes consumed tells which layout the reader chose. That choice
 * rests on a version number, on marker values inside the record or on both, so some cases present
 * the same bytes under different versions. The pair and key word converters take a record
 * directly, without a stream.
 */
#include "genpack1/JulianDateRoutines.h"
#include "genpack1/convert_old_record_types.h"
#include "platform/rtl/classes.h"
#include "platform/win/locale.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

// Clears padding bytes along with the fields; the whole-record memcmp checks need every byte to
// have a known value.
template <typename T> void Zero(T& rec) {
    std::memset(static_cast<void*>(&rec), 0, sizeof rec);
}

// Lets a case set or compare bytes by their offset in the record, where the layout matters more
// than the field names.
template <typename T> std::uint8_t* BytesOf(T& rec) {
    return reinterpret_cast<std::uint8_t*>(&rec);
}

// A stream holding the record followed by a few bytes, so over-reading shows.
template <typename T> void Load(TMemoryStream& s, const T& rec) {
    s.WriteBuffer(&rec, sizeof rec);
    const std::uint8_t tail[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    s.WriteBuffer(tail, sizeof tail);
    // Writing leaves the position at the end, so the stream is rewound for the reader to start at
    // the record.
    s.SetPosition(0);
}

// The field is cleared first so that the copied text ends in a zero. The text must be shorter than
// N, since the copy does not check its length.
template <std::size_t N> void SetText(char16_t (&field)[N], std::u16string_view text) {
    std::memset(field, 0, sizeof field);
    std::copy(text.begin(), text.end(), field);
}

TEST(ChosenTexts, CurrentRecordIsReadWhole) {
    TChosenFile_BaseRec stored;
    Zero(stored);
    // A first field of -1 marks the current layout. It is a marker and not an index, so the reader
    // hands it back as 0, and jump_to is cleared as well.
    stored.FolderIndex = -1;
    // The size exceeds 32 bits, so a reader that narrowed it would fail here.
    stored.Size = 5000000000;
    stored.TextualDateAndTime = 123.0;
    stored.jump_to = 0x1234;
    TMemoryStream s;
    Load(s, stored);
    TChosenFile_BaseRec rec;
    ASSERT_TRUE(TChosenFileRecFromStream(s, rec));
    EXPECT_EQ(s.Position(), 64);
    EXPECT_EQ(rec.FolderIndex, 0);
    EXPECT_EQ(rec.Size, 5000000000);
    EXPECT_EQ(rec.TextualDateAndTime, 123.0);
    EXPECT_EQ(rec.jump_to, 0);
}

TEST(ChosenTexts, FirstGenerationRecordWidensWithSignAndGetsTextualDate) {
    TChosenFile_BaseRecOld old;
    Zero(old);
    old.FolderIndex = 3;
    // Bytes 4 and 5 hold the 16-bit predecessor of Zip_Num. Both set to 0xFF make -1, which must
    // stay -1 and not become 65535 when widened.
    BytesOf(old)[4] = 0xFF;
    BytesOf(old)[5] = 0xFF;
    old.FileDate = 44000.5;
    old.Size = -2;
    old.Words = 77;
    old.KindOfFile = fc_UTF16;
    TMemoryStream s;
    Load(s, old);
    TChosenFile_BaseRec rec;
    ASSERT_TRUE(TChosenFileRecFromStream(s, rec));
    EXPECT_EQ(s.Position(), 50);
    EXPECT_EQ(rec.FolderIndex, 3);
    EXPECT_EQ(rec.Zip_Num, -1);
    EXPECT_EQ(rec.Size, -2);
    EXPECT_EQ(rec.Words, 77);
    EXPECT_EQ(rec.KindOfFile, fc_UTF16);
    // The old record has no textual date, so one is worked out from FileDate. The check against 0
    // that follows keeps this from passing when both sides are zero.
    EXPECT_EQ(rec.TextualDateAndTime, JulianDateRoutines::DateTimeToJulianAddingConst(44000.5));
    EXPECT_NE(rec.TextualDateAndTime, 0.0);
}

TEST(ChosenTexts, ShortStreamGivesFalse) {
    TMemoryStream s;
    // The stream has the marker of the current layout but ends after 4 bytes, far short of the 64
    // that layout needs.
    const std::int32_t v = -1;
    s.WriteBuffer(&v, 4);
    s.SetPosition(0);
    TChosenFile_BaseRec rec;
    EXPECT_FALSE(TChosenFileRecFromStream(s, rec));
}

TEST(ExtraStats, LayoutIsToldByTheValueAtByte12) {
    // The fourth 32-bit value, at byte 12, is 1 and selects the 16-byte layout; a 2 there selects
    // the 40-byte one. The total of -7 must keep its sign when it is widened.
    TFileInfoExtraStatsRecOld old{-7, 2, 3, 1};
    TMemoryStream s;
    Load(s, old);
    TFileInfoExtraStatsRec rec;
    ASSERT_TRUE(ExtraStatsRecFromStream(s, rec));
    EXPECT_EQ(s.Position(), 16);
    EXPECT_EQ(rec.total_bytes, -7);
    EXPECT_EQ(rec.zips_added, 2);
    EXPECT_EQ(rec.version, 3);

    TFileInfoExtraStatsRec current;
    Zero(current);
    // 1 << 40 does not fit in 32 bits, so it shows that the total is read as a 64-bit value.
    current.total_bytes = 1LL << 40;
    current.version = 2; // the value at byte 12
    TMemoryStream s2;
    Load(s2, current);
    ASSERT_TRUE(ExtraStatsRecFromStream(s2, rec));
    EXPECT_EQ(s2.Position(), 40);
    EXPECT_EQ(rec.total_bytes, 1LL << 40);
}

TEST(RelationshipSettings, CurrentRecordIsReadWhole) {
    TRelation_settings32 stored;
    Zero(stored);
    stored.spare_stop = 6;
    stored.MI_span = 9;
    stored.MI_min_texts = 4;
    TMemoryStream s;
    Load(s, stored);
    TRelation_settings32 rec;
    ASSERT_TRUE(TMutual_info_settings32FromStream(s, rec));
    EXPECT_EQ(s.Position(), 180);
    EXPECT_EQ(std::memcmp(&rec, &stored, sizeof rec), 0);
}

TEST(RelationshipSettings, FirstGenerationSetsOnlyTheMutualInformationMinimum) {
    TMutual_info_settings_old old;
    Zero(old);
    old.stop_at = 2;
    old.two_way = 1;
    old.span = 5;
    old.min_freq = 8;
    old.min_mutual_info = 2.5f;
    TMemoryStream s;
    Load(s, old);
    TRelation_settings32 rec;
    ASSERT_TRUE(TMutual_info_settings32FromStream(s, rec));
    EXPECT_EQ(s.Position(), 32);
    EXPECT_EQ(rec.stop_at, 2);
    EXPECT_EQ(rec.two_way, 1);
    EXPECT_EQ(rec.MI_span, 5);
    EXPECT_EQ(rec.MI_min_texts, 1);
    // The old min_freq of 8 is not carried into the current record. MI_min_texts gets 1 instead,
    // and every statistic except mutual information gets kNoRelationshipValue.
    EXPECT_EQ(rec.MI_min_joint_freq, 0);
    for (int i = 0; i < kRelationshipStatsCount; ++i)
        EXPECT_EQ(rec.minima[i], i == RelatStat_MI ? 2.5f : kNoRelationshipValue) << i;

    // Reading left this at 0, so it is set by hand to let the conversion back yield the original
    // min_freq of 8.
    rec.MI_min_joint_freq = 8;
    const TMutual_info_settings_old back = TMutual_info_settingsOldFrom32(rec);
    EXPECT_EQ(std::memcmp(&back, &old, 12), 0);
    EXPECT_EQ(back.span, 5);
    EXPECT_EQ(back.min_freq, 8);
    EXPECT_EQ(back.min_mutual_info, 2.5f);
    EXPECT_EQ(back.max_percent, 0.0f);
}

TEST(WordPairs, FirstGenerationPairKeepsCountsScoresAndWordsButNoReferences) {
    TMutualInfo_recOld old;
    Zero(old);
    old.n_files = 1;
    old.joint = 4;
    old.scores[5] = 6.5f;
    old.w2 = 99;
    // An address saved in a file means nothing once loaded, so p1 must become null and not be
    // widened into a pointer.
    old.p1 = 0xDEADBEEF;
    const TMutualInfo_recFeb2016 pair = TMutual_info_Rec32FromOld(old);
    EXPECT_EQ(pair.n_files, 1);
    EXPECT_EQ(pair.joint, 4);
    EXPECT_EQ(pair.scores[5], 6.5f);
    EXPECT_EQ(pair.scores[6], 0.0f);
    EXPECT_EQ(pair.w2, 99u);
    EXPECT_EQ(pair.p1, nullptr);
}

class ConcSettings : public ::testing::Test {
protected:
    // The stored option differs from the pair forced on older versions, so a case can tell a kept
    // value from a replaced one.
    static TConcSettingsRec32 Stored() {
        TConcSettingsRec32 stored;
        Zero(stored);
        stored.entries = 42;
        stored.conc_colouring_options = TConcColouringOptionsSet{conc_colour_ends};
        return stored;
    }
};

TEST_F(ConcSettings, ColouringOptionsAreSetBelowVersion19) {
    struct Case {
        std::int32_t version;
        TConcColouringOptionsSet want;
    };
    // At version 18 the stored options are replaced by tags and words; from 19 on they are kept.
    // The entries count of 42 shows that the rest of the record is untouched either way.
    for (const Case& c : {Case{18, {conc_colour_tags, conc_colour_words}}, Case{19, {conc_colour_ends}},
                          Case{25, {conc_colour_ends}}}) {
        TMemoryStream s;
        Load(s, Stored());
        TConcSettingsRec32 rec;
        ASSERT_TRUE(ReadInConcSettRec(s, rec, c.version));
        EXPECT_EQ(s.Position(), 2580) << c.version;
        EXPECT_EQ(rec.entries, 42);
        EXPECT_TRUE(rec.conc_colouring_options == c.want) << c.version;
    }
}

TEST_F(ConcSettings, FirstGenerationMovesItsTailAndInvertsRawNumbers) {
    Tconc_settings_rec_old old;
    Zero(old);
    std::uint8_t* b = BytesOf(old);
    // Steps of 7 give neighbouring bytes different values (1, 8, 15 and so on) that repeat only
    // after 256 bytes, so a block copied to a shifted place would not match.
    for (int i = 0; i < 664; ++i)
        b[i] = static_cast<std::uint8_t>(i * 7 + 1);
    for (int i = 1296; i <= 1362; ++i)
        b[i] = static_cast<std::uint8_t>(i);
    // These fields are set after the loops so that the byte patterns cannot overwrite them.
    old.show_raw_numbers = 1;
    old.saved_concrec_version_number = 2;
    TMemoryStream s;
    Load(s, old);
    TConcSettingsRec32 rec;
    ASSERT_TRUE(ReadInConcSettRec(s, rec, 4));
    EXPECT_EQ(s.Position(), 1368);
    EXPECT_EQ(std::memcmp(BytesOf(rec), b, 664), 0);
    for (int i = 1296; i <= 1362; ++i) {
        // Byte 1322 is skipped because the raw numbers flag is not copied but inverted, which is
        // checked separately below.
        if (i == 1322)
            continue;
        // The tail moves up by 408 bytes: 1296 goes to 1704 and 1362 to 1770.
        EXPECT_EQ(BytesOf(rec)[i - 1296 + 1704], b[i]) << i;
    }
    // Raw numbers shown (1) means percentages not shown (0).
    EXPECT_EQ(rec.spare_show_percents_not_raw_numbers, 0);
    EXPECT_EQ(rec.tag_string_only_on_number, 0);
    EXPECT_EQ(rec.spare[0], 0);
}

TEST_F(ConcSettings, OldVersionWithCurrentMarkerIsReadWhole) {
    TConcSettingsRec32 stored = Stored();
    // Version 4 also goes with the 1368-byte layout, as in the case above. The 3 at byte 1355
    // tells the reader that this record is a current one, so it takes all 2580 bytes.
    BytesOf(stored)[1355] = 3;
    TMemoryStream s;
    Load(s, stored);
    TConcSettingsRec32 rec;
    ASSERT_TRUE(ReadInConcSettRec(s, rec, 4));
    EXPECT_EQ(s.Position(), 2580);
    EXPECT_EQ(rec.entries, 42);
}

class TextSettings : public ::testing::Test {
protected:
    // Builds a record in which the reader finds nothing to repair: a non-zero locale, different
    // text and background colours, and an "auto" marker whose flag is already 1. Other cases spoil
    // these values one by one or overlay an older layout.
    static TTextsett_rec32 Current() {
        TTextsett_rec32 t;
        Zero(t);
        t.language_info.lcid = 0x0416;
        t.language_info.is_32_version = 1;
        t.language_info.cores.colours[tct_text] = 0x000000;
        t.language_info.cores.colours[tct_background] = 0xFFFFFF;
        t.language_info.language_number = 7;
        SetText(t.language_info.nome, u"Português");
        t.language_info.new_win_font.fontsize = 11;
        SetText(t.standard_markers[1].marker, u"auto");
        t.standard_markers[1].auto_process = 1;
        t.max_texts = 500;
        t.using_SGML = 1;
        return t;
    }
};

TEST_F(TextSettings, CurrentLayoutReadsBackByteEqual) {
    // Byte equality has to hold after the repairs as well, which is why the record comes from
    // Current() unchanged.
    for (std::int32_t version : {6, 7, 18, 19, 20, 31}) {
        const TTextsett_rec32 stored = Current();
        TMemoryStream s;
        Load(s, stored);
        TTextsett_rec32 rec;
        ASSERT_TRUE(ReadInTextSettings(s, rec, version));
        EXPECT_EQ(s.Position(), 3028) << version;
        EXPECT_EQ(std::memcmp(&rec, &stored, sizeof rec), 0) << version;
    }
}

TEST_F(TextSettings, EveryReadRepairsLocaleColoursAndTheSentenceMarker) {
    TTextsett_rec32 stored = Current();
    stored.language_info.lcid = 0;
    // Text and background are now both black. The reader answers by restoring the standard colours
    // as a group, not just the background.
    stored.language_info.cores.colours[tct_background] = 0x000000;
    SetText(stored.standard_markers[1].marker, u"<s>");
    TMemoryStream s;
    Load(s, stored);
    TTextsett_rec32 rec;
    ASSERT_TRUE(ReadInTextSettings(s, rec, 20));
    EXPECT_EQ(rec.language_info.lcid, UserDefaultLCID());
    EXPECT_NE(rec.language_info.lcid, 0u);
    const TColor standard[4] = {0x000000, 0xFFFFFF, 0xFFFFFF, 0x660000};
    EXPECT_EQ(std::memcmp(rec.language_info.cores.colours, standard, sizeof standard), 0);
    EXPECT_EQ(rec.standard_markers[1].auto_process, 0);

    // The flag follows the marker text: "<s>" turned a stored 1 into 0, and an empty marker turns
    // a stored 0 into 1.
    SetText(stored.standard_markers[1].marker, u"");
    stored.standard_markers[1].auto_process = 0;
    TMemoryStream s2;
    Load(s2, stored);
    ASSERT_TRUE(ReadInTextSettings(s2, rec, 20));
    EXPECT_EQ(rec.standard_markers[1].auto_process, 1);
}

// A second-generation record: the language's case tables where the current
// record keeps spares, and the name at byte 936.
TEST_F(TextSettings, SecondGenerationIsToldByItsBytesAtOtherVersions) {
    TTextsett_rec32 stored = Current();
    Tfixed_lang_details_rec32old old_language;
    Zero(old_language);
    old_language.is_32_version = 1;
    old_language.lcid = 0x0407;
    old_language.old_win_font.fontsize = 12;
    // The old font name is a length byte followed by single-byte characters without a closing
    // zero; it must come out as zero-terminated UTF-16.
    old_language.old_win_font.fontname[0] = 5;
    std::memcpy(old_language.old_win_font.fontname + 1, "Arial", 5);
    SetText(old_language.nome, u"Deutsch");
    old_language.ANSI_lowers[20] = 'x'; // byte 92: not one the test looks at
    // Both generations take 3028 bytes and the settings after the language part are read alike, so
    // laying old language details over a current record is enough to make an older one.
    std::memcpy(&stored.language_info, &old_language, sizeof old_language);
    TMemoryStream s;
    Load(s, stored);
    TTextsett_rec32 rec;
    ASSERT_TRUE(ReadInTextSettings(s, rec, 9));
    EXPECT_EQ(s.Position(), 3028);
    EXPECT_EQ(rec.language_info.lcid, 0x0407u);
    EXPECT_EQ(rec.language_info.new_win_font.fontsize, 12);
    EXPECT_EQ(std::u16string(rec.language_info.new_win_font.fontname), u"Arial");
    EXPECT_EQ(std::u16string(rec.language_info.nome), u"Deutsch");
    // The 'x' put into the old case table must not leak into the spare bytes of the current
    // record.
    EXPECT_EQ(rec.language_info.spare_ANSI_lowers[20], 0);
    EXPECT_EQ(rec.max_texts, 500);
    EXPECT_EQ(rec.using_SGML, 1);
}

TEST_F(TextSettings, FirstGenerationIsConvertedFieldByField) {
    TTextsett_rec_old old;
    Zero(old);
    old.language_info.lcid = 0x0409;
    old.language_info.win_codepage = 1252;
    // The length byte of 3 covers an apostrophe, a space and a hyphen. The space is dropped in
    // conversion, leaving two characters.
    old.language_info.old_allowable_middle_letters[0] = 3;
    old.language_info.old_allowable_middle_letters[1] = '\'';
    old.language_info.old_allowable_middle_letters[2] = ' ';
    old.language_info.old_allowable_middle_letters[3] = '-';
    old.language_info.nome[0] = 7;
    std::memcpy(old.language_info.nome + 1, "English", 7);
    old.tag_treatment = 2;
    old.numbers_included = 1;
    old.ignore_tags[0] = u'<';
    SetText(old.standard_markers[1].marker, u"auto");
    TMemoryStream s;
    Load(s, old);
    TTextsett_rec32 rec;
    ASSERT_TRUE(ReadInTextSettings(s, rec, 12));
    // The first generation is 2500 bytes long, so a position of 3028 would mean the wrong layout
    // was chosen.
    EXPECT_EQ(s.Position(), 2500);
    EXPECT_EQ(rec.language_info.lcid, 0x0409u);
    EXPECT_EQ(rec.language_info.win_codepage, 1252);
    EXPECT_EQ(std::u16string(rec.language_info.allowable_middle_letters), u"'-");
    EXPECT_EQ(std::u16string(rec.language_info.nome), u"English");
    EXPECT_EQ(rec.Devodore_tag_treatment, 2);
    EXPECT_EQ(rec.numbers_included, 1);
    EXPECT_EQ(rec.ignore_tags[0], u'<');
    EXPECT_EQ(rec.standard_markers[1].auto_process, 1);
}

TEST_F(TextSettings, VersionFiveAndShortStreams) {
    TTextsett_rec32 stored = Current();
    TMemoryStream s;
    Load(s, stored);
    TTextsett_rec32 rec;
    // Version 5 is read as the second generation although the bytes are current. The length is the
    // same, so only a lost field such as language_number, stored as 7, gives the choice away.
    ASSERT_TRUE(ReadInTextSettings(s, rec, 5));
    EXPECT_EQ(s.Position(), 3028);
    EXPECT_EQ(rec.language_info.language_number, 0); // not in the second generation
    EXPECT_EQ(rec.max_texts, 500);

    TMemoryStream short_stream;
    // 100 bytes are too few for any of the layouts, so the read has to report failure.
    short_stream.WriteBuffer(&stored, 100);
    short_stream.SetPosition(0);
    EXPECT_FALSE(ReadInTextSettings(short_stream, rec, 20));
}

TEST(LanguageDetails, ReadByVersionOrByTheirThirdByte) {
    Tfixed_lang_details_rec_old first;
    Zero(first);
    // Only the locale is set, so the marker byte stays zero and version 3 leads to the 632-byte
    // layout.
    first.lcid = 0x040C;
    TMemoryStream s;
    Load(s, first);
    Tfixed_lang_details32 language;
    ASSERT_TRUE(Readfixed_lang_details_rec(s, language, 3));
    EXPECT_EQ(s.Position(), 632);
    EXPECT_EQ(language.lcid, 0x040Cu);
    // The stored record held nothing but a locale, so two different colours can only have been
    // supplied by the reader.
    EXPECT_NE(language.cores.colours[tct_text], language.cores.colours[tct_background]);

    Tfixed_lang_details32 current;
    Zero(current);
    current.is_32_version = 1;
    current.lcid = 0x0410;
    current.language_number = 3;
    current.cores.colours[tct_background] = 0xFFFFFF;
    // The same 1040 bytes are read twice. Version 20 takes them as current and keeps
    // language_number 3; version 3 takes them as the second generation, which has no such field,
    // and gives 0.
    for (std::int32_t version : {3, 20}) {
        TMemoryStream s2;
        Load(s2, current);
        ASSERT_TRUE(Readfixed_lang_details_rec(s2, language, version));
        EXPECT_EQ(s2.Position(), 1040);
        EXPECT_EQ(language.lcid, 0x0410u);
        EXPECT_EQ(language.language_number, version == 20 ? 3 : 0) << version;
    }
}

TEST(KeyWordSettings, FourthAndFifthVersionsConvert) {
    TKN4_zuruvizo_settings_type v4;
    Zero(v4);
    v4.min_x2 = 6.5f;
    v4.min_freq = 3;
    v4.max_kw_links = 40;
    v4.version_number = 4;
    v4.source_text_filename[0] = 5;
    std::memcpy(v4.source_text_filename + 1, "a.txt", 5);
    const TKN_zuruvizo_settings_type32 from4 = KN_zuruvizo_settings_type32FromV4(v4);
    // The old min_x2 threshold is carried into min_LL_P_value as it stands: 6.5 stays 6.5 and is
    // not turned into a probability.
    EXPECT_EQ(from4.min_LL_P_value, 6.5f);
    EXPECT_EQ(from4.min_token_or_texts_freq, 3);
    EXPECT_EQ(from4.links_max_min.max_links, 40);
    // A version 4 record supplies only max_links; the other link limits stay 0, unlike in the
    // version 5 conversion below.
    EXPECT_EQ(from4.links_max_min.min_span, 0);
    EXPECT_EQ(from4.version_number, 4);
    EXPECT_EQ(std::u16string(from4.source_text_filename), u"a.txt");

    TKN_zuruvizo_settings_type_old v5;
    Zero(v5);
    v5.min_LL_P_value = 0.01f;
    v5.handle_amount = 1;
    v5.max_kw_links = 20;
    v5.percent_little_wds_found_in_rc = 80;
    SetText(v5.ref_corpus_devodore_filename, u"ref.lst");
    const TKN_zuruvizo_settings_type32 from5 = KN_zuruvizo_settings_type32FromV5OLd(v5);
    EXPECT_EQ(from5.min_LL_P_value, 0.01f);
    EXPECT_EQ(from5.handle_amount, 1);
    EXPECT_EQ(from5.percent_little_wds_found_in_rc, 80);
    EXPECT_EQ(std::u16string(from5.ref_corpus_devodore_filename), u"ref.lst");
    // The third value is the stored max_kw_links of 20. The other five are not taken from v5,
    // which was zeroed, but are defaults set by the converter.
    const TLinksMaxMinRec want{3, 1, 20, 3, 1, 5};
    EXPECT_EQ(std::memcmp(&from5.links_max_min, &want, sizeof want), 0);
}

} // namespace
} // namespace kn

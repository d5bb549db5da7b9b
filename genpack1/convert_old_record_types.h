// Settings records kept in the layouts that saved key-word lists carry.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/basic_types.h"
#include "genpack1/kdef_old.h"
#include "platform/rtl/classes.h"

#include <cstddef>
#include <cstdint>

namespace kn {

// Key-word settings, stored byte for byte in the shared settings record and
// in saved key-word lists.
struct TKN_zuruvizo_settings_type32 {
    Tfixed_lang_details32 settings_language;
    float min_LL_P_value;
    std::int16_t min_token_or_texts_freq;
    std::uint8_t padding1[2];
    std::int32_t max_wanted;
    Ttwo_KWlongints Source_tokens; // indexed by Tkw_fnames_order
    TLinksMaxMinRec links_max_min;
    twohundred22widechar source_devodores;
    std::uint8_t plot_keyness_uses_BIC_score; // Boolean
    std::uint8_t text_dispersion_keyness;     // Boolean
    Ttwo_KWlongints Source_texts;
    std::uint8_t spareBools[8];
    std::uint8_t spareInts[24];
    std::uint8_t spare_keyness_proc; // TOLdKeyness_procedure
    old_kw_displaying spare_display;
    std::uint8_t exclude_negatives; // Boolean
    std::uint8_t handle_amount;     // TKWHandlingAmount
    std::uint8_t plot_computed;     // Boolean
    std::uint8_t links_computed;    // Boolean
    std::uint8_t padding2;
    std::int32_t spare_max_kw_links;
    std::uint8_t multiple_source_texts; // Boolean
    std::uint8_t full_lemma_processing; // Boolean
    std::uint8_t devodore_has_lemmas;   // Boolean
    std::uint8_t WL_Compare2Texts;      // Boolean
    std::int32_t version_number;
    std::int32_t percent_little_wds_found_in_rc;
    float min_texts_percent;
    float log_ratio_threshold;
    float BIC_score_threshold;
    std::uint8_t spares[8];
    maxpathwidechar source_text_filename;
    maxpathwidechar ref_corpus_devodore_filename;
};
static_assert(sizeof(TKN_zuruvizo_settings_type32) == 2664);
static_assert(offsetof(TKN_zuruvizo_settings_type32, min_LL_P_value) == 1040 &&
              offsetof(TKN_zuruvizo_settings_type32, min_token_or_texts_freq) == 1044 &&
              offsetof(TKN_zuruvizo_settings_type32, padding1) == 1046 &&
              offsetof(TKN_zuruvizo_settings_type32, max_wanted) == 1048 &&
              offsetof(TKN_zuruvizo_settings_type32, Source_tokens) == 1052 &&
              offsetof(TKN_zuruvizo_settings_type32, links_max_min) == 1060 &&
              offsetof(TKN_zuruvizo_settings_type32, source_devodores) == 1084 &&
              offsetof(TKN_zuruvizo_settings_type32, plot_keyness_uses_BIC_score) == 1530 &&
              offsetof(TKN_zuruvizo_settings_type32, text_dispersion_keyness) == 1531 &&
              offsetof(TKN_zuruvizo_settings_type32, Source_texts) == 1532 &&
              offsetof(TKN_zuruvizo_settings_type32, spareBools) == 1540 &&
              offsetof(TKN_zuruvizo_settings_type32, spareInts) == 1548 &&
              offsetof(TKN_zuruvizo_settings_type32, spare_keyness_proc) == 1572 &&
              offsetof(TKN_zuruvizo_settings_type32, spare_display) == 1573 &&
              offsetof(TKN_zuruvizo_settings_type32, exclude_negatives) == 1579 &&
              offsetof(TKN_zuruvizo_settings_type32, handle_amount) == 1580 &&
              offsetof(TKN_zuruvizo_settings_type32, plot_computed) == 1581 &&
              offsetof(TKN_zuruvizo_settings_type32, links_computed) == 1582 &&
              offsetof(TKN_zuruvizo_settings_type32, spare_max_kw_links) == 1584 &&
              offsetof(TKN_zuruvizo_settings_type32, multiple_source_texts) == 1588 &&
              offsetof(TKN_zuruvizo_settings_type32, WL_Compare2Texts) == 1591 &&
              offsetof(TKN_zuruvizo_settings_type32, version_number) == 1592 &&
              offsetof(TKN_zuruvizo_settings_type32, percent_little_wds_found_in_rc) == 1596 &&
              offsetof(TKN_zuruvizo_settings_type32, min_texts_percent) == 1600 &&
              offsetof(TKN_zuruvizo_settings_type32, log_ratio_threshold) == 1604 &&
              offsetof(TKN_zuruvizo_settings_type32, BIC_score_threshold) == 1608 &&
              offsetof(TKN_zuruvizo_settings_type32, spares) == 1612 &&
              offsetof(TKN_zuruvizo_settings_type32, source_text_filename) == 1620 &&
              offsetof(TKN_zuruvizo_settings_type32, ref_corpus_devodore_filename) == 2142);

// ---------------------------------------------------------------------------
// Readers of saved records in every earlier layout. Each hands back the
// current layout; fields an older layout lacks are zero. The holder version
// is that of the result holder that wrote the file. Readers return false
// when the stream ran short; they never raise.

// Text settings (3028 bytes today). Versions 6, 7, 18 and every version
// from 19 hold the current layout; 5 the second-generation language; any
// other version is told apart by its bytes.
bool ReadInTextSettings(TStream& stream, TTextsett_rec32& settings, std::int32_t holder_version);
bool Readfixed_lang_details_rec(TStream& stream, Tfixed_lang_details32& language,
                                std::int32_t holder_version);
// Zudedevance settings (2580 bytes today).
bool ReadInConcSettRec(TStream& stream, TConcSettingsRec32& settings, std::int32_t holder_version);
// Relationship settings: 180 bytes when the first byte is above 5, else the
// 32-byte first generation.
bool TMutual_info_settings32FromStream(TStream& stream, TRelation_settings32& settings);
// A chosen text: 64 bytes when the first value is negative, else the 50-byte
// first generation.
bool TChosenFileRecFromStream(TStream& stream, TChosenFile_BaseRec& rec);
// Extra file statistics: 40 bytes when the value at byte 12 is above 1, else 16.
bool ExtraStatsRecFromStream(TStream& stream, TFileInfoExtraStatsRec& rec);

Tfixed_lang_details32 LangDetNewFromOld(const Tfixed_lang_details_rec_old& old);
Tfixed_character_format_rec32 New_WinFontFromOldWin_Font(const Told_fixed_character_format_rec& old);
TKN_zuruvizo_settings_type32 KN_zuruvizo_settings_type32FromV4(const TKN4_zuruvizo_settings_type& old);
TKN_zuruvizo_settings_type32 KN_zuruvizo_settings_type32FromV5OLd(const TKN_zuruvizo_settings_type_old& old);
TMutual_info_settings_old TMutual_info_settingsOldFrom32(const TRelation_settings32& settings);
// The in-memory references of the pair are left empty: those of the old
// record belonged to the program that wrote it.
TMutualInfo_recFeb2016 TMutual_info_Rec32FromOld(const TMutualInfo_recOld& old);
// Copies the 328-byte base; the record's other fields stay as they were.
void OneTextStatsRecFromOld(const Tone_text_stats_rec_old& old, TOne_text_stats_rec& rec);

// First-generation grid heading (packed: `minimum` sits at byte 3). The
// longer form, of heading lists of versions 1 to 3, ends with five column
// statistics (60 bytes); version 0 stored the first 40 bytes only.
#pragma pack(push, 1)
struct Tgrid_head_type_old {
    std::uint8_t alignment;
    Ttypeface_Set typefaces;
    std::uint8_t editable;
    float minimum;
    std::uint8_t decimals;
    std::int32_t TextColour;
    std::int32_t background;
    std::uint8_t allow_case_change;
    std::uint8_t extra_computed;
    std::uint8_t numerical;
    std::uint8_t visible;
    std::int16_t original_column;
    std::int16_t pixel_width96;
    std::uint8_t output_case;
    std::uint8_t SpareB4;
    std::uint8_t may_have_old_data_unsafe;
    std::uint8_t previous_decimals;
    std::uint8_t wordwrap;
    std::uint8_t has_custom_heading;
    std::uint8_t percent_data;
    std::uint8_t version;
    std::int32_t HelpContext;
    std::int32_t localization_number;
    TGridColumnDataRec_old column_data;
};
#pragma pack(pop)
static_assert(
    sizeof(Tgrid_head_type_old) == 60 && offsetof(Tgrid_head_type_old, minimum) == 3 &&
    offsetof(Tgrid_head_type_old, decimals) == 7 && offsetof(Tgrid_head_type_old, TextColour) == 8 &&
    offsetof(Tgrid_head_type_old, background) == 12 &&
    offsetof(Tgrid_head_type_old, allow_case_change) == 16 && offsetof(Tgrid_head_type_old, visible) == 19 &&
    offsetof(Tgrid_head_type_old, original_column) == 20 &&
    offsetof(Tgrid_head_type_old, pixel_width96) == 22 && offsetof(Tgrid_head_type_old, output_case) == 24 &&
    offsetof(Tgrid_head_type_old, previous_decimals) == 27 &&
    offsetof(Tgrid_head_type_old, percent_data) == 30 && offsetof(Tgrid_head_type_old, version) == 31 &&
    offsetof(Tgrid_head_type_old, HelpContext) == 32 &&
    offsetof(Tgrid_head_type_old, localization_number) == 36 &&
    offsetof(Tgrid_head_type_old, column_data) == 40);

// Reads a first-generation heading (60 bytes in the longer form, else 40)
// into a cleared current heading; `ok` when anything was read. The old
// colours are not carried; span becomes 101; the texts stay empty.
void ReadOldGridHeadings(TStream& stream, bool longer_form, bool& ok, TGrid_head32& heading);

} // namespace kn

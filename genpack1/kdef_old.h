// Record layouts of the suite's first generations, as older saved result
// files, index files and chosen-texts files hold them. They are only read,
// and converted at once to the current records.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/basic_types.h"

#include <cstddef>
#include <cstdint>

namespace kn {

#pragma pack(push, 1)

// First-generation language details (632 bytes).
struct Tfixed_lang_details_rec_old {
    // Booleans are kept as std::uint8_t because a byte read from a file may hold something other
    // than 0 or 1, which a C++ bool must not.
    std::uint8_t allow_middles_at_right; // Boolean
    std::uint8_t allow_middles_at_left;  // Boolean
    std::uint8_t is_32_version;          // Boolean
    std::uint8_t spare1;
    // These four bytes push lcid to byte 8. The second generation has it at byte 4, so neither
    // record can be read through the other.
    std::uint8_t spare2[4];
    std::uint32_t lcid;
    // Takes 35 bytes, 12 to 46. The three single bytes after it bring win_codepage to byte 50.
    Told_fixed_character_format_rec old_win_font;
    std::uint8_t preference;         // Tlang_preference
    std::uint8_t custom_language;    // Boolean
    std::uint8_t hyphen_breaks_word; // Boolean
    std::uint16_t win_codepage;
    std::uint16_t dos_codepage;
    std::uint8_t spare3[21];
    // The first byte is the count: a count of 3 puts the characters in elements 1 to 3. Only 10
    // fit, although the count byte can hold up to 255, so a reader has to cap it.
    std::uint8_t old_allowable_middle_letters[11]; // length byte and up to 10 characters
    char16_t allowable_middle_letters[11];
    std::uint8_t spare4[234];
    // 129 entries are fewer than the 256 values of a byte, so a raw character code cannot serve as
    // an index without a range check.
    std::uint8_t ANSI_lowers[129];
    std::uint8_t ANSI_uppers[129];
    // nome[0] is the count, so 5 means the text is nome[1] to nome[5]. The format promises no
    // closing zero, so this must not be read as a C string, and a count above 31 would run past
    // the record.
    std::uint8_t nome[32]; // length byte and up to 31 characters
};
// These numbers describe bytes already saved in files. If a check fails, a member or a type from
// another header has changed size; restore the layout rather than adjust the numbers.
static_assert(sizeof(Tfixed_lang_details_rec_old) == 632 &&
              offsetof(Tfixed_lang_details_rec_old, lcid) == 8 &&
              offsetof(Tfixed_lang_details_rec_old, old_win_font) == 12 &&
              offsetof(Tfixed_lang_details_rec_old, preference) == 47 &&
              offsetof(Tfixed_lang_details_rec_old, custom_language) == 48 &&
              offsetof(Tfixed_lang_details_rec_old, hyphen_breaks_word) == 49 &&
              offsetof(Tfixed_lang_details_rec_old, win_codepage) == 50 &&
              offsetof(Tfixed_lang_details_rec_old, dos_codepage) == 52 &&
              offsetof(Tfixed_lang_details_rec_old, spare3) == 54 &&
              offsetof(Tfixed_lang_details_rec_old, old_allowable_middle_letters) == 75 &&
              offsetof(Tfixed_lang_details_rec_old, allowable_middle_letters) == 86 &&
              offsetof(Tfixed_lang_details_rec_old, spare4) == 108 &&
              offsetof(Tfixed_lang_details_rec_old, ANSI_lowers) == 342 &&
              offsetof(Tfixed_lang_details_rec_old, ANSI_uppers) == 471 &&
              offsetof(Tfixed_lang_details_rec_old, nome) == 600);

// Second-generation language details (1040 bytes): the current layout up to
// byte 71, then the 8-bit case tables and the name.
struct Tfixed_lang_details_rec32old {
    std::uint8_t allow_middles_at_right; // Boolean
    std::uint8_t allow_middles_at_left;  // Boolean
    std::uint8_t is_32_version;          // Boolean
    // Filler written out by hand: pack(1) adds none, and lcid has to start at byte 4.
    std::uint8_t padding1;
    std::uint32_t lcid;
    // Starts at byte 8, four bytes earlier than in the first generation, and so the preference and
    // both code pages are four bytes earlier too.
    Told_fixed_character_format_rec old_win_font;
    std::uint8_t preference;         // Tlang_preference
    std::uint8_t custom_language;    // Boolean
    std::uint8_t hyphen_breaks_word; // Boolean
    std::uint16_t win_codepage;
    std::uint16_t dos_codepage;
    // 22 bytes, 50 to 71, the end of the part shared with the current layout. Unlike the first
    // generation, there is no 8-bit field of letters beside it.
    tenwidechar allowable_middle_letters;
    // The two tables take bytes 72 to 329; padding2 then brings spare to byte 332.
    std::uint8_t ANSI_lowers[129];
    std::uint8_t ANSI_uppers[129];
    std::uint8_t padding2[2];
    std::uint8_t spare[604];
    // Wide characters, where the first generation has a length byte and 8-bit characters, so the
    // two names need different conversions. It takes bytes 936 to 1037, and padding3 completes the
    // 1040.
    fiftywidechar nome;
    std::uint8_t padding3[2];
};
static_assert(sizeof(Tfixed_lang_details_rec32old) == 1040 &&
              offsetof(Tfixed_lang_details_rec32old, old_win_font) == 8 &&
              offsetof(Tfixed_lang_details_rec32old, preference) == 43 &&
              offsetof(Tfixed_lang_details_rec32old, win_codepage) == 46 &&
              offsetof(Tfixed_lang_details_rec32old, allowable_middle_letters) == 50 &&
              offsetof(Tfixed_lang_details_rec32old, ANSI_lowers) == 72 &&
              offsetof(Tfixed_lang_details_rec32old, ANSI_uppers) == 201 &&
              offsetof(Tfixed_lang_details_rec32old, spare) == 332 &&
              offsetof(Tfixed_lang_details_rec32old, nome) == 936);

// First-generation text settings (2500 bytes).
struct TTextsett_rec_old {
    // Nested whole, so the settings proper start at byte 632. A change of its size would move the
    // members of all four settings records here that embed it.
    Tfixed_lang_details_rec_old language_info;
    std::uint8_t tag_treatment;    // TVoxtalTagTreatment
    std::uint8_t must_use_Unicode; // Boolean
    std::uint8_t spare1;
    std::uint8_t using_SGML;           // Boolean
    std::uint8_t clear_default_markup; // Boolean
    std::uint8_t numbers_included;     // Boolean
    // Takes 24 bytes, 638 to 661, and standard_markers the 1632 bytes from 662 to 2293. Both types
    // are declared elsewhere, so a change to either shows up in the checks below.
    TIgnore_tag ignore_tags;
    Tstandard_text_markers standard_markers;
    std::uint8_t spare2[206];
};
static_assert(sizeof(TTextsett_rec_old) == 2500 && offsetof(TTextsett_rec_old, tag_treatment) == 632 &&
              offsetof(TTextsett_rec_old, must_use_Unicode) == 633 &&
              offsetof(TTextsett_rec_old, using_SGML) == 635 &&
              offsetof(TTextsett_rec_old, clear_default_markup) == 636 &&
              offsetof(TTextsett_rec_old, numbers_included) == 637 &&
              offsetof(TTextsett_rec_old, ignore_tags) == 638 &&
              offsetof(TTextsett_rec_old, standard_markers) == 662 &&
              offsetof(TTextsett_rec_old, spare2) == 2294);

// First-generation zudedevance settings (1368 bytes). Bytes 0 to 663 are
// those of the current record; bytes 1296 to 1362 are its bytes 1704 to 1770.
struct Tconc_settings_rec_old {
    // Each of the four words takes 162 bytes: the third starts at 2 x 162 = 324 and the fourth
    // ends before byte 648. The four 32-bit numbers then fill the bytes up to 663.
    Tsearch_word32 zudedevance_word;
    Tsearch_word32 exclusion_word;
    Tsearch_word32 tag_context_word;
    Tsearch_word32 zudedevance_context_word;
    std::int32_t entries_wanted_per_sw;
    std::int32_t entries;
    std::int32_t original_entries;
    std::int32_t run_words_processed;
    // 632 bytes here, against 1704 - 664 = 1040 in the current record. A conversion therefore goes
    // in three parts: the front as it stands, the language details converted, and the tail moved
    // up by 1040 - 632 = 408.
    Tfixed_lang_details_rec_old language_details;
    // First member of the tail that moves by 408: byte 1296 goes to 1704, show_raw_numbers goes
    // from 1322 to 1730.
    Tdouble_smallint colloc_horizons;
    Tdouble_smallint context_horizons;
    TTindralCluster_rec cluster_settings;
    // From here to SW_padded there are 18 single bytes, 1314 to 1331, so
    // characters_to_save_on_disk starts at byte 1332.
    std::uint8_t text_format;             // Ttag_on_off
    std::uint8_t plot_computed;           // Boolean
    std::uint8_t Clusters_computed;       // Boolean
    std::uint8_t Patterns_computed;       // Boolean
    std::uint8_t collocates_computed;     // Boolean
    std::uint8_t with_tagcontext;         // Boolean
    std::uint8_t show_tag_descriptions;   // Boolean
    std::uint8_t Association_computed;    // Boolean
    std::uint8_t show_raw_numbers;        // Boolean
    std::uint8_t collocates_use_stoplist; // Boolean
    std::uint8_t file_based;              // Boolean
    std::uint8_t blanking;                // Boolean
    std::uint8_t with_collocates;         // Boolean
    std::uint8_t with_exclusion;          // Boolean
    std::uint8_t with_context;            // Boolean
    std::uint8_t collocates_stop_at;      // Tcollocates_stop_at
    std::uint8_t min_coll_len;
    std::uint8_t SW_padded; // Boolean
    std::uint16_t characters_to_save_on_disk;
    std::uint16_t min_coll_freq;
    // This set and the two sort members share the 13 bytes from 1336 to 1348; context_stop_at
    // takes 1349.
    TConc_DisplaySet conc_display_setting;
    Ttreble_sort sort;
    T3SortFeatures sort_features;
    std::uint8_t context_stop_at; // Tcollocates_stop_at
    std::int16_t cluster_n_from;
    std::int16_t cluster_n_to;
    std::uint8_t mutual_info_proc;
    // At byte 1355 here but at 1355 + 408 = 1763 in the current record, so the layout has to be
    // known before this number can be read from the right place.
    std::uint8_t saved_concrec_version_number;
    std::uint8_t tags_to_show_in_context;
    std::uint8_t min_colloc_texts;
    // Has to stay one byte, 1358. A set type grown to two bytes would move the flags after it.
    THideOptionsSet hideOptions;
    std::uint8_t ignore_conc_text_stats;  // Boolean
    std::uint8_t show_full_filename_path; // Boolean
    std::uint8_t skip_punctuation;        // Boolean
    std::uint8_t merge_sws_for_collocs;   // Boolean
    // Lies just past byte 1362, the last one shared with the current record, and puts spare_int4
    // at 1364.
    std::uint8_t padding;
    std::int32_t spare_int4;
};
// Members left out of this list are covered only for size: one that grew or shrank would move a
// later offset or the total, but swapping two neighbours of equal size would pass unnoticed.
static_assert(sizeof(Tconc_settings_rec_old) == 1368 &&
              offsetof(Tconc_settings_rec_old, tag_context_word) == 324 &&
              offsetof(Tconc_settings_rec_old, language_details) == 664 &&
              offsetof(Tconc_settings_rec_old, colloc_horizons) == 1296 &&
              offsetof(Tconc_settings_rec_old, show_raw_numbers) == 1322 &&
              offsetof(Tconc_settings_rec_old, cluster_n_from) == 1350 &&
              offsetof(Tconc_settings_rec_old, saved_concrec_version_number) == 1355 &&
              offsetof(Tconc_settings_rec_old, merge_sws_for_collocs) == 1362 &&
              offsetof(Tconc_settings_rec_old, spare_int4) == 1364);

// Key-word settings of the fourth version (1212 bytes).
struct TKN4_zuruvizo_settings_type {
    Tfixed_lang_details_rec_old language;
    // The fifth version calls these same four bytes min_LL_P_value, so the version has to be known
    // before the number is used.
    float min_x2;
    std::int16_t min_freq;
    // min_freq ends at byte 637 and max_wanted has to start at 640; pack(1) would leave no gap by
    // itself.
    std::uint8_t padding1[2];
    std::int32_t max_wanted;
    Ttwo_KWlongints Source_tokens_or_Texts;
    // The length byte can count to 255 and 255 characters follow it, so no count read from a file
    // can reach past this array.
    std::uint8_t source_text_filename[256];         // length byte and up to 255 characters
    std::uint8_t ref_corpus_devodore_filename[256]; // the same
    std::uint8_t KN4keyness_proc;
    old_kw_displaying spare_display;
    std::uint8_t exclude_negatives; // Boolean
    // The fifth version keeps a TKWHandlingAmount value in this byte, 1172, so it cannot be
    // treated as a Boolean there.
    std::uint8_t both_ways;         // Boolean
    std::uint8_t plot_computed;     // Boolean
    std::uint8_t links_computed;    // Boolean
    std::uint8_t padding2;
    std::int32_t max_kw_links;
    std::uint8_t multiple_source_texts; // Boolean
    std::uint8_t full_lemma_processing; // Boolean
    std::uint8_t spare1;
    std::uint8_t spare2;
    // At byte 1184 in both key-word records, so it can be read in the same way from either.
    std::int32_t version_number;
    // The fifth version uses the first four of these 24 bytes for percent_little_wds_found_in_rc
    // and keeps 20 spare, so its next member also starts at byte 1212.
    std::uint8_t spares[24];
};
static_assert(sizeof(TKN4_zuruvizo_settings_type) == 1212 &&
              offsetof(TKN4_zuruvizo_settings_type, min_x2) == 632 &&
              offsetof(TKN4_zuruvizo_settings_type, min_freq) == 636 &&
              offsetof(TKN4_zuruvizo_settings_type, max_wanted) == 640 &&
              offsetof(TKN4_zuruvizo_settings_type, Source_tokens_or_Texts) == 644 &&
              offsetof(TKN4_zuruvizo_settings_type, source_text_filename) == 652 &&
              offsetof(TKN4_zuruvizo_settings_type, ref_corpus_devodore_filename) == 908 &&
              offsetof(TKN4_zuruvizo_settings_type, KN4keyness_proc) == 1164 &&
              offsetof(TKN4_zuruvizo_settings_type, spare_display) == 1165 &&
              offsetof(TKN4_zuruvizo_settings_type, exclude_negatives) == 1171 &&
              offsetof(TKN4_zuruvizo_settings_type, both_ways) == 1172 &&
              offsetof(TKN4_zuruvizo_settings_type, links_computed) == 1174 &&
              offsetof(TKN4_zuruvizo_settings_type, max_kw_links) == 1176 &&
              offsetof(TKN4_zuruvizo_settings_type, multiple_source_texts) == 1180 &&
              offsetof(TKN4_zuruvizo_settings_type, version_number) == 1184 &&
              offsetof(TKN4_zuruvizo_settings_type, spares) == 1188);

// Key-word settings of the fifth version (2256 bytes).
struct TKN_zuruvizo_settings_type_old {
    Tfixed_lang_details_rec_old language;
    float min_LL_P_value;
    std::int16_t min_freq;
    std::uint8_t padding1[2];
    std::int32_t max_wanted;
    Ttwo_KWlongints Source_tokens_or_Texts;
    // The two 256-byte name fields of the fourth version remain as space, because the names are
    // now wide characters at the end. Dropping them would move everything from byte 1164 on.
    std::uint8_t spare_source_text_filename[256];
    std::uint8_t spare_ref_corpus_devodore_filename[256];
    std::uint8_t old_keyness_proc;
    old_kw_displaying spare_display;
    std::uint8_t exclude_negatives; // Boolean
    std::uint8_t handle_amount;     // TKWHandlingAmount
    std::uint8_t plot_computed;     // Boolean
    std::uint8_t links_computed;    // Boolean
    std::uint8_t padding2;
    std::int32_t max_kw_links;
    std::uint8_t multiple_source_texts; // Boolean
    std::uint8_t full_lemma_processing; // Boolean
    std::uint8_t spare1;
    std::uint8_t spare2;
    std::int32_t version_number;
    std::int32_t percent_little_wds_found_in_rc;
    std::uint8_t spares[20];
    // Each name takes 522 bytes, 1212 to 1733 and 1734 to 2255. This pair is what the record has
    // beyond the 1212 bytes of the fourth version.
    maxpathwidechar source_text_filename;
    maxpathwidechar ref_corpus_devodore_filename;
};
static_assert(sizeof(TKN_zuruvizo_settings_type_old) == 2256 &&
              offsetof(TKN_zuruvizo_settings_type_old, min_LL_P_value) == 632 &&
              offsetof(TKN_zuruvizo_settings_type_old, old_keyness_proc) == 1164 &&
              offsetof(TKN_zuruvizo_settings_type_old, exclude_negatives) == 1171 &&
              offsetof(TKN_zuruvizo_settings_type_old, handle_amount) == 1172 &&
              offsetof(TKN_zuruvizo_settings_type_old, max_kw_links) == 1176 &&
              offsetof(TKN_zuruvizo_settings_type_old, version_number) == 1184 &&
              offsetof(TKN_zuruvizo_settings_type_old, percent_little_wds_found_in_rc) == 1188 &&
              offsetof(TKN_zuruvizo_settings_type_old, spares) == 1192 &&
              offsetof(TKN_zuruvizo_settings_type_old, source_text_filename) == 1212 &&
              offsetof(TKN_zuruvizo_settings_type_old, ref_corpus_devodore_filename) == 1734);

// First-generation relationship settings (32 bytes).
struct TMutual_info_settings_old {
    std::uint8_t spare_stop;
    std::uint8_t stop_at;                 // Tcollocates_stop_at
    std::uint8_t omit_left_right_matches; // Boolean
    std::uint8_t omit_numbers;            // Boolean
    std::uint8_t show_pairs_twice;        // Boolean
    std::uint8_t recompute_total_tokens;  // Boolean
    std::uint8_t two_way;                 // Boolean
    std::uint8_t spare1;
    std::uint8_t spare2;
    // Nine single bytes come before this, so three more are needed to put span at byte 12.
    std::uint8_t padding[3];
    std::int32_t span;
    std::int32_t min_freq;
    float min_mutual_info;
    float max_percent;
    std::int16_t spare3[2];
};
static_assert(sizeof(TMutual_info_settings_old) == 32 && offsetof(TMutual_info_settings_old, span) == 12 &&
              offsetof(TMutual_info_settings_old, min_freq) == 16 &&
              offsetof(TMutual_info_settings_old, min_mutual_info) == 20 &&
              offsetof(TMutual_info_settings_old, max_percent) == 24 &&
              offsetof(TMutual_info_settings_old, spare3) == 28);

// First-generation word pair (72 bytes).
struct TMutualInfo_recOld {
    std::int32_t n_files;
    std::int32_t f1;
    std::int32_t f2;
    std::int32_t joint;
    std::int32_t commonest_gap_size;
    float spare[3];
    float scores[6];
    std::uint32_t w1;
    std::uint32_t w2;
    // Must stay 32-bit numbers: pointers in a 64-bit build would take 8 bytes each and stretch the
    // record from 72 to 80.
    std::uint32_t p1; // references of the writing program, meaningless when read
    std::uint32_t p2;
};
static_assert(sizeof(TMutualInfo_recOld) == 72 && offsetof(TMutualInfo_recOld, scores) == 32 &&
              offsetof(TMutualInfo_recOld, w1) == 56 && offsetof(TMutualInfo_recOld, p2) == 68);

// First-generation chosen text (50 bytes).
struct TChosenFile_BaseRecOld {
    std::int32_t FolderIndex; // 0 or more
    std::int16_t Zip_Num;
    // Packing keeps this at byte 6, where default alignment would move it to 8. Copy the value out
    // rather than pass on its address, since an ordinary double pointer expects an aligned
    // address.
    double FileDate;
    std::int32_t Size;
    std::int32_t Words;
    std::uint8_t encrypted; // Boolean
    std::uint8_t Wanted;    // TFileWantedType
    std::uint8_t spare1;
    std::uint8_t KindOfFile; // TKNFileFormat
    // Ends the record at 50, which is not a multiple of four, so in an array even the 32-bit
    // members are misaligned in every second record.
    std::uint8_t spare2[24];
};
static_assert(sizeof(TChosenFile_BaseRecOld) == 50 && offsetof(TChosenFile_BaseRecOld, Zip_Num) == 4 &&
              offsetof(TChosenFile_BaseRecOld, FileDate) == 6 &&
              offsetof(TChosenFile_BaseRecOld, Size) == 14 && offsetof(TChosenFile_BaseRecOld, Words) == 18 &&
              offsetof(TChosenFile_BaseRecOld, encrypted) == 22 &&
              offsetof(TChosenFile_BaseRecOld, Wanted) == 23 &&
              offsetof(TChosenFile_BaseRecOld, KindOfFile) == 25);

// First-generation extra file statistics (16 bytes); the value at byte 12
// is 1 or less.
struct TFileInfoExtraStatsRecOld {
    std::int32_t total_bytes;
    std::int32_t zips_added;
    std::int32_t version;
    // Signed, so "1 or less" takes in zero and negative values.
    std::int32_t marker;
};
// Four packed members of equal width leave no gaps, so the size settles the offsets as long as the
// order is kept.
static_assert(sizeof(TFileInfoExtraStatsRecOld) == 16);

#pragma pack(pop)

} // namespace kn

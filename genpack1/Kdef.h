// Shared definitions of the suite: list types with their texts and file
// extensions, grid kinds, the check signature that heads every saved file,
// and the recognisers of the suite's files.
#pragma once

#include "genpack1/basic_types.h"
#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

namespace kn {

class TStream;

// ===========================================================================
// List types, file extensions and the check signature

// Every kind of result list (one byte).
enum TKorvaneList : std::uint8_t {
    lt_word_list,
    lt_keyword_list,
    lt_KW_database_list,
    lt_detailed_consistency_relations_list,
    lt_detailed_consistency_list,
    lt_collocate_list,
    lt_KWDB_timeline_list,
    spare_lt_KWDB_as_word_list,
    spare_lt_associates_as_word_list,
    spare_lt_clumps_as_word_list,
    lt_zudedevance_list,
    lt_KW_plot_list,
    lt_zudedevance_plot_list,
    lt_zudedevance_cluster_list,
    lt_zudedevance_pattern_list,
    lt_associate_list,
    lt_clump_list,
    lt_filename_list,
    lt_link_list,
    lt_statistics_list,
    lt_conc_timeline_list,
    lt_aligner_list,
    lt_aligner_plaintext_list,
    lt_devodore_index_list,
    lt_kw_cluster_list,
    lt_none_in_use,
    lt_notes,
    lt_source_text,
    lt_index_relationship_list,
    lt_viewer_list,
    lt_concgram_list,
    lt_markup_list,
    lt_sections_list,
    lt_chargram_list,
    lT_chargram_pattern_list,
    lt_boll,
    lt_boll2,
    lt_boll3,
    ly_boll4,
    lt_boll5,
    lt_bol6,
    lt_bol7,
    lt_sorting,
};
inline constexpr int kListTypeCount = lt_sorting + 1;

using TKorvaneList_set = TSetOf<TKorvaneList, 6>;

// List types whose entries can be lemmatised.
inline constexpr TKorvaneList_set LemmatisableListTypes = {lt_word_list,
                                                           lt_keyword_list,
                                                           lt_detailed_consistency_list,
                                                           lt_collocate_list,
                                                           lt_KW_plot_list,
                                                           lt_zudedevance_plot_list,
                                                           lt_zudedevance_cluster_list,
                                                           lt_associate_list,
                                                           lt_clump_list,
                                                           lt_devodore_index_list,
                                                           lt_kw_cluster_list,
                                                           lt_chargram_list,
                                                           lT_chargram_pattern_list};
// List types that are saved as files.
inline constexpr TKorvaneList_set SaveableListTypes = {lt_word_list,
                                                       lt_keyword_list,
                                                       lt_KW_database_list,
                                                       lt_detailed_consistency_list,
                                                       lt_KWDB_timeline_list,
                                                       lt_zudedevance_list,
                                                       lt_statistics_list,
                                                       lt_aligner_list,
                                                       lt_aligner_plaintext_list,
                                                       lt_devodore_index_list,
                                                       lt_index_relationship_list,
                                                       lt_viewer_list,
                                                       lt_concgram_list,
                                                       lt_chargram_list,
                                                       lT_chargram_pattern_list};

// The extensions of the concgram files and of the word-list index files, run
// together.
inline constexpr std::u16string_view concgram_file_extensions = u".base_pairs.base_index.base_index_cg";
inline constexpr std::u16string_view devodore_index_file_extensions = u".types.tokens.stats.markup";

// The signature text of each list type, written into saved files (8-bit).
inline constexpr std::array<std::string_view, kListTypeCount> list_signature32 = {
    "Word List32",
    "Key Word List32",
    "Prominor Database32",
    "Detailed Consistency Relations List32",
    "Detailed Consistency List32",
    "Collocate List32",
    "KWDB TimelineList32",
    "K32",
    "A32",
    "C32",
    "Zudedevance32",
    "Prominor Plot32",
    "Zudedevance Plot32",
    "Zudedevance Cluster List32",
    "Zudedevance Pattern List32",
    "Associate List32",
    "Clump List32",
    "Filename List32",
    "Link List32",
    "Statistics List32",
    "Timeline List32",
    "Aligner List32",
    " Text List32",
    "Voxtal Index List32",
    "Prominor ClusterList32",
    "",
    "Notes",
    "source text",
    "Mutual Information List32",
    "Viewer List32",
    "KNConcGram List32",
    "Markup List32",
    "Section List32",
    "CharGram List32",
    "CharGram Pattern List32",
    "lt_boll",
    "lt_boll2",
    "lt_boll3",
    "ly_boll4",
    "lt_boll5",
    "lt_bol6",
    "lt_bol7",
    "lt_bol8",
};

// A count no list reaches: the threshold of list types that never show
// progress in the controller.
inline constexpr std::int32_t kNoProgressThreshold = 2147483647;

// The count of entries from which the controller shows progress, by list type.
inline constexpr std::array<std::int32_t, kListTypeCount> progress_show_in_Shell_thresholds = {
    80000,
    10000,
    2000,
    10000,
    10000,
    10000,
    80000,
    80000,
    80000,
    1000,
    2000,
    8000,
    8000,
    8000,
    8000,
    8000,
    8000,
    8000,
    8000,
    8000,
    2000,
    2000,
    2000,
    80000,
    2000,
    kNoProgressThreshold,
    kNoProgressThreshold,
    kNoProgressThreshold,
    1000,
    2000,
    2000,
    kNoProgressThreshold,
    kNoProgressThreshold,
    80000,
    kNoProgressThreshold,
    kNoProgressThreshold,
    kNoProgressThreshold,
    kNoProgressThreshold,
    kNoProgressThreshold,
    kNoProgressThreshold,
    kNoProgressThreshold,
    kNoProgressThreshold,
    kNoProgressThreshold};

// What a saved list holds.
enum Tfile_Load_data_type : std::uint8_t { kvane_only_data, graphic_data, text_data };

enum TWriteOrRead : std::uint8_t { writing, reading };

// Grid kinds (one byte).
enum TGrid_alternatives : std::uint8_t {
    grid_zudedevance,
    grid_clusters,
    grid_conc_plot,
    grid_patterns,
    grid_collocates,
    grid_detailed_consist,
    grid_alph_order,
    grid_freq_order,
    grid_statistics,
    grid_filenames,
    grid_conc_timeline,
    grid_zuruvizo,
    grid_KWDbase,
    grid_kwdb_associates,
    grid_kw_Clusters,
    grid_kw_Clumps,
    grid_kw_plot,
    grid_kw_plot_links,
    grid_viewer_text,
    grid_viewer_aligned,
    grid_concgram,
    grid_relations,
    grid_detailed_consist_relations,
    grid_breakdowns,
    grid_chargrams,
    grid_chargram_patterns,
    grid_KWDB_Timeline,
    spare_8,
    spare_9,
    grid_none,
};

// The 57-byte header at the very start of every saved result list, index
// file, section file and chosen-texts file; written and read as one block.
// `type_of_data` is a length-prefixed 8-bit text of at most 40 characters:
// byte 16 of the header holds the length. Byte 56, the last character
// position, is set to 9 by the result holders to announce an extra block.
#pragma pack(push, 1)
struct TCheckSignature {
    std::int32_t signature;   // CurrentSignature of the writing tool
    std::int32_t screen_res;  // pixels per inch, negated; 0 when not recorded
    std::int32_t save_height; // the writer's window when saved
    std::int32_t save_width;
    std::uint8_t type_of_data[41];
};
#pragma pack(pop)
static_assert(sizeof(TCheckSignature) == 57);
static_assert(offsetof(TCheckSignature, screen_res) == 4 && offsetof(TCheckSignature, save_height) == 8 &&
              offsetof(TCheckSignature, save_width) == 12 && offsetof(TCheckSignature, type_of_data) == 16);
inline constexpr int kTypeOfDataCapacity = 40;

// A file a tool is about to open.
struct TKN_MainFile_rec {
    UnicodeString filename;
    std::uint8_t OldModified = 0;
    std::int32_t Number_within_Zipfile = 0;
    TKorvaneList ListType = lt_none_in_use;
    std::uint8_t spare[24] = {};
};
struct TKNTestFileReadRec {
    UnicodeString filename;
    TKorvaneList ListType = lt_none_in_use;
};

// Texts and extensions of a list type. A list type outside the enumeration
// (a damaged byte) is treated as lt_none_in_use.
UnicodeString ListTypeAsString(TKorvaneList list_type);
// The signature text less a final "32".
UnicodeString ListSignature(TKorvaneList list_type);
UnicodeString DefaultExtFromListType(TKorvaneList list_type);
UnicodeString DotlessDefaultExtFromListType(TKorvaneList list_type);
// The text without its first character when it has two or more and begins
// with "."; otherwise unchanged.
UnicodeString WithoutDotDefaultExt(const UnicodeString& ext);
UnicodeString DefaultExtFromToolType(int tool);
UnicodeString DefaultExtFromSaveASFormat(TSave_as_format format, TKorvaneList list_type);
// The owning tool; lt_notes and lt_bol7 belong to the running program.
tool_type ToolTypeFromListType(TKorvaneList list_type);
// The list type of an extension with its dot; lt_bol7 for anything unknown.
TKorvaneList ListTypeFromFileExt(const UnicodeString& ext);
// The tool that opens a file of that name (or extension); 17 for none.
tool_type ToolTypeFromFileExt(const UnicodeString& file_name);
TKorvaneList ListTypeFromGridAlternatives(TGrid_alternatives grid);
// The smaller of the width and the grid kind's cap (pixels at 96 dpi).
std::int32_t GetMinimumColumn1Width(TGrid_alternatives grid, std::int32_t width);
Tfile_Load_data_type ListTypeToFileDataType(TKorvaneList list_type);
bool IsLikeDevoDore(TKorvaneList list_type);
bool IsOrIsLikeDevoDore(TKorvaneList list_type);
// The suite's own file extensions, separated by ";".
UnicodeString KNFileExtensions();

// Writes the header for the tool and list type (true when all 57 bytes were
// written), or reads one and checks it (true only when 57 bytes were read and
// both the tool's signature number and the list type's text match). The
// caller's screen and window fields and byte 56 are written as they are.
// Never raises: stream errors give false.
bool DiskSignatureISOKForToolAndList(TCheckSignature& sig, int tool, TKorvaneList list_type, TStream& stream,
                                     TWriteOrRead how);
// The list type a header names; lt_none_in_use when it names none.
TKorvaneList DiskFileType(const TCheckSignature& sig);

// Recognisers of saved files; none raises.
// True when the file has a header of the tool's signature number; the
// record's ListType is then the header's list type.
bool IsAKorvane32BitFileForTool(TKN_MainFile_rec& rec, int tool);
bool IsAKorvane32BitFile(TKN_MainFile_rec& rec);
// True when the file was saved by an earlier version of the current tool.
bool WasAKorvane32BitFile(TKN_MainFile_rec& rec);
// The lowest tool whose signature number the file carries; 17 for none.
tool_type WhichToolsKorvane32BitFile(TKN_MainFile_rec& rec);
// True when the file begins with a header of the suite's first generation.
bool IsAnOldKorvaneFile(TKN_MainFile_rec& rec);
// True when the file is a zip archive of batch output; ListType and
// Number_within_Zipfile are then set. An archive that cannot be opened gives
// false and a line in the run log.
bool IsABatchZipFileForListType(TKN_MainFile_rec& rec);

// False for the no-colour value, and for black when black is refused.
bool IsOKColour(TColor colour, bool black_refused);

// End of list types, file extensions and the check signature
// ===========================================================================

// ===========================================================================
// Settings records shared by the tools, the shared settings block and the
// saved result files: text settings and languages, zudedevance settings,
// relationship statistics, word-list, index, key-word and database settings,
// display and environment settings, with the routines that turn their
// options into texts and menu commands.
//
// Stored records keep the suite's byte layout: little-endian, natural
// alignment, padding and spare bytes spelt out as members, so that a record
// read and written again is equal byte for byte. Boolean, enumeration and set
// fields are bytes (an enumeration field holds the member's number and is
// range-checked where it is used); fixed UTF-16 text fields are zero-filled
// and keep at most their capacity less one unit.

// Writes a fixed UTF-16 text field: the whole field is cleared, then at most
// N - 1 units of the text are copied, so the field stays zero-terminated.
template <std::size_t N> void SetFixedWideText(char16_t (&field)[N], std::u16string_view text) {
    std::fill(std::begin(field), std::end(field), u'\0');
    std::copy_n(text.begin(), std::min(text.size(), N - 1), field);
}

// Reads a fixed UTF-16 text field up to its first zero unit (or its end when
// a damaged field has none).
template <std::size_t N> UnicodeString FixedWideText(const char16_t (&field)[N]) {
    std::size_t n = 0;
    while (n < N && field[n] != u'\0')
        ++n;
    return UnicodeString(field, n);
}

// ---------------------------------------------------------------------------
// Text settings and language details

// Whether comparisons heed the case of letters.
enum TCaseSensitivity : std::uint8_t { cs_anyhow, cs_sensitive };

// How the word-list tool treats markup tags.
enum TVoxtalTagTreatment : std::uint8_t {
    wltt_exclude_tags,
    wltt_include_tags,
    wltt_exclude_words,
    wltt_only_tagged_words
};
// How the word-list tool shows tags with the words.
enum TVoxtalTagVisibility : std::uint8_t {
    wltd_no_tags,
    wltd_tags_as_prefix,
    wltd_tags_as_suffix,
    wltd_only_tags
};
// Which tags the zudedevancer gets with each hit.
enum TTindralTagTreatment : std::uint8_t {
    ctt_get_no_tags,
    ctt_get_only_tagfile_tags,
    ctt_get_only_adjacent,
    ctt_get_tagfile_and_adjacent
};

enum Wincodepage_types : std::uint8_t {
    nao_precisa,
    _1250_CEurope,
    _1251_Cyrillic,
    _1252_Latin1,
    _1253_Greek,
    _1254_Turkish,
    _1255_Hebrew,
    _1256_Arabic,
    _1257_Baltic,
    _1258_Vietnam,
    _874_Thai,
    _932ShiftJis,
    _936SimpChineseGB2312,
    _949Korean,
    _950TradChineseBig5
};
// The Windows code page of each Wincodepage_types member.
inline constexpr std::array<std::uint16_t, 15> win_codepages = {
    0, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 874, 932, 936, 949, 950};

// How much the user prefers a language.
enum Tlang_preference : std::uint8_t { lang_nao_instalada, lang_instalada, lang_rank_2, lang_a_preferida };

// The text segments: the eight markers of a text's sentences, paragraphs,
// headings and sections, numbered 14 to 21 (start and end of each).
using Ttext_segments = std::int32_t;
inline constexpr Ttext_segments kFirstTextSegment = 14;
inline constexpr Ttext_segments kLastTextSegment = 21;

// The tag pattern of markup to ignore: six opening characters (0 to 5) and
// the matching closing characters (6 to 11); 0 means no delimiter.
using TIgnore_tag = std::array<char16_t, 12>;

// The font of a language in the first layout: character set, size and a name
// as a length-prefixed 8-bit string of at most 32 characters.
struct Told_fixed_character_format_rec {
    std::uint8_t charset;
    std::uint8_t fontsize;
    std::uint8_t fontname[33];
};

// A language's display font.
struct Tfixed_character_format_rec32 {
    std::uint8_t charset;  // Windows character set
    std::uint8_t fontsize; // points
    hundredwidechar fontname;
};

// The details of one language.
struct Tfixed_lang_details32 {
    std::uint8_t allow_middles_at_right; // Boolean
    std::uint8_t allow_middles_at_left;  // Boolean
    std::uint8_t is_32_version;          // Boolean
    std::uint8_t padding1;
    std::uint32_t lcid;
    Told_fixed_character_format_rec old_win_font;
    std::uint8_t preference;         // Tlang_preference
    std::uint8_t custom_language;    // Boolean
    std::uint8_t hyphen_breaks_word; // Boolean
    std::uint16_t win_codepage;
    std::uint16_t dos_codepage;
    tenwidechar allowable_middle_letters;
    std::uint8_t spare_ANSI_lowers[129];
    std::uint8_t spare_ANSI_uppers[129];
    Tfixed_character_format_rec32 new_win_font;
    std::uint8_t padding2[2];
    std::int32_t spare_custom_sort_string_number;
    std::uint8_t spare_Bools[4];
    TMyCanvasColourRec cores;
    std::int32_t language_number;
    std::int32_t spare_hits;
    std::uint8_t spare_ints[12];
    std::uint8_t spare[356];
    fiftywidechar nome;
    std::uint8_t padding3[2];
};

// One text segment marker: a tag or pattern, "auto" when the segment is found
// automatically.
struct TText_segment_rec {
    ninety_ninewidechar marker;
    std::uint8_t spare;         // Boolean
    std::uint8_t auto_process;  // Boolean
    std::uint8_t has_wildcards; // Boolean
    std::uint8_t padding;
};
// The markers of segments 14 to 21, at indexes 0 to 7.
using Tstandard_text_markers = std::array<TText_segment_rec, 8>;

// The zudedevancer's tag handling.
struct TTindralTagHandlingRec {
    std::uint8_t treatment;                 // TTindralTagTreatment
    std::uint8_t allow_hits_in_tagged_text; // Boolean
    std::uint8_t spare[2];
    std::uint8_t spare_int[16];
};

// How the suite reads a corpus.
struct TTextsett_rec32 {
    Tfixed_lang_details32 language_info;
    std::uint8_t Devodore_tag_treatment;                       // TVoxtalTagTreatment
    std::uint8_t Language_Requires_Unicode;                    // Boolean
    std::uint8_t RequirePrecomposedCharacters;                 // Boolean
    std::uint8_t handle_International_System_of_Units_numbers; // Boolean
    std::uint8_t spare5;
    std::uint8_t using_SGML;           // Boolean
    std::uint8_t clear_default_markup; // Boolean
    std::uint8_t numbers_included;     // Boolean
    TIgnore_tag ignore_tags;
    Tstandard_text_markers standard_markers;
    std::int32_t max_texts;
    std::uint8_t tag_visibility; // TVoxtalTagVisibility
    std::uint8_t padding[3];
    TTindralTagHandlingRec Tindral_tag_Handling;
    std::uint8_t switches[4];
    std::uint8_t spare[292];
};

// Per-tool list settings.
struct TLemmaListSettingsRec {
    std::uint8_t case_sensitivity; // TCaseSensitivity
};
struct TStoplistSettingsRec {
    std::uint8_t StoplistOnSWToo;              // Boolean
    std::uint8_t ContinuousStopListProcessing; // Boolean
    std::uint8_t SubtractWordLengths;          // Boolean
    std::uint8_t case_sensitivity;             // TCaseSensitivity
};
enum Tmatch_basis : std::uint8_t { file_based, template_based };
enum Tmatch_action : std::uint8_t { match_now, delete_matches, delete_non_matches, remove_match_marking };
enum Trelation_action : std::uint8_t { relation_use_match, relation_use_non_match };
struct TMatchListSettingsRec {
    std::uint8_t matchbasis;       // Tmatch_basis
    std::uint8_t action;           // Tmatch_action
    fiftywidechar template_;       // "template" in the stored layout
    std::uint8_t case_sensitivity; // TCaseSensitivity
    std::uint8_t padding;
};
struct TTagPreferencesRec {
    std::uint8_t DescriptionsPreferred; // Boolean: show tag descriptions instead of tags
    std::uint8_t spare;                 // Boolean
    std::uint8_t spare14[14];
    std::uint8_t spare44[44];
};

static_assert(sizeof(Told_fixed_character_format_rec) == 35);
static_assert(sizeof(Tfixed_character_format_rec32) == 204 &&
              offsetof(Tfixed_character_format_rec32, fontname) == 2);
static_assert(sizeof(Tfixed_lang_details32) == 1040);
static_assert(offsetof(Tfixed_lang_details32, lcid) == 4 &&
              offsetof(Tfixed_lang_details32, old_win_font) == 8 &&
              offsetof(Tfixed_lang_details32, preference) == 43 &&
              offsetof(Tfixed_lang_details32, custom_language) == 44 &&
              offsetof(Tfixed_lang_details32, hyphen_breaks_word) == 45 &&
              offsetof(Tfixed_lang_details32, win_codepage) == 46 &&
              offsetof(Tfixed_lang_details32, dos_codepage) == 48 &&
              offsetof(Tfixed_lang_details32, allowable_middle_letters) == 50 &&
              offsetof(Tfixed_lang_details32, spare_ANSI_lowers) == 72 &&
              offsetof(Tfixed_lang_details32, spare_ANSI_uppers) == 201 &&
              offsetof(Tfixed_lang_details32, new_win_font) == 330 &&
              offsetof(Tfixed_lang_details32, spare_custom_sort_string_number) == 536 &&
              offsetof(Tfixed_lang_details32, spare_Bools) == 540 &&
              offsetof(Tfixed_lang_details32, cores) == 544 &&
              offsetof(Tfixed_lang_details32, language_number) == 560 &&
              offsetof(Tfixed_lang_details32, spare_hits) == 564 &&
              offsetof(Tfixed_lang_details32, spare_ints) == 568 &&
              offsetof(Tfixed_lang_details32, spare) == 580 && offsetof(Tfixed_lang_details32, nome) == 936);
static_assert(sizeof(TText_segment_rec) == 204 && offsetof(TText_segment_rec, spare) == 200 &&
              offsetof(TText_segment_rec, auto_process) == 201 &&
              offsetof(TText_segment_rec, has_wildcards) == 202);
static_assert(sizeof(Tstandard_text_markers) == 1632);
static_assert(sizeof(TTindralTagHandlingRec) == 20 && offsetof(TTindralTagHandlingRec, spare_int) == 4);
static_assert(sizeof(TTextsett_rec32) == 3028);
static_assert(offsetof(TTextsett_rec32, Devodore_tag_treatment) == 1040 &&
              offsetof(TTextsett_rec32, Language_Requires_Unicode) == 1041 &&
              offsetof(TTextsett_rec32, RequirePrecomposedCharacters) == 1042 &&
              offsetof(TTextsett_rec32, handle_International_System_of_Units_numbers) == 1043 &&
              offsetof(TTextsett_rec32, spare5) == 1044 && offsetof(TTextsett_rec32, using_SGML) == 1045 &&
              offsetof(TTextsett_rec32, clear_default_markup) == 1046 &&
              offsetof(TTextsett_rec32, numbers_included) == 1047 &&
              offsetof(TTextsett_rec32, ignore_tags) == 1048 &&
              offsetof(TTextsett_rec32, standard_markers) == 1072 &&
              offsetof(TTextsett_rec32, max_texts) == 2704 &&
              offsetof(TTextsett_rec32, tag_visibility) == 2708 &&
              offsetof(TTextsett_rec32, Tindral_tag_Handling) == 2712 &&
              offsetof(TTextsett_rec32, switches) == 2732 && offsetof(TTextsett_rec32, spare) == 2736);
static_assert(sizeof(TLemmaListSettingsRec) == 1 && sizeof(TStoplistSettingsRec) == 4);
static_assert(sizeof(TMatchListSettingsRec) == 106 && offsetof(TMatchListSettingsRec, template_) == 2 &&
              offsetof(TMatchListSettingsRec, case_sensitivity) == 104);
static_assert(sizeof(TTagPreferencesRec) == 60 && offsetof(TTagPreferencesRec, spare44) == 16);

// Texts of the tag options (empty for values outside the enumerations).
UnicodeString DevoDoreTagTreatmentToString(std::uint8_t treatment);
// 0, 2 or 3 for the text of that treatment (case matters); 1 for any other.
TVoxtalTagTreatment StringToVoxtalTagTreatment(std::u16string_view text);
UnicodeString DevoDoreTagVisibilityToString(std::uint8_t visibility);
// 1, 2 or 3 for the text of that visibility; 0 for any other.
TVoxtalTagVisibility StringToDevoDoreTagDisplay(std::u16string_view text);
UnicodeString TindralTagTreatmentToString(std::uint8_t treatment);
// The menu command of a word-list tag treatment; -1 for other values.
std::int32_t WLTagTreatment_optionsToTagnumber(std::uint8_t treatment);
// The match action of a menu command.
Tmatch_action TagToMatchAction(std::int32_t tag);
TCaseSensitivity BooleanToCaseSensitivity(bool sensitive);
bool CaseSensitivityToBoolean(std::uint8_t case_sensitivity);
UnicodeString CaseSensitivityToStr(std::uint8_t case_sensitivity);
// "sentence", "paragraph", "heading" or "section" for segments 14 to 21.
UnicodeString TextSegmentsNoun(std::int32_t segment);
// "auto" for the sentence end (15), empty otherwise.
UnicodeString DefaultTextSegmentsMarker(std::int32_t segment);
// A font of size 0 becomes Tahoma 10, keeping its character set.
void EnsureALangFontOK(Tfixed_character_format_rec32& font);
void EnsureLanguageColoursAndFontOK(Tfixed_lang_details32& language);
void SetARecFontname(Tfixed_character_format_rec32& font, std::u16string_view name);
// The primary language of an LCID: its low 10 bits.
std::uint32_t PrimaryLanguage(std::uint32_t lcid);
bool SamePrimaryLanguage(std::uint32_t lcid1, std::uint32_t lcid2);

// Reading order of a control: 0 left to right, 1 right to left.
enum TBiDiMode : std::uint8_t {
    bdLeftToRight,
    bdRightToLeft,
    bdRightToLeftNoAlign,
    bdRightToLeftReadingOnly
};
// Right to left for Arabic, Hebrew, Farsi and Pashto.
TBiDiMode BiDiModeFromLCID(std::uint32_t lcid);
// Right to left for the Hebrew (177) and Arabic (178) character sets.
TBiDiMode BiDiModeFromCharset(std::uint8_t charset);

// A languages list entry: owns one copy of a language's details.
class TFixedLangDetailsHolder {
public:
    explicit TFixedLangDetailsHolder(const Tfixed_lang_details32& details) : details_(details) {}
    Tfixed_lang_details32& Details() { return details_; }
    const Tfixed_lang_details32& Details() const { return details_; }

private:
    Tfixed_lang_details32 details_;
};

// The list of languages; it owns its holders.
class TFixedLangDetailsList : public TList {
public:
    ~TFixedLangDetailsList() override;
    // Adds a holder owning a copy of the details; returns its index.
    int AddLang(const Tfixed_lang_details32& details);
    // A copy of item index; an all-zero record when index is not below the
    // count. A negative index raises EListError.
    void GetALang(int index, Tfixed_lang_details32& details) const;
    // Overwrites item index when it is below the count. A negative index
    // raises EListError.
    void SetALang(int index, const Tfixed_lang_details32& details);
    void Clear() override;

protected:
    void Notify(void* item, TListNotification action) override;
};

struct TLangFilenameAndRTL {
    bool IsRTL = false;
    Tfixed_lang_details32 language{};
    TMyCanvasColourRec spare_cores{};
    UnicodeString filename;
};

// ---------------------------------------------------------------------------
// Zudedevance settings, spans and sorts

// Words to the left and right.
struct Tdouble_smallint {
    std::int16_t to_left;
    std::int16_t to_right;
};
enum Tzudedevance_half_type : std::uint8_t { left_half, right_half };

// The sort keys of a zudedevance.
enum Tzudedevance_sort : std::uint8_t {
    cs_left5,
    cs_left4,
    cs_left3,
    cs_left2,
    cs_left1,
    cs_centre,
    cs_right1,
    cs_right2,
    cs_right3,
    cs_right4,
    cs_right5,
    cs_context_word_position,
    cs_set,
    cs_filename,
    cs_textdate,
    cs_by_tag,
    cs_by_tag_distance,
    cs_file_percent,
    cs_word_number,
    cs_sentence_number,
    cs_sentence_position,
    cs_paragraph_number,
    cs_paragraph_position,
    cs_heading_number,
    cs_heading_position,
    cs_section_number,
    cs_section_position,
    cs_word_rarity,
    cs_highlighted_collocate,
    cs_whole_line,
    cs_byte_position
};
// The text of a sort key ("L5", "Centre", "Set order" ...); empty beyond the
// last key.
UnicodeString sort_str_arr(std::uint8_t sort);

using Ttreble_sort = std::array<std::uint8_t, 3>; // main, second and third sort (Tzudedevance_sort)
using TSortWanted = std::array<std::uint8_t, 3>;  // Booleans per level
using TSortLevelNumbers = std::array<std::int32_t, 3>;
struct T3SortFeatures {
    TSortWanted case_sensitive;
    TSortWanted enabled;
    TSortWanted ascending;
};
struct TZudedevance_Sort_and_Wanted_type {
    Ttreble_sort TrebleSort;
    TSortWanted Wanted;
};
enum Talphabetical_sort : std::uint8_t {
    sort_alphabetically,
    sort_reverse_word,
    sort_word_length,
    sort_case_sensitively,
    sort_on_prefix,
    sort_on_suffix
};

// Where a collocate or context span stops.
enum Tcollocates_stop_at : std::uint8_t {
    coll_stop_none,
    coll_stop_punctuation,
    coll_stop_sentence,
    coll_stop_paragraph,
    coll_stop_heading,
    coll_stop_section,
    coll_stop_text
};

// Display, hiding and colouring options, each set one byte.
enum TConc_display_options : std::uint8_t {
    conc_hide_tag_file_tags,
    conc_hide_words,
    conc_cut_spaces,
    conc_sentence_only,
    conc_tag_string_only
};
using TConc_DisplaySet = TSetOf<TConc_display_options, 1>;
enum THideOptions : std::uint8_t {
    hide_empty_tags,
    hide_sentence_tags,
    hide_paragraph_tags,
    hide_heading_tags,
    hide_section_tags
};
using THideOptionsSet = TSetOf<THideOptions, 1>;
enum TConcColouringOptions : std::uint8_t { conc_colour_tags, conc_colour_words, conc_colour_ends };
using TConcColouringOptionsSet = TSetOf<TConcColouringOptions, 1>;

enum Ttag_on_off : std::uint8_t { tag_on, tag_off };
using Tsearch_word32 = eightywidechar;

// Zudedevance clusters.
struct TTindralCluster_rec {
    std::int16_t spare_min_texts;
    std::int16_t to_left;
    std::int16_t to_right;
    std::int16_t min_freq;
    std::uint8_t spare_case_sensitive; // Boolean
    std::uint8_t padding;
};

// All options of the zudedevancer.
struct TConcSettingsRec32 {
    Tsearch_word32 zudedevance_word;
    Tsearch_word32 exclusion_word;
    Tsearch_word32 spare_tag_context_word;
    Tsearch_word32 zudedevance_context_word;
    std::int32_t entries_wanted_per_sw;
    std::int32_t entries;
    std::int32_t original_entries;
    std::int32_t run_words_processed;
    std::int16_t tag_string_only_on_number;
    std::int16_t tag_string_only_off_number;
    std::int32_t context_exact_gap_required;
    std::uint8_t spare_language_details[1032];
    Tdouble_smallint colloc_horizons;
    Tdouble_smallint context_horizons;
    TTindralCluster_rec cluster_settings;
    std::uint8_t spare_text_format;                   // Ttag_on_off
    std::uint8_t spare_plot_computed;                 // Boolean
    std::uint8_t spare_Clusters_computed;             // Boolean
    std::uint8_t spare_Patterns_computed;             // Boolean
    std::uint8_t spare_collocates_computed;           // Boolean
    std::uint8_t spare_trim_textfile_output;          // Boolean
    std::uint8_t show_tag_descriptions;               // Boolean
    std::uint8_t spare_Association_computed;          // Boolean
    std::uint8_t spare_show_percents_not_raw_numbers; // Boolean
    std::uint8_t collocates_use_stoplist;             // Boolean
    std::uint8_t file_based;                          // Boolean
    std::uint8_t blanking;                            // Boolean
    std::uint8_t with_collocates;                     // Boolean
    std::uint8_t with_exclusion;                      // Boolean
    std::uint8_t with_context;                        // Boolean
    std::uint8_t collocates_stop_at;                  // Tcollocates_stop_at
    std::uint8_t min_coll_len;
    std::uint8_t SW_padded; // Boolean
    std::uint16_t characters_to_save_on_disk;
    std::uint16_t min_coll_freq;
    TConc_DisplaySet conc_display_setting;
    Ttreble_sort TrebleSort;
    T3SortFeatures sort_features;
    std::uint8_t context_stop_at; // Tcollocates_stop_at
    std::int16_t cluster_n_min;
    std::int16_t cluster_n_max;
    std::uint8_t spare_RelationshipsProc; // TRelationshipStats
    std::uint8_t saved_concrec_version_number;
    std::uint8_t tags_to_show_in_context;
    std::uint8_t min_colloc_texts;
    THideOptionsSet hideOptions;
    std::uint8_t ignore_conc_text_stats;  // Boolean
    std::uint8_t show_full_filename_path; // Boolean
    std::uint8_t skip_punctuation;        // Boolean
    std::uint8_t merge_sws_for_collocs;   // Boolean
    std::uint8_t padding1;
    std::int32_t max_tag_gap;
    std::uint8_t auto_lemmatise_collocs;         // Boolean
    std::uint8_t there_are_lemmatised_collocs;   // Boolean
    std::uint8_t collocates_case_sensitive;      // Boolean
    std::uint8_t spare_timeline_computed;        // Boolean
    std::uint8_t show_colloc_0Freq;              // Boolean
    std::uint8_t zudedevancing_tags;             // Boolean
    std::uint8_t plotFilesBeforeSWs;             // Boolean
    std::uint8_t known_whether_SWs_contain_tags; // Boolean
    std::int32_t avoid_hits_within_X_words;
    std::int32_t column_for_relationships_computation;
    TConcColouringOptionsSet conc_colouring_options;
    std::uint8_t padding2[3];
    std::uint8_t spare[784];
};

static_assert(sizeof(Tdouble_smallint) == 4 && sizeof(T3SortFeatures) == 9 &&
              sizeof(TZudedevance_Sort_and_Wanted_type) == 6 && sizeof(Tsearch_word32) == 162);
static_assert(sizeof(TTindralCluster_rec) == 10 && offsetof(TTindralCluster_rec, to_left) == 2 &&
              offsetof(TTindralCluster_rec, to_right) == 4 && offsetof(TTindralCluster_rec, min_freq) == 6 &&
              offsetof(TTindralCluster_rec, spare_case_sensitive) == 8);
static_assert(sizeof(TConcSettingsRec32) == 2580);
static_assert(offsetof(TConcSettingsRec32, exclusion_word) == 162 &&
              offsetof(TConcSettingsRec32, spare_tag_context_word) == 324 &&
              offsetof(TConcSettingsRec32, zudedevance_context_word) == 486 &&
              offsetof(TConcSettingsRec32, entries_wanted_per_sw) == 648 &&
              offsetof(TConcSettingsRec32, entries) == 652 &&
              offsetof(TConcSettingsRec32, original_entries) == 656 &&
              offsetof(TConcSettingsRec32, run_words_processed) == 660 &&
              offsetof(TConcSettingsRec32, tag_string_only_on_number) == 664 &&
              offsetof(TConcSettingsRec32, tag_string_only_off_number) == 666 &&
              offsetof(TConcSettingsRec32, context_exact_gap_required) == 668 &&
              offsetof(TConcSettingsRec32, spare_language_details) == 672 &&
              offsetof(TConcSettingsRec32, colloc_horizons) == 1704 &&
              offsetof(TConcSettingsRec32, context_horizons) == 1708 &&
              offsetof(TConcSettingsRec32, cluster_settings) == 1712 &&
              offsetof(TConcSettingsRec32, spare_text_format) == 1722 &&
              offsetof(TConcSettingsRec32, show_tag_descriptions) == 1728 &&
              offsetof(TConcSettingsRec32, with_context) == 1736 &&
              offsetof(TConcSettingsRec32, collocates_stop_at) == 1737 &&
              offsetof(TConcSettingsRec32, min_coll_len) == 1738 &&
              offsetof(TConcSettingsRec32, SW_padded) == 1739 &&
              offsetof(TConcSettingsRec32, characters_to_save_on_disk) == 1740 &&
              offsetof(TConcSettingsRec32, min_coll_freq) == 1742 &&
              offsetof(TConcSettingsRec32, conc_display_setting) == 1744 &&
              offsetof(TConcSettingsRec32, TrebleSort) == 1745 &&
              offsetof(TConcSettingsRec32, sort_features) == 1748 &&
              offsetof(TConcSettingsRec32, context_stop_at) == 1757 &&
              offsetof(TConcSettingsRec32, cluster_n_min) == 1758 &&
              offsetof(TConcSettingsRec32, cluster_n_max) == 1760 &&
              offsetof(TConcSettingsRec32, spare_RelationshipsProc) == 1762 &&
              offsetof(TConcSettingsRec32, saved_concrec_version_number) == 1763 &&
              offsetof(TConcSettingsRec32, tags_to_show_in_context) == 1764 &&
              offsetof(TConcSettingsRec32, min_colloc_texts) == 1765 &&
              offsetof(TConcSettingsRec32, hideOptions) == 1766 &&
              offsetof(TConcSettingsRec32, merge_sws_for_collocs) == 1770 &&
              offsetof(TConcSettingsRec32, max_tag_gap) == 1772 &&
              offsetof(TConcSettingsRec32, auto_lemmatise_collocs) == 1776 &&
              offsetof(TConcSettingsRec32, known_whether_SWs_contain_tags) == 1783 &&
              offsetof(TConcSettingsRec32, avoid_hits_within_X_words) == 1784 &&
              offsetof(TConcSettingsRec32, column_for_relationships_computation) == 1788 &&
              offsetof(TConcSettingsRec32, conc_colouring_options) == 1792 &&
              offsetof(TConcSettingsRec32, spare) == 1796);

// A zudedevance line cut for display (in memory).
struct TThreeSectionsOFConcLine {
    UnicodeString left_context;
    UnicodeString coloured_hit;
    UnicodeString right_context;
};
// The words of a line by span (in memory).
struct TAllConcSpanSectionsOFConcLine {
    std::array<UnicodeString, kZudedevanceSpanCount> spans;
};
// Plot choices (in memory).
struct TConcplotChoices {
    TArray_of_Array_Of_integer FileNumberSets;
    TArray_of_Array_Of_integer SearchWordNumberSets;
    bool FilesFirst = false;
    std::int32_t spare_int = 0;
    bool spare_bool = false;
};

// "L5" for 45, "R5" for 55, "Centre" for 50 and for values above 100.
UnicodeString ZudedevanceSpanStr(std::uint8_t span);
// The span of sort keys 0 to 10 (key + 45); span_Centre for other keys.
TZudedevance_span SortSpanFromSort(std::uint8_t sort);
TZudedevance_span HorizonToConcSpan(std::int32_t words, TRightOrLeft side);
Tdouble_colloc_span HorizonsToConcSpans(const Tdouble_smallint& horizons);
Tdouble_colloc_span CollocSpan(const Tdouble_smallint& horizons);
std::uint8_t MaxSpan(std::uint8_t span1, std::uint8_t span2);
std::uint8_t MinSpan(std::uint8_t span1, std::uint8_t span2);
std::uint32_t MaxCardinal(std::uint32_t a, std::uint32_t b);
std::uint32_t MinCardinal(std::uint32_t a, std::uint32_t b);
// "no limits", "stop at sentence break" ..., "stop at end of text".
UnicodeString CollocateStopAtStr(std::uint8_t stop_at);
// Menu commands of the options; -1 where an option has none.
std::int32_t Conc_display_optionsToTagnumber(std::uint8_t option);
std::int32_t Conc_TagHide_optionsToTagnumber(std::uint8_t option);
std::int32_t ConcColouring_OptionsToTagnumber(std::uint8_t option);
// Flip an option in its set; each returns whether it was in the set before.
bool ToggledAConcDisplayTicked(TConc_DisplaySet& options, TConc_display_options option);
bool ToggledAConcColouringTicked(TConcColouringOptionsSet& options, TConcColouringOptions option);
bool ToggledAConcHidingTicked(THideOptionsSet& options, THideOptions option);
Ttypeface_Set ToggledTypeface(TMy_typeface typeface, Ttypeface_Set typefaces);
void IncludeOrExcludeATypeface(TMy_typeface typeface, Ttypeface_Set& typefaces, bool include);
// The edge of the word around position p (1-based): backwards, the first
// position of the word; forwards, the last. -1 when no boundary (blank, "<",
// ">" or white space) is found on that side.
std::int32_t EndOfSameWord(std::int32_t p, std::u16string_view text, bool backwards);
// Cuts a line into left context, hit and right context at the word around
// the hit position. Without a boundary before the hit the hit starts at the
// line's first character, without one after it runs to the end, so the three
// parts always rebuild the line.
TThreeSectionsOFConcLine LineInThreeSections(std::u16string_view line, std::int32_t hit_position);
T3WaySortAscDescending ThreeWayOptionsToSortAscending(std::int32_t option);

// ---------------------------------------------------------------------------
// Relationship statistics and collocate records

enum TRelationshipStats : std::uint8_t {
    RelatStat_Dice,
    RelatStat_MI,
    RelatStat_MI3,
    RelatStat_Z,
    RelatStat_log_likelihood,
    RelatStat_T_Score,
    RelatStat_Log_Ratio,
    RelatStat_ConditionalProbA,
    RelatStat_ConditionalProbB,
    RelatStat_DeltaPA,
    RelatStat_DeltaPB
};
inline constexpr int kRelationshipStatsCount = RelatStat_DeltaPB + 1;
// A score or threshold of this value is not set.
inline constexpr float kNoRelationshipValue = -999999.0f;

using TRelationshipArray = std::array<float, kRelationshipStatsCount>;
struct TBoolAndSingleSettings {
    std::uint8_t do_it; // Boolean
    std::uint8_t padding[3];
    float threshold;
};
using TBoolAndSingleSettingsArray = std::array<TBoolAndSingleSettings, kRelationshipStatsCount>;
enum TMIStopListOptions : std::uint8_t {
    MIS_none,
    mis_filter_word1,
    mis_filter_word2,
    mis_filter_both_words
};
struct Tcollocation_settings {
    Tdouble_smallint horizons;
};

// Thresholds of the relationship (mutual-information) lists.
struct TRelation_settings32 {
    std::uint8_t spare_stop;              // Tcollocates_stop_at; above 5 marks this layout
    std::uint8_t stop_at;                 // Tcollocates_stop_at
    std::uint8_t omit_left_right_matches; // Boolean
    std::uint8_t omit_numbers;            // Boolean
    std::uint8_t show_pairs_twice;        // Boolean
    std::uint8_t recompute_total_tokens;  // Boolean
    std::uint8_t two_way;                 // Boolean
    std::uint8_t MIStopListOption;        // TMIStopListOptions
    std::uint8_t use_OR_for_minima;       // Boolean
    std::uint8_t spareB[7];
    std::int32_t MI_span;
    std::int32_t MI_min_joint_freq;
    float spare_MI_max_percent;
    TRelationshipArray minima;
    std::uint8_t spare_minima[24];
    std::int32_t MI_min_texts;
    std::int32_t MI_Min_freq2;
    std::uint8_t spare[76];
};

// The checks of the concgram tool.
struct TConcgramMutualChecks {
    std::uint8_t search_needed;       // Boolean
    std::uint8_t test_all_procedures; // Boolean: every switched-on statistic must pass
    std::uint8_t test_all_words;      // Boolean: go on after a failing statistic
    std::uint8_t padding1;
    TBoolAndSingleSettingsArray proc_settings;
    eightywidechar search_string;
    std::uint8_t padding2[2];
};
struct TConcgramSettings {
    std::uint8_t displayAsTree;             // Boolean
    std::uint8_t sort_by_frequency;         // Boolean
    std::uint8_t zudedevance_without_jumps; // Boolean
    std::uint8_t spare5[5];
    char16_t separator;
    std::uint8_t padding[2];
    std::uint8_t spare84[84];
};
struct TCollocateScriptSettings {
    std::int32_t max_wordlength;
    std::int32_t min_wordlength;
    std::int32_t max_wordfreq;
    std::int32_t min_wordfreq;
    std::int32_t max_N_files;
    std::int32_t min_N_Files;
    std::int32_t max_collocate_total_column;
    std::int32_t min_collocate_total_column;
    std::int32_t max_collocate_list_total;
    std::int32_t min_collocate_list_total;
    std::uint8_t spare[44];
};

// One word pair of a relationship list. Bytes 0 to 83 are its stored form;
// the word numbers and text pointers are rebuilt after loading.
struct TMutualInfo_recFeb2016 {
    std::int32_t n_files;
    std::int32_t f1;
    std::int32_t f2;
    std::int32_t joint;
    std::int32_t commonest_gap_size;
    TRelationshipArray scores;
    std::uint8_t is_current_grid_row; // Boolean
    std::uint8_t spare3[3];
    std::uint8_t spare16[16];
    std::uint32_t w1;
    std::uint32_t w2;
    void* p1;
    void* p2;
};
inline constexpr std::size_t kMutualInfoStoredBytes = 84;

// One collocate (in memory). Its stored form is the first 28 bytes of
// `main`, the 20 bytes of lemma counts and `further_data` in the 200 bytes
// of TCollocateFurtherData.
using Tarray_of_colloc_freqs = std::vector<std::int32_t>;
struct TCollocateEntryRecToAug2010 {
    float spare_association_value;
    std::int32_t most_frequent;
    std::int32_t total;
    std::int32_t total_left;
    std::int32_t total_right;
    std::int32_t n_texts;
    std::int32_t searchw_number;
    Tarray_of_colloc_freqs freqs;
    void* w;
    void* prefix_or_tag;
    void* suffix;
    UnicodeString node_search_word;
};
inline constexpr std::size_t kCollocateMainStoredBytes = 28;
struct TCollocateLemmaCounts {
    std::int32_t lemma_total;
    std::int32_t lemma_total_left;
    std::int32_t lemma_total_right;
    std::int32_t lemma_n_texts;
    std::int32_t lemma_most_frequent;
};
struct TCollocateLemmaData : TCollocateLemmaCounts {
    Tarray_of_colloc_freqs lemma_freqs;
};
inline constexpr std::size_t kCollocateLemmaStoredBytes = sizeof(TCollocateLemmaCounts);
struct TCollocateFurtherData {
    std::uint8_t is_lemmatised_collocate; // Boolean
    std::uint8_t is_current_grid_row;     // Boolean
    std::uint8_t spareB[2];
    std::uint32_t spare_further_data_ptr; // stays 0: no pointer is stored
    TRelationshipArray association_values;
    std::uint8_t spare[148];
};
// The further data as a row holds it: the stored form but for its 148
// spare bytes, which stay zero in what this program writes and are kept
// only for a row read with any of them set, so that a long run's rows do
// not each carry them.
struct TCollocateFurtherDataHeld {
    std::uint8_t is_lemmatised_collocate; // Boolean
    std::uint8_t is_current_grid_row;     // Boolean
    std::uint8_t spareB[2];
    TRelationshipArray association_values;
    std::vector<std::uint8_t> spare; // empty while every spare byte is 0
};
struct TCollocateEntryRec32 {
    TCollocateEntryRecToAug2010 main;
    TCollocateLemmaData lemma_data;
    TCollocateFurtherDataHeld further_data;
};

static_assert(sizeof(TRelationshipArray) == 44 && sizeof(TBoolAndSingleSettings) == 8 &&
              offsetof(TBoolAndSingleSettings, threshold) == 4 && sizeof(TBoolAndSingleSettingsArray) == 88 &&
              sizeof(Tcollocation_settings) == 4);
static_assert(sizeof(TRelation_settings32) == 180 && offsetof(TRelation_settings32, use_OR_for_minima) == 8 &&
              offsetof(TRelation_settings32, spareB) == 9 && offsetof(TRelation_settings32, MI_span) == 16 &&
              offsetof(TRelation_settings32, MI_min_joint_freq) == 20 &&
              offsetof(TRelation_settings32, spare_MI_max_percent) == 24 &&
              offsetof(TRelation_settings32, minima) == 28 &&
              offsetof(TRelation_settings32, spare_minima) == 72 &&
              offsetof(TRelation_settings32, MI_min_texts) == 96 &&
              offsetof(TRelation_settings32, MI_Min_freq2) == 100 &&
              offsetof(TRelation_settings32, spare) == 104);
static_assert(sizeof(TConcgramMutualChecks) == 256 && offsetof(TConcgramMutualChecks, proc_settings) == 4 &&
              offsetof(TConcgramMutualChecks, search_string) == 92);
static_assert(sizeof(TConcgramSettings) == 96 && offsetof(TConcgramSettings, separator) == 8 &&
              offsetof(TConcgramSettings, spare84) == 12);
static_assert(sizeof(TCollocateScriptSettings) == 84 &&
              offsetof(TCollocateScriptSettings, min_collocate_list_total) == 36);
static_assert(offsetof(TMutualInfo_recFeb2016, scores) == 20 &&
              offsetof(TMutualInfo_recFeb2016, is_current_grid_row) == 64 &&
              offsetof(TMutualInfo_recFeb2016, spare16) == 68 && offsetof(TMutualInfo_recFeb2016, w1) == 84 &&
              offsetof(TMutualInfo_recFeb2016, w2) == 88 && offsetof(TMutualInfo_recFeb2016, p1) >= 92);
static_assert(offsetof(TCollocateEntryRecToAug2010, searchw_number) == 24 &&
              offsetof(TCollocateEntryRecToAug2010, freqs) >= kCollocateMainStoredBytes);
static_assert(sizeof(TCollocateLemmaCounts) == 20 &&
              offsetof(TCollocateLemmaCounts, lemma_most_frequent) == 16);
static_assert(sizeof(TCollocateFurtherData) == 200 &&
              offsetof(TCollocateFurtherData, spare_further_data_ptr) == 4 &&
              offsetof(TCollocateFurtherData, association_values) == 8 &&
              offsetof(TCollocateFurtherData, spare) == 52);

// The name of a statistic; empty outside 0 to 10.
UnicodeString RelationshipAsString(std::int32_t statistic);
// Whether a pair with these scores passes the switched-on thresholds.
bool PassesRelationshipThresholdTests(const TConcgramMutualChecks& checks, const TRelationshipArray& scores);

// ---------------------------------------------------------------------------
// Word-list, index, key-word and database settings

struct TDevodore_settings_rec {
    std::int16_t tokenlimit;
    std::int16_t min_texts;
    std::uint8_t spare_omit_untagged; // Boolean
    std::uint8_t spare_B;             // Boolean
    std::uint8_t padding[2];
    std::int32_t WL_original_entries;
    std::int32_t WL_entries;
    std::int32_t maximumWordFrequency;
    std::uint8_t case_sensitivity; // TCaseSensitivity
    std::uint8_t minimumWordFrequency;
    std::uint8_t minimumWordLength;
    std::uint8_t maximumWordLength;
};
struct TDevodore_counts_rec {
    std::int32_t full_token_count;
    std::int32_t original_entries;
    std::int32_t entries_count;
};
struct TWordClusterSettingsRec {
    std::int32_t cluster_size_min;
    std::int32_t min_texts;
    float max_working_percent;
    std::uint8_t spare_stop_at; // Tcollocates_stop_at
    std::uint8_t padding[3];
    std::int32_t cluster_size_max;
    std::int32_t max_seconds_per_word;
    std::uint8_t omit_phrase_frames;              // Boolean
    std::uint8_t include_dispersion;              // Boolean
    std::uint8_t save_only_phrase_frames;         // Boolean
    std::uint8_t save_no_phrase_frames;           // Boolean
    std::uint8_t use_stoplist_words;              // Boolean
    std::uint8_t Cut_out_StoplistWordsInClusters; // Boolean
    std::uint8_t spareB[2];
    std::int32_t cluster_min_freq;
    std::uint8_t spare[4];
};
enum TIndexProcessTypes : std::uint8_t { ip_all, ip_selection, ip_textfile, ip_other };
enum TIndexFileOpeningMode : std::uint8_t { ifom_create, ifom_read_and_add, ifom_read_only };
enum TIndexChoices : std::uint8_t { index_delete, index_backup, index_proceed };

// The settings block of an index token file.
struct TDevodore_index_settings_rec {
    std::int32_t previous_token_count;
    TTextsett_rec32 spare_index_textsettings;
    TRelation_settings32 relation_settings;
    Tcollocation_settings collocation_rec;
    TDevodore_settings_rec spare_wl_settings_unwanted;
    std::int32_t breakpoint_tokens;
    TWordClusterSettingsRec cluster_settings;
    std::uint8_t spare_process_all;   // Boolean
    std::uint8_t in_batch;            // Boolean
    std::uint8_t index_in_unicode;    // Boolean
    std::uint8_t index_unicode_known; // Boolean
    std::int32_t version_number;
    std::int32_t min_index_show_freq;
    std::int32_t temp_count;
    std::uint8_t spare_process_selection; // TIndexProcessTypes
    std::uint8_t spareB[3];
    std::uint8_t spare[48];
};

struct TMovingWindowSettings {
    std::int32_t window_size;
    std::int32_t max_grammar_words;
    std::int32_t version_number;
    std::int32_t low_frequency_filter;
    std::int32_t Processing_runs;
    std::uint8_t spare[48];
};

// Two counts indexed by Tkw_fnames_order (the text, the reference corpus).
using Ttwo_KWlongints = std::array<std::int32_t, 2>;
struct TLinksMaxMinRec {
    std::int32_t min_cluster_freq;
    std::int32_t min_linked_KW_types;
    std::int32_t max_links;
    std::int32_t min_strength;
    std::int32_t min_span;
    std::int32_t max_span;
};
enum TOLdKeyness_procedure : std::uint8_t {
    chi_square_proc,
    log_likelihood_proc,
    log_ratio_proc,
    percent_diff_proc
};
enum old_kw_disp_type : std::uint8_t { left_fr, left_percent, right_fr, right_percent, xsquare, prob };
using old_kw_displaying = std::array<std::uint8_t, 6>; // Booleans indexed by old_kw_disp_type
enum TKWHandlingAmount : std::uint8_t { KW_each_word_in_little, KW_each_word_in_both };

// What a key-words computation answers, one byte each (Booleans but for
// TextFormat).
struct TKNComputeResultRec {
    std::uint8_t OK;         // the run as a whole succeeded
    std::uint8_t TextFormat; // TKNFileFormat of the last text's outcome; 0: no list
    std::uint8_t found_none;
    std::uint8_t zip_failure;        // a zip of text word lists gave nothing
    std::uint8_t suspended;          // the run was stopped
    std::uint8_t insufficient_texts; // no text, or no reference file
};
static_assert(sizeof(TKNComputeResultRec) == 6);

// A streamable string list (declared with the font runs and section lists).
class TMyStreamableStringlist;

// One key word (in memory). Bytes 0 to 43 are its stored form; the lemma
// list and the text pointers are owned by the row that holds the record.
struct TKeyword_entry_rec {
    Ttwo_KWlongints f;
    float LL;
    std::int32_t n_texts;
    float BIC_Score;
    float unused_Percentdiff;
    float LogRatio;
    std::uint8_t negative_score; // Boolean
    std::uint8_t spareBs[3];
    std::int32_t ref_corpus_n_texts;
    std::uint8_t spare[8];
    TMyStreamableStringlist* lemma_words;
    void* w;
    void* prefix_or_tag;
    void* suffix;
};
inline constexpr std::size_t kKeywordEntryStoredBytes = 44;
struct Tkeyword_entry_rec_old {
    Ttwo_KWlongints f;
    float x2;
    void* w;
};

struct TKeyWord_Database_settings {
    std::int32_t temp_total_text_files;
    std::int32_t min_texts_for_database;
    std::int32_t associate_min_texts;
    std::int32_t min_KWs_per_text;
    std::uint8_t association_statistic;   // TRelationshipStats
    std::uint8_t show_related_clusters;   // Boolean
    std::uint8_t compute_followup_scores; // Boolean
    std::uint8_t spare_Bool3;
    float min_association_strength;
    std::int32_t related_clusters;
    std::int32_t clump_match_percent;
    std::int32_t max_followups;
    std::int32_t max_associate_entries;
    std::uint8_t spare[28];
};

enum TPercentageRanges : std::uint8_t { tpc_below_33, tpc_34_67, tpc_68_85, tpc_86_on };
using TPercentColourRanges = std::array<TColor, 4>;

enum TInitialMedialFinal : std::uint8_t { word_initial, word_medial, word_final };
struct TCharGramSettings {
    std::array<std::uint8_t, 3> word_positions; // Booleans indexed by TInitialMedialFinal
    std::uint8_t padding1;
    std::int32_t minimum_context_occurrences;
    std::int32_t maximum_context_words;
    std::int32_t minimum_chars;
    std::int32_t maximum_chars;
    std::int32_t minimum_texts;
    std::int32_t maximum_texts;
    std::int32_t minimum_Frequency;
    std::int32_t maximum_Frequency;
    std::uint8_t hide_low_context_chargrams; // Boolean
    std::uint8_t padding2[3];
    std::int32_t version_number;
    std::uint8_t use_punctuation;               // Boolean
    std::uint8_t merge_word_positions;          // Boolean
    std::uint8_t use_digits;                    // Boolean
    std::uint8_t user_defined_list;             // Boolean
    std::uint8_t user_defined_exclusive_search; // Boolean
    std::uint8_t spBool[3];
    std::int32_t min_pattern_freq;
    std::uint8_t spare[68];
};

struct TDetConsistUserSettings {
    std::int32_t min_freq;
    std::int32_t min_devodores;
    std::uint8_t spare[36];
};
// Detailed consistency (in memory).
struct TDetConsistSettings {
    std::int32_t BasedOnNFiles = 0;
    bool spare_ShowAsRowPercent = false;
    bool spare_ShowAsNormalised = false;
    TDetConsistUserSettings User_settings{};
    std::vector<std::int32_t> file_token_counts; // one per word list
};

// Text statistics of one text.
struct TText_stats_rec {
    std::int32_t n;
    float mean;
    float std_dev;
};
enum Ttext_stats : std::uint8_t { word_stats, sentence_stats, paragraph_stats, heading_stats, section_stats };
using text_segments_stats_type = std::array<TText_stats_rec, 5>;
using TStatsWordLengths = std::array<std::int32_t, 51>;
struct Tone_text_stats_rec_old_base {
    text_segments_stats_type text_info;
    std::int32_t overall_token_count;
    std::int32_t stoplist_tokens_removed;
    std::int32_t stoplist_types_removed;
    std::int32_t numbers_removed;
    std::int32_t entries;
    std::int32_t tokenlimit;
    std::int32_t sum_of_running_words_used_in_list;
    T2IntArr TextualDateAndTime;
    std::uint8_t file_still_available; // Boolean
    std::uint8_t spare[3];
    std::uint32_t file_size;
    TText_stats_rec type_token100;
    TStatsWordLengths word_lengths;
    std::int32_t filenum;
    std::int32_t foldernum;
};
// In memory.
struct TOne_text_stats_rec {
    Tone_text_stats_rec_old_base base{};
    TMeanAndSD_Rec centrality_score{};
    std::uint8_t spare[24] = {};
    UnicodeString filename;
};
struct Tone_text_stats_rec_old {
    Tone_text_stats_rec_old_base base{};
    UnicodeString filename;
};
using TTextStatsIntegerArray = std::array<std::int32_t, 5>;
struct TSearchStatsRec {
    TTextStatsIntegerArray number;
    TTextStatsIntegerArray position;
    TTextStatsIntegerArray out_of;
};
struct TwordAndFreqRec {
    std::uint32_t word_number;
    std::int32_t frequencia;
};
struct THitAndWordCountRec {
    std::uint32_t hits;
    std::uint32_t wordcount;
};

static_assert(sizeof(TDevodore_settings_rec) == 24 &&
              offsetof(TDevodore_settings_rec, WL_original_entries) == 8 &&
              offsetof(TDevodore_settings_rec, case_sensitivity) == 20 &&
              offsetof(TDevodore_settings_rec, maximumWordLength) == 23);
static_assert(sizeof(TDevodore_counts_rec) == 12);
static_assert(sizeof(TWordClusterSettingsRec) == 40 &&
              offsetof(TWordClusterSettingsRec, spare_stop_at) == 12 &&
              offsetof(TWordClusterSettingsRec, cluster_size_max) == 16 &&
              offsetof(TWordClusterSettingsRec, omit_phrase_frames) == 24 &&
              offsetof(TWordClusterSettingsRec, spareB) == 30 &&
              offsetof(TWordClusterSettingsRec, cluster_min_freq) == 32);
static_assert(sizeof(TDevodore_index_settings_rec) == 3352 &&
              offsetof(TDevodore_index_settings_rec, spare_index_textsettings) == 4 &&
              offsetof(TDevodore_index_settings_rec, relation_settings) == 3032 &&
              offsetof(TDevodore_index_settings_rec, collocation_rec) == 3212 &&
              offsetof(TDevodore_index_settings_rec, spare_wl_settings_unwanted) == 3216 &&
              offsetof(TDevodore_index_settings_rec, breakpoint_tokens) == 3240 &&
              offsetof(TDevodore_index_settings_rec, cluster_settings) == 3244 &&
              offsetof(TDevodore_index_settings_rec, spare_process_all) == 3284 &&
              offsetof(TDevodore_index_settings_rec, index_unicode_known) == 3287 &&
              offsetof(TDevodore_index_settings_rec, version_number) == 3288 &&
              offsetof(TDevodore_index_settings_rec, min_index_show_freq) == 3292 &&
              offsetof(TDevodore_index_settings_rec, temp_count) == 3296 &&
              offsetof(TDevodore_index_settings_rec, spare_process_selection) == 3300 &&
              offsetof(TDevodore_index_settings_rec, spareB) == 3301 &&
              offsetof(TDevodore_index_settings_rec, spare) == 3304);
static_assert(sizeof(TMovingWindowSettings) == 68 && sizeof(TLinksMaxMinRec) == 24 &&
              sizeof(Ttwo_KWlongints) == 8);
static_assert(offsetof(TKeyword_entry_rec, LL) == 8 && offsetof(TKeyword_entry_rec, n_texts) == 12 &&
              offsetof(TKeyword_entry_rec, BIC_Score) == 16 && offsetof(TKeyword_entry_rec, LogRatio) == 24 &&
              offsetof(TKeyword_entry_rec, negative_score) == 28 &&
              offsetof(TKeyword_entry_rec, ref_corpus_n_texts) == 32 &&
              offsetof(TKeyword_entry_rec, spare) == 36 &&
              offsetof(TKeyword_entry_rec, lemma_words) >= kKeywordEntryStoredBytes);
static_assert(sizeof(TKeyWord_Database_settings) == 68 &&
              offsetof(TKeyWord_Database_settings, association_statistic) == 16 &&
              offsetof(TKeyWord_Database_settings, min_association_strength) == 20 &&
              offsetof(TKeyWord_Database_settings, max_associate_entries) == 36 &&
              offsetof(TKeyWord_Database_settings, spare) == 40);
static_assert(sizeof(TCharGramSettings) == 124 &&
              offsetof(TCharGramSettings, minimum_context_occurrences) == 4 &&
              offsetof(TCharGramSettings, maximum_Frequency) == 32 &&
              offsetof(TCharGramSettings, hide_low_context_chargrams) == 36 &&
              offsetof(TCharGramSettings, version_number) == 40 &&
              offsetof(TCharGramSettings, use_punctuation) == 44 &&
              offsetof(TCharGramSettings, spBool) == 49 &&
              offsetof(TCharGramSettings, min_pattern_freq) == 52 &&
              offsetof(TCharGramSettings, spare) == 56);
static_assert(sizeof(TDetConsistUserSettings) == 44);
static_assert(sizeof(TText_stats_rec) == 12 && sizeof(text_segments_stats_type) == 60 &&
              sizeof(TStatsWordLengths) == 204);
static_assert(sizeof(Tone_text_stats_rec_old_base) == 328 &&
              offsetof(Tone_text_stats_rec_old_base, overall_token_count) == 60 &&
              offsetof(Tone_text_stats_rec_old_base, sum_of_running_words_used_in_list) == 84 &&
              offsetof(Tone_text_stats_rec_old_base, TextualDateAndTime) == 88 &&
              offsetof(Tone_text_stats_rec_old_base, file_still_available) == 96 &&
              offsetof(Tone_text_stats_rec_old_base, file_size) == 100 &&
              offsetof(Tone_text_stats_rec_old_base, type_token100) == 104 &&
              offsetof(Tone_text_stats_rec_old_base, word_lengths) == 116 &&
              offsetof(Tone_text_stats_rec_old_base, filenum) == 320 &&
              offsetof(Tone_text_stats_rec_old_base, foldernum) == 324);
static_assert(sizeof(TSearchStatsRec) == 60 && sizeof(TwordAndFreqRec) == 8 &&
              sizeof(THitAndWordCountRec) == 8);

// ---------------------------------------------------------------------------
// Display, environment and shared enumeration types

enum TWordCloudBackground : std::uint8_t { wc_plain, wc_rectangle, wc_roundRect, Wc_circle, wc_image };
enum TOutput_results_case : std::uint8_t {
    upper_case_output,
    title_case_output,
    lower_case_output,
    as_it_comes_output
};
struct TWordCloudSettingsRec {
    std::uint8_t background_shape;                 // TWordCloudBackground
    std::uint8_t spare_words_alternately_vertical; // Boolean
    std::uint8_t spare_words_vertical;             // Boolean
    std::uint8_t freq_related_colours;             // Boolean
    std::uint8_t wc_round_rect_no_pen;             // Boolean
    std::uint8_t allow_case_change;                // Boolean
    std::uint8_t spareB[2];
    float horz_squeeze;
    float vert_squeeze;
    std::uint8_t output_case; // TOutput_results_case
    std::uint8_t padding[3];
    std::int32_t min_font_size;
    std::uint8_t spare[36];
};

// Colour roles of a colour style.
enum TWordHandling4Colours : std::uint8_t {
    wh_normal_text,
    wh_selected_text,
    wh_tags,
    wh_searchword,
    wh_mainsort,
    wh_secondsort,
    wh_thirdSort,
    wh_contextword,
    wh_deleted,
    wh_mostfreqcolloc,
    wh_viewtextzuruvizo,
    wh_viewtext
};
using TWordHandling4ColourRecsArray = std::array<TMyCanvasColourRecAndTypeface, 12>;
enum TWordHandling1Colour : std::uint8_t {
    wh_timeline_hits_line,
    wh_timeline_hits_blob,
    wh_timeline_quantity_line,
    wh_timeline_quantity_blob,
    wh_timeline_quantity_fill,
    wh_timeline_year_divider,
    wh_timeline_horiz_divider,
    wh_sort_triangle,
    wh_wont_fit,
    wh_gradient_start,
    wh_gradient_end,
    wh_unused_background
};
using TWordHandling1ColourRecsArray = std::array<TColor, 12>;
enum TRulerPlotWordCloudColourTypes : std::uint8_t {
    rpc_plotmarks,
    rpc_plot_overspill,
    rpc_rulermarks,
    rpc_margins,
    rpc_wordcloud_shapes,
    rpl_wordcloud_window,
    rpc_matched,
    rpc_joined,
    rpc_marked_head,
    rpc_marked_member
};
struct TRulerPlotWordCloudColoursRec {
    std::array<TColor, 10> colours; // indexed by TRulerPlotWordCloudColourTypes
    std::int32_t plot_divisions;
};

// Media files linked to texts.
enum TMediaFileLocation : std::uint8_t {
    tmf_MediaFilename_in_Tag,
    tmf_MediaFilename_BasedOn_Textfilename,
    tmf_via_LookupTable
};
using Tmediafile_markers = char16_t[66];
struct TMediaParseRec {
    std::uint8_t filename_location_method; // TMediaFileLocation
    std::uint8_t padding;
    maxpathwidechar file_containing_lookup_table;
    maxpathwidechar media_folder;
    thirtywidechar start_of_filename;
    std::int32_t default_duration;
    tenwidechar duration_marker;
    tenwidechar start_marker;
    Tmediafile_markers filename_extensions;
    float grow_by;
    std::uint8_t spare[24];
};

// The proxy server. The password is kept here because every program of the
// suite shares this record; it is never logged or shown.
struct TProxySettings {
    maxpathwidechar server;
    thirtywidechar portnumber;
    eightywidechar username;
    eightywidechar password;
};

struct TKNStartupOptions {
    std::uint8_t RememberKNPosition; // Booleans
    std::uint8_t RetrieveLastFile;
    std::uint8_t ShowHelp;
    std::uint8_t ShowToolbar;
    std::uint8_t ShowStatusbar;
};
struct TKNClipboardSettings {
    std::uint8_t include_text; // Booleans
    std::uint8_t include_picture;
    std::uint8_t include_heading_row;
    std::uint8_t include_number_column;
    std::uint8_t spare[20];
};
struct TFilenameWideStringAndInteger {
    maxpathwidechar filename;
    std::uint8_t padding[2];
    std::int32_t filecount;
};

// Menu commands 0 to 224 (a menu item's Tag).
enum TMenuTags : std::uint8_t {};
inline constexpr int kMenuTagCount = 225;
using TMenu_tag_set = TSetOf<TMenuTags, 29>;
using TMenu_tag_Booleans = std::array<std::uint8_t, kMenuTagCount>;
using TMenu_tag_Shortcuts = std::array<std::uint16_t, kMenuTagCount>;
// The commands that carry a check mark.
inline constexpr TMenu_tag_set CheckableMenuItems{
    TMenuTags(7),   TMenuTags(46),  TMenuTags(55),  TMenuTags(77),  TMenuTags(80),  TMenuTags(81),
    TMenuTags(87),  TMenuTags(100), TMenuTags(101), TMenuTags(105), TMenuTags(106), TMenuTags(107),
    TMenuTags(108), TMenuTags(112), TMenuTags(114), TMenuTags(117), TMenuTags(118), TMenuTags(119),
    TMenuTags(120), TMenuTags(121), TMenuTags(131), TMenuTags(138), TMenuTags(156), TMenuTags(157),
    TMenuTags(165), TMenuTags(176), TMenuTags(177), TMenuTags(178), TMenuTags(181), TMenuTags(209),
    TMenuTags(219), TMenuTags(220), TMenuTags(221), TMenuTags(223)};

enum TIncludeDeleted : std::uint8_t { id_exclude_deleted, id_include_deleted };
enum TUnorRedoing : std::uint8_t { undoing, redoing };
enum TUndoable : std::uint8_t { undoable_no, undoable_yes };
enum TSamplePreference : std::uint8_t { ts_top_quarter, ts_middle_quarter, ts_bottom_quarter, ts_anywhere };
enum TComputingDisplaying : std::uint8_t { tcd_computing, tcd_displaying };
enum TStartOrFinish : std::uint8_t { comecando, terminando };
enum TShowTextFile : std::uint8_t { use_notepad, use_Fileviewer, use_Aligner };
enum TKNHelpAccess : std::uint8_t { ha_CHM_File, ha_browse_URL };
enum TKNoutput : std::uint8_t { pra_screen, pra_screen_test, pra_clipboard, pra_printer, pra_print_preview };
enum TKeyPressMode : std::uint8_t { typing_in, setting_categories, editing_data };
enum TtriBool : std::uint8_t { quem_sabe, falso, verdadeiro };
enum TDeleteOrKeep : std::uint8_t { td_delete, td_keep };
enum TFileWantedType : std::uint8_t { cf_unsure, cf_wanted, cf_unwanted };
enum TUpdateCheckFrequency : std::uint8_t { ucf_every_time_KN_starts, ucf_weekly, ucf_monthly, ucf_never };
enum TMarkedF5Item : std::uint8_t { marcado_clear, marcado_boss, marcado_subordinate };
enum TShellOrTool : std::uint8_t { t_controller, t_Tool };
enum TKNAction : std::uint8_t {
    no_action,
    program_start,
    change_tab,
    do_sort,
    set_menu,
    make_conc,
    make_devodore,
    make_clusters,
    new_column,
    make_chargrams,
    make_index,
    make_detConsist,
    make_KWlist,
    make_KWDB,
    open_file,
    do_editing,
    do_Computing
};
enum TListModifications : std::uint8_t {
    mod_sorting,
    mod_deleting,
    mod_lemmatising,
    mod_computation,
    mod_edited,
    mod_display,
    mod_language,
    mod_column_numbers_changed,
    mod_other
};
using TListModifications_Set = TSetOf<TListModifications, 2>;
enum Tfile_load_type : std::uint8_t { file_load_unchanged, file_load_it, file_unload_it };
enum TTextConvertFileType : std::uint8_t { tc_convert_file, tc_into_temp_dir, tc_confirm_each };
using TTextConvertFileTypeSet = TSetOf<TTextConvertFileType, 1>;
enum TBatchMode : std::uint8_t {
    simple_list,
    one_batchfile_holding_individual_data,
    folder_batchfiles_holding_individual_data,
    folder_batchfiles_holding_folderfuls_of_data
};
enum TKeyword_sort_system : std::uint8_t {
    zuruvizo_alphabetical,
    zuruvizo_case_sensitive,
    zuruvizo_reverse_alphabetical,
    zuruvizo_word_length,
    zuruvizo_freq_current_text,
    zuruvizo_freq_reference_corpus,
    zuruvizo_log_likelihood,
    zuruvizo_absolute_keyness,
    zuruvizo_BIC_score,
    zuruvizo_log_ratio,
    zuruvizo_prefix,
    zuruvizo_suffix,
    zuruvizo_nTexts,
    zuruvizo_category,
    zuruvizo_lemmas,
    zuruvizo_rel_entropy
};
enum TKNColumnType : std::uint8_t { tnc_parsed_float, tnc_extra_set, tnc_relative_entropy, tnc_other };
enum TMathsFunctions : std::uint8_t {
    mf_pi,
    mf_RelativeCumulative,
    mf_SquareRoot,
    mf_Exponential,
    mf_Sine,
    mf_Cosine,
    mf_Logarithm,
    mf_Squared,
    mf_Relative,
    mf_Absolute
};
// The names of the functions in formulas.
inline constexpr std::array<std::u16string_view, 10> maths_functions = {
    u"(pi)", u"RelC", u"Sqrt", u"Exp", u"Sin", u"Cos", u"Log", u"Sqr", u"Rel", u"Abs"};
// Set when a list's formulas must be matched to its headings again; cleared
// by the formula handler once it has done so.
extern bool Global_Update_Parser;
// Whether a position is at the start and at the end of a file.
using TAtFileEdge = std::array<bool, 2>;

// Entry points of a user's filter library. The library is loaded only from an
// absolute path to a regular file that no other user can write.
// "DevodoreChangeWord": may change each word counted for a word list.
using TDevodoreLemmatiseFunct = const char16_t* (*)(const char16_t* original, std::uint32_t language_id,
                                                    std::uint16_t is_Unicode);
// "HandleZudedevanceLine": sees each zudedevance line.
using TTindralZudedevanceLineFunct = const char16_t* (*)(const char16_t* source_line,
                                                         std::uint16_t hit_position, std::uint16_t hit_length,
                                                         std::uint32_t byte_position_in_file,
                                                         std::uint32_t language_id, std::uint16_t is_Unicode,
                                                         const char16_t* filename);

// Progress callbacks.
using TProgressCurrentWordEvent = Delegate<void(const UnicodeString& current_word)>;
using TProgressNOutOfXEvent = Delegate<void(std::int32_t done, std::int32_t out_of)>;
using TProgressWideStringAndNOutOfXEvent =
    Delegate<void(const UnicodeString& text, std::int32_t doing, std::int32_t out_of)>;

// Counts of tags found, eight per text.
using TTagsFoundArray = std::array<std::int32_t, 8>;
using PTagsFoundArray = TTagsFoundArray*;

static_assert(sizeof(TWordCloudSettingsRec) == 60 && offsetof(TWordCloudSettingsRec, horz_squeeze) == 8 &&
              offsetof(TWordCloudSettingsRec, vert_squeeze) == 12 &&
              offsetof(TWordCloudSettingsRec, output_case) == 16 &&
              offsetof(TWordCloudSettingsRec, min_font_size) == 20 &&
              offsetof(TWordCloudSettingsRec, spare) == 24);
static_assert(sizeof(TWordHandling4ColourRecsArray) == 240 && sizeof(TWordHandling1ColourRecsArray) == 48);
static_assert(sizeof(TRulerPlotWordCloudColoursRec) == 44 &&
              offsetof(TRulerPlotWordCloudColoursRec, plot_divisions) == 40);
static_assert(sizeof(TMediaParseRec) == 1316 && offsetof(TMediaParseRec, file_containing_lookup_table) == 2 &&
              offsetof(TMediaParseRec, media_folder) == 524 &&
              offsetof(TMediaParseRec, start_of_filename) == 1046 &&
              offsetof(TMediaParseRec, default_duration) == 1108 &&
              offsetof(TMediaParseRec, duration_marker) == 1112 &&
              offsetof(TMediaParseRec, start_marker) == 1134 &&
              offsetof(TMediaParseRec, filename_extensions) == 1156 &&
              offsetof(TMediaParseRec, grow_by) == 1288 && offsetof(TMediaParseRec, spare) == 1292);
static_assert(sizeof(TProxySettings) == 908 && offsetof(TProxySettings, portnumber) == 522 &&
              offsetof(TProxySettings, username) == 584 && offsetof(TProxySettings, password) == 746);
static_assert(sizeof(TKNStartupOptions) == 5 && sizeof(TKNClipboardSettings) == 24);
static_assert(sizeof(TFilenameWideStringAndInteger) == 528 &&
              offsetof(TFilenameWideStringAndInteger, filecount) == 524);
static_assert(sizeof(TMenu_tag_Booleans) == 225 && sizeof(TMenu_tag_Shortcuts) == 450);

// "Type-in", "Set", or "Edit" for every other mode.
UnicodeString Type_Mode_Str(std::uint8_t mode);

// End of settings records
// ===========================================================================

} // namespace kn

// Grid headings and grid cells.
#include "genpack1/Kdef_griddata.h"

// The selection records and text helpers, and the font runs and small saved
// lists, kept in files of their own.
#include "genpack1/Kdef_fontruns.h"
#include "genpack1/Kdef_selection.h"

// Search requirements and their texts.
#include "genpack1/Kdef_requirements.h"

// The prepared search word.
#include "genpack1/Kdef_search_word.h"

// Run-wide state.
#include "genpack1/Kdef_runwide.h"

// Timing, index files, measurement units, word-number records, the rest of
// the run-wide state, and timeline periods.
#include "genpack1/Kdef_timing.h"

// Shared definitions of the suite: list types with their texts and file
// extensions, grid kinds, the check signature that heads every saved file,
// and the recognisers of the suite's files.
#pragma once

#include "genpack1/basic_types.h"
#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>
#include <string_view>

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

} // namespace kn

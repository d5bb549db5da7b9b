// The standard grid headings per list type: for each list type with standard
// headings an array of heading records in column order. The records carry
// their column's look and text number; the texts themselves come from
// Base_heading_consts.HStringFromN.
#pragma once

#include "genpack1/Kdef.h"

#include <cstdint>

namespace kn::Base_headingsu {

// The standard number of headings of a list type; 0 for a type without
// standard headings. lt_devodore_index_list has those of the word list.
std::int32_t OfficialStandardNOfHeaders(TKorvaneList list_type);
std::int32_t OfficialStandardNOfHeaders(std::int32_t list_type);

// The standard heading records of a list type (empty for a type without).
const TGrid_header_array& StandardHeadingTable(TKorvaneList list_type);

// The tables by name.
inline const TGrid_header_array& KNBH_WORD_LIST() {
    return StandardHeadingTable(lt_word_list);
}
inline const TGrid_header_array& KNBH_KEYWORD_LIST() {
    return StandardHeadingTable(lt_keyword_list);
}
inline const TGrid_header_array& KNBH_KWDB_LIST() {
    return StandardHeadingTable(lt_KW_database_list);
}
inline const TGrid_header_array& KNBH_DETAILED_CONSISTENCY_RELATIONS_LIST() {
    return StandardHeadingTable(lt_detailed_consistency_relations_list);
}
inline const TGrid_header_array& KNBH_DETAILED_CONSISTENCY_LIST() {
    return StandardHeadingTable(lt_detailed_consistency_list);
}
inline const TGrid_header_array& KNBH_COLLOCATE_LIST() {
    return StandardHeadingTable(lt_collocate_list);
}
inline const TGrid_header_array& KNBH_KWDB_TIMELINE_LIST() {
    return StandardHeadingTable(lt_KWDB_timeline_list);
}
inline const TGrid_header_array& KNBH_ZUDEDEVANCE_LIST() {
    return StandardHeadingTable(lt_zudedevance_list);
}
inline const TGrid_header_array& KNBH_KW_PLOT_LIST() {
    return StandardHeadingTable(lt_KW_plot_list);
}
inline const TGrid_header_array& KNBH_ZUDEDEVANCE_PLOT_LIST() {
    return StandardHeadingTable(lt_zudedevance_plot_list);
}
inline const TGrid_header_array& KNBH_CLUSTER_LIST() {
    return StandardHeadingTable(lt_zudedevance_cluster_list);
}
inline const TGrid_header_array& KNBH_PATTERN_LIST() {
    return StandardHeadingTable(lt_zudedevance_pattern_list);
}
inline const TGrid_header_array& KNBH_ASSOCIATE_LIST() {
    return StandardHeadingTable(lt_associate_list);
}
inline const TGrid_header_array& KNBH_FILENAME_LIST() {
    return StandardHeadingTable(lt_filename_list);
}
inline const TGrid_header_array& KNBH_LINK_LIST() {
    return StandardHeadingTable(lt_link_list);
}
inline const TGrid_header_array& KNBH_STATISTICS_LIST() {
    return StandardHeadingTable(lt_statistics_list);
}
inline const TGrid_header_array& KNBH_CONC_TIMELINE_LIST() {
    return StandardHeadingTable(lt_conc_timeline_list);
}
inline const TGrid_header_array& KNBH_ALIGNER_LIST() {
    return StandardHeadingTable(lt_aligner_list);
}
inline const TGrid_header_array& KNBH_TEXT_LIST() {
    return StandardHeadingTable(lt_aligner_plaintext_list);
}
inline const TGrid_header_array& KNBH_KW_CLUSTER_LIST() {
    return StandardHeadingTable(lt_kw_cluster_list);
}
inline const TGrid_header_array& KNBH_RELATIONSHIP_LIST() {
    return StandardHeadingTable(lt_index_relationship_list);
}
inline const TGrid_header_array& KNBH_CHARGRAM_LIST() {
    return StandardHeadingTable(lt_chargram_list);
}
inline const TGrid_header_array& KNBH_CHARGRAM_PATTERN_LIST() {
    return StandardHeadingTable(lT_chargram_pattern_list);
}

} // namespace kn::Base_headingsu

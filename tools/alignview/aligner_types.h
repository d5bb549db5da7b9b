// Small types of the aligner shared by its document and its window.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kn {

// The pages of the aligner's window; every page but the notes shows a grid.
enum TAlignerTabs : std::uint8_t { tat_paras, tat_sents, tat_notes, tat_conc };
inline constexpr int kAlignerTabCount = 4;
bool IsGridTab(TAlignerTabs tab);

// What the active grid shows.
enum TSentOrPara : std::uint8_t { tsp_paragraph, tsp_sentence, tsp_notes };

// The line operations, in the order a suggestion stores them.
enum TViewerUnusualAction : std::uint8_t {
    vwr_join_above,
    vwr_join_below,
    vwr_remove_line,
    vwr_trim,
    vwr_set_as_heading,
    vwr_split,
    vwr_insert_blank,
    vwr_edit
};

// Why a line looks unusual.
enum TViewerOddity : std::uint8_t {
    vo_none,
    vo_short_line,
    vo_empty_line,
    vo_needs_trimming,
    vo_no_end_punct,
    vo_start_lowercase
};

// The aligner's settings as saved in its files (124 bytes, little-endian).
#pragma pack(push, 1)
struct viewer_settings_rec {
    std::int32_t spare_languages_in_use;
    std::int32_t short_line_characters; // lines shorter than this are short
    std::uint8_t seek_lower_case;       // Boolean
    std::uint8_t bracketTXTsave;        // Boolean, stored only
    std::uint8_t spare2;
    std::uint8_t spare3;
    std::int32_t version; // layout version of the aligner's sections
    std::uint8_t spare[108];
};
#pragma pack(pop)
static_assert(sizeof(viewer_settings_rec) == 124);
static_assert(offsetof(viewer_settings_rec, short_line_characters) == 4 &&
              offsetof(viewer_settings_rec, seek_lower_case) == 8 &&
              offsetof(viewer_settings_rec, bracketTXTsave) == 9 &&
              offsetof(viewer_settings_rec, spare2) == 10 && offsetof(viewer_settings_rec, spare3) == 11 &&
              offsetof(viewer_settings_rec, version) == 12 && offsetof(viewer_settings_rec, spare) == 16);

} // namespace kn

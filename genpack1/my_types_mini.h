// Tool numbers, the running program's own tool number, the message records
// that carry a command code with a tool number, and the basic colour sets.
#pragma once

#include "genpack1/basic_types.h"

#include <cstdint>

namespace kn {

// The number of each program of the suite (one byte). Number 6 names no tool.
enum tool_type : std::uint8_t {
    tt_devodore = 0,
    tt_tindral = 1,
    tt_zuruvizo = 2,
    tt_Chargrams = 3,
    tt_KNconcgram = 4,
    tt_viewer_aligner = 5,
    tt_minimal_pairs = 7,
    tt_file_utilities = 8,
    tt_character_profiler = 9,
    tt_language_chooser = 10,
    tt_API_tool = 11,
    tt_file_viewer = 12,
    tt_corpus_checker = 13,
    tt_version_checker = 14,
    tt_text_converter = 15,
    tt_shell = 16,
    tt_no_tool_at_all = 17,
};
inline constexpr int kHighestToolNumber = tt_no_tool_at_all;

using TTool_Type_Set = TSetOf<tool_type, 4>;

// The running program's tool number: the controller (16) until
// My_types::SetCurrentTool runs at start-up; the engine API library sets it
// through its own setter. Read and written on the user-interface thread only.
extern tool_type current_tool_var;

// Which side of a menu comparison serves as the template.
enum TMenuMatch : std::uint8_t { mm_textbuf_is_template, mm_menu_is_template };

// Message records: the values carried by window messages between the tools
// and the controller. Read as one 32-bit word, a Tcode_and_tool has the code
// in bits 0 to 15 and the tool number in bits 16 to 23 (the wParam of the
// WM_USER+1 commands).
struct Tcode_and_tool {
    std::uint16_t code;
    std::uint8_t calling_tool; // a tool_type
    std::uint8_t padding;
};
struct my_message_type {
    Tcode_and_tool code_and_tool;
    std::uint32_t window_which_sent_it; // a window handle
};
struct my_extra_message_type {
    Tcode_and_tool code_and_tool;
    std::int32_t additional;
};
static_assert(sizeof(Tcode_and_tool) == 4 && offsetof(Tcode_and_tool, calling_tool) == 2);
static_assert(sizeof(my_message_type) == 8 && offsetof(my_message_type, window_which_sent_it) == 4);
static_assert(sizeof(my_extra_message_type) == 8 && offsetof(my_extra_message_type, additional) == 4);

// Typefaces; a set of them is one byte, bit n for member n.
enum TMy_typeface : std::uint8_t { tf_bold, tf_italics, tf_underline, tf_strikeout };
using Ttypeface_Set = TSetOf<TMy_typeface, 1>;

// A colour: a 32-bit Windows colour value 0x00BBGGRR. A negative value names
// a system colour by the index in its low byte; 0x1FFFFFFF means no colour.
using TColor = std::int32_t;
inline constexpr TColor clNone = 0x1FFFFFFF;

enum TMyCanvasColourTypes : std::uint8_t {
    tct_text,
    tct_selected_text,
    tct_background,
    tct_selected_background
};

struct TMyCanvasColourRec {
    TColor colours[4]; // indexed by TMyCanvasColourTypes
};
struct TMyCanvasColourRecAndTypeface {
    TMyCanvasColourRec colourset;
    Ttypeface_Set default_typeface;
    Ttypeface_Set highlight_typeface;
    std::uint8_t padding[2];
};
static_assert(sizeof(TMyCanvasColourRec) == 16);
static_assert(sizeof(TMyCanvasColourRecAndTypeface) == 20 &&
              offsetof(TMyCanvasColourRecAndTypeface, default_typeface) == 16 &&
              offsetof(TMyCanvasColourRecAndTypeface, highlight_typeface) == 17);

// True when text and background are equal, or selected text and selected
// background are: such a set would show nothing.
bool UnassignedColours(const TMyCanvasColourRec& colours);
// Replaces an unassigned set by the standard one.
void EnsureColoursOK(TMyCanvasColourRec& colours);
// Black on white, white on dark blue when selected.
void BogStandardColours(TMyCanvasColourRec& colours);
// The search-highlight set.
void StyleSearchColours(TMyCanvasColourRec& colours);
// All 20 bytes cleared, then the standard colours; no typefaces.
void BogStandardColoursAndTypeface(TMyCanvasColourRecAndTypeface& colours);
// All 20 bytes cleared, then the search-highlight colours, both typefaces bold.
void StyleSearchColoursAndTypeface(TMyCanvasColourRecAndTypeface& colours);

} // namespace kn

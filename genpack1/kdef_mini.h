// Colour values resolved to the colours they stand for.
#pragma once

#include "genpack1/basic_types.h"
#include "genpack1/my_types_mini.h"
#include "platform/win/messages.h"

#include <cstddef>
#include <cstdint>

namespace kn {

// A negative value names a system colour by its low byte and gives that
// colour's current value; any other value is returned unchanged.
TColor MyColourToRGB(TColor colour);

// ===========================================================================
// Progress requests and the program's own window

// What a progress request asks the progress window to do.
enum tprogress_types : std::uint8_t {
    progress_percent_this,
    progress_percent_overall,
    progress_mensagem_curta,
    progress_mensagem_longa,
    progress_show,
    progress_speed,
    progress_set_total_words,
    progress_memory,
    progress_clear_all,
    progress_clear_bars,
    progress_timeToGo,
    progress_error,
    progress_fatal_error
};
using tProgress_set = TSetOf<tprogress_types, 2>;

// A point on the screen.
struct TProgressPoint {
    std::int32_t X;
    std::int32_t Y;
};

// A request to the progress window, passed between programs as one block.
struct tProgressParams {
    std::uint8_t main; // tprogress_types
    tProgress_set other_requests;
    std::uint8_t padding;
    std::int32_t percents[2]; // this file, overall
    TProgressPoint Centre;
    std::int32_t total_words;
    std::int32_t running_words;
    twohundredwidechar mensagem_curta;
    twohundredwidechar mensagem_longa;
};
static_assert(sizeof(tProgressParams) == 832 && offsetof(tProgressParams, other_requests) == 1 &&
              offsetof(tProgressParams, percents) == 4 && offsetof(tProgressParams, Centre) == 12 &&
              offsetof(tProgressParams, total_words) == 20 &&
              offsetof(tProgressParams, running_words) == 24 &&
              offsetof(tProgressParams, mensagem_curta) == 28 &&
              offsetof(tProgressParams, mensagem_longa) == 430);

// The running program's main window.
extern HWND global_own_HWnd;

// End of progress requests
// ===========================================================================

} // namespace kn

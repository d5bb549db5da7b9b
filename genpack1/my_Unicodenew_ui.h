// Text measurement of my_Unicodenew on a device context. The measuring
// comes from the user interface layer (platform/ui/text_measure.h); without
// it nothing is measured.
#pragma once

#include "platform/ui/text_measure.h"

#include <cstdint>

namespace kn {

// Points to the platform's GetTextExtentExPointW from the unit's start until
// it stops (then null). Painters call text measurement through it.
extern TGetTextExtentExPointWFunc MyGetTextExtentExPointW;

// Width and height of the first n characters in the context's font; (0, 0)
// when n <= 0 or the measurement fails.
TSize GetTextExtentW(HDC dc, const char16_t* text, int32_t n);

// Starts the unit if it has not started yet (and the log before it, so that
// the unit's last log line is written before the log stops).
void StartMyUnicodeNew();

} // namespace kn

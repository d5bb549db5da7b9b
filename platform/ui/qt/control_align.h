// Alignment of a control within its parent, as the suite's forms set it: a
// control aligned to a side keeps its thickness and runs along that side; a
// control aligned to the client fills what the side-aligned ones leave. The
// places follow the parent's size; after showing or hiding an aligned
// control, RealignControls places the others again.
#pragma once

#include "platform/ui/qt/controls.h"

#include <cstdint>

namespace kn {

enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Places the control at once when it has a parent, and again whenever the
// parent is resized.
void SetAlign(TControl& control, TAlign align);
TAlign AlignOf(TControl& control);
// Places the parent's visible aligned controls: top, bottom, left and right
// ones in their order among the parent's controls, then the client ones.
void RealignControls(TWinControl& parent);

} // namespace kn

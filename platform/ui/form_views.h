// What the suite's window helpers need of a window or a control, without Qt:
// a window's place on the desktop, an edit box that shows a text, and an
// up-down control's range. The Qt library gives views of its widgets
// (platform/ui/qt/form_views_qt.h).
#pragma once

#include "platform/rtl/types.h"
#include "platform/rtl/ustring.h"

#include <cstdint>

namespace kn {

class TWindowView {
public:
    virtual ~TWindowView() = default;
    // The window's outer bounds (frame included) in desktop pixels.
    virtual TRect Bounds() const = 0;
    virtual bool Showing() const = 0;
    // Moves the window's outer top-left corner there.
    virtual void MoveTo(int32_t left, int32_t top) = 0;
};

class TEditView {
public:
    virtual ~TEditView() = default;
    // Makes the box visible with the text in it.
    virtual void ShowText(const UnicodeString& text) = 0;
};

class TUpDownView {
public:
    virtual ~TUpDownView() = default;
    virtual void SetRange(int32_t minimum, int32_t maximum) = 0;
    virtual void SetPosition(int32_t position) = 0;
};

} // namespace kn

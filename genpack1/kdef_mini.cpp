/*
 * Resolves system colours and holds the main window's handle.
 */
#include "genpack1/kdef_mini.h"

#include "platform/win/sys_colors.h"

namespace kn {

TColor MyColourToRGB(TColor colour) {
    // 0xFF000005 is negative, so index 5 is looked up.
    if (colour < 0)
        return static_cast<TColor>(GetSysColor(colour & 0xFF));
    return colour;
}

HWND global_own_HWnd = 0;

} // namespace kn

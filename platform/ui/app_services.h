// Application-wide services of the user interface: the application's title
// and default font, the desktop's work area, bringing the application's main
// window to the front, and the report of an exception that a command let
// escape.
//
// This interface has no Qt in it. It keeps the title and the font it was
// given, so that code without a user interface can read them back; the Qt
// library installs handlers that apply them to the running application when
// it loads.
#pragma once

#include "platform/rtl/types.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <functional>

namespace kn {

struct TApplicationHandlers {
    std::function<void(const UnicodeString& title)> title;
    std::function<void(const UnicodeString& name, int32_t points)> font;
    // True with the work area set, false when there is no screen.
    std::function<bool(TRect& area)> work_area;
    std::function<void()> to_front;
};

// Installs the handlers of a user-interface library (empty ones do nothing)
// and returns the ones they replace.
TApplicationHandlers SetApplicationHandlers(TApplicationHandlers handlers);

void SetApplicationTitle(const UnicodeString& title);
UnicodeString ApplicationTitle();

void SetApplicationFont(const UnicodeString& name, int32_t points);
UnicodeString ApplicationFontName();
int32_t ApplicationFontSize();

// The part of the primary screen that windows may use; false when there is
// no screen.
bool DesktopWorkArea(TRect& area);

// Shows the application's main window in front, restoring it when minimised.
void BringApplicationToFront();

// An exception that a command lets escape into the application's event
// delivery would end the program with every unsaved result; the delivery
// stops it instead (TGuardedApplication) and reports it here: to standard
// error, to the logger (the program's run log), then to the user in an error
// box. The program goes on.
using TEscapedExceptionLogger = std::function<void(const UnicodeString& error)>;
void SetEscapedExceptionLogger(TEscapedExceptionLogger logger);
void ReportEscapedException(const UnicodeString& error);
// The message of the exception being handled; call it inside a catch block.
UnicodeString CurrentExceptionMessage();

} // namespace kn

// The application services of the Qt-free interface over Qt: the title
// becomes the application's display name, the font its default font, the work
// area that of the primary screen, and "to front" raises the first visible
// main window. Each applies only on the thread of a Qt application and does
// nothing without one.
#pragma once

#include "platform/ui/app_services.h"

namespace kn {

// Installs the Qt handlers (done when the library loads; again is harmless).
void InstallQtApplicationServices();

} // namespace kn

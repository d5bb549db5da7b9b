// Text measuring over Qt's font metrics: a device context that carries a
// font, and the measurer that the platform's text-extent routines use.
#pragma once

#include "platform/ui/text_measure.h"

#include <QFont>

namespace kn {

// A device context whose text is measured in `font`.
class TQtDeviceContext : public TDeviceContext {
public:
    explicit TQtDeviceContext(const QFont& f) : font(f) {}
    QFont font;
};

// Makes the Qt measurer the platform's (done when this library loads). It
// measures only while a QGuiApplication exists; a null device context
// measures in the application's font, a canvas (TCanvas) in its font; any
// other context that is not a TQtDeviceContext is not measured.
void InstallQtTextMeasurer();

} // namespace kn

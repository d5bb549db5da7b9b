// The desktop's clipboard through Qt.
//
// Loading this library installs it as the clipboard of the Qt-free interface.
// It reaches the desktop only on the thread of a QGuiApplication; elsewhere
// (no application, a worker thread) the text goes to the process's private
// clipboard, as without this library.
#pragma once

#include "platform/ui/clipboard.h"

namespace kn {

class TQtClipboard : public TClipboardBackend {
public:
    void Open() override;
    void SetText(const UnicodeString& text) override;
    // The desktop gets the text and the picture as an image together.
    void SetTextAndPicture(const UnicodeString* text, const TClipboardPicture& picture) override;
    void Close() override;
    // The desktop clipboard's plain text.
    bool GetText(UnicodeString& text) override;
};

// Installs TQtClipboard (done when the library loads; again is harmless).
void InstallQtClipboard();

} // namespace kn

// The clipboard as the suite's code uses it: opened, given text, closed.
//
// This interface has no Qt in it. Without a user-interface library the
// clipboard is private to the process (the text stays in memory); the Qt
// library installs the desktop's clipboard when it loads. Tests install a
// clipboard of their own, for instance one that stays busy, and a wait that
// only records how long it was asked to wait.
#pragma once

#include "platform/rtl/exceptions.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kn {

// Another program holds the clipboard, or it cannot be reached now.
class EClipboardBusy : public Exception {
public:
    using Exception::Exception;
};

// A picture for the clipboard: Width x Height pixels, row by row, each
// 0xAARRGGBB.
struct TClipboardPicture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
};

class TClipboardBackend {
public:
    virtual ~TClipboardBackend() = default;
    // Raises EClipboardBusy when the clipboard cannot be opened now.
    virtual void Open() = 0;
    // Replaces the clipboard's contents by the text; may raise.
    virtual void SetText(const UnicodeString& text) = 0;
    // Replaces the clipboard's contents by the picture and, when given, the
    // text, offered together; may raise. Without a picture of its own a
    // clipboard keeps the text only.
    virtual void SetTextAndPicture(const UnicodeString* text, const TClipboardPicture& picture) {
        (void)picture;
        if (text)
            SetText(*text);
    }
    virtual void Close() = 0;

    // Reading, for paste: the clipboard's text; false when it holds none or
    // cannot be read now.
    virtual bool GetText(UnicodeString& text) {
        (void)text;
        return false;
    }
};

// The clipboard in use.
std::shared_ptr<TClipboardBackend> Clipboard();

// Installs a clipboard (nullptr puts the private one back) and returns the
// one it replaces.
std::shared_ptr<TClipboardBackend> SetClipboardBackend(std::shared_ptr<TClipboardBackend> backend);

// The process's private clipboard, in use when nothing is installed, and the
// text last set on it.
std::shared_ptr<TClipboardBackend> PrivateClipboard();
UnicodeString PrivateClipboardText();
// The picture last set on the private clipboard (none after a text alone).
TClipboardPicture PrivateClipboardPicture();

// Waits before the clipboard is tried again. The real wait sleeps; nullptr
// puts it back.
using TClipboardWait = std::function<void(int milliseconds)>;
void SetClipboardWait(TClipboardWait wait);
void WaitForClipboard(int milliseconds);

// The text on the clipboard in use, for paste; false when there is none.
bool ClipboardText(UnicodeString& text);

} // namespace kn

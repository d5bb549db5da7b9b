#include "genpack3/clipboard_Utils.h"

#include "platform/rtl/exceptions.h"
#include "platform/ui/clipboard.h"

#include <exception>

namespace kn {
namespace {

constexpr int kTries = 3;
constexpr int kFirstWaitMs = 100;

// One try: true when the text was set; the clipboard is closed when opened.
bool TriedToSet(const UnicodeString& text) {
    const std::shared_ptr<TClipboardBackend> clipboard = Clipboard();
    bool opened = false;
    try {
        clipboard->Open();
        opened = true;
        clipboard->SetText(text);
        opened = false;
        clipboard->Close();
        return true;
    } catch (const std::exception&) {
        if (opened) {
            try {
                clipboard->Close();
            } catch (const std::exception&) {
                // Already failing; the next try opens it afresh.
            }
        }
        return false;
    }
}

} // namespace

bool CopyToClipboard(const UnicodeString& text) {
    for (int attempt = 1; attempt < kTries; ++attempt) {
        if (TriedToSet(text))
            return true;
        WaitForClipboard(kFirstWaitMs * attempt);
    }
    if (TriedToSet(text))
        return true;
    throw Exception(u"Cannot set clipboard");
}

} // namespace kn

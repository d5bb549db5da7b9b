/*
 * Sends each clipboard call to the desktop when it is made on the QGuiApplication's thread, and to
 * the process's private clipboard otherwise. The choice is made afresh in each call, so a sequence
 * from Open to Close stays on one clipboard only if it keeps to one thread.
 */
#include "platform/ui/qt/clipboard_qt.h"

#include "platform/ui/qt/qt_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QThread>
#include <algorithm>

namespace kn {
namespace {

bool OnApplicationThread() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return app != nullptr && QThread::currentThread() == app->thread();
}

// The constant exists for its initialiser, which installs the backend when the library loads.
const bool kInstalledAtLoad = (InstallQtClipboard(), true);

} // namespace

void TQtClipboard::Open() {
    // Qt's clipboard has no open or close step, so only the private one is told.
    if (!OnApplicationThread())
        PrivateClipboard()->Open();
}

void TQtClipboard::SetText(const UnicodeString& text) {
    if (OnApplicationThread())
        QGuiApplication::clipboard()->setText(ToQString(text));
    else
        PrivateClipboard()->SetText(text);
}

void TQtClipboard::SetTextAndPicture(const UnicodeString* text, const TClipboardPicture& picture) {
    if (!OnApplicationThread()) {
        PrivateClipboard()->SetTextAndPicture(text, picture);
        return;
    }
    auto* data = new QMimeData;
    if (text)
        data->setText(ToQString(*text));
    // The pixel count must match the dimensions exactly, or the copy below would read past the
    // end. A picture that fails is left out, and the text still goes.
    const bool whole = picture.Width > 0 && picture.Height > 0 &&
                       picture.Pixels.size() == static_cast<std::size_t>(picture.Width) * picture.Height;
    if (whole) {
        QImage image(picture.Width, picture.Height, QImage::Format_ARGB32);
        for (int y = 0; y < picture.Height; ++y)
            std::copy_n(picture.Pixels.data() + static_cast<std::size_t>(y) * picture.Width, picture.Width,
                        reinterpret_cast<QRgb*>(image.scanLine(y)));
        data->setImageData(image);
    }
    // The clipboard takes ownership of data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

void TQtClipboard::Close() {
    if (!OnApplicationThread())
        PrivateClipboard()->Close();
}

void InstallQtClipboard() {
    SetClipboardBackend(std::make_shared<TQtClipboard>());
}

// --- Reading

bool TQtClipboard::GetText(UnicodeString& text) {
    if (!OnApplicationThread())
        return PrivateClipboard()->GetText(text);
    text = FromQString(QGuiApplication::clipboard()->text());
    return !text.empty();
}

} // namespace kn

// Saves screenshots of a styled form in several styles, so that its look can
// be judged: for each style number given, the style announcement is posted
// to the form as the controller posts it, the form repaints, and an
// offscreen grab is saved as "<folder>/style-<nn>.png".
//
//   styledemo <folder> <style> [<style> ...]
#include "genpack1/My_TMSStyleBase.h"
#include "tools/styledemo/StyleDemoForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr uint32_t kShellTool = 16;
constexpr int kDeliveryTimeoutMs = 5000;

bool WaitForStyleChange(const kn::styledemo::TStyleDemoForm& form, int before) {
    QElapsedTimer timer;
    timer.start();
    while (form.StyleChanges() == before) {
        if (timer.elapsed() > kDeliveryTimeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: styledemo <folder> <style> [<style> ...]\n");
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "styledemo: cannot make %s\n", argv[1]);
        return 2;
    }
    kn::styledemo::TStyleDemoForm form;
    form.Show();
    for (int i = 2; i < argc; ++i) {
        char* end = nullptr;
        const long style = std::strtol(argv[i], &end, 10);
        if (end == argv[i] || *end != '\0' || style < 0 || style > 255) {
            std::fprintf(stderr, "styledemo: %s is no style number\n", argv[i]);
            return 1;
        }
        const int before = form.StyleChanges();
        if (!kn::PostMessage(form.Handle(), kn::WM_BROADCASTBYSHELL, (kShellTool << 16) | kn::cm_StyleChanged,
                             static_cast<int32_t>(style)) ||
            !WaitForStyleChange(form, before)) {
            std::fprintf(stderr, "styledemo: the style announcement did not arrive\n");
            return 3;
        }
        form.repaint();
        const QString file = folder + QStringLiteral("/style-%1.png").arg(style, 2, 10, QLatin1Char('0'));
        if (!form.grab().toImage().save(file, "PNG")) {
            std::fprintf(stderr, "styledemo: cannot write %s\n", qPrintable(file));
            return 2;
        }
        std::printf("%s\n", qPrintable(file));
    }
    return 0;
}

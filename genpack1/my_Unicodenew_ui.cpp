/*
 * Measures text and keeps the measuring pointer set until a static unit is destroyed.
 * StartMyUnicodeNew starts logging before it creates that unit; statics are destroyed in reverse
 * order, so the destructor can still log.
 */
#include "genpack1/my_Unicodenew_ui.h"

#include "genpack1/logging_utilities.h"

namespace kn {

TGetTextExtentExPointWFunc MyGetTextExtentExPointW = &GetTextExtentExPointW;

namespace {

struct MyUnicodeNewUnit {
    ~MyUnicodeNewUnit() {
        MyGetTextExtentExPointW = nullptr;
        if (global_keeping_log)
            AddToLogFile(u"quit myUnicodeNew, ");
    }
};

const bool g_started = (StartMyUnicodeNew(), true);

} // namespace

void StartMyUnicodeNew() {
    (void)g_started;
    StartLoggingUtilities();
    static MyUnicodeNewUnit unit;
}

TSize GetTextExtentW(HDC dc, const char16_t* text, int32_t n) {
    TSize size;
    // The size is passed on only after success, so a failed call cannot leak a partly filled one.
    if (n <= 0 || !GetTextExtentPoint32W(dc, text, n, &size))
        return TSize{};
    return size;
}

} // namespace kn

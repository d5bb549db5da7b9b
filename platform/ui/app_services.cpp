/*
 * Keeps the application's title, default font, user-interface handlers and exception logger in one
 * record guarded by one mutex. Setting the title or font stores the value first and then passes it
 * to the installed handler, so reading it back works with no handler at all. Handlers and the
 * logger are copied out under the lock and called after it is released. An escaped exception goes
 * to standard error, then to the logger, then to a message box titled with the stored title.
 */
#include "platform/ui/app_services.h"

#include "platform/rtl/exceptions.h"
#include "platform/ui/message_box.h"

#include <cstdio>
#include <exception>
#include <mutex>

namespace kn {
namespace {

struct State {
    std::mutex mutex;
    TApplicationHandlers handlers;
    UnicodeString title;
    UnicodeString font_name;
    int32_t font_size = 0;
    TEscapedExceptionLogger escaped_logger;
};

State& Global() {
    // Allocated once and never deleted, so code that runs while static objects are being destroyed
    // can still use it.
    static State* state = new State;
    return *state;
}

// Returns a copy so that the lock is free again before a handler runs. The mutex is not recursive:
// a handler that read the title back with it held would deadlock.
TApplicationHandlers Handlers() {
    State& state = Global();
    std::lock_guard lock(state.mutex);
    return state.handlers;
}

} // namespace

TApplicationHandlers SetApplicationHandlers(TApplicationHandlers handlers) {
    State& state = Global();
    std::lock_guard lock(state.mutex);
    // After the swap the parameter holds the previous handlers, so a caller can keep them and
    // install them again later.
    std::swap(state.handlers, handlers);
    return handlers;
}

void SetApplicationTitle(const UnicodeString& title) {
    {
        State& state = Global();
        std::lock_guard lock(state.mutex);
        state.title = title;
    }
    if (const auto handler = Handlers().title)
        handler(title);
}

UnicodeString ApplicationTitle() {
    State& state = Global();
    std::lock_guard lock(state.mutex);
    return state.title;
}

void SetApplicationFont(const UnicodeString& name, int32_t points) {
    {
        State& state = Global();
        std::lock_guard lock(state.mutex);
        state.font_name = name;
        state.font_size = points;
    }
    if (const auto handler = Handlers().font)
        handler(name, points);
}

UnicodeString ApplicationFontName() {
    State& state = Global();
    std::lock_guard lock(state.mutex);
    return state.font_name;
}

int32_t ApplicationFontSize() {
    State& state = Global();
    std::lock_guard lock(state.mutex);
    return state.font_size;
}

bool DesktopWorkArea(TRect& area) {
    const auto handler = Handlers().work_area;
    // With no handler the answer is false and the area is left as the caller passed it.
    return handler && handler(area);
}

void BringApplicationToFront() {
    if (const auto handler = Handlers().to_front)
        handler();
}

void SetEscapedExceptionLogger(TEscapedExceptionLogger logger) {
    State& state = Global();
    std::lock_guard lock(state.mutex);
    state.escaped_logger = std::move(logger);
}

void ReportEscapedException(const UnicodeString& error) {
    std::fprintf(stderr, "Korvane error: %s\n", Utf16ToUtf8(error).c_str());
    TEscapedExceptionLogger logger;
    {
        State& state = Global();
        std::lock_guard lock(state.mutex);
        logger = state.escaped_logger;
    }
    // The report must not raise in turn: it runs where nothing catches.
    try {
        if (logger)
            logger(error);
    } catch (const std::exception&) {
    }
    // The box has a try block of its own, so a logger that throws a standard exception does not
    // keep the error from the user.
    try {
        const UnicodeString title = ApplicationTitle();
        ShowMessageBox(title.empty() ? UnicodeString(u"Error") : title, error, mbOKOnly, TMsgDlgIcon::Error);
    } catch (const std::exception&) {
    }
}

UnicodeString CurrentExceptionMessage() {
    try {
        // Rethrows the exception being handled just to sort it by type. With none being handled,
        // this ends the program through std::terminate.
        throw;
    } catch (const Exception& error) {
        return error.Message;
    } catch (const std::exception& error) {
        return Utf8ToUtf16(error.what());
    } catch (...) {
        return u"unknown exception";
    }
}

} // namespace kn

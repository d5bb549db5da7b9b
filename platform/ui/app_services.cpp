#include "platform/ui/app_services.h"

#include <mutex>

namespace kn {
namespace {

struct State {
    std::mutex mutex;
    TApplicationHandlers handlers;
    UnicodeString title;
    UnicodeString font_name;
    int32_t font_size = 0;
};

State& Global() {
    static State* state = new State;
    return *state;
}

TApplicationHandlers Handlers() {
    State& state = Global();
    std::lock_guard lock(state.mutex);
    return state.handlers;
}

} // namespace

TApplicationHandlers SetApplicationHandlers(TApplicationHandlers handlers) {
    State& state = Global();
    std::lock_guard lock(state.mutex);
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
    return handler && handler(area);
}

void BringApplicationToFront() {
    if (const auto handler = Handlers().to_front)
        handler();
}

} // namespace kn

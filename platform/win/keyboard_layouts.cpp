/*
 * Translates X keyboard layout names to 32-bit handles and back through one table, and answers
 * which layouts are installed and current through a replaceable provider. Each query takes a copy
 * of the provider under the mutex and calls it after the lock is released. The default functions
 * keep no cache: they read the environment or the settings file again at each call.
 */
#include "platform/win/keyboard_layouts.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>

namespace kn {

namespace {

struct XkbLanguage {
    std::string_view layout; // the X layout name
    uint16_t lang_id;        // the language identifier of its language
};

// The X layouts of the languages the suite's locale table knows best.
constexpr XkbLanguage kXkbLanguages[] = {
    {"us", 0x0409}, {"gb", 0x0809}, {"ie", 0x1809},  {"au", 0x0C09}, {"ca", 0x1009}, {"de", 0x0407},
    {"at", 0x0C07}, {"ch", 0x0807}, {"fr", 0x040C},  {"be", 0x080C}, {"es", 0x0C0A}, {"latam", 0x080A},
    {"it", 0x0410}, {"pt", 0x0816}, {"br", 0x0416},  {"nl", 0x0413}, {"se", 0x041D}, {"no", 0x0414},
    {"dk", 0x0406}, {"fi", 0x040B}, {"is", 0x040F},  {"pl", 0x0415}, {"cz", 0x0405}, {"sk", 0x041B},
    {"hu", 0x040E}, {"ro", 0x0418}, {"hr", 0x041A},  {"si", 0x0424}, {"ee", 0x0425}, {"lv", 0x0426},
    {"lt", 0x0427}, {"ru", 0x0419}, {"ua", 0x0422},  {"by", 0x0423}, {"bg", 0x0402}, {"gr", 0x0408},
    {"tr", 0x041F}, {"il", 0x040D}, {"ara", 0x0401}, {"ir", 0x0429}, {"in", 0x0439}, {"th", 0x041E},
    {"vn", 0x042A}, {"jp", 0x0411}, {"kr", 0x0412},  {"cn", 0x0804}, {"tw", 0x0404},
};

// The value of XKBLAYOUT in the system's keyboard settings ("XKBLAYOUT=us,de"
// or with the value in double quotes); empty when there is none.
std::string SystemXkbLayouts() {
    std::ifstream file("/etc/default/keyboard");
    std::string line;
    while (std::getline(file, line)) {
        constexpr std::string_view key = "XKBLAYOUT=";
        // The key must start the line, so an indented or commented-out setting is passed over; the
        // first match wins, even with an empty value.
        if (!line.starts_with(key))
            continue;
        std::string value = line.substr(key.size());
        std::erase(value, '"');
        return value;
    }
    return {};
}

std::vector<HKL> DefaultInstalled() {
    const char* from_environment = std::getenv("XKB_DEFAULT_LAYOUT");
    // A non-empty variable hides the file altogether: if none of its names is known, the result is
    // "us", not the file's layouts.
    const std::string names =
        from_environment != nullptr && *from_environment != '\0' ? from_environment : SystemXkbLayouts();
    std::vector<HKL> layouts = KeyboardLayoutsFromXkbNames(names);
    // A session always types with some layout: the X default is "us".
    if (layouts.empty())
        layouts.push_back(0x04090409);
    return layouts;
}

HKL DefaultCurrent() {
    const std::vector<HKL> layouts = DefaultInstalled();
    // front() needs an element, which the "us" fallback in DefaultInstalled guarantees.
    return layouts.front();
}

std::mutex provider_mutex;
TKeyboardLayoutProvider provider_in_use;

TKeyboardLayoutProvider Provider() {
    const std::lock_guard lock(provider_mutex);
    TKeyboardLayoutProvider provider = provider_in_use;
    // Only the copy is filled in, each function on its own; the stored provider keeps its empty
    // functions, so SetKeyboardLayoutProvider hands back exactly what was installed.
    if (!provider.installed)
        provider.installed = &DefaultInstalled;
    if (!provider.current)
        provider.current = &DefaultCurrent;
    return provider;
}

} // namespace

TKeyboardLayoutProvider SetKeyboardLayoutProvider(TKeyboardLayoutProvider provider) {
    const std::lock_guard lock(provider_mutex);
    return std::exchange(provider_in_use, std::move(provider));
}

std::vector<HKL> GetKeyboardLayoutList(int most) {
    std::vector<HKL> layouts = Provider().installed();
    if (most >= 0 && layouts.size() > static_cast<std::size_t>(most))
        layouts.resize(static_cast<std::size_t>(most));
    return layouts;
}

HKL GetKeyboardLayout() {
    return Provider().current();
}

std::vector<HKL> KeyboardLayoutsFromXkbNames(std::string_view names) {
    std::vector<HKL> layouts;
    while (!names.empty()) {
        const std::size_t comma = names.find(',');
        std::string_view name = names.substr(0, comma);
        // Without the npos case, comma + 1 would wrap to 0 and the last name would be read
        // forever.
        names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
        while (!name.empty() && name.front() == ' ')
            name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        const auto* known = std::ranges::find(kXkbLanguages, name, &XkbLanguage::layout);
        // An empty name, as in "us,,de", matches no row and is dropped; repeated names stay
        // repeated. For "de", 0x0407 * 0x10001 gives 0x04070407.
        if (known != std::end(kXkbLanguages))
            layouts.push_back(HKL(known->lang_id) * 0x10001u);
    }
    return layouts;
}

std::string_view XkbNameOfKeyboardLayout(HKL layout) {
    const auto language = static_cast<uint16_t>(layout & 0xFFFF);
    // Both halves must agree: 0x04070407 passes, while 0x00010407 is compared with 0x04070407 and
    // gets an empty name.
    if (layout != HKL(language) * 0x10001u)
        return {};
    const auto* known = std::ranges::find(kXkbLanguages, language, &XkbLanguage::lang_id);
    return known != std::end(kXkbLanguages) ? known->layout : std::string_view();
}

} // namespace kn

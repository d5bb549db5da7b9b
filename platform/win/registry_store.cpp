#include "platform/win/registry_store.h"

#include "platform/rtl/inifiles.h"
#include "platform/rtl/sysutils.h"

#include <cstdlib>

namespace kn {

namespace {

UnicodeString Env(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? UnicodeString() : Utf8ToUtf16(value);
}

} // namespace

UnicodeString RegistryStoreFileName() {
    UnicodeString config = Env("XDG_CONFIG_HOME");
    if (config.empty()) {
        const UnicodeString home = Env("HOME");
        if (home.empty())
            return {};
        config = home + u"/.config";
    }
    return config + u"/korvane/registry.ini";
}

UnicodeString RegistryReadString(std::u16string_view key, std::u16string_view name) {
    const UnicodeString file = RegistryStoreFileName();
    if (file.empty() || !FileExists(file))
        return {};
    const TMemIniFile ini(file);
    return ini.ReadString(key, name, u"");
}

} // namespace kn

#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/win/registry_store.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace kn {
namespace {

constexpr char16_t kInternet[] = u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

class RegistryStore : public TempFileFixture {
protected:
    RegistryStore() : TempFileFixture(u"registry_store") {}
};

TEST_F(RegistryStore, ValuesAreReadFromTheIniFileInTheSettingsFolder) {
    const std::string config = Utf16ToUtf8(Path(u"config"));
    ScopedEnv xdg("XDG_CONFIG_HOME", config);
    EXPECT_EQ(RegistryStoreFileName(), Path(u"config/korvane/registry.ini"));
    EXPECT_EQ(RegistryReadString(kInternet, u"ProxyServer"), u"") << "no file yet";

    std::filesystem::create_directories(config + "/korvane");
    Write(u"config/korvane/registry.ini",
          "[\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings]\n"
          "ProxyServer=proxybox:3128\n"
          "[\\Software\\Other]\nName=x\n");
    EXPECT_EQ(RegistryReadString(kInternet, u"ProxyServer"), u"proxybox:3128");
    EXPECT_EQ(RegistryReadString(kInternet, u"ProxyOverride"), u"");
    EXPECT_EQ(RegistryReadString(u"\\Software\\Missing", u"ProxyServer"), u"");
    EXPECT_EQ(RegistryReadString(u"\\Software\\Other", u"Name"), u"x");
}

TEST_F(RegistryStore, WithoutTheXdgVariableTheHomeConfigFolderHoldsIt) {
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    {
        ScopedEnv home("HOME", Utf16ToUtf8(Path(u"home")));
        EXPECT_EQ(RegistryStoreFileName(), Path(u"home/.config/korvane/registry.ini"));
    }
    ScopedEnv no_home("HOME", nullptr);
    EXPECT_EQ(RegistryStoreFileName(), u"");
    EXPECT_EQ(RegistryReadString(kInternet, u"ProxyServer"), u"");
}

} // namespace
} // namespace kn

/*
 * Checks that the current user comes from the system's account entry, not from the environment,
 * and how initials are taken from a name.
 */
#include "genpack1/registry_utils.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <utility>

namespace kn {
namespace {

TEST(registry_utils, CurrentUserIsTheLoginNameOfTheEffectiveUserNotTheEnvironment) {
    const passwd* entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    const char* saved = std::getenv("USER");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved_user = saved != nullptr ? saved : "";
    setenv("USER", "SomebodyElse", 1);
    const UnicodeString name = Registry_Current_User();
    if (saved != nullptr) {
        setenv("USER", saved_user.c_str(), 1);
    } else {
        // A variable that was absent is removed again, not left behind as an empty one.
        unsetenv("USER");
    }
    EXPECT_EQ(name, Utf8ToUtf16(entry->pw_name));
    EXPECT_EQ(Registry_Current_User_Initials(), UserInitialsOf(name));
}

TEST(registry_utils, InitialsAreTheFirstTwoUpperCaseLetters) {
    // Capitals count wherever they stand, so "aBc dEf" gives BE, and a name without capitals gives
    // an empty string.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"aBc dEf", u"BE"},  {u"John Ronald Smith", u"JR"},    {u"root", u""},
        {u"mary Jane", u"J"}, {u"\u00C9mile Zola", u"\u00C9Z"}, {u"", u""},
        {u"X-1 y_2 Z", u"XZ"}};
    for (const auto& [name, initials] : cases) {
        EXPECT_EQ(UserInitialsOf(name), initials);
    }
}

} // namespace
} // namespace kn

/*
 * Tests the steps behind opening a document or address: splitting a parameter text into arguments,
 * finding a program in PATH, and choosing the result code for an address. No browser or mail
 * program is started, because the addresses are either refused or tried with a PATH that leads
 * nowhere.
 */
#include "platform/testing/scoped_env.h"
#include "platform/win/instance.h"
#include "platform/win/open_document.h"
#include "platform/win/programs.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kn {
namespace {

TEST(OpenDocument, ParameterTextSplitsAsAWindowsProgramSplitsItsCommandLine) {
    using Args = std::vector<UnicodeString>;
    const struct {
        UnicodeString text;
        Args arguments;
    } cases[] = {
        {u"", {}},
        {u" \t ", {}},
        {u"a b\tc", {u"a", u"b", u"c"}},
        {u"  lead trail  ", {u"lead", u"trail"}},
        {u"\"a b\" c", {u"a b", u"c"}},
        {u"x\"y z\"w", {u"xy zw"}},
        {u"\"\"", {u""}},
        {u"a \"\" b", {u"a", u"", u"b"}},
        {u"\\\\server\\share\\", {u"\\\\server\\share\\"}},
        {u"a\\\"b", {u"a\"b"}},
        {u"a\\\\\"b c\"", {u"a\\b c"}},
        {u"a\\\\\\\"b", {u"a\\\"b"}},
        {u"\"C:\\Program Files\\\\\" next", {u"C:\\Program Files\\", u"next"}},
        {u"\"say \"\"hi\"\" now\"", {u"say \"hi\" now"}},
        {u"\"unclosed arg", {u"unclosed arg"}},
        {u"$HOME;rm *|x", {u"$HOME;rm", u"*|x"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitWindowsCommandLine(c.text), c.arguments) << Utf16ToUtf8(c.text);
}

TEST(OpenDocument, ProgramsAreLookedUpInThePathOnly) {
    const std::string bin = TempFolder() + "/path_bin";
    std::filesystem::create_directories(bin + "/folder-tool");
    // The running test program is copied because it is certain to be executable; "plain" has the
    // same place but no execute permission.
    std::filesystem::copy_file(Utf16ToUtf8(ProgramFileName()), bin + "/tool",
                               std::filesystem::copy_options::overwrite_existing);
    { std::ofstream(bin + "/plain") << "not a program"; }
    // Two empty entries and a missing folder come first, so the search must get past them to reach
    // the last one.
    ScopedEnv path("PATH", "::/nonexistent:" + bin);
    EXPECT_EQ(FindProgramInPath(u"tool"), Utf8ToUtf16(bin + "/tool"));
    EXPECT_EQ(FindProgramInPath(u"plain"), u"");
    EXPECT_EQ(FindProgramInPath(u"folder-tool"), u"");
    EXPECT_EQ(FindProgramInPath(u"missing"), u"");
    // A name with a slash is not searched for and comes back unchanged.
    EXPECT_EQ(FindProgramInPath(u"./tool"), u"./tool");
    std::filesystem::remove_all(bin);
}

TEST(OpenDocument, RefusesAddressesThatAreNeitherWebAddressesNorFiles) {
    // Refused kinds of address give access denied, while a missing file, an empty text or an
    // existing folder gives file not found. "httpx" shows that starting with "http" is not enough,
    // and the line break in the mail address would otherwise add a header line.
    const struct {
        UnicodeString address;
        int code;
    } cases[] = {
        {u"file:///etc/passwd", kStartAccessDenied},         {u"javascript:alert(1)", kStartAccessDenied},
        {u"ftp://example.org", kStartAccessDenied},          {u"httpx://example.org", kStartAccessDenied},
        {u"/nonexistent/korvane/a.txt", kStartFileNotFound}, {u"", kStartFileNotFound},
        {Utf8ToUtf16(TempFolder()), kStartFileNotFound},     {u"mailto:", kStartAccessDenied},
        {u"mailto:a@b\r\nbcc:c@d", kStartAccessDenied},      {u"smb://host/share", kStartAccessDenied},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpenDocument(c.address), c.code) << Utf16ToUtf8(c.address);
    // With no opener to be found, "no association" means the address passed the checks and only
    // the start failed.
    ScopedEnv path("PATH", "/nonexistent");
    EXPECT_EQ(OpenDocument(u"https://example.org"), kStartNoAssociation);
    // A mail address gets as far as the opener, in any case of the scheme.
    EXPECT_EQ(OpenDocument(u"mailto:someone@example"), kStartNoAssociation);
    EXPECT_EQ(OpenDocument(u"MAILTO:someone@example"), kStartNoAssociation);
}

} // namespace
} // namespace kn

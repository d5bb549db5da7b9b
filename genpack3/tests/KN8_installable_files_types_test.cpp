/*
 * Checks how file kinds follow from extensions, which kinds count as settings or documents, and
 * how sizes and checksums are read from real files written to the temporary folder.
 */
#include "genpack3/KN8_installable_files_types.h"
#include "platform/win/instance.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace kn::KN8_installable_files_types {
namespace {

// Binary mode keeps the bytes exact, and the unnamed stream closes at the end of its statement, so
// the file is complete before it is read.
UnicodeString TempFile(const std::string& name, const std::string& bytes) {
    const std::string path = TempFolder() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return Utf8ToUtf16(path);
}

TEST(InstallableFileKinds, ExtensionsNameKindsWhateverTheirCase) {
    EXPECT_EQ(ExeTypeFromExtension(u".PDF"), pdf);
    EXPECT_EQ(ExeTypeFromExtension(u".pdf"), 7);
    EXPECT_EQ(ExeTypeFromExtension(u".Zip"), zipped);
    EXPECT_EQ(ExeTypeFromExtension(u".res"), res);
    // The whole extension must match, dot included, with nothing before or after it.
    for (const char16_t* none : {u"pdf", u" .pdf", u".pdfx", u"", u".exe.", u"."})
        EXPECT_EQ(ExeTypeFromExtension(none), kNoExeType) << Utf16ToUtf8(none);
    // The round trip fails if two kinds share an extension.
    for (std::uint8_t kind = 0; kind < kNoExeType; ++kind)
        EXPECT_EQ(ExeTypeFromExtension(ExtensionOf(static_cast<Texetype>(kind))), kind);
}

TEST(InstallableFileKinds, ProgramAndSettingsKinds) {
    for (Texetype kind : {exe, dll, bpl, zipped, res})
        EXPECT_FALSE(IsSettingsOrDocumentKind(kind)) << int(kind);
    for (Texetype kind : {dat, hlp, cnt, pdf, ini, txt, stp, xml, tag, rtf, chm, els})
        EXPECT_TRUE(IsSettingsOrDocumentKind(kind)) << int(kind);
}

TEST(InstallableFileKinds, SizesAndChecksumsOfFiles) {
    // 1 + 2 + 250 = 253: the last byte counts as unsigned, not as -6.
    const UnicodeString three = TempFile("three.bin", std::string("\x01\x02\xfa", 3));
    EXPECT_EQ(CheckSumOfFile(three), 253u);
    EXPECT_EQ(FileSize(three), 3);
    const UnicodeString big = TempFile("big.bin", std::string(200000, '\xff'));
    // The sum is 51000000, so it must not be cut to 16 bits.
    EXPECT_EQ(CheckSumOfFile(big), 200000u * 255u);
    EXPECT_EQ(CheckSumOfFile(u"/nonexistent/korvane/x"), 0u);
    EXPECT_EQ(FileSize(u"/nonexistent/korvane/x"), 0);
    // A folder reports 0, just as a missing file does.
    EXPECT_EQ(FileSize(Utf8ToUtf16(TempFolder())), 0);
    // A sparse file of 3 GB: its size does not fit and reports the largest.
    const std::string huge = TempFolder() + "/huge.bin";
    std::ofstream(huge, std::ios::binary).put('x');
    // 3 << 30 is 3221225472 bytes, above the 32-bit signed limit of 2147483647.
    std::filesystem::resize_file(huge, std::uintmax_t{3} << 30);
    EXPECT_EQ(FileSize(Utf8ToUtf16(huge)), 2147483647);
    std::filesystem::remove(huge);
}

TEST(InstallableFileKinds, ARecordStartsWithUnknownSizeAndDate) {
    // Size -1 keeps "unknown" apart from an empty file's 0.
    const download_rec rec;
    EXPECT_EQ(rec.size, -1);
    EXPECT_EQ(rec.filedate, 0);
    EXPECT_EQ(TInt64Holder(-5000000000).data, -5000000000);
}

} // namespace
} // namespace kn::KN8_installable_files_types

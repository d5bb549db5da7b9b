/*
 * Checks the SHA-256 helpers on whole strings, on input added in pieces, on a file, and on hex
 * text that may or may not be a digest. Known digests anchor the one-shot and file results, and
 * the piecewise test then takes the one-shot result as its reference.
 */
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sha256.h"
#include "platform/testing/temp_file_fixture.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

struct DigestCase {
    std::string input;
    const char* digest;
};

// The example digests of FIPS 180-4 (one and two blocks, and a million "a"),
// plus the empty message and inputs whose padding falls on each side of the
// block boundary.
TEST(Sha256, GivesTheStandardsExampleDigests) {
    // With 55 bytes, the 0x80 marker and the 8-byte length fill one 64-byte block exactly. With 56
    // the padding spills into a second block, and with 64 it takes a block of its own.
    const DigestCase cases[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    };
    for (const DigestCase& c : cases)
        EXPECT_EQ(Sha256Hex(c.input), c.digest) << c.input.size() << " bytes";
}

TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
    const std::string text(1000, 'x');
    TSha256 hash;
    // 1000 is 27 * 37 + 1, so the last piece is a single byte, and no cut falls on a 64-byte block
    // boundary.
    for (std::size_t at = 0; at < text.size(); at += 37)
        hash.Add(std::string_view(text).substr(at, 37));
    EXPECT_EQ(DigestToHex(hash.Finish()), Sha256Hex(text));
}

class Sha256File : public TempFileFixture {
protected:
    Sha256File() : TempFileFixture(u"sha256") {}
};

TEST_F(Sha256File, DigestsAFileAndFailsForAMissingOne) {
    ASSERT_TRUE(SafeReplaceFile(Path(u"a.bin"), "abc"));
    std::string hex;
    ASSERT_TRUE(Sha256OfFile(Path(u"a.bin"), hex));
    EXPECT_EQ(hex, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_FALSE(Sha256OfFile(Path(u"missing.bin"), hex));
}

TEST(Sha256, KnowsAHexDigestText) {
    EXPECT_TRUE(IsSha256Hex(std::string(64, 'a')));
    EXPECT_TRUE(IsSha256Hex(std::string(64, 'F')));
    EXPECT_FALSE(IsSha256Hex(std::string(63, 'a')));
    // The length is right here, so only the character check can refuse it.
    EXPECT_FALSE(IsSha256Hex(std::string(63, 'a') + "g"));
}

} // namespace
} // namespace kn

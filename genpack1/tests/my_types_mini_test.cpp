/*
 * Checks the memory layout of small records and the colour sets built on them. Objects are copied
 * out as raw bytes and compared with literal values, so a change in field order, width or padding
 * shows up as a failure.
 */
#include "genpack1/my_types_mini.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

// Copying through memcpy reads the object's bytes, padding included, without breaking aliasing
// rules.
template <typename T> std::vector<std::uint8_t> Bytes(const T& value) {
    std::vector<std::uint8_t> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

TEST(MyTypesMini, CodeAndToolReadAsOneWordHasCodeLowAndToolInBits16To23) {
    Tcode_and_tool ct{};
    ct.code = 613;
    ct.calling_tool = tt_shell;
    std::uint32_t word;
    std::memcpy(&word, &ct, sizeof word);
    // 613 is 0x265 and fills the low half; tool 16 is 0x10 in bits 16 to 23. The empty braces
    // above keep the top byte zero.
    EXPECT_EQ(word, 0x00100265u);

    my_extra_message_type m{};
    m.code_and_tool = ct;
    m.additional = -2;
    EXPECT_EQ(Bytes(m), (std::vector<std::uint8_t>{0x65, 0x02, 0x10, 0x00, 0xFE, 0xFF, 0xFF, 0xFF}));
}

TEST(MyTypesMini, StandardAndSearchSetsWithTypefacesAreByteExact) {
    TMyCanvasColourRecAndTypeface set;
    // Filled with a marker first, so a byte that the function fails to set shows up as 0xAB.
    std::memset(static_cast<void*>(&set), 0xAB, sizeof set);
    StyleSearchColoursAndTypeface(set);
    EXPECT_EQ(Bytes(set), (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0,    0x80, 0, 0,    0,    0x80, 0,
                                                     0,    0,    0xFF, 0xFF, 0xFF, 0, 0x01, 0x01, 0,    0}));
    std::memset(static_cast<void*>(&set), 0xAB, sizeof set);
    BogStandardColoursAndTypeface(set);
    EXPECT_EQ(Bytes(set), (std::vector<std::uint8_t>{0,    0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF,
                                                     0xFF, 0, 0, 0, 0x66, 0,    0,    0, 0,    0}));
}

TEST(MyTypesMini, EnsureColoursOKReplacesOnlySetsThatWouldShowNothing) {
    // The order is text, selected text, background, selected background, so the pairs that must
    // differ are entries 0 and 2, and 1 and 3.
    const TMyCanvasColourRec standard{{0x000000, 0xFFFFFF, 0xFFFFFF, 0x660000}};
    const struct {
        TMyCanvasColourRec in;
        bool replaced;
    } cases[] = {
        {{{0, 0x111111, 0, 0x222222}}, true},               // text and background both 0
        {{{0x0000FF, 0x123456, 0x00FF00, 0x123456}}, true}, // selected colours equal
        {{{0x0000FF, 0x111111, 0x00FF00, 0x222222}}, false},
        {{{0x0000FF, 0x0000FF, 0x00FF00, 0x00FF00}}, false}, // text = selected text is fine
    };
    for (const auto& c : cases) {
        TMyCanvasColourRec set = c.in;
        EXPECT_EQ(UnassignedColours(set), c.replaced);
        EnsureColoursOK(set);
        const TMyCanvasColourRec& expected = c.replaced ? standard : c.in;
        EXPECT_EQ(std::memcmp(&set, &expected, sizeof set), 0) << std::hex << c.in.colours[0];
    }
}

} // namespace
} // namespace kn

/*
 * Saves image lists to a file, loads them back and checks both the bytes and the pictures.
 * SavedPair supplies a good file, which the first test reads as it is and the second damages in
 * one place at a time before loading it again. The fixture gives each test an empty folder and
 * removes it afterwards.
 */
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/imagelist.h"
#include "platform/win/instance.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace kn {
namespace {

class ImageLists : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = TempFolder() + "/imagelist_test";
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    UnicodeString Path(const char* name) const { return Utf8ToUtf16(folder_ + "/" + name); }
    std::string Read(const char* name) const {
        std::ifstream in(folder_ + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The stream is a temporary and closes at the end of the statement, so the bytes are in the
    // file before a test loads it.
    void Write(const char* name, const std::string& bytes) const {
        std::ofstream(folder_ + "/" + name, std::ios::binary) << bytes;
    }
    static QImage Filled(int size, Qt::GlobalColor colour) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(colour);
        return image;
    }
    // A saved list of two 16-pixel pictures.
    std::string SavedPair() const {
        TImageList list(16, 16);
        list.Add(Filled(16, Qt::red));
        list.Add(Filled(32, Qt::blue)); // scaled down to 16
        list.SaveToFile(Path("pair.res"));
        return Read("pair.res");
    }
    // Lowest byte first, as the file stores its numbers: U32(16) gives the bytes 10 00 00 00 in
    // hex.
    static std::string U32(uint32_t v) {
        return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    }
    std::string folder_;
};

TEST_F(ImageLists, PicturesOfTheListSizeGoToTheFileAndBack) {
    const std::string bytes = SavedPair();
    EXPECT_EQ(bytes.substr(0, 8), "KNIMGLST");
    // After the 8 signature bytes come version 1 at offset 8, picture size 16 at 12 and count 2 at
    // 16. The first picture's length follows at 20 and its data at 24.
    EXPECT_EQ(bytes.substr(8, 12), U32(1) + U32(16) + U32(2));

    // Made with another size on purpose: loading must replace 48 by the file's 16.
    TImageList loaded(48, 48);
    ASSERT_TRUE(loaded.LoadFromFile(Path("pair.res")));
    EXPECT_EQ(loaded.Width(), 16);
    EXPECT_EQ(loaded.Height(), 16);
    ASSERT_EQ(loaded.Count(), 2);
    TBitmap bitmap;
    ASSERT_TRUE(loaded.GetBitmap(1, bitmap));
    EXPECT_EQ(bitmap.Width(), 16);
    // Index 1 is the blue picture, and TColor keeps blue in its third byte.
    EXPECT_EQ(bitmap.Canvas().Pixel(8, 8), TColor(0xFF0000));
    EXPECT_FALSE(loaded.GetBitmap(2, bitmap));
    EXPECT_TRUE(loaded.Image(-1).isNull());
}

TEST_F(ImageLists, ADamagedFileLeavesTheListEmpty) {
    const std::string good = SavedPair();
    // The casts to uint8_t matter: where char is signed, a byte from 0x80 up would otherwise turn
    // negative and spoil the sum.
    const uint32_t first_length = uint8_t(good[20]) | (uint8_t(good[21]) << 8) | (uint8_t(good[22]) << 16) |
                                  (uint32_t(uint8_t(good[23])) << 24);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"count beyond the bytes", good.substr(0, 16) + U32(0x7FFFFFFF) + good.substr(20)},
        {"length beyond the bytes", good.substr(0, 20) + U32(0xFFFFFFF0) + good.substr(24)},
        {"cut short", good.substr(0, good.size() - 10)},
        {"foreign signature", "KNIMGLSX" + good.substr(8)},
        {"newer version", good.substr(0, 8) + U32(2) + good.substr(12)},
        {"huge picture size", good.substr(0, 12) + U32(100000) + good.substr(16)},
        {"picture not PNG",
         good.substr(0, 24) + std::string(first_length, 'x') + good.substr(24 + first_length)},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        Write("bad.res", c.bytes);
        TImageList list(16, 16);
        // The list starts with a picture, so a failed load must empty it and not just leave it
        // alone.
        list.Add(Filled(16, Qt::green));
        EXPECT_FALSE(list.LoadFromFile(Path("bad.res"))) << c.what;
        EXPECT_EQ(list.Count(), 0) << c.what;
    }
    TImageList list;
    EXPECT_FALSE(list.LoadFromFile(Path("missing.res")));
}

} // namespace
} // namespace kn

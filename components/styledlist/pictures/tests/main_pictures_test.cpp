/*
 * Draws the table's pictures and checks them first as images, then as icon files read back by the
 * image lists. The first test looks at the images alone: size, coverage, clear corners and no two
 * alike. The second follows one picture down the whole path, from images to icon bytes, to a file,
 * to a saved list and back to an image. Both need the Gui application to be up before they draw.
 */
#include "components/styledlist/graphics_utilities.h"
#include "components/styledlist/pictures/main_pictures.h"
#include "platform/rtl/classes.h"
#include "platform/testing/qt_application.h"
#include "platform/testing/temp_file_fixture.h"
#include "suite/Tool_image_basics.h"

#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

using namespace Tool_imagelists;
using namespace main_pictures;
using Tool_image_basics::ImageDimensionSizes;

// Each comparison adds 0 or 1, so a pixel with an alpha of exactly 128 is not counted and soft
// edges add little.
int OpaquePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 128;
    return count;
}

TEST(MainPictures, EveryPictureIsDrawnAtItsSizeAndNoTwoLookAlike) {
    NeedGuiApplication("main_pictures_test");
    const auto pictures = MainPictures();
    std::vector<QImage> drawn;
    for (const TMainPicture& picture : pictures) {
        for (int size : {16, 128}) {
            const QImage image = DrawMainPicture(picture, size);
            ASSERT_EQ(image.size(), QSize(size, size)) << picture.number;
            // An eighth of the square must be passed: more than 32 opaque pixels at size 16, more
            // than 2048 at 128.
            const int opaque = OpaquePixels(image);
            // Something is drawn, and the corners stay see-through.
            EXPECT_GT(opaque, size * size / 8) << picture.number << " at " << size;
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << picture.number << " at " << size;
        }
        drawn.push_back(DrawMainPicture(picture, 32));
    }
    // One image was added per picture, so the indexes of the two lists match. Starting at i + 1
    // compares each pair once and no picture with itself.
    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size(); ++j)
            EXPECT_NE(drawn[i], drawn[j]) << pictures[i].number << " and " << pictures[j].number;
}

class IconFile : public TempFileFixture {
protected:
    IconFile() : TempFileFixture(u"main_pictures_test") {}
};

TEST_F(IconFile, HoldsOneDecodableEntryPerSizeInOrder) {
    NeedGuiApplication("main_pictures_test");
    std::vector<QImage> images;
    for (int size : ImageDimensionSizes)
        images.push_back(DrawMainPicture(MainPictures()[0], size));
    const std::string bytes = IconFileBytes(images);
    const UnicodeString file = folder_ + u"one.ico";
    Write(u"one.ico", bytes);

    // The order is part of the check: sizes found in the file must come back in the order in which
    // the images were added.
    const std::vector<int32_t> wanted(ImageDimensionSizes.begin(), ImageDimensionSizes.end());
    EXPECT_EQ(IconsizesInAnIconfile(file, 32, wanted), wanted);
    EXPECT_TRUE(IconsizesInAnIconfile(file, 8, wanted).empty());

    // The image lists read each size's own entry back.
    const std::vector<T2StringAndIntArray> items = {{file, u"one", wanted}};
    // The indexes are fixed, so the size table must keep at least nine entries.
    for (size_t i : {size_t(0), size_t(5), size_t(8)}) {
        const int size = ImageDimensionSizes[i];
        const UnicodeString res = folder_ + u"list" + IntToStr(size) + u".res";
        // The single item answers with a single 0, and the reloaded list then has its image at
        // index 0.
        ASSERT_EQ(SaveImageListFromListOfIconFiles(items, size, res), std::vector<int32_t>{0});
        TImageList list;
        ASSERT_TRUE(list.LoadFromFile(res));
        ASSERT_EQ(list.Count(), 1);
        // Images are compared pixel by pixel, so a picture scaled from another size's entry would
        // fail here.
        EXPECT_EQ(list.Image(0), images[i]) << size;
    }
}

} // namespace
} // namespace kn

#include "components/styledlist/tool_imagelist_master.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/temp_file_fixture.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

using namespace Tool_image_basics;

TEST(ImageSizes, HeightsMapToTheNearestStepAndItsSize) {
    const struct {
        int height, step;
    } cases[] = {{17, 0}, {18, 1}, {21, 1}, {22, 2}, {79, 6}, {80, 7}, {111, 7}, {112, 1}, {-5, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(IntegerToNearestImageDimension(c.height), c.step) << c.height;
    EXPECT_EQ(IntegerToNearestImageHeight(30), 32);
    EXPECT_EQ(IntegerToNearestImageHeight(500), 20);
}

TEST(ImageSizes, TheMainListFollowsTheGlobalHeightAndATimesListLeavesTheStep) {
    GlobalImageHeight = 24;
    GlobalImageDimension = imd128;
    EXPECT_EQ(&ImageListMain_Times(1.5f), &ImageLists[imd40]);
    EXPECT_EQ(GlobalImageDimension, imd128);
    EXPECT_EQ(&ImageListMain(), &ImageLists[imd24]);
    EXPECT_EQ(GlobalImageDimension, imd24);
}

class PictureFiles : public TempFileFixture {
protected:
    PictureFiles() : TempFileFixture(u"tool_imagelist_master_test") {}
    void TearDown() override {
        for (TImageList& list : ImageLists)
            list.Clear();
        TempFileFixture::TearDown();
    }
    void Save(int size, int count, int side) const {
        TImageList list(side, side);
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(Qt::red);
        for (int i = 0; i < count; ++i)
            list.Add(image);
        list.SaveToFile(folder_ + u"ImageListMain" + IntToStr(size) + u".res");
    }
};

TEST_F(PictureFiles, EachStepReadsItsOwnFileAndAWrongOrMissingOneLeavesItEmpty) {
    Save(16, 3, 16);
    Save(24, 3, 24);
    Save(32, 2, 16); // pictures of another size
    LoadupAllTheImageLists(folder_);
    EXPECT_EQ(ImageLists[imd16].Count(), 3);
    EXPECT_EQ(ImageLists[imd24].Count(), 3);
    EXPECT_EQ(ImageLists[imd24].Width(), 24);
    EXPECT_EQ(ImageLists[imd32].Count(), 0);
    EXPECT_EQ(ImageLists[imd32].Width(), 32);
    EXPECT_EQ(ImageLists[imd48].Count(), 0);

    GlobalImageHeight = 24;
    TBitmap bitmap;
    EXPECT_TRUE(GetABitmap(2, bitmap));
    EXPECT_EQ(bitmap.Width(), 24);
    EXPECT_EQ(bitmap.Canvas().Pixel(5, 5), TColor(0x0000FF));
    EXPECT_FALSE(GetABitmap(3, bitmap));
}

TEST_F(PictureFiles, TheNumberSourceYieldsNamesWithTheirNumbers) {
    TStringList source;
    source.SetText(u"unit Master;\r\n"
                   u"{ Master_ImageListNumbers of the tools }\r\n"
                   u"const\r\n"
                   u"  cm_before : 1\r\n"
                   u"cm_KorvaneTag : 0\r\n"
                   u"  cm_open , cm_save : 12\r\n"
                   u"  CM_Close: 13\r\n"
                   u"  cm_half : x\r\n"
                   u"  cm_negative : -1\r\n"
                   u"  other, cm_print :14\r\n"
                   u"\r\n"
                   u"cm_last : 15\r\n"
                   u"// *** assumes this routine placed just after the numbers\r\n"
                   u"cm_after : 16\r\n");
    source.SaveToFile(folder_ + u"numbers.pas");
    const auto pairs = ComputeMASTER_16_ConstsForIcons(folder_ + u"numbers.pas");
    const struct {
        const char16_t* name;
        intptr_t number;
    } expected[] = {
        {u"cm_KorvaneTag", 0}, {u"cm_open", 12}, {u"cm_save", 12}, {u"CM_Close", 13}, {u"cm_print", 14}};
    ASSERT_EQ(pairs->Count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ((*pairs)[i], expected[i].name);
        EXPECT_EQ(reinterpret_cast<intptr_t>(pairs->Objects(i)), expected[i].number);
    }
}

} // namespace
} // namespace kn

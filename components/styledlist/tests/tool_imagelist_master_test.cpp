/*
 * Checks that menus, controls and bitmaps take their pictures from the list of the current size,
 * that the lists fill from their files, and that the number source is read into pairs. The code
 * under test works through process-wide state: GlobalImageHeight, GlobalImageDimension and
 * ImageLists. A test that depends on the height therefore sets it first, because another test may
 * have left a different one. Expected indexes mostly come from ImageListMainNum, with a few fixed
 * values beside them. The file tests share a fixture that clears the lists afterwards.
 */
#include "components/styledlist/tool_imagelist_master.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/qt_application.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/win/programs.h"
#include "suite/Tool_imagelists.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

namespace kn {
namespace {

using namespace Tool_image_basics;

// The cases sit on both sides of the step borders, such as 17 and 18 or 79 and 80. Heights outside
// the table do not stay at the nearest end: 112 and -5 both give step 1, which is why 500 answers
// 20 pixels below.
TEST(ImageSizes, HeightsMapToTheNearestStepAndItsSize) {
    const struct {
        int height, step;
    } cases[] = {{17, 0}, {18, 1}, {21, 1}, {22, 2}, {79, 6}, {80, 7}, {111, 7}, {112, 1}, {-5, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(IntegerToNearestImageDimension(c.height), c.step) << c.height;
    EXPECT_EQ(IntegerToNearestImageHeight(30), 32);
    EXPECT_EQ(IntegerToNearestImageHeight(500), 20);
}

// The dimension starts at a value that does not fit the height, so that a change to it shows. 24 x
// 1.5 is 36, the first height of the 40-pixel step, and that call must leave imd128 standing. Only
// ImageListMain moves it, to imd24.
TEST(ImageSizes, TheMainListFollowsTheGlobalHeightAndATimesListLeavesTheStep) {
    GlobalImageHeight = 24;
    GlobalImageDimension = imd128;
    EXPECT_EQ(&ImageListMain_Times(1.5f), &ImageLists[imd40]);
    EXPECT_EQ(GlobalImageDimension, imd128);
    EXPECT_EQ(&ImageListMain(), &ImageLists[imd24]);
    EXPECT_EQ(GlobalImageDimension, imd24);
}

// A menu File (Open, a line, Save (Text, Grid)), a line, Edit.
struct Menu {
    // The tags cover the cases of the lookup: a plain number, negative ones, 0, the large 99999
    // and one that does not fit in 32 bits. The first line has a tag too, although lines are not
    // listed and so get no picture.
    Menu() : menu(nullptr) {
        TMenuItem* root = menu.Items();
        file = Add(root, u"File", 1);
        open = Add(file, u"Open", -12);
        Add(file, u"-", 4);
        save = Add(file, u"Save", 0);
        text = Add(save, u"Text", 99999);
        grid = Add(save, u"Grid", -168);
        Add(root, u"-", 0);
        edit = Add(root, u"Edit", intptr_t{1} << 40);
    }
    TMenuItem* Add(TMenuItem* parent, const char16_t* caption, intptr_t tag) {
        auto* item = new TMenuItem(&menu);
        item->SetCaption(caption);
        item->SetTag(tag);
        parent->Add(item);
        return item;
    }
    TMainMenu menu;
    TMenuItem *file, *open, *save, *text, *grid, *edit;
};

// Copies the pointers out, so the result can be compared as a whole and outlives a temporary list.
std::vector<void*> Entries(const TList& list) {
    std::vector<void*> entries;
    for (int i = 0; i < list.Count(); ++i)
        entries.push_back(list.Items(i));
    return entries;
}

TEST(MenuPictures, AllItemsButLinesComeDepthFirst) {
    TestWidgetApplication("styledlist_tests");
    Menu m;
    // The order matters as well as the set: Save comes before its own Text and Grid, and Edit
    // follows only when all of File is done. Both lines are missing, which leaves six of the eight
    // items.
    EXPECT_EQ(Entries(*AllMenuItemsAsList(m.menu)),
              (std::vector<void*>{m.file, m.open, m.save, m.text, m.grid, m.edit}));
}

TEST(MenuPictures, EachItemTakesThePictureOfItsTagWhateverItsSign) {
    TestWidgetApplication("styledlist_tests");
    GlobalImageHeight = 48;
    Menu m;
    const auto list = GetImagesListOfMenuItems(m.menu);
    EXPECT_EQ(list->Count(), 6);
    EXPECT_EQ(m.menu.Images(), &ImageLists[imd48]);
    // The number is the one looked up after the sign is dropped, so the tag -12 is expected as 12
    // and -168 as 168. Edit's tag, 2 to the power 40, is beyond any command number and is expected
    // to match the lookup of -1.
    const struct {
        TMenuItem* item;
        int number;
    } cases[] = {{m.file, 1}, {m.open, 12}, {m.save, 0}, {m.text, 99999}, {m.grid, 168}, {m.edit, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.item->ImageIndex(), Tool_imagelists::ImageListMainNum(c.number, 48)) << c.number;
    // The loop compares with the same lookup the code uses, so it would also pass if every answer
    // were alike. These fixed values show that a known number has a picture and that 0 and the
    // oversized tag have none.
    EXPECT_GE(m.open->ImageIndex(), 0);
    EXPECT_EQ(m.save->ImageIndex(), -1);
    EXPECT_EQ(m.edit->ImageIndex(), -1);
}

TEST(ControlPictures, GlowAndToolButtonsTakeTheMainListAndOtherControlsAreLeftAlone) {
    TestWidgetApplication("styledlist_tests");
    GlobalImageHeight = 24;
    const int ok = Tool_imagelists::ImageListMainNum(140, 24);
    TAdvGlowButton glow(nullptr);
    TAdvToolButton tool(nullptr);
    TAdvSmoothButton smooth(nullptr);
    TCheckBox check(nullptr);
    // The smooth button, the check box and the null pointer must pass through without effect. Only
    // the smooth button is examined afterwards, as it could hold a list and an index.
    for (TControl* control : std::initializer_list<TControl*>{&glow, &tool, &smooth, &check, nullptr})
        SetImagesAndNumberForButton(control, 140);
    EXPECT_EQ(glow.Images(), &ImageLists[imd24]);
    EXPECT_EQ(glow.ImageIndex(), ok);
    EXPECT_EQ(tool.ImageIndex(), ok);
    EXPECT_EQ(smooth.Images(), nullptr);
    EXPECT_EQ(smooth.ImageIndex(), -1);

    TToolBar bar(nullptr);
    // The glow button is no TToolButton, so the call must return before it touches the bar. The
    // button keeps the picture of 140 from above rather than taking that of 168.
    SetImagesAndNumberForToolbarButton(bar, &glow, 168);
    EXPECT_EQ(bar.Images(), nullptr);
    EXPECT_EQ(glow.ImageIndex(), ok);
    TToolButton button(nullptr);
    SetImagesAndNumberForToolbarButton(bar, &button, 140);
    EXPECT_EQ(bar.Images(), &ImageLists[imd24]);
    EXPECT_EQ(button.ImageIndex(), ok);

    TAdvOfficePager pager(nullptr);
    auto* page = new TAdvOfficePage(&pager);
    pager.AddAdvPage(page);
    SetImagesAndNumberForAdvOfficePager(pager, *page, 140);
    EXPECT_EQ(pager.Images(), &ImageLists[imd24]);
    EXPECT_EQ(page->ImageIndex(), ok);
}

TEST(ControlPictures, APanelIndexBeyondTheBarsPanelsSetsOnlyTheBarsList) {
    TestWidgetApplication("styledlist_tests");
    GlobalImageHeight = 16;
    TAdvOfficeStatusBarControl bar(nullptr);
    for (int i = 0; i < 11; ++i)
        bar.Bar().AddPanel();
    // Reads the index of every panel, so a write to a wrong panel is noticed too.
    const auto indexes = [&bar] {
        std::vector<int> all;
        for (const TAdvOfficeStatusPanel& panel : bar.Panels())
            all.push_back(panel.ImageIndex);
        return all;
    };
    // With eleven panels the valid indexes are 0 to 10, so 11 is the first one beyond. All panels
    // must keep their initial -1, while the bar still gets its list. The last valid index, 10, is
    // tried afterwards.
    for (int beyond : {11, 12, -1}) {
        SetImagesAndNumberForStatusBarPanel(bar, beyond, 168);
        EXPECT_EQ(indexes(), std::vector<int>(11, -1)) << beyond;
    }
    EXPECT_EQ(bar.Images(), &ImageLists[imd16]);
    SetImagesAndNumberForStatusBarPanel(bar, 10, 168);
    EXPECT_EQ(bar.Panels()[10].ImageIndex, Tool_imagelists::ImageListMainNum(168, 16));
    EXPECT_GE(bar.Panels()[10].ImageIndex, 0);
}

// Gives each test a temporary folder for image files. TearDown empties the global lists, which
// would otherwise carry loaded pictures into later tests.
class PictureFiles : public TempFileFixture {
protected:
    PictureFiles() : TempFileFixture(u"tool_imagelist_master_test") {}
    void TearDown() override {
        for (TImageList& list : ImageLists)
            list.Clear();
        TempFileFixture::TearDown();
    }
    // The size goes into the file name and the side is the real edge of the pictures, so a file
    // can be made that does not match its name.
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
    // The 32-pixel file holds 16-pixel pictures, so the step must end up empty and back at width
    // 32. The 48-pixel file was never written.
    EXPECT_EQ(ImageLists[imd32].Count(), 0);
    EXPECT_EQ(ImageLists[imd32].Width(), 32);
    EXPECT_EQ(ImageLists[imd48].Count(), 0);

    GlobalImageHeight = 24;
    TBitmap bitmap;
    EXPECT_TRUE(GetABitmap(2, bitmap));
    EXPECT_EQ(bitmap.Width(), 24);
    // TColor keeps red in its lowest byte, so the red of the saved pictures reads as 0x0000FF.
    // Three pictures have the indexes 0 to 2, which makes 3 the first to be refused.
    EXPECT_EQ(bitmap.Canvas().Pixel(5, 5), TColor(0x0000FF));
    EXPECT_FALSE(GetABitmap(3, bitmap));
}

// The nine files the build draws beside the programs.
UnicodeString BuiltFile(int size) {
    return ProgramFolder() + u"ImageListMain" + IntToStr(size) + u".res";
}

TEST_F(PictureFiles, TheBuildLeavesNineFilesThatFillEveryStepWithTheWholeTable) {
    for (int size : ImageDimensionSizes)
        EXPECT_TRUE(FileExists(BuiltFile(size))) << size;
    LoadupAllTheImageLists();
    const int count = static_cast<int>(Tool_imagelists::MainPictures().size());
    for (int step = 0; step < kImageDimensionCount; ++step) {
        const TImageList& list = ImageLists[size_t(step)];
        EXPECT_EQ(list.Count(), count) << "step " << step;
        EXPECT_EQ(list.Width(), ImageDimensionSizes[size_t(step)]);
        for (int i = 0; i < list.Count(); ++i)
            ASSERT_EQ(list.Image(i).size(), QSize(list.Width(), list.Width()))
                << "step " << step << " picture " << i;
    }
    // An index from the lookup is used directly on the lists, so for each number of the table it
    // must lie below the common count.
    for (const Tool_imagelists::TMainPicture& picture : Tool_imagelists::MainPictures()) {
        for (int height : {16, 48, 128}) {
            const int index = Tool_imagelists::ImageListMainNum(picture.number, height);
            EXPECT_GE(index, 0) << picture.number;
            EXPECT_LT(index, count) << picture.number;
        }
    }
    // A command shows one picture at every size: the same drawing, scaled.
    const int stop = Tool_imagelists::ImageListMainNum(168, 16);
    const QImage small = ImageLists[imd16].Image(stop);
    const QImage large =
        ImageLists[imd128].Image(stop).scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The index looked up for height 16 is used on the 128-pixel list as well. Scaling smooths the
    // edges, so the red values may differ by less than 40 of 255.
    EXPECT_LT(std::abs(qRed(small.pixel(8, 2)) - qRed(large.pixel(8, 2))), 40);
}

TEST_F(PictureFiles, ABuiltFileWhoseCountOrALengthExceedsItsBytesLeavesItsStepEmpty) {
    // Works on copies, so the built files stay whole for other tests.
    for (int size : ImageDimensionSizes)
        std::filesystem::copy_file(Utf16ToUtf8(BuiltFile(size)),
                                   Utf16ToUtf8(folder_ + u"ImageListMain" + IntToStr(size) + u".res"));
    // Overwrites four bytes at an offset, lowest byte first: 0xFFFFFF00 is stored as 00 FF FF FF.
    const auto damage = [this](int size, size_t at, uint32_t value) {
        const UnicodeString name = u"ImageListMain" + IntToStr(size) + u".res";
        std::string bytes = Read(name);
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = char((value >> (8 * i)) & 0xFF);
        Write(name, bytes);
    };
    damage(20, 16, 0x7FFFFFFF);                                                 // the count
    damage(48, 20, 0xFFFFFF00);                                                 // the first picture's length
    Write(u"ImageListMain96.res", Read(u"ImageListMain96.res").substr(0, 100)); // cut short
    LoadupAllTheImageLists(folder_);
    for (int step = 0; step < kImageDimensionCount; ++step) {
        const bool damaged = step == imd20 || step == imd48 || step == imd96;
        // Compares both ways: the three damaged steps must be empty and the other six must not be,
        // so one bad file does not stop the loading of the rest.
        EXPECT_EQ(ImageLists[size_t(step)].Count() == 0, damaged) << "step " << step;
        EXPECT_EQ(ImageLists[size_t(step)].Width(), ImageDimensionSizes[size_t(step)]);
    }
}

TEST_F(PictureFiles, TheNumberSourceYieldsNamesWithTheirNumbers) {
    TStringList source;
    // cm_before is dropped because reading starts at cm_KorvaneTag, and cm_last because the cut
    // before the marker takes the line above it too. The x is no number, -1 is negative and
    // "other" lacks the prefix. CM_Close shows that the prefix may be in either case and that the
    // name is kept as written.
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
        // The object slot holds the number itself in place of an address, so it is cast back and
        // never followed.
        EXPECT_EQ(reinterpret_cast<intptr_t>(pairs->Objects(i)), expected[i].number);
    }
}

} // namespace
} // namespace kn

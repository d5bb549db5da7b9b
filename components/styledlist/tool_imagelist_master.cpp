/*
 * Fills the global lists from their files and hands pictures from them to menus and controls. Each
 * setter takes its list from ImageListMain, which also moves GlobalImageDimension, and its index
 * from PictureOf, which reads GlobalImageHeight. Both are read at the time of the call, so after a
 * change of height the setters have to run again. The reader of the number source stands apart:
 * KeepDeclarations reduces the text, then AddNames turns each remaining declaration into pairs.
 */
#include "components/styledlist/tool_imagelist_master.h"

#include "platform/rtl/sysutils.h"
#include "platform/win/programs.h"
#include "suite/Tool_imagelists.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace kn {

using namespace Tool_image_basics;

namespace {

// Expands to one square list for each step, in step order, so the place in the array always
// matches the size.
template <size_t... I> std::array<TImageList, sizeof...(I)> MakeLists(std::index_sequence<I...>) {
    return {TImageList(ImageDimensionSizes[I], ImageDimensionSizes[I])...};
}

// The comparison is exact, including case, and looks only at the start of a line. Callers have to
// cope with -1 when nothing matches.
int FirstBeginningWith(const TStringList& lines, std::u16string_view start) {
    for (int i = 0; i < lines.Count(); ++i) {
        if (lines[i].starts_with(start))
            return i;
    }
    return -1;
}

// Each round removes one space and searches again, so a run of several spaces goes too: "cm_open ,
// cm_save : 12" becomes "cm_open, cm_save: 12". Tabs stay.
UnicodeString WithoutSpacesBefore(UnicodeString line) {
    for (const char16_t* pair : {u" ,", u" :"}) {
        for (size_t at = line.find(pair); at != UnicodeString::npos; at = line.find(pair))
            line.erase(at, 1);
    }
    return line;
}

// Steps 1 to 4 of reading the source: the declarations alone, trimmed, with
// no space before a comma or colon.
void KeepDeclarations(TStringList& lines) {
    // Trimming comes first because the searches below match only at the very start of a line.
    for (int i = 0; i < lines.Count(); ++i)
        lines.SetStrings(i, Trim(lines[i]));
    const int end = FirstBeginningWith(lines, u"// *** assumes this routine placed just after");
    if (end > 0) {
        while (lines.Count() > end - 1)
            lines.Delete(lines.Count() - 1);
    }
    const int start = FirstBeginningWith(lines, u"{ Master_ImageListNumbers");
    // Blanks everything up to and including the heading; the next loop then removes it. When there
    // is no heading, start is -1 and this does nothing.
    for (int i = 0; i <= start; ++i)
        lines.SetStrings(i, u"");
    // Runs backwards, so a deletion does not shift lines still to be visited.
    for (int i = lines.Count() - 1; i >= 0; --i) {
        if (lines[i].empty())
            lines.Delete(i);
    }
    for (int i = 0; i < lines.Count(); ++i)
        lines.SetStrings(i, WithoutSpacesBefore(lines[i]));
}

// Splits at commas and gives each accepted name the same number. An empty piece, as after a
// trailing comma, fails the length check, and a negative number rejects every name.
void AddNames(std::u16string_view names, int32_t number, TStringList& pairs) {
    size_t from = 0;
    while (from <= names.size()) {
        size_t comma = names.find(u',', from);
        if (comma == std::u16string_view::npos)
            comma = names.size();
        const UnicodeString piece = Trim(names.substr(from, comma - from));
        if (piece.size() >= 3 && SameText(std::u16string_view(piece).substr(0, 3), u"cm_") && number >= 0)
            pairs.AddObject(piece, reinterpret_cast<void*>(intptr_t{number}));
        from = comma + 1;
    }
}

// The parent itself is not added, which keeps the menu's root out of the list. An item goes in
// before its own items, and that gives the depth-first order.
void AddMenuItems(const TMenuItem& parent, TList& list) {
    for (int i = 0; i < parent.Count(); ++i) {
        TMenuItem* item = parent.Items(i);
        if (!item->IsLine())
            list.Add(item);
        AddMenuItems(*item, list);
    }
}

// The picture of a command number at the current height.
int32_t PictureOf(int32_t number) {
    return Tool_imagelists::ImageListMainNum(number, GlobalImageHeight);
}

// A menu item's Tag is its command number, negative for some commands; one
// too large for a command number has no picture.
int32_t PictureOfTag(intptr_t tag) {
    // The range is checked at full width before the cast, which could otherwise turn 2 to the
    // power 40 into 0. The lower bound is -2147483647, since the negative of -2147483648 does not
    // fit in 32 bits.
    if (tag < -intptr_t{INT32_MAX} || tag > intptr_t{INT32_MAX})
        return -1;
    return PictureOf(static_cast<int32_t>(tag < 0 ? -tag : tag));
}

} // namespace

std::array<TImageList, kImageDimensionCount> ImageLists =
    MakeLists(std::make_index_sequence<kImageDimensionCount>());

void LoadupAllTheImageLists() {
    LoadupAllTheImageLists(ProgramFolder());
}

void LoadupAllTheImageLists(std::u16string_view folder) {
    for (int step = 0; step < kImageDimensionCount; ++step) {
        const int32_t size = ImageDimensionSizes[size_t(step)];
        TImageList& list = ImageLists[size_t(step)];
        const UnicodeString file = UnicodeString(folder) + u"ImageListMain" + IntToStr(size) + u".res";
        // A file can load well and still hold pictures of another size, so the width is checked
        // afterwards. SetSize then restores the step's own size, so a wrong file does not leave
        // its width behind.
        if (!list.LoadFromFile(file) || list.Width() != size)
            list.SetSize(size, size);
    }
}

TImageList& ImageListMain() {
    GlobalImageDimension = IntegerToImageDimension(GlobalImageHeight);
    return ImageLists[GlobalImageDimension];
}

TImageList& ImageListMain_Times(float factor) {
    // The product is rounded before the step is chosen: 24 x 1.5 gives 36 and so the 40-pixel
    // list.
    const auto height = static_cast<int32_t>(Round(double(float(GlobalImageHeight) * factor)));
    return ImageLists[IntegerToNearestImageDimension(height)];
}

TImageDimensions IntegerToNearestImageDimension(int32_t n) {
    return IntegerToImageDimension(n);
}

int32_t IntegerToNearestImageHeight(int32_t n) {
    return ImageDimensionToInteger(IntegerToNearestImageDimension(n));
}

std::unique_ptr<TList> AllMenuItemsAsList(const TMainMenu& menu) {
    auto list = std::make_unique<TList>();
    AddMenuItems(*menu.Items(), *list);
    return list;
}

std::unique_ptr<TList> GetImagesListOfMenuItems(TMainMenu& menu) {
    menu.SetImages(&ImageListMain());
    auto list = AllMenuItemsAsList(menu);
    for (int i = 0; i < list->Count(); ++i) {
        // The list holds plain void pointers, so this cast is right only because AddMenuItems
        // stores nothing but TMenuItem pointers.
        auto* item = static_cast<TMenuItem*>(list->Items(i));
        item->SetImageIndex(PictureOfTag(item->Tag()));
    }
    return list;
}

void SetImagesForListOfMenuItems(TMainMenu& menu) {
    GetImagesListOfMenuItems(menu);
}

bool GetABitmap(int32_t index, TBitmap& bitmap) {
    // The index is a position in the list, not a command number; no lookup is made here.
    return ImageListMain().GetBitmap(index, bitmap);
}

void SetImagesAndNumberForButton(TControl* control, int32_t number) {
    // A standard button takes its picture the same way.
    if (auto* standard = dynamic_cast<TButton*>(control)) {
        standard->SetImages(&ImageListMain());
        standard->SetImageIndex(PictureOf(number));
        return;
    }
    auto* button = dynamic_cast<TPictureButtonControl*>(control);
    // The smooth button is turned away by name, ahead of the shared picture-button handling. A
    // null control ends here too, since both casts of it give null.
    if (button == nullptr || dynamic_cast<TAdvSmoothButton*>(control) != nullptr)
        return;
    button->SetImages(&ImageListMain());
    button->SetImageIndex(PictureOf(number));
}

void SetImagesAndNumberForToolbarButton(TToolBar& tool_bar, TControl* control, int32_t number) {
    auto* button = dynamic_cast<TToolButton*>(control);
    // Leaves before the bar is touched, so a control of another kind does not change the bar's
    // list.
    if (button == nullptr)
        return;
    tool_bar.SetImages(&ImageListMain());
    button->SetImageIndex(PictureOf(number));
}

void SetImagesAndNumberForAdvOfficePager(TAdvOfficePager& pager, TAdvOfficePage& page, int32_t number) {
    pager.SetImages(&ImageListMain());
    page.SetImageIndex(PictureOf(number));
}

void SetImagesAndNumberForStatusBarPanel(TAdvOfficeStatusBarControl& bar, int32_t panel, int32_t number) {
    bar.SetImages(&ImageListMain());
    // A negative index is as much beyond the panels as one past the last.
    if (panel >= 0 && panel < bar.Bar().PanelCount())
        bar.Panels()[size_t(panel)].ImageIndex = PictureOf(number);
}

std::unique_ptr<TStringList> ComputeMASTER_16_ConstsForIcons(std::u16string_view file_name) {
    TStringList lines;
    lines.LoadFromFile(file_name);
    KeepDeclarations(lines);
    auto pairs = std::make_unique<TStringList>();
    // Anything before cm_KorvaneTag is passed over. If that name is missing, -1 becomes 0 and all
    // remaining lines are read.
    const int first = std::max(FirstBeginningWith(lines, u"cm_KorvaneTag"), 0);
    for (int i = first; i < lines.Count(); ++i) {
        const UnicodeString& line = lines[i];
        const size_t colon = line.find(u':');
        if (colon == UnicodeString::npos)
            continue;
        int32_t number = 0;
        // The whole rest of the line after the first colon must be a number, so "cm_half : x" is
        // skipped and reading goes on.
        if (!TryStrToInt(Trim(std::u16string_view(line).substr(colon + 1)), number))
            continue;
        AddNames(Trim(std::u16string_view(line).substr(0, colon)), number, *pairs);
    }
    return pairs;
}

} // namespace kn

// The suite's main image lists: the same pictures at each of the nine image
// sizes, read from "ImageListMain<size>.res" beside the program, the list of
// the current size, pictures for menus, buttons, pager pages and status-bar
// panels by command number, and the developer's reader of the
// picture-number source.
//
// Every picture index given to a control comes from ImageListMainNum at the
// current GlobalImageHeight, so a command shows the same picture at every
// size.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/ui/qt/controls.h"
#include "platform/ui/qt/graphics.h"
#include "platform/ui/qt/imagelist.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"
#include "suite/Tool_image_basics.h"

#include <array>
#include <cstdint>
#include <memory>

namespace kn {

// One list per image-size step, smallest first, each of its step's size.
extern std::array<TImageList, Tool_image_basics::kImageDimensionCount> ImageLists;

// Reads each step's file from the program's folder when it exists. A missing
// or damaged file, or one of another picture size, leaves that step empty.
void LoadupAllTheImageLists();
// The same from another folder (with a trailing delimiter).
void LoadupAllTheImageLists(std::u16string_view folder);
// Sets GlobalImageDimension to the step of GlobalImageHeight and answers its
// list.
TImageList& ImageListMain();
// The list of the step nearest GlobalImageHeight x factor (rounded); the
// global step stays as it is.
TImageList& ImageListMain_Times(float factor);
// 0-17 step 0, 18-21 1, 22-26 2, 27-35 3, 36-43 4, 44-55 5, 56-79 6,
// 80-111 7, anything else 1.
Tool_image_basics::TImageDimensions IntegerToNearestImageDimension(int32_t n);
// The pixel size of that step.
int32_t IntegerToNearestImageHeight(int32_t n);
// Every item of the menu that is no separator line, each once: the
// top-level items in order, each followed at once by its own items (depth
// first). The list holds TMenuItem pointers; the caller owns the list.
std::unique_ptr<TList> AllMenuItemsAsList(const TMainMenu& menu);
// Gives the menu the main list and every listed item the picture of the
// number in its Tag, whatever its sign; answers the items' list.
std::unique_ptr<TList> GetImagesListOfMenuItems(TMainMenu& menu);
// The same without the list.
void SetImagesForListOfMenuItems(TMainMenu& menu);
// Picture `index` of the main list in the bitmap; false when there is none.
bool GetABitmap(int32_t index, TBitmap& bitmap);
// A TMS glow or tool button, or a standard button, gets the main list and
// the picture of the number; any other control is left alone.
void SetImagesAndNumberForButton(TControl* control, int32_t number);
// When the control is a tool button: the tool bar gets the main list and
// the button the picture of the number.
void SetImagesAndNumberForToolbarButton(TToolBar& tool_bar, TControl* control, int32_t number);
// The pager gets the main list and the page the picture of the number.
void SetImagesAndNumberForAdvOfficePager(TAdvOfficePager& pager, TAdvOfficePage& page, int32_t number);
// The bar gets the main list; the panel of that index, when the bar has it,
// the picture of the number.
void SetImagesAndNumberForStatusBarPanel(TAdvOfficeStatusBarControl& bar, int32_t panel, int32_t number);

// The (name, number) pairs that the picture-number source declares: names
// beginning "cm_" before a colon and a whole number, the number kept as each
// entry's object. Lines whose number is not a whole number are skipped.
std::unique_ptr<TStringList> ComputeMASTER_16_ConstsForIcons(std::u16string_view file_name);

} // namespace kn

// The suite's main image lists: the same pictures at each of the nine image
// sizes, read from "ImageListMain<size>.res" beside the program, the list of
// the current size, and the developer's reader of the picture-number source.
//
// Giving menus, buttons, pagers and status-bar panels their pictures belongs
// with those controls.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/suite/Tool_image_basics.h"
#include "platform/ui/qt/graphics.h"
#include "platform/ui/qt/imagelist.h"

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
// Picture `index` of the main list in the bitmap; false when there is none.
bool GetABitmap(int32_t index, TBitmap& bitmap);

// The (name, number) pairs that the picture-number source declares: names
// beginning "cm_" before a colon and a whole number, the number kept as each
// entry's object. Lines whose number is not a whole number are skipped.
std::unique_ptr<TStringList> ComputeMASTER_16_ConstsForIcons(std::u16string_view file_name);

} // namespace kn

// The suite's main pictures, drawn from the picture table at each image size
// and written first as icon files (one per picture, a PNG entry per size)
// and then, through the image lists' own reader of icon files, as the nine
// "ImageListMain<size>.res" files that the programs load.
//
// Used by the build only; nothing here is installed.
#pragma once

#include "platform/rtl/ustring.h"
#include "suite/Tool_imagelists.h"

#include <QImage>
#include <span>
#include <string>

namespace kn::main_pictures {

// The picture drawn on a transparent size x size square.
QImage DrawMainPicture(const Tool_imagelists::TMainPicture& picture, int size);

// An icon file holding the pictures as 32-bit PNG entries, in their order.
std::string IconFileBytes(std::span<const QImage> pictures);

// Writes "picture<number>.ico" for every picture of the table into the icon
// folder, then "ImageListMain<size>.res" for every image size into the
// output folder (both with a trailing delimiter). Raises Exception when a
// picture did not reach a list, since every later index would then be wrong.
void WriteMainPictureFiles(std::u16string_view icon_folder, std::u16string_view output_folder);

} // namespace kn::main_pictures

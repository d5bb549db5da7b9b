// The main window's utility bar, each button named under its picture in a
// slot as large as the largest button; the about page's latest version;
// and the settings kept when the window closes.
#pragma once

#include "platform/rtl/ustring.h"
#include "platform/ui/qt/tms_controls.h"

#include <QSize>

namespace kn {

class TFormMainDec2019;

// A button's caption in at most two lines, broken at the blank that leaves
// the longer line shortest, so that a narrow button shows the name whole.
UnicodeString CaptionInTwoLines(const UnicodeString& name);
// A toolbar button's caption under its picture instead of beside it.
void ShowCaptionBelowPicture(TAdvToolButton& button);
// The size that shows a toolbar button's caption and picture whole.
QSize CaptionAndPictureSize(const TAdvToolButton& button);
// The bar's height from its largest button, below the box of the large
// buttons, and the window's narrowest width that gives every button its
// slot.
void SizeUtilityBar(TFormMainDec2019& form, int box_height);
// The utilities and "save all settings" in equal slots across the bar,
// "save all settings" in the last.
void LayUtilityBarOut(TFormMainDec2019& form);

// The about page's line of the update server's latest version; "never"
// when no version date came (the server was not reached or named none).
UnicodeString LatestVersionText(bool dated, const UnicodeString& date, const UnicodeString& build);

// The steps of "save all settings": the advanced settings window's pages
// and the pages shown stored, the folder information, the ini file and the
// language choices written; the advanced window is the one a tool's
// command made, else the one its button made here. False (the user told) when the ini file could
// not be written; with `report_saved` each written file is told.
bool WriteAllSettings(TFormMainDec2019& form, bool report_saved, TForm* advanced_made_here);
// Closing keeps what the pages changed: the settings are written as "save
// all settings" does, without its notices, when the settings folder is
// known; a failed write is reported.
void SaveSettingsAtClose(TFormMainDec2019& form, TForm* advanced_made_here);

} // namespace kn

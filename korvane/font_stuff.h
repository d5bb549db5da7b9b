// The installed fonts by character set: one sorted list of face names per
// character-set slot, each name carrying its font type, and whether the slot
// has any font. The controller and the language chooser fill them at start
// and again when the main window is set up.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kn {

inline constexpr int kFontCharsetSlots = 15;

// The font types a list entry carries as its object.
inline constexpr intptr_t RASTER_FONTTYPE = 1;
inline constexpr intptr_t TRUETYPE_FONTTYPE = 4;

// 163 0, 130 1, 129 2, 136 3, 134 4, 128 5, 178 6, 161 7, 204 8, 238 9,
// 186 10, 162 11, 177 12, 222 13, any other character set 14.
int FontCharsetSlot(std::uint8_t charset);
// The character set a slot stands for (1, the default set, for slot 14).
std::uint8_t SlotCharset(int slot);

// Creates the fifteen sorted lists (creating twice keeps the first ones), or
// frees them.
void CreateOrFreeFontLists(bool create);
// The slot's list; null outside 0-14 or while the lists do not exist.
const TStringList* FontListOfSlot(int slot);
bool FontSlotPresent(int slot);

struct TEnumeratedFont {
    UnicodeString face_name;
    intptr_t font_type = TRUETYPE_FONTTYPE;
};
// The fonts of a character set, as the system lists them.
using TFontEnumerator = std::function<std::vector<TEnumeratedFont>(std::uint8_t charset)>;

// Clears each slot's list and fills it, in slot order, with the fonts the
// enumerator gives for the slot's character set, leaving out vertical fonts
// (names beginning with "@"); a slot with any font is present. Nothing
// without the lists.
void EnumerateFontsByCharset(const TFontEnumerator& enumerate);
// The same with the fonts of the running application's font database, by
// the writing system of each character set; nothing without a GUI
// application.
void EnumerateFontsByCharset();

// The family of the desktop's own font as the font system resolves it: a
// font the desktop has, whatever family the application asked for (the
// suite's default, "Segoe UI", is seldom installed here). Empty without a
// GUI application.
UnicodeString DesktopFontFamily();

// Starts the unit: the lists are made and filled from the application's
// fonts; they are freed when the program ends.
void StartFontStuff();

} // namespace kn

// The controller's settings ini file, read into or written from the shared
// settings record, one section at a time, with each key's reading and writing
// rule side by side.
#pragma once

#include "genpack1/IniFileBase.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <memory>

namespace kn {

// What the reader and writer need of the program's menus. The controller
// hands in its data module; a program without menus hands in nothing, and
// the two menu keys are then read without being applied.
class TIniMenuAccess {
public:
    virtual ~TIniMenuAccess() = default;
    // The right-click menus made of the commands with these captions.
    virtual void SetRightClickMenuItems(const UnicodeString& captions) = 0;
    // Tries to give the command the shortcut.
    virtual void TryToSetAShortCut(std::int32_t tag, std::uint16_t shortcut) = 0;
    // The menus take their shortcuts from the shared record.
    virtual void UpdateAllMenuShortCutsFromTextbuf() = 0;
    // The customisable caption of the command, as the right-click menu
    // shows it, and its main-menu caption; empty when there is none.
    virtual UnicodeString GetACustomisableCaptionByTag(std::int32_t tag) = 0;
    virtual UnicodeString GetAMainMenuCaptionByTag(std::int32_t tag) = 0;
};
// Set from "never warn about slow network read": the controller warns of a
// slow network only while this is off.
extern bool global_never_warn_about_slow_network_read;

// The menus the reader and writer use; nullptr (the default) for none.
void SetIniMenuAccess(TIniMenuAccess* menus);

// Reads the file into the shared record (reading) or writes the record to
// it. The user's read-write folder first becomes the file's folder. False
// only when reading a file that does not exist (the missing-file message is
// shown). When the reading moves to another read-write folder, FileName
// comes back naming that folder's settings file.
bool ReadOrWriteSettingsIni(UnicodeString& FileName, bool reading);

// The reading moves to the settings file of NewFolder: FileName becomes
// NewFolder/korvane.ini and the read-write folder NewFolder. When that file
// exists, IniFile is replaced by it; otherwise the program folder's settings
// files are copied to NewFolder and IniFile stays.
void SwitchSettingsIni(std::unique_ptr<TMyMemIniFile>& IniFile, UnicodeString& FileName,
                       const UnicodeString& NewFolder);

// Typeface style texts: "[]" followed by "+bold", "+italics", "+strikeout",
// "+underline" for each style present; reading finds each word anywhere.
Ttypeface_Set FontStyleFromText(const UnicodeString& text);
UnicodeString FontStyleText(Ttypeface_Set styles);
// A name followed by a number in parentheses ("Copy (12)"): the trimmed name
// and the number, 0 when the parentheses are missing or hold no number.
UnicodeString ParseNameAndNumber(const UnicodeString& text, std::int32_t& number);
// Two numbers split at the first separator. False, changing nothing, when
// the separator is missing; a part that is not a whole number becomes 0 and
// the two-numbers message is shown.
bool ParseTwoNumbers(const UnicodeString& text, char16_t separator, std::int32_t& first,
                     std::int32_t& second);
UnicodeString TwoNumsText(std::int32_t first, std::int32_t second, char16_t separator);
// Creates the folder with its parents when it is absolute; false otherwise
// or when it cannot be made.
bool ForceFolderIfValid(const UnicodeString& folder);

// The copies of the base grid headings the column keys are named after.
void CreateBaseHeadingLists();
void DestroyBaseHeadingLists();

} // namespace kn

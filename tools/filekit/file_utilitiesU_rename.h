// The rules of the "Rename" page, apart from the window: new names made from
// a mask (a prefix and a counter, "SUN###"), from a template that keeps,
// drops or marks as date each character of the old name, or from both; a
// date in the name rewritten in another format; and the run that gives the
// files of the last listing their new names.
#pragma once

#include "genpack1/JulianDateRoutines.h"
#include "platform/rtl/ustring.h"
#include "suite/file_and_dir_iterator.h"

#include <cstdint>
#include <functional>

namespace kn::file_utilities {

// The settings of one "Rename" run. An empty mask or template is not used.
struct TRenameSettings {
    UnicodeString mask;
    UnicodeString name_template;
    // The date format of the old name ("dates") and the one to write.
    UnicodeString old_date_format = u"yyyy_mm_dd";
    UnicodeString new_date_format = u"yyyy_mm_dd";
    bool move_by_date = false;
    // The folder of the "Find Files" listing: the year and month folders go
    // below it.
    UnicodeString head_folder;
    std::int32_t start_number = 0;
};

// The counter keeps growing past a taken name until it passes this.
inline constexpr std::int32_t kLastRenameCounter = 50000;

// The extension a new name takes when the old one has none: the mask's,
// else the template's.
UnicodeString NewExtension(const TRenameSettings& settings);

// The date characters of a new name in the old format ("dates") are read
// into `date` and replaced by the same date in the new format; the date
// starts at the first date character. Nothing changes when it lies beyond
// the name.
void ReformatDateInName(UnicodeString& name, std::size_t first_date_character,
                        const TRenameSettings& settings, TYrMmDyHrMn& date);

// The new full name of the file with the counter, or empty when there is
// none; `date` receives the date found in the name (cleared first). With
// "move by date" and a year found, the target is the head folder's year and
// month folder, made when missing.
UnicodeString BuildNewName(const TRenameSettings& settings, const UnicodeString& full_name,
                           std::int32_t counter, TYrMmDyHrMn& date);

// Which of the two the user agreed to use.
struct TRenameParts {
    bool mask = false;
    bool name_template = false;
};
// Asks about the mask (when there is one) and, when there is no mask or it
// was declined, about the template; `agreed` gets "use ... as a mask" or
// "use ... as a template" and answers whether the user said OK. A declined
// mask is not used; the template still may be.
TRenameParts ChooseRenameParts(const UnicodeString& mask, const UnicodeString& name_template,
                               const std::function<bool(const UnicodeString& use)>& agreed);

// Gives every file of the listing its new name (a move that never replaces
// a file); files that vanished since the listing are passed over.
class TRenameRun {
public:
    // The share of files processed, in percent (before each file).
    std::function<void(std::int32_t percent)> Progress;
    // A file that kept its name: "<name> not renamed!".
    std::function<void(const UnicodeString& line)> Listed;

    void Run(const TRenameSettings& settings, const TFileAndDirIterator& listing);

private:
    void RenameOne(const TRenameSettings& settings, const UnicodeString& full_name);
    // The first name from the counter on that is free, or the last one tried.
    UnicodeString FreeNewName(const TRenameSettings& settings, const UnicodeString& full_name,
                              TYrMmDyHrMn& date);

    std::int32_t counter_ = 0;
};

} // namespace kn::file_utilities

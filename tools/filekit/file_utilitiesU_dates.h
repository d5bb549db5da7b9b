// The rules of the "Dates" page, apart from the window: files counted by
// the hour of their last change with the gaps of more than four days
// between those hours, and dates read out of file names by a mask and set as
// the files' dates.
#pragma once

#include "genpack1/JulianDateRoutines.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"
#include "platform/win/file_services.h"

#include <cstdint>
#include <vector>

namespace kn::file_utilities {

// The choice of "Century if two characters": the radio group's index.
enum class TTwoDigitCentury : std::int8_t { none = -1, c19th = 0, c20th = 1, c21st = 2 };

// Reads a date out of the file's name (without folder and extension) by the
// mask: the name's digits under the mask's "D", "M" and "Y" (either case)
// make the day, month and year; a mask beginning with "*" starts at the
// name's first digit. A two-digit year gets its century from the choice
// (the 21st when none). The year is -4001 when no date is found; a missing
// day becomes 15 and a missing month 7.
TYearMonthDay DateFromFileNameByMask(const UnicodeString& file_name, const UnicodeString& mask,
                                     TTwoDigitCentury century);

// The hour of a last change as listed: "yyyy mm dd hh".
UnicodeString HourText(const TUtcFileTime& time);

// The mask list's line of a file: its full name, a tab and the date read,
// or "<no date found>".
UnicodeString MaskListLine(const UnicodeString& file_name, const TYearMonthDay& date);

// The result lines of the page. Once made sorted it stays so: later lines
// come in text order.
class TDatesAndTimesList {
public:
    TDatesAndTimesList();
    // Empties the list; a sorted list stays sorted.
    void Clear();
    void MakeSorted();
    bool Sorted() const { return lines_.Sorted(); }
    // Counts one more file changed in that hour.
    void CountHour(const UnicodeString& hour_text);
    // A line without a count.
    void AddLine(const UnicodeString& line);
    std::int32_t Count() const { return lines_.Count(); }

    // The gaps of more than four days between the hours listed, each "n
    // days between <hour> and <hour>", in list order.
    std::vector<UnicodeString> GapLines() const;
    // Fills `lines` with what the results file holds: "GAPS", the gap
    // lines and an empty line when there are gaps (with `with_gaps`), then
    // every entry, those that carry a count followed by a tab and "(n)".
    void ResultLines(bool with_gaps, TStringList& lines) const;

private:
    std::int32_t HourCount(std::int32_t index) const;

    // Each entry's object is its count (0 for a line without one).
    TStringList lines_;
};

// Adds the hour of the file's last change to the list; false, with the
// system's reason, when its time cannot be read.
bool CountFileHour(TDatesAndTimesList& list, const UnicodeString& file_name, UnicodeString& failure);

// Adds the mask list's line of the file and, for a year from 1970 on, sets
// that day as the file's date (a date the file system refuses is left).
void ListAndDateFileByMask(TDatesAndTimesList& list, const UnicodeString& file_name,
                           const UnicodeString& mask, TTwoDigitCentury century);

} // namespace kn::file_utilities

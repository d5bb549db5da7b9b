/*
 * Works out dates for files in two ways, from the digits of a file's name laid under a mask and
 * from the time of its last change, and gathers the lines that report them. By mask,
 * DateFromFileNameByMask yields a date that becomes a line of the list and, from 1970 on, the
 * file's own date. By hour, CountFileHour turns the last change into a fixed-width text whose
 * entry CountHour raises by one. ResultLines writes the entries out, while GapLines reads the hour
 * texts back into days. Gaps are sought between neighbours, so the list has to be made sorted for
 * them to make sense.
 */
#include "tools/filekit/file_utilitiesU_dates.h"

#include "genpack1/file_utils_folders.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace kn::file_utilities {
namespace {

// More days than this between two hours listed make a gap.
constexpr double kLongestNoGap = 4;
// The period format of a date read from a name: days.
constexpr std::uint8_t kDayPeriod = 7;

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

std::int32_t CenturyYears(TTwoDigitCentury century) {
    switch (century) {
    case TTwoDigitCentury::c19th:
        return 1800;
    case TTwoDigitCentury::c20th:
        return 1900;
    default:
        return 2000;
    }
}

// The digits collected for the current field become its value.
void StoreDigits(UnicodeString& digits, char16_t field, TTwoDigitCentury century, TYearMonthDay& date) {
    std::int32_t value = 0;
    // Digits that do not convert, such as a run too long for 32 bits, leave the field as it was,
    // just as if the name had none there.
    if (!digits.empty() && TryStrToInt(digits, value)) {
        // A year below 100 gets its century: 98 with c20th becomes 1998, and 7 with no choice
        // becomes 2007. The test is on the value and not on the number of digits, so "0098" gets a
        // century as well.
        if (field == u'Y')
            date.year = value < 100 ? value + CenturyYears(century) : value;
        else if (field == u'M')
            date.month = value;
        else if (field == u'D')
            date.day = value;
    }
    digits.clear();
}

// The date of an hour text: its year, month and day.
double JulianDayOfHourText(const UnicodeString& text) {
    // The places are those HourText writes: in "2021 03 05 14" the year starts at 0, the month at
    // 5 and the day at 8. The hour is not read, so distances come out in calendar days. std::min
    // keeps the start from going beyond the end of a shorter text.
    auto field = [&text](std::size_t from, std::size_t length) {
        std::int32_t value = 0;
        TryStrToInt(text.substr(std::min(from, text.size()), length), value);
        return value;
    };
    return JulianDateRoutines::YearMonthDayToJulianDateSemConvertir(
        TYearMonthDay{field(0, 4), field(5, 2), field(8, 2)});
}

} // namespace

// Walks mask and name side by side: the mask's character at a place tells which field a digit at
// the same place in the name belongs to. "YYYY-MM-DD" over "2019-03-07 x.txt" gives 2019, 3 and 7.
TYearMonthDay DateFromFileNameByMask(const UnicodeString& file_name, const UnicodeString& mask,
                                     TTwoDigitCentury century) {
    TYearMonthDay date{JulianDateRoutines::NoDateYear, -1, -1};
    const UnicodeString leaf = ExtractFileName(file_name);
    // The extension is cut off first, so that the digit of one such as ".mp3" is not taken for
    // part of a date.
    UnicodeString name = leaf.substr(0, leaf.size() - ExtractFileExt(leaf).size());
    const auto first_digit = std::find_if(name.begin(), name.end(), IsDigit);
    if (mask.empty() || first_digit == name.end())
        return date;
    UnicodeString fields = mask;
    // Both texts are cut so that they line up again: "*YYYY" with "Trip 2004" becomes "YYYY" over
    // "2004". Without the "*", the mask starts at the name's first character, digit or not.
    if (fields.front() == u'*') {
        name.erase(name.begin(), first_digit);
        fields.erase(0, 1);
    }
    char16_t field = 0;
    UnicodeString digits;
    const std::size_t length = std::min(fields.size(), name.size());
    for (std::size_t i = 0; i < length; ++i) {
        const char16_t letter = fields[i] >= u'a' && fields[i] <= u'z' ? fields[i] - 32 : fields[i];
        // Only a change to another of the three letters closes a field. Other mask characters
        // leave it open, so "YY-YY" over "20-04" joins both halves into 2004.
        if ((letter == u'D' || letter == u'M' || letter == u'Y') && letter != field) {
            StoreDigits(digits, field, century, date);
            field = letter;
        }
        if (field != 0 && IsDigit(name[i]))
            digits += name[i];
    }
    // No further letter closes the last field, so it is stored here.
    StoreDigits(digits, field, century, date);
    if (date.year == JulianDateRoutines::NoDateYear)
        return date;
    // The -1 set at the start marks a field that got no digits. With the mask "YYYY", "1998
    // trip.txt" comes out as 15 July 1998.
    if (date.day == -1)
        date.day = 15;
    if (date.month == -1)
        date.month = 7;
    return date;
}

UnicodeString HourText(const TUtcFileTime& time) {
    // The zero padding makes text order equal to time order, which a sorted list needs for its
    // gaps, and keeps the fields where JulianDayOfHourText looks for them.
    return Format(u"%.4d %.2d %.2d %.2d", {time.year, time.month, time.day, time.hour});
}

UnicodeString MaskListLine(const UnicodeString& file_name, const TYearMonthDay& date) {
    if (date.year == JulianDateRoutines::NoDateYear)
        return file_name + u"\t" + JulianDateRoutines::_KNUnknown_date_str;
    return file_name + u"\t" + JulianDateRoutines::YearMonthDayAsString(date, kDayPeriod);
}

TDatesAndTimesList::TDatesAndTimesList() {
    // In a TStringList this matters only once the list is sorted: equal lines from AddLine are
    // then all kept. CountHour looks for an existing entry itself.
    lines_.SetDuplicates(dupAccept);
}

void TDatesAndTimesList::Clear() {
    lines_.Clear();
}

void TDatesAndTimesList::MakeSorted() {
    lines_.SetSorted(true);
}

std::int32_t TDatesAndTimesList::HourCount(std::int32_t index) const {
    // The pointer is the number itself and points to nothing, so it must not be followed or freed.
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(lines_.Objects(index)));
}

void TDatesAndTimesList::CountHour(const UnicodeString& hour_text) {
    const std::int32_t index = lines_.IndexOf(hour_text);
    if (index < 0) {
        lines_.AddObject(hour_text, reinterpret_cast<void*>(std::intptr_t{1}));
        return;
    }
    lines_.SetObjects(index, reinterpret_cast<void*>(std::intptr_t{HourCount(index) + 1}));
}

void TDatesAndTimesList::AddLine(const UnicodeString& line) {
    lines_.Add(line);
}

std::vector<UnicodeString> TDatesAndTimesList::GapLines() const {
    std::vector<UnicodeString> gaps;
    // Hours on 2021 03 01 and 2021 03 06 are 5 days apart and give a line; 03 01 and 03 05 are 4
    // apart and give none. A list of fewer than two entries has no gaps.
    for (std::int32_t i = 1; i < lines_.Count(); ++i) {
        const double days =
            JulianDayOfHourText(lines_.Strings(i)) - JulianDayOfHourText(lines_.Strings(i - 1));
        if (days > kLongestNoGap)
            gaps.push_back(Format(u"%d %s ", {static_cast<int>(std::lround(days)), u"days"}) +
                           Format(u"between %s and %s", {lines_.Strings(i - 1), lines_.Strings(i)}));
    }
    return gaps;
}

void TDatesAndTimesList::ResultLines(bool with_gaps, TStringList& lines) const {
    lines.Clear();
    const std::vector<UnicodeString> gaps = with_gaps ? GapLines() : std::vector<UnicodeString>{};
    if (!gaps.empty()) {
        lines.Add(u"GAPS");
        for (const UnicodeString& gap : gaps)
            lines.Add(gap);
        lines.Add(u"");
    }
    for (std::int32_t i = 0; i < lines_.Count(); ++i) {
        const std::int32_t count = HourCount(i);
        lines.Add(count > 0 ? lines_.Strings(i) + Format(u"\t(%d)", {count}) : lines_.Strings(i));
    }
}

bool CountFileHour(TDatesAndTimesList& list, const UnicodeString& file_name, UnicodeString& failure) {
    TUtcFileTime time;
    if (!GetFileLastWriteUtc(file_name, time)) {
        failure = file_name + u": " + Utf8ToUtf16(std::strerror(errno));
        return false;
    }
    list.CountHour(HourText(time));
    return true;
}

void ListAndDateFileByMask(TDatesAndTimesList& list, const UnicodeString& file_name,
                           const UnicodeString& mask, TTwoDigitCentury century) {
    const TYearMonthDay date = DateFromFileNameByMask(file_name, mask, century);
    list.AddLine(MaskListLine(file_name, date));
    // The line is in the list by now, so a file keeps it whatever its year. The year that stands
    // for no date is negative and fails this test too.
    if (date.year >= 1970)
        SetFileDate(file_name, date.day, date.month, date.year);
}

} // namespace kn::file_utilities

/*
 * Gathers dated texts into one file per period, such as a year or a month, with marker lines round
 * each text. AddOneFile turns the date into a period name, the name into a target path, and then
 * either starts that file or appends to it, depending on whether this builder has met the path
 * before. The map of paths to text counts is the only state that changes between calls, so all
 * texts of one build must go through the same builder. Texts are written in the order they are
 * added, so the caller has to sort them first.
 */
#include "tools/corpuslint/Corpus_CheckU_subcorpora.h"

#include "genpack1/Kdef_timing.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/my_string_functions.h"
#include "platform/rtl/sysutils.h"

#include <cmath>

namespace kn::subcorpora {
namespace {

// The parts of a date that period names need. Minutes and anything finer are dropped, as an hour
// is the smallest period.
struct TDateParts {
    std::uint16_t year = 0, month = 0, day = 0, hour = 0;
};

TDateParts PartsOf(TDateTime date) {
    TDateParts parts;
    DecodeDate(date, parts.year, parts.month, parts.day);
    std::uint16_t minute = 0, second = 0, msec = 0;
    DecodeTime(date, parts.hour, minute, second, msec);
    return parts;
}

// Counted from 1 on 1 January.
std::int32_t DayOfTheYear(TDateTime date, std::uint16_t year) {
    // 1 February gives 32: 31 whole days since 1 January, plus 1.
    return static_cast<std::int32_t>(std::floor(date) - EncodeDate(year, 1, 1)) + 1;
}

// The n-th Wednesday of the date's month; the date itself when the month
// has no such Wednesday.
TDateTime NthWednesdayOfTheMonth(TDateTime date, const TDateParts& parts) {
    // Days 1 to 7 give 1, days 8 to 14 give 2, and days 29 to 31 give 5.
    const int n = (parts.day - 1) / 7 + 1;
    const TDateTime first = EncodeDate(parts.year, parts.month, 1);
    // DayOfWeek: 1 is Sunday, so Wednesday is 4.
    const int to_wednesday = (4 - DayOfWeek(first) + 7) % 7;
    // For 10 March 2024, n is 2 and the 1st is a Friday (6), so to_wednesday is (4 - 6 + 7) % 7 =
    // 5 and the day is 1 + 5 + 7 = 13. The added 7 keeps the remainder from going negative.
    const int day = 1 + to_wednesday + (n - 1) * 7;
    // 31 March 2024 asks for a fifth Wednesday, which would be day 34, so the date comes back
    // unchanged, with its time of day.
    if (day > DaysInAMonth(parts.year, parts.month))
        return date;
    return EncodeDate(parts.year, parts.month, static_cast<std::uint16_t>(day));
}

// The kind's number is the index into the table, so it has to be a kind that has an entry there.
UnicodeString KindName(TTimeLinePlotbase kind) {
    return TimeLinePlotbaseStr[static_cast<std::size_t>(kind)];
}

} // namespace

// The name serves as the file name of the sub-corpus, so two dates share a file exactly when they
// give the same name. Zero padding makes the names of one kind sort in date order.
UnicodeString PeriodName(TTimeLinePlotbase kind, TDateTime date) {
    const TDateParts p = PartsOf(date);
    switch (kind) {
    case tlpb_decades: {
        // Whole-number division drops the last digit: 1995 becomes 1990, and the name is
        // "1990-1999".
        const int first = p.year / 10 * 10;
        return Format(u"%.4d-%.4d", {first, first + 9});
    }
    case tlpb_years:
        return Format(u"%.4d", {static_cast<int>(p.year)});
    case tlpb_months:
        return Format(u"%.4d_%.2d", {static_cast<int>(p.year), static_cast<int>(p.month)});
    case tlpb_weeks:
        // Weeks are blocks of seven counted from 1 January, not calendar weeks: 1 to 6 January are
        // week 00, 7 to 13 January are week 01, and 31 December is 365 / 7 = 52.
        return Format(u"%.4d_Week_%.2d", {static_cast<int>(p.year), DayOfTheYear(date, p.year) / 7});
    case tlpb_days:
        return Format(u"%.4d_%.2d_%.2d",
                      {static_cast<int>(p.year), static_cast<int>(p.month), static_cast<int>(p.day)});
    case tlpb_hours:
        return Format(u"%.4d_%.2d_%.2d_%.2d", {static_cast<int>(p.year), static_cast<int>(p.month),
                                               static_cast<int>(p.day), static_cast<int>(p.hour)});
    default:
        // The empty name is the signal on which AddOneFile leaves a text out.
        return {};
    }
}

// Picks a date near the middle of the longer periods, so the file itself sorts and plots within
// its period; days and hours get their own start.
TDateTime PeriodFileDate(TTimeLinePlotbase kind, TDateTime date) {
    const TDateParts p = PartsOf(date);
    switch (kind) {
    case tlpb_decades:
        // 1995 gives 1990 + 5, so the file of that decade is dated 15 June 1995.
        return EncodeDate(static_cast<std::uint16_t>(p.year / 10 * 10 + 5), 6, 15);
    case tlpb_years:
        return EncodeDate(p.year, 6, 15);
    case tlpb_months:
        return EncodeDate(p.year, p.month, 15);
    case tlpb_weeks:
        return NthWednesdayOfTheMonth(date, p);
    case tlpb_days:
        return EncodeDate(p.year, p.month, p.day);
    case tlpb_hours:
        // The minutes are cut off: a text of 14:35 dates its file 14:00.
        return EncodeDate(p.year, p.month, p.day) + EncodeTime(p.hour, 0, 0, 0);
    default:
        return date;
    }
}

// Text 2 gives "<START OF TEXT 2 ****>". EndMarker must be given the same number, so that the two
// lines can be paired.
UnicodeString StartMarker(std::int32_t text_number) {
    return Format(u"<START OF TEXT %d", {text_number}) + u" ****>";
}

UnicodeString EndMarker(std::int32_t text_number) {
    return Format(u"<END OF TEXT %d", {text_number}) + u" ****>";
}

UnicodeString FirstAmalgamationLine(std::u16string_view kind_name) {
    return Format(u"< amalgamation by %s ", {UnicodeString(kind_name)}) + u">";
}

UnicodeString LaterAmalgamationLine(std::u16string_view kind_name) {
    return Format(u"< amalgamation: %s ", {UnicodeString(kind_name)}) + u">";
}

UnicodeString FileNameLine(std::u16string_view file_name) {
    return Angle_Bracketed(u"separate filename = " + UnicodeString(file_name));
}

UnicodeString OutputFolder(const UnicodeString& results_folder, TTimeLinePlotbase kind) {
    return IncludeTrailingPathDelimiter(results_folder) + KindName(kind);
}

TSubCorpusBuilder::TSubCorpusBuilder(UnicodeString results_folder, TTimeLinePlotbase kind)
    : results_folder_(std::move(results_folder)), kind_(kind) {}

// Works on a copy of the text in memory: the name line and markers are added there, and the target
// is written in one call at the end of either branch.
void TSubCorpusBuilder::AddOneFile(const UnicodeString& file_name, TDateTime date) {
    TStringList text;
    text.LoadFromFile(file_name);
    // The name goes in as the second line, below the text's own first line. A text of a single
    // line gets no name line.
    if (text.Count() > 1)
        text.Insert(1, FileNameLine(file_name));
    const UnicodeString period = PeriodName(kind_, date);
    // Tested before any folder is made, so a text that adds nothing leaves no trace on disk.
    if (period.empty() || text.Count() == 0)
        return;
    const UnicodeString folder = OutputFolder(results_folder_, kind_);
    ForceDirectories(folder);
    const UnicodeString target = IncludeTrailingPathDelimiter(folder) + period + u".txt";
    const UnicodeString kind_name = KindName(kind_);
    // What counts is whether this builder has written the path, not whether the file exists on
    // disk.
    const auto found = texts_in_file_.find(target);
    if (found == texts_in_file_.end()) {
        text.Insert(0, StartMarker(1));
        text.Add(EndMarker(1));
        text.Add(FirstAmalgamationLine(kind_name));
        text.Add(EndMarker(1));
        texts_in_file_.emplace(target, 1);
        // A file of an earlier build is replaced whole, not added to.
        text.SaveToFile(target, teUnicode);
    } else {
        // Raises the stored count through the iterator and uses the new value as the number of
        // this text, so the second text of a file is numbered 2.
        const std::int32_t k = ++found->second;
        for (int i = 0; i < 3; ++i)
            text.Insert(0, u"");
        // Index 3 is just below the three blank lines, which therefore stand between the previous
        // text's end marker and this start marker.
        text.Insert(3, StartMarker(k));
        text.Add(u"");
        text.Add(LaterAmalgamationLine(kind_name));
        text.Add(EndMarker(k));
        UnicodeAppendToTextFile(target, text);
    }
    // Set after each write, because writing gives the file the current time again.
    SetFileDate(target, PeriodFileDate(kind_, date));
}

} // namespace kn::subcorpora

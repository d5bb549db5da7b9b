/*
 * Holds run-wide flags and the helpers for timing, index files, screen measurements, type record
 * marks, text statistics and timeline periods. All timing reads ClockNow, so a clock given to
 * SetTimingClock governs the start time, the elapsed time and the estimates alike. StartTiming, or
 * ElapsedTime with restart, has to set the start before an elapsed time means anything. Statistics
 * are kept per thread: ClearGlobalOneTextStats empties them for a text and CopyAChunkTextStats
 * then adds the chunks one by one.
 */
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_clock.h"
#include "genpack1/logging_utilities.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/programs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <sys/vfs.h>

namespace kn {

UnicodeString Global_FailureMessage;
bool Global_run_without_error_messages = false;
bool Global_FirstKeypress = false;
bool Global_ExcelOverloadNotified = false;
bool Global_Developer_version = false;
bool Global_Reserved_For_Next_version = false;
bool Global_Busy_Dont_Show_Data = false;
std::int32_t Global_temp_int = 0;
bool Global_BusySetting_Components = false;
bool Global_ShellCloseDown = false;
bool Global_TimedOut = false;
bool Global_tempFalse = false;
bool Global_batch_mode = false;
// In days, like other TDateTime values, and shared by all threads, so a restart on one thread
// moves the start for the others.
TDateTime Global_StartTime = 0;
// One per thread, so the clearing and the adding of chunks for a text must happen on the same
// thread.
thread_local TSearchStatsRec Global_OneFilesStats{};
TIgnore_tag Global_Blank_ignoreTags{};
std::array<Tlibrary_rec, 18> Global_LibraryRecs{};
std::array<std::uint8_t, 4> Global_stopLemmaMatchLoaded{};
std::int32_t Global_MessageHelpCtx = 0;
THelpProc Global_HelpProc;
std::array<TDateTime, 43> Global_process_times{};

bool autosearch_confirm = true;
bool mask_wanted = true;
bool whole_word_search = true;
bool utter_bollocks = false;
bool digraph_sorting = false;
bool go_now = false;
bool indexing_devodore = false;
bool no_check_exit = false;
bool reverse_sorting = false;

namespace {

// While this is null, ClockNow falls back on the system's time.
TTimingClock timing_clock = nullptr;

// Both the backup and the deletion walk this list, so an extension added here is covered by both.
constexpr std::array<std::u16string_view, 7> IndexFileExtensions = {
    u".markup", u".types", u".tokens", u".base_pairs", u".base_index", u".base_index_cg", u".stats"};

constexpr float CmPerInch = 2.54f;
constexpr float MmPerInch = 25.4f;
constexpr std::int32_t ScreenPixelsPerInch = 96;

// The four marks take the top four bits of a type record and leave the lower 28 for its value.
constexpr std::uint32_t TextEndBit = 0x80000000u;
constexpr std::uint32_t ParaHeadEndBit = 0x40000000u;
constexpr std::uint32_t SentEndBit = 0x20000000u;
constexpr std::uint32_t PunctEndBit = 0x10000000u;

// Delphi's Round: halves go to the even neighbour.
std::int32_t RoundToEven(double v) {
    // Relies on the default rounding mode, in which 2.5 gives 2 and 3.5 gives 4.
    return static_cast<std::int32_t>(std::nearbyint(v));
}

// File systems whose files live on another machine.
bool IsOnNetworkFileSystem(const std::string& path) {
    struct statfs fs {};
    // A path that cannot be examined counts as local.
    if (::statfs(path.c_str(), &fs) != 0)
        return false;
    // The cast to 32 unsigned bits lets values with the top bit set, such as 0xFF534D42, match
    // their labels even where f_type is signed.
    switch (static_cast<std::uint32_t>(fs.f_type)) {
    case 0x6969u:     // NFS
    case 0x517Bu:     // SMB
    case 0xFF534D42u: // CIFS
    case 0xFE534D42u: // SMB2
    case 0x564Cu:     // NCP
    case 0x5346414Fu: // AFS
    case 0x73757245u: // Coda
    case 0x01161970u: // GFS2
    case 0x19830326u: // FhGFS
    case 0x47504653u: // GPFS
    case 0x00C36400u: // Ceph
        return true;
    default:
        return false;
    }
}

// Fields of a DOS date (year from 1980, month, day) and time (hours,
// minutes, seconds halved); 0 for fields that name no date.
TDateTime DosDateTimeToDateTime(std::uint16_t dos_time, std::uint16_t dos_date) {
    TDateTime date = 0, time = 0;
    // The date 0x5821 splits into 44, 1 and 1, which is 1 January 2024. Both parts must encode, so
    // a bad time discards a good date as well.
    if (!TryEncodeDate(static_cast<std::uint16_t>(1980 + (dos_date >> 9)), (dos_date >> 5) & 0x0F,
                       dos_date & 0x1F, date) ||
        !TryEncodeTime(dos_time >> 11, (dos_time >> 5) & 0x3F, (dos_time & 0x1F) * 2, 0, time))
        return 0;
    return date + time;
}

} // namespace

void SetTimingClock(TTimingClock clock) {
    timing_clock = clock;
}

TDateTime ClockNow() {
    return timing_clock != nullptr ? timing_clock() : Now();
}

void StartTiming() {
    Global_StartTime = ClockNow();
}

TDateTime ElapsedTime(bool restart) {
    // One reading serves as the end of this span and the start of the next, so no time is lost
    // between them.
    const TDateTime now = ClockNow();
    const TDateTime elapsed = now - Global_StartTime;
    if (restart)
        Global_StartTime = now;
    return elapsed;
}

std::int32_t SecondsSinceGlobalStartTime() {
    return static_cast<std::int32_t>(SecondsBetween(ClockNow(), Global_StartTime));
}

TDateTime EstimateOfTimeRemaining(std::int32_t done, std::int32_t total) {
    // With nothing done the division gives an infinite or undefined value,
    // which the message turns into the empty text.
    const TDateTime elapsed = ElapsedTime(false);
    // Assumes an even pace: with 25 of 100 done after 2 minutes, 100 * 2 / 25 - 2 leaves 6
    // minutes. Multiplying as double also avoids integer overflow.
    return static_cast<double>(total) * elapsed / static_cast<double>(done) - elapsed;
}

UnicodeString MessageOfEstimatedTimeRemaining(std::int32_t done, std::int32_t total) {
    const TDateTime estimate = EstimateOfTimeRemaining(done, total);
    // Besides the values that come from nothing done, this drops estimates of zero or less, as
    // when done has reached total.
    if (!std::isfinite(estimate) || !(estimate > 0))
        return {};
    // Whole milliseconds of the estimate's time of day, so that 90 seconds
    // computed as 0.00104166... days stay 90 seconds.
    const auto ms_of_day =
        static_cast<std::int64_t>(std::llround((estimate - std::floor(estimate)) * MSecsPerDay));
    // A fraction just short of a full day can round up to 86400000 milliseconds; the remainder
    // turns that into 0 instead of 24 hours.
    const std::int64_t seconds_of_day = (ms_of_day / 1000) % 86400;
    const auto hours = static_cast<std::int32_t>(seconds_of_day / 3600);
    const auto minutes = static_cast<std::int32_t>(seconds_of_day / 60 % 60);
    const auto seconds = static_cast<std::int32_t>(seconds_of_day % 60);
    // Only the larger units are shown: 3725 seconds split into 1, 2 and 5 and read "~ 1h 2m to
    // go", and seconds appear only below one minute.
    if (hours > 0)
        return Format(u"~ %dh %dm to go", {hours, minutes});
    if (minutes > 0)
        return Format(u"~ %dm to go", {minutes});
    return Format(u"~ %ds to go", {seconds});
}

void TryToBackupIndexFiles(const UnicodeString& file_name) {
    AddToLogFile(Format(u"Trying to backup index files for %s", {file_name.c_str()}));
    for (std::u16string_view ext : IndexFileExtensions) {
        // The extension is swapped, not appended: corpus.txt leads to corpus.types, whose copy is
        // corpus.types_bak.
        const UnicodeString index_file = ChangeFileExt(file_name, ext);
        if (!FileExists(index_file))
            continue;
        const UnicodeString backup = index_file + u"_bak";
        AddToLogFile(Format(u"Trying to copy %s to %s", {index_file.c_str(), backup.c_str()}));
        CopyFile(index_file, backup, false);
    }
}

// Copies ending in "_bak" are left alone, since the names are built from the listed extensions
// only. A backup therefore has to be made before this call.
void TryToDeleteIndexFiles(const UnicodeString& file_name) {
    for (std::u16string_view ext : IndexFileExtensions) {
        const UnicodeString index_file = ChangeFileExt(file_name, ext);
        if (!FileExists(index_file))
            continue;
        AddToLogFile(Format(u"Trying to delete %s", {index_file.c_str()}));
        DeleteFile(index_file);
    }
}

// Judged by the folder the program runs from, not by where the texts or settings are.
bool Network_Copy() {
    return IsOnNetworkFileSystem(Utf16ToUtf8(ProgramFolder()));
}

std::int32_t PixelWidth(TScreenMeasurementUnits units, float length) {
    return FloatToPixels(ScreenPixelsPerInch, units, length);
}

std::int32_t FloatToPixels(std::int32_t pixels_per_inch, TScreenMeasurementUnits units, float length) {
    float inches = length;
    if (units == sm_centimetres)
        inches = length / CmPerInch;
    return RoundToEven(static_cast<double>(pixels_per_inch) * inches);
}

// Undoes FloatToPixels except for the rounding: 189 pixels at 96 per inch come back as about
// 5.0006 cm. The pixels per inch must not be 0.
float PixelsToFloat(std::int32_t pixels, std::int32_t pixels_per_inch, TScreenMeasurementUnits units) {
    const float inches = static_cast<float>(pixels) / static_cast<float>(pixels_per_inch);
    return units == sm_centimetres ? inches * CmPerInch : inches;
}

float Inches_To_ScreenMeasurementUnits(TScreenMeasurementUnits units, float inches) {
    return units == sm_centimetres ? inches * CmPerInch : inches;
}

float Cm_To_ScreenMeasurementUnits(TScreenMeasurementUnits units, float centimetres) {
    return units == sm_inches ? centimetres / CmPerInch : centimetres;
}

// The unit is tested against inches here, so any other unit gives centimetres: 25.4 mm is 1 inch
// or 2.54 cm.
float MM_To_ScreenMeasurementUnits(TScreenMeasurementUnits units, float millimetres) {
    return units == sm_inches ? millimetres / MmPerInch : millimetres / 10.0f;
}

// The margin is one inch, expressed in the chosen unit.
float DefaultMarginForUnits(TScreenMeasurementUnits units) {
    return units == sm_centimetres ? CmPerInch : 1.0f;
}

// Gives the number of units in one inch, so a length in these units is divided by it to get
// inches.
float ScreenMeasurementUnitsToInches(TScreenMeasurementUnits units) {
    return units == sm_centimetres ? CmPerInch : 1.0f;
}

UnicodeString ScreenMeasurementUnitsToStr(TScreenMeasurementUnits units) {
    return units == sm_centimetres ? u"centimetres" : u"inches";
}

bool TypeRecIsTextEnd(std::uint32_t rec) {
    return (rec & TextEndBit) != 0;
}

bool TypeRecIsParaHeadEnd(std::uint32_t rec) {
    return (rec & ParaHeadEndBit) != 0;
}

bool TypeRecIsSentEnd(std::uint32_t rec) {
    return (rec & SentEndBit) != 0;
}

bool TypeRecIsPunctEnd(std::uint32_t rec) {
    return (rec & PunctEndBit) != 0;
}

// Clears all four marks, not just the text end: 0xA0000005 becomes 5.
std::uint32_t TypeRecWithoutTextMarker(std::uint32_t rec) {
    return rec & 0x0FFFFFFFu;
}

// Any of the four marks makes the value at least 0x10000000, so a single comparison rules them all
// out.
bool TypeRecIsUnmarked(std::uint32_t rec) {
    return rec < PunctEndBit;
}

TDateTime LastModTimeAndDateToDateTime(std::uint16_t dos_time, std::uint16_t dos_date) {
    return DosDateTimeToDateTime(dos_time, dos_date);
}

void ClearGlobalOneTextStats() {
    Global_OneFilesStats = TSearchStatsRec{};
    // Otherwise a heading still open at the end of one text would carry over into the next.
    Global_in_heading = false;
}

void CopyAChunkTextStats(const TSearchStatsRec& chunk) {
    // Adds to the totals instead of replacing them. The length of number bounds the loop for all
    // three arrays, so position and out_of must be at least as long.
    for (std::size_t i = 0; i < chunk.number.size(); ++i) {
        Global_OneFilesStats.number[i] += chunk.number[i];
        Global_OneFilesStats.position[i] += chunk.position[i];
        Global_OneFilesStats.out_of[i] += chunk.out_of[i];
    }
}

void Yikes() {}
void Yikes(std::int32_t) {}
void Unfinished() {}
bool testing() {
    return true;
}

// ---------------------------------------------------------------------------
// Timelines

const std::array<UnicodeString, 12> TimeLinePlotbaseStr = {
    u"unknown", u"millennia", u"centuries", u"decades",    u"years",  u"months",
    u"weeks",   u"days",      u"hours",     u"data field", u"custom", u"spare"};

TDateTimeDetailsRec JulianDateDetails(std::int32_t period, const TTimeLineDataRec& timeline) {
    // At least one period, so that the width is never divided by 0.
    const double periods = std::max<double>(timeline.periods, 1);
    const double width = (timeline.finish_date - timeline.start_date) / periods;
    // Periods count from 1, and this is the middle of the one asked for. With dates from 0 to 100
    // in 4 periods the width is 25, so period 1 gives 12.5 and period 4 gives 87.5.
    const double middle = timeline.start_date + (2.0 * period - 1) * width / 2;
    TDateTimeDetailsRec r;
    r.period_mid = JulianDateRoutines::JulianDateToYearMonthDayRemovingConst(middle);
    // Start and end begin as copies of the middle, so each case below sets only the fields that
    // differ.
    r.period_start = r.period_mid;
    r.period_end = r.period_mid;
    const std::int32_t year = r.period_mid.year;
    switch (timeline.plotbasis) {
    case tlpb_millennia:
    case tlpb_centuries:
    case tlpb_decades: {
        const std::int32_t span = timeline.plotbasis == tlpb_millennia   ? 1000
                                  : timeline.plotbasis == tlpb_centuries ? 100
                                                                         : 10;
        // Integer division cuts the year down to the first of its span: 1987 gives 1980 to 1989
        // for decades and 1900 to 1999 for centuries.
        r.period_start.year = year / span * span;
        r.period_end.year = r.period_start.year + span - 1;
        break;
    }
    case tlpb_years:
        r.period_start.month = 1;
        r.period_end.month = 12;
        break;
    case tlpb_months:
    case tlpb_weeks:
        r.period_start.day = 1;
        // The year is needed because February's length depends on it: 29 days in 2024, 28 in 2023.
        r.period_end.day = JulianDateRoutines::DaysInYearMonth(year, r.period_mid.month);
        break;
    // Other bases, such as days and hours, keep start and end equal to the middle.
    default:
        break;
    }
    return r;
}

UnicodeString JulianDateStrFromTimelineData(std::int32_t period, const TTimeLineDataRec& timeline,
                                            bool abbreviated) {
    const double periods = std::max<double>(timeline.periods, 1);
    const double width = (timeline.finish_date - timeline.start_date) / periods;
    // The same middle as in JulianDateDetails; change both together, or the label and the details
    // of a period will name different dates.
    const double middle = timeline.start_date + (2.0 * period - 1) * width / 2;
    return JulianDateRoutines::JulianToStringRemovingConst(timeline.plotbasis, abbreviated, middle);
}

bool Developer_Copy() {
    const char* value = std::getenv("KORVANE_DEVELOPER_COPY");
    // A variable that is set but empty counts as not set; any other value, even "0", switches this
    // on.
    return value != nullptr && value[0] != '\0';
}

} // namespace kn

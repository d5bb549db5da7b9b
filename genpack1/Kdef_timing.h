// Timing, index-file housekeeping, measurement units, word-number records and
// the rest of the run-wide state of Kdef; the timeline periods of Kdef.
//
// Part of Kdef: included at the end of Kdef.h; include Kdef.h.
#pragma once

#include "genpack1/DLL_utils.h"
#include "genpack1/JulianDateRoutines.h"
#include "genpack1/Kdef.h"
#include "genpack1/basic_types.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace kn {

// Word-number records: the low 28 bits hold a word number, the top four bits
// mark what follows the word.
using TTypeRecArray = std::vector<std::uint32_t>;
using TTypeRecArrayArray = std::vector<TTypeRecArray>;

extern UnicodeString Global_FailureMessage;
extern bool Global_run_without_error_messages;
extern bool Global_FirstKeypress;
extern bool Global_ExcelOverloadNotified;
// Switches for features not yet released; false in the delivered system.
extern bool Global_Developer_version;
extern bool Global_Reserved_For_Next_version;
extern bool Global_Busy_Dont_Show_Data;
extern std::int32_t Global_temp_int;
// Set while a settings window fills its controls, so that their change
// handlers do not write back.
extern bool Global_BusySetting_Components;
extern bool Global_ShellCloseDown;
// Set by the standard message dialogs when a dialog closed by itself.
extern bool Global_TimedOut;
extern bool Global_tempFalse;
extern bool Global_batch_mode;
// The stopwatch's start.
extern TDateTime Global_StartTime;
// The text statistics summed over the chunks of the text in hand (each
// thread reads its own text).
extern thread_local TSearchStatsRec Global_OneFilesStats;
extern TIgnore_tag Global_Blank_ignoreTags;
extern std::array<Tlibrary_rec, 18> Global_LibraryRecs;
// Which of the lemma, match, stop and relation lists are loaded
// (a TLemmaMatchStopArray of LemmaStopMatchTypes.h).
extern std::array<std::uint8_t, 4> Global_stopLemmaMatchLoaded;
extern std::int32_t Global_MessageHelpCtx;
// The help routine the standard message dialogs call for their Help button,
// given the message's help-context number. The dialogs take the same type.
using THelpProc = std::function<void(std::int32_t help_context)>;
extern THelpProc Global_HelpProc;
// How long the last computation of each list type took.
extern std::array<TDateTime, 43> Global_process_times;

extern bool autosearch_confirm;
extern bool mask_wanted;
extern bool whole_word_search;
extern bool utter_bollocks;
extern bool digraph_sorting;
extern bool go_now;
extern bool indexing_devodore;
extern bool no_check_exit;
extern bool reverse_sorting;
inline constexpr char16_t default_tag_translation_starter = u'&';
inline constexpr char16_t default_tag_switch_off = u'/';

// The clock the stopwatch reads; nullptr restores Now. Tests install their own.
using TTimingClock = TDateTime (*)();
void SetTimingClock(TTimingClock clock);

void StartTiming();
// Days since Global_StartTime; with `restart` the stopwatch starts again.
TDateTime ElapsedTime(bool restart);
std::int32_t SecondsSinceGlobalStartTime();
// total x elapsed / done - elapsed, in days; infinite or undefined when
// nothing is done.
TDateTime EstimateOfTimeRemaining(std::int32_t done, std::int32_t total);
// "~ 1h 5m to go", "~ 2m to go", "~ 7s to go"; empty when there is no estimate.
UnicodeString MessageOfEstimatedTimeRemaining(std::int32_t done, std::int32_t total);

// Copies each index file of `file_name` that exists to its backup name.
void TryToBackupIndexFiles(const UnicodeString& file_name);
// Deletes each index file of `file_name` that exists.
void TryToDeleteIndexFiles(const UnicodeString& file_name);
// True when the program's folder is on a network file system.
bool Network_Copy();

std::int32_t PixelWidth(TScreenMeasurementUnits units, float length);
std::int32_t FloatToPixels(std::int32_t pixels_per_inch, TScreenMeasurementUnits units, float length);
float PixelsToFloat(std::int32_t pixels, std::int32_t pixels_per_inch, TScreenMeasurementUnits units);
float Inches_To_ScreenMeasurementUnits(TScreenMeasurementUnits units, float inches);
float Cm_To_ScreenMeasurementUnits(TScreenMeasurementUnits units, float centimetres);
float MM_To_ScreenMeasurementUnits(TScreenMeasurementUnits units, float millimetres);
float DefaultMarginForUnits(TScreenMeasurementUnits units);
float ScreenMeasurementUnitsToInches(TScreenMeasurementUnits units);
UnicodeString ScreenMeasurementUnitsToStr(TScreenMeasurementUnits units);

bool TypeRecIsTextEnd(std::uint32_t rec);
bool TypeRecIsParaHeadEnd(std::uint32_t rec);
bool TypeRecIsSentEnd(std::uint32_t rec);
bool TypeRecIsPunctEnd(std::uint32_t rec);
std::uint32_t TypeRecWithoutTextMarker(std::uint32_t rec);
bool TypeRecIsUnmarked(std::uint32_t rec);

// DOS (zip and FAT) time and date fields to a date-time.
TDateTime LastModTimeAndDateToDateTime(std::uint16_t dos_time, std::uint16_t dos_date);

void ClearGlobalOneTextStats();
void CopyAChunkTextStats(const TSearchStatsRec& chunk);

// Placed where an unexpected state is met or a feature is not finished; they
// do nothing.
void Yikes();
void Yikes(std::int32_t code);
void Unfinished();
// Answers true; a switch that debugging builds of a caller may test.
bool testing();

// ---------------------------------------------------------------------------
// Timelines

// The names of the timeline bases, by TTimeLinePlotbase.
extern const std::array<UnicodeString, 12> TimeLinePlotbaseStr;

// Declared with the grid data (Kdef_griddata.h), which may still be on its
// way in when this part is read.
struct TTimeLineDataRec;
struct TDateTimeDetailsRec;

// The start, middle and end of period `period` (from 1) of a timeline.
TDateTimeDetailsRec JulianDateDetails(std::int32_t period, const TTimeLineDataRec& timeline);
// The text of the middle of that period.
UnicodeString JulianDateStrFromTimelineData(std::int32_t period, const TTimeLineDataRec& timeline,
                                            bool abbreviated);

// The developer-copy flag: set while KORVANE_DEVELOPER_COPY is not empty. A
// developer's or a test's copy never asks the update server anything.
bool Developer_Copy();

} // namespace kn

// The sub-corpus builder, without a window: the period of a text's date, the
// sub-corpus file it goes to and the date that file gets, the marker lines
// round each text, and the adding of one text to its sub-corpus file.
#pragma once

#include "genpack1/JulianDateRoutines.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <unordered_map>

namespace kn::subcorpora {

// The period of a date for a kind of timeline basis ("1995", "2025_Week_00",
// ...); empty for the kinds that name none (millennia, centuries and the
// others without a table entry).
UnicodeString PeriodName(TTimeLinePlotbase kind, TDateTime date);
// The date within its period that the sub-corpus file of `date` is given.
TDateTime PeriodFileDate(TTimeLinePlotbase kind, TDateTime date);

UnicodeString StartMarker(std::int32_t text_number);
UnicodeString EndMarker(std::int32_t text_number);
UnicodeString FirstAmalgamationLine(std::u16string_view kind_name);
UnicodeString LaterAmalgamationLine(std::u16string_view kind_name);
UnicodeString FileNameLine(std::u16string_view file_name);

// The folder of a kind's sub-corpus files within the results folder.
UnicodeString OutputFolder(const UnicodeString& results_folder, TTimeLinePlotbase kind);

// One build: the sub-corpus files written so far and the number of texts
// each holds. A file met for the first time in a build is written anew, so
// a second build gives the same files, not doubled ones.
class TSubCorpusBuilder {
public:
    TSubCorpusBuilder(UnicodeString results_folder, TTimeLinePlotbase kind);

    // Adds the text of that file, dated `date`, to its period's sub-corpus
    // file and dates that file. An empty text or a date without a period
    // adds nothing. Raises the platform's error when the text cannot be
    // read or the sub-corpus file cannot be written.
    void AddOneFile(const UnicodeString& file_name, TDateTime date);
    std::int32_t FilesWritten() const { return static_cast<std::int32_t>(texts_in_file_.size()); }

private:
    UnicodeString results_folder_;
    TTimeLinePlotbase kind_;
    std::unordered_map<UnicodeString, std::int32_t> texts_in_file_;
};

} // namespace kn::subcorpora

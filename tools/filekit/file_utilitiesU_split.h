// The rules of the "Splitter" page apart from the window: the separator as
// typed turned into its fixed head, its fixed tail and its wildcard test, and
// the cutting of one file into numbered pieces at its separator lines.
#pragma once

#include "genpack1/file_utils.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <functional>

namespace kn::file_utilities {

// A typed separator in the search-word notation: "^" a letter, "#" a number,
// "?" a letter, digit or punctuation mark, "*" anything from there on; a
// wildcard in double quotes stands for itself.
struct TSplitSeparator {
    UnicodeString typed;
    // The typed text with its wildcards as work characters (below 32).
    UnicodeString translated;
    // What comes before the first wildcard.
    UnicodeString prefix;
    // The plain characters after the first wildcard, which must occur
    // somewhere in a separator line.
    UnicodeString rest;
};
TSplitSeparator TranslatedSeparator(const UnicodeString& typed);

// What the typed separator lacks, one line, or empty when it will do.
UnicodeString SeparatorProblem(const UnicodeString& typed);

// Whether the line starts with the separator and passes its wildcards.
bool IsSeparatorLine(std::u16string_view line, const TSplitSeparator& separator);

struct TSplitSettings {
    // The folder given as "files to split"; each file's sub-folder below it
    // is repeated below the destination.
    UnicodeString source_folder;
    UnicodeString destination;
    TSplitSeparator separator;
    bool split_after = true;
    bool bracket_first_line = true;
    std::int32_t title_lines = 0;
    std::int32_t min_lines = 5;
    std::int32_t max_lines = 30000;
};

// Cuts one file at a time; the per-file state lives between SplitOneFile and
// the WriteSplitPiece calls it makes.
class TTextSplitter {
public:
    explicit TTextSplitter(TSplitSettings settings) : settings_(std::move(settings)) {}

    // Told every 10,000 lines: the line reached and the file's line count.
    std::function<void(std::int32_t line, std::int32_t lines)> LineProgress;

    // Writes the pieces of the file into its own folder below the
    // destination and adds its result lines; the number of pieces written.
    // Raises the reading or writing error of the file.
    std::int32_t SplitOneFile(const UnicodeString& file, TStringList& results);

    // The folder the pieces of a file go to.
    UnicodeString OutputFolder(const UnicodeString& file) const;

private:
    // Lines first to last (0-based, inclusive) of the current file as the
    // next piece.
    void WriteSplitPiece(const UnicodeString& folder, std::int32_t first, std::int32_t last,
                         TStringList& results);
    // After a written piece the next one starts past empty lines.
    std::int32_t NextNonEmpty(std::int32_t line) const;
    bool WithinLimits(std::int32_t lines) const;

    TSplitSettings settings_;
    TPossiblyDodgyTextStringlist lines_;
    bool unicode_out_ = false;
    UnicodeString title_;
    std::int32_t pieces_ = 0;
};

} // namespace kn::file_utilities

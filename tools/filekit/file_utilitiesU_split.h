// The rules of the "Splitter" page apart from the window: the separator as
// typed turned into its fixed head, its fixed tail and its wildcard test, and
// the cutting of one file into numbered pieces at its separator lines.
#pragma once

#include "genpack1/file_utils.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"
#include "tools/filekit/file_utilitiesU_split_text.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// The piece folder's name for a file: its name with the dots of its stem
// left out and the extension kept apart ("corpus.big.txt" gives
// "corpusbig_txt"), so that "ab.txt" and "abt.xt" do not meet.
UnicodeString PieceFolderName(const UnicodeString& file_name);

// Cuts one file at a time; the per-file state lives between SplitOneFile and
// the WriteSplitPiece calls it makes.
//
// A run's pieces last as a whole, not one by one: each file's pieces go into
// a folder the run makes for it (never one that exists: "name (2)" then),
// as new files, and Finish makes them all durable with one sync of each
// folder's file system and of each folder. A run that fails calls Discard,
// which removes every piece and folder it made.
class TTextSplitter {
public:
    explicit TTextSplitter(TSplitSettings settings) : settings_(std::move(settings)) {}
    TTextSplitter(const TTextSplitter&) = delete;
    TTextSplitter& operator=(const TTextSplitter&) = delete;

    // Told every 10,000 lines: the line reached and the file's line count.
    std::function<void(std::int32_t line, std::int32_t lines)> LineProgress;

    // Writes the pieces of the file into its own folder below the
    // destination and adds its result lines; the number of pieces written.
    // Raises the reading or writing error of the file.
    std::int32_t SplitOneFile(const UnicodeString& file, TStringList& results);

    // The folder the pieces of a file go to when no entry has that name;
    // else the first free "folder (n)" from 2 on.
    UnicodeString OutputFolder(const UnicodeString& file) const;
    // The folder the last file's pieces went to; empty when it had none.
    const UnicodeString& PieceFolder() const { return piece_folder_; }

    // Makes the pieces written so far durable; empty when they are, else why
    // not (the pieces stay until Discard).
    UnicodeString Finish();
    // Removes every piece and folder this splitter made.
    void Discard();

private:
    // The piece folder of the current file, made at its first piece.
    const UnicodeString& ClaimPieceFolder();
    void WritePieceFile(const UnicodeString& name, const std::string& bytes);

    // Lines first to last (0-based, inclusive) of the current file as the
    // next piece, in the file's piece folder.
    void WriteSplitPiece(std::int32_t first, std::int32_t last, TStringList& results);
    // After a written piece the next one starts past empty lines.
    std::int32_t NextNonEmpty(std::int32_t line) const;
    bool WithinLimits(std::int32_t lines) const;

    TSplitSettings settings_;
    TSplitSourceText lines_;
    bool unicode_out_ = false;
    UnicodeString title_;
    std::int32_t pieces_ = 0;
    UnicodeString wanted_folder_;
    UnicodeString piece_folder_;
    // What this splitter made, in the order made.
    std::vector<std::string> made_folders_;
    std::vector<std::string> made_pieces_;
};

} // namespace kn::file_utilities

// The junk-file check of the corpus checker: flags the files of a corpus
// that are damaged or are no running text.
//
// Two tests are made on each file. The size test compares the text that
// loads from the file with the file's size: binary content, zero bytes or an
// unexpected encoding load as a text much shorter than the file. The digraph
// test (on request) compares the frequencies of letter pairs in the file
// with those of known good reference files.
//
// Everything runs on the user-interface thread: the detector yields before
// each file and at every letter counted, and tests `processing` before each
// file, so that a stop command can end a run between files.
#pragma once

#include "genpack1/Useful_classes.h"
#include "genpack1/basic_types.h"
#include "platform/rtl/text_decoding.h"
#include "tools/corpuslint/DigraphTree.h"

#include <cstddef>
#include <cstdint>

namespace kn {

// A verdict: the text attached to a flagged file's line.
// How a checked file was written: what its size is weighed against.
struct TCheckedTextForm {
    TextFileEncoding encoding = TextFileEncoding::EightBit;
    std::size_t mark_length = 0;
};

class TWideStringHolder {
public:
    explicit TWideStringHolder(UnicodeString text) : data(std::move(text)) {}
    UnicodeString data;
};

// Flagged files by full name, each owning the holder of its verdict.
class TCrapFileWideStringlist : public TOwningStringlist<TWideStringHolder> {
public:
    // The verdict of line i; empty for a bad index.
    UnicodeString Verdict(std::int32_t i) const;
};

class TFileCrapDetector {
public:
    TFileCrapDetector();
    TFileCrapDetector(const TFileCrapDetector&) = delete;
    TFileCrapDetector& operator=(const TFileCrapDetector&) = delete;

    // The file being checked (built and freed per file) and the reference.
    sample_array sample;
    sample_array ref;
    bool reference_setup = false;
    TProgressChangedFunct OnPercent;
    TProgressChangedFunct OnPercent2;
    // The differing digraphs of the last comparison, by direction.
    UnicodeString too_many_str;
    UnicodeString too_few_str;
    // True while a check runs; clearing it stops the check before the next
    // file.
    bool processing = false;
    // The min_freq of both profiles.
    std::int32_t min_digraphs = 10;
    // How far, in thousandths, a digraph's relative frequency may differ.
    std::int32_t digraph_frequency_variation_per_mille = 15;
    // The largest share, in percent, of differing digraphs a file may have.
    std::int32_t digraph_percent_fail_allowed = 20;
    // The verdicts of the last check.
    TCrapFileWideStringlist weird_files;

    // One full file name a line; builds the reference and, when that fails,
    // says so (naming `text`).
    void SetReferenceFiles(const UnicodeString& text);
    const TStringList& ReferenceFiles() const { return fReferenceFiles; }
    // False (with the messages shown) when a reference file is missing or
    // the files hold no digraph.
    bool BuildReference();

    // Checks every file of the list; the digraph test only when
    // `thoroughly`. Verdicts are left in weird_files.
    void CheckForCrap(TFolderEfficientFileStringlist& files, bool thoroughly,
                      const TProgressChangedFunct& AOnPercent, const TProgressChangedFunct& AOnPercent2);

    // The share of differing digraphs between a file's profile and the
    // reference's, filling too_many_str and too_few_str; 0 when the file's
    // result list is empty. May exceed 1.
    double ShareOfDifferingDigraphs(const sample_array& file_profile, const sample_array& reference);

    // The size test's verdict for a file of `size` bytes ("" when it passes).
    static UnicodeString SizeVerdict(std::int64_t size, const UnicodeString& text,
                                     const TCheckedTextForm& form);

private:
    bool TextFailsDigraphCheck(const UnicodeString& text, UnicodeString& verdict);
    TStringList fReferenceFiles;
};

// A file's text as the check reads it: decoded as every text file is
// (DecodeTextFile), ended at its first zero unit, every line followed by
// CR LF, upper-cased. `form` tells how it was written. False when the file
// cannot be read.
bool LoadTextForCheck(const UnicodeString& file_name, UnicodeString& text, TCheckedTextForm& form);

} // namespace kn

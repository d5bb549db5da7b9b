// The text joiner: the texts of a folder tree appended to fewer, larger
// joiner files, each text after an end-of-text line made from a marker
// whose "#" becomes the text's running number. A joiner file is closed and
// the next one begun when the next text would pass the maximum size
// (counted in the bytes written); or each folder gets one joiner file of
// its own. The destination may mirror the source's sub-folders.
//
// Texts are read as every text file is, and lines are written with CR LF in
// the form of the first text that is not 7-bit: UTF-16 (with its mark),
// UTF-8 (with the signature where that text had one) or the system's 8-bit
// code page; a later text is written in that form, and a UTF-8 or UTF-16
// text after 7-bit text alone makes the file UTF-8, so that no character is
// lost. An 8-bit joiner file that meets a text its code page cannot hold
// becomes UTF-8 as a whole, what it held already included. A joiner
// file is written through the safe file routine when the joiner moves on to
// another file or finishes, so a text counts as joined only once its joiner
// file was written; the texts that could not be written, and those that
// lost characters the code page lacks, are kept for the final report.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/text_decoding.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kn {

struct TJoinerSettingsRec {
    UnicodeString base_output_dir;
    UnicodeString base_input_dir;
    UnicodeString filemask = u"*.*";
    // The end-of-text marker; each "#" becomes the text's number.
    UnicodeString eot;
    // The largest joiner file, in bytes.
    std::int32_t max_size = 0;
    bool create_same_structure = false;
    bool one_file_per_folder = false;
    bool sub_folders_too = false;
};

struct TJoinerFolderRec {
    // The bytes written into the current joiner file so far.
    std::int32_t create_bytes = 0;
    std::int32_t create_file_num = 0;
    UnicodeString create_filename;
};

// The form the current joiner file is written in.
struct TJoinerForm {
    TextFileEncoding encoding = TextFileEncoding::Utf8;
    // The file holds text (on disk or still to be written).
    bool holds_bytes = false;
    // What it holds is 7-bit text alone, open to the next text's form.
    bool seven_bit = false;
    // The file begins with a mark (written before its first text).
    bool mark = false;
    // The file holds text on disk, and that 8-bit text is to be rewritten
    // as UTF-8 before the pending bytes are appended.
    bool on_disk = false;
    bool recode_disk_text = false;
};

// A text that was not written, and the joiner file it was meant for.
struct TJoinerFailure {
    UnicodeString text;
    UnicodeString joiner_file;
};

class TFileJoiner {
public:
    explicit TFileJoiner(const UnicodeString& abase_output_dir);
    // Writes the joiner file under way (see Finish).
    ~TFileJoiner();
    TFileJoiner(const TFileJoiner&) = delete;
    TFileJoiner& operator=(const TFileJoiner&) = delete;

    // Begins joiner file number n in the current folder.
    void StartJoinerFile(std::int32_t n);
    // Prepares the destination folder of a source folder, and begins its
    // file 0.
    void CreateDirStructure(const UnicodeString& source_folder);
    // Appends one text (a file, or a zip member by the zip-path convention);
    // nothing happens when it is not there.
    void AddToJoinerFile(const UnicodeString& filename);
    // Writes the joiner file under way; the failures are complete afterwards.
    void Finish();

    // The texts appended so far in this join (the running number).
    std::int32_t joiner_files_handled = 0;
    TJoinerSettingsRec joiner_settings;

    // Texts counted but not written, and texts joined with characters lost.
    const std::vector<TJoinerFailure>& NotWritten() const { return not_written_; }
    const std::vector<UnicodeString>& LostCharacters() const { return lost_characters_; }
    // Texts that are in a written joiner file.
    std::int32_t TextsJoined() const {
        return joiner_files_handled - static_cast<std::int32_t>(not_written_.size());
    }

private:
    void WritePending();
    static TJoinerForm FormOfExisting(const UnicodeString& name);
    void ChooseFormFor(const DecodedTextFile& text, bool text_seven_bit);
    // The end-of-text line and the text's lines in the file's form.
    std::string JoinedBytes(const DecodedTextFile& text, const TStringList& lines, bool& lost);
    // An 8-bit joiner file becomes UTF-8: the bytes pending now, and those
    // on disk when it is written.
    void TurnEightBitFileToUtf8();

    bool has_saved = false;
    UnicodeString current_filename;
    UnicodeString current_folder;
    TJoinerFolderRec current_joiner_rec;

    // The bytes still to be appended to the current joiner file, and the
    // texts they hold.
    std::string pending_;
    std::vector<UnicodeString> pending_texts_;
    UnicodeString pending_file_;
    TJoinerForm form_;
    std::vector<TJoinerFailure> not_written_;
    std::vector<UnicodeString> lost_characters_;
};

} // namespace kn

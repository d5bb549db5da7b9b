// The lines of a source text as the viewer shows them, with where each line
// began in the text as read, so that a hit known by its place in the file
// can be found among the viewer's characters. No user interface here.
#pragma once

#include "genpack1/file_utils.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace kn {

class TKNSourceTextFileStringList : public TStringList {
public:
    explicit TKNSourceTextFileStringList(uint32_t ALanguage);

    void SetLanguage(uint32_t lcid) { fLCID = lcid; }
    uint32_t Language() const { return fLCID; }

    // Notes whether the name ends in ".KNencrypted", then reads the file.
    // A file that cannot be opened raises EFOpenError.
    void LoadFromFile(std::u16string_view file_name, TTextEncoding encoding = teDefault) override;
    // Reads the whole stream as text (8-bit text in the language's code page)
    // and splits it into lines. A stream of 3 bytes or less, or one that is
    // not text (a zip or word-processor file), gives no lines.
    void LoadFromStream(TStream& stream, TTextEncoding encoding = teDefault) override;

    // The viewer's character position of a byte offset in the file.
    int32_t RichedCharacterPosition(int64_t FileByte) const;

    // Splits a zero-terminated text into lines: CR LF, CR alone and LF alone
    // each end a line; every further break of a run adds an empty line; a
    // final break adds no empty last line.
    void SplitIntoLines(const char16_t* text);

    // Entry k: the offset just after the (k+1)-th line break of the text as
    // read, in characters, or in bytes (characters x 2) for UTF-16 text.
    std::vector<int32_t> source_text_para_starts;
    uint32_t fLCID;
    bool encrypted = false;
    // At least one carriage return was met.
    bool windows_format = false;
    TKNFileFormat OriginalTextFormat = fc_Unknown;

private:
    // Whether break k was a CR LF pair: only the CR of such a pair stands in
    // the file without a position of its own in the viewer.
    std::vector<bool> pair_break_;
    // The UTF-16 text began with its two-byte mark.
    bool utf16_mark_ = false;
};

// The first TAB-separated field of the line that names an existing file,
// else empty.
UnicodeString FilenamePartOfLine(std::u16string_view line);

} // namespace kn

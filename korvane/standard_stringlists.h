// The string list of the suite's small editable text files: one entry a
// line, written after a fixed first line and a header of comment lines;
// empty lines and lines beginning with ";" or "[" are comments and are
// dropped when the file is read back.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <string_view>

namespace kn {

class TStandardStringlist : public TStringList {
public:
    TStandardStringlist() = default;

    // Nothing for an empty name or a missing file; otherwise the file's
    // lines (a byte-order mark decides the encoding) less the comments.
    // Reading errors pass through.
    void LoadFromFile(std::u16string_view file_name, TTextEncoding encoding = teDefault) override;
    // Nothing for an empty list; otherwise "; KORVANE TOOLS", the header and
    // the entries in the system's 8-bit code page, replacing the file.
    // Writing errors pass through.
    void SaveToFile(std::u16string_view file_name, TTextEncoding encoding = teDefault) const override;

    // "; Use ; or [ to start a comment line", for headers.
    static UnicodeString StandardSyntaxAdvice();
    static bool IsCommentLine(std::u16string_view line);

    UnicodeString SaveFolder;
    UnicodeString SaveFilename;
    // Written unchanged after the first line; its lines should begin with
    // ";" or "[" to read back as comments.
    UnicodeString Header;
    bool Modificado = false;
};

} // namespace kn

// The suite's reader of rich-text (RTF) documents, the counterpart of
// TRtfWriter: text with its paragraphs and tabs, bold, italic and underline,
// colours from the colour table, sizes, fonts from the font table, 8-bit
// characters in the document's or the font's code page, Unicode characters,
// and HYPERLINK fields as links with their targets. Font and colour tables
// are read; other groups marked as optional ("\*"), pictures and objects are
// skipped.
//
// A document comes from someone else: the reader never recurses, stops at a
// nesting depth limit and checks every length against what is left, so a
// damaged file gives the text read before the damage, never a crash.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace kn {

// One stretch of text in one format.
struct TRtfRun {
    UnicodeString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // 0xRRGGBB, when the text has a colour other than the automatic one.
    bool has_colour = false;
    std::uint32_t colour = 0;
    // Empty: the reader's default font.
    UnicodeString font;
    // Points; 0 for the default size.
    double size = 0;
    // The target of the HYPERLINK field the text shows; empty for none.
    UnicodeString link;

    bool SameFormat(const TRtfRun& other) const;
};

struct TRtfDocument {
    // Paragraph and line breaks are "\n" in the runs' text.
    std::vector<TRtfRun> runs;
    // False when reading stopped early (too deep a nesting, a cut length).
    bool complete = true;

    UnicodeString PlainText() const;
};

class TRtfReader {
public:
    // Groups nested deeper than this end the reading.
    static constexpr int kMaxDepth = 256;

    // An RTF text whose characters are the document's bytes (as a file is
    // read into characters one byte each), or a text already in UTF-16.
    TRtfDocument Read(std::u16string_view rtf) const;
    // A file's bytes.
    TRtfDocument ReadBytes(std::string_view bytes) const;
    // A file; an empty document when it cannot be read.
    TRtfDocument ReadFile(const UnicodeString& file_name) const;
};

} // namespace kn

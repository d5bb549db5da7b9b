/*
 * Builds an RTF document in two halves: formatting calls and text append to one body string as
 * they come, while fonts and colours are collected in tables beside it. Document joins the halves
 * at the end, tables first, since the control words in the body refer to fonts and colours by
 * table index. Entries are therefore only appended, so an index already written into the body
 * stays right.
 */
#include "suite/rtf_writer.h"

#include "platform/rtl/safe_file.h"

#include <algorithm>
#include <cmath>

namespace kn {

namespace {

// Linear search, then append. With two entries in the table, the first gives 0 and a value not yet
// there gives 2.
template <typename T> size_t IndexAdding(std::vector<T>& table, const T& value) {
    auto it = std::find(table.begin(), table.end(), value);
    if (it == table.end()) {
        table.push_back(value);
        return table.size() - 1;
    }
    return static_cast<size_t>(it - table.begin());
}

} // namespace

std::string RtfEscaped(const UnicodeString& text) {
    std::string out;
    for (char16_t c : text) {
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (c >= 0x80) {
            // "?" is what a reader without Unicode shows instead.
            out += "\\u" + std::to_string(static_cast<std::int16_t>(c)) + "?";
        }
    }
    return out;
}

TRtfWriter::TRtfWriter(const UnicodeString& default_font) : fonts_{default_font} {}

void TRtfWriter::Control(const std::string& word) {
    // The space ends the control word and is not part of the text.
    body_ += "\\" + word + " ";
}

void TRtfWriter::SetFont(const UnicodeString& name) {
    Control("f" + std::to_string(IndexAdding(fonts_, name)));
}

void TRtfWriter::SetFontSize(double points) {
    // Half points, rounded: 10.5 gives fs21. Sizes under 0.5, zero and negative ones included,
    // give fs1.
    Control("fs" + std::to_string(std::lround(std::max(points, 0.5) * 2)));
}

std::string TRtfWriter::ColourControl(const std::string& word, TColor colour) {
    if (colour < 0 || colour > 0xFFFFFF)
        return word + "0";
    // The suite's colours hold red in the low byte.
    const auto c = static_cast<std::uint32_t>(colour);
    // Swaps the outer bytes and leaves green in place: 0x0000FF, pure red, becomes 0xFF0000.
    const std::uint32_t rgb = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    // One more than the vector's index, because the table in the document opens with an empty
    // entry 0.
    return word + std::to_string(IndexAdding(colours_, rgb) + 1);
}

void TRtfWriter::SetColour(TColor colour) {
    Control(ColourControl("cf", colour));
}

void TRtfWriter::SetBackground(TColor colour) {
    Control(ColourControl("cb", colour));
}

void TRtfWriter::SetBold(bool on) {
    Control(on ? "b" : "b0");
}

void TRtfWriter::SetItalic(bool on) {
    Control(on ? "i" : "i0");
}

void TRtfWriter::SetUnderline(bool on) {
    Control(on ? "ul" : "ulnone");
}

void TRtfWriter::SetStrikeOut(bool on) {
    Control(on ? "strike" : "strike0");
}

void TRtfWriter::AddText(const UnicodeString& text) {
    size_t start = 0;
    // Goes one step past the last character, so the closing stretch is flushed by the same code as
    // one ended by a tab or break.
    for (size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (!end && text[i] != u'\t' && text[i] != u'\n' && text[i] != u'\r') {
            continue;
        }
        if (i > start) {
            body_ += RtfEscaped(text.substr(start, i - start));
            has_text_ = true;
        }
        if (!end) {
            // An LF right after a CR adds nothing: CRLF gives one break, two LFs give two.
            if (text[i] == u'\t') {
                AddTab();
            } else if (!(text[i] == u'\n' && i > 0 && text[i - 1] == u'\r')) {
                AddParagraph();
            }
        }
        start = i + 1;
    }
}

void TRtfWriter::AddTab() {
    Control("tab");
    has_text_ = true;
}

void TRtfWriter::AddParagraph() {
    body_ += "\\par\r\n";
    has_text_ = true;
}

std::string TRtfWriter::Document() const {
    std::string out = "{\\rtf1\\ansi\\deff0{\\fonttbl";
    for (size_t i = 0; i < fonts_.size(); ++i) {
        out += "{\\f" + std::to_string(i) + "\\fnil " + RtfEscaped(fonts_[i]) + ";}";
    }
    out += "}{\\colortbl;";
    for (std::uint32_t rgb : colours_) {
        out += "\\red" + std::to_string(rgb >> 16) + "\\green" + std::to_string((rgb >> 8) & 0xFF) +
               "\\blue" + std::to_string(rgb & 0xFF) + ";";
    }
    out += "}\r\n" + body_ + "}";
    return out;
}

bool TRtfWriter::SaveToFile(const UnicodeString& file_name) const {
    return !file_name.empty() && SafeReplaceFile(file_name, Document());
}

} // namespace kn

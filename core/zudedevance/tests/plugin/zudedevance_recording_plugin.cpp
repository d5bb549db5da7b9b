// A line filter for the zudedevance tests that keeps every line and writes
// each call's seven arguments, one call a line, to the file named by
// KN_ZUDEDEVANCE_PLUGIN_RECORD (nothing is written when it is not set):
//   line<TAB>midpoint<TAB>length<TAB>byte position<TAB>LCID<TAB>flag<TAB>file
// Texts go out as UTF-8 (the 8-bit line byte for byte), numbers in decimal.
#include "core/zudedevance/zudedevance_plugin.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void AppendUtf8(std::string& out, const char16_t* text) {
    for (; *text != 0; ++text) {
        char32_t c = *text;
        if (c >= 0xD800 && c < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[1] - 0xDC00);
            ++text;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) const char16_t*
HandleZudedevanceLine(const char16_t* source_line, uint16_t hit_position, uint16_t hit_length,
                      uint32_t byte_position_in_file, uint32_t language_id, uint16_t is_unicode,
                      const char16_t* filename) {
    if (const char* record = std::getenv("KN_ZUDEDEVANCE_PLUGIN_RECORD")) {
        std::string out;
        if (is_unicode == KORVANE_ZUDEDEVANCE_PLUGIN_UTF16)
            AppendUtf8(out, source_line);
        else
            out += reinterpret_cast<const char*>(source_line);
        for (const unsigned long n :
             {static_cast<unsigned long>(hit_position), static_cast<unsigned long>(hit_length),
              static_cast<unsigned long>(byte_position_in_file), static_cast<unsigned long>(language_id),
              static_cast<unsigned long>(is_unicode)})
            out += '\t' + std::to_string(n);
        out += '\t';
        AppendUtf8(out, filename);
        out += '\n';
        if (std::FILE* f = std::fopen(record, "ab")) {
            std::fwrite(out.data(), 1, out.size(), f);
            std::fclose(f);
        }
    }
    return source_line;
}

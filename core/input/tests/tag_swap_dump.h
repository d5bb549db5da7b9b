/*
 * Writes the three lists as text under the headings keep, exclude and translate, each in list
 * order, with fixed fields as hex digits or decimal numbers and strings as UTF-8.
 */
#pragma once

// A text form of the three tag swap lists, field by field, so that a test and
// its partner process can compare what each side holds.

#include "core/input/my_TagSwapLists.h"
#include "platform/rtl/sysutils.h"

#include <cstring>
#include <string>

namespace kn {

// Puts the high half of each byte first, so 0x1F gives "1f", and follows the order of bytes in
// memory.
inline std::string FixedBytesHex(const void* p, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        const auto b = static_cast<const uint8_t*>(p)[i];
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The cast narrows the record to its fixed base part, since the raw bytes of string members hold
// pointers that differ between processes.
inline std::string DumpTags(const TStoredTagRec* const* tags, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += FixedBytesHex(static_cast<const TStoredTagFixedPart*>(tags[i]), sizeof(TStoredTagFixedPart)) +
               " " + Utf16ToUtf8(tags[i]->tag) + " | " + Utf16ToUtf8(tags[i]->description) + "\n";
    return out;
}

inline std::string DumpSwapLists(const TTagsToKeepList& keep, const TTagsToDeleteList& exclude,
                                 const TTagsToTranslateList& translate) {
    std::string out = "keep\n";
    for (int i = 0; i < keep.Count(); ++i) {
        // The local copy keeps the record alive while DumpTags, which expects an array of
        // pointers, reads it through p.
        const TStoredTagRec t = keep.Tag(i);
        const TStoredTagRec* p = &t;
        out += DumpTags(&p, 1);
    }
    out += "exclude\n";
    for (int i = 0; i < exclude.Count(); ++i) {
        const TStoredTagRec t = exclude.Tag(i);
        const TStoredTagRec* p = &t;
        out += DumpTags(&p, 1);
    }
    out += "translate\n";
    for (int i = 0; i < translate.Count(); ++i) {
        const TTranslateTagRec t = translate.Translation(i);
        out += std::to_string(t.short_form) + " " + std::to_string(t.short_C1) + " " +
               Utf16ToUtf8(t.long_form) + "\n";
    }
    return out;
}

} // namespace kn

#pragma once

// Texts in several scripts, and the copies of one text a test writes in
// each encoding a text or list file may have: every reader must give the
// same result for all of them.

#include "platform/rtl/ustring.h"
#include "platform/rtl/utf16_bytes.h"

#include <string>
#include <string_view>
#include <vector>

namespace kn::test_support {

// One short line in each script, English among them.
struct ScriptSample {
    const char* script;
    const char* line; // UTF-8
};

inline const std::vector<ScriptSample>& ScriptSamples() {
    static const std::vector<ScriptSample> samples = {
        {"english", "The old garden was quiet."}, {"cyrillic", "Старый сад был тих."},
        {"greek", "Ο παλιός κήπος ήταν ήσυχος."}, {"arabic", "كانت الحديقة القديمة هادئة."},
        {"chinese", "古老的花园很安静。"},        {"devanagari", "पुराना बगीचा शांत था।"},
    };
    return samples;
}

// One encoding of a copy: a short name for file names and messages, and
// the bytes of the text in it.
struct EncodedCopy {
    std::string encoding;
    std::string bytes;
};

// The copies of a UTF-8 text: UTF-8 without and with the signature, UTF-16
// little- and big-endian with their marks.
inline std::vector<EncodedCopy> EncodedCopies(std::string_view utf8) {
    const std::u16string text = Utf8ToUtf16(utf8);
    return {
        {"utf8", std::string(utf8)},
        {"utf8sig", "\xEF\xBB\xBF" + std::string(utf8)},
        {"utf16le", std::string(kUtf16LeMark) + Utf16LeBytes(text)},
        {"utf16be", "\xFE\xFF" + Utf16BeBytes(text)},
    };
}

} // namespace kn::test_support

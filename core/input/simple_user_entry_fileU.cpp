#include "core/input/simple_user_entry_fileU.h"

#include "genpack1/file_utils_folders.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

#include <string>

namespace kn {

namespace simple_user_entry_detail {
UnicodeString Trimmed(std::u16string_view s) {
    return Trim(s);
}
} // namespace simple_user_entry_detail

bool TSimpleUserTextFileReader::LoadedFromFile(const UnicodeString& filename) {
    if (!DriveAndFileExist(filename))
        return false;
    TFileStream stream(filename, fmOpenRead | fmShareDenyNone);
    return LoadedFromStream(stream);
}

bool TSimpleUserTextFileReader::LoadedFromStream(TStream& stream) {
    try {
        stream.SetPosition(0);
        const int64_t size = stream.Size();
        if (size <= 1)
            return false;
        std::string bytes(static_cast<size_t>(size), '\0');
        stream.ReadBuffer(bytes.data(), size);
        const auto b0 = static_cast<uint8_t>(bytes[0]), b1 = static_cast<uint8_t>(bytes[1]);
        const bool little = b0 == 0xFF && b1 == 0xFE, big = b0 == 0xFE && b1 == 0xFF;
        UnicodeString text;
        if (little || big) {
            text.resize(static_cast<size_t>((size - 2) / 2));
            for (size_t i = 0; i < text.size(); ++i) {
                const auto lo = static_cast<uint8_t>(bytes[2 + 2 * i]),
                           hi = static_cast<uint8_t>(bytes[3 + 2 * i]);
                text[i] = big ? char16_t(lo << 8 | hi) : char16_t(hi << 8 | lo);
            }
        } else {
            text = AnsiBytesToUnicode(bytes);
        }
        SplitUserEntries(text, little || big, [this](const UnicodeString& entry) { AddIfFormatOK(entry); });
        return true;
    } catch (const std::exception&) {
        throw Exception(u"TSimpleUserTextFileReader.LoadedFromStream");
    }
}

} // namespace kn

/*
 * Reads a whole file or stream into memory, decodes it in one go and hands its entries to the
 * derived list's AddIfFormatOK; the file route ends in the stream route, so both keep the same
 * rules.
 */
#include "core/input/simple_user_entry_fileU.h"

#include "genpack1/file_utils_folders.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/text_decoding.h"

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
        // Rewinds first because the size read next counts from byte 0, wherever the caller left
        // the stream.
        stream.SetPosition(0);
        const int64_t size = stream.Size();
        if (size <= 1)
            return false;
        std::string bytes(static_cast<size_t>(size), '\0');
        stream.ReadBuffer(bytes.data(), size);
        const DecodedTextFile decoded = DecodeTextFile(bytes);
        const bool wide =
            decoded.encoding == TextFileEncoding::Utf16LE || decoded.encoding == TextFileEncoding::Utf16BE;
        const UnicodeString& text = decoded.text;
        SplitUserEntries(text, wide, [this](const UnicodeString& entry) { AddIfFormatOK(entry); });
        return true;
    } catch (const std::exception&) {
        // An exception thrown by AddIfFormatOK is replaced here too, and entries handed over
        // before it are not taken back.
        throw Exception(u"TSimpleUserTextFileReader.LoadedFromStream");
    }
}

} // namespace kn

#pragma once

// The suite's UTF-16 strings handed to Qt, and Qt's strings taken back.

#include "platform/rtl/ustring.h"

#include <QString>
#include <string_view>

namespace kn {

inline QString ToQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline UnicodeString FromQString(const QString& text) {
    return UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

} // namespace kn

#pragma once

// The suite's UTF-16 strings handed to Qt.

#include <QString>
#include <string_view>

namespace kn {

inline QString ToQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace kn

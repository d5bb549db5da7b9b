#include "platform/rtl/exceptions.h"

#include <cstring>

namespace kn {

const char* Exception::what() const noexcept {
    try {
        what_ = Utf16ToUtf8(Message);
    } catch (...) {
        return "out of memory while converting an exception message";
    }
    return what_.c_str();
}

void RaiseLastOSError(int error_code) {
    char buffer[256];
    // The GNU strerror_r returns the text, which may not be in `buffer`.
    const char* text = strerror_r(error_code, buffer, sizeof buffer);
    throw EOSError(Utf8ToUtf16("System Error.  Code: " + std::to_string(error_code) + ".\n" + text),
                   error_code);
}

} // namespace kn

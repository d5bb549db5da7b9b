// The run-time exception classes the suite raises and catches by type.
#pragma once

#include "platform/rtl/ustring.h"

#include <exception>
#include <string>
#include <string_view>

namespace kn {

// Root of the suite's exceptions: a UTF-16 message, shown to the user as is.
class Exception : public std::exception {
public:
    explicit Exception(UnicodeString message) : Message(std::move(message)) {}
    explicit Exception(const char16_t* message) : Message(message) {}
    // Messages built from C library texts arrive in UTF-8.
    explicit Exception(std::string_view utf8_message) : Message(Utf8ToUtf16(utf8_message)) {}
    explicit Exception(const char* utf8_message) : Exception(std::string_view(utf8_message)) {}

    // The message in UTF-8, for logs and the terminal.
    const char* what() const noexcept override;

    UnicodeString Message;

private:
    mutable std::string what_;
};

// Each class below only names a kind of failure; all carry just the message.
#define KN_DECLARE_EXCEPTION(Name, Base)                                                                     \
    class Name : public Base {                                                                               \
    public:                                                                                                  \
        using Base::Base;                                                                                    \
    }

KN_DECLARE_EXCEPTION(EAbort, Exception);
KN_DECLARE_EXCEPTION(EStreamError, Exception);
KN_DECLARE_EXCEPTION(EReadError, EStreamError);
KN_DECLARE_EXCEPTION(EWriteError, EStreamError);
KN_DECLARE_EXCEPTION(EFileStreamError, EStreamError);
KN_DECLARE_EXCEPTION(EFOpenError, EFileStreamError);
KN_DECLARE_EXCEPTION(EFCreateError, EFileStreamError);
KN_DECLARE_EXCEPTION(EConvertError, Exception);
KN_DECLARE_EXCEPTION(EListError, Exception);
KN_DECLARE_EXCEPTION(EInvalidCast, Exception);

#undef KN_DECLARE_EXCEPTION

// A failed file operation; ErrorCode is the errno value (0 when unknown).
class EInOutError : public Exception {
public:
    EInOutError(UnicodeString message, int error_code = 0)
        : Exception(std::move(message)), ErrorCode(error_code) {}
    int ErrorCode;
};

// A failed system call; ErrorCode is the errno value.
class EOSError : public Exception {
public:
    EOSError(UnicodeString message, int error_code = 0)
        : Exception(std::move(message)), ErrorCode(error_code) {}
    int ErrorCode;
};

// Raises EOSError for errno `error_code` with the system's text for it.
[[noreturn]] void RaiseLastOSError(int error_code);

} // namespace kn

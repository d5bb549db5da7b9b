/*
 * Checks that exceptions hold their message as UTF-16, give it as UTF-8 through what(), and can be
 * caught by their base classes.
 */
#include "platform/rtl/exceptions.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(Exceptions, CarryTheMessageInUtf16AndGiveItInUtf8) {
    try {
        throw EReadError(u"Fichier \u00E9crit \U0001F600");
    } catch (const std::exception& e) {
        // The literal is split because a hex escape takes in every hex digit that follows: the "c"
        // of "crit" would become part of \xA9.
        EXPECT_STREQ(e.what(), "Fichier \xC3\xA9"
                               "crit \xF0\x9F\x98\x80");
    }
    // A narrow string is decoded as UTF-8, so the two bytes C3 A9 become one character.
    const Exception from_utf8("caf\xC3\xA9");
    EXPECT_EQ(from_utf8.Message, u"caf\u00E9");
}

TEST(Exceptions, AreCaughtThroughTheirBaseClasses) {
    EXPECT_THROW(throw EReadError(u"r"), EStreamError);
    EXPECT_THROW(throw EWriteError(u"w"), EStreamError);
    EXPECT_THROW(throw EFOpenError(u"o"), EFileStreamError);
    EXPECT_THROW(throw EFCreateError(u"c"), EStreamError);
    EXPECT_THROW(throw EConvertError(u"v"), Exception);
    EXPECT_THROW(throw EListError(u"l"), Exception);
    EXPECT_THROW(throw EInvalidCast(u"i"), Exception);
    EXPECT_THROW(throw EInOutError(u"io", 5), Exception);
}

TEST(Exceptions, OsErrorsKeepTheCodeAndTheSystemText) {
    try {
        RaiseLastOSError(ENOENT);
        // Reached only if nothing was thrown; without it the test would then pass unnoticed.
        FAIL();
    } catch (const EOSError& e) {
        EXPECT_EQ(e.ErrorCode, ENOENT);
        EXPECT_NE(e.Message.find(u"No such file or directory"), UnicodeString::npos);
    }
}

} // namespace
} // namespace kn

/*
 * Answers temporary-path requests through an atomically held function pointer, which starts as the
 * private folder lookup.
 */
#include "platform/win/temp_path.h"

#include "platform/win/instance.h"

#include <atomic>

namespace kn {
namespace {

UnicodeString PrivateTempPath() {
    try {
        return Utf8ToUtf16(TempFolder()) + u"/";
    } catch (const EInstanceError&) {
        return {};
    }
}

std::atomic<TTempPathSource> temp_path_source{&PrivateTempPath};

} // namespace

UnicodeString GetSystemTempPath() {
    return temp_path_source.load()();
}

TTempPathSource SetSystemTempPathSource(TTempPathSource source) {
    // Null is swapped for the default before the exchange, so GetSystemTempPath never calls a null
    // pointer.
    return temp_path_source.exchange(source ? source : &PrivateTempPath);
}

} // namespace kn

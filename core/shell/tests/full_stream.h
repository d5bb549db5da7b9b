// A memory stream that takes no bytes beyond a limit, as a full disk would.
// Only the tool-shell tests include this.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/safe_file.h"

#include <algorithm>
#include <cstdint>

namespace kn::test_support {

class TStreamFullAfter : public TMemoryStream {
public:
    explicit TStreamFullAfter(std::int64_t limit) : limit_(limit) {}
    std::int64_t Write(const void* buffer, std::int64_t count) override {
        const std::int64_t room = std::max<std::int64_t>(0, limit_ - Position());
        return TMemoryStream::Write(buffer, std::min(count, room));
    }

private:
    std::int64_t limit_;
};

// The same over the new version of a file, which then is never committed by
// a writer that checks its writes.
class TSafeFileStreamFullAfter : public TSafeFileStream {
public:
    TSafeFileStreamFullAfter(const UnicodeString& file_name, TOldFileKeeping old_file, std::int64_t limit)
        : TSafeFileStream(file_name, false, old_file), limit_(limit) {}
    std::int64_t Write(const void* buffer, std::int64_t count) override {
        const std::int64_t room = std::max<std::int64_t>(0, limit_ - Position());
        return TSafeFileStream::Write(buffer, std::min(count, room));
    }

private:
    std::int64_t limit_;
};

} // namespace kn::test_support

/*
 * Maps a regular file into memory and copies byte runs out of it within checked bounds; Open first
 * drops any earlier view, so an object holds at most one.
 */
#include "platform/rtl/mapped_file.h"

#include "platform/rtl/ustring.h"

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kn {

TReadOnlyMapping::~TReadOnlyMapping() {
    Close();
}

bool TReadOnlyMapping::Open(std::u16string_view file_name) {
    Close();
    const std::string path = Utf16ToUtf8(file_name);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // mmap refuses a length of zero, so an empty file counts as mapped while fData stays null.
    if (st.st_size == 0) {
        ::close(fd);
        fMapped = true;
        return true;
    }
    void* view = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping keeps the file alive; the descriptor is no longer needed.
    ::close(fd);
    if (view == MAP_FAILED)
        return false;
    fData = static_cast<const unsigned char*>(view);
    fSize = st.st_size;
    fMapped = true;
    return true;
}

void TReadOnlyMapping::Close() {
    if (fData != nullptr)
        ::munmap(const_cast<unsigned char*>(fData), static_cast<std::size_t>(fSize));
    fData = nullptr;
    fSize = 0;
    fMapped = false;
}

bool TReadOnlyMapping::CopyOut(std::int64_t at, void* into, std::int64_t count) const {
    // Subtracting avoids the overflow at + count could give: with fSize 10 and at 8, count 2
    // passes and 3 is refused.
    if (at < 0 || count < 0 || at > fSize || count > fSize - at)
        return false;
    // An empty view's null fData must not reach memcpy, even for zero bytes.
    if (count > 0)
        std::memcpy(into, fData + at, static_cast<std::size_t>(count));
    return true;
}

} // namespace kn

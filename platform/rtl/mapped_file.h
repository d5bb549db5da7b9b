// A read-only view of a whole file, for readers that visit scattered runs of
// a large file (the token records of an index) without a system call or a
// buffer per run. The view reflects the file as it was when mapped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kn {

class TReadOnlyMapping {
public:
    TReadOnlyMapping() = default;
    TReadOnlyMapping(const TReadOnlyMapping&) = delete;
    TReadOnlyMapping& operator=(const TReadOnlyMapping&) = delete;
    ~TReadOnlyMapping();

    // Maps the file read-only; false (nothing mapped) when it cannot be
    // opened or mapped. An empty file maps as an empty view.
    bool Open(std::u16string_view file_name);
    void Close();

    bool Mapped() const { return fMapped; }
    const unsigned char* Data() const { return fData; }
    std::int64_t Size() const { return fSize; }
    // Copies count bytes from `at` into `into`; false, copying nothing, when
    // they do not all lie inside the view.
    bool CopyOut(std::int64_t at, void* into, std::int64_t count) const;

private:
    const unsigned char* fData = nullptr;
    std::int64_t fSize = 0;
    bool fMapped = false;
};

} // namespace kn

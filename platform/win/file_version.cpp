/*
 * Finds a version note in an ELF file and reads four 16-bit numbers from it. The two public
 * functions differ only in where the bytes come from: each hands TElfReader a function that
 * refuses reads beyond the end, and the size. The reader checks the header, then walks the notes
 * of the sections and, failing that, of the segments. The caller's parts are written only when a
 * complete note was found.
 */
#include "platform/win/file_version.h"

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace kn {

namespace {

constexpr char kElfMagic[] = {0x7F, 'E', 'L', 'F'};
constexpr uint32_t kSectionNote = 7; // SHT_NOTE
constexpr uint32_t kSegmentNote = 4; // PT_NOTE
constexpr uint32_t kVersionNoteType = 1;
// The zero belongs to the name, since a note's name size counts it.
constexpr char kNoteName[] = "Korvane"; // with its zero, 8 bytes

// Reads `size` bytes at `offset`; false when they lie beyond the file.
using TReadAt = std::function<bool(uint64_t offset, void* out, size_t size)>;

// Find has to come first, because it sets wide_, on which the width of Word and the header offsets
// depend. Offsets and sizes from the file are checked against file_size_ or by read_ before their
// bytes are used.
class TElfReader {
public:
    TElfReader(TReadAt read, uint64_t file_size) : read_(std::move(read)), file_size_(file_size) {}

    bool Find(TFileVersionParts& parts) {
        unsigned char ident[16];
        if (!read_(0, ident, sizeof ident) || std::memcmp(ident, kElfMagic, 4) != 0)
            return false;
        if (ident[5] != 1) // little-endian only
            return false;
        // Byte 4 of the identification is the class: 1 for ELF32, 2 for ELF64.
        if (ident[4] == 1)
            wide_ = false;
        else if (ident[4] == 2)
            wide_ = true;
        else
            return false;
        // The segments are tried both when the section table is unusable and when none of its
        // notes match.
        return FromSections(parts) || FromSegments(parts);
    }

private:
    bool U16(uint64_t at, uint16_t& v) { return Le(at, v); }
    bool U32(uint64_t at, uint32_t& v) { return Le(at, v); }
    bool U64(uint64_t at, uint64_t& v) { return Le(at, v); }
    // A 32-bit field in ELF32, a 64-bit one in ELF64.
    bool Word(uint64_t at, uint64_t& v) {
        if (wide_)
            return U64(at, v);
        uint32_t v32 = 0;
        if (!U32(at, v32))
            return false;
        v = v32;
        return true;
    }
    template <typename T> bool Le(uint64_t at, T& v) {
        unsigned char b[sizeof(T)];
        if (!read_(at, b, sizeof b))
            return false;
        v = 0;
        // Starts from the highest byte, so bytes 34 12 give 0x1234 whatever the byte order of the
        // machine running this.
        for (size_t i = sizeof(T); i-- > 0;)
            v = static_cast<T>((v << 8) | b[i]);
        return true;
    }

    // The header table at the offsets of the ELF header's fields for it.
    struct TTable {
        uint64_t offset = 0;
        uint16_t entry_size = 0;
        uint16_t count = 0;
    };
    bool Table(uint64_t offset_field, uint64_t size_field, TTable& t) {
        // In the ELF header the entry count follows directly after the entry size, two bytes on.
        if (!Word(offset_field, t.offset) || !U16(size_field, t.entry_size) || !U16(size_field + 2, t.count))
            return false;
        // The offset is tested first, so the subtraction cannot wrap below zero. The product of
        // two 16-bit numbers always fits in 64 bits.
        return t.count > 0 && t.entry_size > 0 && t.offset < file_size_ &&
               uint64_t(t.count) * t.entry_size <= file_size_ - t.offset;
    }

    bool FromSections(TFileVersionParts& parts) {
        TTable t;
        if (!Table(wide_ ? 0x28 : 0x20, wide_ ? 0x3A : 0x2E, t))
            return false;
        for (uint64_t i = 0; i < t.count; ++i) {
            const uint64_t h = t.offset + i * t.entry_size;
            uint32_t type = 0;
            uint64_t offset = 0, size = 0, align = 0;
            // A section header begins with its name's index, so the type is at 4; a program header
            // begins with the type itself.
            if (!U32(h + 4, type) || type != kSectionNote)
                continue;
            if (!Word(h + (wide_ ? 0x18 : 0x10), offset) || !Word(h + (wide_ ? 0x20 : 0x14), size) ||
                !Word(h + (wide_ ? 0x30 : 0x20), align))
                continue;
            if (FromNotes(offset, size, align, parts))
                return true;
        }
        return false;
    }

    // For files whose section headers were stripped.
    bool FromSegments(TFileVersionParts& parts) {
        TTable t;
        if (!Table(wide_ ? 0x20 : 0x1C, wide_ ? 0x36 : 0x2A, t))
            return false;
        for (uint64_t i = 0; i < t.count; ++i) {
            const uint64_t h = t.offset + i * t.entry_size;
            uint32_t type = 0;
            uint64_t offset = 0, size = 0, align = 0;
            if (!U32(h, type) || type != kSegmentNote)
                continue;
            // The size is the one the segment takes up in the file, not in memory, as the notes
            // are read from the file.
            if (!Word(h + (wide_ ? 0x08 : 0x04), offset) || !Word(h + (wide_ ? 0x20 : 0x10), size) ||
                !Word(h + (wide_ ? 0x30 : 0x1C), align))
                continue;
            if (FromNotes(offset, size, align, parts))
                return true;
        }
        return false;
    }

    bool FromNotes(uint64_t offset, uint64_t size, uint64_t align, TFileVersionParts& parts) {
        if (offset >= file_size_ || size > file_size_ - offset)
            return false;
        // Any alignment but 8 is treated as 4. With 4, a size of 5 is padded to 8 and a size of 8
        // stays.
        const uint64_t pad = align == 8 ? 8 : 4;
        const auto padded = [pad](uint64_t n) { return (n + pad - 1) / pad * pad; };
        // Each note starts with three 32-bit fields, 12 bytes. at never passes end, because a note
        // reaching beyond it ends the walk below, so the subtraction cannot wrap; each round moves
        // on by at least 12, so the loop ends.
        for (uint64_t at = offset, end = offset + size; end - at >= 12;) {
            uint32_t name_size = 0, desc_size = 0, type = 0;
            if (!U32(at, name_size) || !U32(at + 4, desc_size) || !U32(at + 8, type))
                return false;
            const uint64_t name_at = at + 12;
            const uint64_t desc_at = name_at + padded(name_size);
            // For a note with this name and 8 bytes of content at 4-byte alignment, the name is at
            // 12, the content at 20 and the next note at 28. The sums are 64-bit, so large 32-bit
            // sizes do not overflow.
            const uint64_t next = desc_at + padded(desc_size);
            if (next > end)
                return false;
            char name[sizeof kNoteName];
            // The name size is compared first, so the read fits the buffer exactly. Content longer
            // than 8 bytes is accepted and the rest ignored.
            if (name_size == sizeof kNoteName && type == kVersionNoteType && desc_size >= 8 &&
                read_(name_at, name, sizeof name) && std::memcmp(name, kNoteName, sizeof name) == 0) {
                // Filled apart from parts, so a read that fails halfway leaves the caller's values
                // alone.
                TFileVersionParts found;
                if (U16(desc_at, found.major) && U16(desc_at + 2, found.minor) &&
                    U16(desc_at + 4, found.release) && U16(desc_at + 6, found.build)) {
                    parts = found;
                    return true;
                }
            }
            at = next;
        }
        return false;
    }

    TReadAt read_;
    uint64_t file_size_;
    bool wide_ = true;
};

} // namespace

bool ReadVersionNoteFromBytes(std::string_view bytes, TFileVersionParts& parts) {
    // The function holds a view, not a copy of the bytes; the reader is local, so it does not
    // outlive them.
    TElfReader reader(
        [bytes](uint64_t offset, void* out, size_t size) {
            if (offset > bytes.size() || size > bytes.size() - offset)
                return false;
            std::memcpy(out, bytes.data() + offset, size);
            return true;
        },
        bytes.size());
    return reader.Find(parts);
}

bool ReadFileVersionNote(std::u16string_view file_name, TFileVersionParts& parts) {
    const int fd = open(Utf16ToUtf8(file_name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool found = false;
    // Only a regular file has a size that bounds its contents; folders and devices answer false.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const uint64_t file_size = static_cast<uint64_t>(st.st_size);
        TElfReader reader(
            [fd, file_size](uint64_t offset, void* out, size_t size) {
                if (offset > file_size || size > file_size - offset)
                    return false;
                // pread may return fewer bytes than asked, for instance if the file shrank after
                // fstat; that counts as a failed read.
                return pread(fd, out, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
            },
            file_size);
        found = reader.Find(parts);
    }
    // The reader reads through fd, so it is closed only after Find is done.
    close(fd);
    return found;
}

} // namespace kn

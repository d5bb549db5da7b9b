#include "platform/zip/zip_archive.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <zip.h>

namespace kn {
namespace {

std::string OpenErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

std::string ArchiveErrorText(zip_t* archive) {
    return zip_error_strerror(zip_get_error(archive));
}

// Opens entry `index`, named `name`, hands it to `read`, which answers the
// last zip_fread result, and closes it. Raises EZipError naming the entry and
// the archive when the entry cannot be opened or read.
template <class Read>
void ReadOpenedEntry(zip_t* archive, const UnicodeString& archive_name, int64_t index,
                     const UnicodeString& name, Read read) {
    auto fail = [&](const std::string& reason) {
        return EZipError("Cannot read \"" + Utf16ToUtf8(name) + "\" in the zip archive \"" +
                         Utf16ToUtf8(archive_name) + "\": " + reason);
    };
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
    if (file == nullptr) {
        throw fail(ArchiveErrorText(archive));
    }
    const zip_int64_t n = read(file);
    const std::string reason = n < 0 ? zip_error_strerror(zip_file_get_error(file)) : "";
    zip_fclose(file);
    if (n < 0) {
        throw fail(reason);
    }
}

} // namespace

TZipArchive::~TZipArchive() {
    // A destructor cannot report a failed write: an archive still being
    // created is dropped, and only Close writes it.
    if (archive_ != nullptr) {
        zip_discard(archive_);
    }
}

void TZipArchive::Open(const UnicodeString& fileName) {
    Close();
    const std::string path = Utf16ToUtf8(fileName);
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (archive == nullptr) {
        throw EZipError("Cannot open the zip archive \"" + path + "\": " + OpenErrorText(code));
    }
    archive_ = archive;
    fileName_ = fileName;
}

void TZipArchive::Create(const UnicodeString& fileName) {
    Close();
    const std::string path = Utf16ToUtf8(fileName);
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (archive == nullptr) {
        throw EZipError("Cannot create the zip archive \"" + path + "\": " + OpenErrorText(code));
    }
    archive_ = archive;
    writing_ = true;
    fileName_ = fileName;
}

void TZipArchive::AddMember(const UnicodeString& name, std::string_view bytes) {
    if (archive_ == nullptr || !writing_) {
        throw EZipError("No zip archive is being created to add \"" + Utf16ToUtf8(name) + "\" to");
    }
    // libzip reads the buffer when the archive is written, so it gets a copy
    // it frees itself. An empty member gets no buffer: libzip would never
    // free one.
    void* copy = bytes.empty() ? nullptr : std::malloc(bytes.size());
    if (copy == nullptr && !bytes.empty()) {
        throw EZipError("Out of memory adding a member to a zip archive");
    }
    if (copy != nullptr) {
        std::memcpy(copy, bytes.data(), bytes.size());
    }
    zip_source_t* source = zip_source_buffer(archive_, copy, bytes.size(), copy != nullptr ? 1 : 0);
    if (source == nullptr) {
        std::free(copy);
        throw EZipError("Cannot add \"" + Utf16ToUtf8(name) + "\": " + ArchiveErrorText(archive_));
    }
    const std::string memberName = Utf16ToUtf8(name);
    if (zip_file_add(archive_, memberName.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(source);
        throw EZipError("Cannot add \"" + memberName + "\": " + ArchiveErrorText(archive_));
    }
}

void TZipArchive::SetComment(const UnicodeString& comment) {
    if (archive_ == nullptr || !writing_) {
        throw EZipError("No zip archive is being created to set the comment of");
    }
    const std::string text = Utf16ToUtf8(comment);
    if (text.size() > 0xFFFF ||
        zip_set_archive_comment(archive_, text.data(), static_cast<zip_uint16_t>(text.size())) < 0) {
        throw EZipError("Cannot set the comment of the zip archive: " + ArchiveErrorText(archive_));
    }
}

void TZipArchive::Close() {
    zip_t* archive = archive_;
    const bool writing = writing_;
    const std::string path = Utf16ToUtf8(fileName_);
    archive_ = nullptr;
    writing_ = false;
    fileName_.clear();
    if (archive == nullptr) {
        return;
    }
    if (!writing) {
        // Opened read-only: discarding writes nothing back.
        zip_discard(archive);
        return;
    }
    if (zip_close(archive) < 0) {
        const std::string reason = ArchiveErrorText(archive);
        zip_discard(archive);
        throw EZipError("Cannot write the zip archive \"" + path + "\": " + reason);
    }
}

int64_t TZipArchive::EntryCount() const {
    if (archive_ == nullptr) {
        return 0;
    }
    return zip_get_num_entries(archive_, 0);
}

UnicodeString TZipArchive::Comment() const {
    if (archive_ == nullptr) {
        return {};
    }
    int length = 0;
    const char* comment = zip_get_archive_comment(archive_, &length, ZIP_FL_ENC_GUESS);
    if (comment == nullptr || length <= 0) {
        return {};
    }
    return Utf8ToUtf16(std::string_view(comment, static_cast<size_t>(length)));
}

UnicodeString TZipArchive::EntryName(int64_t index) const {
    const char* name = nullptr;
    if (archive_ != nullptr && index >= 0) {
        name = zip_get_name(archive_, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_GUESS);
    }
    if (name == nullptr) {
        throw EZipError("The zip archive \"" + Utf16ToUtf8(fileName_) + "\" has no member number " +
                        std::to_string(index + 1));
    }
    return Utf8ToUtf16(name);
}

std::string TZipArchive::ReadEntry(int64_t index) const {
    std::string bytes;
    ReadOpenedEntry(archive_, fileName_, index, EntryName(index), [&bytes](zip_file_t* file) {
        // Read in pieces rather than trusting the stored size: a damaged or
        // hostile archive may claim any size.
        char piece[65536];
        zip_int64_t n = 0;
        while ((n = zip_fread(file, piece, sizeof piece)) > 0) {
            bytes.append(piece, static_cast<size_t>(n));
        }
        return n;
    });
    return bytes;
}

int64_t TZipArchive::ReadEntryInto(int64_t index, int64_t offset, void* buffer, int64_t count) const {
    int64_t got = 0;
    ReadOpenedEntry(archive_, fileName_, index, EntryName(index), [&](zip_file_t* file) {
        // Compressed data cannot be sought: the bytes before the offset are
        // read and dropped.
        char skip[65536];
        zip_int64_t n = 0;
        while (offset > 0 && (n = zip_fread(file, skip,
                                            static_cast<zip_uint64_t>(std::min<int64_t>(
                                                offset, static_cast<int64_t>(sizeof skip))))) > 0)
            offset -= n;
        auto* out = static_cast<char*>(buffer);
        while (n >= 0 && offset == 0 && got < count &&
               (n = zip_fread(file, out + got, static_cast<zip_uint64_t>(count - got))) > 0)
            got += n;
        return n;
    });
    return got;
}

int64_t TZipArchive::FindEntry(const UnicodeString& name) const {
    if (archive_ == nullptr)
        return -1;
    const zip_int64_t index = zip_name_locate(archive_, Utf16ToUtf8(name).c_str(), ZIP_FL_ENC_GUESS);
    return index < 0 ? -1 : index;
}

std::string TZipArchive::ReadEntry(const UnicodeString& name) const {
    const int64_t index = FindEntry(name);
    if (index < 0) {
        throw EZipError("The zip archive \"" + Utf16ToUtf8(fileName_) + "\" has no member \"" +
                        Utf16ToUtf8(name) + "\"");
    }
    return ReadEntry(index);
}

bool TZipArchive::EntryDetails(int64_t index, TZipEntryDetails& details) const {
    details = TZipEntryDetails{};
    zip_stat_t st;
    zip_stat_init(&st);
    if (archive_ == nullptr || index < 0 ||
        zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &st) != 0)
        return false;
    if (st.valid & ZIP_STAT_MTIME)
        details.DateTime = FileDateToDateTime(st.mtime);
    if (st.valid & ZIP_STAT_SIZE)
        details.Size = static_cast<int64_t>(st.size);
    zip_uint8_t system = 0;
    zip_uint32_t external = 0;
    if (zip_file_get_external_attributes(archive_, static_cast<zip_uint64_t>(index), 0, &system, &external) ==
        0) {
        constexpr zip_uint8_t kMadeOnUnix = 3;
        if (system == kMadeOnUnix) {
            // The mode bits stand in the upper half.
            const uint32_t mode = external >> 16;
            if ((mode & 0170000) == 0040000)
                details.Attr |= 0x10;
            if ((mode & 0222) == 0)
                details.Attr |= 0x01;
        } else {
            details.Attr = external & 0xFF;
        }
    }
    if (st.valid & ZIP_STAT_NAME) {
        const size_t length = std::strlen(st.name);
        if (length > 0 && st.name[length - 1] == '/')
            details.Attr |= 0x10;
    }
    return true;
}

} // namespace kn

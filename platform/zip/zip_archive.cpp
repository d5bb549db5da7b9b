#include "platform/zip/zip_archive.h"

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
    // it frees itself.
    void* copy = std::malloc(bytes.empty() ? 1 : bytes.size());
    if (copy == nullptr) {
        throw EZipError("Out of memory adding a member to a zip archive");
    }
    std::memcpy(copy, bytes.data(), bytes.size());
    zip_source_t* source = zip_source_buffer(archive_, copy, bytes.size(), 1);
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

} // namespace kn

#include "platform/zip/zip_archive.h"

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

} // namespace

TZipArchive::~TZipArchive() {
    Close();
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

void TZipArchive::Close() {
    if (archive_ != nullptr) {
        // Opened read-only: discarding writes nothing back.
        zip_discard(archive_);
        archive_ = nullptr;
    }
    fileName_.clear();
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

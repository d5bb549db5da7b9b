/*
 * Reads and writes zip archives through libzip, whose functions are reached by ZipLibrary(). A
 * TZipArchive is closed, reading or writing; Open, Create and OpenForAdding close the previous
 * archive first, and archive_ and writing_ hold the state. Adding merely registers files and
 * buffers with libzip: Close passes the archive to WriteArchive, which writes it and then deletes
 * the files queued by MoveFiles. Entries are read by index: EntryName checks it, DeclaredSize
 * gives the expected length, and an OpenedEntry streams the data and detects members shorter or
 * longer than declared.
 */
#include "platform/zip/zip_archive.h"

#include "platform/zip/zip_library.h"
#include "platform/zip/zip_member_names.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <system_error>

namespace kn {
namespace {

// A failed zip_open returns no archive to ask, just a code. The text belongs to the zip_error_t,
// so it is copied into a string before zip_error_fini releases it.
std::string OpenErrorText(int code) {
    zip_error_t error;
    ZipLibrary().zip_error_init_with_code(&error, code);
    std::string text = ZipLibrary().zip_error_strerror(&error);
    ZipLibrary().zip_error_fini(&error);
    return text;
}

// The text belongs to the archive. Call this before zip_discard, and before another libzip call
// that may replace the error.
std::string ArchiveErrorText(zip_t* archive) {
    return ZipLibrary().zip_error_strerror(ZipLibrary().zip_get_error(archive));
}

EZipError EntryError(const UnicodeString& archive_name, const UnicodeString& name,
                     const std::string& reason) {
    return EZipError("Cannot read \"" + Utf16ToUtf8(name) + "\" in the zip archive \"" +
                     Utf16ToUtf8(archive_name) + "\": " + reason);
}

// The uncompressed size the directory record of entry `index` declares; -1
// when it declares none.
int64_t DeclaredSize(zip_t* archive, int64_t index) {
    if (archive == nullptr || index < 0)
        return -1;
    zip_stat_t st;
    ZipLibrary().zip_stat_init(&st);
    // A size above INT64_MAX counts as not declared, so that the cast below cannot turn it
    // negative.
    if (ZipLibrary().zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
        (st.valid & ZIP_STAT_SIZE) == 0 || st.size > static_cast<zip_uint64_t>(INT64_MAX))
        return -1;
    return static_cast<int64_t>(st.size);
}

// An open entry, closed however its reading ends.
class OpenedEntry {
public:
    OpenedEntry(zip_t* archive, const UnicodeString& archive_name, int64_t index, const UnicodeString& name)
        : archive_name_(archive_name), name_(name) {
        // If this fails the constructor throws and the destructor does not run, so zip_fclose is
        // not given a null file.
        file_ = ZipLibrary().zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
        if (file_ == nullptr)
            throw Fail(ArchiveErrorText(archive));
    }
    ~OpenedEntry() { ZipLibrary().zip_fclose(file_); }
    OpenedEntry(const OpenedEntry&) = delete;
    OpenedEntry& operator=(const OpenedEntry&) = delete;

    // Reads up to `count` bytes, fewer only at the data's end; raises
    // EZipError when the data cannot be read.
    int64_t Read(void* buffer, int64_t count) {
        auto* out = static_cast<char*>(buffer);
        int64_t got = 0;
        // One zip_fread may give less than was asked for, so a short piece does not mean the end;
        // only 0 does.
        while (got < count) {
            const zip_int64_t n =
                ZipLibrary().zip_fread(file_, out + got, static_cast<zip_uint64_t>(count - got));
            if (n < 0)
                throw Fail(ZipLibrary().zip_error_strerror(ZipLibrary().zip_file_get_error(file_)));
            if (n == 0)
                break;
            got += n;
        }
        return got;
    }
    // Reads and drops `count` bytes: compressed data cannot be sought.
    int64_t Skip(int64_t count) {
        char piece[65536];
        int64_t skipped = 0;
        while (skipped < count) {
            // The last piece is cut to what is left: skipping 70000 bytes reads 65536 and then
            // 4464.
            const int64_t n =
                Read(piece, std::min<int64_t>(count - skipped, static_cast<int64_t>(sizeof piece)));
            if (n == 0)
                break;
            skipped += n;
        }
        return skipped;
    }
    // Called once `declared` bytes have been read: a member whose data goes
    // on past its declared size is damaged, whatever its checksum says, and
    // the rest of it is not read.
    void CheckEndsAt(int64_t declared) {
        char extra = 0;
        if (Read(&extra, 1) != 0)
            throw Fail("the member is damaged: its data goes on past its declared size of " +
                       std::to_string(declared) + " bytes");
    }
    EZipError Fail(const std::string& reason) const { return EntryError(archive_name_, name_, reason); }

private:
    zip_file_t* file_ = nullptr;
    // Both names are references, used for error texts, so the caller's strings must outlive this
    // object.
    const UnicodeString& archive_name_;
    const UnicodeString& name_;
};

namespace fs = std::filesystem;

bool HasWildcards(std::u16string_view name) {
    return name.find_first_of(u"*?") != std::u16string_view::npos;
}

// "*" matches any run of characters, "?" any one; nothing else is special,
// so that a name holding "[" is matched as it is written.
bool WildcardMatch(std::u16string_view pattern, std::u16string_view name) {
    // Greedy matching with one point to go back to. star is the place of the last "*" met in the
    // pattern, and resume is where in the name the text after that star was last tried.
    size_t p = 0;
    size_t n = 0;
    size_t star = std::u16string_view::npos;
    size_t resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            resume = n;
        } else if (star != std::u16string_view::npos) {
            // Mismatch after a star: let the star take one more character and try the rest again.
            // With "*2.lst" and "a22.lst", the 2 at index 1 is followed by 2 instead of the dot,
            // so matching resumes at index 2 and succeeds. Earlier stars need no second try, as
            // the latest one can absorb whatever they could.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up; remaining stars match nothing, so "a*" accepts "a".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

// Symbolic links are not followed, so a link to a file does not count as one. A missing path gives
// false instead of an exception.
bool IsPlainFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(fs::symlink_status(path, error));
}

// What the progress event is told while an archive is written.
struct ProgressState {
    const TZipFileProgressEvent* event = nullptr;
    std::vector<UnicodeString> names; // by entry index
    std::exception_ptr failure;
};

// libzip writes the entries in index order and reports the whole as one
// fraction that advances entry by entry: the fraction tells the entry and how
// far into it the writing is. Nothing may be thrown back through libzip.
void ReportProgress(zip_t*, double done, void* data) {
    auto* state = static_cast<ProgressState*>(data);
    // After the handler has thrown once it is not called again; the first exception is kept for
    // WriteArchive to raise.
    if (state->failure || state->names.empty())
        return;
    // With 3 entries and done = 0.5, scaled is 1.5: entry 1, 50 percent. At done = 1 it is 3, one
    // past the last index, hence the min below.
    const double scaled = std::clamp(done, 0.0, 1.0) * static_cast<double>(state->names.size());
    const size_t index = std::min(state->names.size() - 1, static_cast<size_t>(std::floor(scaled)));
    const double percent = std::clamp((scaled - static_cast<double>(index)) * 100.0, 0.0, 100.0);
    try {
        (*state->event)(state->names[index], done >= 1.0 ? 100.0 : percent);
    } catch (...) {
        state->failure = std::current_exception();
    }
}

// A local date-time as the seconds since 1970 that libzip turns back into
// the local DOS date and time of the directory; false outside the years a
// DOS date holds.
bool DosStorableTime(TDateTime when, time_t& seconds) {
    // Days since 1899-12-30: far outside the DOS years before decoding.
    if (!std::isfinite(when) || when < 0 || when > 1e6)
        return false;
    uint16_t year, month, day, hour, min, sec, msec;
    DecodeDate(when, year, month, day);
    DecodeTime(when, hour, min, sec, msec);
    if (year < 1980 || year > 2107)
        return false;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = min;
    tm.tm_sec = sec;
    // A negative value makes mktime work out itself whether summer time applies on that date; a
    // fixed 0 would shift summer times by an hour.
    tm.tm_isdst = -1;
    seconds = std::mktime(&tm);
    // mktime reports failure as -1. As a real time that is one second before 1970, which the year
    // check has already excluded.
    return seconds != static_cast<time_t>(-1);
}

} // namespace

// Accepts relative names that stay below the folder they are unpacked to. Both kinds of slash
// separate parts on every platform, because an archive may be unpacked on another one.
bool StoredNameAcceptable(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return false;
    // Refuses drive letters, including the form without a slash: "C:x.lst".
    if (name.size() >= 2 && name[1] == ':')
        return false;
    size_t start = 0;
    // Compares whole parts, so "a/../x" is refused and "a..b" is accepted. The <= lets the loop
    // finish on a name that ends in a slash; its last part is then empty.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = name.size();
        if (name.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

TZipArchive::~TZipArchive() {
    // A destructor cannot report a failed write: an archive still being
    // created is dropped, and only Close writes it.
    if (archive_ != nullptr) {
        ZipLibrary().zip_discard(archive_);
    }
}

void TZipArchive::Open(const UnicodeString& fileName) {
    // Closing first writes out an archive still being created, so an exception from here can
    // concern the previous archive.
    Close();
    const std::string path = Utf16ToUtf8(fileName);
    int code = 0;
    zip_t* archive = ZipLibrary().zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (archive == nullptr) {
        throw EZipError("Cannot open the zip archive \"" + path + "\": " + OpenErrorText(code));
    }
    // The members are set only after success; a failed open leaves the object closed.
    archive_ = archive;
    fileName_ = fileName;
}

void TZipArchive::Create(const UnicodeString& fileName) {
    Close();
    const std::string path = Utf16ToUtf8(fileName);
    int code = 0;
    // ZIP_TRUNCATE ignores what an existing file holds. The file on disk is replaced when Close
    // writes the new archive, not here.
    zip_t* archive = ZipLibrary().zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (archive == nullptr) {
        throw EZipError("Cannot create the zip archive \"" + path + "\": " + OpenErrorText(code));
    }
    archive_ = archive;
    writing_ = true;
    fileName_ = fileName;
    filesAdded_ = 0;
}

void TZipArchive::OpenForAdding(const UnicodeString& fileName) {
    Close();
    const std::string path = Utf16ToUtf8(fileName);
    int code = 0;
    // Without ZIP_TRUNCATE the existing entries stay, and a missing file starts an empty archive.
    // ZIP_CHECKCONS makes libzip refuse an inconsistent archive before it is added to.
    zip_t* archive = ZipLibrary().zip_open(path.c_str(), ZIP_CREATE | ZIP_CHECKCONS, &code);
    if (archive == nullptr) {
        throw EZipError("Cannot open the zip archive \"" + path + "\" for adding: " + OpenErrorText(code));
    }
    archive_ = archive;
    writing_ = true;
    fileName_ = fileName;
    filesAdded_ = 0;
}

int64_t TZipArchive::AddFiles(const UnicodeString& fileMask) {
    return AddMatchingFiles(fileMask, false);
}

int64_t TZipArchive::MoveFiles(const UnicodeString& fileMask) {
    return AddMatchingFiles(fileMask, true);
}

int64_t TZipArchive::AddMatchingFiles(const UnicodeString& fileMask, bool move) {
    if (archive_ == nullptr || !writing_) {
        throw EZipError("No zip archive is being written to add \"" + Utf16ToUtf8(fileMask) + "\" to");
    }
    if (baseDir_.empty()) {
        throw EZipError("No base folder is set to add \"" + Utf16ToUtf8(fileMask) + "\" from");
    }
    fs::path mask(Utf16ToUtf8(fileMask));
    // An absolute mask is taken as it is; whether its files lie below the base folder is settled
    // in AddOneFile.
    if (mask.is_relative())
        mask = fs::path(Utf16ToUtf8(baseDir_)) / mask;
    const UnicodeString last = Utf8ToUtf16(mask.filename().string());
    if (!HasWildcards(last))
        return AddOneFile(mask.string(), move) ? 1 : 0;
    std::vector<std::string> matches;
    std::error_code error;
    // A folder that is missing or cannot be read ends the loop through error, so the call returns
    // what was found up to then, possibly 0.
    for (fs::directory_iterator it(mask.parent_path(), error), end; !error && it != end;
         it.increment(error)) {
        if (IsPlainFile(it->path()) && WildcardMatch(last, Utf8ToUtf16(it->path().filename().string())))
            matches.push_back(it->path().string());
    }
    // A directory is listed in no fixed order; sorting makes the order of entries repeatable.
    std::sort(matches.begin(), matches.end());
    int64_t added = 0;
    for (const std::string& file : matches) {
        if (AddOneFile(file, move))
            ++added;
    }
    return added;
}

bool TZipArchive::AddOneFile(const std::string& path, bool move) {
    // Resolves "." and ".." in the text of the path, so that "base/../x" is compared with the base
    // folder as "x" beside it.
    const fs::path file = fs::path(path).lexically_normal();
    fs::path base = fs::path(Utf16ToUtf8(baseDir_)).lexically_normal();
    // "root/" would leave an empty last part to compare with a file's name.
    if (!base.has_filename())
        base = base.parent_path();
    std::error_code error;
    // The archive never takes itself in.
    if (!IsPlainFile(file) || fs::equivalent(file, fs::path(Utf16ToUtf8(fileName_)), error))
        return false;
    // With base /d/base, the file /d/base/sub/a.lst gives "sub/a.lst", and /d/outside.lst gives
    // "../outside.lst", which is refused below unless the event renames it.
    const fs::path relative = file.lexically_relative(base);
    UnicodeString stored = Utf8ToUtf16(relative.generic_string());
    if (OnStoreFile)
        OnStoreFile(Utf8ToUtf16(file.string()), stored);
    const std::string storedName = Utf16ToUtf8(stored);
    // Checked after the event, so a name set by the handler obeys the same rules. A name already
    // in the archive is refused, which leaves the earlier entry and the file on disk as they are.
    if (relative.empty() || !StoredNameAcceptable(storedName) ||
        ZipLibrary().zip_name_locate(archive_, storedName.c_str(), 0) >= 0)
        return false;
    return AddFileSource(file, storedName, move);
}

// Unlike AddFiles this needs no base folder and does not raise OnStoreFile: the caller's name is
// final, though it passes the same name and duplicate checks.
bool TZipArchive::AddFileAs(const UnicodeString& fileName, const UnicodeString& storedName) {
    if (archive_ == nullptr || !writing_) {
        throw EZipError("No zip archive is being written to add \"" + Utf16ToUtf8(fileName) + "\" to");
    }
    const fs::path file = fs::path(Utf16ToUtf8(fileName)).lexically_normal();
    const std::string name = Utf16ToUtf8(storedName);
    std::error_code error;
    if (!IsPlainFile(file) || fs::equivalent(file, fs::path(Utf16ToUtf8(fileName_)), error) ||
        !StoredNameAcceptable(name) || ZipLibrary().zip_name_locate(archive_, name.c_str(), 0) >= 0)
        return false;
    return AddFileSource(file, name, false);
}

bool TZipArchive::AddFileSource(const fs::path& file, const std::string& storedName, bool move) {
    // zip_source_file reads the file only when the archive is written, and
    // then in pieces.
    zip_source_t* source = ZipLibrary().zip_source_file(archive_, file.c_str(), 0, -1);
    if (source == nullptr)
        return false;
    // On success the archive owns the source; on failure it is still ours and is freed below.
    // Without ZIP_FL_OVERWRITE libzip itself refuses a duplicate name.
    const zip_int64_t index =
        ZipLibrary().zip_file_add(archive_, storedName.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        ZipLibrary().zip_source_free(source);
        return false;
    }
    ApplyCompressionLevel(index);
    // The index lets WriteArchive report this entry under its file path instead of its stored
    // name.
    addedFiles_.emplace_back(index, file.string());
    if (move)
        filesToDelete_.push_back(file.string());
    // Counts entries made from files; members added from memory are left out.
    ++filesAdded_;
    return true;
}

void TZipArchive::ApplyCompressionLevel(int64_t index) {
    // A level of 0 or below leaves the choice of method and level to libzip.
    if (compressionLevel_ > 0)
        ZipLibrary().zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                              static_cast<zip_uint32_t>(compressionLevel_));
}

void TZipArchive::AddMember(const UnicodeString& name, std::string_view bytes) {
    AddBufferMember(name, bytes);
}

void TZipArchive::AddMember(const UnicodeString& name, std::string_view bytes, TDateTime modified,
                            uint32_t dosAttributes) {
    // The time is checked first, so that a refused one leaves no member.
    time_t when = 0;
    if (!DosStorableTime(modified, when)) {
        throw EZipError("Cannot store \"" + Utf16ToUtf8(name) + "\" with a time a zip directory cannot hold");
    }
    const int64_t index = AddBufferMember(name, bytes);
    const auto at = static_cast<zip_uint64_t>(index);
    // Marked as made on DOS, the low byte of the external attributes holds the DOS attribute bits;
    // the mask drops bits that have no place there.
    if (ZipLibrary().zip_file_set_mtime(archive_, at, when, 0) < 0 ||
        ZipLibrary().zip_file_set_external_attributes(archive_, at, 0, ZIP_OPSYS_DOS, dosAttributes & 0xFF) <
            0) {
        // Fetched before zip_delete, which could replace the error. The delete takes back the
        // member that was just added.
        const std::string reason = ArchiveErrorText(archive_);
        ZipLibrary().zip_delete(archive_, at);
        throw EZipError("Cannot set the time and attributes of \"" + Utf16ToUtf8(name) + "\": " + reason);
    }
}

int64_t TZipArchive::AddBufferMember(const UnicodeString& name, std::string_view bytes) {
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
    zip_source_t* source =
        ZipLibrary().zip_source_buffer(archive_, copy, bytes.size(), copy != nullptr ? 1 : 0);
    if (source == nullptr) {
        // No source was made, so the copy is still ours. Once a source exists it owns the copy,
        // and zip_source_free below releases both.
        std::free(copy);
        throw EZipError("Cannot add \"" + Utf16ToUtf8(name) + "\": " + ArchiveErrorText(archive_));
    }
    const std::string memberName = Utf16ToUtf8(name);
    // A member from memory replaces an entry of the same name, whereas AddFileSource refuses one.
    const zip_int64_t index =
        ZipLibrary().zip_file_add(archive_, memberName.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        ZipLibrary().zip_source_free(source);
        throw EZipError("Cannot add \"" + memberName + "\": " + ArchiveErrorText(archive_));
    }
    ApplyCompressionLevel(index);
    return index;
}

void TZipArchive::SetComment(const UnicodeString& comment) {
    if (archive_ == nullptr || !writing_) {
        throw EZipError("No zip archive is being created to set the comment of");
    }
    const std::string text = Utf16ToUtf8(comment);
    // The zip format gives the comment length 16 bits. The size is tested before the cast, which
    // would turn 65536 into 0.
    if (text.size() > 0xFFFF || ZipLibrary().zip_set_archive_comment(
                                    archive_, text.data(), static_cast<zip_uint16_t>(text.size())) < 0) {
        throw EZipError("Cannot set the comment of the zip archive: " + ArchiveErrorText(archive_));
    }
}

void TZipArchive::Close() {
    zip_t* archive = archive_;
    const bool writing = writing_;
    const std::string path = Utf16ToUtf8(fileName_);
    // The state is cleared before writing, so that the object is closed and can be used again even
    // if WriteArchive throws, and the destructor does not discard the handle a second time.
    archive_ = nullptr;
    writing_ = false;
    fileName_.clear();
    if (archive == nullptr) {
        return;
    }
    if (!writing) {
        // Opened read-only: discarding writes nothing back.
        ZipLibrary().zip_discard(archive);
        return;
    }
    WriteArchive(archive, path);
}

void TZipArchive::WriteArchive(zip* archive, const std::string& path) {
    std::vector<std::pair<int64_t, std::string>> added;
    std::vector<std::string> to_delete;
    // Emptied up front, so that a failed write does not leave its files, or their deletion, to the
    // next archive.
    added.swap(addedFiles_);
    to_delete.swap(filesToDelete_);
    ProgressState progress;
    if (OnFileProgress) {
        const zip_int64_t count = std::max<zip_int64_t>(ZipLibrary().zip_get_num_entries(archive, 0), 0);
        progress.event = &OnFileProgress;
        progress.names.resize(static_cast<size_t>(count));
        // Names start as the stored ones, then files added in this session replace theirs with the
        // path on disk. An entry whose name cannot be had keeps an empty string.
        for (zip_int64_t i = 0; i < count; ++i) {
            const char* name =
                ZipLibrary().zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
            if (name != nullptr)
                progress.names[static_cast<size_t>(i)] = Utf8ToUtf16(name);
        }
        for (const auto& [index, file] : added) {
            if (index >= 0 && index < count)
                progress.names[static_cast<size_t>(index)] = Utf8ToUtf16(file);
        }
        // The step of 0.001 asks for a call about every tenth of a percent. libzip keeps the
        // pointer to progress, which therefore has to live until zip_close is done.
        ZipLibrary().zip_register_progress_callback_with_state(archive, 0.001, ReportProgress, nullptr,
                                                               &progress);
    }
    // zip_close frees the archive only when it succeeds; after a failure it is still open and must
    // be discarded, once its error text has been copied.
    if (ZipLibrary().zip_close(archive) < 0) {
        const std::string reason = ArchiveErrorText(archive);
        ZipLibrary().zip_discard(archive);
        throw EZipError("Cannot write the zip archive \"" + path + "\": " + reason);
    }
    // Only an archive written whole lets its moved files go.
    for (const std::string& file : to_delete) {
        std::error_code error;
        // A file that cannot be deleted is passed over, as its content is already in the archive.
        fs::remove(file, error);
    }
    // Raised last: the archive is complete and the moved files are handled, even if the handler
    // threw.
    if (progress.failure)
        std::rethrow_exception(progress.failure);
}

int64_t TZipArchive::EntryCount() const {
    if (archive_ == nullptr) {
        return 0;
    }
    // While writing, entries added but not yet on disk are counted too.
    return ZipLibrary().zip_get_num_entries(archive_, 0);
}

UnicodeString TZipArchive::Comment() const {
    if (archive_ == nullptr) {
        return {};
    }
    int length = 0;
    const char* comment = ZipLibrary().zip_get_archive_comment(archive_, &length, ZIP_FL_ENC_GUESS);
    if (comment == nullptr || length <= 0) {
        return {};
    }
    // The length is passed on because a zip comment may hold zero bytes, at which a plain C string
    // would stop.
    return Utf8ToUtf16(std::string_view(comment, static_cast<size_t>(length)));
}

UnicodeString TZipArchive::EntryName(int64_t index) const {
    const char* name = nullptr;
    if (archive_ != nullptr && index >= 0) {
        name = ZipLibrary().zip_get_name(archive_, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_GUESS);
    }
    if (name == nullptr) {
        // Messages count members from 1, so index 3 is reported as member number 4.
        throw EZipError("The zip archive \"" + Utf16ToUtf8(fileName_) + "\" has no member number " +
                        std::to_string(index + 1));
    }
    return Utf8ToUtf16(name);
}

std::string TZipArchive::ReadEntry(int64_t index, int64_t limit) const {
    // Validates the index as well: it throws when no archive is open or no such entry exists, so
    // the code below can rely on both.
    const UnicodeString name = EntryName(index);
    const int64_t declared = DeclaredSize(archive_, index);
    if (declared > limit)
        throw EntryError(fileName_, name,
                         "the member declares " + std::to_string(declared) + " bytes, more than the " +
                             std::to_string(limit) + " that may be read");
    // Without a declared size the limit is the goal, and the check after the loop finds out
    // whether more data follows.
    const int64_t wanted = declared >= 0 ? declared : std::max<int64_t>(limit, 0);
    OpenedEntry entry(archive_, fileName_, index, name);
    // Read in pieces rather than reserving the declared size: a damaged or
    // hostile archive may claim a size it does not hold.
    std::string bytes;
    char piece[65536];
    while (static_cast<int64_t>(bytes.size()) < wanted) {
        const int64_t n =
            entry.Read(piece, std::min<int64_t>(wanted - static_cast<int64_t>(bytes.size()), sizeof piece));
        if (n == 0)
            break;
        bytes.append(piece, static_cast<size_t>(n));
    }
    const auto got = static_cast<int64_t>(bytes.size());
    if (declared >= 0 && got < declared)
        throw entry.Fail("the member is damaged: its data ends after " + std::to_string(got) + " of its " +
                         std::to_string(declared) + " declared bytes");
    if (declared >= 0) {
        entry.CheckEndsAt(declared);
    } else if (got == wanted) {
        char extra = 0;
        if (entry.Read(&extra, 1) != 0)
            throw entry.Fail("the member is larger than the " + std::to_string(limit) +
                             " bytes that may be read");
    }
    return bytes;
}

// Each call opens the entry anew and decompresses everything before offset, so reading a large
// member window by window costs more with every step.
int64_t TZipArchive::ReadEntryInto(int64_t index, int64_t offset, void* buffer, int64_t count) const {
    const UnicodeString name = EntryName(index);
    const int64_t declared = DeclaredSize(archive_, index);
    // Comes after EntryName, so a bad index throws even when nothing would be read.
    if (offset < 0 || count <= 0)
        return 0;
    if (declared >= 0) {
        if (offset >= declared)
            return 0;
        // Written as a difference so that a huge count cannot overflow a sum. With 1000 declared,
        // offset 995 and count 100 the result is 5.
        count = std::min(count, declared - offset);
    }
    OpenedEntry entry(archive_, fileName_, index, name);
    if (entry.Skip(offset) < offset) {
        // offset lies below the declared size here, so running out of data means damage. With no
        // declared size it just means that the offset is past the end.
        if (declared >= 0)
            throw entry.Fail("the member is damaged: its data ends before its declared size of " +
                             std::to_string(declared) + " bytes");
        return 0;
    }
    const int64_t got = entry.Read(buffer, count);
    if (declared >= 0 && got < count)
        throw entry.Fail("the member is damaged: its data ends after " + std::to_string(offset + got) +
                         " of its " + std::to_string(declared) + " declared bytes");
    // The end is checked only when the window reaches it; a window further in says nothing about
    // the rest of the member.
    if (declared >= 0 && offset + got == declared)
        entry.CheckEndsAt(declared);
    return got;
}

int64_t TZipArchive::FindEntry(const UnicodeString& name) const {
    if (archive_ == nullptr)
        return -1;
    // Looks for the whole stored path, with case mattering, as no flag asks libzip to ignore case
    // or folders.
    const zip_int64_t index =
        ZipLibrary().zip_name_locate(archive_, Utf16ToUtf8(name).c_str(), ZIP_FL_ENC_GUESS);
    return index < 0 ? -1 : index;
}

std::string TZipArchive::ReadEntry(const UnicodeString& name, int64_t limit) const {
    const int64_t index = FindEntry(name);
    if (index < 0) {
        throw EZipError("The zip archive \"" + Utf16ToUtf8(fileName_) + "\" has no member \"" +
                        Utf16ToUtf8(name) + "\"");
    }
    return ReadEntry(index, limit);
}

bool TZipArchive::EntryDetails(int64_t index, TZipEntryDetails& details) const {
    // Reset first, so that a false return or a value the archive does not give leaves defaults and
    // not the caller's old data.
    details = TZipEntryDetails{};
    if (archive_ == nullptr || index < 0)
        return false;
    zip_stat_t st;
    ZipLibrary().zip_stat_init(&st);
    if (ZipLibrary().zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &st) != 0)
        return false;
    if (st.valid & ZIP_STAT_MTIME)
        details.DateTime = FileDateToDateTime(st.mtime);
    if (st.valid & ZIP_STAT_SIZE)
        details.Size = static_cast<int64_t>(st.size);
    if (st.valid & ZIP_STAT_COMP_SIZE)
        details.CompressedSize = static_cast<int64_t>(st.comp_size);
    zip_uint8_t system = 0;
    zip_uint32_t external = 0;
    if (ZipLibrary().zip_file_get_external_attributes(archive_, static_cast<zip_uint64_t>(index), 0, &system,
                                                      &external) == 0) {
        constexpr zip_uint8_t kMadeOnUnix = 3;
        if (system == kMadeOnUnix) {
            // The mode bits stand in the upper half.
            const uint32_t mode = external >> 16;
            // The file type bits say directory: mode 040755 sets 0x10, the DOS directory
            // attribute.
            if ((mode & 0170000) == 0040000)
                details.Attr |= 0x10;
            // Read-only when nobody may write: 0444 sets the bit, 0644 does not because its owner
            // may.
            if ((mode & 0222) == 0)
                details.Attr |= 0x01;
        } else {
            details.Attr = external & 0xFF;
        }
    }
    if (st.valid & ZIP_STAT_NAME) {
        const size_t length = std::strlen(st.name);
        // A stored name ending in a slash is a folder by zip convention, whatever the attributes
        // say.
        if (length > 0 && st.name[length - 1] == '/')
            details.Attr |= 0x10;
    }
    return true;
}

void TZipArchive::DeleteEntry(int64_t index) {
    if (archive_ == nullptr || !writing_) {
        throw EZipError("No zip archive is being written to delete an entry from");
    }
    // The lower bound is tested before the cast, which would turn -1 into a huge index. The
    // deletion takes effect on disk when Close writes the archive.
    if (index < 0 || index >= ZipLibrary().zip_get_num_entries(archive_, 0) ||
        ZipLibrary().zip_delete(archive_, static_cast<zip_uint64_t>(index)) != 0) {
        throw EZipError("Cannot delete entry " + std::to_string(index) + " of the zip archive \"" +
                        Utf16ToUtf8(fileName_) + "\"");
    }
}

} // namespace kn

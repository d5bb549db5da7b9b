// Zip archives, read through libzip (opened at the first archive).
//
// The suite opens an archive by its file name and asks for the number of
// entries and the archive comment (zipped batch output is recognised by its
// comment), and writes zipped output: members from memory or from files, and
// a comment.
#pragma once

#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct zip;

namespace kn {

// Raised when an archive cannot be opened or read; the message names the file
// and the reason.
class EZipError : public Exception {
public:
    using Exception::Exception;
};

// The most a whole-entry read takes into memory unless its caller says
// otherwise.
inline constexpr int64_t kZipEntryReadLimit = int64_t{512} * 1024 * 1024;

// What an archive tells of one entry without reading it.
struct TZipEntryDetails {
    TDateTime DateTime = 0; // last write, as a local date-time
    int64_t Size = 0;       // uncompressed
    uint32_t Attr = 0;      // DOS attribute bits (read-only 0x01, hidden 0x02, folder 0x10, archive 0x20)
    // Compressed size, for the text chooser's folder test
    int64_t CompressedSize = 0; // as stored in the archive
};

// Told of each file before it is stored: `file_name` is the file read (its
// full path), `stored_name` the name it will be stored under, which the
// handler may change (it is written as UTF-8).
using TZipStoreFileEvent = std::function<void(const UnicodeString& file_name, UnicodeString& stored_name)>;
// Told while an archive is written: the file being stored (its full path, or
// the stored name of an entry carried over from the archive as it was) and
// how much of it is done, in percent.
using TZipFileProgressEvent = std::function<void(const UnicodeString& file_name, double percent)>;

class TZipArchive {
public:
    TZipArchive() = default;
    ~TZipArchive();
    TZipArchive(const TZipArchive&) = delete;
    TZipArchive& operator=(const TZipArchive&) = delete;

    // Opens an existing archive for reading, closing any archive open before.
    // Raises EZipError when the file is missing, unreadable or not a whole zip
    // archive (a truncated one is refused here, not half-read later).
    void Open(const UnicodeString& fileName);
    // Starts a new archive, replacing any file of that name when it is closed.
    void Create(const UnicodeString& fileName);
    // Adds a member to a created archive (compressed); the name is stored as
    // UTF-8. Raises EZipError for an archive not created here.
    void AddMember(const UnicodeString& name, std::string_view bytes);
    // AddMember, the member stored with its last write time (a local
    // date-time; a zip directory keeps it to two seconds, from 1980 to 2107)
    // and its DOS attribute bits, which EntryDetails gives back. Raises
    // EZipError for a time outside that range.
    void AddMember(const UnicodeString& name, std::string_view bytes, TDateTime modified,
                   uint32_t dosAttributes);
    // Sets the comment of a created archive.
    void SetComment(const UnicodeString& comment);

    // Opens an archive for adding, closing any archive open before: an
    // existing archive keeps its entries, a missing one is created. Raises
    // EZipError when the file exists but is no whole zip archive.
    void OpenForAdding(const UnicodeString& fileName);
    // The folder files are added from: relative masks are taken in it, and
    // every file is stored under its path relative to it.
    void SetBaseDir(const UnicodeString& folder) { baseDir_ = folder; }
    const UnicodeString& BaseDir() const { return baseDir_; }
    // Adds the files a mask names to an archive created or opened for
    // adding: a file name, or a name whose last part holds the wildcards "*"
    // and "?" (regular files of that folder only, in name order). Each is
    // stored (compressed) under its path relative to the base folder, as the
    // store-file event leaves it. A file is skipped, and stays where it is,
    // when its stored name is empty, absolute or holds a ".." part, or is
    // already in the archive. Returns the number of files added. Raises
    // EZipError when no archive is being written or no base folder is set.
    int64_t AddFiles(const UnicodeString& fileMask);
    // AddFiles; the files added are deleted once the archive has been
    // written whole by Close, and never otherwise.
    int64_t MoveFiles(const UnicodeString& fileMask);
    // Adds one file to an archive created or opened for adding, under the
    // name the caller gives (stored as UTF-8), whatever folder it lies in.
    // The file is read when Close writes the archive, in pieces, never whole
    // into memory. False, and nothing added, when it is no regular file, is
    // the archive itself, or the name is empty, absolute, holds a ".." part
    // or is already in the archive. Raises EZipError when no archive is
    // being written.
    bool AddFileAs(const UnicodeString& fileName, const UnicodeString& storedName);
    // The deflate level of the members added after this call: 1 is the
    // fastest, 9 the smallest, 0 (the start) libzip's default.
    void SetCompressionLevel(int level) { compressionLevel_ = level; }
    // Files added by AddFiles, MoveFiles and AddFileAs since the archive was created or
    // opened for adding.
    int64_t FilesAdded() const { return filesAdded_; }
    // Told of each file before it is stored.
    TZipStoreFileEvent OnStoreFile;
    // Told while Close writes the archive.
    TZipFileProgressEvent OnFileProgress;

    // Closes the archive. A created archive is written here and raises
    // EZipError when it cannot be; one without members is not written (no
    // file is left). An opened archive is left as it was.
    void Close();
    bool IsOpen() const { return archive_ != nullptr; }
    const UnicodeString& FileName() const { return fileName_; }

    // Number of entries; 0 when no archive is open.
    int64_t EntryCount() const;
    // The archive comment, decoded from UTF-8 (or from code page 437 when it
    // is not valid UTF-8, as zip tools write it); empty when there is none.
    UnicodeString Comment() const;
    // The name entry `index` (from 0) is stored under, decoded from UTF-8 (or
    // from code page 437 for names not marked as UTF-8). It is only a name:
    // nothing here makes it a path. Raises EZipError for an index out of range.
    UnicodeString EntryName(int64_t index) const;
    // The bytes of an entry, read whole into memory (ZIP64 entries included).
    // Reading never goes past the size the entry's directory record declares
    // nor past `limit`. Raises EZipError naming the archive and the member
    // when the member is missing or cannot be read, when it declares more
    // than `limit` bytes (refused before anything is read), and when it is
    // damaged: its data inflates past its declared size or ends short of it.
    std::string ReadEntry(int64_t index, int64_t limit = kZipEntryReadLimit) const;
    // Reads at most `count` bytes of entry `index`, starting `offset` bytes
    // into its uncompressed data, into `buffer`; returns the bytes read, which
    // are fewer only at the entry's declared end. Raises EZipError as
    // ReadEntry does, a window that reaches the declared end included when
    // the data goes on past it.
    int64_t ReadEntryInto(int64_t index, int64_t offset, void* buffer, int64_t count) const;
    // The details of entry `index`; false for an index out of range or an
    // entry whose directory record cannot be read.
    bool EntryDetails(int64_t index, TZipEntryDetails& details) const;
    std::string ReadEntry(const UnicodeString& name, int64_t limit = kZipEntryReadLimit) const;
    // The index of the entry stored under exactly that name (case counts);
    // -1 when there is none or no archive is open.
    int64_t FindEntry(const UnicodeString& name) const;

    // Deleting a member of an archive opened for adding
    // Marks entry `index` (from 0) for deletion; Close writes the archive
    // without it. Raises EZipError when no archive is being written or the
    // index is out of range.
    void DeleteEntry(int64_t index);

private:
    // The member's index.
    int64_t AddBufferMember(const UnicodeString& name, std::string_view bytes);
    int64_t AddMatchingFiles(const UnicodeString& fileMask, bool move);
    bool AddOneFile(const std::string& path, bool move);
    // Stores a checked file under a checked name; false when libzip refuses.
    bool AddFileSource(const std::filesystem::path& file, const std::string& storedName, bool move);
    void ApplyCompressionLevel(int64_t index);
    void WriteArchive(zip* archive, const std::string& path);

    zip* archive_ = nullptr;
    bool writing_ = false;
    UnicodeString fileName_;
    UnicodeString baseDir_;
    int64_t filesAdded_ = 0;
    int compressionLevel_ = 0;
    // The files stored by this session, by entry index, for the progress
    // event; and those to delete once the archive is written.
    std::vector<std::pair<int64_t, std::string>> addedFiles_;
    std::vector<std::string> filesToDelete_;
};

} // namespace kn

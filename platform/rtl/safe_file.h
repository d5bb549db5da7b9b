// The one way a user's file is written: the new contents go to a temporary
// file in the same folder, which is flushed and renamed over the old file,
// so that a full disk, an I/O error or a crash halfway never leaves an empty
// or half file behind, nor loses the old one.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kn {

// The file a save under `file_name` replaces, found as TFileReplacement
// finds it: the name itself when it is no symbolic link (or does not exist),
// else the file its links lead to, through any chain of links (a relative
// link read from the link's folder); that file need not exist yet.
//
// A link in a sticky folder that anyone may write (a shared temporary folder)
// is followed only when it belongs to this process's user or to the folder's
// owner, as the system itself follows links: another user may have planted it
// there to make a save replace a file of this user's elsewhere.
//
// Empty when a save writes nothing: such a link (errno EACCES), links in a
// circle (ELOOP) or a link that cannot be read; `reason`, when given, then
// says why in a sentence for a message (the refused link by name).
UnicodeString FileASaveReplaces(const UnicodeString& file_name, UnicodeString* reason = nullptr);

// The process's file-creation mask (umask), read without changing it.
unsigned ProcessUmask();

// Flushes the folder that holds the named entry, so that a rename or a
// removal there lasts; true too where the file system cannot flush a folder.
bool FlushFolderOfFile(std::u16string_view file_name);

// What becomes of the file being replaced.
enum class TOldFileKeeping : std::uint8_t {
    discard_old,
    // The old file stays as its ".bak" copy: the name with its extension
    // replaced by ".bak" ("r.tdr" keeps "r.bak"), any earlier copy replaced.
    keep_as_bak,
    // An existing file is never replaced: nothing is made when the name is
    // taken, and Commit fails (EEXIST) when it was taken meanwhile.
    never_replace,
};

// A new version of one file, written piece by piece. The bytes go to a new
// file beside the target; Commit flushes it, renames it over the target (or
// to the name, when there is none yet) and flushes the folder. Without a
// successful Commit the target stays exactly as it was and the temporary
// file is removed.
//
// An existing file keeps its permission bits and, with keep_time, its
// last-write time; a new file gets mode 0666 less the process's umask, as a
// file created directly would. A target that exists and is no regular file
// (a device such as /dev/null, a pipe) cannot be replaced by a rename and has
// no old contents to keep: it is written directly.
//
// A name that is a symbolic link keeps its link: the file the link leads to
// (through any chain of links, relative ones read from the link's folder) is
// the one replaced, with the temporary file in that file's folder, and its
// ".bak" copy is made beside it. A link that leads nowhere yet makes the
// file it names. Links are followed only as FileASaveReplaces says.
class TFileReplacement {
public:
    explicit TFileReplacement(const UnicodeString& file_name, bool keep_time = false,
                              TOldFileKeeping old_file = TOldFileKeeping::discard_old);
    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;
    ~TFileReplacement();

    // False when no new file could be made (a missing or read-only folder);
    // errno tells why.
    bool Opened() const { return fd_ >= 0; }
    // The new file, open for reading and writing; -1 when not opened.
    int Handle() const { return fd_; }
    const UnicodeString& FileName() const { return file_name_; }
    // Writes all bytes at the handle's position; false on any failure, after
    // which Commit fails too.
    bool Write(std::string_view bytes);
    // Marks the new version as bad, so that Commit leaves the old file alone.
    void Fail();
    // True when the file now holds the bytes written (and, when asked, the
    // old bytes are in the ".bak" copy). Called once.
    bool Commit();

private:
    void Discard();
    // Notes why the replacement failed, with the sentence a link needs.
    void NoteFailure(int error);

    UnicodeString file_name_;
    std::string path_;
    std::string temp_;
    int fd_ = -1;
    bool in_place_ = false;
    bool keep_time_ = false;
    TOldFileKeeping old_file_ = TOldFileKeeping::discard_old;
    bool old_valid_ = false;
    struct timespec old_modified_ {};
    unsigned old_mode_ = 0;
    bool failed_ = false;
    bool done_ = false;
    // The name given is a link and path_ the file it leads to: a refusal is
    // then told with the folder and file it came from.
    bool through_link_ = false;
};

// Replaces the file's whole contents by the bytes, as TFileReplacement does.
bool SafeReplaceFile(const UnicodeString& file_name, std::string_view bytes, bool keep_time = false,
                     TOldFileKeeping old_file = TOldFileKeeping::discard_old);

// The same for writers that report failures by raising: EFCreateError, with
// the system's reason, when the file could not be made or written whole.
void SaveBytesToFile(const UnicodeString& file_name, std::string_view bytes);

// Why the last file replacement this thread began failed, in the system's
// words ("Permission denied"), when it was a replacement of `file_name`;
// empty when it has not failed or was of another file. A message about a
// failed save of the file adds it. A refused link, or a save through a link
// that the folder of the file it leads to refused, is told in a sentence that
// names them, whichever step (making the new file, keeping the old one,
// renaming) the folder refused.
UnicodeString LastFileWriteFailure(const UnicodeString& file_name);

// The name of a file's ".bak" copy: its extension (after the last "." of the
// last path part) replaced by ".bak", or ".bak" added when it has none.
UnicodeString BakFileName(const UnicodeString& file_name);

// A stream that writes a new version of a file, for writers that produce
// their output piece by piece: it stands where a TFileStream made with
// fmCreate stood, but the old file stays whole until Commit succeeds.
// Creating it raises EFCreateError when no new file can be made.
//
// Writes gather in a buffer of kBufferBytes that goes to the file when full,
// before any other operation and at Commit, so that a writer of many small
// records costs few system calls. A write the file did not take makes
// Commit fail (the writer may learn of it only there).
class TSafeFileStream : public TStream {
public:
    static constexpr std::size_t kBufferBytes = 256 * 1024;

    explicit TSafeFileStream(const UnicodeString& file_name, bool keep_time = false,
                             TOldFileKeeping old_file = TOldFileKeeping::discard_old);

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override;
    void SetSize(int64_t size) override;

    const UnicodeString& FileName() const { return replacement_.FileName(); }
    // True when the file now holds what was written; false (the old file
    // left as it was) when any write failed or the rename did.
    bool Commit();

private:
    // The gathered bytes to the file; false when it did not take them all.
    bool Flush();
    // The bytes straight to the file, remembering a short write.
    int64_t WriteThrough(const void* buffer, int64_t count);

    TFileReplacement replacement_;
    std::string pending_;
    bool write_failed_ = false;
};

} // namespace kn

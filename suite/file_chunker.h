// The file chunker of the suite's file helpers: a large file cut into chunk
// files of a given size, and rebuilt from them byte for byte.
//
// Chunk k of n of "big.dat" is named "big.dat.chunk<k>of<n>" (k and n with
// at least three digits), with ".zip" added when it is compressed. Each
// chunk begins with a header that repeats the original name, the chunk's
// number, the count of chunks, the original size and a checksum of the
// chunk's bytes, so that a missing, foreign or damaged chunk is found before
// the rebuilt file replaces anything. A compressed chunk is a zip archive
// holding that same chunk as its one member.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>
#include <functional>

namespace kn {

// What becomes of a file that already bears the name a restore would give.
enum class TExistingFileChoice : std::uint8_t {
    // The restored file takes the name; the file there is kept under the
    // free name.
    replace_keeping_it,
    // The restored file takes the free name.
    restore_under_free_name,
    // Nothing is restored.
    cancel,
};

class TFileChunker {
public:
    // Design settings: compressing, and deleting the chunks after a restore.
    bool Zip = false;
    bool DeleteChunksAfterRestore = false;
    std::int64_t ChunkSize = 1400000;
    // The folders for making and restoring chunks, and the working folder.
    UnicodeString CreateFolder;
    UnicodeString RestoreFolder;
    UnicodeString WorkingFolder;

    // Cuts the file into chunks of `bytes_per_chunk` bytes in the folder;
    // the number of chunks, 0 when none could be made. The new chunks are
    // written under temporary names and take their own only when all of
    // them are whole, so a failed run leaves no new chunk and an earlier
    // set of the same names as it was.
    std::int32_t MakeChunkFiles(const UnicodeString& file, std::int64_t bytes_per_chunk,
                                const UnicodeString& folder, bool compress);
    // The full name of the first chunk of the last MakeChunkFiles.
    const UnicodeString& FirstChunkName() const { return first_chunk_; }

    // Asked when a file of the original name is in the restore folder: that
    // file and a free name beside it ("big (2).dat"). Without it a restore
    // never replaces a file: it takes the free name.
    std::function<TExistingFileChoice(const UnicodeString& existing, const UnicodeString& free_name)>
        OnTargetExists;

    // Rebuilds the file of the chunks that begin with `first_chunk` in the
    // folder, under its original name (see OnTargetExists when a file has
    // it); the chunks are deleted afterwards when asked. False, with
    // nothing replaced, for a chunk name whose numbers do not fit, a
    // missing, foreign or damaged chunk, a cancelled restore or a failed
    // write. `bytes` is the chunk size the chunks were made with; each
    // chunk's header says its own.
    bool RestoreAllChunks(const UnicodeString& first_chunk, std::int64_t bytes, const UnicodeString& folder,
                          bool delete_chunks);
    // The full name of the file the last RestoreAllChunks rebuilt.
    const UnicodeString& RestoredFileName() const { return restored_; }
    // The last RestoreAllChunks ended because OnTargetExists said cancel.
    bool RestoreCancelled() const { return cancelled_; }

private:
    UnicodeString first_chunk_;
    UnicodeString restored_;
    bool cancelled_ = false;
};

} // namespace kn

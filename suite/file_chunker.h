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

namespace kn {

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
    // the number of chunks, 0 when none could be made (no chunk is left
    // then).
    std::int32_t MakeChunkFiles(const UnicodeString& file, std::int64_t bytes_per_chunk,
                                const UnicodeString& folder, bool compress);
    // The full name of the first chunk of the last MakeChunkFiles.
    const UnicodeString& FirstChunkName() const { return first_chunk_; }

    // Rebuilds the file of the chunks that begin with `first_chunk` in the
    // folder, under its original name; the chunks are deleted afterwards
    // when asked. False, with nothing replaced, for a missing, foreign or
    // damaged chunk or a failed write. `bytes` is the chunk size the chunks
    // were made with; each chunk's header says its own.
    bool RestoreAllChunks(const UnicodeString& first_chunk, std::int64_t bytes, const UnicodeString& folder,
                          bool delete_chunks);
    // The full name of the file the last RestoreAllChunks rebuilt.
    const UnicodeString& RestoredFileName() const { return restored_; }

private:
    UnicodeString first_chunk_;
    UnicodeString restored_;
};

} // namespace kn

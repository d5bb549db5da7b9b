#include "suite/file_chunker.h"

#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "platform/zip/zip_archive.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kn {
namespace {

constexpr std::string_view kMagic = "KNCHUNK1";
// Magic, number, count, original size, offset, payload length, checksum,
// name length.
constexpr std::size_t kHeaderSize = 8 + 4 + 4 + 8 + 8 + 8 + 4 + 4;

std::uint32_t Crc32(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes)
        crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

template <class T> void Put(std::string& out, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF));
}

template <class T> T Get(std::string_view in, std::size_t at) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return static_cast<T>(value);
}

struct TChunk {
    std::uint32_t number = 0;
    std::uint32_t count = 0;
    std::uint64_t original_size = 0;
    std::uint64_t offset = 0;
    std::string name; // UTF-8, the original file's name without its folder
    std::string_view payload;
};

std::string ChunkBytes(const TChunk& chunk) {
    std::string out(kMagic);
    Put<std::uint32_t>(out, chunk.number);
    Put<std::uint32_t>(out, chunk.count);
    Put<std::uint64_t>(out, chunk.original_size);
    Put<std::uint64_t>(out, chunk.offset);
    Put<std::uint64_t>(out, chunk.payload.size());
    Put<std::uint32_t>(out, Crc32(chunk.payload));
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(chunk.name.size()));
    out += chunk.name;
    out += chunk.payload;
    return out;
}

// The chunk held in the bytes; nothing when they are no whole, undamaged
// chunk. The payload points into the bytes.
std::optional<TChunk> ParseChunk(std::string_view bytes) {
    if (bytes.size() < kHeaderSize || bytes.substr(0, kMagic.size()) != kMagic)
        return std::nullopt;
    TChunk chunk;
    std::size_t at = kMagic.size();
    chunk.number = Get<std::uint32_t>(bytes, at);
    chunk.count = Get<std::uint32_t>(bytes, at + 4);
    chunk.original_size = Get<std::uint64_t>(bytes, at + 8);
    chunk.offset = Get<std::uint64_t>(bytes, at + 16);
    const auto length = Get<std::uint64_t>(bytes, at + 24);
    const auto crc = Get<std::uint32_t>(bytes, at + 32);
    const auto name_length = Get<std::uint32_t>(bytes, at + 36);
    at = kHeaderSize;
    if (name_length > bytes.size() - at || length != bytes.size() - at - name_length)
        return std::nullopt;
    chunk.name = std::string(bytes.substr(at, name_length));
    chunk.payload = bytes.substr(at + name_length);
    if (Crc32(chunk.payload) != crc)
        return std::nullopt;
    return chunk;
}

UnicodeString ChunkName(const UnicodeString& folder, const UnicodeString& original, std::uint32_t number,
                        std::uint32_t count, int digits, bool compressed) {
    auto padded = [digits](std::uint32_t n) {
        std::string text = std::to_string(n);
        if (static_cast<int>(text.size()) < digits)
            text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
        return Utf8ToUtf16(text);
    };
    return IncludeTrailingPathDelimiter(folder) + original + u".chunk" + padded(number) + u"of" +
           padded(count) + (compressed ? u".zip" : u"");
}

bool WriteChunk(const UnicodeString& name, const TChunk& chunk, bool compress) {
    const std::string bytes = ChunkBytes(chunk);
    if (!compress)
        return SafeReplaceFile(name, bytes);
    try {
        TZipArchive archive;
        archive.Create(name);
        archive.AddMember(Utf8ToUtf16(chunk.name), bytes);
        archive.Close();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The chunk file's own bytes: a compressed chunk's one member.
std::optional<std::string> ReadChunkFile(const UnicodeString& name, bool compressed) {
    if (compressed) {
        try {
            TZipArchive archive;
            archive.Open(name);
            if (archive.EntryCount() != 1)
                return std::nullopt;
            return archive.ReadEntry(0);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    std::ifstream in(Utf16ToUtf8(name), std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What a chunk's file name says: "<original>.chunk<k>of<n>[.zip]", k and n
// of one width, at least three digits.
struct TChunkName {
    std::string original;
    std::uint32_t number = 0;
    std::uint32_t count = 0;
    int digits = 0;
    bool compressed = false;
};

// The number of the digits; nothing when they are not all digits or the
// number does not fit.
std::optional<std::uint32_t> BoundedNumber(std::string_view digits) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

std::optional<TChunkName> ParseChunkName(std::string_view leaf) {
    TChunkName parsed;
    constexpr std::string_view kZip = ".zip";
    parsed.compressed = leaf.ends_with(kZip);
    if (parsed.compressed)
        leaf.remove_suffix(kZip.size());
    constexpr std::string_view kChunk = ".chunk";
    const std::size_t at = leaf.rfind(kChunk);
    if (at == std::string_view::npos || at == 0)
        return std::nullopt;
    const std::string_view numbers = leaf.substr(at + kChunk.size());
    const std::size_t of = numbers.find("of");
    if (of == std::string_view::npos)
        return std::nullopt;
    const std::string_view number = numbers.substr(0, of);
    const std::string_view count = numbers.substr(of + 2);
    const std::optional<std::uint32_t> k = BoundedNumber(number);
    const std::optional<std::uint32_t> n = BoundedNumber(count);
    if (number.size() < 3 || number.size() != count.size() || !k || !n || *n == 0 || *n > 0x7FFFFFFF)
        return std::nullopt;
    parsed.original = std::string(leaf.substr(0, at));
    parsed.number = *k;
    parsed.count = *n;
    parsed.digits = static_cast<int>(number.size());
    return parsed;
}

bool EntryExists(const UnicodeString& name) {
    struct stat st {};
    return lstat(Utf16ToUtf8(name).c_str(), &st) == 0;
}

// A name beside the file that nothing has: "big (2).dat", "big (3).dat"...
UnicodeString FreeNameBeside(const UnicodeString& name) {
    const UnicodeString ext = ExtractFileExt(name);
    const UnicodeString stem = name.substr(0, name.size() - ext.size());
    for (int n = 2;; ++n) {
        const UnicodeString candidate = stem + u" (" + IntToStr(n) + u")" + ext;
        if (!EntryExists(candidate))
            return candidate;
    }
}

// A hidden temporary name beside a chunk for its new version.
UnicodeString TemporaryBeside(const UnicodeString& name) {
    const UnicodeString stem = ExtractFilePath(name) + u"." + ExtractFileName(name) + u".new";
    for (int n = 0;; ++n) {
        const UnicodeString candidate = n == 0 ? stem : stem + IntToStr(n);
        if (!EntryExists(candidate))
            return candidate;
    }
}

// Gives each written temporary file its chunk's name, replacing a chunk of
// an earlier set; false when a rename failed (the temporary files left are
// removed).
bool PutInPlace(const std::vector<std::pair<UnicodeString, UnicodeString>>& written) {
    bool all = true;
    for (const auto& [temporary, name] : written)
        if (!all || std::rename(Utf16ToUtf8(temporary).c_str(), Utf16ToUtf8(name).c_str()) != 0) {
            all = false;
            DeleteFile(temporary);
        }
    if (!written.empty())
        FlushFolderOfFile(written.front().second);
    return all;
}

// The entry of the name goes under its free name as it is (a link stays a
// link, never followed), and the restored file takes the name. Neither
// rename replaces an entry; the entry comes back when the second fails.
bool SetAsideAndPutInPlace(const UnicodeString& restored, const UnicodeString& name,
                           const UnicodeString& keep_as) {
    if (!RenameFile(name, keep_as))
        return false;
    if (!RenameFile(restored, name)) {
        RenameFile(keep_as, name);
        return false;
    }
    FlushFolderOfFile(name);
    return true;
}

} // namespace

std::int32_t TFileChunker::MakeChunkFiles(const UnicodeString& file, std::int64_t bytes_per_chunk,
                                          const UnicodeString& folder, bool compress) {
    first_chunk_.clear();
    struct stat st {};
    if (bytes_per_chunk <= 0 || stat(Utf16ToUtf8(file).c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size == 0 || !DirectoryExists(folder))
        return 0;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const std::uint64_t count64 = (size + static_cast<std::uint64_t>(bytes_per_chunk) - 1) /
                                  static_cast<std::uint64_t>(bytes_per_chunk);
    if (count64 > 0x7FFFFFFF)
        return 0;
    const auto count = static_cast<std::uint32_t>(count64);
    const int digits = std::max<int>(3, static_cast<int>(std::to_string(count).size()));
    const UnicodeString original = ExtractFileName(file);
    std::ifstream in(Utf16ToUtf8(file), std::ios::binary);
    // Temporary name and chunk name of each chunk written so far.
    std::vector<std::pair<UnicodeString, UnicodeString>> written;
    std::string payload;
    for (std::uint32_t number = 1; number <= count; ++number) {
        const std::uint64_t offset = static_cast<std::uint64_t>(number - 1) * bytes_per_chunk;
        payload.resize(static_cast<std::size_t>(std::min<std::uint64_t>(bytes_per_chunk, size - offset)));
        in.read(payload.data(), static_cast<std::streamsize>(payload.size()));
        const UnicodeString name = ChunkName(folder, original, number, count, digits, compress);
        const UnicodeString temporary = TemporaryBeside(name);
        TChunk chunk{number, count, size, offset, Utf16ToUtf8(original), payload};
        if (!in || !WriteChunk(temporary, chunk, compress)) {
            // Half a set of chunks restores nothing, and the chunks of an
            // earlier set must stay whole: only the new files go.
            DeleteFile(temporary);
            for (const auto& done : written)
                DeleteFile(done.first);
            return 0;
        }
        written.emplace_back(temporary, name);
    }
    if (!PutInPlace(written))
        return 0;
    first_chunk_ = written.front().second;
    return static_cast<std::int32_t>(count);
}

bool TFileChunker::RestoreAllChunks(const UnicodeString& first_chunk, std::int64_t,
                                    const UnicodeString& folder, bool delete_chunks) {
    restored_.clear();
    cancelled_ = false;
    const std::optional<TChunkName> parts = ParseChunkName(Utf16ToUtf8(ExtractFileName(first_chunk)));
    if (!parts || parts->number != 1 || !DirectoryExists(folder))
        return false;
    const UnicodeString chunk_folder = ExtractFilePath(first_chunk);
    const UnicodeString original = Utf8ToUtf16(parts->original);
    const bool compressed = parts->compressed;
    const int digits = parts->digits;
    const std::uint32_t count = parts->count;
    UnicodeString target = IncludeTrailingPathDelimiter(folder) + original;
    // The file that has the name now, kept under a free name once the
    // restored one is whole.
    UnicodeString keep_as;
    if (EntryExists(target)) {
        const UnicodeString free_name = FreeNameBeside(target);
        const TExistingFileChoice choice =
            OnTargetExists ? OnTargetExists(target, free_name) : TExistingFileChoice::restore_under_free_name;
        cancelled_ = choice == TExistingFileChoice::cancel;
        if (cancelled_)
            return false;
        if (choice == TExistingFileChoice::replace_keeping_it)
            keep_as = free_name;
        else
            target = free_name;
    }
    // The restored file is always a new file: writing it through an entry of
    // the name would follow a link there and replace the file it leads to.
    // When that entry is kept, the file is made beside it first.
    const UnicodeString written_as = keep_as.empty() ? target : TemporaryBeside(target);
    std::vector<UnicodeString> chunks;
    try {
        TSafeFileStream out(written_as, false, TOldFileKeeping::never_replace);
        std::uint64_t written = 0;
        std::uint64_t original_size = 0;
        for (std::uint32_t number = 1; number <= count; ++number) {
            const UnicodeString name = ChunkName(chunk_folder, original, number, count, digits, compressed);
            const std::optional<std::string> bytes = ReadChunkFile(name, compressed);
            const std::optional<TChunk> chunk = bytes ? ParseChunk(*bytes) : std::nullopt;
            if (!chunk || chunk->number != number || chunk->count != count || chunk->offset != written ||
                chunk->name != parts->original || (number > 1 && chunk->original_size != original_size))
                return false;
            original_size = chunk->original_size;
            if (!out.WriteWhole(chunk->payload.data(), static_cast<std::int64_t>(chunk->payload.size())))
                return false;
            written += chunk->payload.size();
            chunks.push_back(name);
        }
        if (written != original_size || !out.Commit())
            return false;
    } catch (const std::exception&) {
        return false;
    }
    if (!keep_as.empty() && !SetAsideAndPutInPlace(written_as, target, keep_as)) {
        DeleteFile(written_as);
        return false;
    }
    if (delete_chunks)
        for (const UnicodeString& name : chunks)
            DeleteFile(name);
    restored_ = target;
    return true;
}

} // namespace kn

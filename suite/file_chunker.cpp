#include "suite/file_chunker.h"

#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "platform/zip/zip_archive.h"

#include <array>
#include <charconv>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <sys/stat.h>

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

// The number a run of digits of a chunk's name gives; nothing when it is
// too large to be a chunk's number or count.
std::optional<std::uint32_t> ChunkNumber(const std::string& digits) {
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size() || number > 0x7FFFFFFF)
        return std::nullopt;
    return number;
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
    std::vector<UnicodeString> made;
    std::string payload;
    for (std::uint32_t number = 1; number <= count; ++number) {
        const std::uint64_t offset = static_cast<std::uint64_t>(number - 1) * bytes_per_chunk;
        payload.resize(static_cast<std::size_t>(std::min<std::uint64_t>(bytes_per_chunk, size - offset)));
        in.read(payload.data(), static_cast<std::streamsize>(payload.size()));
        const UnicodeString name = ChunkName(folder, original, number, count, digits, compress);
        TChunk chunk{number, count, size, offset, Utf16ToUtf8(original), payload};
        if (!in || !WriteChunk(name, chunk, compress)) {
            // Half a set of chunks restores nothing: take back what was made.
            for (const UnicodeString& done : made)
                DeleteFile(done);
            return 0;
        }
        made.push_back(name);
    }
    first_chunk_ = made.front();
    return static_cast<std::int32_t>(count);
}

bool TFileChunker::RestoreAllChunks(const UnicodeString& first_chunk, std::int64_t,
                                    const UnicodeString& folder, bool delete_chunks) {
    restored_.clear();
    static const std::regex pattern(R"(^(.+)\.chunk([0-9]{3,})of([0-9]{3,})(\.zip)?$)");
    const std::string leaf = Utf16ToUtf8(ExtractFileName(first_chunk));
    std::smatch parts;
    if (!std::regex_match(leaf, parts, pattern) || ChunkNumber(parts[2].str()) != 1u ||
        parts[2].length() != parts[3].length() || !DirectoryExists(folder))
        return false;
    const UnicodeString chunk_folder = ExtractFilePath(first_chunk);
    const UnicodeString original = Utf8ToUtf16(parts[1].str());
    const bool compressed = parts[4].matched;
    const auto digits = static_cast<int>(parts[2].length());
    const std::optional<std::uint32_t> count_in_name = ChunkNumber(parts[3].str());
    if (!count_in_name || *count_in_name == 0)
        return false;
    const std::uint32_t count = *count_in_name;
    const UnicodeString target = IncludeTrailingPathDelimiter(folder) + original;
    std::vector<UnicodeString> chunks;
    try {
        TSafeFileStream out(target);
        std::uint64_t written = 0;
        std::uint64_t original_size = 0;
        for (std::uint32_t number = 1; number <= count; ++number) {
            const UnicodeString name = ChunkName(chunk_folder, original, number,
                                                 static_cast<std::uint32_t>(count), digits, compressed);
            const std::optional<std::string> bytes = ReadChunkFile(name, compressed);
            const std::optional<TChunk> chunk = bytes ? ParseChunk(*bytes) : std::nullopt;
            if (!chunk || chunk->number != number || chunk->count != count || chunk->offset != written ||
                chunk->name != parts[1].str() || (number > 1 && chunk->original_size != original_size))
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
    if (delete_chunks)
        for (const UnicodeString& name : chunks)
            DeleteFile(name);
    restored_ = target;
    return true;
}

} // namespace kn

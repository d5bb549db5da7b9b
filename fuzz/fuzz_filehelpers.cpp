// What the file helpers read: texts joined into joiner files, chunk files
// put back together (and any file cut into chunks, which must come back
// byte for byte), the mask list of "move into sub-folders" with the names
// of the files it sorts, and a word list as the minimal-pairs tool's
// columns-and-rows dialog previews it.
//
// Input: byte 0 chooses the reader, byte 1 its settings; the rest holds the
// files, cut at each 0x1E byte (see fuzz::Parts): for the joiner, the
// end-of-text marker, then the texts; for the chunks, the chunk files (or,
// with settings bit 1, the first chunk's name and its bytes); for the
// sub-folders, the mask list (or the template), then file names.
#include "fuzz/fuzz_common.h"
#include "platform/rtl/sysutils.h"
#include "suite/file_and_dir_iterator.h"
#include "suite/file_chunker.h"
#include "tools/filekit/file_joining.h"
#include "tools/filekit/file_utilitiesU_subfolders.h"
#include "tools/pairscan/text_format_checkerU_logic.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace kn;

namespace {

constexpr std::size_t kMostFiles = 8;

std::string ReadWhole(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWhole(const std::string& name, std::string_view bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

// The joiner as its page drives it: the folder walk hands each text on, and
// each folder about to be handled gets its mirrored folder when asked for.
struct TJoinerRun {
    TFileJoiner* joiner;
    TFileAndDirIterator* iterator;
    void File(const UnicodeString& name, const TMySimpleSearchRec&) { joiner->AddToJoinerFile(name); }
    void Folder(const UnicodeString& folder, std::int32_t files) {
        if (files > 0 && joiner->joiner_settings.create_same_structure)
            joiner->CreateDirStructure(ExcludeTrailingPathDelimiter(folder));
    }
};

void Join(std::uint8_t option, std::string_view data) {
    const std::string root = fuzz::FreshFolder("join");
    const std::string source = root + "/src";
    const std::string destination = root + "/dst";
    std::filesystem::create_directories(source + "/sub");
    std::filesystem::create_directories(destination);
    std::vector<std::string_view> parts = fuzz::Parts(data, kMostFiles);
    const UnicodeString marker = Utf8ToUtf16(std::string(parts.front()));
    parts.erase(parts.begin());
    if (marker.empty())
        return;
    for (std::size_t i = 0; i < parts.size(); ++i)
        WriteWhole(source + (i % 3 == 2 ? "/sub/t" : "/t") + std::to_string(i) + ".txt", parts[i]);

    TFileJoiner joiner(Utf8ToUtf16(destination));
    TJoinerSettingsRec& settings = joiner.joiner_settings;
    settings.eot = marker;
    settings.base_input_dir = Utf8ToUtf16(source);
    settings.max_size = (option >> 4) * 16;
    settings.create_same_structure = (option & 1) != 0;
    settings.one_file_per_folder = (option & 2) != 0;
    settings.sub_folders_too = (option & 4) != 0;
    settings.filemask = (option & 8) ? u"*.txt" : u"*.*";
    TFileAndDirIterator iterator;
    TJoinerRun run{&joiner, &iterator};
    iterator.SetHeadDir(settings.base_input_dir);
    iterator.SetFileMask(settings.filemask);
    iterator.SetIncludeSubFolders(settings.sub_folders_too);
    iterator.SetReadZipfiles(true);
    iterator.OnFile = TIteratorFileEvent::Of<&TJoinerRun::File>(&run);
    iterator.OnFolderBeingProcessed = TIteratorFolderCountEvent::Of<&TJoinerRun::Folder>(&run);
    if (iterator.IterateFindingFiles() == 0)
        return;
    iterator.ProcessAllFilesFound();
    joiner.Finish();
    if (joiner.TextsJoined() < 0)
        std::abort();
}

// A file cut into chunks and put back: the same bytes under the same name.
void ChunkRoundTrip(std::uint8_t option, std::string_view data) {
    if (data.empty())
        return;
    const std::string root = fuzz::FreshFolder("chunks");
    for (const char* sub : {"/made", "/restored"})
        std::filesystem::create_directories(root + sub);
    WriteWhole(root + "/big.dat", data);
    // At most 16 chunks, so that an input costs a few files.
    const auto size = static_cast<std::int64_t>(data.size());
    const std::int64_t per_chunk = std::max<std::int64_t>(1 + (option >> 2), (size + 15) / 16);
    TFileChunker chunker;
    const bool compress = (option & 2) != 0;
    const std::int32_t count = chunker.MakeChunkFiles(Utf8ToUtf16(root + "/big.dat"), per_chunk,
                                                      Utf8ToUtf16(root + "/made"), compress);
    if (count != (size + per_chunk - 1) / per_chunk)
        std::abort();
    if (!chunker.RestoreAllChunks(chunker.FirstChunkName(), per_chunk, Utf8ToUtf16(root + "/restored"),
                                  true) ||
        ReadWhole(root + "/restored/big.dat") != data)
        std::abort();
}

// Chunk files that come from anywhere: each part a chunk of one set, or
// a first chunk whose name the input gives.
void RestoreChunks(std::uint8_t option, std::string_view data) {
    const std::string root = fuzz::FreshFolder("chunks");
    std::filesystem::create_directories(root + "/restored");
    const bool compressed = (option & 2) != 0;
    const char* zip = compressed ? ".zip" : "";
    std::string first;
    if (option & 1) {
        const std::vector<std::string_view> parts = fuzz::Parts(data, 2);
        first = root + "/" + fuzz::FileNamePart(parts.front());
        WriteWhole(first, parts.back());
    } else {
        const std::vector<std::string_view> parts = fuzz::Parts(data, kMostFiles);
        const auto padded = [](std::size_t n) {
            std::string text = std::to_string(n);
            return std::string(text.size() < 3 ? 3 - text.size() : 0, '0') + text;
        };
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const std::string name =
                root + "/big.dat.chunk" + padded(i + 1) + "of" + padded(parts.size()) + zip;
            WriteWhole(name, parts[i]);
            if (i == 0)
                first = name;
        }
    }
    TFileChunker chunker;
    if (chunker.RestoreAllChunks(Utf8ToUtf16(first), 1000, Utf8ToUtf16(root + "/restored"),
                                 (option & 4) != 0) &&
        !chunker.RestoredFileName().starts_with(Utf8ToUtf16(root + "/restored/")))
        std::abort();
}

void SubFolders(std::uint8_t option, std::string_view data) {
    const std::string root = fuzz::FreshFolder("subfolders");
    const std::string source = root + "/src";
    std::filesystem::create_directories(source + "/inner");
    std::vector<std::string_view> parts = fuzz::Parts(data, 3 * kMostFiles);
    const std::string_view list = parts.front();
    parts.erase(parts.begin());
    for (std::size_t i = 0; i < parts.size(); ++i)
        WriteWhole(source + (i % 2 ? "/inner/" : "/") + fuzz::FileNamePart(parts[i]), "x");

    file_utilities::TSubFolderSettings settings;
    settings.source = Utf8ToUtf16(source);
    settings.destination = Utf8ToUtf16(root + "/dst");
    settings.move = (option & 2) != 0;
    settings.template_mode = (option & 1) != 0;
    if (settings.template_mode) {
        settings.pattern = file_utilities::MoveFilesPattern(Utf8ToUtf16(std::string(list)), true);
    } else {
        // The mask list file the page names in its box.
        settings.pattern = Utf8ToUtf16(root + "/masks.txt");
        WriteWhole(root + "/masks.txt", list);
    }
    TFileAndDirIterator iterator;
    file_utilities::TSubFolderRun run;
    run.Run(settings, iterator);
    if (run.Done() < 0 || run.Done() > static_cast<std::int32_t>(parts.size()))
        std::abort();
}

void Preview(std::uint8_t option, std::string_view data) {
    const std::string name = fuzz::FreshFolder("preview") + "/list.txt";
    WriteWhole(name, data);
    TStringList lines;
    lines.LoadFromFile(Utf8ToUtf16(name));
    const TPreviewCells cells = PreviewCells(lines);
    if (cells.columns < 1 || cells.rows.size() > static_cast<std::size_t>(kPreviewLines))
        std::abort();
    const std::int32_t column = 1 + option % 8;
    const std::int32_t row = 1 + option / 8;
    for (std::size_t j = 0; j < cells.rows.size(); ++j) {
        if (cells.rows[j].size() > static_cast<std::size_t>(cells.columns))
            std::abort();
        for (std::size_t k = 0; k < cells.rows[j].size(); ++k)
            ChooserCellColour(static_cast<std::int32_t>(k) + 1, static_cast<std::int32_t>(j) + 1, column,
                              row);
    }
    ColumnRangeLabel(column);
    PreviewProblemText(Utf8ToUtf16(name), option % 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    fuzz::Input input(data, size);
    const std::uint8_t which = input.Choice();
    const std::uint8_t option = input.Choice();
    fuzz::Handled([&] {
        switch (which % 5) {
        case 0:
            Join(option, input.Rest());
            break;
        case 1:
            ChunkRoundTrip(option, input.Rest());
            break;
        case 2:
            RestoreChunks(option, input.Rest());
            break;
        case 3:
            SubFolders(option, input.Rest());
            break;
        default:
            Preview(option, input.Rest());
            break;
        }
    });
    return 0;
}

// User files: tag, exclude and tag-translation files with their hand-over
// files, the entity file and character references, ini files (the suite's
// ini file and its colour, list and multi-line readers) and search-word
// lists, the file utilities' mask list files and dates read out of file
// names by a mask, the minimal-pairs tool's word lists with their
// preview, the corpus checker's list of moved duplicates and the file
// chunker's chunk files; any text or list file read the one way every
// program reads them (its mark, UTF-16 by its contents, UTF-8, else the
// code page the option chooses), which must keep every byte of a UTF-8 or
// UTF-16 text.
//
// Input: byte 0 chooses the reader, byte 1 its option; the rest is the file.
#include "core/input/html_utils.h"
#include "core/input/my_TagSwapLists.h"
#include "fuzz/fuzz_common.h"
#include "genpack1/IniFileBase.h"
#include "genpack1/search_engines_do.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/text_decoding.h"
#include "platform/rtl/utf16_bytes.h"
#include "suite/file_chunker.h"
#include "tools/corpuslint/moved_duplicates.h"
#include "tools/filekit/file_utilitiesU_dates.h"
#include "tools/filekit/file_utilitiesU_subfolders.h"
#include "tools/pairscan/minimal_pairs_work.h"
#include "tools/pairscan/text_format_checkerU_logic.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

using namespace kn;

namespace {

constexpr std::uint32_t kLCID = 1033;
constexpr std::uint16_t kCodepage = 1252;

std::unique_ptr<TBaseSwapList> SwapList(std::uint8_t option) {
    switch (option % 3) {
    case 0:
        return std::make_unique<TTagsToKeepList>(kLCID, kCodepage);
    case 1:
        return std::make_unique<TTagsToDeleteList>(kLCID, kCodepage);
    default:
        return std::make_unique<TTagsToTranslateList>(kLCID, kCodepage);
    }
}

void ReadIni(const UnicodeString& file) {
    TMyMemIniFile ini(file);
    TStringList sections;
    ini.ReadSections(sections);
    for (int i = 0; i < sections.Count() && i < 8; ++i) {
        const UnicodeString section = sections.Strings(i);
        TStringList names;
        ini.ReadSection(section, names);
        TStringList values;
        ini.ReadSectionValues(section, values);
        TStringList multi;
        ini.ReadMultiString(section, multi);
        for (int j = 0; j < names.Count() && j < 8; ++j) {
            ini.ReadString(section, names.Strings(j), u"");
            ini.ReadInteger(section, names.Strings(j), 0);
            ini.ReadFloat(section, names.Strings(j), 0);
            ini.ReadBool(section, names.Strings(j), false);
            ini.ReadColor(section, names.Strings(j), 0);
        }
    }
}

// A "moved" folder whose list (the option: this version's escaped one or an
// earlier version's) is the input: names read back as written, and a
// restore that finds the first few of the listed files there.
void ReadMovedList(std::uint8_t option, std::string_view bytes) {
    const bool old_list = option % 2 == 1;
    const std::vector<UnicodeString> names =
        old_list ? moved_duplicates::ParseOldList(bytes) : moved_duplicates::ParseList(bytes);
    if (!old_list && moved_duplicates::ParseList(moved_duplicates::ListBytes(names)) != names)
        std::abort();
    const std::string folder = TempFolder() + "/dupes/moved";
    std::filesystem::remove_all(TempFolder() + "/dupes");
    std::filesystem::create_directories(folder);
    const UnicodeString moved = Utf8ToUtf16(folder) + u"/";
    for (std::size_t i = 0; i < names.size() && i < 4; ++i)
        fuzz::WriteFileAt(moved + names[i] + (old_list ? u"" : moved_duplicates::kMovedSuffix), "moved");
    fuzz::WriteFileAt(moved + (old_list ? moved_duplicates::kOldListName : moved_duplicates::kListName),
                      bytes);
    moved_duplicates::RestoreListed(Utf8ToUtf16(folder), nullptr);
}

// The input as the one chunk of a set, restored as the "Restore" button does.
void RestoreChunk(std::uint8_t option, std::string_view bytes) {
    const std::string folder = TempFolder() + "/chunks";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/restored");
    const UnicodeString chunk =
        Utf8ToUtf16(folder) + (option % 2 == 0 ? u"/in.bin.chunk001of001" : u"/in.bin.chunk001of001.zip");
    fuzz::WriteFileAt(chunk, bytes);
    TFileChunker chunker;
    chunker.RestoreAllChunks(chunk, 1400000, Utf8ToUtf16(folder + "/restored"), false);
}

// The one reader of text and list files: a text it reads as UTF-8 or
// UTF-16 must give its bytes back whole when encoded again, and a string
// list must load the same text.
void ReadTextOrList(std::uint8_t option, std::string_view bytes) {
    static constexpr std::uint32_t kPages[] = {0, 1252, 1251, 1253, 932, 65001};
    const DecodedTextFile decoded = DecodeTextFile(bytes, kPages[option % std::size(kPages)]);
    const std::string_view text = bytes.substr(decoded.mark_length);
    switch (decoded.encoding) {
    case TextFileEncoding::Utf8:
        if (Utf16ToUtf8(decoded.text) != text)
            std::abort();
        break;
    case TextFileEncoding::Utf16LE:
        if (Utf16LeBytes(decoded.text) != text.substr(0, text.size() / 2 * 2))
            std::abort();
        break;
    case TextFileEncoding::Utf16BE:
        if (Utf16BeBytes(decoded.text) != text.substr(0, text.size() / 2 * 2))
            std::abort();
        break;
    case TextFileEncoding::EightBit:
        break;
    }
    TStringList lines;
    lines.LoadFromFile(fuzz::WriteFile(u"list.txt", bytes));
    if (ReadTextFile(fuzz::WriteFile(u"list.txt", bytes)) != DecodeTextFile(bytes).text)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    fuzz::Input input(data, size);
    const std::uint8_t which = input.Choice();
    const std::uint8_t option = input.Choice();
    fuzz::Handled([&] {
        switch (which % 12) {
        case 0: {
            auto list = SwapList(option);
            list->ReadFromUserSpecifiedFile(fuzz::WriteFile(u"tags.tag", input.Rest()));
            if (auto* keep = dynamic_cast<TTagsToKeepList*>(list.get()))
                keep->CheckTagPartners();
            break;
        }
        case 1: {
            auto list = SwapList(option);
            fuzz::WriteFileAt(list->TempFilename(), input.Rest());
            list->LoadFromTempFile();
            break;
        }
        case 2: {
            TEntityRecList entities;
            entities.LoadedFromFile(fuzz::WriteFile(u"entities.txt", input.Rest()));
            break;
        }
        case 3: {
            // Character references in a zero-terminated text.
            const UnicodeString text = Utf8ToUtf16(input.Rest());
            std::vector<char16_t> buffer(text.begin(), text.end());
            buffer.push_back(0);
            ReplaceHTMLEntities(buffer.data());
            DecodeHtmlEntities(text);
            EscapeHTMLText(text);
            TagsToColouredHTML(text, 0xFF);
            break;
        }
        case 4:
            ReadIni(fuzz::WriteFile(u"settings.ini", input.Rest()));
            break;
        case 6: {
            file_utilities::TAcceptableTemplateStringlist masks;
            masks.LoadFromFile(fuzz::WriteFile(u"masks.txt", input.Rest()));
            for (int i = 0; i < masks.Count(); ++i)
                file_utilities::SubFolderNameFromTemplate(u"annual2020.txt", masks.Strings(i));
            break;
        }
        case 7: {
            // The option splits the input into a mask and a file name.
            const UnicodeString text = Utf8ToUtf16(input.Rest());
            const std::size_t split = std::min<std::size_t>(option % 16, text.size());
            file_utilities::DateFromFileNameByMask(
                text.substr(split), text.substr(0, split),
                static_cast<file_utilities::TTwoDigitCentury>(option % 4 - 1));
            break;
        }
        case 8: {
            // The option chooses the word column and the first row.
            TStringList lines;
            lines.LoadFromFile(fuzz::WriteFile(u"pairs.txt", input.Rest()));
            PreviewCells(lines);
            FirstDataOfList(lines, kPreviewLines);
            TMinimalPairsSettings settings;
            settings.min_word_length = 1;
            settings.max_freq = 1000000;
            settings.anagrams = option % 2 == 0;
            settings.start_position = 1 + option / 64;
            TLengthLists lists;
            ReadWordLines(lines, 1 + option % 4, 1 + option / 4 % 4, settings, lists, {});
            lists.Sort();
            TStringList results;
            TMinimalPairsRun(settings, lists).Run(results);
            break;
        }
        case 9:
            ReadMovedList(option, input.Rest());
            break;
        case 10:
            RestoreChunk(option, input.Rest());
            break;
        case 11:
            ReadTextOrList(option, input.Rest());
            break;
        case 5: {
            TSearchWordItems words;
            words.LoadFromFile(fuzz::WriteFile(u"words.txt", input.Rest()), 1 + option % 200);
            break;
        }
        }
    });
    return 0;
}

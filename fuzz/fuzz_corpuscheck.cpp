// What the corpus checker reads: the texts of a folder searched for
// duplicate contents, the file names of two folder trees searched for
// duplicate names, a relevance filter file with the texts scored against
// it, and the texts searched for boilerplate (sentences that recur). Each
// runs as the checker's page runs it, over files the input makes.
//
// Input: byte 0 chooses the reader, byte 1 its settings; the rest holds the
// files, cut at each 0x1E byte (see fuzz::Parts): texts; for the names
// search, file names (a name holding 0x1F goes into the second tree); for
// the relevance filter, the filter file first.
#include "fuzz/fuzz_common.h"
#include "genpack1/my_string_functions_sentences.h"
#include "platform/ui/form_views.h"
#include "suite/file_and_dir_iterator.h"
#include "tools/corpuslint/Corpus_CheckU_logic.h"
#include "tools/corpuslint/File_FilteringU.h"
#include "tools/corpuslint/file_duplicate_contents_seeking.h"
#include "tools/corpuslint/file_duplicate_names_seeking.h"

#include <cstdlib>
#include <fstream>
#include <memory>

using namespace kn;

namespace {

constexpr std::size_t kMostFiles = 6;

bool Progress(std::int32_t) {
    return true;
}
void Message(const UnicodeString&) {}

class TQuietEditView : public TEditView {
public:
    void ShowText(const UnicodeString&) override {}
};

// Writes each part as a text "t<n>.txt" of the folder; their full names.
std::vector<UnicodeString> WriteTexts(const std::string& folder, const std::vector<std::string_view>& parts) {
    std::vector<UnicodeString> names;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string name = folder + "/t" + std::to_string(i) + ".txt";
        std::ofstream(name, std::ios::binary) << parts[i];
        names.push_back(Utf8ToUtf16(name));
    }
    return names;
}

void DuplicateContents(std::uint8_t option, std::string_view data) {
    const std::string folder = fuzz::FreshFolder("dupcontents");
    WriteTexts(folder, fuzz::Parts(data, kMostFiles));
    TFileAndDirIterator iterator;
    iterator.SetHeadDir(Utf8ToUtf16(folder));
    iterator.SetIncludeSubFolders(true);
    iterator.SetFileMask(u"*.txt");
    iterator.SetReadZipfiles(false);
    iterator.IterateFindingFiles();
    iterator.BuildDetailedList(ss_none, ss_none);
    const std::unique_ptr<TFolderEfficientFileStringlist> files =
        SortedBySizeThenDate(iterator.DetailedList());
    TFileDuplicateContentsSeeker seeker;
    TStringList empty_files;
    TQuietEditView time_view;
    const auto progress = TProgressChangedFunct::Function<&Progress>();
    const auto message = TMessageStringEvent::Function<&Message>();
    const std::int32_t pairs = seeker.SeekDuplicateContents(
        option % 3, (option & 4) ? 200 : 0, 0, *files, Utf8ToUtf16(folder), empty_files, &time_view, message,
        message, progress, progress, (option & 8) != 0, (option & 16) != 0, 1.0f + (option >> 5) * 10.0f,
        1.0f + (option >> 5) * 10.0f);
    if (pairs < 0)
        std::abort();
    for (const TDupContentsSort how :
         {dcs_head_file, dcs_token_count, dcs_token_diff, dcs_type_diff, dcs_keep}) {
        seeker.Sort(how);
        seeker.RebuildRowIndex();
    }
    const auto rows = static_cast<std::int32_t>(seeker.row_to_toplist_numbers.size());
    for (std::int32_t row = -1; row <= rows; ++row) {
        seeker.GroupOfRow(row);
        seeker.SetKeepNumber(row);
        seeker.FilenameOfIndex(row);
    }
    for (std::int32_t group = 0; group < seeker.dup_contents_top_list.Count(); ++group)
        seeker.dup_contents_top_list.ALineAsText(group);
    seeker.AsText();
}

void DuplicateNames(std::uint8_t option, std::string_view data) {
    const std::string root = fuzz::FreshFolder("dupnames");
    const std::string first = root + "/a";
    const std::string second = root + "/b";
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second);
    std::int32_t size = 0;
    for (const std::string_view part : fuzz::Parts(data, 3 * kMostFiles)) {
        const bool in_second = part.find('\x1F') != std::string_view::npos;
        const std::string name = fuzz::FileNamePart(part);
        // A sub-folder of the same name in one file of three.
        const std::string folder = (in_second ? second : first) + (++size % 3 == 0 ? "/sub" : "");
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/" + name, std::ios::binary)
            << std::string(static_cast<std::size_t>(size % 2), 'x');
    }
    std::int32_t reported = 0;
    auto handle = [&](std::int32_t, std::int32_t, const TDupNamesRec&) {
        ++reported;
        return true;
    };
    auto status = [](const UnicodeString&) {};
    TFileDuplicateNamesSeeker seeker(TDuplicatesHandleEvent::Of(handle), TDuplicatesStatusEvent::Of(status),
                                     TProgressChangedFunct::Function<&Progress>());
    // The page types the folders to leave out; the first part stands for it.
    const UnicodeString excluded =
        (option & 32) ? Utf8ToUtf16(std::string(fuzz::Parts(data, 2).front())) : u"";
    seeker.SeekNamesDuplicatesIn(
        Utf8ToUtf16(first), Utf8ToUtf16(second), excluded, u"*.*",
        TDuplicatesNamesCompareFunct::Of<&TFileDuplicateNamesSeeker::CompareName>(&seeker), (option & 1) != 0,
        (option & 2) != 0, (option & 4) != 0, (option & 8) != 0, (option & 16) != 0, (option & 64) != 0);
    if (seeker.RedundantDuplicatesFound < 0 || seeker.RedundantDuplicatesFound > reported)
        std::abort();
}

void Relevance(std::uint8_t option, std::string_view data) {
    const std::string folder = fuzz::FreshFolder("relevance");
    std::vector<std::string_view> parts = fuzz::Parts(data, kMostFiles);
    const UnicodeString filter_file = Utf8ToUtf16(folder + "/filters.txt");
    std::ofstream(Utf16ToUtf8(filter_file), std::ios::binary) << parts.front();
    parts.erase(parts.begin());
    const std::vector<UnicodeString> texts = WriteTexts(folder, parts);
    TRelevanceFilterList filters;
    filters.LoadFromFile(filter_file, false);
    // As the page: a list of unequal lines or of no term is not used.
    if (filters.unequal_strings || filters.Count() == 0)
        return;
    TRelevanceFilterRec overall;
    const std::int32_t segments = 1 + option % 10;
    const std::int32_t min_segments = (option >> 4) % (segments + 1);
    for (const UnicodeString& text : texts) {
        TScoreFileOut out;
        ScoreFile(text, u"<body>", u"</body>", out, overall, segments, min_segments, filters,
                  (option & 128) != 0);
        if (out.word_count < 0 || out.positive_terms < 0)
            std::abort();
    }
}

void Boilerplate(std::uint8_t option, std::string_view data) {
    const std::string folder = fuzz::FreshFolder("boilerplate");
    const std::vector<UnicodeString> texts = WriteTexts(folder, fuzz::Parts(data, kMostFiles));
    TRepeatedChunks finder;
    auto count = [](std::int32_t) {};
    finder.SetSettings((option & 1) != 0, (option & 2) ? 200 : 0, 2 + (option >> 2) % 3, 1 + (option >> 4),
                       TProgressChangedFunct::Function<&Progress>(),
                       TProgressChangedFunct::Function<&Progress>(), TTellCountFunct::Of(count));
    const auto total = static_cast<std::int32_t>(texts.size());
    for (const UnicodeString& text : texts) {
        const std::int32_t number = finder.LoadATextFile(text);
        if (number >= 0)
            finder.AddToRepeatedSentencesInTxt(number, total);
    }
    for (int sort = 0; sort < 2; ++sort) {
        if (sort == 0)
            finder.SortDescendingFreq();
        else
            finder.SortAScendingFilenumbers();
        // The page's tree: a top row a sentence, a child row a file.
        finder.display_index->Clear();
        for (std::int32_t chunk = 0; chunk < finder.chunks_list->Count(); ++chunk) {
            const std::int32_t row = finder.display_index->AddOne(chunk);
            const std::int32_t children = corpus_check::BoilerChildCount(finder, row);
            for (std::int32_t child = -1; child < children; ++child)
                for (std::int32_t column :
                     {corpus_check::bc_chunk, corpus_check::bc_overall_freq, corpus_check::bc_filenames})
                    corpus_check::BoilerCellText(finder, row, child, column);
        }
    }
    TStringList sentences;
    for (const UnicodeString& text : texts)
        corpus_check::ChunksInFile(finder, text, &sentences);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    fuzz::Input input(data, size);
    const std::uint8_t which = input.Choice();
    const std::uint8_t option = input.Choice();
    fuzz::Handled([&] {
        switch (which % 4) {
        case 0:
            DuplicateContents(option, input.Rest());
            break;
        case 1:
            DuplicateNames(option, input.Rest());
            break;
        case 2:
            Relevance(option, input.Rest());
            break;
        default:
            Boilerplate(option, input.Rest());
            break;
        }
    });
    return 0;
}

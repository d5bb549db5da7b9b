// Texts the file utilities cut or study: a file split at its separator
// lines, lemma-tagged text with its contexts, and markup checked for tags
// that run too long or do not pair.
//
// Input: byte 0 chooses the reader, byte 1 its option; the rest is the file
// (for the splitter) or the text (as UTF-8), the splitter's separator and
// the lemma contexts coming first, each ending at a NUL byte.
#include "fuzz/fuzz_common.h"
#include "tools/filekit/file_utilitiesU_lemmas.h"
#include "tools/filekit/file_utilitiesU_split.h"
#include "tools/filekit/file_utilitiesU_tags.h"

#include <filesystem>

using namespace kn;

namespace {

// The text up to the next NUL byte, taken off the front of the data.
UnicodeString NextField(std::string_view& data) {
    const std::size_t end = std::min(data.find('\0'), data.size());
    const UnicodeString field = Utf8ToUtf16(std::string(data.substr(0, end)));
    data.remove_prefix(std::min(end + 1, data.size()));
    return field;
}

void Split(std::uint8_t option, std::string_view data) {
    file_utilities::TSplitSettings settings;
    settings.separator = file_utilities::TranslatedSeparator(NextField(data));
    if (settings.separator.prefix.empty() && settings.separator.rest.empty())
        return;
    const std::string folder = TempFolder() + "/split";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/src");
    settings.source_folder = Utf8ToUtf16(folder + "/src");
    settings.destination = Utf8ToUtf16(folder + "/dst");
    settings.split_after = option & 1;
    settings.bracket_first_line = option & 2;
    settings.title_lines = (option >> 2) & 3;
    settings.min_lines = 1 + ((option >> 4) & 3);
    settings.max_lines = 2 + (option >> 6) * 4;
    file_utilities::TTextSplitter splitter(settings);
    TStringList results;
    fuzz::WriteFileAt(settings.source_folder + u"/in.txt", data);
    splitter.SplitOneFile(settings.source_folder + u"/in.txt", results);
}

void FindLemmas(std::uint8_t option, std::string_view data) {
    file_utilities::TLemmaContext contexts[4];
    for (int i = 0; i < 4; ++i)
        file_utilities::ParseLemmaContext(NextField(data), i < 3, contexts[i]);
    file_utilities::THeadWordStringlistWithSubStringlist pairs;
    pairs.minimum_headword_Freq = 1 + option % 3;
    pairs.min_variant_freq = 1 + (option >> 2) % 3;
    file_utilities::TLemmaPairFinder finder(pairs, contexts[0], contexts[1], contexts[2], contexts[3]);
    finder.StudyText(Utf8ToUtf16(std::string(data)));
    TStringList lines;
    pairs.ProcessedLines(lines);
}

void CheckTags(std::uint8_t option, std::string_view data) {
    const UnicodeString comment = (option & 1) ? u"<c>" : u"";
    auto report = [](const T2StringsAnd2IntegersRec& rec) {
        file_utilities::TagProblemLines(u"t.txt", rec);
        return false;
    };
    file_utilities::TTagChecker checker(comment, 1 + (option >> 1),
                                        T2StringsAnd2IntegersBoolFunct::Of(report));
    checker.CheckText(Utf8ToUtf16(std::string(data)), (option & 2) ? u"<" : u"[[",
                      (option & 2) ? u">" : u"]]", true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    fuzz::Input input(data, size);
    const std::uint8_t which = input.Choice();
    const std::uint8_t option = input.Choice();
    fuzz::Handled([&] {
        switch (which % 3) {
        case 0:
            Split(option, input.Rest());
            break;
        case 1:
            FindLemmas(option, input.Rest());
            break;
        default:
            CheckTags(option, input.Rest());
            break;
        }
    });
    return 0;
}

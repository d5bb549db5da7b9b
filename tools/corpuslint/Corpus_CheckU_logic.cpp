/*
 * Turns plain values and the finder's tables into what the window shows or copies. The boilerplate
 * functions go from a display row through display_index to a chunk, then to its occurrences, where
 * long0 leads to a file name and long1 is a frequency. CopyListText runs an export in a fixed
 * order: clipboard, the user's consent, a new temporary file, the workbook, the offer to open it.
 * The functions keep no state of their own, but the sheetbridge calls share one implicit workbook,
 * so start and close must stay paired.
 */
#include "tools/corpuslint/Corpus_CheckU_logic.h"

#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/my_string_functions_sentences.h"
#include "genpack3/clipboard_Utils.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "genpack3/kvane_error_dlgs_3.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/instance.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "suite/sheetbridge.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace kn::corpus_check {

std::int32_t PageHelpContext(std::u16string_view page, std::u16string_view inner_page) {
    struct Entry {
        std::u16string_view page;
        std::int32_t help;
    };
    static constexpr Entry kContexts[] = {
        {u"Boilerplate text", 6030}, {u"Relevance", 6040},       {u"Build Sub-corpora", 6280},
        {u"Corruption", 5140},       {u"Duplicate Names", 4170}, {u"Duplicate Contents", 6020},
    };
    // An empty inner page counts as the page itself and gives 6060, while an unknown inner caption
    // gives 0. For the other pages inner_page is ignored.
    if (page == u"Corpus Sampler")
        // Both inner pages share the page's own context.
        return inner_page == kSamplerPageCaptions[0] || inner_page == kSamplerPageCaptions[1] ||
                       inner_page.empty()
                   ? 6060
                   : 0;
    for (const Entry& e : kContexts)
        if (e.page == page)
            return e.help;
    return 0;
}

std::int32_t CopyHelpContext(TCopySource source) {
    switch (source) {
    case TCopySource::relevance_grid:
        return 6040;
    case TCopySource::boilerplate_tree:
        return 6030;
    case TCopySource::duplicate_contents:
        return 6020;
    case TCopySource::sample_grid:
    case TCopySource::none:
        break;
    }
    // The sample grid and "no list" both end here, so the result is never 0.
    return 6060;
}

bool VerdictIsUnwanted(std::u16string_view verdict) {
    // Case-sensitive, and the words may stand anywhere in the verdict.
    return verdict.find(u"File-size") != std::u16string_view::npos;
}

UnicodeString NewSpreadsheetFileName() {
    std::string name = TempFolder() + "/copy-XXXXXX.xlsx";
    // mkstemps overwrites the six X's in place, so it needs a writable buffer; 5 is the length of
    // ".xlsx", which must follow them directly.
    const int fd = mkstemps(name.data(), 5);
    if (fd < 0)
        return UnicodeString();
    // The empty file stays on disk to hold the name; the workbook is later written by name, not
    // through this descriptor.
    close(fd);
    return Utf8ToUtf16(name);
}

bool WriteTextAsSpreadsheet(const UnicodeString& text, const UnicodeString& file_name) {
    TStringList lines;
    lines.SetText(text);
    sheetbridge::StartAnExcelFile();
    for (int row = 0; row < lines.Count(); ++row) {
        const UnicodeString& line = lines[row];
        std::size_t start = 0;
        // "a", tab, tab, "b" fills columns 1 to 3 with "a", "" and "b". An empty line still sets
        // one empty cell in column 1.
        for (int column = 1;; ++column) {
            const std::size_t tab = line.find(u'\t', start);
            sheetbridge::SetACellString(row + 1, column,
                                        line.substr(start, tab == UnicodeString::npos ? tab : tab - start));
            if (tab == UnicodeString::npos)
                break;
            start = tab + 1;
        }
    }
    // The result is kept until after the close, so the workbook is closed after a failed save too.
    const bool saved = sheetbridge::SaveAnExcelFile(file_name);
    sheetbridge::CloseAnExcelFile();
    return saved;
}

UnicodeString CopyListText(const UnicodeString& text, std::int32_t help) {
    // The spreadsheet offer is made only once the clipboard copy has worked.
    if (!CopyToClipboard(text) || !Kvane_error_dlgs_2::CopyResultsToExcelToo(nullptr, help))
        return UnicodeString();
    const UnicodeString file_name = NewSpreadsheetFileName();
    if (file_name.empty() || !WriteTextAsSpreadsheet(text, file_name)) {
        Kvane_error_dlgs_1::FailedToSave(file_name);
        return UnicodeString();
    }
    if (FileExists(file_name))
        Kvane_error_dlgs_3::SavedOKOpenNow(nullptr, file_name, u"");
    return file_name;
}

namespace {

const TListOfOccurrences* OccurrencesOfRow(const TRepeatedChunks& finder, std::int32_t row) {
    if (row < 0 || row >= finder.display_index->Count())
        return nullptr;
    // The value found in the index is checked as well as the row, since it is used to index a
    // second list.
    const std::int32_t chunk = finder.display_index->GetAValue(row);
    if (chunk < 0 || chunk >= finder.chunks_list->Count())
        return nullptr;
    return finder.chunks_list->GetAListOfOccurrences(chunk);
}

} // namespace

std::int32_t BoilerChildCount(const TRepeatedChunks& finder, std::int32_t row) {
    const TListOfOccurrences* occurrences = OccurrencesOfRow(finder, row);
    // A chunk with a single occurrence gets no child line, because its top line shows the file
    // name itself; keep this in step with bc_filenames in BoilerCellText.
    return occurrences != nullptr && occurrences->Count() > 1 ? occurrences->Count() : 0;
}

UnicodeString BoilerCellText(const TRepeatedChunks& finder, std::int32_t row, std::int32_t child,
                             std::int32_t column) {
    const TListOfOccurrences* occurrences = OccurrencesOfRow(finder, row);
    if (occurrences == nullptr || child >= occurrences->Count())
        return u"*** beyond the list ***!!";
    switch (column) {
    case bc_chunk:
        return child < 0 ? (*finder.chunks_list)[finder.display_index->GetAValue(row)] : UnicodeString();
    case bc_overall_freq: {
        double freq = 0;
        if (child >= 0) {
            freq = occurrences->GetAValue(child).long1;
        } else {
            // The top line sums its children: frequencies 3 and 2 show as 5 above them.
            for (std::int32_t i = 0; i < occurrences->Count(); ++i)
                freq += occurrences->GetAValue(i).long1;
        }
        return Format(u"%0.n", {freq});
    }
    case bc_filenames:
        if (child < 0 && occurrences->Count() > 1)
            return GeneralRuntime1Const::KNTotal();
        // For a top line with one occurrence, max turns child -1 into 0, the only file.
        return finder.GetAFilename(occurrences->GetAValue(std::max(child, 0)).long0);
    default:
        return UnicodeString();
    }
}

std::int32_t ChunksInFile(const TRepeatedChunks& finder, const UnicodeString& name, TStringList* list) {
    std::int32_t count = 0;
    for (std::int32_t chunk = 0; chunk < finder.chunks_list->Count(); ++chunk) {
        const TListOfOccurrences* occurrences = finder.chunks_list->GetAListOfOccurrences(chunk);
        if (occurrences == nullptr)
            continue;
        for (std::int32_t i = 0; i < occurrences->Count(); ++i) {
            if (finder.GetAFilename(occurrences->GetAValue(i).long0) != name)
                continue;
            ++count;
            if (list != nullptr && list->IndexOf((*finder.chunks_list)[chunk]) < 0)
                list->Add((*finder.chunks_list)[chunk]);
            // A chunk counts once for the file, however many of its occurrences name it. `list` is
            // not cleared first and skips texts it already holds, so it can grow by less than the
            // count returned.
            break;
        }
    }
    return count;
}

} // namespace kn::corpus_check

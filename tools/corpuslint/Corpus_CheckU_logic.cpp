#include "tools/corpuslint/Corpus_CheckU_logic.h"

#include "genpack3/clipboard_Utils.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "genpack3/kvane_error_dlgs_3.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/instance.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "suite/sheetbridge.h"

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
    return 6060;
}

bool VerdictIsUnwanted(std::u16string_view verdict) {
    return verdict.find(u"File-size") != std::u16string_view::npos;
}

UnicodeString NewSpreadsheetFileName() {
    std::string name = TempFolder() + "/copy-XXXXXX.xlsx";
    const int fd = mkstemps(name.data(), 5);
    if (fd < 0)
        return UnicodeString();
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
        for (int column = 1;; ++column) {
            const std::size_t tab = line.find(u'\t', start);
            sheetbridge::SetACellString(row + 1, column,
                                        line.substr(start, tab == UnicodeString::npos ? tab : tab - start));
            if (tab == UnicodeString::npos)
                break;
            start = tab + 1;
        }
    }
    const bool saved = sheetbridge::SaveAnExcelFile(file_name);
    sheetbridge::CloseAnExcelFile();
    return saved;
}

UnicodeString CopyListText(const UnicodeString& text, std::int32_t help) {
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

} // namespace kn::corpus_check

// The engine interface as another program drives it over a text it was
// handed: the text added, a search word set up, the hits counted into a
// report, the zudedevance made, and the word list computed (whole, or one
// ".lst" per text); two word lists compared as key words; and an index's
// clusters and moving window.
//
// Input: byte 0 chooses: bit 0, the text's hit report and zudedevance;
// bit 1, its word list (bit 2: one ".lst" per text); bit 3, a text word list
// and a reference word list compared as key words, the next three bytes
// giving the text list's length (low byte first); bit 4, the text's word
// list made into an index, then with the tool of the next byte (any byte a
// host may set) its clusters of the size of the byte after and its moving
// window. The rest is the text or the two lists.
#include "engine_api/KN_General_API_non_export_stuff.h"
#include "engine_api/engine_api.h"
#include "fuzz/fuzz_common.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/my_types_mini.h"
#include "sharedbuf/sharedbuf.h"

#include <algorithm>
#include <string_view>

using namespace kn;

namespace {

void Restart() {
    APIUnloadProc();
    API().result = TAPI_rec{};
    global_panic_state = panic_no_panic;
    SetupSharedbufSharing();
    SetAllDefaults();
}

void HitsAndZudedevance(std::string_view text) {
    SetCurrentTool(tt_tindral);
    const UnicodeString file = fuzz::WriteFile(u"fz_api.txt", text);
    if (AddAFileToProcess(file.c_str()) == 0 || SetupSearchWords(0) == 0)
        return;
    AddASearchWord(u"the", 0);
    AddASearchWord(u"a*", 0);
    ComputeZudedevanceHits(fuzz::WriteFile(u"fz_hits.txt", {}).c_str(), 3, 5, -1);
    if (ComputeZudedevance(0, 0) != 0)
        FreeUpConc();
}

void WordList(std::string_view text, bool separate_files) {
    SetCurrentTool(tt_devodore);
    const UnicodeString file = fuzz::WriteFile(u"fz_api.txt", text);
    if (AddAFileToProcess(file.c_str()) == 0)
        return;
    const UnicodeString folder = Utf8ToUtf16(TempFolder()) + u"/fz_api_out";
    ComputeDevoDore(separate_files ? -1 : 0, 0, folder.c_str());
    FreeUpDevodore();
}

void IndexAnalyses(fuzz::Input& input) {
    const std::uint8_t tool = input.Choice();
    const std::int32_t cluster_size = input.Choice();
    SetCurrentTool(tt_devodore);
    const UnicodeString file = fuzz::WriteFile(u"fz_api.txt", input.Rest());
    if (AddAFileToProcess(file.c_str()) == 0)
        return;
    const UnicodeString index = Utf8ToUtf16(TempFolder()) + u"/fz_api_index.tokens";
    if (ComputeDevoDoreIndex(index.c_str()) == 0)
        return;
    SetCurrentTool(tool);
    const UnicodeString clusters = Utf8ToUtf16(TempFolder()) + u"/fz_api_clusters.lst";
    ComputeDevoDoreClusters(cluster_size, index.c_str(), clusters.c_str());
    ComputeAndSaveIndexMovingWindow(index.c_str());
    FreeUpDevodore();
}

void KeyWords(fuzz::Input& input) {
    SetCurrentTool(tt_zuruvizo);
    std::size_t half = input.Choice();
    half |= static_cast<std::size_t>(input.Choice()) << 8;
    half |= static_cast<std::size_t>(input.Choice()) << 16;
    const std::string_view lists = input.Rest();
    half = std::min(half, lists.size());
    const UnicodeString text = fuzz::WriteFile(u"fz_text.lst", lists.substr(0, half));
    const UnicodeString reference = fuzz::WriteFile(u"fz_reference.lst", lists.substr(half));
    if (ComputeZurUvizo(0, 0, text.c_str(), reference.c_str()) != 0)
        FreeUpZuruvizo();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    static const bool started = [] {
        APILoadProc();
        return true;
    }();
    (void)started;
    fuzz::Input input(data, size);
    const std::uint8_t which = input.Choice();
    fuzz::Handled([&] {
        Restart();
        if (which & 16)
            IndexAnalyses(input);
        else if (which & 8)
            KeyWords(input);
        else if (which & 2)
            WordList(input.Rest(), (which & 4) != 0);
        else
            HitsAndZudedevance(input.Rest());
        FreeFilesToProcess();
    });
    return 0;
}

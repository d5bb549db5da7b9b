// What a program is started with: its command-line parameters parsed into
// switches, a log file and the file to open, that file identified by its
// contents, and the dialog script and test driver script a test run hands
// the program.
//
// Input: byte 0 chooses the reader; the rest is the data, with parameters
// separated by NUL bytes.
#include "fuzz/fuzz_common.h"
#include "platform/ui/qt/dialog_script.h"
#include "platform/ui/qt/test_driver_script.h"
#include "tindral/frame/parameter_handling.h"

#include <string>
#include <vector>

using namespace kn;

namespace {

std::vector<UnicodeString> Parameters(std::string_view bytes) {
    std::vector<UnicodeString> params;
    std::size_t from = 0;
    while (from <= bytes.size() && params.size() < 64) {
        std::size_t end = bytes.find('\0', from);
        if (end == std::string_view::npos)
            end = bytes.size();
        params.push_back(Utf8ToUtf16(std::string(bytes.substr(from, end - from))));
        from = end + 1;
    }
    return params;
}

void ParseAll(const std::vector<UnicodeString>& params) {
    std::size_t first = 0;
    // Each parse goes on after what the one before took, as a second call does.
    for (int pass = 0; pass < 3 && first <= params.size(); ++pass) {
        TKNParamsFound found;
        const std::size_t before = first;
        ParseCommandLineSwitches(params, first, found);
        if (first < before || first > params.size())
            std::abort();
        if (first == before)
            break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    fuzz::Input input(data, size);
    const std::uint8_t which = input.Choice();
    fuzz::Handled([&] {
        switch (which % 4) {
        case 0:
            ParseAll(Parameters(input.Rest()));
            break;
        case 1: {
            // The file named on the command line, with the outside bytes as its contents.
            TKN_MainFile_rec rec{};
            IdentifyParameterFile(fuzz::WriteFile(u"named.tdr", input.Rest()), rec);
            break;
        }
        case 2: {
            TDialogScript script;
            std::string error;
            if (!ParseDialogScript(input.Rest(), script, error) && error.empty())
                std::abort();
            break;
        }
        default: {
            std::vector<TDriverStep> steps;
            std::string error;
            if (!ParseTestDriverScript(input.Rest(), steps, error) && error.empty())
                std::abort();
            break;
        }
        }
    });
    return 0;
}

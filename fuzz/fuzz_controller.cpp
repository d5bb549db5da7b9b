// What the controller reads at start-up and from the text chooser: the
// history of previous results, the remote-session environment, custom tag
// sets, the downloaded-media list, standard text lists, the sayings and a
// zip archive's entry table; batch scripts parsed into jobs (never run).
//
// Input: byte 0 chooses the reader; the rest is the data.
#include "fuzz/fuzz_common.h"
#include "korvane/URL_functions_Kvane.h"
#include "korvane/chosenfoldersbaseU.h"
#include "korvane/controller_startup.h"
#include "korvane/custom_tags.h"
#include "korvane/history_list.h"
#include "korvane/sayings.h"
#include "korvane/script_processingU.h"
#include "korvane/standard_stringlists.h"
#include "platform/rtl/classes.h"
#include "platform/win/instance.h"

using namespace kn;

namespace {

UnicodeString Folder() {
    return Utf8ToUtf16(TempFolder());
}

// Three strings cut from the bytes at their first two zero bytes.
void RemoteSession(std::string_view bytes) {
    std::string parts[3];
    int at = 0;
    for (const char c : bytes) {
        if (c == '\0' && at < 2)
            ++at;
        else
            parts[at] += c;
    }
    RemoteSessionFromEnvironment(parts[0].c_str(), parts[1].c_str(), parts[2].c_str());
}

void ZipTree(std::string_view bytes) {
    const UnicodeString name = fuzz::WriteFile(u"fuzz_chooser.zip", bytes);
    TKNUnzipper unzipper;
    if (!unzipper.BuildZipTree(name))
        return;
    // Every entry the table lists stays inside the archive's own tree.
    for (int i = 0; i < unzipper.ZipDetailsList.Count(); ++i)
        if (!IsSafeZipMemberName(unzipper.ZipDetailsList.GetDetails(i).StoredName))
            std::abort();
    for (int level = 0; level <= unzipper.GreatestDepth + 1; ++level)
        unzipper.FileOrFolderNumbersAtLevel({}, level);
    unzipper.TextFileNumbersStemmingFrom(TFileItemPlusLevel{});
}

// The sets read, written and read again come back unchanged: no value is
// written in a form that reads as an element or as another value.
void CustomTagSets(std::string_view bytes) {
    TCustomTagList tags;
    tags.GetCustomTagSetsFromText(Utf8ToUtf16(std::string(bytes)));
    TCustomTagList again;
    again.GetCustomTagSetsFromText(tags.ToText());
    if (again.Count() != tags.Count())
        std::abort();
    for (int i = 0; i < tags.Count(); ++i)
        if (again.GetSet(i) != tags.GetSet(i))
            std::abort();
}

// Every line of the script read as the runner reads it, parsed only: a job
// run would write wherever the input says.
void ScriptJobs(std::string_view bytes) {
    TStringList script;
    script.LoadFromFile(fuzz::WriteFile(u"fuzz_script.txt", bytes));
    for (int i = 0; i < script.Count(); ++i)
        for (const ScriptJob& job : ScriptLineJobs(script.Strings(i)))
            if (job.save_format > kScriptOwnListFormat)
                std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    fuzz::Input input(data, size);
    const std::uint8_t which = input.Choice();
    fuzz::Handled([&] {
        switch (which % 8) {
        case 0: {
            fuzz::WriteFile(kHistoryFileName, input.Rest());
            THistoryLists history;
            history.LoadHistoryFile(Folder(), true);
            break;
        }
        case 1:
            RemoteSession(input.Rest());
            break;
        case 2:
            CustomTagSets(input.Rest());
            break;
        case 3: {
            TDownLoadsList downloads;
            downloads.LoadFromFile(fuzz::WriteFile(u"fuzz_downloads.txt", input.Rest()));
            break;
        }
        case 4: {
            TStandardStringlist list;
            list.LoadFromFile(fuzz::WriteFile(u"fuzz_standard.txt", input.Rest()));
            break;
        }
        case 5: {
            fuzz::WriteFile(kSayingsFileName, input.Rest());
            TSayings sayings;
            sayings.LoadFromFolder(Folder());
            for (int i = 0; i < 3; ++i)
                sayings.Next();
            break;
        }
        case 7:
            ScriptJobs(input.Rest());
            break;
        default:
            ZipTree(input.Rest());
            break;
        }
    });
    return 0;
}

/*
 * Brings a list of settings and interface files from one folder to another. The folder copy first
 * rules out equal folder texts and low disk space, then passes each file to the single-file copy.
 * Both share one asking flag by reference, so a "yes to all" for one file silences the question
 * for the later ones.
 */
#include "engine_api/settings_copyU.h"

#include "genpack1/ZivUdaVu.h"
#include "genpack1/logging_utilities.h"
#include "genpack3/my_VersionInfo.h"
#include "platform/rtl/sysutils.h"
#include "suite/Kvane_error_dlgs_1.h"

namespace kn {

namespace {

constexpr std::int64_t kLeastFreeBytes = 10 * 1024 * 1024;

} // namespace

int CopyOneSettingsFile(const UnicodeString& Source, const UnicodeString& Target, bool& AskEachTime) {
    // 1 means nothing was asked; it differs from every refusal, so the caller's loop goes on.
    int answer = 1;
    if (!FileExists(Source))
        return answer;
    const UnicodeString folder = ExtractFileDir(Target);
    // Names may carry subfolders, so the folder is made for each target; a bare file name has none
    // to make.
    if (!folder.empty() && !DirectoryExists(folder))
        ForceDirectories(folder);
    if (FileExists(Target) && AskEachTime) {
        answer = Kvane_error_dlgs_1::OKtoReplaceWithNewVersion(Target);
        if (answer == Kvane_error_dlgs_1::kAnswerNo || answer == Kvane_error_dlgs_1::kAnswerNoToAll)
            return answer;
        if (answer == Kvane_error_dlgs_1::kAnswerYesToAll)
            AskEachTime = false;
    }
    // A failed copy is reported and the copy goes on with the next file. The
    // ".bak" beside the source is a courtesy where the program's folder can
    // be written: its failure is only logged, as that folder often cannot.
    const UnicodeString bak = ChangeFileExt(Source, u".bak");
    if (!CopyFile(Source, bak, false))
        AddToLogFile(u"could not copy " + Source + u" to " + bak);
    if (!CopyFile(Source, Target, false))
        Kvane_error_dlgs_1::FailedToSave(Target);
    return answer;
}

bool CopySettingsFolder(const UnicodeString& FromFolder, const UnicodeString& ToFolder) {
    AddToLogFile(u"copying settings from " + FromFolder + u" to " + ToFolder);
    if (FromFolder == ToFolder) {
        AddToLogFile(u"they match, so quit this");
        return false;
    }
    const auto names = my_VersionInfo::AllSettingsAndInterfaceFiles(FromFolder);
    if (!ProceedIfLittleDiskSpace(ToFolder, kLeastFreeBytes))
        return false;
    // Declared outside the try so that the handler can name the file being copied.
    UnicodeString target;
    try {
        bool asking = true;
        for (std::int32_t i = 0; i < names->Count(); ++i) {
            const UnicodeString source = IncludeTrailingPathDelimiter(FromFolder) + names->Strings(i);
            target = IncludeTrailingPathDelimiter(ToFolder) + names->Strings(i);
            // "No to all" ends the loop and still gives true; a plain "no" skips just this file.
            if (FileExists(source) &&
                CopyOneSettingsFile(source, target, asking) == Kvane_error_dlgs_1::kAnswerNoToAll)
                break;
        }
        return true;
    } catch (const std::exception&) {
        Kvane_error_dlgs_1::FailedToSave(target);
        return false;
    }
}

} // namespace kn

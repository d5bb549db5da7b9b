// Batch result files: each result of a batch saved into the batch folder,
// then the saved results gathered into zip archives.
#include "core/shell/batch_procs.h"
#include "core/shell/korvaneholder.h"
#include "core/shell/kvane_minimal_progress.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions.h"
#include "platform/rtl/sysutils.h"
#include "platform/zip/zip_archive.h"
#include "suite/Kvane_error_dlgs_1.h"

#include <algorithm>
#include <vector>

namespace kn {

namespace {

// Each numbered sub-folder holds at most this many results.
constexpr std::int32_t kResultsPerSubFolder = 512;
// Beyond this many results each section goes into a zip of its own.
constexpr std::int32_t kMostResultsInOneZip = 65435;

UnicodeString SubFolderOf(const UnicodeString& root, std::int32_t section) {
    return root + IntToStr(section) + u"gFg7guj/";
}

// The name made new against the files on disk (ForcedToBeNewFile) and also
// against every result the batch saved before: an earlier one may have been
// zipped away already, and a second entry of its name would stand beside it
// in the one archive.
void MadeNewInBatch(UnicodeString& name, const TStringList& saved) {
    const UnicodeString wanted = name;
    ForcedToBeNewFile(name);
    while (saved.IndexOf(name) >= 0) {
        SetBatchFileStartNumberTo(GetBatchFileStartNumber() + 1);
        UnicodeString number = IntToStr(GetBatchFileStartNumber());
        number.insert(0, number.size() < 3 ? 3 - number.size() : 0, u'0');
        name = FilenameWithInsertion(wanted, u"_" + number, true);
        ForcedToBeNewFile(name);
    }
}

// The saved results with the extension (exactly: file names are
// case-sensitive) that are in `folder` itself, in the list's order.
std::vector<UnicodeString> ResultsIn(const TStringList* saved, const UnicodeString& folder,
                                     const UnicodeString& ext) {
    std::vector<UnicodeString> results;
    if (saved == nullptr)
        return results;
    for (int i = 0; i < saved->Count(); ++i) {
        const UnicodeString& name = saved->Strings(i);
        if (ExtractFilePath(name) == folder && ExtractFileExt(name) == ext)
            results.push_back(name);
    }
    return results;
}

// True when the archive may be written: it does not exist, this batch
// wrote it (and adds to it), or the user agreed to replace it and the old
// one went (kept as ".bak"). An answer for all (`standing`, 0 until given)
// holds for the zips of the later sections.
bool ZipMayBeWritten(const UnicodeString& zip_name, int& standing) {
    const TStringList* written = BatchProcedures.BatchZipsWritten.get();
    if (!FileExists(zip_name) || (written != nullptr && written->IndexOf(zip_name) >= 0))
        return true;
    int answer = standing;
    if (answer == 0) {
        answer = Kvane_error_dlgs_1::OKtoReplaceWithNewVersion(zip_name);
        if (answer == Kvane_error_dlgs_1::kAnswerYesToAll || answer == Kvane_error_dlgs_1::kAnswerNoToAll)
            standing = answer;
    }
    if (answer != Kvane_error_dlgs_1::kAnswerYes && answer != Kvane_error_dlgs_1::kAnswerYesToAll)
        return false;
    return DeleteFileKeepingBackup(zip_name);
}

void NoteZipWritten(const UnicodeString& zip_name) {
    TBatchProceduresRec& batch = BatchProcedures;
    if (!batch.BatchZipsWritten)
        batch.BatchZipsWritten = std::make_unique<TStringList>();
    if (batch.BatchZipsWritten->IndexOf(zip_name) < 0)
        batch.BatchZipsWritten->Add(zip_name);
}

void LogBatchTrouble(const UnicodeString& what) {
    AddToLogFile(u"batch: " + what);
}

} // namespace

bool TKorvaneholder::BatchSaveToTempDir(const UnicodeString& OriginalSourceFilename, std::int32_t n,
                                        std::int32_t out_of, TDateTime aFileDate) {
    TBatchProceduresRec& batch = BatchProcedures;
    batch.UseExtraFolders =
        out_of >= kResultsPerSubFolder && batch.mode <= one_batchfile_holding_individual_data;
    if (batch.BatchRootFolder.empty())
        return false;
    const UnicodeString root = IncludeTrailingPathDelimiter(batch.BatchRootFolder);
    const std::int32_t section = std::max(n, 0) / kResultsPerSubFolder;
    const UnicodeString folder = batch.UseExtraFolders ? SubFolderOf(root, section) : root;
    UnicodeString name =
        BatchResultFileName(folder, OriginalSourceFilename, DefaultExtFromListType(MainFile.ListType));
    if (name.empty() || !ForceDirectories(folder))
        return false;
    if (!batch.BatchSavedFileNames)
        batch.BatchSavedFileNames = NewSavedFileNamesList();
    TStringList& saved = *batch.BatchSavedFileNames;
    MadeNewInBatch(name, saved);
    if (!SaveToFile(name, 0, 0, 0))
        return false;
    if (batch.Preserve_FileDates)
        SetFileDate(name, aFileDate);
    if (batch.UseExtraFolders) {
        batch.ExtraFoldersUsed = std::max(batch.ExtraFoldersUsed, section + 1);
        if (!batch.BatchTempFileNames)
            batch.BatchTempFileNames = std::make_unique<TStringList>();
        batch.BatchTempFileNames->Add(name);
    }
    saved.Add(name);
    OneBatchFname = name;
    if (batch.OnProgressing)
        batch.OnProgressing(n);
    return true;
}

bool TKorvaneholder::BatchZipFromTempDir(const UnicodeString& TheseDataFileExts,
                                         const UnicodeString& SuggestedShortZipname,
                                         std::int32_t NumberofFiles) {
    TBatchProceduresRec& batch = BatchProcedures;
    if (TProgressClass* progress = Global_ProgressClass())
        progress->Hide();
    fzips_added = 0;
    if (batch.OnBatchFileNameAndMaxN)
        batch.OnBatchFileNameAndMaxN(SuggestedShortZipname, GeneralRuntime2Const::KNZipping(), NumberofFiles);
    SetBatchZipName(SuggestedShortZipname);
    if (batch.BatchRootFolder.empty())
        return false;
    const UnicodeString root = IncludeTrailingPathDelimiter(batch.BatchRootFolder);
    // The zip goes into the batch folder and nowhere else.
    const UnicodeString zip_name = root + batch.ZipShortFilename;
    if (BatchResultFileName(root, batch.ZipShortFilename, u".zip") != zip_name) {
        LogBatchTrouble(u"refused zip name " + batch.ZipShortFilename);
        return false;
    }
    const bool by_sections = batch.UseExtraFolders && batch.ExtraFoldersUsed > 0;
    const bool zip_per_section =
        by_sections && batch.BatchTempFileNames && batch.BatchTempFileNames->Count() > kMostResultsInOneZip;
    int standing_answer = 0;
    if (!zip_per_section && !ZipMayBeWritten(zip_name, standing_answer))
        return false;
    const UnicodeString comment = u"Kvane Batch file " + DefaultExtFromListType(MainFile.ListType);
    bool zipped = false;
    try {
        zipped = by_sections ? ZipBatchBySections(root, zip_name, comment, TheseDataFileExts, zip_per_section,
                                                  standing_answer)
                             : ZipBatchWhole(root, zip_name, comment, TheseDataFileExts, NumberofFiles);
    } catch (const EZipError& e) {
        LogBatchTrouble(Utf8ToUtf16(e.what()));
        zipped = false;
    }
    if (!batch.BatchRootCopyTo.empty())
        RemovedEmptyFolder(ExcludeTrailingPathDelimiter(batch.BatchRootCopyTo));
    return zipped;
}

bool TKorvaneholder::ZipBatchWhole(const UnicodeString& root, const UnicodeString& zip_name,
                                   const UnicodeString& comment, const UnicodeString& ext,
                                   std::int32_t NumberofFiles) {
    TBatchProceduresRec& batch = BatchProcedures;
    TZipArchive zip;
    zip.SetBaseDir(root);
    zip.OnStoreFile = batch.OnAddingToZip;
    zip.OnFileProgress = batch.OnZipProgress;
    if (batch.OnZippingASection)
        batch.OnZippingASection(fzips_added + 1, NumberofFiles, false, true);
    zip.OpenForAdding(zip_name);
    NoteZipWritten(zip_name);
    zip.SetComment(comment);
    // Only what this batch saved: the folder may hold older results of the
    // user's own, which must not vanish into the archive.
    for (const UnicodeString& result : ResultsIn(batch.BatchSavedFileNames.get(), root, ext))
        fzips_added += static_cast<std::int32_t>(zip.MoveFiles(result));
    zip.Close();
    return true;
}

bool TKorvaneholder::ZipBatchBySections(const UnicodeString& root, const UnicodeString& zip_name,
                                        const UnicodeString& comment, const UnicodeString& ext,
                                        bool zip_per_section, int& standing_answer) {
    TBatchProceduresRec& batch = BatchProcedures;
    const UnicodeString copy_to = IncludeTrailingPathDelimiter(
        batch.BatchRootCopyTo.empty() ? root + u"temp8632" : batch.BatchRootCopyTo);
    if (!ForceDirectories(copy_to))
        return false;
    bool all_written = true;
    for (std::int32_t k = 0; k < batch.ExtraFoldersUsed; ++k) {
        MyYieldProcess();
        UnicodeString section_zip = zip_name;
        if (zip_per_section) {
            section_zip = ChangeFileExt(zip_name, u"") + u"_" + IntToStr(k + 1) + u".zip";
            if (!ZipMayBeWritten(section_zip, standing_answer)) {
                all_written = false;
                continue;
            }
        }
        // Exactly this section's results: the folder is compared whole, so
        // that section 1 never takes those of section 10.
        const std::vector<UnicodeString> results =
            ResultsIn(batch.BatchTempFileNames.get(), SubFolderOf(root, k), ext);
        std::vector<UnicodeString> copies;
        bool copied_all = true;
        for (const UnicodeString& result : results) {
            const UnicodeString copy = copy_to + ExtractFileName(result);
            if (CopyFile(result, copy, false)) {
                copies.push_back(copy);
            } else {
                LogBatchTrouble(u"could not copy " + result);
                copied_all = false;
            }
        }
        TZipArchive zip;
        zip.SetBaseDir(copy_to);
        zip.OnStoreFile = batch.OnAddingToZip;
        zip.OnFileProgress = batch.OnZipProgress;
        if (batch.OnZippingASection)
            batch.OnZippingASection(k + 1, batch.ExtraFoldersUsed, true, k + 1 == batch.ExtraFoldersUsed);
        bool written = false;
        try {
            zip.OpenForAdding(section_zip);
            NoteZipWritten(section_zip);
            zip.SetComment(comment);
            for (const UnicodeString& copy : copies)
                fzips_added += static_cast<std::int32_t>(zip.AddFiles(copy));
            zip.Close();
            written = true;
        } catch (const EZipError& e) {
            LogBatchTrouble(Utf8ToUtf16(e.what()));
        }
        for (const UnicodeString& copy : copies)
            DeleteFile(copy);
        // Results go only once their archive was written whole, with every
        // one of them in it: a result that could not be copied is not.
        written = written && copied_all;
        if (written && batch.Delete_Results_After_Zipping)
            for (const UnicodeString& result : results)
                if (!DeleteFile(result))
                    LogBatchTrouble(u"could not delete " + result);
        all_written = all_written && written;
    }
    for (std::int32_t k = 0; k < batch.ExtraFoldersUsed; ++k)
        RemovedEmptyFolder(ExcludeTrailingPathDelimiter(SubFolderOf(root, k)));
    RemovedEmptyFolder(ExcludeTrailingPathDelimiter(copy_to));
    return all_written;
}

} // namespace kn

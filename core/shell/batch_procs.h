// The program's batch: a tool computes its result once per chosen text (or
// per folder) and saves each result as a file of its own in a batch folder,
// zipped afterwards when the user asks for it.
//
// `BatchProcedures` describes the batch running now. The result holder calls
// its hooks while it saves and zips; until the "Batch Processing" window
// exists they call the empty methods of a `TDummy`, so that the holder can
// always call them, and engines and tests run batches without any window.
#pragma once

#include "genpack1/Kdef.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"
#include "platform/zip/zip_archive.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace kn {

// The batch file's name, the process under way ("creating", "zipping") and
// the number of files it will handle (0 when not known).
using TBatchFileNameAndMaxNEvent = std::function<void(const UnicodeString& aBatchFName,
                                                      const UnicodeString& aProcess, std::int32_t MaxToDo)>;
// A zip section is being written: `upto` of `end_of_section`, whether the
// batch is zipped in several sections and whether this is the last of all.
using TZippingASectionEvent = std::function<void(std::int32_t upto, std::int32_t end_of_section,
                                                 bool multiple_zips, bool is_last_of_all)>;
// Result n of the batch has been saved.
using TBatchProgressEvent = std::function<void(std::int32_t n)>;

// The hooks' targets while no window has replaced them: they do nothing and
// leave a stored name as the zip writer proposes it.
class TDummy {
public:
    void DummyAddingToZip(const UnicodeString& file_name, UnicodeString& stored_name);
    void DummyZipProgress(const UnicodeString& file_name, double percent);
    void DummyBatchFileNameAndMaxN(const UnicodeString& aBatchFName, const UnicodeString& aProcess,
                                   std::int32_t MaxToDo);
    void DummyZippingASection(std::int32_t upto, std::int32_t end_of_section, bool multiple_zips,
                              bool is_last_of_all);
    void DummyProgressing(std::int32_t n);
};

// The batch description: settings, hooks and the names of the files saved.
// An in-memory record; it is never stored.
struct TBatchProceduresRec {
    // Hooks pointing at the dummy's methods.
    TBatchProceduresRec();

    TBatchMode mode = simple_list;
    std::uint8_t spare = 0;
    // Numbered sub-folders the batch has saved into.
    std::int32_t ExtraFoldersUsed = 0;
    std::int32_t Files_to_Process = 0;
    std::int32_t files_saved = 0;

    // The zip writer's store-file event (may rename the stored entry).
    TZipStoreFileEvent OnAddingToZip;
    // The zip writer's file-progress event.
    TZipFileProgressEvent OnZipProgress;
    TBatchFileNameAndMaxNEvent OnBatchFileNameAndMaxN;
    TZippingASectionEvent OnZippingASection;
    TBatchProgressEvent OnProgressing;

    // The results saved in numbered sub-folders (full paths); nullptr until
    // a batch starts.
    std::unique_ptr<TStringList> BatchTempFileNames;
    // Every result the batch has saved (full paths), sorted (made by
    // NewSavedFileNamesList). Zipping takes only these, so that files the
    // user kept in the batch folder stay where they are, and a new result's
    // name is made unique against them.
    std::unique_ptr<TStringList> BatchSavedFileNames;
    // The zips this batch has written (full paths). A batch that zips after
    // each folder adds to its own zip again without asking to replace it.
    std::unique_ptr<TStringList> BatchZipsWritten;
    // The batch folder, with a trailing "/".
    UnicodeString BatchRootFolder;
    // The folder a section's results are copied to while it is zipped.
    UnicodeString BatchRootCopyTo;
    // The zip's name inside BatchRootFolder.
    UnicodeString ZipShortFilename;

    bool ZipToStream = false;
    bool Computations_In_Place_Not_temp_dir = false;
    bool UseExtraFolders = false;
    bool Delete_Results_After_Zipping = false;
    bool Zip_Too = false;
    bool Preserve_FileDates = false;
};

// The batch of the program; lives as long as the program.
extern TBatchProceduresRec BatchProcedures;

// ZipShortFilename := name, or "batch %s.zip" filled with it when it is
// empty; then ending in ".zip".
void SetBatchZipName(const UnicodeString& name);
// Computations_In_Place_Not_temp_dir := not Value.
void SetUseTempDir(bool Value);
// Starts the lists of a new batch: a new, empty BatchTempFileNames,
// BatchSavedFileNames and BatchZipsWritten. The set-up window calls it when
// a batch starts.
void StartBatchFileLists();
// An empty list for BatchSavedFileNames.
std::unique_ptr<TStringList> NewSavedFileNamesList();

// The file a batch result made from `source_name` is saved as in `folder`:
// the source name's last component (after splitting on both "/" and "\", as
// a zip member such as "corpus.zip\sub/a.txt" holds either), with its
// extension replaced by `ext`. Empty when that component is empty, "." or
// "..", holds a control character, or when the joined path would leave the
// folder.
UnicodeString BatchResultFileName(const UnicodeString& folder, const UnicodeString& source_name,
                                  const UnicodeString& ext);

} // namespace kn

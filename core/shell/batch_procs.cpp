#include "core/shell/batch_procs.h"

#include "genpack1/GeneralRuntime2Const.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>

namespace kn {

namespace {

TDummy the_dummy;

bool EndsInZip(const UnicodeString& name) {
    return name.size() >= 4 && SameText(std::u16string_view(name).substr(name.size() - 4), u".zip");
}

} // namespace

void TDummy::DummyAddingToZip(const UnicodeString&, UnicodeString&) {}
void TDummy::DummyZipProgress(const UnicodeString&, double) {}
void TDummy::DummyBatchFileNameAndMaxN(const UnicodeString&, const UnicodeString&, std::int32_t) {}
void TDummy::DummyZippingASection(std::int32_t, std::int32_t, bool, bool) {}
void TDummy::DummyProgressing(std::int32_t) {}

TBatchProceduresRec::TBatchProceduresRec()
    : OnAddingToZip([](const UnicodeString& file_name, UnicodeString& stored_name) {
          the_dummy.DummyAddingToZip(file_name, stored_name);
      }),
      OnZipProgress([](const UnicodeString& file_name, double percent) {
          the_dummy.DummyZipProgress(file_name, percent);
      }),
      OnBatchFileNameAndMaxN(
          [](const UnicodeString& name, const UnicodeString& process, std::int32_t max_to_do) {
              the_dummy.DummyBatchFileNameAndMaxN(name, process, max_to_do);
          }),
      OnZippingASection([](std::int32_t upto, std::int32_t end_of_section, bool multiple, bool last) {
          the_dummy.DummyZippingASection(upto, end_of_section, multiple, last);
      }),
      OnProgressing([](std::int32_t n) { the_dummy.DummyProgressing(n); }) {}

TBatchProceduresRec BatchProcedures;

void SetBatchZipName(const UnicodeString& name) {
    UnicodeString zip_name = name.empty() ? Format(GeneralRuntime2Const::KNBatchXZipname(), {name}) : name;
    // A folder name such as "corpus.v2" has an extension already; the
    // archive must still end in ".zip" to be found as one.
    if (!EndsInZip(zip_name))
        zip_name += u".zip";
    BatchProcedures.ZipShortFilename = zip_name;
}

void SetUseTempDir(bool Value) {
    BatchProcedures.Computations_In_Place_Not_temp_dir = !Value;
}

void StartBatchFileLists() {
    BatchProcedures.BatchTempFileNames = std::make_unique<TStringList>();
    BatchProcedures.BatchSavedFileNames = NewSavedFileNamesList();
    BatchProcedures.BatchZipsWritten = std::make_unique<TStringList>();
}

std::unique_ptr<TStringList> NewSavedFileNamesList() {
    // Sorted, so that a batch of many thousand results finds a name by a
    // binary search; file names are case-sensitive.
    auto list = std::make_unique<TStringList>();
    list->SetCaseSensitive(true);
    list->SetSorted(true);
    list->SetDuplicates(dupIgnore);
    return list;
}

UnicodeString BatchResultFileName(const UnicodeString& folder, const UnicodeString& source_name,
                                  const UnicodeString& ext) {
    const size_t cut = source_name.find_last_of(u"/\\");
    const UnicodeString last = cut == UnicodeString::npos ? source_name : source_name.substr(cut + 1);
    if (last.empty() || last == u"." || last == u".." || folder.empty())
        return {};
    if (std::any_of(last.begin(), last.end(), [](char16_t c) { return c < 0x20 || c == 0x7F; }))
        return {};
    UnicodeString name = ChangeFileExt(last, ext);
    // "..lst" from ".", or an extension that brings a separator: nothing
    // that would leave the folder or name it.
    if (name.empty() || name == u"." || name == u".." || name.find_first_of(u"/\\") != UnicodeString::npos)
        return {};
    return IncludeTrailingPathDelimiter(folder) + name;
}

} // namespace kn

/*
 * Answers questions from the one shared table that Installable_files() hands out, in which a
 * record holds a file's `nome`, its kind (exetype) and its collection. Questions about a single
 * file mostly go through RecordOfFile, which matches name plus extension, while most lists are
 * built by NamesOf with a test on the record. Records of kind `zipped` stand for collections, the
 * others for single files. The two SetDownload functions write into the table, so whoever asks
 * later sees the new date or size.
 */
#include "genpack3/my_VersionInfo.h"

#include "genpack1/file_utils_folders.h"
#include "genpack3/KN8_list_of_installable_files.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace kn::my_VersionInfo {
namespace {

using namespace KN8_installable_files_types;
using KN8_list_of_installable_files::Installable_files;

UnicodeString NameWithExtension(const download_rec& rec) {
    return rec.nome + ExtensionOf(rec.exetype);
}

// The first record whose name with extension is the file; nullptr when none.
download_rec* RecordOfFile(const UnicodeString& file) {
    // The answer points into the shared table, so the caller can change the record through it. The
    // pointer must not be kept across anything that adds or removes records.
    for (download_rec& rec : Installable_files()) {
        if (SameText(NameWithExtension(rec), file))
            return &rec;
    }
    return nullptr;
}

template <typename Wanted> std::unique_ptr<TStringList> NamesOf(Wanted wanted) {
    auto list = std::make_unique<TStringList>();
    for (const download_rec& rec : Installable_files()) {
        if (wanted(rec))
            list->Add(NameWithExtension(rec));
    }
    return list;
}

UnicodeString InFolder(const UnicodeString& folder, const UnicodeString& file) {
    return IncludeTrailingPathDelimiter(folder) + file;
}

// The first record of the file whose copy exists in the folder.
download_rec* DownloadedRecord(const UnicodeString& folder, const UnicodeString& file) {
    // Without a copy on disk there is no record to update, so the date or size already in the
    // table stays.
    if (!FileExists(InFolder(folder, file)))
        return nullptr;
    return RecordOfFile(file);
}

} // namespace

std::unique_ptr<TStringList> AllTheZipCollections() {
    return NamesOf([](const download_rec& rec) { return rec.exetype == zipped; });
}

std::unique_ptr<TStringList> AllTheFiles() {
    return NamesOf([](const download_rec& rec) { return rec.exetype != zipped; });
}

std::unique_ptr<TStringList> AllKNProgramFiles() {
    std::unique_ptr<TStringList> files = AllTheFiles();
    // Files are blanked rather than removed, so the index of each remaining name is the same as in
    // AllTheFiles.
    for (int i = 0; i < files->Count(); ++i) {
        if (!IsFileForProgramFolder(files->Strings(i)))
            files->SetStrings(i, UnicodeString());
    }
    return files;
}

std::unique_ptr<TStringList> AllSettingsAndInterfaceFiles(const UnicodeString& folder) {
    std::unique_ptr<TStringList> files =
        NamesOf([](const download_rec& rec) { return IsSettingsOrDocumentKind(rec.exetype); });
    namespace fs = std::filesystem;
    const fs::path interfaces = fs::path(Utf16ToUtf8(IncludeTrailingPathDelimiter(folder))) / "interfaces";
    std::error_code error;
    std::vector<UnicodeString> languages;
    // A missing or unreadable folder sets error at once, the loop does not run, and the list holds
    // just the names from the table.
    for (fs::directory_iterator it(interfaces, error), end; !error && it != end; it.increment(error)) {
        const UnicodeString name = Utf8ToUtf16(it->path().filename().string());
        // The ending is compared exactly, so "x.LNG" is passed over, and so is a file called just
        // ".lng", which has no name in front.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, u".lng") == 0 && !it->is_directory(error))
            languages.push_back(u"interfaces/" + name);
    }
    // A folder listing comes in no fixed order; the names are given sorted.
    std::sort(languages.begin(), languages.end());
    for (const UnicodeString& name : languages)
        files->Add(name);
    return files;
}

bool IsFileForProgramFolder(const UnicodeString& file) {
    const download_rec* rec = RecordOfFile(file);
    // A file the table does not know counts as one for the program folder.
    return rec == nullptr || !IsSettingsOrDocumentKind(rec->exetype);
}

void SetAFileToADate(const UnicodeString& file, std::int32_t day, std::int32_t month, std::int32_t year) {
    if (FileExists(file))
        SetFileDate(file, 12, day, month, year);
}

UnicodeString zipname(const UnicodeString& name) {
    // The name is compared with `nome` alone, so it must come without an extension, unlike in
    // DownloadType and CollectionName.
    for (const download_rec& rec : Installable_files()) {
        if (rec.exetype == zipped && SameText(rec.nome, name))
            return rec.collection;
    }
    return {};
}

Texetype DownloadType(const UnicodeString& file) {
    const download_rec* rec = RecordOfFile(file);
    // An unknown file is answered as kind ini, so the caller cannot tell it from a listed ini
    // file.
    return rec == nullptr ? ini : rec->exetype;
}

UnicodeString CollectionName(const UnicodeString& file) {
    const download_rec* rec = RecordOfFile(file);
    return rec == nullptr ? UnicodeString(u"bs") : rec->collection;
}

void SetDownloadFileDate(const UnicodeString& folder, const UnicodeString& file) {
    if (download_rec* rec = DownloadedRecord(folder, file))
        rec->filedate = GetFileAge(InFolder(folder, file));
}

void SetDownloadFileSize(const UnicodeString& folder, const UnicodeString& file) {
    if (download_rec* rec = DownloadedRecord(folder, file))
        rec->size = KN8_installable_files_types::FileSize(InFolder(folder, file));
}

std::unique_ptr<TStringList> FilesInAZip(const UnicodeString& collection) {
    return NamesOf([&](const download_rec& rec) {
        // The record of the collection itself is left out; only its members are listed.
        return rec.exetype != zipped && SameText(rec.collection, collection);
    });
}

std::unique_ptr<TStringList> ZipFilesNotInACollection() {
    auto list = std::make_unique<TStringList>();
    for (const download_rec& rec : Installable_files()) {
        if (rec.exetype != exe && rec.exetype != dll)
            continue;
        // A program "abc" gives "abc.zip", which is listed unless some zipped record has that full
        // name. An exe and a dll with the same `nome` give the same entry twice.
        const UnicodeString zip = rec.nome + u".zip";
        const bool collected = std::any_of(
            Installable_files().begin(), Installable_files().end(), [&](const download_rec& other) {
                return other.exetype == zipped && SameText(NameWithExtension(other), zip);
            });
        if (!collected)
            list->Add(zip);
    }
    return list;
}

std::int32_t DownloadNOf(const UnicodeString& name) {
    const std::vector<download_rec>& table = Installable_files();
    for (size_t i = 0; i < table.size(); ++i) {
        // Kinds are not looked at: of several records sharing a `nome`, the first one answers.
        if (SameText(table[i].nome, name))
            return static_cast<std::int32_t>(i) + 1;
    }
    return 0;
}

bool FirstZipInCollection(std::int32_t n, const UnicodeString& collection) {
    const std::vector<download_rec>& table = Installable_files();
    // Capped at the table size, so a large n is allowed: with 4 records, n = 10 checks all 4. With
    // n = 1 nothing is checked and the answer is true.
    const std::int32_t last = std::min<std::int32_t>(n - 1, static_cast<std::int32_t>(table.size()));
    for (std::int32_t i = 1; i <= last; ++i) {
        if (table[static_cast<size_t>(i - 1)].collection == collection)
            return false;
    }
    return true;
}

std::int32_t NZipsInCollection(const UnicodeString& collection) {
    return static_cast<std::int32_t>(
        std::count_if(Installable_files().begin(), Installable_files().end(),
                      [&](const download_rec& rec) { return rec.collection == collection; }));
}

} // namespace kn::my_VersionInfo

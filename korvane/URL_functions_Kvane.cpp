/*
 * Keeps the downloads of the whole process as text lines of the form "file -> address" and splits
 * a line again whenever one half is wanted. LoadDownLoadsList comes first, as it sets the folder
 * and reads the file; lookups and additions follow, and FinishDownLoadsList writes the list back
 * and empties it. Modificado links the steps: Add sets it, SaveWhenModified obeys it, and
 * ClearDownloads and FinishDownLoadsList reset it.
 */
#include "korvane/URL_functions_Kvane.h"

#include "genpack1/logging_utilities.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/programs.h"
#include "sharedbuf/sharedbuf.h"

#include <exception>

namespace kn {

namespace {

// The first separator counts, so an address may itself contain " -> " but a file name may not.
std::size_t SeparatorAt(std::u16string_view line) {
    return line.find(kDownloadSeparator);
}

} // namespace

TDownLoadsList::TDownLoadsList() {
    SaveFolder = ProgramFolder();
    SaveFilename = kDownloadedMediaFileName;
    Header = UnicodeString(u"; DOWNLOADED MEDIA FILES\r\n; syntax is filename") + kDownloadSeparator +
             u"URL\r\n" + StandardSyntaxAdvice() + u"\r\n";
}

int TDownLoadsList::Add(const UnicodeString& fname, const UnicodeString& fURL) {
    // File names are case-sensitive here: a lower-cased name would be
    // another file, which the next load would find missing.
    const int index = TStandardStringlist::Add(fname + kDownloadSeparator + fURL);
    Modificado = true;
    return index;
}

UnicodeString TDownLoadsList::FileFromURL(std::u16string_view line) {
    const std::size_t at = SeparatorAt(line);
    if (at == std::u16string_view::npos)
        return {};
    return Trim(line.substr(0, at));
}

UnicodeString TDownLoadsList::URLFromFile(std::u16string_view line) {
    const std::size_t at = SeparatorAt(line);
    if (at == std::u16string_view::npos)
        return {};
    // length() leaves out the array's closing null, so four characters are skipped: in "a.mp3 ->
    // X" the separator is at 5 and the address starts at 9.
    return Trim(line.substr(at + std::char_traits<char16_t>::length(kDownloadSeparator)));
}

// Compares addresses exactly, case included. An entry without a file also ends the search, with an
// empty name; RemoveFilelessURL takes such an entry out.
UnicodeString TDownLoadsList::AlreadyDownloaded(const UnicodeString& AnURL) const {
    if (AnURL.empty())
        return {};
    for (int i = 0; i < Count(); ++i)
        if (URLFromFile(Strings(i)) == AnURL)
            return FileFromURL(Strings(i));
    return {};
}

void TDownLoadsList::RemoveFilelessURL(const UnicodeString& AnURL) {
    if (AnURL.empty())
        return;
    for (int i = 0; i < Count(); ++i)
        if (URLFromFile(Strings(i)) == AnURL && FileFromURL(Strings(i)).empty()) {
            Delete(i);
            return;
        }
}

void TDownLoadsList::LoadFromFile(std::u16string_view file_name, TTextEncoding encoding) {
    if (file_name.empty() || !FileExists(file_name))
        return;
    TStandardStringlist::LoadFromFile(file_name, encoding);
    // Every entry is checked, the last one too.
    for (int i = Count() - 1; i >= 0; --i) {
        // Going from the end, a deletion moves only entries that have been checked already.
        const UnicodeString file = FileFromURL(Strings(i));
        // Lines without a separator and entries that have lost their file before pass untouched.
        if (file.empty() || FileExists(file))
            continue;
        // When a.mp3 is gone, "a.mp3 -> X" becomes " -> X", which still yields X as its address
        // and an empty file name.
        const UnicodeString address = URLFromFile(Strings(i));
        if (address.empty())
            Delete(i);
        else
            SetStrings(i, kDownloadSeparator + address);
    }
}

void TDownLoadsList::SaveWhenModified() const {
    if (!Modificado)
        return;
    // Naming TStringList goes past the TStandardStringlist level. Modificado is not reset here;
    // FinishDownLoadsList does that.
    TStringList::SaveToFile(IncludeTrailingPathDelimiter(SaveFolder) + SaveFilename, teUnicode);
}

TDownLoadsList& DownLoadsList() {
    static TDownLoadsList list;
    return list;
}

void LoadDownLoadsList(const UnicodeString& user_read_write_folder) {
    const char16_t* stored = GetDownloadMediaFolder();
    UnicodeString folder = stored != nullptr ? UnicodeString(stored) : UnicodeString();
    if (folder.empty()) {
        folder = user_read_write_folder;
        SetDownloadMediaFolder(folder.c_str());
    }
    TDownLoadsList& list = DownLoadsList();
    // Set even when no file exists yet, so that the first save goes to this folder.
    list.SaveFolder = folder;
    const UnicodeString file = IncludeTrailingPathDelimiter(folder) + kDownloadedMediaFileName;
    if (FileExists(file))
        list.LoadFromFile(file);
}

bool ClearDownloads(const UnicodeString& user_read_write_folder,
                    const std::function<bool(const UnicodeString& file)>& agree) {
    TDownLoadsList& list = DownLoadsList();
    const UnicodeString file =
        IncludeTrailingPathDelimiter(user_read_write_folder) + kDownloadedMediaFileName;
    // The question comes last, so the user is asked only when there is something to delete; an
    // empty function counts as a refusal.
    if (list.Count() == 0 || !FileExists(file) || !agree || !agree(file))
        return false;
    // The entries stay in memory and still answer lookups. A later Add sets the mark again, and
    // the whole list is then written.
    list.Modificado = false;
    return DeleteFile(file);
}

void FinishDownLoadsList() {
    TDownLoadsList& list = DownLoadsList();
    try {
        // A failed write must not keep the list from being emptied below.
        list.SaveWhenModified();
    } catch (const std::exception& e) {
        if (global_keeping_log)
            AddToLogFile(u"downloaded media list not saved: " + Utf8ToUtf16(e.what()));
    }
    list.Clear();
    list.Modificado = false;
}

} // namespace kn

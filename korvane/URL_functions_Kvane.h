// The list of media files fetched from the internet: each entry pairs the
// local file with the address it came from, so that an
// address is not fetched twice and entries whose file has gone can be
// cleaned up. The controller keeps one for its whole run.
#pragma once

#include "korvane/standard_stringlists.h"

#include <functional>

namespace kn {

class TDownLoadsList : public TStandardStringlist {
public:
    // Not modified, kept in the program's folder under
    // "downloaded_media_files.txt", with the list's own header.
    TDownLoadsList();

    using TStandardStringlist::Add;
    // Appends "file -> address" and marks the list modified; the new index.
    int Add(const UnicodeString& fname, const UnicodeString& fURL);
    // The file of the first entry with exactly this address; empty for an
    // empty address or none.
    UnicodeString AlreadyDownloaded(const UnicodeString& AnURL) const;
    // Deletes the first entry with this address and no file.
    void RemoveFilelessURL(const UnicodeString& AnURL);

    // The text before the first " -> ", and after it, both trimmed; both
    // empty for a line without the separator.
    static UnicodeString FileFromURL(std::u16string_view line);
    static UnicodeString URLFromFile(std::u16string_view line);

    // Reads the file as a standard list, then checks each entry: one whose
    // file is missing keeps only its address, or goes when it has none.
    void LoadFromFile(std::u16string_view file_name, TTextEncoding encoding = teDefault) override;
    // Writes the entries, without the header, as UTF-16 with a byte-order
    // mark to SaveFolder/SaveFilename when the list was modified.
    void SaveWhenModified() const;
};

inline constexpr char16_t kDownloadedMediaFileName[] = u"downloaded_media_files.txt";
inline constexpr char16_t kDownloadSeparator[] = u" -> ";

// The controller's list, made on first use.
TDownLoadsList& DownLoadsList();
// The list's start-up: the shared record's download media folder (the user
// read-write folder becomes it when none is stored) becomes the list's
// folder, and the list is read from there when the file exists.
void LoadDownLoadsList(const UnicodeString& user_read_write_folder);
// "Clear Downloads": when the list has entries and the user read-write
// folder holds the list's file and `agree` says yes, the file is deleted
// and the list is no longer written back. True when it was deleted.
bool ClearDownloads(const UnicodeString& user_read_write_folder,
                    const std::function<bool(const UnicodeString& file)>& agree);
// The list's end: written back when modified (a writing error is logged),
// then emptied.
void FinishDownLoadsList();

} // namespace kn

// Zip archives: the batch-output test, the folder walk into archives,
// members read whole, in a window and as corpus texts (extracted), the
// archive-and-member names, and the text of DOCX documents (the archive, and
// a document part on its own).
//
// Input: byte 0 chooses the reader, byte 1 its option (member number, window
// offset); the rest is the archive (or the document part's XML).
#include "core/input/shared_chosen_files.h"
#include "fuzz/fuzz_common.h"
#include "genpack1/Kdef.h"
#include "genpack1/my_FileStreamU.h"
#include "genpack1/my_string_functions_docx.h"
#include "genpack1/my_types_mini.h"
#include "genpack1/zip_utils.h"
#include "platform/zip/zip_archive.h"

#include <filesystem>
#include <string>

using namespace kn;

namespace {

// The most a member may hold to be read whole here: the suite's readers ask
// for the member's size first and refuse one larger than they can take.
constexpr std::int64_t kWholeMemberLimit = 16 << 20;

void ReadMembers(const UnicodeString& file, std::uint8_t option) {
    TZipArchive archive;
    archive.Open(file);
    archive.Comment();
    const std::int64_t entries = archive.EntryCount();
    for (std::int64_t i = 0; i < entries && i < 16; ++i) {
        const UnicodeString name = archive.EntryName(i);
        archive.FindEntry(name);
        TZipEntryDetails details;
        if (!archive.EntryDetails(i, details))
            continue;
        try {
            if (option % 2 == 0) {
                if (details.Size >= 0 && details.Size <= kWholeMemberLimit)
                    archive.ReadEntry(i);
            } else {
                char window[4096];
                archive.ReadEntryInto(i, option / 2 * 97, window, sizeof window);
            }
        } catch (const EZipError&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    fuzz::Input input(data, size);
    const std::uint8_t which = input.Choice();
    const std::uint8_t option = input.Choice();
    fuzz::Handled([&] {
        switch (which % 6) {
        case 0:
            ReadMembers(fuzz::WriteFile(u"input.zip", input.Rest()), option);
            break;
        case 1: {
            TKN_MainFile_rec rec;
            rec.filename = fuzz::WriteFile(u"batch.zip", input.Rest());
            IsABatchZipFileForListType(rec);
            break;
        }
        case 2: {
            // The folder walk looks into the archives it meets.
            const std::string folder = TempFolder() + "/walk";
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
            fuzz::WriteFileAt(Utf8ToUtf16(folder + "/texts.zip"), input.Rest());
            TKNFileDetails files(false, tt_zuruvizo);
            files.AddedFolderContents(Utf8ToUtf16(folder), u"*.*", true, true);
            for (std::int32_t i = 0; i < files.FileCount() && i < 8; ++i)
                files.FullFilename(i);
            break;
        }
        case 3: {
            const UnicodeString file = fuzz::WriteFile(u"texts.zip", input.Rest());
            const std::int32_t member = 1 + option % 4;
            if (IsAZipFile(file)) {
                ContentsOfFileWithinZipFile(file, member);
                OpenedAZipFileToTempDir(file, member);
            }
            break;
        }
        case 4:
            DOCXFileText(fuzz::WriteFile(u"document.docx", input.Rest()));
            break;
        default:
            DOCXDocumentPartText(input.Rest());
            break;
        }
    });
    return 0;
}

#include "genpack3/file_editing.h"

#include "genpack1/file_utils_folders.h"
#include "genpack1/my_ruZadav.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/open_document.h"
#include "platform/win/programs.h"

namespace kn {
namespace {

bool HasHtmExtension(const UnicodeString& file) {
    return SameText(ExtractFileExt(file), u".htm");
}

// A failure names the file that was to be opened; an address is named as
// the browser's.
void Visit(const UnicodeString& address) {
    CheckExec(static_cast<uint32_t>(OpenDocument(address)), FileExists(address) ? address : u"browser");
}

} // namespace

void TryToVisit(HWND /*window*/, const UnicodeString& address) {
    // The desktop also takes mail addresses; visiting is for pages and files.
    if (SameText(std::u16string_view(address).substr(0, 7), u"mailto:")) {
        CheckExec(static_cast<uint32_t>(kStartAccessDenied), u"browser");
        return;
    }
    Visit(address);
}

void TryToShow(HWND /*window*/, const UnicodeString& file, const UnicodeString& /*folder*/) {
    if (DriveAndFileExist(file)) {
        Visit(file);
        return;
    }
    if (!HasHtmExtension(file))
        return;
    // File names are case-sensitive here: the added letter follows the case of the "m".
    const UnicodeString html = file + (file.back() == u'M' ? u"L" : u"l");
    if (DriveAndFileExist(html))
        Visit(html);
}

void TryToEdit(HWND /*window*/, const UnicodeString& file, const UnicodeString& folder) {
    CheckExec(static_cast<uint32_t>(EditFile(file, folder)), u"notepad");
}

void TryToShowPictureDOPUS(HWND /*window*/, const UnicodeString& viewer, const UnicodeString& picture,
                           const UnicodeString& /*spare*/) {
    if (FileExists(SuiteFilePath(viewer)) && FileExists(picture))
        StartProgramIn(viewer, {picture}, u"");
}

} // namespace kn

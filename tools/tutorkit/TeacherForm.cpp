/*
 * Builds a window around one read-only rich text viewer, fills it from an RTF file and passes
 * clicked links to the desktop. The constructor makes the viewer and its click handler, then calls
 * FormCreate, which reads the shared settings and loads the file into that viewer. A click goes
 * through TeacherLinkAddress, which turns the clicked text into an address, and on to
 * OpenDocument. The shared settings must be set up before a form is made.
 */
#include "tools/tutorkit/TeacherForm.h"

#include "genpack1/logging_utilities.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/app_services.h"
#include "platform/win/open_document.h"
#include "platform/win/programs.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "suite/crash_reporter.h"

#include <QTextEdit>
#include <QVBoxLayout>

namespace kn {

namespace {

constexpr char16_t kInstructionsFile[] = u"teacher.rtf";

// A null pointer becomes an empty string, since building a string from null is undefined.
UnicodeString Shared(const char16_t* text) {
    return text != nullptr ? UnicodeString(text) : UnicodeString();
}

} // namespace

UnicodeString TeacherLinkAddress(const UnicodeString& text) {
    if (text.empty())
        return u"";
    // The scheme is compared without regard to case: "a@b" becomes "mailto:a@b", while
    // "MAILTO:a@b" stays as it is. A text shorter than seven characters is compared whole.
    if (text.find(u'@') != UnicodeString::npos &&
        !SameText(std::u16string_view(text).substr(0, 7), u"mailto:"))
        return u"mailto:" + text;
    return text;
}

TFormTeacher::TFormTeacher(TComponent* owner) : TForm(owner) {
    SetName(u"FormTeacher");
    SetBounds(0, 0, 640, 480);
    RichEditWithLinks1 = std::make_unique<TRichEditWithLinks>(ClientWidget());
    QTextEdit* edit = RichEditWithLinks1->Widget();
    edit->setObjectName("RichEditWithLinks1");
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEditWithLinks1->SetReadOnly(true);
    auto* layout = new QVBoxLayout(ClientWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit);
    RichEditWithLinks1->OnHyperlinkClicked =
        TLinkClicked::Of<&TFormTeacher::RichEditWithLinks1HyperlinkClicked>(this);
    FormCreate(this);
}

TFormTeacher::~TFormTeacher() = default;

UnicodeString TFormTeacher::InstructionsFile() {
    return IncludeTrailingPathDelimiter(Shared(GetInstructionsFolder())) + kInstructionsFile;
}

void TFormTeacher::FormCreate(TObject*) {
    SetCaption(ApplicationTitle());
    // Crash reports go to the user's own folder.
    const UnicodeString read_write = Shared(GetUserReadWriteFolder());
    CurrentModuleOptions().OutputPath = read_write.empty() ? ProgramFolder() : read_write;
    PrepareCrashReport();
    HelpFile = Shared(GetHelpfilename());
    const UnicodeString file = InstructionsFile();
    // A missing file leaves the viewer empty without a message, and mail addresses are looked for
    // only in a text that was loaded.
    if (FileExists(file) && RichEditWithLinks1->LoadRtfFile(file))
        RichEditWithLinks1->FindAndSelectMailtos();
}

void TFormTeacher::RichEditWithLinks1HyperlinkClicked(void*, std::int32_t, std::int32_t,
                                                      const UnicodeString& lpstrText) {
    const UnicodeString address = TeacherLinkAddress(lpstrText);
    if (address.empty())
        return;
    // A link comes from a file someone else wrote: only web and mail
    // addresses and existing files are handed to the desktop.
    const int result = OpenDocument(address);
    // Only these two results are logged; other failures leave no trace here.
    if (result == kStartAccessDenied || result == kStartFileNotFound)
        AddToLogFile(u"link not opened: " + address);
}

} // namespace kn

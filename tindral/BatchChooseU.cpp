/*
 * Lists the entries of a batch zip and hands the bytes of a chosen one to the owner through
 * OnOpenBatchFile. Double clicks arrive in OpenSelected and stepping keys, caught by an event
 * filter, in ListKeyDown; both paths end in OpenIndex, with BatchChooseBusy keeping a second
 * opening from starting inside the first. In zip mode a row number is also the entry's index in
 * the archive, so list and zip must stay in the same order. fopen_file_num holds the last entry
 * the owner took, which is the one DeletedCurrentFromZip removes.
 */
#include "tindral/BatchChooseU.h"

#include "genpack1/my_types.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/ui/qt/place_control.h"
#include "platform/ui/qt/qt_text.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <cstring>

namespace kn {
namespace {

constexpr std::int32_t kHelpTopic = 2730;
constexpr int kStatusMargin = 10;

// The stepping key a key press stands for; 0 for any other key.
std::uint16_t StepKeyOf(const QKeyEvent& event) {
    // Plus and minus step from either part of the keyboard, but 4 and 6 only from the keypad; the
    // digits of the main row give 0 and stay with the list.
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    switch (event.key()) {
    case Qt::Key_Minus:
        return keypad ? kBatchKeyPadMinus : kBatchKeyMinus;
    case Qt::Key_Plus:
        return keypad ? kBatchKeyPadPlus : kBatchKeyPlus;
    case Qt::Key_Equal: // the main plus key, unshifted
        return keypad ? 0 : kBatchKeyPlus;
    case Qt::Key_4:
        return keypad ? kBatchKeyPad4 : 0;
    case Qt::Key_6:
        return keypad ? kBatchKeyPad6 : 0;
    default:
        return 0;
    }
}

// Hands the list's stepping keys to the chooser before the list would take
// them for a search by first letter.
class TStepKeyFilter : public QObject {
public:
    TStepKeyFilter(QObject* parent, TFormBatchChoose& chooser) : QObject(parent), chooser_(chooser) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress)
            if (const std::uint16_t key = StepKeyOf(*static_cast<QKeyEvent*>(event)); key != 0) {
                chooser_.ListKeyDown(key);
                // The key counts as handled even if ListKeyDown found nothing to do, for example
                // with no row selected.
                return true;
            }
        return QObject::eventFilter(watched, event);
    }

private:
    TFormBatchChoose& chooser_;
};

} // namespace

TFormBatchChoose::TFormBatchChoose(TComponent* owner)
    : TTMSStyleableRepositoryForm(owner), AZip(std::make_unique<TZipArchive>()),
      TextFilesList(std::make_unique<TStringList>()), memStream(std::make_unique<TMemoryStream>()) {
    SetName(u"FormBatchChoose");
    SetCaption(u"Batch");
    setWindowFlags(windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
    SetBounds(200, 200, 300, 360);
    ListBox1 = PlaceControl<TListBox>(this, u"ListBox1", 0, 0, 300, 336);
    ListBox1->Widget()->setToolTip(QStringLiteral("double-click to open"));
    StatusBar1 = PlaceControl<TLabel>(this, u"StatusBar1", 4, 340, 292, 18);
    StatusBar1->SetCaption(u"double-click to select a file");
    ListBox1->SetOnClick(TNotifyEvent(this, &TFormBatchChoose::ShowSelectionClick));
    if (auto* list = ListBox1->Widget()->findChild<QListWidget*>()) {
        QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this] { OpenSelected(); });
        // The filter is a child of the list it watches, so Qt deletes it together with the list.
        list->installEventFilter(new TStepKeyFilter(list, *this));
    }
    SetHelpContext(*this, kHelpTopic);
    DoCreate();
}

TFormBatchChoose::~TFormBatchChoose() = default;

void TFormBatchChoose::ShowSelectionClick(TObject*) {
    ShowSelection();
}

T2_BooleanRec TFormBatchChoose::OpenAZipAndChoose(const TKN_MainFile_rec& AFile) {
    T2_BooleanRec result{};
    ZipFilename = AFile.filename;
    TStringList& items = ListBox1->Items();
    items.Clear();
    // Both numbers are reset before the zip is read, so after a failed read no entry of an earlier
    // zip still counts as open.
    fopen_file_num = -1;
    fSelected_file_num = -1;
    try {
        AZip->Open(ZipFilename);
        const std::int64_t count = AZip->EntryCount();
        for (std::int64_t i = 0; i < count; ++i)
            items.Add(AZip->EntryName(i));
        AZip->Close();
    } catch (const std::exception&) {
        // A failure halfway would leave some names in the list; they are removed before the error
        // goes on to the caller.
        AZip->Close();
        items.Clear();
        throw Exception(Format(u"can't read %s", {ZipFilename}));
    }
    SetCaption(Format(u"based on %.0n files", {static_cast<double>(items.Count())}));
    OperatingWithZips = true;
    Show();
    // A zip without entries still shows the window; only b1 tells the caller that there is nothing
    // to choose.
    result.b1 = items.Count() > 0;
    return result;
}

bool TFormBatchChoose::ShowListOfTextsAndChoose(const TStringList& List) {
    // The rows show bare file names, so the full names are kept here in the same order for
    // ShowSelection to look up by row.
    TextFilesList->Assign(List);
    TStringList& items = ListBox1->Items();
    items.Clear();
    for (int i = 0; i < List.Count(); ++i)
        items.Add(ExtractFileName(List[i]));
    SetCaption(u"Results");
    OperatingWithZips = false;
    Show();
    return true;
}

void TFormBatchChoose::ShowSelection() {
    const int index = ListBox1->ItemIndex();
    if (index < 0)
        return;
    const UnicodeString name =
        OperatingWithZips ? ListBox1->Items()[index]
                          : (index < TextFilesList->Count() ? (*TextFilesList)[index] : UnicodeString());
    const UnicodeString text = IntToStr(index + 1) + u" " + name;
    const QFontMetrics metrics(StatusBar1->Widget()->font());
    const int width = std::max(StatusBar1->Widget()->width() - kStatusMargin, 0);
    // Shortening in the middle keeps both the row number at the front and the end of the name
    // readable.
    StatusBar1->SetCaption(FromQString(metrics.elidedText(ToQString(text), Qt::ElideMiddle, width)));
}

bool TFormBatchChoose::OpenIndex(int index) {
    fSelected_file_num = index;
    fSelected_fname =
        index >= 0 && index < ListBox1->Items().Count() ? ListBox1->Items()[index] : UnicodeString();
    if (!OnOpenBatchFile || index < 0 || index >= ListBox1->Items().Count())
        return false;
    memStream->Clear();
    bool loaded = false;
    try {
        AZip->Open(ZipFilename);
        const std::string bytes = AZip->ReadEntry(index);
        AZip->Close();
        // The entry must begin with a whole TCheckSignature whose signature belongs to the current
        // tool. Shorter entries are turned down before the copy, which would otherwise read past
        // their end.
        if (bytes.size() >= sizeof(TCheckSignature)) {
            std::memcpy(&fcheck, bytes.data(), sizeof fcheck);
            loaded = fcheck.signature == SignatureOfTool(current_tool_var);
        }
        if (loaded) {
            memStream->WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
            // The owner gets the entire entry, header included, and reads it from the start.
            memStream->SetPosition(0);
        }
    } catch (const std::exception&) {
        AZip->Close();
        loaded = false;
    }
    if (!loaded)
        return false;
    if (OnOpenBatchFile(*memStream, fcheck, fSelected_fname, index)) {
        fopen_file_num = index;
        return true;
    }
    // An entry that could not be loaded has already returned above and leaves the window open.
    // Here the owner itself declined, and that closes the window.
    SetModalResult(mrOk);
    Close();
    return false;
}

void TFormBatchChoose::OpenSelected() {
    if (BatchChooseBusy)
        return;
    BatchChooseBusy = true;
    OpenIndex(ListBox1->ItemIndex());
    BatchChooseBusy = false;
}

// The row and the status bar move even while another opening is running; only the opening itself
// is withheld.
bool TFormBatchChoose::StepTo(int index) {
    ListBox1->SetItemIndex(index);
    ShowSelection();
    if (BatchChooseBusy)
        return false;
    BatchChooseBusy = true;
    const bool opened = OpenIndex(index);
    BatchChooseBusy = false;
    return opened;
}

void TFormBatchChoose::ListKeyDown(std::uint16_t Key) {
    ShowSelection();
    const int count = ListBox1->Items().Count();
    const int current = ListBox1->ItemIndex();
    // Besides having no row to start from, a count of 0 would make the remainder below a division
    // by zero.
    if (count == 0 || current < 0)
        return;
    int step = 0;
    if (Key == kBatchKeyPad4 || Key == kBatchKeyPadMinus || Key == kBatchKeyMinus)
        step = -1;
    else if (Key == kBatchKeyPad6 || Key == kBatchKeyPadPlus || Key == kBatchKeyPlus)
        step = 1;
    if (step == 0)
        return;
    // A step is taken only from a member that opens.
    if (fopen_file_num != current && !StepTo(current))
        return;
    // Steps wrap around. Adding count keeps the left side from going negative: with 5 rows, back
    // from row 0 gives (0 - 1 + 5) % 5 = 4, and on from row 4 gives 10 % 5 = 0.
    StepTo((current + step + count) % count);
}

bool TFormBatchChoose::DeletedCurrentFromZip() {
    if (fopen_file_num < 0 || !OperatingWithZips)
        return false;
    try {
        AZip->Open(ZipFilename);
        const std::int64_t before = AZip->EntryCount();
        // The zip is counted afresh, since the file may have changed after it was listed.
        if (fopen_file_num >= before) {
            AZip->Close();
            return false;
        }
        OpenFileName = AZip->EntryName(fopen_file_num);
        AZip->Close();
        AZip->OpenForAdding(ZipFilename);
        AZip->DeleteEntry(fopen_file_num);
        AZip->Close();
        AZip->Open(ZipFilename);
        // Success is judged by the entry count of the reopened file, not by the deletion having
        // returned.
        const std::int64_t after = AZip->EntryCount();
        AZip->Close();
        if (after >= before)
            return false;
    } catch (const std::exception&) {
        AZip->Close();
        return false;
    }
    // Dropping the row moves later rows up by one, as the later entries did in the zip, so row
    // numbers still serve as entry indexes.
    ListBox1->Items().Delete(fopen_file_num);
    fopen_file_num = -1;
    return true;
}

} // namespace kn

// Printing in a tool window: the handler through which the "Print Preview"
// window asks the window for pages, the print dialog, the preview of a
// text in a chosen font, and what the source-text commands need of the
// viewer that shows a text.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "genpack1/Print_utilities.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"
#include "tindral/frame/GridPrintPreviewU.h"

#include <QFont>
#include <functional>

class QTextEdit;

namespace kn {

class TKN_Grid;
class TMainToolsForm;

class TPrintPreviewHandler : public TBasePrintHandler {
public:
    explicit TPrintPreviewHandler(TMainToolsForm& form) : form_(form) {}
    // The grid being previewed; none at the start.
    TKN_Grid* previewgrid = nullptr;
    void SetTheGrid(TKN_Grid* Grid) { previewgrid = Grid; }
    void HandlePreviewRequest(std::uint32_t Code, std::int32_t Value) override;

private:
    TMainToolsForm& form_;
};

// The print dialog: copies, the range (all pages, the selection or page
// numbers) and the first and last page, counted from 1.
class TKNPrintDialog : public TTMSStyleableRepositoryForm {
public:
    explicit TKNPrintDialog(TComponent* owner);

    TPrintDialogOptions Options;
    std::int32_t MaxPage = 1;
    TAdvSpinEdit* SpinCopies = nullptr;
    TRadioGroup* RadioGroupRange = nullptr;
    TAdvSpinEdit* SpinFromPage = nullptr;
    TAdvSpinEdit* SpinToPage = nullptr;
    TButton* ButtonOK = nullptr;
    TButton* ButtonCancel = nullptr;

    std::int32_t Copies() const { return SpinCopies->Value(); }
    void SetCopies(std::int32_t n) { SpinCopies->SetValue(n); }
    TPrintRange PrintRange() const {
        return static_cast<TPrintRange>(std::max(0, RadioGroupRange->ItemIndex()));
    }
    void SetPrintRange(TPrintRange range) { RadioGroupRange->SetItemIndex(range); }
    std::int32_t FromPage() const { return SpinFromPage->Value(); }
    void SetFromPage(std::int32_t page) { SpinFromPage->SetValue(page); }
    std::int32_t ToPage() const { return SpinToPage->Value(); }
    void SetToPage(std::int32_t page) { SpinToPage->SetValue(page); }
    void SetMaxPage(std::int32_t pages);
    // OK when the user confirmed.
    bool Execute();
};

// The text preview: the text, plain or rich, in the font asked for, with
// a button that prints it.
class TTextPrintPreviewForm : public TTMSStyleableRepositoryForm {
public:
    explicit TTextPrintPreviewForm(TComponent* owner);
    QTextEdit* Viewer = nullptr;
    TButton* ButtonPrint = nullptr;
    TButton* ButtonClose = nullptr;
    // Shows the text modally.
    int Preview(const UnicodeString& Title, const UnicodeString& Text, bool Rich, const QFont& Font);
    void ButtonPrintClick(TObject* Sender);
    void ButtonCloseClick(TObject* Sender);
};

// The source-text viewer as printing and its popup commands use it; the
// zudedevancer's rich-text viewer offers it.
class TPrintableSourceText {
public:
    virtual ~TPrintableSourceText() = default;
    // Rich text (true) or plain text (false) in the lines.
    virtual void SetRichText(bool Rich) = 0;
    // The lines, as RTF while the viewer is set to rich text.
    virtual UnicodeString LinesText() const = 0;
    // The lines written as UTF-16 under the name; false when not written.
    virtual bool SaveLines(const UnicodeString& FileName) = 0;
    virtual UnicodeString SelectedText() const = 0;
    virtual std::int32_t TextLength() const = 0;
    virtual void HighlightKWs() = 0;
    // Moves to the next (or previous) highlighted key word: false when there
    // is none, else its text and number from 1.
    virtual bool GotoNextKW(bool Previous, UnicodeString& Text, std::int32_t& Number) = 0;
    virtual std::int32_t HighlightsFoundCount() const = 0;
    virtual void
    GreyOutAnyMarkup(const std::function<void(std::int32_t Done, std::int32_t Total)>& Progress) = 0;
    virtual bool WithoutMarkup() const = 0;
    virtual void SetWithOrWithoutMarkup(bool Without) = 0;
    virtual void RedrawWithSameKWSHighlighted() = 0;
};

// The point size a text preview uses: the language's, but at least 8.
std::int32_t TextPreviewPointSize(std::int32_t FontSize);
// The question before markup is greyed in a text of that many characters:
// the length rounded down to thousands.
UnicodeString GreyMarkupQuestion(std::int32_t Characters);
// The title of the print dialog for a grid of that many pages.
UnicodeString PrintDialogTitle(std::int32_t TotalPages);
// The text of an RTF string: control words, tables and hidden groups left
// out, paragraphs as line breaks.
UnicodeString PlainTextOfRTF(const UnicodeString& Rtf);
// Whether a name ends with ".rtf", in any case.
bool IsRTFName(const UnicodeString& FileName);

} // namespace kn

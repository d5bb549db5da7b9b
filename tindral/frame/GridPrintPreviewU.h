// The "Print Preview" window: shows one printed page of a result grid as a
// recorded picture that can be zoomed and dragged, steps through the pages,
// switches orientation and colour, edits the header and footer and prints.
// It lays out no pages: the owner has the grid draw the current page on the
// recording canvas the window provides, and asks for pages through a print
// handler. The decisions without a window are in GridPrintPreviewU_logic.h.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "genpack1/Print_utilities.h"
#include "platform/ui/qt/graphics.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"
#include "tindral/frame/GridPrintPreviewU_logic.h"

#include <QByteArray>
#include <QPixmap>
#include <memory>

namespace kn {

class TKN_Grid;

// What the window asks of its owner: 256 the next page, 257 the previous
// page, 258 the printer record stored and the page drawn again (the window
// was activated), 259 print, 260 the print settings stored and the page
// drawn again.
class TBasePrintHandler {
public:
    virtual ~TBasePrintHandler() = default;
    // True while the owner draws a page.
    bool PrintPreviewBusy = false;
    virtual void HandlePreviewRequest(std::uint32_t, std::int32_t) {}
};

inline constexpr std::uint32_t kPreviewNextPage = 256;
inline constexpr std::uint32_t kPreviewPreviousPage = 257;
inline constexpr std::uint32_t kPreviewActivated = 258;
inline constexpr std::uint32_t kPreviewPrint = 259;
inline constexpr std::uint32_t kPreviewSettingsChanged = 260;

// The paper's colour around the printable part.
inline constexpr TColor kMoneyGreen = 0xC0DCC0; // red 192, green 220, blue 192

// The paper in millimetres: its size, or the extent of the paper's
// rectangle when the printer states no size.
TPapersize_rec PreviewPaperSize(const TKNPrinter_rec& rec);

class TPreviewPicture;

class TKNFormPrintPreview : public TTMSStyleableRepositoryForm {
public:
    explicit TKNFormPrintPreview(TComponent* owner);
    ~TKNFormPrintPreview() override;

    // --- Fields
    TForm* fOwnerForm = nullptr;
    std::int32_t LX = 0;
    std::int32_t LY = 0;
    std::int32_t SX = 0;
    std::int32_t SY = 0;
    TPrinterInfoChangeEvent OnPrintSettingsChanged;
    TPrinterOrganiser* fPrintOrganiser = nullptr;
    // The recorded page.
    QByteArray Stream;
    std::int32_t last_zoom = 50;
    std::int32_t zoom_percent = 50;
    std::int32_t page_fits_scrollbox_percent = 50;
    bool last_zoom100 = false;
    TRect printpreview_last{};
    bool has_shown_print_preview = false;
    TBasePrintHandler* PreviewHandler = nullptr;
    std::unique_ptr<TMetafileCanvas> MetaFileCanvas;
    // Its size in hundredths of millimetres; the owner's page is drawn in
    // screen pixels.
    TMetafile MetaFile;

    // --- Controls
    TAdvGlowButton* Button100 = nullptr;
    TAdvGlowButton* ButtonFit = nullptr;
    TAdvGlowButton* ButtonBack = nullptr;
    TAdvGlowButton* ButtonForward = nullptr;
    TAdvGlowButton* ButtonPrint = nullptr;
    TAdvGlowButton* ButtonPortrait = nullptr;
    TAdvGlowButton* ButtonLandscape = nullptr;
    TAdvGlowButton* ButtonMonochrome = nullptr;
    TAdvGlowButton* ButtonHelp = nullptr;
    TComboBox* ComboZoom = nullptr;
    TAdvOfficePager* Pager = nullptr;
    TAdvOfficePage* PagePreview = nullptr;
    TAdvOfficePage* PageHeaderFooter = nullptr;
    TPanel* ScrollBox = nullptr;
    TPreviewPicture* Picture = nullptr;
    TGroupBox* GroupHeader = nullptr;
    TEdit* EditHeader = nullptr;
    TCheckBox* CheckShowHeader = nullptr;
    TGroupBox* GroupFooter = nullptr;
    TEdit* EditFooter = nullptr;
    TCheckBox* CheckShowFooter = nullptr;

    // --- Interfaces
    TKN_Grid* PreviewFormGrid() const { return fPreviewFormGrid; }
    void SetPreviewFormGrid(TKN_Grid* grid) { fPreviewFormGrid = grid; }
    void AssignStuff(TForm* AOwnerForm, TPrinterOrganiser* aPrintOrganiser,
                     TBasePrintHandler* aPreviewHandler);
    // Starts recording a new page over the metafile; the canvas the owner
    // draws on.
    TCanvas& StartRecording();
    void PrepareBlankPage();
    void SaveToAStream();
    UnicodeString PrinterAndOrientation() const;
    // The recorded page at the zoom (algorithm of the paint): the picture's
    // size and the drag limits follow.
    void ShowThePage();
    // The picture as shown, and its top left in the scroll box.
    const QPixmap& PagePixmap() const;
    QPoint PicturePosition() const;

    // --- Handlers
    void DoShowStuff(TObject* Sender) override;
    void DoActivateStuff(TObject* Sender) override;
    void ComboZoomChange(TObject* Sender);
    void ButtonFitClick(TObject* Sender);
    void Button100Click(TObject* Sender);
    void ButtonBackClick(TObject* Sender);
    void ButtonForwardClick(TObject* Sender);
    void ButtonPrintClick(TObject* Sender);
    void ButtonPortraitClick(TObject* Sender);
    void ButtonLandscapeClick(TObject* Sender);
    void ButtonMonochromeClick(TObject* Sender);
    void ButtonHelpClick(TObject* Sender);
    void CheckShowHeaderClick(TObject* Sender);
    void CheckShowFooterClick(TObject* Sender);
    // Enter in the header or footer edit.
    void HeaderOrFooterEntered(bool IsHeader);
    void ApplyPrinterSettings();
    void FitZoomToWindow();
    void PictureToTopLeft();
    void PictureMouseDown(std::int32_t X, std::int32_t Y);
    void PictureMouseMove(std::int32_t X, std::int32_t Y);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Request(std::uint32_t code);
    bool Busy() const { return PreviewHandler != nullptr && PreviewHandler->PrintPreviewBusy; }
    void SetZoomItems(const std::vector<UnicodeString>& items);
    void SelectZoomEntry(const UnicodeString& entry);
    void SetMonochromeImage();

    TKN_Grid* fPreviewFormGrid = nullptr;
    TZoom100 zoom100_;
    bool setting_zoom_ = false;
    bool setting_controls_ = false;
};

} // namespace kn

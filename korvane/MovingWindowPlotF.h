// The moving-window plot viewer: a plot file drawn into a picture in a
// scroll box, with the view chosen by window words or a percentage of the
// text and a start along the track bar, and the picture copied or printed.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "korvane/MovingWindowPlotU.h"
#include "platform/ui/qt/scroll_image_controls.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"

#include <cstdint>
#include <memory>

namespace kn {

class TMetafile;

class TFormMovingWindowPlot : public TTMSStyleableRepositoryForm {
public:
    explicit TFormMovingWindowPlot(TComponent* owner);
    ~TFormMovingWindowPlot() override;

    void DoActivateStuff(TObject* Sender) override;
    void DoCreateStuff(TObject* Sender) override;
    void DoShowStuff(TObject* Sender) override;

    // Loads and shows the plot; an empty or missing name opens the file
    // dialog instead.
    void OpenAPlot(const UnicodeString& filename);

    TMovingWindowPlotter& Plotter() { return *mwplotter; }

    UnicodeString CurrentFilename;
    std::int32_t nTokens = -1;
    bool preferring_percent = true;
    bool ResortAfterLoading = false;

    TAdvScrollBox* AdvScrollBox1 = nullptr;
    TImage* Image1 = nullptr;
    TAdvSpinEdit* AdvSpinEditWindowWords = nullptr;
    TAdvSpinEdit* AdvSpinEditPercent = nullptr;
    TAdvTrackBar* AdvTrackBar1 = nullptr;
    TLabel* LabelTokens = nullptr;
    TLabel* LabelSectionOverlaps = nullptr;
    TAdvGlowButton* ButtonChange = nullptr;
    TAdvGlowButton* ButtonCopy = nullptr;
    TAdvGlowButton* ButtonPrint = nullptr;
    TAdvGlowButton* ButtonRefresh = nullptr;

    void ButtonChangeClick(TObject* Sender);
    void ButtonCopyClick(TObject* Sender);
    // Raises when the printer fails; the job is ended first.
    void ButtonPrintClick(TObject* Sender);
    void ButtonRefreshClick(TObject* Sender);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void AdvTrackBarChange(TObject* Sender);
    void LoadedNotice(std::int32_t number, float mean_near, float mean_far, float sd_near, float sd_far);
    // Lays out and draws the plot at the scroll box's visible size.
    void Redraw();
    std::unique_ptr<TMetafile> PictureAsMetafile() const;

    std::unique_ptr<TMovingWindowPlotter> mwplotter;
    std::unique_ptr<TMetafile> wmf;
    // Controls set by the window itself run no change handler.
    bool adjusting_ = false;
};

} // namespace kn

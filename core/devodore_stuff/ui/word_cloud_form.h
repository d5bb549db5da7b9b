// The word cloud window: one cloud in a scrolling image, with buttons to
// copy, print, save and redraw it, spin edits for the packing and the
// smallest font size, and a label naming the word under the mouse. It draws
// a result list that hands out cloud data, or a plain list of words with
// their frequencies.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "core/devodore_stuff/ui/word_cloud_paint.h"
#include "core/devodore_stuff/word_cloud.h"
#include "core/shell/work_derived.h"
#include "genpack1/Useful_classes.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/qt/controls.h"
#include "platform/ui/qt/graphics.h"
#include "platform/ui/qt/tms_controls.h"
#include "platform/ui/qt/tms_controls_extra.h"

#include <cstdint>
#include <functional>
#include <memory>

class QPrinter;
class QScrollArea;
class QSplitter;

namespace kn {

// Words with their frequencies, handed out to a cloud one by one.
class TMyCloudTXTList : public TStringListWithALongint {
public:
    // Item nextWordCloudNum as (word, frequency, item + 1), then the empty
    // datum; every call moves on.
    TWordFreqAndSourceNum GetNextCloudDatum();

    int32_t nextWordCloudNum = 0;
};

// The image the cloud is drawn on: it shows its bitmap and reports the
// mouse's moves over it.
class TCloudImage : public TGraphicControl {
public:
    explicit TCloudImage(TComponent* owner);
    TBitmap& Picture() { return picture_; }
    // The bitmap and the control take that size.
    void SetPictureSize(int32_t width, int32_t height);
    std::function<void(int32_t x, int32_t y)> OnMouseMove;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    TBitmap picture_;
};

class TDataModuleKorvane;

class TFormWordCloud : public TTMSStyleableRepositoryForm {
public:
    // The image and the panel right-click into the data module's menu, when
    // there is one.
    explicit TFormWordCloud(TComponent* owner, TDataModuleKorvane* data_module = nullptr);
    ~TFormWordCloud() override;

    // The cloud was last drawn from the text list.
    bool txt_based = false;
    // False while LoadSettings fills the spin edits.
    bool SettingsLoaded = false;
    // The list drawn; not owned, and it must outlive its display.
    TKNBaseLemmaMatchCapableList* BaseList = nullptr;
    // Made and freed within one print.
    std::unique_ptr<TMetafile> wmf;
    std::unique_ptr<TWordCloud> cloud;

    TMyCloudTXTList* TextList() const { return fTextlist.get(); }
    // The window owns the list from now on and draws from it.
    void SetTextList(std::unique_ptr<TMyCloudTXTList> list);

    // Draws the text list; nothing without one.
    void ComputeTheCloud(const UnicodeString& aCaption);
    // Draws the list through the datum method; nothing without a list.
    void ComputeTheCloud(TKNBaseLemmaMatchCapableList* Alist, const UnicodeString& aCaption,
                         TWordCloudWordGetNext AWordCloudWordGetNext);
    // The range is worked out from the data when the list needs sorting.
    void LoadSettings(int32_t aMinFreq, int32_t aMaxFreq, bool needs_sorting, bool Aallow_case_change,
                      TOutput_results_case Aoutput_case);
    // The cloud takes the shared word-cloud settings.
    void ReLoadSettingsFromTextBuf();

    void DoCreateStuff(TObject* Sender) override;

    void AdvGlowButtonRefreshClick(TObject* Sender);
    // Copy and Save.
    void AdvGlowButtonCopyClick(TObject* Sender);
    void AdvGlowButtonPrintClick(TObject* Sender);
    void AdvSpinEditChange(TObject* Sender);
    // The mouse at (x, y) of the image.
    void AdvScrollBox1MouseMove(int32_t x, int32_t y);

    QSplitter* Splitter1 = nullptr;
    QScrollArea* AdvScrollBox1 = nullptr;
    TCloudImage* Image1 = nullptr;
    TAdvPanel* AdvPanel1 = nullptr;
    TAdvGlowButton* AdvGlowButtonCopy = nullptr;
    TAdvGlowButton* AdvGlowButtonPrint = nullptr;
    TAdvGlowButton* AdvGlowButtonSAve = nullptr;
    TAdvGlowButton* AdvGlowButtonRefresh = nullptr;
    TLabel* Label1 = nullptr;
    TAdvSpinEdit* AdvSpinEditMinFontSize = nullptr;
    TAdvSpinEdit* AdvSpinEditHorz = nullptr;
    TAdvSpinEdit* AdvSpinEditVert = nullptr;
    TSaveDialog SavePictureDialog1;

    // The printer Print draws on: the system's default one (none when it
    // has no printer); tests put a file printer here.
    std::function<std::unique_ptr<QPrinter>()> NewPrinter;

private:
    void DrawTheCloud(const UnicodeString& aCaption);
    TCloudPaintCanvas ImageCanvas();

    std::unique_ptr<TMyCloudTXTList> fTextlist;
    // The range LoadSettings gave, put back before every drawing: a drawing
    // without a range stores the range it found in the cloud.
    int32_t loaded_min_freq_ = 0;
    int32_t loaded_max_freq_ = 0;
};

} // namespace kn

// The word cloud's canvas in the user interface: the cloud's drawing, its
// measuring and its kept pictures on a canvas of the window layer.
#pragma once

#include "core/devodore_stuff/word_cloud.h"
#include "platform/ui/qt/graphics.h"

namespace kn {

// A picture kept by the cloud, as a bitmap of the window layer.
class TCloudPaintBitmap : public TCloudBitmap {
public:
    int32_t Width() const override { return bitmap.Width(); }
    int32_t Height() const override { return bitmap.Height(); }
    TBitmap bitmap;
};

// The bitmap of a picture made by a TCloudPaintCanvas.
const TBitmap& PaintedBitmap(const TCloudBitmap& picture);

// The cloud's canvas over a canvas painting on an image (the pixel and
// block-copy operations need one).
class TCloudPaintCanvas : public TCloudCanvas {
public:
    explicit TCloudPaintCanvas(TCanvas& canvas) : canvas_(canvas) {}

    int32_t PixelsPerInchY() const override;
    void SetFontSize(int32_t points) override;
    void SetFontColor(TColor colour) override { canvas_.Font.Color = colour; }
    TSize TextExtent(std::u16string_view text) const override { return canvas_.TextExtent(text); }
    // The leadings as the system gives them: the font's height less its
    // em size, and the gap the font asks for between lines.
    bool FontMetrics(TCloudFontMetrics& metrics) const override;
    void SetBrushColor(TColor colour) override;
    TColor BrushColor() const override { return canvas_.Brush.Color; }
    void SetBrushStyle(TBrushStyle style) override { canvas_.Brush.Style = style; }
    void SetPenColor(TColor colour) override { canvas_.Pen.Color = colour; }

    void TextOut(int32_t x, int32_t y, std::u16string_view text) override { canvas_.TextOut(x, y, text); }
    void FillRect(const TRect& rect) override { canvas_.FillRect(rect); }
    void FrameRect(const TRect& rect, TColor colour) override;
    void Rectangle(const TRect& rect) override { canvas_.Rectangle(rect); }
    // Corner sizes are the width and height of the ellipse that rounds them.
    void RoundRect(const TRect& rect, int32_t corner_width, int32_t corner_height) override;
    void Ellipse(const TRect& rect) override {
        canvas_.Ellipse(rect.Left, rect.Top, rect.Right, rect.Bottom);
    }
    void SetPixel(int32_t x, int32_t y, TColor colour) override;

    std::unique_ptr<TCloudBitmap> NewBitmap() override { return std::make_unique<TCloudPaintBitmap>(); }
    void CopyToBitmap(const TRect& source, TCloudBitmap& bitmap) override;
    void CopyFromBitmap(const TCloudBitmap& bitmap, const TRect& dest) override;
    void BrushCopy(const TRect& dest, const TCloudBitmap& bitmap, const TRect& source,
                   TColor swapped) override;
    // An extension no image writer knows gives a Windows bitmap.
    bool SaveBitmap(const TCloudBitmap& bitmap, const UnicodeString& file_name) override;

private:
    QImage* Image() const;

    TCanvas& canvas_;
};

} // namespace kn

// A list of pictures of one size, and its file: "KNIMGLST", a 32-bit
// version, the 32-bit picture size and count, then per picture a 32-bit
// length and that many bytes of PNG. Numbers are little-endian.
#pragma once

#include "platform/rtl/ustring.h"
#include "platform/ui/qt/graphics.h"

#include <QImage>
#include <cstdint>
#include <vector>

namespace kn {

class TImageList {
public:
    explicit TImageList(int32_t width = 16, int32_t height = 16);
    TImageList(const TImageList&) = delete;
    TImageList& operator=(const TImageList&) = delete;

    UnicodeString Name;

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // A new size empties the list.
    void SetSize(int32_t width, int32_t height);
    int32_t Count() const { return static_cast<int32_t>(images_.size()); }
    void Clear() { images_.clear(); }

    // Adds the picture, scaled to the list's size when it differs; answers
    // its index.
    int32_t Add(const QImage& image);
    // The picture; a null image for a bad index.
    QImage Image(int32_t index) const;
    // The picture in the bitmap, sized to the list; false for a bad index.
    bool GetBitmap(int32_t index, TBitmap& bitmap) const;

    // Raises EFCreateError when the file cannot be written.
    void SaveToFile(std::u16string_view file_name) const;
    // Replaces the list by the file's pictures. A missing, foreign or
    // damaged file (a count, length or picture that does not fit its bytes,
    // a picture that is no PNG of the list's size) leaves the list empty and
    // answers false.
    bool LoadFromFile(std::u16string_view file_name);

private:
    int32_t width_;
    int32_t height_;
    std::vector<QImage> images_;
};

} // namespace kn

/*
 * Keeps same-sized pictures in memory as ARGB32 images and moves them to and from one file. Saving
 * builds the whole file as a byte string and writes it in one call. Loading pulls the bytes into a
 * memory stream, parses them through a bounds-checked reader into a local vector, and hands that
 * vector to the list only once every picture has passed its checks.
 */
#include "platform/ui/qt/imagelist.h"

#include "platform/rtl/classes.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <cstring>
#include <string>

namespace kn {

namespace {

constexpr char kSignature[8] = {'K', 'N', 'I', 'M', 'G', 'L', 'S', 'T'};
constexpr uint32_t kVersion = 1;
// Larger pictures than this are no image-list pictures; refusing them keeps
// a damaged size field from asking for huge images.
constexpr uint32_t kLargestSize = 1024;

void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

// Reads little-endian numbers and byte runs, never past the end.
class Reader {
public:
    Reader(const uint8_t* data, int64_t size) : data_(data), left_(size) {}
    bool U32(uint32_t& v) {
        if (left_ < 4)
            return false;
        // Each byte is widened before its shift, since a plain byte becomes a signed int and a
        // high top byte would overflow it. The bytes 00 04 00 00 give 1024.
        v = uint32_t(data_[0]) | (uint32_t(data_[1]) << 8) | (uint32_t(data_[2]) << 16) |
            (uint32_t(data_[3]) << 24);
        Skip(4);
        return true;
    }
    // Hands out a pointer into the caller's buffer, not a copy, so the buffer must outlive its
    // use. On failure nothing is consumed.
    bool Bytes(int64_t count, const uint8_t*& at) {
        if (count < 0 || count > left_)
            return false;
        at = data_;
        Skip(count);
        return true;
    }
    int64_t Left() const { return left_; }

private:
    void Skip(int64_t n) {
        data_ += n;
        left_ -= n;
    }
    const uint8_t* data_;
    int64_t left_;
};

// Sets size only on success, but images may already hold some pictures when it answers false, so
// callers pass a scratch vector. Bytes after the last picture are ignored.
bool ReadPictures(Reader& in, std::vector<QImage>& images, int32_t& size) {
    const uint8_t* signature = nullptr;
    uint32_t version = 0, side = 0, count = 0;
    if (!in.Bytes(8, signature) || std::memcmp(signature, kSignature, 8) != 0 || !in.U32(version) ||
        version != kVersion || !in.U32(side) || side == 0 || side > kLargestSize || !in.U32(count))
        return false;
    // Each picture takes at least its 4-byte length.
    if (count > in.Left() / 4)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t length = 0;
        const uint8_t* bytes = nullptr;
        if (!in.U32(length) || !in.Bytes(length, bytes))
            return false;
        QImage image;
        // Naming the format stops Qt from accepting other picture types here.
        if (!image.loadFromData(bytes, static_cast<int>(length), "PNG") || image.width() != int(side) ||
            image.height() != int(side))
            return false;
        images.push_back(image.convertToFormat(QImage::Format_ARGB32));
    }
    size = static_cast<int32_t>(side);
    return true;
}

} // namespace

TImageList::TImageList(int32_t width, int32_t height) : width_(width), height_(height) {}

void TImageList::SetSize(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
    images_.clear();
}

int32_t TImageList::Add(const QImage& image) {
    QImage picture = image.convertToFormat(QImage::Format_ARGB32);
    if (picture.width() != width_ || picture.height() != height_)
        picture = picture.scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    images_.push_back(picture);
    return Count() - 1;
}

QImage TImageList::Image(int32_t index) const {
    return index >= 0 && index < Count() ? images_[size_t(index)] : QImage();
}

bool TImageList::GetBitmap(int32_t index, TBitmap& bitmap) const {
    if (index < 0 || index >= Count())
        return false;
    bitmap.SetSize(width_, height_);
    // The white ground is painted first because drawImage blends by alpha: transparent parts of
    // the picture come out white.
    bitmap.Canvas().Brush.Color = 0xFFFFFF;
    bitmap.Canvas().FillRect(Rect(0, 0, width_, height_));
    QPainter painter(bitmap.Canvas().Device());
    painter.drawImage(QPoint(0, 0), images_[size_t(index)]);
    return true;
}

void TImageList::SaveToFile(std::u16string_view file_name) const {
    // The length is passed because the signature has no terminating zero.
    std::string out(kSignature, sizeof kSignature);
    PutU32(out, kVersion);
    PutU32(out, static_cast<uint32_t>(width_));
    PutU32(out, static_cast<uint32_t>(images_.size()));
    for (const QImage& image : images_) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        PutU32(out, static_cast<uint32_t>(png.size()));
        out.append(png.constData(), size_t(png.size()));
    }
    SaveBytesToFile(UnicodeString(file_name), out);
}

bool TImageList::LoadFromFile(std::u16string_view file_name) {
    // Emptied before anything can fail, so each false answer leaves no pictures; the width and
    // height stay as they were.
    images_.clear();
    if (!FileExists(file_name))
        return false;
    TMemoryStream stream;
    // The file can still be unreadable or vanish after the check above, and that counts as a
    // failed load.
    try {
        stream.LoadFromFile(file_name);
    } catch (const Exception&) {
        return false;
    }
    Reader in(static_cast<const uint8_t*>(stream.Memory()), stream.Size());
    std::vector<QImage> images;
    int32_t size = 0;
    if (!ReadPictures(in, images, size))
        return false;
    width_ = height_ = size;
    images_ = std::move(images);
    return true;
}

} // namespace kn

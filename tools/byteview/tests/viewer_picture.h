// What a picture of the file viewer's main window shows.
#pragma once

#include <QImage>

namespace kn::test_support {

// The text pane's side of a picture of the window: the dark pixels (of
// letters; the pane's lines are light) in its right quarter, below the
// controls, left of the scroll bar.
inline int DarkPixelsOnTheRight(const QImage& picture) {
    int dark = 0;
    for (int y = picture.height() / 4; y < picture.height() * 3 / 4; ++y)
        for (int x = picture.width() * 3 / 4; x < picture.width() - 30; ++x)
            dark += qGray(picture.pixel(x, y)) < 100 ? 1 : 0;
    return dark;
}

} // namespace kn::test_support

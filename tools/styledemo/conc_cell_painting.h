// The demo's text cell: one left-to-right and one right-to-left zudedevance
// line painted by the suite's text drawer in the colours of a style.
#pragma once

class QImage;

namespace kn::styledemo {

// Paints the two lines on the image, filling it first.
void PaintConcCell(QImage& image, int style);

} // namespace kn::styledemo

// The desktop's own style as every program of the suite draws it, with two
// changes that the suite's pale colours need:
// - a frame in the highlight colour around the control the keyboard is in,
//   once the keyboard has moved the focus (Tab, Shift+Tab): the style
//   underneath draws its focus rectangle so faintly that a user working by
//   keyboard cannot tell where the focus is, and draws none at all around
//   lists, boxes and memos;
// - a scroll bar's thumb darker than its groove: underneath, the thumb is
//   drawn in the window's colour and the groove darker, so the groove looks
//   like the thumb and seems to move the opposite way to the view.
#pragma once

namespace kn {

// Puts these changes over the application's style, once; later calls do
// nothing. Nothing without a widget application.
void InstallSuiteStyle();

} // namespace kn

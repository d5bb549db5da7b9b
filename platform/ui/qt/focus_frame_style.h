// The focus frame every program of the suite draws: the desktop's own style
// with a frame in the highlight colour around the control the keyboard is
// in, once the keyboard has moved the focus (Tab, Shift+Tab). The style
// underneath draws its focus rectangle so faintly on the suite's pale
// colours that a user working by keyboard cannot tell where the focus is,
// and draws none at all around lists, boxes and memos.
#pragma once

namespace kn {

// Puts the focus frame over the application's style, once; later calls do
// nothing. Nothing without a widget application.
void InstallFocusFrameStyle();

} // namespace kn

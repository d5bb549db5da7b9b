// How the advanced settings window's sources lay out their controls: a
// control made on its page at fixed bounds, a glow button of the standard
// size. Only those sources include it.
#pragma once

#include "platform/ui/qt/controls.h"
#include "platform/ui/qt/tms_controls.h"

namespace kn::advanced_settings {

template <class T> T* Place(TWinControl* parent, int left, int top, int width, int height) {
    auto* control = new T(parent);
    control->SetParent(parent);
    control->SetBounds(left, top, width, height);
    return control;
}

// Named, so that the pages' shared change handlers reach it.
template <class T>
T* PlaceNamed(TWinControl* parent, const char16_t* name, int left, int top, int width, int height) {
    T* control = Place<T>(parent, left, top, width, height);
    control->SetName(name);
    return control;
}

inline TAdvGlowButton* PlaceButton(TWinControl* parent, const char16_t* caption, int left, int top) {
    auto* button = Place<TAdvGlowButton>(parent, left, top, 180, 28);
    button->SetCaption(caption);
    return button;
}

} // namespace kn::advanced_settings

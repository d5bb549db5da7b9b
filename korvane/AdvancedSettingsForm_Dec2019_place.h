// How the advanced settings window's sources lay out their controls: a
// control made on its page at fixed bounds, a glow button of the standard
// size, a check box, a spin edit under its label. Only those sources include it.
#pragma once

#include "platform/ui/qt/controls.h"
#include "platform/ui/qt/std_controls.h"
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

inline TCheckBox* PlaceCheckBox(TWinControl* page, const char16_t* name, const char16_t* caption, int left,
                                int top) {
    auto* box = PlaceNamed<TCheckBox>(page, name, left, top, 380, 22);
    box->SetCaption(caption);
    return box;
}

// A spin edit with its label above; no limit where the page sets none.
inline TAdvSpinEdit* PlaceSpin(TWinControl* page, const char16_t* name, const char16_t* caption, int left,
                               int top, int min_value, int max_value, double step) {
    Place<TLabel>(page, left, top, 180, 18)->SetCaption(caption);
    auto* spin = PlaceNamed<TAdvSpinEdit>(page, name, left, top + 18, 140, 24);
    spin->SetMinValue(min_value);
    spin->SetMaxValue(max_value);
    spin->SetIncrementFloat(step);
    return spin;
}

} // namespace kn::advanced_settings

// Forms built in code make their controls one way: owned, named, in their
// parent, at their bounds.
#pragma once

#include "platform/ui/qt/controls.h"

namespace kn {

// A new control of the owner, named, shown in the parent at the bounds given.
template <class T>
T* PlaceControl(TWinControl* parent, TComponent* owner, const char16_t* name, int left, int top, int width,
                int height) {
    auto* control = new T(owner);
    control->SetName(name);
    control->SetParent(parent);
    control->SetBounds(left, top, width, height);
    return control;
}

// The same for a control that the form both owns and holds.
template <class T, class Form>
T* PlaceControl(Form* form, const char16_t* name, int left, int top, int width, int height) {
    return PlaceControl<T>(form, form, name, left, top, width, height);
}

} // namespace kn

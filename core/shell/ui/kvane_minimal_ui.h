// Forms made on first use: a form is created only while its reference is
// still empty, and kept until the program ends.
#pragma once

#include "platform/ui/qt/forms.h"

#include <functional>

namespace kn {

struct TFormExistence {
    bool existed_before = false;
    bool exists_now = false;
};

// Calls `create` only when `reference` is empty and keeps what it made.
TFormExistence CreateFormIfNeeded(const std::function<TForm*()>& create, TForm*& reference);

// The same for a form class; the form has no owner.
template <typename TFormClass> TFormExistence CreateFormIfNeeded(TFormClass*& reference) {
    TForm* form = reference;
    const TFormExistence existence = CreateFormIfNeeded([] { return new TFormClass(nullptr); }, form);
    reference = static_cast<TFormClass*>(form);
    return existence;
}

} // namespace kn

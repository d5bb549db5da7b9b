/*
 * Fills an empty form reference through the caller's factory and reports whether a form was there
 * before and afterwards.
 */
#include "core/shell/ui/kvane_minimal_ui.h"

namespace kn {

TFormExistence CreateFormIfNeeded(const std::function<TForm*()>& create, TForm*& reference) {
    TFormExistence existence;
    existence.existed_before = reference != nullptr;
    if (!existence.existed_before)
        reference = create();
    existence.exists_now = reference != nullptr;
    return existence;
}

} // namespace kn

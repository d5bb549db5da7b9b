/*
 * Maintains the ownership tree, in which a component points to its owner and the owner lists its
 * components; inserting, removing and destroying keep both sides in step. Names live in the Qt
 * objects, so checks and lookups read them from there, one component after another, ignoring case.
 */
#include "platform/ui/qt/components.h"

#include "platform/rtl/sysutils.h"

#include <algorithm>

namespace kn {

TComponent::TComponent(TComponent* owner) {
    if (owner != nullptr)
        owner->InsertComponent(this);
}

TComponent::~TComponent() {
    // Freeing a component may free others of ours (a parent control frees
    // its children), which then leave this list: take the last one each time.
    while (!components_.empty()) {
        TComponent* last = components_.back();
        components_.pop_back();
        // With no owner set, the destructor of last does not call back into this list.
        last->owner_ = nullptr;
        delete last;
    }
    if (owner_ != nullptr)
        owner_->RemoveComponent(this);
}

UnicodeString TComponent::Name() const {
    return FromQString(QtObject()->objectName());
}

void TComponent::SetName(std::u16string_view name) {
    // Checked before the change, so a clash throws and leaves the old name. Passing this lets a
    // component keep its own name or change only its case.
    if (owner_ != nullptr)
        owner_->CheckNameFree(name, this);
    QtObject()->setObjectName(ToQString(name));
}

void TComponent::CheckNameFree(std::u16string_view name, const TComponent* self) const {
    if (name.empty())
        return;
    for (const TComponent* c : components_)
        if (c != self && SameText(c->Name(), name))
            throw EComponentError(u"A component named " + UnicodeString(name) + u" already exists");
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount())
        throw EListError("Component index out of bounds");
    return components_[static_cast<size_t>(index)];
}

TComponent* TComponent::FindComponent(std::u16string_view name) const {
    // Unnamed components have an empty name too, and the first of them would otherwise match.
    if (name.empty())
        return nullptr;
    for (TComponent* c : components_)
        if (SameText(c->Name(), name))
            return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
    if (component->owner_ == this)
        return;
    // A component being constructed has no Qt object yet, hence no name.
    if (component->owner_ != nullptr) {
        // The check precedes the removal, so a clash throws with the component still under its old
        // owner.
        CheckNameFree(component->Name(), component);
        component->owner_->RemoveComponent(component);
    }
    components_.push_back(component);
    component->owner_ = this;
}

void TComponent::RemoveComponent(TComponent* component) {
    const auto found = std::find(components_.begin(), components_.end(), component);
    // A component that is not in this list keeps its owner.
    if (found == components_.end())
        return;
    components_.erase(found);
    component->owner_ = nullptr;
}

TComponent* ComponentOf(QObject* object) {
    // A cross-cast between the two bases of one object; it gives nullptr for a plain Qt object or
    // a null pointer.
    return dynamic_cast<TComponent*>(object);
}

} // namespace kn

/*
 * Walks the components a form owns and the controls nested below each, handing them to a visitor
 * that collects them or runs a procedure. The visitor's answer decides whether the walk goes
 * deeper. A control can be both owned by the form and a child of another control, so it may be
 * visited more than once. Each top-level step yields first, so other handlers can run in the
 * middle of a walk.
 */
#include "components/styledlist/components_and_ControlsU_walks.h"

#include "genpack1/my_ruZadav.h"
#include "platform/ui/qt/published_properties.h"

#include <exception>

namespace kn {

namespace {

// Visits the component and, while visit answers true, the child controls
// of every windowed control below it, in order.
template <class Visit> void Descend(TComponent* component, Visit& visit) {
    if (!visit(component))
        return;
    if (auto* parent = dynamic_cast<TWinControl*>(component))
        for (int i = 0; i < parent->ControlCount(); ++i)
            Descend(parent->Controls(i), visit);
}

// The walk from the components the form owns, yielding before each one.
template <class Visit> void WalkForm(TComponent* form, Visit& visit) {
    for (int i = 0; i < form->ComponentCount(); ++i) {
        MyYieldProcess();
        // The yield may have freed components of the form.
        if (i >= form->ComponentCount())
            break;
        Descend(form->Components(i), visit);
    }
}

bool IsOfAny(const TComponent* component, std::span<const TClass> classes) {
    for (TClass c : classes)
        if (c(component))
            return true;
    return false;
}

} // namespace

// The list owns its objects, so they are deleted here, before the base destructor drops the
// entries.
TMyComponentList::~TMyComponentList() {
    TMyComponentList::Clear();
}

void TMyComponentList::Clear() {
    for (int i = 0; i < Count(); ++i) {
        delete static_cast<TObject*>(Objects(i));
        // Clears the slot at once, so the list holds no dangling pointer while the remaining
        // objects are deleted.
        SetObjects(i, nullptr);
    }
    TStringList::Clear();
}

// Turns a standard exception from the property layer into false, so a loop over mixed components
// goes on after one refuses the value.
bool TrySetPropValue(QObject* Instance, std::u16string_view PropName, const QVariant& Value) {
    try {
        SetPropValue(Instance, PropName, Value);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Compares only kinds with an ordinal value; others, such as strings, give false. For a class
// property, a Value of 0 asks whether an object is set.
bool ObjHasPropertyAndNotValue(const QObject* Obj, std::u16string_view PropName, int64_t Value) {
    const TTypeKind kind = GetPropInfo(Obj, PropName).Kind;
    switch (kind) {
    case tkInteger:
    case tkInt64:
    case tkWChar:
    case tkEnumeration:
    case tkSet:
    case tkClass:
        return GetOrdProp(Obj, PropName) != Value;
    default:
        return false;
    }
}

void FindComponentsWPropertyOfTypes(TComponent* Form, TList* List, std::u16string_view PropName,
                                    int64_t Value) {
    if (List == nullptr || Form == nullptr)
        return;
    auto visit = [&](TComponent* c) {
        // An unnamed component is not listed, yet its children are still visited.
        if (!c->Name().empty() && ObjHasPropertyAndNotValue(c->QtObject(), PropName, Value))
            List->Add(c);
        return true;
    };
    WalkForm(Form, visit);
}

void LoadAllRelevantComponentsOfForm(TComponent* Form, std::span<const TClass> Classes, TList* List) {
    if (List == nullptr || Form == nullptr)
        return;
    auto visit = [&](TComponent* c) {
        // Here an unnamed component ends the descent, so the controls inside it are skipped too.
        if (c->Name().empty())
            return false;
        // With no classes given nothing is collected, not even a component with Images set.
        const bool wanted = !Classes.empty() &&
                            (IsOfAny(c, Classes) || ObjHasPropertyAndNotValue(c->QtObject(), u"Images", 0));
        // The search keeps a component reached by two paths, or by a second call with the same
        // list, from being listed and later corrected twice.
        if (wanted && List->IndexOf(c) < 0)
            List->Add(c);
        return true;
    };
    WalkForm(Form, visit);
}

void SetAllOfXTypesComponentsToDoThis(TComponent* Form, std::span<const TClass> Classes, TDoThisProc Proc) {
    if (!Proc || Form == nullptr)
        return;
    auto visit = [&](TComponent* c) {
        if (!c->Name().empty())
            for (TClass k : Classes)
                if (k(c))
                    Proc(c);
        return true;
    };
    WalkForm(Form, visit);
}

void SetAllOfXTypesChildControlsToDoThisInt(TWinControl* Control, std::span<const TClass> Classes,
                                            int32_t Value, TDoThisIntegerProc Proc) {
    if (!Proc || Control == nullptr)
        return;
    auto visit = [&](TComponent* c) {
        if (!c->Name().empty())
            for (TClass k : Classes)
                if (k(c))
                    Proc(static_cast<TControl*>(c), Value);
        return true;
    };
    // Starts at the children, so Control itself is not passed to Proc. The walk meets only
    // controls, which is what makes the cast to TControl valid.
    for (int i = 0; i < Control->ControlCount(); ++i) {
        MyYieldProcess();
        // The yield may have removed children, so the index is checked again before use.
        if (i >= Control->ControlCount())
            break;
        Descend(Control->Controls(i), visit);
    }
}

} // namespace kn

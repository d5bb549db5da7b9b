// Walks over a form's components and child controls that call a procedure
// for, or collect, the components of given classes or with a given
// published property; and property setters that answer false instead of
// raising.
//
// The walks start from the components the form owns, in order (or from the
// child controls of a given control), and descend through the child controls
// of every windowed control, so a control may be met twice: once as the
// form's component and once as its parent's child. The shared yield routine
// runs before each top-level component, so the form may change meanwhile.
#pragma once

#include "genpack1/basic_types.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/classes.h"
#include "platform/ui/qt/controls.h"
#include "platform/ui/qt/std_controls.h"

#include <QVariant>
#include <span>

namespace kn {

using TDoThisProc = Delegate<void(TComponent* c)>;
using TDoThisIntegerProc = Delegate<void(TControl* c, int32_t Value)>;
using TDoThisMenuitemProc = Delegate<void(TMenuItem* item)>;
using TDoThisMenuitemHowProc = Delegate<void(TMenuItem* item, TMenuMatch how)>;

struct TMyComponentRec {
    TClass classe = nullptr;
    TComponent* obj = nullptr;
};

class TMyComponentHolder : public TObject {
public:
    explicit TMyComponentHolder(const TMyComponentRec& e) : data(e) {}
    TMyComponentRec data;
};

// A string list that owns the TObject attached to each string.
class TMyComponentList : public TStringList {
public:
    ~TMyComponentList() override;
    // Frees every attached object, then clears.
    void Clear() override;
};

// Sets the published property; false (and nothing changed by this call)
// when the object lacks it, the value does not fit or the setter raises.
bool TrySetPropValue(QObject* Instance, std::u16string_view PropName, const QVariant& Value);
// The same for a property that holds an object (an image list, say).
template <class T> bool TrySetPropValue(QObject* Instance, std::u16string_view PropName, T* Value) {
    return TrySetPropValue(Instance, PropName, QVariant::fromValue(Value));
}

// True when the object's class publishes the property and its ordinal value
// (for an object property its address, 0 when unassigned) differs from
// Value. False for nullptr and for properties without an ordinal value.
bool ObjHasPropertyAndNotValue(const QObject* Obj, std::u16string_view PropName, int64_t Value);

// Appends every named component met for which ObjHasPropertyAndNotValue
// holds (no test for duplicates); windowed controls are descended whether
// or not they are named. Nothing when List is nullptr.
void FindComponentsWPropertyOfTypes(TComponent* Form, TList* List, std::u16string_view PropName,
                                    int64_t Value);

// Adds, once each, every component met that is of one of the classes or
// has an assigned "Images" property; an unnamed component is skipped with
// everything below it, and no classes add nothing. Nothing when List is
// nullptr.
void LoadAllRelevantComponentsOfForm(TComponent* Form, std::span<const TClass> Classes, TList* List);

// Calls Proc for every named component met, once for each class of the
// array it belongs to. Nothing when Proc is unassigned.
void SetAllOfXTypesComponentsToDoThis(TComponent* Form, std::span<const TClass> Classes, TDoThisProc Proc);

// The same over the child controls of Control, passing Value along.
void SetAllOfXTypesChildControlsToDoThisInt(TWinControl* Control, std::span<const TClass> Classes,
                                            int32_t Value, TDoThisIntegerProc Proc);

} // namespace kn

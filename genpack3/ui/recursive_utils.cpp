/*
 * Walks a window's tree of controls through the published properties of their Qt objects and gives
 * empty change events one shared handler. The public function clears the list and starts Visit,
 * which calls itself for windowed controls; for a control that takes part itself, it first settles
 * ShowHint and then wires the event. The list collects the names of controls whose event already
 * runs other code.
 */
#include "genpack3/ui/recursive_utils.h"

#include "platform/ui/qt/published_properties.h"
#include "platform/ui/qt/tms_controls_extra.h"

namespace kn {
namespace {

bool SkippedWithChildren(TControl* control) {
    return dynamic_cast<TLabel*>(control) != nullptr || control->Name().empty() ||
           dynamic_cast<TAdvGlowButton*>(control) != nullptr;
}

bool OnlyChildrenVisited(TControl* control) {
    // An office radio group that passes the group box cast too is still wired as one control.
    const bool group_box = dynamic_cast<TAdvGroupBox*>(control) != nullptr &&
                           dynamic_cast<TAdvOfficeRadioGroup*>(control) == nullptr;
    return group_box || dynamic_cast<TAdvOfficePager*>(control) != nullptr ||
           dynamic_cast<TAdvOfficePage*>(control) != nullptr || dynamic_cast<TAdvPanel*>(control) != nullptr;
}

void SwitchHintsOnForHintText(QObject* object) {
    if (!IsPublishedProp(object, u"ShowHint")) {
        return;
    }
    const bool on = GetPropValue(object, u"ShowHint").toBool();
    const bool has_hint =
        IsPublishedProp(object, u"Hint") && !GetPropValue(object, u"Hint").value<UnicodeString>().empty();
    SetPropValue(object, u"ShowHint", on || has_hint);
}

void WireEvent(TForm& form, TControl* control, const TNotifyEvent& handler, TStringList* list) {
    QObject* object = control->QtObject();
    const char16_t* event_name = IsPublishedProp(object, u"OnChange") ? u"OnChange" : u"OnClick";
    const TPropInfo info = GetPropInfo(object, event_name);
    // An event property of another signature can't hold a TNotifyEvent, so such a control is left
    // as it is.
    if (info.Kind != tkMethod || info.Property.metaType() != QMetaType::fromType<TNotifyEvent>()) {
        return;
    }
    const auto event = GetPropValue(object, event_name).value<TNotifyEvent>();
    if (!event) {
        // WithData keeps the handler's code and puts in the form as the object it is called on.
        SetPropValue(object, event_name, QVariant::fromValue(handler.WithData(static_cast<void*>(&form))));
    } else if (list != nullptr && !event.SameCode(handler) && list->IndexOf(control->Name()) < 0) {
        // The shared handler from an earlier walk has the same code and so is not reported.
        list->Add(control->Name());
    }
}

void Visit(TForm& form, TWinControl& parent, const TNotifyEvent& handler, TStringList* list) {
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* control = parent.Controls(i);
        if (SkippedWithChildren(control)) {
            continue;
        }
        if (!OnlyChildrenVisited(control)) {
            SwitchHintsOnForHintText(control->QtObject());
            WireEvent(form, control, handler, list);
        }
        if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
            Visit(form, *windowed, handler, list);
        }
    }
}

} // namespace

void TryToSetOnClickOrChange(TForm& form, TWinControl& control, const TNotifyEvent& handler,
                             TStringList* list) {
    if (list != nullptr) {
        list->Clear();
    }
    Visit(form, control, handler, list);
}

void TryToSetOnClickOrChange(TForm& form, TWinControl& control, const TNotifyEvent& handler) {
    TryToSetOnClickOrChange(form, control, handler, nullptr);
}

} // namespace kn

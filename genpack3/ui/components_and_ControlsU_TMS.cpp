/*
 * Sizes, fills and copies user interface controls so that they suit the screen's resolution, the
 * image size and the current style. The toolbar and button helpers derive their measures from the
 * global image height, while the list, spin edit and status bar helpers set up controls for a
 * window. CloneComponents copies published properties between two components, with GetPropertyList
 * choosing which ones.
 */
#include "genpack3/ui/components_and_ControlsU_TMS.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/TMS_utils.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/control_align.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "suite/Tool_image_basics.h"
#include "suite/Tool_imagelists.h"

#include <QApplication>
#include <QFont>

namespace kn {
namespace {

using Tool_image_basics::GlobalImageHeight;
using Tool_image_basics::GlobalMonitorFontScale;

constexpr int kDefaultFontSize = 8;

int RoundToInt(double value) {
    return static_cast<int>(Round(value));
}

// Combo boxes and office check boxes keep their own height.
bool KeepsItsHeight(TControl* control) {
    return dynamic_cast<TElComboBox*>(control) != nullptr ||
           dynamic_cast<TAdvOfficeCheckBox*>(control) != nullptr ||
           dynamic_cast<TAdvOfficeComboBox*>(control) != nullptr;
}

// Qt reports -1 as the point size of a font set in pixels, and without an application object there
// is no font to ask; both cases fall back to the default.
int ApplicationFontSize() {
    if (QCoreApplication::instance() == nullptr) {
        return kDefaultFontSize;
    }
    const int size = QApplication::font().pointSize();
    return size > 0 ? size : kDefaultFontSize;
}

constexpr TTypeKinds kClonedKinds = TypeKindBit(tkInteger) | TypeKindBit(tkWChar) |
                                    TypeKindBit(tkEnumeration) | TypeKindBit(tkFloat) | TypeKindBit(tkSet) |
                                    TypeKindBit(tkClass) | TypeKindBit(tkMethod) | TypeKindBit(tkUString);
// Position stays out of the copy, so a clone keeps its own place in its parent.
constexpr char16_t kNotCloned[] = u",Left,Top,";

// The result points into the given list, so it is good only while that list lives unchanged; null
// means the name was not found.
const TPropInfo* FindInfo(const std::vector<TPropInfo>& list, const UnicodeString& name) {
    for (const TPropInfo& info : list) {
        if (info.Name == name) {
            return &info;
        }
    }
    return nullptr;
}

} // namespace

// Lays the controls out from left to right in their index order and returns the x where a further
// one would start. At 96 pixels per inch the gap is 8: widths 100 and 50 are placed at 8 and 116,
// and 174 is returned.
int AdjustSizesInToolbar(TWinControl& box) {
    const int gap = Screen.PixelsPerInch() / 12;
    box.SetHeight(RoundToInt(GlobalImageHeight * 1.8));
    // Read only after the box has its new height, because every control below is sized from it.
    const int client_height = box.ClientWidget()->height();
    int x = gap;
    for (int i = 0; i < box.ControlCount(); ++i) {
        TControl* control = box.Controls(i);
        if (auto* glow = dynamic_cast<TAdvGlowButton*>(control)) {
            glow->SetImages(&ImageListMain());
            glow->SetBounds(glow->Left(), 0, glow->Width(), client_height);
        } else {
            if (!KeepsItsHeight(control)) {
                control->SetHeight(RoundToInt(client_height * 0.9));
            }
            // Centred with the height the control really has now, whether just set or kept: in 40
            // pixels a control becomes 36 high and stands at 2.
            control->SetTop(RoundToInt((client_height - control->Height()) / 2.0));
        }
        control->SetLeft(x);
        x += gap + control->Width();
    }
    return x;
}

void ConfigureASmoothButton(TAdvSmoothButtonWithStatus& button, int number, float factor) {
    const int h = IntegerToNearestImageHeight(RoundToInt(GlobalImageHeight * factor));
    button.CorrectForScreenResolucao(GlobalMonitorFontScale);
    TFont font = button.Font();
    font.Size = RoundToInt(factor * ApplicationFontSize() * 0.8);
    button.SetFont(font);
    button.SetHeight(RoundToInt(h * 1.35));
    // A negative number leaves the button's images alone. Otherwise list and index must belong to
    // the same size, so both come from the same factor.
    if (number >= 0) {
        button.SetImages(&ImageListMain_Times(factor));
        button.SetImageIndex(Tool_imagelists::ImageListMainNum(number, h));
    }
}

// The colours are taken from the style at the time of the call, so a change of style needs another
// call.
void SetASmoothButtonStatusFontAndFill(TAdvSmoothButtonWithStatus& button) {
    button.Status().Font.Color = GetABaseTMSHighlightedTextColour(Global_TMSStyle);
    button.Status().FillColor = GetABaseTMSHighlightBackgroundColour(Global_TMSStyle);
}

void SetStringlistToAdvSmoothItems(const TStringList& list, TAdvSmoothListBox& listbox) {
    listbox.BeginUpdate();
    listbox.ClearItems();
    for (int i = 0; i < list.Count(); ++i) {
        listbox.AddItem(list[i]);
    }
    listbox.EndUpdate();
}

// Looks at the direct controls of the box only; spin edits inside a nested panel are not reached.
// The limits are set before their checks are switched on.
void SetAdvSpineditsMinMax(TWinControl& box, float minimum, float maximum) {
    for (int i = 0; i < box.ControlCount(); ++i) {
        if (auto* spin = dynamic_cast<TAdvSpinEditWithLimits*>(box.Controls(i))) {
            spin->SetMinFloatValue(minimum);
            spin->SetMaxFloatValue(maximum);
            spin->SetCheckMinValue(true);
            spin->SetCheckMaxValue(true);
        }
    }
}

bool GetPropertyList(const TComponent& object, std::vector<UnicodeString>& names, TTypeKinds kinds,
                     const UnicodeString& excluded) {
    names.clear();
    for (const TPropInfo& info : GetPropList(object.QtObject())) {
        // Pos gives 0 when the name does not occur in the excluded text, so an empty text excludes
        // nothing.
        if ((kinds & TypeKindBit(info.Kind)) != 0 && Pos(info.Name, excluded) == 0) {
            names.push_back(info.Name);
        }
    }
    return !names.empty();
}

// Copies property by property in the order of the source's list. A false result can come after
// some properties were already written, so the target may then be partly changed.
bool CloneComponents(TComponent& source, TComponent& target) {
    std::vector<UnicodeString> names;
    if (!GetPropertyList(source, names, kClonedKinds, kNotCloned)) {
        return false;
    }
    // The lists of both classes, not lookups by name: a Qt property of the
    // same name in another case (QWidget's "enabled") must not stand in.
    const std::vector<TPropInfo> from = GetPropList(source.QtObject());
    const std::vector<TPropInfo> to = GetPropList(target.QtObject());
    try {
        for (const UnicodeString& name : names) {
            const TPropInfo* source_info = FindInfo(from, name);
            const TPropInfo* target_info = FindInfo(to, name);
            // A property that the target lacks or holds as another kind is passed over, which lets
            // components of different classes share what they have in common.
            if (source_info == nullptr || target_info == nullptr || source_info->Kind != target_info->Kind) {
                continue;
            }
            QVariant value = source_info->Property.read(source.QtObject());
            // Same kind does not mean same type: two enumerations can differ, for instance. The
            // value is then converted in place, and a failed conversion ends the copying.
            if (value.metaType() != target_info->Property.metaType() &&
                !value.convert(target_info->Property.metaType())) {
                return false;
            }
            if (!target_info->Property.write(target.QtObject(), value)) {
                return false;
            }
        }
    } catch (const Exception&) {
        return false;
    }
    return true;
}

// The window is both owner and parent of the new bar, so the caller gets a pointer to use, not one
// to free.
TAdvOfficeStatusBarControl* MadeUtilitiesStatusBar(TWinControl& window, const TPanelClickEvent& on_click) {
    auto* bar = new TAdvOfficeStatusBarControl(&window);
    bar->SetName(u"AdvOfficeStatusBar1");
    bar->SetParent(&window);
    bar->SetHeight(kUtilitiesStatusBarHeight);
    SetAlign(*bar, alBottom);
    // The panels' widths depend on the bar's, which is the window's once laid
    // out: taken now, so that a count's panel is not made for a narrow bar.
    bar->SetWidth(window.Width());
    InitStatusBar(bar->Bar());
    bar->SetOnPanelClick(on_click);
    return bar;
}

} // namespace kn

/*
 * Keeps a list of phrases with their frequencies and lets the user type the frequency of the
 * current one. The caller sets current_search_phrase and calls KnownFrequency, which finds or adds
 * the phrase's line, selects it and loads the spin. ButtonOKClick then writes the spin's value
 * back into the selected line, so a later call for the same phrase finds it. The list box is the
 * only store, and ClearListbox empties it.
 */
#include "tindral/frame/FreqSpecifyF.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/ui/tool_data_module.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/place_control.h"
#include "tindral/frame/multi_tool_base.h"

namespace kn {
namespace {

constexpr std::int32_t kHelpContext = 4700;
// Bounds both the spin and the values KnownFrequency accepts, so an accepted value fits the spin
// and a 32-bit result.
constexpr std::int32_t kMostFrequency = 1000000;
// The arrows move by tens, a page by hundreds.
constexpr double kFrequencyStep = 10;

// Cuts at the first equals sign: "the cat=25" gives "the cat", and a line without the sign is all
// name.
UnicodeString NameOf(const UnicodeString& line) {
    const auto equals = line.find(u'=');
    return equals == UnicodeString::npos ? line : line.substr(0, equals);
}

// A bare line gives an empty string, which KnownFrequency cannot parse and so reports as 0.
UnicodeString ValueOf(const UnicodeString& line) {
    const auto equals = line.find(u'=');
    return equals == UnicodeString::npos ? UnicodeString() : line.substr(equals + 1);
}

} // namespace

TFormFreqSpecify::TFormFreqSpecify(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"FormFreqSpecify");
    SetCaption(u"Specify frequency");
    resize(420, 320);
    LabelPhrase = PlaceControl<TLabel>(this, u"LabelPhrase", 8, 8, 400, 20);
    LabelPlease = PlaceControl<TLabel>(this, u"LabelPlease", 8, 30, 400, 20);
    LabelPlease->SetCaption(u"Please specify the frequency of the search-phrase above in the corpus");
    LabelExplain = PlaceControl<TLabel>(this, u"LabelExplain", 8, 52, 400, 60);
    LabelExplain->SetCaption(
        u"If you don't know you should first compute a zudedevance to find out.   This information is "
        u"needed because word lists by default are of single words but your search-phrase contains more "
        u"than one word. ");
    ListBoxPhrases = PlaceControl<TListBox>(this, u"ListBoxPhrases", 8, 116, 280, 150);
    SpinFrequency = PlaceControl<TAdvSpinEdit>(this, u"SpinFrequency", 296, 116, 110, 24);
    ButtonOK = PlaceControl<TAdvGlowButton>(this, u"ButtonOK", 8, 276, 88, 30);
    ButtonOK->SetCaption(u"OK");
    ButtonOK->SetOnClick(TNotifyEvent(this, &TFormFreqSpecify::ButtonOKClick));
    ButtonHelp = PlaceControl<TAdvGlowButton>(this, u"ButtonHelp", 104, 276, 88, 30);
    ButtonHelp->SetCaption(u"Help");
    ButtonHelp->SetOnClick(TNotifyEvent(this, &TFormFreqSpecify::ButtonHelpClick));
    DoCreate();
}

void TFormFreqSpecify::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    SetImagesAndNumberForButton(ButtonOK, 140);
    SetImagesAndNumberForButton(ButtonHelp, 144);
    SpinFrequency->SetMinValue(0);
    SpinFrequency->SetMaxValue(kMostFrequency);
    SpinFrequency->SetIncrementFloat(kFrequencyStep);
}

void TFormFreqSpecify::ClearListbox() {
    ListBoxPhrases->Items().Clear();
}

std::int32_t TFormFreqSpecify::KnownFrequency() {
    // Reset first, so that the early returns below do not leave the frequency of an earlier phrase
    // in the spin.
    SpinFrequency->SetValue(0);
    LabelPhrase->SetCaption(current_search_phrase);
    TStringList& lines = ListBoxPhrases->Items();
    for (int i = 0; i < lines.Count(); ++i) {
        if (NameOf(lines[i]) != current_search_phrase)
            continue;
        ListBoxPhrases->SetItemIndex(i);
        std::int64_t value = 0;
        // Parsed in 64 bits so that the range is tested before the value is narrowed. "12x", "-1"
        // and "1000001" each give 0, with the line selected and the spin at zero.
        if (!TryStrToInt64(Trim(ValueOf(lines[i])), value) || value < 0 || value > kMostFrequency)
            return 0;
        SpinFrequency->SetValue(static_cast<int>(value));
        return static_cast<std::int32_t>(value);
    }
    // The new line is selected at once, because ButtonOKClick writes to whichever line is
    // selected.
    ListBoxPhrases->SetItemIndex(lines.Add(current_search_phrase));
    return 0;
}

void TFormFreqSpecify::ButtonOKClick(TObject*) {
    const int index = ListBoxPhrases->ItemIndex();
    if (index >= 0) {
        TStringList& lines = ListBoxPhrases->Items();
        // Rebuilt from the name alone, so an old frequency is replaced and not added to: "the
        // cat=25" with 30 in the spin becomes "the cat=30".
        lines.SetStrings(index, NameOf(lines[index]) + u"=" + IntToStr(SpinFrequency->Value()));
    }
    SetModalResult(mrOk);
}

void TFormFreqSpecify::ButtonHelpClick(TObject*) {
    if (TDataModuleKorvane* dm = ToolDataModule())
        dm->HandleAHelpFileChoice(kHelpContext);
}

} // namespace kn

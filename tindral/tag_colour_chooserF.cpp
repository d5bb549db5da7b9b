/*
 * Shows a floating list of tags, each drawn in its own colours, where a tick means that the tag is
 * coloured. CopyTagsFrom fills three parallel lists (labels, descriptions and colours) and the
 * check list box, all sharing one index per tag. Ticks and the hiding of the form are posted as
 * messages to the owner window, so CopyTagsFrom must have set that window before they can reach
 * it. Drawing picks label or description at paint time, so switching between them takes only a
 * repaint.
 */
#include "tindral/tag_colour_chooserF.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/ui/tool_data_module.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/TMS_utils.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/ui/qt/place_control.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/Tool_image_basics.h"
#include "suite/Tool_imagelists.h"

#include <algorithm>
#include <cmath>

namespace kn {
namespace {

constexpr std::int32_t kSelectNonePicture = 132;
constexpr std::int32_t kDescriptionsPicture = 2;
constexpr std::int32_t kSelectAllPicture = 226;
constexpr std::int32_t kTagPicture = 95;
constexpr std::int32_t kHelpContext = 1850;
// Stands in the colour list for a text colour equal to the style's default, in place of the colour
// itself.
constexpr std::int32_t kDefaultColourMarker = -2;
constexpr std::int32_t kMinFontSize = 8;
constexpr std::int32_t kItemMargin = 4;
constexpr std::int32_t kMaxImagesHigh = 20;

// The flag kept as a string item's object.
void* FlagObject(bool flag) {
    // The pointer only carries yes or no and must never be dereferenced: readers compare it with
    // nullptr.
    return flag ? reinterpret_cast<void*>(std::intptr_t{1}) : nullptr;
}

} // namespace

TFormTagColourChooser::TFormTagColourChooser(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"FormTagColourChooser");
    SetCaption(u"Tag Colour Chooser");
    setWindowFlags(windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
    SetBounds(200, 200, 300, 240);
    ButtonSelectAll = PlaceControl<TAdvGlowButton>(this, u"ButtonSelectAll", 4, 4, 32, 32);
    ButtonSelectNone = PlaceControl<TAdvGlowButton>(this, u"ButtonSelectNone", 40, 4, 32, 32);
    ButtonDescriptions = PlaceControl<TAdvGlowButton>(this, u"ButtonDescriptions", 76, 4, 32, 32);
    ButtonSelectAll->SetOnClick(TNotifyEvent(this, &TFormTagColourChooser::ButtonSelectAllClick));
    ButtonSelectNone->SetOnClick(TNotifyEvent(this, &TFormTagColourChooser::ButtonSelectNoneClick));
    ButtonDescriptions->SetOnClick(TNotifyEvent(this, &TFormTagColourChooser::ButtonDescriptionsClick));
    SetImagesAndNumberForButton(ButtonSelectNone, kSelectNonePicture);
    SetImagesAndNumberForButton(ButtonDescriptions, kDescriptionsPicture);
    SetImagesAndNumberForButton(ButtonSelectAll, kSelectAllPicture);
    CheckListBox1 = PlaceControl<TOwnerDrawCheckListBox>(this, u"CheckListBox1", 4, 40, 292, 196);
    // The rows are painted by CheckListBox1DrawItem, so the items' own text is not what the user
    // reads.
    CheckListBox1->SetStyle(lbOwnerDrawVariable);
    CheckListBox1->SetItemHeight(ImageListMain().Height());
    CheckListBox1->SetOnClickCheck(TNotifyEvent(this, &TFormTagColourChooser::CheckListBox1ClickCheck));
    CheckListBox1->SetOnDrawItem(TDrawItemEvent(this, &TFormTagColourChooser::CheckListBox1DrawItem));
    SetHelpContext(*this, kHelpContext);
    // The colour list draws with these images, so they are set before any tag can be drawn.
    colourstrings.imagelist = &ImageListMain();
    DoCreate();
}

TFormTagColourChooser::~TFormTagColourChooser() {
    labels.Clear();
    descriptions.Clear();
    colourstrings.Clear();
}

// Replaces the whole content with the holder's saved tags. It can be called again, since all three
// lists are emptied first and the items are assigned as a whole.
void TFormTagColourChooser::CopyTagsFrom(HWND AnOwner_HWND, T_WholeTindralHolder& T) {
    owner_HWND = AnOwner_HWND;
    settings = T.Settings();
    TTagPreferencesRec prefs{};
    GetTagPreferences(prefs);
    // The user's stored preference overrides the value just copied with the holder's settings.
    settings.show_tag_descriptions = prefs.DescriptionsPreferred;
    labels.Clear();
    descriptions.Clear();
    colourstrings.Clear();
    const TColor default_text = GetABaseTMSTextColour_TAGS(Global_TMSStyle);
    std::vector<bool> coloured;
    TStringList items;
    for (const TVisibleTagRec& tag : T.ArrayOfSavedTags()) {
        // The box only needs a row to paint and to tick. The visible text comes from the labels or
        // descriptions at the same index.
        items.Add(u" ");
        // The object beside each label and description is the not-coloured flag, the opposite of
        // the tick collected below.
        labels.AddObject(tag.stored.tag, FlagObject(tag.sem_colorir));
        descriptions.AddObject(tag.stored.description, FlagObject(tag.sem_colorir));
        // Only a foreground equal to the default becomes the marker. The background is passed on
        // as it is.
        const TColor text = tag.stored.foreground_colour == default_text ? kDefaultColourMarker
                                                                         : tag.stored.foreground_colour;
        const TColor back = tag.stored.background_colour;
        colourstrings.AddObject(u"", new TColoursHolder(TMyCanvasColourRec{{text, text, back, back}}));
        coloured.push_back(!tag.sem_colorir);
    }
    // One change of the items, not one a tag.
    CheckListBox1->Items().Assign(items);
    // Ticks are set after the items are in the box, since each needs its row to exist. Index i is
    // the same tag here as in the three lists.
    for (std::size_t i = 0; i < coloured.size(); ++i)
        CheckListBox1->SetChecked(static_cast<int>(i), coloured[i]);
    // Must come before the form's height is worked out, which uses the row height set here.
    SetCheckListboxHeight(T.TextSettings().language_info.new_win_font.fontsize);
    // Five tags with rows 24 high ask for 5 * (24 + 4) = 140. A long list stops at the height of
    // 20 images and the box has to scroll.
    SetHeight(std::min(kMaxImagesHigh * Tool_image_basics::GlobalImageHeight,
                       CheckListBox1->Items().Count() * (CheckListBox1->ItemHeight() + kItemMargin)));
}

void TFormTagColourChooser::SetCheckListboxHeight(std::int32_t Afontsize) {
    const int ppi = Screen.PixelsPerInchOf(CheckListBox1->Widget());
    // Turns points into pixels with 4 points of room: at 96 pixels an inch, size 14 gives 96 * 18
    // / 72 = 24, and size 10 gives 18.67, rounded to 19. The row is never made lower than the
    // images.
    const auto h = static_cast<std::int32_t>(std::lround(double(ppi) * (Afontsize + 4) / 72.0));
    CheckListBox1->SetItemHeight(std::max(ImageListMain().Height(), h));
    TFont font = CheckListBox1->Font();
    font.Size = std::max(kMinFontSize, Afontsize);
    CheckListBox1->SetFont(font);
}

void TFormTagColourChooser::Refresh() {
    CheckListBox1->Invalidate();
}

bool TFormTagColourChooser::TagNotColoured(int index) const {
    // An index outside the list answers false, the same as for a coloured tag.
    return index >= 0 && index < labels.Count() && labels.Objects(index) != nullptr;
}

void TFormTagColourChooser::Post(std::uint32_t wParam, std::int32_t lParam) const {
    // The message is queued and not waited for, so the owner acts on it after the handler here has
    // gone on. wParam is a tag's index or one of the special codes, and lParam is 1 or 0.
    PostMessage(owner_HWND, WM_KN_TAG_COLOURS, wParam, lParam);
}

void TFormTagColourChooser::CheckListBox1ClickCheck(TObject*) {
    const int index = CheckListBox1->ItemIndex();
    // With no row selected there is no tag to report.
    if (index < 0)
        return;
    const bool checked = CheckListBox1->Checked(index);
    Post(static_cast<std::uint32_t>(index), checked ? 1 : 0);
    // A checked tag is coloured: its not-coloured flag is the opposite.
    if (index < labels.Count() && index < descriptions.Count()) {
        // Both lists carry the flag, so both are changed together and agree whichever one is read.
        labels.SetObjects(index, FlagObject(!checked));
        descriptions.SetObjects(index, FlagObject(!checked));
    }
}

void TFormTagColourChooser::SetAll(bool checked) {
    // One message with the code for all items replaces one for each tag.
    Post(kTagsAllItems, checked ? 1 : 0);
    for (int i = 0; i < CheckListBox1->Items().Count(); ++i)
        CheckListBox1->SetChecked(i, checked);
}

void TFormTagColourChooser::ButtonSelectAllClick(TObject*) {
    SetAll(true);
}

void TFormTagColourChooser::ButtonSelectNoneClick(TObject*) {
    SetAll(false);
}

void TFormTagColourChooser::ButtonDescriptionsClick(TObject*) {
    // Any value but 0 counts as on and goes to 0. Only this form's copy changes, so the next
    // CopyTagsFrom brings back the stored preference.
    settings.show_tag_descriptions = settings.show_tag_descriptions != 0 ? 0 : 1;
    Refresh();
}

void TFormTagColourChooser::CheckListBox1DrawItem(TWinControl*, int Index, TRect Rect,
                                                  TOwnerDrawState State) {
    // The three lists are checked separately, because a paint for an index that any of them lacks
    // would read past its end.
    if (Index < 0 || Index >= labels.Count() || Index >= descriptions.Count() ||
        Index >= colourstrings.Count())
        return;
    // The colour list draws its own string, which was added empty, so the text is put in just
    // before drawing.
    colourstrings.SetStrings(Index,
                             settings.show_tag_descriptions != 0 ? descriptions[Index] : labels[Index]);
    // The picture is looked up at each drawing with the current global image height, so a change
    // of that height shows at the next paint.
    const std::int32_t picture =
        Tool_imagelists::ImageListMainNum(kTagPicture, Tool_image_basics::GlobalImageHeight);
    colourstrings.DrawItem(false, CheckListBox1->Canvas(), Index, picture, Rect, State, bdLeftToRight);
}

void TFormTagColourChooser::showEvent(QShowEvent* event) {
    TTMSStyleableRepositoryForm::showEvent(event);
    SetMenuItemChecked(kTagChooserMenuItem, true);
}

void TFormTagColourChooser::hideEvent(QHideEvent* event) {
    TTMSStyleableRepositoryForm::hideEvent(event);
    SetMenuItemChecked(kTagChooserMenuItem, false);
    // Tells the owner that the chooser is gone from view, besides clearing the tick at its menu
    // item.
    Post(kTagChooserHidden, 1);
}

void TFormTagColourChooser::resizeEvent(QResizeEvent* event) {
    TTMSStyleableRepositoryForm::resizeEvent(event);
    // The constructor sets the bounds before it places the list box, so a resize may find no box
    // to repaint.
    if (CheckListBox1 != nullptr)
        Refresh();
}

} // namespace kn

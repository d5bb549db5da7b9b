// The main window's five tool pages: each a mapping between its controls and
// the tool's settings in the shared record, filled when first shown (and
// again when the tool reports that it altered the settings), stored on
// every change; the Tindral page's two dialog buttons.
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_runwide.h"
#include "genpack1/my_string_functions.h"
#include "genpack1/my_string_functions_numbers.h"
#include "genpack3/ui/recursive_utils.h"
#include "korvane/FormMainDec2019.h"
#include "korvane/FormMainDec2019_pages_logic.h"
#include "korvane/settings_page_helpers.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/place_control.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/Kvane_error_dlgs_1.h"

#include <QComboBox>
#include <algorithm>
#include <cstring>
#include <limits>

namespace kn {

namespace {

// Upper limit that Spin uses when the caller gives none. Callers whose setting lives in a narrower
// field pass that field's own limit instead, such as UINT8_MAX.
constexpr std::int32_t kMostSpinValue = std::numeric_limits<std::int32_t>::max();
// Caps both "Max. frequency" and "Max. texts" on the Voxtal page.
constexpr std::int32_t kMostWordListFrequency = 100'000'000;
// Despite its name, this is the last item of the Voxtal page's list of greatest word lengths,
// which runs from 1 to 50.
constexpr std::int32_t kMostConcgramLengthItems = 50;
constexpr std::int32_t kMostWordLengthItems = 20;
// The controller's own tool number: the key-words settings are read with it.
constexpr std::int32_t kControllerTool = 16;

// Places a page's controls in columns of labelled rows; every control gets
// a name (the change hook passes nameless ones by).
class TPageLayout {
public:
    // The prefix has to differ from one layout to the next, because the numbering of names starts
    // again at 1 in each. The layout is a short-lived helper of the build methods; what lasts is
    // the controls whose pointers it hands back.
    TPageLayout(TForm& form, TWinControl* parent, std::u16string_view prefix)
        : form_(form), parent_(parent), prefix_(prefix) {}

    // Puts the label at the column's left edge and the box 185 pixels further right, then moves
    // down one row of 28. Reach has to run before Advance: Advance may open the next column at
    // once, and NextColumn needs the right edge of this control to clear it.
    template <class C> C* Labelled(std::u16string_view caption, int width = 110) {
        auto* label = PlaceControl<TLabel>(parent_, &form_, NextName(u"Label").c_str(), x_, y_ + 4, 180, 20);
        label->SetCaption(caption);
        C* control = PlaceControl<C>(parent_, &form_, NextName(u"Box").c_str(), x_ + 185, y_, width, 24);
        Reach(x_ + 185 + width);
        Advance(28);
        return control;
    }
    // A tick box with the box of its value beside it, on one row.
    template <class C> C* BesideCheck(TCheckBox*& check, std::u16string_view caption, int width = 110) {
        // The tick box goes back through the reference parameter and the value box as the result,
        // so one call fills both pointers of a pair. They share one row, hence a single Advance
        // for the two controls.
        check = PlaceControl<TCheckBox>(parent_, &form_, NextName(u"Check").c_str(), x_, y_, 180, 24);
        check->SetCaption(caption);
        C* control = PlaceControl<C>(parent_, &form_, NextName(u"Box").c_str(), x_ + 185, y_, width, 24);
        Reach(x_ + 185 + width);
        Advance(28);
        return control;
    }
    // Gives the box its range at build time, before any page is filled. The low and high passed
    // should match the field the value is stored in, so that what the user sees accepted is also
    // what is kept.
    TElSpinEdit* Spin(std::u16string_view caption, std::int32_t low = 0, std::int32_t high = kMostSpinValue) {
        auto* spin = Labelled<TElSpinEdit>(caption);
        spin->SetMinValue(low);
        spin->SetMaxValue(high);
        return spin;
    }
    TCheckBox* Check(std::u16string_view caption) {
        auto* box = PlaceControl<TCheckBox>(parent_, &form_, NextName(u"Check").c_str(), x_, y_, 300, 24);
        box->SetCaption(caption);
        Reach(x_ + 300);
        Advance(28);
        return box;
    }
    // The height given is the group's own; six pixels of space are added below it. A group of 380
    // placed at the top of a column brings y_ to 8 + 386 = 394, past 360, so the next column opens
    // by itself.
    template <class C> C* Group(std::u16string_view caption, int height, int width = 300) {
        auto* group = PlaceControl<C>(parent_, &form_, NextName(u"Group").c_str(), x_, y_, width, height);
        group->SetCaption(caption);
        Reach(x_ + width);
        Advance(height + 6);
        return group;
    }
    TButton* Button(std::u16string_view caption) {
        auto* button = PlaceControl<TButton>(parent_, &form_, NextName(u"Button").c_str(), x_, y_, 180, 28);
        button->SetCaption(caption);
        Reach(x_ + 180);
        Advance(34);
        return button;
    }
    // The next column starts clear of every control placed before it.
    void NextColumn() {
        // A step is normally 330 pixels, and more when something wide was placed. With the
        // reference corpus box, 420 wide, the right edge is 8 + 185 + 420 = 613, so the next
        // column starts at 625 and not at 338. Calling this just after Advance has already changed
        // column would leave an empty column between.
        x_ = std::max(x_ + 330, right_ + 12);
        y_ = kTop;
    }

private:
    static constexpr int kTop = 8;
    // One counter serves all kinds, so a labelled box takes two numbers: "TindralGetLabel1" is
    // followed by "TindralGetBox2". The numbers follow the order of the calls, so inserting a
    // control renames those placed after it.
    UnicodeString NextName(std::u16string_view kind) {
        return prefix_ + UnicodeString(kind) + IntToStr(++count_);
    }
    void Reach(int right) { right_ = std::max(right_, right); }
    // Changes column once the next control would start below 360. With plain rows of 28 from the
    // top at 8, the thirteenth row starts at 344 and brings y_ to 372, so a column holds thirteen
    // rows and stays within the sub-pages' height of 420.
    void Advance(int height) {
        y_ += height;
        if (y_ > 360)
            NextColumn();
    }

    TForm& form_;
    TWinControl* parent_;
    UnicodeString prefix_;
    int x_ = 8;
    int y_ = kTop;
    // The right edge of the widest control placed so far.
    int right_ = 0;
    // Incremented before use, so the first name ends in 1.
    int count_ = 0;
};

// A pager of sub-pages filling a tool page.
TAdvOfficePager* AddSubPages(TForm& form, TWinControl* page, std::u16string_view prefix,
                             std::initializer_list<const char16_t*> captions) {
    // The place of a caption in the list becomes the index of its sub-page. The build methods
    // fetch the sub-pages by that index, so reordering the captions without changing those calls
    // would put the controls under the wrong heading.
    auto* pager = PlaceControl<TAdvOfficePager>(page, &form, (UnicodeString(prefix) + u"SubPages").c_str(), 0,
                                                0, 990, 420);
    int index = 0;
    for (const char16_t* caption : captions) {
        auto* sub_page = new TAdvOfficePage(&form);
        sub_page->SetName((UnicodeString(prefix) + u"SubPage" + IntToStr(index++)).c_str());
        sub_page->SetCaption(caption);
        sub_page->SetParent(pager);
        pager->AddAdvPage(sub_page);
    }
    pager->SetActivePageIndex(0);
    return pager;
}

// The numbers are expected in ascending order, since ShowNumberInCombo later adds a missing value
// at its sorted place among them.
void FillCombo(TComboBox& box, const std::vector<std::int32_t>& numbers) {
    box.Items().Clear();
    for (std::int32_t n : numbers)
        box.Items().Add(IntToStr(n));
}

// A number list shows its value, added at its sorted place when missing.
void ShowNumberInCombo(TComboBox& box, std::int32_t value) {
    // A stored basis of 75, for example, joins the list between 50 and 100 and is then shown. The
    // text is what counts afterwards: the Voxtal page stores these boxes from their text and not
    // from the chosen item.
    ForceItemsToInclude(box.Items(), value);
    box.SetText(IntToStr(value));
}

// Clamps to the range of the field before narrowing. For a 16-bit unsigned field 70000 becomes
// 65535, where a bare cast would wrap it to 4464. The comparison is made in 64 bits so that the
// limits of signed and unsigned fields alike are held exactly; T must therefore be no wider than
// 32 bits unsigned or 64 bits signed.
template <class T> T SpinValue(const TElSpinEdit& spin) {
    return static_cast<T>(
        std::clamp<std::int64_t>(spin.Value(), std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

// Writes exactly 1 or 0. The fills treat any non-zero byte as ticked, so another non-zero value is
// turned into 1 by the next store of the page.
void SetFlag(std::uint8_t& field, const TCheckBox& box) {
    field = box.Checked() ? 1 : 0;
}

// Touches one member and leaves the rest of the set as it was read, which keeps options that have
// no box on the page.
template <class Set, class E> void SetMember(Set& set, E member, bool on) {
    if (on)
        set.Include(member);
    else
        set.Exclude(member);
}

// A float box's typed value, when it is one the field may take.
void StoreTypedFloat(const TElFloatSpinEdit& box, float& field,
                     double low = -std::numeric_limits<float>::max(),
                     double high = std::numeric_limits<float>::max()) {
    // Text that is no number, or is out of range, leaves the field with the value just read from
    // the shared record, so a half-typed number does no harm to the setting. The default lower
    // limit is minus max() because min() of a floating type is its smallest positive normal value,
    // not its most negative.
    float typed = 0;
    if (ParseTypedFloat(box.Text(), FormatSettings.DecimalSeparator, typed, low, high))
        field = typed;
}

// The box shows a text while the chosen item stays (the p value's item is
// the power of ten at or below it, its text the value itself).
void ShowTextKeepingChoice(TComboBox& box, const UnicodeString& text) {
    // Reaches the Qt combo box inside the control, because the text has to change without choosing
    // another item. When no such child is found the text is left alone. Call it after
    // SetItemIndex, since choosing an item in an editable Qt combo box replaces the text.
    if (auto* combo = box.findChild<QComboBox*>())
        combo->setEditText(QString::fromStdU16String(text));
}

void ShowFloat(TElFloatSpinEdit& box, float value) {
    box.SetValue(static_cast<double>(value));
}

// Each store gathers the answers of its setters and calls this once at the end, by which time all
// the new values are in place. A store that altered nothing sends no command.
void TellToolsIfChanged(bool changed) {
    if (changed)
        TControllerHub::BroadcastToolCommand(233);
}

} // namespace

// Answers true once per page, on the first call, and on that call also hooks the page's controls
// to ToolPageChange. The page number is used directly as an index, so it must be one of the main
// pages. The hook works by control name, which is why TPageLayout names everything it places.
bool TFormMainDec2019::FirstFill(std::int32_t page) {
    auto& done = first_fill_done_[static_cast<std::size_t>(page)];
    const bool first = !done;
    done = true;
    if (first)
        TryToSetOnClickOrChange(*this, *Pager->AdvPages(page),
                                TNotifyEvent(this, &TFormMainDec2019::ToolPageChange));
    return first;
}

// Creates the controls without their stored values; those come later from each page's method when
// it is called with fill true. Those methods use the control pointers unchecked, so this has to
// run before any of them.
void TFormMainDec2019::BuildToolPages() {
    BuildTindralPage();
    BuildProminorPage();
    BuildVoxtalPage();
    BuildConcgramPage();
    BuildChargramsPage();
}

// A change to one control stores the whole active page, not just that control's setting. All the
// controls must therefore hold their stored values before the user can alter one, or blank values
// would be written for the others.
void TFormMainDec2019::ToolPageChange(TObject* Sender) {
    TransferPage(ActivePage(), false, Sender);
}

// Looks at the active page alone. The test for a page without a tool comes first, so that
// GetSettingsAlteredByTool is asked about real tools only.
void TFormMainDec2019::RefillAlteredToolPage() {
    const std::int32_t page = ActivePage();
    const tool_type tool = ToolOfPage(page);
    if (tool != tt_no_tool_at_all && GetSettingsAlteredByTool(tool))
        RefillPage(page);
}

// Tindral

void TFormMainDec2019::BuildTindralPage() {
    // Several lists here are stored by item index, so the order in which items are added is part
    // of the meaning of the setting. Horizon item 5 is "L5" and stands for five words.
    TTindralPageControls& c = TindralControls;
    c.SubPages =
        AddSubPages(*this, Pager->AdvPages(mp_tindral), u"Tindral", {u"What you get", u"What you see"});
    TPageLayout get(*this, c.SubPages->AdvPages(0), u"TindralGet");
    c.HorizonLeft = get.Labelled<TComboBox>(u"Horizons", 70);
    c.HorizonRight = get.Labelled<TComboBox>(u"to", 70);
    for (int i = 0; i < kHorizonItemCount; ++i) {
        c.HorizonLeft->Items().Add(HorizonItem(u'L', i));
        c.HorizonRight->Items().Add(HorizonItem(u'R', i));
    }
    c.StopAt = get.Labelled<TComboBox>(u"stop at");
    // The item's index is later stored as the setting itself, so the loop has to add the values in
    // order and without gaps, and it relies on coll_stop_none being 0.
    for (std::uint8_t i = coll_stop_none; i <= coll_stop_text; ++i)
        c.StopAt->Items().Add(CollocateStopAtStr(i));
    // The upper limits in this group are those of the record's 16-bit and 8-bit fields, so the
    // clamp made on storing does not alter a number the box has accepted.
    c.MinFrequency = get.Spin(u"min. freq.", 0, UINT16_MAX);
    c.MinLength = get.Spin(u"min. length", 0, UINT8_MAX);
    c.MinTexts = get.Spin(u"min. texts", 0, UINT8_MAX);
    c.MinimalProcessing = get.Check(u"Minimal processing");
    c.SeparateSearchWords = get.Check(u"separate search-words");
    c.CaseSensitive = get.Check(u"case-sensitive");
    c.CharactersToSave = get.Spin(u"Characters to save (per entry)", 0, UINT16_MAX);
    c.SearchWordMarker = get.Labelled<TEdit>(u"save-as-text search-word marker");
    c.ContextWordMarker = get.Labelled<TEdit>(u"save-as-text context-word marker");
    c.SearchSettingsButton = get.Button(u"search settings");
    c.SearchSettingsButton->SetOnClick(TNotifyEvent(this, &TFormMainDec2019::SearchSettingsClick));
    c.ClusterSettingsButton = get.Button(u"cluster settings");
    c.ClusterSettingsButton->SetOnClick(TNotifyEvent(this, &TFormMainDec2019::ClusterSettingsClick));

    TPageLayout see(*this, c.SubPages->AdvPages(1), u"TindralSee");
    c.MaxTagGap = see.Spin(u"max. character span to colour");
    c.ShowZeroFrequencies = see.Check(u"show collocate zero frequencies");
    c.ColumnFeatures = see.Group<TElCheckGroup>(u"Main zudedevance column features", 230);
    // The order is fixed by TindralPage, which addresses these items by position from 0 to 7 both
    // when filling and when storing. A feature added or moved here needs the same change in both
    // places.
    for (const char16_t* feature :
         {u"hide undefined tags", u"hide tag file tags", u"hide words", u"show sentence only",
          u"hide search-word", u"show full filename and path", u"show percentages",
          u"pad search-word with spaces"})
        c.ColumnFeatures->Items().Add(feature);
    // After two rows and the group of 230 the next control would start at 300, and a group of 380
    // placed there would run to 680, well below the sub-page's 420.
    see.NextColumn();
    c.Columns = see.Group<TElCheckGroup>(u"Show/hide other columns", 380);
}

// Works in both directions, and in both it reads the complete record first. When storing, the
// controls overwrite their own fields in that copy and the whole is written back, so settings
// without a control on this page survive. Starting from an empty record would wipe them. The other
// tool pages follow the same pattern.
void TFormMainDec2019::TindralPage(bool fill, TObject* Sender) {
    TTindralPageControls& c = TindralControls;
    TConcSettingsRec32 s{};
    GetConcSaveRec(s);
    if (fill) {
        // The window passes itself as the sender when it is to do the first-time work. A fill with
        // another sender refreshes the values without hooking the controls.
        if (Sender == this)
            FirstFill(mp_tindral);
        c.HorizonLeft->SetItemIndex(s.colloc_horizons.to_left);
        c.HorizonRight->SetItemIndex(s.colloc_horizons.to_right);
        // A stored value past the last known choice is shown as the first item, which keeps the
        // index within the list. The next store then writes that item's number, 0.
        c.StopAt->SetItemIndex(s.collocates_stop_at <= coll_stop_text ? s.collocates_stop_at : 0);
        c.MinFrequency->SetValue(s.min_coll_freq);
        c.MinLength->SetValue(s.min_coll_len);
        c.MinTexts->SetValue(s.min_colloc_texts);
        c.MinimalProcessing->SetChecked(GetFastMinimalProcessing(tt_tindral));
        // The box and the field have opposite senses: the field says "merge", the box says
        // "separate", so 0 shows as ticked. The store below turns it round again.
        c.SeparateSearchWords->SetChecked(s.merge_sws_for_collocs == 0);
        c.CaseSensitive->SetChecked(s.collocates_case_sensitive != 0);
        c.CharactersToSave->SetValue(s.characters_to_save_on_disk);
        c.SearchWordMarker->SetText(GetConc_SW_TXT_Marker());
        c.ContextWordMarker->SetText(GetConc_Context_W_TXT_Marker());
        c.MaxTagGap->SetValue(s.max_tag_gap);
        c.ShowZeroFrequencies->SetChecked(s.show_colloc_0Freq != 0);
        // Listed in the order of the group's items. They come from sets, from single bytes and,
        // for the percentages, from a setting outside the record, where the value 2 means that the
        // item is ticked.
        const bool features[] = {s.hideOptions.Contains(hide_empty_tags),
                                 s.conc_display_setting.Contains(conc_hide_tag_file_tags),
                                 s.conc_display_setting.Contains(conc_hide_words),
                                 s.conc_display_setting.Contains(conc_sentence_only),
                                 s.blanking != 0,
                                 s.show_full_filename_path != 0,
                                 GetDisplayWordsPerMillion() == 2,
                                 s.SW_padded != 0};
        for (int i = 0; i < static_cast<int>(std::size(features)); ++i)
            c.ColumnFeatures->SetItemChecked(i, features[i]);
        FillDefaultColumnsGroup(*c.Columns, lt_zudedevance_list);
        return;
    }
    // An index below 0 means that no item is chosen. The stored horizon is then kept, where a
    // plain assignment would write -1 as a number of words.
    if (c.HorizonLeft->ItemIndex() >= 0)
        s.colloc_horizons.to_left = static_cast<std::int16_t>(c.HorizonLeft->ItemIndex());
    if (c.HorizonRight->ItemIndex() >= 0)
        s.colloc_horizons.to_right = static_cast<std::int16_t>(c.HorizonRight->ItemIndex());
    if (c.StopAt->ItemIndex() >= 0)
        s.collocates_stop_at = static_cast<std::uint8_t>(c.StopAt->ItemIndex());
    s.min_coll_freq = SpinValue<std::uint16_t>(*c.MinFrequency);
    s.min_coll_len = SpinValue<std::uint8_t>(*c.MinLength);
    s.min_colloc_texts = SpinValue<std::uint8_t>(*c.MinTexts);
    s.merge_sws_for_collocs = c.SeparateSearchWords->Checked() ? 0 : 1;
    SetFlag(s.collocates_case_sensitive, *c.CaseSensitive);
    s.characters_to_save_on_disk = SpinValue<std::uint16_t>(*c.CharactersToSave);
    s.max_tag_gap = c.MaxTagGap->Value();
    SetFlag(s.show_colloc_0Freq, *c.ShowZeroFrequencies);
    // The numbers are the item positions set in BuildTindralPage. Item 6, the percentages, is
    // missing from this run because it is not part of the record; it is handled after the record
    // has been stored.
    SetMember(s.hideOptions, hide_empty_tags, c.ColumnFeatures->ItemChecked(0));
    SetMember(s.conc_display_setting, conc_hide_tag_file_tags, c.ColumnFeatures->ItemChecked(1));
    SetMember(s.conc_display_setting, conc_hide_words, c.ColumnFeatures->ItemChecked(2));
    SetMember(s.conc_display_setting, conc_sentence_only, c.ColumnFeatures->ItemChecked(3));
    s.blanking = c.ColumnFeatures->ItemChecked(4) ? 1 : 0;
    s.show_full_filename_path = c.ColumnFeatures->ItemChecked(5) ? 1 : 0;
    s.SW_padded = c.ColumnFeatures->ItemChecked(7) ? 1 : 0;
    // The answers are joined with |= so that each setter runs whatever the earlier ones said.
    // Written with ||, the first change found would keep the remaining settings from being stored.
    bool changed = SetConcSaveRec(s);
    changed |= SetFastMinimalProcessing(c.MinimalProcessing->Checked(), tt_tindral);
    changed |= SetConc_SW_TXT_Marker(c.SearchWordMarker->Text().c_str());
    changed |= SetConc_Context_W_TXT_Marker(c.ContextWordMarker->Text().c_str());
    // An unticked "show percentages" leaves the option as it is.
    if (c.ColumnFeatures->ItemChecked(6))
        changed |= SetDisplayWordsPerMillion(2);
    changed |= StoreDefaultColumns(*c.Columns, lt_zudedevance_list) > 0;
    TellToolsIfChanged(changed);
}

// The dialog is made at the first click and kept for later ones. It is constructed with nullptr so
// that the unique_ptr is its one owner and destroys it together with the window.
void TFormMainDec2019::SearchSettingsClick(TObject*) {
    if (!search_settings_)
        search_settings_ = std::make_unique<TSearchSettingsDlg>(nullptr);
    search_settings_->ShowModal();
}

void TFormMainDec2019::ClusterSettingsClick(TObject*) {
    if (!cluster_dialog_)
        cluster_dialog_ = std::make_unique<TClusterDlg>(nullptr);
    cluster_dialog_->ShowModal();
}

// Prominor

void TFormMainDec2019::BuildProminorPage() {
    // Fills three sub-pages from two records: the first two sub-pages show the key-word settings,
    // the third the database settings. The wide reference corpus box pushes the second column of
    // the first sub-page out to 625.
    TProminorPageControls& c = ProminorControls;
    c.SubPages = AddSubPages(*this, Pager->AdvPages(mp_prominor), u"Prominor",
                             {u"What you get", u"What you see", u"Database"});
    TPageLayout get(*this, c.SubPages->AdvPages(0), u"ProminorGet");
    c.ReferenceCorpus = get.Labelled<TElFileNameEdit>(u"reference corpus", 420);
    // The items are written with the same decimal separator that ParseTypedFloat uses when the
    // page is stored, so a chosen item reads back as a number.
    c.PValue = get.Labelled<TComboBox>(u"p value", 160);
    for (const UnicodeString& item : PValueItems(FormatSettings.DecimalSeparator))
        c.PValue->Items().Add(item);
    c.MaxWanted = get.Spin(u"max. wanted");
    c.MinFrequency = get.Spin(u"min. frequency", 0, INT16_MAX);
    c.MinTextsPercent = get.Labelled<TElFloatSpinEdit>(u"min. % of texts");
    c.MinLogRatio = get.Labelled<TElFloatSpinEdit>(u"min. log ratio");
    c.MinBICScore = get.Labelled<TElFloatSpinEdit>(u"min. BIC score");
    c.ExcludeNegatives = get.Check(u"exclude negative KWs");
    c.MinimalProcessing = get.Check(u"minimal processing");
    c.FullLemmaProcessing = get.Check(u"full lemma processing");
    get.NextColumn();
    c.MinClusterFrequency = get.Spin(u"min. cluster frequency");
    c.MinLinkedTypes = get.Spin(u"min. linked types");
    c.MaxLinks = get.Spin(u"max. link calc. frequency");
    c.MinLinkStrength = get.Spin(u"min. link strength");
    c.MinLinkSpan = get.Spin(u"link span", 1);
    // The two spans get handlers of their own because a change to one may have to alter the other
    // before the page is stored.
    c.MinLinkSpan->SetOnChange(TNotifyEvent(this, &TFormMainDec2019::MinLinkSpanChange));
    c.MaxLinkSpan = get.Spin(u"to", 1);
    c.MaxLinkSpan->SetOnChange(TNotifyEvent(this, &TFormMainDec2019::MaxLinkSpanChange));

    TPageLayout see(*this, c.SubPages->AdvPages(1), u"ProminorSee");
    c.ShowBICInPlots = see.Check(u"show BIC in plots");
    c.TextDispersion = see.Check(u"text dispersion ");
    see.NextColumn();
    c.Columns = see.Group<TElCheckGroup>(u"Key word list columns to show / hide", 380);

    TPageLayout database(*this, c.SubPages->AdvPages(2), u"ProminorDatabase");
    c.MinTextsPerKW = database.Spin(u"minimum texts per KW");
    c.MinKWsPerText = database.Spin(u"min. KWs per text");
    c.AssociateMinTexts = database.Spin(u"minimum texts");
    c.Statistic = database.Labelled<TComboBox>(u"statistic", 180);
    // The item's index is the number of the statistic and is stored as such, so the items must
    // stay in numeric order from 0.
    for (std::int32_t i = 0; i < kRelationshipStatsCount; ++i)
        c.Statistic->Items().Add(RelationshipAsString(i));
    c.MinStrength = database.Labelled<TElFloatSpinEdit>(u"minimum strength");
    c.MaxAssociates = database.Spin(u"max. associates per entry");
    c.ClumpMatchPercent = database.Spin(u"clump match %", 0, 100);
    c.MaxFollowups = database.Spin(u"max. followup items");
    c.ComputeFollowupScores = database.Check(u"compute followup scores");
}

// The key-word settings and the database settings are separate records, each read before the
// direction is chosen and each written back by its own setter. ShowFloat and StoreTypedFloat are
// the two halves for the decimal boxes: a value is shown as a number but read back from the box's
// text.
void TFormMainDec2019::ProminorPage(bool fill, TObject* Sender) {
    TProminorPageControls& c = ProminorControls;
    TKN_zuruvizo_settings_type32 s{};
    GetZuruvizoSettings(kControllerTool != 0, s);
    TKeyWord_Database_settings d{};
    GetZuruvizoDatabaseSettings(d);
    if (fill) {
        // The order of the test matters: FirstFill uses up its single true answer, so it may be
        // called only when the window itself is filling. Later fills skip this block and leave the
        // user on the sub-page last chosen.
        if (Sender == this && FirstFill(mp_prominor)) {
            c.SubPages->SetActivePageIndex(0);
            const char16_t* folder = GetDefaultFolder(tt_devodore);
            c.ReferenceCorpus->SetInitialDir(folder != nullptr ? folder : u"");
        }
        maxpathwidechar reference{};
        // The file name is read through a call of its own into a zeroed buffer, whereas the store
        // writes it into the field of the settings record.
        GetZuruvizoSettingsReferenceCorpus(reference);
        c.ReferenceCorpus->SetText(FixedWideText(reference));
        // The index is set before the text, since choosing an item would overwrite it. A stored
        // 0.05 selects 0.01, the first plain power of ten not above it, while the text still gives
        // the stored value.
        c.PValue->SetItemIndex(PValueItemIndex(s.min_LL_P_value));
        ShowTextKeepingChoice(*c.PValue, PValueStr(s.min_LL_P_value));
        c.MaxWanted->SetValue(s.max_wanted);
        c.MinFrequency->SetValue(s.min_token_or_texts_freq);
        ShowFloat(*c.MinTextsPercent, s.min_texts_percent);
        ShowFloat(*c.MinLogRatio, s.log_ratio_threshold);
        ShowFloat(*c.MinBICScore, s.BIC_score_threshold);
        c.ExcludeNegatives->SetChecked(s.exclude_negatives != 0);
        c.MinimalProcessing->SetChecked(GetFastMinimalProcessing(tt_zuruvizo));
        c.FullLemmaProcessing->SetChecked(s.full_lemma_processing != 0);
        c.ShowBICInPlots->SetChecked(s.plot_keyness_uses_BIC_score != 0);
        c.TextDispersion->SetChecked(s.text_dispersion_keyness != 0);
        c.MinClusterFrequency->SetValue(s.links_max_min.min_cluster_freq);
        c.MinLinkedTypes->SetValue(s.links_max_min.min_linked_KW_types);
        c.MaxLinks->SetValue(s.links_max_min.max_links);
        c.MinLinkStrength->SetValue(s.links_max_min.min_strength);
        c.MinLinkSpan->SetValue(s.links_max_min.min_span);
        c.MaxLinkSpan->SetValue(s.links_max_min.max_span);
        FillDefaultColumnsGroup(*c.Columns, lt_keyword_list);
        c.MinTextsPerKW->SetValue(d.min_texts_for_database);
        c.MinKWsPerText->SetValue(d.min_KWs_per_text);
        c.AssociateMinTexts->SetValue(d.associate_min_texts);
        c.Statistic->SetItemIndex(d.association_statistic);
        ShowFloat(*c.MinStrength, d.min_association_strength);
        c.MaxAssociates->SetValue(d.max_associate_entries);
        c.ClumpMatchPercent->SetValue(d.clump_match_percent);
        c.MaxFollowups->SetValue(d.max_followups);
        c.ComputeFollowupScores->SetChecked(d.compute_followup_scores != 0);
        return;
    }
    SetFixedWideText(s.ref_corpus_devodore_filename, c.ReferenceCorpus->Text());
    // The text is parsed and not the chosen item, because the item may be just the power of ten
    // below the real value. If the parse fails, the stored p value stays.
    float p_value = s.min_LL_P_value;
    if (ParseTypedFloat(c.PValue->Text(), FormatSettings.DecimalSeparator, p_value))
        s.min_LL_P_value = p_value;
    s.max_wanted = c.MaxWanted->Value();
    s.min_token_or_texts_freq = SpinValue<std::int16_t>(*c.MinFrequency);
    StoreTypedFloat(*c.MinTextsPercent, s.min_texts_percent);
    StoreTypedFloat(*c.MinLogRatio, s.log_ratio_threshold);
    StoreTypedFloat(*c.MinBICScore, s.BIC_score_threshold);
    SetFlag(s.exclude_negatives, *c.ExcludeNegatives);
    SetFlag(s.full_lemma_processing, *c.FullLemmaProcessing);
    SetFlag(s.plot_keyness_uses_BIC_score, *c.ShowBICInPlots);
    SetFlag(s.text_dispersion_keyness, *c.TextDispersion);
    // These fields take the boxes' values without a clamp. The limits were set when the boxes were
    // built: the link spans start at 1 and the clump match further down stays within 0 to 100.
    s.links_max_min.min_cluster_freq = c.MinClusterFrequency->Value();
    s.links_max_min.min_linked_KW_types = c.MinLinkedTypes->Value();
    s.links_max_min.max_links = c.MaxLinks->Value();
    s.links_max_min.min_strength = c.MinLinkStrength->Value();
    s.links_max_min.min_span = c.MinLinkSpan->Value();
    s.links_max_min.max_span = c.MaxLinkSpan->Value();
    d.min_texts_for_database = c.MinTextsPerKW->Value();
    d.min_KWs_per_text = c.MinKWsPerText->Value();
    d.associate_min_texts = c.AssociateMinTexts->Value();
    // Only a chosen statistic is stored.
    if (c.Statistic->ItemIndex() >= 0)
        d.association_statistic = static_cast<std::uint8_t>(c.Statistic->ItemIndex());
    StoreTypedFloat(*c.MinStrength, d.min_association_strength);
    d.max_associate_entries = c.MaxAssociates->Value();
    d.clump_match_percent = c.ClumpMatchPercent->Value();
    d.max_followups = c.MaxFollowups->Value();
    SetFlag(d.compute_followup_scores, *c.ComputeFollowupScores);
    bool changed = SetZuruvizoSettings(s);
    changed |= SetFastMinimalProcessing(c.MinimalProcessing->Checked(), tt_zuruvizo);
    changed |= SetZuruvizoDatabaseSettings(d);
    changed |= StoreDefaultColumns(*c.Columns, lt_keyword_list) > 0;
    TellToolsIfChanged(changed);
}

// Runs when the minimum changes, asks for consent if it is above 1, then lets MaxLinkSpanChange
// bring the maximum into line and store the page. The test sees the new value alone, so moving
// from 5 to 6 asks as well.
void TFormMainDec2019::MinLinkSpanChange(TObject* Sender) {
    // While the program itself is setting controls, neither a question nor a store is wanted: the
    // values are coming from the record, and the other boxes may not be filled yet.
    if (Global_BusySetting_Components)
        return;
    TProminorPageControls& c = ProminorControls;
    if (MinimumLinkSpanNeedsConfirming(c.MinLinkSpan->Value()) &&
        !Kvane_error_dlgs_1::AreYouSureYouWantTo(this, u"set minimum link span above 1")) {
        // Setting it back runs this handler again, which stores the page.
        c.MinLinkSpan->SetValue(1);
        return;
    }
    MaxLinkSpanChange(Sender);
}

// Makes the pair consistent before anything is stored. With a minimum of 5 and a maximum of 3, the
// maximum is set to 5 and this run ends; the change calls the handler again, which now finds 5 and
// 5 and stores the page. The second run needs no correction, so the repetition stops there.
void TFormMainDec2019::MaxLinkSpanChange(TObject* Sender) {
    if (Global_BusySetting_Components)
        return;
    TProminorPageControls& c = ProminorControls;
    const std::int32_t maximum = MaximumLinkSpanFor(c.MinLinkSpan->Value(), c.MaxLinkSpan->Value());
    if (maximum != c.MaxLinkSpan->Value()) {
        // Raising it runs this handler again, which stores the page.
        c.MaxLinkSpan->SetValue(maximum);
        return;
    }
    TransferPage(mp_prominor, false, Sender);
}

// Voxtal

void TFormMainDec2019::BuildVoxtalPage() {
    // The three number lists merely offer values. What is stored comes from their text, so a
    // number that is not in the list can be typed, within what its field holds.
    TVoxtalPageControls& c = VoxtalControls;
    c.SubPages =
        AddSubPages(*this, Pager->AdvPages(mp_voxtal), u"Voxtal", {u"What you get ", u"What you see"});
    TPageLayout get(*this, c.SubPages->AdvPages(0), u"VoxtalGet");
    c.TypeTokenBasis = get.Labelled<TComboBox>(u"Standardised Type/Token basis");
    FillCombo(*c.TypeTokenBasis, TypeTokenBasisItems());
    c.MinFrequency = get.Spin(u"Min. frequency", 0, UINT8_MAX);
    c.MaxFrequency = get.Spin(u"Max. frequency", 0, kMostWordListFrequency);
    c.MinTexts = get.Spin(u"Min. texts", 0, INT16_MAX);
    c.MaxTexts = get.Spin(u"Max. texts", 0, kMostWordListFrequency);
    c.MinWordLength = get.Labelled<TComboBox>(u"Word Length", 70);
    FillCombo(*c.MinWordLength, NumberItems(1, kMostWordLengthItems));
    c.MaxWordLength = get.Labelled<TComboBox>(u"to", 70);
    FillCombo(*c.MaxWordLength, NumberItems(1, kMostConcgramLengthItems));
    c.AbbreviateWithPlus = get.Check(u"Abbreviate with +");
    c.CaseSensitive = get.Check(u"case sensitive");
    // Negative numbers can be entered although DispersionDivisionsToStore turns them into 0.
    // UINT16_MAX is promoted to int before the minus sign applies, so the lower limit really is
    // -65535.
    c.DispersionDivisions = get.Spin(u"Dispersion divisions", -UINT16_MAX, UINT16_MAX);
    c.ClusterTag = get.Labelled<TEdit>(u"cluster tag");
    // Stands until the first fill, which replaces it with the stored tag, or with an empty text
    // when there is none.
    c.ClusterTag->SetText(u"<mwu>");

    TPageLayout see(*this, c.SubPages->AdvPages(1), u"VoxtalSee");
    c.MinFrequencyOverall = see.Spin(u"Min. frequency overall");
    c.MinWordLists = see.Spin(u"Min. word lists");
    c.HeadwordFrequencyOnly = see.Check(u"show headword frequency only");
    c.OmitHeadword = see.Check(u"omit headword from lemma column");
    see.NextColumn();
    c.Columns = see.Group<TElCheckGroup>(u"Word list columns to show / hide", 380);
}

// Gathers settings from several places: the word-list record, the consistency record, the text
// settings and a number of single values with their own getters and setters. A new control
// therefore has to be matched with the right source in both halves.
void TFormMainDec2019::VoxtalPage(bool fill, TObject* Sender) {
    TVoxtalPageControls& c = VoxtalControls;
    TDevodore_settings_rec s{};
    GetDevodoreSettings(s);
    TDetConsistSettings consistency{};
    GetDetailedConsistencySettings(consistency);
    if (fill) {
        if (Sender == this && FirstFill(mp_voxtal))
            c.SubPages->SetActivePageIndex(0);
        ShowNumberInCombo(*c.TypeTokenBasis, s.tokenlimit);
        c.MinFrequency->SetValue(s.minimumWordFrequency);
        c.MaxFrequency->SetValue(s.maximumWordFrequency);
        c.MinTexts->SetValue(s.min_texts);
        // The greatest number of texts belongs to the general text settings. They are read here
        // for display only; the store passes that one number to SetTextSettingsMaxTexts and so
        // leaves the other text settings alone.
        TTextsett_rec32 text_settings{};
        GetTextSettings(text_settings);
        c.MaxTexts->SetValue(text_settings.max_texts);
        ShowNumberInCombo(*c.MinWordLength, s.minimumWordLength);
        ShowNumberInCombo(*c.MaxWordLength, s.maximumWordLength);
        // The stored option is the opposite of the box: abbreviating with a plus means that the
        // word length is not exact. The store negates it again.
        c.AbbreviateWithPlus->SetChecked(!GetExactWordLength());
        c.CaseSensitive->SetChecked(CaseSensitivityToBoolean(s.case_sensitivity));
        c.DispersionDivisions->SetValue(GetDevoDoreDispersionDivisions());
        const char16_t* tag = GetDevoDoreClusterTag();
        c.ClusterTag->SetText(tag != nullptr ? tag : u"");
        c.MinFrequencyOverall->SetValue(consistency.User_settings.min_freq);
        c.MinWordLists->SetValue(consistency.User_settings.min_devodores);
        c.HeadwordFrequencyOnly->SetChecked(GetLemmaHeadWordFreqOnly());
        c.OmitHeadword->SetChecked(GetLemmaOmitHeadWordInDevodore());
        FillDefaultColumnsGroup(*c.Columns, lt_word_list);
        return;
    }
    // Unlike the decimal boxes, these typed numbers do not keep the former setting when the text
    // is unreadable: an emptied basis box stores 1000, and an emptied length box stores 1.
    s.tokenlimit = TypeTokenBasisToStore(c.TypeTokenBasis->Text());
    s.minimumWordFrequency = SpinValue<std::uint8_t>(*c.MinFrequency);
    s.maximumWordFrequency = c.MaxFrequency->Value();
    s.min_texts = SpinValue<std::int16_t>(*c.MinTexts);
    s.minimumWordLength = WordLengthToStore(c.MinWordLength->Text());
    s.maximumWordLength = WordLengthToStore(c.MaxWordLength->Text());
    s.case_sensitivity = static_cast<std::uint8_t>(BooleanToCaseSensitivity(c.CaseSensitive->Checked()));
    consistency.User_settings.min_freq = c.MinFrequencyOverall->Value();
    consistency.User_settings.min_devodores = c.MinWordLists->Value();
    bool changed = SetDevodoreSettings(s);
    changed |= SetTextSettingsMaxTexts(c.MaxTexts->Value());
    changed |= SetExactWordLength(!c.AbbreviateWithPlus->Checked());
    changed |= SetDevoDoreDispersionDivisions(DispersionDivisionsToStore(c.DispersionDivisions->Value()));
    changed |= SetDevoDoreClusterTag(c.ClusterTag->Text().c_str());
    changed |= SetDetailedConsistencySettings(consistency);
    changed |= SetLemmaHeadWordFreqOnly(c.HeadwordFrequencyOnly->Checked());
    changed |= SetLemmaOmitHeadWordInDevodore(c.OmitHeadword->Checked());
    changed |= StoreDefaultColumns(*c.Columns, lt_word_list) > 0;
    TellToolsIfChanged(changed);
}

// KNConcgram

void TFormMainDec2019::BuildConcgramPage() {
    // This page has no sub-pages, so the layout works directly on the main page. In both radio
    // groups item 0 is the choice that ConcgramPage tests for, tabs in the first and ALL in the
    // second, so the items must keep their order.
    TConcgramPageControls& c = ConcgramControls;
    TPageLayout layout(*this, Pager->AdvPages(mp_concgram), u"Concgram");
    c.Separator = layout.Group<TElRadioGroup>(u"clipboard and copy", 70);
    c.Separator->Items().Add(u"separate with tabs");
    c.Separator->Items().Add(u"separate with commas");
    c.DisplayAsTree = layout.Check(u"display concgrams as tree");
    c.SortByFrequency = layout.Check(u"initial sort by frequency");
    c.MinShowFrequency = layout.Spin(u"show if frequency at least");
    c.MinTexts = layout.Spin(u"min. texts");
    c.Span = layout.Spin(u"span");
    c.MaxFrequencyPercent = layout.Labelled<TElFloatSpinEdit>(u"max. frequency percent");
    c.RequiredWords = layout.Labelled<TEdit>(u"required words", 180);
    layout.NextColumn();
    c.TestAll = layout.Group<TElRadioGroup>(u"filtering", 70);
    c.TestAll->Items().Add(u"test ALL statistics selected");
    c.TestAll->Items().Add(u"test ANY statistics selected");
    c.Thorough = layout.Check(u"thorough");
    // Caption i names the statistic whose settings are proc_settings[i], so the order must follow
    // that array. There are six captions, and the loop runs over the controls, so Statistics may
    // not hold more than six.
    static constexpr const char16_t* kStatistics[] = {
        u"Dice coefficient", u"Specific Mutual Information", u"MI3", u"Z Score", u"Log Likelihood",
        u"T Score"};
    for (std::size_t i = 0; i < c.Statistics.size(); ++i) {
        c.Statistics[i].Threshold = layout.BesideCheck<TElFloatSpinEdit>(c.Statistics[i].On, kStatistics[i]);
    }
}

// Three records are read, changed and written back together: the concgram settings, the index
// settings and the statistical checks.
void TFormMainDec2019::ConcgramPage(bool fill, TObject* Sender) {
    TConcgramPageControls& c = ConcgramControls;
    TConcgramSettings s{};
    GetConcgramSettings(s);
    TDevodore_index_settings_rec index{};
    GetDevodoreIndexSettings(index);
    TConcgramMutualChecks checks{};
    GetConcgramMutualChecks(checks);
    if (fill) {
        if (Sender == this)
            FirstFill(mp_concgram);
        // Any stored character other than a tab selects commas, and the next store then writes 44
        // in its place.
        c.Separator->SetItemIndex(SeparatorShowsTabs(s.separator) ? 0 : 1);
        c.DisplayAsTree->SetChecked(s.displayAsTree != 0);
        c.SortByFrequency->SetChecked(s.sort_by_frequency != 0);
        c.MinShowFrequency->SetValue(index.min_index_show_freq);
        c.MinTexts->SetValue(index.relation_settings.MI_min_texts);
        c.Span->SetValue(index.relation_settings.MI_span);
        // A stored 0.5 appears as 1.5. Since a store reads whatever the box holds, a change to
        // another control on the page then writes 1.5 as well.
        ShowFloat(*c.MaxFrequencyPercent, WorkingPercentShown(index.cluster_settings.max_working_percent));
        c.TestAll->SetItemIndex(checks.test_all_procedures != 0 ? 0 : 1);
        c.Thorough->SetChecked(checks.test_all_words != 0);
        for (std::size_t i = 0; i < c.Statistics.size(); ++i) {
            c.Statistics[i].On->SetChecked(checks.proc_settings[i].do_it != 0);
            ShowFloat(*c.Statistics[i].Threshold, checks.proc_settings[i].threshold);
        }
        c.RequiredWords->SetText(FixedWideText(checks.search_string));
        return;
    }
    // With no item chosen the index is -1, which counts as commas here and as ANY in the filtering
    // group below.
    s.separator = SeparatorToStore(c.Separator->ItemIndex() == 0);
    SetFlag(s.displayAsTree, *c.DisplayAsTree);
    SetFlag(s.sort_by_frequency, *c.SortByFrequency);
    index.min_index_show_freq = c.MinShowFrequency->Value();
    index.relation_settings.MI_min_texts = c.MinTexts->Value();
    index.relation_settings.MI_span = c.Span->Value();
    StoreTypedFloat(*c.MaxFrequencyPercent, index.cluster_settings.max_working_percent);
    checks.test_all_procedures = c.TestAll->ItemIndex() == 0 ? 1 : 0;
    SetFlag(checks.test_all_words, *c.Thorough);
    for (std::size_t i = 0; i < c.Statistics.size(); ++i) {
        SetFlag(checks.proc_settings[i].do_it, *c.Statistics[i].On);
        // A negative threshold, such as -1, is outside the range and leaves the stored one as it
        // was. Each threshold is stored whether or not its statistic is ticked, so it is still
        // there when the statistic is switched on again.
        StoreTypedFloat(*c.Statistics[i].Threshold, checks.proc_settings[i].threshold, 0, kMostThreshold);
    }
    // The text is cut to 80 characters before it is copied into the record's fixed-size field.
    SetFixedWideText(checks.search_string, RequiredWordsToStore(c.RequiredWords->Text()));
    bool changed = SetConcgramSettings(s);
    changed |= SetDevodoreIndexSettings(index);
    changed |= SetConcgramMutualChecks(checks);
    TellToolsIfChanged(changed);
}

// Chargrams

void TFormMainDec2019::BuildChargramsPage() {
    // The three position boxes match word_positions 0 to 2 in the order initial, medial, final, so
    // the captions must not be reordered on their own.
    TChargramsPageControls& c = ChargramsControls;
    TPageLayout layout(*this, Pager->AdvPages(mp_chargrams), u"Chargrams");
    static constexpr const char16_t* kPositions[] = {u"word-initial", u"word-medial", u"word-final"};
    for (std::size_t i = 0; i < c.Positions.size(); ++i)
        c.Positions[i] = layout.Check(kPositions[i]);
    c.MinContextFrequency = layout.Spin(u"min. context word freq.");
    c.MaxContextTypes = layout.Spin(u"max. context types");
    c.MinCharacters = layout.Spin(u"min. characters");
    c.MaxCharacters = layout.Spin(u"max. characters");
    c.MinTexts = layout.Spin(u"min. texts");
    c.MaxTexts = layout.Spin(u"max. texts");
    c.MinFrequency = layout.Spin(u"min. frequency");
    c.MaxFrequency = layout.Spin(u"max. frequency");
    layout.NextColumn();
    c.HideLowContext = layout.Check(u"ignore low-frequency context chargrams");
    c.UsePunctuation = layout.Check(u"include punctuation");
    c.MergePositions = layout.Check(u"ignore word position");
    c.UseDigits = layout.Check(u"include digits");
    c.MinPatternFrequency = layout.Spin(u"min. pattern frequency");
}

// Each setting is described once, as a control paired with the field it belongs to, and the two
// directions walk the same tables. A new setting thus needs one new row to be both shown and
// stored.
void TFormMainDec2019::ChargramsPage(bool fill, TObject* Sender) {
    TChargramsPageControls& c = ChargramsControls;
    TCharGramSettings s{};
    GetCharGramSettings(s);
    // The pointers lead into the local record s, so the tables are good for this one call. The
    // array size must equal the number of rows: a larger size would compile but leave a pair of
    // null pointers, which the loops would follow.
    const std::array<std::pair<TElSpinEdit*, std::int32_t*>, 9> numbers = {{
        {c.MinContextFrequency, &s.minimum_context_occurrences},
        {c.MaxContextTypes, &s.maximum_context_words},
        {c.MinCharacters, &s.minimum_chars},
        {c.MaxCharacters, &s.maximum_chars},
        {c.MinTexts, &s.minimum_texts},
        {c.MaxTexts, &s.maximum_texts},
        {c.MinFrequency, &s.minimum_Frequency},
        {c.MaxFrequency, &s.maximum_Frequency},
        {c.MinPatternFrequency, &s.min_pattern_freq},
    }};
    const std::array<std::pair<TCheckBox*, std::uint8_t*>, 7> flags = {{
        {c.Positions[0], &s.word_positions[0]},
        {c.Positions[1], &s.word_positions[1]},
        {c.Positions[2], &s.word_positions[2]},
        {c.HideLowContext, &s.hide_low_context_chargrams},
        {c.UsePunctuation, &s.use_punctuation},
        {c.MergePositions, &s.merge_word_positions},
        {c.UseDigits, &s.use_digits},
    }};
    if (fill) {
        if (Sender == this)
            FirstFill(mp_chargrams);
        for (const auto& [spin, field] : numbers)
            spin->SetValue(*field);
        for (const auto& [box, field] : flags)
            box->SetChecked(*field != 0);
        return;
    }
    // The tables are const, but the fields they point to are not, so these loops write straight
    // into s. Both must finish before s is handed to the setter.
    for (const auto& [spin, field] : numbers)
        *field = spin->Value();
    for (const auto& [box, field] : flags)
        SetFlag(*field, *box);
    TellToolsIfChanged(SetCharGramSettings(s));
}

} // namespace kn

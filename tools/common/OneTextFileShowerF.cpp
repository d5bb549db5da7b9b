/*
 * Shows one text file beside a list of search words and keeps the two in step. Words go into
 * search_words_, the rich edit searches for them and keeps the hits, and the word list, plot bar
 * and reports are then built from its counts. Each list row has an entry at the same index in
 * holders_, which leads back to the search word's own number, since sorting by hits moves the
 * rows. Counts are asked for by search-word number, so they must be read while search_words_ still
 * holds the words last highlighted. Long runs report through two progress callbacks, and a stop
 * button is shown while most of them work.
 */
#include "tools/common/OneTextFileShowerF.h"

#include "components/styledlist/My_StyledTMSComponents_lists.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_types.h"
#include "genpack3/file_editing.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "genpack3/kvane_error_dlgs_3.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/qt/PCPLotBar.h"
#include "tindral/frame/multi_tool_base.h"

#include <QTextEdit>

namespace kn {
namespace {

constexpr int kStatusBarHeight = 24;
constexpr int kPlotBarWidth = 24;
constexpr std::int32_t kInfoOnScoresHelp = 6040;
// "Show ruler" is kept as this menu command of the shared settings.
constexpr std::int32_t kShowRulerCommand = 46;
// A line sought as a whole: bounded on both sides.
constexpr TMySearchFlags kWholeLineFlags{myLeftBounded, myRightBounded};

// The cursor shows the hourglass while the object lives.
class THourglass {
public:
    // Saves whatever cursor was showing rather than assuming the default, so hourglasses can nest:
    // an inner one restores the outer one's hourglass, and the outer one the original cursor.
    THourglass() : saved_(Screen.Cursor()) { Screen.SetCursor(crHourGlass); }
    ~THourglass() { Screen.SetCursor(saved_); }
    // A copy would restore the cursor a second time, possibly after something else had changed it.
    THourglass(const THourglass&) = delete;
    THourglass& operator=(const THourglass&) = delete;

private:
    TCursor saved_;
};

// Items are appended, so the order of the calls in the constructor is the order of the menu.
TMenuItem* AddMenuItem(TPopupMenu* menu, const char16_t* caption, TNotifyEvent click) {
    auto* item = new TMenuItem(menu);
    item->SetCaption(caption);
    item->SetOnClick(click);
    menu->Items()->Add(item);
    return item;
}

} // namespace

// Builds the controls in code and wires their events. DoCreate comes last, because the set-up in
// DoCreateStuff uses the status bar, the plot bar and the menu items without checking for null.
TFormOneTextFileShower::TFormOneTextFileShower(TComponent* owner)
    : TTMSStyleableRepositoryForm(owner), search_words_(DefaultSimpleSearchSettings()) {
    SetName(u"FormOneTextFileShower");
    AdvOfficeStatusBar1 = new TAdvOfficeStatusBarControl(this);
    AdvOfficeStatusBar1->SetName(u"AdvOfficeStatusBar1");
    AdvOfficeStatusBar1->SetParent(this);
    // The six panels of the design; creation adds the rest.
    for (const std::int32_t width : {80, 100, 130, 50, 50, 50})
        AdvOfficeStatusBar1->Bar().AddPanel().Width = width;
    AdvOfficeStatusBar1->SetOnPanelClick(TPanelClickEvent(this, &TFormOneTextFileShower::StatusPanelClick));
    StyledListboxKWs = new TStyledListbox(this);
    StyledListboxKWs->SetName(u"StyledListboxKWs");
    StyledListboxKWs->SetParent(this);
    StyledListboxKWs->SetOnClick(TNotifyEvent(this, &TFormOneTextFileShower::WordListClick));
    StyledListboxKWs->SetOnDrawItem(TDrawItemEvent(this, &TFormOneTextFileShower::DrawWordListItem));
    SourceTextRich = std::make_unique<TSourceTextRichEdit>(ClientWidget());
    SourceTextRich->Widget()->setObjectName(QStringLiteral("SourceTextRich"));
    SourceTextRich->fOnLineShowMessage =
        TLineShowMessageEvent::Of<&TFormOneTextFileShower::LineShowMessage>(this);
    PCPLotBar1 = new TPCPLotBar(this);
    PCPLotBar1->SetName(u"PCPLotBar1");
    PCPLotBar1->SetParent(this);
    PopupMenu1 = new TPopupMenu(this);
    HighlightAll1 = AddMenuItem(PopupMenu1, u"Highlight all",
                                TNotifyEvent(this, &TFormOneTextFileShower::HighlightAllClick));
    HighlightSelected1 = AddMenuItem(PopupMenu1, u"Highlight selected",
                                     TNotifyEvent(this, &TFormOneTextFileShower::HighlightSelectedClick));
    SaveAsRTF1 =
        AddMenuItem(PopupMenu1, u"Save as RTF", TNotifyEvent(this, &TFormOneTextFileShower::SaveAsRTFClick));
    TrimTheText1 = AddMenuItem(PopupMenu1, u"Trim the text",
                               TNotifyEvent(this, &TFormOneTextFileShower::TrimTheTextClick));
    GreyOut1 =
        AddMenuItem(PopupMenu1, u"Grey out <*>", TNotifyEvent(this, &TFormOneTextFileShower::GreyOutClick));
    InfoOnScores1 = AddMenuItem(PopupMenu1, u"Info on scores",
                                TNotifyEvent(this, &TFormOneTextFileShower::InfoOnScoresClick));
    ShowRuler1 =
        AddMenuItem(PopupMenu1, u"Show ruler", TNotifyEvent(this, &TFormOneTextFileShower::ShowRulerClick));
    // No control of the checker reaches its "Highlight similarities"; the
    // viewer that holds comparison lines offers it here.
    HighlightSimilarities1 =
        AddMenuItem(PopupMenu1, u"Highlight similarities",
                    TNotifyEvent(this, &TFormOneTextFileShower::HighlightSimilaritiesClick));
    SetControlPopupMenu(*StyledListboxKWs, PopupMenu1);
    SetControlPopupMenu(*PCPLotBar1, PopupMenu1);
    DoCreate();
}

// The rich edit is a member and so is destroyed after this body has run. Its callback is bound to
// this form and is cut first, so that no line message reaches a form half taken down.
TFormOneTextFileShower::~TFormOneTextFileShower() {
    SourceTextRich->fOnLineShowMessage = nullptr;
}

void TFormOneTextFileShower::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    LoadProgress = TProgressChangedFunct::Of<&TFormOneTextFileShower::Progress1>(this);
    AdvOfficeStatusBar1->SetWidth(Width());
    InitStatusBar(AdvOfficeStatusBar1->Bar());
    PCPLotBar1->SetVisible(false);
    confirm_RTF_save = true;
    TAdvOfficeStatusBar& bar = AdvOfficeStatusBar1->Bar();
    // Both panels start as progress bars. OpenAndShowAText turns them into ordinary panels once a
    // text is loaded, to hold the word and hit counts.
    SetAPanelAsProgressBar(bar, tusp_overall);
    SetAPanelAsProgressBar(bar, tusp_this);
    SetAPanelAsAPLainButton(bar, tusp_previous, u"<");
    SetAPanelAsAPLainButton(bar, tusp_next, u">");
    SetProcessStopButtonVisible(bar, false);
    ShowRuler1->SetChecked(true);
    UpdateSimilaritiesCommand();
    AlignControls();
}

void TFormOneTextFileShower::DoActivateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoActivateStuff(Sender);
    ActivateToolMainForm(this, nullptr, nullptr);
    SourceTextRich->SetComponentStyle(static_cast<TTMSStyleNumber>(Global_TMSStyle));
}

void TFormOneTextFileShower::resizeEvent(QResizeEvent* event) {
    TTMSStyleableRepositoryForm::resizeEvent(event);
    AlignControls();
}

// Lays out the list at the left, the text in the middle, the plot bar at the right and the status
// bar below. With a client area of 800 by 600, a list 200 wide and the plot bar visible, the text
// gets 800 - 200 - 24 = 576 by 576. Call it after any change to the list's width or the plot bar's
// visibility, as both are read here.
void TFormOneTextFileShower::AlignControls() {
    const QWidget* client = ClientWidget();
    const int width = client->width();
    // The floor of 40 keeps the height positive in a tiny window: a client height of 50 gives 26,
    // which is raised to 40.
    const int height = std::max(client->height() - kStatusBarHeight, 40);
    AdvOfficeStatusBar1->SetBounds(0, height, width, kStatusBarHeight);
    // The list takes from 60 pixels up to half the window. The inner max keeps the upper bound
    // from falling below the lower one, which std::clamp requires: at a width of 100 the half is
    // 50, so both bounds become 60.
    const int list_width = std::clamp(StyledListboxKWs->Width(), 60, std::max(width / 2, 60));
    StyledListboxKWs->SetBounds(0, 0, list_width, height);
    const int plot = PCPLotBar1->Visible() ? kPlotBarWidth : 0;
    SourceTextRich->Widget()->setGeometry(list_width, 0, std::max(width - list_width - plot, 40), height);
    PCPLotBar1->SetBounds(width - kPlotBarWidth, 0, kPlotBarWidth, height);
}

// Progress of loading, greying out and trimming, shown in the overall panel. It yields on every
// report but repaints only when the panel says its percentage changed, and hands that answer back
// to the caller.
bool TFormOneTextFileShower::Progress1(std::int32_t percent) {
    MyYieldProcess();
    const bool changed = PutAStatusbarProgressPercent(AdvOfficeStatusBar1->Bar(), percent, tusp_overall);
    if (changed)
        AdvOfficeStatusBar1->update();
    return changed;
}

// The same for highlighting runs, in the other progress panel.
bool TFormOneTextFileShower::Progress2(std::int32_t percent) {
    MyYieldProcess();
    const bool changed = PutAStatusbarProgressPercent(AdvOfficeStatusBar1->Bar(), percent, tusp_this);
    if (changed)
        AdvOfficeStatusBar1->update();
    return changed;
}

void TFormOneTextFileShower::PutInfo(const UnicodeString& text, TUtilitiesStatusPanels panel) {
    PutAStatusbarInfo(AdvOfficeStatusBar1->Bar(), text, panel);
    AdvOfficeStatusBar1->update();
}

// Shows or hides the stop button here and, once a caller has lent its status bar, there too.
// Callers pair a true before the work with a false after it.
void TFormOneTextFileShower::SetStopButtonVisible(bool visible) {
    SetProcessStopButtonVisible(AdvOfficeStatusBar1->Bar(), visible);
    AdvOfficeStatusBar1->update();
    if (PaiStatusBar != nullptr)
        SetProcessStopButtonVisible(*PaiStatusBar, visible);
}

// Reads the global style afresh on each call, which is why it is repeated before highlighting: a
// style changed in the meantime then applies to the next run. Hits differ from normal text in
// colour and in being bold.
void TFormOneTextFileShower::SetHighlightColours() {
    const auto style = static_cast<TTMSStyleNumber>(Global_TMSStyle);
    SourceTextRich->SetColoursEtc(t_normal, GetABaseTMSTextColour_VIEWTEXT(style),
                                  GetABaseTMSBackgroundColour_VIEWTEXT(style), 0);
    SourceTextRich->SetColoursEtc(t_special, GetABaseTMSTextColour_VIEWTEXT_KWS(style),
                                  GetABaseTMSBackgroundColour_VIEWTEXT_KWS(style), FontStyleBit(fsBold));
}

// The command is enabled only while there are comparison lines. This runs at creation and after a
// successful load, not when the pointer is assigned, so set ComparisonWholeLines before opening
// the text.
void TFormOneTextFileShower::UpdateSimilaritiesCommand() {
    HighlightSimilarities1->SetEnabled(ComparisonWholeLines != nullptr && ComparisonWholeLines->Count() > 0);
}

bool TFormOneTextFileShower::OpenAndShowAText(const TFileDetails3_string& fname_extra,
                                              TAdvOfficeStatusBar* aStatusbar) {
    PCPLotBar1->SetVisible(false);
    current_short_filename.clear();
    THourglass hourglass;
    TAdvOfficeStatusBar& bar = AdvOfficeStatusBar1->Bar();
    // The caller's bar is kept for later runs as well, so it must outlive the viewer's use of it.
    // Passing null keeps the bar given earlier.
    if (aStatusbar != nullptr) {
        PaiStatusBar = aStatusbar;
        SetAPanelAsProgressBar(bar, tusp_overall);
        SetAPanelAsProgressBar(bar, tusp_this);
        SetAPanelAsAnImageButton(*aStatusbar, tusp_stop, kStopButtonImage);
    }
    TTextsett_rec32 text_settings{};
    GetTextSettings(text_settings);
    // A zero character in the settings means none was chosen, and the angle brackets stand in for
    // it.
    const char16_t markup_on = text_settings.ignore_tags[0] != 0 ? text_settings.ignore_tags[0] : u'<';
    const char16_t markup_off = text_settings.ignore_tags[6] != 0 ? text_settings.ignore_tags[6] : u'>';
    const std::int32_t span = GetIgnoreTagsSpan();
    SourceTextRich->SetMarkupEtc(span, markup_on, markup_off, false);
    SourceTextRich->SetMarkupEtc(span, markup_on, markup_off);
    SetHighlightColours();
    // A load that returns false and one that throws a standard exception look the same to the
    // caller. The name and caption are set only after this point, so a failed load leaves
    // current_short_filename empty.
    try {
        if (!SourceTextRich->LoadedASourceText(fname_extra.filename, text_settings.language_info.lcid, false))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    // The limit works as a ceiling here: only texts with fewer lines have their markup greyed out
    // at once. For longer ones the user can still choose the menu command.
    if (SourceTextRich->LineCount() < SourceTextRich->min_sourceText_auto_highlight_lines)
        GreyOutAnyMarkup();
    // The load is over, so the panels stop being progress bars before text is put into them.
    SetAPanelAsOrdinaryPanel(bar, tusp_overall);
    SetAPanelAsOrdinaryPanel(bar, tusp_this);
    current_short_filename = ExtractFileName(fname_extra.filename);
    SetCaption(current_short_filename);
    // A default that the hit count below replaces when the caller supplied one.
    PutInfo(u"0", tusp_this);
    if (!fname_extra.words_str.empty())
        PutInfo(Format(u"%s ", {fname_extra.words_str}) + GeneralRuntime2Const::KNWords(), tusp_overall);
    if (!fname_extra.hits_str.empty())
        PutInfo(Format(u"%s ", {fname_extra.hits_str}) + GeneralRuntime2Const::KNHitTypes(), tusp_this);
    UpdateSimilaritiesCommand();
    if (!Visible())
        Show();
    // Puts the caret at the start and scrolls to it, so a new text opens at its top.
    SourceTextRich->SetSelStart(0);
    SourceTextRich->Widget()->ensureCursorVisible();
    return true;
}

void TFormOneTextFileShower::AddStringsToLeftListbox(const UnicodeString& txt) {
    TStringList lines;
    lines.SetText(txt);
    AddStringsToLeftListbox(lines);
}

// Refills the list and gives each row an empty holder, which keeps rows and holders the same in
// number. Three lines give three rows whose value text is "" until a highlighting run fills in the
// counts.
void TFormOneTextFileShower::AddStringsToLeftListbox(const TStringList& strs) {
    holders_.clear();
    StyledListboxKWs->Items().Clear();
    for (int i = 0; i < strs.Count(); ++i)
        StyledListboxKWs->Items().Add(strs[i]);
    holders_.resize(static_cast<std::size_t>(StyledListboxKWs->Items().Count()));
    SetHighlightColours();
    StyledListboxKWs->Invalidate();
}

// Gives null for a row out of range, including the -1 of no selection, and for a row not yet
// counted. The pointer leads into holders_, so don't keep it across a refill of the list.
const TNumberAndTotalHolder* TFormOneTextFileShower::WordListHolder(std::int32_t i) const {
    if (i < 0 || i >= static_cast<std::int32_t>(holders_.size()) || !holders_[static_cast<std::size_t>(i)])
        return nullptr;
    return &*holders_[static_cast<std::size_t>(i)];
}

UnicodeString TFormOneTextFileShower::WordListValueText(std::int32_t i) const {
    const TNumberAndTotalHolder* holder = WordListHolder(i);
    return holder != nullptr ? IntToStr(holder->data.total) : UnicodeString();
}

void TFormOneTextFileShower::DrawWordListItem(TWinControl* Control, int Index, TRect Rect,
                                              TOwnerDrawState State) {
    StyledListboxKWs->StandardDrawItem(Control, Index, Rect, State);
    // RebuildWordList disables the list while it refills it. Leaving the values out then avoids
    // drawing from holders that don't yet match the rows.
    if (!StyledListboxKWs->Enabled() || !StyledListboxKWs->Show_Values())
        return;
    if (const TNumberAndTotalHolder* holder = WordListHolder(Index))
        StyledListboxKWs->DrawAnInteger(holder->data.total, Rect);
}

// Asks the rich edit for the hits of each search word by number and leaves out words without any.
// The result is in search-word order, and callers wanting the order of the list sort it
// themselves.
std::vector<one_text_viewer::TWordHits> TFormOneTextFileShower::WordsWithHits() const {
    std::vector<one_text_viewer::TWordHits> words;
    for (std::int32_t i = 0; i < search_words_.Count(); ++i) {
        const TPositionsAndHitsRec hits = SourceTextRich->CountAndFirstPosOfKWPositions(i);
        if (hits.total_positions > 0)
            words.push_back({i, hits.total_positions, TypedInWord(i)});
    }
    return words;
}

// Compares in capitals and takes the first typed line that matches: a stored "COLOUR" comes back
// as "Colour" if that was typed. Without a match the stored form is used.
UnicodeString TFormOneTextFileShower::TypedInWord(std::int32_t i) const {
    // The list keeps its words in capitals; the user sees them as typed.
    const UnicodeString stored = search_words_.GetATypedInSW(i);
    for (const UnicodeString& line : typed_lines_)
        if (AnsiUpperCase(line) == stored)
            return line;
    return stored;
}

// Replaces the list with the words that had hits, most frequent first. If words 0, 1 and 2 have 2,
// 0 and 9 hits, row 0 becomes word 2 with 9, row 1 becomes word 0 with 2, and word 1 disappears.
// Rows and holders are added together so that their indexes agree.
void TFormOneTextFileShower::RebuildWordList() {
    StyledListboxKWs->SetEnabled(false);
    std::vector<one_text_viewer::TWordHits> words = WordsWithHits();
    one_text_viewer::SortWordList(words);
    StyledListboxKWs->Items().Clear();
    holders_.clear();
    for (const one_text_viewer::TWordHits& w : words) {
        StyledListboxKWs->Items().Add(w.word);
        holders_.emplace_back(TNumberAndTotalHolder(TNumberAndTotalRec{w.num, w.total}));
    }
    StyledListboxKWs->SetEnabled(true);
}

// Draws one line for each highlight on a scale as long as the text. In a text of 1000 characters,
// positions 0 and 999 become 1 and 1000.
void TFormOneTextFileShower::ShowHitsOnPlotBar() {
    TRulerPlotWordCloudColoursRec colours{};
    GetRulerPlotWordCloudFeatures(colours);
    PCPLotBar1->LineColour = colours.colours[rpc_plotmarks];
    PCPLotBar1->RulerColour = colours.colours[rpc_rulermarks];
    // An empty text would give a range ending below its start, so the end is at least 1.
    PCPLotBar1->SetRange(1, std::max(SourceTextRich->GetTextLen(), 1));
    PCPLotBar1->ClearLines();
    // The bar counts from 1, the text's characters from 0.
    for (std::int32_t i = 0; i < SourceTextRich->HighlightsFoundCount(); ++i)
        PCPLotBar1->AddLine(SourceTextRich->GetAHighlightPosition(i).char_pos + 1);
    PCPLotBar1->SetShowRuler(false);
    // Must come before AlignControls, which leaves room for the bar only when it is visible.
    PCPLotBar1->SetVisible(true);
    AlignControls();
}

// Runs the whole cycle for the current search words: highlight, rebuild the list from the new
// counts, widen it if needed, then mark the hits on the plot bar and go to one. The highlighting
// has to come first, as the later steps read its results. With no hits the list ends up empty, and
// the plot bar and caret are not touched here.
std::int32_t TFormOneTextFileShower::HighlightAnyKWS() {
    SetStopButtonVisible(true);
    SetHighlightColours();
    StyledListboxKWs->SetShowValues(true);
    // Starts the measure of the widest string again from 0, before the list is refilled and the
    // measure is read below.
    StyledListboxKWs->SetMaxWidthOfStrings(0);
    const std::int32_t go_to = SourceTextRich->HighlightKWs(
        search_words_, TProgressChangedFunct::Of<&TFormOneTextFileShower::Progress2>(this));
    RebuildWordList();
    const std::int32_t highlights = SourceTextRich->HighlightsFoundCount();
    SetStopButtonVisible(false);
    StyledListboxKWs->Invalidate();
    // Widened to its widest string and half an inch, never narrowed.
    const int wanted = StyledListboxKWs->MaxWidthOfStrings() + PixelsPerInch() / 2;
    if (wanted > StyledListboxKWs->Width()) {
        StyledListboxKWs->SetWidth(wanted);
        AlignControls();
    }
    if (highlights > 0) {
        ShowHitsOnPlotBar();
        StyledListboxKWs->SetItemIndex(0);
        // A negative position means there is no place to go to, so the caret stays where it was.
        if (go_to >= 0) {
            SourceTextRich->SetSelStart(go_to);
            SourceTextRich->Widget()->ensureCursorVisible();
        }
        SourceTextRich->GotoNextKW(false);
    }
    return highlights;
}

// Takes the search words from the rows of the list. Both copies must be made before
// HighlightAnyKWS, which rebuilds those rows. As the rebuilt list holds only words with hits,
// running the command again searches for those alone.
void TFormOneTextFileShower::HighlightAllClick(TObject*) {
    search_words_.Clear();
    search_words_.LoadFromAStringlist(StyledListboxKWs->Items(), false);
    typed_lines_.clear();
    for (int i = 0; i < StyledListboxKWs->Items().Count(); ++i)
        typed_lines_.push_back(Trim(StyledListboxKWs->Items()[i]));
    HighlightAnyKWS();
    StyledListboxKWs->Invalidate();
}

// Highlights a single word without changing search_words_, the word list or the plot bar.
void TFormOneTextFileShower::HighlightOneKW(const UnicodeString& one) {
    SetStopButtonVisible(true);
    SetHighlightColours();
    SourceTextRich->HighlightOneKW(one, TProgressChangedFunct::Of<&TFormOneTextFileShower::Progress2>(this));
    SetStopButtonVisible(false);
}

void TFormOneTextFileShower::HighlightSelectedClick(TObject*) {
    const int i = StyledListboxKWs->ItemIndex();
    if (i < 0 || i >= StyledListboxKWs->Items().Count())
        return;
    SetStopButtonVisible(true);
    HighlightOneKW(StyledListboxKWs->Items()[i]);
    SetStopButtonVisible(false);
}

// Only swaps the words; nothing is searched until the next highlighting call. Don't pass the list
// that SearchWords returns, because clearing it here would empty the argument too.
void TFormOneTextFileShower::SetSearchWords(const TSimpleSearchlist& words) {
    search_words_.Clear();
    search_words_.AddAll(words);
}

// Searches for each string as a whole line. Unlike HighlightAnyKWS, it leaves the word list and
// the plot bar as they were, so the only results are in the text itself.
void TFormOneTextFileShower::AddStringsASKWsAndSeek(const TStringList& strs) {
    SetStopButtonVisible(true);
    search_words_.Clear();
    for (int i = 0; i < strs.Count(); ++i) {
        MyYieldProcess();
        TSearchContextRec rec;
        rec.mainwd.wd = strs[i];
        rec.mainwd.flags = kWholeLineFlags;
        search_words_.AddOne(rec);
    }
    SetHighlightColours();
    SourceTextRich->HighlightKWs(search_words_,
                                 TProgressChangedFunct::Of<&TFormOneTextFileShower::Progress2>(this));
    // Sets the progress panel back to 0 after the run.
    Progress2(0);
    SetStopButtonVisible(false);
}

void TFormOneTextFileShower::HighlightSimilarities() {
    search_words_.Clear();
    if (ComparisonWholeLines != nullptr && ComparisonWholeLines->Count() > 0) {
        const TKNSourceTextFileStringList& text = SourceTextRich->SourceText();
        for (int i = 0; i < ComparisonWholeLines->Count(); ++i) {
            const UnicodeString& line = (*ComparisonWholeLines)[i];
            MyYieldProcess();
            // Only lines that occur in this text become search words, which spares the highlighter
            // the rest. Of "alpha", an empty line and "beta", a text with just the line "beta"
            // yields one search word.
            if (line.empty() || text.IndexOf(line) < 0)
                continue;
            TSearchContextRec rec;
            rec.mainwd.wd = line;
            rec.mainwd.flags = kWholeLineFlags;
            search_words_.AddOne(rec);
        }
    }
    SourceTextRich->HighlightKWs(search_words_,
                                 TProgressChangedFunct::Of<&TFormOneTextFileShower::Progress2>(this));
    Progress2(0);
}

void TFormOneTextFileShower::HighlightSimilaritiesClick(TObject*) {
    // The handler is public and can be called without the menu, so it checks the command's state
    // itself.
    if (HighlightSimilarities1->Enabled())
        HighlightSimilarities();
}

void TFormOneTextFileShower::GreyOutAnyMarkup() {
    SourceTextRich->GreyOutAnyMarkup(nullptr,
                                     TProgressChangedFunct::Of<&TFormOneTextFileShower::Progress1>(this));
    Progress1(0);
}

void TFormOneTextFileShower::GreyOutClick(TObject*) {
    GreyOutAnyMarkup();
}

void TFormOneTextFileShower::TrimTheText(bool allow_single_blanks) {
    SetStopButtonVisible(true);
    {
        // The block ends the hourglass before the stop button is hidden.
        THourglass hourglass;
        // TrimTheText takes no callback of its own, so progress goes through this field, which
        // stays set afterwards.
        SourceTextRich->fProgress = TProgressChangedFunct::Of<&TFormOneTextFileShower::Progress1>(this);
        SourceTextRich->TrimTheText(allow_single_blanks);
        Progress1(0);
    }
    SetStopButtonVisible(false);
}

void TFormOneTextFileShower::TrimTheTextClick(TObject*) {
    TrimTheText(true);
}

// Lists the words in search-word order, not in the order of the word list.
UnicodeString TFormOneTextFileShower::InfoOnCurrentText() {
    return one_text_viewer::InfoOnHits(WordsWithHits());
}

void TFormOneTextFileShower::InfoOnScoresClick(TObject*) {
    // Without highlights there are no counts to report, so the listed words are searched for
    // first. If that finds nothing either, the report still appears, with a total of 0.
    if (SourceTextRich->HighlightsFoundCount() == 0)
        HighlightAllClick(this);
    Kvane_error_dlgs_2::ReportedAFact(this, InfoOnCurrentText(), kInfoOnScoresHelp);
}

// Flips the check mark, stores it in the shared settings, and applies it at once only if the plot
// bar is on view.
void TFormOneTextFileShower::ShowRulerClick(TObject*) {
    ShowRuler1->SetChecked(!ShowRuler1->Checked());
    SetMenuItemChecked(kShowRulerCommand, ShowRuler1->Checked());
    if (PCPLotBar1->Visible())
        PCPLotBar1->SetShowRuler(ShowRuler1->Checked());
}

// Writes the view to the given file. If the file exists the user is asked first, and any answer
// but yes ends the call with nothing written.
void TFormOneTextFileShower::AutoSaveAsRTF(const UnicodeString& aFilename, const UnicodeString& anINsertLine,
                                           const UnicodeString& Details) {
    if (FileExists(aFilename)) {
        const UnicodeString question = Format(GeneralRuntime1Const::KNOverwriteXWithBackupQ(), {aFilename});
        if (ShowMessageBox(u"Confirmation", question, mbYesNo, TMsgDlgIcon::Question) != mrYes)
            return;
        // The copy has to be made before the save below replaces the old contents.
        CopyFile(aFilename, BackupName(aFilename), false);
    }
    if (!SourceTextRich->SaveAsRTF(aFilename, anINsertLine, Details))
        return;
    // With confirm_RTF_save off, neither the message nor the offer to open the file appears. The
    // question about overwriting does not depend on it.
    if (confirm_RTF_save &&
        Kvane_error_dlgs_3::SavedOKViewNow(this, ExtractFileName(aFilename), UnicodeString()))
        TryToVisit(Handle(), aFilename);
}

void TFormOneTextFileShower::TryToSaveAsRTF() {
    SaveDialog1.FileTypes = {{u"RTF files (*.rtf)", u"*.rtf"}, {u"All files (*.*)", u"*.*"}};
    SaveDialog1.FileTypeIndex = 1;
    SaveDialog1.DefaultExtension = u"rtf";
    // The old extension is dropped, so "notes.txt" is offered as "notes" and the dialog's default
    // extension applies.
    SaveDialog1.FileName = ChangeFileExt(current_short_filename, u"");
    if (SaveDialog1.Execute())
        AutoSaveAsRTF(SaveDialog1.FileName, UnicodeString(), UnicodeString());
}

void TFormOneTextFileShower::SaveAsRTFClick(TObject*) {
    TryToSaveAsRTF();
}

void TFormOneTextFileShower::HighlightAndSaveToRTF(const UnicodeString& aFolder) {
    HighlightAndSaveToRTF(aFolder, UnicodeString());
}

// Uses search_words_ as they stand, so set them beforehand. The folder is created before the
// search, and therefore exists even when nothing is found.
void TFormOneTextFileShower::HighlightAndSaveToRTF(const UnicodeString& aFolder,
                                                   const UnicodeString& anINsertLine) {
    ForceDirectories(aFolder);
    const std::int32_t at = SourceTextRich->HighlightKWs(
        search_words_, TProgressChangedFunct::Of<&TFormOneTextFileShower::Progress2>(this));
    // No hit means no RTF file, and the word list keeps its earlier rows.
    if (at < 0)
        return;
    RebuildWordList();
    // Counted and sorted again so that the details in the file follow the same order as the list.
    std::vector<one_text_viewer::TWordHits> words = WordsWithHits();
    one_text_viewer::SortWordList(words);
    AutoSaveAsRTF(one_text_viewer::RTFTargetName(aFolder, current_short_filename), anINsertLine,
                  one_text_viewer::DetailsOfHits(words));
}

void TFormOneTextFileShower::CopySelectionToClipboard() {
    SourceTextRich->Widget()->copy();
}

// Turns the clicked row into the search word's own number, since the rows are sorted by hits: if
// row 0 holds word 2, a click on it selects 2.
void TFormOneTextFileShower::WordListClick(TObject*) {
    const int i = StyledListboxKWs->ItemIndex();
    const TNumberAndTotalHolder* holder = WordListHolder(i);
    // Rows not yet counted have no holder. The number is also checked against the present words,
    // because SetSearchWords may have put in a shorter list since the rows were built.
    if (holder == nullptr || i >= search_words_.Count() || holder->data.num >= search_words_.Count())
        return;
    SourceTextRich->KWToHighlight = holder->data.num;
}

// Clicks on panels other than these three do nothing.
void TFormOneTextFileShower::StatusPanelClick(TObject*, std::int32_t PanelIndex) {
    switch (PanelIndex) {
    case tusp_previous:
        SourceTextRich->GotoNextKW(true);
        break;
    case tusp_next:
        SourceTextRich->GotoNextKW(false);
        break;
    case tusp_stop:
        SourceTextRich->Stop();
        break;
    default:
        break;
    }
}

// Called by the rich edit through fOnLineShowMessage; item_num counts from 0, and LineMessage adds
// the 1.
void TFormOneTextFileShower::LineShowMessage(void*, std::int32_t item_num, std::int32_t items_count,
                                             std::int32_t line_number, std::int32_t out_of) {
    MyYieldProcess();
    PutInfo(one_text_viewer::LineMessage(item_num, items_count, line_number, out_of), tusp_message);
}

} // namespace kn

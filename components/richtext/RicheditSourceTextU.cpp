/*
 * Shows one source text in a rich edit and colours, greys, trims, steps through or saves it. The
 * text as loaded stays in fsource_txt, and ShowTheText builds the control's content from it, so
 * stripping markup or trimming leaves the stored copy whole. HighlightKWs fills fKW_Positions,
 * which the counting and stepping methods read, so it has to run before GotoNextKW can find a hit.
 * Showing, trimming, greying and highlighting share pass_running_: the public methods test it and
 * hold it through TPassGuard, then call the unguarded helpers TrimControlLines and GreyOut.
 */
#include "components/richtext/RicheditSourceTextU.h"

#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions.h"
#include "genpack1/my_string_functions_lists.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/app_services.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/qt/styled_controls_extra.h"
#include "suite/rtf_writer.h"

#include <QFont>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <climits>

namespace kn {

namespace {

constexpr TColor kSilver = 0xC0C0C0;
// Bits of the shift argument of KeyDown, tested as masks because several modifiers can be down at
// once.
constexpr uint8_t kShiftCtrl = 4;
constexpr uint8_t kShiftAlt = 2;

// Marks a long pass as running for as long as it lasts.
class TPassGuard {
public:
    // Sets the flag without looking at it, so the caller must have seen it false first. A second
    // guard on a flag already set would clear it while the outer pass still ran.
    explicit TPassGuard(bool& running) : running_(running) { running_ = true; }
    TPassGuard(const TPassGuard&) = delete;
    TPassGuard& operator=(const TPassGuard&) = delete;
    ~TPassGuard() { running_ = false; }

private:
    bool& running_;
};

// A key word number below zero cannot match a real one, since key words are numbered from 0.
TRichEditPosition_rec NoPosition() {
    return TRichEditPosition_rec{-999999, -999999, -999999, -999999, -999999};
}

// The control's text with one character per position.
UnicodeString PositionText(const TRichEditBase& edit) {
    // Text() separates lines with CR LF, while a break takes one position in the control. Without
    // the CRs "ab\r\ncd" becomes "ab\ncd", and the index of c is 3, the same as its position.
    UnicodeString text = edit.Text();
    std::erase(text, u'\r');
    return text;
}

} // namespace

// Language 0 is a placeholder until LoadedASourceText sets the real one. The list and the key
// words are created here and live as long as the viewer, so other methods use them without a null
// test.
TSourceTextRichEdit::TSourceTextRichEdit(QWidget* AOwner)
    : TQtRichEdit(AOwner), fBaseFontSize(ApplicationFontSize()),
      fsource_txt(std::make_unique<TKNSourceTextFileStringList>(0)),
      fKWS(std::make_unique<TSimpleSearchlist>(DefaultSimpleSearchSettings())) {
    SetReadOnly(true);
    QTextEdit* edit = Widget();
    edit->setFrameShape(QFrame::Box);
    edit->setLineWidth(4);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SetOnKeyDown([this](uint16_t key, uint8_t shift) { return KeyDown(key, shift); });
}

TSourceTextRichEdit::~TSourceTextRichEdit() = default;

int32_t TSourceTextRichEdit::LineCount() const {
    // A break after the last line ends it and starts no line of its own.
    const QTextDocument* document = Widget()->document();
    if (GetTextLen() == 0)
        return 0;
    // Qt counts a block's separator in its length, so a length of 1 means an empty last paragraph.
    // "a\nb\n" makes three blocks, the last of length 1, and gives 2.
    return document->blockCount() - (document->lastBlock().length() == 1 ? 1 : 0);
}

bool TSourceTextRichEdit::LoadedASourceText(const UnicodeString& filename, uint32_t anLCID,
                                            bool loadingKWsfromText) {
    greyed_out = false;
    fsource_txt->Clear();
    // The control is emptied before the file is opened, so when LoadFromFile raises, no text of
    // the former file is left on show.
    SetText(u"");
    // Must come before LoadFromFile, which picks the code page for 8-bit text from this language.
    fsource_txt->SetLanguage(anLCID);
    fsource_txt->LoadFromFile(filename);
    if (loadingKWsfromText)
        SeparateTextInTwo();
    // A text without lines leaves the control empty and fFilename at its former value; the caller
    // learns of it from the false result.
    if (fsource_txt->Count() > 0) {
        fFilename = filename;
        ShowTheText(fTrimmingLines);
    }
    return fsource_txt->Count() > 0;
}

void TSourceTextRichEdit::SeparateTextInTwo() {
    const UnicodeString whole = fsource_txt->Text();
    const size_t mark = whole.find(u'\uE00A');
    if (mark == UnicodeString::npos)
        return;
    // The mark itself goes with the first part: for a mark at index 2 the key-word section takes
    // units 0 to 2 and the text starts at 3. The copy in whole keeps both parts readable while the
    // list is refilled.
    initial_KW_section_of_text = Trim(std::u16string_view(whole).substr(0, mark + 1));
    fsource_txt->SetText(Trim(std::u16string_view(whole).substr(mark + 1)));
}

// Starts again from fsource_txt each time it runs, so text stripped or trimmed earlier comes back
// when the settings no longer ask for it. New text has no hit colours; HighlightKWs has to be run
// again for them.
void TSourceTextRichEdit::ShowTheText(bool trimming) {
    if (pass_running_)
        return;
    const TPassGuard guard(pass_running_);
    SetRedraw(false);
    if (without_markup)
        SetText(Trim(WithoutMarkup(fsource_txt->Text(), fmarkup_on, fmarkup_off, fmarkup_span)));
    else
        SetText(fsource_txt->Text());
    // The helper is called directly because TrimTheText would find pass_running_ set and return at
    // once.
    if (trimming)
        TrimControlLines(false);
    SetRedraw(true);
}

void TSourceTextRichEdit::SetWithOrWithoutMarkup(bool v) {
    without_markup = v;
    ShowTheText(fTrimmingLines);
}

// Trims what the control shows at the moment, not the stored text, so the next ShowTheText undoes
// it unless fTrimmingLines is set.
void TSourceTextRichEdit::TrimTheText(bool allow_single_blanks) {
    if (pass_running_)
        return;
    const TPassGuard guard(pass_running_);
    SetRedraw(false);
    TrimControlLines(allow_single_blanks);
    SetRedraw(true);
}

// Expects the caller to hold the pass guard and to have switched redrawing off. The text goes back
// through SetText, so colours put on before are not carried over.
void TSourceTextRichEdit::TrimControlLines(bool allow_single_blanks) {
    TStringList lines;
    lines.SetText(Text());
    TrimAStringlist(lines, allow_single_blanks, fProgress, fKeepTrimming);
    UnicodeString text = lines.Text();
    // The list ends every line with CR LF, the last included: "a\r\nb\r\n" is cut from 6 units to
    // 4. The size test keeps an empty list from making the unsigned subtraction wrap round.
    if (text.size() >= 2)
        text.resize(text.size() - 2); // no empty paragraph after the last line
    SetText(text);
}

// Stores the key words and the callback for a later HighlightStoredKWs and colours nothing. keywds
// must not be the stored list itself, which is cleared before the copying.
void TSourceTextRichEdit::SetKWs(const TSimpleSearchlist& keywds, TProgressChangedFunct aProgress) {
    fKWS->Clear();
    fKWS->AddAll(keywds);
    fProgress = aProgress;
}

void TSourceTextRichEdit::DecideWhetherToHighlightNow(const TSimpleSearchlist& keywds,
                                                      TProgressChangedFunct aProg) {
    SetKWs(keywds, aProg);
    // With the default limit of 300, a text of 299 lines is coloured now and one of 300 is left
    // for HighlightStoredKWs.
    if (LineCount() < min_sourceText_auto_highlight_lines)
        HighlightKWs(keywds, aProg);
    if (aProg)
        aProg(0);
}

int32_t TSourceTextRichEdit::HighlightKWs(const TSimpleSearchlist& keywds, TProgressChangedFunct aProgress) {
    // The run yields; a second run started meanwhile would colour over the
    // first and clear its positions, so it is left out.
    if (pass_running_)
        return -1;
    const TPassGuard guard(pass_running_);
    HighestFreqKW = 0;
    busy_highlighting = true;
    // HighlightStoredKWs, HighlightOneKW and RedrawWithSameKWSHighlighted pass the stored list
    // itself. Clearing it before copying would then leave no key words to look for.
    if (&keywds != fKWS.get()) {
        fKWS->Clear();
        fKWS->AddAll(keywds);
    }
    KWToHighlight = -1;
    // Wipes the colours of the former run, so words that are no longer key words do not stay
    // marked.
    RestoreDefaultColours();
    // Lets the colouring code report without testing for a callback. It is a named local so that
    // it lives until the call below returns.
    auto report = [aProgress](int32_t percent) {
        if (aProgress)
            aProgress(percent);
    };
    const int32_t first = RichEdit_ColourAllTheseWordsFirstHitPos(
        *this, header_end, fCorTextoKW, fCorTextoFundoKW, fCorNegativeTextoKW, fCorNegativeTextoFundoKW,
        fEstiloTextoKW, fEstiloNegativeTextoKW, fKWS.get(), &fKW_Positions, TRichEditProgressProc::Of(report),
        busy_highlighting);
    // Without a hit the view goes back to the top. RestoreDefaultColours has also wiped the grey
    // of the tags, so it is put on again through GreyOut, since the guarded method would refuse
    // during this pass.
    if (first < 0) {
        SetSelStart(0);
        if (greyed_out)
            GreyOut(nullptr, nullptr);
        if (aProgress)
            aProgress(0);
    }
    if (fKW_Positions.Count() > 0) {
        int32_t most = 0;
        for (int32_t kw = 0; kw < fKWS->Count(); ++kw) {
            const int32_t hits = CountAndFirstPosOfKWPositions(kw).total_positions;
            // A strict comparison, so the lowest number wins a tie: counts of 3, 5 and 5 choose
            // key word 1.
            if (hits > most) {
                most = hits;
                HighestFreqKW = kw;
            }
        }
        KWToHighlight = HighestFreqKW;
        // One before the first entry, so that the first step forward in GotoNextKW lands on entry
        // 0.
        SelectedHighlight = -1;
    }
    busy_highlighting = false;
    return first;
}

// Replaces the stored key words, so a later HighlightStoredKWs looks for this one word too.
int32_t TSourceTextRichEdit::HighlightOneKW(const UnicodeString& word, TProgressChangedFunct aProgress) {
    fKWS->Clear();
    TSearchContextRec rec;
    rec.mainwd.wd = word;
    rec.mainwd.flags = FlagsFromSW(rec.mainwd.wd);
    fKWS->AddOne(rec);
    return HighlightKWs(*fKWS, aProgress);
}

// Takes a byte offset in the file but a length in characters. The place is worked out from the
// text as read, so it fits while the control shows that text with its markup and untrimmed. The
// word is not added to fKW_Positions, and GotoNextKW does not stop at it.
void TSourceTextRichEdit::HighlightASourceTextWord(int64_t BytePos, int32_t wordlength) {
    RichEdit_ColourASection(*this, fCorTextoKW, fCorTextoFundoKW, fEstiloTextoKW,
                            fsource_txt->RichedCharacterPosition(BytePos), wordlength);
    SetSelLength(0);
}

// Keeps the order of the stored hits and does not leave out negative positions, which GotoNextKW
// skips.
std::vector<int32_t> TSourceTextRichEdit::KeyWordPositionsAsArray() const {
    std::vector<int32_t> positions(static_cast<size_t>(fKW_Positions.Count()));
    for (int32_t i = 0; i < fKW_Positions.Count(); ++i)
        positions[static_cast<size_t>(i)] = fKW_Positions.GetAPositionRec(i).char_pos;
    return positions;
}

// Scans the whole hit list. Hits at 40 and 12 give a count of 2 and a first position of 12;
// without hits the first position stays INT32_MAX, so test the count before using it.
TPositionsAndHitsRec TSourceTextRichEdit::CountAndFirstPosOfKWPositions(int32_t kw_num) const {
    TPositionsAndHitsRec result{0, INT32_MAX};
    for (int32_t i = 0; i < fKW_Positions.Count(); ++i) {
        const TRichEditPosition_rec rec = fKW_Positions.GetAPositionRec(i);
        if (rec.KW_word_number != kw_num)
            continue;
        ++result.total_positions;
        result.first_hit_pos = std::min(result.first_hit_pos, rec.char_pos);
    }
    return result;
}

TRichEditPosition_rec TSourceTextRichEdit::GotoNextKW(bool Previous) {
    const int32_t count = fKW_Positions.Count();
    if (fKWS->Count() == 0 || count == 0 || CountAndFirstPosOfKWPositions(KWToHighlight).total_positions == 0)
        return NoPosition();
    // Bounded, so that a key word whose every position is negative ends the
    // search instead of going round for ever.
    TRichEditPosition_rec result = NoPosition();
    bool found = false;
    for (int32_t step = 0; step < count && !found; ++step) {
        // Walks the list of all key words' hits and passes over those of other words. With 4
        // entries, a step forward from 3 gives 4 and wraps to 0; a step back from 0 gives -1 and
        // wraps to 3.
        SelectedHighlight += Previous ? -1 : 1;
        if (SelectedHighlight < 0)
            SelectedHighlight = count - 1;
        else if (SelectedHighlight >= count)
            SelectedHighlight = 0;
        result = fKW_Positions.GetAPositionRec(SelectedHighlight);
        found = result.KW_word_number == KWToHighlight && result.char_pos >= 0;
    }
    if (!found)
        return NoPosition();
    const UnicodeString text = PositionText(*this);
    const auto before = std::u16string_view(text).substr(0, std::min<size_t>(text.size(), result.char_pos));
    const auto line = static_cast<int32_t>(std::count(before.begin(), before.end(), u'\n'));
    // The index and the total passed here run over the hits of all key words, not just those of
    // KWToHighlight.
    if (fOnLineShowMessage)
        fOnLineShowMessage(this, SelectedHighlight, HighlightsFoundCount(), line, LineCount());
    CentreLineVerticallyInEdit(*this, line);
    RichEdit_ScrollToPOsition(*this, result.char_pos);
    SetSelStart(result.char_pos);
    SetSelLength(1);
    return result;
}

// The guarded way in for callers outside a pass; HighlightKWs already holds the guard and calls
// GreyOut itself.
void TSourceTextRichEdit::GreyOutAnyMarkup(TWhereAreWeEvent OnFoundOne, TProgressChangedFunct aProgress) {
    if (pass_running_)
        return;
    const TPassGuard guard(pass_running_);
    GreyOut(OnFoundOne, aProgress);
}

void TSourceTextRichEdit::GreyOut(TWhereAreWeEvent OnFoundOne, TProgressChangedFunct aProgress) {
    greyed_out = true;
    SetRedraw(false);
    // Clears a stop left by an earlier Stop, which would otherwise end the loop before its first
    // tag.
    global_panic_state = panic_no_panic;
    greying_text = true;
    // One copy serves the whole loop, as colouring changes no characters and the positions stay
    // right.
    const UnicodeString text = PositionText(*this);
    const auto len = static_cast<int32_t>(text.size());
    for (size_t open = text.find(fmarkup_on);
         open != UnicodeString::npos && global_panic_state == panic_no_panic;
         open = text.find(fmarkup_on, open + 1)) {
        const auto here = static_cast<int32_t>(open);
        // The product is taken in 64 bits because a position above 21,474,836 times 100 no longer
        // fits in 32. len cannot be 0 here, as an opener was found.
        if (aProgress)
            aProgress(static_cast<int32_t>(int64_t{here} * 100 / len));
        // Lets Stop run from the message loop; the loop condition sees its change before the next
        // opener.
        MyYieldProcess();
        if (OnFoundOne)
            OnFoundOne(here, len);
        // Only a closer within the span counts, so the search looks no further.
        const size_t reach =
            std::min<size_t>(text.size() - open - 1, static_cast<size_t>(std::max(0, fmarkup_span)));
        // close counts from the character after the opener, hence the 2 added for both marks. In
        // "a<b>c" the opener is at 1 and close is 1, so 3 characters from 1 are greyed. A span of
        // 0 or less finds no closer.
        const size_t close = std::u16string_view(text).substr(open + 1, reach).find(fmarkup_off);
        if (close != std::u16string_view::npos)
            RichEdit_ColourASection(*this, kSilver, fDefTextFundoColour, fEstiloTextoDefault, here,
                                    static_cast<int32_t>(close) + 2);
    }
    greying_text = false;
    SetSelStart(0);
    SetRedraw(true);
    Widget()->viewport()->repaint();
}

void TSourceTextRichEdit::RestoreDefaultColours() {
    SetBackgroundColour(fDefTextFundoColour);
    // Style 0 also takes off the bold of former hits. Grey put on tags goes too, while greyed_out
    // keeps its value so that it can be restored.
    RichEdit_ColourASection(*this, fDefTextColour, fDefTextFundoColour, 0, 0, GetTextLen());
    SetSelStart(0);
}

void TSourceTextRichEdit::RedrawWithSameKWSHighlighted() {
    // The text is copied first because emptying the control drops it along with its formats.
    const UnicodeString text = Text();
    SetText(u"");
    SetText(text);
    HighlightKWs(*fKWS, nullptr);
}

// The background for normal text changes at once; the other values are stored and show when a
// later pass colours text.
void TSourceTextRichEdit::SetColoursEtc(TNormalOrSpecial AsDefault, TColor aTextColour,
                                        TColor aTextBackground, TFontStyles aTextStyle) {
    if (AsDefault == t_normal) {
        SetBackgroundColour(aTextBackground);
        fDefTextFundoColour = aTextBackground;
        fDefTextColour = aTextColour;
        fEstiloTextoDefault = aTextStyle;
    } else {
        fCorTextoKW = aTextColour;
        fCorTextoFundoKW = aTextBackground;
        fEstiloTextoKW = aTextStyle;
    }
}

void TSourceTextRichEdit::SetNegativeColours(TColor aNegTextColour, TColor aNegTextBackground,
                                             TFontStyles aNegTextStyle) {
    fCorNegativeTextoKW = aNegTextColour;
    fCorNegativeTextoFundoKW = aNegTextBackground;
    fEstiloNegativeTextoKW = aNegTextStyle;
}

// Takes text and highlight colours from the style but leaves the negative colours and font styles
// as set. Text already coloured keeps its colours until the next highlighting run.
void TSourceTextRichEdit::SetComponentStyle(TTMSStyleNumber AStyle) {
    fDefTextColour = GetABaseTMSTextColour(AStyle);
    fDefTextFundoColour = GetABaseTMSBackgroundColour(AStyle);
    SetBackgroundColour(fDefTextFundoColour);
    fCorTextoKW = GetABaseTMSHighlightedTextColour(AStyle);
    fCorTextoFundoKW = GetABaseTMSHighlightBackgroundColour(AStyle);
    Widget()->update();
}

void TSourceTextRichEdit::SetFont(const UnicodeString& aname, int32_t asize, int32_t /*apixelsPerinch*/) {
    QFont font = Widget()->font();
    font.setFamily(ToQString(aname));
    font.setPointSize(std::max(1, asize));
    Widget()->setFont(font);
    SetBaseFontSize(asize);
}

// Stores the size without changing the font; CorrectForScreenResolucao scales from it when the
// scaling or the resolution changes.
void TSourceTextRichEdit::SetBaseFontSize(int32_t v) {
    fBaseFontSize = v;
    Widget()->update();
}

// Stores the settings alone; the shown text follows at the next ShowTheText.
void TSourceTextRichEdit::SetMarkupEtc(int32_t aSpan, char16_t aMON, char16_t aMOFF, bool clear_markup) {
    fmarkup_span = aSpan;
    fmarkup_on = aMON;
    fmarkup_off = aMOFF;
    without_markup = clear_markup;
}

// Also turns without_markup off, whatever it was before.
void TSourceTextRichEdit::SetMarkupEtc(int32_t aSpan, char16_t aMON, char16_t aMOFF) {
    SetMarkupEtc(aSpan, aMON, aMOFF, false);
}

void TSourceTextRichEdit::CorrectForScreenResolucao(float& aFontScaling) {
    const int32_t ppi = Widget()->logicalDpiY();
    // The font depends on these two values, so nothing is done when both are as before.
    // current_PPI starts at 0, which lets the first call through.
    if (aFontScaling == currentFontScale && ppi == current_PPI)
        return;
    currentFontScale = aFontScaling;
    current_PPI = ppi;
    QFont font = Widget()->font();
    font.setPointSize(
        std::max<int>(1, static_cast<int>(Round(SpecifiedFontScaled(fBaseFontSize, ppi, aFontScaling)))));
    Widget()->setFont(font);
    Widget()->update();
}

bool TSourceTextRichEdit::SaveAsRTF(const UnicodeString& aFilename, const UnicodeString& anInsertline,
                                    const UnicodeString& Details) {
    const TColor most_frequent = GetABaseTMSTextColour_MOSTFREQUENT(Global_TMSStyle);
    // Each line is put at the top, so the one inserted last stands first: anInsertline, then
    // Details, then the text. They go into the control itself because ColouredRuns reads text and
    // colours from there.
    if (!Details.empty())
        RichEdit_InsertColouredLineAtTop(*this, Details, most_frequent, FontStyleBit(fsBold));
    if (!anInsertline.empty())
        RichEdit_InsertColouredLineAtTop(*this, anInsertline, most_frequent, FontStyleBit(fsBold));
    Widget()->setLineWrapMode(QTextEdit::WidgetWidth);
    return ColouredRuns().SaveToFile(aFilename);
}

std::string TSourceTextRichEdit::RTFDocument() {
    return ColouredRuns().Document();
}

TRtfWriter TSourceTextRichEdit::ColouredRuns() {
    // Each run of one colour is written in that colour.
    const QFont font = Widget()->font();
    TRtfWriter writer(FromQString(font.family()));
    // Qt gives -1 for a font whose size was set in pixels; 10 points stand in for it.
    writer.SetFontSize(font.pointSizeF() > 0 ? font.pointSizeF() : 10);
    const UnicodeString text = PositionText(*this);
    size_t run_start = 0;
    TColor run_colour = text.empty() ? 0 : AttributesAt(0).Color;
    for (size_t i = 1; i <= text.size(); ++i) {
        // Past the last character a colour unlike the current one is made up, so the final run is
        // written by the same branch. For "aabbb" in two colours, i = 2 writes "aa" and i = 5
        // writes "bbb".
        const TColor colour = i < text.size() ? AttributesAt(static_cast<int32_t>(i)).Color : run_colour + 1;
        if (colour == run_colour)
            continue;
        writer.SetColour(run_colour);
        writer.AddText(text.substr(run_start, i - run_start));
        run_start = i;
        run_colour = colour;
    }
    return writer;
}

// Asks running passes to end and returns without waiting. pass_running_ is left alone, since the
// guard of the pass clears it when that pass really ends.
void TSourceTextRichEdit::Stop() {
    busy_highlighting = false;
    greying_text = false;
    fKeepTrimming = false;
    global_panic_state = panic_stop_at_EOF;
}

bool TSourceTextRichEdit::KeyDown(uint16_t key, uint8_t shift) {
    const bool digit = key >= u'0' && key <= u'9';
    const bool ctrl = (shift & kShiftCtrl) != 0;
    const bool alt = (shift & kShiftAlt) != 0;
    // Tested before Ctrl with a digit, so a digit after Ctrl+K goes to fOnCTrl_K even with Ctrl
    // still down. Ctrl+K then 3 passes 3.
    if (digit && fCtrl_K_pressed) {
        fCtrl_K_pressed = false;
        if (fOnCTrl_K)
            fOnCTrl_K(this, key - u'0');
        return true;
    }
    // 0 is left out here, so bookmark 0 can be reported through fOnCTrl_K but not through
    // fOnGoToBookmark.
    if (digit && key != u'0' && ctrl && !alt) {
        if (fOnGoToBookmark)
            fOnGoToBookmark(this, key - u'0');
        return true;
    }
    if (key == u'K') {
        fCtrl_K_pressed = ctrl && !alt;
        return false;
    }
    // Any other key ends the wait for a digit after Ctrl+K.
    fCtrl_K_pressed = false;
    return false;
}

} // namespace kn

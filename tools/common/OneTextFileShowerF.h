// The viewer of one text file, shared by the corpus checker and the file
// utilities: the text read-only with its markup, the search words listed
// on the left with their numbers of hits, their places as lines on a plot
// bar at the right, and a status bar whose "<" and ">" step from hit to hit.
// It highlights words or whole lines shared with another text, greys out
// markup, trims blank lines, reports the hits and saves the view as RTF.
#pragma once

#include "components/richtext/RicheditSourceTextU.h"
#include "components/styledlist/baseTMSStyleable_F.h"
#include "genpack1/Useful_classes.h"
#include "genpack1/basic_types.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/rtl/classes.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/qt/menu_extras.h"
#include "platform/ui/qt/tms_controls.h"
#include "tools/common/OneTextFileShowerF_logic.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kn {

class TPCPLotBar;
class TStyledListbox;

// A word list line's search word (its number in the search-word list) and
// its number of hits.
class TNumberAndTotalHolder : public TObject {
public:
    explicit TNumberAndTotalHolder(const TNumberAndTotalRec& e) : data(e) {}
    TNumberAndTotalRec data;
};

class TFormOneTextFileShower : public TTMSStyleableRepositoryForm {
public:
    explicit TFormOneTextFileShower(TComponent* owner);
    ~TFormOneTextFileShower() override;

    // The name of the file shown, without its folder; also the caption.
    UnicodeString current_short_filename;
    // The status bar of the window that asked for the text (not owned); its
    // stop button follows the viewer's.
    TAdvOfficeStatusBar* PaiStatusBar = nullptr;
    TProgressChangedFunct LoadProgress;
    // After a save, tell the user and offer to open the file.
    bool confirm_RTF_save = true;
    // Lines of another text (the caller's), for "Highlight similarities".
    const TStringList* ComparisonWholeLines = nullptr;

    TAdvOfficeStatusBarControl* AdvOfficeStatusBar1 = nullptr;
    TStyledListbox* StyledListboxKWs = nullptr;
    std::unique_ptr<TSourceTextRichEdit> SourceTextRich;
    TPCPLotBar* PCPLotBar1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* HighlightAll1 = nullptr;
    TMenuItem* HighlightSelected1 = nullptr;
    TMenuItem* SaveAsRTF1 = nullptr;
    TMenuItem* TrimTheText1 = nullptr;
    TMenuItem* GreyOut1 = nullptr;
    TMenuItem* InfoOnScores1 = nullptr;
    TMenuItem* ShowRuler1 = nullptr;
    TMenuItem* HighlightSimilarities1 = nullptr;
    TFileSaveDialog SaveDialog1;

    void DoCreateStuff(TObject* Sender) override;
    void DoActivateStuff(TObject* Sender) override;

    // Loads and shows the file; false (and the window left as it was shown)
    // when it cannot be read.
    bool OpenAndShowAText(const TFileDetails3_string& fname_extra, TAdvOfficeStatusBar* aStatusbar);
    // The lines replace the word list, without values until highlighted.
    void AddStringsToLeftListbox(const UnicodeString& txt);
    void AddStringsToLeftListbox(const TStringList& strs);
    // Each line a search word of its own.
    void AddStringsASKWsAndSeek(const TStringList& strs);
    // The search words the next highlighting uses, in place of the last.
    void SetSearchWords(const TSimpleSearchlist& words);
    // Highlights the search words; the number of highlights.
    std::int32_t HighlightAnyKWS();
    void HighlightOneKW(const UnicodeString& one);
    // Highlights the comparison lines that are whole lines of the text.
    void HighlightSimilarities();
    void GreyOutAnyMarkup();
    void TrimTheText(bool allow_single_blanks);
    UnicodeString InfoOnCurrentText();
    void HighlightAndSaveToRTF(const UnicodeString& aFolder);
    void HighlightAndSaveToRTF(const UnicodeString& aFolder, const UnicodeString& anINsertLine);
    void AutoSaveAsRTF(const UnicodeString& aFilename, const UnicodeString& anINsertLine,
                       const UnicodeString& Details);
    void TryToSaveAsRTF();
    void CopySelectionToClipboard();
    void SetLoadProgress(TProgressChangedFunct aProg) { LoadProgress = aProg; }

    // The search words now (the rich edit's list).
    const TSimpleSearchlist& SearchWords() const { return search_words_; }
    // The holder of word list line i, or none.
    const TNumberAndTotalHolder* WordListHolder(std::int32_t i) const;
    // The value line i shows: its hits, or "" without a holder.
    UnicodeString WordListValueText(std::int32_t i) const;

    // Menu commands and events.
    void HighlightAllClick(TObject* Sender);
    void HighlightSelectedClick(TObject* Sender);
    void SaveAsRTFClick(TObject* Sender);
    void TrimTheTextClick(TObject* Sender);
    void GreyOutClick(TObject* Sender);
    void InfoOnScoresClick(TObject* Sender);
    void ShowRulerClick(TObject* Sender);
    void HighlightSimilaritiesClick(TObject* Sender);
    void WordListClick(TObject* Sender);
    void StatusPanelClick(TObject* Sender, std::int32_t PanelIndex);
    void LineShowMessage(void* Sender, std::int32_t item_num, std::int32_t items_count,
                         std::int32_t line_number, std::int32_t out_of);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void AlignControls();
    bool Progress1(std::int32_t percent);
    bool Progress2(std::int32_t percent);
    void SetStopButtonVisible(bool visible);
    void SetHighlightColours();
    // The words with hits, sorted as the word list shows them.
    std::vector<one_text_viewer::TWordHits> WordsWithHits() const;
    // Search word i as the user typed it.
    UnicodeString TypedInWord(std::int32_t i) const;
    void RebuildWordList();
    void DrawWordListItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
    void ShowHitsOnPlotBar();
    void PutInfo(const UnicodeString& text, TUtilitiesStatusPanels panel);
    void UpdateSimilaritiesCommand();

    TSimpleSearchlist search_words_;
    std::vector<UnicodeString> typed_lines_;
    std::vector<std::optional<TNumberAndTotalHolder>> holders_;
};

} // namespace kn

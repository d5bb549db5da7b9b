// The viewer of one corpus text: read-only, the calling tool's key words
// coloured, tags greyed or removed, blank lines trimmed on request, keyboard
// bookmarks, and stepping from one coloured word to the next. A hit known by
// its byte offset in the file is found among the viewer's characters
// through the text's line list (my_FileStringlists).
#pragma once

#include "components/richtext/my_FileStringlists.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/Useful_classes.h"
#include "genpack1/basic_types.h"
#include "genpack1/rtf_utils.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/qt/rich_edit_qt.h"
#include "suite/rtf_writer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace kn {

using TRichKeyNumberEvent = Delegate<void(TQtRichEdit* sender, int32_t aKeynumber)>;
using TWhereAreWeEvent = Delegate<void(int32_t here, int32_t textlen)>;

class TSourceTextRichEdit : public TQtRichEdit {
public:
    explicit TSourceTextRichEdit(QWidget* AOwner = nullptr);
    ~TSourceTextRichEdit() override;

    // Shows the file's text; with loadingKWsfromText the key-word section
    // at its start is split off first. Whether the text has any line. A file
    // that cannot be opened raises EFOpenError.
    bool LoadedASourceText(const UnicodeString& filename, uint32_t anLCID, bool loadingKWsfromText);
    // Moves the text up to the first U+E00A into initial_KW_section_of_text.
    void SeparateTextInTwo();
    void ShowTheText(bool trimming);
    void SetWithOrWithoutMarkup(bool v);
    void TrimTheText(bool allow_single_blanks);

    void SetKWs(const TSimpleSearchlist& keywds, TProgressChangedFunct aProgress);
    // Colours the key words at once only in a text of fewer lines than
    // min_sourceText_auto_highlight_lines.
    void DecideWhetherToHighlightNow(const TSimpleSearchlist& keywds, TProgressChangedFunct aProg);
    // The position of the first hit, or -1. Showing, trimming, colouring
    // and greying yield to the message loop; one of them asked for from
    // there while another runs does nothing (HighlightKWs gives -1).
    int32_t HighlightKWs(const TSimpleSearchlist& keywds, TProgressChangedFunct aProgress);
    // HighlightKWs with the key words last set.
    int32_t HighlightStoredKWs() { return HighlightKWs(*fKWS, fProgress); }
    int32_t HighlightOneKW(const UnicodeString& word, TProgressChangedFunct aProgress);
    void HighlightASourceTextWord(int64_t BytePos, int32_t wordlength);
    int32_t HighlightsFoundCount() const { return fKW_Positions.Count(); }
    TRichEditPosition_rec GetAHighlightPosition(int32_t i) const { return fKW_Positions.GetAPositionRec(i); }
    std::vector<int32_t> KeyWordPositionsAsArray() const;
    TPositionsAndHitsRec CountAndFirstPosOfKWPositions(int32_t kw_num) const;
    // Selects the next (or previous) hit of key word KWToHighlight, wrapping
    // round. Without one, every field of the result is -999999.
    TRichEditPosition_rec GotoNextKW(bool Previous);
    void GreyOutAnyMarkup(TWhereAreWeEvent OnFoundOne, TProgressChangedFunct aProgress);
    void RestoreDefaultColours();
    void RedrawWithSameKWSHighlighted();

    void SetColoursEtc(TNormalOrSpecial AsDefault, TColor aTextColour, TColor aTextBackground,
                       TFontStyles aTextStyle);
    void SetNegativeColours(TColor aNegTextColour, TColor aNegTextBackground, TFontStyles aNegTextStyle);
    void SetComponentStyle(TTMSStyleNumber AStyle);
    // apixelsPerinch is not used.
    void SetFont(const UnicodeString& aname, int32_t asize, int32_t apixelsPerinch);
    void SetBaseFontSize(int32_t v);
    void SetMarkupEtc(int32_t aSpan, char16_t aMON, char16_t aMOFF, bool clear_markup);
    void SetMarkupEtc(int32_t aSpan, char16_t aMON, char16_t aMOFF);
    void CorrectForScreenResolucao(float& aFontScaling);
    // Saves the text as RTF, with Details and then anInsertline (when not
    // empty) above it in the most-frequent colour, bold. False when the file
    // cannot be written.
    bool SaveAsRTF(const UnicodeString& aFilename, const UnicodeString& anInsertline,
                   const UnicodeString& Details);
    // The text as an RTF document, as SaveAsRTF writes it without lines
    // above it.
    std::string RTFDocument();
    void Stop();

    // The number of lines the control holds.
    int32_t LineCount() const;
    const TKNSourceTextFileStringList& SourceText() const { return *fsource_txt; }
    const UnicodeString& SourceTextFilename() const { return fFilename; }

    TProgressChangedFunct fProgress;
    char16_t fmarkup_on = u'<';
    char16_t fmarkup_off = u'>';
    int32_t fmarkup_span = 500;
    int32_t fBaseFontSize;
    bool fKeepTrimming = false;
    bool without_markup = false;
    bool fTrimmingLines = false;

    TColor fDefTextColour = 0x000000;
    TColor fDefTextFundoColour = 0xFFFFFF;
    TColor fCorTextoKW = 0x000000;
    TColor fCorTextoFundoKW = 0xFFFFFF;
    TColor fCorNegativeTextoKW = 0x000000;
    TColor fCorNegativeTextoFundoKW = 0xFFFFFF;
    TFontStyles fEstiloTextoDefault = 0;
    TFontStyles fEstiloTextoKW = FontStyleBit(fsBold);
    TFontStyles fEstiloNegativeTextoKW = 0;

    TLineShowMessageEvent fOnLineShowMessage;
    TRichKeyNumberEvent fOnCTrl_K;
    TRichKeyNumberEvent fOnGoToBookmark;
    bool fCtrl_K_pressed = false;

    UnicodeString initial_KW_section_of_text;
    bool greyed_out = false;
    bool greying_text = false;
    bool busy_highlighting = false;
    const UnicodeString header_end;
    int32_t current_PPI = 0;
    float currentFontScale = 0;
    int32_t KWToHighlight = -1;
    int32_t HighestFreqKW = 0;
    int32_t SelectedHighlight = -1;
    int32_t min_sourceText_auto_highlight_lines = 300;

private:
    bool KeyDown(uint16_t key, uint8_t shift);
    void GreyOut(TWhereAreWeEvent OnFoundOne, TProgressChangedFunct aProgress);
    // The control's lines to a list and back, inside one update.
    void TrimControlLines(bool allow_single_blanks);
    TRtfWriter ColouredRuns();

    UnicodeString fFilename;
    std::unique_ptr<TKNSourceTextFileStringList> fsource_txt;
    std::unique_ptr<TSimpleSearchlist> fKWS;
    TRicheditPositions fKW_Positions;
    // A colouring, greying, showing or trimming pass is running: they yield
    // to the message loop, and one started from there is left out.
    bool pass_running_ = false;
};

} // namespace kn

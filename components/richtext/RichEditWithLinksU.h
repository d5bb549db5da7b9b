// A rich edit for help-like and report texts: it marks links and e-mail
// addresses, tells its owner of a double click on a link, formats the word
// at the caret or the selection in one call, appends link and bullet lines
// and prints its whole text with a header.
//
// A link is only reported: an owner that opens one does so through
// TryToVisit (genpack3/file_editing.h), which opens http and https
// addresses only.
#pragma once

#include "genpack1/basic_types.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/qt/rich_edit_qt.h"

#include <cstdint>

class QWidget;

namespace kn {

struct TRtfDocument;

using TLinkClicked =
    Delegate<void(void* Sender, int32_t cpMin, int32_t cpMax, const UnicodeString& lpstrText)>;

class TRichEditWithLinks : public TQtRichEdit {
public:
    // With automatic link detection on.
    explicit TRichEditWithLinks(QWidget* AOwner = nullptr);

    // Underlined blue link (on), or plain text in the control's font colour
    // (off), on the selection (Scope 1) or the word at the caret (Scope 3).
    int32_t SetItHyperlink(bool Value, int32_t Scope);
    int32_t SetSelectionHyperlink(bool Hyperlink) { return SetItHyperlink(Hyperlink, SCF_SELECTION); }
    // The face name is cut to 31 characters.
    int32_t fSetWordOrSelFontName(const UnicodeString& Name, int32_t Scope);
    int32_t SetWordOrSelColour(TColor AColour, bool IsText, int32_t Scope);
    int32_t SetWordOrSelFontStyle(bool Value, TFontStyle Style, int32_t Scope);

    // The same on the word at the caret, or the selection.
    int32_t SetWordOrSelBold(bool IsBold) { return SetWordOrSelFontStyle(IsBold, fsBold, kWordOrSelection); }
    int32_t SetWordOrSelItalics(bool IsItalics) {
        return SetWordOrSelFontStyle(IsItalics, fsItalic, kWordOrSelection);
    }
    int32_t SetWordOrSelUnderlined(bool IsUnderline) {
        return SetWordOrSelFontStyle(IsUnderline, fsUnderline, kWordOrSelection);
    }
    int32_t SetWordOrSelHyper(bool IsHyperlink) { return SetItHyperlink(IsHyperlink, kWordOrSelection); }
    int32_t SetWordOrSelTextColour(TColor AColour) {
        return SetWordOrSelColour(AColour, true, kWordOrSelection);
    }
    int32_t SetWordOrSelBackgroundColour(TColor AColour) {
        return SetWordOrSelColour(AColour, false, kWordOrSelection);
    }
    int32_t SetWordOrSelFontname(const UnicodeString& AName) {
        return fSetWordOrSelFontName(AName, kWordOrSelection);
    }

    // Prints the whole text on the current printer within 1-inch margins,
    // PrintHeader above the first page's text.
    void Print(const UnicodeString& Caption);
    // Marks each run around an "@" as a link: leftwards up to a space, a
    // control character or "<", rightwards up to one of those or ">".
    void FindAndSelectMailtos();
    // The control shows the document read by the suite's RTF reader: its
    // text with bold, italic, underline, colours, fonts and sizes, and each
    // field link as a link whose double click hands the field's target.
    void ShowRtfDocument(const TRtfDocument& Document);
    // Reads the RTF file and shows it; false (and an empty control) when
    // the file cannot be read.
    bool LoadRtfFile(const UnicodeString& FileName);
    void AddAndSetHyperlink(const UnicodeString& s);
    // Appends s as a bulleted line.
    void AddBulleted(const UnicodeString& s);
    // While shown: takes the focus and puts the caret at the start.
    void ScrollToTop();

    TLinkClicked OnHyperlinkClicked;
    UnicodeString PrintHeader;

private:
    static constexpr int32_t kWordOrSelection = SCF_WORD | SCF_SELECTION;
    // A new last line (the first line of an empty control).
    void AppendLine(const UnicodeString& s);
};

} // namespace kn

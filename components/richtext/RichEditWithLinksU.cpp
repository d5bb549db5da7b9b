/*
 * Formats, fills, searches and prints the text of a rich edit control. The formatting calls each
 * fill one character format, whose mask names the attributes to change, and hand it with the scope
 * to SetCharFormat, whose result they return. The search for addresses reuses that path: it
 * selects each address and then calls SetItHyperlink, so it moves the control's selection. RTF
 * text goes another way, run by run through a cursor into the widget's Qt document. Double clicks
 * on links come from the base class and are passed on to the owner's handler.
 */
#include "components/richtext/RichEditWithLinksU.h"

#include "genpack1/Print_utilities.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/qt_text.h"
#include "suite/rtf_reader.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>

namespace kn {

namespace {

constexpr TColor kLinkBlue = 0xFF0000; // red 0, green 0, blue 255
constexpr size_t kFaceNameLength = 31;

bool EndsAnAddress(char16_t c, char16_t bracket) {
    return c <= u' ' || c == bracket;
}

} // namespace

TRichEditWithLinks::TRichEditWithLinks(QWidget* AOwner) : TQtRichEdit(AOwner) {
    SetAutoUrlDetect(true);
    SetOnLinkDoubleClick([this](int32_t start, int32_t end, const UnicodeString& text) {
        // Tested at each double click, so the owner may set or clear its handler at any time after
        // construction.
        if (OnHyperlinkClicked)
            OnHyperlinkClicked(this, start, end, text);
    });
}

void TRichEditWithLinks::ShowRtfDocument(const TRtfDocument& Document) {
    QTextEdit* edit = Widget();
    edit->clear();
    QTextCursor cursor(edit->document());
    for (const TRtfRun& run : Document.runs) {
        QTextCharFormat format;
        format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(run.italic);
        format.setFontUnderline(run.underline || !run.link.empty());
        if (!run.font.empty())
            format.setFontFamilies({ToQString(run.font)});
        if (run.size > 0)
            format.setFontPointSize(run.size);
        // A link is blue even when its run has a colour of its own.
        if (!run.link.empty()) {
            format.setAnchor(true);
            format.setAnchorHref(ToQString(run.link));
            format.setForeground(QColor(0, 0, 255));
        } else if (run.has_colour) {
            // Run colours hold red in the high byte, unlike TColor, where 0xFF0000 is blue.
            format.setForeground(
                QColor((run.colour >> 16) & 0xFF, (run.colour >> 8) & 0xFF, run.colour & 0xFF));
        }
        std::size_t start = 0;
        // Each line feed becomes a new block: "a\n\nb" gives "a", an empty block and "b". The <=
        // lets text that ends in a line feed make a last pass, which finds nothing and leaves the
        // loop.
        while (start <= run.text.size()) {
            const std::size_t end = run.text.find(u'\n', start);
            const std::size_t stop = end == UnicodeString::npos ? run.text.size() : end;
            if (stop > start)
                cursor.insertText(ToQString(run.text.substr(start, stop - start)), format);
            if (end == UnicodeString::npos)
                break;
            cursor.insertBlock();
            start = end + 1;
        }
    }
    edit->moveCursor(QTextCursor::Start);
}

bool TRichEditWithLinks::LoadRtfFile(const UnicodeString& FileName) {
    if (!FileExists(FileName)) {
        // Clears what an earlier document left on view.
        Widget()->clear();
        return false;
    }
    ShowRtfDocument(TRtfReader().ReadFile(FileName));
    return true;
}

int32_t TRichEditWithLinks::SetItHyperlink(bool Value, int32_t Scope) {
    TRichCharFormat format;
    format.dwMask = CFM_COLOR | CFM_UNDERLINE | CFM_LINK;
    if (Value) {
        format.dwEffects = CFE_UNDERLINE | CFE_LINK;
        format.crTextColor = kLinkBlue;
    } else {
        // The underline and link bits stay in the mask but not in the effects, which is what
        // switches them off.
        format.crTextColor = FontColour();
    }
    return SetCharFormat(format, Scope);
}

int32_t TRichEditWithLinks::fSetWordOrSelFontName(const UnicodeString& Name, int32_t Scope) {
    TRichCharFormat format;
    format.dwMask = CFM_FACE;
    std::copy_n(Name.begin(), std::min(Name.size(), kFaceNameLength), format.szFaceName);
    return SetCharFormat(format, Scope);
}

int32_t TRichEditWithLinks::SetWordOrSelColour(TColor AColour, bool IsText, int32_t Scope) {
    TRichCharFormat format;
    if (IsText) {
        format.dwMask = CFM_COLOR;
        format.crTextColor = AColour;
    } else {
        format.dwMask = CFM_BACKCOLOR;
        format.crBackColor = AColour;
    }
    return SetCharFormat(format, Scope);
}

int32_t TRichEditWithLinks::SetWordOrSelFontStyle(bool Value, TFontStyle Style, int32_t Scope) {
    // Indexed by TFontStyle, so the order must stay bold, italic, underline, strikeout. For these
    // four the mask bit and the effect bit have the same value.
    static constexpr uint32_t kBits[] = {CFM_BOLD, CFM_ITALIC, CFM_UNDERLINE, CFM_STRIKEOUT};
    TRichCharFormat format;
    format.dwMask = kBits[Style];
    if (Value)
        format.dwEffects = kBits[Style];
    return SetCharFormat(format, Scope);
}

void TRichEditWithLinks::Print(const UnicodeString& Caption) {
    TPrinterOrganiser organiser;
    organiser.GetCurrentPrinterInfo();
    organiser.SetUnits(sm_inches);
    TPrintMarginInches margins;
    margins.fill(1.0F);
    // Must come before the job is filled, which copies the print area from the organiser.
    organiser.SetPrinterSizesToMargins(margins, sm_inches);
    TRichEditPrintJob job;
    job.Title = Caption;
    job.Header = PrintHeader;
    job.PageRect = organiser.prec.print_to_area;
    job.DotsPerInch = organiser.prec.DotsPerInch;
    PrintDocument(job);
}

void TRichEditWithLinks::FindAndSelectMailtos() {
    SetRedraw(false);
    UnicodeString text = Text();
    // Offsets in this text serve as selection positions, where a line break counts as one
    // character.
    std::erase(text, u'\r');
    const size_t length = text.size();
    // In "see <a@b> now" the "@" is at 6, the scan stops at start 5 and end 8, and three
    // characters are marked. The search goes on at 9, past the bracket.
    for (size_t at = text.find(u'@'); at != UnicodeString::npos; at = text.find(u'@', at)) {
        size_t start = at;
        while (start > 0 && !EndsAnAddress(text[start - 1], u'<'))
            --start;
        size_t end = at + 1;
        while (end < length && !EndsAnAddress(text[end], u'>'))
            ++end;
        SetSelStart(static_cast<int32_t>(start));
        SetSelLength(static_cast<int32_t>(end - start));
        SetItHyperlink(true, SCF_SELECTION);
        at = end + 1;
        if (at >= length)
            break;
    }
    SetRedraw(true);
}

void TRichEditWithLinks::AppendLine(const UnicodeString& s) {
    SetSelStart(GetTextLen());
    SetSelText(GetTextLen() == 0 ? s : u"\n" + s);
}

void TRichEditWithLinks::AddAndSetHyperlink(const UnicodeString& s) {
    SetSelStart(GetTextLen());
    SetSelLength(1);
    SetSelText(s);
    SetItHyperlink(true, SCF_SELECTION);
    // Once the control holds text, an empty string adds just a line break, so later text starts
    // below the link.
    AppendLine(UnicodeString());
}

void TRichEditWithLinks::AddBulleted(const UnicodeString& s) {
    AppendLine(s);
    SetSelLength(1);
    SetSelBullet(true);
}

void TRichEditWithLinks::ScrollToTop() {
    if (!Showing())
        return;
    Widget()->setFocus();
    SetSelStart(0);
}

} // namespace kn

#include "genpack1/rtf_utils.h"

#include "genpack1/my_ruZadav.h"
#include "platform/rtl/character.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <cstdlib>

namespace kn {

namespace {

UnicodeString WithoutCarriageReturns(UnicodeString s) {
    std::erase(s, u'\r');
    return s;
}

// One word of a search item, as the colouring looks for it.
struct TSought {
    UnicodeString word;
    bool left_bounded = false;
    bool right_bounded = false;
    bool WholeWord() const { return left_bounded && right_bounded; }
};

TSought Sought(const TWordAndSearchFlags& w) {
    return TSought{WithoutCarriageReturns(w.wd), w.flags.Contains(myLeftBounded),
                   w.flags.Contains(myRightBounded)};
}

// The walk over the control's text for one run of the colouring, finding as
// the control's FindText does. The text without carriage returns has the
// control's positions.
class TColourRun {
public:
    explicit TColourRun(TRichEditBase& edit)
        : text_(WithoutCarriageReturns(edit.Text())), upper_(AnsiUpperCase(text_)) {}

    int32_t Length() const { return static_cast<int32_t>(text_.size()); }

    // The next occurrence of the word from `from` on, or -1. A whole-word
    // search keeps no word character beside the hit; otherwise a letter right beside the hit
    // on a bounded side rejects it, and `rejected` is set.
    int32_t Find(const TSought& s, int32_t from, int32_t limit, bool& rejected) const {
        rejected = false;
        const TSearchTypes options = s.WholeWord() ? SearchTypeBit(stWholeWord) : TSearchTypes(0);
        const int32_t hit = FindTextIn(text_, upper_, s.word, from, limit - from, options);
        if (hit < 0 || s.WholeWord())
            return hit;
        const int32_t after = hit + static_cast<int32_t>(s.word.size());
        if (s.left_bounded && hit > 0 && IsLetter(text_[static_cast<size_t>(hit - 1)]))
            rejected = true;
        if (s.right_bounded && after < Length() && IsLetter(text_[static_cast<size_t>(after)]))
            rejected = true;
        return hit;
    }

    // The context word nearest the start of the span before the hit that
    // begins at or before the hit; -1 when there is none.
    int32_t FindContext(const TSought& context, int32_t hit, int32_t span) const {
        const int32_t limit = std::min(Length(), hit + static_cast<int32_t>(context.word.size()));
        for (int32_t from = std::max(0, hit - span); from <= hit;) {
            bool rejected = false;
            const int32_t found = Find(context, from, limit, rejected);
            if (found < 0 || found > hit)
                return -1;
            if (!rejected)
                return found;
            from = found + 1;
        }
        return -1;
    }

private:
    // Taken once: the control's text does not change while it is coloured.
    const UnicodeString text_;
    const UnicodeString upper_;
};

} // namespace

int32_t TRicheditPositions::AddOne(const TRichEditPosition_rec& rec) {
    return T5LongintList::AddOne(
        T5_longint_rec{rec.char_pos, rec.word1_len, rec.KW_word_number, rec.word2_where, rec.word2_len});
}

TRichEditPosition_rec TRicheditPositions::GetAPositionRec(int32_t i) const {
    const T5_longint_rec r = T5LongintList::GetAValue(i);
    return TRichEditPosition_rec{r.long0, r.long1, r.long2, r.long3, r.long4};
}

void TRicheditPositions::SetAPositionRec(int32_t i, const TRichEditPosition_rec& rec) {
    T5LongintList::SetAValue(
        i, T5_longint_rec{rec.char_pos, rec.word1_len, rec.KW_word_number, rec.word2_where, rec.word2_len});
}

void RichEdit_ColourASection(TRichEditBase& E, TColor text_colour, TColor background, TFontStyles style,
                             int32_t start, int32_t length) {
    E.SetSelStart(start);
    E.SetSelLength(length);
    E.SetSelAttributes(TRichEditAttributes{text_colour, background, style}, CFM_STYLE | CFM_COLOR);
    RichEdit_SetSelBackgroundColour(E, background);
}

void RichEdit_SetSelBackgroundColour(TRichEditBase& E, TColor colour) {
    TRichEditAttributes attributes;
    attributes.BackColor = colour;
    E.SetSelAttributes(attributes, CFM_BACKCOLOR);
}

// The caret goes to the top before the format is set, so that the format is
// the one the inserted line takes, whatever was selected before.
void RichEdit_InsertColouredLineAtTop(TRichEditBase& E, const UnicodeString& text, TColor colour,
                                      TFontStyles style) {
    E.SetSelStart(0);
    E.SetSelLength(0);
    TRichEditAttributes attributes;
    attributes.Color = colour;
    attributes.Style = style;
    E.SetSelAttributes(attributes, CFM_COLOR | CFM_STYLE);
    E.SetSelText(text + u"\r\n");
}

void SetRicheditMargins(TRichEditBase& E, int32_t left, int32_t right) {
    E.SetMargins(left & 0xFFFF, right & 0xFFFF);
}

void RichEdit_ScrollToPOsition(TRichEditBase& E, int32_t position) {
    if (position < 0 || !E.Showing())
        return;
    E.SetSelStart(position);
    E.SetSelLength(0);
    E.ScrollCaret();
}

void CentreLineVerticallyInEdit(TRichEditBase& E, int32_t line) {
    const int32_t font_height = std::abs(E.FontHeight());
    const int64_t visible = font_height == 0 ? 0 : Round(static_cast<double>(E.ClientHeight()) / font_height);
    int32_t top = line;
    if (visible > 1) {
        const int64_t half = Round(static_cast<double>(visible) / 2);
        top = static_cast<int32_t>(std::max<int64_t>(0, line - half + 1));
    }
    const int32_t first = E.FirstVisibleLine();
    if (first != top)
        E.LineScroll(top - first);
}

int32_t RichEdit_ColourAllTheseWordsFirstHitPos(TRichEditBase& E, const UnicodeString& W, TColor c1,
                                                TColor c2, TColor c3, TColor c4, TFontStyles s1,
                                                TFontStyles /*s2*/, const TSimpleSearchlist* list,
                                                TRicheditPositions* positions, TRichEditProgressProc progress,
                                                bool& busy) {
    busy = true;
    // A caller waiting for busy to fall would wait for ever if it stayed set.
    if (list == nullptr || list->Count() == 0 || positions == nullptr) {
        busy = false;
        return -1;
    }
    positions->Clear();
    const TColourRun run(E);
    E.SetRedraw(false);
    const int32_t length = run.Length();
    const int32_t first_word = W.empty() ? -1 : E.FindText(W, 0, length, SearchTypeBit(stWholeWord));
    int32_t earliest = length;
    const int32_t count = list->Count();
    for (int32_t i = 0; i < count; ++i) {
        if (!busy) {
            E.SetRedraw(true);
            return -1;
        }
        if (progress)
            progress(i * 100 / count);
        MyYieldProcess();
        const TSearchContextRec item = list->GetASearchRec(i);
        const TSought main = Sought(item.mainwd);
        const TSought context = Sought(item.context_words[0]);
        const bool avoid = item.mainwd.flags.Contains(mySW_To_Avoid);
        const int32_t main_length = static_cast<int32_t>(main.word.size());
        for (int32_t from = std::max(0, first_word + 1); from < length && main_length > 0;) {
            MyYieldProcess();
            bool rejected = false;
            const int32_t hit = run.Find(main, from, length, rejected);
            if (hit < 0)
                break;
            from = hit + main_length;
            if (rejected)
                continue;
            int32_t context_at = -1;
            if (!context.word.empty()) {
                context_at = run.FindContext(context, hit, item.context_seek_span);
                if (context_at < 0) {
                    from = hit + 1;
                    continue;
                }
            }
            const int32_t context_length = context_at < 0 ? 0 : static_cast<int32_t>(context.word.size());
            positions->AddOne(TRichEditPosition_rec{hit, main_length, i, context_at, context_length});
            if (hit > first_word)
                earliest = std::min(earliest, hit);
            RichEdit_ColourASection(E, avoid ? c3 : c1, avoid ? c4 : c2, s1, hit, main_length);
            if (context_at >= 0)
                RichEdit_ColourASection(E, avoid ? c3 : c1, avoid ? c4 : c2, s1, context_at, context_length);
        }
    }
    int32_t result = -1;
    for (int32_t k = 0; k < positions->Count() && result < 0; ++k)
        if (positions->GetAPositionRec(k).char_pos == earliest)
            result = earliest;
    busy = false;
    E.SetRedraw(true);
    MyYieldProcess();
    if (result >= 0)
        RichEdit_ScrollToPOsition(E, result);
    MyYieldProcess();
    return result;
}

} // namespace kn

// Colouring and scrolling in a rich-edit control: a coloured stretch of text,
// a coloured first line, margins, a position or a line brought into view,
// and every hit of a list of search words (with optional context words)
// coloured, with a record of where each hit lies.
//
// The control is the platform's rich edit (platform/ui/rich_edit.h), whose
// positions count a line break as one character.
#pragma once

#include "genpack1/Useful_classes.h"
#include "genpack1/basic_types.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/rich_edit.h"

#include <cstddef>
#include <cstdint>

namespace kn {

// One coloured hit.
struct TRichEditPosition_rec {
    int32_t char_pos;       // the search word's position in the control's text
    int32_t word1_len;      // its length
    int32_t KW_word_number; // the index of its item in the search list
    int32_t word2_where;    // the context word's position, -1 when none
    int32_t word2_len;      // the context word's length
};
static_assert(sizeof(TRichEditPosition_rec) == 20 && offsetof(TRichEditPosition_rec, word2_len) == 16);

class TRicheditPositions : public T5LongintList {
public:
    int32_t AddOne(const TRichEditPosition_rec& rec);
    // Every field -999999 for a bad index.
    TRichEditPosition_rec GetAPositionRec(int32_t i) const;
    void SetAPositionRec(int32_t i, const TRichEditPosition_rec& rec);
};

// Called with the percentage of the search list done.
using TRichEditProgressProc = Delegate<void(int32_t percent)>;

// Selects the stretch, sets its font style and colour, then its background.
void RichEdit_ColourASection(TRichEditBase& E, TColor text_colour, TColor background, TFontStyles style,
                             int32_t start, int32_t length);
// The background colour of the selection, and nothing else.
void RichEdit_SetSelBackgroundColour(TRichEditBase& E, TColor colour);
// Inserts the text as the first line, in the colour and style.
void RichEdit_InsertColouredLineAtTop(TRichEditBase& E, const UnicodeString& text, TColor colour,
                                      TFontStyles style);
void SetRicheditMargins(TRichEditBase& E, int32_t left, int32_t right);
// For a position of 0 or more, while the control is shown: the caret goes
// there and into view.
void RichEdit_ScrollToPOsition(TRichEditBase& E, int32_t position);
// Scrolls so that the line stands near the middle of the view.
void CentreLineVerticallyInEdit(TRichEditBase& E, int32_t line);

// Colours every hit of every item of the list after the whole word W (from
// the start when W is empty or absent): in c1 on c2, or c3 on c4 for an item
// to avoid, in style s1 (s2 is accepted and not used). Records each hit in
// positions and returns the first hit's position, or -1. The caller stops
// the run by setting busy to false (the result is then -1); busy is false
// on every way out, and the control always redraws again.
int32_t RichEdit_ColourAllTheseWordsFirstHitPos(TRichEditBase& E, const UnicodeString& W, TColor c1,
                                                TColor c2, TColor c3, TColor c4, TFontStyles s1,
                                                TFontStyles s2, const TSimpleSearchlist* list,
                                                TRicheditPositions* positions, TRichEditProgressProc progress,
                                                bool& busy);

} // namespace kn

/*
 * Turns the lines of a string list into the cells of a two-column viewer and sorts those lines.
 * The lines themselves stay whole: a cell is worked out each time it is asked for, so sorting the
 * list is enough to reorder both columns. Print requests go to one stored hook, or to the run log
 * while none is set.
 */
#include "core/shell/lemma_showerU.h"

#include "genpack1/Useful_classes_stringlist_sorts.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_string_functions_lists.h"
#include "genpack1/my_string_functions_numbers.h"
#include "platform/rtl/sysutils.h"

namespace kn {

namespace {

TPreviewAndPrintTextHook& PrintHook() {
    static TPreviewAndPrintTextHook hook;
    return hook;
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

UnicodeString TrimmedBlanks(std::u16string_view text) {
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return UnicodeString(text.substr(first, last - first));
}

} // namespace

TStringColourAndAlignment LemmaShowerCell(const TStringList& lines, TStringParseTreatment treatment,
                                          int32_t c, int32_t r, TColor text_colour) {
    TStringColourAndAlignment cell;
    cell.colour = static_cast<int32_t>(text_colour);
    if (r < 0 || r >= lines.Count())
        return cell;
    const UnicodeString& line = lines[r];
    UnicodeString first = line, second;
    if (treatment == spt_object_integers) {
        // The object slot holds the integer itself, not a pointer to one, so it is cast back and
        // never dereferenced.
        second = IntToStr(static_cast<int32_t>(reinterpret_cast<intptr_t>(lines.Objects(r))));
    } else if (treatment == spt_tab_delineated) {
        const size_t tab = line.find(u'\t');
        // Only the first tab divides: "go", tab, " 12 " gives "go" and "12", and a line without a
        // tab leaves the second column empty.
        if (tab != UnicodeString::npos) {
            first = line.substr(0, tab);
            second = TrimmedBlanks(std::u16string_view(line).substr(tab + 1));
        }
    }
    if (c == 0) {
        cell.str = first;
        // This relies on the order of the enum: kinds up to at_float align right as numbers, later
        // ones left.
        cell.alignment = IsANumber(line) > at_float ? al_left : al_right;
    } else {
        cell.str = second;
        cell.alignment = al_right;
    }
    return cell;
}

void SortLemmaShowerLines(TStringList& lines, int32_t column, bool ascending) {
    SetSortDescendingAndSort(!ascending, lines, column == 0 ? &SListSortOn_Strings : &StringListCompare_Freq);
}

void SetPreviewAndPrintTextHook(TPreviewAndPrintTextHook hook) {
    PrintHook() = std::move(hook);
}

void PreviewAndPrintText(const UnicodeString& title, const UnicodeString& text) {
    if (PrintHook())
        PrintHook()(title, text);
    else
        AddToLogFile(u"no print preview for " + title);
}

} // namespace kn

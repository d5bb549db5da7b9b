// The file-type filter box of the suite's progress-and-filter package: a
// combo box whose entries are made from a filter string of
// "description|mask" pairs, such as
//   "All files (*.*)|*.*|Text files (*.txt)|*.txt".
// Each entry answers its file mask.
#pragma once

#include "platform/ui/qt/std_controls.h"

namespace kn {

class TmyAdvFilterCombo : public TComboControl {
    Q_OBJECT
    Q_PROPERTY(kn::UnicodeString Filter READ Filter WRITE SetFilter)
public:
    explicit TmyAdvFilterCombo(TComponent* owner) : TComboControl(owner) {}

    const UnicodeString& Filter() const { return filter_; }
    void SetFilter(std::u16string_view filter) { filter_ = filter; }
    // Replaces the entries by the filter's descriptions and chooses the
    // first.
    void BuildList();
    // The file mask of entry n: the mask paired with its description in
    // the filter, else the text between the entry's last parentheses, else
    // the entry itself; empty for a bad index.
    UnicodeString GetAFileMask(int n) const;
    // The mask of the chosen entry, or of the text when none is chosen.
    UnicodeString GetCurrentFileMask() const;
    // Adds the text as the last entry and chooses it.
    void InsertLastText(std::u16string_view text);

private:
    UnicodeString MaskOfText(std::u16string_view text) const;

    UnicodeString filter_;
};

} // namespace kn

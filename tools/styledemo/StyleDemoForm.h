// The demo's form: a styleable form holding one of each styled control, so
// that its look in every style can be judged from screenshots.
#pragma once

#include "components/styledlist/My_StyledTMSComponents_lists.h"
#include "components/styledlist/My_TMSAdvOfficePagerU.h"
#include "components/styledlist/baseTMSStyleable_F.h"

namespace kn::styledemo {

// A point of the form's client area that no control covers.
inline constexpr int kBareX = 630;
inline constexpr int kBareY = 400;

class TStyleDemoForm : public TTMSStyleableRepositoryForm {
public:
    TStyleDemoForm();
    void MudancaDeEstilo(TObject* Sender) override;
    // How many times the style was applied.
    int StyleChanges() const { return style_changes_; }

private:
    void BuildLists();
    void BuildOthers();
    void GetNodeText(TObject* Sender, TAdvTreeViewNode* node, int column, TAdvTreeViewNodeTextMode mode,
                     UnicodeString& text);

    TStyledListbox* list_ = nullptr;
    TMyAdvTreeView* tree_ = nullptr;
    TMyAdvListView* view_ = nullptr;
    TCustomControl* cell_ = nullptr;
    int style_changes_ = 0;
};

} // namespace kn::styledemo

// The "Breakdown" dialog: counts the rows of a result list that match each
// of the searches typed, broken down by the values of a second column and
// summed over a third. The counting is the owner's routine.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "genpack1/search_engines_do.h"
#include "platform/ui/qt/styled_controls_extra.h"
#include "platform/ui/qt/tms_controls.h"

#include <functional>
#include <vector>

namespace kn {

class TKNBaseLemmaMatchCapableList;

using TSummaryStatsFunct =
    std::function<void(TKNBaseLemmaMatchCapableList& list, bool cumulative_on, TSummaryArrays& arrays,
                       const std::vector<UnicodeString>& searches, std::int32_t breakdown_column,
                       std::int32_t cumulative_column, std::int32_t search_column, bool breakdown_on)>;

class TFormBreakdown : public TTMSStyleableRepositoryForm {
public:
    explicit TFormBreakdown(TComponent* owner);

    TGroupBox* GroupSearches = nullptr;
    TMemo* MemoSearches = nullptr;
    TGroupBox* GroupResults = nullptr;
    TMemo* MemoResults = nullptr;
    TAdvGlowButton* ButtonCount = nullptr;
    TAdvGlowButton* ButtonLoad = nullptr;
    TAdvGlowButton* ButtonHelp = nullptr;
    TAdvGlowButton* ButtonSave = nullptr;
    TAdvGlowButton* ButtonStop = nullptr;
    TAdvProgressBar* ProgressBar = nullptr;
    TGroupBox* GroupSearchColumn = nullptr;
    TListBox* ListSearchColumn = nullptr;
    TGroupBox* GroupBreakdown = nullptr;
    TCheckBox* CheckBreakdown = nullptr;
    TListBox* ListBreakdown = nullptr;
    TGroupBox* GroupCumulative = nullptr;
    TCheckBox* CheckCumulative = nullptr;
    TListBox* ListCumulative = nullptr;

    void SetTheHeaders(TSummaryStatsFunct AOnSummaryStats, std::int32_t aTrueColumn,
                       TKNBaseLemmaMatchCapableList* Alist);
    void SetBreakDownToFiles();
    void FeedTheMemoIfEmpty(const TStringList& words);

    void DoCreateStuff(TObject* Sender) override;
    void ButtonCountClick(TObject* Sender);
    void ButtonLoadClick(TObject* Sender);
    void ButtonSaveClick(TObject* Sender);
    void ButtonStopClick(TObject* Sender);
    void ButtonHelpClick(TObject* Sender);
    void ListSearchColumnClick(TObject* Sender);

    std::int32_t DataColumn() const { return fDataColumn; }

private:
    UnicodeString HeadingOf(std::int32_t column) const;
    // The column number of a list's chosen entry; -1 when none is chosen.
    static std::int32_t ChosenColumn(const TListBox& list, const std::vector<std::int32_t>& columns);

    TSummaryStatsFunct fOnSummaryStats;
    std::int32_t fDataColumn = 0;
    TKNBaseLemmaMatchCapableList* fDataList = nullptr;
    // The column number of each entry of the three lists.
    std::vector<std::int32_t> search_columns_;
    std::vector<std::int32_t> breakdown_columns_;
    std::vector<std::int32_t> cumulative_columns_;
};

} // namespace kn

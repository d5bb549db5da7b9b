// A result list of 20 empty rows of a given type that lemma and match
// lists apply to, as the lists of a tool's own windows are.
#pragma once

#include "components/gridcells/tests/grid_test_support.h"
#include "core/shell/work_derived.h"

namespace kn::test_support {

class TWordsList : public TKNBaseLemmaMatchCapableList {
public:
    explicit TWordsList(TKorvaneList type = lt_word_list)
        : TKNBaseLemmaMatchCapableList(nullptr, grid_alph_order, type, 0) {
        SetUnicode(true);
        SetGridHeadings(CopyOfBaseHeadings(type));
        for (int i = 0; i < 20; ++i)
            Add(new TGridTestRow(this));
    }
    ~TWordsList() override { Clear(); }
    TKNFileFormat TextFormat() const override { return OwnTextFormat(); }
    void Remove(std::int32_t index) override {
        TKNBaseListObject* row = index >= 0 && index < Count() ? Get(index) : nullptr;
        TKNBaseDataClass::Remove(index);
        delete row;
    }
};

} // namespace kn::test_support

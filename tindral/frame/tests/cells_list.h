// A zudedevance list of rows whose cells the test gives by column, for the
// breakdown and search tests: "cat" in x.txt three times and in y.txt once,
// "dog" twice in y.txt.
#pragma once

#include "core/shell/work_derived.h"
#include "genpack3/headingsU.h"
#include "tindral/frame/BreakdownF_logic.h"

#include <map>

namespace kn::test_support {

constexpr std::int32_t kWordColumn = 1;
constexpr std::int32_t kFileColumn = kBreakdownFilesColumn;
constexpr std::int32_t kCumulativeColumn = 14;

// A row whose cells are given by column.
class TCellsRow : public TKNBaseListObject {
public:
    TCellsRow(TKNBaseDataClass* list, std::map<std::int32_t, UnicodeString> cells)
        : TKNBaseListObject(list, nullptr), cells_(std::move(cells)) {}
    UnicodeString GetAWordAsString(std::int32_t, std::int32_t column) override {
        const auto it = cells_.find(column);
        return it == cells_.end() ? UnicodeString() : it->second;
    }

private:
    std::map<std::int32_t, UnicodeString> cells_;
};

class TCellsList : public TKNBaseLemmaMatchCapableList {
public:
    TCellsList() : TKNBaseLemmaMatchCapableList(nullptr, grid_alph_order, lt_zudedevance_list, 0) {
        SetUnicode(true);
    }
    ~TCellsList() override { Clear(); }
    void AddRow(const char16_t* word, const char16_t* file, const char16_t* amount = u"0") {
        Add(new TCellsRow(this, {{kWordColumn, word}, {kFileColumn, file}, {kCumulativeColumn, amount}}));
    }
    void Delete(std::int32_t row) {
        Get(row)->EnsurePrivateObjExists();
        Get(row)->PrivateObj()->SetDeleted(true);
    }
    TKNFileFormat TextFormat() const override { return OwnTextFormat(); }
    void Remove(std::int32_t index) override {
        TKNBaseListObject* row = index >= 0 && index < Count() ? Get(index) : nullptr;
        TKNBaseDataClass::Remove(index);
        delete row;
    }
};

inline void CatsAndDogs(TCellsList& list) {
    list.AddRow(u"cat", u"x.txt", u"1.5");
    list.AddRow(u"dog", u"y.txt");
    list.AddRow(u"cat", u"x.txt", u"2.5");
    list.AddRow(u"cat", u"y.txt", u"3.1");
    list.AddRow(u"dog", u"y.txt");
    list.AddRow(u"cat", u"x.txt", u"0.5");
}

} // namespace kn::test_support

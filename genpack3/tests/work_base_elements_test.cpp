#include "genpack3/work_base_elements.h"
#include "platform/rtl/exceptions.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

// An integer list that counts how many of its kind were freed.
class TCountedList : public T1LongintList {
public:
    explicit TCountedList(int& freed) : freed_(freed) {}
    ~TCountedList() override { ++freed_; }

private:
    int& freed_;
};

TEST(StringlistWithIntegerList, FreesTheListsOfDeletedLinesOnClearAndOnDestruction) {
    int freed = 0;
    {
        TStringlistWithIntegerList lines;
        for (const char16_t* word : {u"go", u"went", u"gone", u"goes"})
            lines.AddObject(word, new TCountedList(freed));
        lines.Add(u"no list"); // a line without a list is fine

        lines.Delete(1);
        EXPECT_EQ(freed, 1);
        EXPECT_EQ(lines.Strings(1), u"gone");

        EXPECT_THROW(lines.Delete(9), EListError);
        EXPECT_EQ(freed, 1);
        EXPECT_EQ(lines.Count(), 4);

        lines.Clear();
        EXPECT_EQ(freed, 4);
        EXPECT_EQ(lines.Count(), 0);

        lines.AddObject(u"be", new TCountedList(freed));
    }
    EXPECT_EQ(freed, 5);
}

} // namespace
} // namespace kn

/*
 * Checks the message catalogue as a lookup table: names must rise strictly, listed names must be
 * found with a non-empty text, and unknown names must yield the empty text instead of failing.
 */
#include "genpack1/GeneralRuntime3Const.h"

#include <gtest/gtest.h>

namespace kn::GeneralRuntime3Const {
namespace {

TEST(MessageCatalogue, IsSortedWithoutDuplicatesSoEveryNameIsFound) {
    const TCatalogueEntry* entries = CatalogueEntries();
    // Strict less-than rejects a duplicate as well as a wrong order. Starting at 1 keeps i - 1 in
    // range.
    for (std::size_t i = 1; i < CatalogueEntryCount(); ++i)
        EXPECT_LT(entries[i - 1].name, entries[i].name) << "at entry " << i;
    for (std::size_t i = 0; i < CatalogueEntryCount(); ++i) {
        EXPECT_TRUE(HasCatalogueText(entries[i].name));
        EXPECT_FALSE(entries[i].text.empty());
    }
}

TEST(MessageCatalogue, UnknownNamesGiveTheEmptyText) {
    for (std::u16string_view name : {u"", u"_KN", u"KNCentre", u"_KNcentre", u"_KNCentreX", u"~"}) {
        EXPECT_FALSE(HasCatalogueText(name));
        EXPECT_EQ(CatalogueText(name), u"");
    }
}

TEST(MessageCatalogue, HoldsTheMissingDateText) {
    EXPECT_EQ(CatalogueText(u"_KNUnknown_date_str"), u"<no date found>");
}

} // namespace
} // namespace kn::GeneralRuntime3Const

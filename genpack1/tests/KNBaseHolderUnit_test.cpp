/*
 * Checks the defaults of the base holder that tools derive from, how it completes its export
 * settings and takes over a locale, and that a derived holder can replace its answers about
 * context spans and entropy basis.
 */
#include "genpack1/KNBaseHolderUnit.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(KNBaseHolder, NewHolderIsPlainAndShowsFiveWordsEachSide) {
    TKNBaseHolder holder;
    EXPECT_FALSE(holder.DoingScript);
    EXPECT_FALSE(holder.ColoursHaveChanged);
    EXPECT_FALSE(holder.Must_Use_Unicode);
    const Tdouble_colloc_span spans = holder.CurrentContextSpans();
    // The bounds lie five positions to either side of 50, the middle.
    EXPECT_EQ(spans.leftmost, 45);
    EXPECT_EQ(spans.rightmost, 55);
    EXPECT_EQ(holder.GetRelativeEntropyBasis(), 0);
}

TEST(KNBaseHolder, CheckExportSettingsExportsAllOfWhatIsNotChosen) {
    TKNBaseHolder fresh;
    fresh.CheckExportSettings();
    EXPECT_TRUE(fresh.ExportSettings.export_all_rows);
    EXPECT_TRUE(fresh.ExportSettings.export_all_columns);

    TKNBaseHolder one_column;
    // One chosen column keeps the all-columns flag off, while the rows, with nothing chosen, still
    // become all.
    one_column.ExportSettings.Export_Cols_wanted = {2};
    one_column.CheckExportSettings();
    EXPECT_FALSE(one_column.ExportSettings.export_all_columns);
    EXPECT_TRUE(one_column.ExportSettings.export_all_rows);

    // A flag that is already set stays set despite the chosen column: the call does not clear it.
    one_column.ExportSettings.export_all_columns = true;
    one_column.CheckExportSettings();
    EXPECT_TRUE(one_column.ExportSettings.export_all_columns);
}

TEST(KNBaseHolder, TakesOverAnotherHoldersLocale) {
    TKNBaseHolder english, other;
    english.SetLCID(0x0409);
    other.SetLCID(0x0416);
    // The object called is the one that changes: it takes its value from the argument.
    other.GetLCID(english);
    EXPECT_EQ(other.LCID(), 0x0409u);
}

// A tool's holder answers the two questions its own way.
class TToolHolder : public TKNBaseHolder {
public:
    Tdouble_colloc_span CurrentContextSpans() override { return {span_L10, span_R10}; }
    std::int32_t GetRelativeEntropyBasis() override { return 3; }
};

TEST(KNBaseHolder, ToolHoldersOverrideContextSpansAndEntropyBasis) {
    TToolHolder tool;
    // Calling through the base type shows that the overrides are reached by virtual dispatch.
    TKNBaseHolder& base = tool;
    EXPECT_EQ(base.CurrentContextSpans().leftmost, span_L10);
    EXPECT_EQ(base.GetRelativeEntropyBasis(), 3);
}

} // namespace
} // namespace kn

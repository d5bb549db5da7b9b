/*
 * Checks how a batch names the file of each search word, how it words its report, and how a saved
 * member is read back into a holder. The naming and report tests call plain functions on strings.
 * The member tests save one holder to a memory stream and pass that same stream to
 * ReadBatchMember, so the position the save leaves behind is part of the check.
 */
#include "core/input/TagHandlingGeneral.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "genpack1/kdef_mini.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"
#include "tindral/TindralF_batches_logic.h"

#include <gtest/gtest.h>
#include <memory>

namespace kn {
namespace {

TEST(TindralBatchesLogic, ABatchFileIsNamedInsideTheFolderWhateverTheWordHolds) {
    TStringList written;
    written.Add(u"/F/love_.tdr");
    written.Add(u"/F/love_2_.tdr");
    struct Case {
        const char16_t* word;
        const char16_t* file;
    };
    // "love" finds love_.tdr and love_2_.tdr taken and gets 3, while "night" is free and gets no
    // number. Both kinds of slash cut off what stands before them, wildcards are dropped, and the
    // dot in "st. john" is not taken for the start of an extension.
    for (const Case& c :
         {Case{u"love", u"/F/love_3_.tdr"}, Case{u"night", u"/F/night_.tdr"}, Case{u"../x", u"/F/x_.tdr"},
          Case{u"a\\b/c", u"/F/c_.tdr"}, Case{u"who?*", u"/F/who_.tdr"}, Case{u"..", u"/F/.._.tdr"},
          Case{u"st. john", u"/F/st. john_.tdr"}}) {
        const UnicodeString name = PerSearchWordFileName(u"/F/", c.word, written);
        EXPECT_EQ(name, c.file) << Utf16ToUtf8(c.word);
        EXPECT_EQ(ExtractFilePath(name), u"/F/") << Utf16ToUtf8(c.word);
    }
    // A folder given without its delimiter holds the file all the same.
    EXPECT_EQ(PerSearchWordFileName(u"/F", u"night", written), u"/F/night_.tdr");
}

TEST(TindralBatchesLogic, TheBatchReportCountsTheResultsAndNamesTheFolderWithoutItsDelimiter) {
    EXPECT_EQ(PerSearchWordBatchSavedText(3, u"/home/me/batch/"), u"3 entries in /home/me/batch");
    EXPECT_EQ(PerSearchWordBatchSavedText(0, u"/F"), u"0 entries in /F");
}

class TindralBatchMemberTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_tool_ = current_tool_var;
        current_tool_var = tt_tindral;
    }
    void TearDown() override { current_tool_var = saved_tool_; }

    std::unique_ptr<T_WholeTindralHolder> NewHolder() {
        // The holder is given the address of the fixture's tags_, which outlives the holders made
        // inside a test body.
        return std::make_unique<T_WholeTindralHolder>(lt_zudedevance_list, nullptr, &tags_, false, false);
    }
    // A member as the batch chooser hands it over: a saved zudedevance in
    // memory, its position left at its end.
    void WriteMember(TMemoryStream& stream, const UnicodeString& note) {
        std::unique_ptr<T_WholeTindralHolder> holder = NewHolder();
        holder->MainFile.ListType = lt_zudedevance_list;
        holder->MainNotes().Add(note);
        // StartSaveToFile has to come first, and its failure skips the save. A failed ASSERT here
        // leaves this helper but not the test that called it.
        ASSERT_TRUE(holder->StartSaveToFile(stream, 300, 400, 96) && holder->SaveToStream(stream));
    }

    TTindralTextTagHandler tags_{1033, 1252};
    tool_type saved_tool_ = tt_tindral;
};

TEST_F(TindralBatchMemberTest, AMemberIsReadWholeFromTheStartOfItsStream) {
    TMemoryStream stream;
    WriteMember(stream, u"the member's note");
    // Without a position past 0 the test would pass even if the reader did not rewind.
    ASSERT_GT(stream.Position(), 0);
    std::unique_ptr<T_WholeTindralHolder> read = NewHolder();
    EXPECT_TRUE(ReadBatchMember(read.get(), stream));
    EXPECT_NE(read->MainNotes().Text().find(u"the member's note"), UnicodeString::npos);
}

TEST_F(TindralBatchMemberTest, ADamagedMemberOrNoHolderIsRefusedWithoutAnException) {
    TMemoryStream whole;
    WriteMember(whole, u"note");
    std::unique_ptr<T_WholeTindralHolder> read = NewHolder();
    EXPECT_FALSE(ReadBatchMember(nullptr, whole));

    // From an empty stream to one lacking just its last byte. Each length gets a new holder, so
    // nothing half read is carried into the next.
    for (const std::int64_t kept : {std::int64_t{0}, std::int64_t{10}, whole.Size() / 2, whole.Size() - 1}) {
        TMemoryStream damaged;
        damaged.Write(whole.Memory(), kept);
        std::unique_ptr<T_WholeTindralHolder> holder = NewHolder();
        EXPECT_FALSE(ReadBatchMember(holder.get(), damaged)) << kept << " of " << whole.Size() << " bytes";
    }
}

} // namespace
} // namespace kn

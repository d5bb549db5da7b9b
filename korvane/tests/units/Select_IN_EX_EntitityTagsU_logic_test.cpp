/*
 * Checks the rules behind the tag file and media tag dialogs: how a kept tag is shown, how
 * captions count, where a set's file lies, what loading a tag file changes and how media
 * extensions are stored. Loading reports its outcome in a returned record and also writes to the
 * shared record, so those tests look at both. The other tests need no shared state and work on
 * values alone.
 */
#include "korvane/SelectMediaTagsU_logic.h"
#include "korvane/Select_IN_EX_EntitityTagsU_logic.h"
#include "platform/testing/temp_file_fixture.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_accessors.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(TagFilesLogic, KeepLinesShowKindPartnerAndDescriptionInTheTagsColours) {
    TTagsToKeepList list(0x0409, 1252);
    for (const char16_t* tag : {u"<q>", u"</q>", u"<media>", u"<bare>"})
        list.AddTextItem(tag);
    // Partners are matched over the whole list, so this runs once all tags are in. The last two
    // tags have no partner and get no on or off text.
    list.CheckTagPartners();
    // The tag is changed in a copy, which reaches the list only through SetTag.
    TStoredTagRec media = list.Tag(2);
    media.isMediaTag = 1;
    media.description = u"sound";
    media.background_colour = 0x123456;
    list.SetTag(2, media);
    TStoredTagRec bare = list.Tag(3);
    bare.added.isTagForTagStringOnlyDisplay = 1;
    list.SetTag(3, bare);

    const std::vector<TTagListLine> lines = TagListLines(list);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, u"\"<q>\"\t (on; off = </q>)");
    EXPECT_EQ(lines[1].text, u"\"</q>\"\t (off; on = <q>)");
    EXPECT_EQ(lines[2].text, u"\"<media>\"\tsound ");
    // A media tag is drawn in a fixed text colour over its own background, while the bare tag
    // below keeps its own text colour.
    EXPECT_EQ(lines[2].fore, kMediaTagForeground);
    EXPECT_EQ(lines[2].back, 0x123456);
    EXPECT_EQ(lines[3].text, u"\"<bare>\"\ttagstring_only ");
    EXPECT_EQ(lines[3].fore, list.Tag(3).foreground_colour);
}

TEST(TagFilesLogic, CaptionsCountWithThousandsSeparators) {
    EXPECT_EQ(TagLoadedCaption(1234), u"(1,234) Clear");
    EXPECT_EQ(TagLoadedCaption(0), u"(0) Clear");
    EXPECT_EQ(TagListCaption(tlk_include, 12), u"tag file: 12 entries found");
    EXPECT_EQ(TagListCaption(tlk_exclude, 1500), u"tag file: 1,500 entries found");
    EXPECT_EQ(TagListCaption(tlk_entities, 3), u"tags to translate: 3 entries found");
}

TEST(TagFilesLogic, ASetsFilesLieInTheReadWriteFolder) {
    // A separator is added only where the folder lacks one. An empty file name gives the folder
    // with its closing separator.
    EXPECT_EQ(CustomSetFileName(u"/home/u/kv", u"keep.tag"), u"/home/u/kv/keep.tag");
    EXPECT_EQ(CustomSetFileName(u"/home/u/kv/", u"keep.tag"), u"/home/u/kv/keep.tag");
    EXPECT_EQ(CustomSetFileName(u"/home/u/kv", u""), u"/home/u/kv/");
}

// Gives each test a folder of its own and the shared record, which loading reads and changes.
class TagFileLoadWork : public TempFileFixture {
protected:
    TagFileLoadWork() : TempFileFixture(u"tag_file_load") {}
    void SetUp() override {
        TempFileFixture::SetUp();
        SetupSharedbufSharing();
    }
};

TEST_F(TagFileLoadWork, AFileThatCannotBeReadLoadsNothingAndWantsNone) {
    // The count starts above zero so that its fall to 0 can be seen. The earlier file name stays
    // in the shared record, and it is the count of 0 that keeps that file from being applied.
    SetTagsExcludeWanted(4);
    SetTagsToExcludeFilename(u"earlier.tag");
    const TTagFileLoad load = LoadTagFileWork(tlk_exclude, Path(u"absent.tag"), u"");
    EXPECT_FALSE(load.loaded);
    EXPECT_TRUE(load.wanted_changed);
    EXPECT_EQ(GetTagsExcludeWanted(), 0) << "the earlier hand-over file is not to be applied";
    EXPECT_EQ(UnicodeString(GetTagsToExcludeFilename()), u"earlier.tag");
    EXPECT_EQ(load.caption, u"Load");
}

TEST_F(TagFileLoadWork, ASetsNameIsRecordedAsTheCustomTagsLoaded) {
    Write(u"e.txt", "&eacute; #233\n");
    // The last argument is the name of the set the file belongs to. It is recorded beside the file
    // name, whereas the test above passes an empty one.
    const TTagFileLoad load = LoadTagFileWork(tlk_entities, Path(u"e.txt"), u"Web");
    EXPECT_TRUE(load.loaded);
    EXPECT_EQ(GetTagsTranslateWanted(), 1);
    EXPECT_EQ(UnicodeString(GetTagsToTranslateFilename()), Path(u"e.txt"));
    EXPECT_EQ(UnicodeString(GetCustomLanguageTagsLoaded()), u"Web");
}

TEST(MediaTagsLogic, ExtensionsLoseBlanksAndOneStarAndAreStoredLowerCaseInTenCharacters) {
    struct TCase {
        const char16_t* typed;
        const char16_t* shown;
        const char16_t* stored;
    };
    // Cleaning drops blanks and one leading star but keeps the case, which is what the user sees.
    // Storing then lowers the case and cuts to ten characters, so " *.Ogg " shows as ".Ogg" and is
    // stored as ".ogg", and "**.mp3" keeps its second star.
    const TCase cases[] = {
        {u" *.Ogg ", u".Ogg", u".ogg"},
        {u"ABCDEFGHIJKL", u"ABCDEFGHIJKL", u"abcdefghij"},
        {u"**.mp3", u"*.mp3", u"*.mp3"},
        {u"  ", u"", u""},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(CleanedMediaExtension(c.typed), c.shown) << Utf16ToUtf8(c.typed);
        TMediaTagFields fields;
        // Fields count from 0 and slots from 1, so field 4 fills slot 5. Slot 6 is read as well to
        // show that a long extension does not run into its neighbour.
        fields.extensions[4] = c.typed;
        const TMediaParseRec record = MediaRecordFromFields(fields);
        EXPECT_EQ(MediaExtensionSlot(record, 5), c.stored) << Utf16ToUtf8(c.typed);
        EXPECT_EQ(MediaExtensionSlot(record, 6), u"");
    }
}

} // namespace
} // namespace kn

// The "Media tags" dialog made offscreen and used as a user does: the fields
// typed, OK stored in the shared record and told to the tools as 95.
#include "korvane/SelectMediaTagsU.h"
#include "korvane/tests/tag_dialogs_test_fixture.h"
#include "sharedbuf/sharedbuf_records.h"

#include <cstring>

namespace kn {
namespace {

using test_support::PumpUntil;

// The tests set the shared media record and read it back, with the dialog in between; the window
// is only created when a test first asks for it.
class MediaTagsDialogTest : public test_support::TagDialogsTest {
protected:
    void TearDown() override {
        form_.reset();
        TagDialogsTest::TearDown();
    }
    // The first call creates and shows the window, and later calls return the same one. Since
    // showing fills the fields, a test must store its record before the first call.
    TFormSelectMediaTags& Form() {
        if (!form_) {
            form_ = std::make_unique<TFormSelectMediaTags>(nullptr);
            form_->Show();
        }
        return *form_;
    }
    // Reads a copy of the shared record as it is now.
    static TMediaParseRec Stored() {
        TMediaParseRec record;
        GetMediaMarkers(record);
        return record;
    }

    std::unique_ptr<TFormSelectMediaTags> form_;
};

TEST_F(MediaTagsDialogTest, OKStoresTheCleanedFieldsAndTellsTheTools95) {
    TMediaParseRec old{};
    std::memset(&old, 0, sizeof old);
    // An offset of five slots is the start of the sixth slot, which MediaExtensionSlot numbers as
    // 6. This value and the spare one below must both be gone after OK.
    old.filename_extensions[5 * kMediaExtensionSlotChars] = u'x';
    old.spare[3] = 7;
    SetMediaMarkers(old);
    // The partner is started before OK, so that there is someone to receive the message.
    StartPartner();

    // The spaces and the star are removed, so the field shows ".Ogg"; the stored form is also in
    // lower case, ".ogg".
    Form().ExtensionEdits[0]->SetText(u" *.Ogg ");
    // Twelve letters are cut to ten in lower case in the record, while the field keeps what was
    // typed.
    Form().ExtensionEdits[1]->SetText(u"ABCDEFGHIJKL");
    // The record takes 30 of these 35 characters, and 10 of the 12 in the duration mark.
    Form().EditStartOfFilename->SetText(UnicodeString(35, u's'));
    Form().EditDurationMark->SetText(u"123456789012");
    Form().EditStartMark->SetText(u"<t");
    Form().EditMediaFolder->SetText(u"/media/here");
    Form().SpinDefaultDuration->SetValue(250);
    Form().SpinGrowBy->SetFloatValue(-0.5);
    Form().LocationButtons[1]->SetChecked(true);
    Form().ButtonOK->Click();

    const TMediaParseRec stored = Stored();
    EXPECT_EQ(MediaExtensionSlot(stored, 1), u".ogg");
    EXPECT_EQ(MediaExtensionSlot(stored, 2), u"abcdefghij");
    EXPECT_EQ(MediaExtensionSlot(stored, 6), u"") << "the record is zeroed first";
    EXPECT_EQ(stored.spare[3], 0);
    EXPECT_EQ(Form().ExtensionEdits[0]->Text(), u".Ogg");
    EXPECT_EQ(Form().ExtensionEdits[1]->Text(), u"ABCDEFGHIJKL");
    EXPECT_EQ(FixedWideText(stored.start_of_filename), UnicodeString(30, u's'));
    EXPECT_EQ(FixedWideText(stored.duration_marker), u"1234567890");
    EXPECT_EQ(FixedWideText(stored.start_marker), u"<t");
    EXPECT_EQ(FixedWideText(stored.media_folder), u"/media/here");
    EXPECT_EQ(stored.default_duration, 250);
    EXPECT_FLOAT_EQ(stored.grow_by, -0.5F);
    EXPECT_EQ(stored.filename_location_method, tmf_MediaFilename_BasedOn_Textfilename);
    // The message reaches the partner some time after OK, so events are processed until it has
    // been told exactly once.
    EXPECT_TRUE(PumpUntil([&] {
        QApplication::processEvents();
        return TimesTold(95) == 1;
    }));

    // The same window is used for a second OK, which replaces the stored location method.
    Form().LocationButtons[2]->SetChecked(true);
    Form().ButtonOK->Click();
    EXPECT_EQ(Stored().filename_location_method, tmf_via_LookupTable);
}

// Checks two moments: the media folder is filled when the window is created, and the extension
// slots when it is shown.
TEST_F(MediaTagsDialogTest, ShowingPutsTheSlotsIntoTheFieldsAndCreationTheTextFolder) {
    SetDefaultTextFolder(u"/corpus/texts");
    // This window is never shown, so the text in its folder field can only come from its creation.
    TFormSelectMediaTags created(nullptr);
    EXPECT_EQ(created.EditMediaFolder->Text(), u"/corpus/texts");

    TMediaParseRec record{};
    std::memset(&record, 0, sizeof record);
    // The empty third slot must leave the third field empty, and the later ones must not move up
    // to fill the gap.
    const char16_t* typed[] = {u".wav", u".mp3", u"", u".ogg", u".mp4"};
    // The characters are copied without an end mark; the zeros already in the record end each
    // text.
    for (int i = 0; i < 5; ++i)
        std::char_traits<char16_t>::copy(record.filename_extensions + i * kMediaExtensionSlotChars, typed[i],
                                         std::char_traits<char16_t>::length(typed[i]));
    record.filename_location_method = tmf_via_LookupTable;
    SetFixedWideText(record.file_containing_lookup_table, u"/t/table.txt");
    // The record is stored before the first call of Form, which shows the window and so reads it.
    SetMediaMarkers(record);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Form().ExtensionEdits[static_cast<std::size_t>(i)]->Text(), typed[i]) << i;
    EXPECT_TRUE(Form().LocationButtons[2]->Checked());
    EXPECT_EQ(Form().EditLookupTable->Text(), u"/t/table.txt");
}

} // namespace
} // namespace kn

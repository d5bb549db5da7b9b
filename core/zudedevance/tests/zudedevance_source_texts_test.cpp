// Set values and joined search phrases written back into source texts of
// three encodings, logged, and undone byte for byte from the log.
#include "core/zudedevance/tests/zudedevance_test_holder.h"
#include "core/zudedevance/zudedevance_list.h"
#include "core/zudedevance/zudedevance_source_texts.h"
#include "genpack3/modify_source_texts_basics.h"
#include "platform/testing/file_size_limit.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/testing/utf16_bytes.h"
#include "platform/ui/message_box.h"
#include "platform/win/codepages.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kn {
namespace {

using test_support::LineRecord;
using test_support::NewTindralList;
using test_support::TTestTindralHolder;

// A source text's form: how its text becomes bytes.
struct TForm {
    const char* name;
    // Stands before the encoded text when a file is written and is left out of what encode
    // returns, so a test's expected bytes are mark plus encode(text). It is empty for the 8-bit
    // form.
    std::string mark;
    // Also serves as the form's identity: AddHits compares this pointer with Utf16 to pick the
    // rule for a row's position.
    std::string (*encode)(std::u16string_view);
};

std::string EightBit(std::u16string_view text) {
    return UnicodeToCodePage(CP_ACP, text);
}
std::string Utf8(std::u16string_view text) {
    return Utf16ToUtf8(text);
}
std::string Utf16(std::u16string_view text) {
    return Utf16LeBytes(text);
}

// The 8-bit form must stay first. Tests that need just one form take kForms[0] and compare the
// file with plain string literals, which holds only while that form has no mark and writes ASCII
// unchanged.
const TForm kForms[] = {
    {"8-bit", "", EightBit},
    {"UTF-8 with signature", "\xEF\xBB\xBF", Utf8},
    {"UTF-16", "\xFF\xFE", Utf16},
};

// Joins two bytes to a unit, low byte first, and drops an odd byte at the end. The casts to
// uint8_t keep a byte of 0x80 or more from being sign-extended: E9 00 gives 0x00E9, where a signed
// char would give 0xFFE9.
std::u16string FromUtf16Le(const std::string& bytes) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                             static_cast<std::uint8_t>(bytes[i + 1]) << 8));
    return text;
}

// Points the global log path into the fixture's own folder, so that rows built here act on files
// and a log that belong to the test. Tests that go through kForms call SetUp and TearDown
// themselves, once for each form.
class ZudedevanceSourceTextsTest : public TempFileFixture {
protected:
    ZudedevanceSourceTextsTest() : TempFileFixture(u"zudedevance_source_texts_test") {}
    void SetUp() override {
        TempFileFixture::SetUp();
        saved_log_ = modify_source_texts_logfullfilename;
        modify_source_texts_logfullfilename = Path(u"modified_source_texts_log.txt");
        // A new list for each SetUp, so row counts start from zero for each form. The holder is a
        // member and is kept, so its file numbers go on rising within such a test.
        list = NewTindralList(holder, true);
    }
    void TearDown() override {
        modify_source_texts_logfullfilename = saved_log_;
        TempFileFixture::TearDown();
    }

    // A source text of the holder; its number from 1.
    std::int32_t AddText(const UnicodeString& name, const std::string& bytes) {
        Write(name, bytes);
        holder.AddSourceFile(Path(name), 100);
        // The file just added is the last one, so the count is its number from 1. Callers must use
        // this value and not assume 1, because the holder may still have files from an earlier
        // form.
        return holder.files->Count();
    }

    // A row for each place of `hit` in the text, placed as the search of a
    // wide list places it: a UTF-16 text by its byte offset, any other by
    // twice the units of its decoded text before the hit.
    void AddHits(std::int32_t file, const TForm& form, const std::u16string& text, const std::u16string& hit,
                 const UnicodeString& set_value = u"") {
        // For "big" in "one big dog", found at unit 4, a UTF-16 text gives 2 + 2 * 4 = 10, mark
        // included. The other two forms give 2 * 4 = 8, with neither the signature nor the real
        // length of a UTF-8 character counted.
        const bool utf16 = form.encode == Utf16;
        // Going on from at + 1 would also find hits that overlap. A text without the hit adds no
        // row, which is why callers check the list's count.
        for (std::size_t at = text.find(hit); at != std::u16string::npos; at = text.find(hit, at + 1))
            AddRow(file, static_cast<std::int32_t>(utf16 ? form.mark.size() + 2 * at : 2 * at), hit,
                   set_value);
    }

    TZudedevanceEntry* AddRow(std::int32_t file, std::int32_t byte_position, const std::u16string& hit,
                              const UnicodeString& set_value) {
        // The line around the hit is made up and need not match the file; 7 is the length of
        // "before ", where the hit starts. What ties the row to its file is byte_position and the
        // file number set below.
        const std::u16string line = u"before " + hit + u" after";
        TTindralEntryRec rec = LineRecord(line, 7, static_cast<std::int16_t>(hit.size()), true);
        rec.byte_position = byte_position;
        rec.filenum_1_based_original = file;
        auto* row = new TZudedevanceEntry(list.get(), rec);
        list->Add(row);
        // A row without a set value is passed over by mst_set: where the two kinds are mixed, only
        // the "big" rows count as set, and the phrase rows wait for mst_search_word.
        if (!set_value.empty())
            row->SetCategoryString(set_value, 2);
        return row;
    }

    std::vector<std::u16string> LogLines() const {
        // Skips the two bytes of the UTF-16 mark, so the first line compares without it. The log
        // must hold at least these two bytes, since substr throws when it starts past the end.
        const std::u16string text = FromUtf16Le(Read(u"modified_source_texts_log.txt").substr(2));
        std::vector<std::u16string> lines;
        // Only text closed by CR LF becomes a line; a tail without that ending is left out.
        for (std::size_t from = 0, end; (end = text.find(u"\r\n", from)) != std::u16string::npos;
             from = end + 2)
            lines.push_back(text.substr(from, end - from));
        return lines;
    }

    // The change with every text it would touch approved.
    std::int32_t Modify(TModifySourceTexts how, const UnicodeString& SW_char, const UnicodeString& initials,
                        bool dated) {
        // The approval list is worked out from the same arguments just before the change, so it
        // holds back none of the texts the change would touch. Tests about approval call
        // ModifySourceTexts directly with a list of their own.
        return list->ModifySourceTexts(how, SW_char, initials, dated,
                                       list->SourceTextsToModify(how, SW_char));
    }

    bool LogExists() const {
        return std::filesystem::exists(Utf16ToUtf8(modify_source_texts_logfullfilename));
    }

    // Members are built in this order and destroyed in reverse, so the list, which is made from
    // the holder, goes before the holder does.
    test_support::TZudedevancerSettings shared;
    TTestTindralHolder holder;
    std::unique_ptr<TZudedevanceList> list;

private:
    UnicodeString saved_log_;
};

// Keeps empty fields, and the part after the last tab is always added: "a\tb\t" gives "a", "b" and
// "". A line of nine fields that each end in a tab therefore gives ten.
std::vector<std::u16string> Fields(const std::u16string& line) {
    std::vector<std::u16string> fields;
    std::size_t from = 0;
    for (std::size_t tab; (tab = line.find(u'\t', from)) != std::u16string::npos; from = tab + 1)
        fields.push_back(line.substr(from, tab - from));
    fields.push_back(line.substr(from));
    return fields;
}

TEST_F(ZudedevanceSourceTextsTest, SetValuesGoBeforeEveryHitInTheTextsOwnEncoding) {
    for (const TForm& form : kForms) {
        SCOPED_TRACE(form.name);
        SetUp();
        // The accented letter stands between the two hits, so the second one, at unit 16, lies at
        // a different byte in each form: 16 in a single-byte code page, 20 in UTF-8 with its
        // signature and 34 in UTF-16. A wrong conversion of the position would misplace the second
        // marker.
        const std::u16string text = u"a big caf\u00e9\r\nthe big dog\n";
        const std::string original = form.mark + form.encode(text);
        const std::int32_t file = AddText(u"t.txt", original);
        AddHits(file, form, text, u"big", u"ADJ");
        ASSERT_EQ(list->Count(), 2);

        EXPECT_EQ(Modify(mst_set, u"_", u"JK", true), 2);

        const std::u16string marker = u"<ut_ADJ tid=\"JK\"/>";
        EXPECT_EQ(Read(u"t.txt"),
                  form.mark + form.encode(u"a " + marker + u"big caf\u00e9\r\nthe " + marker + u"big dog\n"));
        // The copy takes the text's name with the extension replaced, and holds the old bytes with
        // their mark.
        EXPECT_EQ(Read(u"t.original"), original);
        const std::vector<std::u16string> log = LogLines();
        ASSERT_EQ(log.size(), 2u);
        for (std::size_t i = 0; i < log.size(); ++i) {
            const std::vector<std::u16string> f = Fields(log[i]);
            ASSERT_EQ(f.size(), 10u) << "nine fields, each followed by a tab";
            EXPECT_EQ(f[0], u"JK");
            EXPECT_EQ(f[1].size(), 12u);
            EXPECT_EQ(f[2], Path(u"t.txt"));
            // The logged changes are numbered from 1 behind the initials, giving <ut_JK1/> and
            // then <ut_JK2/>. Adding i to a single character works only up to nine lines.
            EXPECT_EQ(f[3], u"<ut_JK" + std::u16string(1, static_cast<char16_t>(u'1' + i)) + u"/>");
            EXPECT_EQ(f[4], u"SET");
            EXPECT_EQ(f[8], marker);
            EXPECT_EQ(f[9], u"");
        }
        TearDown();
    }
}

TEST_F(ZudedevanceSourceTextsTest, SearchPhrasesAreJoinedOutsideTagsAndUndatedRunsLogNothing) {
    for (const TForm& form : kForms) {
        SCOPED_TRACE(form.name);
        SetUp();
        // The second phrase has a space inside its tag as well as one between the words. Only the
        // latter may become the joining character, or the tag itself would be damaged.
        const std::u16string text = u"in los angeles or los <w a=b>angeles\r\n";
        const std::string original = form.mark + form.encode(text);
        const std::int32_t file = AddText(u"t.txt", original);
        AddHits(file, form, text, u"los angeles");
        AddHits(file, form, text, u"los <w a=b>angeles");
        ASSERT_EQ(list->Count(), 2);

        // An undated join returns 0 even though the text does change, as the next check shows. An
        // undated set does count its rows, so 0 alone does not mean that nothing was written.
        EXPECT_EQ(Modify(mst_search_word, u"+", u"", false), 0);

        EXPECT_EQ(Read(u"t.txt"), form.mark + form.encode(u"in los+angeles or los+<w a=b>angeles\r\n"));
        EXPECT_FALSE(LogExists());
        TearDown();
    }
}

TEST_F(ZudedevanceSourceTextsTest, TheOriginalCopyKeepsTheStateBeforeTheFirstChangeEver) {
    const std::string original = "one big dog\n";
    const std::int32_t file = AddText(u"t.txt", original);
    AddHits(file, kForms[0], u"one big dog\n", u"big", u"ADJ");
    EXPECT_EQ(Modify(mst_set, u"_", u"", false), 1);
    // The first marker is 9 characters long, so the hit moves from unit 4 to 13 and the row must
    // follow from position 8 to 26. With the old position the row would no longer match its hit
    // and the second run would return 0.
    EXPECT_EQ(Modify(mst_set, u"_", u"", false), 1); // the row moved with its hit
    EXPECT_EQ(Read(u"t.txt"), "one <ut_ADJ/><ut_ADJ/>big dog\n");
    EXPECT_EQ(Read(u"t.original"), original);
}

TEST_F(ZudedevanceSourceTextsTest, UndoRestoresEveryByteAlsoInAFolderWithAComma) {
    // LogLineShown turns tabs into commas, so a comma in the path shows that undo does not depend
    // on cutting a line at commas.
    std::filesystem::create_directories(Utf16ToUtf8(Path(u"a,b")));
    std::vector<std::pair<UnicodeString, std::string>> originals;
    for (std::size_t i = 0; i < std::size(kForms); ++i) {
        const TForm& form = kForms[i];
        const UnicodeString name = u"a,b/t" + IntToStr(static_cast<int>(i)) + u".txt";
        // Two "big" and one phrase in each of three texts make 6 set values and 3 joins, nine log
        // lines in all. The phrase stands behind the first marker, 18 characters long, so it is
        // joined at unit 26 and no longer at 8.
        const std::u16string text = u"so big\r\nlos angeles big\n";
        const std::string original = form.mark + form.encode(text);
        const std::int32_t file = AddText(name, original);
        AddHits(file, form, text, u"big", u"ADJ");
        AddHits(file, form, text, u"los angeles");
        originals.emplace_back(name, original);
    }
    EXPECT_EQ(Modify(mst_set, u"_", u"JK", true), 6);
    EXPECT_EQ(Modify(mst_search_word, u"_", u"JK", true), 3);
    // Without this check the comparison at the end would also pass if the texts had never been
    // changed.
    for (const auto& [name, original] : originals)
        ASSERT_NE(Read(name), original);

    const std::vector<UnicodeString> lines = UndoableLogLines(modify_source_texts_logfullfilename);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(UndoLoggedChanges(modify_source_texts_logfullfilename, lines), 9);

    for (const auto& [name, original] : originals)
        EXPECT_EQ(Read(name), original) << Utf16ToUtf8(name);
    EXPECT_TRUE(UndoableLogLines(modify_source_texts_logfullfilename).empty());
}

TEST_F(ZudedevanceSourceTextsTest, AChangeNoLongerInPlaceStaysLoggedAndCommentsAreNotOffered) {
    const std::string original = "one big dog\n";
    const std::int32_t file = AddText(u"t.txt", original);
    AddHits(file, kForms[0], u"one big dog\n", u"big", u"ADJ");
    ASSERT_EQ(Modify(mst_set, u"_", u"JK", true), 1);
    const std::u16string logged = LogLines().at(0);
    // The extra space moves the marker on by one character. It is still in the text, but not where
    // the change was made, so undo must leave both the text and the log line as they are.
    Write(u"t.txt", "one  <ut_ADJ tid=\"JK\"/>big dog\n"); // edited since
    // The leading U+FEFF becomes the bytes FF FE, the mark that LogLines skips. The comment holds
    // a tab, so a tab alone must not make a line count as undoable.
    Write(u"modified_source_texts_log.txt",
          Utf16LeBytes(u"\uFEFF;a comment\twith a tab\r\n" + logged + u"\r\n"));

    const std::vector<UnicodeString> lines = UndoableLogLines(modify_source_texts_logfullfilename);
    ASSERT_EQ(lines, std::vector<UnicodeString>{logged});
    EXPECT_EQ(UndoLoggedChanges(modify_source_texts_logfullfilename, lines), 0);
    EXPECT_EQ(Read(u"t.txt"), "one  <ut_ADJ tid=\"JK\"/>big dog\n");
    EXPECT_EQ(LogLines(), (std::vector<std::u16string>{u";a comment\twith a tab", logged}));
    EXPECT_EQ(LogLineShown(u"a\tb\t"), u"a,b,");
}

TEST_F(ZudedevanceSourceTextsTest, ALinkedTextOrARowThatIsNotItsHitIsLeftAlone) {
    const std::string original = "one big dog\n";
    Write(u"real.txt", original);
    std::filesystem::create_symlink(Utf16ToUtf8(Path(u"real.txt")), Utf16ToUtf8(Path(u"link.txt")));
    holder.AddSourceFile(Path(u"link.txt"), 100);
    // Position 8 is the right one for "big" at unit 4, so the link is the only thing that keeps
    // this row from being applied. The file number is 1 because the link is the first file added
    // to the holder.
    AddRow(1, 8, u"big", u"ADJ");
    const std::int32_t moved = AddText(u"moved.txt", original);
    // Position 10 is unit 5, where the text reads "ig " and not "big".
    AddRow(moved, 10, u"big", u"ADJ"); // one character late

    EXPECT_EQ(Modify(mst_set, u"_", u"JK", true), 0);
    EXPECT_EQ(Read(u"real.txt"), original);
    EXPECT_EQ(Read(u"moved.txt"), original);
    EXPECT_FALSE(LogExists());
    EXPECT_FALSE(std::filesystem::exists(Utf16ToUtf8(Path(u"real.original"))));
}

TEST_F(ZudedevanceSourceTextsTest, OnlyTheApprovedTextsChange) {
    const std::string original = "one big dog\n";
    for (const char16_t* name : {u"a.txt", u"b.txt"}) {
        const std::int32_t file = AddText(name, original);
        AddHits(file, kForms[0], u"one big dog\n", u"big", u"ADJ");
    }
    EXPECT_EQ(list->SourceTextsToModify(mst_set, u"_"),
              (std::vector<UnicodeString>{Path(u"a.txt"), Path(u"b.txt")}));
    // A phrase of one word is never joined.
    EXPECT_TRUE(list->SourceTextsToModify(mst_search_word, u"_").empty());
    EXPECT_TRUE(list->SourceTextsToModify(mst_undo, u"_").empty());

    // Both texts have a matching row, but only b.txt is passed as approved, so the result counts
    // one row and a.txt does not even get a copy.
    EXPECT_EQ(list->ModifySourceTexts(mst_set, u"_", u"", false, {Path(u"b.txt")}), 1);
    EXPECT_EQ(Read(u"a.txt"), original);
    EXPECT_FALSE(std::filesystem::exists(Utf16ToUtf8(Path(u"a.original"))));
    EXPECT_EQ(Read(u"b.txt"), "one <ut_ADJ/>big dog\n");
}

TEST_F(ZudedevanceSourceTextsTest, ATextWhoseOriginalCopyCannotBeMadeIsNotChanged) {
    MessageBoxTestMode boxes;
    const std::string original = "one big dog\n";
    for (const char16_t* name : {u"a.txt", u"b.txt"}) {
        const std::int32_t file = AddText(name, original);
        AddHits(file, kForms[0], u"one big dog\n", u"big", u"ADJ");
        AddHits(file, kForms[0], u"one big dog\n", u"dog", u"NOUN");
    }
    // A folder stands where the copy of a.txt would go.
    std::filesystem::create_directory(Utf16ToUtf8(Path(u"a.original")));
    // One answer for one expected box, although a.txt has two rows that cannot be applied.
    boxes.QueueAnswer(mrOk);
    // The two rows of b.txt. The failure on a.txt, which comes first, does not stop the texts
    // after it.
    EXPECT_EQ(Modify(mst_set, u"_", u"JK", true), 2);
    EXPECT_EQ(Read(u"a.txt"), original);
    EXPECT_EQ(Read(u"b.txt"), "one <ut_ADJ tid=\"JK\"/>big <ut_NOUN tid=\"JK\"/>dog\n");
    // Once for the text, not once a row.
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_EQ(boxes.Transcript()[0].Text, u"Failed to save " + Path(u"a.original"));
    EXPECT_EQ(LogLines().size(), 2u);
}

TEST_F(ZudedevanceSourceTextsTest, ALogThatCannotBeWrittenLeavesTheTextsAsTheyWere) {
    const std::u16string text = u"in los angeles big\r\n";
    for (const TForm& form : kForms) {
        SCOPED_TRACE(form.name);
        SetUp();
        MessageBoxTestMode boxes;
        const std::string original = form.mark + form.encode(text);
        const std::int32_t file = AddText(u"t.txt", original);
        AddHits(file, form, text, u"big", u"ADJ");
        AddHits(file, form, text, u"los angeles");
        // The log's folder is a file.
        Write(u"blocked", "x");
        // A path below a plain file cannot be created, so writing the log fails for both kinds of
        // change.
        modify_source_texts_logfullfilename = Path(u"blocked/modified_source_texts_log.txt");
        // The second kind runs on the same text and rows, which works only if the failed first run
        // left the bytes as they were. Each run shows one box, hence two in the transcript.
        for (TModifySourceTexts how : {mst_set, mst_search_word}) {
            boxes.QueueAnswer(mrOk);
            EXPECT_EQ(Modify(how, u"_", u"JK", true), 0);
            EXPECT_EQ(Read(u"t.txt"), original);
        }
        const auto shown = boxes.Transcript();
        ASSERT_EQ(shown.size(), 2u);
        // Named, with the system's reason when the write of the log was tried.
        for (const auto& box : shown)
            EXPECT_TRUE(box.Text.starts_with(u"Failed to save " + modify_source_texts_logfullfilename))
                << Utf16ToUtf8(box.Text);
        TearDown();
    }
}

TEST_F(ZudedevanceSourceTextsTest, AnUndoWhoseLogCannotBeWrittenGivesTheTextsTheirChangesBack) {
    const std::u16string text = u"so big\r\nlos angeles big\n";
    std::vector<std::pair<UnicodeString, std::string>> originals;
    for (std::size_t i = 0; i < std::size(kForms); ++i) {
        const TForm& form = kForms[i];
        const UnicodeString name = u"t" + IntToStr(static_cast<int>(i)) + u".txt";
        const std::int32_t file = AddText(name, form.mark + form.encode(text));
        AddHits(file, form, text, u"big", u"ADJ");
        AddHits(file, form, text, u"los angeles");
    }
    ASSERT_EQ(Modify(mst_set, u"_", u"JK", true), 6);
    ASSERT_EQ(Modify(mst_search_word, u"_", u"JK", true), 3);
    // Taken after both changes, because a failed undo must bring back this state and not the one
    // before the changes.
    std::vector<std::pair<UnicodeString, std::string>> changed;
    for (std::size_t i = 0; i < std::size(kForms); ++i) {
        const UnicodeString name = u"t" + IntToStr(static_cast<int>(i)) + u".txt";
        changed.emplace_back(name, Read(name));
    }
    // A long comment makes the log too big for what the disk still takes;
    // the texts are small enough.
    std::u16string log = u"\uFEFF;" + std::u16string(40000, u'x') + u"\r\n";
    for (const std::u16string& line : LogLines())
        log += line + u"\r\n";
    Write(u"modified_source_texts_log.txt", Utf16LeBytes(log));
    const std::vector<UnicodeString> lines = UndoableLogLines(modify_source_texts_logfullfilename);
    ASSERT_EQ(lines.size(), 9u);

    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    {
        // The limit ends with this block, before the texts are read back and compared.
        ScopedFileSizeLimit limit(16384);
        EXPECT_EQ(UndoLoggedChanges(modify_source_texts_logfullfilename, lines), 0);
    }
    for (const auto& [name, bytes] : changed)
        EXPECT_EQ(Read(name), bytes) << Utf16ToUtf8(name);
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_EQ(boxes.Transcript()[0].Text, u"Failed to save " + modify_source_texts_logfullfilename);
}

TEST_F(ZudedevanceSourceTextsTest, OnlyPlainTextsBesideOrBelowTheChosenOnesMayChange) {
    namespace fs = std::filesystem;
    for (const char* folder : {"corpus/sub", "corpus/.hidden", "other"})
        fs::create_directories(Utf16ToUtf8(Path(Utf8ToUtf16(folder))));
    for (const char16_t* name : {u"corpus/chosen.txt", u"corpus/beside.txt", u"corpus/sub/below.txt",
                                 u"corpus/.dot.txt", u"corpus/.hidden/in.txt", u"other/out.txt"})
        Write(name, "text");
    // Both links lie inside corpus by name but lead to other, so a check of the path's spelling
    // alone would let them through. The case with ".." tests the same thing without a link.
    fs::create_symlink(Utf16ToUtf8(Path(u"other/out.txt")), Utf16ToUtf8(Path(u"corpus/link.txt")));
    fs::create_symlink(Utf16ToUtf8(Path(u"other")), Utf16ToUtf8(Path(u"corpus/away")));
    const struct {
        const char16_t* name;
        bool allowed;
    } cases[] = {
        {u"corpus/chosen.txt", true},        {u"corpus/beside.txt", true},
        {u"corpus/sub/below.txt", true},     {u"corpus/.dot.txt", false},
        {u"corpus/.hidden/in.txt", false},   {u"other/out.txt", false},
        {u"corpus/../other/out.txt", false}, {u"corpus/link.txt", false},
        {u"corpus/away/out.txt", false},     {u"corpus/sub", false},
        {u"corpus/missing.txt", false},
    };
    const std::vector<UnicodeString> chosen{Path(u"corpus/chosen.txt")};
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.name));
        // Each name is asked about alone, so a size of 1 or 0 is the verdict on that name.
        const std::vector<UnicodeString> allowed = TextsAllowedToChange({Path(c.name)}, chosen);
        EXPECT_EQ(allowed.size(), c.allowed ? 1u : 0u);
    }
    // With no chosen texts there is nothing to be beside or below, so even a text allowed above is
    // refused.
    EXPECT_TRUE(TextsAllowedToChange({Path(u"corpus/chosen.txt")}, {}).empty());
}

TEST_F(ZudedevanceSourceTextsTest, NoneAndUndoChangeNothing) {
    // -1 sets "no change was asked for" apart from 0, a run that changed nothing. Undo gives 0
    // here because it goes through UndoLoggedChanges and not through the list.
    EXPECT_EQ(list->ModifySourceTexts(mst_none, u"_", u"", true, {}), -1);
    EXPECT_EQ(list->ModifySourceTexts(mst_undo, u"_", u"", true, {}), 0);
}

} // namespace
} // namespace kn

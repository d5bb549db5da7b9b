/*
 * Drives the sampler page of the corpus checker window through its controls and checks what the
 * user gets: the lines in the grid and the bytes of the zipped set. A draw goes from a list file
 * or a folder through a button click into the grid, which the tests read by its callbacks; the zip
 * tests fill the form's sample list themselves and read the archive back with libzip. The click
 * runs the whole action, so answers for dialogs and message boxes have to be queued before it. A
 * fixed random seed, a fresh folder and a new form keep the tests apart.
 */
#include "components/gridcells/GridHandlerU.h"
#include "genpack1/file_utils_folders.h"
#include "platform/rtl/random.h"
#include "platform/rtl/utf16_bytes.h"
#include "platform/testing/script_copies.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"
#include "tindral/frame/tests/frame_fixture.h"
#include "tools/corpuslint/Corpus_CheckU.h"

#include <QCoreApplication>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <zip.h>

namespace kn {
namespace {

namespace fs = std::filesystem;
using test_support::FrameFixture;

constexpr int kSamplerPage = 5;

// One member of an archive as libzip reads it back.
struct TMember {
    std::string name;
    std::string bytes;
};

// Keeps the order of the archive. An archive that cannot be opened gives an empty list, so a set
// that was not written shows up as a wrong member count or a member not found.
std::vector<TMember> ReadArchive(const std::string& path) {
    std::vector<TMember> members;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr)
        return members;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        // The raw flag gives the name's bytes as stored, with no conversion by libzip, so names
        // can be compared byte for byte.
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &stat);
        std::string bytes(static_cast<std::size_t>(stat.size), '\0');
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (file != nullptr) {
            zip_fread(file, bytes.data(), bytes.size());
            zip_fclose(file);
        }
        // stat.name points into memory of the archive, so it is copied here, before zip_close.
        members.push_back({stat.name, bytes});
    }
    zip_close(archive);
    return members;
}

// The general-purpose flags the central directory gives the member of that
// raw name; -1 when there is none.
int CentralDirectoryFlags(const std::string& path, const std::string& name) {
    // Works on the file's bytes and not through libzip. In a central directory header the flags
    // stand at offset 8, the length of the name at 28 and the name at 46, right after the fixed
    // part.
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Low byte first: 00 08 gives 0x0800. Without the casts to unsigned char, bytes from 0x80 up
    // could turn negative.
    auto u16 = [&](std::size_t at) {
        return static_cast<int>(static_cast<unsigned char>(bytes[at]) |
                                static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    for (std::size_t at = bytes.find("PK\x01\x02"); at != std::string::npos && at + 46 <= bytes.size();
         at = bytes.find("PK\x01\x02", at + 4)) {
        const auto length = static_cast<std::size_t>(u16(at + 28));
        if (bytes.compare(at + 46, length, name) == 0 && length == name.size())
            return u16(at + 8);
    }
    return -1;
}

// UTF-16LE with FF FE, CR LF after each line.
std::string SavedList(const std::vector<std::string>& lines) {
    // Each char gets a zero byte after it, which is UTF-16LE for ASCII only: "a" becomes 61 00.
    // Paths passed in therefore have to be ASCII.
    std::string bytes = "\xFF\xFE";
    for (const std::string& line : lines)
        for (const char c : line + "\r\n") {
            bytes += c;
            bytes += '\0';
        }
    return bytes;
}

// shown_ and zip_name_ carry results out of SampleFromList and SaveZipped, whose test modes for
// dialogs and boxes end when they return.
class CorpusSamplerPage : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        current_tool_var = tt_corpus_checker;
        root_ = fs::path(TempFolder()) / "sampler";
        // A run that was broken off may have left files here, which would be drawn as if the test
        // had written them.
        fs::remove_all(root_);
        fs::create_directories(root_);
        // Makes the draws repeat from run to run; it is in place before the form exists, and so
        // before a draw.
        SetFixedRandomizeSeed(20261215u);
        form_ = std::make_unique<TFormCorpusChecker>(nullptr);
        form_->Show();
        form_->PageControl->SetActivePageIndex(kSamplerPage);
    }
    void TearDown() override {
        // The form goes first, while its folder and the base fixture still stand. The seed is then
        // given up so that it does not reach tests outside this fixture.
        form_.reset();
        SetFixedRandomizeSeed(std::nullopt);
        fs::remove_all(root_);
        FrameFixture::TearDown();
    }
    // Takes the name as UTF-8 and makes the folders on the way. The stream is a temporary, so the
    // file is closed before the form is asked to read it.
    std::string Write(const std::string& name, const std::string& text) {
        const fs::path path = root_ / fs::u8path(name);
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // A list file of the lines, chosen in the open dialog, with the answer
    // to "reduce to".
    void SampleFromList(const std::vector<std::string>& lines, int reduce_answer) {
        // The first answer is for the question about reducing, the second for a message that may
        // follow it, such as "too few text files". With mrNo just the question is shown and the
        // mrOk stays unused.
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        const std::string list = Write("list.txt", text);
        FileDialogTestMode files;
        files.QueueAnswer(Utf8ToUtf16(list));
        MessageBoxTestMode boxes;
        boxes.QueueAnswers({reduce_answer, mrOk});
        form_->SampleFromListButton->Click();
        shown_ = boxes.Transcript();
    }
    // The grid's rows, file name column.
    std::vector<std::string> GridNames() const {
        // Column 1 holds the file name, column 0 the row number.
        std::vector<std::string> names;
        const std::int32_t rows = form_->SampleGrid->On_GetVirtualRows(form_->SampleGrid);
        for (std::int32_t row = 0; row < rows; ++row)
            names.push_back(Utf16ToUtf8(form_->SampleGrid->On_GetData(1, row).str));
        return names;
    }
    // Puts the sample straight into the form's list, without a draw, so a test can name missing
    // files or add a score after a tab. The one box is answered with no.
    std::vector<TMember> SaveZipped(const std::vector<std::string>& sample) {
        form_->SampleFileslist.Clear();
        for (const std::string& line : sample)
            form_->SampleFileslist.Add(Utf8ToUtf16(line));
        const std::string zip_name = (root_ / "set.zip").string();
        FileDialogTestMode files;
        files.QueueAnswer(Utf8ToUtf16(zip_name));
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrNo);
        form_->SaveZippedSetButton->Click();
        shown_ = boxes.Transcript();
        zip_name_ = zip_name;
        return ReadArchive(zip_name);
    }
    // The pointer leads into the caller's vector, which has to outlive its use; null when no
    // member has exactly that name.
    static const TMember* Find(const std::vector<TMember>& members, const std::string& name) {
        for (const TMember& member : members)
            if (member.name == name)
                return &member;
        return nullptr;
    }
    // Lines "line0", "line1", ...: sorted by number when of one width.
    static std::vector<std::string> NumberedLines(int count) {
        // The leading zero keeps text order and number order the same, "line09" before "line10",
        // for counts up to 100.
        std::vector<std::string> lines;
        for (int i = 0; i < count; ++i)
            lines.push_back("line" + std::string(i < 10 ? "0" : "") + std::to_string(i));
        return lines;
    }

    fs::path root_;
    std::string zip_name_;
    std::vector<ShownMessageBox> shown_;
    std::unique_ptr<TFormCorpusChecker> form_;
};

// Preference 2 is the bottom quarter and 1 the middle. In the first case just 3 lines are in
// reach, and the draw gives those and repeats none; in the second it picks 5 of 11 positions.
TEST_F(CorpusSamplerPage, AQuarterDrawTakesOnlyLinesOfItsQuarterNeverTwiceAndSorted) {
    struct Case {
        int preference, lines, size, first, last;
        std::size_t drawn;
    };
    // Bottom quarter of 12: positions 9 to 11, so 5 asked give 3; the
    // middle of 40: positions 15 to 25.
    for (const Case c : {Case{2, 12, 5, 9, 11, 3}, Case{1, 40, 5, 15, 25, 5}}) {
        SCOPED_TRACE(c.lines);
        form_->SampleSizeSpin->SetValue(c.size);
        form_->SamplePreferenceGroup->SetItemIndex(c.preference);
        const std::vector<std::string> lines = NumberedLines(c.lines);
        SampleFromList(lines, mrYes);
        const std::vector<std::string> drawn = GridNames();
        ASSERT_EQ(drawn.size(), c.drawn);
        EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end()));
        EXPECT_EQ(std::set<std::string>(drawn.begin(), drawn.end()).size(), drawn.size());
        for (const std::string& line : drawn) {
            // Skips "line": "line09" leaves "09", read as 9.
            const int position = std::stoi(line.substr(4));
            EXPECT_GE(position, c.first);
            EXPECT_LE(position, c.last);
        }
        EXPECT_EQ(Utf16ToUtf8(form_->SampleGrid->On_GetData(0, 0).str), "     1");
    }
}

// The eight lines hold four different ones, a to d. A draw of 3 from the raw lines could give "b"
// twice, so repeats have to be dropped.
TEST_F(CorpusSamplerPage, AnAnywhereDrawFromRepeatedLinesHoldsEachLineOnce) {
    form_->SampleSizeSpin->SetValue(3);
    SampleFromList({"b", "a", "b", "c", "a", "b", "d", "c"}, mrYes);
    EXPECT_EQ(GridNames().size(), 3u);
    const std::vector<std::string> drawn = GridNames();
    EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end()));
    EXPECT_EQ(std::set<std::string>(drawn.begin(), drawn.end()).size(), 3u);
}

// The size is left as the form starts with it, hence the 100 in the question. A no skips the
// sorting and the dropping of repeats that a draw does, so "c" stays second and fourth.
TEST_F(CorpusSamplerPage, NoToReducingTakesTheListWholeInItsOrderWithItsRepeatedLine) {
    const std::vector<std::string> lines = {"g", "c", "e", "c", "a", "f", "b"};
    SampleFromList(lines, mrNo);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].Text, u"Do you want to reduce to 100?");
    EXPECT_EQ(GridNames(), lines);
}

// Three texts with three asked already count as too few: a draw needs more texts than the size
// asked, from a folder as from a list.
TEST_F(CorpusSamplerPage, TooFewTextsGiveAnEmptyGridAndTheTooFewMessage) {
    form_->SampleSizeSpin->SetValue(3);
    for (const char* name : {"t/a.txt", "t/b.txt", "t/c.txt"})
        Write(name, "text");
    {
        // Ends with this block, before SampleFromList sets up its own test mode.
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrOk);
        form_->SamplerFolderEdit->SetText(Utf8ToUtf16((root_ / "t").string()));
        form_->SampleFromFolderButton->Click();
        ASSERT_EQ(boxes.Transcript().size(), 1u);
        EXPECT_EQ(boxes.Transcript()[0].Text, u"too few text files");
        EXPECT_TRUE(GridNames().empty());
    }
    SampleFromList({"a", "b", "c"}, mrYes);
    // The question about reducing comes first, then the message.
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_EQ(shown_[1].Text, u"too few text files");
    EXPECT_TRUE(GridNames().empty());
    EXPECT_TRUE(form_->SampleFromListButton->Enabled());
}

// Three texts are in reach: a, b and sub/c. Without the subfolder there would be two for the two
// asked, which is too few. No answer is queued, as a folder draw does not ask about reducing.
TEST_F(CorpusSamplerPage, AFolderDrawTakesTheTextsOfTheFolderAndNotOfItsFiltersFolder) {
    form_->SampleSizeSpin->SetValue(2);
    for (const char* name : {"t/a.txt", "t/b.txt", "t/sub/c.txt", "t/FILTERS/f1.txt", "t/FILTERS/f2.txt"})
        Write(name, "text");
    MessageBoxTestMode boxes;
    form_->SamplerFolderEdit->SetText(Utf8ToUtf16((root_ / "t").string()));
    form_->SampleFromFolderButton->Click();
    EXPECT_TRUE(boxes.Transcript().empty());
    const std::vector<std::string> drawn = GridNames();
    ASSERT_EQ(drawn.size(), 2u);
    for (const std::string& name : drawn)
        EXPECT_EQ(name.find("FILTERS"), std::string::npos) << name;
}

TEST_F(CorpusSamplerPage, WithoutASourceFolderTheSettingsPageShowsAndTheWarningAsksForTheFolder) {
    // Starts on the other page, so that the jump to page 0 can be seen.
    form_->SamplerPager->SetActivePageIndex(1);
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    form_->SampleFromFolderButton->Click();
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_NE(boxes.Transcript()[0].Text.find(u"Folder?"), UnicodeString::npos);
    EXPECT_EQ(form_->SamplerPager->ActivePageIndex(), 0);
}

// The missing gone.txt still counts in "List_of_2_Texts.txt" and keeps its number, so notes.txt is
// entry 2. It gets no row, text or member of its own, which leaves three members.
TEST_F(CorpusSamplerPage, TheZippedSetHoldsTheIndexTheTextsAsOneAndEachExistingFileUnderItsPath) {
    const std::string d = root_.string();
    Write("notes.txt", "hello");
    const std::vector<TMember> members = SaveZipped({d + "/gone.txt", d + "/notes.txt\t7.25"});
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_NE(shown_[0].Text.find(u"set.zip"), UnicodeString::npos);
    ASSERT_EQ(members.size(), 3u);
    const TMember* index = Find(members, "List_of_2_Texts.txt");
    ASSERT_NE(index, nullptr);
    // The tab in the sample line parts the path from its score; the index adds a last column with
    // "?".
    EXPECT_EQ(index->bytes, SavedList({"N\tFilenames\tScores", "", "2\t" + d + "/notes.txt\t7.25\t?"}));
    const TMember* as_one = Find(members, "as_one_text.txt");
    ASSERT_NE(as_one, nullptr);
    EXPECT_EQ(as_one->bytes, SavedList({"2\t***" + d + "/notes.txt\t7.25\t***", "hello"}));
    // d starts with a slash, which member names leave out.
    const TMember* notes = Find(members, d.substr(1) + "/notes.txt");
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->bytes, "hello");
}

// A UTF-8 list names texts in every script, some under Cyrillic and Chinese
// names, each text in every encoding: the sample keeps every name and the
// texts as one hold every text whole.
TEST_F(CorpusSamplerPage, TextsAndNamesInEveryScriptAndEncodingComeThroughWhole) {
    const std::string d = root_.string();
    const std::map<std::string, std::string> names = {{"cyrillic", "сад"}, {"chinese", "花园"}};
    std::vector<std::string> lines;
    std::u16string as_one;
    for (const auto& sample : test_support::ScriptSamples()) {
        const auto named = names.find(sample.script);
        const std::string stem = named == names.end() ? sample.script : named->second;
        const std::string text = std::string(sample.line) + "\r\n" + sample.line;
        for (const auto& copy : test_support::EncodedCopies(text)) {
            // Script and encoding together make the name unique; with a shared name a later copy
            // would overwrite an earlier one.
            lines.push_back(Write(stem + "_" + copy.encoding + ".txt", copy.bytes));
            // lines already holds this file, so its size is the number counted from 1. The
            // expected text is the same for each encoding of the copy.
            as_one += IntToStr(static_cast<int>(lines.size())) + u"\t***" + Utf8ToUtf16(lines.back()) +
                      u"\t***\r\n" + Utf8ToUtf16(text) + u"\r\n";
        }
    }
    SampleFromList(lines, mrNo);
    EXPECT_EQ(GridNames(), lines);
    const std::vector<TMember> members = SaveZipped(lines);
    const TMember* all = Find(members, "as_one_text.txt");
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->bytes, std::string(kUtf16LeMark) + Utf16LeBytes(as_one));
    // One member for each text, plus the index and the texts as one.
    EXPECT_EQ(members.size(), lines.size() + 2);
}

TEST_F(CorpusSamplerPage, ANameBeyondAsciiIsStoredAsUtf8WithTheUtf8Flag) {
    const std::string d = root_.string();
    Write("caf\xC3\xA9.txt", "menu");
    const std::vector<TMember> members = SaveZipped({d + "/caf\xC3\xA9.txt"});
    const std::string stored = d.substr(1) + "/caf\xC3\xA9.txt";
    ASSERT_NE(Find(members, stored), nullptr);
    const int flags = CentralDirectoryFlags(zip_name_, stored);
    // Has to come first: -1 has all bits set and would pass the flag check below.
    ASSERT_GE(flags, 0);
    // Bit 11 of the zip flags says that the name is UTF-8.
    EXPECT_NE(flags & 0x0800, 0);
}

// The set is written even with nothing to store. The index keeps its heading and empty line, and
// the texts as one are empty to the byte, without the UTF-16 mark.
TEST_F(CorpusSamplerPage, ASampleOfMissingFilesGivesTheHeadingAnEmptyAllTextsEntryAndNoOtherMember) {
    const std::string d = root_.string();
    const std::vector<TMember> members = SaveZipped({d + "/gone.txt", d + "/lost.txt"});
    ASSERT_EQ(members.size(), 2u);
    const TMember* index = Find(members, "List_of_2_Texts.txt");
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->bytes, SavedList({"N\tFilenames\tScores", ""}));
    const TMember* as_one = Find(members, "as_one_text.txt");
    ASSERT_NE(as_one, nullptr);
    EXPECT_EQ(as_one->bytes, "");
}

TEST_F(CorpusSamplerPage, AMemberNameIsTheNormalisedAbsolutePathWithoutItsRoot) {
    const std::string d = root_.string();
    Write("sub/x.txt", "x");
    // The spaces at both ends and the detour through ".." and "." have to go, which leaves
    // "sub/x.txt" below the test folder.
    const std::vector<TMember> members = SaveZipped({" " + d + "/sub/../sub/./x.txt "});
    for (const TMember& member : members) {
        EXPECT_NE(member.name.front(), '/');
        EXPECT_EQ(member.name.find(".."), std::string::npos);
    }
    EXPECT_NE(Find(members, d.substr(1) + "/sub/x.txt"), nullptr);
}

} // namespace
} // namespace kn

// The word-list holder as a tool uses it: real texts counted into word lists
// alone and in every batch mode, the ".lst" file written and read back whole
// and cut short, indexes made and opened, failures and merges.
#include "core/devodore_stuff/devodore_holder.h"
#include "core/devodore_stuff/devodore_indexer.h"
#include "core/devodore_stuff/tests/devodore_test_support.h"
#include "core/input/TagHandlingGeneral.h"
#include "core/input/shared_chosen_files.h"
#include "core/shell/batch_procs.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/zuruvizo_stuff/zuruvizo_base.h"
#include "genpack1/Kdef_fontruns.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/utf16_bytes.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/zip/zip_archive.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kn {
namespace devodore_holder_test {

namespace fs = std::filesystem;

// What the tests compare for one word: f is how often it occurs and n_files in how many texts. The
// defaulted comparison lets whole maps of rows be checked with one EXPECT_EQ.
struct Row {
    std::int32_t f = 0;
    std::int32_t n_files = 0;
    bool operator==(const Row&) const = default;
};
using Rows = std::map<std::string, Row>;

// Keys each row by the word in UTF-8, so 8-bit and UTF-16 lists can be held against the same
// expected rows. The map sorts by word, so the order of the list is lost here, and of two entries
// with the same word only the later would remain; WordsInOrder shows both.
Rows RowsOf(TKNDevoDore& list) {
    Rows rows;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        const TDevodore_entry_rec& d = list.Entry(i)->data;
        rows[Utf16ToUtf8(list.Entry(i)->MainWordOnly())] = Row{d.f, d.n_files};
    }
    return rows;
}

// Keeps the order of the list and any repeated word, which RowsOf cannot show.
std::vector<std::string> WordsInOrder(TKNDevoDore& list) {
    std::vector<std::string> words;
    for (std::int32_t i = 0; i < list.Count(); ++i)
        words.push_back(Utf16ToUtf8(list.Entry(i)->MainWordOnly()));
    return words;
}

// A note matches when it contains the text anywhere. Text spread over two notes is not found, and
// an empty text matches any note.
bool NotesHold(const TStringList& notes, const UnicodeString& text) {
    for (int i = 0; i < notes.Count(); ++i)
        if (notes.Strings(i).find(text) != UnicodeString::npos)
            return true;
    return false;
}

// Writing leaves the position at the end of the stream, so it is set back to 0; without that the
// first read would find no bytes.
void LoadStream(TMemoryStream& stream, const std::string& bytes) {
    stream.Clear();
    stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
}

// The counts for "Red fish, blue fish." and "One fish." together: FISH occurs twice in the first
// text and once in the second, so {3, 2}. The frequencies add up to the 6 running words that the
// token counts are checked against.
const Rows kRowsOfAAndB = {{"BLUE", {1, 1}}, {"FISH", {3, 2}}, {"ONE", {1, 1}}, {"RED", {1, 1}}};

// Gives each test a holder setup with fresh global state. A run depends on globals (the current
// tool, BatchProcedures, the batch file lists and number, the panic state), so SetUp starts them
// anew and TearDown clears or restores those that would reach a later test.
class DevodoreHolderTest : public TempFileFixture {
protected:
    DevodoreHolderTest() : TempFileFixture(u"devodore_holder") {}

    void SetUp() override {
        TempFileFixture::SetUp();
        // Taken before the test support starts, so that TearDown puts back the tool that was
        // current before the test.
        saved_tool_ = current_tool_var;
        test_support::StartWordListHolderTest();
        tags_ = std::make_unique<TTextTagHandler>(1033, 1252);
        BatchProcedures = TBatchProceduresRec{};
        StartBatchFileLists();
        SetBatchFileStartNumberTo(0);
    }
    void TearDown() override {
        BatchProcedures = TBatchProceduresRec{};
        // Holders are given a bare pointer to this handler. The tests keep their holders in local
        // variables, so these are already gone when TearDown lets the handler go.
        tags_.reset();
        // A stop raised by CaptureDud is global and would otherwise still stand when the next test
        // starts its run.
        global_panic_state = panic_no_panic;
        current_tool_var = saved_tool_;
        TempFileFixture::TearDown();
    }

    // The holder keeps a bare pointer to tags_ and an event bound to this fixture, so it must not
    // outlive the test. Dud texts met in a run come back through CaptureDud.
    std::unique_ptr<T_WholeDevodoreHolder> NewHolder(TKorvaneList type = lt_word_list) {
        auto holder = std::make_unique<T_WholeDevodoreHolder>(nullptr, nullptr, type, false, false,
                                                              tags_.get(), nullptr);
        holder->SetOnDudFile(TMessageStringEvent::Of<&DevodoreHolderTest::CaptureDud>(this));
        return holder;
    }
    // Writes the texts (relative names, folders made as needed).
    void WriteTexts(const std::vector<std::pair<std::u16string, std::string>>& texts) {
        for (const auto& [name, bytes] : texts) {
            fs::create_directories(fs::path(Utf16ToUtf8(Path(name))).parent_path());
            Write(name, bytes);
        }
    }
    // Every text must exist at this point, or the expectation fails. Tests that need an unreadable
    // text therefore remove the file after this call and before the run. No names give an empty
    // choice.
    std::unique_ptr<TKNFileDetails> Chosen(const std::vector<std::u16string>& names) {
        auto chosen = std::make_unique<TKNFileDetails>(false, tt_devodore);
        for (const std::u16string& name : names)
            EXPECT_TRUE(chosen->ToolAddAFile(Path(name))) << Utf16ToUtf8(name);
        return chosen;
    }
    // a.txt and b.txt counted into a new holder as one word list.
    std::unique_ptr<T_WholeDevodoreHolder> ListOfAAndB() {
        WriteTexts({{u"a.txt", "Red fish, blue fish."}, {u"b.txt", "One fish."}});
        auto holder = NewHolder();
        // Starts at -1 so that the 0 expected below shows that the run really set it.
        std::int32_t converted = -1;
        auto chosen = Chosen({u"a.txt", u"b.txt"});
        EXPECT_TRUE(holder->MakeDevodore(*chosen, simple_list, lt_word_list, converted));
        EXPECT_EQ(converted, 0);
        return holder;
    }
    // Reads into a new holder, so that nothing still in the memory of the saving holder can hide a
    // loss in the file. A failed read is reported but does not end the test, and the holder is
    // returned all the same.
    std::unique_ptr<T_WholeDevodoreHolder> ReadBack(const UnicodeString& name) {
        auto holder = NewHolder();
        const T2_BooleanRec read = holder->ReadWholeFromFile(name, tt_devodore);
        EXPECT_TRUE(read.b1) << Utf16ToUtf8(name);
        return holder;
    }
    // Without a progress object the result is empty, so a comparison with an expected message
    // fails instead of going through a null pointer.
    static UnicodeString LongProgressMessage() {
        TProgressClass* progress = Global_ProgressClass();
        return progress ? FixedWideText(progress->Params().mensagem_longa) : UnicodeString();
    }
    // The files below a folder, as paths relative to it.
    static std::set<std::string> FilesIn(const UnicodeString& folder) {
        std::set<std::string> files;
        const fs::path root(Utf16ToUtf8(folder));
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file())
                files.insert(entry.path().lexically_relative(root).generic_string());
        return files;
    }

    // Called by the holder in the middle of a run. It records the name and, when stop_on_dud_ asks
    // for it, raises the global stop before returning, so the run goes on with the stop already
    // set.
    void CaptureDud(const UnicodeString& name) {
        duds_.push_back(name);
        if (stop_on_dud_ != panic_no_panic)
            global_panic_state = stop_on_dud_;
    }

    std::unique_ptr<TTextTagHandler> tags_;
    // Names add up over all the runs of a test; a test with several runs must clear the list
    // between them.
    std::vector<UnicodeString> duds_;
    // The stop state a dud text raises, as a user pressing Stop would.
    Tpanic_mode stop_on_dud_ = panic_no_panic;

private:
    tool_type saved_tool_ = tt_devodore;
};

TEST_F(DevodoreHolderTest, TwoTextsMakeOneWordListWithStatisticsAndAFrequencyOrder) {
    auto holder = ListOfAAndB();
    TKNDevoDore& list = holder->WLWords();
    EXPECT_EQ(RowsOf(list), kRowsOfAAndB);
    EXPECT_EQ(holder->MainFile.ListType, lt_word_list);
    EXPECT_EQ(holder->Stats().Count(), 2);
    // fFreqNums is indexed next, so an empty one has to end the test here.
    ASSERT_FALSE(list.fFreqNums.empty());
    // fFreqNums holds positions in the list, the most frequent word first. FISH, with 3, leads it
    // although it stands second in the list itself, which stays alphabetical as the next check
    // shows.
    EXPECT_EQ(Utf16ToUtf8(list.Entry(list.fFreqNums[0])->MainWordOnly()), "FISH");
    EXPECT_EQ(WordsInOrder(list), (std::vector<std::string>{"BLUE", "FISH", "ONE", "RED"}));
    // Four running words in a.txt and two in b.txt make 6, while the different words number only
    // 4, since FISH is counted as one entry.
    EXPECT_EQ(holder->DevodoreCounts().full_token_count, 6);
    EXPECT_EQ(holder->DevodoreCounts().entries_count, 4);
    EXPECT_EQ(holder->DevodoreCounts().original_entries, 4);
    EXPECT_EQ(holder->Stats().Overall_stats.base.entries, 4);
    EXPECT_TRUE(NotesHold(holder->MainNotes(), u"based on 2 files"));
}

// A zero in a text ends no buffer: the words after it are upper-cased and
// counted with those before it, in 8-bit and in UTF-16 texts alike.
TEST_F(DevodoreHolderTest, WordsAfterAZeroInTheTextAreCountedInUpperCaseWithTheOthers) {
    using namespace std::string_literals;
    // The s suffix keeps the whole literal. A string built from a plain character pointer would
    // end at the zero, and the two words after it would never reach the file.
    WriteTexts(
        {{u"zero_ansi.txt", "end x\0 end end"s}, {u"zero_utf16.txt", Utf16LeWithMark(u"end x\0 end end"s)}});
    for (const char16_t* name : {u"zero_ansi.txt", u"zero_utf16.txt"}) {
        SCOPED_TRACE(Utf16ToUtf8(name));
        auto holder = NewHolder();
        std::int32_t converted = -1;
        ASSERT_TRUE(holder->MakeDevodore(*Chosen({name}), simple_list, lt_word_list, converted));
        // One "end" stands before the zero and two after it. A count that stopped at the zero
        // would give END 1, and words left in lower case would form a second row.
        EXPECT_EQ(RowsOf(holder->WLWords()), (Rows{{"END", {3, 1}}, {"X", {1, 1}}}));
    }
}

// Takes the file apart by hand, section by section, in the order it is written. Each read starts
// where the one before ended, so a section that grows, shrinks or moves makes the later ones fail.
// A change to the file layout must be followed here.
TEST_F(DevodoreHolderTest, LstFileHoldsItsSectionsInOrderAndNothingAfter) {
    auto holder = ListOfAAndB();
    const UnicodeString name = Path(u"x.lst");
    ASSERT_TRUE(holder->SaveToFile(name, 0, 0, 0));
    TMemoryStream s;
    LoadStream(s, Read(u"x.lst"));

    TCheckSignature check{};
    ASSERT_TRUE(s.ReadWhole(&check, sizeof check));
    EXPECT_EQ(check.signature, CurrentSignature[tt_devodore]);
    TKorvaneHolderExtraStuffHolder extra;
    ASSERT_TRUE(extra.ReadFromStream(s));
    EXPECT_EQ(extra.MainListCount(), 4);

    TDevodore_settings_rec settings{};
    // Read by the stored length and not by sizeof: only this many bytes belong to the settings in
    // the file, and one byte more or less would shift the notes after them.
    ASSERT_TRUE(s.ReadWhole(&settings, kDevodoreSettingsStoredBytes));
    EXPECT_EQ(settings.tokenlimit, holder->DevodoreSettings().tokenlimit);
    EXPECT_EQ(settings.case_sensitivity, cs_anyhow);
    TMyStreamableStringlist notes;
    ASSERT_TRUE(notes.ReadFromStream(s));
    EXPECT_EQ(notes.Count(), holder->MainNotes().Count());
    // The record is read as raw bytes, so its size is pinned at compile time. A member added to it
    // stops the build here instead of silently changing the file format.
    TTextsett_rec32 text_settings{};
    static_assert(sizeof text_settings == 3028);
    ASSERT_TRUE(s.ReadWhole(&text_settings, sizeof text_settings));
    EXPECT_EQ(text_settings.language_info.lcid, 1033u);

    // The lists are read by lists of a holder of their own.
    auto parser = NewHolder();
    // The three lists must be read in this order, because each moves the same stream on to the
    // start of the next. The key-word list has its place in the file even when it holds no rows.
    ASSERT_TRUE(parser->WLWords().ReadFromStream(s));
    EXPECT_EQ(RowsOf(parser->WLWords()), kRowsOfAAndB);
    ASSERT_TRUE(parser->Stats().ReadFromStream(s));
    EXPECT_EQ(parser->Stats().Count(), 2);
    ASSERT_TRUE(parser->ZuruvizoList().ReadFromStream(s));
    // The last two blocks are stepped over by length alone, 2664 and 192 bytes; their contents are
    // not compared.
    std::string kw_settings(2664, '\0');
    ASSERT_TRUE(s.ReadWhole(kw_settings.data(), 2664));
    std::string colours(192, '\0');
    ASSERT_TRUE(s.ReadWhole(colours.data(), 192));
    // With every section read, the position must be exactly at the end. Extra bytes after the
    // colours would leave it short of the size.
    EXPECT_EQ(s.Position(), s.Size());
}

// The key-word list every ".lst" carries: rows whose BIC scores are all 0
// read back as a list without that column, the other scores kept.
TEST_F(DevodoreHolderTest, KeyWordRowsWithoutBicScoresReadBackFromTheLstWithoutThatColumn) {
    auto holder = ListOfAAndB();
    TKeyDevoDore& keys = holder->ZuruvizoList();
    for (const char16_t* word : {u"FISH", u"RED"}) {
        // The rows are built by hand, since no comparison is run in this test. Both have a BIC
        // score of 0 but a log ratio of 2, so one column should vanish on reading while the other
        // stays.
        TKeyword_entry_rec d{};
        d.f = {3, 1};
        d.LL = 5.0f;
        d.n_texts = 2;
        d.BIC_Score = 0;
        d.LogRatio = 2.0f;
        // The word goes in through an untyped pointer, so its width has to match what the list
        // says of its own format. An 8-bit word in a UTF-16 list would be read as the wrong
        // characters.
        d.w = keys.IsTextFormatUnicode() ? static_cast<void*>(MyNewPChar(word))
                                         : static_cast<void*>(MyNewPAnsichar(Utf16ToUtf8(word).c_str()));
        keys.Add(new TKeyWordEntry(&keys, d));
    }
    // Column 7 gives the BIC score and column 9 the log ratio, here for row 0. Before the save,
    // column 7 still answers with the stored 0.
    EXPECT_EQ(keys.NumericalData(7, 0).computed_value, 0.0f) << "a list just made shows its scores";
    const UnicodeString name = Path(u"keys.lst");
    ASSERT_TRUE(holder->SaveToFile(name, 0, 0, 0));

    auto read = ReadBack(name);
    TKeyDevoDore& back = read->ZuruvizoList();
    ASSERT_EQ(back.Count(), 2);
    EXPECT_FALSE(back.has_BIC_Scores);
    EXPECT_TRUE(back.has_LOGR_scores);
    // After reading, -999999 marks the score as absent, so that it cannot be taken for a real
    // score of 0.
    EXPECT_EQ(back.NumericalData(7, 0).computed_value, -999999.0f);
    EXPECT_EQ(back.NumericalData(9, 0).computed_value, 2.0f);
    EXPECT_EQ(RowsOf(read->WLWords()), kRowsOfAAndB);
}

// The second half is about refusal: whatever the length of a cut copy, the read must report false
// or throw, and never pass a partial list off as whole.
TEST_F(DevodoreHolderTest, LstFileReadsBackWholeAndACopyCutShortReadsFalse) {
    auto holder = ListOfAAndB();
    const UnicodeString name = Path(u"x.lst");
    ASSERT_TRUE(holder->SaveToFile(name, 0, 0, 0));
    auto read = ReadBack(name);
    EXPECT_EQ(RowsOf(read->WLWords()), kRowsOfAAndB);
    ASSERT_EQ(read->Stats().Count(), 2);
    for (std::int32_t i = 0; i < 2; ++i)
        EXPECT_EQ(read->Stats().Entry(i)->BaseData().base.overall_token_count,
                  holder->Stats().Entry(i)->BaseData().base.overall_token_count);
    EXPECT_EQ(read->Stats().Overall_stats.base.overall_token_count, 6);
    EXPECT_EQ(read->MainNotes().Count(), holder->MainNotes().Count());
    EXPECT_EQ(read->OpenedFilename, name);

    const std::string whole = Read(u"x.lst");
    // Lengths that land in every section, each byte around the 24 bytes of
    // settings after the head, and each of the last bytes (the colour block
    // and the end of the key-words settings).
    std::vector<std::size_t> cuts;
    // n stays below the full size, so each copy lacks at least one byte. The first length is 0, an
    // empty file.
    for (std::size_t n = 0; n < whole.size(); n += 151)
        cuts.push_back(n);
    // The settings start at byte 57 + 464 + 4 = 525 and end before byte 549, so the lengths 520 to
    // 551 cut before, inside and just after them.
    for (std::size_t n = 520; n < 552 && n < whole.size(); ++n)
        cuts.push_back(n);
    // The test for more than 40 bytes keeps the unsigned subtraction from wrapping round to a huge
    // start value on a short file.
    for (std::size_t n = whole.size() > 40 ? whole.size() - 40 : 0; n < whole.size(); ++n)
        cuts.push_back(n);
    // One holder takes all the cuts in turn, so a failed read must also leave it in a state where
    // the next one can be tried and refused.
    auto reader = NewHolder();
    for (const std::size_t n : cuts) {
        Write(u"cut.lst", whole.substr(0, n));
        bool read_whole = true;
        try {
            read_whole = reader->ReadWholeFromFile(Path(u"cut.lst"), tt_devodore).b1 != 0;
        } catch (const Exception&) {
            read_whole = false; // opening a file too short for its check record
        }
        EXPECT_FALSE(read_whole) << "cut at " << n << " of " << whole.size();
    }
}

TEST_F(DevodoreHolderTest, AListThatMetAUtf16TextIsSavedAndReadInUtf16) {
    // The text is put together byte by byte: the little-endian mark FF FE, then each ASCII
    // character followed by a zero byte, so "O" becomes 4F 00.
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string("One fish."))
        utf16 += std::string{c, '\0'};
    WriteTexts({{u"a.txt", "Red fish, blue fish."}, {u"b.txt", utf16}});
    auto holder = NewHolder();
    std::int32_t converted = -1;
    ASSERT_TRUE(holder->MakeDevodore(*Chosen({u"a.txt", u"b.txt"}), simple_list, lt_word_list, converted));
    // One UTF-16 text is enough to make the whole list UTF-16, although a.txt was counted first
    // from 8-bit text. The rows compared below show that the words counted before the change were
    // kept and joined with the later ones: FISH is still {3, 2}.
    ASSERT_EQ(holder->WLWords().TextFormat(), fc_UTF16);
    EXPECT_TRUE(holder->Must_Use_Unicode);
    EXPECT_EQ(RowsOf(holder->WLWords()), kRowsOfAAndB);
    ASSERT_TRUE(holder->SaveToFile(Path(u"wide.lst"), 0, 0, 0));
    auto read = ReadBack(Path(u"wide.lst"));
    EXPECT_EQ(read->WLWords().TextFormat(), fc_UTF16);
    EXPECT_EQ(RowsOf(read->WLWords()), kRowsOfAAndB);
}

TEST_F(DevodoreHolderTest, DevodoreSettingsAreStoredIn24BytesAndPaddingIsIgnoredOnReading) {
    auto holder = NewHolder();
    TDevodore_settings_rec& settings = holder->DevodoreSettings();
    // Cleared first, so that every stored byte follows from the values set here and not from the
    // shared settings.
    settings = TDevodore_settings_rec{};
    settings.tokenlimit = 500;
    settings.min_texts = 2;
    settings.WL_original_entries = 7;
    settings.WL_entries = 7;
    settings.maximumWordFrequency = 1000;
    settings.case_sensitivity = cs_anyhow;
    settings.minimumWordFrequency = 2;
    settings.minimumWordLength = 3;
    settings.maximumWordLength = 40;
    // The padding gets values other than zero, so that the zeros expected at the end must come
    // from the reading and not from memory that happened to be clear.
    settings.padding[0] = 0x5A;
    settings.padding[1] = 0xA5;
    const UnicodeString name = Path(u"settings.lst");
    ASSERT_TRUE(holder->SaveToFile(name, 0, 0, 0));
    std::string bytes = Read(u"settings.lst");
    // After the check record, the extra-data block and an empty parent name.
    const std::size_t at = 57 + 464 + 4;
    ASSERT_GE(bytes.size(), at + 24);
    // Numbers are stored low byte first: the token limit 500 is 0x1F4, so F4 01, and the maximum
    // frequency 1000 is 0x3E8, so E8 03. The last three bytes are the minimum frequency 2, the
    // minimum length 3 and the maximum length 40, which is 0x28.
    const unsigned char expected[24] = {0xF4, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                        0x07, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00,
                                        0xE8, 0x03, 0x00, 0x00, 0x00, 0x02, 0x03, 0x28};
    for (std::size_t i = 0; i < 24; ++i) {
        // Bytes 6 and 7 are the padding, whose stored value is left open.
        if (i == 6 || i == 7)
            continue;
        EXPECT_EQ(static_cast<unsigned char>(bytes[at + i]), expected[i]) << "byte " << i;
    }
    // Puts noise into the padding of the saved file. The read must still succeed, return the other
    // settings unchanged and give the padding back as 0.
    bytes[at + 6] = '\xAB';
    bytes[at + 7] = '\xCD';
    Write(u"settings.lst", bytes);
    auto read = ReadBack(name);
    const TDevodore_settings_rec& got = read->DevodoreSettings();
    EXPECT_EQ(got.tokenlimit, 500);
    EXPECT_EQ(got.min_texts, 2);
    EXPECT_EQ(got.WL_original_entries, 7);
    EXPECT_EQ(got.WL_entries, 7);
    EXPECT_EQ(got.maximumWordFrequency, 1000);
    EXPECT_EQ(got.case_sensitivity, cs_anyhow);
    EXPECT_EQ(got.minimumWordFrequency, 2);
    EXPECT_EQ(got.minimumWordLength, 3);
    EXPECT_EQ(got.maximumWordLength, 40);
    EXPECT_EQ(got.padding[0], 0);
    EXPECT_EQ(got.padding[1], 0);
}

// d1/a.txt, d1/b.txt and d2/c.txt, chosen in that order.
class DevodoreHolderBatchTest : public DevodoreHolderTest {
protected:
    // The folders hold different numbers of texts, two and one, so that a list made for each
    // folder can be told from a list made for each text.
    void WriteBatchTexts() {
        WriteTexts({{u"d1/a.txt", "Red fish, blue fish."},
                    {u"d1/b.txt", "One fish."},
                    {u"d2/c.txt", "Green fish swim."}});
    }
    // A new batch into its own folder.
    UnicodeString StartBatch(const std::u16string& folder, bool zip) {
        // Repeats part of SetUp because one test runs several batches. Without a new start, the
        // options and file lists of the batch before would carry over into this one.
        BatchProcedures = TBatchProceduresRec{};
        StartBatchFileLists();
        SetBatchFileStartNumberTo(0);
        // The closing slash matters: the root is used as a plain prefix, and file names are joined
        // straight on to it.
        const UnicodeString root = Path(folder) + u"/";
        fs::create_directories(Utf16ToUtf8(root));
        BatchProcedures.BatchRootFolder = root;
        BatchProcedures.Zip_Too = zip;
        // Set for both kinds of batch. It shows only where zipping is on; the batches run without
        // zipping are expected to keep their lists in the folder.
        BatchProcedures.Delete_Results_After_Zipping = true;
        return root;
    }
    // The holder is returned so that a test can see what the run left in it; the saved lists
    // themselves are in the batch folder.
    std::unique_ptr<T_WholeDevodoreHolder> RunBatch(TBatchMode mode) {
        auto holder = NewHolder();
        auto chosen = Chosen({u"d1/a.txt", u"d1/b.txt", u"d2/c.txt"});
        std::int32_t converted = -1;
        EXPECT_TRUE(holder->MakeDevodore(*chosen, mode, lt_word_list, converted));
        return holder;
    }
};

TEST_F(DevodoreHolderBatchTest, EachBatchModeSavesItsListsAndNoOverallList) {
    WriteBatchTexts();
    // What one saved list should contain: its rows, the number of texts behind it and their
    // running words.
    struct Saved {
        Rows rows;
        std::int32_t texts;
        std::int32_t tokens;
    };
    const Saved a{{{"BLUE", {1, 1}}, {"FISH", {2, 1}}, {"RED", {1, 1}}}, 1, 4};
    const Saved b{{{"FISH", {1, 1}}, {"ONE", {1, 1}}}, 1, 2};
    const Saved c{{{"FISH", {1, 1}}, {"GREEN", {1, 1}}, {"SWIM", {1, 1}}}, 1, 3};
    // The list for folder d1 covers a.txt and b.txt, so it has the same rows as the two counted
    // together, with 4 + 2 = 6 running words. Folder d2 holds only c.txt, so its list is expected
    // to equal c.
    const Saved d1{kRowsOfAAndB, 2, 6};
    struct Case {
        TBatchMode mode;
        std::map<std::string, Saved> files;
    };
    const Case cases[] = {
        {one_batchfile_holding_individual_data, {{"a.lst", a}, {"b.lst", b}, {"c.lst", c}}},
        {folder_batchfiles_holding_individual_data, {{"a.lst", a}, {"b.lst", b}, {"c.lst", c}}},
        {folder_batchfiles_holding_folderfuls_of_data, {{"d1_files.lst", d1}, {"d2_files.lst", c}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.mode));
        // The mode is part of the folder name, so each batch starts in a folder of its own and
        // FilesIn cannot see lists saved by an earlier one.
        const UnicodeString root = StartBatch(u"batch" + Utf8ToUtf16(std::to_string(k.mode)), false);
        auto holder = RunBatch(k.mode);
        std::set<std::string> expected;
        for (const auto& [file, saved] : k.files)
            expected.insert(file);
        EXPECT_EQ(FilesIn(root), expected);
        EXPECT_EQ(holder->WLWords().Count(), 0) << "an overall list was left";
        for (const auto& [file, saved] : k.files) {
            SCOPED_TRACE(file);
            auto read = ReadBack(root + Utf8ToUtf16(file));
            EXPECT_EQ(RowsOf(read->WLWords()), saved.rows);
            EXPECT_EQ(read->Stats().Count(), saved.texts);
            // Each list's overall record counts its own texts only.
            EXPECT_EQ(read->Stats().Overall_stats.base.overall_token_count, saved.tokens);
            EXPECT_TRUE(NotesHold(read->MainNotes(), u"based on " + IntToStr(saved.texts) + u" files"));
        }
    }
}

TEST_F(DevodoreHolderBatchTest, ATextThatCannotBeReadLeavesNoListInTheBatch) {
    WriteBatchTexts();
    const UnicodeString root = StartBatch(u"with_dud", false);
    auto holder = NewHolder();
    auto chosen = Chosen({u"d1/a.txt", u"d1/b.txt", u"d2/c.txt"});
    // Removed only after the choosing, which needs the file to exist. The run then meets a text it
    // was promised but cannot open.
    fs::remove(Utf16ToUtf8(Path(u"d1/b.txt")));
    std::int32_t converted = -1;
    ASSERT_TRUE(
        holder->MakeDevodore(*chosen, one_batchfile_holding_individual_data, lt_word_list, converted));
    EXPECT_EQ(duds_.size(), 1u);
    // No b.lst may appear, not even an empty one, and c.txt after it is still counted and saved.
    EXPECT_EQ(FilesIn(root), (std::set<std::string>{"a.lst", "c.lst"}));
}

TEST_F(DevodoreHolderBatchTest, ZippedBatchesHoldExactlyTheirListsAndLeaveTheUsersFilesAlone) {
    WriteBatchTexts();
    struct Case {
        TBatchMode mode;
        std::map<std::string, std::set<std::string>> zips;
    };
    const Case cases[] = {
        {one_batchfile_holding_individual_data, {{"zipped1.zip", {"a.lst", "b.lst", "c.lst"}}}},
        {folder_batchfiles_holding_individual_data, {{"zipped2.zip", {"a.lst", "b.lst", "c.lst"}}}},
        {folder_batchfiles_holding_folderfuls_of_data, {{"zipped3.zip", {"d1_files.lst", "d2_files.lst"}}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.mode));
        const UnicodeString root = StartBatch(u"zipped" + Utf8ToUtf16(std::to_string(k.mode)), true);
        // An older list of the user's own in the batch folder.
        Write(u"zipped" + Utf8ToUtf16(std::to_string(k.mode)) + u"/x.lst", "mine");
        // The user's x.lst is already there and has the same extension as the lists of the batch.
        // Zipping or deleting by extension would take it along; only lists made by this run may be
        // touched.
        RunBatch(k.mode);
        std::set<std::string> expected_files{"x.lst"};
        for (const auto& [zip_name, members] : k.zips) {
            expected_files.insert(zip_name);
            TZipArchive zip;
            zip.Open(root + Utf8ToUtf16(zip_name));
            std::set<std::string> names;
            for (std::int64_t i = 0; i < zip.EntryCount(); ++i)
                names.insert(Utf16ToUtf8(zip.EntryName(i)));
            EXPECT_EQ(names, members) << zip_name;
            EXPECT_EQ(Utf16ToUtf8(zip.Comment()), "Kvane Batch file .lst");
        }
        // The lists themselves are gone once they are in the archive, so the folder holds just the
        // archive and the user's file.
        EXPECT_EQ(FilesIn(root), expected_files);
        EXPECT_EQ(Read(u"zipped" + Utf8ToUtf16(std::to_string(k.mode)) + u"/x.lst"), "mine");
    }
}

TEST_F(DevodoreHolderTest, AnIndexIsSavedAsItsFilesAndOpensWithItsTypesNotesAndStatistics) {
    TDevodore_index_settings_rec index_settings{};
    // The present settings are fetched first so that only one value changes. With a minimum of 1,
    // the words that occur once, BLUE, ONE and RED, are expected in the index list as well as
    // FISH.
    GetDevodoreIndexSettings(index_settings);
    index_settings.min_index_show_freq = 1;
    SetDevodoreIndexSettings(index_settings);
    WriteTexts({{u"a.txt", "Red fish, blue fish."}, {u"b.txt", "One fish."}});
    const UnicodeString name = Path(u"corpus.lst");
    {
        // The block ends the life of the writing holder before the files are checked and the index
        // is opened by another, so the second holder has only the files to go by.
        auto holder = NewHolder(lt_devodore_index_list);
        // An index run needs its handler started first; without this call MakeDevodore fails, as
        // AnIndexRunWithoutAnIndexFails shows.
        ASSERT_TRUE(holder->StartAnIndexHandler(name, ifom_create));
        auto chosen = Chosen({u"a.txt", u"b.txt"});
        std::int32_t converted = -1;
        ASSERT_TRUE(holder->MakeDevodore(*chosen, simple_list, lt_devodore_index_list, converted));
        holder->MainNotes().Add(u"an index of two texts");
        ASSERT_TRUE(holder->SaveToFile(name, 0, 0, 0));
    }
    for (const char16_t* ext : {u".tokens", u".types", u".stats", u".markup"})
        EXPECT_TRUE(fs::exists(Utf16ToUtf8(Path(u"corpus") + ext))) << Utf16ToUtf8(ext);
    // For an index the name serves only as a base: corpus.lst becomes corpus.tokens, corpus.types
    // and so on, and no file of the given name is written.
    EXPECT_FALSE(fs::exists(Utf16ToUtf8(name)));

    // The text language now is another; the index keeps its own.
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    settings.language_info.lcid = 1036;
    SetTextSettings(settings);
    auto opened = NewHolder();
    // Makes sure that the new holder really took up 1036. Otherwise the 1033 expected after
    // opening could simply be the value it started with.
    ASSERT_EQ(opened->LCID(), 1036u);
    ASSERT_TRUE(opened->OpenAnIndexAndLoadWords(name).b1);
    EXPECT_EQ(opened->MainFile.ListType, lt_devodore_index_list);
    // After opening, the index words are the leading list of this holder, although it was made as
    // a holder for a word list.
    EXPECT_EQ(opened->EldestSister(), &opened->IndexWords());
    EXPECT_EQ(WordsInOrder(opened->IndexWords()), (std::vector<std::string>{"BLUE", "FISH", "ONE", "RED"}));
    EXPECT_TRUE(NotesHold(opened->MainNotes(), u"an index of two texts"));
    EXPECT_EQ(opened->Stats().Count(), 2);
    EXPECT_EQ(opened->LCID(), 1033u);
    EXPECT_EQ(opened->TextSettings_Language().lcid, 1033u);
    // The name asked for is kept, even though no file of that name exists on disk.
    EXPECT_EQ(opened->OpenedFilename, name);
}

TEST_F(DevodoreHolderTest, NoChosenTextsFailsWithTheListTypeNamed) {
    for (const TKorvaneList type : {lt_word_list, lt_devodore_index_list}) {
        auto holder = NewHolder();
        auto chosen = Chosen({});
        std::int32_t converted = -1;
        EXPECT_FALSE(holder->MakeDevodore(*chosen, simple_list, type, converted));
        // With no text chosen there is no file name to add, so the message ends after "in ".
        EXPECT_EQ(LongProgressMessage(), u"problem making " + ListTypeAsString(type) + u" in ");
        // The busy flag has to be lowered on the failing path too, or it would stay set after the
        // run is over.
        EXPECT_FALSE(Global_Busy_Dont_Show_Data);
    }
}

// The chosen text is good and can be read, so the failure can come only from the index handler
// that was not started.
TEST_F(DevodoreHolderTest, AnIndexRunWithoutAnIndexFails) {
    WriteTexts({{u"a.txt", "Red fish."}});
    auto holder = NewHolder();
    auto chosen = Chosen({u"a.txt"});
    std::int32_t converted = -1;
    EXPECT_FALSE(holder->MakeDevodore(*chosen, simple_list, lt_devodore_index_list, converted));
    EXPECT_EQ(LongProgressMessage(), u"problem making " + ListTypeAsString(lt_devodore_index_list) + u" in ");
}

TEST_F(DevodoreHolderTest, AMissingTextGoesToTheDudHandlerAndTheRunGoesOn) {
    WriteTexts({{u"a.txt", "Red fish, blue fish."}, {u"b.txt", "One fish."}, {u"c.txt", "Green fish."}});
    auto holder = NewHolder();
    auto chosen = Chosen({u"a.txt", u"b.txt", u"c.txt"});
    fs::remove(Utf16ToUtf8(Path(u"b.txt")));
    std::int32_t converted = -1;
    ASSERT_TRUE(holder->MakeDevodore(*chosen, simple_list, lt_word_list, converted));
    ASSERT_EQ(duds_.size(), 1u);
    EXPECT_NE(duds_[0].find(u"b.txt"), UnicodeString::npos);
    // FISH counts 2 from a.txt and 1 from c.txt, so {3, 2}. ONE stood only in the text that is
    // gone and has no row.
    EXPECT_EQ(RowsOf(holder->WLWords()),
              (Rows{{"BLUE", {1, 1}}, {"FISH", {3, 2}}, {"GREEN", {1, 1}}, {"RED", {1, 1}}}));
    // The note counts the texts that were read, 2, and not the 3 that were chosen.
    EXPECT_TRUE(NotesHold(holder->MainNotes(), u"based on 2 files"));
}

TEST_F(DevodoreHolderTest, AStopEndsTheTextsAndAHardStopAlsoLeavesTheListUnfinished) {
    WriteTexts({{u"a.txt", "Red fish, blue fish."}, {u"b.txt", "One fish."}, {u"c.txt", "Green fish."}});
    // The unreadable text is the second of three. Both softer stops keep what a.txt gave, while
    // panic_stop leaves no rows at all. No case may show GREEN, which would mean that c.txt was
    // counted after the stop.
    const struct {
        Tpanic_mode stop;
        Rows rows;
    } cases[] = {
        {panic_stop_at_EOF, {{"BLUE", {1, 1}}, {"FISH", {2, 1}}, {"RED", {1, 1}}}},
        {panic_stop_asap, {{"BLUE", {1, 1}}, {"FISH", {2, 1}}, {"RED", {1, 1}}}},
        {panic_stop, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.stop));
        auto holder = NewHolder();
        auto chosen = Chosen({u"a.txt", u"b.txt", u"c.txt"});
        // A text gone since it was chosen cannot be read: its dud report
        // asks for the stop.
        fs::remove(Utf16ToUtf8(Path(u"b.txt")));
        stop_on_dud_ = k.stop;
        duds_.clear();
        std::int32_t converted = -1;
        holder->MakeDevodore(*chosen, simple_list, lt_word_list, converted);
        EXPECT_EQ(duds_.size(), 1u) << "c.txt was read after the stop";
        EXPECT_EQ(RowsOf(holder->WLWords()), k.rows);
        // The stop is global: left standing, it would already be in force when the next case
        // begins its run.
        global_panic_state = panic_no_panic;
        // Written again because the next case chooses all three texts, and choosing needs each of
        // them to exist.
        Write(u"b.txt", "One fish.");
    }
}

TEST_F(DevodoreHolderTest, MergedHoldersSumTheirRowsCountsStatisticsAndNotes) {
    WriteTexts({{u"a.txt", "Red fish, blue fish."}, {u"b.txt", "One fish."}});
    auto one = NewHolder();
    auto other = NewHolder();
    std::int32_t converted = -1;
    ASSERT_TRUE(one->MakeDevodore(*Chosen({u"a.txt"}), simple_list, lt_word_list, converted));
    ASSERT_TRUE(other->MakeDevodore(*Chosen({u"b.txt"}), simple_list, lt_word_list, converted));
    EXPECT_EQ(one->DevodoreCounts().full_token_count, 4);
    EXPECT_EQ(other->DevodoreCounts().full_token_count, 2);
    // Copied by value, because the merge changes the counts that the later checks need from before
    // it.
    const TDevodore_counts_rec before_one = one->DevodoreCounts();
    const TDevodore_counts_rec before_other = other->DevodoreCounts();
    const int notes_one = one->MainNotes().Count();
    const int notes_other = other->MainNotes().Count();

    ASSERT_TRUE(one->MergeWith(*other, u"b.lst"));
    EXPECT_EQ(RowsOf(one->WLWords()), kRowsOfAAndB);
    EXPECT_EQ(one->Stats().Count(), 2);
    EXPECT_EQ(one->DevodoreCounts().full_token_count, 6);
    // The original entries are added up without regard to shared words: 3 from a.txt and 2 from
    // b.txt give 5. The entries after the merge number only 4, since FISH is in both lists.
    EXPECT_EQ(one->DevodoreCounts().original_entries,
              before_one.original_entries + before_other.original_entries);
    EXPECT_EQ(one->DevodoreCounts().entries_count, 4);
    // The merged notes are the holder's own, one line more, and then those of the other; the name
    // passed to MergeWith must turn up among them.
    EXPECT_EQ(one->MainNotes().Count(), notes_one + 1 + notes_other);
    EXPECT_TRUE(NotesHold(one->MainNotes(), u"b.lst"));

    // The rank orders are computed anew, as the merge has changed both the rows and their
    // frequencies.
    ASSERT_TRUE(one->ComputedRankOrdersOfWords());
    TKNDevoDore& list = one->WLWords();
    ASSERT_EQ(list.fRankOrders.size(), 4u);
    ASSERT_EQ(list.fFreqNums.size(), 4u);
    const std::vector<std::string> words = WordsInOrder(list);
    const auto fish = std::find(words.begin(), words.end(), "FISH") - words.begin();
    // fRankOrders is indexed by position in the list and gives a rank counted from 0; fFreqNums
    // goes the other way, from rank to position. FISH, with 3, must have rank 0.
    EXPECT_EQ(list.fRankOrders[static_cast<std::size_t>(fish)], 0);
    std::vector<std::int32_t> ranks = list.fRankOrders;
    std::sort(ranks.begin(), ranks.end());
    // Sorted, the ranks must be 0 to 3 with no gap or repeat. BLUE, ONE and RED all have frequency
    // 1, yet each gets a rank of its own.
    EXPECT_EQ(ranks, (std::vector<std::int32_t>{0, 1, 2, 3}));
}

TEST_F(DevodoreHolderTest, HoldersOfBothWidthsMergeIntoUtf16Rows) {
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string("One fish."))
        utf16 += std::string{c, '\0'};
    WriteTexts({{u"a.txt", "Red fish, blue fish."}, {u"b.txt", utf16}});
    // Both directions are tried because they differ: a narrow list has to widen the rows it
    // already holds, while a wide one has to convert those coming in. The holders are made anew
    // each time, since a merge changes the one merged into.
    for (const bool wide_first : {false, true}) {
        SCOPED_TRACE(wide_first);
        auto narrow = NewHolder();
        auto wide = NewHolder();
        std::int32_t converted = -1;
        ASSERT_TRUE(narrow->MakeDevodore(*Chosen({u"a.txt"}), simple_list, lt_word_list, converted));
        ASSERT_TRUE(wide->MakeDevodore(*Chosen({u"b.txt"}), simple_list, lt_word_list, converted));
        // Checks that the two texts really gave lists of different widths; with equal widths the
        // merge below would prove nothing about conversion.
        ASSERT_EQ(narrow->WLWords().TextFormat(), fc_ANSI);
        ASSERT_EQ(wide->WLWords().TextFormat(), fc_UTF16);
        T_WholeDevodoreHolder& into = wide_first ? *wide : *narrow;
        T_WholeDevodoreHolder& from = wide_first ? *narrow : *wide;
        ASSERT_TRUE(into.MergeWith(from, u"other.lst"));
        EXPECT_EQ(into.WLWords().TextFormat(), fc_UTF16);
        EXPECT_EQ(RowsOf(into.WLWords()), kRowsOfAAndB);
    }
}

TEST_F(DevodoreHolderTest, AHolderOfAnotherKindIsNotMerged) {
    auto one = NewHolder();
    TKorvaneholder plain(nullptr, nullptr, one->TextSettings(), false, false, nullptr, nullptr);
    EXPECT_FALSE(one->MergeWith(plain, u"other"));
    // A holder also refuses itself, as merging it with its own rows would double every count.
    EXPECT_FALSE(one->MergeWith(*one, u"self"));
}

TEST_F(DevodoreHolderTest, ChangedSettingsReachTheHolderOnlyWithTheSettingsChangedTag) {
    // Made before the shared settings change, so it starts with the earlier values.
    auto holder = NewHolder();
    TDevodore_settings_rec changed{};
    GetDevodoreSettings(changed);
    changed.tokenlimit = 321;
    changed.minimumWordLength = 4;
    SetDevodoreSettings(changed);
    holder->UpdateSettingsFromTextbuf(232, &holder->WLWords(), lt_word_list);
    // Tag 232 must change nothing: the shared limit is already 321, but the holder still has 1000.
    // Only the call with 233 brings the new values in.
    EXPECT_EQ(holder->DevodoreSettings().tokenlimit, 1000);
    holder->UpdateSettingsFromTextbuf(233, &holder->WLWords(), lt_word_list);
    EXPECT_EQ(holder->DevodoreSettings().tokenlimit, 321);
    EXPECT_EQ(holder->DevodoreSettings().minimumWordLength, 4);
}

TEST_F(DevodoreHolderTest, TheNotesOfAListCarryItsOwnSettingsLines) {
    auto holder = ListOfAAndB();
    const std::unique_ptr<TStringList> details = holder->WLWords().DetailsOfCurrentSettings();
    ASSERT_TRUE(details);
    int lines = 0;
    for (int i = 0; i < details->Count(); ++i) {
        const UnicodeString line = details->Strings(i);
        // An empty text is found in any note, so empty lines would pass without proving anything.
        // The count of the other lines makes sure that at least one was really looked for.
        if (line.empty())
            continue;
        ++lines;
        EXPECT_TRUE(NotesHold(holder->MainNotes(), line)) << Utf16ToUtf8(line);
    }
    EXPECT_GT(lines, 0);
}

// The run log written to a file of the test's own while the object lives.
// Holders take the log from the shared settings, which name the file; a log
// is kept only into a file that exists.
class LogToFile {
public:
    // The old name and switch are read in the initializers, before the body changes them. A null
    // name is kept as an empty string, since a string cannot be built from a null pointer.
    explicit LogToFile(const UnicodeString& path)
        : path_(path), saved_name_(GetTheLogFilename() ? GetTheLogFilename() : u""), saved_on_(GetLogging()) {
        // The temporary stream closes at the end of this statement, so the file exists, with its
        // byte-order mark, before the settings name it and logging goes on.
        std::ofstream(Utf16ToUtf8(path_), std::ios::binary) << "\xFF\xFE";
        SetTheLogFileName(path_.c_str());
        SetLogging(true);
    }
    ~LogToFile() {
        // The settings are put back first and only then is the log set up from them; in the other
        // order it would be set up from this object's file again.
        SetLogging(saved_on_);
        SetTheLogFileName(saved_name_.c_str());
        SetupLoggingFromSettings();
    }
    // A copy would restore the settings a second time, perhaps while another log is in use.
    LogToFile(const LogToFile&) = delete;
    LogToFile& operator=(const LogToFile&) = delete;
    // The UTF-16 text after the byte-order mark, as UTF-8.
    std::string Text() const {
        std::ifstream in(Utf16ToUtf8(path_), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::u16string units;
        // Starts after the two bytes of the mark and takes the low byte first, so 42 00 becomes
        // "B". An odd last byte is dropped. The casts matter where char is signed: a byte of 0x80
        // or more would otherwise spread ones into the upper half.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            units.push_back(static_cast<char16_t>(std::uint8_t(bytes[i]) | std::uint8_t(bytes[i + 1]) << 8));
        return Utf16ToUtf8(units);
    }

private:
    UnicodeString path_;
    UnicodeString saved_name_;
    bool saved_on_;
};

TEST_F(DevodoreHolderTest, WithLoggingOnARunLogsItsFirstWordsAndAReadLogsItsResult) {
    std::unique_ptr<T_WholeDevodoreHolder> holder;
    std::string log;
    {
        // Stands first in the block, so that read and cut are destroyed before the log settings
        // are put back. Only holder lives on after it.
        LogToFile capture(Path(u"run.log"));
        holder = ListOfAAndB();
        ASSERT_TRUE(holder->SaveToFile(Path(u"x.lst"), 0, 0, 0));
        auto read = ReadBack(Path(u"x.lst"));
        // 600 bytes reach past the settings, which end before byte 549, so the read gets through
        // the opening sections and fails further on.
        Write(u"cut.lst", Read(u"x.lst").substr(0, 600));
        auto cut = NewHolder();
        EXPECT_FALSE(cut->ReadWholeFromFile(Path(u"cut.lst"), tt_devodore).b1);
        // Taken while the capture still lives and the settings still name its file.
        log = capture.Text();
    }
    // The words are logged in the order of the list, BLUE first, and not in that of the texts,
    // which begin with "Red".
    EXPECT_NE(log.find("first 4 words: word 1 = BLUE; word 2 = FISH; word 3 = ONE; word 4 = RED"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Settings: ReadWholeFromStream success: True"), std::string::npos) << log;
    EXPECT_NE(log.find("Settings: ReadWholeFromStream success: False"), std::string::npos) << log;
}

// The name is used just as given, with no extension added, and a second save under it moves the
// earlier contents to a ".bak" file.
TEST_F(DevodoreHolderTest, AKeyWordListIsSavedUnderItsOwnNameKeepingTheOldFile) {
    auto holder = NewHolder(lt_keyword_list);
    const UnicodeString name = Path(u"compared");
    ASSERT_TRUE(holder->SaveToFile(name, 0, 0, 0));
    const std::string first = Read(u"compared");
    ASSERT_GE(first.size(), 57u);
    EXPECT_FALSE(fs::exists(Utf16ToUtf8(name + DefaultExtFromListType(lt_keyword_list))));
    // Changes the contents between the saves. With equal files, the checks below could not tell
    // the kept copy from the new one.
    holder->MainNotes().Add(u"a later note");
    ASSERT_TRUE(holder->SaveToFile(name, 0, 0, 0));
    EXPECT_EQ(Read(u"compared.bak"), first);
    EXPECT_NE(Read(u"compared"), first);
}

} // namespace devodore_holder_test
} // namespace kn

// The key-words database from the files of a real key-words batch: texts
// counted into word lists, their key words saved one ".pmn" per text into
// the batch zip, the database built from the zip and from the files taken
// out of it, then exported.
#include "core/devodore_stuff/devodore_holder.h"
#include "core/devodore_stuff/tests/devodore_test_support.h"
#include "core/input/TagHandlingGeneral.h"
#include "core/input/shared_chosen_files.h"
#include "core/shell/batch_procs.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/zuruvizo_stuff/zuruvizo_holder.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/zip/zip_archive.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "sharedbuf/sharedbuf_records.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kn {
namespace {

// Repeating raises the word counts without adding new words. The space after each copy keeps the
// last word of one apart from the first word of the next.
std::string Repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text + " ";
    return all;
}

// A copy of what counts in a database row. Comparison goes member by member, so two databases are
// equal only if their rows, text numbers and frequencies also come in the same order.
struct DBRow {
    std::string word;
    std::int32_t n_files;
    std::vector<std::int32_t> texts;
    std::vector<std::int32_t> freqs;
    bool operator==(const DBRow&) const = default;
};

std::vector<DBRow> RowsOf(TKWDBList& db) {
    std::vector<DBRow> rows;
    for (std::int32_t i = 0; i < db.Count(); ++i) {
        const TKWDB_entry_rec& d = db.Entry(i)->data;
        rows.push_back({Utf16ToUtf8(db.Entry(i)->MainWordOnly()), d.n_files, d.KWDB_file_numbers_1Based,
                        d.KW_freqs_0Based});
    }
    return rows;
}

class KWDBRunTest : public TempFileFixture {
protected:
    KWDBRunTest() : TempFileFixture(u"kwdb_run") {}

    // The base class goes first, then the shared defaults, and only then the settings changed for
    // this test, which the defaults would otherwise overwrite. Each settings record is read,
    // altered and written back, so the fields not named keep their defaults.
    void SetUp() override {
        TempFileFixture::SetUp();
        SetupSharedbufSharing();
        SetAllDefaults();
        SetConvertTextFileOptions(0);
        SetUseUserFilter(false, 0);
        saved_tool_ = current_tool_var;
        current_tool_var = tt_zuruvizo;
        global_own_HWnd = 0;
        global_panic_state = panic_no_panic;
        Global_run_without_error_messages = true;
        StartKvaneMinimalProgress();
        test_support::UseEnglishWordListSettings();
        TKN_zuruvizo_settings_type32 s{};
        GetZuruvizoSettings(true, s);
        // The texts are tiny, so the other limits are lowered to 1 or 0 and the p value is left to
        // choose the key words.
        s.min_LL_P_value = 0.05f;
        s.min_token_or_texts_freq = 1;
        s.max_wanted = 100;
        s.exclude_negatives = 0;
        s.min_texts_percent = 0;
        s.log_ratio_threshold = 0;
        s.BIC_score_threshold = 0;
        SetZuruvizoSettings(s);
        SetFastMinimalProcessing(true, tt_zuruvizo);
        TKeyWord_Database_settings d{};
        GetZuruvizoDatabaseSettings(d);
        // A word must be key in two texts to get a row. This keeps out words such as FLEW, which
        // the test relies on.
        d.min_texts_for_database = 2;
        d.min_KWs_per_text = 1;
        d.associate_min_texts = 1;
        d.association_statistic = RelatStat_MI;
        d.max_associate_entries = 20;
        SetZuruvizoDatabaseSettings(d);
        tags_ = std::make_unique<TTextTagHandler>(1033, 1252);
        BatchProcedures = TBatchProceduresRec{};
    }
    // Puts back the globals that would otherwise carry into later tests. The tag handler goes only
    // now, after the holders that were given its raw pointer have ended with the test body.
    void TearDown() override {
        Global_run_without_error_messages = false;
        global_panic_state = panic_no_panic;
        Global_batch_mode = false;
        BatchProcedures = TBatchProceduresRec{};
        current_tool_var = saved_tool_;
        tags_.reset();
        TempFileFixture::TearDown();
    }

    // Writes a text, counts it into a word list, saves that and returns its path. The current tool
    // is switched while the list is made. The checks are EXPECT and not ASSERT, so the tool is put
    // back even when one of them fails.
    UnicodeString SavedList(const std::u16string& lst, const std::u16string& txt, const std::string& text) {
        auto chosen = std::make_unique<TKNFileDetails>(false, tt_devodore);
        Write(txt, text);
        EXPECT_TRUE(chosen->ToolAddAFile(Path(txt)));
        const tool_type tool = current_tool_var;
        current_tool_var = tt_devodore;
        T_WholeDevodoreHolder holder(nullptr, nullptr, lt_word_list, false, false, tags_.get(), nullptr);
        std::int32_t converted = -1;
        EXPECT_TRUE(holder.MakeDevodore(*chosen, simple_list, lt_word_list, converted));
        EXPECT_TRUE(holder.SaveToFile(Path(lst), 0, 0, 0));
        current_tool_var = tool;
        return Path(lst);
    }

    std::unique_ptr<T_WholeZuruvizoHolder> NewHolder(TKorvaneList type) {
        return std::make_unique<T_WholeZuruvizoHolder>(nullptr, nullptr, type, false, false, tags_.get(),
                                                       nullptr);
    }

    static std::unique_ptr<TStringList> Names(const std::vector<UnicodeString>& names) {
        auto list = std::make_unique<TStringList>();
        for (const UnicodeString& n : names)
            list->Add(n);
        return list;
    }

    std::unique_ptr<TTextTagHandler> tags_;

private:
    tool_type saved_tool_ = tt_zuruvizo;
};

// KITE is in all three texts, WIND in the first and third, SEA in the second and third, and none
// of them in the reference. So the number of texts for each word can be told from the sentences.
TEST_F(KWDBRunTest, TheKeyWordsOfABatchMakeOneDatabaseFromTheirZipOrTheirFiles) {
    const UnicodeString reference = SavedList(
        u"ref.lst", u"ref.txt",
        Repeated("The cat sat on the mat. The dog sat on the log. A cat and a dog sat. The end.", 30));
    const std::vector<UnicodeString> texts = {
        SavedList(u"a.lst", u"a.txt", Repeated("The kite flew in the wind. Kite and wind.", 8)),
        SavedList(u"b.lst", u"b.txt", Repeated("A kite by the sea. The sea.", 8)),
        SavedList(u"c.lst", u"c.txt", Repeated("The wind and the sea and the kite.", 8)),
    };
    // Folder and zip name have to be set before the batch file lists are started and the key words
    // computed. The zip is later looked for under this same folder.
    BatchProcedures.BatchRootFolder = Path(u"batch/");
    BatchProcedures.Zip_Too = true;
    BatchProcedures.ZipShortFilename = u"kw.zip";
    StartBatchFileLists();
    {
        auto run = NewHolder(lt_keyword_list);
        ASSERT_EQ(run->ComputeKWs(*Names(texts), reference, u"", one_batchfile_holding_individual_data,
                                  KW_each_word_in_both, lt_keyword_list, false)
                      .OK,
                  1);
        ASSERT_EQ(run->KWListsMade, 3);
    }
    // The databases are computed outside batch mode.
    Global_batch_mode = false;

    auto from_zip = NewHolder(lt_KW_database_list);
    ASSERT_TRUE(from_zip->ComputeKWDatabase(*Names({Path(u"batch/kw.zip")})));
    TKWDBList& db = from_zip->KWDBList();
    EXPECT_EQ(db.database_total_text_files, 3);
    const std::vector<DBRow> rows = RowsOf(db);
    // Returns null for a word without a row, which is a valid answer here, as for FLEW. The
    // pointer goes into rows, so rows must not change while it is in use.
    const auto row = [&rows](const std::string& word) -> const DBRow* {
        for (const DBRow& r : rows)
            if (r.word == word)
                return &r;
        return nullptr;
    };
    // KITE is key in all three texts, WIND and SEA in two each; words of
    // one text only are no rows.
    ASSERT_NE(row("KITE"), nullptr);
    EXPECT_EQ(row("KITE")->n_files, 3);
    // Texts are numbered from 1 in the order in which they were given.
    EXPECT_EQ(row("KITE")->texts, (std::vector<std::int32_t>{1, 2, 3}));
    ASSERT_NE(row("WIND"), nullptr);
    EXPECT_EQ(row("WIND")->n_files, 2);
    ASSERT_NE(row("SEA"), nullptr);
    EXPECT_EQ(row("SEA")->n_files, 2);
    EXPECT_EQ(row("FLEW"), nullptr);
    for (const DBRow& r : rows)
        EXPECT_GE(r.n_files, 2) << r.word;

    // The same database from the files taken out of the zip, in its order.
    std::vector<UnicodeString> files;
    {
        TZipArchive zip;
        zip.Open(Path(u"batch/kw.zip"));
        // The entries are taken in zip order because the text numbers follow the order of the
        // files. Another order would give the same words with different numbers, and the
        // comparison below would fail.
        for (std::int64_t i = 0; i < zip.EntryCount(); ++i) {
            Write(zip.EntryName(i), zip.ReadEntry(i));
            files.push_back(Path(zip.EntryName(i)));
        }
    }
    auto from_files = NewHolder(lt_KW_database_list);
    ASSERT_TRUE(from_files->ComputeKWDatabase(*Names(files)));
    EXPECT_EQ(RowsOf(from_files->KWDBList()), rows);

    // The export names the three texts and every row.
    ASSERT_TRUE(db.ExportAsText(Path(u"db.txt")));
    const std::string exported = Read(u"db.txt");
    ASSERT_GE(exported.size(), 2u);
    // The export starts with FF FE, the byte order mark of UTF-16 with the low byte first.
    EXPECT_EQ(exported.substr(0, 2), "\xFF\xFE");
    std::u16string text;
    // Starts after the mark and joins two bytes at a time, low byte first: 4B 00 becomes 0x004B,
    // the letter K. The casts to unsigned matter, as a negative char would fill the high bits with
    // ones.
    for (std::size_t i = 2; i + 1 < exported.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(exported[i]) |
                                             (static_cast<unsigned char>(exported[i + 1]) << 8)));
    for (const char16_t* name : {u"a.txt", u"b.txt", u"c.txt"})
        EXPECT_NE(text.find(name), std::u16string::npos);
    // KITE has to be the first row of the export, not just somewhere in it.
    EXPECT_NE(text.find(u"\tword 1 = KITE\r\n"), std::u16string::npos);
    EXPECT_NE(text.find(Format(u"%d words\r\n", {db.Count()})), std::u16string::npos);
}

} // namespace
} // namespace kn

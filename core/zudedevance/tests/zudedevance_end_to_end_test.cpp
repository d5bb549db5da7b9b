// From text files to a saved zudedevance list: files in three encodings are
// read by the chunked reader, searched by the search engine, each hit cut
// into a line and added to the list, whose cells and saved section are then
// checked.
#include "core/input/FileBufHandler.h"
#include "core/input/TagHandlingGeneral.h"
#include "core/zudedevance/tests/zudedevance_test_holder.h"
#include "core/zudedevance/zudedevance_entry.h"
#include "core/zudedevance/zudedevance_line_assembly.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack1/search_engines_do.h"
#include "genpack1/search_parsing.h"
#include "platform/rtl/classes.h"
#include "platform/testing/allocation_tracking.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/testing/utf16_bytes.h"
#include "sharedbuf/sharedbuf_records.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kn {
namespace {

using test_support::NewTindralList;

// The holder of the run: the zudedevance holder in small, and what the
// chunked reader asks of its holder.
class TRunHolder : public test_support::TTestTindralHolder, public TBufferHolderPartner {
public:
    TKNBaseHolder& BaseHolder() override { return *this; }
    const TTextsett_rec32& HolderTextSettings() const override { return text_settings; }
    T1ChosenFileAlteredFields& filechanges() override { return changes; }
    void OnDudFile(const UnicodeString& name) override { duds.push_back(name); }

    TTextsett_rec32 text_settings{};
    T1ChosenFileAlteredFields changes{};
    std::vector<UnicodeString> duds;
};

// Reads one text, runs the search word over each chunk and turns every hit
// into a row of the list, as the zudedevance search does.
class THitToLineProcessor : public TBufferProcessor {
public:
    THitToLineProcessor(TRunHolder& holder, TZudedevanceList& list, TTextTagHandler* tags,
                        const UnicodeString& file_name, std::int32_t file_number, std::int32_t line_length)
        : TBufferProcessor(&holder, true, false, false, lt_zudedevance_list, nullptr, file_name, 0, 0, 0,
                           tags, nullptr, nullptr),
          list_(list), file_number_(file_number), line_length_(line_length), engine_(holder.LCID()) {
        UnicodeString typed = u"caf\u00e9";
        Parsed_SearchWord(TIgnore_tag{}, typed, search_word_);
        cutter_.SetCharactersToSaveOnDisk(line_length);
    }

    bool ProcessAChunkOfFile(std::int32_t, std::int32_t, std::int32_t) override {
        engine_.BufferFormat = CharSize() == 2 ? fc_UTF16 : fc_ANSI;
        engine_.PrepareForZudedevancing(
            FullFilename(), StartOfText, Wchar_Kinds(), WChar_Kinds_End(), 1 << 20, ValidBufferCharacters,
            static_cast<std::uint32_t>(StartReadingFromByte), false, false,
            TSearchFoundEvent::Of<&THitToLineProcessor::Hit>(this), TWordCountEvent{});
        engine_.ClearChunkTextStats();
        return engine_.SearchAndDo(&search_word_, 0);
    }

    // The allocations each hit made while it was cut and added.
    std::vector<std::uint64_t> allocations_per_hit;

private:
    bool Hit(TSearchAndDoEngine*, TSearchFound_Rec& found) {
        const test_support::AllocationScope scope;
        TLineSourceBuffer source;
        source.text = StartOfText;
        source.kinds = Wchar_Kinds();
        source.kinds_count = ValidBufferCharacters;
        source.wide = CharSize() == 2;
        TLineLeftShortfall shortfall;
        std::int16_t midpoint = 0;
        std::int16_t blank_adjustment = 0;
        void* line = nullptr;
        cutter_.CutZudedevanceLine(source, 0, found, shortfall, midpoint, blank_adjustment, line);

        TTindralEntryRec rec;
        cutter_.ComputeSortPositions(midpoint, blank_adjustment, line_length_, found.hit_characters, false,
                                     {&rec.fixed_sort_positions, {}, {}});
        rec.conc_line = line;
        rec.conc_line_chars = line_length_ + 3;
        rec.midpoint = midpoint;
        rec.hit_characters = static_cast<std::uint32_t>(found.hit_characters);
        rec.byte_position = found.FileBytePos;
        rec.word_num = found.count_stats.number[word_stats];
        rec.extras.Set(found.count_stats);
        rec.ExtraTindralEntryDatNum = 2;
        rec.filenum_1_based_original = file_number_;
        rec.percent_of_file = found.percent_of_file;
        rec.has_percent = 1;
        rec.has_context_word_list = true;
        list_.Add(new TZudedevanceEntry(&list_, rec));
        allocations_per_hit.push_back(scope.Count());
        return true;
    }

    TZudedevanceList& list_;
    std::int32_t file_number_;
    std::int32_t line_length_;
    TSearchAndDoEngine engine_;
    TSearch_word_format_rec search_word_;
    TZudedevanceLineCutter cutter_;
};

struct TWrittenText {
    const char16_t* name;
    std::string bytes;
    // The running word number of each "café": the words before it, as the
    // search engine counts them.
    std::vector<std::int32_t> hit_word_numbers;
};

class ZudedevanceEndToEnd : public TempFileFixture {
protected:
    ZudedevanceEndToEnd() : TempFileFixture(u"zudedevance_end_to_end") {}

    void SetUp() override {
        TempFileFixture::SetUp();
        GetTextSettings(holder.text_settings);
        holder.text_settings.language_info.win_codepage = 1252;
        holder.text_settings.Language_Requires_Unicode = 0;
        holder.Must_Use_Unicode = true;
        tags = std::make_unique<TTextTagHandler>(1033, 1252);
        for (const TWrittenText& t : texts) {
            Write(t.name, t.bytes);
            holder.AddSourceFile(Path(t.name), 20);
        }
    }

    // Reads every text into a new list with lines of the given length.
    std::unique_ptr<TZudedevanceList> Run(std::int32_t line_length, std::vector<std::uint64_t>& allocations) {
        auto list = NewTindralList(holder, true);
        list->SetCapacity(64); // growing the row array is not what is measured
        holder.settings.characters_to_save_on_disk = static_cast<std::uint16_t>(line_length);
        for (std::size_t i = 0; i < std::size(texts); ++i) {
            THitToLineProcessor p(holder, *list, tags.get(), Path(texts[i].name), std::int32_t(i) + 1,
                                  line_length);
            EXPECT_EQ(p.SetupTheBuffer(), 1);
            EXPECT_EQ(p.ReadAndProcess(std::int32_t(i)), 1) << i;
            allocations.insert(allocations.end(), p.allocations_per_hit.begin(), p.allocations_per_hit.end());
        }
        return list;
    }

    test_support::TZudedevancerSettings shared;
    TRunHolder holder;
    std::unique_ptr<TTextTagHandler> tags;
    const TWrittenText texts[3] = {
        {u"utf8.txt", "Le caf\xC3\xA9 est noir. Un caf\xC3\xA9 au lait, s'il vous pla\xC3\xAEt.", {1, 5}},
        {u"cp1252.txt", "Mon caf\xE9 du matin, puis un autre caf\xE9.", {1, 7}},
        {u"utf16.txt", "\xFF\xFE" + Utf16LeBytes(u"Ce caf\u00e9 chaud et ce caf\u00e9 froid."), {1, 5}},
    };
};

TEST_F(ZudedevanceEndToEnd, EveryHitOfThreeEncodingsBecomesARowThatSavesAndReadsBackEqual) {
    std::vector<std::uint64_t> allocations;
    auto list = Run(60, allocations);
    EXPECT_TRUE(holder.duds.empty());
    ASSERT_EQ(list->Count(), 6);
    std::int32_t row = 0;
    for (std::size_t f = 0; f < std::size(texts); ++f)
        for (const std::int32_t word : texts[f].hit_word_numbers) {
            SCOPED_TRACE(testing::Message() << "row " << row);
            TZudedevanceEntry* e = list->Entry(row);
            EXPECT_EQ(HitTextOfLine(e->LineAsString(), e->fData), u"caf\u00e9");
            EXPECT_FLOAT_EQ(list->NumericalData(4, row).computed_value, static_cast<float>(word));
            std::int32_t grid_row = row + 1;
            EXPECT_EQ(list->DrawgridDataRec(13, grid_row, grid_zudedevance).word_details[dgso_main],
                      UnicodeString(texts[f].name));
            grid_row = row + 1;
            const TGrid_data_rec line = list->DrawgridDataRec(1, grid_row, grid_zudedevance);
            EXPECT_NE(line.word_details[dgso_main].find(u"caf\u00e9"), UnicodeString::npos);
            ++row;
        }

    TMemoryStream stream;
    ASSERT_TRUE(list->SaveToStream(stream));
    stream.SetPosition(0);
    auto read = NewTindralList(holder, true);
    ASSERT_TRUE(read->ReadFromStream(stream));
    EXPECT_EQ(stream.Position(), stream.Size());
    ASSERT_EQ(read->Count(), list->Count());
    for (std::int32_t i = 0; i < list->Count(); ++i) {
        const TTindralEntryRec& a = list->Entry(i)->fData;
        const TTindralEntryRec& b = read->Entry(i)->fData;
        const TTindralEntryRecBase stored_a = StoredBlockOf(a), stored_b = StoredBlockOf(b);
        EXPECT_EQ(std::memcmp(&stored_a, &stored_b, sizeof(TTindralEntryRecBase)), 0) << i;
        EXPECT_EQ(read->Entry(i)->LineAsString(), list->Entry(i)->LineAsString()) << i;
    }
}

// Lines ten times longer cost no more allocations per hit: nothing is
// allocated per character while a hit is cut and added.
TEST_F(ZudedevanceEndToEnd, CuttingAndAddingAllocateNothingPerCharacter) {
    std::vector<std::uint64_t> short_lines, long_lines;
    Run(40, short_lines);
    Run(400, long_lines);
    ASSERT_EQ(short_lines.size(), 6u);
    EXPECT_EQ(long_lines, short_lines);
    // The line, the row and its extra block.
    for (const std::uint64_t n : short_lines)
        EXPECT_LE(n, 3u);
}

} // namespace
} // namespace kn

// The rows and stream forms of the key-word plot, link and link-cluster
// lists: round trips in both text forms, the older forms a file may hold,
// streams cut anywhere and counts no stream could hold.
#include "core/zuruvizo_stuff/zuruvizo_base.h"
#include "genpack1/Kdef.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/general_plotU.h"
#include "genpack1/my_FileStreamU.h"
#include "genpack3/general_plotListUnit.h"
#include "platform/rtl/classes.h"
#include "platform/testing/allocation_tracking.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "sharedbuf/sharedbuf_records.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kn {
namespace {

// The tests change global state that outlives them, so each one starts from freshly set shared
// defaults with zuruvizo as the current tool. Only the tool is put back afterwards; the shared
// buffers stay as the last test left them, which is why every SetUp fills them again.
class KWPlotsAndLinks : public testing::Test {
protected:
    void SetUp() override {
        saved_tool_ = current_tool_var;
        current_tool_var = tt_zuruvizo;
        SetupSharedbufSharing();
        SetAllDefaults();
    }
    void TearDown() override { current_tool_var = saved_tool_; }

private:
    tool_type saved_tool_ = tt_zuruvizo;
};

// Copies Size() bytes from the start of the stream, wherever its position stands. The length is
// given outright because the data holds zero bytes, which would end a plain C string.
std::string Bytes(TMemoryStream& stream) {
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// Writing leaves the position at the end, so it is set back to 0 for the reader. An empty string
// gives a stream with nothing to read, which the first cut of the cutting test uses.
std::unique_ptr<TMemoryStream> StreamOf(const std::string& bytes) {
    auto stream = std::make_unique<TMemoryStream>();
    stream->WriteWhole(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream->SetPosition(0);
    return stream;
}

// The three lists of one result beside their key-word list.
struct Lists {
    // The text form is set on the key-word list before the other lists are made, as they are all
    // built on it. The link list also gets the plot list, since how links are read depends on
    // whether that list's numbers are reliable.
    explicit Lists(bool unicode) : key_words(CreateKeyDevoDore(nullptr)) {
        key_words->SetUnicode(unicode);
        plots = CreateKNList<TKWPlotList>(nullptr, key_words.get());
        links = CreateKNList<TKWLinkList>(nullptr, key_words.get(), plots.get());
        clusters = CreateKNList<TKWClusterList>(nullptr, key_words.get());
    }
    // Allocates a new copy of the word in the form of the key-word list, UTF-16 or UTF-8, and
    // returns it untyped as the records hold it. Each call makes its own copy, so a result belongs
    // in one record only.
    void* Text(const std::u16string& s) const {
        if (key_words->IsTextFormatUnicode())
            return MyNewPChar(s.c_str());
        return MyNewPAnsichar(Utf16ToUtf8(s).c_str());
    }
    // Members are destroyed in reverse order, so the key-word list, to which the other three hold
    // pointers, goes last, and the plot list goes after the link list that was given it. Keep this
    // order of declaration.
    std::unique_ptr<TKeyDevoDore> key_words;
    std::unique_ptr<TKWPlotList> plots;
    std::unique_ptr<TKWLinkList> links;
    std::unique_ptr<TKWClusterList> clusters;
};

// One plot row in plain values, used both to build a row and to check what was read. Words and
// contexts are kept in UTF-16 here, so one table serves lists of either text form.
struct Plot {
    std::u16string word;
    float keyness;
    float dispersion;
    std::int32_t divisions;
    std::int32_t link_tokens;
    std::int32_t words_in_file;
    std::int32_t hits;
    std::int32_t number;
    std::vector<std::pair<std::uint32_t, std::u16string>> positions;
};

// Builds a row's record from the table. The word and the positions are allocated here and held by
// raw pointers in the record, so each result should go to one row. The overall flag stays 0 from
// the initialiser: the row's constructor is told separately whether it is the overall one.
TKWPlot_entry_rec RecordOf(const Lists& lists, const Plot& p) {
    TKWPlot_entry_rec d{};
    d.plot_keyness = p.keyness;
    d.dispersion = p.dispersion;
    d.divisions = p.divisions;
    d.link_tokens = p.link_tokens;
    d.words_in_file = p.words_in_file;
    d.hits = p.hits;
    d.wd_entry_number = p.number;
    d.w = lists.Text(p.word);
    // The positions get the row's own word count and divisions as their scale, the same two values
    // that ExpectPlot looks for after reading.
    d.plot_positions = new TGeneralPlotDataList(p.words_in_file, p.divisions);
    for (const auto& [position, context] : p.positions)
        d.plot_positions->Add(TV2GeneralPlotDataRec{position, context});
    return d;
}

// The numbers are not those of the rows' places, so that renumbering shows.
const std::vector<Plot> kPlots = {
    {u"whale", 212.5f, 0.75f, 8, 3, 5000, 3, 4, {{10, u"a whale"}, {700, u""}, {4990, u"the whale"}}},
    {u"harpoon", 31.25f, 0.125f, 10, 0, 5000, 1, 9, {{2500, u"harpoon"}}},
};
// The two rows above taken together: 3 and 1 hits make 4, and the positions 10, 700, 2500 and 4990
// are merged in rising order. The contexts are empty, so a point without text is tested too.
const Plot kOverall = {
    u"Overall", 0, 0.5f, 8, 0, 5000, 4, 0, {{10, u""}, {700, u""}, {2500, u""}, {4990, u""}}};

// Gives the lists one full content with its edge cases: a link row with linked words and one
// without, and a cluster with no text and a frequency of 0. Rows are made with new and handed over
// to the lists.
void Fill(Lists& lists) {
    for (const Plot& p : kPlots)
        lists.plots->Add(new TKWPlotEntry(lists.plots.get(), RecordOf(lists, p), false));
    // This replaces the empty overall row that a new list already has. It stands outside the
    // counted rows, so Count() is still 2 after this.
    lists.plots->OverallPlotEntry =
        std::make_unique<TKWPlotEntry>(lists.plots.get(), RecordOf(lists, kOverall), true);
    // Three settings with different values, so that one read into the place of another shows.
    lists.plots->PlotSettings().context_len = 77;
    lists.plots->PlotSettings().uniform_plot = 1;
    lists.plots->PlotSettings().max_source_entries = 1234;

    TKWLink_entry_rec whale;
    whale.hits = 3;
    whale.w = lists.Text(u"whale");
    // The word numbers are out of order, 2 before 1, so a reader that sorted the pairs or swapped
    // number and frequency would be noticed.
    whale.linked_words_info = {{2, 7}, {1, 1}};
    lists.links->Add(new TKWLinkEntry(lists.links.get(), std::move(whale)));
    TKWLink_entry_rec lone;
    lone.hits = 12;
    lone.w = lists.Text(u"sea");
    lists.links->Add(new TKWLinkEntry(lists.links.get(), std::move(lone)));

    lists.clusters->Add(new TKWLinkClusterEntry(lists.clusters.get(), {u"whale [..] harpoon", 5}));
    lists.clusters->Add(new TKWLinkClusterEntry(lists.clusters.get(), {u"", 0}));
    lists.clusters->Add(new TKWLinkClusterEntry(lists.clusters.get(), {u"sea whale", 2}));
}

// Writes the three lists one after another with nothing put between them, so a reader has to take
// them in the same order: plots, links, clusters. The links must follow the plots for another
// reason too, as the plot list read decides how their rows are read.
std::string SavedAll(Lists& lists) {
    TMemoryStream stream;
    EXPECT_TRUE(lists.plots->SaveToStream(stream));
    EXPECT_TRUE(lists.links->SaveToStream(stream));
    EXPECT_TRUE(lists.clusters->SaveToStream(stream));
    return Bytes(stream);
}

// The expected number is passed apart from the table row, because reading an older version
// renumbers the rows. Floats are compared exactly: they are stored as their own bytes, with no
// rounding on the way.
void ExpectPlot(TKWPlotEntry& row, const Plot& p, std::int32_t number, bool overall) {
    SCOPED_TRACE(Utf16ToUtf8(p.word));
    const TKWPlot_entry_rec& d = row.data;
    EXPECT_EQ(row.MainWordOnly(), p.word);
    EXPECT_EQ(d.plot_keyness, p.keyness);
    EXPECT_EQ(d.dispersion, p.dispersion);
    EXPECT_EQ(d.divisions, p.divisions);
    EXPECT_EQ(d.link_tokens, p.link_tokens);
    EXPECT_EQ(d.words_in_file, p.words_in_file);
    EXPECT_EQ(d.hits, p.hits);
    EXPECT_EQ(d.wd_entry_number, number);
    EXPECT_EQ(d.IsOverallEntry != 0, overall);
    // A failed ASSERT leaves only this function, not the calling test. It is needed here because
    // the next checks go through the pointer, just as the check of the count guards the loop over
    // the points.
    ASSERT_NE(d.plot_positions, nullptr);
    // The positions are made with the row's scale before they are read.
    EXPECT_EQ(d.plot_positions->range_of_words, p.words_in_file);
    EXPECT_EQ(d.plot_positions->plot_divisions, p.divisions);
    ASSERT_EQ(d.plot_positions->Count(), static_cast<std::int32_t>(p.positions.size()));
    for (std::size_t i = 0; i < p.positions.size(); ++i) {
        const TV2GeneralPlotDataRec point = d.plot_positions->GetAPlot(static_cast<std::int32_t>(i));
        EXPECT_EQ(point.position, p.positions[i].first);
        EXPECT_EQ(point.context_string, p.positions[i].second);
    }
}

TEST_F(KWPlotsAndLinks, AllThreeListsReadBackWholeInEitherTextForm) {
    for (const bool unicode : {true, false}) {
        SCOPED_TRACE(unicode ? "UTF-16" : "8-bit");
        Lists lists(unicode);
        Fill(lists);
        const std::string bytes = SavedAll(lists);
        // The version is checked after saving: a list written now carries the current version
        // number.
        EXPECT_EQ(lists.plots->GetVersionNumber(), kKWPlotListVersion);

        Lists back(unicode);
        const auto stream = StreamOf(bytes);
        ASSERT_TRUE(back.plots->ReadFromStream(*stream));
        ASSERT_TRUE(back.links->ReadFromStream(*stream));
        ASSERT_TRUE(back.clusters->ReadFromStream(*stream));
        // No bytes may be left over. As each list starts where the one before it ended, this shows
        // that all three took exactly what was written.
        EXPECT_EQ(stream->BytesLeft(), 0);

        EXPECT_TRUE(back.plots->reliable_Kwlink_numbers);
        ASSERT_EQ(back.plots->Count(), 2);
        ExpectPlot(*back.plots->Entry(0), kPlots[0], 4, false);
        ExpectPlot(*back.plots->Entry(1), kPlots[1], 9, false);
        ExpectPlot(*back.plots->OverallPlotEntry, kOverall, 0, true);
        // PlotData counts the overall row as 0 and the plot rows from 1: index 0 gives the 4 hits
        // of the overall row, index 2 the single hit of the second row. Index 3 is past the end
        // and gives a record with no word. Entry, LinkData and ClusterData count from 0.
        EXPECT_EQ(back.plots->PlotData(0).hits, 4);
        EXPECT_EQ(back.plots->PlotData(2).hits, 1);
        EXPECT_EQ(back.plots->PlotData(3).w, nullptr);
        EXPECT_EQ(back.plots->PlotSettings().context_len, 77);
        EXPECT_EQ(back.plots->PlotSettings().uniform_plot, 1);
        EXPECT_EQ(back.plots->PlotSettings().max_source_entries, 1234);

        ASSERT_EQ(back.links->Count(), 2);
        EXPECT_EQ(back.links->Entry(0)->MainWordOnly(), u"whale");
        // Stored negative, the hits read back as they were.
        EXPECT_EQ(back.links->LinkData(0).hits, 3);
        const std::vector<TKWLinkEntryLinkedInfoRec> linked = back.links->LinkData(0).linked_words_info;
        ASSERT_EQ(linked.size(), 2u);
        EXPECT_EQ(linked[0].link_wordtype_nums_1based, 2);
        EXPECT_EQ(linked[0].freq, 7);
        EXPECT_EQ(linked[1].link_wordtype_nums_1based, 1);
        EXPECT_EQ(linked[1].freq, 1);
        EXPECT_EQ(back.links->Entry(1)->GetAWordAsString(0, 1), u"sea");
        EXPECT_EQ(back.links->LinkData(1).hits, 12);
        EXPECT_TRUE(back.links->LinkData(1).linked_words_info.empty());
        // The row keeps its hits positive after writing.
        EXPECT_EQ(lists.links->LinkData(0).hits, 3);

        ASSERT_EQ(back.clusters->Count(), 3);
        EXPECT_EQ(back.clusters->ClusterData(0).cluster, u"whale [..] harpoon");
        EXPECT_EQ(back.clusters->ClusterData(0).freq, 5);
        // An empty cluster text is still a row of its own and does not shift the one after it.
        EXPECT_EQ(back.clusters->ClusterData(1).cluster, u"");
        EXPECT_EQ(back.clusters->Entry(1)->MainWordLength(), 0);
        EXPECT_EQ(back.clusters->Entry(2)->GetAWordAsString(0, 1), u"sea whale");
        EXPECT_EQ(back.clusters->ClusterData(2).freq, 2);
        // An index past the end gives an empty record, here with frequency 0.
        EXPECT_EQ(back.clusters->ClusterData(3).freq, 0);
    }
}

// A plot list without rows still writes its overall row and settings, so the links start after
// them and not right after an empty frame. Leaving these out for an empty list would put the later
// reads in the wrong place.
TEST_F(KWPlotsAndLinks, EmptyListsReadBackEmptyWithTheOverallRow) {
    Lists lists(true);
    const std::string bytes = SavedAll(lists);
    Lists back(true);
    const auto stream = StreamOf(bytes);
    ASSERT_TRUE(back.plots->ReadFromStream(*stream));
    ASSERT_TRUE(back.links->ReadFromStream(*stream));
    ASSERT_TRUE(back.clusters->ReadFromStream(*stream));
    EXPECT_EQ(stream->BytesLeft(), 0);
    EXPECT_EQ(back.plots->Count() + back.links->Count() + back.clusters->Count(), 0);
    ASSERT_NE(back.plots->OverallPlotEntry, nullptr);
    EXPECT_NE(back.plots->OverallPlotEntry->data.IsOverallEntry, 0);
    // The word count of -1 is what the overall row of a new list holds, and it has to come through
    // the stream unchanged.
    EXPECT_EQ(back.plots->OverallPlotEntry->data.words_in_file, -1);
}

// The divisions are compared with the shared ruler settings and not with a fixed number, so the
// test holds when that default changes. The list must be made after SetUp has set the defaults.
TEST_F(KWPlotsAndLinks, ANewPlotListHasAnEmptyOverallRowOfTheSharedDivisions) {
    TRulerPlotWordCloudColoursRec ruler{};
    GetRulerPlotWordCloudFeatures(ruler);
    Lists lists(true);
    const TKWPlot_entry_rec overall = lists.plots->PlotData(0);
    EXPECT_NE(overall.IsOverallEntry, 0);
    EXPECT_EQ(overall.words_in_file, -1);
    EXPECT_EQ(overall.divisions, ruler.plot_divisions);
    ASSERT_NE(overall.plot_positions, nullptr);
    EXPECT_EQ(overall.plot_positions->Count(), 0);
    EXPECT_EQ(lists.plots->OverallCount(), 1);
    // The link numbers count as unreliable until a stream of a recent enough version has been
    // read.
    EXPECT_FALSE(lists.plots->reliable_Kwlink_numbers);
}

// A plot row as lists before version 15 stored it: five numbers, the word,
// the positions.
class OldPlotRow : public TKWPlotEntry {
public:
    using TKWPlotEntry::TKWPlotEntry;
    // Writes 20 bytes for the numbers: keyness at 0, dispersion at 4, link tokens at 8, words in
    // the file at 12 and hits at 16. The two leading zeros only hold the places of the floats,
    // whose bytes are copied over them. Divisions and entry number are not written, so a reader
    // has to supply them. Writing stops at the first part that fails.
    bool SaveToStream(TStream& stream) override {
        const std::int32_t head[5] = {0, 0, data.link_tokens, data.words_in_file, data.hits};
        std::string bytes(reinterpret_cast<const char*>(head), sizeof head);
        std::memcpy(bytes.data(), &data.plot_keyness, 4);
        std::memcpy(bytes.data() + 4, &data.dispersion, 4);
        return stream.WriteWhole(bytes.data(), 20) && WriteUnknownLengthPointer(stream, data.w, true) &&
               data.plot_positions->SaveToStream(stream);
    }
};

// The list frame of this program is written as version 21 at least: an
// older version is put in place of the one written, found as the only byte
// that differs between frames of versions 21 and 22.
std::string FrameOfVersion(TKWPlotList& plots, std::int32_t version) {
    // Two frames of the same rows are written, differing only in their version, so that the place
    // of the version byte can be found without knowing the layout of the frame.
    std::string frames[2];
    for (const std::int32_t v : {21, 22}) {
        TMemoryStream stream;
        plots.SetVersionNumber(v);
        // The call names the base class on purpose: it goes past the plot list's own override, so
        // only the frame with its rows is written. The rows still write themselves through their
        // virtual method, which lets old-form rows take part.
        EXPECT_TRUE(plots.TKNYoungerSister::SaveToStream(stream));
        frames[v - 21] = Bytes(stream);
    }
    // Version 22 uses its own frame as written; lower ones start from the frame of 21 and have the
    // byte replaced. For 21 itself the replacement changes nothing.
    std::string& frame = frames[version >= 22 ? 1 : 0];
    EXPECT_EQ(frames[0].size(), frames[1].size());
    std::size_t at = 0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < frame.size(); ++i)
        if (frames[0][i] != frames[1][i]) {
            at = i;
            ++differing;
        }
    // With more than one differing byte the place would be in doubt, and the version could be
    // written over other data. The version given must also fit in one byte.
    EXPECT_EQ(differing, 1u);
    if (version < 22)
        frame[at] = static_cast<char>(version);
    // The loop above leaves the list at version 22, so the wanted one is set before the caller
    // writes the parts that follow the frame.
    plots.SetVersionNumber(version);
    return frame;
}

// The plot list as a list of that version wrote it.
std::string SavedAsVersion(TKWPlotList& plots, std::int32_t version) {
    // Puts the stream together as the versions grew: frame and rows, then the overall row, then
    // the settings. The table of the next test shows the steps: 14 and 15 end after the rows, 16
    // adds the overall row and 17 the settings.
    TMemoryStream stream;
    const std::string frame = FrameOfVersion(plots, version);
    stream.WriteWhole(frame.data(), static_cast<std::int64_t>(frame.size()));
    if (version >= kKWPlotFirstOverallVersion) {
        EXPECT_TRUE(plots.OverallPlotEntry->SaveToStream(stream));
    }
    if (version >= kKWPlotFirstSettingsVersion) {
        EXPECT_TRUE(stream.WriteWhole(&plots.PlotSettings(), 60));
    }
    return Bytes(stream);
}

TEST_F(KWPlotsAndLinks, EachStoredPlotListVersionReadsItsOwnForm) {
    // What reading a version should yield: whether the overall row and the settings come from the
    // stream, and whether the rows get new numbers.
    struct Case {
        std::int32_t version;
        bool overall_read;
        bool settings_read;
        bool renumbered;
    };
    // The versions lie on both sides of each change: 14 and 15 for the row form, 15 and 16 for the
    // overall row, 16 and 17 for the settings, 21 and 22 for the numbering.
    for (const Case& c :
         {Case{14, false, false, true}, Case{15, false, false, true}, Case{16, true, false, true},
          Case{17, true, true, true}, Case{21, true, true, true}, Case{22, true, true, false}}) {
        SCOPED_TRACE(c.version);
        Lists lists(true);
        for (const Plot& p : kPlots) {
            const TKWPlot_entry_rec d = RecordOf(lists, p);
            if (c.version < kKWPlotFirstFullRowVersion)
                lists.plots->Add(new OldPlotRow(lists.plots.get(), d, false));
            else
                lists.plots->Add(new TKWPlotEntry(lists.plots.get(), d, false));
        }
        // Overall row and settings are filled for every version, also those that do not store
        // them. The checks below then show that nothing of them reaches the reader where it should
        // not.
        lists.plots->OverallPlotEntry =
            std::make_unique<TKWPlotEntry>(lists.plots.get(), RecordOf(lists, kOverall), true);
        lists.plots->PlotSettings().context_len = 55;
        const std::string bytes = SavedAsVersion(*lists.plots, c.version);

        Lists back(true);
        const auto stream = StreamOf(bytes);
        ASSERT_TRUE(back.plots->ReadFromStream(*stream));
        // For the versions that end early this shows that the reader did not look for later parts,
        // and for the others that it took them all.
        EXPECT_EQ(stream->BytesLeft(), 0);
        ASSERT_EQ(back.plots->Count(), 2);
        EXPECT_EQ(back.plots->reliable_Kwlink_numbers, !c.renumbered);
        for (std::int32_t i = 0; i < 2; ++i) {
            Plot expected = kPlots[static_cast<std::size_t>(i)];
            // The short form has no divisions: its rows plot in 8.
            if (c.version < kKWPlotFirstFullRowVersion)
                expected.divisions = 8;
            // The stored numbers are 4 and 9. Renumbered rows get their place counted from 1, so 1
            // and 2; version 22 keeps 4 and 9.
            ExpectPlot(*back.plots->Entry(i), expected, c.renumbered ? i + 1 : expected.number, false);
        }
        // When the stream holds no overall row, the list keeps its own empty one with 0 hits,
        // still marked as overall.
        EXPECT_EQ(back.plots->OverallPlotEntry->data.hits, c.overall_read ? 4 : 0);
        EXPECT_NE(back.plots->OverallPlotEntry->data.IsOverallEntry, 0);
        EXPECT_EQ(back.plots->PlotSettings().context_len, c.settings_read ? 55 : 0);
    }
}

// A link row as files with an older plot list stored it: the numbers and,
// when the hits were written negative, the frequencies as two arrays.
class OldLinkRow : public TKWLinkEntry {
public:
    OldLinkRow(TKWLinkList* list, TKWLink_entry_rec d, bool with_frequencies)
        : TKWLinkEntry(list, std::move(d)), with_frequencies_(with_frequencies) {}
    // The sign of the hits tells the reader whether a second array follows. With hits of 6 and the
    // pairs 2/3, 5/1 and 1/1 the row is -6, the word, 3, then 2 5 1, then 3 1 1. Without
    // frequencies the hits stay positive and the row ends after 2 5 1.
    bool SaveToStream(TStream& stream) override {
        const std::int32_t hits = with_frequencies_ ? -data.hits : data.hits;
        const auto count = static_cast<std::int32_t>(data.linked_words_info.size());
        bool ok = stream.WriteWhole(hits) && WriteUnknownLengthPointer(stream, data.w, true) &&
                  stream.WriteWhole(count);
        for (const auto& linked : data.linked_words_info)
            ok = ok && stream.WriteWhole(linked.link_wordtype_nums_1based);
        if (with_frequencies_)
            for (const auto& linked : data.linked_words_info)
                ok = ok && stream.WriteWhole(linked.freq);
        return ok;
    }

private:
    bool with_frequencies_;
};

// The linked words refer to plots by number, and a plot list of version 21 is renumbered on
// reading. So the link rows keep their word and hits but lose their linked words, whose bytes must
// still be read past.
TEST_F(KWPlotsAndLinks, LinksOfAFileWithAnOlderPlotListAreReadPastAndEmptied) {
    Lists lists(true);
    for (const Plot& p : kPlots)
        lists.plots->Add(new TKWPlotEntry(lists.plots.get(), RecordOf(lists, p), false));
    std::string bytes = SavedAsVersion(*lists.plots, 21);
    // One row of each old form, so that the reader has to tell them apart by the sign of the hits
    // within one list.
    for (const bool with_frequencies : {true, false}) {
        TKWLink_entry_rec d;
        d.hits = with_frequencies ? 6 : 8;
        d.w = lists.Text(with_frequencies ? u"whale" : u"harpoon");
        d.linked_words_info = {{2, 3}, {5, 1}, {1, 1}};
        lists.links->Add(new OldLinkRow(lists.links.get(), std::move(d), with_frequencies));
    }
    lists.clusters->Add(new TKWLinkClusterEntry(lists.clusters.get(), {u"whale harpoon", 3}));
    TMemoryStream rest;
    ASSERT_TRUE(lists.links->SaveToStream(rest));
    ASSERT_TRUE(lists.clusters->SaveToStream(rest));
    bytes += Bytes(rest);

    Lists back(true);
    const auto stream = StreamOf(bytes);
    ASSERT_TRUE(back.plots->ReadFromStream(*stream));
    // The link list answers from the plot list it was made with, so the plots have to be read
    // first.
    ASSERT_FALSE(back.links->PlotNumbersReliable());
    ASSERT_TRUE(back.links->ReadFromStream(*stream));
    // The list after them reads from the right place.
    ASSERT_TRUE(back.clusters->ReadFromStream(*stream));
    EXPECT_EQ(stream->BytesLeft(), 0);
    ASSERT_EQ(back.links->Count(), 2);
    EXPECT_EQ(back.links->Entry(0)->MainWordOnly(), u"whale");
    EXPECT_EQ(back.links->LinkData(0).hits, 6);
    EXPECT_EQ(back.links->Entry(1)->MainWordOnly(), u"harpoon");
    EXPECT_EQ(back.links->LinkData(1).hits, 8);
    for (std::int32_t i = 0; i < 2; ++i)
        EXPECT_TRUE(back.links->LinkData(i).linked_words_info.empty());
    ASSERT_EQ(back.clusters->Count(), 1);
    EXPECT_EQ(back.clusters->ClusterData(0).cluster, u"whale harpoon");
}

TEST_F(KWPlotsAndLinks, StreamsCutAnywhereReadFalse) {
    for (const bool unicode : {true, false}) {
        SCOPED_TRACE(unicode ? "UTF-16" : "8-bit");
        Lists lists(unicode);
        Fill(lists);
        const std::string bytes = SavedAll(lists);
        // Every length from nothing to one byte short is tried, leaving out only the whole stream.
        // A cut just between two lists lets the first one read well, and then the next has to fail
        // on an empty rest. The reads are joined with &&, so no list is read after one that
        // failed.
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            Lists back(unicode);
            const auto stream = StreamOf(bytes.substr(0, cut));
            const bool whole = back.plots->ReadFromStream(*stream) && back.links->ReadFromStream(*stream) &&
                               back.clusters->ReadFromStream(*stream);
            EXPECT_FALSE(whole) << "cut at " << cut;
        }
    }
}

// The bytes of one row of each kind, with the offset of each count in it.
std::string LinkRowBytes(std::int32_t hits, std::int32_t count) {
    // A link row of 30 bytes: hits (4), word length 1 (4), the letter w in UTF-16 (2), the count
    // (4) and 16 bytes of filling. The word is given with its length, as its second byte is zero.
    std::string bytes(reinterpret_cast<const char*>(&hits), 4);
    const std::int32_t word_length = 1;
    bytes += std::string(reinterpret_cast<const char*>(&word_length), 4) + std::string("w\0", 2);
    bytes += std::string(reinterpret_cast<const char*>(&count), 4);
    bytes += std::string(16, '\1');
    return bytes;
}

TEST_F(KWPlotsAndLinks, RowsWithCountsNoStreamCouldHoldReadFalse) {
    Lists lists(true);
    // Linked words, in the current and in the older form (with and without
    // frequencies), and a count below zero.
    for (const bool reliable : {true, false}) {
        // Setting the flag directly switches the reader between the current and the older row
        // form, with no plot list to read first.
        lists.plots->reliable_Kwlink_numbers = reliable;
        // Apart from the huge and negative counts, some miss by little: 3 linked words with
        // frequencies need 24 bytes and 5 numbers alone need 20, but only 16 are left. The count
        // 0x20000000 times 8 bytes is 2 to the power of 32, which would wrap to 0 in 32-bit
        // arithmetic and seem to fit.
        for (const auto& [hits, count] : std::vector<std::pair<std::int32_t, std::int32_t>>{
                 {-3, 0x7fffffff}, {3, 0x7fffffff}, {-3, 3}, {3, 5}, {-3, -1}, {-3, 0x20000000}}) {
            SCOPED_TRACE(testing::Message() << reliable << " " << hits << " " << count);
            TKWLinkEntry row(lists.links.get());
            const auto stream = StreamOf(LinkRowBytes(hits, count));
            // Opened after the row and the stream are made, so that the limit applies to the read
            // alone. A count has to be compared with the bytes left before room is made for it;
            // reading false after a huge allocation is not enough.
            test_support::LargestAllocationScope allocations;
            EXPECT_FALSE(row.ReadFromStream(*stream));
            EXPECT_LT(allocations.Largest(), 64u * 1024);
        }
    }
    // Two linked words fit whole in the 16 bytes left, and the lowest hits
    // has no absolute value of its own.
    lists.plots->reliable_Kwlink_numbers = true;
    TKWLinkEntry fits(lists.links.get());
    ASSERT_TRUE(fits.ReadFromStream(*StreamOf(LinkRowBytes(INT32_MIN, 2))));
    // INT32_MIN marks frequencies like any negative hits, but its positive value does not fit in
    // 32 bits. It reads as INT32_MAX, one less.
    EXPECT_EQ(fits.data.hits, INT32_MAX);
    EXPECT_EQ(fits.data.linked_words_info.size(), 2u);

    // The word and the positions of a plot row.
    lists.plots->SetVersionNumber(kKWPlotListVersion);
    TKWPlot_entry_rec head{};
    head.words_in_file = 100;
    head.divisions = 4;
    // The stored numbers are the first kKWPlotEntryStoredBytes of the record as it lies in memory.
    // Moving fields in that part of the record changes the stored form.
    const std::string stored(reinterpret_cast<const char*>(&head), kKWPlotEntryStoredBytes);
    const std::int32_t huge = 0x7fffffff;
    const std::int32_t minus_huge = -0x7fffffff;
    const std::string huge_bytes(reinterpret_cast<const char*>(&huge), 4);
    const std::string no_word(4, '\0');
    // Three rows that each go wrong later than the one before: a huge word length, an empty word
    // followed by a huge count of positions, and an empty word followed by a count far below zero
    // with a 2 after it.
    for (const std::string& bad :
         {stored + huge_bytes, stored + no_word + huge_bytes,
          stored + no_word + std::string(reinterpret_cast<const char*>(&minus_huge), 4) +
              std::string("\2\0\0\0", 4)}) {
        TKWPlotEntry row(lists.plots.get());
        const auto stream = StreamOf(bad);
        test_support::LargestAllocationScope allocations;
        EXPECT_FALSE(row.ReadFromStream(*stream));
        EXPECT_LT(allocations.Largest(), 64u * 1024);
    }
    // A cluster text longer than the stream.
    TKWLinkClusterEntry cluster(lists.clusters.get());
    // The text claims a length of 0x7fffffff with eight bytes behind it.
    const auto cluster_stream = StreamOf(huge_bytes + std::string(8, 'x'));
    test_support::LargestAllocationScope allocations;
    EXPECT_FALSE(cluster.ReadFromStream(*cluster_stream));
    EXPECT_LT(allocations.Largest(), 64u * 1024);
}

TEST_F(KWPlotsAndLinks, RowsOfAn8BitListTurnToUTF16AndKeepTheirWords) {
    Lists lists(false);
    Fill(lists);
    // Only the first row of each list is turned, so the lists are saved with rows of both forms in
    // them.
    lists.plots->Entry(0)->ConvertEntryToUnicode(1252);
    lists.links->Entry(0)->ConvertEntryToUnicode(1252);
    EXPECT_EQ(lists.plots->Entry(0)->MainWordOnly(), u"whale");
    EXPECT_EQ(lists.links->Entry(0)->MainWordOnly(), u"whale");
    // The rows are written in the list's form whatever form they hold.
    const std::string bytes = SavedAll(lists);
    // Read back as an 8-bit list: a turned row written in UTF-16 would give a wrong word here and
    // throw off the rows after it.
    Lists back(false);
    const auto stream = StreamOf(bytes);
    ASSERT_TRUE(back.plots->ReadFromStream(*stream));
    ASSERT_TRUE(back.links->ReadFromStream(*stream));
    EXPECT_EQ(back.plots->Entry(0)->MainWordOnly(), u"whale");
    EXPECT_EQ(back.links->Entry(0)->MainWordOnly(), u"whale");
    // Edited words stay in the row's form.
    back.plots->Entry(1)->SetAWordAsString(1, 1, u"lance");
    back.links->Entry(1)->SetAWordAsString(1, 1, u"lance");
    EXPECT_EQ(back.plots->Entry(1)->GetAWordAsString(1, 1), u"lance");
    EXPECT_EQ(back.links->Entry(1)->MainWordLength(), 5);
    // With 1 as the second argument the word is given; with 2 there is none, and the result is an
    // empty string and no error.
    EXPECT_EQ(back.plots->Entry(1)->GetAWordAsString(1, 2), u"");
}

} // namespace
} // namespace kn

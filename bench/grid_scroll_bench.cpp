// Scrolls a result grid of 1,280 x 1,024 pixels with a real cell handler and
// the default style, offscreen. Each frame is a scroll step followed by a
// render of the grid into an image; the program prints the median and the
// slowest frame of each case and the grid's own memory (heap bytes taken by
// making, binding and painting the grid, and by the rows given other
// heights). Run by bench/grid_scroll.sh.
//
//   bench_grid_scroll <corpus folder> [A|B]
//
// With A or B only that list is measured (for profiling one case). With
// KORVANE_BENCH_FRAME_SUMS naming a file, a checksum of every frame's pixels
// is written to it, one line per frame, so that two builds can be shown to
// paint the same pixels.
//
// List A: the rows of the list-sort benchmark (integer, float and word
// columns), 1,000,000 and 10,000 of them: 500 one-page steps from the top,
// 500 jumps to random rows, and both again after 10,000 rows spread over the
// list were grown, shrunk or given two lines; the 10,000-row list once more
// with 100 such rows, the long list's share, so that its frames show as many
// rows as the long list's. Short lists page from their last page back to the
// first. List B: 100,000 zudedevance
// lines of 500 characters cut from the search benchmark's corpus, with two
// sort levels and a highlighted collocate, measured the same way.
#include "bench/bench_sister_list.h"
#include "components/gridcells/CellHandlerU.h"
#include "components/gridcells/GridHandlerU.h"
#include "core/zudedevance/zudedevance_entry.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/my_ruZadav.h"
#include "genpack3/headingsU.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/qt/text_measure_qt.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_colours.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "sharedbuf/sharedbuf_records.h"

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace kn {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;
constexpr int kFrames = 500;
constexpr int kOverrides = 10000;
constexpr int kLines = 100000;
constexpr int kLineLength = 500;
constexpr std::uint32_t kJumpSeed = 20261214;

// Heap bytes in use, the large blocks the allocator maps on their own
// included.
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The list-sort rows shown in a grid: column 1 the word, 2 the integer, 3
// the float.
class TGridBenchList : public TBenchList {
public:
    TGridBenchList() { SetGridHeadings(CopyOfBaseHeadings(lt_word_list)); }
    TGrid_data_rec DrawgridDataRec(std::int32_t column, std::int32_t& row, TGrid_alternatives kind) override {
        TGrid_data_rec d = TBenchList::DrawgridDataRec(column, row, kind);
        if (row < 0 || row >= Count() || d.TrueColumn <= 0 || d.TrueColumn > 3)
            return d;
        const TBenchRow* r = Row(row);
        switch (d.TrueColumn) {
        case 1:
            d.data_type = ddt_string;
            d.word_details[dgso_main] = r->w;
            break;
        case 2:
            d.data_type = ddt_number;
            d.n_and_disp.computed_value = static_cast<float>(r->i);
            break;
        default:
            d.data_type = ddt_number;
            d.n_and_disp.computed_value = r->f;
            d.GridHeading.decimals = 2;
            break;
        }
        return d;
    }
};

struct TCaseResult {
    double median_ms = 0;
    double slowest_ms = 0;
    // The data rows a frame shows on average: where rows of other heights
    // leave fewer rows to a page, a frame costs less, so lists are compared
    // by the median per row shown as well.
    double rows_shown = 0;
};

// The file of frame checksums, when asked for.
std::FILE* FrameSums() {
    static std::FILE* const file = [] {
        const char* path = std::getenv("KORVANE_BENCH_FRAME_SUMS");
        return path != nullptr && *path != '\0' ? std::fopen(path, "w") : nullptr;
    }();
    return file;
}

// FNV-1a over the image's pixel bytes.
std::uint64_t PixelSum(const QImage& image) {
    std::uint64_t sum = 14695981039346656037ull;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (qsizetype i = 0; i < image.bytesPerLine(); ++i)
            sum = (sum ^ line[i]) * 1099511628211ull;
    }
    return sum;
}

TCaseResult Measure(TKN_Grid& grid, QImage& image, const std::function<void(int)>& step) {
    std::vector<double> ms;
    ms.reserve(kFrames);
    double rows_shown = 0;
    static int measured_case = 0;
    ++measured_case;
    for (int f = 0; f < kFrames; ++f) {
        const auto start = std::chrono::steady_clock::now();
        step(f);
        grid.render(&image);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        rows_shown += grid.VisibleRowCount();
        if (FrameSums() != nullptr)
            std::fprintf(FrameSums(), "%d %d %016llx\n", measured_case, f,
                         static_cast<unsigned long long>(PixelSum(image)));
    }
    std::sort(ms.begin(), ms.end());
    return TCaseResult{ms[ms.size() / 2], ms.back(), rows_shown / kFrames};
}

void Print(const char* list, const char* name, const TCaseResult& r) {
    std::printf("%-34s %-28s median %6.2f ms  slowest %6.2f ms  rows shown %5.1f  median per row %5.1f us\n",
                list, name, r.median_ms, r.slowest_ms, r.rows_shown,
                1000 * r.median_ms / std::max(1.0, r.rows_shown));
}

// A grid with the default style's colours and a handler, bound to the list.
struct TBenchGrid {
    TBenchGrid(TKNSister& list, TKorvaneList type, TGrid_alternatives kind) {
        Tfixed_lang_details32 lang{};
        lang.lcid = 1033;
        lang.new_win_font.fontsize = 10;
        TWordHandling4ColourRecsArray sets{};
        TWordHandling1ColourRecsArray singles{};
        TRulerPlotWordCloudColoursRec ruler{};
        GetAllWordHandling4ColourRecsOfStyle(Global_TMSStyle, sets);
        GetAllWordHandling1ColourRecsOfStyle(Global_TMSStyle, singles);
        GetRulerPlotWordCloudFeatures(ruler);
        handler.InitialSetup(lang, ruler, singles, sets, nullptr, false);
        grid = std::make_unique<TKN_Grid>(nullptr);
        grid->SetCellManager(&handler);
        grid->resize(kWidth, kHeight);
        grid->show();
        grid->MatchGridToListType(type, kind, &list);
        grid->SetupHeaderOriginalColumns();
    }
    TKNGridCellHandler handler;
    std::unique_ptr<TKN_Grid> grid;
};

// One page down; from the last page back to the first row, so that every
// frame of a short list shows other rows too rather than the last page again.
void PageDown(TKN_Grid& grid) {
    const int before = grid.TopRow();
    grid.SetTopRow(before + grid.VisibleRowCount());
    if (grid.TopRow() == before)
        grid.SetTopRow(1);
}

void RunCases(const char* label, TKN_Grid& grid, QImage& image, std::size_t heap_before, int overrides) {
    grid.render(&image);
    std::printf("%-34s grid memory %zu bytes\n", label, HeapInUse() - heap_before);
    const int rows = grid.RowCount();
    Print(label, "page steps from the top", Measure(grid, image, [&](int) { PageDown(grid); }));
    std::mt19937 random(kJumpSeed);
    Print(label, "jumps to random rows", Measure(grid, image, [&](int) {
              grid.SetTopRow(1 + static_cast<int>(random() % static_cast<unsigned>(rows - 1)));
          }));
    if (overrides == 0)
        return;
    const std::size_t before = HeapInUse();
    const int base = grid.DataRowHeight();
    for (int k = 0; k < overrides; ++k) {
        const int row = 1 + static_cast<int>(static_cast<long long>(k) * (rows - 2) / overrides);
        grid.SetRowHeights(row, k % 3 == 0 ? base * 3 : k % 3 == 1 ? std::max(1, base / 2) : base * 2);
    }
    grid.render(&image);
    std::printf("%-34s %d rows of other heights: %zu bytes more\n", label, grid.RowHeightOverrides(),
                HeapInUse() - before);
    grid.SetTopRow(1);
    Print(label, "page steps, other heights", Measure(grid, image, [&](int) { PageDown(grid); }));
    Print(label, "jumps, other heights", Measure(grid, image, [&](int) {
              grid.SetTopRow(1 + static_cast<int>(random() % static_cast<unsigned>(rows - 1)));
          }));
}

void RunListA(int rows, int overrides) {
    auto list = CreateKNList<TGridBenchList>();
    Fill(*list, rows);
    char label[64];
    if (overrides == kOverrides)
        std::snprintf(label, sizeof label, "list A, %d rows", rows);
    else
        std::snprintf(label, sizeof label, "list A, %d rows, %d others", rows, overrides);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    const std::size_t heap = HeapInUse();
    TBenchGrid g(*list, lt_word_list, grid_alph_order);
    RunCases(label, *g.grid, image, heap, overrides);
}

// Paints one small grid and throws it away, so that the font database, the
// glyph caches and the style's pictures, which the process loads once for
// its first grid, count neither towards the first case's memory nor its
// frames.
void WarmUp() {
    auto list = CreateKNList<TGridBenchList>();
    Fill(*list, 100);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    TBenchGrid g(*list, lt_word_list, grid_alph_order);
    for (int k = 0; k < 20; ++k) {
        g.grid->SetTopRow(1 + k);
        g.grid->render(&image);
    }
}

// ---------------------------------------------------------------------------
// List B

UnicodeString CorpusText(const std::string& folder, std::size_t wanted) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".txt")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    UnicodeString text;
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        UnicodeString part = Utf8ToUtf16(bytes);
        for (char16_t& c : part)
            if (c == u'\n' || c == u'\r')
                c = u' ';
        text += part;
        if (text.size() >= wanted)
            break;
    }
    return text;
}

// The start and length of the word at or after p, and of the words around.
void SetWordPositions(const UnicodeString& line, std::int32_t mid, TTindralEntryRec& rec) {
    const auto n = static_cast<std::int32_t>(line.size());
    const auto is_blank = [&](std::int32_t i) { return line[static_cast<std::size_t>(i)] == u' '; };
    std::int32_t end = mid;
    while (end < n && !is_blank(end))
        ++end;
    rec.fixed_sort_positions.Set(span_Centre - span_L05,
                                 TSortInfoRec{0, static_cast<std::int16_t>(end - mid), 0, 0});
    rec.hit_characters = static_cast<std::uint32_t>(end - mid);
    std::int32_t p = end;
    for (int s = span_R01; s <= span_R05; ++s) {
        while (p < n && is_blank(p))
            ++p;
        const std::int32_t start = p;
        while (p < n && !is_blank(p))
            ++p;
        rec.fixed_sort_positions.Set(s - span_L05, TSortInfoRec{static_cast<std::int16_t>(start - mid),
                                                                static_cast<std::int16_t>(p - start), 0, 0});
    }
    p = mid - 1;
    for (int s = span_L01; s >= span_L05; --s) {
        while (p >= 0 && is_blank(p))
            --p;
        const std::int32_t last = p;
        while (p >= 0 && !is_blank(p))
            --p;
        rec.fixed_sort_positions.Set(s - span_L05, TSortInfoRec{static_cast<std::int16_t>(p + 1 - mid),
                                                                static_cast<std::int16_t>(last - p), 0, 0});
    }
}

void RunListB(const std::string& folder) {
    const std::size_t half = kLineLength / 2;
    const UnicodeString text = CorpusText(folder, 40000000);
    if (text.size() < 4 * kLineLength) {
        std::fprintf(stderr, "too little text in %s\n", folder.c_str());
        return;
    }
    auto list = CreateKNList<TZudedevanceList>(nullptr, 0);
    list->SetUnicode(true);
    list->SetGridHeadings(CopyOfBaseHeadings(lt_zudedevance_list));
    list->SetCapacity(kLines);
    const std::size_t stride = std::max<std::size_t>(1, (text.size() - kLineLength) / kLines);
    for (int k = 0; k < kLines; ++k) {
        // The hit is the word that starts at or after the line's middle.
        std::size_t at = half + static_cast<std::size_t>(k) * stride;
        while (at < text.size() - half && text[at - 1] != u' ')
            ++at;
        const UnicodeString line = text.substr(at - half, kLineLength);
        TTindralEntryRec rec;
        rec.conc_line = NewTextInForm(line, true, 1252);
        rec.conc_line_chars = static_cast<std::int32_t>(line.size()) + 2;
        rec.midpoint = static_cast<std::int16_t>(half);
        SetWordPositions(line, static_cast<std::int32_t>(half), rec);
        rec.has_context_word_list = true;
        auto* row = new TZudedevanceEntry(list.get(), rec);
        // The collocate highlighted two words right of the hit.
        THighlightNumAndPos highlight{1, {}};
        highlight.Highlight_span_pos_set.Include(span_R02);
        row->SetHighlight(highlight);
        list->Add(row);
    }
    list->Set1Sort(main_sort, cs_left1);
    list->Set1Sort(second_sort, cs_right1);
    list->HighlightRec.active = true;

    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    const std::size_t heap = HeapInUse();
    TBenchGrid g(*list, lt_zudedevance_list, grid_zudedevance);
    g.grid->SetColWidths(1, 900);
    // The runs in their colours, as the zudedevancer's cell adjustment does.
    TWordHandling4ColourRecsArray sets = g.handler.GetWordHandling4ColourDetails();
    g.grid->On_DataTweak = [&](TObject*, int true_col, int, int, TGrid_alternatives, TGrid_data_rec&) {
        if (true_col != 1)
            return;
        TExtraFontList& fonts = list->MainExtraFontList();
        fonts.Clear();
        const TSortAndTagMergedList& runs = list->SortAndTagPosList();
        for (int i = 0; i < runs.Count(); ++i) {
            const TSortAndTagMergedRec run = runs.GetADataRec(i);
            TWordHandling4Colours role = wh_normal_text;
            switch (run.colour_rec.applies_to) {
            case efc_centre_word:
                role = wh_searchword;
                break;
            case efc_sort1:
                role = wh_mainsort;
                break;
            case efc_sort2:
                role = wh_secondsort;
                break;
            case efc_colloc_highlight:
                role = wh_mostfreqcolloc;
                break;
            default:
                continue;
            }
            TExtraFontRec font{};
            font.switch_on_at_char = run.string_position - 1;
            font.switch_off_at_char = run.string_position + run.words_length - 1;
            font.colour_rec = sets[role].colourset;
            font.applies_to = run.colour_rec.applies_to;
            font.default_typeface = sets[role].default_typeface;
            fonts.AddOne(font);
        }
    };
    RunCases("list B, 100000 zudedevance lines", *g.grid, image, heap, 0);
}

} // namespace
} // namespace kn

int main(int argc, char** argv) {
    using namespace kn;
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_grid_scroll <corpus folder>\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    InstallQtTextMeasurer();
    SetupSharedbufSharing();
    SetAllDefaults();
    std::printf("cores: %u\n", std::thread::hardware_concurrency());
    const std::string only = argc > 2 ? argv[2] : "";
    WarmUp();
    if (only != "B") {
        RunListA(kBenchListRows, kOverrides);
        RunListA(10000, kOverrides);
        // The same share of rows of other heights as the long list has, so
        // that its frames show as many rows as the long list's do.
        RunListA(10000, kOverrides * 10000 / kBenchListRows);
    }
    if (only != "A")
        RunListB(argv[1]);
    if (FrameSums() != nullptr)
        std::fclose(FrameSums());
    return 0;
}

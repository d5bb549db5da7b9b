// Times four walks that once grew with the square of their input: hiding the
// tags of a long paragraph before cutting it into sentences, the type and
// token comparison of two word lists ordered by frequency, joining a lemma
// list whose headwords are not yet rows, and looking up every text of a
// zudedevance by its original file number. Each walk runs at a size n and at
// kGrowth times n (the best of three runs at each); a walk whose time grows
// more than twice as fast as n log n would fails, as does a wrong result.
// The allocator keeps what is freed, so that no size pays page faults that
// the other does not.
// Prints the seconds of each size and the growth. Run by
// bench/quadratic_paths.sh.
#include "core/shell/tindral_filename_list.h"
#include "core/shell/work_derived.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/my_string_functions_sentences.h"
#include "genpack1/my_types_mini.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <random>
#include <string>
#include <vector>

namespace kn {
namespace {

// The smaller size of each walk; the larger is kGrowth times it.
constexpr int kParagraphCharacters = 304000;
constexpr int kWordsPerList = 50000;
constexpr int kPendingHeadwords = 10000;
constexpr int kTexts = 200000;
constexpr int kGrowth = 4;
constexpr std::int32_t kLemmaKind = 0;
// A walk of size n: its seconds, or a negative number for a wrong result.
using TWalk = double (*)(int n);

template <class F> double Seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

UnicodeString WordNumber(const char16_t* lead, int n) {
    UnicodeString w = lead;
    do {
        w += static_cast<char16_t>(u'a' + n % 26);
        n /= 26;
    } while (n > 0);
    return w;
}

double Tags(int n) {
    const UnicodeString piece = u"<p>Some text here, with <b>bold</b> words.</p> ";
    UnicodeString text;
    while (static_cast<int>(text.size()) < n)
        text += piece;
    text.resize(static_cast<std::size_t>(n));
    std::size_t sentences = 0;
    const double s = Seconds([&] {
        sentences = static_cast<std::size_t>(SentencesFromParagraph(text, u"", 0x0409, 100)->Count());
    });
    return sentences > 0 ? s : -1;
}

double TypesAndTokens(int n) {
    std::mt19937 random(7);
    TStringList lists[2];
    for (int l = 0; l < 2; ++l)
        for (int k = 0; k < n; ++k)
            lists[l].AddObject(WordNumber(u"w", k * (l + 1)),
                               reinterpret_cast<void*>(static_cast<intptr_t>(1 + random() % 1000)));
    UnicodeString last;
    TTypeAndTokenAndSinglesDifferences d{};
    const double s =
        Seconds([&] { d = TypeAndTokenDifferences2SimpleDevoDores(lists[0], lists[1], 10, 10, last); });
    return d.type_diffs > 0 ? s : -1;
}

// A word list of UTF-16 words sorted by the locale, as the tools' lists are.
class TWordRow : public TKNBaseListObject {
public:
    TWordRow(TKNBaseDataClass* list, UnicodeString w)
        : TKNBaseListObject(list, nullptr), word(std::move(w)) {}
    void SetAWordAsString(std::int32_t, std::int32_t, const UnicodeString& text) override { word = text; }
    const void* MainWordAsPointer() override { return word.c_str(); }
    UnicodeString GetAWordAsString(std::int32_t, std::int32_t) override { return word; }
    UnicodeString word;
};

class TWordsList : public TKNEldestSister {
public:
    TWordsList() : TKNEldestSister(nullptr, grid_zudedevance, lt_word_list, 0) {
        SetUnicode(true);
        CompareWordsFunct = TKNBaseListSortCompare::Of<&TWordsList::CompareWord>(this);
    }
    ~TWordsList() override { Clear(); }
    void Remove(std::int32_t index) override {
        TKNBaseListObject* row = index >= 0 && index < Count() ? Get(index) : nullptr;
        TKNBaseDataClass::Remove(index);
        delete row;
    }
    void EnsureAlphabeticalAscendingSort() override {
        Set1Sort(main_sort, 1);
        SetSortAlphabetical(main_sort, true);
        SetSortAscending(main_sort, true);
    }
    T3Boolean Set1Sort(TSortLevel level, std::int32_t column) override {
        const T3Boolean r = TKNBaseDataClass::Set1Sort(level, column);
        KNSortComparisons.mainsorts[level] = TKNBaseListSortCompare::Of<&TWordsList::CompareWord>(this);
        return r;
    }
    void SetBase(TKNBaseListObject* row, TSortLevel) override {
        base_compare_pointer = row->MainWordAsPointer();
    }
    TKNBaseListObject* CreateEntry() override { return new TWordRow(this, u""); }
    std::int32_t CompareWord(void* row) {
        return CompareLCIDPchar(
            0x0409, static_cast<const char16_t*>(static_cast<TWordRow*>(row)->MainWordAsPointer()),
            static_cast<const char16_t*>(base_compare_pointer));
    }
};

double Lemmas(int n) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "kn_bench_lemmas.txt";
    auto list = CreateKNList<TWordsList>();
    std::u16string text;
    for (int k = 0; k < n; ++k) {
        const UnicodeString variant = WordNumber(u"V", k);
        list->Add(new TWordRow(list.get(), variant));
        text += WordNumber(u"H", k) + u" -> " + variant + u"\r\n";
    }
    {
        std::ofstream out(file, std::ios::binary);
        out.write("\xFF\xFE", 2);
        out.write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(2 * text.size()));
    }
    current_tool_var = static_cast<tool_type>(3);
    const std::u16string name = file.u16string();
    if (LoadedOne(current_tool_var, name.c_str(), kLemmaKind, nullptr, nullptr, nullptr, nullptr, 0x0409, 0,
                  false) != -1)
        return -1;
    const double s = Seconds([&] { list->CheckLemmas(false); });
    ClearOne(current_tool_var, kLemmaKind);
    std::filesystem::remove(file);
    return list->lemma_entries_added == n ? s : -1;
}

double TextsByOriginalNumber(int n) {
    auto list = CreateKNList<TTindralFilenamelist>(nullptr, 0);
    list->SetCapacity(n);
    // Rows in the reverse order of their numbers, as after a sort.
    for (int k = 0; k < n; ++k)
        list->Add(new TTindralFilenameEntry(list.get(), 100, u"/corpus/t" + UnicodeString(WordNumber(u"", k)),
                                            0.0, 3, fc_UTF16, n - 1 - k));
    list->EnsureOrderTableAllocated();
    std::int64_t found = 0;
    const double s = Seconds([&] {
        for (int k = 0; k < n; ++k)
            found += list->GetFullFilename(k, true).empty() ? 0 : 1;
    });
    return found == n ? s : -1;
}

// The best of three runs of the walk at size n; negative when one gave a
// wrong result.
double BestOfThree(TWalk walk, int n) {
    double best = -1;
    for (int run = 0; run < 3; ++run) {
        const double s = walk(n);
        if (s < 0)
            return -1;
        best = best < 0 ? s : std::min(best, s);
    }
    return best;
}

// Runs the walk at n and kGrowth * n and prints a row; false when it gave a
// wrong result or grew faster than twice n log n. Times under a millisecond
// are taken as one, so that the clock's grain is not read as growth.
bool Grows(const char* what, TWalk walk, int n) {
    const double small = BestOfThree(walk, n);
    const double large = BestOfThree(walk, kGrowth * n);
    if (small < 0 || large < 0) {
        std::printf("%-44s wrong result\n", what);
        return false;
    }
    const double growth = std::max(large, 1e-3) / std::max(small, 1e-3);
    const double n_log_n = kGrowth * std::log(double(kGrowth) * n) / std::log(double(n));
    const bool ok = growth <= 2 * n_log_n;
    std::printf("%-44s n %7d %8.3f s, n x %d %8.3f s, growth %5.2f (n log n: %.2f) %s\n", what, n, small,
                kGrowth, large, growth, n_log_n, ok ? "ok" : "FASTER THAN n log n");
    return ok;
}

} // namespace
} // namespace kn

int main() {
    using namespace kn;
    // Freed memory stays with the process and large blocks come from the
    // heap, so that every run of a walk, at either size, finds its pages
    // already mapped: otherwise the allocator maps and faults in the larger
    // size's blocks on each run but not the smaller's, and the growth
    // measured is the machine's page faults rather than the walk's.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    bool ok = Grows("tags hidden, sentences cut (characters)", &Tags, kParagraphCharacters);
    ok = Grows("types and tokens of two lists (words)", &TypesAndTokens, kWordsPerList) && ok;
    ok = Grows("lemmas with headwords not yet rows", &Lemmas, kPendingHeadwords) && ok;
    ok = Grows("texts looked up by original number", &TextsByOriginalNumber, kTexts) && ok;
    if (!ok)
        std::fprintf(stderr, "a walk gave a wrong result or grew faster than n log n\n");
    return ok ? 0 : 1;
}

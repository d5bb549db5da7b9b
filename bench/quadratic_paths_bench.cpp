// Times four walks that once grew with the square of their input: hiding the
// tags of a long paragraph before cutting it into sentences, the type and
// token comparison of two word lists ordered by frequency, joining a lemma
// list whose headwords are not yet rows, and looking up every text of a
// zudedevance by its original file number. Prints the seconds of each. Run by
// bench/quadratic_paths.sh.
#include "core/shell/tindral_filename_list.h"
#include "core/shell/work_derived.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/my_string_functions_sentences.h"
#include "genpack1/my_types_mini.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace kn {
namespace {

constexpr int kParagraphCharacters = 608000;
constexpr int kWordsPerList = 100000;
constexpr int kPendingHeadwords = 20000;
constexpr int kTexts = 200000;
constexpr std::int32_t kLemmaKind = 0;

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

bool Tags() {
    const UnicodeString piece = u"<p>Some text here, with <b>bold</b> words.</p> ";
    UnicodeString text;
    while (static_cast<int>(text.size()) < kParagraphCharacters)
        text += piece;
    text.resize(kParagraphCharacters);
    std::size_t sentences = 0;
    const double s = Seconds([&] {
        sentences = static_cast<std::size_t>(SentencesFromParagraph(text, u"", 0x0409, 100)->Count());
    });
    std::printf("tags of %d characters hidden and %zu sentences cut in %.3f s\n", kParagraphCharacters,
                sentences, s);
    return sentences > 0;
}

bool TypesAndTokens() {
    std::mt19937 random(7);
    TStringList lists[2];
    for (int l = 0; l < 2; ++l)
        for (int k = 0; k < kWordsPerList; ++k)
            lists[l].AddObject(WordNumber(u"w", k * (l + 1)),
                               reinterpret_cast<void*>(static_cast<intptr_t>(1 + random() % 1000)));
    UnicodeString last;
    TTypeAndTokenAndSinglesDifferences d{};
    const double s =
        Seconds([&] { d = TypeAndTokenDifferences2SimpleDevoDores(lists[0], lists[1], 10, 10, last); });
    std::printf("types and tokens of two lists of %d words compared in %.3f s (%.0f types differ)\n",
                kWordsPerList, s, static_cast<double>(d.type_diffs));
    return d.type_diffs > 0;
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

bool Lemmas() {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "kn_bench_lemmas.txt";
    auto list = CreateKNList<TWordsList>();
    std::u16string text;
    for (int k = 0; k < kPendingHeadwords; ++k) {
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
        return false;
    const double s = Seconds([&] { list->CheckLemmas(false); });
    ClearOne(current_tool_var, kLemmaKind);
    std::filesystem::remove(file);
    std::printf("%d lemmas with headwords not yet rows joined in %.3f s (%d rows added)\n", kPendingHeadwords,
                s, list->lemma_entries_added);
    return list->lemma_entries_added == kPendingHeadwords;
}

bool TextsByOriginalNumber() {
    auto list = CreateKNList<TTindralFilenamelist>(nullptr, 0);
    list->SetCapacity(kTexts);
    // Rows in the reverse order of their numbers, as after a sort.
    for (int k = 0; k < kTexts; ++k)
        list->Add(new TTindralFilenameEntry(list.get(), 100, u"/corpus/t" + UnicodeString(WordNumber(u"", k)),
                                            0.0, 3, fc_UTF16, kTexts - 1 - k));
    list->EnsureOrderTableAllocated();
    std::int64_t found = 0;
    const double s = Seconds([&] {
        for (int n = 0; n < kTexts; ++n)
            found += list->GetFullFilename(n, true).empty() ? 0 : 1;
    });
    std::printf("%d texts looked up by original number in %.3f s\n", kTexts, s);
    return found == kTexts;
}

} // namespace
} // namespace kn

int main() {
    using namespace kn;
    const bool ok = Tags() && TypesAndTokens() && Lemmas() && TextsByOriginalNumber();
    if (!ok)
        std::fprintf(stderr, "a walk gave a wrong result\n");
    return ok ? 0 : 1;
}

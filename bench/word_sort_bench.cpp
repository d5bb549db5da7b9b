// Sorts 1,000,000 generated words with the string list's locale comparison
// (the user's locale, case ignored), as a word list is sorted, and prints the
// seconds; fails when the order is wrong. For comparison it also sorts the same
// words through an overridden comparison, which cannot keep collation keys and
// asks the collator at every comparison. Run by bench/word_sort.sh.
//
//   bench_word_sort [word count]
#include "bench_random.h"
#include "platform/rtl/classes.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

namespace kn {
namespace {

constexpr int kDefaultWords = 1000000;
constexpr std::uint64_t kSeed = 20261214;

// Runs of syllables, mostly distinct words with some short ones repeated; a
// tenth capitalised, a few with a hyphen, an apostrophe, an accent or a blank,
// as in a real word list.
UnicodeString MakeWord(bench::Random& random) {
    static constexpr std::u16string_view kOnsets[] = {u"b", u"br", u"c", u"ch", u"d", u"f", u"g",  u"h",
                                                      u"j", u"k",  u"l", u"m",  u"n", u"p", u"qu", u"r",
                                                      u"s", u"st", u"t", u"th", u"v", u"w", u"y",  u"z"};
    static constexpr std::u16string_view kVowels[] = {u"a", u"e", u"i", u"o", u"u", u"ea", u"ou", u"\u00E9"};
    static constexpr std::u16string_view kCodas[] = {u"",  u"",  u"",  u"n", u"r",
                                                     u"s", u"t", u"l", u"m", u"ck"};
    static constexpr int kSyllableWeights[] = {5, 35, 40, 20}; // percent of words with 1, 2, 3, 4 syllables
    int syllables = 1;
    for (int roll = static_cast<int>(random.Below(100)); roll >= kSyllableWeights[syllables - 1]; ++syllables)
        roll -= kSyllableWeights[syllables - 1];
    UnicodeString word;
    for (int s = 0; s < syllables; ++s) {
        word += kOnsets[random.Below(std::size(kOnsets))];
        // The accented vowel is the last, and rarer.
        word += kVowels[random.Below(std::size(kVowels) - (random.Below(20) == 0 ? 0 : 1))];
        word += kCodas[random.Below(std::size(kCodas))];
        const uint32_t joint = random.Below(100);
        if (s + 1 < syllables && joint < 3)
            word += u'-';
        else if (s + 1 < syllables && joint < 4)
            word += u' ';
    }
    if (random.Below(100) < 2)
        word += u"'s";
    if (random.Below(10) == 0)
        word[0] = static_cast<char16_t>(word[0] - u'a' + u'A');
    return word;
}

class OverriddenComparison : public TStringList {
public:
    int CompareStrings(std::u16string_view a, std::u16string_view b) const override {
        return TStringList::CompareStrings(a, b);
    }
};

struct Times {
    double wall, cpu;
};

// The processor time of this thread beside the wall time: on a shared,
// loaded machine the wall time counts the waits for a core as well.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

Times TimedSort(TStringList& list) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = ThreadSeconds();
    list.Sort();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            ThreadSeconds() - cpu_start};
}

bool InOrder(const TStringList& list) {
    for (int n = 1; n < list.Count(); ++n)
        if (list.CompareStrings(list[n - 1], list[n]) > 0) {
            std::fprintf(stderr, "entries %d and %d out of order\n", n - 1, n);
            return false;
        }
    return true;
}

} // namespace
} // namespace kn

int main(int argc, char** argv) {
    using namespace kn;
    const int count = argc > 1 ? std::atoi(argv[1]) : kDefaultWords;
    TStringList keyed;
    OverriddenComparison unkeyed;
    bench::Random random(kSeed);
    keyed.SetCapacity(count);
    unkeyed.SetCapacity(count);
    for (int n = 0; n < count; ++n) {
        UnicodeString word = MakeWord(random);
        unkeyed.Add(word);
        keyed.Add(std::move(word));
    }
    const Times with_keys = TimedSort(keyed);
    if (!InOrder(keyed))
        return 1;
    std::printf("%d words sorted with the locale comparison in %.3f s (processor %.3f s)\n", count,
                with_keys.wall, with_keys.cpu);
    const Times without_keys = TimedSort(unkeyed);
    if (!InOrder(unkeyed))
        return 1;
    std::printf("%d words sorted asking the collator per comparison in %.3f s (processor %.3f s)\n", count,
                without_keys.wall, without_keys.cpu);
    return 0;
}

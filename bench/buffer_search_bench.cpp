// Speed of the buffer search over a text of 26 million characters, timed over
// the whole road a text takes from its file's bytes to its hits: UTF-8 decoded
// to UTF-16, the class array built, and the whole buffer scanned the way the
// search engine does it (one call per hit, each starting one character after
// the last hit). Speeds count the bytes of the UTF-8 source.
#include "genpack1/bare_assemb3.h"
#include "platform/rtl/ustring.h"
#include "platform/win/char_classes.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using kn::UnicodeString;

constexpr size_t kUnits = 26'214'400; // 50 MiB once decoded to UTF-16

// A small fixed generator, so that the text is the same on every machine
// and with every standard library.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint32_t Below(uint32_t n) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<uint32_t>(state_ % n);
    }

private:
    uint64_t state_;
};

struct Corpus {
    std::string source; // the text as its file holds it, in UTF-8
    int64_t lower = 0, title = 0, upper = 0, corpora = 0, corpuses = 0;
};

// What the reader hands the search: the decoded text and its class array.
struct Decoded {
    std::u16string text;
    std::vector<uint16_t> classes;
};

// Words from a fixed vocabulary with commas, sentence ends and line breaks;
// the forms of "corpus" are put in at a fixed rate and counted.
Corpus MakeCorpus() {
    static const std::array<std::u16string_view, 24> vocabulary = {
        u"the",       u"of",         u"and",   u"language",  u"text",        u"word",
        u"study",     u"data",       u"in",    u"frequency", u"sentence",    u"meaning",
        u"context",   u"grammar",    u"a",     u"research",  u"collection",  u"sample",
        u"caf\u00E9", u"na\u00EFve", u"usage", u"pattern",   u"concordance", u"cope"};
    Corpus c;
    std::u16string text;
    text.reserve(kUnits);
    Random random(20261213);
    size_t words_in_sentence = 0;
    while (text.size() + 40 < kUnits) {
        const uint32_t pick = random.Below(1000);
        std::u16string_view word;
        if (pick < 6) {
            word = u"corpus";
            ++c.lower;
        } else if (pick < 8) {
            word = u"Corpus";
            ++c.title;
        } else if (pick < 9) {
            word = u"CORPUS";
            ++c.upper;
        } else if (pick < 11) {
            word = u"corpora";
            ++c.corpora;
        } else if (pick < 12) {
            word = u"corpuses";
            ++c.corpuses;
        } else {
            word = vocabulary[random.Below(vocabulary.size())];
        }
        text += word;
        ++words_in_sentence;
        const uint32_t after = random.Below(100);
        if (words_in_sentence > 6 && after < 12) {
            text += after < 2 ? u".\r\n" : u". ";
            words_in_sentence = 0;
        } else {
            text += after < 20 ? u", " : u" ";
        }
    }
    text.resize(kUnits, u' ');
    c.source = kn::Utf16ToUtf8(text);
    return c;
}

const Corpus& TheCorpus() {
    static const Corpus corpus = MakeCorpus();
    return corpus;
}

struct Case {
    UnicodeString upper, lower, title;
    bool case_sensitive, left_bounded, right_bounded;
};

int64_t ScanAll(const Decoded& c, const Case& k) {
    kn::TSearchStatsRec stats{};
    bool in_heading = false;
    const int32_t n = static_cast<int32_t>(c.text.size());
    const uint16_t* classes_end = c.classes.data() + n + 1;
    const auto length = static_cast<uint16_t>(k.lower.size());
    int64_t hits = 0;
    int32_t done = 0;
    for (;;) {
        const int32_t remaining = n - done - 1;
        if (remaining < 1)
            break;
        uint16_t hit_characters = 0, exact = 0;
        const char16_t* hit = kn::NewFindWantedInBuffer(
            c.text.data() + done, remaining, c.classes.data() + done, c.classes.data(), classes_end, k.upper,
            k.lower, k.title, length, k.case_sensitive, k.left_bounded, k.right_bounded, false,
            hit_characters, exact, stats, in_heading, false, false, false, false);
        if (hit == nullptr)
            break;
        ++hits;
        done = static_cast<int32_t>(hit - c.text.data()) + 1;
    }
    benchmark::DoNotOptimize(stats);
    return hits;
}

void Run(benchmark::State& state, const Case& k, int64_t expected) {
    const Corpus& c = TheCorpus();
    Decoded d;
    for (auto _ : state) {
        d.text = kn::Utf8ToUtf16(c.source);
        d.classes.assign(d.text.size() + 2, 0);
        kn::ClassifyUTF16(d.text.data(), d.text.size(), d.classes.data());
        const int64_t hits = ScanAll(d, k);
        if (hits != expected) {
            state.SkipWithError(
                ("found " + std::to_string(hits) + " hits, expected " + std::to_string(expected)).c_str());
            return;
        }
    }
    const double megabytes = static_cast<double>(c.source.size()) / 1e6;
    state.counters["MB"] =
        benchmark::Counter(megabytes * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BoundedCaseSensitiveWord(benchmark::State& state) {
    const Corpus& c = TheCorpus();
    Run(state, {u"corpus", u"corpus", u"corpus", true, true, true}, c.lower);
}

void LeftBoundedWithAsterisk(benchmark::State& state) {
    const Corpus& c = TheCorpus();
    Run(state, {u"corp", u"corp", u"corp", true, true, false}, c.lower + c.corpora + c.corpuses);
}

void BoundedWordCaseIgnored(benchmark::State& state) {
    const Corpus& c = TheCorpus();
    Run(state, {u"CORPUS", u"corpus", u"Corpus", false, true, true}, c.lower + c.title + c.upper);
}

} // namespace

BENCHMARK(BoundedCaseSensitiveWord)->Unit(benchmark::kMillisecond);
BENCHMARK(LeftBoundedWithAsterisk)->Unit(benchmark::kMillisecond);
BENCHMARK(BoundedWordCaseIgnored)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

// Writes the search benchmark's corpus: files of English-like UTF-8 text
// from a Zipf-distributed vocabulary, and a list of three search words of
// different frequencies that stand inside no word with a non-ASCII letter.
//
//   bench_search_corpus_gen <folder> <files> <seed>
//
// Text: sentences of 4 to 24 words with a capital at the start and "." "?"
// or "!" at the end, commas now and then, paragraphs of 2 to 7 sentences
// separated by blank lines, lines cut near 75 characters; LF line ends, CR LF
// in every seventh file. About 2% of the vocabulary carries an accented
// letter. The same seed gives the same files on every machine.
#include "bench_random.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using kn::bench::Random;

constexpr int kVocabulary = 30000;
const char* const kOnsets[] = {"b",  "c",  "d",  "f",  "g",  "h",  "j",  "k",  "l",  "m",
                               "n",  "p",  "r",  "s",  "t",  "v",  "w",  "br", "ch", "cl",
                               "dr", "fl", "gr", "pl", "pr", "sh", "st", "th", "tr", ""};
const char* const kVowels[] = {"a", "e", "i", "o", "u", "ea", "ou", "ai", "ee", "oo", "y"};
const char* const kCodas[] = {"", "", "n", "r", "s", "t", "l", "m", "nd", "st", "ck", "ng", "rt"};
const char* const kAccents[] = {"\xC3\xA9", "\xC3\xB1", "\xC3\xBC", "\xC3\xB8", "\xC3\xA0"}; // é ñ ü ø à

template <typename T, size_t N> const char* Pick(Random& r, const T (&a)[N]) {
    return a[r.Below(N)];
}

std::vector<std::string> MakeVocabulary(Random& r, std::vector<bool>& accented) {
    std::vector<std::string> words;
    std::set<std::string> seen;
    // The commonest words are short, as in English.
    const char* const common[] = {"the", "of", "and", "to", "in", "is", "was", "that", "for", "it"};
    for (const char* w : common) {
        words.push_back(w);
        seen.insert(w);
    }
    while (words.size() < size_t(kVocabulary)) {
        const size_t rank = words.size();
        const int syllables = 1 + int(r.Below(rank < 200 ? 2 : rank < 5000 ? 3 : 4));
        std::string w;
        for (int s = 0; s < syllables; ++s)
            w += std::string(Pick(r, kOnsets)) + Pick(r, kVowels) + Pick(r, kCodas);
        const bool accent = r.Below(50) == 0;
        if (accent)
            w.insert(w.size() / 2, Pick(r, kAccents));
        if (w.size() < 2 || !seen.insert(w).second)
            continue;
        words.push_back(w);
    }
    accented.assign(words.size(), false);
    for (size_t i = 0; i < words.size(); ++i)
        for (unsigned char c : words[i])
            if (c >= 0x80)
                accented[i] = true;
    return words;
}

// Ranks drawn with probability 1 / (rank + 1), through the cumulative table.
class Zipf {
public:
    explicit Zipf(int n) : cumulative_(static_cast<size_t>(n)) {
        double sum = 0;
        for (int i = 0; i < n; ++i)
            cumulative_[size_t(i)] = sum += 1.0 / (i + 1);
        for (double& c : cumulative_)
            c /= sum;
    }
    int Draw(Random& r) const {
        return int(std::lower_bound(cumulative_.begin(), cumulative_.end(), r.Unit()) - cumulative_.begin());
    }
    double Share(int rank) const {
        return cumulative_[size_t(rank)] - (rank ? cumulative_[size_t(rank - 1)] : 0);
    }

private:
    std::vector<double> cumulative_;
};

bool InsideAccentedWord(const std::string& w, const std::vector<std::string>& words,
                        const std::vector<bool>& accented) {
    for (size_t i = 0; i < words.size(); ++i)
        if (accented[i] && words[i].find(w) != std::string::npos)
            return true;
    return false;
}

// The first word from `rank` on that no accented word contains.
int UsableRank(int rank, const std::vector<std::string>& words, const std::vector<bool>& accented) {
    while (accented[size_t(rank)] || words[size_t(rank)].size() < 3 ||
           InsideAccentedWord(words[size_t(rank)], words, accented))
        ++rank;
    return rank;
}

std::string Paragraph(Random& r, const Zipf& zipf, const std::vector<std::string>& words, const char* eol) {
    std::string out, line;
    const int sentences = 2 + int(r.Below(6));
    for (int s = 0; s < sentences; ++s) {
        const int n = 4 + int(r.Below(21));
        for (int k = 0; k < n; ++k) {
            std::string w = words[size_t(zipf.Draw(r))];
            if (k == 0 && w[0] >= 'a' && w[0] <= 'z')
                w[0] = char(w[0] - 32);
            if (k == n - 1)
                w += r.Below(10) == 0 ? "?" : r.Below(12) == 0 ? "!" : ".";
            else if (r.Below(12) == 0)
                w += ",";
            if (!line.empty() && line.size() + 1 + w.size() > 75) {
                out += line + eol;
                line.clear();
            }
            line += line.empty() ? w : " " + w;
        }
    }
    if (!line.empty())
        out += line + eol;
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <folder> <files> <seed>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const int files = std::atoi(argv[2]);
    const uint64_t seed = std::strtoull(argv[3], nullptr, 10);
    std::filesystem::create_directories(folder);

    Random r(seed);
    std::vector<bool> accented;
    const std::vector<std::string> words = MakeVocabulary(r, accented);
    const Zipf zipf(kVocabulary);

    for (int f = 0; f < files; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "text%04d.txt", f);
        const char* eol = f % 7 == 3 ? "\r\n" : "\n";
        const size_t target = 50000 + r.Below(100001); // 50 to 150 KB, about 100 KB on average
        std::string text;
        while (text.size() < target) {
            if (!text.empty())
                text += eol;
            text += Paragraph(r, zipf, words, eol);
        }
        std::ofstream out(folder / name, std::ios::binary);
        out.write(text.data(), std::streamsize(text.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", (folder / name).c_str());
            return 1;
        }
    }

    // Frequent: among the ten commonest; medium: near rank 1,000; rare: a few
    // hundred expected hits in the whole corpus.
    const double tokens = double(files) * 100000 / 6.3;
    int rare = 1000;
    while (rare < kVocabulary - 1 && zipf.Share(rare) * tokens > 400)
        ++rare;
    const int ranks[3] = {UsableRank(2, words, accented), UsableRank(1000, words, accented),
                          UsableRank(rare, words, accented)};
    std::ofstream list(folder / "search_words.txt");
    for (int rank : ranks)
        list << words[size_t(rank)] << "\n";
    return 0;
}

// Writes the text-reading benchmark's corpus: the same kind of marked-up text
// in four encodings, each in a folder of its own under <folder>:
//
//   utf8/     UTF-8 without a signature
//   utf16le/  UTF-16, little-endian, with the mark FF FE
//   utf16be/  UTF-16, big-endian, with the mark FE FF
//   ansi/     code page 1252
//
//   bench_read_corpus_gen <folder> [megabytes per encoding, default 200] [seed] [small]
//
// Files are 1 to 8 MB (10^6 bytes), so most of them span several 2 MiB
// chunks of the reader; with "small" they are 500 to 16,000 bytes, so that
// the costs the reader pays per file show. Each folder stops at the first
// file that reaches the size asked for. Text: paragraphs in <p>...</p>, sentences in <s n=...>
// ...</s> numbered through the file, now and then a run of words in
// <hi rend=...>...</hi>; accented Latin words throughout, and Greek and
// Cyrillic words in the two Unicode encodings (the code-page text has Latin
// only, every character of it in 1252). Lines end with CR LF near 75
// characters. The same seed gives the same files on every machine.
#include "bench_random.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using kn::bench::Random;

constexpr uint64_t kDefaultSeed = 20261213;
constexpr int kDefaultMegabytes = 200;
constexpr int64_t kMegabyte = 1000000;

const char16_t* const kOnsets[] = {u"b", u"c", u"d", u"f",  u"g",  u"h",  u"l",  u"m",  u"n",  u"p",  u"r",
                                   u"s", u"t", u"v", u"br", u"ch", u"dr", u"gr", u"pl", u"st", u"tr", u""};
const char16_t* const kVowels[] = {u"a", u"e", u"i", u"o", u"u", u"ea", u"ou", u"ai"};
const char16_t* const kCodas[] = {u"", u"", u"n", u"r", u"s", u"t", u"l", u"nd", u"st"};
// Latin-1 letters, which 1252 holds at the same values.
const char16_t* const kAccents[] = {u"\u00E9", u"\u00E8", u"\u00F1", u"\u00FC", u"\u00F8",
                                    u"\u00E0", u"\u00E7", u"\u00F6", u"\u00E2", u"\u00ED"};
const char16_t* const kGreek[] = {u"\u03BB\u03CC\u03B3\u03BF\u03C2",                    // λόγος
                                  u"\u03BA\u03B1\u03B9",                                // και
                                  u"\u03B8\u03AC\u03BB\u03B1\u03C3\u03C3\u03B1",        // θάλασσα
                                  u"\u03B1\u03BD\u03B8\u03C1\u03CE\u03C0\u03BF\u03C5"}; // ανθρώπου
const char16_t* const kCyrillic[] = {u"\u0441\u043B\u043E\u0432\u043E",                 // слово
                                     u"\u0438",                                         // и
                                     u"\u0432\u0440\u0435\u043C\u044F",                 // время
                                     u"\u0436\u0438\u0437\u043D\u044C",                 // жизнь
                                     u"\u0433\u043E\u0440\u043E\u0434\u0430"};          // города
const char16_t* const kRends[] = {u"italic", u"bold", u"sc", u"sup"};

template <typename T, size_t N> const char16_t* Pick(Random& r, const T (&a)[N]) {
    return a[r.Below(N)];
}

enum class Encoding { Utf8, Utf16Le, Utf16Be, Ansi };

struct Target {
    const char* folder;
    Encoding encoding;
};
constexpr Target kTargets[] = {{"utf8", Encoding::Utf8},
                               {"utf16le", Encoding::Utf16Le},
                               {"utf16be", Encoding::Utf16Be},
                               {"ansi", Encoding::Ansi}};

// A Latin vocabulary of a few thousand made-up words, one in six accented.
std::vector<std::u16string> MakeLatinWords(Random& r) {
    std::vector<std::u16string> words;
    for (int i = 0; i < 4000; ++i) {
        std::u16string w;
        const int syllables = 1 + int(r.Below(3));
        for (int s = 0; s < syllables; ++s)
            w += std::u16string(Pick(r, kOnsets)) + Pick(r, kVowels) + Pick(r, kCodas);
        if (r.Below(6) == 0)
            w.insert(w.size() / 2, Pick(r, kAccents));
        if (w.size() >= 2)
            words.push_back(std::move(w));
    }
    return words;
}

class TextMaker {
public:
    TextMaker(Random& r, const std::vector<std::u16string>& words, bool unicode)
        : r_(r), words_(words), unicode_(unicode) {}

    // One paragraph of 2 to 7 sentences, its lines ending in CR LF.
    void Paragraph(std::u16string& out) {
        Put(out, u"<p>");
        const int sentences = 2 + int(r_.Below(6));
        for (int s = 0; s < sentences; ++s) {
            Put(out, u"<s n=" + Number(++sentence_) + u">");
            const int n = 4 + int(r_.Below(21));
            int highlight_ends = -1;
            for (int k = 0; k < n; ++k) {
                if (highlight_ends < 0 && k + 1 < n && r_.Below(15) == 0) {
                    Put(out, u"<hi rend=" + std::u16string(Pick(r_, kRends)) + u">");
                    highlight_ends = k + 1 + int(r_.Below(3));
                }
                std::u16string w = Word();
                if (k == 0 && w[0] >= u'a' && w[0] <= u'z')
                    w[0] = char16_t(w[0] - 32);
                if (k == highlight_ends || (highlight_ends >= 0 && k == n - 1)) {
                    w += u"</hi>";
                    highlight_ends = -2; // one highlight per sentence
                }
                if (k == n - 1)
                    w += r_.Below(10) == 0 ? u"?" : r_.Below(12) == 0 ? u"!" : u".";
                else if (r_.Below(12) == 0)
                    w += u",";
                Put(out, w);
            }
            Put(out, u"</s>");
        }
        Put(out, u"</p>");
        EndLine(out);
        out += u"\r\n";
    }

private:
    std::u16string Word() {
        if (unicode_) {
            const uint32_t pick = r_.Below(40);
            if (pick == 0)
                return Pick(r_, kGreek);
            if (pick == 1)
                return Pick(r_, kCyrillic);
        }
        return words_[r_.Below(uint32_t(words_.size()))];
    }
    static std::u16string Number(int64_t n) {
        const std::string digits = std::to_string(n);
        return std::u16string(digits.begin(), digits.end());
    }
    void Put(std::u16string& out, const std::u16string& piece) {
        if (line_ > 0 && line_ + 1 + piece.size() > 75)
            EndLine(out);
        if (line_ > 0) {
            out += u' ';
            ++line_;
        }
        out += piece;
        line_ += piece.size();
    }
    void EndLine(std::u16string& out) {
        out += u"\r\n";
        line_ = 0;
    }

    Random& r_;
    const std::vector<std::u16string>& words_;
    bool unicode_;
    int64_t sentence_ = 0;
    size_t line_ = 0;
};

void Encode(const std::u16string& text, Encoding encoding, std::string& out) {
    out.clear();
    for (char16_t c : text) {
        switch (encoding) {
        case Encoding::Ansi: // only Latin-1 characters are generated for it
            out.push_back(static_cast<char>(c));
            break;
        case Encoding::Utf16Le:
            out.push_back(static_cast<char>(c & 0xFF));
            out.push_back(static_cast<char>(c >> 8));
            break;
        case Encoding::Utf16Be:
            out.push_back(static_cast<char>(c >> 8));
            out.push_back(static_cast<char>(c & 0xFF));
            break;
        case Encoding::Utf8: // no surrogates are generated
            if (c < 0x80) {
                out.push_back(static_cast<char>(c));
            } else if (c < 0x800) {
                out.push_back(static_cast<char>(0xC0 | (c >> 6)));
                out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            } else {
                out.push_back(static_cast<char>(0xE0 | (c >> 12)));
                out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            }
            break;
        }
    }
}

// Writes one folder of files; returns false when a file cannot be written.
bool WriteEncoding(const std::filesystem::path& folder, Encoding encoding, int64_t bytes_wanted,
                   uint64_t seed, const std::vector<std::u16string>& words, bool small) {
    std::filesystem::create_directories(folder);
    Random r(seed);
    const bool unicode = encoding != Encoding::Ansi;
    std::u16string text;
    std::string encoded, piece;
    int64_t written = 0;
    for (int file = 1; written < bytes_wanted; ++file) {
        const int64_t size = small ? 500 + int64_t(r.Below(15501))          // 500 to 16,000 bytes
                                   : kMegabyte * (1 + int64_t(r.Below(8))); // 1 to 8 MB
        TextMaker maker(r, words, unicode);
        encoded.clear();
        if (encoding == Encoding::Utf16Le)
            encoded = "\xFF\xFE";
        else if (encoding == Encoding::Utf16Be)
            encoded = "\xFE\xFF";
        while (int64_t(encoded.size()) < size) {
            text.clear();
            maker.Paragraph(text);
            Encode(text, encoding, piece);
            encoded += piece;
        }
        char name[32];
        std::snprintf(name, sizeof name, "text%05d.txt", file);
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(encoded.data(), std::streamsize(encoded.size()));
        if (!out.good())
            return false;
        written += int64_t(encoded.size());
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 5 || (argc == 5 && std::string(argv[4]) != "small")) {
        std::fprintf(stderr, "usage: %s <folder> [megabytes per encoding, default %d] [seed] [small]\n",
                     argv[0], kDefaultMegabytes);
        return 2;
    }
    const bool small = argc == 5;
    const int megabytes = argc > 2 ? std::atoi(argv[2]) : kDefaultMegabytes;
    const uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : kDefaultSeed;
    if (megabytes <= 0) {
        std::fprintf(stderr, "the size must be a positive number of megabytes\n");
        return 2;
    }
    Random vocabulary_random(seed);
    const std::vector<std::u16string> words = MakeLatinWords(vocabulary_random);
    uint64_t salt = 0;
    for (const Target& target : kTargets) {
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / target.folder;
        if (!WriteEncoding(folder, target.encoding, megabytes * kMegabyte, seed + ++salt, words, small)) {
            std::fprintf(stderr, "cannot write into %s\n", folder.string().c_str());
            return 1;
        }
    }
    return 0;
}

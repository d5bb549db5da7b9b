// The buffer search over buffers classified by the real classifier.
#include "genpack1/bare_assemb3.h"
#include "genpack1/search_parsing.h"
#include "platform/testing/allocation_tracking.h"
#include "platform/win/char_classes.h"
#include "platform/win/locale.h"

#include <cctype>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kn {
namespace {

// A UTF-16 text with its class array: one word per unit and two spare words.
struct Buffer {
    std::u16string text;
    std::vector<uint16_t> classes;

    explicit Buffer(std::u16string_view t) : text(t), classes(t.size() + 2, 0) {
        ClassifyUTF16(text.data(), text.size(), classes.data());
    }
    int32_t Size() const { return static_cast<int32_t>(text.size()); }
    // Gives the positions of every occurrence of `part` the class word.
    void Mark(std::u16string_view part, uint16_t cls) {
        for (size_t at = text.find(part); at != std::u16string::npos; at = text.find(part, at + 1))
            for (size_t i = 0; i < part.size(); ++i)
                classes[at + i] = cls;
    }
};

struct Copies {
    UnicodeString upper, lower, title;
};

// The three comparison copies of a search text, as a prepared search word
// has them; when case matters all three are the text itself.
Copies CopiesOf(std::u16string_view s, bool case_sensitive) {
    if (case_sensitive)
        return {UnicodeString(s), UnicodeString(s), UnicodeString(s)};
    Copies c{LinguisticUpperCase(0x0409, s), LinguisticLowerCase(0x0409, s), {}};
    c.title = c.lower;
    if (!c.title.empty())
        c.title[0] = c.upper[0];
    return c;
}

struct Options {
    bool case_sensitive = false;
    bool left = true;
    bool right = true;
    bool skip_punctuation = false;
    bool sentence_ends_marked = true;
    bool paragraph_ends_marked = true;
    bool heading_ends_marked = true;
    bool section_ends_marked = true;
};

struct Found {
    int32_t at = -1; // -1: no hit
    int32_t hit_characters = 0;
    int32_t exact = 0;
};

struct Search {
    TSearchStatsRec stats{};
    bool in_heading = false;

    Found Run(const Buffer& b, int32_t from, const Copies& c, const Options& o) {
        uint16_t hit = 0, exact = 0;
        const char16_t* r = NewFindWantedInBuffer(
            b.text.data() + from, b.Size() - from, b.classes.data() + from, b.classes.data(),
            b.classes.data() + b.Size() + 1, c.upper, c.lower, c.title, static_cast<uint16_t>(c.lower.size()),
            o.case_sensitive, o.left, o.right, o.skip_punctuation, hit, exact, stats, in_heading,
            o.sentence_ends_marked, o.paragraph_ends_marked, o.heading_ends_marked, o.section_ends_marked);
        if (r == nullptr)
            return {};
        return {static_cast<int32_t>(r - b.text.data()), hit, exact};
    }
};

Found FindIn(std::u16string_view text, std::u16string_view word, const Options& o = {}) {
    Search s;
    return s.Run(Buffer(text), 0, CopiesOf(word, o.case_sensitive), o);
}

constexpr Options kLeftOnly{.right = false};
constexpr Options kRightOnly{.left = false};
constexpr Options kSkipPunctuation{.skip_punctuation = true};

struct HitCase {
    const char16_t* text;
    const char16_t* word; // in the work alphabet
    Options options;
    int32_t at, hit_characters, exact;
};

TEST(BufferSearch, FindsWordsWithBoundariesAndWildcards) {
    const HitCase cases[] = {
        {u"other then the", u"the", {}, 11, 3, 3},
        {u"he walked on", u"walk", kLeftOnly, 3, 6, 4},
        {u"cats", u"cat", kLeftOnly, 0, 4, 3},
        {u"singing loud", u"ing", kRightOnly, 4, 3, 3},
        {u"b9g big", u"b\u001Eg", {}, 4, 3, 3},
        {u"page 12 of", u"page \u001B", {}, 0, 7, 7},
        {u"a big c", u"a \u001A c", {}, 0, 7, 7},
        {u"a cat", u"cat", {}, 2, 3, 3},
        {u"a cat", u"cats", {}, -1, 0, 0},
        {u"concatenate", u"cat", {}, -1, 0, 0},
        {u"big   dog", u"big dog", {}, 0, 9, 9},
        {u"big, dog", u"big dog", kSkipPunctuation, 0, 8, 8},
        {u"big, dog", u"big dog", {}, -1, 0, 0},
        {u"red; wine", u"red wine", kSkipPunctuation, 0, 9, 9},
        {u"red; wine", u"red wine", {}, -1, 0, 0},
        {u"colour", u"colo\u001Cr", {}, 0, 6, 6},
        {u"colo r", u"colo\u001Cr", {}, -1, 0, 0},
        {u"dog days", u"dog\u001C days", {}, 0, 8, 8},
        {u"dogs days", u"dog\u001C days", {}, 0, 9, 9},
        {u"world", u"wo\u001Dd", {}, 0, 5, 5},
        {u"wood", u"wo\u001Dd", {}, 0, 4, 4},
        {u"wod", u"wo\u001Dd", {}, -1, 0, 0},
        {u"wo d", u"wo\u001Dd", {}, -1, 0, 0},
        {u"a collection", u"co\u001Dion", {}, 2, 10, 10},
        {u"the big dog", u"big \u001D dog", {}, -1, 0, 0},
        {u"big red dog", u"big r\u001D dog", {}, 0, 11, 11},
        {u"\u00C9LAN", u"\u00E9lan", {}, 0, 4, 4},
    };
    for (const auto& c : cases) {
        const Found f = FindIn(c.text, c.word, c.options);
        EXPECT_EQ(f.at, c.at) << "'" << Utf16ToUtf8(c.word) << "' in '" << Utf16ToUtf8(c.text) << "'";
        EXPECT_EQ(f.hit_characters, c.hit_characters) << Utf16ToUtf8(c.text);
        EXPECT_EQ(f.exact, c.exact) << Utf16ToUtf8(c.text);
    }
}

struct TypedCase {
    const char16_t* text;
    const char16_t* typed;
    int32_t at, hit_characters, exact;
};

// The road of a search word: typed, parsed, then searched with the record's
// copies and flags, the case-sensitive copies replaced by the unchanged one.
TEST(BufferSearch, ParsedSearchWordsFindTheirHits) {
    const TypedCase cases[] = {
        {u"other then the", u"the", 11, 3, 3},
        {u"he walked on", u"walk*", 3, 6, 4},
        {u"singing loud", u"*ing", 4, 3, 3},
        {u"b9g big", u"b^g", 4, 3, 3},
        {u"page 12 of", u"page #", 0, 7, 7},
        {u"a big c", u"a * c", 0, 7, 7},
        {u"a cat", u"cat", 2, 3, 3},
        {u"a cat", u"cats", -1, 0, 0},
        {u"DOG dog Dog", u"==Dog==", 8, 3, 3},
        {u"DOG dog Dog", u"dog", 0, 3, 3},
        {u"a big dog barks", u"big*dog", -1, 0, 0},
        {u"the bigdog", u"big*dog", -1, 0, 0},
        {u"the big-red-dog", u"big*dog", 4, 11, 11},
        {u"5 * 3", u"\"*\"", 2, 1, 1},
    };
    TIgnore_tag tags{};
    tags[0] = u'<';
    tags[6] = u'>';
    for (const auto& c : cases) {
        UnicodeString typed = c.typed;
        TSearch_word_format_rec rec;
        Parsed_SearchWord(tags, typed, rec);
        const bool case_sensitive = rec.flags.Contains(myCaseIsSensitive);
        Copies copies{rec.copies[upper_copy], rec.copies[lower_copy], rec.copies[title_copy]};
        if (case_sensitive)
            copies = {rec.copies[unchanged_copy], rec.copies[unchanged_copy], rec.copies[unchanged_copy]};
        Options o;
        o.case_sensitive = case_sensitive;
        o.left = rec.flags.Contains(myLeftBounded);
        o.right = rec.flags.Contains(myRightBounded);
        const Found f = Search().Run(Buffer(c.text), 0, copies, o);
        EXPECT_EQ(f.at, c.at) << Utf16ToUtf8(c.typed) << " in " << Utf16ToUtf8(c.text);
        EXPECT_EQ(f.hit_characters, c.hit_characters) << Utf16ToUtf8(c.typed);
        EXPECT_EQ(f.exact, c.exact) << Utf16ToUtf8(c.typed);
    }
}

TEST(BufferSearch, AnEmptySearchWordFindsNothingAndCountsNothing) {
    const Buffer b(u" one. two x");
    Search s;
    s.stats.number[0] = 7;
    s.stats.position[1] = 3;
    const TSearchStatsRec before = s.stats;
    EXPECT_EQ(s.Run(b, 0, CopiesOf(u"", false), {}).at, -1);
    EXPECT_EQ(s.stats.number, before.number);
    EXPECT_EQ(s.stats.position, before.position);
}

TEST(BufferSearch, MarkupInsideAPhraseIsPassedOver) {
    Buffer b(u"big <b>dog</b> now");
    EXPECT_EQ(Search().Run(b, 0, CopiesOf(u"big dog", false), {}).at, -1);
    b.Mark(u"<b>", 0x0800 | b.classes[4]);
    b.Mark(u"</b>", 0x0800 | b.classes[4]);
    const Found f = Search().Run(b, 0, CopiesOf(u"big dog", false), {});
    EXPECT_EQ(f.at, 0);
    EXPECT_EQ(f.hit_characters, 10);
}

TEST(BufferSearch, PositionsInsideMarkupNeverStartAHit) {
    Buffer b(u"<dog> dog");
    b.Mark(u"<dog>", 0x0800 | 0x0210);
    EXPECT_EQ(Search().Run(b, 0, CopiesOf(u"dog", false), {}).at, 6);
}

// Where every successive call finds a hit of `c`, from each hit on.
std::vector<int32_t> HitsOf(const Buffer& b, const Copies& c, const Options& o) {
    std::vector<int32_t> at;
    Search s;
    for (int32_t from = 0; from < b.Size();) {
        const Found f = s.Run(b, from, c, o);
        if (f.at < 0)
            break;
        at.push_back(f.at);
        from = f.at + 1;
    }
    return at;
}

TEST(BufferSearch, SuccessiveCallsFindEveryCaseFormOnlyWhenCaseIsIgnored) {
    const Buffer b(u"DOG dog Dog");
    EXPECT_EQ(HitsOf(b, {u"DOG", u"dog", u"Dog"}, {}), (std::vector<int32_t>{0, 4, 8}));
    EXPECT_EQ(HitsOf(b, {u"Dog", u"Dog", u"Dog"}, {.case_sensitive = true}), (std::vector<int32_t>{8}));
}

// Each position at which a search allowed to start nowhere else finds a hit.
std::vector<int32_t> HitsTriedOneByOne(const Buffer& b, const Copies& c, const Options& o) {
    std::vector<int32_t> at;
    for (int32_t from = 0; from < b.Size(); ++from) {
        Search s;
        uint16_t hit = 0, exact = 0;
        if (NewFindWantedInBuffer(b.text.data() + from, 1, b.classes.data() + from, b.classes.data(),
                                  b.classes.data() + b.Size() + 1, c.upper, c.lower, c.title,
                                  static_cast<uint16_t>(c.lower.size()), o.case_sensitive, o.left, o.right,
                                  o.skip_punctuation, hit, exact, s.stats, s.in_heading, true, true, true,
                                  true) != nullptr)
            at.push_back(from);
    }
    return at;
}

struct PhraseCase {
    const char16_t* text;
    Options options;
    std::vector<int32_t> at;
};

// A phrase's first word is looked for several positions at a time: hits at
// the edges of a text and of such runs, with white space, a line break or
// a punctuation mark between the words, are all found, and look-alikes not.
TEST(BufferSearch, PhraseHitsAtTheEdgesOfTextsAndLines) {
    const PhraseCase cases[] = {
        {u"of the rest", {}, {0}},
        {u"the best part of the", {}, {14}},
        {u"words and words of\nthe next line, Of  The", {}, {16, 34}},
        {u"a good many of, the others", kSkipPunctuation, {12}},
        {u"a good many of, the others", {}, {}},
        {u"proof often offers of them", {}, {}},
        {u"ofthe of the", {}, {6}},
    };
    for (const auto& c : cases) {
        const Buffer b(c.text);
        const Copies copies = CopiesOf(u"of the", false);
        EXPECT_EQ(HitsOf(b, copies, c.options), c.at) << Utf16ToUtf8(c.text);
        EXPECT_EQ(HitsTriedOneByOne(b, copies, c.options), c.at) << Utf16ToUtf8(c.text);
    }
}

struct JudgedPhraseCase {
    const char16_t* text;
    const char16_t* word;
    Options options;
    std::vector<int32_t> at;
};

// Most places a phrase's first word stands are told from a hit by the
// character after the space: a run of white space or punctuation there is
// passed over as a whole attempt passes it, the end of the text is never
// read past, and a word that matches there is left to the whole attempt.
TEST(BufferSearch, PhrasesAreToldFromLookAlikesByTheCharacterAfterTheSpace) {
    const JudgedPhraseCase cases[] = {
        {u"of  the of\tthe of \n the", u"of the", {}, {0, 8, 15}},
        {u"of a, of them, of tea, of the", u"of the", {}, {23}},
        {u"of a, of them, of tea, of the", u"of the", kLeftOnly, {6, 23}},
        {u"of ,the", u"of the", kSkipPunctuation, {0}},
        {u"of ,the", u"of the", {}, {}},
        {u"as of", u"of the", {}, {}},
        {u"as of ", u"of the", {}, {}},
        {u"in an in a", u"in a", {}, {6}},
        {u"of the of The", u"of The", {.case_sensitive = true}, {7}},
    };
    for (const auto& c : cases) {
        const Buffer b(c.text);
        const Copies copies = CopiesOf(c.word, c.options.case_sensitive);
        EXPECT_EQ(HitsOf(b, copies, c.options), c.at) << Utf16ToUtf8(c.text);
        EXPECT_EQ(HitsTriedOneByOne(b, copies, c.options), c.at) << Utf16ToUtf8(c.text);
    }
}

// Over texts made of the phrase's pieces and markup ("<i>"), which a match
// passes over even between the first two characters, the scan finds
// exactly the positions a hit can start at.
TEST(BufferSearch, PhraseHitsAreThoseFoundPositionByPosition) {
    const std::u16string pieces[] = {u"of the", u"o<i>f the", u" ", u"the", u"o", u"f",
                                     u"<i>",    u"O",         u",", u"\n",  u"th"};
    std::uint32_t seed = 99;
    for (const int32_t pieces_count : {3, 9, 40, 2000}) {
        std::u16string text;
        for (int32_t i = 0; i < pieces_count; ++i) {
            seed = seed * 1103515245u + 12345u;
            text += pieces[(seed >> 16) % std::size(pieces)];
        }
        Buffer b(text);
        b.Mark(u"<i>", 0x0800 | 0x0210);
        for (const Options& o : {Options{}, kSkipPunctuation, kLeftOnly}) {
            const Copies copies = CopiesOf(u"of the", false);
            EXPECT_EQ(HitsOf(b, copies, o), HitsTriedOneByOne(b, copies, o)) << pieces_count;
        }
    }
}

// The hits of successive searches over a text of either width, each from
// the position after the last hit (`one_by_one`: each position tried
// alone, looked at one by one), with the counts the searches made.
template <typename Ch>
std::vector<int32_t> HitsOfEither(const Ch* text, const Buffer& b, const Copies& c, const Options& o,
                                  bool one_by_one, TSearchStatsRec& stats) {
    std::vector<int32_t> at;
    bool in_heading = false;
    for (int32_t from = 0; from < b.Size();) {
        uint16_t hit = 0, exact = 0;
        const int32_t count = one_by_one ? 1 : b.Size() - from;
        const Ch* r = NewFindWantedInBuffer(
            text + from, count, b.classes.data() + from, b.classes.data(), b.classes.data() + b.Size() + 1,
            c.upper, c.lower, c.title, static_cast<uint16_t>(c.lower.size()), o.case_sensitive, o.left,
            o.right, o.skip_punctuation, hit, exact, stats, in_heading, true, true, true, true);
        if (r != nullptr)
            at.push_back(static_cast<int32_t>(r - text));
        from = r != nullptr ? static_cast<int32_t>(r - text) + 1 : from + count;
    }
    return at;
}

// Long texts of plain words where a phrase's first word stands again and
// again, followed by the second word, by look-alikes, by runs of white or
// punctuation and now and then by markup: the scan, which judges many
// places at once by the characters after the space, finds in both widths
// of text exactly the hits found position by position, and counts the
// words alike.
TEST(BufferSearch, PhrasesJudgedSeveralPlacesAtOnceFindWhatEachPlaceTriedAloneFinds) {
    const std::u16string pieces[] = {u"of the ", u"of a ",   u"of them ", u"of  the ",  u"of\tthe ", u"of\n ",
                                     u"OF THE ", u"Of the ", u"off ",     u"proof of ", u"of, the ", u"of",
                                     u"the ",    u" ",       u"words ",   u"more ",     u"f t ",     u"o"};
    const std::u16string with_markup[] = {u"of <i>the ", u"o<i>f the ", u"of<i> the ", u"proof<i> of ",
                                          u"f <i>t "};
    const std::u16string words[] = {u"of the", u"proof of", u"f t"};
    const Options options[] = {{}, kSkipPunctuation, kLeftOnly, kRightOnly, {.case_sensitive = true}};
    std::vector<std::u16string> texts;
    std::uint32_t seed = 7;
    for (const bool markup : {false, true}) {
        std::u16string text;
        while (text.size() < 5000) {
            seed = seed * 1103515245u + 12345u;
            const std::uint32_t r = seed >> 16;
            text += markup && r % 40 == 0 ? with_markup[r / 40 % std::size(with_markup)]
                                          : pieces[r % std::size(pieces)];
        }
        texts.push_back(text);
    }
    // Each phrase with markup inside it, shifted across a block of
    // positions looked at together.
    for (const std::u16string& piece : with_markup)
        for (std::size_t shift = 0; shift < 70; ++shift)
            texts.push_back(std::u16string(shift, u'x') + u" " + piece + u"f t of the proof of " +
                            std::u16string(70, u'x'));
    for (const std::u16string& text : texts) {
        const bool markup = text.find(u"<i>") != std::u16string::npos;
        Buffer b(text);
        b.Mark(u"<i>", 0x0800 | 0x0210);
        const std::string bytes(text.begin(), text.end());
        for (const std::u16string& word : words)
            for (const Options& o : options) {
                SCOPED_TRACE(Utf16ToUtf8(word) + (markup ? " with markup" : ""));
                const Copies copies = CopiesOf(word, o.case_sensitive);
                TSearchStatsRec wide{}, narrow{}, one_by_one{};
                const std::vector<int32_t> expected =
                    HitsOfEither(b.text.data(), b, copies, o, true, one_by_one);
                EXPECT_FALSE(expected.empty());
                EXPECT_EQ(HitsOfEither(b.text.data(), b, copies, o, false, wide), expected);
                EXPECT_EQ(HitsOfEither(bytes.data(), b, copies, o, false, narrow), expected);
                EXPECT_EQ(wide.number, one_by_one.number);
                EXPECT_EQ(narrow.number, one_by_one.number);
            }
    }
}

// Markup and markers are counted by the scan as it meets them, except where
// such a position's unit may start a hit: a marker on a hit's first
// character still starts the hit, wherever it falls in a block of
// positions looked at together, and markers elsewhere are counted alike.
TEST(BufferSearch, AMarkerOnAHitsFirstCharacterStillStartsIt) {
    for (std::size_t shift = 0; shift < 70; ++shift) {
        SCOPED_TRACE(shift);
        Buffer b(std::u16string(shift, u'x') + u" a. jury. " + std::u16string(70, u'x') + u" ");
        const std::size_t hit = b.text.find(u"jury");
        b.classes[hit] = 0x800F;
        b.classes[b.text.find(u'.')] = 0x800F;
        b.classes[b.text.rfind(u'.')] = 0x800F;
        const std::string bytes(b.text.begin(), b.text.end());
        const Copies copies = CopiesOf(u"jury", false);
        TSearchStatsRec wide{}, narrow{}, one_by_one{};
        const std::vector<int32_t> expected = HitsOfEither(b.text.data(), b, copies, {}, true, one_by_one);
        EXPECT_EQ(expected, std::vector<int32_t>{static_cast<int32_t>(hit)});
        EXPECT_EQ(HitsOfEither(b.text.data(), b, copies, {}, false, wide), expected);
        EXPECT_EQ(HitsOfEither(bytes.data(), b, copies, {}, false, narrow), expected);
        EXPECT_EQ(wide.number, one_by_one.number);
        EXPECT_EQ(narrow.number, one_by_one.number);
    }
}

// Unit ends reported to the sentence and heading hooks.
std::vector<std::pair<int32_t, int32_t>> g_sentence_ends;
std::vector<std::pair<int32_t, int32_t>> g_heading_ends;

class BufferSearchCounting : public ::testing::Test {
protected:
    void SetUp() override {
        g_sentence_ends.clear();
        g_heading_ends.clear();
        HandleSentenceEndProc = [](int32_t n, int32_t p) { g_sentence_ends.emplace_back(n, p); };
        HandleHeadingEndProc = [](int32_t n, int32_t p) { g_heading_ends.emplace_back(n, p); };
    }
    void TearDown() override {
        HandleSentenceEndProc = [](int32_t, int32_t) {};
        HandleHeadingEndProc = [](int32_t, int32_t) {};
    }
};

TEST_F(BufferSearchCounting, SentenceEndMarkersCallTheHookAndCountSentences) {
    // "<e>" stands for the text reader's sentence-end tag.
    Buffer b(u" one two<e> three<e> x");
    b.Mark(u"<e>", 0x8800);
    b.classes[8] = 0x800F;
    b.classes[17] = 0x800F;
    Search s;
    const Found f = s.Run(b, 0, CopiesOf(u"x", false), {});
    ASSERT_EQ(f.at, 21);
    // Each sentence is as long as its words: "three" alone is 1, not 2.
    EXPECT_EQ(g_sentence_ends, (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {1, 1}}));
    EXPECT_EQ(s.stats.number[1], 2);
    EXPECT_EQ(s.stats.number[0], 4); // one, two, three, x
    EXPECT_EQ(s.stats.position[1], 1);
    EXPECT_EQ(s.stats.out_of[1], 1);
}

TEST_F(BufferSearchCounting, CountsAreTheSameWhateverTheFirstSearchCharacterAndWithoutASearch) {
    // A plain first character lets the scan skip ahead; a wildcard makes it
    // look at every position; counting alone looks for nothing. All three
    // must count alike.
    Buffer b(u"  Two words,\tthen  more <e> and <h> a title </h> end. ");
    b.Mark(u"<e>", 0x8800);
    b.Mark(u"<h>", 0x8800);
    b.Mark(u"</h>", 0x8800);
    b.classes[b.text.find(u"<e>")] = 0x800F;
    b.classes[b.text.find(u"<h>")] = 0x8012;
    b.classes[b.text.find(u"</h>")] = 0x8013;
    Search plain, wildcard;
    EXPECT_EQ(plain.Run(b, 0, CopiesOf(u"qqq", false), {}).at, -1);
    EXPECT_EQ(wildcard.Run(b, 0, CopiesOf(u"\u001Eqqq", false), {}).at, -1);
    EXPECT_EQ(plain.stats.number, wildcard.stats.number);
    EXPECT_EQ(plain.stats.position, wildcard.stats.position);
    EXPECT_EQ(plain.stats.number[1], 1);
    EXPECT_EQ(plain.stats.number[3], 1);

    const std::size_t ends_of_two_searches = g_sentence_ends.size();
    Search counting;
    CountTextUnitsInBuffer(b.Size(), b.classes.data(), b.classes.data() + b.Size() + 1, counting.stats,
                           counting.in_heading, true, true, true, true);
    EXPECT_EQ(counting.stats.number, plain.stats.number);
    EXPECT_EQ(counting.stats.position, plain.stats.position);
    EXPECT_EQ(counting.stats.out_of, plain.stats.out_of);
    EXPECT_EQ(counting.in_heading, plain.in_heading);
    EXPECT_EQ(g_sentence_ends.size(), ends_of_two_searches / 2 * 3);
}

// The scan passes runs of plain positions several at a time: over texts
// whose lengths fall on either side of such a run, with markers, markup,
// white space and the search word's first letter placed all over them, a
// plain first character and counting alone must count as a wildcard does,
// which looks at every position, in both widths of text.
TEST_F(BufferSearchCounting, LongTextsCountAlikeWhereverMarkersAndCandidatesFall) {
    const std::u16string alphabet = u"ab q\tx,\n.Z  ";
    std::uint32_t seed = 12345;
    for (const int32_t length : {7, 8, 9, 16, 17, 63, 64, 65, 1001}) {
        SCOPED_TRACE(length);
        std::u16string text;
        for (int32_t i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            text += alphabet[(seed >> 16) % alphabet.size()];
        }
        Buffer b(text);
        for (int32_t i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            const std::uint32_t r = (seed >> 16) % 23;
            if (r == 0)
                b.classes[static_cast<std::size_t>(i)] = 0x800F; // a sentence end
            else if (r == 1)
                b.classes[static_cast<std::size_t>(i)] = 0x0800; // markup
            else if (r == 2)
                b.classes[static_cast<std::size_t>(i)] = 0x0808; // markup read as white
        }
        Search plain, wildcard, counting;
        EXPECT_EQ(plain.Run(b, 0, CopiesOf(u"qqq", false), {}).at, -1);
        EXPECT_EQ(wildcard.Run(b, 0, CopiesOf(u"\u001Eqqq", false), {}).at, -1);
        CountTextUnitsInBuffer(b.Size(), b.classes.data(), b.classes.data() + b.Size() + 1, counting.stats,
                               counting.in_heading, true, true, true, true);
        const std::string bytes(b.text.begin(), b.text.end());
        const Copies copies = CopiesOf(u"qqq", false);
        Search narrow;
        uint16_t hit = 0, exact = 0;
        EXPECT_EQ(NewFindWantedInBuffer(bytes.data(), b.Size(), b.classes.data(), b.classes.data(),
                                        b.classes.data() + b.Size() + 1, copies.upper, copies.lower,
                                        copies.title, 3, false, true, true, false, hit, exact, narrow.stats,
                                        narrow.in_heading, true, true, true, true),
                  nullptr);
        for (const Search* other : {&plain, &counting, &narrow}) {
            EXPECT_EQ(other->stats.number, wildcard.stats.number);
            EXPECT_EQ(other->stats.position, wildcard.stats.position);
            EXPECT_EQ(other->stats.out_of, wildcard.stats.out_of);
        }
        if (length > 64) {
            EXPECT_GT(wildcard.stats.number[0], length / 8);
            EXPECT_GT(wildcard.stats.number[1], 0);
        }
    }
}

TEST_F(BufferSearchCounting, SentenceStartsCountOnlyWhenEndsAreNotMarked) {
    Buffer b(u"<s> a<s> b x");
    b.Mark(u"<s>", 0x8800);
    b.classes[0] = 0x800E;
    b.classes[5] = 0x800E;
    Search marked;
    marked.Run(b, 0, CopiesOf(u"x", false), {});
    EXPECT_EQ(marked.stats.number[1], 0);
    EXPECT_TRUE(g_sentence_ends.empty());
    Search unmarked;
    unmarked.Run(b, 0, CopiesOf(u"x", false), {.sentence_ends_marked = false});
    EXPECT_EQ(unmarked.stats.number[1], 2);
    EXPECT_EQ(g_sentence_ends.size(), 2u);
}

TEST_F(BufferSearchCounting, HeadingsCountTheirWordsAndEndThroughTheHook) {
    Buffer b(u"<h> big title</h> x");
    b.Mark(u"<h>", 0x8800);
    b.Mark(u"</h>", 0x8800);
    b.classes[0] = 0x8012;
    b.classes[13] = 0x8013;
    Search s;
    ASSERT_EQ(s.Run(b, 0, CopiesOf(u"x", false), {}).at, 18);
    // Inside the heading the space before "title" starts a counted word.
    EXPECT_EQ(g_heading_ends, (std::vector<std::pair<int32_t, int32_t>>{{0, 2}}));
    EXPECT_EQ(s.stats.number[3], 1);
    EXPECT_FALSE(s.in_heading);
}

TEST_F(BufferSearchCounting, TheHeadingStateSurvivesBetweenCalls) {
    Buffer b(u"<h> big title");
    b.Mark(u"<h>", 0x8800);
    b.classes[0] = 0x8012;
    Search s;
    EXPECT_EQ(s.Run(b, 0, CopiesOf(u"big", false), {}).at, 4);
    EXPECT_TRUE(s.in_heading);
}

TEST(BufferSearch, MiddleCharactersJoinWordsOnlyBetweenWordCharacters) {
    Buffer b(u"don't 'tis");
    HandleMiddleChars(b.text.data(), b.classes.data(), u"'", 1, b.Size(), false, false);
    EXPECT_EQ(b.classes[3], 0x302);
    EXPECT_EQ(b.classes[6], CharClass(u'\''));
    EXPECT_EQ(Search().Run(b, 0, CopiesOf(u"don", false), {}).at, -1);
    EXPECT_EQ(Search().Run(b, 0, CopiesOf(u"don't", false), {}).at, 0);

    Buffer left_allowed(u"don't 'tis");
    HandleMiddleChars(left_allowed.text.data(), left_allowed.classes.data(), u"'", 1, left_allowed.Size(),
                      false, true);
    EXPECT_EQ(left_allowed.classes[6], 0x302);

    Buffer right_allowed(u"dogs' toys");
    HandleMiddleChars(right_allowed.text.data(), right_allowed.classes.data(), u"'", 1, right_allowed.Size(),
                      true, false);
    EXPECT_EQ(right_allowed.classes[4], 0x302);
    EXPECT_EQ(Search().Run(right_allowed, 0, CopiesOf(u"dogs", false), {}).at, -1);
}

// Apostrophes in every slot of the blocks the text is scanned in, a second
// one joining only through the first (so they are taken in order), and the
// last position, which is never joined; the same in a byte buffer, where an
// allowed character above 255 cannot occur.
// The first of two units from every start, with either unit in every slot
// of the blocks a long text is searched in, as a look at each unit finds it,
// in a byte and in a 16-bit text.
TEST(BufferSearch, EitherOfTwoUnitsIsFoundFirstAnywhereInALongText) {
    for (const size_t at : {size_t{0}, size_t{15}, size_t{31}, size_t{32}, size_t{63}, size_t{64}, size_t{70},
                            size_t{97}, size_t{129}}) {
        for (const char unit : {'<', '>'}) {
            std::string narrow(140, 'x');
            narrow[at] = unit;
            narrow[at + 5] = unit == '<' ? '>' : '<';
            const std::u16string wide(narrow.begin(), narrow.end());
            const auto end = static_cast<int32_t>(narrow.size());
            for (int32_t from = 0; from < end; from += 7) {
                int32_t expected = -1;
                for (int32_t i = from; i < end && expected < 0; ++i)
                    if (narrow[static_cast<size_t>(i)] == '<' || narrow[static_cast<size_t>(i)] == '>')
                        expected = i;
                EXPECT_EQ(FindEitherUnit(narrow.data(), u'<', u'>', from, end), expected)
                    << at << " " << from;
                EXPECT_EQ(FindEitherUnit(wide.data(), u'<', u'>', from, end), expected) << at << " " << from;
            }
        }
    }
}

TEST(BufferSearch, MiddleCharactersAreFoundInOrderAnywhereInALongBuffer) {
    const std::u16string sample = u"rock'n'roll isn't a''b, the dogs' end 'o o'";
    const std::u16string sample_joined = u"----+-+--------+---++-----------+----------";
    ASSERT_EQ(sample_joined.size(), sample.size());
    // After a lead of spaces, so that the apostrophes fall in every slot of
    // the blocks of sixteen and of 32 bytes a text is searched in.
    for (size_t lead = 0; lead <= 72; lead += 3) {
        const std::u16string text = std::u16string(lead, u' ') + sample;
        const std::u16string joined = std::u16string(lead, u'-') + sample_joined;
        Buffer b(text);
        const std::vector<uint16_t> before = b.classes;
        HandleMiddleChars(b.text.data(), b.classes.data(), u"\u2019'", 2, b.Size(), true, false);
        const std::string narrow(text.begin(), text.end());
        std::vector<uint16_t> narrow_classes = before;
        HandleMiddleChars(narrow.data(), narrow_classes.data(), u"\u2019'", 2, b.Size(), true, false);
        for (size_t i = 0; i < text.size(); ++i) {
            EXPECT_EQ(b.classes[i], joined[i] == u'+' ? 0x302 : before[i]) << lead << " " << i;
            EXPECT_EQ(narrow_classes[i], b.classes[i]) << lead << " " << i;
        }
    }
}

TEST(BufferSearch, MiddleCharactersNextToDigitsBecomeDigits) {
    Buffer b(u"a-1 x-y <a-b>");
    b.Mark(u"<a-b>", 0x0800 | 0x0210);
    HandleMiddleChars(b.text.data(), b.classes.data(), u"-'", 2, b.Size(), false, false);
    EXPECT_EQ(b.classes[1], 0x204);
    EXPECT_EQ(b.classes[5], 0x302);
    EXPECT_EQ(b.classes[10], 0x0810 | 0x0200); // inside markup: left alone
}

TEST(BufferSearch, ANumberTakesInMarksBetweenDigitsAfterTheyAreHandled) {
    struct NumberCase {
        const char16_t* text;
        bool spaces_allowed;
        int32_t hit_characters;
    };
    const NumberCase cases[] = {
        {u"3.14", false, 4},  {u"2\u00B75", false, 3}, {u"1,000", false, 5},
        {u"1 000", false, 1}, {u"1 000", true, 5},     {u"3..4", false, 1},
    };
    for (const auto& c : cases) {
        Buffer b(c.text);
        HandleMiddleCharsInNumbers(c.spaces_allowed, b.text.data(), b.classes.data(), b.Size());
        const Found f = Search().Run(b, 0, CopiesOf(u"\u001B", false), {});
        EXPECT_EQ(f.at, 0) << Utf16ToUtf8(c.text);
        EXPECT_EQ(f.hit_characters, c.hit_characters) << Utf16ToUtf8(c.text);
    }
}

// Numbers in every slot of the blocks of eight, of 32 and of 64 classes the
// digits are looked for in, across block ends and in the tail (the text is
// moved on by a lead of letters), in a 16-bit and in a byte buffer.
TEST(BufferSearch, MarksBetweenDigitsAreFoundAnywhereInALongBuffer) {
    const std::u16string numbers = u"ab 3.14 and 1,000 or 12.5 x 7.8, then 1 000 9.a 2,3";
    const auto joined_marks = [](const std::u16string& text) { // the marks that join: '+'
        std::u16string joined;
        for (size_t i = 0; i < text.size(); ++i) {
            const bool digits_around = i > 0 && i + 1 < text.size() && std::isdigit(text[i - 1]) &&
                                       std::isdigit(text[i + 1]) && !std::isdigit(text[i]);
            joined += digits_around && text[i] != u' ' ? u'+' : u'-';
        }
        return joined;
    };
    EXPECT_EQ(joined_marks(numbers), u"----+--------+---------+-----+-------------------+-");
    // One number alone, so that a block of 32 holds digits in one of its
    // blocks of eight only.
    const std::u16string lone_number = u"1.5 and then words without any more of them";
    for (const std::u16string& sample : {numbers, lone_number})
        for (size_t lead = 0; lead <= 140; ++lead) {
            const std::u16string text = std::u16string(lead, u'x') + sample;
            const std::u16string joined = joined_marks(text);
            Buffer b(text.c_str());
            const std::vector<uint16_t> before = b.classes;
            HandleMiddleCharsInNumbers(false, b.text.data(), b.classes.data(), b.Size());
            const std::string narrow(text.begin(), text.end());
            std::vector<uint16_t> narrow_classes = before;
            HandleMiddleCharsInNumbers(false, narrow.data(), narrow_classes.data(), b.Size());
            for (size_t i = 0; i < text.size(); ++i) {
                EXPECT_EQ(b.classes[i], joined[i] == u'+' ? 0x204 : before[i]) << lead << " " << i;
                EXPECT_EQ(narrow_classes[i], b.classes[i]) << lead << " " << i;
            }
        }
}

TEST(BufferSearch, EightBitBuffersCompareBytesWithConvertedCopies) {
    const std::string text = "un caf\xE9 CAF\xC9";
    std::vector<uint16_t> classes(text.size() + 2, 0);
    ASSERT_TRUE(ClassifyCodePage(1252, text.data(), text.size(), classes.data()));
    const UnicodeString upper = u"CAF\u00C9", lower = u"caf\u00E9", title = u"Caf\u00E9";
    TSearchStatsRec stats{};
    bool heading = false;
    uint16_t hit = 0, exact = 0;
    const int32_t n = static_cast<int32_t>(text.size());
    const char* r = NewFindWantedInBuffer(text.data() + 4, n - 4, classes.data() + 4, classes.data(),
                                          classes.data() + n + 1, upper, lower, title, 4, false, true, true,
                                          false, hit, exact, stats, heading, true, true, true, true);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r - text.data(), 8);
    EXPECT_EQ(hit, 4);
}

TEST(BufferSearch, AFullScanOfAMegabyteAllocatesNothing) {
    std::u16string text;
    while (text.size() < (1u << 19))
        text += u"The quick brown fox, in 3.5 seconds, jumps over the lazy dog. ";
    text += u"zebra";
    Buffer b(text);
    const Copies copies = CopiesOf(u"zebr", false);
    Search s;
    test_support::AllocationScope scope;
    const Found f = s.Run(b, 0, copies, kLeftOnly);
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_EQ(f.at, b.Size() - 5);
    EXPECT_GT(s.stats.number[0], 90000);
}

} // namespace
} // namespace kn

// The library is driven through its exports, as the tools drive it; list
// files are written here in the encodings the tools meet.
#include "genpack1/LemmaStopMatchTypes.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "lemmatiser/General_Trees.h"
#include "lemmatiser/lemmatiser.h"
#include "lemmatiser/my_LemmaAndMatchLists.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/ustring.h"
#include "platform/testing/script_copies.h"
#include "platform/win/codepages.h"
#include "platform/win/instance.h"
#include "platform/win/programs.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace kn {
namespace {

// Tool number whose slot the helpers use unless told otherwise: Load takes it as its default,
// while Collected and Progress have it fixed. Nothing empties the slot between tests, so a list
// may still be there when the next test starts. A test therefore has to load a kind before it asks
// about it.
constexpr int32_t kTool = 4;
// The four kinds of list a slot can hold. The tests use 4, 7 and 9 as kinds the library does not
// know, so a new kind with one of those numbers would upset them.
constexpr int32_t kLemma = 0;
constexpr int32_t kMatch = 1;
constexpr int32_t kStop = 2;
constexpr int32_t kRelation = 3;
constexpr uint32_t kEnglish = 0x0409;
// With this value entries are upper-cased as they load, but the word asked for is not. A caller
// must ask for SWAM, since Swam finds nothing.
constexpr uint8_t kAnyCase = 0;
constexpr uint8_t kSensitive = 1;

enum class Encoding { Ansi, Utf16LE, Utf16BE };

// Turns test text into the exact bytes of a list file. The 8-bit form keeps only the low byte of
// each unit, so text above U+00FF must use a UTF-16 form. Those forms start with the byte order
// mark and write two bytes a unit: U+0416 becomes 16 04 in little-endian order and 04 16 in
// big-endian.
std::string Bytes(Encoding encoding, const std::u16string& text) {
    if (encoding == Encoding::Ansi) {
        std::string bytes;
        for (char16_t c : text)
            bytes.push_back(static_cast<char>(c)); // the tests' 8-bit texts are Latin-1 in 1252
        return bytes;
    }
    const bool big = encoding == Encoding::Utf16BE;
    std::string bytes = big ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text) {
        const char low = static_cast<char>(c & 0xFF);
        const char high = static_cast<char>(c >> 8);
        // The braces build a string of exactly two characters, so the zero high byte of a plain
        // letter is kept and does not end the text.
        bytes += big ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// A list file in the test's private folder.
UnicodeString ListFile(const std::string& name, const std::string& bytes) {
    const std::string path = TempFolder() + "/" + name;
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before a load can open it. Writing to a name again replaces the old content, which lets a
    // loop reuse one name for several encodings.
    std::ofstream(path, std::ios::binary) << bytes;
    return Utf8ToUtf16(path);
}

UnicodeString ListFile(const std::string& name, Encoding encoding, const std::u16string& text) {
    return ListFile(name, Bytes(encoding, text));
}

// Holds what a load reports while it runs. Load passes the same object as the context of both
// callbacks, and it must outlive that call.
struct Announced {
    std::vector<int32_t> numbers;
    std::u16string name;
    std::vector<int32_t> progress;
    // Asks Progress to cancel the load from inside the callback. It has an effect only on a match
    // list loading in the slot of kTool, because CancelOne is called with those two values.
    bool cancel_at_256 = false;
};

void Announce(void* context, int32_t n, const char16_t* mess) {
    auto* announced = static_cast<Announced*>(context);
    announced->numbers.push_back(n);
    // The text is copied here and replaced by each announcement, so only the last name remains,
    // while the numbers pile up in order.
    announced->name = mess;
}

void Progress(void* context, int32_t n) {
    auto* announced = static_cast<Announced*>(context);
    announced->progress.push_back(n);
    // The call is made while LoadedOne is still running, so the load sees the cancel partway
    // through its file.
    if (announced->cancel_at_256 && n == 256)
        CancelOne(kTool, kMatch);
}

// Loads one list and turns the library's answer into a bool: -1 is success and 0 is failure. Any
// other answer fails the test and counts as a failed load. Without an Announced object the library
// gets null for both callbacks and their contexts.
bool Load(const UnicodeString& file, int32_t kind, uint8_t case_sensitivity = kAnyCase, bool commas = false,
          Announced* announced = nullptr, uint32_t lcid = kEnglish, int32_t tool = kTool) {
    const int32_t result =
        LoadedOne(tool, file.c_str(), kind, announced ? &Announce : nullptr, announced,
                  announced ? &Progress : nullptr, announced, lcid, case_sensitivity, commas);
    // EXPECT is used because the ASSERT forms return without a value and cannot stand in a
    // function that returns bool.
    EXPECT_TRUE(result == -1 || result == 0) << result;
    return result == -1;
}

// Reads an untyped answer as zero-ended 16-bit text. Null becomes a visible marker, so a missing
// answer can be told from an empty one. An answer in 8-bit text must be cast to char instead.
std::u16string Text(const void* p) {
    return p ? std::u16string(static_cast<const char16_t*>(p)) : u"<nil>";
}

// Runs a walk that fills the library's collector, then reads the strings back by index. GetAString
// names neither tool nor kind, so the strings are copied out at once, before another walk is made.
std::vector<std::u16string> Collected(int32_t maximum, int32_t kind) {
    const int32_t n = TraversedOne(kTool, maximum, kind);
    std::vector<std::u16string> strings;
    for (int32_t i = 0; i < n; ++i)
        strings.push_back(Text(GetAString(i, true, 0)));
    return strings;
}

// Three variants of SING and one of RUN make four pairs. The headwords stand out of alphabetical
// order, so a test can tell sorted answers from file order, and the bracketed line must add
// nothing.
const std::u16string kSingRun = u"SING -> SANG, SUNG, SINGS\r\n[section]\r\nRUN -> RAN\r\n";

TEST(Lemmatiser, AnAnsiLemmaFileGivesHeadwordsVariantsAndPairs) {
    ASSERT_TRUE(Load(ListFile("sing.txt", Encoding::Ansi, kSingRun), kLemma));
    EXPECT_EQ(LemmaPairEntriesAltogether(kTool), 4);
    EXPECT_EQ(LemmaHeadWordsCount(kTool), 2);
    // Headwords are numbered in sorted order, so RUN comes first although the file gives SING
    // first. An index below 0 or past the last headword answers null.
    EXPECT_EQ(Text(LemmaHeadWords(kTool, 0)), u"RUN");
    EXPECT_EQ(Text(LemmaHeadWords(kTool, 1)), u"SING");
    EXPECT_EQ(LemmaHeadWords(kTool, 2), nullptr);
    EXPECT_EQ(LemmaHeadWords(kTool, -1), nullptr);
    // Variants come back in the order of the file, SANG, SUNG, SINGS, where the collector would
    // put SINGS before SUNG. An unknown headword gives empty text and not null, since Text would
    // show null as its marker.
    EXPECT_EQ(Text(LemmaVariantsOf(kTool, u"SING", u"/")), u"SANG/SUNG/SINGS");
    EXPECT_EQ(Text(LemmaVariantsOf(kTool, u"WALK", u"/")), u"");
    EXPECT_EQ(Text(FoundInTheList(kTool, u"SUNG", true, kLemma)), u"SING");
    // The lookup goes from variant to headword only. SING is a headword and nobody's variant, so
    // it gets null.
    EXPECT_EQ(FoundInTheList(kTool, u"SING", true, kLemma), nullptr);
    EXPECT_EQ(FoundInTheList(kTool, nullptr, true, kLemma), nullptr);
}

TEST(Lemmatiser, TheCollectorShowsPairsInVariantOrderUpToOneMoreThanTheMaximum) {
    ASSERT_TRUE(Load(ListFile("sing.txt", Encoding::Ansi, kSingRun), kLemma));
    EXPECT_EQ(Collected(100, kLemma),
              (std::vector<std::u16string>{u"RAN (RUN)", u"SANG (SING)", u"SINGS (SING)", u"SUNG (SING)"}));
    EXPECT_EQ(GetAString(4, true, 0), nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(GetAString(0, false, 0))), "RAN (RUN)");
    // With four pairs and a maximum of 2 the walk collects three strings, so a count above the
    // maximum tells the caller that the list holds more. A kind the library does not know collects
    // nothing.
    EXPECT_EQ(TraversedOne(kTool, 2, kLemma), 3);
    EXPECT_EQ(TraversedOne(kTool, 100, 9), 0);
}

TEST(Lemmatiser, ChangeWordGivesTheHeadwordOrTheWordItself) {
    ASSERT_TRUE(Load(ListFile("sing.txt", Encoding::Ansi, kSingRun), kLemma));
    EXPECT_EQ(Text(DevodoreChangeWord(kTool, "RAN", 1252, true)), u"RUN");
    EXPECT_EQ(std::string(static_cast<const char*>(DevodoreChangeWord(kTool, "SUNG", 1252, false))), "SING");
    const char* walk = "WALK";
    // This compares addresses, not letters: a word without a headword comes back as the very
    // pointer that was passed in. A caller must not take the answer for a new string.
    EXPECT_EQ(DevodoreChangeWord(kTool, walk, 1252, true), walk);
    EXPECT_EQ(DevodoreChangeWord(kTool, nullptr, 1252, true), nullptr);

    // The two named forms ask the slots of tools 1 and 2.
    ASSERT_TRUE(Load(ListFile("sing.txt", Encoding::Utf16LE, kSingRun), kLemma, kAnyCase, false, nullptr,
                     kEnglish, 1));
    EXPECT_EQ(Text(TindralChangeWord(u"SANG", 0, true)), u"SING");
    const char16_t* sang = u"SANG";
    // No test here loads a lemma list for tool 2, so the word itself comes back even though tool 1
    // now knows SANG.
    EXPECT_EQ(ZurUvizoChangeWord(sang, 0, true), sang);
}

struct Pair {
    std::u16string variant;
    std::u16string headword;
    int32_t out_of;
};

// Copies each pair a lemma walk shows, so the strings can be compared after the walk. The variant
// is read as 16-bit text, which is right only when the walk says its words are Unicode, hence the
// check.
void CollectPair(void* context, const TLemmaEntryRec* t, uint8_t, bool in_unicode, bool, int32_t,
                 int32_t out_of) {
    auto* pairs = static_cast<std::vector<Pair>*>(context);
    EXPECT_TRUE(in_unicode);
    pairs->push_back({Text(t->variantp), t->headwordp ? t->headwordp : u"<nil>", out_of});
}

TEST(Lemmatiser, RefusedPairsAreLeftOutAndAVariantStaysWithItsFirstHeadword) {
    // Three lines give no pair: Z has no arrow, X names itself, and the third has no headword.
    // WENT goes to GO, which comes first, so BE keeps only AM. That leaves two pairs.
    const std::u16string text = u"Z\r\nX -> X\r\n-> Y\r\nGO -> WENT\r\nBE -> WENT, AM\r\n";
    ASSERT_TRUE(Load(ListFile("refusals.txt", Encoding::Utf16LE, text), kLemma));
    EXPECT_EQ(LemmaPairEntriesAltogether(kTool), 2);
    EXPECT_EQ(Text(FoundInTheList(kTool, u"WENT", true, kLemma)), u"GO");
    EXPECT_EQ(FoundInTheList(kTool, u"Z", true, kLemma), nullptr);
    EXPECT_EQ(FoundInTheList(kTool, u"Y", true, kLemma), nullptr);
    EXPECT_EQ(FoundInTheList(kTool, u"X", true, kLemma), nullptr);
    EXPECT_EQ(Text(LemmaVariantsOf(kTool, u"BE", u", ")), u"AM");

    // The walk goes by variant, so AM comes before WENT although GO stands first in the file. It
    // calls back twice but reports 21 as the total, 19 seeds and 2 pairs, so the total cannot
    // serve as the number of calls.
    std::vector<Pair> pairs;
    TraverseLemmasDoing(kTool, &CollectPair, &pairs);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].variant, u"AM");
    EXPECT_EQ(pairs[0].headword, u"BE");
    EXPECT_EQ(pairs[1].variant, u"WENT");
    EXPECT_EQ(pairs[1].headword, u"GO");
    for (const Pair& pair : pairs)
        EXPECT_EQ(pair.out_of, 19 + 2); // the node count holds the seeds
}

TEST(Lemmatiser, CaseInsensitiveListsAreUpperCasedAndCaseSensitiveOnesKeptAsWritten) {
    struct Case {
        Encoding encoding;
        uint8_t case_sensitivity;
        const char16_t* answered;
        const char16_t* headword;
        const char16_t* unanswered;
    };
    const Case cases[] = {
        {Encoding::Ansi, kAnyCase, u"SWAM", u"SWIM", u"Swam"},
        {Encoding::Utf16LE, kAnyCase, u"SWAM", u"SWIM", u"Swam"},
        {Encoding::Ansi, kSensitive, u"Swam", u"Swim", u"SWAM"},
        {Encoding::Utf16BE, kSensitive, u"Swam", u"Swim", u"SWAM"},
    };
    for (const Case& c : cases) {
        // The trace number joins both settings: 21 means big-endian UTF-16 (2) and case-sensitive
        // (1).
        SCOPED_TRACE(static_cast<int>(c.encoding) * 10 + c.case_sensitivity);
        ASSERT_TRUE(Load(ListFile("swim.txt", c.encoding, u"Swim -> Swam\r\n"), kLemma, c.case_sensitivity));
        EXPECT_EQ(Text(FoundInTheList(kTool, c.answered, true, kLemma)), c.headword);
        EXPECT_EQ(FoundInTheList(kTool, c.unanswered, true, kLemma), nullptr);
    }
}

TEST(Lemmatiser, UpperCasingFollowsTheLanguageAndTheCodePage) {
    // 8-bit: e-acute is the byte E9 in code page 1252 and becomes C9.
    ASSERT_TRUE(Load(ListFile("cafe.txt", "caf\xE9 -> caf\xE9s\r\n"), kLemma));
    // The question is an 8-bit string, yet the headword comes back as 16-bit text, with the byte
    // C9 turned into U+00C9.
    EXPECT_EQ(Text(FoundInTheList(kTool, "CAF\xC9S", false, kLemma)), u"CAF\u00C9");
    // Turkish: i upper-cases to the dotted capital I.
    ASSERT_TRUE(Load(ListFile("git.txt", Encoding::Utf16LE, u"git -> gitti\r\n"), kLemma, kAnyCase, false,
                     nullptr, 0x041F));
    // Under English rules the same file would hold GITTI with plain capitals and this question
    // would miss. The language passed at load decides how entries are stored.
    EXPECT_EQ(Text(FoundInTheList(kTool, u"G\u0130TT\u0130", true, kLemma)), u"G\u0130T");
}

TEST(Lemmatiser, MatchEntriesEndAtCommasUnlessCommasAreAllowed) {
    // The same file is loaded twice. With commas allowed the line is one entry; without, it splits
    // into two and the blank after the comma is dropped. The second count is 2 and not 3, because
    // a load replaces the list before it.
    const UnicodeString file = ListFile("rio.txt", Encoding::Ansi, u"Rio de Janeiro, RJ\r\n");
    ASSERT_TRUE(Load(file, kMatch, kAnyCase, true));
    EXPECT_EQ(MatchListWordsCount(kTool), 1);
    // An 8-bit list answers with its own 8-bit copy.
    const void* found = FoundInTheList(kTool, u"RIO DE JANEIRO, RJ", true, kMatch);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(found)), "RIO DE JANEIRO, RJ");
    ASSERT_TRUE(Load(file, kMatch, kAnyCase, false));
    EXPECT_EQ(MatchListWordsCount(kTool), 2);
    // The collector converts to 16-bit text on request, even for a list that answers
    // FoundInTheList with 8-bit text.
    EXPECT_EQ(Collected(10, kMatch), (std::vector<std::u16string>{u"RIO DE JANEIRO", u"RJ"}));
}

TEST(Lemmatiser, CommentLinesAddNothingEvenWithCommasInThem) {
    // Both comment lines hold commas, so splitting before the comment check would let their second
    // halves in as entries. The rest tries a lone line feed, a form feed before a word, a doubled
    // carriage return and a line of blanks; only ONE and TWO may remain.
    const std::u16string text = u"; note, with a comma\r\n[head, more]\r\nONE\n\fTWO\r\r\n  \r\n";
    ASSERT_TRUE(Load(ListFile("comments.txt", Encoding::Ansi, text), kStop));
    EXPECT_EQ(StopListWordsCount(kTool), 2);
    EXPECT_EQ(Collected(10, kStop), (std::vector<std::u16string>{u"ONE", u"TWO"}));
}

TEST(Lemmatiser, ABigEndianFileAnswersLikeItsLittleEndianTwin) {
    // U+2028 ends a line like a line break, so the second line gives two entries, BEETLE and ANT.
    // The Cyrillic word sorts after the Latin ones.
    const std::u16string text = u"\u0416\u0423\u041A\r\nbeetle\u2028ant\r\n";
    std::vector<std::u16string> shown[2];
    int i = 0;
    for (Encoding encoding : {Encoding::Utf16LE, Encoding::Utf16BE}) {
        ASSERT_TRUE(Load(ListFile("insects.txt", encoding, text), kRelation));
        EXPECT_NE(FoundInTheList(kTool, u"\u0416\u0423\u041A", true, kRelation), nullptr);
        EXPECT_NE(FoundInTheList(kTool, u"ANT", true, kRelation), nullptr);
        shown[i++] = Collected(10, kRelation);
    }
    EXPECT_EQ(shown[0], (std::vector<std::u16string>{u"ANT", u"BEETLE", u"\u0416\u0423\u041A"}));
    EXPECT_EQ(shown[0], shown[1]);
}

// Lemma, match and stop lists in UTF-8 (with or without the signature),
// UTF-16 of either order, or the language's own 8-bit page load whole, and
// their Greek and Russian entries are found.
TEST(Lemmatiser, ListsInEveryEncodingLoadWholeAndTheirEntriesAreFound) {
    constexpr uint32_t kGreek = 0x0408;
    constexpr uint32_t kRussian = 0x0419;
    // In each text the first line is a lemma pair and the second a lone word. The lone word gives
    // no pair in a lemma load, but it is an entry when the same file loads as a stop or match
    // list.
    const struct {
        const char* language;
        uint32_t lcid;
        std::string lemmas;    // UTF-8
        std::string eight_bit; // the same in the language's page
        const char16_t* variant;
        const char16_t* headword;
        const char16_t* word;
    } languages[] = {
        {"greek", kGreek, "κήπος -> κήπου, κήπους\r\nήσυχος\r\n",
         "\xEA\xDE\xF0\xEF\xF2 -> \xEA\xDE\xF0\xEF\xF5, "
         "\xEA\xDE\xF0\xEF\xF5\xF2\r\n\xDE\xF3\xF5\xF7\xEF\xF2\r\n",
         u"κήπους", u"κήπος", u"ήσυχος"},
        {"russian", kRussian, "сад -> сада, саду\r\nстарый\r\n",
         "\xF1\xE0\xE4 -> \xF1\xE0\xE4\xE0, \xF1\xE0\xE4\xF3\r\n\xF1\xF2\xE0\xF0\xFB\xE9\r\n", u"саду",
         u"сад", u"старый"},
    };
    for (const auto& language : languages) {
        // Starts at -1 to mean not yet known. The first copy's entry count becomes the measure for
        // the rest, so a copy that loads only in part is caught without a fixed number here.
        int32_t stops = -1;
        auto copies = test_support::EncodedCopies(language.lemmas);
        copies.push_back({"8-bit", language.eight_bit});
        for (const auto& copy : copies) {
            SCOPED_TRACE(std::string(language.language) + " " + copy.encoding);
            const UnicodeString file = ListFile("list.txt", copy.bytes);
            // Case-sensitive loading keeps the entries in lower case, which is how the words are
            // asked for below.
            ASSERT_TRUE(Load(file, kLemma, kSensitive, false, nullptr, language.lcid));
            EXPECT_EQ(Text(FoundInTheList(kTool, language.variant, true, kLemma)), language.headword);
            ASSERT_TRUE(Load(file, kStop, kSensitive, false, nullptr, language.lcid));
            if (stops < 0)
                stops = StopListWordsCount(kTool);
            EXPECT_EQ(StopListWordsCount(kTool), stops);
            EXPECT_NE(FoundInTheList(kTool, language.word, true, kStop), nullptr);
            ASSERT_TRUE(Load(file, kMatch, kSensitive, false, nullptr, language.lcid));
            EXPECT_NE(FoundInTheList(kTool, language.word, true, kMatch), nullptr);
            // A word handed over in the language's 8-bit page is found too.
            const std::string word8 = UnicodeToCodePage(LCIDToCodePage(language.lcid), language.word);
            EXPECT_NE(FoundInTheList(kTool, word8.c_str(), false, kMatch), nullptr);
        }
    }
}

TEST(Lemmatiser, SeedsAnswerInWordListsButNeverAsLemmasAndWalksNeverShowThem) {
    ASSERT_TRUE(Load(ListFile("stop.txt", Encoding::Utf16LE, u"THE\r\nA\r\n"), kStop));
    ASSERT_TRUE(Load(ListFile("lemma.txt", Encoding::Utf16LE, u"GO -> WENT\r\n"), kLemma));
    // The list's tree holds seed entries besides those of the file, and a word list answers for
    // them: c_8z and M_8z are found although the file has only THE and A. So an answer other than
    // null does not prove that a word came from the file.
    EXPECT_NE(FoundInTheList(kTool, u"c_8z", true, kStop), nullptr);
    EXPECT_NE(FoundInTheList(kTool, "M_8z", false, kStop), nullptr);
    EXPECT_EQ(FoundInTheList(kTool, u"c_8z", true, kLemma), nullptr);
    EXPECT_EQ(Collected(100, kStop), (std::vector<std::u16string>{u"A", u"THE"}));
    EXPECT_EQ(Collected(100, kLemma), (std::vector<std::u16string>{u"WENT (GO)"}));
}

TEST(Lemmatiser, FailedLoadsAndUnknownKindsOrSlots) {
    const UnicodeString words = ListFile("words.txt", Encoding::Ansi, u"ALPHA\r\nBETA\r\n");
    // Four loads that must answer 0: a file that does not exist, a file of a single byte, an
    // unknown kind, and slot 18. Questions to slots 18 and 200 get an empty answer.
    EXPECT_FALSE(Load(Utf8ToUtf16(TempFolder() + "/missing.txt"), kMatch));
    EXPECT_FALSE(Load(ListFile("one.txt", "A"), kMatch));
    EXPECT_FALSE(Load(words, 4));
    EXPECT_FALSE(Load(words, kMatch, kAnyCase, false, nullptr, kEnglish, 18));
    EXPECT_EQ(FoundInTheList(200, u"ALPHA", true, kMatch), nullptr);
    EXPECT_EQ(LemmaHeadWordsCount(18), 0);

    ASSERT_TRUE(Load(words, kMatch));
    // Clearing an unknown kind also answers -1 and leaves the match list whole, so -1 does not
    // show that a list was emptied.
    EXPECT_EQ(ClearOne(kTool, 7), -1);
    EXPECT_EQ(MatchListWordsCount(kTool), 2);
    EXPECT_NE(FoundInTheList(kTool, u"ALPHA", true, kMatch), nullptr);
    EXPECT_EQ(ClearOne(kTool, kMatch), -1);
    EXPECT_EQ(FoundInTheList(kTool, u"ALPHA", true, kMatch), nullptr);
}

TEST(Lemmatiser, AListFileOverTheSizeLimitIsNotReadAndTheLogSaysWhy) {
    const std::string log = TempFolder() + "/lists.log";
    // An old log is removed first, so that a line found later must come from this run.
    std::remove(log.c_str());
    // The log's name and switch are global to the program, so the old values are kept here and put
    // back at the end.
    const UnicodeString saved_log = GetLogFilename();
    const bool saved_keeping = global_keeping_log;
    SetLogFilename(Utf8ToUtf16(log));
    global_keeping_log = true;

    // A good list goes in first, so that the count of 0 after the refused loads shows that a
    // refusal also empties the list that was there.
    ASSERT_TRUE(Load(ListFile("words.txt", Encoding::Ansi, u"ALPHA\r\nBETA\r\n"), kMatch));
    // Sparse: its size is over the limit, and nothing of it needs reading.
    const std::string huge = TempFolder() + "/huge.txt";
    std::ofstream(huge, std::ios::binary) << "ALPHA\r\n";
    // Growing the file by truncate fills it with zero bytes, and one byte over the limit is enough
    // for a refusal.
    ASSERT_EQ(::truncate(huge.c_str(), kMaxListFileBytes + 1), 0);
    const UnicodeString just_right = ListFile("limit.txt", "GAMMA\r\n");
    // This file grows to a 1024th of the limit, not to the limit itself. GAMMA is followed by zero
    // bytes, and the word must still be found.
    ASSERT_EQ(::truncate(Utf16ToUtf8(just_right).c_str(), kMaxListFileBytes / 1024), 0);

    for (const int32_t kind : {kMatch, kLemma, kStop}) {
        EXPECT_FALSE(Load(Utf8ToUtf16(huge), kind)) << kind;
    }
    EXPECT_EQ(MatchListWordsCount(kTool), 0);
    std::ifstream in(log, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // The log is taken as UTF-16 in the machine's own byte order. Halving the size drops an odd
    // last byte, and the copy goes byte by byte, so the alignment of the source does not matter.
    // The line is searched for, so other text in the log does no harm.
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    const std::u16string line = u"The word list \"" + Utf8ToUtf16(huge) + u"\" has " +
                                IntToStr(kMaxListFileBytes + 1) + u" bytes, more than the " +
                                IntToStr(kMaxListFileBytes) + u" a word list may have: it was not read";
    EXPECT_NE(text.find(line), std::u16string::npos) << Utf16ToUtf8(text);

    EXPECT_TRUE(Load(just_right, kMatch)) << "a list under the limit still reads";
    EXPECT_NE(FoundInTheList(kTool, u"GAMMA", true, kMatch), nullptr);

    global_keeping_log = saved_keeping;
    SetLogFilename(saved_log);
    std::remove(huge.c_str());
    std::remove(Utf16ToUtf8(just_right).c_str());
}

TEST(Lemmatiser, AReloadWithoutEntriesFailsEvenAfterAListHadData) {
    ASSERT_TRUE(Load(ListFile("words.txt", Encoding::Ansi, u"ALPHA\r\nBETA\r\n"), kMatch));
    EXPECT_EQ(MatchListWordsCount(kTool), 2);
    // A file that holds only comment lines counts as a failed load, and ALPHA and BETA are gone
    // after it. A caller cannot fall back on the earlier list when a reload fails.
    EXPECT_FALSE(Load(ListFile("only_comments.txt", Encoding::Ansi, u"; nothing\r\n[here]\r\n"), kMatch));
    EXPECT_EQ(MatchListWordsCount(kTool), 0);
    EXPECT_EQ(FoundInTheList(kTool, u"ALPHA", true, kMatch), nullptr);

    ASSERT_TRUE(Load(ListFile("sing.txt", Encoding::Ansi, kSingRun), kLemma));
    // The only pair is refused because X names itself, so the load ends with no entries and fails,
    // and the four pairs loaded before it are gone too.
    EXPECT_FALSE(Load(ListFile("bad_pairs.txt", Encoding::Ansi, u"X -> X\r\n"), kLemma));
    EXPECT_EQ(LemmaPairEntriesAltogether(kTool), 0);
}

TEST(Lemmatiser, CancellingAtTheProgressReportOf256KeepsTheWordsReadSoFar) {
    std::u16string text;
    for (int i = 0; i < 1000; ++i) {
        text += u'W';
        text += Utf8ToUtf16(std::to_string(1000 + i));
        text += u"\r\n";
    }
    Announced announced;
    announced.cancel_at_256 = true;
    // A cancelled load still answers -1, so success does not mean that the whole file was read.
    ASSERT_TRUE(Load(ListFile("thousand.txt", Encoding::Ansi, text), kMatch, kAnyCase, false, &announced));
    // The words run from W1000 to W1999 and progress counts from 0. The report of 256 comes when
    // W1256 is at hand; that word is still added and W1257 is not, which makes 257 entries.
    EXPECT_EQ(MatchListWordsCount(kTool), 257);
    EXPECT_EQ(announced.progress, (std::vector<int32_t>{0, 256}));
    // The first number is known before reading: 1000 carriage returns plus one. The second is the
    // count of entries accepted, here cut short by the cancel.
    EXPECT_EQ(announced.numbers, (std::vector<int32_t>{1001, 257}));
    EXPECT_EQ(announced.name, LemmaStopMatchTypes::LemmaMatchStopnames_of_processes(kMatch));
    EXPECT_NE(FoundInTheList(kTool, u"W1256", true, kMatch), nullptr);
    EXPECT_EQ(FoundInTheList(kTool, u"W1257", true, kMatch), nullptr);
    EXPECT_EQ(TraversedOne(kTool, 1000, kMatch), 257);

    // The next load starts uncancelled.
    ASSERT_TRUE(Load(ListFile("thousand.txt", Encoding::Ansi, text), kMatch));
    EXPECT_EQ(MatchListWordsCount(kTool), 1000);
}

// The yield hook takes a plain function with no context, so the count has to live outside the test
// and be reset before each use.
int g_yields = 0;
void CountYield() {
    ++g_yields;
}

TEST(Lemmatiser, ALoadYieldsToTheProgramAtEveryEntry) {
    const TYieldProcessProc previous = Global_YieldProcessProc;
    Global_YieldProcessProc = TYieldProcessProc::Function<&CountYield>();
    g_yields = 0;
    const bool loaded = Load(ListFile("yield.txt", Encoding::Ansi, u"ONE\r\nTWO\r\nTHREE\r\n"), kMatch);
    // The old hook goes back before the result is checked, since a failed ASSERT leaves the test
    // at once and would otherwise leave the counter installed.
    Global_YieldProcessProc = previous;
    ASSERT_TRUE(loaded);
    // At least one yield for each of the three entries is required; a load may yield more often.
    EXPECT_GE(g_yields, 3);
}

TEST(Lemmatiser, ALemmaLoadAnnouncesItsPairsAfterItsEntries) {
    Announced announced;
    ASSERT_TRUE(Load(ListFile("sing.txt", Encoding::Ansi, kSingRun), kLemma, kAnyCase, false, &announced));
    // Expected lines (CR count + 1), entries accepted, then pairs.
    EXPECT_EQ(announced.numbers, (std::vector<int32_t>{4, 4, 4}));
    EXPECT_EQ(announced.name, LemmaStopMatchTypes::LemmaMatchStopnames_of_processes(kLemma));
}

TEST(Lemmatiser, OnlyTheNineteenExportsLeaveTheLibrary) {
    const std::string library = Utf16ToUtf8(ProgramFolder()) + "/liblemmatiser.so";
    const std::string command = "nm -D --defined-only '" + library + "'";
    // The pointer closes the pipe on every way out, including a failed ASSERT, and does not call
    // pclose on null. If nm cannot run, the set of names stays empty and the last comparison
    // fails.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe.get())) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        // The name is the last word of a line from nm, after the address and the type letter. In a
        // line without a blank, rfind gives npos, and adding 1 wraps to 0, so the whole line is
        // taken.
        names.insert(text.substr(text.rfind(' ') + 1));
    }
    // The sets must be equal, so an extra export fails the test as much as a missing one. Adding
    // or renaming an export means changing this list.
    const std::set<std::string> expected = {"LoadedOne",
                                            "ClearOne",
                                            "CancelOne",
                                            "FoundInTheList",
                                            "LemmaVariantsOf",
                                            "LemmaHeadWords",
                                            "LemmaHeadWordsCount",
                                            "LemmaPairEntriesAltogether",
                                            "MatchListWordsCount",
                                            "StopListWordsCount",
                                            "TraverseLemmasDoing",
                                            "TraverseMatchesDoing",
                                            "TraverseRelationsDoing",
                                            "TraverseStopsDoing",
                                            "TraversedOne",
                                            "GetAString",
                                            "DevodoreChangeWord",
                                            "TindralChangeWord",
                                            "ZurUvizoChangeWord"};
    EXPECT_EQ(names, expected);
}

// Orders two ints reached through untyped pointers. Comparing them, where subtracting would be
// shorter, keeps far-apart values from overflowing.
int32_t CompareInts(void* a, void* b) {
    const int x = *static_cast<int*>(a);
    const int y = *static_cast<int*>(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

// Reads the word as 16-bit text without looking at the flag that tells its width, so it fits only
// lists loaded from UTF-16 files.
void CollectWord(void* context, const TMatchEntryRec* t, uint8_t, bool, bool, int32_t, int32_t) {
    static_cast<std::vector<std::u16string>*>(context)->push_back(Text(t->searchp));
}

// Leaves the word itself alone and keeps only the flag, so it works for 8-bit and UTF-16 lists
// alike.
void CollectAffixFlag(void* context, const TMatchEntryRec*, uint8_t, bool, bool consider_affixes, int32_t,
                      int32_t) {
    static_cast<std::vector<bool>*>(context)->push_back(consider_affixes);
}

TEST(Lemmatiser, WalksTellWhetherAWordHoldsAnAngleBracketedPart) {
    for (Encoding encoding : {Encoding::Ansi, Encoding::Utf16LE}) {
        SCOPED_TRACE(static_cast<int>(encoding));
        ASSERT_TRUE(Load(ListFile("tagged.txt", encoding, u"<N>HOUSE\r\nGO<V\r\nRED>\r\n"), kMatch));
        std::vector<bool> flags;
        TraverseMatchesDoing(kTool, &CollectAffixFlag, &flags);
        // In order: "<N>HOUSE", "GO<V", "RED>".
        EXPECT_EQ(flags, (std::vector<bool>{true, false, false}));
    }
}

TEST(Lemmatiser, TheProgramsTreeAndTheLibrarysTreeRunSideBySide) {
    // The tree is given the addresses of these ints, not their values, so the array is declared
    // before the tree and outlives it.
    int keys[] = {3, 1, 2};
    TGeneral_Tree tree(TCompare2FunctOfObject::Function<&CompareInts>());
    for (int& key : keys) {
        // The tree's own current item carries each key into Add_One and is then reused for the
        // next. The loop takes keys by reference, because the address of a loop copy would not
        // last.
        tree.current.this_ = &key;
        tree.Add_One(tree.current);
    }
    // The library builds its own tree while the program's tree is alive and filled, each with its
    // own way of comparing. Both walks must then come out sorted, CAT before DOG and 1, 2, 3 from
    // keys added as 3, 1, 2.
    ASSERT_TRUE(Load(ListFile("pets.txt", Encoding::Utf16LE, u"dog\r\ncat\r\n"), kMatch));
    std::vector<std::u16string> words;
    TraverseMatchesDoing(kTool, &CollectWord, &words);
    std::vector<int> walked;
    struct Walker {
        std::vector<int>* walked;
        void operator()(anything_ptr& item) { walked->push_back(*static_cast<int*>(item->this_)); }
    } walker{&walked};
    tree.Traverse(TDo_Something::Of(walker));
    EXPECT_EQ(words, (std::vector<std::u16string>{u"CAT", u"DOG"}));
    EXPECT_EQ(walked, (std::vector<int>{1, 2, 3}));
}

} // namespace
} // namespace kn

/*
 * Runs the search engines over small texts held in memory and checks which hits they report, then
 * checks the word lists that feed such engines and the list that sorts hits. For an engine test, a
 * typed word goes through Parsed into a search record, EngineRun prepares the engine with a buffer
 * and binds its events, and Search runs the record and collects what the events saw. A prepared
 * engine can take several searches, so state such as the collected percentages carries over from
 * one to the next. The jump limit and the log settings are global, so the tests that set them put
 * them back afterwards.
 */
#include "genpack1/Kdef.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/search_engines_do.h"
#include "genpack1/search_parsing.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/instance.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kn {
namespace {

constexpr uint32_t kEnglish = 0x0409; // code page 1252

// Works on a copy because the parser takes its text by non-const reference, so callers can pass
// literals.
TSearch_word_format_rec Parsed(const UnicodeString& typed) {
    TSearch_word_format_rec rec;
    UnicodeString s = typed;
    Parsed_SearchWord(TIgnore_tag{}, s, rec);
    return rec;
}

// An engine over one buffer whose events record what they see.
struct EngineRun {
    TSearchAndDoEngine engine{kEnglish};
    std::vector<int32_t> hits;   // character index of each hit reported
    std::vector<float> percents; // and its percentage
    int word_count_calls = 0;
    // The answer goes back to the engine: true accepts the hit, false rejects it. The default
    // accepts, so a test sets this only when it wants to step in.
    std::function<bool(TSearchAndDoEngine*, TSearchFound_Rec&)> on_hit = [](auto*, auto&) { return true; };

    // Records the hit before asking on_hit, so a rejected hit, or one whose handler raises, is
    // still in the lists.
    bool Found(TSearchAndDoEngine* sender, TSearchFound_Rec& found) {
        hits.push_back(found.hit_pos_in_characters);
        percents.push_back(found.percent_of_file);
        return on_hit(sender, found);
    }
    void Counted(TSearchAndDoEngine*, TSearchStatsRec&) { ++word_count_calls; }

    // `widened`: the buffer is UTF-16 made from a one-byte text.
    void Prepare(const void* buffer, TKNFileFormat format, int32_t file_size = 1 << 20, uint32_t at = 0,
                 bool widened = false) {
        // The format is a field of the engine and not an argument of the prepare call, so it is
        // set first, for the buffer about to be handed over.
        engine.BufferFormat = format;
        // Both events are bound to this object's address, so an EngineRun must stay where it is
        // between Prepare and Search. The buffer is passed as a bare pointer, which is why the
        // tests keep their texts in local variables.
        engine.PrepareForZudedevancing(u"a.txt", buffer, nullptr, nullptr, file_size, 0, at, widened, false,
                                       TSearchFoundEvent::Of<&EngineRun::Found>(this),
                                       TWordCountEvent::Of<&EngineRun::Counted>(this));
    }
    // Empties hits but leaves percents and word_count_calls to grow, so a test that searches twice
    // must clear or allow for those itself. The record is passed by pointer and can be changed by
    // the search.
    bool Search(TSearch_word_format_rec& rec) {
        hits.clear();
        engine.ClearChunkTextStats();
        return engine.SearchAndDo(&rec, 0);
    }
};

TEST(SearchAndDo, RejectedHitsDoNotCountTowardsTheNumberWanted) {
    const UnicodeString text = u"cat cat cat cat";
    EngineRun run;
    int calls = 0;
    // Rejects the first hit and accepts the later ones.
    run.on_hit = [&](auto*, auto&) { return ++calls != 1; };
    run.Prepare(text.c_str(), fc_UTF16);
    TSearch_word_format_rec rec = Parsed(u"cat");
    rec.n_to_find = 2;
    EXPECT_TRUE(run.Search(rec));
    EXPECT_EQ(calls, 3);
    // The engine's own count includes the rejected hit: one rejected and two accepted make 3,
    // although n_to_find is 2.
    EXPECT_EQ(run.engine.HitsFound(), 3);
    // The words start four characters apart. The hit at 0 is rejected, 4 and 8 fill the quota of
    // two, and the word at 12 is not reported.
    EXPECT_EQ(run.hits, (std::vector<int32_t>{0, 4, 8}));
    EXPECT_EQ(run.word_count_calls, 1);
}

TEST(SearchAndDo, FoundEnoughEndsTheWordAndCountsStillArrive) {
    const UnicodeString text = u"cat cat cat";
    EngineRun run;
    // Returning true accepts the hit, so what ends the search here is the call to FoundEnough and
    // not a rejection. The record has no quota of its own, since parsing leaves n_to_find at 0.
    run.on_hit = [](TSearchAndDoEngine* e, auto&) {
        e->FoundEnough();
        return true;
    };
    run.Prepare(text.c_str(), fc_UTF16);
    TSearch_word_format_rec rec = Parsed(u"cat");
    EXPECT_TRUE(run.Search(rec));
    EXPECT_EQ(run.hits.size(), 1u);
    EXPECT_EQ(run.word_count_calls, 1);

    // Cancel stops the word too, and the next search starts afresh.
    run.on_hit = [](TSearchAndDoEngine* e, auto&) {
        e->Cancel();
        return true;
    };
    // Runs without a new Prepare. One hit arrives again, so the earlier FoundEnough has not
    // carried over, and a cancelled search still returns true.
    EXPECT_TRUE(run.Search(rec));
    EXPECT_EQ(run.hits.size(), 1u);
    EXPECT_TRUE(run.engine.Cancelled());
}

TEST(SearchAndDo, LowestJumpToIsAByteOffset) {
    const UnicodeString text = u"cat cat";
    EngineRun run;
    run.Prepare(text.c_str(), fc_UTF16);
    TSearch_word_format_rec rec = Parsed(u"cat");
    // In UTF-16 the two words start at bytes 0 and 8. A limit of 4 bytes, which is character 2,
    // drops the first and keeps the second, which is reported as character 4.
    Global_LowestJumpTo = 4;
    run.Search(rec);
    // The limit is global, so it goes back to 0 right after the search; otherwise it would hide
    // early hits in later tests.
    Global_LowestJumpTo = 0;
    EXPECT_EQ(run.hits, (std::vector<int32_t>{4}));
    const std::string bytes = "cat cat";
    run.Prepare(bytes.c_str(), fc_ANSI);
    // With one byte per character the words start at bytes 0 and 4, so a limit of 1 is enough to
    // drop the first.
    Global_LowestJumpTo = 1;
    run.Search(rec);
    Global_LowestJumpTo = 0;
    EXPECT_EQ(run.hits, (std::vector<int32_t>{4}));
}

TEST(SearchAndDo, HitsCarryTheRunningWordCount) {
    const UnicodeString text = u"one two cat four cat";
    EngineRun run;
    std::vector<int32_t> words;
    run.on_hit = [&](auto*, TSearchFound_Rec& f) {
        // Slot 0 is the running word count at the moment of the hit.
        words.push_back(f.count_stats.number[0]);
        EXPECT_EQ(f.count_stats.number[3], -1); // not in a heading
        EXPECT_EQ(f.exact_hit_len, 3);
        return true;
    };
    run.Prepare(text.c_str(), fc_UTF16);
    TSearch_word_format_rec rec = Parsed(u"cat");
    run.Search(rec);
    // Stops the test here if a hit is missing, because the next line indexes both entries.
    ASSERT_EQ(words.size(), 2u);
    // The two hits are words 3 and 5 of the text. Comparing the difference leaves open whether the
    // count includes the word being hit.
    EXPECT_EQ(words[1] - words[0], 2);
}

// Sends the log to a temporary file for the length of one test. The tests share one path, so the
// file is deleted before as well as after, or lines left from an earlier run could satisfy a
// check. Logging is a global setting, so TearDown switches it off before it clears the name and
// removes the file.
class SearchLog : public ::testing::Test {
protected:
    void SetUp() override {
        name_ = Utf8ToUtf16(TempFolder()) + u"/engine.log";
        DeleteFile(name_);
        SetLogFilename(name_);
        global_keeping_log = true;
    }
    void TearDown() override {
        global_keeping_log = false;
        SetLogFilename(u"");
        DeleteFile(name_);
    }
    // Reads the log as it stands now, so it can be called several times in a test. If nothing has
    // been written there may be no file, and the result is then empty text.
    UnicodeString Logged() {
        TStringList lines;
        if (FileExists(name_))
            lines.LoadFromFile(name_);
        return lines.Text();
    }
    UnicodeString name_;
};

TEST_F(SearchLog, SearchesThatCannotRunSayWhy) {
    EngineRun run;
    // A null buffer can be prepared without an error; it is the search that returns false and logs
    // the reason.
    run.Prepare(nullptr, fc_UTF16);
    TSearch_word_format_rec rec = Parsed(u"cat");
    EXPECT_FALSE(run.Search(rec));
    EXPECT_NE(Logged().find(u"item = nil: False and buffer = nil: True "), UnicodeString::npos);

    const UnicodeString text = u"cat";
    run.Prepare(text.c_str(), fc_UTF16);
    // A lone star parses to an empty search text, so there is a record but nothing to look for.
    TSearch_word_format_rec empty = Parsed(u"*");
    EXPECT_FALSE(run.Search(empty));
    EXPECT_FALSE(run.engine.SearchAndDo(nullptr));
    EXPECT_NE(Logged().find(u"item = nil: True and buffer = nil: False "), UnicodeString::npos);
}

TEST_F(SearchLog, HitsAreLoggedWithTheirPlace) {
    const UnicodeString text = u"a cat";
    EngineRun run;
    run.Prepare(text.c_str(), fc_UTF16);
    TSearch_word_format_rec rec = Parsed(u"cat");
    run.Search(rec);
    const UnicodeString log = Logged();
    EXPECT_NE(log.find(u"seeking "), UnicodeString::npos);
    EXPECT_NE(log.find(u"and file begins \"a cat...\""), UnicodeString::npos);
    // Gives the same place twice: the word starts at character 2 of the chunk, which is byte 4 in
    // UTF-16.
    EXPECT_NE(log.find(u"(1) \"cat\" at chunk 000000+2= byte 4"), UnicodeString::npos);
}

TEST(SearchAndDo, AllowedMiddleCharactersJoinWords) {
    const UnicodeString text = u"don't stop";
    EngineRun run;
    run.Prepare(text.c_str(), fc_UTF16);
    TSearch_word_format_rec rec = Parsed(u"don");
    run.Search(rec);
    // By default the apostrophe ends a word, so "don" counts as a whole word inside "don't".
    EXPECT_EQ(run.hits, (std::vector<int32_t>{0}));
    // Takes effect on the buffer already prepared. With the apostrophe allowed, "don't" is one
    // word, and "don" no longer has a boundary on its right.
    run.engine.HandleAllowables(u"'", false, false);
    run.Search(rec);
    EXPECT_TRUE(run.hits.empty());
}

// Class words given by an owner are searched where they are, as far as the
// buffer goes; the engine classes the buffer itself when they do not cover
// it, and changes a copy of its own, never the owner's words.
TEST(SearchAndDo, GivenClassWordsAreSearchedAndNeverChanged) {
    const UnicodeString text = u"don't stop";
    EngineRun made;
    made.Prepare(text.c_str(), fc_UTF16);
    // Copies out the engine's own class words, one for each character, to serve as the base for
    // the altered sets below.
    const std::vector<uint16_t> own(made.engine.Classes(), made.engine.Classes() + text.size());
    TSearch_word_format_rec rec = Parsed(u"don");
    struct Case {
        int32_t count;
        bool taken;
        std::vector<int32_t> hits;
    };
    // With 10 words for 10 characters the given set is taken, its altered apostrophe joins the
    // word, and "don" is not found. With 9 the set falls one short, so the engine classes the text
    // itself and finds "don" at 0.
    for (const Case& c : {Case{static_cast<int32_t>(text.size()), true, {}},
                          Case{static_cast<int32_t>(text.size()) - 1, false, {0}}}) {
        // The words of `count` characters, the apostrophe made part of the
        // word, and two zero words.
        std::vector<uint16_t> given(own.begin(), own.begin() + c.count);
        // Index 3 is the apostrophe in "don't". The value is the one that the letter at index 1 is
        // expected to hold further down.
        given[3] = 0x302;
        given.resize(given.size() + 2, 0);
        const std::vector<uint16_t> given_before = given;
        // Prepared by hand because EngineRun::Prepare has no parameter for class words.
        EngineRun run;
        run.engine.BufferFormat = fc_UTF16;
        run.engine.PrepareForZudedevancing(u"a.txt", text.c_str(), nullptr, nullptr, 1 << 20, c.count, 0,
                                           false, false, TSearchFoundEvent::Of<&EngineRun::Found>(&run),
                                           TWordCountEvent::Of<&EngineRun::Counted>(&run), given.data());
        EXPECT_EQ(run.engine.ClassesTaken(), c.taken) << c.count;
        // Compares addresses, not contents: a set that is taken is used in place, so its owner
        // must keep it alive while the engine searches.
        EXPECT_EQ(run.engine.Classes() == given.data(), c.taken) << c.count;
        run.Search(rec);
        EXPECT_EQ(run.hits, c.hits) << c.count;
        // Changing the classes makes the engine leave the owner's array for one of its own. In the
        // short case it was using its own already, so the addresses differ both times.
        run.engine.HandleAllowables(u"o", false, false);
        EXPECT_NE(run.engine.Classes(), given.data()) << c.count;
        EXPECT_EQ(run.engine.Classes()[1], 0x302) << c.count;
        EXPECT_EQ(given, given_before) << c.count;
    }
}

TEST(SearchAndDo, AnEventThatRaisesNamesTheFileAndTheWord) {
    const UnicodeString text = u"the cat";
    EngineRun run;
    // Raises a conversion error from inside the event, in the middle of a search.
    run.on_hit = [](auto*, auto&) -> bool { throw EConvertError(u"bad"); };
    run.Prepare(text.c_str(), fc_UTF16);
    TSearch_word_format_rec rec = Parsed(u"cat");
    try {
        run.Search(rec);
        FAIL() << "no error";
    } catch (const Exception& e) {
        // The message is replaced as a whole: it names the file given to Prepare and the word, and
        // the handler's own text "bad" is not in it.
        EXPECT_EQ(e.Message, u"problem searching a.txt for \"cat\"");
    }
}

TEST(SearchAndDo, CaseSensitiveWordsMatchExactlyAndKeepOneCopy) {
    const UnicodeString text = u"rose Rose ROSE rOSE";
    EngineRun run;
    run.Prepare(text.c_str(), fc_UTF16);
    TSearch_word_format_rec exact = Parsed(u"==Rose==");
    run.Search(exact);
    // The four spellings start at 0, 5, 10 and 15, and only the one at 5 has the typed capitals.
    EXPECT_EQ(run.hits, (std::vector<int32_t>{5}));
    // For a case-sensitive word the upper, lower and title copies all hold the typed form, so
    // comparing with a copy cannot let another spelling through.
    EXPECT_EQ(exact.copies[upper_copy], u"Rose");
    EXPECT_EQ(exact.copies[lower_copy], u"Rose");
    EXPECT_EQ(exact.copies[title_copy], u"Rose");
    TSearch_word_format_rec any = Parsed(u"rose");
    run.Search(any);
    // The spelling at 15 equals none of the lower, upper or title forms taken whole, yet it has to
    // be found as well.
    EXPECT_EQ(run.hits, (std::vector<int32_t>{0, 5, 10, 15}));
}

TEST(SearchAndDo, OneRecordServesCodePageAndUTF16BuffersInEitherOrder) {
    // E9 is the single byte for é in code page 1252, so the word starts at character 3 in both
    // buffers.
    const std::string bytes = "un caf\xE9 noir";
    const UnicodeString wide = u"un café noir";
    for (bool bytes_first : {true, false}) {
        EngineRun run;
        TSearch_word_format_rec rec = Parsed(u"café");
        for (int pass = 0; pass < 2; ++pass) {
            // Bytes come in pass 0 when bytes_first is true and in pass 1 when it is false, so the
            // one record meets both formats in both orders.
            const bool use_bytes = (pass == 0) == bytes_first;
            if (use_bytes)
                run.Prepare(bytes.c_str(), fc_ANSI);
            else
                run.Prepare(wide.c_str(), fc_UTF16);
            run.Search(rec);
            EXPECT_EQ(run.hits, (std::vector<int32_t>{3})) << bytes_first << pass;
        }
        // Whichever format came last, the record's lower copy still reads as the typed word.
        EXPECT_EQ(rec.copies[lower_copy], u"café");
    }
    // Upper case in the code page too.
    const std::string upper = "UN CAF\xC9";
    EngineRun run;
    TSearch_word_format_rec rec = Parsed(u"café");
    run.Prepare(upper.c_str(), fc_ANSI);
    run.Search(rec);
    EXPECT_EQ(run.hits, (std::vector<int32_t>{3}));
}

TEST(SearchAndDo, LongWordsInAnEightBitBuffer) {
    std::string word;
    for (int i = 0; i < 15; ++i)
        word += "abcdefghij";
    const std::string bytes = "xx " + word + " yy " + word;
    EngineRun run;
    run.Prepare(bytes.c_str(), fc_ANSI);
    TSearch_word_format_rec rec = Parsed(Utf8ToUtf16(word));
    run.Search(rec);
    // The word is 150 characters long. It starts after "xx " at 3 and ends at 153, and four more
    // characters bring the second one to 157.
    EXPECT_EQ(run.hits, (std::vector<int32_t>{3, 157}));
}

TEST(SearchAndDo, AnUnknownFileSizeNeverHidesHits) {
    const UnicodeString text = u"cat cat cat";
    EngineRun run;
    // A file size of 0 with a chunk starting at 5000 gives no sensible percentage. The hits must
    // come through all the same, with no percentage above 100.
    run.Prepare(text.c_str(), fc_UTF16, 0, 5000);
    TSearch_word_format_rec rec = Parsed(u"cat");
    run.Search(rec);
    EXPECT_EQ(run.hits.size(), 3u);
    for (float p : run.percents)
        EXPECT_LE(p, 100.0f);
    run.Prepare(text.c_str(), fc_UTF16, 44, 0);
    // Search does not clear the percentages, so without this the three from the first search would
    // still be there and the count would be 6.
    run.percents.clear();
    run.Search(rec);
    ASSERT_EQ(run.percents.size(), 3u);
    // The second hit is at character 4, which is byte 8, and 8 of 44 bytes is about 18.2 percent.
    EXPECT_FLOAT_EQ(run.percents[1], 8 * 100.0f / 44);
}

// A hit's place in its file: a buffer widened from one-byte text holds two
// bytes for each of the text's, while the chunk's start is counted in the
// file's own bytes, and a buffer of UTF-16 text holds the file's bytes.
TEST(SearchAndDo, APercentIsOfTheFilesBytesForAWidenedBufferToo) {
    // The word starts at character 3. Widened, that is 3 bytes of the file, giving 1.5 percent, or
    // 51.5 with the chunk at 100. As real UTF-16 it is 6 bytes, giving 3 and 53 percent.
    const UnicodeString text = u"xx cat";
    const struct {
        bool widened;
        uint32_t chunk_at;
        float percent;
    } cases[] = {
        {true, 0, 3 * 100.0f / 200},
        {true, 100, 103 * 100.0f / 200},
        {false, 0, 6 * 100.0f / 200},
        {false, 100, 106 * 100.0f / 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "widened " << c.widened << ", chunk at " << c.chunk_at);
        EngineRun run;
        run.Prepare(text.c_str(), fc_UTF16, 200, c.chunk_at, c.widened);
        TSearch_word_format_rec rec = Parsed(u"cat");
        run.Search(rec);
        ASSERT_EQ(run.percents.size(), 1u);
        EXPECT_FLOAT_EQ(run.percents[0], c.percent);
    }
}

TEST(SearchAndDo, AOneCharacterBufferIsNeverSearched) {
    const UnicodeString text = u"a";
    EngineRun run;
    run.Prepare(text.c_str(), fc_UTF16);
    TSearch_word_format_rec rec = Parsed(u"a");
    // Unlike a null buffer, a buffer of one character makes the search return true; it just
    // reports no hits, even though the text equals the word.
    EXPECT_TRUE(run.Search(rec));
    EXPECT_TRUE(run.hits.empty());
    EXPECT_EQ(run.engine.BufferLength(), 1);
}

TEST(WLSearchAndDo, QuickSearchWithAndWithoutBoundaries) {
    TWLSearchAndDo wl(kEnglish);
    const UnicodeString text = u"they were jumping";
    wl.SetABuffer(text.c_str(), fc_UTF16);
    // Character 29 is the code the parser makes from a star inside a word. With it and no boundary
    // flags, "jump" is found inside "jumping".
    wl.SetSearchWord(UnicodeString(u"jump") + char16_t(29), {});
    EXPECT_TRUE(wl.QuickSearchFoundIgnoringTags());
    // The buffer stays set while the word is replaced. With both boundaries wanted, "jump" fails
    // because "jumping" goes on after it.
    wl.SetSearchWord(u"jump", {myLeftBounded, myRightBounded});
    EXPECT_FALSE(wl.QuickSearchFoundIgnoringTags());
    wl.SetSearchWord(u"JUMPING", {myLeftBounded, myRightBounded});
    EXPECT_TRUE(wl.QuickSearchFoundIgnoringTags());
    wl.SetSearchWord(u"JUMPING", {myCaseIsSensitive, myLeftBounded, myRightBounded});
    EXPECT_FALSE(wl.QuickSearchFoundIgnoringTags());

    // The buffer is shorter than the word, so the search must give up without finding it.
    const UnicodeString short_text = u"ju";
    wl.SetABuffer(short_text.c_str(), fc_UTF16);
    wl.SetSearchWord(u"jump", {});
    EXPECT_FALSE(wl.QuickSearchFoundIgnoringTags());

    const std::string bytes = "she walked home";
    wl.SetABuffer(bytes.c_str(), fc_ANSI);
    wl.SetSearchWord(UnicodeString(u"walk") + char16_t(29), {myLeftBounded});
    EXPECT_TRUE(wl.QuickSearchFoundIgnoringTags());
}

// ---------------------------------------------------------------------------
// Word sets

std::vector<UnicodeString> Typed(const TBaseSearchItems& items) {
    std::vector<UnicodeString> v;
    for (int32_t i = 0; i < items.Count(); ++i)
        v.push_back(items.GetSWR(i).typed_in_text);
    return v;
}

using V = std::vector<UnicodeString>;
using I = std::vector<int32_t>;

TEST(SearchWordSets, AlternativesAreAddedLastFirstAndOnlyOnce) {
    TBaseSearchItems items(TIgnore_tag{}, kEnglish, true);
    // The alternatives end up in reverse order, while the indexes returned are the places they
    // fill. The constructor's last argument turns splitting at slashes on.
    EXPECT_EQ(items.AddedSearchWords(u"red/green/blue"), (I{0, 1, 2}));
    EXPECT_EQ(Typed(items), (V{u"blue", u"green", u"red"}));
    // A word already present is not added again; the index it already has is returned.
    EXPECT_EQ(items.AddedSearchWords(u"green"), (I{1}));
    EXPECT_EQ(items.Count(), 3);
    EXPECT_EQ(items.AddedSearchWords(u"*"), I{});
    // The type of the number picks its meaning: int32_t is the number of hits wanted, int16_t
    // further down is a language. The casts therefore have to stay. Runs of spaces are stored as
    // one.
    EXPECT_EQ(items.AddedSearchWords(u"big   dog", int32_t(7)), (I{3}));
    EXPECT_EQ(items.GetSWR(3).typed_in_text, u"big dog");
    EXPECT_EQ(items.GetNToFind(3), 7);
    EXPECT_EQ(items.AddedSearchWords(u"sol", int16_t(4)), (I{4}));
    EXPECT_EQ(items.GetLanguage(4), 4);
    TSearch_word_format_rec other = items.GetSWR(4);
    EXPECT_EQ(items.IndexOf(other), 4);
    other.Langnum = 5;
    // The language is part of a record's identity, so the same word under another language is not
    // found, and EnsureContains adds it as a new entry.
    EXPECT_EQ(items.IndexOf(other), -1);
    EXPECT_EQ(items.EnsureContains(other), 5);
}

TEST(SearchWordSets, ASearchWordListIgnoresAWholeTextItHasAlready) {
    TSearchWordItems items;
    EXPECT_EQ(items.AddedSearchWords(u"red/green"), (I{0}));
    // Here a repeated text returns an empty list, where the base list returns the index of the
    // existing word.
    EXPECT_EQ(items.AddedSearchWords(u"red/green"), I{});
    EXPECT_EQ(items.Count(), 1);
    EXPECT_EQ(items.TempEngine(), nullptr);
    EXPECT_EQ(items.AddedSearchWords(u"rain context:=wet"), (I{1}));
    EXPECT_FALSE(items.HasAnyContextWords); // only word 0 decides
    // Asking about word 1 also sets HasAnyContextWords, so the order of these three checks
    // matters: the flag is false before this call and true after it.
    EXPECT_TRUE(items.GetHasContextWord(1));
    EXPECT_TRUE(items.HasAnyContextWords);

    // Here the context word belongs to word 0, so the helper engine and the list of context words
    // are created as the word is added.
    TSearchWordItems with_context;
    with_context.AddedSearchWords(u"rain context:=wet");
    EXPECT_NE(with_context.TempEngine(), nullptr);
    ASSERT_NE(with_context.TempCWItems(), nullptr);
    EXPECT_TRUE(with_context.TempCWItems()->SplittingAtSlashes());
}

TEST(SearchWordSets, NewWordsMoveToTheTop) {
    TBaseSearchItems items(TIgnore_tag{}, kEnglish, true);
    items.AddedSearchWords(u"a/b");
    EXPECT_EQ(Typed(items), (V{u"b", u"a"}));
    // The new words go above the old ones, again last alternative first, and the second argument
    // marks them as added automatically.
    const I placed = items.InsertSearchWordsAtTop(u"c/d", true);
    EXPECT_EQ(Typed(items), (V{u"d", u"c", u"b", u"a"}));
    EXPECT_EQ(placed, (I{0, 1}));
    EXPECT_TRUE(items.GetAutoLemmaAdded(0));
    EXPECT_EQ(items.TypeInIndexOf(u"a"), 3);
    items.MoveToTop(3);
    EXPECT_EQ(Typed(items), (V{u"a", u"d", u"c", u"b"}));
    // Removes "d" at index 1, so "c" moves up from 2 to 1.
    items.ClearOne(1);
    EXPECT_EQ(items.TypeInIndexOf(u"c"), 1);
    EXPECT_EQ(items.TypeInIndexOf(u"d"), -1);
}

TEST(SearchWordSets, AccessOutsideTheListIsHarmlessOrRaises) {
    TBaseSearchItems items;
    items.AddedSearchWords(u"one");
    // Reading outside the list gives an empty record, zero or null, and setting a flag or counting
    // a hit there is ignored. Setting a number raises EListError, both below the list and just
    // past its end.
    const TSearch_word_format_rec none = items.GetSWR(-1);
    EXPECT_TRUE(none.typed_in_text.empty());
    EXPECT_EQ(none.n_to_find, 0);
    EXPECT_EQ(items.GetPtr(5), nullptr);
    EXPECT_EQ(items.GetHitsFound(9), 0);
    EXPECT_EQ(items.TypedInWord(1, true), nullptr);
    items.SetAFlag(-1, {myReplace});
    items.IncrementHits(-1);
    EXPECT_THROW(items.SetNToFind(-1, 5), EListError);
    EXPECT_THROW(items.SetHitsFound(1, 5), EListError);
    items.IncrementHits(0);
    items.IncrementHits(0);
    // Just the two increments of word 0 count; the earlier one at -1 left no trace.
    EXPECT_EQ(items.TotalHits(), 2);
    // The result is an untyped pointer, so the cast has to match the argument: true gives UTF-16
    // text, false one-byte text.
    EXPECT_EQ(std::u16string_view(static_cast<const char16_t*>(items.TypedInWord(0, true))), u"one");
    EXPECT_STREQ(static_cast<const char*>(items.TypedInWord(0, false)), "one");
    const auto copies = items.CopyOfArrayOFSWItems({0, -1});
    // A bad index still takes its place in the result as an empty record, so results line up with
    // the indexes asked for.
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].typed_in_text, u"one");
    EXPECT_TRUE(copies[1].typed_in_text.empty());
}

TEST(SearchWordSets, TypedTextsAsOne) {
    TBaseSearchItems items;
    for (int i = 0; i < 12; ++i)
        items.AddedSearchWords(Format(u"w%d", {i}));
    // The short form stops after ten words and adds "etc." for the rest.
    EXPECT_EQ(items.AllTypedSearchWordsAsOne(true), u"w0/w1/w2/w3/w4/w5/w6/w7/w8/w9 etc.");
    // Twelve words of two characters, two more for the second digits of w10 and w11, and 11
    // slashes make 37.
    EXPECT_EQ(items.AllTypedSearchWordsAsOne(false).size(), 12 * 2 + 2 + 11u);
    EXPECT_EQ(items.SearchesPlannedCount(), 1); // this list does not split at slashes
    items.SetSplittingAtSlashes(true);
    EXPECT_EQ(items.SearchesPlannedCount(), 12);
    EXPECT_EQ(items.TypeInParts(u"a  b/c")->Count(), 2);
    // Gives hit counts to the first two words; the total of 11 shows that the other ten have none.
    items.SetHits({5, 6});
    EXPECT_EQ(items.TotalHits(), 11);
    items.ClearHits();
    EXPECT_EQ(items.TotalHits(), 0);
}

TEST(SearchWordSets, PlainWordsWithoutTheirMarkers) {
    TBaseSearchItems items;
    items.AddedSearchWords(u"*ing");
    items.AddedSearchWords(u"==Dog==");
    TSimpleSearchlist* plain = items.ComputePlainSearchWords();
    ASSERT_EQ(plain->Count(), 2);
    EXPECT_EQ(plain->GetASearchRec(0).mainwd.wd, u"ing");
    EXPECT_EQ(plain->GetASearchRec(0).mainwd.flags, (TMySearchFlags{myRightBounded}));
    EXPECT_EQ(plain->GetASearchRec(1).mainwd.wd, u"Dog");
    // A plain word asks for one hit, though no number was set for it here.
    EXPECT_EQ(plain->GetASearchRec(1).n_wanted, 1);
}

std::string StreamBytes(TMemoryStream& m) {
    return std::string(static_cast<const char*>(m.Memory()), static_cast<size_t>(m.Size()));
}

// Puts the low byte first by hand, so the expected bytes do not depend on the machine's own byte
// order.
std::string Utf16LE(std::u16string_view s) {
    std::string b;
    for (char16_t c : s) {
        b += char(c & 0xFF);
        b += char(c >> 8);
    }
    return b;
}

TEST(SearchWordSets, StreamSectionRoundTrip) {
    TBaseSearchItems items;
    items.AddedSearchWords(u"dog");
    items.SetHitsFound(0, 12);
    items.SetLanguage(0, 2);
    TMemoryStream m;
    ASSERT_TRUE(items.SaveToStream(m));
    // A four-byte count of entries comes first, then for each entry its length in characters and
    // its UTF-16 text. The word, hits and language joined by tabs make 3+1+2+1+1 = 8 characters.
    // The explicit length keeps the zero bytes in the string.
    EXPECT_EQ(StreamBytes(m), std::string("\x01\0\0\0\x08\0\0\0", 8) + Utf16LE(u"dog\t12\t2"));

    TBaseSearchItems back;
    // Reading starts at the stream's current position, so it must be rewound after writing.
    m.SetPosition(0);
    ASSERT_TRUE(back.ReadFromStream(m));
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.GetSWR(0).typed_in_text, u"dog");
    EXPECT_EQ(back.GetHitsFound(0), 12);
    EXPECT_EQ(back.GetLanguage(0), 2);
}

TEST(SearchWordSets, StreamEntriesWithoutNumbersLeaveThemAlone) {
    TBaseSearchItems items;
    items.AddedSearchWords(u"cat");
    items.SetHitsFound(0, 3);
    items.SetLanguage(0, 1);
    TMemoryStream m;
    // The number of entries has to match the three strings written below.
    const int32_t n = 3;
    m.WriteBuffer(&n, 4);
    WriteAString(m, u"cat");
    WriteAString(m, u"emu\tx\t9");
    WriteAString(m, u"owl\t4");
    m.SetPosition(0);
    ASSERT_TRUE(items.ReadFromStream(m));
    // Reading merges into the list: "cat" keeps its place and its numbers, and the new words
    // follow it.
    EXPECT_EQ(Typed(items), (V{u"cat", u"emu", u"owl"}));
    EXPECT_EQ(items.GetHitsFound(0), 3);
    EXPECT_EQ(items.GetLanguage(0), 1);
    // A field that is not a number leaves the hits at 0 without stopping the language after it
    // from being read. With a single tab, as for "owl", the 4 is not taken as a hit count.
    EXPECT_EQ(items.GetHitsFound(1), 0);
    EXPECT_EQ(items.GetLanguage(1), 9);
    EXPECT_EQ(items.GetHitsFound(2), 0);

    // A count the stream cannot hold, or a cut stream, gives false.
    TMemoryStream bad;
    const int32_t huge = 1000000;
    bad.WriteBuffer(&huge, 4);
    bad.SetPosition(0);
    EXPECT_FALSE(items.ReadFromStream(bad));
    TMemoryStream cut;
    const int32_t two = 2;
    cut.WriteBuffer(&two, 4);
    WriteAString(cut, u"yak");
    const int32_t long_count = 50;
    cut.WriteBuffer(&long_count, 4);
    cut.SetPosition(0);
    EXPECT_FALSE(items.ReadFromStream(cut));
    // The word read before the stream broke off stays in the list, so a false result does not mean
    // the list is unchanged.
    EXPECT_EQ(items.TypeInIndexOf(u"yak"), 3);
}

TEST(SearchWordSets, FilesOfSearchWords) {
    const UnicodeString name = Utf8ToUtf16(TempFolder()) + u"/words.txt";
    TStringList lines;
    lines.Add(u"sun");
    lines.Add(u"");
    lines.Add(u"moon/star");
    lines.SaveToFile(name);

    TBaseSearchItems items(TIgnore_tag{}, kEnglish, false);
    items.AddedSearchWords(u"old");
    // Loading replaces the old content, skips the blank line and keeps the order of the file. The
    // 7 becomes the number wanted for each word, and with splitting off the slash stays in the
    // text.
    ASSERT_TRUE(items.LoadFromFile(name, 7));
    EXPECT_TRUE(items.FromAFile());
    EXPECT_EQ(Typed(items), (V{u"sun", u"moon/star"}));
    EXPECT_EQ(items.GetNToFind(0), 7);
    EXPECT_EQ(items.GetNToFind(1), 7);

    ASSERT_TRUE(items.SaveToFile(name));
    TMemoryStream saved;
    saved.LoadFromFile(name);
    // The file is UTF-16 with a byte order mark and CR LF line ends. It holds the words alone,
    // without the number wanted.
    EXPECT_EQ(StreamBytes(saved), "\xFF\xFE" + Utf16LE(u"sun\r\nmoon/star\r\n"));
    items.Clear();
    EXPECT_FALSE(items.FromAFile());
    DeleteFile(name);
    // A missing file raises an exception instead of returning false.
    EXPECT_ANY_THROW(items.LoadFromFile(name, 1));
}

TEST(SearchFoundList, SortsHitsByTheirPlaceInTheBuffer) {
    const UnicodeString text = u"abcdefghij";
    TSearchFoundList list;
    for (int offset : {8, 2, 5}) {
        TSearchFound_Rec r;
        r.start_of_text = text.c_str();
        r.where_hit_started = text.c_str() + offset;
        list.Add(new TSearchFoundHolder(r));
    }
    // The comparison is a method of the list itself, bound to the same object that is being
    // sorted.
    list.DoASingleSort(T3SortCompareProc::Of<&TSearchFoundList::Compare>(&list), 0);
    std::vector<int64_t> offsets;
    for (int i = 0; i < list.Count(); ++i) {
        // The cast holds because nothing but TSearchFoundHolder objects was added above.
        const auto& d = static_cast<TSearchFoundHolder*>(list.Items(i))->data;
        // Both pointers are cast to UTF-16 characters before subtracting, so the offsets are in
        // characters and match the numbers put in.
        offsets.push_back(static_cast<const char16_t*>(d.where_hit_started) -
                          static_cast<const char16_t*>(d.start_of_text));
    }
    EXPECT_EQ(offsets, (std::vector<int64_t>{2, 5, 8}));
}

} // namespace
} // namespace kn

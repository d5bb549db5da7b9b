// The key-word list: rows and their stored forms, the list stream with its
// statistics, the grid columns, the sorts, the settings lines, and the
// running words taken from a word-list holder.
#include "core/devodore_stuff/devodore_tree.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/korvaneholder.h"
#include "core/zuruvizo_stuff/zuruvizo_base.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_fontruns.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/headingsU.h"
#include "genpack3/work_KN_base_edits.h"
#include "platform/rtl/classes.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_colours.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "sharedbuf/sharedbuf_records.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kn {
namespace zuruvizo_base_test {

// This is the figure a grid cell carries when it has nothing to show, such as a share of a zero
// total. A float holds this whole number exactly, so the tests can compare it with plain equality.
constexpr float kMissing = -999999.0f;

// The shared settings of this test process, at their defaults, with the
// key-words tool running.
class SharedSettings : public testing::Test {
protected:
    // The running tool is noted before it is replaced, because the variable is shared by the whole
    // test process. Several tests change display and index settings and leave them changed.
    // TearDown puts back only the tool, so each test relies on the defaults being set again here.
    void SetUp() override {
        saved_tool_ = current_tool_var;
        current_tool_var = tt_zuruvizo;
        SetupSharedbufSharing();
        SetAllDefaults();
    }
    void TearDown() override { current_tool_var = saved_tool_; }

private:
    tool_type saved_tool_ = tt_zuruvizo;
};

// Tests fill a row by position, and everything after the word may be left out. So {u"cat", 1, 70,
// 3.0f, 4, 5.0f, 3.0f} means frequency 1, reference frequency 70, keyness 3, four texts, BIC 5 and
// log ratio 3. A new field belongs at the end of the constructor, otherwise the tables of rows
// below shift their meaning without a compile error.
struct Row {
    Row(UnicodeString w, std::int32_t freq = 0, std::int32_t ref_freq = 0, float keyness = 0,
        std::int32_t texts = 0, float bic = 0, float log_ratio = 0, bool is_negative = false,
        UnicodeString pre = {}, UnicodeString suf = {}, std::vector<UnicodeString> forms = {},
        std::int32_t ref_texts = 0)
        : word(std::move(w)), f0(freq), f1(ref_freq), LL(keyness), n_texts(texts), BIC(bic),
          LogRatio(log_ratio), negative(is_negative), prefix(std::move(pre)), suffix(std::move(suf)),
          lemmas(std::move(forms)), ref_n_texts(ref_texts) {}

    UnicodeString word;
    std::int32_t f0;
    std::int32_t f1;
    float LL;
    std::int32_t n_texts;
    float BIC;
    float LogRatio;
    bool negative;
    UnicodeString prefix;
    UnicodeString suffix;
    std::vector<UnicodeString> lemmas;
    std::int32_t ref_n_texts;
};

// A row's texts in the list's form, as a comparison hands them over.
void AddRow(TKeyDevoDore& list, const Row& r) {
    // Value initialisation matters here: fields that are not set below stay zero, and a row
    // without lemma forms keeps a null lemma list.
    TKeyword_entry_rec d{};
    d.f = {r.f0, r.f1};
    d.LL = r.LL;
    d.n_texts = r.n_texts;
    d.BIC_Score = r.BIC;
    d.LogRatio = r.LogRatio;
    d.negative_score = r.negative;
    d.ref_corpus_n_texts = r.ref_n_texts;
    // The record holds its texts through untyped pointers, so nothing in it tells 16-bit from
    // 8-bit text. The buffer has to match the form the list declares at this moment, which is why
    // the list's form must be settled before its first row is added.
    const auto text = [&](const UnicodeString& s) -> void* {
        if (list.IsTextFormatUnicode())
            return MyNewPChar(s.c_str());
        return MyNewPAnsichar(Utf16ToUtf8(s).c_str());
    };
    d.w = text(r.word);
    // An absent prefix or suffix is stored as a null pointer and not as an empty buffer, so rows
    // built here also test how the accessors treat null.
    d.prefix_or_tag = r.prefix.empty() ? nullptr : text(r.prefix);
    d.suffix = r.suffix.empty() ? nullptr : text(r.suffix);
    if (!r.lemmas.empty()) {
        // The list is made only for rows that have forms. Nothing in this function deletes it or
        // the text buffers: they leave with the record that the new entry is given.
        d.lemma_words = new TMyStreamableStringlist;
        for (const UnicodeString& l : r.lemmas)
            d.lemma_words->Add(l);
    }
    list.Add(new TKeyWordEntry(&list, d));
}

// Rows go in as given and no sort is run, so row i of the list is rows[i] until a test sorts or
// edits it. The optional holder is passed on at creation, for tests of answers that depend on the
// owner.
std::unique_ptr<TKeyDevoDore> ListOf(const std::vector<Row>& rows, bool unicode = true,
                                     TKNBaseHolder* holder = nullptr) {
    auto list = CreateKeyDevoDore(holder);
    // The text form is set before the loop because AddRow asks the list for it when it allocates
    // each text.
    list->SetUnicode(unicode);
    for (const Row& r : rows)
        AddRow(*list, r);
    return list;
}

// The words are read by index, so the result shows the order the list has now, which is what the
// sort tests compare.
std::vector<UnicodeString> Words(const TKeyDevoDore& list) {
    std::vector<UnicodeString> words;
    for (std::int32_t i = 0; i < list.Count(); ++i)
        words.push_back(list.GetZurUvizOtring(i));
    return words;
}

std::vector<UnicodeString> Lines(const TStringList& list) {
    std::vector<UnicodeString> lines;
    for (std::int32_t i = 0; i < list.Count(); ++i)
        lines.push_back(list[i]);
    return lines;
}

// The copy starts at the first byte and takes the full size whatever the stream's position.
// Passing the length keeps the zero bytes that binary rows are full of.
std::string Bytes(TMemoryStream& stream) {
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// A stream holding the bytes given.
std::unique_ptr<TMemoryStream> StreamOf(const std::string& bytes) {
    auto stream = std::make_unique<TMemoryStream>();
    stream->WriteWhole(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    // Writing leaves the position at the end, so without this step a reader would find no bytes
    // left.
    stream->SetPosition(0);
    return stream;
}

// A failed save is reported with EXPECT, because the ASSERT macros return without a value and
// cannot be used in a function that returns a string. The caller still receives whatever was
// written.
std::string Saved(TKeyDevoDore& list) {
    TMemoryStream stream;
    EXPECT_TRUE(list.SaveToStream(stream));
    return Bytes(stream);
}

// A holder that answers for the key words it owns.
class TOneTextOwner : public TKNBaseHolder, public TKeyDevoDoreOwner {
public:
    // The answer is fixed when the owner is made, so one test can read the same bytes under a
    // one-text owner and a several-text owner and see only that difference.
    explicit TOneTextOwner(bool one) : one_(one) {}
    bool KeyWordsBasedOnOneTextFile() override { return one_; }

private:
    bool one_;
};

// The three rows differ in shape: one has a prefix, lemma forms and positive scores, one is
// negative with only a suffix, and one has neither affixes nor forms. Their frequencies 30, 2 and
// 5 also fix the cloud bounds that the round trip expects, so a changed row may need changed
// expectations there.
const std::vector<Row> kRows = {
    {u"fish", 30, 40, 25.5f, 3, 12.25f, 2.5f, false, u"<b>", u"", {u"fishes", u"fished"}, 7},
    {u"the", 2, 900, -8.0f, 1, -3.0f, -1.5f, true, u"", u"'s", {}, 9},
    {u"blue", 5, 10, 6.75f, 2, 4.0f, 1.25f, false},
};

// ---------------------------------------------------------------------------
// The list stream

TEST_F(SharedSettings, ListRoundTripKeepsEveryStoredFieldInEitherTextForm) {
    // The same rows and expectations serve both text forms, so a difference between the two passes
    // can only come from how texts are stored.
    for (const bool unicode : {true, false}) {
        SCOPED_TRACE(unicode ? "UTF-16" : "8-bit");
        const auto list = ListOf(kRows, unicode);
        TOne_text_stats_rec text;
        text.filename = u"/corpus/a.txt";
        text.base.overall_token_count = 120;
        // A statistics row is added so that the stream has something after the key words. A reader
        // that stopped at the last word would leave bytes behind and fail the check on BytesLeft.
        list->KWStats().Add(new TKNBaseStatsEntry(text, &list->KWStats(), false));
        const std::string bytes = Saved(*list);
        EXPECT_EQ(list->GetVersionNumber(), kKeyDevoDoreVersion);

        // The new list is told neither the text form nor the score flags, so what the checks below
        // find has to come from the stream.
        const auto back = CreateKeyDevoDore(nullptr);
        const auto stream = StreamOf(bytes);
        ASSERT_TRUE(back->ReadFromStream(*stream));
        EXPECT_EQ(stream->BytesLeft(), 0);
        EXPECT_EQ(back->IsTextFormatUnicode(), unicode);
        ASSERT_EQ(back->Count(), 3);
        for (std::int32_t i = 0; i < 3; ++i) {
            // The frame sorts nothing on reading: the rows come back in order.
            const Row& r = kRows[static_cast<std::size_t>(i)];
            const TKeyword_entry_rec d = back->KeywordData(i);
            TKeyWordEntry& e = *back->Entry(i);
            EXPECT_EQ(e.MainWordOnly(), r.word);
            EXPECT_EQ(e.MainWordPrefix(), r.prefix);
            EXPECT_EQ(e.MainWordSuffix(), r.suffix);
            EXPECT_EQ(d.f[0], r.f0);
            EXPECT_EQ(d.f[1], r.f1);
            // Exact equality is right for the scores, because the floats are stored as their bytes
            // and not passed through decimal text.
            EXPECT_EQ(d.LL, r.LL);
            EXPECT_EQ(d.n_texts, r.n_texts);
            EXPECT_EQ(d.BIC_Score, r.BIC);
            EXPECT_EQ(d.LogRatio, r.LogRatio);
            EXPECT_EQ(d.negative_score != 0, r.negative);
            EXPECT_EQ(d.ref_corpus_n_texts, r.ref_n_texts);
            // A row saved without forms comes back with an empty list and not a null one. Two of
            // the three rows test that, and the next line depends on it when it dereferences the
            // pointer.
            ASSERT_NE(d.lemma_words, nullptr);
            EXPECT_EQ(Lines(*d.lemma_words), r.lemmas);
        }
        EXPECT_TRUE(back->has_BIC_Scores);
        EXPECT_TRUE(back->has_LOGR_scores);
        EXPECT_TRUE(back->StoredListInfo().GetHasAffixes());
        // The bounds come from the frequencies in the study text, 30, 2 and 5. The reference count
        // of 900 does not take part, or the highest would not be 30.
        EXPECT_EQ(back->cloudData.lowest_frequency, 2);
        EXPECT_EQ(back->cloudData.highest_frequency, 30);
        ASSERT_EQ(back->KWStats().Count(), 1);
        EXPECT_EQ(back->KWStats().FullFilenameOf(0).fullname, u"/corpus/a.txt");
        EXPECT_EQ(back->KWStats().ListType(), lt_filename_list);
        // Saved again, only the affixes noted on reading differ.
        EXPECT_EQ(Saved(*back).size(), bytes.size());
    }
}

TEST_F(SharedSettings, AListCutShortAnywhereReadsFalseAndLosesItsScoreFlags) {
    const auto list = ListOf(kRows);
    TOne_text_stats_rec text;
    text.filename = u"/corpus/a.txt";
    list->KWStats().Add(new TKNBaseStatsEntry(text, &list->KWStats(), false));
    const std::string bytes = Saved(*list);
    // Every proper prefix is tried, from the empty stream up to one byte short, so the cut falls
    // inside each kind of field and on each boundary between them. The complete stream is left out
    // because it reads true. The whole list is read once for every byte, so larger rows make this
    // test slow quickly.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        const auto back = CreateKeyDevoDore(nullptr);
        const auto stream = StreamOf(bytes.substr(0, cut));
        EXPECT_FALSE(back->ReadFromStream(*stream)) << "cut at " << cut;
        // Both score columns of these rows hold figures that are not zero, so a complete read
        // would set both flags. Finding them false shows that a failed read does not leave the
        // list claiming scores.
        EXPECT_FALSE(back->has_BIC_Scores);
        EXPECT_FALSE(back->has_LOGR_scores);
    }
}

// The bytes of one row as a list of the version stores it: the record's
// head, then (from version 23) an empty lemma list, then the texts.
std::string StoredRow(std::int32_t version, float LL, std::uint8_t negative, const std::u16string& word) {
    TKeyword_entry_rec d{};
    d.f = {4, 9};
    d.LL = LL;
    d.n_texts = 2;
    d.BIC_Score = 1.5f;
    d.negative_score = negative;
    // Up to version 10 a row stores only the first 12 bytes of the record: two 4-byte frequencies
    // and the keyness. From version 11 it stores 44, which take in the BIC score and the negative
    // flag. The test therefore depends on the layout of the record, and moving a field within
    // those bytes changes what old lists mean.
    std::string bytes(reinterpret_cast<const char*>(&d), version <= 10 ? 12 : 44);
    // These versions carry four bytes between the head and the texts that the reader has to pass
    // over. The filler is not zero on purpose: taken as a count it would be 1431655765, so a
    // reader that fails to skip it cannot succeed by luck.
    if (version >= 11 && version <= 22)
        bytes += std::string(4, '\x55');
    // The explicit length is needed, because a string made from the literal alone would end at its
    // first zero and add nothing.
    if (version >= 23)
        bytes += std::string("\0\0\0\0", 4);
    // Each text is a 32-bit count of UTF-16 units followed by the units, with no terminator. An
    // empty text takes 4 bytes and "kite" takes 4 + 8 = 12.
    const auto text = [&](const std::u16string& s) {
        const std::int32_t n = static_cast<std::int32_t>(s.size());
        bytes += std::string(reinterpret_cast<const char*>(&n), 4);
        bytes += std::string(reinterpret_cast<const char*>(s.data()), s.size() * 2);
    };
    // From version 11 the prefix and the suffix stand before the word, here both empty. A version
    // 10 row goes straight from its head to the word, 12 + 12 = 24 bytes in all, while a version
    // 23 row takes 44 + 4 + 4 + 4 + 12 = 68.
    if (version >= 11) {
        text(u"");
        text(u"");
    }
    text(word);
    return bytes;
}

TEST_F(SharedSettings, EachStoredVersionOfARowReadsItsOwnForm) {
    struct Case {
        std::int32_t version;
        float LL;
        std::uint8_t stored_negative;
        bool negative;
        float BIC; // the 12-byte form has none
    };
    // In each case the stored flag and the sign of the keyness disagree, so the expected result
    // shows which one was used. Versions 11 to 21 go by the sign and 22 onwards by the flag.
    // Version 10 uses neither: its short head has no flag, and the row stays positive although its
    // keyness is -2.
    const Case cases[] = {
        {22, -2.0f, 0, false, 1.5f},                             // the stored flag is kept
        {22, 2.0f, 1, true, 1.5f},   {21, -2.0f, 0, true, 1.5f}, // the sign of the keyness decides
        {21, 2.0f, 1, false, 1.5f},  {11, -0.5f, 0, true, 1.5f}, {10, -2.0f, 1, false, 0},
        {23, -2.0f, 0, false, 1.5f}, {30, 3.0f, 1, true, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const auto list = ListOf({});
        // The row takes its version from the list it belongs to, not from its own bytes, so this
        // has to be set before the row is read.
        list->SetVersionNumber(c.version);
        TKeyWordEntry row(list.get());
        const auto stream = StreamOf(StoredRow(c.version, c.LL, c.stored_negative, u"kite"));
        ASSERT_TRUE(row.ReadFromStream(*stream));
        // With nothing left over, the reader took exactly the form of that version. A wrong head
        // length or a missed filler would shift the texts and show here or in the word.
        EXPECT_EQ(stream->BytesLeft(), 0);
        EXPECT_EQ(row.data.negative_score != 0, c.negative);
        EXPECT_EQ(row.data.LL, c.LL);
        EXPECT_EQ(row.data.f[1], 9);
        EXPECT_EQ(row.data.BIC_Score, c.BIC);
        EXPECT_EQ(row.MainWordOnly(), u"kite");
        ASSERT_NE(row.data.lemma_words, nullptr);
        EXPECT_EQ(row.data.lemma_words->Count(), 0);
    }
}

TEST_F(SharedSettings, ARowWithAnImpossibleCountReadsFalse) {
    // Each count in turn claims more than the stream holds: the lemma
    // forms, the prefix, the suffix and the word.
    const std::string good = StoredRow(23, 1.0f, 0, u"kite");
    // In a version 23 row the 44-byte head is followed by four counts, 4 bytes each because the
    // first three are zero. That puts the lemma count at 44, the prefix at 48, the suffix at 52
    // and the word at 56.
    for (const std::size_t at : {std::size_t{44}, std::size_t{48}, std::size_t{52}, std::size_t{56}}) {
        SCOPED_TRACE(at);
        std::string bad = good;
        // The lemma count is made negative and the text counts as large as 32 bits allow. At two
        // bytes a unit, 2147483647 units would be 4294967294 bytes, which overflows a signed
        // 32-bit size, so a limit check done in that width would itself go wrong.
        const std::int32_t huge = at == 44 ? -0x7fffffff : 0x7fffffff;
        std::memcpy(bad.data() + at, &huge, 4);
        const auto list = ListOf({});
        list->SetVersionNumber(23);
        TKeyWordEntry row(list.get());
        const auto stream = StreamOf(bad);
        EXPECT_FALSE(row.ReadFromStream(*stream));
    }
}

TEST_F(SharedSettings, ScoresThatAreAllZeroReadBackAsMissingColumns) {
    // Both BIC scores are zero, but only one of the two log ratios is. One figure other than zero
    // is enough to keep a column, and a column of zeros cannot be told from one that was not
    // computed.
    auto list = ListOf({{u"a", 3, 1, 5.0f, 1, 0, 0}, {u"b", 2, 1, 4.0f, 1, 0, 2.0f}});
    const auto back = CreateKeyDevoDore(nullptr);
    // The temporary stream lives until the end of the full expression, so it outlasts the read
    // that uses it.
    ASSERT_TRUE(back->ReadFromStream(*StreamOf(Saved(*list))));
    EXPECT_FALSE(back->has_BIC_Scores);
    EXPECT_TRUE(back->has_LOGR_scores);
    EXPECT_EQ(back->NumericalData(7, 0).computed_value, kMissing);
    EXPECT_EQ(back->NumericalData(9, 1).computed_value, 2.0f);
    // A list just made shows its scores.
    EXPECT_EQ(list->NumericalData(7, 0).computed_value, 0.0f);
}

TEST_F(SharedSettings, RowsWithoutTextCountsMarkTheListAndShowOneForASingleText) {
    TOneTextOwner one_text(true);
    TOneTextOwner several(false);
    const auto list = ListOf({{u"a", 3, 1, 5.0f, 0}, {u"b", 2, 1, 4.0f, 0}});
    for (TKNBaseHolder* holder :
         {static_cast<TKNBaseHolder*>(&one_text), static_cast<TKNBaseHolder*>(&several)}) {
        // The holder is given at creation, before the read, and the same bytes are used for both
        // holders.
        const auto back = CreateKeyDevoDore(holder);
        ASSERT_TRUE(back->ReadFromStream(*StreamOf(Saved(*list))));
        EXPECT_TRUE(back->StoredListInfo().GetSomeDataFieldsMissing());
        // When the key words come from one text, a word in the list must occur in exactly that
        // one, so 1 can be shown without a stored count. With several texts the number cannot be
        // inferred and the cell stays missing.
        EXPECT_EQ(back->NumericalData(4, 0).computed_value, holder == &one_text ? 1.0f : kMissing);
    }
    // One row with texts is enough for the list to be whole.
    const auto mixed = ListOf({{u"a", 3, 1, 5.0f, 0}, {u"b", 2, 1, 4.0f, 2}});
    const auto back = CreateKeyDevoDore(nullptr);
    ASSERT_TRUE(back->ReadFromStream(*StreamOf(Saved(*mixed))));
    EXPECT_FALSE(back->StoredListInfo().GetSomeDataFieldsMissing());
    EXPECT_EQ(back->NumericalData(4, 1).computed_value, 2.0f);
    // A list without rows lacks nothing.
    const auto empty = ListOf({});
    const auto empty_back = CreateKeyDevoDore(nullptr);
    // With no rows, no row has a text count either, so a plain test for "no counts seen" would
    // mark this list. The empty list has to be treated apart.
    ASSERT_TRUE(empty_back->ReadFromStream(*StreamOf(Saved(*empty))));
    EXPECT_FALSE(empty_back->StoredListInfo().GetSomeDataFieldsMissing());
}

// ---------------------------------------------------------------------------
// Grid columns

TEST_F(SharedSettings, ColumnsGiveTheRowsFiguresAndMissingSharesOfNoTotal) {
    SetDisplayWordsPerMillion(gdd_per_cent);
    const auto list = ListOf({{u"fish", 30, 40, 3.841f, 3, 12.25f, 2.5f, false, u"", u"", {}, 8}});
    struct Case {
        std::int32_t column;
        std::int32_t tokens0, tokens1, texts0, texts1;
        bool by_texts;
        float value;
    };
    // The shares work out as 30 of 600 and 40 of 800 tokens, both 5 per cent, or 3 of 6 and 8 of
    // 16 texts, both 50. Column 3 needs only the study total and column 6 only the reference
    // total. A total of zero gives the missing figure instead of a division, even when the other
    // total is known.
    const Case cases[] = {
        {0, 0, 0, 0, 0, false, 1},
        {2, 0, 0, 0, 0, false, 30},
        {5, 0, 0, 0, 0, false, 40},
        {3, 600, 0, 0, 0, false, 5},
        {3, 0, 800, 0, 0, false, kMissing},
        {6, 0, 800, 0, 0, false, 5},
        {6, 600, 0, 0, 0, false, kMissing},
        {3, 600, 800, 6, 0, true, 50},
        {3, 600, 800, 0, 16, true, kMissing},
        {6, 600, 800, 6, 16, true, 50},
        {6, 600, 800, 6, 0, true, kMissing},
        {7, 0, 0, 0, 0, false, 12.25f},
        {8, 0, 0, 0, 0, false, 3.841f},
        {9, 0, 0, 0, 0, false, 2.5f},
        {4, 0, 0, 0, 0, false, 3},
    };
    for (const Case& c : cases) {
        // Both pairs of totals and the flag are set for every case, so no case inherits a total
        // from the one before it.
        list->KWSettings.Source_tokens = {c.tokens0, c.tokens1};
        list->KWSettings.Source_texts = {c.texts0, c.texts1};
        list->KWSettings.text_dispersion_keyness = c.by_texts;
        EXPECT_FLOAT_EQ(list->NumericalData(c.column, 0).computed_value, c.value)
            << "column " << c.column << " by texts " << c.by_texts;
    }
    // Column 10 is worked out from the keyness: 3.841 is the familiar 5 per cent point of
    // chi-square with one degree of freedom. The tolerance allows for 3.841 being a rounded value.
    EXPECT_NEAR(list->NumericalData(10, 0).computed_value, 0.05, 0.00005);
    // The list has one row, so row 1 is past the end and gives the missing figure instead of
    // failing.
    EXPECT_EQ(list->NumericalData(2, 1).computed_value, kMissing);
    list->KWSettings.text_dispersion_keyness = false;
    list->KWSettings.Source_tokens = {600, 800};
    EXPECT_EQ(list->NumericalData(3, 0).basis_str, u"tokens");
    list->KWSettings.text_dispersion_keyness = true;
    list->KWSettings.Source_texts = {6, 16};
    EXPECT_EQ(list->NumericalData(6, 0).basis_str, u"text file(s)");
}

TEST_F(SharedSettings, ANegativeRowCarriesItsFlagIntoItsCells) {
    const auto list = ListOf({{u"the", 2, 900, -8.0f, 1, 3.0f, -1.5f, true}, {u"fish", 30, 4, 9.0f, 3}});
    // The tests set the headings before they draw cells. NumericalData is called elsewhere on
    // lists that have none.
    list->SetGridHeadings(CopyOfBaseHeadings(lt_keyword_list));
    const auto [value, negative] = list->NumericalDataAndNegative(8, 0);
    EXPECT_EQ(value.computed_value, -8.0f);
    EXPECT_TRUE(negative);
    EXPECT_FALSE(list->NumericalDataAndNegative(8, 1).second);
    // Grid rows are one higher than list rows, so 1 draws "the" and 2 draws "fish". The variable
    // is set again before each further draw, here and in the tests below, so no check relies on
    // what the call leaves in it.
    std::int32_t grid_row = 1;
    const TGrid_data_rec cell = list->DrawgridDataRec(8, grid_row, grid_zuruvizo);
    EXPECT_TRUE(cell.negative_result);
    EXPECT_EQ(cell.n_and_disp.computed_value, -8.0f);
    grid_row = 2;
    const TGrid_data_rec word = list->DrawgridDataRec(1, grid_row, grid_zuruvizo);
    EXPECT_EQ(word.word_details[dgso_main], u"fish");
}

TEST_F(SharedSettings, TheLemmaColumnCountsJoinedFormsAndTheHeadUnlessToldNot) {
    const auto list =
        ListOf({{u"fish", 30, 40, 9.0f, 3}, {u"fishes", 7, 1, 2.0f, 1}, {u"fished", 5, 1, 1.0f, 1}});
    list->SetGridHeadings(CopyOfBaseHeadings(lt_keyword_list));
    TKNListEdits edits(*list);
    // The first row becomes the head. Joining leaves the other rows at their places, which is why
    // "fished" is still row 2 for the second call. The order of the calls is also the order of the
    // forms in the lines below.
    ASSERT_TRUE(edits.Join(0, 1, false));
    ASSERT_TRUE(edits.Join(0, 2, false));
    // With the setting off the column adds the head to its forms, 30 + 7 + 5 = 42. With it on the
    // head is left out, 7 + 5 = 12, whatever the setting's name suggests.
    SetLemmaHeadWordFreqOnly(false);
    EXPECT_EQ(list->NumericalData(11, 0).computed_value, 42.0f);
    SetLemmaHeadWordFreqOnly(true);
    EXPECT_EQ(list->NumericalData(11, 0).computed_value, 12.0f);
    const std::vector<UnicodeString> lemma_lines = Lines(*list->LemmaListFromThisList());
    // Only the head gives a line. The joined rows are still in the list but appear as its forms
    // and get no lines of their own.
    EXPECT_EQ(lemma_lines, std::vector<UnicodeString>{u"fish -> fishes,fished"});
    TStringList joined;
    list->AddJoinedWordDataToStringlist(0, joined);
    EXPECT_EQ(Lines(joined), (std::vector<UnicodeString>{u"fishes", u"fished"}));
    // The object slot beside each form carries its frequency as an integer and not an address, so
    // code using this list must not dereference or delete these objects.
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(joined.Objects(1)), 5);
    std::int32_t grid_row = 1;
    const TGrid_data_rec cell = list->DrawgridDataRec(11, grid_row, grid_zuruvizo);
    // The head keeps its own count of 30 here although the column's figure is still set to leave
    // it out. The setting changes the sum, not this text.
    EXPECT_EQ(cell.word_details[dgso_main], u"fish[30] fishes[7] fished[5]");
}

TEST_F(SharedSettings, TextsOfAJoinedHeadShowOnlyWhileTheyAreKnownOrTheListSorts) {
    const auto list = ListOf({{u"fish", 30, 40, 9.0f, 3}, {u"fishes", 7, 1, 2.0f, 1}});
    list->SetGridHeadings(CopyOfBaseHeadings(lt_keyword_list));
    // The texts of the two forms may overlap. With counts of 3 and 1 the joined word could be in 3
    // texts or in 4, and the counts alone cannot tell which.
    ASSERT_TRUE(TKNListEdits(*list).Join(0, 1, false));
    // Joined in a list of several texts, the head's text count is no longer
    // known.
    std::int32_t grid_row = 1;
    EXPECT_TRUE(list->DrawgridDataRec(4, grid_row, grid_zuruvizo).NonApplicable);
    // During a sort the cell gives the stored figure, 3, and is not marked as not applicable, so
    // the rows have a value to be ordered by.
    list->SetListBusy(do_sort);
    grid_row = 1;
    const TGrid_data_rec sorting = list->DrawgridDataRec(4, grid_row, grid_zuruvizo);
    EXPECT_FALSE(sorting.NonApplicable);
    EXPECT_EQ(sorting.n_and_disp.computed_value, 3.0f);
    // The busy state has to be cleared before the last check, otherwise the sort would explain the
    // visible cell and the checked mark would go untested.
    list->SetListBusy(no_action);
    list->StoredListInfo().SetNTextsChecked(true);
    grid_row = 1;
    EXPECT_FALSE(list->DrawgridDataRec(4, grid_row, grid_zuruvizo).NonApplicable);
}

TEST_F(SharedSettings, SharesAreColouredAndHeadedAsTheDisplaySettingsSay) {
    const auto list = ListOf({{u"fish", 30, 40, 9.0f, 3}});
    list->SetGridHeadings(CopyOfBaseHeadings(lt_keyword_list));
    list->KWSettings.Source_tokens = {600, 800};
    SetDisplayWordsPerMillion(gdd_per_cent);
    SetShouldColourPercentages(true);
    std::int32_t grid_row = 1;
    const TGrid_data_rec share = list->DrawgridDataRec(3, grid_row, grid_zuruvizo);
    EXPECT_EQ(share.n_and_disp.computed_value, 5.0f);
    // The colour is looked up from the share as displayed, 30 of 600 or 5 per cent. With colouring
    // off the same field is 0.
    EXPECT_EQ(share.GridHeading.show_as_percent_colour, GetAPercentageColour(5));
    SetShouldColourPercentages(false);
    grid_row = 1;
    EXPECT_EQ(list->DrawgridDataRec(3, grid_row, grid_zuruvizo).GridHeading.show_as_percent_colour, 0);

    TGrid_data_rec heading;
    heading.GridHeading.heading = u"%";
    EXPECT_EQ(list->CheckedPPMFormatHeading(3, heading), u"%");
    SetDisplayWordsPerMillion(gdd_per_million);
    // Only the two share columns, 3 and 6, change their heading with the display unit. The
    // frequency column keeps the heading it was handed, even in this mode.
    EXPECT_EQ(list->CheckedPPMFormatHeading(3, heading), u"Per million");
    EXPECT_EQ(list->CheckedPPMFormatHeading(6, heading), u"Per million");
    EXPECT_EQ(list->CheckedPPMFormatHeading(2, heading), u"%");
    grid_row = 1;
    // The totals are unchanged, only the unit differs: 30 / 600 x 1,000,000 = 50,000.
    EXPECT_EQ(list->DrawgridDataRec(3, grid_row, grid_zuruvizo).n_and_disp.computed_value, 50000.0f);
}

TEST_F(SharedSettings, AWordPastTheEndIsEmpty) {
    const auto list = ListOf({{u"fish", 3}, {u"blue", 1}});
    EXPECT_EQ(list->GetZurUvizOtring(1), u"blue");
    // Index 2 is the first one past two rows. Both ends of the range are guarded, and KeywordData
    // gives a record of zeros in the same situation, so callers cannot tell a missing row from an
    // empty one by these results alone.
    EXPECT_EQ(list->GetZurUvizOtring(2), u"");
    EXPECT_EQ(list->GetZurUvizOtring(-1), u"");
    EXPECT_EQ(Lines(*list->ZurUvizoAsStringList()), (std::vector<UnicodeString>{u"fish", u"blue"}));
    EXPECT_EQ(list->KeywordData(5).f[0], 0);
}

TEST_F(SharedSettings, EditedCellsChangeTheRow) {
    for (const bool unicode : {true, false}) {
        const auto list = ListOf({{u"fish", 3, 1}}, unicode);
        TKeyWordEntry& row = *list->Entry(0);
        row.SetAWordAsString(0, 1, u"kite");
        row.SetAWordAsString(0, 2, u"17");
        // Text that is not a number leaves the frequency alone, so the 17 set just before must
        // still be there afterwards.
        row.SetAWordAsString(0, 2, u"x17");
        row.SetAPrefixAsString(0, 1, u"<w>");
        // Affixes belong to the word column. A suffix sent to column 3 is dropped, and the suffix
        // read back through column 1 is still empty.
        row.SetASuffixAsString(0, 3, u"ignored");
        row.SetAWordAsString(0, 12, u"noun");
        EXPECT_EQ(row.GetAWordAsString(0, 1), u"kite");
        EXPECT_EQ(row.GetAWordAsString(0, 2), u"17");
        EXPECT_EQ(row.GetAWordAsString(0, 5), u"1");
        EXPECT_EQ(row.GetAWordAsString(0, 12), u"noun");
        EXPECT_EQ(row.GetAPrefixAsString(1), u"<w>");
        EXPECT_EQ(row.GetAPrefixAsString(2), u"");
        EXPECT_EQ(row.GetASuffixAsString(1), u"");
        // The length counts the affixes too: 3 for "<w>" and 4 for "kite". It is counted in
        // characters, so both text forms give 7.
        EXPECT_EQ(row.MainWordLength(), 7);
    }
}

TEST_F(SharedSettings, An8BitListConvertedToUTF16KeepsItsWords) {
    const auto list = ListOf({{u"fish", 3, 1, 2.0f, 1, 0, 0, false, u"<b>", u"s"}}, false);
    // Every text of an entry has to be converted, affixes included. The list and the entry each
    // report their own text form, and the two must change together, since a wide buffer read as
    // 8-bit text would come out wrong.
    list->ConvertEntriesToUnicode();
    EXPECT_TRUE(list->IsTextFormatUnicode());
    EXPECT_TRUE(list->Entry(0)->TextsAreWide());
    EXPECT_EQ(list->Entry(0)->MainWordPlusPrefixAndSuffix(), u"<b>fishs");
}

// ---------------------------------------------------------------------------
// Sorting

TEST_F(SharedSettings, AClickOnAColumnAsksForItsSortKind) {
    // An empty list is enough, because the answer depends on the sort level, the column and the
    // list's sub-sort and not on rows.
    const auto list = ListOf({});
    struct Case {
        TSortLevel level;
        std::int32_t column;
        Talphabetical_sort sub_sort;
        std::int32_t kind;
    };
    // For the main sort several columns share a kind: a share sorts as its frequency, and column
    // 10 sorts by log likelihood, from which it is derived. The sub-sort matters for the word
    // column. The second and third levels answer only log likelihood or alphabetical in these
    // cases, whichever column is clicked.
    const Case cases[] = {
        {main_sort, 7, sort_alphabetically, zuruvizo_BIC_score},
        {main_sort, 9, sort_alphabetically, zuruvizo_log_ratio},
        {main_sort, 4, sort_alphabetically, zuruvizo_nTexts},
        {main_sort, 11, sort_alphabetically, zuruvizo_lemmas},
        {main_sort, 12, sort_alphabetically, zuruvizo_category},
        {main_sort, 2, sort_alphabetically, zuruvizo_freq_current_text},
        {main_sort, 3, sort_alphabetically, zuruvizo_freq_current_text},
        {main_sort, 6, sort_alphabetically, zuruvizo_freq_reference_corpus},
        {main_sort, 10, sort_alphabetically, zuruvizo_log_likelihood},
        {main_sort, 1, sort_reverse_word, zuruvizo_reverse_alphabetical},
        {main_sort, 1, sort_word_length, zuruvizo_word_length},
        {main_sort, 1, sort_case_sensitively, zuruvizo_case_sensitive},
        {main_sort, 0, sort_alphabetically, zuruvizo_alphabetical},
        {second_sort, 3, sort_alphabetically, zuruvizo_log_likelihood},
        {second_sort, 1, sort_alphabetically, zuruvizo_log_likelihood},
        {second_sort, 1, sort_case_sensitively, zuruvizo_alphabetical},
        {third_sort, 12, sort_alphabetically, zuruvizo_log_likelihood},
        {third_sort, 8, sort_alphabetically, zuruvizo_alphabetical},
    };
    for (const Case& c : cases) {
        // The sub-sort is read from the list and not passed in, so it must be set before the
        // question, or the previous case's choice would still apply.
        list->AlphabeticalSubSort = c.sub_sort;
        EXPECT_EQ(list->HeaderColumnToSortNeeded(c.level, c.column), c.kind)
            << "level " << c.level << " column " << c.column;
    }
}

TEST_F(SharedSettings, EachSortKindOrdersTheRowsByItsValue) {
    // The figures are chosen so that most kinds give different orders. The capital in "Bee" shows
    // that the alphabetical sort ignores case, as by character code it would come before "ant".
    // The -12 of "ant" is last by keyness but first by absolute keyness.
    const std::vector<Row> rows = {
        {u"Bee", 5, 50, 6.0f, 2, 2.0f, 0.5f},
        {u"ant", 9, 10, -12.0f, 1, 8.0f, -2.0f, true},
        {u"cat", 1, 70, 3.0f, 4, 5.0f, 3.0f},
        {u"dodo", 7, 20, 9.0f, 3, 1.0f, 1.0f},
    };
    struct Case {
        TKeyword_sort_system kind;
        bool ascending;
        std::vector<UnicodeString> order;
    };
    const Case cases[] = {
        {zuruvizo_alphabetical, true, {u"ant", u"Bee", u"cat", u"dodo"}},
        {zuruvizo_log_likelihood, false, {u"dodo", u"Bee", u"cat", u"ant"}},
        {zuruvizo_absolute_keyness, false, {u"ant", u"dodo", u"Bee", u"cat"}},
        // The negative row's BIC score counts below every positive one.
        {zuruvizo_BIC_score, false, {u"cat", u"Bee", u"dodo", u"ant"}},
        {zuruvizo_freq_current_text, true, {u"cat", u"Bee", u"dodo", u"ant"}},
        {zuruvizo_freq_reference_corpus, true, {u"ant", u"dodo", u"Bee", u"cat"}},
        {zuruvizo_log_ratio, true, {u"ant", u"Bee", u"dodo", u"cat"}},
        {zuruvizo_nTexts, false, {u"cat", u"dodo", u"Bee", u"ant"}},
        {zuruvizo_word_length, false, {u"dodo", u"Bee", u"ant", u"cat"}},
        {zuruvizo_reverse_alphabetical, true, {u"Bee", u"dodo", u"cat", u"ant"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const auto list = ListOf(rows);
        // The defaults go in first, since setting them later would undo the kind and direction
        // chosen for the case. The bounds given to DoASort are inclusive, hence Count() - 1.
        list->SetSortSettingsToDefault(true);
        list->Set1Sort(main_sort, c.kind);
        list->SetSortAscending(main_sort, c.ascending);
        list->DoASort(-1, 0, list->Count() - 1);
        // Three of the four words have three letters, so only the place of "dodo" is certain.
        if (c.kind == zuruvizo_word_length) // ties of length keep no order of their own
            EXPECT_EQ(list->GetZurUvizOtring(0), u"dodo");
        else
            EXPECT_EQ(Words(*list), c.order);
    }
}

TEST_F(SharedSettings, ANewListSortsByKeynessDescendingAndFindsWordsAlphabetically) {
    const auto list = ListOf({{u"cat", 1, 1, 3.0f}, {u"ant", 1, 1, 9.0f}, {u"bee", 1, 1, 6.0f}});
    // The sort settings are a packed record: their fields are read by value.
    const std::int32_t main_kind = list->KNSortSettings.sort_ints[main_sort];
    EXPECT_EQ(main_kind, zuruvizo_log_likelihood);
    EXPECT_FALSE(list->GetSortAscending(main_sort));
    list->DoASort(-1, 0, list->Count() - 1);
    EXPECT_EQ(Words(*list), (std::vector<UnicodeString>{u"ant", u"bee", u"cat"}));
    // The search finds a word although the list is ordered by keyness and not by alphabet, and it
    // returns the row's present index. A word that is absent gives -1.
    EXPECT_EQ(list->Find_WordStr(u"CAT", cs_anyhow), 2);
    EXPECT_EQ(list->Find_WordStr(u"cow", cs_anyhow), -1);
    list->DoAlphabeticalAscendingSort();
    EXPECT_TRUE(list->KNSortSettings.sort_is_alph_ascending);
    EXPECT_EQ(list->Find_WordStr(u"bee", cs_anyhow), 1);
    // This search matches part of a word: "at" is inside "cat" at row 2, while "ant" does not
    // contain it.
    EXPECT_EQ(list->Find_PosWordStr(u"at", cs_anyhow, false, true, false, 0), 2);
}

// ---------------------------------------------------------------------------
// Settings lines, clouds and running words

TEST_F(SharedSettings, TheLastDetailsLineCountsTheKeyWordsFound) {
    const auto empty = ListOf({});
    empty->KWSettings.percent_little_wds_found_in_rc = 40;
    const std::vector<UnicodeString> lines = Lines(*empty->DetailsOfCurrentSettings());
    // The size is asserted first because back() on an empty vector is undefined and size() - 2
    // would wrap round to a huge index.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), u"key words: 0 found");
    // A share of 40 per cent gets the warning mark at the end of its line. The next test uses 75
    // and expects the same line without it.
    EXPECT_EQ(lines[lines.size() - 2], u"words found in reference corpus = 40 %***!");

    const auto cut = ListOf({{u"a", 1, 1, 5.0f, 1, 3.5f}, {u"b", 1, 1, 4.0f, 1, 7.0f}});
    // Five entries were obtained and the list holds two, so the last line reports 5 - 2 = 3 as
    // removed. The 3.50 in that line equals the BIC score of the first row, the lower of the two.
    cut->n_actually_obtained = 5;
    cut->KWSettings.multiple_source_texts = 1;
    const std::vector<UnicodeString> cut_lines = Lines(*cut->DetailsOfCurrentSettings());
    ASSERT_GE(cut_lines.size(), 2u);
    EXPECT_EQ(cut_lines[cut_lines.size() - 2], u"entries reached your pre-set limits (2)");
    EXPECT_EQ(cut_lines.back(), u"5 entries found, 3 removed below BIC of 3.50");
}

TEST_F(SharedSettings, DetailsLinesNameTheSettingsOfTheComparison) {
    const auto list = ListOf({});
    // The reference lets the settings change inside the list itself. A copy would leave the
    // details lines at their defaults.
    TKN_zuruvizo_settings_type32& s = list->KWSettings;
    // copy() writes exactly the number of characters asked for and adds no terminator, so each
    // count must equal the length of its name, and the end of the text depends on the zeros
    // already in the field.
    std::u16string(u"/texts/a.txt").copy(s.source_text_filename, 12);
    std::u16string(u"a.lst").copy(s.source_devodores, 5);
    std::u16string(u"ref.lst").copy(s.ref_corpus_devodore_filename, 7);
    s.log_ratio_threshold = 1.5f;
    s.BIC_score_threshold = 2.0f;
    s.min_LL_P_value = 0.05f;
    s.min_token_or_texts_freq = 3;
    s.max_wanted = 500;
    s.exclude_negatives = 1;
    s.percent_little_wds_found_in_rc = 75;
    struct Case {
        bool by_texts;
        std::vector<UnicodeString> present;
        UnicodeString absent;
    };
    // One threshold field, 3, is reported as a minimum frequency or as a minimum number of texts,
    // depending on the procedure. Each case therefore also names a line that belongs to the other
    // procedure and must not appear.
    const Case cases[] = {
        {false,
         {u"Source file: /texts/a.txt", u"study word list = a.lst", u"reference corpus = ref.lst",
          u"procedure: BIC score", u"minimum Log ratio = 1.50", u"minimum BIC score = 2.00",
          u"p value = 0.05", u"minimum frequency = 3", u"maximum wanted = 500",
          u"negative KWs excluded = True", u"words found in reference corpus = 75 %"},
         u"procedure: text dispersion"},
        {true, {u"procedure: text dispersion", u"minimum texts = 3"}, u"minimum frequency = 3"},
    };
    for (const Case& c : cases) {
        s.text_dispersion_keyness = c.by_texts;
        const std::vector<UnicodeString> lines = Lines(*list->DetailsOfCurrentSettings());
        // Each line must match in full but may stand anywhere, so reordering the details does not
        // break this test while rewording them does.
        for (const UnicodeString& line : c.present)
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << Utf16ToUtf8(line);
        EXPECT_EQ(std::find(lines.begin(), lines.end(), c.absent), lines.end()) << Utf16ToUtf8(c.absent);
    }
}

TEST_F(SharedSettings, CloudDataFollowTheRowsAndRunOutAsZeros) {
    const auto list = ListOf({{u"fish", 3, 1, 7.5f}, {u"blue", 1, 1, -2.5f}});
    const TWordFreqAndSourceNum first = list->GetNextCloudDatum();
    EXPECT_EQ(first.w, u"fish");
    // The size in the cloud comes from the keyness and not from the frequency of 3. Halves are not
    // rounded away from zero: 7.5 gives 8, but -2.5 gives -2 and not -3.
    EXPECT_EQ(first.f, 8);
    EXPECT_EQ(first.source_num, 1);
    const TWordFreqAndSourceNum second = list->GetNextCloudDatum();
    EXPECT_EQ(second.f, -2);
    const TWordFreqAndSourceNum past = list->GetNextCloudDatum();
    EXPECT_EQ(past.w, u"");
    EXPECT_EQ(past.f, 0);
    // Each call moves the counter on, including the one that found no row, so three calls leave it
    // at 3.
    EXPECT_EQ(list->cloudData.nextWordCloudNum, 3);
}

// A word-list holder with a statistics list and a word list whose token
// recount writes the running words used into it.
class TWordListHolder : public TKorvaneholder, public TDevodoreHolderPartner {
public:
    class TRecountingList : public TKNEldestSister {
    public:
        explicit TRecountingList(TWordListHolder& holder)
            : TKNEldestSister(&holder, grid_alph_order, lt_word_list, 0), holder_(holder) {}
        // Clearing here runs while the object is still a TRecountingList. Once the base destructor
        // has started, virtual calls would reach only the base's own versions.
        ~TRecountingList() override { Clear(); }
        void RecomputeTokens() override {
            // The recount writes into the holder's statistics and not into this list, so the
            // statistics list must exist when it is called. The figure 777 differs from the stored
            // total of 5000, which lets the test see which source was used.
            holder_.stats->Overall_stats.base.sum_of_running_words_used_in_list = 777;
        }

    private:
        TWordListHolder& holder_;
    };

    TWordListHolder() : TKorvaneholder(nullptr, nullptr, TTextsett_rec32{}, false, false, nullptr, nullptr) {
        // The lists are made in the constructor's body, when both base classes are complete and
        // the holder can be handed over as either of them.
        stats = CreateKNList<TKNStatsList>(this);
        words = CreateKNList<TRecountingList>(*this);
    }
    TKNEldestSister* EldestSister() override { return words.get(); }
    TKNBaseHolder& BaseHolder() override { return *this; }
    const TTextsett_rec32& HolderTextSettings() const override { return TextSettings(); }
    // The method has the same name as the base's data member and hides it, so the member has to be
    // named with its class.
    T1ChosenFileAlteredFields& filechanges() override { return TKorvaneholder::filechanges; }
    void OnDudFile(const UnicodeString&) override {}
    TKorvaneholder& Holder() override { return *this; }
    TKNStatsList* StatsList() override { return stats.get(); }
    TIndexHandler* IndexHandler() override { return nullptr; }
    TDevodore_settings_rec& DevodoreSettings() override { return settings_; }
    TDevodore_counts_rec& DevodoreCounts() override { return counts_; }
    std::int64_t& OverallFileBytesDone() override { return bytes_; }

    // Members are destroyed in reverse order of declaration, so the word list goes first, while
    // the statistics list that its recount writes to still exists. Keep the two in this order.
    std::unique_ptr<TKNStatsList> stats;
    std::unique_ptr<TRecountingList> words;

private:
    TDevodore_settings_rec settings_{};
    TDevodore_counts_rec counts_{};
    std::int64_t bytes_ = 0;
};

TEST_F(SharedSettings, RunningWordsComeFromTheWordListHoldersStatistics) {
    // The holder is declared before the lists that use it and so outlives them, including the
    // key-word list that is given its address further down.
    TWordListHolder holder;
    for (const char16_t* name : {u"/c/a.txt", u"/c/b.txt", u"/c/c.txt"}) {
        TOne_text_stats_rec text;
        text.filename = name;
        holder.stats->Add(new TKNBaseStatsEntry(text, holder.stats.get(), false));
    }
    holder.stats->Overall_stats.base.overall_token_count = 5000;
    const auto list = ListOf({});
    list->GetRunningWordsIntoSettings(holder, reference_corpus);
    // The number of texts is the number of rows in the statistics list, while the tokens come from
    // the overall total of 5000. Only the side that was asked for is filled, so the study text's
    // total stays 0.
    EXPECT_EQ(list->KWSettings.Source_texts[reference_corpus], 3);
    EXPECT_EQ(list->KWSettings.Source_tokens[reference_corpus], 5000);
    EXPECT_EQ(list->KWSettings.Source_tokens[little_text], 0);

    TDevodore_index_settings_rec index_settings{};
    // The settings are read, changed in one field and written back, so the other index settings
    // keep their values. Changing the local copy alone would have no effect.
    GetDevodoreIndexSettings(index_settings);
    index_settings.relation_settings.recompute_total_tokens = 1;
    SetDevodoreIndexSettings(index_settings);
    // With the recount switched on, the word list's RecomputeTokens runs and its 777 is taken in
    // place of the 5000, which is still stored. The number of texts is unaffected and remains 3.
    list->GetRunningWordsIntoSettings(holder, little_text);
    EXPECT_EQ(list->KWSettings.Source_tokens[little_text], 777);
    EXPECT_EQ(list->KWSettings.Source_texts[little_text], 3);

    // A key-word list of this holder comes from one text when its
    // statistics list has one row.
    const auto owned = ListOf({}, true, &holder);
    EXPECT_FALSE(owned->BasedOnOneTextFile());
    // Rows are removed from the end until one is left. The same key-word list then changes its
    // answer, so it asks its holder each time and does not keep what it found when it was created.
    while (holder.stats->Count() > 1)
        holder.stats->Remove(holder.stats->Count() - 1);
    EXPECT_TRUE(owned->BasedOnOneTextFile());
}

} // namespace zuruvizo_base_test
} // namespace kn

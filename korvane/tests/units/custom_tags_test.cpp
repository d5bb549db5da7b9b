/*
 * Checks that sets of custom tags pass through their settings file without loss, that odd or
 * broken markup is read in a fixed way, and that a set's markers reach the text settings. The
 * saving tests build sets with Set, write them through one TCustomTagList into the fixture's
 * folder and read them into another, so nothing can be carried over in memory. Other tests hand
 * text straight to the reader or write raw UTF-16 bytes as the file. The last test also works on
 * the shared text settings, which are set up before it touches them.
 */
#include "korvane/custom_tags.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/temp_file_fixture.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_records.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

namespace kn {
namespace {

class CustomTags : public TempFileFixture {
protected:
    CustomTags() : TempFileFixture(u"custom_tags") {}

    // Fills just the name and the default flag. The other fields stay empty strings, so a set read
    // back is equal only if the reader leaves empty elements empty.
    static TCustomTagArray Set(const UnicodeString& name, const UnicodeString& is_default) {
        TCustomTagArray fields;
        fields[tct_name] = name;
        fields[tct_default] = is_default;
        return fields;
    }
};

TEST_F(CustomTags, EveryFieldSurvivesASaveAndAReload) {
    TCustomTagList list;
    TCustomTagArray first = Set(u"Tricky & <odd> *", u"NO");
    const UnicodeString values[] = {
        u"inc.tag",       u"exc.tag", u"ents.txt", u"<,>",   u"</teiHeader>",     u"<s>",        u"</s>",
        u"&lt; as typed", u"a&b",     u"<h*>",     u"</h#>", u"\"not quoted\" x", u"&#65; &amp;"};
    // The values go to the fields from tct_tag_file onwards by position. A field added to the
    // array needs a value added above, as the loop runs to kCustomTagFieldCount and not to the end
    // of the values.
    for (int f = tct_tag_file; f < kCustomTagFieldCount; ++f)
        first[static_cast<std::size_t>(f)] = values[f - tct_tag_file];
    list.Add(first);
    list.Add(Set(u"Second", u"YES"));
    ASSERT_TRUE(list.SavedToText(folder_));

    const std::string bytes = Read(kCustomTagSettingsFileName);
    ASSERT_GE(bytes.size(), 2U);
    // FF FE is the byte-order mark of little-endian UTF-16.
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");

    TCustomTagList back;
    // A stale choice is planted so that the -1 below can only come from the reading.
    back.chosen_set = 4;
    // The result is the index of the default set: the second one holds YES, so 1.
    EXPECT_EQ(back.GetCustomTagSetsFromFile(folder_), 1);
    EXPECT_EQ(back.chosen_set, -1);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.GetSet(0), first);
    EXPECT_EQ(back.GetSet(1), Set(u"Second", u"YES"));
}

// Reading may undo exactly one level of escaping: a typed &amp;lt; has to come back as &amp;lt;,
// not as &lt; or a bare bracket.
TEST_F(CustomTags, ValuesHoldingMarkupAmpersandsAndQuotesComeBackFromEverySave) {
    // Each value is a set's name and one of its markers, beside a plain set.
    const UnicodeString values[] = {
        u"a&lt;tagset&gt;b",
        u"a<tagset>b</tagset>c",
        u"</name><name>x",
        u"<default>YES</default>",
        u"\"quoted\"",
        u"\"",
        u"\"\"",
        u"&quot;",
        u"&amp;lt;",
        u"& ; &#; &#x;",
        u"AT&T's \"<b>\"",
        u"&#60;tagset&#62;",
    };
    TCustomTagList list;
    // The plain set behind each odd one shows that a value that looks like markup neither swallows
    // nor splits its neighbour. The 12 values make 24 sets.
    for (const UnicodeString& value : values) {
        TCustomTagArray set = Set(value, u"NO");
        set[tct_sentence_end] = value;
        list.Add(set);
        list.Add(Set(u"plain", u"NO"));
    }
    ASSERT_TRUE(list.SavedToText(folder_));
    const std::string first_file = Read(kCustomTagSettingsFileName);

    // Read and saved again twice: the same sets and the same file each time.
    for (int round = 0; round < 2; ++round) {
        TCustomTagList back;
        // Every set says NO, so there is no default. The set named <default>YES</default> must not
        // count as one either.
        EXPECT_EQ(back.GetCustomTagSetsFromFile(folder_), -1);
        ASSERT_EQ(back.Count(), list.Count()) << "round " << round;
        for (int i = 0; i < list.Count(); ++i)
            EXPECT_EQ(back.GetSet(i), list.GetSet(i)) << Utf16ToUtf8(list.GetSet(i)[tct_name]);
        ASSERT_TRUE(back.SavedToText(folder_));
        EXPECT_EQ(Read(kCustomTagSettingsFileName), first_file) << "round " << round;
    }
}

// The seconds of this thread's processor time that reading the folder's file
// `rounds` times takes: the least of three tries, as other work on the
// machine only adds to it.
double SecondsToRead(const UnicodeString& folder, int rounds) {
    // Larger than a real timing, so the first try replaces it.
    double least = 1e9;
    for (int i = 0; i < 3; ++i) {
        timespec start{}, end{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        for (int round = 0; round < rounds; ++round) {
            // A new list for each reading, so no round starts with sets left by the one before.
            TCustomTagList list;
            list.GetCustomTagSetsFromFile(folder);
        }
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
        // The nanosecond difference may be negative and is simply added: from 1 s 900,000,000 ns
        // to 2 s 100,000,000 ns gives 1 - 0.8 = 0.2 s.
        least =
            std::min(least, double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) * 1e-9);
    }
    return least;
}

TEST_F(CustomTags, ReadingTakesTimeInProportionToTheFile) {
    // Texts that once made every element start a search to the file's end.
    // The ampersands are a field's value, closed so that it is decoded.
    const struct {
        const char* what;
        std::u16string head, unit, tail;
    } cases[] = {
        {"unclosed set starts", u"", u"<tagset>", u""},
        {"unclosed field starts", u"<tagset>", u"<name>", u""},
        {"unclosed set and field starts", u"", u"<tagset><tag_exclude_file>", u""},
        {"ampersands without a semicolon", u"<tagset><name>", u"&", u"</name></tagset>"},
        {"brackets without an element", u"<tagset>", u"<", u""},
    };
    // A UTF-16 file of `kilobytes` kilobytes: the head, units, the tail.
    auto file_of = [this](const auto& c, std::size_t kilobytes) {
        // Two bytes a character: 16 kilobytes make 8,192 characters and 64 make 32,768, the
        // byte-order mark and the tail included.
        const std::size_t characters = kilobytes * 1024 / 2;
        std::u16string text = u"\uFEFF" + c.head;
        while (text.size() + c.tail.size() < characters)
            text += c.unit;
        // The last unit may overshoot the length. Cutting before the tail is added gives the exact
        // size and still keeps the closing tags whole.
        text = text.substr(0, characters - c.tail.size()) + c.tail;
        std::string bytes;
        // Low byte first, in agreement with the mark at the start of the text.
        for (char16_t ch : text)
            bytes += {static_cast<char>(ch & 0xFF), static_cast<char>(ch >> 8)};
        Write(kCustomTagSettingsFileName, bytes);
    };
    for (const auto& c : cases) {
        file_of(c, 16);
        // Enough readings that the small file's time is well above the
        // clock's grain; the large file is read as often.
        int rounds = 1;
        while (SecondsToRead(folder_, rounds) < 0.02)
            rounds *= 2;
        // Timed again at the final count, because the reading that ended the loop was picked for
        // being slow enough. The large file then gets the same number of rounds, so the two times
        // can be divided.
        const double small = SecondsToRead(folder_, rounds);
        file_of(c, 64);
        const double large = SecondsToRead(folder_, rounds);
        // A file four times as long: four times the work when reading is
        // linear, sixteen times when it is quadratic.
        EXPECT_LT(large / small, 8.0)
            << c.what << ": " << small << " s, then " << large << " s, " << rounds << " readings each";
        if (c.tail.empty())
            continue;
        // The closed value was read, and so went through the decoding.
        TCustomTagList list;
        list.GetCustomTagSetsFromFile(folder_);
        ASSERT_EQ(list.Count(), 1) << c.what;
        const UnicodeString value = list.GetSet(0)[tct_name];
        // The folder still holds the 64-kilobyte file: 32,768 characters less the mark, 14 of head
        // and 16 of tail leave 32,737 ampersands.
        EXPECT_GT(value.size(), 30'000U) << c.what;
        EXPECT_EQ(value.find_first_not_of(u'&'), UnicodeString::npos) << c.what;
    }
}

TEST_F(CustomTags, TheFileIsLaidOutOneElementALine) {
    TCustomTagList list;
    list.Add(Set(u"A<B", u"NO"));
    const UnicodeString text = list.ToText();
    EXPECT_TRUE(text.starts_with(u"<?xml version=\"1.0\"?>\r\n<Kvane_custom_tags>\r\n\t<tagset>\r\n"
                                 u"\t\t<name>A&lt;B</name>\r\n\t\t<default>NO</default>\r\n"))
        << Utf16ToUtf8(text);
    // Fields without a value are still written, as empty elements, and section_end closes the set.
    EXPECT_TRUE(text.ends_with(u"\t\t<section_end></section_end>\r\n\t</tagset>\r\n</Kvane_custom_tags>\r\n"))
        << Utf16ToUtf8(text);
}

TEST_F(CustomTags, ReadingTakesTheLastElementStripsQuotesAndTheFirstYesIsTheDefault) {
    // In the repeated-name case the later <name>b</name> wins, and its lower-case yes makes no
    // default. A pair of quotes is stripped but a lone one is kept. In the last three cases an
    // element runs from its opening tag to the nearest closing one inside its set:
    // <name>a<name>b</name> gives a<name>b, while <name>b with no closing tag before </tagset> is
    // dropped and leaves a.
    const struct {
        const char16_t* text;
        int default_set;
        std::vector<UnicodeString> names;
    } cases[] = {
        {u"<tagset><name>one</name></tagset><tagset><name>two</name></tagset>", -1, {u"one", u"two"}},
        {u"<tagset><name>\"quoted\"</name><default>YES</default></tagset>"
         u"<tagset><name>\"</name><default>YES</default></tagset>",
         0,
         {u"quoted", u"\""}},
        {u"<tagset><name>a</name><name>b</name><default>yes</default></tagset>", -1, {u"b"}},
        {u"<tagset><default>NO</default></tagset><tagset><default>YES</default><name>&lt;x&gt;</name></"
         u"tagset>",
         1,
         {u"", u"<x>"}},
        {u"no sets here", -1, {}},
        // A set left open ends where the next begins; so does a field's
        // element left open, with its set.
        {u"<tagset><name>a</name><tagset><default>YES</default><name>b</name></tagset>", 1, {u"a", u"b"}},
        {u"<tagset><name>a</name><name>b</tagset><name>c</name>", -1, {u"a"}},
        {u"<tagset><name>a<name>b</name>c</name></tagset>", -1, {u"a<name>b"}},
    };
    for (const auto& c : cases) {
        TCustomTagList list;
        EXPECT_EQ(list.GetCustomTagSetsFromText(c.text), c.default_set) << Utf16ToUtf8(c.text);
        std::vector<UnicodeString> names;
        for (int i = 0; i < list.Count(); ++i)
            names.push_back(list.GetSet(i)[tct_name]);
        EXPECT_EQ(names, c.names) << Utf16ToUtf8(c.text);
    }
}

TEST_F(CustomTags, NoFileGivesAnEmptyListAndOutOfRangeSetsAreEmpty) {
    TCustomTagList list;
    list.Add(Set(u"old", u"YES"));
    // A missing file is no reason to keep the old sets: the list is emptied and no default is
    // reported.
    EXPECT_EQ(list.GetCustomTagSetsFromFile(folder_), -1);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.GetSet(0), TCustomTagArray{});

    list.Add(Set(u"a", u"YES"));
    list.Add(Set(u"b", u"NO"));
    list.SetDefault(1);
    EXPECT_EQ(list.GetSet(0)[tct_default], u"NO");
    EXPECT_EQ(list.GetSet(1)[tct_default], u"YES");
    // An index past the end chooses no set, yet the former default still loses its YES.
    list.SetDefault(7);
    EXPECT_EQ(list.GetSet(1)[tct_default], u"NO");
    // Index 2 is one past the last of two sets. PutSet replaces existing sets and does not append.
    list.PutSet(2, Set(u"beyond", u"YES"));
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(CustomTags, ASetsMarkersGoIntoTheTextSettings) {
    struct Case {
        const char16_t* sentence_begin;
        const char16_t* sentence_end;
        bool begin_auto;
        bool end_auto;
        const char16_t* end_shown;
    };
    // The word auto counts in any case, but "auto " with a space behind it is an ordinary marker.
    // An empty sentence end is automatic too and is shown as "auto", while a typed AUTO is shown
    // as typed.
    for (const Case& c :
         {Case{u"<s>", u"</s>", false, false, u"</s>"}, Case{u"Auto", u"", true, true, u"auto"},
          Case{u"auto ", u"AUTO", false, true, u"AUTO"}}) {
        TCustomTagArray set = Set(u"set", u"YES");
        set[tct_sentence_begin] = c.sentence_begin;
        set[tct_sentence_end] = c.sentence_end;
        set[tct_paragraph_begin] = u"auto";
        set[tct_heading_begin] = u"<h*>";
        set[tct_section_end] = u"</div>";
        TTextsett_rec32 settings{};
        settings.max_texts = 0;
        const auto shown = ApplyCustomTagSetMarkers(set, settings);
        // Begin and end markers alternate: 0 and 1 for the sentence, 2 and 3 for the paragraph, 4
        // for the heading's begin, 7 for the section's end.
        const auto& m = settings.standard_markers;
        EXPECT_EQ(shown[1], c.end_shown);
        EXPECT_EQ(m[0].auto_process != 0, c.begin_auto) << Utf16ToUtf8(c.sentence_begin);
        EXPECT_EQ(FixedWideText(m[0].marker), c.begin_auto ? u"" : UnicodeString(c.sentence_begin));
        EXPECT_EQ(m[1].auto_process != 0, c.end_auto) << Utf16ToUtf8(c.sentence_end);
        // Only the sentence markers are ever automatic.
        EXPECT_EQ(m[2].auto_process, 0);
        EXPECT_EQ(FixedWideText(m[2].marker), u"auto");
        // The star inside <h*> is stored as the character 1D, and has_wildcards tells that the
        // marker holds one.
        EXPECT_EQ(FixedWideText(m[4].marker), u"<h\x1D>");
        EXPECT_EQ(m[4].has_wildcards, 1);
        EXPECT_EQ(FixedWideText(m[7].marker), u"</div>");
        // A limit of 0 is turned into INT_MAX; the 12 set further down is left as it is.
        EXPECT_EQ(settings.max_texts, INT_MAX);
    }

    SetupSharedbufSharing();
    ASSERT_TRUE(SetTextSettingsMaxTexts(12));
    TCustomTagArray set = Set(u"set", u"YES");
    set[tct_paragraph_end] = u"</p>";
    // Without a settings argument the markers go into the shared settings, so they are read back
    // from there.
    ApplyCustomTagSetMarkers(set);
    TTextsett_rec32 stored{};
    GetTextSettings(stored);
    EXPECT_EQ(FixedWideText(stored.standard_markers[3].marker), u"</p>");
    // No sentence end was given, and that alone makes it automatic.
    EXPECT_EQ(stored.standard_markers[1].auto_process, 1);
    EXPECT_EQ(stored.max_texts, 12);
}

} // namespace
} // namespace kn

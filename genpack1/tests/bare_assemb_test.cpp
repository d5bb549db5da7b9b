/*
 * Exercises search, in-place replacement, compaction, comparison and checksum routines that work
 * on raw buffers. Each test builds its own input, so the tests share no state and can run in any
 * order. Editing calls write through data() into a string that keeps its size; where text gets
 * shorter, the result is read through c_str() up to the terminator or cut to the returned length.
 * The last test counts allocations across several of these routines.
 */
#include "genpack1/bare_assemb.h"
#include "platform/testing/allocation_tracking.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kn {
namespace {

TEST(BareAssembSearch, FindsPatternEndingAtLastCountedCharacter) {
    const std::u16string text = u"xxabcyy";
    // The match fills indices 2 to 4, so a count of 5 just holds it and 4 does not.
    EXPECT_EQ(FastStrPosW(text.c_str(), u"abc", 5), text.c_str() + 2);
    EXPECT_EQ(FastStrPosW(text.c_str(), u"abc", 4), nullptr); // would end past the count
    const std::u16string mixed = u"xxAbCyy";
    EXPECT_EQ(FastStrIPosW(mixed.c_str(), u"abc", u"ABC", 5), mixed.c_str() + 2);
    EXPECT_EQ(FastStrIPosW(text.c_str(), u"y", u"Y", 7), text.c_str() + 5);
    const char* bytes = "xxabc";
    EXPECT_EQ(FastStrPos(bytes, "abc", 5), bytes + 2);
}

TEST(BareAssembSearch, RefusesEmptyOrTooLongPatternAndNulls) {
    const char* text = "abcabc";
    // An empty pattern yields null, unlike std::string::find, which would report a match at the
    // start.
    EXPECT_EQ(FastStrPos(text, "", 6), nullptr);
    EXPECT_EQ(FastStrPos(text, "abc", 2), nullptr);
    EXPECT_EQ(FastStrPos(nullptr, "a", 6), nullptr);
    EXPECT_EQ(FastStrPos(text, nullptr, 6), nullptr);
    EXPECT_EQ(FastStrPos(text, "a", 0), nullptr);
    EXPECT_EQ(FastStrPos(text, "ca", 6), text + 2);
}

TEST(BareAssembSearch, CaseInsensitiveFormsMustHaveEqualLength) {
    const char* text = "one TWO three";
    EXPECT_EQ(FastStrIPos(text, "two", "TWO", 13), text + 4);
    EXPECT_EQ(FastStrIPos(text, "tWo", "TWO", 13), text + 4);
    EXPECT_EQ(FastStrIPos(text, "two", "TW", 13), nullptr);
    EXPECT_EQ(FastStrScan(text, 'T', 13), text + 4);
    // T sits at index 4, the first position outside this count.
    EXPECT_EQ(FastStrScan(text, 'T', 4), nullptr);
    const std::u16string w = u"a\u00e9b";
    EXPECT_EQ(FastStrScanW(w.c_str(), u'\u00e9', 3), w.c_str() + 1);
}

TEST(BareAssembSearch, RetriesOneCharacterAfterAFailedCandidate) {
    const char* text = "aaab";
    // The candidate at index 0 fails on its third character and the match begins at index 1,
    // inside the part already compared; resuming after the failed candidate would miss it.
    EXPECT_EQ(FastStrPos(text, "aab", 4), text + 1);
    const std::u16string w = u"ababac";
    EXPECT_EQ(FastStrPosW(w.c_str(), u"abac", 6), w.c_str() + 2);
}

TEST(BareAssembReplace, CarriageReturnTakesAFollowingLineFeedWithIt) {
    std::u16string w = u"a\r\nb\rc\nd";
    ReplaceCarriageReturnsBySpaceW(w.data(), static_cast<int32_t>(w.size()));
    // Length is kept: the pair becomes two spaces, a lone return becomes one, and a line feed
    // without a return before it stays.
    EXPECT_EQ(w, u"a  b c\nd");
    std::string a = "a\r\nb\r";
    ReplaceCarriageReturnsBySpaceA(a.data(), static_cast<int32_t>(a.size()));
    EXPECT_EQ(a, "a  b ");
}

TEST(BareAssembReplace, BlanksAndReplacesOnlyTheCountedCharacters) {
    std::string a = "a\tb\x01\x1f\x20z";
    ReplaceControlCharsBySpaceA(a.data(), 5);
    EXPECT_EQ(a, "a b  \x20z");
    std::string t = "\t\tx\t";
    ReplaceTabsBySpace(t.data(), 3);
    EXPECT_EQ(t, "  x\t");
    std::u16string w = u"x\u0001y\u00e9";
    ReplaceControlCharsBySpaceW(w.data(), 4);
    EXPECT_EQ(w, u"x y\u00e9");
    ReplaceCharacterBySpaceW(w.data(), u'\u00e9', 4);
    EXPECT_EQ(w, u"x y ");
    ReplaceChar1ByChar2(w.data(), u' ', u'_', 3);
    EXPECT_EQ(w, u"x_y ");
    std::string b = "a-b-c";
    ReplaceCharacterBySpaceA(b.data(), '-', 5);
    EXPECT_EQ(b, "a b c");
    BlankOutSomeBytesA(b.data(), 2);
    EXPECT_EQ(b, "  b c");
    // The wide forms count characters, not bytes: 1 blanks the whole a, and 2 zeroes c and d.
    std::u16string z = u"abcd";
    BlankOutSomeBytesW(z.data(), 1);
    ZeroSomeBytesW(z.data() + 2, 2);
    // The explicit length keeps the two trailing NULs, which a plain literal would lose.
    EXPECT_EQ(z, std::u16string(u" b\0\0", 4));
}

TEST(BareAssembReplace, ZeroWidthJoinersGetTheirClasses) {
    const std::u16string w = u"a\u200Db\u200Cc";
    // Prefilled with 7 so that entries the two calls leave alone can be told from those they
    // write.
    std::vector<uint16_t> classes(5, 7);
    SetZeroWidthJoinersToDefined(w.c_str(), classes.data(), 5);
    SetZeroWidthNonJoinersToDefinedAlpha(w.c_str(), classes.data(), 5);
    EXPECT_EQ(classes, (std::vector<uint16_t>{7, 0x200, 7, 0x300, 7}));
}

TEST(BareAssembReplace, CapitalisesLatinAndListedExtraLetters) {
    std::string text = "ab\xe9\xf1z\xe0";
    // The two lists pair up by position: \xe9 becomes \xc9 and \xf1 becomes \xd1.
    CapitaliseABuffer(text.data(), "\xe9\xf1", "\xc9\xd1", static_cast<int32_t>(text.size()));
    EXPECT_EQ(text, "AB\xc9\xd1Z\xe0"); // \xe0 is not listed
    std::string shorter = "\xe9\xf1";
    CapitaliseABuffer(shorter.data(), "\xe9\xf1", "\xc9", 2); // only the shorter length counts
    EXPECT_EQ(shorter, "\xc9\xf1");
}

TEST(BareAssembReplace, CutsLowercaseLettersBeforeEachRunsFirstCapital) {
    std::string text = "abCde xY \xe9\xc9z 12a";
    // Each run is handled on its own: abCde loses a and b but keeps de after the capital, while
    // 12a has no capital and loses its a. Spaces take the letters' places, so the length is
    // unchanged.
    CutLowercaseWords(text.data(), "\xe9", "\xc9", static_cast<int32_t>(text.size()));
    EXPECT_EQ(text, "  Cde  Y  \xc9z 12 ");
}

TEST(BareAssembReplace, Swap2StringsRotatesInPlace) {
    // first and second are the lengths of two adjacent parts, and expected holds them in exchanged
    // order.
    struct Case {
        std::u16string text;
        int32_t first, second;
        std::u16string expected;
    } cases[] = {
        {u"abcdXYZ", 4, 3, u"XYZabcd"}, {u"abcXY", 3, 2, u"XYabc"},
        {u"abcdef", 2, 4, u"cdefab"}, // gcd 2: two cycles
        {u"abcdef", 3, 3, u"defabc"},   {u"abZ", 2, 1, u"Zab"},
        {u"ab", 0, 2, u"ab"},
    };
    for (auto& c : cases) {
        Swap2Strings(c.text.data(), c.first, c.second);
        EXPECT_EQ(c.text, c.expected);
    }
    // Rotating identical characters changes nothing, so this checks that the call returns and
    // leaves no other value in the three positions.
    std::u16string empty(3, u'\0');
    Swap2Strings(empty.data(), 1, 2);
    EXPECT_EQ(empty, std::u16string(3, u'\0'));
}

TEST(BareAssembCompact, RemoveRedundantSpaceReturnsNewLength) {
    std::u16string w = u"a   b  c";
    // The runs of 3 and 2 spaces shrink to one each: 8 - 2 - 1 = 5.
    EXPECT_EQ(RemoveRedundantSpaceW(w.data(), 8), 5);
    EXPECT_EQ(std::u16string(w.c_str()), u"a b c");
    std::u16string lead = u"   x ";
    // One leading and one trailing space survive, since runs are squeezed but the ends are not
    // trimmed.
    EXPECT_EQ(RemoveRedundantSpaceW(lead.data(), 5), 3);
    EXPECT_EQ(std::u16string(lead.c_str()), u" x ");
}

TEST(BareAssembCompact, CutDoubleCRLFsLeavesOnePairPerRun) {
    std::u16string w = u"a\r\n\r\n\r\n\r\nb\r\nc";
    CutDoubleCRLFsW(w.data(), static_cast<int32_t>(w.size()));
    EXPECT_EQ(std::u16string(w.c_str()), u"a\r\nb\r\nc");
    std::u16string untouched = u"a\r\nb";
    CutDoubleCRLFsW(untouched.data(), 4);
    EXPECT_EQ(untouched, u"a\r\nb");
}

TEST(BareAssembCompact, UnixLengthDropsLineFeeds) {
    std::string a = "a\r\nb\n\nc";
    const int32_t n = LengthConvertedToUnix(a.data(), static_cast<int32_t>(a.size()));
    // Line feeds go and the return stays, 7 characters becoming 4; bytes past n are not checked.
    EXPECT_EQ(a.substr(0, n), "a\rbc");
}

TEST(BareAssembCompact, ClearBetweenCharsRemovesSpansAndLoneOpens) {
    struct Case {
        std::string text, expected;
    } cases[] = {
        {"x<y>z<w", "xzw"}, {"<a><b>c", "c"}, {"a>b<", "a>b"}, {"<<x>y", "y"}, {"no tags", "no tags"},
    };
    for (auto& c : cases) {
        // An open without a close loses just the delimiter, so x<y>z<w keeps its w; a close
        // without an open, as in a>b<, stays.
        ClearBetweenChars(c.text.data(), '<', '>', static_cast<int32_t>(c.text.size()));
        EXPECT_EQ(std::string(c.text.c_str()), c.expected);
    }
}

TEST(BareAssembCompact, CleanBetweenCharsHonoursSpanAndCompactFlag) {
    std::string compact = "a<bc>d<efghij>k";
    // The first span fits the limit and is removed whole; the second exceeds it, so its open goes
    // but its contents and close stay.
    CleanBetweenChars(compact.data(), '<', '>', static_cast<int32_t>(compact.size()), 4, true);
    EXPECT_EQ(std::string(compact.c_str()), "adefghij>k"); // second close lies 8 bytes away
    std::string blank = "a<bc>d";
    // Without the flag the four bytes of <bc> turn into spaces and the length is kept.
    CleanBetweenChars(blank.data(), '<', '>', 6, 10, false);
    EXPECT_EQ(blank, "a    d");
}

TEST(BareAssembCompare, EqualRunsAndDistanceOfFirstDifference) {
    EXPECT_EQ(EqualContentsA("abc", "abd", 2), 1);
    EXPECT_EQ(EqualContentsA("abc", "abd", 3), 0);
    EXPECT_EQ(EqualContentsA("x", "y", 0), 1);
    EXPECT_EQ(EqualContentsW(u"ab", u"ab", 2), 1);
    // The result is the number of characters after the difference: index 2 of 4 leaves 1, index 0
    // leaves 3.
    EXPECT_EQ(HowFarEqualContentsA("abcd", "abXd", 4), 1);
    EXPECT_EQ(HowFarEqualContentsA("abcd", "abcd", 4), 0);
    EXPECT_EQ(HowFarEqualContentsW(u"Xbcd", u"abcd", 4), 3);
}

TEST(BareAssembCompare, ByteOrderMarks) {
    const unsigned char le[] = {0xFF, 0xFE}, be[] = {0xFE, 0xFF}, none[] = {0xEF, 0xBB};
    EXPECT_EQ(UnicodeSigned(le), le);
    EXPECT_EQ(UnicodeSigned(be), be);
    EXPECT_EQ(UnicodeSigned(none), nullptr);
    EXPECT_EQ(UnicodeByteReversed(be), be);
    EXPECT_EQ(UnicodeByteReversed(le), nullptr);
}

TEST(BareAssembChecksum, SumsWrapAround) {
    const unsigned char words[] = {0xFF, 0xFF, 0x02, 0x00};
    // The count is in 16-bit words, and 0xFFFF + 2 wraps to 1.
    EXPECT_EQ(My2Checksum(words, 2), 1u);
    const unsigned char three[] = {1, 0, 2, 0, 0xFF, 0xFF};
    EXPECT_EQ(My2Checksum(three, 3), 2u);
    const unsigned char quad[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00};
    // Here the count is in bytes: 8 bytes make two 32-bit words, and 0xFFFFFFFF + 2 wraps to 1.
    EXPECT_EQ(My4Checksum(quad, 8), 1u);
    EXPECT_EQ(My4Checksum(quad, 3), 0u);
    const unsigned char nine[] = {1, 0, 0, 0, 2, 0, 0, 0, 3};
    // The ninth byte does not fill a word and is left out: 1 + 2 = 3.
    EXPECT_EQ(My4Checksum(nine, 9), 3u);
}

TEST(BareAssembPerformance, RoutinesRunOverAMegabyteWithoutAllocating) {
    const int32_t n = 1 << 20;
    std::u16string w(n, u'a');
    std::string a(n, 'a');
    for (int32_t i = 0; i + 1 < n; i += 7) {
        w[i] = u'\r';
        w[i + 1] = u' ';
        a[i] = i % 3 ? '<' : '>';
    }
    // Set after the loop so that it cannot overwrite them; the only xy lies at the very end, which
    // makes both searches cross the whole buffer.
    w[n - 2] = u'x';
    w[n - 1] = u'y';
    std::u16string copy = w;
    // Opened once the strings exist, so that their own allocations are not counted.
    kn::test_support::AllocationScope scope;
    const char16_t* found = FastStrPosW(w.c_str(), u"xy", n);
    const char16_t* found_ignoring_case = FastStrIPosW(w.c_str(), u"xy", u"XY", n);
    // Has to run before the edits below, while w still equals its copy.
    const int32_t distance = HowFarEqualContentsW(w.c_str(), copy.c_str(), n);
    ReplaceCarriageReturnsBySpaceW(w.data(), n);
    // Each return, now a space, stands before another space, so there are runs to squeeze.
    const int32_t compacted = RemoveRedundantSpaceW(w.data(), n);
    ClearBetweenChars(a.data(), '<', '>', n);
    const uint32_t sum = My4Checksum(copy.data(), 2 * n);
    Swap2Strings(copy.data(), n / 3, n - n / 3);
    // Read before the first expectation, so that nothing the test framework allocates can enter
    // the count.
    const uint64_t allocations = scope.Count();
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(found, w.c_str() + n - 2);
    EXPECT_EQ(found_ignoring_case, found);
    EXPECT_EQ(distance, 0);
    EXPECT_LT(compacted, n);
    EXPECT_NE(sum, 0u);
}

} // namespace
} // namespace kn

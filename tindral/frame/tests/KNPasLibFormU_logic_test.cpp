// Media markers: which file a line's media is in, its start and duration,
// and the version test of the player's library.
#include "core/shell/ui/tests/menu_test_support.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "tindral/frame/KNPasLibFormU_logic.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kn {
namespace {

// Builds a marker record for a test. It starts zeroed, so fields not set here, such as grow_by and
// the lookup table's name, are empty or 0.
TMediaParseRec Markers(const char16_t* start, const char16_t* duration, std::int32_t default_seconds = 5,
                       std::initializer_list<const char16_t*> extensions = {u".wav", u".mp3"}) {
    TMediaParseRec markers{};
    SetFixedWideText(markers.start_marker, start);
    SetFixedWideText(markers.duration_marker, duration);
    markers.default_duration = default_seconds;
    std::size_t slot = 0;
    for (const char16_t* extension : extensions) {
        const UnicodeString text = extension;
        // Extensions lie in slots of 11 characters, so the second starts at offset 11. The zeroed
        // record ends each text, which leaves room for ten characters at most.
        std::copy(text.begin(), text.end(), markers.filename_extensions + slot * 11);
        ++slot;
    }
    return markers;
}

TEST(ReadMediaTimes, ReadsStartAndDurationByTheMarkersOrByWords) {
    struct Case {
        const char16_t* text;
        const char16_t* start_marker;
        const char16_t* duration_marker;
        std::int64_t start, duration;
    } const cases[] = {
        {u"ST 7,25 DU 2", u"ST", u"DU", 7250, 2000},  // only the first number after a marker
        {u"st 1.5 du 0,75", u"ST", u"DU", 1500, 750}, // markers in any case
        {u"8", u"ST", u"DU", 8000, 5000},             // no marker in it
        {u"ST12.5", u"ST", u"DU", 12500, 5000},       // start marker only, no blank
        {u"12 3.5", u"", u"", 12000, 3500},           // neither marker set
        {u"12 3.5", u"ST", u"250", 12000, 250},       // a number as duration marker
        {u"ST 9 DU 7", u"ST", u"250", 9000, 250},
        {u"no digits here", u"", u"", 0, 5000},
        {u"", u"ST", u"DU", 0, 5000},
        {u"ST 0 DU 0", u"ST", u"DU", 0, 0},
        {u"DU 2 at 44", u"ST", u"DU", 2000, 2000}, // start missing: from the first word's text
    };
    // Times are typed in seconds with a comma or a point and come back in milliseconds. A missing
    // duration becomes the default 5 seconds, while a number as duration marker is used directly
    // as milliseconds, so 250 stays 250. With no markers set, the first number is the start and
    // the second the duration.
    for (const Case& c : cases) {
        const TMediaTimes t = ReadMediaTimes(c.text, Markers(c.start_marker, c.duration_marker), false, 1);
        EXPECT_EQ(t.start, c.start) << Utf16ToUtf8(c.text);
        EXPECT_EQ(t.duration, c.duration) << Utf16ToUtf8(c.text);
    }
}

TEST(ReadMediaTimes, GrowingWidensEachSideAndStopsTheStartAtZero) {
    struct Case {
        std::int32_t grow_count;
        float grow_by;
        const char16_t* text;
        std::int64_t start, duration;
    } const cases[] = {
        {2, 0.5f, u"0.1 2", 0, 3000},    {3, 1.5f, u"10 2", 7000, 8000},  {3, 1.5f, u"1 2", 0, 8000},
        {1, 1.5f, u"10 2", 10000, 2000}, {0, 1.5f, u"10 2", 10000, 2000},
    };
    // Each count after the first adds grow_by seconds to both sides. With a count of 3 and 1.5,
    // start 10 and duration 2 become 7 and 8. A start of 1 stops at 0, yet the duration still
    // grows to the full 8. Counts 0 and 1 change nothing.
    for (const Case& c : cases) {
        TMediaParseRec markers = Markers(u"", u"");
        markers.grow_by = c.grow_by;
        const TMediaTimes t = ReadMediaTimes(c.text, markers, false, c.grow_count);
        EXPECT_EQ(t.start, c.start) << c.grow_count << " " << Utf16ToUtf8(c.text);
        EXPECT_EQ(t.duration, c.duration) << c.grow_count << " " << Utf16ToUtf8(c.text);
    }
}

TEST(ReadMediaSeconds, TakesTheFirstRunOfDigitsAndOneDecimalPoint) {
    struct Case {
        const char16_t* text;
        bool ok;
        std::int64_t ms;
    } const cases[] = {
        {u" 7,25 DU 2", true, 7250}, {u"1.2.3", true, 1200}, {u".5s", true, 500},
        {u"x", false, -1},           {u"0,0005", true, 1},   {u"2", true, 2000},
    };
    for (const Case& c : cases) {
        // Begins at -1 to show that a text without digits leaves the value untouched. Half a
        // millisecond, from 0,0005, rounds up to 1, and a second point ends the number, so 1.2.3
        // reads as 1.2.
        std::int64_t ms = -1;
        EXPECT_EQ(ReadMediaSeconds(c.text, ms), c.ok) << Utf16ToUtf8(c.text);
        EXPECT_EQ(ms, c.ms) << Utf16ToUtf8(c.text);
    }
}

// Each part is compared as a number: 2.0.10 passes where comparing letters would put it below
// 2.0.4. Words after the number are ignored, but a text that starts with a word fails, as does a
// lone 2.
TEST(VlcVersionAtLeast, ComparesDottedNumbersAsNumbers) {
    struct Case {
        const char16_t* version;
        bool ok;
    } const cases[] = {
        {u"2.0.10", true},
        {u"2.0.4", true},
        {u"2.0.3", false},
        {u"1.9.9", false},
        {u"3.0.18 Vetinari", true},
        {u"10.0", true},
        {u"2.1", true},
        {u"2", false},
        {u"", false},
        {u"Vetinari 3.0", false},
        {u"2.0.4-git", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VlcVersionAtLeast(c.version, kLowestVlcVersion), c.ok) << Utf16ToUtf8(c.version);
}

TEST(LookupTableValue, FindsTheLineOfTheNameIgnoringCaseAndBlanks) {
    const UnicodeString table = u"clip0=/m/z.wav\r\n  CLIP1 = /m/a.wav 4 1\r\nclip2=/m/b.wav\nbroken line\n";
    // The name is matched without its blanks, but the value is returned as it stands after the
    // equals sign, here with its leading blank and without the line's ending.
    EXPECT_EQ(LookupTableValue(table, u"clip1"), u" /m/a.wav 4 1");
    EXPECT_EQ(LookupTableValue(table, u" clip2 "), u"/m/b.wav");
    EXPECT_EQ(LookupTableValue(table, u"clip3"), u"");
    EXPECT_EQ(LookupTableValue(table, u"broken line"), u"");
}

TEST(MediaLabels, ShowThePositionAndTheRate) {
    // 3723 seconds are 1 hour, 2 minutes and 3 seconds; the remaining 400 milliseconds are
    // dropped.
    EXPECT_EQ(MediaPositionText(3723400), u"01:02:03\r\n(3723 s)");
    EXPECT_EQ(MediaPositionText(0), u"00:00:00\r\n(0 s)");
    // The normal rate needs no label, so 100 gives an empty text.
    EXPECT_EQ(MediaRateText(100), u"");
    EXPECT_EQ(MediaRateText(90), u"90%");
}

// Runs the whole path from stored markers to a media file on disk. Texts lie in folder c and other
// media in folder m, so a neighbour of the text can be told from a file named elsewhere. Results
// come back in the returned record and also in shared buffers.
class ParseMediaMarkersTest : public test_support::MenuRecordFixture {
protected:
    void SetUp() override {
        MenuRecordFixture::SetUp();
        folder_ = TempFolder() + "/media_markers";
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ + "/c");
        std::filesystem::create_directories(folder_ + "/m");
    }
    void TearDown() override {
        std::filesystem::remove_all(folder_);
        MenuRecordFixture::TearDown();
    }
    UnicodeString Path(const std::string& name) const { return Utf8ToUtf16(folder_ + "/" + name); }
    // The bytes do not matter to these tests: files are accepted by name and kind, so the same
    // four letters serve as wav and mp3.
    UnicodeString Made(const std::string& name, const std::string& bytes = "RIFF") const {
        test_support::WriteFileWhole(folder_ + "/" + name, bytes);
        return Path(name);
    }
    // Puts the markers where ParseMediaMarkers reads them. The record is taken by value, so the
    // caller can change its own copy and store it again.
    static void Store(TMediaParseRec markers, TMediaFileLocation method,
                      const char16_t* start_of_filename = u"") {
        markers.filename_location_method = method;
        SetFixedWideText(markers.start_of_filename, start_of_filename);
        SetMediaMarkers(markers);
    }
    // Reads the pair left by the last parse: n1 is the start and n2 the duration, both in
    // milliseconds.
    static T2Int64 Times() {
        T2Int64 pair{};
        GetTemp2Int64(pair);
        return pair;
    }
    std::string folder_;
};

TEST_F(ParseMediaMarkersTest, ByTheTextsNameTakesTheFirstExtensionPresent) {
    Store(Markers(u"ST", u"DU"), tmf_MediaFilename_BasedOn_Textfilename);
    // Only the second extension in the list exists, so the search must go on past .wav. On success
    // w holds the media file and b is 1.
    const UnicodeString mp3 = Made("c/talk.mp3");
    const TStringIntAndBoolean r = ParseMediaMarkers(u"talk.mp3 ST 3 DU 1", Path("c/talk.txt"));
    EXPECT_EQ(r.w, mp3);
    EXPECT_EQ(r.b, 1);
    EXPECT_EQ(UnicodeString(GetTempURL()), mp3);
    EXPECT_EQ(UnicodeString(GetMyTempFilename()), Path("c/talk.txt"));
    EXPECT_EQ(Times().n1, 3000);
    EXPECT_EQ(Times().n2, 1000);

    const TStringIntAndBoolean none = ParseMediaMarkers(u"x", Path("c/other.txt"));
    EXPECT_EQ(none.w, u"no file with a defined media file extension found");
    EXPECT_EQ(none.b, 0);
    // A failed parse puts its message in w and leaves the media name from the earlier success in
    // the buffer.
    EXPECT_EQ(UnicodeString(GetTempURL()), mp3);
}

TEST_F(ParseMediaMarkersTest, InTheTagByMarkerSameFileOrNamedFile) {
    Store(Markers(u"ST", u"DU"), tmf_MediaFilename_in_Tag, u"MEDIA:");
    const UnicodeString wav = Made("c/talk.wav");
    // $SAME_FILE stands for the text's own path with a media extension. The tag has no numbers, so
    // the start is 0 and the duration the default.
    TStringIntAndBoolean r = ParseMediaMarkers(u"MEDIA:$SAME_FILE", Path("c/talk.txt"));
    EXPECT_EQ(r.w, wav);
    EXPECT_EQ(r.b, 1);
    EXPECT_EQ(Times().n1, 0);
    EXPECT_EQ(Times().n2, 5000);

    r = ParseMediaMarkers(u"no marker", Path("c/talk.txt"));
    EXPECT_EQ(r.w, u"MEDIA: not found in \"no marker\"");
    EXPECT_EQ(r.i, 0);
    EXPECT_EQ(r.b, 0);

    // The marker and $same_file are found in any case. The message names the last extension tried,
    // .mp3.
    r = ParseMediaMarkers(u"<media:$same_file ST 2>", Path("c/missing.txt"));
    EXPECT_EQ(r.w, u"Couldn't find file called " + Path("c/missing.mp3"));
    EXPECT_EQ(r.b, 0);

    // The name contains a blank, so a blank alone must not end it; the times are read from what
    // follows.
    const UnicodeString named = Made("m/clip one.wav");
    r = ParseMediaMarkers(u"MEDIA: " + named + u" ST 1,5 DU 2", Path("c/talk.txt"));
    EXPECT_EQ(r.w, named);
    EXPECT_EQ(Times().n1, 1500);
    EXPECT_EQ(Times().n2, 2000);

    // A relative name is the text's neighbour.
    r = ParseMediaMarkers(u"MEDIA:talk.wav 4", Path("c/talk.txt"));
    EXPECT_EQ(r.w, wav);
    EXPECT_EQ(Times().n1, 4000);

    Store(Markers(u"ST", u"DU"), tmf_MediaFilename_in_Tag, u"");
    r = ParseMediaMarkers(u"MEDIA:talk.wav", Path("c/talk.txt"));
    EXPECT_EQ(r.w, u"start of media filename undefined");
    // An empty marker has a message and a number of its own, unlike a marker that is set but not
    // found, which gives 0 in i.
    EXPECT_EQ(r.i, 6470);
}

TEST_F(ParseMediaMarkersTest, ANameThatIsNoRegularMediaFileIsRefused) {
    Store(Markers(u"ST", u"DU"), tmf_MediaFilename_in_Tag, u"MEDIA:");
    Made("c/notes.txt");
    // The folder and the pipe have a media extension and do exist, so the name alone must not be
    // enough. Opening a pipe that has no writer would also wait. Web and file addresses are
    // refused as well.
    std::filesystem::create_directories(folder_ + "/c/folder.wav");
    ASSERT_EQ(mkfifo((folder_ + "/c/pipe.wav").c_str(), 0600), 0);
    for (const UnicodeString& name :
         std::initializer_list<UnicodeString>{Path("c/folder.wav"), Path("c/pipe.wav"), Path("c/absent.wav"),
                                              u"http://example.org/a.wav", u"file:///etc/a.wav"}) {
        const TStringIntAndBoolean r = ParseMediaMarkers(u"MEDIA:" + name, Path("c/talk.txt"));
        EXPECT_EQ(r.b, 0) << Utf16ToUtf8(name);
    }
    TMediaParseRec markers = Markers(u"", u"");
    // Here the file is a regular one but its extension is not in the list; the next check shows
    // that the extension's case does not matter.
    EXPECT_FALSE(AcceptableMediaFile(Path("c/notes.txt"), markers));
    EXPECT_TRUE(AcceptableMediaFile(Made("c/LOUD.WAV"), markers));
}

TEST_F(ParseMediaMarkersTest, ALookupTableGivesTheFileAndItsTimes) {
    const UnicodeString wav = Made("m/a.wav");
    // Each line gives a name, then the file, start and duration. The numbers are read in that
    // order, although the stored markers ST and DU do not occur in the line.
    const UnicodeString table =
        Made("m/table.txt", "clip0=nothing\nclip1=" + Utf16ToUtf8(wav) + " 4 1\nclip2=b.wav 2 3\n");
    TMediaParseRec markers = Markers(u"ST", u"DU");
    SetFixedWideText(markers.file_containing_lookup_table, table);
    Store(markers, tmf_via_LookupTable);
    TStringIntAndBoolean r = ParseMediaMarkers(u"clip1", Path("c/talk.txt"));
    EXPECT_EQ(r.w, wav);
    EXPECT_EQ(r.b, 1);
    EXPECT_EQ(Times().n1, 4000);
    EXPECT_EQ(Times().n2, 1000);

    // A bare name is in the table's folder.
    const UnicodeString b = Made("m/b.wav");
    r = ParseMediaMarkers(u" clip2 ", Path("c/talk.txt"));
    EXPECT_EQ(r.w, b);

    // An entry whose value is no media file and a name without a line give the same message and
    // number. A table that cannot be found gives that number too.
    for (const char16_t* prompt : {u"clip0", u"clip9"}) {
        r = ParseMediaMarkers(prompt, Path("c/talk.txt"));
        EXPECT_EQ(r.w, u"lookup table not found");
        EXPECT_EQ(r.i, 6472);
        EXPECT_EQ(r.b, 0);
    }
    SetFixedWideText(markers.file_containing_lookup_table, Path("m/none.txt"));
    Store(markers, tmf_via_LookupTable);
    EXPECT_EQ(ParseMediaMarkers(u"clip1", Path("c/talk.txt")).i, 6472);
}

} // namespace
} // namespace kn

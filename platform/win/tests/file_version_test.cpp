/*
 * Checks the reader that finds a program's version in an ELF note, on files built in memory and on
 * real ones. Put writes little-endian numbers, Note and Parts build a note from them, and Elf
 * wraps notes in a minimal 32-bit or 64-bit file that reaches them through a section or a program
 * table. The damaged files are made by patching single fields of a good one, so their offsets
 * depend on the layout Elf produces.
 */
#include "platform/testing/temp_file_fixture.h"
#include "platform/win/file_version.h"

#include <gtest/gtest.h>
#include <string>

namespace kn {
namespace {

// Grows the string with zeros when the value ends past it, then writes the lowest byte first,
// whatever the byte order of the machine.
template <typename T> void Put(std::string& b, size_t at, T v) {
    if (b.size() < at + sizeof(T))
        b.resize(at + sizeof(T), '\0');
    for (size_t i = 0; i < sizeof(T); ++i)
        b[at + i] = static_cast<char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF);
}

// A note is three 32-bit words (name size, descriptor size, type), then the name and the
// descriptor, each padded to four bytes. The size words hold the unpadded lengths. For kOurs the
// name takes bytes 12 to 19, the descriptor 20 to 27, and the note is 28 bytes long.
std::string Note(const std::string& name, uint32_t type, const std::string& desc) {
    std::string n;
    Put<uint32_t>(n, 0, uint32_t(name.size()));
    Put<uint32_t>(n, 4, uint32_t(desc.size()));
    Put<uint32_t>(n, 8, type);
    n += name;
    // Rounds up to a multiple of four: "GNU" ends at 15 and is padded to 16, while 20 stays 20.
    n.resize((n.size() + 3) / 4 * 4, '\0');
    n += desc;
    n.resize((n.size() + 3) / 4 * 4, '\0');
    return n;
}

std::string Parts(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    std::string s;
    Put(s, 0, a);
    Put(s, 2, b);
    Put(s, 4, c);
    Put(s, 6, d);
    return s;
}

// The length 8 takes in the literal's closing NUL, which the name size of an ELF note counts.
const std::string kOurs = Note(std::string("Korvane", 8), 1, Parts(8, 1, 3, 4));

// A little ELF file: its header, then the notes, then either a section
// table (a null section and a note section) or a program table with one
// note segment.
std::string Elf(bool wide, const std::string& notes, bool segments = false) {
    const size_t header = wide ? 64 : 52;
    std::string b(header, '\0');
    b[0] = 0x7F;
    b[1] = 'E';
    b[2] = 'L';
    b[3] = 'F';
    // Byte 4 gives the width, 2 for 64-bit and 1 for 32-bit, and byte 5 set to 1 means
    // little-endian.
    b[4] = wide ? 2 : 1;
    b[5] = 1;
    b += notes;
    // The table starts on a multiple of eight. With kOurs in a wide file the notes end at 64 + 28
    // = 92, so the table begins at 96.
    b.resize((b.size() + 7) / 8 * 8, '\0');
    const size_t table = b.size();
    // Offsets and sizes take eight bytes in a wide file and four in a narrow one, which is also
    // why the field positions below differ.
    const auto word = [&](size_t at, uint64_t v) {
        if (wide)
            Put<uint64_t>(b, at, v);
        else
            Put<uint32_t>(b, at, uint32_t(v));
    };
    if (segments) {
        const uint16_t entry = wide ? 56 : 32;
        word(wide ? 0x20 : 0x1C, table);
        Put<uint16_t>(b, wide ? 0x36 : 0x2A, entry);
        Put<uint16_t>(b, wide ? 0x38 : 0x2C, 1);
        b.resize(table + entry, '\0');
        // Type 4 is PT_NOTE. The segment's offset, its size in the file and its alignment follow.
        Put<uint32_t>(b, table, 4);
        word(table + (wide ? 0x08 : 0x04), header);
        word(table + (wide ? 0x20 : 0x10), notes.size());
        word(table + (wide ? 0x30 : 0x1C), 4);
    } else {
        const uint16_t entry = wide ? 64 : 40;
        word(wide ? 0x28 : 0x20, table);
        Put<uint16_t>(b, wide ? 0x3A : 0x2E, entry);
        Put<uint16_t>(b, wide ? 0x3C : 0x30, 2);
        b.resize(table + 2 * entry, '\0');
        // Entry 0 is the null section and stays all zeros; the note section is entry 1.
        const size_t s = table + entry;
        // Type 7 is SHT_NOTE.
        Put<uint32_t>(b, s + 4, 7);
        word(s + (wide ? 0x18 : 0x10), header);
        word(s + (wide ? 0x20 : 0x14), notes.size());
        word(s + (wide ? 0x30 : 0x20), 4);
    }
    return b;
}

std::string Show(const TFileVersionParts& p) {
    return std::to_string(p.major) + "." + std::to_string(p.minor) + "." + std::to_string(p.release) + "." +
           std::to_string(p.build);
}

TEST(FileVersionNote, FoundAmongOtherNotesInSectionsOrSegmentsOfBothWidths) {
    // Neither of these may be taken for the version: the first has another name, the second the
    // right name but type 2. Standing in front of kOurs, they also make the reader step over
    // padded notes correctly.
    const std::string other =
        Note("GNU", 3, std::string(20, 'x')) + Note(std::string("Korvane", 8), 2, "abcd");
    for (const bool wide : {true, false})
        for (const bool segments : {false, true}) {
            TFileVersionParts parts;
            ASSERT_TRUE(ReadVersionNoteFromBytes(Elf(wide, other + kOurs, segments), parts))
                << wide << segments;
            EXPECT_EQ(Show(parts), "8.1.3.4") << wide << segments;
        }
}

TEST(FileVersionNote, DamagedOrForeignFilesHaveNoVersionAndChangeNothing) {
    const std::string good = Elf(true, kOurs);
    std::string big_endian = good;
    big_endian[5] = 2;
    std::string huge_table = good;
    // The section count becomes 65535, which at 64 bytes an entry is about 4 MB of table in a file
    // of a few hundred bytes.
    Put<uint16_t>(huge_table, 0x3C, 0xFFFF);
    std::string far_section = good;
    Put<uint64_t>(far_section, 0x28, uint64_t(1) << 62);
    std::string long_note = good;
    // The notes start right after the 64-byte header, and the descriptor size is their second
    // word. It is so large that 32-bit sums wrap: 0xFFFFFFF0 + 20 gives 4, which would look like a
    // note that fits.
    Put<uint32_t>(long_note, 64 + 4, 0xFFFFFFF0); // the descriptor size
    std::string note_past_file = good;
    // The note section's entry is the last 64 bytes of the file, and its size field lies 0x20 into
    // it.
    Put<uint64_t>(note_past_file, good.size() - 64 + 0x20, 1 << 20); // the section's size
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"text", "just some text, not a program\n"},
        {"empty", ""},
        {"only the magic", "\x7F"
                           "ELF"},
        {"a cut header", good.substr(0, 40)},
        {"a cut file", good.substr(0, good.size() - 8)},
        {"big-endian", big_endian},
        {"a section count past the end", huge_table},
        {"a table offset past the end", far_section},
        {"a note longer than its section", long_note},
        {"a section longer than the file", note_past_file},
        {"another name", Elf(true, Note(std::string("Korvanf", 8), 1, Parts(1, 2, 3, 4)))},
        {"a short descriptor", Elf(true, Note(std::string("Korvane", 8), 1, "abcd"))},
    };
    for (const auto& c : cases) {
        // The preset values show that a failed read leaves the caller's parts untouched.
        TFileVersionParts parts{1, 2, 3, 4};
        EXPECT_FALSE(ReadVersionNoteFromBytes(c.bytes, parts)) << c.what;
        EXPECT_EQ(Show(parts), "1.2.3.4") << c.what;
    }
}

class FileVersionFiles : public TempFileFixture {
protected:
    FileVersionFiles() : TempFileFixture(u"file_version") {}
};

TEST_F(FileVersionFiles, TheSuitesOwnProgramsCarryTheProjectVersion) {
    TFileVersionParts parts;
    // This link leads to the running test program, so the build must put the version note into it,
    // and the number expected below has to change with the project's version.
    ASSERT_TRUE(ReadFileVersionNote(u"/proc/self/exe", parts));
    EXPECT_EQ(Show(parts), "8.0.0.0");

    Write(u"copy.bin", Elf(false, kOurs, true));
    ASSERT_TRUE(ReadFileVersionNote(Path(u"copy.bin"), parts));
    EXPECT_EQ(Show(parts), "8.1.3.4");

    Write(u"notes.txt", "no version here");
    parts = {};
    EXPECT_FALSE(ReadFileVersionNote(Path(u"notes.txt"), parts));
    EXPECT_FALSE(ReadFileVersionNote(Path(u"absent"), parts));
    EXPECT_FALSE(ReadFileVersionNote(Path(u""), parts)) << "a folder";
    EXPECT_EQ(Show(parts), "0.0.0.0");
}

} // namespace
} // namespace kn

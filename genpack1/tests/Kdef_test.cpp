/*
 * Checks how list types, tools and file extensions map to each other and how saved files are
 * recognised by their content. The file tests build headers and zip archives byte by byte, write
 * them into a folder of their own and hand the recognisers a record with the file name; the
 * recognisers answer and also set the record's list type. Some of them depend on the global
 * current tool, which CurrentToolGuard sets for the length of a test. The layouts are written out
 * here independently of the tested code, so a changed byte in the saved format is noticed.
 */
#include "genpack1/Kdef.h"
#include "genpack1/logging_utilities.h"
#include "platform/rtl/classes.h"
#include "platform/win/instance.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace kn {
namespace kdef_test {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Sets the global current tool and puts the former one back when the scope ends, also when an
// ASSERT leaves the test early. Otherwise the setting would leak into later tests in the same
// process.
class CurrentToolGuard {
public:
    explicit CurrentToolGuard(tool_type tool) : saved_(current_tool_var) { current_tool_var = tool; }
    ~CurrentToolGuard() { current_tool_var = saved_; }

private:
    tool_type saved_;
};

// A folder of its own for each test's files.
class KdefFiles : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(TempFolder()) / testing::UnitTest::GetInstance()->current_test_info()->name();
        // An interrupted run may have left files behind, so the folder is emptied before use as
        // well as after it.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    TKN_MainFile_rec Write(const std::string& name, const Bytes& bytes) {
        const fs::path path = folder_ / name;
        // The stream is a temporary and is destroyed at the end of this statement, so the data is
        // flushed and the file closed before a recogniser opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        TKN_MainFile_rec rec;
        rec.filename = Utf8ToUtf16(path.string());
        return rec;
    }

    fs::path folder_;
};

Bytes Le32(std::uint32_t v) {
    // The low byte comes first whatever the machine's own order is: 37 becomes 25 00 00 00 in hex.
    return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A header signed `signature` naming `text`, followed by `tail` more bytes.
Bytes Header(std::int32_t signature, const std::string& text, std::size_t tail) {
    // The signature takes bytes 0 to 3, zeros fill 4 to 15, byte 16 holds the text length and up
    // to 40 characters follow, 57 bytes in total. For "Word List32" byte 16 is 11 and the text
    // ends at byte 27. A text longer than 40 would run into the tail or be cut by the last resize.
    Bytes b = Le32(signature);
    b.resize(16, 0);
    b.push_back(std::uint8_t(text.size()));
    b.insert(b.end(), text.begin(), text.end());
    b.resize(57 + tail, 0);
    return b;
}

TCheckSignature SignatureNaming(const std::string& text) {
    TCheckSignature sig{};
    // The text is stored with its length in front and no terminating zero. Nothing checks the size
    // here, so the text must have at most 40 characters.
    sig.type_of_data[0] = std::uint8_t(text.size());
    std::memcpy(sig.type_of_data + 1, text.data(), text.size());
    return sig;
}

TEST(KdefListTypes, TextsSignaturesExtensionsAndOwners) {
    // The owner is asked for below, and rows such as lt_notes expect tt_file_viewer, the very tool
    // set here. Changing this line means looking at those rows again.
    const CurrentToolGuard tool(tt_file_viewer);
    const struct {
        TKorvaneList lt;
        const char16_t* shown;
        const char16_t* signature;
        const char16_t* ext;
        tool_type owner;
    } cases[] = {
        {lt_word_list, u"Word list", u"Word List", u".lst", tt_devodore},
        {lt_KWDB_timeline_list, u"KWDB Timeline List", u"KWDB TimelineList", u".kdb_tl", tt_zuruvizo},
        {lt_conc_timeline_list, u"zudedevance Timeline List", u"Timeline List", u".tml", tt_tindral},
        {lt_aligner_plaintext_list, u"Text List", u" Text List", u".txt", tt_viewer_aligner},
        {lt_none_in_use, u"", u"", u"", tt_shell},
        {lt_notes, u"Notes", u"Notes", u"", tt_file_viewer},
        {lt_source_text, u"source text", u"source text", u"", tt_shell},
        {lt_index_relationship_list, u"Relationships List", u"Mutual Information List", u".mut", tt_devodore},
        {lt_bol7, u"", u"lt_bol7", u"", tt_file_viewer},
        {lt_sorting, u"Sort", u"lt_bol8", u"", tt_shell},
        {static_cast<TKorvaneList>(200), u"", u"", u"", tt_shell}, // a damaged byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ListTypeAsString(c.lt), c.shown) << int(c.lt);
        EXPECT_EQ(ListSignature(c.lt), c.signature) << int(c.lt);
        EXPECT_EQ(DefaultExtFromListType(c.lt), c.ext) << int(c.lt);
        EXPECT_EQ(ToolTypeFromListType(c.lt), c.owner) << int(c.lt);
    }
    EXPECT_EQ(DotlessDefaultExtFromListType(lt_concgram_list), u"base_pairs");
    // Only a dot with something behind it is removed; a lone dot and an extension without one come
    // back unchanged.
    EXPECT_EQ(WithoutDotDefaultExt(u"."), u".");
    EXPECT_EQ(WithoutDotDefaultExt(u"lst"), u"lst");
    EXPECT_EQ(DefaultExtFromToolType(8), u".txt");
    EXPECT_EQ(DefaultExtFromToolType(6), u".dat");
    EXPECT_EQ(DefaultExtFromSaveASFormat(as_Excel_spreadsheet, lt_word_list), u".xlsx");
    EXPECT_EQ(DefaultExtFromSaveASFormat(as_default_for_list, lt_zudedevance_list), u".tdr");
    EXPECT_EQ(progress_show_in_Shell_thresholds[lt_clump_list], 8000);
    // This is the largest signed 32-bit number, a threshold that no 32-bit count can exceed.
    EXPECT_EQ(progress_show_in_Shell_thresholds[lt_sorting], 2147483647);
    EXPECT_TRUE(LemmatisableListTypes.Contains(lT_chargram_pattern_list));
    EXPECT_FALSE(SaveableListTypes.Contains(lt_collocate_list));
}

TEST(KdefListTypes, GridKindsGiveListTypeAndCapTheFirstColumn) {
    EXPECT_EQ(ListTypeFromGridAlternatives(grid_zudedevance), lt_zudedevance_list);
    EXPECT_EQ(ListTypeFromGridAlternatives(grid_KWDB_Timeline), lt_KWDB_timeline_list);
    EXPECT_EQ(ListTypeFromGridAlternatives(grid_none), lt_none_in_use);
    // The wanted width is cut to a limit that depends on the kind of grid: 1000 becomes 576 here
    // and 200 becomes 144 for patterns, while 50 is below its limit and stays.
    EXPECT_EQ(GetMinimumColumn1Width(grid_zudedevance, 1000), 576);
    EXPECT_EQ(GetMinimumColumn1Width(grid_statistics, 50), 50);
    EXPECT_EQ(GetMinimumColumn1Width(grid_patterns, 200), 144);
    EXPECT_EQ(ListTypeToFileDataType(lt_KW_plot_list), graphic_data);
    EXPECT_EQ(ListTypeToFileDataType(lt_source_text), text_data);
    EXPECT_EQ(ListTypeToFileDataType(lt_word_list), kvane_only_data);
}

TEST(KdefRecognisers, SuiteExtensionsInTheirFixedOrder) {
    EXPECT_EQ(KNFileExtensions(),
              u".lst;.pmn;.kdb;.tdr;.ali;.tokens;.mut;.vwr;.base_pairs;.cgr;.types;.base_index_cg");
}

TEST(KdefRecognisers, ListTypeFromExtension) {
    // Capitals make no difference, as .Tdr and .DCL show. Several extensions may lead to one type,
    // and an unknown or empty one gives lt_bol7, not lt_none_in_use.
    const struct {
        const char16_t* ext;
        TKorvaneList lt;
    } cases[] = {
        {u".t", lt_devodore_index_list},
        {u".stats", lt_devodore_index_list},
        {u".base_index", lt_concgram_list},
        {u".Tdr", lt_zudedevance_list},
        {u".XYZ", lt_bol7},
        {u"", lt_bol7},
        {u".DCL", lt_detailed_consistency_list},
        {u".srt", lt_aligner_plaintext_list},
        {u".mut", lt_index_relationship_list},
        {u".lst", lt_word_list},
        {u".txt", lt_aligner_plaintext_list},
        {u".ali", lt_aligner_list},
        {u".pmn", lt_keyword_list},
        {u".kdb", lt_KW_database_list},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListTypeFromFileExt(c.ext), c.lt) << Utf16ToUtf8(c.ext);
}

TEST(KdefRecognisers, ToolFromFileNameOrExtension) {
    // Only the part after the last dot of the file name counts. The dot in the folder name te.xts
    // must not be taken for an extension, and a.b.KDB is judged by .KDB alone. A bare extension is
    // accepted in place of a name.
    const struct {
        const char16_t* name;
        tool_type tool;
    } cases[] = {
        {u"/texts/a.TDR", tt_tindral},
        {u".txt", tt_viewer_aligner},
        {u"/texts/README", tt_no_tool_at_all},
        {u"/te.xts/README", tt_no_tool_at_all},
        {u"x.base_index_cg", tt_KNconcgram},
        {u"a.b.KDB", tt_zuruvizo},
        {u"w.types", tt_devodore},
        {u"g.cgr", tt_Chargrams},
        {u"", tt_no_tool_at_all},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToolTypeFromFileExt(c.name), c.tool) << Utf16ToUtf8(c.name);
}

TEST(KdefSignature, WritesTheHeaderByteForByteAndChecksItOnReading) {
    TMemoryStream stream;
    TCheckSignature sig{};
    ASSERT_TRUE(DiskSignatureISOKForToolAndList(sig, tt_devodore, lt_word_list, stream, writing));
    // This has to be an ASSERT: the comparison below reads 57 bytes straight from the stream's
    // memory and would run past its end if fewer had been written.
    ASSERT_EQ(stream.Size(), 57);
    const Bytes expected = Header(37, "Word List32", 0);
    EXPECT_EQ(
        Bytes(static_cast<std::uint8_t*>(stream.Memory()), static_cast<std::uint8_t*>(stream.Memory()) + 57),
        expected);

    // The header carries the number 37. Tools 0 and 16 both accept it and tool 1 does not, so a
    // signature number does not always single out one tool.
    for (const auto& [tool, accepted] : {std::pair{0, true}, {1, false}, {16, true}}) {
        // Writing and each reading leave the position behind the header, so it has to be set back
        // or the next check would find no data.
        stream.SetPosition(0);
        TCheckSignature read{};
        EXPECT_EQ(DiskSignatureISOKForToolAndList(read, tool, lt_word_list, stream, reading), accepted)
            << tool;
    }
    stream.SetPosition(0);
    TCheckSignature read{};
    // The tool is right this time and only the list type differs, so the text in the header is
    // checked as well as the number.
    EXPECT_FALSE(
        DiskSignatureISOKForToolAndList(read, tt_devodore, lt_detailed_consistency_list, stream, reading));
}

TEST(KdefSignature, KeepsTheCallersFieldsAndByte56) {
    TMemoryStream stream;
    TCheckSignature sig;
    std::memset(&sig, 0, sizeof sig);
    sig.screen_res = -96;
    sig.save_height = 480;
    sig.save_width = 640;
    // The last unit of the text field is byte 16 + 40 = 56 of the header. The text written is much
    // shorter, so the 9 survives only if the rest of the field is left as the caller set it.
    sig.type_of_data[40] = 9;
    ASSERT_TRUE(DiskSignatureISOKForToolAndList(sig, tt_tindral, lt_zudedevance_list, stream, writing));
    const auto* bytes = static_cast<const std::uint8_t*>(stream.Memory());
    // The fields follow each other as signature, resolution, height and width. The resolution is
    // negative and is compared through its unsigned form, which has the same four bytes.
    EXPECT_EQ(Bytes(bytes, bytes + 16), Le32(36) + Le32(std::uint32_t(-96)) + Le32(480) + Le32(640));
    EXPECT_EQ(bytes[56], 9);
}

TEST(KdefSignature, ShortOrDamagedHeadersAreRefusedWithoutRaising) {
    TMemoryStream short_stream;
    const Bytes header = Header(37, "Word List32", 0);
    // One byte less than a full header is enough to be refused.
    short_stream.Write(header.data(), 56);
    short_stream.SetPosition(0);
    TCheckSignature sig{};
    EXPECT_FALSE(DiskSignatureISOKForToolAndList(sig, tt_devodore, lt_word_list, short_stream, reading));

    TMemoryStream long_length;
    Bytes damaged = header;
    damaged[16] = 200; // a length beyond the 40 characters
    long_length.Write(damaged.data(), 57);
    long_length.SetPosition(0);
    EXPECT_FALSE(DiskSignatureISOKForToolAndList(sig, tt_devodore, lt_word_list, long_length, reading));
    EXPECT_EQ(DiskFileType(sig), lt_none_in_use);

    TMemoryStream out;
    // A tool number that is not accepted must be refused before anything is written, so the stream
    // stays empty.
    EXPECT_FALSE(DiskSignatureISOKForToolAndList(sig, 18, lt_word_list, out, writing));
    EXPECT_EQ(out.Size(), 0);
}

TEST(KdefSignature, DiskFileTypeNamesTheListTypeOfTheHeader) {
    const struct {
        const char* text;
        TKorvaneList lt;
    } cases[] = {
        {"KWDB TimelineList32", lt_KWDB_timeline_list},
        {"Word List32", lt_word_list},
        {"lt_bol7", lt_bol7},
        {"lt_bol8", lt_none_in_use}, // only types 0 to 41 are compared
        {"Prominor Database (v. 2)32", lt_KW_database_list},
        {"word list32", lt_none_in_use},
        {"", lt_none_in_use},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DiskFileType(SignatureNaming(c.text)), c.lt) << c.text;
}

// no comment
TEST_F(KdefFiles, WhichToolFindsTheLowestToolOfTheSignatureNumber) {
    const struct {
        Bytes bytes;
        tool_type tool;
        TKorvaneList lt;
    } cases[] = {
        {Header(38, "Viewer List32", 1), tt_viewer_aligner, lt_viewer_list},
        {Header(36, "Zudedevance32", 1), tt_tindral, lt_zudedevance_list},
        {Header(37, "Word List32", 1), tt_devodore, lt_word_list},
        {Header(789, "Word List32", 1), tt_no_tool_at_all, lt_word_list},
        {Header(38, "Viewer List32", 0), tt_no_tool_at_all, lt_none_in_use}, // 57 bytes only
    };
    int n = 0;
    for (const auto& c : cases) {
        // The counter is raised here, so the number printed on a failure is one higher than the
        // one in the file name: a failure of f0 is reported as 1.
        TKN_MainFile_rec rec = Write("f" + std::to_string(n++), c.bytes);
        EXPECT_EQ(WhichToolsKorvane32BitFile(rec), c.tool) << n;
        EXPECT_EQ(rec.ListType, c.lt) << n;
    }
    TKN_MainFile_rec missing;
    missing.filename = Utf8ToUtf16((folder_ / "missing").string());
    EXPECT_EQ(WhichToolsKorvane32BitFile(missing), tt_no_tool_at_all);
}

TEST_F(KdefFiles, EarlierVersionsOfTheCurrentToolAreRecognised) {
    // Numbers one or two below the tool's own 37 count as earlier versions; 34 is too old and 38
    // too high. The number 37 itself is no earlier version, but its list type is filled in all the
    // same.
    const CurrentToolGuard tool(tt_devodore); // signature 37
    const struct {
        std::int32_t signature;
        std::size_t tail;
        bool was;
        TKorvaneList lt;
    } cases[] = {
        {36, 1, true, lt_word_list},    {35, 1, true, lt_word_list},    {37, 1, false, lt_word_list},
        {34, 1, false, lt_none_in_use}, {38, 1, false, lt_none_in_use}, {36, 0, false, lt_none_in_use},
    };
    int n = 0;
    for (const auto& c : cases) {
        TKN_MainFile_rec rec = Write("f" + std::to_string(n++), Header(c.signature, "Word List32", c.tail));
        // A value that no row expects is put in first, so that lt_none_in_use afterwards shows
        // that the recogniser reset the field and did not just leave it alone.
        rec.ListType = lt_sorting;
        EXPECT_EQ(WasAKorvane32BitFile(rec), c.was) << c.signature << " tail " << c.tail;
        EXPECT_EQ(rec.ListType, c.lt) << c.signature << " tail " << c.tail;
    }
}

TEST_F(KdefFiles, CurrentToolsOwnFilesAreRecognised) {
    const CurrentToolGuard tool(tt_tindral); // signature 36
    TKN_MainFile_rec own = Write("own.tdr", Header(36, "Zudedevance32", 10));
    EXPECT_TRUE(IsAKorvane32BitFile(own));
    EXPECT_EQ(own.ListType, lt_zudedevance_list);
    // The number alone makes the file the tool's own. A text that names no known list only leaves
    // the list type at lt_none_in_use.
    TKN_MainFile_rec unnamed = Write("unnamed.tdr", Header(36, "nothing known", 10));
    EXPECT_TRUE(IsAKorvane32BitFile(unnamed));
    EXPECT_EQ(unnamed.ListType, lt_none_in_use);
    TKN_MainFile_rec other = Write("other.lst", Header(37, "Word List32", 10));
    EXPECT_FALSE(IsAKorvane32BitFile(other));
    EXPECT_TRUE(IsAKorvane32BitFileForTool(other, tt_devodore));
    TKN_MainFile_rec exact = Write("exact.tdr", Header(36, "Zudedevance32", 0));
    EXPECT_FALSE(IsAKorvane32BitFile(exact));
}

Bytes OldFile(const Bytes& start, std::size_t size) {
    Bytes b = start;
    // The resize pads with zeros or cuts, so the size is exact either way, which the 41 and 42
    // byte cases depend on.
    b.resize(size, 0);
    return b;
}

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

TEST_F(KdefFiles, FirstGenerationHeadersAreRecognised) {
    // The first byte gives the length of the name, 0x0B = 11 for "Word Lister", and a zero byte
    // may stand between the two. With 0x0D only 13 characters are read and XYZ is ignored; with
    // 0x0E a padding zero joins the name and it no longer matches. The file needs at least 42
    // bytes.
    const struct {
        Bytes start;
        std::size_t size;
        bool old;
        TKorvaneList lt;
    } cases[] = {
        {Bytes{0x0B} + Text("Word Lister"), 42, true, lt_word_list},
        {Bytes{0x0B} + Text("Word Lister"), 41, false, lt_none_in_use},
        {Bytes{0x0C, 0x00} + Text("Zudedevancer"), 60, true, lt_zudedevance_list},
        {Bytes{0x0D} + Text("Key Word ListXYZ"), 60, true, lt_keyword_list}, // cut to its length
        {Bytes{0x0E} + Text("Key Word List"), 60, false, lt_none_in_use},    // padded past it
        {Bytes{0x0A} + Text(" Text List"), 60, true, lt_aligner_plaintext_list},
        {Bytes{0x00, 0x41, 0x00, 0x42}, 60, false, lt_none_in_use}, // e.g. UTF-16BE text
        {Bytes{0x0B} + Text("word lister"), 60, false, lt_none_in_use},
    };
    int n = 0;
    for (const auto& c : cases) {
        TKN_MainFile_rec rec = Write("f" + std::to_string(n++), OldFile(c.start, c.size));
        rec.ListType = lt_sorting;
        EXPECT_EQ(IsAnOldKorvaneFile(rec), c.old) << n;
        EXPECT_EQ(rec.ListType, c.lt) << n;
    }
}

// CRC-32 of the zip format.
std::uint32_t Crc32(const std::string& data) {
    std::uint32_t crc = 0xFFFFFFFF;
    // The characters are taken as unsigned, since a negative char would be widened with ones and
    // spoil the upper bits of the sum.
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

Bytes Le16(std::uint16_t v) {
    return {std::uint8_t(v), std::uint8_t(v >> 8)};
}

// A zip archive of stored members with an archive comment.
Bytes Zip(const std::vector<std::pair<std::string, std::string>>& members, const std::string& comment) {
    Bytes out, directory;
    for (const auto& [name, data] : members) {
        const std::uint32_t offset = std::uint32_t(out.size());
        // The local header and the directory entry share these fields, so they are built once and
        // cannot disagree. The members are stored uncompressed, which is why both sizes are the
        // same. The date 0x21 is 1 * 32 + 1, month 1 and day 1, as a zero would name no valid day.
        const Bytes common = Le16(20) + Le16(0) + Le16(0) + Le16(0) + Le16(0x21) + Le32(Crc32(data)) +
                             Le32(std::uint32_t(data.size())) + Le32(std::uint32_t(data.size())) +
                             Le16(std::uint16_t(name.size())) + Le16(0);
        out = out + Le32(0x04034b50) + common;
        out = out + Text(name) + Text(data);
        directory = directory + Le32(0x02014b50) + Le16(20);
        directory = directory + common;
        directory = directory + Le16(0) + Le16(0) + Le16(0) + Le32(0) + Le32(offset) + Text(name);
    }
    // The offset has to be taken before the directory is appended, because it must point to the
    // directory's first byte.
    const std::uint32_t directory_offset = std::uint32_t(out.size());
    out = out + directory;
    out = out + Le32(0x06054b50) + Le16(0) + Le16(0) + Le16(std::uint16_t(members.size())) +
          Le16(std::uint16_t(members.size())) + Le32(std::uint32_t(directory.size())) +
          Le32(directory_offset) + Le16(std::uint16_t(comment.size()));
    out = out + Text(comment);
    return out;
}

TEST_F(KdefFiles, BatchZipOutputIsRecognisedByItsComment) {
    const std::vector<std::pair<std::string, std::string>> three = {
        {"a.lst", "1"}, {"b.lst", "22"}, {"c.lst", "333"}};
    // The comment has to match in its capitals and end in a known extension, and the archive needs
    // at least one member. The number expected is the count of members, 3 for the first row.
    const struct {
        Bytes zip;
        bool batch;
        TKorvaneList lt;
        std::int32_t number;
    } cases[] = {
        {Zip(three, "Kvane Batch file .lst"), true, lt_word_list, 3},
        {Zip({{"x.tdr", "x"}}, "Kvane Batch file .tdr"), true, lt_zudedevance_list, 1},
        {Zip(three, "Kvane Batch file "), false, lt_none_in_use, 0},
        {Zip(three, "Kvane Batch file .xyz"), false, lt_none_in_use, 0},
        {Zip(three, "kvane batch file .lst"), false, lt_none_in_use, 0},
        {Zip({}, "Kvane Batch file .lst"), false, lt_none_in_use, 0},
        {Zip(three, ""), false, lt_none_in_use, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        TKN_MainFile_rec rec = Write("f" + std::to_string(n++) + ".zip", c.zip);
        rec.ListType = lt_sorting;
        // The 99 shows that a refused file gets its count set back to 0.
        rec.Number_within_Zipfile = 99;
        EXPECT_EQ(IsABatchZipFileForListType(rec), c.batch) << n;
        EXPECT_EQ(rec.ListType, c.lt) << n;
        EXPECT_EQ(rec.Number_within_Zipfile, c.number) << n;
    }
}

// Number of lines in a UTF-16LE log file.
int LogLines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string bytes = s.str();
    int lines = 0;
    // A line end is the four bytes 0D 00 0A 00. Steps of 2 keep to whole UTF-16 units, and the
    // length 4 is given because the text contains zeros that would otherwise end it early.
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 2)
        if (bytes.compare(i, 4, std::string("\r\0\n\0", 4)) == 0)
            ++lines;
    return lines;
}

TEST_F(KdefFiles, ADamagedArchiveIsNotBatchOutputAndLeavesOneLogLine) {
    Bytes truncated = Zip({{"a.lst", "1"}, {"b.lst", "2"}, {"c.lst", "3"}}, "Kvane Batch file .lst");
    // The whole archive has 304 bytes, 108 for the members, 153 for the directory and 43 for the
    // end record with its comment. Half of it, 152, stops inside the directory, so the end record
    // is gone.
    truncated.resize(truncated.size() / 2);
    TKN_MainFile_rec rec = Write("broken.zip", truncated);

    const fs::path log = folder_ / "log.txt";
    const UnicodeString saved_name = GetLogFilename();
    const bool saved_keeping = global_keeping_log;
    SetLogFilename(Utf8ToUtf16(log.string()));
    global_keeping_log = true;
    // The answer is kept in a variable so that the global log settings are put back before
    // anything is checked, and the messages of later tests do not go to this file.
    const bool batch = IsABatchZipFileForListType(rec);
    global_keeping_log = saved_keeping;
    SetLogFilename(saved_name);

    EXPECT_FALSE(batch);
    EXPECT_EQ(rec.ListType, lt_none_in_use);
    EXPECT_EQ(LogLines(log), 1);

    TKN_MainFile_rec missing;
    missing.filename = Utf8ToUtf16((folder_ / "missing.zip").string());
    EXPECT_FALSE(IsABatchZipFileForListType(missing));
}

TEST(KdefColours, NoColourAndRefusedBlackAreNotOK) {
    // The value for no colour is refused even when black is allowed. Black is refused only when
    // the second argument is true, and a value with its top byte set, such as 0xFF000005, is
    // accepted.
    EXPECT_FALSE(IsOKColour(0x1FFFFFFF, false));
    EXPECT_FALSE(IsOKColour(0, true));
    EXPECT_TRUE(IsOKColour(0, false));
    EXPECT_TRUE(IsOKColour(0xFFFFFF, true));
    EXPECT_TRUE(IsOKColour(static_cast<TColor>(0xFF000005), true));
}

} // namespace kdef_test
} // namespace kn

#include "genpack1/Kdef.h"

#include "genpack1/logging_utilities.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"
#include "platform/zip/zip_archive.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>

namespace kn {

// ===========================================================================
// List types, file extensions and the check signature

namespace {

// The owner of lt_notes and lt_bol7: whichever program runs.
constexpr int kCurrentTool = -1;

struct ListTypeRow {
    const char16_t* shown; // "%s" takes "KWDB" or "zudedevance" by the owner
    const char16_t* ext;
    int tool;
};

constexpr ListTypeRow kListTypes[kListTypeCount] = {
    {u"Word list", u".lst", 0},
    {u"Key word list", u".pmn", 2},
    {u"Prominor Database", u".kdb", 2},
    {u"Detailed Consistency Relations List", u".lst", 0},
    {u"Detailed Consistency List", u".lst", 0},
    {u"Collocate List", u".col", 1},
    {u"%s Timeline List", u".kdb_tl", 2},
    {u"", u"", 16},
    {u"", u"", 16},
    {u"", u"", 16},
    {u"Zudedevance list", u".tdr", 1},
    {u"Prominor Plot list", u".kpl", 2},
    {u"Zudedevance Plot list", u".cpl", 1},
    {u"Zudedevance Cluster List", u".ccl", 1},
    {u"Zudedevance Pattern List", u".cpt", 1},
    {u"Associate List", u".ass", 2},
    {u"Clump List", u".clp", 2},
    {u"Filename List", u".fil", 16},
    {u"Link List", u".klk", 2},
    {u"Statistics List", u".lst", 0},
    {u"%s Timeline List", u".tml", 1},
    {u"Aligner List", u".ali", 5},
    {u"Text List", u".txt", 5},
    {u"Voxtal Index List", u".tokens", 0},
    {u"Prominor Cluster list", u"", 2},
    {u"", u"", 16},
    {u"Notes", u"", kCurrentTool},
    {u"source text", u"", 16},
    {u"Relationships List", u".mut", 0},
    {u"Viewer List", u".vwr", 5},
    {u"KNConcgram List", u".base_pairs", 4},
    {u"Markup List", u"", 16},
    {u"Section List", u"", 16},
    {u"Chargram List", u".cgr", 3},
    {u"Chargram Pattern List", u"", 3},
    {u"", u"", 16},
    {u"", u"", 16},
    {u"", u"", 16},
    {u"", u"", 16},
    {u"", u"", 16},
    {u"", u"", 16},
    {u"", u"", kCurrentTool},
    {u"Sort", u"", 16},
};

struct GridRow {
    TKorvaneList list_type;
    std::int32_t cap;
};

constexpr GridRow kGrids[] = {
    {lt_zudedevance_list, 576},
    {lt_zudedevance_cluster_list, 192},
    {lt_zudedevance_plot_list, 192},
    {lt_zudedevance_pattern_list, 144},
    {lt_collocate_list, 144},
    {lt_word_list, 144},
    {lt_word_list, 144},
    {lt_word_list, 144},
    {lt_statistics_list, 96},
    {lt_filename_list, 576},
    {lt_conc_timeline_list, 144},
    {lt_keyword_list, 144},
    {lt_KW_database_list, 144},
    {lt_associate_list, 144},
    {lt_none_in_use, 192},
    {lt_clump_list, 192},
    {lt_KW_plot_list, 192},
    {lt_link_list, 144},
    {lt_viewer_list, 576},
    {lt_aligner_list, 576},
    {lt_none_in_use, 96},
    {lt_index_relationship_list, 144},
    {lt_word_list, 144},
    {lt_none_in_use, 96},
    {lt_chargram_list, 144},
    {lT_chargram_pattern_list, 144},
    {lt_KWDB_timeline_list, 144},
    {lt_none_in_use, 96},
    {lt_none_in_use, 96},
    {lt_none_in_use, 96},
};
static_assert(std::size(kGrids) == grid_none + 1);

// The headers of the suite's first generation of files, by list type; the
// types from 24 on had none.
constexpr std::string_view kOldSignatures[] = {
    "Word Lister",
    "Key Word List",
    "Prominor Database (v. 2)",
    "Simple Consistency List",
    "Detailed Consistency List",
    "Collocate List",
    "Prominor as Voxtal",
    "KWDBase as Voxtal",
    "Associates as Voxtal",
    "Clumps as Voxtal",
    "Zudedevancer",
    "Prominor Plot",
    "Zudedevance Plot",
    "Zudedevance Cluster List",
    "Zudedevance Pattern List",
    "Associate List",
    "Clump List",
    "Filename List",
    "Link List",
    "Statistics List",
    "Ratio Stats List",
    "Aligner List",
    " Text List",
    "Voxtal Index List",
};

constexpr std::string_view kOldDatabaseSignature32 = "Prominor Database (v. 2)32";
constexpr std::u16string_view kBatchZipCommentPrefix = u"Kvane Batch file ";
constexpr int kHeaderSize = static_cast<int>(sizeof(TCheckSignature));
constexpr int kOldHeaderSize = 41;

const ListTypeRow& Row(TKorvaneList list_type) {
    return list_type < kListTypeCount ? kListTypes[list_type] : kListTypes[lt_none_in_use];
}

bool IsToolNumber(int tool) {
    return tool >= 0 && tool <= kHighestToolNumber;
}

UnicodeString Latin1ToUnicode(std::string_view text) {
    UnicodeString result;
    result.reserve(text.size());
    for (unsigned char c : text)
        result += static_cast<char16_t>(c);
    return result;
}

std::string_view TypeOfData(const TCheckSignature& sig) {
    const int length = sig.type_of_data[0] <= kTypeOfDataCapacity ? sig.type_of_data[0] : kTypeOfDataCapacity;
    return {reinterpret_cast<const char*>(sig.type_of_data + 1), static_cast<std::size_t>(length)};
}

// Sets the length and characters only: the bytes behind the text, byte 56
// among them, stay as the caller left them.
void SetTypeOfData(TCheckSignature& sig, std::string_view text) {
    const std::size_t length = std::min<std::size_t>(text.size(), kTypeOfDataCapacity);
    sig.type_of_data[0] = static_cast<std::uint8_t>(length);
    std::memcpy(sig.type_of_data + 1, text.data(), length);
}

// Opens the file and reads its first `size` bytes into `buffer`. False when
// the file is missing, not longer than `min_length` - 1 bytes, or unreadable.
bool ReadFileStart(const UnicodeString& file_name, void* buffer, int size, int min_length) {
    try {
        if (!FileExists(file_name))
            return false;
        TFileStream stream(file_name, fmOpenRead | fmShareDenyNone);
        if (stream.Size() < min_length)
            return false;
        return stream.Read(buffer, size) == size;
    } catch (const std::exception&) {
        return false;
    }
}

bool ReadHeader(const UnicodeString& file_name, TCheckSignature& sig) {
    sig = TCheckSignature{};
    return ReadFileStart(file_name, &sig, kHeaderSize, kHeaderSize + 1);
}

} // namespace

UnicodeString ListTypeAsString(TKorvaneList list_type) {
    const ListTypeRow& row = Row(list_type);
    if (list_type == lt_KWDB_timeline_list || list_type == lt_conc_timeline_list)
        return Format(row.shown, {ToolTypeFromListType(list_type) == tt_zuruvizo ? u"KWDB" : u"zudedevance"});
    return row.shown;
}

UnicodeString ListSignature(TKorvaneList list_type) {
    std::string_view text = list_type < kListTypeCount ? list_signature32[list_type] : std::string_view{};
    if (text.ends_with("32"))
        text.remove_suffix(2);
    return Latin1ToUnicode(text);
}

UnicodeString DefaultExtFromListType(TKorvaneList list_type) {
    return Row(list_type).ext;
}

UnicodeString DotlessDefaultExtFromListType(TKorvaneList list_type) {
    return WithoutDotDefaultExt(DefaultExtFromListType(list_type));
}

UnicodeString WithoutDotDefaultExt(const UnicodeString& ext) {
    if (ext.size() >= 2 && ext[0] == u'.')
        return ext.substr(1);
    return ext;
}

UnicodeString DefaultExtFromToolType(int tool) {
    switch (tool) {
    case tt_devodore:
        return u".lst";
    case tt_tindral:
        return u".tdr";
    case tt_zuruvizo:
        return u".pmn";
    case tt_Chargrams:
        return u".cgr";
    case tt_KNconcgram:
        return u".base_pairs";
    case tt_viewer_aligner:
        return u".vwr";
    case tt_minimal_pairs:
    case tt_file_utilities:
        return u".txt";
    default:
        return u".dat";
    }
}

UnicodeString DefaultExtFromSaveASFormat(TSave_as_format format, TKorvaneList list_type) {
    switch (format) {
    case as_txt:
        return u".txt";
    case as_xml:
        return u".xml";
    case as_Excel_spreadsheet:
        return u".xlsx";
    case as_RTF:
        return u".rtf";
    default:
        return DefaultExtFromListType(list_type);
    }
}

tool_type ToolTypeFromListType(TKorvaneList list_type) {
    const int tool = Row(list_type).tool;
    return tool == kCurrentTool ? current_tool_var : static_cast<tool_type>(tool);
}

TKorvaneList ListTypeFromFileExt(const UnicodeString& ext) {
    const UnicodeString e = LowerCase(ext);
    // Pos of an empty text finds nothing, so an empty extension is unknown.
    if (e == u".dcl")
        return lt_detailed_consistency_list;
    if (e == u".srt")
        return lt_aligner_plaintext_list;
    if (e == u".mut")
        return lt_index_relationship_list;
    if (e == u".lst")
        return lt_word_list;
    if (Pos(e, devodore_index_file_extensions) > 0)
        return lt_devodore_index_list;
    if (Pos(e, concgram_file_extensions) > 0)
        return lt_concgram_list;
    if (e == u".tdr")
        return lt_zudedevance_list;
    if (e == u".cgr")
        return lt_chargram_list;
    if (e == u".pmn")
        return lt_keyword_list;
    if (e == u".kdb")
        return lt_KW_database_list;
    if (e == u".vwr")
        return lt_viewer_list;
    if (e == u".txt")
        return lt_aligner_plaintext_list;
    if (e == u".ali")
        return lt_aligner_list;
    return lt_bol7;
}

tool_type ToolTypeFromFileExt(const UnicodeString& file_name) {
    const UnicodeString e = LowerCase(ExtractFileExt(file_name));
    if (e == u".tdr")
        return tt_tindral;
    if (e == u".base_pairs" || e == u".base_index_cg")
        return tt_KNconcgram;
    if (e == u".pmn" || e == u".kdb")
        return tt_zuruvizo;
    if (e == u".lst" || e == u".tokens" || e == u".types" || e == u".dcl" || e == u".mut")
        return tt_devodore;
    if (e == u".ali" || e == u".txt" || e == u".vwr")
        return tt_viewer_aligner;
    if (e == u".cgr")
        return tt_Chargrams;
    return tt_no_tool_at_all;
}

TKorvaneList ListTypeFromGridAlternatives(TGrid_alternatives grid) {
    return grid <= grid_none ? kGrids[grid].list_type : lt_none_in_use;
}

std::int32_t GetMinimumColumn1Width(TGrid_alternatives grid, std::int32_t width) {
    const std::int32_t cap = grid <= grid_none ? kGrids[grid].cap : kGrids[grid_none].cap;
    return std::min(width, cap);
}

Tfile_Load_data_type ListTypeToFileDataType(TKorvaneList list_type) {
    switch (list_type) {
    case lt_KW_plot_list:
    case lt_zudedevance_plot_list:
        return graphic_data;
    case lt_filename_list:
    case lt_aligner_plaintext_list:
    case lt_notes:
    case lt_source_text:
        return text_data;
    default:
        return kvane_only_data;
    }
}

bool IsLikeDevoDore(TKorvaneList list_type) {
    return list_type == lt_devodore_index_list;
}

bool IsOrIsLikeDevoDore(TKorvaneList list_type) {
    return list_type == lt_word_list || list_type == lt_devodore_index_list;
}

UnicodeString KNFileExtensions() {
    // Types whose extension another type shares or that are not opened by name.
    constexpr TKorvaneList_set skipped = {lt_collocate_list,
                                          lt_KWDB_timeline_list,
                                          lt_KW_plot_list,
                                          lt_zudedevance_plot_list,
                                          lt_zudedevance_cluster_list,
                                          lt_zudedevance_pattern_list,
                                          lt_associate_list,
                                          lt_clump_list,
                                          lt_filename_list,
                                          lt_link_list,
                                          lt_conc_timeline_list,
                                          lt_aligner_plaintext_list,
                                          lt_kw_cluster_list};
    UnicodeString result;
    for (int t = 0; t < kListTypeCount; ++t) {
        const auto list_type = static_cast<TKorvaneList>(t);
        if (skipped.Contains(list_type))
            continue;
        const UnicodeString ext = DefaultExtFromListType(list_type);
        if (ext.size() >= 2 && Pos(ext, result) == 0)
            result += ext + u";";
    }
    return result + u".types;.base_index_cg";
}

bool DiskSignatureISOKForToolAndList(TCheckSignature& sig, int tool, TKorvaneList list_type, TStream& stream,
                                     TWriteOrRead how) {
    if (!IsToolNumber(tool) || list_type >= kListTypeCount)
        return false;
    try {
        if (how == writing) {
            sig.signature = CurrentSignature[tool];
            SetTypeOfData(sig, list_signature32[list_type]);
            return stream.Write(&sig, kHeaderSize) == kHeaderSize;
        }
        if (stream.Read(&sig, kHeaderSize) != kHeaderSize)
            return false;
        return sig.signature == CurrentSignature[tool] && sig.type_of_data[0] <= kTypeOfDataCapacity &&
               TypeOfData(sig) == list_signature32[list_type];
    } catch (const std::exception&) {
        return false;
    }
}

TKorvaneList DiskFileType(const TCheckSignature& sig) {
    if (sig.type_of_data[0] > kTypeOfDataCapacity)
        return lt_none_in_use;
    const std::string_view text = TypeOfData(sig);
    for (int t = 0; t <= lt_bol7; ++t)
        if (text == list_signature32[t])
            return static_cast<TKorvaneList>(t);
    if (text == kOldDatabaseSignature32)
        return lt_KW_database_list;
    return lt_none_in_use;
}

bool IsAKorvane32BitFileForTool(TKN_MainFile_rec& rec, int tool) {
    TCheckSignature sig;
    if (!IsToolNumber(tool) || !ReadHeader(rec.filename, sig) || sig.signature != CurrentSignature[tool])
        return false;
    rec.ListType = DiskFileType(sig);
    return true;
}

bool IsAKorvane32BitFile(TKN_MainFile_rec& rec) {
    return IsAKorvane32BitFileForTool(rec, current_tool_var);
}

bool WasAKorvane32BitFile(TKN_MainFile_rec& rec) {
    rec.ListType = lt_none_in_use;
    TCheckSignature sig;
    if (!IsToolNumber(current_tool_var) || !ReadHeader(rec.filename, sig) || sig.signature < 35)
        return false;
    const std::int32_t current = CurrentSignature[current_tool_var];
    if (sig.signature <= current)
        rec.ListType = DiskFileType(sig);
    return sig.signature < current;
}

tool_type WhichToolsKorvane32BitFile(TKN_MainFile_rec& rec) {
    TCheckSignature sig;
    if (!ReadHeader(rec.filename, sig))
        return tt_no_tool_at_all;
    rec.ListType = DiskFileType(sig);
    for (int tool = 0; tool < tt_no_tool_at_all; ++tool)
        if (CurrentSignature[tool] == sig.signature)
            return static_cast<tool_type>(tool);
    return tt_no_tool_at_all;
}

bool IsAnOldKorvaneFile(TKN_MainFile_rec& rec) {
    rec.ListType = lt_none_in_use;
    std::uint8_t head[kOldHeaderSize];
    if (!ReadFileStart(rec.filename, head, kOldHeaderSize, kOldHeaderSize + 1))
        return false;
    const std::size_t length = head[0];
    const std::size_t start = head[1] == 0 ? 2 : 1;
    std::string text;
    for (std::size_t i = start; i < kOldHeaderSize && head[i] != 0; ++i)
        text += static_cast<char>(head[i]);
    // Cut or padded to the stored length; padding (zeros) matches no header.
    text.resize(length, '\0');
    // An empty text names no list type: the empty slots of the table are
    // placeholders, and a file that merely begins with a zero byte is not one
    // of the suite's.
    if (text.empty())
        return false;
    for (std::size_t t = 0; t < std::size(kOldSignatures); ++t) {
        if (text == kOldSignatures[t]) {
            rec.ListType = static_cast<TKorvaneList>(t);
            return true;
        }
    }
    return false;
}

bool IsABatchZipFileForListType(TKN_MainFile_rec& rec) {
    rec.Number_within_Zipfile = 0;
    rec.ListType = lt_none_in_use;
    TZipArchive zip;
    try {
        zip.Open(rec.filename);
    } catch (const std::exception& e) {
        // A damaged archive is simply not batch output; the file chooser and
        // start-up go on, and the log says why.
        AddToLogFile(u"IsABatchZipFileForListType: cannot open " + rec.filename + u": " +
                     Utf8ToUtf16(e.what()));
        return false;
    }
    const std::int64_t entries = zip.EntryCount();
    const UnicodeString comment = zip.Comment();
    zip.Close();
    if (entries < 1 || comment.size() <= kBatchZipCommentPrefix.size() ||
        !std::u16string_view(comment).starts_with(kBatchZipCommentPrefix))
        return false;
    const std::u16string_view rest = std::u16string_view(comment).substr(kBatchZipCommentPrefix.size());
    for (int t = 0; t < kListTypeCount; ++t) {
        if (rest == DefaultExtFromListType(static_cast<TKorvaneList>(t))) {
            rec.ListType = static_cast<TKorvaneList>(t);
            rec.Number_within_Zipfile = static_cast<std::int32_t>(entries);
            return true;
        }
    }
    return false;
}

bool IsOKColour(TColor colour, bool black_refused) {
    if (colour == clNone)
        return false;
    return !(black_refused && colour == 0);
}

// End of list types, file extensions and the check signature
// ===========================================================================

} // namespace kn

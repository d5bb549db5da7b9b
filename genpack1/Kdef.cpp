/*
 * Maps list types, file extensions, tools and file headers onto one another, and turns settings
 * values into shown texts, menu tag numbers and repaired records. Two tables indexed by
 * enumeration value, one for list types and one for grids, answer many of the lookups. File
 * recognition reads a fixed-size header, compares its signature number with a tool's current one
 * and its type text with the signature table, then puts the outcome in the caller's record. The
 * remaining conversions mostly hold no state, but several lookups depend on current_tool_var, so
 * their answers change with the running program.
 */
#include "genpack1/Kdef.h"

#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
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

// The one list-type name the message catalogue has no entry for.
UnicodeString ProminorDatabaseText() {
    // Wrapped in a function so that the table can hold its address beside those of the catalogue
    // functions.
    return u"Prominor Database";
}

// One row gathers what the lookups need to know about a list type. The name is kept as a function
// and called on each request, so the table itself stays constant while the text is fetched when it
// is wanted.
struct ListTypeRow {
    // The shown name from the message catalogue, null for none; "%s" takes
    // "KWDB" or "zudedevance" by the owner.
    UnicodeString (*shown)();
    // Must not be null, since DefaultExtFromListType builds a string straight from it. A type
    // without an extension has an empty text here.
    const char16_t* ext;
    // A tool number that ToolTypeFromListType casts to tool_type, or kCurrentTool, which it
    // replaces with the running tool.
    int tool;
};

// Indexed directly by TKorvaneList, so the rows must stand in the order of that enumeration. A row
// put in the wrong place would shift name, extension and tool for the types behind it, and the
// compiler would not notice as long as the count fits.
constexpr ListTypeRow kListTypes[kListTypeCount] = {
    {&GeneralRuntime1Const::KNVoxtal, u".lst", 0},
    {&GeneralRuntime1Const::KNKeyVoxtal, u".pmn", 2},
    {&ProminorDatabaseText, u".kdb", 2},
    {&GeneralRuntime1Const::KNDetailedConsistencyRelationsList, u".lst", 0},
    {&GeneralRuntime1Const::KNDetailedConsistencyList, u".lst", 0},
    {&GeneralRuntime1Const::KNCollocateList, u".col", 1},
    {&GeneralRuntime1Const::KNXTimeLineList, u".kdb_tl", 2},
    {nullptr, u"", 16},
    {nullptr, u"", 16},
    {nullptr, u"", 16},
    {&GeneralRuntime1Const::KNZudedevanceList, u".tdr", 1},
    {&GeneralRuntime1Const::KNProminorPlotList, u".kpl", 2},
    {&GeneralRuntime1Const::KNZudedevancePlotList, u".cpl", 1},
    {&GeneralRuntime1Const::KNZudedevanceClusterList, u".ccl", 1},
    {&GeneralRuntime1Const::KNZudedevancePatternList, u".cpt", 1},
    {&GeneralRuntime1Const::KNAssociateList, u".ass", 2},
    {&GeneralRuntime1Const::KNClumpList, u".clp", 2},
    {&GeneralRuntime1Const::KNFilenameList, u".fil", 16},
    {&GeneralRuntime1Const::KNLinkList, u".klk", 2},
    {&GeneralRuntime1Const::KNStatisticsList, u".lst", 0},
    {&GeneralRuntime1Const::KNXTimeLineList, u".tml", 1},
    {&GeneralRuntime1Const::KNAlignerList, u".ali", 5},
    {&GeneralRuntime1Const::KNTextList, u".txt", 5},
    {&GeneralRuntime1Const::KNVoxtalIndexList, u".tokens", 0},
    {&GeneralRuntime1Const::KNProminorClusterList, u"", 2},
    {nullptr, u"", 16},
    {&GeneralRuntime1Const::KNNotes, u"", kCurrentTool},
    {&GeneralRuntime1Const::KNSourceText, u"", 16},
    {&GeneralRuntime1Const::KNRelationshipsList, u".mut", 0},
    {&GeneralRuntime1Const::KNViewerList, u".vwr", 5},
    {&GeneralRuntime1Const::KNConcgramList, u".base_pairs", 4},
    {&GeneralRuntime1Const::KNMarkupList, u"", 16},
    {&GeneralRuntime1Const::KNSectionList, u"", 16},
    {&GeneralRuntime1Const::KNChargramList, u".cgr", 3},
    {&GeneralRuntime1Const::KNChargramPatternList, u"", 3},
    {nullptr, u"", 16},
    {nullptr, u"", 16},
    {nullptr, u"", 16},
    {nullptr, u"", 16},
    {nullptr, u"", 16},
    {nullptr, u"", 16},
    {nullptr, u"", kCurrentTool},
    {&GeneralRuntime1Const::KNSort, u"", 16},
};

// What a grid shows and the upper limit for the width of its first column.
struct GridRow {
    TKorvaneList list_type;
    std::int32_t cap;
};

// Indexed by TGrid_alternatives, with the row for grid_none last. Several grids may show the same
// list type, so a list type does not lead back to one grid.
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
// Both grid lookups index up to and including grid_none, so a grid added to the enumeration needs
// its row here. The check covers the number of rows, not their order.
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

// An older header text for databases. DiskFileType tries it after the table, so files carrying it
// are still recognised as lt_KW_database_list.
constexpr std::string_view kOldDatabaseSignature32 = "Prominor Database (v. 2)32";
constexpr std::u16string_view kBatchZipCommentPrefix = u"Kvane Batch file ";
// The structure is read and written as raw bytes, so its layout is the file format. Adding or
// resizing a member would make existing files unreadable.
constexpr int kHeaderSize = static_cast<int>(sizeof(TCheckSignature));
// One length byte followed by 40 bytes that hold the text, as IsAnOldKorvaneFile takes them apart.
constexpr int kOldHeaderSize = 41;

// Gives callers a row for any value: one at or beyond kListTypeCount gets the row of
// lt_none_in_use instead of reading past the table.
const ListTypeRow& Row(TKorvaneList list_type) {
    return list_type < kListTypeCount ? kListTypes[list_type] : kListTypes[lt_none_in_use];
}

// Guards the use of a tool number as an index into CurrentSignature. The highest number is itself
// allowed.
bool IsToolNumber(int tool) {
    return tool >= 0 && tool <= kHighestToolNumber;
}

// Each byte becomes the character with the same code. The loop variable is unsigned because a
// signed char would extend its sign: byte 0xE9 must become U+00E9, not U+FFE9.
UnicodeString Latin1ToUnicode(std::string_view text) {
    UnicodeString result;
    result.reserve(text.size());
    for (unsigned char c : text)
        result += static_cast<char16_t>(c);
    return result;
}

// The field is a length byte followed by the characters, without a closing zero. The length is
// held to the capacity so that a damaged header cannot lead past the field. The view points into
// sig and is valid only as long as sig is.
std::string_view TypeOfData(const TCheckSignature& sig) {
    const int length = sig.type_of_data[0] <= kTypeOfDataCapacity ? sig.type_of_data[0] : kTypeOfDataCapacity;
    return {reinterpret_cast<const char*>(sig.type_of_data + 1), static_cast<std::size_t>(length)};
}

// Sets the length and characters only: the bytes behind the text, byte 56
// among them, stay as the caller left them.
void SetTypeOfData(TCheckSignature& sig, std::string_view text) {
    // A longer text is cut to the capacity. Readers compare with the full text from
    // list_signature32, so the texts there have to fit or the header would not be recognised
    // again.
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
        // Sharing is left open to others, so a file that another program is using can still be
        // examined if that program allows it.
        TFileStream stream(file_name, fmOpenRead | fmShareDenyNone);
        if (stream.Size() < min_length)
            return false;
        // A short read counts as failure, so true means that the whole buffer was filled.
        return stream.Read(buffer, size) == size;
    } catch (const std::exception&) {
        return false;
    }
}

// Clears the structure first, so a file that cannot be opened leaves zeros and not old values. The
// minimum is one byte more than the header: a file consisting of a header and nothing else is
// refused.
bool ReadHeader(const UnicodeString& file_name, TCheckSignature& sig) {
    sig = TCheckSignature{};
    return ReadFileStart(file_name, &sig, kHeaderSize, kHeaderSize + 1);
}

} // namespace

// The two timeline types have a name with a gap in it, filled with their owner. Types without a
// name give an empty text, tested first because the function pointer would otherwise be called
// while null.
UnicodeString ListTypeAsString(TKorvaneList list_type) {
    const ListTypeRow& row = Row(list_type);
    if (row.shown == nullptr)
        return {};
    if (list_type == lt_KWDB_timeline_list || list_type == lt_conc_timeline_list) {
        const UnicodeString owner =
            ToolTypeFromListType(list_type) == tt_zuruvizo ? GeneralRuntime2Const::KNKWDB() : u"zudedevance";
        return Format(row.shown(), {owner});
    }
    return row.shown();
}

// The text that stands in file headers, without its closing "32". A text "Some List32" would come
// back as "Some List"; one without that ending is unchanged, and a type outside the table gives an
// empty text.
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

// Drops one leading dot: ".lst" becomes "lst". The length test leaves a lone "." as it is, and a
// text without a dot comes back unchanged.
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

// The four general formats decide the extension by themselves. For any other format the list type
// does, and the result is empty when that type has none.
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

// For rows marked kCurrentTool the answer is current_tool_var, so the same list type can belong to
// different tools in different programs.
tool_type ToolTypeFromListType(TKorvaneList list_type) {
    const int tool = Row(list_type).tool;
    return tool == kCurrentTool ? current_tool_var : static_cast<tool_type>(tool);
}

// Expects the extension with its dot, in any case, not a file name. This does not reverse
// DefaultExtFromListType: several types share ".lst", yet it gives lt_word_list here. An unknown
// extension gives lt_bol7.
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
    // The argument is looked up inside one text that holds several extensions, so this is a search
    // for a part and not a comparison of the whole.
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

// Takes a whole file name, unlike ListTypeFromFileExt, and cuts out the extension itself. A name
// without a known extension belongs to no tool.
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

// Despite the name this sets an upper limit: the result is the smaller of the given width and the
// grid's cap. With a cap of 576, a width of 800 becomes 576 and 300 stays 300. A value beyond
// grid_none uses the last row's cap, 96.
std::int32_t GetMinimumColumn1Width(TGrid_alternatives grid, std::int32_t width) {
    const std::int32_t cap = grid <= grid_none ? kGrids[grid].cap : kGrids[grid_none].cap;
    return std::min(width, cap);
}

// Types not named here count as the suite's own data, so a new type kept as plain text or graphics
// has to be added to a case.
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

// Builds one text of extensions separated by semicolons, in the order of the type table; it begins
// ".lst;.pmn;.kdb;.tdr;".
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
        // Keeps an extension shared by several types from appearing twice. Pos looks for a part of
        // the text, so order matters: had ".kdb_tl" been added first, ".kdb" would be found inside
        // it and left out.
        if (ext.size() >= 2 && Pos(ext, result) == 0)
            result += ext + u";";
    }
    // Every extension above brought its own semicolon, so these two follow on directly and the
    // result ends without one.
    return result + u".types;.base_index_cg";
}

// Writes or checks the header at the stream's current position, and leaves the stream just behind
// it on success, where the data goes. When writing, members of sig other than the signature and
// type text go out as the caller set them. When reading, sig holds what was in the file even if
// the check fails. Stream errors are turned into false.
bool DiskSignatureISOKForToolAndList(TCheckSignature& sig, int tool, TKorvaneList list_type, TStream& stream,
                                     TWriteOrRead how) {
    // Both values index tables below, so they are tested before anything is read or written.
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
        // The length byte is tested by itself because TypeOfData cuts an excessive length to the
        // capacity, and a damaged header could then pass for a good one.
        return sig.signature == CurrentSignature[tool] && sig.type_of_data[0] <= kTypeOfDataCapacity &&
               TypeOfData(sig) == list_signature32[list_type];
    } catch (const std::exception&) {
        return false;
    }
}

// Finds the list type by its header text, ignoring the signature number, which the callers judge.
// The text must match exactly; a text not found, or a length beyond the field, gives
// lt_none_in_use.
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

// True when the header carries the tool's current signature, even if its type text is unknown;
// ListType is then lt_none_in_use, so callers needing a known type must look at it too. On false,
// ListType keeps its former value.
bool IsAKorvane32BitFileForTool(TKN_MainFile_rec& rec, int tool) {
    TCheckSignature sig;
    // The tool number is checked first because the last condition uses it as an index.
    if (!IsToolNumber(tool) || !ReadHeader(rec.filename, sig) || sig.signature != CurrentSignature[tool])
        return false;
    rec.ListType = DiskFileType(sig);
    return true;
}

bool IsAKorvane32BitFile(TKN_MainFile_rec& rec) {
    return IsAKorvane32BitFileForTool(rec, current_tool_var);
}

// True for a file of the running tool written with an earlier signature, from 35 up. ListType
// tells more than the result. If the current signature were 40, a file with 38 would give true and
// its type, one with 40 false but still its type, and one with 41 false and lt_none_in_use.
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

// Finds the tool whose current signature the file carries; should two tools share a number, the
// lower one wins. ListType is set as soon as the header is read, even when no tool matches, but
// stays untouched when the file cannot be read.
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

// Recognises first-generation files, whose header is a length byte and a text. With 13 in the
// first byte and "Key Word List" behind it, the text is cut to 13 characters and found at index 1
// of kOldSignatures, and that index is the list type.
bool IsAnOldKorvaneFile(TKN_MainFile_rec& rec) {
    rec.ListType = lt_none_in_use;
    std::uint8_t head[kOldHeaderSize];
    if (!ReadFileStart(rec.filename, head, kOldHeaderSize, kOldHeaderSize + 1))
        return false;
    const std::size_t length = head[0];
    // A zero byte may stand between the length and the text; it is stepped over, since the loop
    // below would otherwise stop at once.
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

// Recognises batch archives by the archive comment, a fixed prefix followed by a list extension.
// "Kvane Batch file .tdr" gives the type whose default extension is ".tdr". On success
// Number_within_Zipfile holds the number of entries; both fields are reset first, so a refusal
// leaves no old values.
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
    // Both values are copied out before the archive is closed, since the checks below come after
    // that.
    const std::int64_t entries = zip.EntryCount();
    const UnicodeString comment = zip.Comment();
    zip.Close();
    // The comment has to be longer than the prefix. With nothing behind it, the rest would be
    // empty and equal the extension of the first type that has none.
    if (entries < 1 || comment.size() <= kBatchZipCommentPrefix.size() ||
        !std::u16string_view(comment).starts_with(kBatchZipCommentPrefix))
        return false;
    const std::u16string_view rest = std::u16string_view(comment).substr(kBatchZipCommentPrefix.size());
    // The first type with this extension wins, so ".lst" leads to the first row of the table
    // although later rows share it.
    for (int t = 0; t < kListTypeCount; ++t) {
        if (rest == DefaultExtFromListType(static_cast<TKorvaneList>(t))) {
            rec.ListType = static_cast<TKorvaneList>(t);
            rec.Number_within_Zipfile = static_cast<std::int32_t>(entries);
            return true;
        }
    }
    return false;
}

// clNone is refused in every case, and black, which is 0, only when the caller asks for that.
bool IsOKColour(TColor colour, bool black_refused) {
    if (colour == clNone)
        return false;
    return !(black_refused && colour == 0);
}

// End of list types, file extensions and the check signature
// ===========================================================================

// ===========================================================================
// Settings records: texts, menu commands and repairs.

namespace {

namespace gr1 = GeneralRuntime1Const;
namespace gr2 = GeneralRuntime2Const;

// The primary languages written right to left: Arabic, Hebrew, Farsi, Pashto.
constexpr std::uint32_t kRightToLeftLanguages[] = {0x01, 0x0D, 0x29, 0x63};

// Angle brackets count as boundaries beside the white space, so a tag written directly against a
// word ends it. Punctuation does not: in "cat," the comma belongs to the word.
bool IsWordBoundary(char16_t c) {
    return c == u' ' || c == u'<' || c == u'>' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' ||
           c == u'\f' || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Flips a member of a set; true when it was in the set before.
template <typename Set, typename E> bool Toggled(Set& set, E member) {
    const bool was_in = set.Contains(member);
    if (was_in)
        set.Exclude(member);
    else
        set.Include(member);
    return was_in;
}

} // namespace

// Takes the raw byte from a settings record, so a value outside the enumeration is possible and
// gives an empty text.
UnicodeString DevoDoreTagTreatmentToString(std::uint8_t treatment) {
    switch (treatment) {
    case wltt_exclude_tags:
        return gr2::KNWordsNoTags();
    case wltt_include_tags:
        return gr2::KNTagsIncluded();
    case wltt_exclude_words:
        return gr2::KNTagsOnlyNoWords();
    case wltt_only_tagged_words:
        return gr2::KNOnlyTaggedWords();
    default:
        return {};
    }
}

// Turns a shown text back by comparing it with the texts the function above produces now. A text
// made from other wording is not recognised. Whatever matches none of the three, including an
// empty text, becomes wltt_include_tags, which is why that value is not tried.
TVoxtalTagTreatment StringToVoxtalTagTreatment(std::u16string_view text) {
    for (auto t : {wltt_exclude_tags, wltt_exclude_words, wltt_only_tagged_words})
        if (text == DevoDoreTagTreatmentToString(t))
            return t;
    return wltt_include_tags;
}

UnicodeString DevoDoreTagVisibilityToString(std::uint8_t visibility) {
    switch (visibility) {
    case wltd_no_tags:
        return gr2::KNWordsNoTags();
    case wltd_tags_as_prefix:
        return Format(gr2::KNTagsAsAffixToWords(), {gr2::KNPrefix()});
    case wltd_tags_as_suffix:
        return Format(gr2::KNTagsAsAffixToWords(), {gr2::KNSuffix()});
    case wltd_only_tags:
        return gr2::KNTagsOnlyNoWords();
    default:
        return {};
    }
}

// Works like StringToVoxtalTagTreatment, but here the fallback is wltd_no_tags. The two
// conversions share some of their texts, so a text alone does not tell which setting it came from.
TVoxtalTagVisibility StringToDevoDoreTagDisplay(std::u16string_view text) {
    for (auto v : {wltd_tags_as_prefix, wltd_tags_as_suffix, wltd_only_tags})
        if (text == DevoDoreTagVisibilityToString(v))
            return v;
    return wltd_no_tags;
}

UnicodeString TindralTagTreatmentToString(std::uint8_t treatment) {
    switch (treatment) {
    case ctt_get_no_tags:
        return gr2::KNNoTags();
    case ctt_get_only_tagfile_tags:
        return gr2::KNTagfileTags();
    case ctt_get_only_adjacent:
        return gr2::KNAdjacentTags();
    case ctt_get_tagfile_and_adjacent:
        return Format(u"%s + %s", {gr2::KNTagfileTags(), gr2::KNAdjacentTags()});
    default:
        return {};
    }
}

// The result is -1 for a value without a command, so callers have to test for it before using it
// as a tag.
std::int32_t WLTagTreatment_optionsToTagnumber(std::uint8_t treatment) {
    switch (treatment) {
    case wltt_exclude_tags:
        return 219;
    case wltt_include_tags:
        return 220;
    case wltt_exclude_words:
        return 223;
    case wltt_only_tagged_words:
        return 213;
    default:
        return -1;
    }
}

// Any tag not listed means plain matching, so no error is reported for an unknown command.
Tmatch_action TagToMatchAction(std::int32_t tag) {
    switch (tag) {
    case 156:
        return delete_matches;
    case 157:
        return delete_non_matches;
    case 209:
        return remove_match_marking;
    default:
        return match_now;
    }
}

TCaseSensitivity BooleanToCaseSensitivity(bool sensitive) {
    return sensitive ? cs_sensitive : cs_anyhow;
}

// Every value but cs_sensitive counts as insensitive, so a stray byte in a settings record reads
// as false.
bool CaseSensitivityToBoolean(std::uint8_t case_sensitivity) {
    return case_sensitivity == cs_sensitive;
}

UnicodeString CaseSensitivityToStr(std::uint8_t case_sensitivity) {
    if (case_sensitivity == cs_sensitive)
        return gr2::KNCaseSensitive();
    return Format(gr1::KNNotX(), {gr2::KNCaseSensitive()});
}

// The codes come in pairs with one noun for both, while DefaultTextSegmentsMarker tells the
// members of the first pair apart.
UnicodeString TextSegmentsNoun(std::int32_t segment) {
    switch (segment) {
    case 14:
    case 15:
        return gr1::KNSentence();
    case 16:
    case 17:
        return gr1::KNParagraph();
    case 18:
    case 19:
        return gr1::KNHeading();
    case 20:
    case 21:
        return gr1::KNSection();
    default:
        return {};
    }
}

UnicodeString DefaultTextSegmentsMarker(std::int32_t segment) {
    return segment == 15 ? u"auto" : u"";
}

// A size of 0 marks a font that was not set, and then both name and size are replaced. With any
// other size the record stays as it is, even if its name is empty.
void EnsureALangFontOK(Tfixed_character_format_rec32& font) {
    if (font.fontsize != 0)
        return;
    SetARecFontname(font, u"Tahoma");
    font.fontsize = 10;
}

void EnsureLanguageColoursAndFontOK(Tfixed_lang_details32& language) {
    EnsureColoursOK(language.cores);
    EnsureALangFontOK(language.new_win_font);
}

void SetARecFontname(Tfixed_character_format_rec32& font, std::u16string_view name) {
    SetFixedWideText(font.fontname, name);
}

// The low ten bits of a Windows locale identifier name the language, the bits above it the
// regional variant. 0x0409 and 0x0809 both give 0x09, so SamePrimaryLanguage treats them as equal.
std::uint32_t PrimaryLanguage(std::uint32_t lcid) {
    return lcid & 0x3FF;
}

bool SamePrimaryLanguage(std::uint32_t lcid1, std::uint32_t lcid2) {
    return PrimaryLanguage(lcid1) == PrimaryLanguage(lcid2);
}

// Compares the primary language alone, so regional variants need no entries: 0x0401 is reduced to
// 0x01, Arabic, and reads right to left.
TBiDiMode BiDiModeFromLCID(std::uint32_t lcid) {
    for (std::uint32_t language : kRightToLeftLanguages)
        if (PrimaryLanguage(lcid) == language)
            return bdRightToLeft;
    return bdLeftToRight;
}

TBiDiMode BiDiModeFromCharset(std::uint8_t charset) {
    return charset == 177 || charset == 178 ? bdRightToLeft : bdLeftToRight;
}

// The items have to be freed here. Once the base destructor runs, virtual calls no longer reach
// this class's Notify, and the holders would not be deleted.
TFixedLangDetailsList::~TFixedLangDetailsList() {
    Clear();
}

// Stores a copy of the record that the list then owns, and returns its index.
int TFixedLangDetailsList::AddLang(const Tfixed_lang_details32& details) {
    auto holder = std::make_unique<TFixedLangDetailsHolder>(details);
    const int index = Add(holder.get());
    // Ownership is given up only after Add has succeeded. If Add throws, the pointer still owns
    // the holder and frees it.
    holder.release();
    return index;
}

// Copies the record out. An index at or past the end gives a default record, so the caller gets no
// leftovers; the index is expected to be zero or more.
void TFixedLangDetailsList::GetALang(int index, Tfixed_lang_details32& details) const {
    if (index >= Count()) {
        details = Tfixed_lang_details32{};
        return;
    }
    details = static_cast<const TFixedLangDetailsHolder*>(Items(index))->Details();
}

// Overwrites the record inside the existing holder. An index at or past the end is ignored and
// does not make the list grow, so new records go through AddLang.
void TFixedLangDetailsList::SetALang(int index, const Tfixed_lang_details32& details) {
    if (index >= Count())
        return;
    static_cast<TFixedLangDetailsHolder*>(Items(index))->Details() = details;
}

void TFixedLangDetailsList::Clear() {
    // Deleting from the end frees each holder once, through Notify.
    while (Count() > 0)
        Delete(Count() - 1);
    TList::Clear();
}

// Makes the list the owner of its holders: a deleted entry takes its holder with it, while the
// other actions leave the holder alive.
void TFixedLangDetailsList::Notify(void* item, TListNotification action) {
    if (action == lnDeleted)
        delete static_cast<TFixedLangDetailsHolder*>(item);
    TList::Notify(item, action);
}

UnicodeString sort_str_arr(std::uint8_t sort) {
    switch (sort) {
    case cs_left5:
        return gr1::KNL5();
    case cs_left4:
        return gr1::KNL4();
    case cs_left3:
        return gr1::KNL3();
    case cs_left2:
        return gr1::KNL2();
    case cs_left1:
        return gr1::KNL1();
    case cs_centre:
        return gr1::KNCentre();
    case cs_right1:
        return gr1::KNR1();
    case cs_right2:
        return gr1::KNR2();
    case cs_right3:
        return gr1::KNR3();
    case cs_right4:
        return gr1::KNR4();
    case cs_right5:
        return gr1::KNR5();
    case cs_context_word_position:
        return gr1::KNContextWord();
    case cs_set:
        return gr1::KNSetOrder();
    case cs_filename:
        return gr1::KNFilename();
    case cs_textdate:
        return gr1::KNDate();
    case cs_by_tag:
        return gr1::KNTagOrder();
    case cs_by_tag_distance:
        return gr1::KNTagDistance();
    case cs_file_percent:
        return gr1::KNFilePercent();
    case cs_word_number:
        return gr1::KNWordNumber();
    case cs_sentence_number:
        return gr1::KNSentenceNumber();
    case cs_sentence_position:
        return gr1::KNSentencePosition();
    case cs_paragraph_number:
        return gr1::KNParagraphNumber();
    case cs_paragraph_position:
        return gr1::KNParagraphPosition();
    case cs_heading_number:
        return gr1::KNHeadingNumber();
    case cs_heading_position:
        return gr1::KNHeadingPosition();
    case cs_section_number:
        return gr1::KNSectionNumber();
    case cs_section_position:
        return gr1::KNSectionPosition();
    case cs_word_rarity:
        return gr1::KNContextualFrequency();
    case cs_highlighted_collocate:
        return gr1::KNHighlightedCollocate();
    case cs_whole_line:
        return gr1::KNWholeConcLine();
    case cs_byte_position:
        return gr1::KNBytePosition();
    default:
        return {};
    }
}

// Names a span by its distance from the centre: three places below span_Centre gives the left
// letter and "3", three above it the right letter and "3". The centre itself and values over 100
// give the centre's name.
UnicodeString ZudedevanceSpanStr(std::uint8_t span) {
    if (span < span_Centre)
        return gr1::KNL() + IntToStr(span_Centre - span);
    if (span > span_Centre && span <= 100)
        return gr1::KNR() + IntToStr(span - span_Centre);
    return gr1::KNCentre();
}

// Relies on the sorts up to cs_right5 standing in the same order as the spans from span_L05 on, so
// that adding the offset finds the partner. Sort 0 gives span_L05; later sorts have no word
// position and give the centre.
TZudedevance_span SortSpanFromSort(std::uint8_t sort) {
    if (sort > cs_right5)
        return span_Centre;
    return TZudedevance_span(sort + span_L05);
}

// Counts words outwards from the centre and holds the result within the enumeration, so an
// excessive horizon such as 500 ends at the outermost span. The limits differ: span_L50 on the
// left, span_R51 on the right.
TZudedevance_span HorizonToConcSpan(std::int32_t words, TRightOrLeft side) {
    const std::int32_t span = side == at_right ? span_Centre + words : span_Centre - words;
    return TZudedevance_span(std::clamp<std::int32_t>(span, span_L50, span_R51));
}

Tdouble_colloc_span HorizonsToConcSpans(const Tdouble_smallint& horizons) {
    return {HorizonToConcSpan(horizons.to_left, at_left), HorizonToConcSpan(horizons.to_right, at_right)};
}

Tdouble_colloc_span CollocSpan(const Tdouble_smallint& horizons) {
    return HorizonsToConcSpans(horizons);
}

std::uint8_t MaxSpan(std::uint8_t span1, std::uint8_t span2) {
    return std::max(span1, span2);
}
std::uint8_t MinSpan(std::uint8_t span1, std::uint8_t span2) {
    return std::min(span1, span2);
}
std::uint32_t MaxCardinal(std::uint32_t a, std::uint32_t b) {
    return std::max(a, b);
}
std::uint32_t MinCardinal(std::uint32_t a, std::uint32_t b) {
    return std::min(a, b);
}

// The break types set a noun for the shared pattern at the end, while the two cases without a
// break return their own text. An unknown value reads as stopping at the end of the text.
UnicodeString CollocateStopAtStr(std::uint8_t stop_at) {
    UnicodeString noun;
    switch (stop_at) {
    case coll_stop_none:
        return gr2::KNNoLimits();
    case coll_stop_punctuation:
        noun = gr2::KNPunctuation();
        break;
    case coll_stop_sentence:
        noun = gr1::KNSentence();
        break;
    case coll_stop_paragraph:
        noun = gr1::KNParagraph();
        break;
    case coll_stop_heading:
        noun = gr1::KNHeading();
        break;
    case coll_stop_section:
        noun = gr1::KNSection();
        break;
    default:
        return gr2::KNStopAtEndOfText();
    }
    return Format(gr2::KNStopAtXBreak(), {noun});
}

std::int32_t Conc_display_optionsToTagnumber(std::uint8_t option) {
    switch (option) {
    case conc_hide_tag_file_tags:
        return 100;
    case conc_sentence_only:
        return 101;
    case conc_tag_string_only:
        return 112;
    default:
        return -1;
    }
}

// The tags follow the enumeration without a gap: option 0 gives 117 and each later one the next
// number. Reordering the hiding options would therefore switch the wrong menu commands.
std::int32_t Conc_TagHide_optionsToTagnumber(std::uint8_t option) {
    return option <= hide_section_tags ? 117 + option : -1;
}

std::int32_t ConcColouring_OptionsToTagnumber(std::uint8_t option) {
    switch (option) {
    case conc_colour_tags:
        return 138;
    case conc_colour_words:
        return 165;
    default:
        return -1;
    }
}

// Returns whether the option was on before the call, so false means that it has just been switched
// on. The two functions below report in the same way.
bool ToggledAConcDisplayTicked(TConc_DisplaySet& options, TConc_display_options option) {
    return Toggled(options, option);
}

bool ToggledAConcColouringTicked(TConcColouringOptionsSet& options, TConcColouringOptions option) {
    return Toggled(options, option);
}

bool ToggledAConcHidingTicked(THideOptionsSet& options, THideOptions option) {
    return Toggled(options, option);
}

// Works on its own copy of the set and returns it changed; the caller's set stays as it was until
// the result is assigned.
Ttypeface_Set ToggledTypeface(TMy_typeface typeface, Ttypeface_Set typefaces) {
    Toggled(typefaces, typeface);
    return typefaces;
}

void IncludeOrExcludeATypeface(TMy_typeface typeface, Ttypeface_Set& typefaces, bool include) {
    if (include)
        typefaces.Include(typeface);
    else
        typefaces.Exclude(typeface);
}

// Positions count from 1, and the character at p itself is not examined. In "the cat sat" with p
// at 6, going backwards meets the space at 4 and gives 5, the first letter of "cat"; going
// forwards meets the space at 8 and gives 7, its last letter. Without a boundary on the way the
// result is -1, so callers must supply the edge of the text themselves.
std::int32_t EndOfSameWord(std::int32_t p, std::u16string_view text, bool backwards) {
    // Wide arithmetic: p may be any 32-bit value.
    const auto length = static_cast<std::int64_t>(text.size());
    if (backwards) {
        const std::int64_t from = std::int64_t(p) - 1;
        if (from > length)
            return p; // the first position looked at lies beyond the text
        for (std::int64_t q = from; q >= 1; --q)
            if (IsWordBoundary(text[q - 1]))
                return static_cast<std::int32_t>(q + 1);
        return -1;
    }
    for (std::int64_t q = std::max<std::int64_t>(std::int64_t(p) + 1, 1); q <= length; ++q)
        if (IsWordBoundary(text[q - 1]))
            return static_cast<std::int32_t>(q - 1);
    return -1;
}

// Cuts the line around the word at hit_position so that the three parts joined give the line
// again. For "the cat sat" and position 6, start is 5 and end 7, which gives "the ", "cat" and "
// sat".
TThreeSectionsOFConcLine LineInThreeSections(std::u16string_view line, std::int32_t hit_position) {
    const auto length = static_cast<std::int32_t>(line.size());
    std::int32_t start = EndOfSameWord(hit_position, line, true);
    // No boundary was found to the left, so the word begins with the line.
    if (start < 1)
        start = 1;
    // A position beyond the line comes back unchanged from EndOfSameWord. Held to one past the
    // end, it gives the whole line as left context and an empty hit, and keeps the cuts below
    // within range.
    start = std::min(start, length + 1);
    std::int32_t end = EndOfSameWord(start, line, false);
    if (end < 0)
        end = length;
    // Keeps the length of the hit, end - start + 1, from becoming negative; start - 1 stands for
    // an empty hit.
    end = std::clamp(end, start - 1, length);
    TThreeSectionsOFConcLine sections;
    sections.left_context = UnicodeString(line.substr(0, start - 1));
    sections.coloured_hit = UnicodeString(line.substr(start - 1, end - start + 1));
    sections.right_context = UnicodeString(line.substr(end));
    return sections;
}

// Only the sign counts: -5 sorts descending like -1, and 0 means that no order was chosen.
T3WaySortAscDescending ThreeWayOptionsToSortAscending(std::int32_t option) {
    if (option == 0)
        return no_sort3_determined;
    return option < 0 ? sort3_descending : sort3_ascending;
}

UnicodeString RelationshipAsString(std::int32_t statistic) {
    switch (statistic) {
    case RelatStat_Dice:
        return gr1::KNDiceCoefficient();
    case RelatStat_MI:
        return gr1::KNSpecificMutualInfo();
    case RelatStat_MI3:
        return u"MI3";
    case RelatStat_Z:
        return gr1::KNZScore();
    case RelatStat_log_likelihood:
        return gr1::KNLogLikelihood();
    case RelatStat_T_Score:
        return gr1::KNTScore();
    case RelatStat_Log_Ratio:
        return gr1::KNLogRatio();
    case RelatStat_ConditionalProbA:
        return gr1::KNConditionaLprobability() + u" A";
    case RelatStat_ConditionalProbB:
        return gr1::KNConditionaLprobability() + u" B";
    case RelatStat_DeltaPA:
        return gr1::KNDeltaP() + u" A";
    case RelatStat_DeltaPB:
        return gr1::KNDeltaP() + u" B";
    default:
        return {};
    }
}

// With test_all_procedures every switched-on statistic must reach its threshold. Otherwise one is
// enough if test_all_words is set, and without either flag the first switched-on statistic decides
// alone. For thresholds 3 and 10 with scores 2 and 12, the first mode fails at 2, the second
// passes through 12, and the third fails at 2 without looking further.
bool PassesRelationshipThresholdTests(const TConcgramMutualChecks& checks, const TRelationshipArray& scores) {
    bool any_on = false;
    for (int s = 0; s < kRelationshipStatsCount; ++s) {
        const TBoolAndSingleSettings& setting = checks.proc_settings[s];
        if (!setting.do_it)
            continue;
        any_on = true;
        // A score equal to its threshold passes.
        const bool passes = scores[s] >= setting.threshold;
        if (checks.test_all_procedures) {
            if (!passes)
                return false;
        } else if (passes) {
            return true;
        } else if (!checks.test_all_words) {
            return false;
        }
    }
    // Every switched-on statistic passed (all must pass), none passed (one
    // would do), or none was switched on, which lets every pair through.
    return !any_on || checks.test_all_procedures;
}

// Any mode not listed is shown as editing, so this text is never left to an empty default.
UnicodeString Type_Mode_Str(std::uint8_t mode) {
    switch (mode) {
    case typing_in:
        return gr1::KNTypeIn();
    case setting_categories:
        return gr1::KNSet();
    default:
        return gr1::KNEdit();
    }
}

// End of settings records
// ===========================================================================

bool Global_Update_Parser = false;

} // namespace kn

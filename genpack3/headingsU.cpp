/*
 * Keeps the column headings of a list: builds them from the standard tables or a customised file,
 * answers questions on single columns, and reads and writes them as a stream. Each
 * TGridHeaderHolder wraps one heading record, and TGridHeaderList owns its holders and frees them
 * through Notify. LoadStandardSet tries the customised file first and falls back to the tables.
 * The collocate columns depend on a span shared by the whole program, so SetupCollocHorizons has
 * to run before such headings are built or old ones are read.
 */
#include "genpack3/headingsU.h"

#include "genpack1/Useful_classes_base.h"
#include "genpack1/convert_old_record_types.h"
#include "genpack1/my_FileStreamU.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/message_box.h"
#include "suite/Base_heading_consts.h"
#include "suite/Base_heading_tables.h"
#include "suite/Base_headingsu.h"

#include <algorithm>
#include <exception>
#include <string>

namespace kn {
namespace {

constexpr char16_t kClickToSort[] = u"click to sort";
// Old lists stored the row-number and collocate-position headings by these
// text numbers and made their texts when read.
constexpr std::int32_t kOldRowNumberText = 505;
constexpr std::int32_t kOldCollocatePositionText = 606;
// Heading bytes that every stored heading of a version takes at least.
constexpr std::int64_t kStoredBytesV4 = kGridHeadStoredBytes + 8; // the two string counts
constexpr std::int64_t kStoredBytesOldLong = 60;
constexpr std::int64_t kStoredBytesOldShort = 40;

Tdouble_colloc_span& CollocationSpan() {
    // One span serves the whole process. Until SetupCollocHorizons sets it, it is 0 to 0, which
    // AddCollocatePositionColumns turns into L50 to L1 and Centre with no right-hand columns.
    static Tdouble_colloc_span span{0, 0};
    return span;
}

// Sets the mark but does not clear it, and needs the heading text in place, so callers run it
// after the text is read or looked up.
void SetPercentDataFromText(TGrid_head32& head) {
    if (head.numerical && head.heading == u"%") {
        head.percent_data = 1;
    }
}

std::int32_t ReadInt32(TStream& stream) {
    std::int32_t v = 0;
    stream.ReadBuffer(&v, sizeof v);
    return v;
}

// The bytes of a heading's record before its texts.
std::int64_t FixedHeadingBytes(std::int32_t version) {
    if (version >= 4) {
        return kGridHeadStoredBytes;
    }
    // Versions 1 to 3 share the longer old record; version 0 has the shorter one.
    return version >= 1 ? kStoredBytesOldLong : kStoredBytesOldShort;
}

// A lower bound, used to check a heading count against the bytes left. From version 4 it includes
// the counts of two empty texts; the old sizes leave the texts out, since some old headings have
// none in the stream.
std::int64_t MinimumHeadingBytes(std::int32_t version) {
    if (version >= 4) {
        return kStoredBytesV4;
    }
    return version >= 1 ? kStoredBytesOldLong : kStoredBytesOldShort;
}

// Positive is left of the centre and negative right of it: 3 gives L3, 0 gives Centre and -2 gives
// R2.
UnicodeString SpanHeading(int b) {
    if (b == 0) {
        return u"Centre";
    }
    return b > 0 ? u"L" + IntToStr(b) : u"R" + IntToStr(-b);
}

// Whether `n` numbers a heading text of the tables (not a hint, which lies
// above the hint offset).
bool IsHeadingTextNumber(std::int32_t n) {
    if (n <= 0 || n >= Base_heading_consts::kHintOffset)
        return false;
    for (const auto& table : Base_heading_tables::Tables()) {
        // The subtraction is done in 64 bits, so that no number read from a file can overflow it.
        const std::int64_t column = std::int64_t{n} - table.first_number;
        if (column >= 0 && column < static_cast<std::int64_t>(table.rows.size()))
            return true;
    }
    return false;
}

// Texts of old headings, which stored only their text number.
void MakeOldHeadingTexts(TGrid_head32& head, int already_read) {
    if (head.localization_number == kOldRowNumberText) {
        if (already_read > 5) {
            head.hint = kClickToSort;
            // A heading with 6 read before it is headed 5.
            head.heading = IntToStr(already_read - 1);
        }
    } else if (head.localization_number == kOldCollocatePositionText) {
        if (already_read > 7) {
            head.hint = kClickToSort;
            // With leftmost 45, the heading after 8 others gets b = 58 - 45 - 8 = 5, so L5 and
            // span 45; after 13 others it is Centre with span 50, and after 14 it is R1 with 51.
            const int b = 58 - CollocationSpan().leftmost - already_read;
            // A list with more columns than the current span explains could give a value that does
            // not fit the byte; the clamp holds it between 0 and span_R51.
            head.span = static_cast<std::uint8_t>(std::clamp(50 - b, 0, static_cast<int>(span_R51)));
            head.heading = SpanHeading(b);
        }
    } else if (IsHeadingTextNumber(head.localization_number)) {
        head.hint = HStringFromN(head.localization_number + Base_heading_consts::kHintOffset);
        head.heading = HStringFromN(head.localization_number);
        SetPercentDataFromText(head);
    } else {
        // A number no table knows (read from the file) has no texts.
        head.hint.clear();
        head.heading.clear();
    }
}

UnicodeString ReadWidenedShortString(TStream& stream) {
    std::string bytes;
    ReadShortString(stream, bytes);
    return AnsiBytesToUnicode(bytes);
}

} // namespace

// ---------------------------------------------------------------------------
// TGridHeaderHolder

std::unique_ptr<TGridHeaderHolder> TGridHeaderHolder::CreateBlank() {
    TGrid_head32 blank;
    blank.heading_visible = 1;
    return std::make_unique<TGridHeaderHolder>(blank);
}

// Reads the fixed record first, then gets the texts in one of three ways: made from the text
// number in versions 0 and 1 when there is one, read as stream strings from version 2 on, or else
// read as short strings and widened. The list passed in is the one being filled, and its count
// gives this heading's place.
bool TGridHeaderHolder::ReadFromStream(TStream& stream, std::int32_t version, const TGridHeaderList& list) {
    bool ok = false;
    const std::int64_t start = stream.Position();
    if (version >= 4) {
        stream.Read(&data.Fixed(), kGridHeadStoredBytes);
    } else {
        ReadOldGridHeadings(stream, version >= 1, ok, data);
    }
    // A record cut short by the stream's end is not a heading: its texts are
    // neither made nor read from whatever follows.
    ok = stream.Position() - start == FixedHeadingBytes(version);
    if (!ok) {
        return false;
    }
    if (version < 2 && data.localization_number > 0) {
        MakeOldHeadingTexts(data, list.Count());
    } else if (ok) {
        if (version >= 2) {
            // The hint comes before the heading, in the order in which SaveToStream writes them.
            data.hint = ReadAString(stream);
            data.heading = ReadAString(stream);
        } else {
            data.user_specified_background = 536870911; // all bits but the top three
            data.hint = ReadWidenedShortString(stream);
            data.heading = ReadWidenedShortString(stream);
        }
        SetPercentDataFromText(data);
    }
    return ok;
}

// Writes the layout that is read for version 4 and later, so the list around it must carry such a
// version; TGridHeaderList::SaveToStream sees to that.
bool TGridHeaderHolder::SaveToStream(TStream& stream) const {
    stream.WriteBuffer(&data.Fixed(), kGridHeadStoredBytes);
    WriteAString(stream, data.hint);
    WriteAString(stream, data.heading);
    return true;
}

// ---------------------------------------------------------------------------
// TGridHeaderList

TGridHeaderList::TGridHeaderList(TKorvaneList list_type) : flist_type(list_type) {}

TGridHeaderList::~TGridHeaderList() {
    // Clearing has to happen here: once this destructor has ended, calls from the base class no
    // longer reach this class's Notify, and the holders would not be deleted.
    Clear();
}

// The list owns its holders, so a pointer or reference into one is dead once its item is deleted
// or the list is cleared.
void TGridHeaderList::Notify(void* item, TListNotification action) {
    if (action == lnDeleted) {
        delete static_cast<TGridHeaderHolder*>(item);
    }
}

// A real change of type drops the headings; setting the current type again keeps them.
void TGridHeaderList::SetListType(TKorvaneList list_type) {
    if (list_type != flist_type) {
        Clear();
        flist_type = list_type;
    }
}

void TGridHeaderList::AddOne(const TGrid_head32& record) {
    // The holder is released only after Add returns, so an exception from Add still frees it. The
    // other insertions of holders keep the same order.
    auto holder = std::make_unique<TGridHeaderHolder>(record);
    Add(holder.get());
    holder.release();
}

void TGridHeaderList::CopyFrom(const TGridHeaderList& other) {
    // Copying a list onto itself would otherwise clear the source before it is read.
    if (&other == this) {
        return;
    }
    Clear();
    for (int i = 0; i < other.Count(); ++i) {
        AddOne(other.Holder(i)->data);
    }
    // Only the headings and the list type are taken over; fKNVersion and custom_list_read keep
    // their values.
    flist_type = other.flist_type;
}

// Null for an index outside the list. The setters built on it then do nothing, and the getters
// return a default, such as a width of 96 or visible. The pointer leads into the holder and lasts
// only as long as the holder does.
TGrid_head32* TGridHeaderList::Guarded(int i) const {
    return i >= 0 && i < Count() ? &Holder(i)->data : nullptr;
}

// Makes no range check of its own, so callers must pass an index from 0 to Count() - 1. The
// accessors from GetAHeading to SetColumnData rest on it, and so does ColumnTotalData.
TGrid_head32& TGridHeaderList::Unguarded(int i) const {
    return static_cast<TGridHeaderHolder*>(Items(i))->data;
}

void TGridHeaderList::GetDatum(int i, TGrid_head32& record) const {
    // Clearing first gives a column outside the list an empty record instead of whatever the
    // caller had in it.
    ClearGridHead(record);
    if (const TGrid_head32* h = Guarded(i)) {
        record = *h;
    }
}

void TGridHeaderList::SetDatum(int i, const TGrid_head32& record) {
    if (TGrid_head32* h = Guarded(i)) {
        *h = record;
    }
}

UnicodeString TGridHeaderList::GetColumnName(int i) const {
    const TGrid_head32* h = Guarded(i);
    return h ? h->heading : UnicodeString();
}
void TGridHeaderList::SetColumnName(int i, const UnicodeString& text) {
    if (TGrid_head32* h = Guarded(i)) {
        h->heading = text;
    }
}
TKNAlignment TGridHeaderList::GetAlignment(int i) const {
    const TGrid_head32* h = Guarded(i);
    return h ? static_cast<TKNAlignment>(h->alignment) : right_aligned;
}
void TGridHeaderList::SetAlignment(int i, TKNAlignment alignment) {
    if (TGrid_head32* h = Guarded(i)) {
        h->alignment = alignment;
    }
}
bool TGridHeaderList::GetANumerical(int i) const {
    const TGrid_head32* h = Guarded(i);
    return h && h->numerical;
}
void TGridHeaderList::SetANumerical(int i, bool numerical) {
    if (TGrid_head32* h = Guarded(i)) {
        h->numerical = numerical;
    }
}
std::int32_t TGridHeaderList::GetPixelSize(int i) const {
    const TGrid_head32* h = Guarded(i);
    return h ? h->pixel_width96 : 96;
}
void TGridHeaderList::SetPixelSize(int i, std::int32_t pixels) {
    if (TGrid_head32* h = Guarded(i)) {
        h->pixel_width96 = static_cast<std::int16_t>(pixels);
    }
}
bool TGridHeaderList::GetVisible(int i) const {
    const TGrid_head32* h = Guarded(i);
    return !h || h->heading_visible;
}
void TGridHeaderList::SetVisible(int i, bool visible) {
    if (TGrid_head32* h = Guarded(i)) {
        h->heading_visible = visible;
    }
}
bool TGridHeaderList::GetDatumWordWrap(int i) const {
    const TGrid_head32* h = Guarded(i);
    return h && h->wordwrap;
}
void TGridHeaderList::SetDatumWordWrap(int i, bool wrap) {
    if (TGrid_head32* h = Guarded(i)) {
        h->wordwrap = wrap;
    }
}
std::int32_t TGridHeaderList::GetDatumShowAsPercentColour(int i) const {
    const TGrid_head32* h = Guarded(i);
    return h ? h->show_as_percent_colour : 0;
}
void TGridHeaderList::SetDatumShowAsPercentColour(int i, std::int32_t colour) {
    if (TGrid_head32* h = Guarded(i)) {
        h->show_as_percent_colour = colour;
    }
}

UnicodeString TGridHeaderList::GetAHeading(int i) const {
    return Unguarded(i).heading;
}
void TGridHeaderList::SetAHeading(int i, const UnicodeString& text) {
    Unguarded(i).heading = text;
}
std::uint8_t TGridHeaderList::GetDecimals(int i) const {
    return Unguarded(i).decimals;
}
void TGridHeaderList::SetDecimals(int i, std::uint8_t decimals) {
    Unguarded(i).decimals = decimals;
}
std::uint8_t TGridHeaderList::GetPreviousDecimals(int i) const {
    return Unguarded(i).previous_decimals;
}
void TGridHeaderList::SetPreviousDecimals(int i, std::uint8_t decimals) {
    Unguarded(i).previous_decimals = decimals;
}
TEditable TGridHeaderList::GetEditable(int i) const {
    const std::uint8_t e = Unguarded(i).editable;
    // The byte may come from a stream, so a value beyond the enumeration reads as nao_pode instead
    // of being cast.
    return e <= tanto_faz ? static_cast<TEditable>(e) : nao_pode;
}
void TGridHeaderList::SetEditable(int i, TEditable editable) {
    Unguarded(i).editable = editable;
}
TOutput_results_case TGridHeaderList::GetOutputCase(int i) const {
    const std::uint8_t c = Unguarded(i).output_case;
    // An unknown byte likewise falls back, here to as_it_comes_output.
    return c <= as_it_comes_output ? static_cast<TOutput_results_case>(c) : as_it_comes_output;
}
void TGridHeaderList::SetOutputCase(int i, TOutput_results_case output_case) {
    Unguarded(i).output_case = output_case;
}
bool TGridHeaderList::GetHasSortedThisRun(int i) const {
    return Unguarded(i).user_has_sorted_this_run;
}
void TGridHeaderList::SetHasSortedThisRun(int i, bool sorted) {
    Unguarded(i).user_has_sorted_this_run = sorted;
}
TGridColumnDataRec32 TGridHeaderList::GetColumnData(int i) const {
    return Unguarded(i).column_data;
}
void TGridHeaderList::SetColumnData(int i, const TGridColumnDataRec32& data) {
    Unguarded(i).column_data = data;
}

// Finds where a column stands now from its original number. The first match wins when two columns
// share a number, and -1 means that none has it.
int TGridHeaderList::CurrentColumnNumber(int original_column_number) const {
    for (int i = 0; i < Count(); ++i) {
        if (Holder(i)->data.original_column == original_column_number) {
            return i;
        }
    }
    return -1;
}

int TGridHeaderList::OriginalColumnNumber(int current_column_number) const {
    const TGrid_head32* h = Guarded(current_column_number);
    return h ? h->original_column : -1;
}

// Makes the present order the original one: afterwards current and original numbers agree for
// every column in the list.
void TGridHeaderList::ForceSequentialOriginalColumns() {
    for (int i = 0; i < Count(); ++i) {
        Holder(i)->data.original_column = static_cast<std::int16_t>(i);
    }
}

// At most one column keeps a sort direction. A col outside the list, such as -1, sets all of them
// to quem_sabe and so removes the mark.
void TGridHeaderList::SetMainSortColumn(int col, bool ascending) {
    for (int i = 0; i < Count(); ++i) {
        Holder(i)->data.SortStateAscending = i != col ? quem_sabe : (ascending ? verdadeiro : falso);
    }
}

void TGridHeaderList::SetDateHeadingsBasis(std::uint8_t basis, bool rounded) {
    for (int i = 0; i < Count(); ++i) {
        Holder(i)->data.timeline_basis = basis;
        Holder(i)->data.timelinerounded = rounded;
    }
}

int TGridHeaderList::VisibleColumnCount() const {
    int n = 0;
    for (int i = 0; i < Count(); ++i) {
        n += Holder(i)->data.heading_visible ? 1 : 0;
    }
    return n;
}

int TGridHeaderList::LastVisibleColumn() const {
    for (int i = Count() - 1; i >= 0; --i) {
        if (Holder(i)->data.heading_visible) {
            return i;
        }
    }
    // 0 also stands for a list with no visible column, so the result alone does not tell that from
    // a visible column 0.
    return 0;
}

int TGridHeaderList::StandardNumberOfColumns() const {
    int n = Base_headingsu::OfficialStandardNOfHeaders(flist_type);
    if (flist_type == lt_detailed_consistency_list) {
        n += std::max(0, global_DetailedConsistency_files);
    } else if (flist_type == lt_collocate_list) {
        const Tdouble_colloc_span span = CollocationSpan();
        // Span values lie around a centre of 50: a span of 45 to 55 adds 5 for the left side here
        // and 5 for the right side below.
        if (span.leftmost <= 49) {
            n += 50 - span.leftmost;
        }
        if (span.rightmost >= 51) {
            n += span.rightmost - 50;
        }
    }
    return n;
}

UnicodeString TGridHeaderList::ColumnTotalData(int col) const {
    const TGrid_head32& h = Unguarded(col);
    if (!h.numerical) {
        return u"non-numerical";
    }
    UnicodeString text;
    for (int i = 0; i < kBaseDescriptivesCount; ++i) {
        if (i > 0) {
            text += u"; ";
        }
        text += TBaseDescriptivesStrings[i] + u" = " +
                FloatToStrF(h.column_data.descriptives[i], TFloatFormat::ffFixed, 7, 2);
    }
    return text;
}

std::unique_ptr<Headings_info_unit::TVisibleHeaderInfoList> TGridHeaderList::CurrentHeadersList() const {
    auto list = std::make_unique<Headings_info_unit::TVisibleHeaderInfoList>();
    // Column 0 is left out, as it is in FillVisible.
    for (int i = 1; i < Count(); ++i) {
        const TGrid_head32& h = Holder(i)->data;
        if (h.heading_visible) {
            list->AddOne(h.heading, {h.numerical != 0, h.alignment == conc_aligned, h.original_column});
        }
    }
    return list;
}

// Adds behind whatever is in the list, so its callers empty the list first.
void TGridHeaderList::AppendStandardSet(TKorvaneList list_type) {
    TGrid_header_array standard;
    StandardGridHeaderArray(list_type, standard);
    for (const auto& head : standard) {
        AddOne(head);
    }
}

// Prefers the customised file and falls back to the tables when that file is absent or cannot be
// read. ReadCustomised empties the list on failure, so the standard set does not end up behind
// half-read headings. The result is true either way.
bool TGridHeaderList::LoadStandardSet(TKorvaneList list_type) {
    Clear();
    custom_list_read = false;
    if (FileExists(CustomisedHeadingsFileName(list_type)) && ReadCustomised(list_type)) {
        return true;
    }
    AppendStandardSet(list_type);
    return true;
}

void TGridHeaderList::ShowFaultyFileWarning(const UnicodeString& file_name) const {
    ShowMessageBox(file_name + u" is faulty", u"Warning", mbOKOnly, TMsgDlgIcon::Warning);
}

bool TGridHeaderList::ReadCustomised(TKorvaneList list_type) {
    const UnicodeString file_name = CustomisedHeadingsFileName(list_type);
    TFileStream stream(file_name, fmOpenRead | fmShareDenyNone);
    // Tells ReadFromStream not to come back through LoadStandardSet for a short list. Both ways
    // out of the reading reset it, or later reads from other streams would skip the customised
    // file.
    reading_customised_ = true;
    try {
        ReadFromStream(stream);
    } catch (const std::exception&) {
        reading_customised_ = false;
        ShowFaultyFileWarning(file_name);
        Clear();
        return false;
    }
    reading_customised_ = false;
    custom_list_read = true;
    return true;
}

bool TGridHeaderList::SaveAsCustomised(TKorvaneList list_type) {
    const UnicodeString file_name = CustomisedHeadingsFileName(list_type);
    try {
        TSafeFileStream stream(file_name);
        SaveToStream(stream);
        // An exception and a commit that returns false both end at the warning and the false
        // result.
        if (stream.Commit())
            return true;
    } catch (const std::exception&) {
    }
    ShowFaultyFileWarning(file_name);
    return false;
}

// Replaces the headings, the list type and fKNVersion with those of the stream. A list with fewer
// headings than the standard number for its type is dropped whole, and the standard or customised
// set takes its place.
bool TGridHeaderList::ReadFromStream(TStream& stream) {
    Clear();
    try {
        ReadHeadings(stream);
    } catch (...) {
        // A damaged list leaves nothing half-read behind.
        Clear();
        throw;
    }
    if (Count() < Base_headingsu::OfficialStandardNOfHeaders(flist_type)) {
        // LoadStandardSet could open the same customised file again, find it too short again and
        // recurse without end, so this branch takes the tables directly.
        if (reading_customised_) {
            Clear();
            AppendStandardSet(flist_type);
        } else {
            LoadStandardSet(flist_type);
        }
    }
    return true;
}

void TGridHeaderList::ReadHeadings(TStream& stream) {
    // Steps over the leading count, which SaveToStream writes as well; the count that is used is
    // read further down.
    ReadInt32(stream);
    std::uint8_t list_type = 0;
    stream.ReadBuffer(&list_type, 1);
    if (list_type >= kListTypeCount) {
        throw EReadError(u"heading list of unknown list type " + IntToStr(list_type));
    }
    flist_type = static_cast<TKorvaneList>(list_type);
    const std::int32_t v = ReadInt32(stream);
    // The smallest 32-bit value has no positive counterpart, so negating it below would overflow.
    if (v == INT32_MIN) {
        throw EReadError(u"heading list of no possible format version");
    }
    // A negative number is minus the version, with the count after it; otherwise it is itself the
    // count of a version 0 list. So -6 followed by 12 means 12 headings of version 6, and a plain
    // 12 means 12 headings of version 0.
    const std::int32_t version = v < 0 ? -v : 0;
    const std::int32_t count = v < 0 ? ReadInt32(stream) : v;
    const std::int64_t left = stream.Size() - stream.Position();
    // Checks the count against the bytes that are there before any heading is made: 10 headings of
    // version 0 need at least 10 times 40, or 400 bytes. The product is formed in 64 bits, so a
    // huge count cannot wrap round and pass.
    if (count < 0 || count * MinimumHeadingBytes(version) > left) {
        throw EReadError(u"heading list of " + IntToStr(count) + u" headings does not fit its stream");
    }
    fKNVersion = version;
    for (int i = 0; i < count; ++i) {
        auto holder = TGridHeaderHolder::CreateBlank();
        bool ok = false;
        try {
            ok = holder->ReadFromStream(stream, version, *this);
        } catch (const EReadError&) {
            // This is already the error type for a damaged list, so it passes on as it is; other
            // exceptions are turned into it below and gain the heading's number.
            throw;
        } catch (const Exception& e) {
            throw EReadError(u"heading " + IntToStr(i + 1) + u" of the list cannot be read: " + e.Message);
        }
        if (!ok) {
            throw EReadError(u"heading " + IntToStr(i + 1) + u" of the list is cut short");
        }
        Add(holder.get());
        holder.release();
    }
}

bool TGridHeaderList::SaveToStream(TStream& stream) {
    // Versions below 6 are raised to 6, since the holders are written in the later layout whatever
    // version was read; a higher version is kept.
    fKNVersion = std::max<std::int32_t>(fKNVersion, 6);
    const std::int32_t count = Count();
    const std::uint8_t list_type = flist_type;
    const std::int32_t minus_version = -fKNVersion;
    stream.WriteBuffer(&count, sizeof count);
    stream.WriteBuffer(&list_type, 1);
    // The minus sign tells ReadHeadings that a version stands here and not a count.
    stream.WriteBuffer(&minus_version, sizeof minus_version);
    stream.WriteBuffer(&count, sizeof count);
    for (int i = 0; i < count; ++i) {
        Holder(i)->data.version = static_cast<std::uint8_t>(fKNVersion);
        Holder(i)->SaveToStream(stream);
    }
    return true;
}

// Compares exactly, letter case included, and searches from the end, so the last of several equal
// headings is found.
int TGridHeaderList::LastIndexOfHeading(std::u16string_view text) const {
    for (int i = Count() - 1; i >= 0; --i) {
        if (Holder(i)->data.heading == text) {
            return i;
        }
    }
    return -1;
}

bool TGridHeaderList::AnyHeadingIs(std::u16string_view text) const {
    return LastIndexOfHeading(text) >= 0;
}

// A Dice heading is taken as the sign that the statistics columns are there, and the list is then
// left alone. Without it the last Relation column goes, and collocate columns 3 to 13 come in from
// index 2 in their own order: column 3 goes to index 2, column 13 to index 12.
void TGridHeaderList::EnsureMIHeadingsIncludeAllStats() {
    if (AnyHeadingIs(u"Dice")) {
        return;
    }
    const int relation = LastIndexOfHeading(u"Relation");
    if (relation >= 0) {
        Delete(relation);
    }
    const auto collocates = CopyOfBaseHeadings(lt_collocate_list);
    for (int k = 3; k <= 13 && k < collocates->Count(); ++k) {
        auto holder = std::make_unique<TGridHeaderHolder>(collocates->Holder(k)->data);
        // In a list shorter than the target index the column goes to the end.
        Insert(std::min(2 + (k - 3), Count()), holder.get());
        holder.release();
    }
    // The inserted records bring their original_column from the collocate list, where it may equal
    // that of a column already here; renumbering removes such clashes.
    ForceSequentialOriginalColumns();
}

// Puts a text column headed With at index 2. A list of three headings or fewer, or one without
// Dice, gets no new column but is still renumbered.
void TGridHeaderList::EnsureMIHeadingsIncludeWith() {
    if (AnyHeadingIs(u"With")) {
        return;
    }
    const int dice = LastIndexOfHeading(u"Dice");
    if (Count() > 3 && dice >= 0) {
        // Works on a copy of the record, so the changes below leave the Dice column itself alone.
        auto holder = std::make_unique<TGridHeaderHolder>(Holder(dice)->data);
        holder->data.numerical = 0;
        holder->data.heading = u"With";
        holder->data.hint = u"search-word";
        holder->data.decimals = 0;
        holder->data.minimum = 0;
        Insert(2, holder.get());
        holder.release();
    }
    ForceSequentialOriginalColumns();
}

// ---------------------------------------------------------------------------
// Unit routines

UnicodeString CustomisedHeadingsFileName(TKorvaneList list_type) {
    return IncludeTrailingPathDelimiter(Global_user_ReadWrite_folder) + ListTypeAsString(list_type) +
           u" customised.dat";
}

void StandardGridHeaderArray(TKorvaneList list_type, TGrid_header_array& headings) {
    headings = Base_headingsu::StandardHeadingTable(list_type);
    for (auto& head : headings) {
        // One text number leads to two texts: the heading under the number itself, and its hint
        // kHintOffset above it. The percent mark depends on the heading text, so it is set last.
        head.hint = HStringFromN(head.localization_number + Base_heading_consts::kHintOffset);
        head.heading = HStringFromN(head.localization_number);
        SetPercentDataFromText(head);
    }
}

void AllDefaultHeadingsFor(TKorvaneList list_type, std::vector<UnicodeString>& texts) {
    TGrid_header_array headings;
    // The texts come from the tables; a customised file is not consulted.
    StandardGridHeaderArray(list_type, headings);
    texts.clear();
    for (const auto& head : headings) {
        texts.push_back(head.heading);
    }
}

namespace {

// s is the standard number of headings, and the last of them, at s - 1, serves as the model for
// one column per file, headed 1, 2 and so on. With no files nothing is added.
void AddDetailedConsistencyColumns(TGridHeaderList& list, int s) {
    TGrid_head32 model = list.Holder(s - 1)->data;
    model.HelpContext = 2760;
    model.numerical = 1;
    model.heading_visible = 1;
    model.pixel_width96 = 72;
    for (int i = 1; i <= global_DetailedConsistency_files; ++i) {
        model.heading = IntToStr(i);
        list.AddOne(model);
    }
}

void InsertCopy(TGridHeaderList& list, int index, const TGrid_head32& record) {
    auto holder = std::make_unique<TGridHeaderHolder>(record);
    list.Insert(index, holder.get());
    holder.release();
}

void AddCollocatePositionColumns(TGridHeaderList& list, int s) {
    TGrid_head32 model = list.Holder(s - 1)->data;
    model.HelpContext = 2150;
    model.hint = kClickToSort;
    model.allow_case_change = 1;
    // A span of 47 to 52 gives L3, L2, L1, Centre, R1 and R2 after a list of s headings.
    const Tdouble_colloc_span span = CollocationSpan();
    // Each left column goes in at index s, so the farthest ends up first.
    for (int v = 49; v >= span.leftmost; --v) {
        model.span = static_cast<std::uint8_t>(v);
        model.heading = u"L" + IntToStr(50 - v);
        InsertCopy(list, s, model);
    }
    model.span = span_Centre;
    model.heading = u"Centre";
    list.AddOne(model);
    for (int v = 51; v <= span.rightmost; ++v) {
        model.span = static_cast<std::uint8_t>(v);
        model.heading = u"R" + IntToStr(v - 50);
        list.AddOne(model);
    }
}

} // namespace

std::unique_ptr<TGridHeaderList> CopyOfBaseHeadings(TKorvaneList list_type) {
    return CopyOfBaseHeadings(list_type, 0, false);
}

// Builds a new list that the caller owns: the standard or customised set first, then extra columns
// for the two list types whose columns depend on the run, and last the date basis, so that the
// added columns get it too.
std::unique_ptr<TGridHeaderList> CopyOfBaseHeadings(TKorvaneList list_type, std::uint8_t basis,
                                                    bool rounded) {
    auto list = std::make_unique<TGridHeaderList>(list_type);
    list->LoadStandardSet(list_type);
    const int s = Base_headingsu::OfficialStandardNOfHeaders(list_type);
    const bool per_run = list_type == lt_detailed_consistency_list || list_type == lt_collocate_list;
    // The model column at s - 1 must exist, so a type with no standard headings, or a list shorter
    // than s, gets no extra columns.
    if (per_run && s > 0 && list->Count() >= s) {
        if (list_type == lt_detailed_consistency_list) {
            AddDetailedConsistencyColumns(*list, s);
        } else {
            AddCollocatePositionColumns(*list, s);
        }
        // The added columns all carry the model's original_column. Numbering from s - 1 on gives
        // each its own index, while the headings before that keep their numbers.
        for (int i = s - 1; i < list->Count(); ++i) {
            list->Holder(i)->data.original_column = static_cast<std::int16_t>(i);
        }
    }
    list->SetDateHeadingsBasis(basis, rounded);
    return list;
}

void CopyGridHeaderListDataToArray(const TGridHeaderList& list, TGrid_header_array& headings,
                                   std::int32_t minimum_width) {
    headings.clear();
    for (int i = 0; i < list.Count(); ++i) {
        headings.push_back(list.Holder(i)->data);
    }
    if (minimum_width > 0) {
        for (auto& head : headings) {
            // Matches by original number, so the column is widened wherever it stands now. A
            // minimum of 0 or less leaves the widths alone.
            if (head.original_column == 1 && head.pixel_width96 < minimum_width) {
                head.pixel_width96 = static_cast<std::int16_t>(minimum_width);
            }
        }
    }
}

namespace {

// Takes the source of the headings as a callable, so that a list and an array follow one rule.
// index becomes the line that shows column, or -1 when that column is hidden, is column 0 or does
// not exist.
template <typename HeadAt>
void FillVisible(TStringList& strings, int count, HeadAt head_at, int column, int& index) {
    strings.Clear();
    index = -1;
    for (int i = 1; i < count; ++i) {
        const TGrid_head32& head = head_at(i);
        if (!head.heading_visible) {
            continue;
        }
        const int line =
            strings.AddObject(head.heading, reinterpret_cast<void*>(static_cast<std::intptr_t>(i)));
        if (i == column) {
            index = line;
        }
    }
}

} // namespace

void FillStringsWithVisibleHeadings(TStringList& strings, const TGridHeaderList& list, int column,
                                    int& index) {
    FillVisible(
        strings, list.Count(), [&](int i) -> const TGrid_head32& { return list.Holder(i)->data; }, column,
        index);
}

void FillStringsWithVisibleHeadings(TStringList& strings, const TGrid_header_array& headings, int column,
                                    int& index) {
    FillVisible(
        strings, static_cast<int>(headings.size()),
        [&](int i) -> const TGrid_head32& { return headings[static_cast<size_t>(i)]; }, column, index);
}

void SetupCollocHorizons(const Tdouble_smallint& horizons) {
    // Collocate lists that already exist keep their columns, but StandardNumberOfColumns counts by
    // the new span at once.
    CollocationSpan() = CollocSpan(horizons);
}

Tdouble_colloc_span CurrentCollocSpan() {
    return CollocationSpan();
}

int HeadingLinesForList(TKorvaneList list_type) {
    return list_type == lt_statistics_list ? 4 : 2;
}

} // namespace kn

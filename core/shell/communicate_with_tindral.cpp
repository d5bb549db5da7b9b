/*
 * Carries word requests from one tool to another through a file, and turns a request back into a
 * choice of texts with sorted jump positions. TTellTindralList handles the inclusions record
 * before the items, since its flags decide which parts follow; SavedAnItem and ReadAnItem must
 * therefore stay in step, field by field. A jump names its text by row in the statistics list, so
 * texts can be rebuilt only while TellTindralStats is set. Standard exceptions thrown while
 * writing are turned into a false result.
 */
#include "core/shell/communicate_with_tindral.h"

#include "core/shell/kn_stats_list.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/shell/tindral_filename_list.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "platform/rtl/exceptions.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"

#include <algorithm>
#include <exception>
#include <unordered_set>
#include <utility>

namespace kn {

namespace {

// Every 256th jump moves the progress display.
constexpr std::int32_t kProgressMask = 0xFF;

// A stream string whose count must fit in what the stream still holds.
bool ReadCheckedString(TStream& stream, UnicodeString& text) {
    // Turns the exception for a bad or cut string into false, so that ReadAnItem can give up in
    // the same way for every kind of damaged field.
    try {
        text = ReadAStringFittingStream(stream);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// A count of items of at least item_bytes each, checked against the bytes
// left before anything is made for it.
bool ReadCount(TStream& stream, std::int64_t item_bytes, std::int32_t& count) {
    // The product is 64-bit because item_bytes is, so a huge count cannot wrap round and pass.
    // With 8-byte jumps, a count of 10 needs 80 bytes left; with 79 it is refused, as is a
    // negative count.
    return stream.ReadWhole(count) && count >= 0 && count * item_bytes <= stream.BytesLeft();
}

// Positions compare as unsigned, so 0x80000000 sorts after 0x7FFFFFFF and not before zero.
int CompareJumpPositions(void* a, void* b) {
    return CompareCardinals(static_cast<TTindralJumpToHolder*>(a)->data.byte_position,
                            static_cast<TTindralJumpToHolder*>(b)->data.byte_position);
}

// Makes a new holder for each jump, because each list deletes its own holders; sharing the
// pointers would free them twice.
void CopyJumps(const TTindralJumpToList& from, TTindralJumpToList& to) {
    to.Clear();
    for (int i = 0; i < from.Count(); ++i)
        to.Add(new TTindralJumpToHolder(from.Holder(i)->data));
}

void RaiseTextFilenameError(void*) {
    throw Exception(u"Text filename handling error");
}

// Positions are byte positions, ordered as unsigned as in the file.
int CompareFilePositions(void* a, void* b) {
    // A T1LongintList keeps signed numbers, so the cast restores the unsigned position that
    // AddJumps narrowed to int32.
    return CompareCardinals(static_cast<std::uint32_t>(static_cast<TMultiLongintHolder*>(a)->data.dados[0]),
                            static_cast<std::uint32_t>(static_cast<TMultiLongintHolder*>(b)->data.dados[0]));
}

// Runs once after all jumps are added, because several requests may add positions to the same text
// in any order. Texts without a jump list are passed over.
void SortEveryFilesJumps(TKNFileDetails& files) {
    for (std::int32_t i = 0; i < files.FileCount(); ++i)
        if (T1LongintList* jumps = files.Files().Get(i).jump_to.get())
            jumps->Sort(CompareFilePositions);
}

} // namespace

// ---------------------------------------------------------------------------
// Jump lists

TTindralJumpToList::~TTindralJumpToList() {
    // Clears here, while Notify still reaches this class: once the base destructor runs, the
    // override is out of reach and the holders would leak.
    Clear();
}

// Removing an entry frees its holder, so a pointer taken from Holder must not be used after its
// entry is deleted or the list cleared.
void TTindralJumpToList::Notify(void* item, TListNotification action) {
    if (action == lnDeleted)
        delete static_cast<TTindralJumpToHolder*>(item);
}

std::unique_ptr<T1LongintList> TTindralJumpToList::Filenumbers() const {
    auto numbers = std::make_unique<T1LongintList>();
    std::unordered_set<std::int32_t> seen;
    // The set only tells whether a number is new; the list keeps the order. Jumps in files 3, 1, 3
    // give 3, 1.
    for (int i = 0; i < Count(); ++i)
        if (seen.insert(Holder(i)->data.file_number).second)
            numbers->AddOne(Holder(i)->data.file_number);
    return numbers;
}

// Sorting reorders this list itself, not a copy, so indexes held by a caller may point at other
// jumps after saving. An empty list still writes its zero count, which the reader expects.
bool TTindralJumpToList::SaveToStream(TStream& stream) {
    try {
        if (Count() >= 2)
            Sort(CompareJumpPositions);
        const std::int32_t count = Count();
        if (!stream.WriteWhole(count))
            return false;
        for (int i = 0; i < count; ++i)
            if (!stream.WriteWhole(Holder(i)->data))
                return false;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TTindralJumpToList::ReadFromStream(TStream& stream) {
    Clear();
    try {
        std::int32_t count = 0;
        if (!ReadCount(stream, sizeof(TTindralJumpTo), count))
            return false;
        // Reserving is reasonable only because ReadCount has already held the count against the
        // bytes left.
        SetCapacity(count);
        for (std::int32_t i = 0; i < count; ++i) {
            TTindralJumpTo jump{};
            if (!stream.ReadWhole(jump))
                return false;
            // A jump that fails later leaves those added so far in the list; the false result
            // tells the caller not to rely on them.
            Add(new TTindralJumpToHolder(jump));
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---------------------------------------------------------------------------
// Requests

TTindralInfoRec::TTindralInfoRec() : TTindralInfoRecStored{} {}

// A list that is null in the source stays null in the copy, so an absent list and an empty one
// remain distinct.
TTindralInfoRec::TTindralInfoRec(const TTindralInfoRec& other)
    : TTindralInfoRecStored(other), word_details(other.word_details) {
    if (other.context_words) {
        context_words = std::make_unique<TContextWideStringList>();
        context_words->Assign(*other.context_words);
    }
    if (other.jumplist) {
        jumplist = std::make_unique<TTindralJumpToList>();
        CopyJumps(*other.jumplist, *jumplist);
    }
}

TTindralInfoRec& TTindralInfoRec::operator=(const TTindralInfoRec& other) {
    if (this != &other) {
        // The deep copy is finished before anything is moved in, so if making it throws, this
        // record keeps its old contents.
        TTindralInfoRec copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TTindralInfoClass::TTindralInfoClass(TBaseInterToolList* APertenceA) : TInterToolListObj(APertenceA) {
    data.context_words = std::make_unique<TContextWideStringList>();
    data.jumplist = std::make_unique<TTindralJumpToList>();
}

TTindralInfoClass::TTindralInfoClass(const TTindralInfoRec& e, TBaseInterToolList* APertenceA)
    : TInterToolListObj(APertenceA), data(e) {}

// Leaves both pointers null, not empty lists. SavedAnItem copes with that, but ReadAnItem has to
// make new lists before it fills them.
void TTindralInfoClass::ClearLists() {
    data.context_words.reset();
    data.jumplist.reset();
}

// ---------------------------------------------------------------------------
// The request list

TTellTindralList::TTellTindralList(tool_type AcreateTool, tool_type AuseTool)
    : TBaseInterToolList(AcreateTool, AuseTool), fCreateToolHolder(std::make_unique<TKNBaseHolder>()) {
    inclusions.context_hors = GetConcSaveRecCollocHorizons();
}

// Items are cleared while this class is still whole, and the statistics go before the members are
// destroyed, so a list read from a file is gone before the holder it was made with.
TTellTindralList::~TTellTindralList() {
    Clear();
    ReleaseStats(inclusions.free_stats != 0);
}

void TTellTindralList::ReleaseStats(bool caller_list_owned) {
    // A list read from a file belongs to fReadStats, even if the free_stats flag that came with it
    // is set; deleting it here too would free it twice. Only a different list, handed over by a
    // caller, is deleted, and only when the flag says so.
    if (TellTindralStats && TellTindralStats != fReadStats.get() && caller_list_owned)
        delete TellTindralStats;
    TellTindralStats = nullptr;
    fReadStats.reset();
}

// The order of the tools counts: writer and reader must both be built with the same creating and
// using tool to arrive at the same file.
UnicodeString TTellTindralList::TempFilename() {
    return GeneralRuntime1Const::my_temp_path() + Tool_Name(fCreateTool) + u"_" + Tool_Name(fUseTool) +
           u".tell_tindral";
}

bool TTellTindralList::SavedPreliminaries(TStream& Stream) {
    try {
        if (!Stream.WriteWhole(inclusions))
            return false;
        // Without statistics the preliminaries end here, and ReadPreliminaries stops at the same
        // point.
        if (!inclusions.include_stats)
            return true;
        // The reader takes the list's kind from called_by: a list of the
        // other kind would be misread there.
        const bool from_tindral = inclusions.called_by == tt_tindral;
        // A missing list fails as well, since include_stats promises one. The inclusions are
        // already in the stream by then, so after a false result the output is incomplete.
        if (!TellTindralStats ||
            (from_tindral ? dynamic_cast<TTindralFilenamelist*>(TellTindralStats) == nullptr
                          : dynamic_cast<TKNStatsList*>(TellTindralStats) == nullptr))
            return false;
        return TellTindralStats->SaveToStream(Stream);
    } catch (const std::exception&) {
        return false;
    }
}

bool TTellTindralList::ReadPreliminaries(TStream& Stream) {
    // The flag of the present list is kept for ReleaseStats; the one read from the file describes
    // the sender's list. Reading into a separate record leaves the present list and inclusions
    // untouched when the record is cut short.
    const bool caller_list_owned = inclusions.free_stats != 0;
    TTindralInclusionsRec read{};
    if (!Stream.ReadWhole(read))
        return false;
    ReleaseStats(caller_list_owned);
    inclusions = read;
    if (!inclusions.include_stats)
        return true;
    if (inclusions.called_by == tt_tindral)
        fReadStats = CreateKNList<TTindralFilenamelist>(fCreateToolHolder.get(), CurrentSignature[tt_tindral],
                                                        lt_filename_list);
    else
        fReadStats = CreateKNList<TKNStatsList>(fCreateToolHolder.get(), lt_statistics_list, grid_statistics,
                                                CurrentSignature[tt_devodore]);
    // Set before reading, so a failed read leaves TellTindralStats pointing at a partly filled
    // list, which fReadStats still owns.
    TellTindralStats = fReadStats.get();
    return TellTindralStats->ReadFromStream(Stream);
}

bool TTellTindralList::SavedAnItem(TStream& Stream, int index) {
    try {
        TTindralInfoRec& rec = Item(index)->data;
        // Narrows the request to its plain 36-byte head, because the full record holds strings and
        // pointers that mean nothing in a file.
        const TTindralInfoRecStored& head = rec;
        if (!Stream.WriteWhole(head))
            return false;
        if (inclusions.include_context_words) {
            // A missing list is written as count 0, since the reader expects a count whenever the
            // flag is set.
            const std::int32_t count = rec.context_words ? rec.context_words->Count() : 0;
            if (!Stream.WriteWhole(count))
                return false;
            for (std::int32_t i = 0; i < count; ++i)
                WriteAString(Stream, rec.context_words->Strings(i));
        }
        if (inclusions.include_jumps) {
            if (!rec.jumplist)
                rec.jumplist = std::make_unique<TTindralJumpToList>();
            if (!rec.jumplist->SaveToStream(Stream))
                return false;
        }
        // No count is written: the reader goes through the same fixed set of strings.
        for (const UnicodeString& part : rec.word_details)
            WriteAString(Stream, part);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The item must already exist at index, and ReadPreliminaries must have run, because inclusions
// decides which fields are expected. On failure the item stays partly filled.
bool TTellTindralList::ReadAnItem(TStream& Stream, int index) {
    TTindralInfoClass& item = *Item(index);
    item.ClearLists();
    item.data.context_words = std::make_unique<TContextWideStringList>();
    item.data.jumplist = std::make_unique<TTindralJumpToList>();
    TTindralInfoRec& rec = item.data;
    TTindralInfoRecStored& head = rec;
    if (!Stream.ReadWhole(head))
        return false;
    if (inclusions.include_context_words) {
        std::int32_t count = 0;
        // Every stream string takes at least the 4 bytes of its own count, even when empty, so 4
        // is the smallest size per word.
        if (!ReadCount(Stream, 4, count))
            return false;
        for (std::int32_t i = 0; i < count; ++i) {
            UnicodeString word;
            if (!ReadCheckedString(Stream, word))
                return false;
            rec.context_words->Add(word);
        }
    }
    if (inclusions.include_jumps && !rec.jumplist->ReadFromStream(Stream))
        return false;
    for (UnicodeString& part : rec.word_details)
        if (!ReadCheckedString(Stream, part))
            return false;
    return true;
}

// ---------------------------------------------------------------------------
// The texts of a request

std::unique_ptr<TKNFileDetails> TTellTindralList::NewRequestFiles() const {
    return std::make_unique<TKNFileDetails>(GetRestrictTo3LetterExtensions(), fCreateTool,
                                            TChosenFilesErrorEvent::Function<&RaiseTextFilenameError>());
}

void TTellTindralList::AddJumps(TKNFileDetails& files, const TTindralJumpToList& jumps) {
    TProgressClass* progress = Global_ProgressClass();
    for (int j = 0; j < jumps.Count(); ++j) {
        MyYieldProcess();
        // Shows progress at jumps 0, 256, 512 and so on. With 300 jumps, jump 256 gives 25600 /
        // 300 = 85 percent. The 64-bit product keeps j * 100 from overflowing in long lists.
        if ((j & kProgressMask) == 0 && progress)
            progress->ThisPercent(static_cast<std::int32_t>(std::int64_t{j} * 100 / jumps.Count()));
        const TTindralJumpTo& jump = jumps.Holder(j)->data;
        AddRequestedFile(files, jump.file_number, true, static_cast<std::int32_t>(jump.byte_position));
    }
}

std::unique_ptr<TKNFileDetails> TTellTindralList::OtherToolRequestFiles() {
    std::unique_ptr<TKNFileDetails> files = NewRequestFiles();
    if (!inclusions.include_stats || !TellTindralStats)
        return files;
    // Without jumps every statistics row is offered; with them only rows that some jump names, so
    // a text without a jump is left out.
    if (!inclusions.include_jumps) {
        for (std::int32_t row = 0; row < TellTindralStats->Count(); ++row)
            AddRequestedFile(*files, row, false, -1);
    } else {
        for (int i = 0; i < Count(); ++i)
            if (Item(i)->data.jumplist)
                AddJumps(*files, *Item(i)->data.jumplist);
    }
    SortEveryFilesJumps(*files);
    return files;
}

// Takes row numbers from the jumps given, which must refer to this request's statistics list;
// include_jumps is not consulted.
std::unique_ptr<TKNFileDetails>
TTellTindralList::SubSetOfOtherToolRequestFiles(const TTindralJumpToList& aJumplist) {
    std::unique_ptr<TKNFileDetails> files = NewRequestFiles();
    if (!inclusions.include_stats || !TellTindralStats)
        return files;
    AddJumps(*files, aJumplist);
    SortEveryFilesJumps(*files);
    return files;
}

void TTellTindralList::AddRequestedFile(TKNFileDetails& files, std::int32_t row, bool add_position,
                                        std::int32_t position) {
    // File numbers may come from a file, so a row outside the list is dropped here before it is
    // used as an index.
    if (!TellTindralStats || row < 0 || row >= TellTindralStats->Count())
        return;
    TKNBaseListObject* entry = TellTindralStats->Get(row);
    if (auto* stats = dynamic_cast<TKNBaseStatsEntry*>(entry)) {
        if (!stats->BaseData().base.file_still_available)
            return;
        const TChosenFileDetailsFullRec full = stats->DataAsChosenFileRec();
        // Size, path and name together identify a text. A second jump into the same text finds the
        // first entry and adds its position there, so positions 500 and 90 end up in one list,
        // sorted later.
        const std::int32_t index = files.FileIndex(full.basics.Size, full.Path, full.ShortFileName);
        if (index >= 0) {
            if (position != -1) {
                std::unique_ptr<T1LongintList>& jumps = files.Files().Get(index).jump_to;
                if (!jumps)
                    jumps = std::make_unique<T1LongintList>();
                jumps->AddOne(position);
            }
            return;
        }
        TChosenFileRec rec;
        rec.data = full.basics;
        rec.data.FolderIndex = -1;
        rec.data.Wanted = cf_wanted;
        rec.ShortFileName = full.ShortFileName;
        rec.jump_to = std::make_unique<T1LongintList>();
        if (add_position && position != -1)
            rec.jump_to->AddOne(position);
        // The record is moved from here on; its jump list now belongs to the choice.
        files.AddedAFile(std::move(rec), full.Path);
    } else if (auto* source = dynamic_cast<TTindralFilenameEntry*>(entry)) {
        const TChosenFileDetailsFullRec full = source->DataAsChosenFileRec();
        TChosenFileRec rec;
        rec.data = full.basics;
        rec.ShortFileName = full.ShortFileName;
        rec.jump_to = std::make_unique<T1LongintList>();
        files.AddIfNotInAlready(std::move(rec), full.Path);
    }
}

std::int32_t TTellTindralList::CheckWhetherAllFilesExist() {
    if (!TellTindralStats)
        return -1;
    const std::int32_t n = TellTindralStats->FilesStillExisting();
    const std::int32_t total = TellTindralStats->Count();
    // An empty statistics list does not count as complete: 0 of 0 goes on to the warning below and
    // returns 0. With 5 of 5 found the result is 5 and no dialog appears.
    if (n == total && n > 0)
        return n;
    if (n == 0) {
        Kvane_error_dlgs_2::CancellingAsNoneOfTheSourceTextsFound(nullptr, total);
        return 0;
    }
    return Kvane_error_dlgs_2::CancelAsSomeSourceTextsNotFound(nullptr, total, n) ? n : 0;
}

} // namespace kn

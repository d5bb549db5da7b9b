/*
 * Keeps a word index on disk as two files, one with a fixed-size record per running word and one
 * with a record per word type, and measures how much of their vocabulary neighbouring windows of
 * text share. Token records gather in memory and go out in blocks, so reads, patches and the final
 * header flush them first or look in the waiting block. The type file is built and read as one
 * memory image: header, count, offset table, records, headings, notes. For the windows, open one,
 * add its numbers, filter, compare it with the one before, then compute the run's figures and
 * report.
 */
#include "core/devodore_stuff/devodore_indexer_streams.h"

#include "core/devodore_stuff/devodore_indexer.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/kvane_minimal_progress.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/file_utils.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions_sentences.h"
#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/random.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "suite/Maths_routines.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace kn {

const char16_t* const KNIndexSeekProblem = u"Index Seek problem";

namespace {

// The multiplication comes before the division and is done in 64 bits, so 3 of 8 gives 37 rather
// than 0, and large counts do not overflow. A total of zero or less reports nothing, which also
// keeps the division from failing.
void OverallProgress(std::int64_t done, std::int64_t out_of) {
    if (TProgressClass* progress = Global_ProgressClass(); progress != nullptr && out_of > 0)
        progress->OverallPercent(static_cast<int32_t>(done * 100 / out_of));
}

// Appended records wait in memory until this many are pending: one write of
// 64 KB instead of one per word.
constexpr std::size_t kPendingTokenRecords = 4096;

// The index is widened before it is multiplied, so places beyond 2 GB come out right. With the
// 16-byte records that make 4096 of them 64 KB, entry 4096 starts 65536 bytes after the first one.
std::int64_t TokenRecAt(std::int32_t i) {
    return kIndexFirstRecordAt + kTokenRecBytes * static_cast<std::int64_t>(i);
}

// Reads at an explicit place and leaves the file position alone, so callers can mix it with
// positioned stream reads. Short reads continue where they stopped. Reaching the end of the file
// early counts as failure, and `data` may then be partly filled.
bool PReadAll(int fd, void* data, std::size_t bytes, std::int64_t at) {
    auto* p = static_cast<char*>(data);
    while (bytes > 0) {
        const ssize_t got = ::pread(fd, p, bytes, at);
        // A signal can interrupt the call before it has read anything; that is no error, so the
        // same read is tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        p += got;
        at += got;
        bytes -= static_cast<std::size_t>(got);
    }
    return true;
}

// The 36 stored bytes of a type record, field by field (the record in memory
// also holds the word's pointer).
void WriteTypeRecFields(TStream& stream, const TIndexTypeRec& r) {
    // The order and widths here are the disk format and must match ReadTypeRecFields. Six fields
    // of 4 bytes make 24, and the spare bytes bring the record to 36.
    stream.WriteBuffer(&r.first_token_place, 4);
    stream.WriteBuffer(&r.last_token_place, 4);
    stream.WriteBuffer(&r.word_type_num, 4);
    stream.WriteBuffer(&r.last_running_word_count, 4);
    stream.WriteBuffer(&r.n_texts, 4);
    stream.WriteBuffer(&r.freq, 4);
    stream.WriteBuffer(r.spare, sizeof r.spare);
}

// Stops at the first field that cannot be read whole. The first layout has no spare bytes, so for
// it `spare` keeps whatever the caller put there.
bool ReadTypeRecFields(TStream& stream, TIndexTypeRec& r, bool first_layout) {
    bool ok = stream.ReadWhole(r.first_token_place) && stream.ReadWhole(r.last_token_place) &&
              stream.ReadWhole(r.word_type_num) && stream.ReadWhole(r.last_running_word_count) &&
              stream.ReadWhole(r.n_texts) && stream.ReadWhole(r.freq);
    if (ok && !first_layout)
        ok = stream.ReadWhole(r.spare, sizeof r.spare);
    return ok;
}

// The record of type `wanted`, read through its offset; null when the offset
// or the record is damaged or belongs to another type.
PIndexTypeRec ReadOneTypeRec(TStream& stream, std::int32_t wanted, const std::vector<std::int32_t>& offsets,
                             std::int64_t first_record_at, bool first_layout, bool in_unicode) {
    // `wanted` must already be within the table, as nothing here checks it. The 32-bit offset is
    // widened so that adding the record size below cannot overflow.
    const std::int64_t at = offsets[static_cast<std::size_t>(wanted)];
    const std::int64_t fields = first_layout ? kTypeRecFirstLayoutBytes : kTypeRecStoredBytes;
    // An offset below the first record would point into the header or the offset table, and one
    // too near the end would cut the fixed fields short. Both are refused before anything is
    // allocated.
    if (at < first_record_at || at + fields > stream.Size())
        return nullptr;
    stream.SetPosition(at);
    PIndexTypeRec r = NewIndexTypeRec();
    try {
        // Comparing the stored number with the wanted one catches an offset that lands on a
        // different record. On success the stream is left just behind this record's word, which
        // ReadAllData relies on to find the headings.
        if (!ReadTypeRecFields(stream, *r, first_layout) ||
            TypeRecWithoutTextMarker(r->word_type_num) != static_cast<std::uint32_t>(wanted)) {
            FreeIndexTypeRec(r, in_unicode);
            return nullptr;
        }
        // The readers check the word's count against the bytes left.
        r->w = Global_StreamReadFuncts[in_unicode](stream);
    } catch (const std::exception&) {
        FreeIndexTypeRec(r, in_unicode);
        return nullptr;
    }
    return r;
}

// Gives a word writer something to write for a record with a null word. The terminator must have
// the width that writer expects, hence the two variants.
const void* EmptyWord(bool in_unicode) {
    static const char ansi_empty[1] = {0};
    return in_unicode ? static_cast<const void*>(nowt) : static_cast<const void*>(ansi_empty);
}

// A stored type must describe tokens that exist.
bool PlausibleTypeRec(const TIndexTypeRec& r, std::int32_t token_entries) {
    // With 10 token entries, the frequency may be 1 to 10 and the places 0 to 9, first not after
    // last. Fields still holding -1 from a blank record fail here too.
    return r.freq >= 1 && r.freq <= token_entries && r.first_token_place >= 0 &&
           r.first_token_place <= r.last_token_place && r.last_token_place < token_entries && r.n_texts >= 0;
}

} // namespace

// Filling with 0xFF makes signed fields read as -1 and unsigned 32-bit fields as 0xFFFFFFFF, so an
// unread record cannot be taken for entry 0.
TTokensFileRec BlankTokensFileRec() {
    TTokensFileRec r;
    std::memset(&r, 0xFF, sizeof r);
    return r;
}

// The word pointer is reset after the fill because FreeIndexTypeRec tests it for null. Without
// that, freeing a record whose word was not read yet would follow a pointer made of 0xFF bytes.
PIndexTypeRec NewIndexTypeRec() {
    auto* r = new TIndexTypeRec;
    std::memset(static_cast<void*>(r), 0xFF, sizeof *r);
    r->w = nullptr;
    return r;
}

// Takes the word and then the record, and accepts null for either. `in_unicode` must be the
// setting the word was created under, since it picks the matching delete function.
void FreeIndexTypeRec(PIndexTypeRec p, bool in_unicode) {
    if (p == nullptr)
        return;
    if (p->w != nullptr)
        Global_DeleteFuncts[in_unicode](p->w);
    delete p;
}

// ---------------------------------------------------------------------------
// The stamp of a save

TIndexPairStamp PairStampOf(const TCheckSignature& sig) {
    // The stamp sits inside a byte array and may not be aligned for its type, so it is copied out
    // with memcpy rather than read through a cast pointer.
    TIndexPairStamp stamp = 0;
    std::memcpy(&stamp, sig.type_of_data + kPairStampPlace, sizeof stamp);
    return stamp;
}

void SetPairStamp(TCheckSignature& sig, TIndexPairStamp stamp) {
    std::memcpy(sig.type_of_data + kPairStampPlace, &stamp, sizeof stamp);
}

// Returns a fresh non-zero stamp. The kernel is asked first, and a short or failed answer falls
// back to clock and process.
TIndexPairStamp NewPairStamp() {
    TIndexPairStamp stamp = 0;
    if (::getrandom(&stamp, sizeof stamp, 0) != static_cast<ssize_t>(sizeof stamp)) {
        // Without the kernel's randomness the clock and the process tell two
        // saves apart as well.
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        // Shifts bind tighter than XOR, so the process number is moved up by 40 bits before it is
        // mixed in. Nanoseconds stay below 2 to the power 30, so the two do not overlap.
        stamp = static_cast<TIndexPairStamp>(now.tv_sec) * 1000000007u ^
                static_cast<TIndexPairStamp>(now.tv_nsec) ^ static_cast<TIndexPairStamp>(::getpid()) << 40;
    }
    // A drawn zero becomes 1, which leaves zero free to be told apart from a stamp made here.
    return stamp != 0 ? stamp : 1;
}

// Reads the header bytes straight from the file without checking the signature, so a result says
// what is stored and not that the file is an index. A file that cannot be opened or is shorter
// than the header gives no value.
std::optional<TIndexPairStamp> PairStampOfFile(const UnicodeString& file_name) {
    // O_NONBLOCK keeps the open from hanging if the name belongs to a pipe instead of a plain
    // file.
    const int fd = ::open(Utf16ToUtf8(file_name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    TCheckSignature sig{};
    const ssize_t got = ::pread(fd, &sig, sizeof sig, 0);
    ::close(fd);
    if (got != static_cast<ssize_t>(sizeof sig))
        return std::nullopt;
    return PairStampOf(sig);
}

// ---------------------------------------------------------------------------
// TIndexPairLock

namespace {

// The hook lives inside the function, so it is constructed at first use and does not depend on the
// order in which static objects are set up.
std::function<void(TIndexPairStep)>& PairStepHook() {
    static std::function<void(TIndexPairStep)> hook;
    return hook;
}

// Between opening a path and locking it, another process may put a new file under the same name.
// The lock then sits on the old file and keeps nobody out of the new one. Equal device and inode
// numbers show that the name still leads to the locked file.
bool SameFile(int fd, const std::string& path) {
    struct stat locked {};
    struct stat named {};
    return ::fstat(fd, &locked) == 0 && ::stat(path.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
           locked.st_ino == named.st_ino;
}

} // namespace

void SetIndexPairStepHook(std::function<void(TIndexPairStep)> hook) {
    PairStepHook() = std::move(hook);
}

// Does nothing while no hook is set. The hook runs on the calling thread, so the step waits until
// it returns.
void IndexPairStep(TIndexPairStep step) {
    if (PairStepHook())
        PairStepHook()(step);
}

// Polls for the lock instead of blocking, so that a stuck holder delays the caller by about three
// seconds and no longer. With 20 ms steps from 0 to 3000 that makes 151 busy attempts. When they
// run out, fd_ is back at -1.
TIndexPairLock::TIndexPairLock(const UnicodeString& tokens, TKind kind) {
    constexpr int kMostWaitMilliseconds = 3000;
    constexpr int kPollMilliseconds = 20;
    const std::string path = Utf16ToUtf8(tokens);
    const int how = kind == exclusive ? LOCK_EX : LOCK_SH;
    bool told = false;
    for (int waited = 0; waited <= kMostWaitMilliseconds;) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) {
            // A token file that does not exist yet counts as held, with no descriptor behind it,
            // because there is nothing to lock. Other open errors, such as missing permission,
            // count as not held.
            held_ = errno == ENOENT;
            return;
        }
        // flock ties the lock to this opening of the file, so a second lock object in the same
        // process competes with it just as another process would.
        const bool locked = ::flock(fd_, how | LOCK_NB) == 0;
        if (locked && SameFile(fd_, path)) {
            held_ = true;
            return;
        }
        ::close(fd_);
        // Two cases arrive here. If the lock was busy, the loop sleeps and counts the time. If it
        // was granted on a file that has since been replaced, the loop opens the name again at
        // once, without adding to the wait.
        fd_ = -1;
        if (!locked) {
            // Reported once per constructor call, however many polls follow.
            if (!told)
                IndexPairStep(TIndexPairStep::lock_taken_elsewhere);
            told = true;
            ::usleep(kPollMilliseconds * 1000);
            waited += kPollMilliseconds;
        }
    }
}

// Closing the descriptors releases their locks, so no explicit unlock is needed. The second file
// is let go before the first.
TIndexPairLock::~TIndexPairLock() {
    if (also_fd_ >= 0)
        ::close(also_fd_);
    if (fd_ >= 0)
        ::close(fd_);
}

// Gives up a second file held earlier, then tries the new one a single time without waiting. A
// missing file returns false here, unlike in the constructor. If the file opens but is locked
// elsewhere, its descriptor stays open until the next call or the destructor.
bool TIndexPairLock::HoldAlso(const UnicodeString& file_name) {
    if (also_fd_ >= 0)
        ::close(also_fd_);
    also_fd_ = ::open(Utf16ToUtf8(file_name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    return also_fd_ >= 0 && ::flock(also_fd_, LOCK_EX | LOCK_NB) == 0;
}

// ---------------------------------------------------------------------------
// TIndexFileStream

TIndexFileStream::TIndexFileStream(TKNEldestSister* AKNMainList, const UnicodeString& file_name,
                                   std::uint16_t mode)
    : TFileStream(file_name, mode), KNMainList(AKNMainList) {}

// Reads the header into fcheck and leaves the stream just behind it. ReadNEntries depends on that
// position, because the count follows the header directly.
bool TIndexFileStream::CheckSignature() {
    try {
        SetPosition(0);
        const bool ok =
            DiskSignatureISOKForToolAndList(fcheck, current_tool_var, lt_devodore_index_list, *this, reading);
        list = DiskFileType(fcheck);
        return ok && list == lt_devodore_index_list;
    } catch (const std::exception&) {
        return false;
    }
}

// Returns -1 for a wrong header or an unreadable count, so that 0 can still mean a valid index
// without entries.
std::int32_t TIndexFileStream::ReadNEntries() {
    if (!CheckSignature())
        return -1;
    std::int32_t n = 0;
    try {
        if (!ReadWhole(n))
            return -1;
    } catch (const std::exception&) {
        return -1;
    }
    return n;
}

// Puts in the stamp that ties the files of one save together. Both the header written in place and
// the one WriteAllData builds in memory come from here.
TCheckSignature TIndexFileStream::NewHeader() const {
    TCheckSignature sig{};
    sig.screen_res = 0;
    sig.save_height = 1;
    sig.save_width = -1;
    SetPairStamp(sig, fStampToWrite);
    return sig;
}

bool TIndexFileStream::WriteNEntries(std::int32_t n) {
    try {
        // Works on a local copy, so fcheck and list keep describing the old header if writing the
        // new one fails.
        TCheckSignature sig = NewHeader();
        SetPosition(0);
        if (!DiskSignatureISOKForToolAndList(sig, current_tool_var, lt_devodore_index_list, *this, writing))
            return false;
        fcheck = sig;
        list = lt_devodore_index_list;
        return WriteWhole(n);
    } catch (const std::exception&) {
        return false;
    }
}

// ---------------------------------------------------------------------------
// TTokenFileStream

TTokenFileStream::TTokenFileStream(TKNEldestSister* AKNMainList, const UnicodeString& file_name,
                                   std::uint16_t mode)
    : TIndexFileStream(AKNMainList, file_name, mode) {
    // Reserving the full block up front spares WriteAtEnd repeated reallocation while records
    // gather.
    fPending.reserve(kPendingTokenRecords);
}

TTokenFileStream::~TTokenFileStream() {
    // The result is dropped because a destructor has no way to report it. Code that must know
    // whether the records reached the file calls Saved or Flush beforehand.
    Flush();
}

// The counterpart of PReadAll: writes at an explicit place, continues after short writes and does
// not move the stream position. On failure a leading part of the data may already be in the file.
bool TTokenFileStream::PWriteAll(const void* data, std::size_t bytes, std::int64_t at) {
    const auto* p = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t put = ::pwrite(Handle(), p, bytes, at);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        p += put;
        at += put;
        bytes -= static_cast<std::size_t>(put);
    }
    return true;
}

// Moves the waiting records to their places behind those already written. With 4096 flushed and 10
// waiting, they go to entry 4096 onwards and fFlushedEntries becomes 4106. After a failure the
// block and the counter stay as they were, so a later call writes the same records to the same
// places.
bool TTokenFileStream::Flush() {
    if (fPending.empty())
        return true;
    if (!PWriteAll(fPending.data(), fPending.size() * sizeof(TTokensFileRec), TokenRecAt(fFlushedEntries)))
        return false;
    fFlushedEntries += static_cast<std::int32_t>(fPending.size());
    fPending.clear();
    return true;
}

bool TTokenFileStream::ReadTextOrderRec(std::int32_t i) {
    fTokenFileRec = BlankTokensFileRec();
    // The wanted record may still be waiting in memory, so the block is flushed before the file is
    // read. A bad index leaves the blank record in fTokenFileRec.
    if (i < 0 || i >= fTokenEntries || !Flush())
        return false;
    return PReadAll(Handle(), &fTokenFileRec, sizeof fTokenFileRec, TokenRecAt(i));
}

bool TTokenFileStream::ReadSeveralTextOrderRecs(std::int32_t i, std::int32_t how_many,
                                                TTokensFileRecArray& into) {
    into.fill(BlankTokensFileRec());
    // Subtracting on the right avoids the overflow that i + how_many could cause. With 10 entries
    // and 4 wanted, the last allowed start is 6. Slots beyond how_many keep their blank records.
    if (how_many < 0 || how_many > kTokensFileRecArrayLength || i < 0 || i > fTokenEntries - how_many ||
        !Flush())
        return false;
    return PReadAll(Handle(), into.data(), static_cast<std::size_t>(how_many) * sizeof(TTokensFileRec),
                    TokenRecAt(i));
}

// Links an earlier occurrence of a word to a later one without forcing a flush. A record still in
// memory is changed there: with 4096 flushed, entry 4100 is fPending[4].
void TTokenFileStream::UpdateNextKnownToken(std::int32_t old_index, std::int32_t new_next) {
    if (old_index < 0 || old_index >= fTokenEntries)
        throw Exception(KNIndexSeekProblem);
    if (old_index >= fFlushedEntries) {
        fPending[static_cast<std::size_t>(old_index - fFlushedEntries)].next_known_token = new_next;
        return;
    }
    // The link is the second 4-byte field of the record, behind the type number, so it can be
    // overwritten alone at offset 4. Reordering the fields of TTokensFileRec would break this.
    if (!PWriteAll(&new_next, sizeof new_next, TokenRecAt(old_index) + 4))
        throw Exception(KNIndexSeekProblem);
}

// fTokenEntries counts flushed and waiting records together, and stops at the largest 32-bit value
// instead of wrapping.
bool TTokenFileStream::WriteAtEnd(const TTokensFileRec& rec) {
    if (fTokenEntries == INT32_MAX)
        return false;
    fPending.push_back(rec);
    ++fTokenEntries;
    if (fPending.size() >= kPendingTokenRecords && !Flush()) {
        // False means this record was not added, so it is taken back out and the count drops
        // again. The 4095 before it go on waiting, and the next call that fills the block tries to
        // write them once more.
        fPending.pop_back();
        --fTokenEntries;
        return false;
    }
    return true;
}

void TTokenFileStream::JumpToIndexSettings() {
    if (!Flush())
        throw Exception(KNIndexSeekProblem);
    // The settings start right behind the last token record, so the place is known only from the
    // full count, and the waiting records have to be on disk before anything is written there.
    SetPosition(TokenRecAt(fTokenEntries));
}

void TTokenFileStream::Truncate() {
    if (!Flush())
        throw Exception(KNIndexSeekProblem);
    // Cuts off whatever follows the last token record, including settings from an earlier save.
    SetSize(TokenRecAt(fTokenEntries));
}

bool TTokenFileStream::Saved() {
    // The records go out before the count. If the flush fails, the header is left alone and does
    // not announce entries that are not in the file.
    return Flush() && WriteNEntries(fTokenEntries);
}

// Keeps the bits in `keep_mask` and then sets those in `add`, in the last record's type number.
// That field comes first in the record, so for a flushed record its 4 bytes are read and written
// back at the record's own start.
bool TTokenFileStream::ChangedLastEntryMarkers(std::uint32_t keep_mask, std::uint32_t add) {
    if (fTokenEntries <= 0)
        return false;
    const std::int32_t last = fTokenEntries - 1;
    if (last >= fFlushedEntries) {
        TTokensFileRec& r = fPending[static_cast<std::size_t>(last - fFlushedEntries)];
        r.word_type_number = (r.word_type_number & keep_mask) | add;
        return true;
    }
    std::uint32_t type_number = 0;
    if (!PReadAll(Handle(), &type_number, sizeof type_number, TokenRecAt(last)))
        return false;
    type_number = (type_number & keep_mask) | add;
    return PWriteAll(&type_number, sizeof type_number, TokenRecAt(last));
}

bool TTokenFileStream::MakeLastEntryEOT() {
    // Passing all ones through the stripping function gives a mask of the bits it keeps. The type
    // number therefore survives and the top bit is set as the end-of-text mark: type 5 becomes
    // 0x80000005.
    return ChangedLastEntryMarkers(TypeRecWithoutTextMarker(0xFFFFFFFFu), 0x80000000u);
}

bool TTokenFileStream::AddMarkersToLastEntry(std::uint32_t markers) {
    // Keeps the bits already there and adds to them. Masking `markers` stops a caller from
    // altering the type number in the same field.
    return ChangedLastEntryMarkers(0xFFFFFFFFu, markers & kTokenMarkersMask);
}

// ---------------------------------------------------------------------------
// TTypeFileStream

TTypeFileStream::TTypeFileStream(TKNEldestSister* AKNMainList, std::uint16_t mode,
                                 const UnicodeString& file_name)
    : TIndexFileStream(AKNMainList, file_name, mode),
      fGridHeadings(std::make_unique<TGridHeaderList>(lt_devodore_index_list)),
      fNotes(std::make_unique<TMyStreamableStringlist>()) {
    // A new file starts with the standard headings. For an existing one they come from the file in
    // ReadAllData.
    if (mode == fmCreate)
        fGridHeadings->LoadStandardSet(lt_devodore_index_list);
}

void TTypeFileStream::Truncate() {
    SetSize(0);
}

// Builds the complete file image in `bytes` and leaves the disk to the caller. It uses up the
// tree's records: each one written is freed and its item set to null, even if a later one fails.
// On failure `bytes` stays empty.
bool TTypeFileStream::WriteAllData(TTypeIndexTree& tree, std::int32_t M, bool in_unicode,
                                   std::string& bytes) {
    bytes.clear();
    // Token records hold the type number in the bits of kTokenTypeMask, so a larger count could
    // not be referred to from them.
    if (M < 0 || M > static_cast<std::int32_t>(kTokenTypeMask))
        return false;
    TMemoryStream mem;
    std::vector<std::int32_t> offsets(static_cast<std::size_t>(M), 0);
    bool ok = true;
    try {
        TCheckSignature sig = NewHeader();
        if (!DiskSignatureISOKForToolAndList(sig, current_tool_var, lt_devodore_index_list, mem, writing))
            return false;
        mem.WriteBuffer(&M, 4);
        // Reserves the table with zeros, because the offsets are known only after the words, which
        // vary in length, have been written. It is filled in further down.
        mem.WriteBuffer(offsets.data(), 4 * static_cast<std::int64_t>(M));
        const TStreamWriteFunct write_word = Global_StreamWriteFuncts[in_unicode];
        auto write_one = [&](anything_ptr& item) {
            auto* r = static_cast<PIndexTypeRec>(item->this_);
            if (r == nullptr)
                return;
            const std::uint32_t n = TypeRecWithoutTextMarker(r->word_type_num);
            // Type numbers must run from 0 to M-1 without repeats. A record cannot start at 0,
            // where the header is, so a non-zero entry means that number was already written.
            // After a first failure the rest of the traversal changes nothing.
            if (!ok || n >= static_cast<std::uint32_t>(M) || offsets[n] != 0) {
                ok = false;
                return;
            }
            const std::int64_t at = mem.Position();
            // Offsets are stored in 32 bits, so a record starting beyond 2 GB could not be found
            // again.
            if (at > INT32_MAX) {
                ok = false;
                return;
            }
            r->word_type_num = n;
            WriteTypeRecFields(mem, *r);
            write_word(mem, r->w != nullptr ? r->w : EmptyWord(in_unicode));
            offsets[n] = static_cast<std::int32_t>(at);
            OverallProgress(n, M);
            FreeIndexTypeRec(r, in_unicode);
            item->this_ = nullptr;
        };
        tree.Traverse(TDo_Something::Of(write_one));
        // An entry still at zero is a type number that the tree did not contain.
        for (const std::int32_t at : offsets)
            if (at == 0)
                ok = false;
        if (!ok)
            return false;
        mem.SetPosition(kIndexFirstRecordAt);
        mem.WriteBuffer(offsets.data(), 4 * static_cast<std::int64_t>(M));
        mem.Seek(0, soEnd);
        // The headings and notes follow the last record written. ReadAllData looks for them behind
        // type M-1, so that type has to come last in the traversal.
        fGridHeadingsStart = mem.Position();
        if (!fGridHeadings->SaveToStream(mem) || !fNotes->SaveToStream(mem))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    bytes.assign(static_cast<const char*>(mem.Memory()), static_cast<std::size_t>(mem.Size()));
    fTypeEntries = M;
    return true;
}

// Loads the types into one of two trees according to `mode` and checks them against the token
// count. On false the chosen tree may already hold some records, so the caller must not use it as
// a complete index.
bool TTypeFileStream::ReadAllData(TIndexFileOpeningMode mode, TTypeIndexTree& type_tree,
                                  TTokenIndexTree& token_tree, std::int32_t token_entries,
                                  std::int32_t min_show_freq, std::int32_t& least_frequent_entry_showing) {
    NoteCurrentStep(u"reading type file", u"ReadAllData");
    const std::int32_t M = ReadNEntries();
    if (M <= 0)
        return false;
    const bool in_unicode = fUse_Unicode;
    const bool first_layout = VersionNum() == 0;
    try {
        // The whole file at once: the shuffled reading then costs no system
        // call per record, and its size is what is on disk, not a count.
        TMemoryStream mem;
        SetPosition(0);
        mem.CopyFrom(*this, 0);
        mem.SetPosition(kIndexFirstRecordAt);
        // Checks the count against the bytes present before allocating the table. A count of
        // 1,000,000 needs at least 4,000,000 bytes after it.
        if (static_cast<std::int64_t>(M) > mem.BytesLeft() / 4)
            return false;
        std::vector<std::int32_t> offsets(static_cast<std::size_t>(M));
        mem.ReadBuffer(offsets.data(), 4 * static_cast<std::int64_t>(M));
        const std::int64_t first_record_at = mem.Position();

        type_tree.Clear();
        token_tree.fTotal_tokens = 0;
        if (TProgressClass* progress = Global_ProgressClass())
            progress->ProgressLongMessage(GeneralRuntime2Const::KNReadingIndex());
        Randomize();
        Maths_routines::TShuffledNumbers order;
        // The shuffle covers the types before the last one. With M = 5, the first four passes draw
        // from it and the fifth reads type 4. With M = 1 it is not consulted.
        order.Create(M - 1);
        std::int64_t total_tokens = 0;
        for (std::int32_t k = 0; k < M; ++k) {
            MyYieldProcess();
            if (k % 1024 == 0)
                OverallProgress(k, M);
            // The last type comes last, so that the reading ends at the
            // headings.
            const std::int32_t wanted = k < M - 1 ? order.GetANumber(k) : M - 1;
            PIndexTypeRec r = ReadOneTypeRec(mem, wanted, offsets, first_record_at, first_layout, in_unicode);
            if (r == nullptr)
                return false;
            // The blank record has 0xFF in its spare bytes and the first layout does not overwrite
            // them, so they are set to zero here.
            if (first_layout)
                std::memset(r->spare, 0, sizeof r->spare);
            if (!PlausibleTypeRec(*r, token_entries)) {
                FreeIndexTypeRec(r, in_unicode);
                return false;
            }
            // Summed before the frequency filter, so that hidden types still count towards the
            // total compared with the token file below.
            total_tokens += r->freq;
            if (mode == ifom_read_only && r->freq < min_show_freq) {
                FreeIndexTypeRec(r, in_unicode);
                continue;
            }
            // This limit is only ever lowered, so the caller's starting value must be at least as
            // high as the frequencies expected.
            if (r->freq < least_frequent_entry_showing)
                least_frequent_entry_showing = r->freq;
            bool placed;
            // Read-only indexes go straight into the type tree. Otherwise the words go into the
            // token tree, where further text can be added to them.
            if (mode == ifom_read_only) {
                type_tree.current.this_ = r;
                placed = type_tree.Add_One(type_tree.current);
            } else {
                token_tree.fFileReadData = r;
                token_tree.current.this_ = r;
                // A record meeting a seed takes its place (fFileReadData is
                // then cleared); meeting another stored word is damage.
                placed = token_tree.Add_One(token_tree.current) || token_tree.fFileReadData == nullptr;
                token_tree.fFileReadData = nullptr;
            }
            if (!placed) {
                FreeIndexTypeRec(r, in_unicode);
                return false;
            }
        }
        // Each running word belongs to exactly one type, so the frequencies must add up to the
        // number of token records. A difference means the two files do not match.
        if (total_tokens != token_entries)
            return false;
        token_tree.fTotal_tokens = token_entries;
        type_tree.fTotal_tokens = token_entries;
        // A last type dropped by the frequency filter was still read to its end, so the position
        // here is right in that case as well.
        fGridHeadingsStart = mem.Position();
        fTypeEntries = M;
        const bool tail_read = fGridHeadings->ReadFromStream(mem) && fNotes->ReadFromStream(mem);
        if (TProgressClass* progress = Global_ProgressClass())
            progress->ClearBarsOnly();
        return tail_read;
    } catch (const std::exception&) {
        // The exception may have come while the token tree still pointed at the record being
        // added, so that pointer is cleared before leaving.
        token_tree.fFileReadData = nullptr;
        return false;
    }
}

// ---------------------------------------------------------------------------
// Moving window

namespace {

const UnicodeString kReportLineBreak = u"\r\n";

UnicodeString Fixed3(double v) {
    return Format(u"%1.3f", {v});
}

// The per-run arrays of a holder read from a file need not match its runs.
template <typename T> T* RunEntry(std::vector<T>& values, std::size_t run) {
    return run < values.size() ? &values[run] : nullptr;
}
template <typename T> const T* RunEntry(const std::vector<T>& values, std::size_t run) {
    return run < values.size() ? &values[run] : nullptr;
}
// A run without a stored figure reports as 0.
float RunFigure(const std::vector<float>& values, std::size_t run) {
    const float* v = RunEntry(values, run);
    return v != nullptr ? *v : 0;
}

} // namespace

TMovingWindow::TMovingWindow(std::int32_t aWindowSize, std::int32_t aPlannedRuns,
                             TGetAWordAsStringFunct aGetAWordFunct)
    : PlotDataHolder(std::make_unique<TMovingWindowPlotDataHolder>(aWindowSize, aPlannedRuns)),
      fGetAWordAsString(aGetAWordFunct), fWindowSize(aWindowSize) {}

// The shared range check for run numbers, which count from 0. Null stands for a run that does not
// exist; an empty list is a run without windows.
const std::vector<TMovingWindowRec>* TMovingWindow::RunWindows(std::int32_t run) const {
    if (run < 0 || static_cast<std::size_t>(run) >= PlotDataHolder->Windows.size())
        return nullptr;
    return &PlotDataHolder->Windows[static_cast<std::size_t>(run)];
}

TMovingWindowRec* TMovingWindow::LastWindow(std::int32_t run) {
    const auto* windows = RunWindows(run);
    if (windows == nullptr || windows->empty())
        return nullptr;
    return &PlotDataHolder->Windows[static_cast<std::size_t>(run)].back();
}

void TMovingWindow::AddANewWindow(std::int32_t start_wordnum, std::int32_t run_number) {
    PlotDataHolder->AddAWindow(start_wordnum, run_number);
}

// The text marker is stripped first, so a word that ends a text is counted with its other
// occurrences. Numbers arriving before the run has a window are dropped.
void TMovingWindow::AddANumber(std::uint32_t num, std::int32_t run) {
    if (TMovingWindowRec* window = LastWindow(run))
        window->wordnums->AddOneOrIncFreq(TCardinalAndFreq{TypeRecWithoutTextMarker(num), 1});
}

// With a minimum of 3, types seen once or twice go and those seen three times stay. Filtering has
// to come before the overlap is computed, because the list counts enter the coefficient.
void TMovingWindow::FilterLowFreqItems(std::int32_t min_freq, std::int32_t run) {
    TMovingWindowRec* window = LastWindow(run);
    if (window == nullptr)
        return;
    TCardinalAndFreqList& list = *window->wordnums;
    // Items are emptied inside the loop and the list is packed afterwards, so the index does not
    // skip the neighbour of a removed item.
    for (std::int32_t i = 0; i < list.Count(); ++i)
        if (list.GetACardAndFreq(i).f < min_freq)
            list.FreeAndNilOne(i);
    list.Pack();
}

void TMovingWindow::FilterGrammarItems(std::int32_t run, TCardinalList& grammar_words) {
    TMovingWindowRec* window = LastWindow(run);
    if (window == nullptr || grammar_words.Count() == 0)
        return;
    TCardinalAndFreqList& list = *window->wordnums;
    for (std::int32_t i = 0; i < list.Count(); ++i)
        if (grammar_words.IndexOf(list.GetACardAndFreq(i).c) >= 0)
            list.FreeAndNilOne(i);
    list.Pack();
}

// Compares the run's newest window with the one before, so it must run once per window, before
// another is added. The shared types are stored with the newer window. The first window has no
// partner and is left alone.
void TMovingWindow::ComputeOverlapCoefficientWithPrevious(std::int32_t run, bool islastwindow) {
    const auto* windows = RunWindows(run);
    if (windows == nullptr || windows->size() < 2)
        return;
    auto& all = PlotDataHolder->Windows[static_cast<std::size_t>(run)];
    TMovingWindowRec& now = all.back();
    const TMovingWindowRec& before = all[all.size() - 2];
    // Both lists are sorted on the type numbers: one merge finds the shared
    // types.
    now.overlap_wordnumbers.clear();
    const TCardinalAndFreqList& a = *now.wordnums;
    const TCardinalAndFreqList& b = *before.wordnums;
    // Both positions move on a match, otherwise the one with the smaller number. Lists 2, 5, 9 and
    // 5, 7, 9 share 5 and 9. The result comes out sorted, which the binary searches in
    // IsOverlapWord and TypesAsText require.
    for (std::int32_t i = 0, j = 0; i < a.Count() && j < b.Count();) {
        const std::uint32_t x = a.GetACardAndFreq(i).c;
        const std::uint32_t y = b.GetACardAndFreq(j).c;
        if (x == y) {
            now.overlap_wordnumbers.push_back(x);
            ++i;
            ++j;
        } else if (x < y) {
            ++i;
        } else {
            ++j;
        }
    }
    const std::size_t run_index = static_cast<std::size_t>(run);
    std::vector<float>* run_values = RunEntry(PlotDataHolder->OverlapValues, run_index);
    float* max = RunEntry(PlotDataHolder->OverlapMax, run_index);
    float* min = RunEntry(PlotDataHolder->OverlapMin, run_index);
    if (run_values == nullptr || max == nullptr || min == nullptr)
        return;
    std::vector<float>& values = *run_values;
    // Value k belongs to windows k and k+1: with five windows in the run, the newest pair has
    // index 3.
    const std::size_t pair = all.size() - 2;
    // Dice is twice the shared count divided by the sum of both list lengths: 2 shared out of 3
    // and 3 gives 4/6, about 0.667. If this is the last window and the result is 0, the previous
    // pair's value stands in for it below.
    float dice = Maths_routines::Dice_Coefficient(static_cast<double>(now.overlap_wordnumbers.size()),
                                                  a.Count(), b.Count());
    // A short last window may share nothing only for being short.
    if (islastwindow && dice == 0 && pair >= 1 && pair - 1 < values.size())
        dice = values[pair - 1];
    if (pair < values.size())
        values[pair] = dice;
    *max = std::max(*max, dice);
    *min = std::min(*min, dice);
}

// Takes in the whole value list of the run, so it belongs after the run's last overlap has been
// stored.
void TMovingWindow::ComputeMeanAndSD(std::int32_t run) {
    if (run < 0)
        return;
    const auto r = static_cast<std::size_t>(run);
    const std::vector<float>* values = RunEntry(PlotDataHolder->OverlapValues, r);
    float* mean = RunEntry(PlotDataHolder->OverlapMean, r);
    float* sd = RunEntry(PlotDataHolder->OverlapSD, r);
    if (values == nullptr || mean == nullptr || sd == nullptr)
        return;
    *mean = static_cast<float>(Maths_routines::Mean(*values));
    *sd = static_cast<float>(Maths_routines::StdDev(*values));
}

// Sorts the overlap values into those near a section start and those far from one, and stores mean
// and deviation of both groups. No test statistic is computed here.
void TMovingWindow::ComputeTTest() {
    TMovingWindowPlotDataHolder& h = *PlotDataHolder;
    // A tenth of the window size, rounded down: 100 words for a window of 1000.
    const std::int64_t reach = fWindowSize / 10;
    std::vector<float> near_values;
    std::vector<float> far_values;
    for (std::size_t r = 0; r < h.Windows.size() && r < h.OverlapValues.size(); ++r) {
        const auto& windows = h.Windows[r];
        const auto& values = h.OverlapValues[r];
        for (std::size_t k = 0; k < values.size() && k < windows.size(); ++k) {
            // Value k is judged by window k, the earlier of its pair, and only by that window's
            // two ends. For words 1000 to 1999 and a reach of 100, a section at 2050 is near,
            // being 51 from the end, while one at 1500 is far from both ends.
            const std::int64_t first = windows[k].Window_started;
            const std::int64_t last = windows[k].window_ended;
            bool near = false;
            for (int s = 0; s < h.Sections_Info.Count() && !near; ++s) {
                const std::int64_t at = h.SectionTokenIndex(s);
                near = std::abs(at - first) <= reach || std::abs(at - last) <= reach;
            }
            (near ? near_values : far_values).push_back(values[k]);
        }
    }
    h.mean_section_near_overlaps = static_cast<float>(Maths_routines::Mean(near_values));
    h.sd_section_near_overlaps = static_cast<float>(Maths_routines::StdDev(near_values));
    h.mean_section_far_overlaps = static_cast<float>(Maths_routines::Mean(far_values));
    h.sd_section_far_overlaps = static_cast<float>(Maths_routines::StdDev(far_values));
}

// Fills in the newest window of the run, so it must be called before the next AddANewWindow.
void TMovingWindow::DeclareWindowEndInfo(std::int32_t run, std::int32_t AEnded,
                                         const UnicodeString& previous_sections,
                                         const UnicodeString& previous_starting_words,
                                         const UnicodeString& previous_closing_words) {
    TMovingWindowRec* window = LastWindow(run);
    if (window == nullptr)
        return;
    window->window_ended = AEnded;
    window->sections = previous_sections;
    window->first_few_words = previous_starting_words;
    window->last_few_words = previous_closing_words;
}

// The first position of a name is kept and later ones are ignored. The word number itself is
// stored in the object pointer; it is not an address, so it must not be followed or freed.
void TMovingWindow::TryToAddSection(const UnicodeString& nome, std::int32_t word_number) {
    TStringList& sections = PlotDataHolder->Sections_Info;
    for (int i = 0; i < sections.Count(); ++i)
        if (sections[i] == nome)
            return;
    sections.AddObject(nome, reinterpret_cast<void*>(static_cast<std::intptr_t>(word_number)));
}

bool TMovingWindow::IsOverlapWord(std::int32_t window_num, std::int32_t run, std::uint32_t c) const {
    const auto* windows = RunWindows(run);
    if (windows == nullptr || window_num < 0 || static_cast<std::size_t>(window_num) >= windows->size())
        return false;
    const auto& shared = (*windows)[static_cast<std::size_t>(window_num)].overlap_wordnumbers;
    return std::binary_search(shared.begin(), shared.end(), c);
}

// Runs can differ in length, and the longest one counts.
std::int32_t TMovingWindow::NumberOfWindows() const {
    std::size_t most = 0;
    for (const auto& windows : PlotDataHolder->Windows)
        most = std::max(most, windows.size());
    return static_cast<std::int32_t>(most);
}

UnicodeString TMovingWindow::WindowResultsAsText(std::int32_t run, std::int32_t n, std::int32_t this_count,
                                                 std::int32_t previous_count) const {
    const auto* windows = RunWindows(run);
    if (windows == nullptr || n < 0 || static_cast<std::size_t>(n) >= windows->size())
        return {};
    const TMovingWindowRec& window = (*windows)[static_cast<std::size_t>(n)];
    // Window n closes pair n-1, so its coefficient is stored one place lower.
    const std::vector<float>* values = RunEntry(PlotDataHolder->OverlapValues, static_cast<std::size_t>(run));
    // A run's first window has no pair to end.
    const double dice =
        values != nullptr && n >= 1 ? RunFigure(*values, static_cast<std::size_t>(n - 1)) : 0.0;
    // Numbers are kept from 0 and shown from 1. The word places are passed as doubles because the
    // n format takes a floating-point value; it prints 1000 to 1999 as 1,001-2,000, with
    // separators that depend on the locale.
    UnicodeString text = Format(u"run %d, window %d, words %0.n-%0.n",
                                {run + 1, n + 1, static_cast<double>(window.Window_started) + 1,
                                 static_cast<double>(window.window_ended) + 1});
    text += kReportLineBreak + u"\t" +
            Format(u"(%d matches, this: %d, last: %d)",
                   {static_cast<int>(window.overlap_wordnumbers.size()), this_count, previous_count});
    text += kReportLineBreak + u"\t" + u"Dice coefficient of overlap: " + Fixed3(dice);
    text += kReportLineBreak + u"\t" + window.sections + u"\t..." + window.first_few_words + u"......" +
            window.last_few_words + u"...";
    return text;
}

UnicodeString TMovingWindow::WindowResultsAsXLText(std::int32_t, std::int32_t, std::int32_t,
                                                   std::int32_t) const {
    return {};
}

// Lists either the types shared with the previous window or the remaining ones, most frequent
// first, in the form word(count). Called once with true and once with false, it covers the
// window's list without repeats.
UnicodeString TMovingWindow::TypesAsText(const TMovingWindowRec& window, bool shared) const {
    std::vector<TCardinalAndFreq> types;
    for (std::int32_t i = 0; i < window.wordnums->Count(); ++i) {
        const TCardinalAndFreq cf = window.wordnums->GetACardAndFreq(i);
        const bool is_shared =
            std::binary_search(window.overlap_wordnumbers.begin(), window.overlap_wordnumbers.end(), cf.c);
        if (is_shared == shared)
            types.push_back(cf);
    }
    // Ties go in type-number order, so the report is the same run after run.
    std::sort(types.begin(), types.end(), [](const TCardinalAndFreq& x, const TCardinalAndFreq& y) {
        return x.f != y.f ? x.f > y.f : x.c < y.c;
    });
    UnicodeString text;
    for (const TCardinalAndFreq& cf : types) {
        if (!text.empty())
            text += u',';
        // Without a word lookup function the entry shows just its count in brackets.
        text += fGetAWordAsString ? fGetAWordAsString(static_cast<std::int32_t>(cf.c)) : UnicodeString();
        text += u'(' + IntToStr(cf.f) + u')';
    }
    return AnsiLowerCase(text);
}

UnicodeString TMovingWindow::ReportText() const {
    const TMovingWindowPlotDataHolder& h = *PlotDataHolder;
    UnicodeString out;
    auto line = [&out](const UnicodeString& s) { out += s + kReportLineBreak; };
    line(u"FOR EXCEL");
    // Every run has one value fewer than windows: the rows stop at the
    // shortest run's values, never past any run's last one.
    std::size_t rows = h.OverlapValues.empty() ? 0 : SIZE_MAX;
    // The starting value is larger than any real size, so the first run sets the limit. With no
    // runs it is 0 and the table stays empty.
    for (const auto& values : h.OverlapValues)
        rows = std::min(rows, values.size());
    for (std::size_t i = 0; i < rows; ++i) {
        bool any = false;
        for (const auto& values : h.OverlapValues)
            any = any || values[i] > 0;
        // Rows in which no run has an overlap are left out, but the others keep their own numbers,
        // so gaps in the first column are expected.
        if (!any)
            continue;
        UnicodeString row = IntToStr(static_cast<std::int64_t>(i) + 1);
        for (const auto& values : h.OverlapValues)
            row += u"\t" + Fixed3(values[i]);
        line(row);
    }
    line(u"");
    if (h.Sections_Info.Count() > 0) {
        line(u"SECTION\tWord #\tWindow #");
        // Keeps the division below from failing on a window size of 0. The window number assumes
        // windows laid end to end from word 0: with size 1000, word 2050 falls in window 3.
        const std::int32_t W = std::max(fWindowSize, 1);
        for (int s = 0; s < h.Sections_Info.Count(); ++s) {
            const std::int32_t at = h.SectionTokenIndex(s);
            line(h.Sections_Info[s] + u"\t" + Format(u"%d", {at}) + u"\t" + Format(u"%d", {at / W + 1}));
        }
        line(u"");
        line(Format(u"Mean near overlaps %1.3f (sd %1.3f)",
                    {static_cast<double>(h.mean_section_near_overlaps),
                     static_cast<double>(h.sd_section_near_overlaps)}));
        line(Format(u"Mean far overlaps %1.3f (sd %1.3f)", {static_cast<double>(h.mean_section_far_overlaps),
                                                            static_cast<double>(h.sd_section_far_overlaps)}));
        line(u"");
    }
    line(u"");
    line(u"DETAILS");
    for (std::size_t r = 0; r < h.Windows.size(); ++r) {
        const auto run = static_cast<std::int32_t>(r);
        line(Format(u"********** Run %d *****************", {run + 1}));
        const std::pair<UnicodeString, float> figures[] = {
            {GeneralRuntime2Const::KNMinX(), RunFigure(h.OverlapMin, r)},
            {GeneralRuntime2Const::KNMaxX(), RunFigure(h.OverlapMax, r)},
            {GeneralRuntime2Const::KNMeanX(), RunFigure(h.OverlapMean, r)},
            {GeneralRuntime2Const::KNSDX(), RunFigure(h.OverlapSD, r)},
        };
        // The label is itself a format string that takes the word for overlap.
        for (const auto& [label, value] : figures)
            line(Format(label, {GeneralRuntime2Const::KNOverlap()}) + u": " + Fixed3(value));
        const auto& windows = h.Windows[r];
        for (std::size_t n = 0; n < windows.size(); ++n) {
            // The first window has no predecessor, which the text shows as a count of -1.
            const std::int32_t previous_count = n == 0 ? -1 : windows[n - 1].wordnums->Count();
            line(WindowResultsAsText(run, static_cast<std::int32_t>(n), windows[n].wordnums->Count(),
                                     previous_count));
            line(u"OVERLAPS: " + StringInNCharacterChunks(TypesAsText(windows[n], true), u"\t", u",", 120));
            line(u"OTHER: " + StringInNCharacterChunks(TypesAsText(windows[n], false), u"\t", u",", 120));
        }
        line(Format(u"********** END OF Run %d *****************", {run + 1}));
    }
    return out;
}

// The plot data is put together in memory first, so a failure there leaves both files as they
// were. The text report is written only after the plot file has been replaced. False can therefore
// also mean that the plot was saved and the report was not.
bool TMovingWindow::SaveToFiles(const TMovingWindowFNamesRec& fnames) const {
    TMemoryStream plot;
    if (!PlotDataHolder->SavePlotDataToStream(plot))
        return false;
    bool plot_saved = false;
    try {
        plot_saved =
            SafeReplaceFile(fnames.PlotFName, std::string_view(static_cast<const char*>(plot.Memory()),
                                                               static_cast<std::size_t>(plot.Size())));
    } catch (const std::exception&) {
        plot_saved = false;
    }
    return plot_saved && SavedTextAsStream(ReportText(), fnames.TXTFName);
}

} // namespace kn

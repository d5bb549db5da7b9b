/*
 * Implements streams over memory and files, a list of untyped pointers, and a string list that can
 * sort, search, split, join, load and save itself. ReadBuffer and WriteBuffer add a whole-or-throw
 * rule to each stream's own Read and Write. A string list loads bytes from a stream, decodes them
 * to UTF-16 and splits them into entries; saving goes the opposite way. Sorting may give entries
 * cached collation keys. keyed_ says that each entry has a key fitting its text and the case
 * setting, so code that changes either must clear it; Find chooses its comparison by that flag.
 */
#include "platform/rtl/classes.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/text_decoding.h"
#include "platform/rtl/whole_transfer.h"
#include "platform/win/codepages.h"
#include "platform/win/collation.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <typeinfo>
#include <unicode/uchar.h>
#include <unistd.h>

namespace kn {

namespace {

// Quick sort over indexes. The scans stop at the range ends, so a comparison
// that is not a consistent order (a callback that always answers -1, say)
// gives some order but never reads outside the range; the pivot's index is
// followed through the swaps because callbacks compare by index.
template <typename Compare, typename Swap>
void QuickSort(int lo, int hi, const Compare& compare, const Swap& swap) {
    while (lo < hi) {
        int i = lo, j = hi, pivot = lo + (hi - lo) / 2;
        do {
            while (i < hi && compare(i, pivot) < 0) {
                ++i;
            }
            while (j > lo && compare(j, pivot) > 0) {
                --j;
            }
            if (i <= j) {
                if (i != j) {
                    swap(i, j);
                    // The swap has just moved the pivot entry if it stood at i or j, and compare
                    // takes indexes, so pivot must move with it. With pivot 2, i 0 and j 2, the
                    // swap puts the pivot entry at 0 and pivot becomes 0.
                    if (pivot == i) {
                        pivot = j;
                    } else if (pivot == j) {
                        pivot = i;
                    }
                }
                ++i;
                --j;
            }
        } while (i <= j);
        // Recurse into the smaller part only, so the stack stays shallow.
        if (j - lo < hi - i) {
            QuickSort(lo, j, compare, swap);
            lo = i;
        } else {
            QuickSort(i, hi, compare, swap);
            hi = j;
        }
    }
}

[[noreturn]] void ListIndexError(int index) {
    throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
}

[[noreturn]] void SortedListError() {
    throw EListError(u"Operation not allowed on sorted list");
}

UnicodeString SystemMessage(int error_code) {
    char buffer[256];
    return Utf8ToUtf16(strerror_r(error_code, buffer, sizeof buffer));
}

// Calls transfer(at, n) (a read or a write of the n bytes still to go, at
// their place in the buffer) until count bytes have gone, the file ends or
// it fails. Returns the bytes moved.
template <typename Byte, typename Transfer>
int64_t TransferAll(Byte* buffer, int64_t count, Transfer transfer) {
    return TransferWhole(
        count, [&](int64_t done) { return transfer(buffer + done, static_cast<size_t>(count - done)); });
}

} // namespace

// ---------------------------------------------------------------------------
// TStream

void TStream::ReadBuffer(void* buffer, int64_t count) {
    // Read may deliver fewer bytes than asked for, at the end of the data for instance; here that
    // becomes an exception, after those bytes have been consumed. A count of 0 returns without
    // calling Read.
    if (count != 0 && Read(buffer, count) != count) {
        throw EReadError(u"Stream read error");
    }
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
    if (count != 0 && Write(buffer, count) != count) {
        throw EWriteError(u"Stream write error");
    }
}

int64_t TStream::Size() {
    const int64_t position = Seek(0, soCurrent);
    const int64_t size = Seek(0, soEnd);
    Seek(position, soBeginning);
    return size;
}

void TStream::SetSize(int64_t) {}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
    // A count of 0 or less asks for the whole source: it is rewound and its full size is copied. A
    // positive count copies from the source's current position. Both write at the current position
    // of this stream.
    if (count <= 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    constexpr int64_t kChunk = 64 * 1024;
    // The buffer holds at most 64 KiB: 150,000 bytes go in pieces of 65,536, 65,536 and 18,928.
    // ReadBuffer throws if the source ends early, and the pieces already written stay written.
    std::vector<char> buffer(static_cast<size_t>(std::min(count, kChunk)));
    for (int64_t left = count; left > 0;) {
        const int64_t n = std::min(left, kChunk);
        source.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        left -= n;
    }
    return count;
}

// ---------------------------------------------------------------------------
// TCustomMemoryStream

int64_t TCustomMemoryStream::Read(void* buffer, int64_t count) {
    // Seek does not limit the position, so it can be negative or past the end; both count as
    // nothing to read.
    if (position_ < 0 || count <= 0 || position_ >= size_) {
        return 0;
    }
    const int64_t n = std::min(size_ - position_, count);
    std::memcpy(buffer, static_cast<const char*>(memory_) + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

// Overwrites within the existing size and never grows the block: with size 10 and position 8, a
// write of 5 stores 2 bytes and returns 2, which WriteBuffer turns into EWriteError.
int64_t TCustomMemoryStream::Write(const void* buffer, int64_t count) {
    if (position_ < 0 || count <= 0 || position_ >= size_) {
        return 0;
    }
    const int64_t n = std::min(size_ - position_, count);
    std::memcpy(static_cast<char*>(memory_) + position_, buffer, static_cast<size_t>(n));
    position_ += n;
    return n;
}

int64_t TCustomMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    switch (origin) {
    case soBeginning:
        position_ = offset;
        break;
    case soCurrent:
        position_ += offset;
        break;
    case soEnd:
        position_ = size_ + offset;
        break;
    }
    return position_;
}

void TCustomMemoryStream::SaveToStream(TStream& stream) {
    stream.WriteBuffer(memory_, size_);
}

void TCustomMemoryStream::SaveToFile(std::u16string_view file_name) {
    SaveBytesToFile(UnicodeString(file_name),
                    std::string_view(static_cast<const char*>(memory_), static_cast<size_t>(size_)));
}

void TCustomMemoryStream::SetPointer(void* memory, int64_t size) {
    memory_ = memory;
    size_ = size;
}

// ---------------------------------------------------------------------------
// TMemoryStream

TMemoryStream::~TMemoryStream() {
    std::free(Memory());
}

void TMemoryStream::Reserve(int64_t size) {
    if (size <= capacity_) {
        return;
    }
    // Grow by half again, so a stream written piece by piece copies little.
    const int64_t capacity = std::max({size, capacity_ + capacity_ / 2, int64_t{256}});
    void* memory = std::realloc(Memory(), static_cast<size_t>(capacity));
    // On failure realloc leaves the old block valid, and since neither capacity_ nor the pointer
    // has been touched yet, the stream keeps its contents when this throws.
    if (memory == nullptr) {
        throw EStreamError(u"Out of memory while expanding memory stream");
    }
    capacity_ = capacity;
    SetPointer(memory, TCustomMemoryStream::Size());
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
    if (position_ < 0 || count <= 0) {
        return 0;
    }
    const int64_t end = position_ + count;
    const int64_t size = TCustomMemoryStream::Size();
    if (end > size) {
        Reserve(end);
        char* memory = static_cast<char*>(Memory());
        // Seeking past the end and writing there leaves a gap, which is zeroed so that no
        // uninitialised memory becomes stream data. With size 10, position 15 and count 5, bytes
        // 10 to 14 are zeroed and the size becomes 20.
        if (position_ > size) {
            std::memset(memory + size, 0, static_cast<size_t>(position_ - size));
        }
        SetPointer(memory, end);
    }
    std::memcpy(static_cast<char*>(Memory()) + position_, buffer, static_cast<size_t>(count));
    position_ = end;
    return count;
}

void TMemoryStream::SetSize(int64_t size) {
    if (size < 0) {
        throw EStreamError(u"Invalid stream size");
    }
    const int64_t old_size = TCustomMemoryStream::Size();
    // Shrinking gives no memory back, as Reserve returns at once when the capacity suffices;
    // SetCapacity does that. Added bytes read as zero, and a position beyond the new size is
    // pulled back to it.
    Reserve(size);
    if (size > old_size) {
        std::memset(static_cast<char*>(Memory()) + old_size, 0, static_cast<size_t>(size - old_size));
    }
    SetPointer(Memory(), size);
    position_ = std::min(position_, size);
}

void TMemoryStream::SetCapacity(int64_t capacity) {
    capacity = std::max(capacity, TCustomMemoryStream::Size());
    if (capacity == capacity_) {
        return;
    }
    // Freed by hand because what realloc does with a size of 0 varies between C libraries.
    if (capacity == 0) {
        std::free(Memory());
        SetPointer(nullptr, 0);
        capacity_ = 0;
        return;
    }
    void* memory = std::realloc(Memory(), static_cast<size_t>(capacity));
    if (memory == nullptr) {
        throw EStreamError(u"Out of memory while expanding memory stream");
    }
    capacity_ = capacity;
    SetPointer(memory, TCustomMemoryStream::Size());
}

void TMemoryStream::Clear() {
    // The size has to drop to 0 first: SetCapacity raises its argument to the current size and
    // would otherwise keep the data.
    SetPointer(Memory(), 0);
    SetCapacity(0);
    position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
    stream.SetPosition(0);
    const int64_t count = stream.Size();
    SetSize(count);
    stream.ReadBuffer(Memory(), count);
    position_ = 0;
}

void TMemoryStream::LoadFromFile(std::u16string_view file_name) {
    TFileStream file(file_name, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

// ---------------------------------------------------------------------------
// TFileStream

TFileStream::TFileStream(std::u16string_view file_name, uint16_t mode) : file_name_(file_name) {
    const std::string name = Utf16ToUtf8(file_name);
    // fmCreate is compared as a whole mask, since a mode sharing only some of its bits must not
    // truncate a file. Creating opens for reading and writing and empties an existing file.
    if ((mode & fmCreate) == fmCreate) {
        fd_ = open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            throw EFCreateError(u"Cannot create file \"" + file_name_ + u"\". " + SystemMessage(errno));
        }
        return;
    }
    const int access = (mode & 3) == fmOpenWrite       ? O_WRONLY
                       : (mode & 3) == fmOpenReadWrite ? O_RDWR
                                                       : O_RDONLY;
    fd_ = open(name.c_str(), access | O_CLOEXEC);
    int error = fd_ < 0 ? errno : 0;
    struct stat st;
    // A folder opens for reading here, but is no file to stream.
    if (fd_ >= 0 && fstat(fd_, &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            // When a constructor throws, the destructor does not run, so the descriptor is closed
            // here. Setting fd_ to -1 sends the folder to the same error exit as a failed open,
            // with EISDIR in place of errno.
            close(fd_);
            fd_ = -1;
            error = EISDIR;
        } else {
            size_when_opened_ = st.st_size;
            date_when_opened_ = FileTimeToDateTime(st.st_mtim);
        }
    }
    if (fd_ < 0) {
        throw EFOpenError(u"Cannot open file \"" + file_name_ + u"\". " + SystemMessage(error));
    }
}

TFileStream::~TFileStream() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
    return TransferAll(static_cast<char*>(buffer), count,
                       [this](char* at, size_t n) { return read(fd_, at, n); });
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
    return TransferAll(static_cast<const char*>(buffer), count,
                       [this](const char* at, size_t n) { return write(fd_, at, n); });
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
    const int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
    return lseek(fd_, offset, whence);
}

int64_t TFileStream::Size() {
    struct stat st;
    return fstat(fd_, &st) == 0 ? st.st_size : TStream::Size();
}

void TFileStream::SetSize(int64_t size) {
    const int64_t position = Position();
    if (ftruncate(fd_, size) != 0) {
        RaiseLastOSError(errno);
    }
    // ftruncate does not move the file offset. If it now lies past the end it is brought back: at
    // 80 in a file cut to 50 it becomes 50, so the next write leaves no hole.
    if (position > size) {
        Seek(size, soBeginning);
    }
}

// ---------------------------------------------------------------------------
// TList

TList::~TList() = default;

int TList::Add(void* item) {
    items_.push_back(item);
    // Null items are stored like others but not announced. The item is in place before Notify
    // runs, so code there sees the new state.
    if (item != nullptr) {
        Notify(item, lnAdded);
    }
    return Count() - 1;
}

void TList::Insert(int index, void* item) {
    if (index < 0 || index > Count()) {
        Error(index);
    }
    items_.insert(items_.begin() + index, item);
    if (item != nullptr) {
        Notify(item, lnAdded);
    }
}

void TList::Delete(int index) {
    if (index < 0 || index >= Count()) {
        Error(index);
    }
    void* item = items_[index];
    // Removed before Notify, so the handler no longer finds the item at this place and may release
    // it.
    items_.erase(items_.begin() + index);
    if (item != nullptr) {
        Notify(item, lnDeleted);
    }
}

int TList::Remove(void* item) {
    const int index = IndexOf(item);
    if (index >= 0) {
        Delete(index);
    }
    return index;
}

void* TList::Extract(void* item) {
    const int index = IndexOf(item);
    if (index < 0) {
        return nullptr;
    }
    // Takes the item out with lnExtracted in place of lnDeleted, so a handler that frees deleted
    // items can tell that this one passes to the caller.
    items_.erase(items_.begin() + index);
    Notify(item, lnExtracted);
    return item;
}

int TList::IndexOf(const void* item) const {
    const auto found = std::find(items_.begin(), items_.end(), item);
    return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

void TList::Exchange(int index1, int index2) {
    if (index1 < 0 || index1 >= Count()) {
        Error(index1);
    }
    if (index2 < 0 || index2 >= Count()) {
        Error(index2);
    }
    std::swap(items_[index1], items_[index2]);
}

void TList::Move(int current_index, int new_index) {
    if (current_index == new_index) {
        return;
    }
    if (new_index < 0 || new_index >= Count()) {
        Error(new_index);
    }
    // Items checks current_index and throws before anything changes. new_index counts in the
    // finished list: in a, b, c, d, Move(0, 2) erases a and inserts it at 2, giving b, c, a, d. No
    // notification is sent, since the contents stay the same.
    void* item = Items(current_index);
    items_.erase(items_.begin() + current_index);
    items_.insert(items_.begin() + new_index, item);
}

void TList::Pack() {
    items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end());
}

void TList::Clear() {
    SetCount(0);
    items_.shrink_to_fit();
}

void TList::Sort(TListSortCompare compare) {
    // The comparison gets the stored pointers, not indexes. items points into the vector's
    // storage, so compare must not add to or remove from the list while the sort runs.
    void** items = items_.data();
    QuickSort(
        0, Count() - 1, [&](int i, int j) { return compare(items[i], items[j]); },
        [&](int i, int j) { std::swap(items[i], items[j]); });
}

void TList::SetCount(int count) {
    if (count < 0) {
        throw EListError(u"List count out of bounds (" + IntToStr(count) + u")");
    }
    if (count >= Count()) {
        items_.resize(count, nullptr);
        return;
    }
    // Items go from the last to the first, each taken out before its Notify, and Count() is read
    // afresh on every turn. Growing, above, fills with nulls and announces nothing.
    while (Count() > count) {
        void* item = items_.back();
        items_.pop_back();
        if (item != nullptr) {
            Notify(item, lnDeleted);
        }
    }
}

void TList::SetCapacity(int capacity) {
    if (capacity < Count()) {
        throw EListError(u"List capacity out of bounds (" + IntToStr(capacity) + u")");
    }
    // reserve never lowers a vector's capacity, so a smaller request first drops the spare room
    // and then reserves up to the wanted amount.
    if (capacity < Capacity()) {
        items_.shrink_to_fit();
    }
    items_.reserve(capacity);
}

void* TList::Items(int index) const {
    if (index < 0 || index >= Count()) {
        Error(index);
    }
    return items_[index];
}

void TList::SetItems(int index, void* item) {
    if (index < 0 || index >= Count()) {
        Error(index);
    }
    void* old = items_[index];
    // Storing the same pointer again must not announce it as deleted, or a handler that frees
    // items would leave a dangling pointer in the list.
    if (old == item) {
        return;
    }
    items_[index] = item;
    if (old != nullptr) {
        Notify(old, lnDeleted);
    }
    if (item != nullptr) {
        Notify(item, lnAdded);
    }
}

void TList::Notify(void*, TListNotification) {}

void TList::Error(int index) const {
    ListIndexError(index);
}

// ---------------------------------------------------------------------------
// Text encodings

UnicodeString AnsiBytesToUnicode(std::string_view bytes) {
    return CodePageToUnicode(CP_ACP, bytes);
}

std::string UnicodeToAnsiBytes(std::u16string_view text) {
    return UnicodeToCodePage(CP_ACP, text);
}

namespace {

// Appends two bytes per unit whatever the byte order of the machine, as it splits each unit by
// shifting: U+20AC becomes AC 20, or 20 AC when big_endian is set.
void AppendUtf16(std::u16string_view text, bool big_endian, std::string& bytes) {
    const size_t start = bytes.size();
    bytes.resize(start + 2 * text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char lo = static_cast<char>(text[i] & 0xFF), hi = static_cast<char>(text[i] >> 8);
        bytes[start + 2 * i] = big_endian ? hi : lo;
        bytes[start + 2 * i + 1] = big_endian ? lo : hi;
    }
}

constexpr std::string_view kBomUtf16LE = "\xFF\xFE";
constexpr std::string_view kBomUtf16BE = "\xFE\xFF";
constexpr std::string_view kBomUtf8 = "\xEF\xBB\xBF";

// The encoding a byte-order mark names, and the mark's length.
TTextEncoding DetectEncoding(std::string_view bytes, size_t& bom_length) {
    if (bytes.starts_with(kBomUtf16LE)) {
        bom_length = 2;
        return teUnicode;
    }
    if (bytes.starts_with(kBomUtf16BE)) {
        bom_length = 2;
        return teBigEndianUnicode;
    }
    if (bytes.starts_with(kBomUtf8)) {
        bom_length = 3;
        return teUTF8;
    }
    bom_length = 0;
    return teAnsi;
}

UnicodeString DecodeText(std::string_view bytes, TTextEncoding encoding) {
    if (encoding == teDefault) {
        return DecodeTextFile(bytes).text;
    }
    size_t bom_length;
    // A mark is dropped only when it names the requested encoding; a different mark stays in the
    // data. Bytes asked for as teUTF8 without a mark are decoded from the first one. For teAnsi a
    // match means that no mark was found, and the length removed is 0.
    if (encoding == DetectEncoding(bytes, bom_length)) {
        bytes.remove_prefix(bom_length);
    }
    switch (encoding) {
    case teUnicode:
    case teDefault:
        return Utf16FromBytes(bytes, false);
    case teBigEndianUnicode:
        return Utf16FromBytes(bytes, true);
    case teUTF8:
        return Utf8ToUtf16(bytes);
    case teAnsi:
        break;
    }
    return AnsiBytesToUnicode(bytes);
}

std::string EncodeText(std::u16string_view text, TTextEncoding encoding) {
    std::string bytes;
    switch (encoding) {
    // Saving with teDefault writes UTF-16 little-endian with its mark. The ANSI form carries no
    // mark, so nothing in front of the bytes names their encoding.
    case teDefault:
    case teUnicode:
        bytes = kBomUtf16LE;
        AppendUtf16(text, false, bytes);
        break;
    case teBigEndianUnicode:
        bytes = kBomUtf16BE;
        AppendUtf16(text, true, bytes);
        break;
    case teUTF8:
        bytes = kBomUtf8;
        bytes += Utf16ToUtf8(text);
        break;
    case teAnsi:
        bytes = UnicodeToAnsiBytes(text);
        break;
    }
    return bytes;
}

// Case folding per UTF-16 unit: cheap, and a surrogate stays as it is.
char16_t FoldUnit(char16_t c) {
    if (c < 0x80) {
        return c >= u'A' && c <= u'Z' ? c + 32 : c;
    }
    if (U_IS_SURROGATE(c)) {
        return c;
    }
    return static_cast<char16_t>(u_foldCase(c, U_FOLD_CASE_DEFAULT));
}

} // namespace

// ---------------------------------------------------------------------------
// TStringList

TStringList::~TStringList() = default;

void TStringList::Error(int index) const {
    ListIndexError(index);
}

void TStringList::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) {
        Error(index);
    }
}

const UnicodeString& TStringList::Strings(int index) const {
    CheckIndex(index);
    return items_[index].text;
}

void TStringList::SetStrings(int index, UnicodeString s) {
    if (sorted_) {
        SortedListError();
    }
    CheckIndex(index);
    ReplaceText(index, std::move(s));
}

// Leaves the entry at its place with its object and drops the key made for the old text. The
// caller answers for the order: SetStrings refuses sorted lists and SetValues takes another way
// for them.
void TStringList::ReplaceText(int index, UnicodeString s) {
    items_[index].text = std::move(s);
    items_[index].key.clear();
    keyed_ = false;
}

void* TStringList::Objects(int index) const {
    CheckIndex(index);
    return items_[index].object;
}

void TStringList::SetObjects(int index, void* object) {
    CheckIndex(index);
    items_[index].object = object;
}

int TStringList::Add(UnicodeString s) {
    return AddObject(std::move(s), nullptr);
}

int TStringList::AddObject(UnicodeString s, void* object) {
    int index = Count();
    // In an unsorted list index stays at Count(), so the entry is appended and duplicates_ plays
    // no part. In a sorted list Find sets index, either to an equal entry or to the place that
    // keeps the order. With dupIgnore the existing entry's index is returned and its object stays
    // as it was.
    if (sorted_ && Find(s, index)) {
        if (duplicates_ == dupIgnore) {
            return index;
        }
        if (duplicates_ == dupError) {
            throw EListError(u"String list does not allow duplicates");
        }
    }
    InsertItem(index, std::move(s), object);
    return index;
}

void TStringList::AddStrings(const TStringList& other) {
    if (!sorted_) {
        items_.reserve(items_.size() + other.items_.size());
    }
    for (const Entry& entry : other.items_) {
        AddObject(entry.text, entry.object);
    }
}

void TStringList::Assign(const TStringList& other) {
    // Clear would empty the source as well if both were one list.
    if (&other == this) {
        return;
    }
    Clear();
    AddStrings(other);
}

void TStringList::Insert(int index, UnicodeString s) {
    InsertObject(index, std::move(s), nullptr);
}

void TStringList::InsertObject(int index, UnicodeString s, void* object) {
    if (sorted_) {
        SortedListError();
    }
    if (index < 0 || index > Count()) {
        Error(index);
    }
    InsertItem(index, std::move(s), object);
}

void TStringList::InsertItem(int index, UnicodeString s, void* object) {
    // A sorted list keeps its keys up to date; an unsorted one makes the
    // missing keys at its next sort.
    std::string key;
    // The key is made from s here, before the std::move below gives the text away. An entry
    // without a key must not sit in a list with keyed_ set, since Find would compare against an
    // empty key, so the unsorted case clears the flag; the other entries keep their keys for the
    // next sort.
    if (keyed_) {
        if (sorted_) {
            key = KeyOf(s);
        } else {
            keyed_ = false;
        }
    }
    items_.insert(items_.begin() + index, Entry{std::move(s), object, std::move(key)});
}

void TStringList::Delete(int index) {
    CheckIndex(index);
    items_.erase(items_.begin() + index);
}

void TStringList::Clear() {
    items_.clear();
}

void TStringList::Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    std::swap(items_[index1], items_[index2]);
}

void TStringList::Move(int current_index, int new_index) {
    if (current_index == new_index) {
        return;
    }
    if (sorted_) {
        SortedListError();
    }
    CheckIndex(current_index);
    CheckIndex(new_index);
    Entry entry = std::move(items_[current_index]);
    items_.erase(items_.begin() + current_index);
    items_.insert(items_.begin() + new_index, std::move(entry));
}

int TStringList::IndexOf(std::u16string_view s) const {
    if (sorted_) {
        int index;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i) {
        if (CompareStrings(items_[i].text, s) == 0) {
            return i;
        }
    }
    return -1;
}

int TStringList::IndexOfName(std::u16string_view name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::u16string_view text = items_[i].text;
        const size_t separator = text.find(name_value_separator_);
        // Only the part before the first separator is compared, and lines without one are passed
        // over. With '=' as separator, a=b=c has the name a. The scan is linear in sorted lists
        // too, because their order is that of whole lines.
        if (separator != std::u16string_view::npos && CompareStrings(text.substr(0, separator), name) == 0) {
            return i;
        }
    }
    return -1;
}

int TStringList::IndexOfObject(const void* object) const {
    for (int i = 0; i < Count(); ++i) {
        if (items_[i].object == object) {
            return i;
        }
    }
    return -1;
}

// Binary search; the entries must already be in the order of the comparison used here. index is
// set in both cases: to a match, or to where s would have to go. In a, c, a search for b returns
// false with index 1.
bool TStringList::Find(std::u16string_view s, int& index) const {
    const std::string key = keyed_ ? KeyOf(s) : std::string();
    const auto compare = [&](const Entry& entry) {
        if (!keyed_) {
            return CompareStrings(entry.text, s);
        }
        const int c = std::string_view(entry.key).compare(key);
        return c != 0 ? c : TieBreak(entry.text, s);
    };
    bool found = false;
    int lo = 0, hi = Count() - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int c = compare(items_[mid]);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                // With duplicates kept, go on to the first equal entry.
                if (duplicates_ != dupAccept) {
                    lo = mid;
                }
            }
        }
    }
    index = lo;
    return found;
}

UnicodeString TStringList::Text() const {
    size_t length = 0;
    for (const Entry& entry : items_) {
        length += entry.text.size() + line_break_.size();
    }
    UnicodeString text;
    text.reserve(length);
    for (const Entry& entry : items_) {
        // The last entry is followed by the break too, so that a final empty entry still shows: a
        // and an empty entry give two breaks, which SetText reads back as two entries.
        text += entry.text;
        text += line_break_;
    }
    return text;
}

void TStringList::SetText(std::u16string_view text) {
    // With line_break_ set to CR LF, a lone CR, a lone LF and the pair each end a line: a CR LF b
    // LF LF c gives a, b, an empty entry and c. Other breaks are matched exactly. text must not
    // point into this list's own entries, as Clear destroys them before the text is read.
    if (line_break_ != u"\r\n") {
        SplitAtLineBreak(text);
        return;
    }
    Clear();
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            Add(UnicodeString(text.substr(start, i - start)));
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    if (start < text.size()) {
        Add(UnicodeString(text.substr(start)));
    }
}

// Lines separated by the list's own break; a break at the very end ends the
// last line without starting an empty one.
void TStringList::SplitAtLineBreak(std::u16string_view text) {
    Clear();
    // Searching for an empty break would match at once and never advance start, so the text
    // becomes a single entry.
    if (line_break_.empty()) {
        if (!text.empty())
            Add(UnicodeString(text));
        return;
    }
    size_t start = 0;
    for (size_t at = text.find(line_break_); at != std::u16string_view::npos;
         at = text.find(line_break_, start)) {
        Add(UnicodeString(text.substr(start, at - start)));
        start = at + line_break_.size();
    }
    if (start < text.size())
        Add(UnicodeString(text.substr(start)));
}

UnicodeString TStringList::CommaText() const {
    return JoinDelimited(u',', u'"');
}

void TStringList::SetCommaText(std::u16string_view text) {
    SplitDelimited(text, u',', u'"');
}

UnicodeString TStringList::DelimitedText() const {
    return JoinDelimited(delimiter_, quote_char_);
}

void TStringList::SetDelimitedText(std::u16string_view text) {
    SplitDelimited(text, delimiter_, quote_char_);
}

UnicodeString TStringList::JoinDelimited(char16_t delimiter, char16_t quote_char) const {
    // A single empty entry is written as two quote characters, because an empty result stands for
    // a list without entries.
    if (Count() == 1 && items_[0].text.empty()) {
        return UnicodeString(2, quote_char);
    }
    UnicodeString result;
    for (int i = 0; i < Count(); ++i) {
        const UnicodeString& s = items_[i].text;
        // An entry needs quotes if it holds the quote character or the delimiter, or, unless
        // strict_delimiter_ is set, a blank or control unit, at which SplitDelimited would cut it.
        // With a comma and double quotes, the entries a b, c"d and e become "a b","c""d",e.
        const bool quote = std::any_of(s.begin(), s.end(), [&](char16_t c) {
            return c == quote_char || c == delimiter || (!strict_delimiter_ && c <= u' ');
        });
        if (i > 0) {
            result.push_back(delimiter);
        }
        if (!quote) {
            result += s;
            continue;
        }
        // Quoted, with the quote character doubled inside.
        result.push_back(quote_char);
        for (char16_t c : s) {
            result.push_back(c);
            if (c == quote_char) {
                result.push_back(c);
            }
        }
        result.push_back(quote_char);
    }
    return result;
}

void TStringList::SplitDelimited(std::u16string_view text, char16_t delimiter, char16_t quote_char) {
    Clear();
    const size_t n = text.size();
    size_t i = 0;
    auto skip_blanks = [&] {
        while (!strict_delimiter_ && i < n && text[i] <= u' ') {
            ++i;
        }
    };
    skip_blanks();
    while (i < n) {
        UnicodeString item;
        if (text[i] == quote_char) {
            // Up to the closing quote; a doubled quote stands for one.
            for (++i; i < n; ++i) {
                // For a doubled quote i moves to the second one, which is then stored below; for a
                // closing quote i moves past it and the item ends. "a""b" gives a"b. Without a
                // closing quote the item takes the rest of the text.
                if (text[i] == quote_char) {
                    if (i + 1 < n && text[i + 1] == quote_char) {
                        ++i;
                    } else {
                        ++i;
                        break;
                    }
                }
                item.push_back(text[i]);
            }
        } else {
            const size_t start = i;
            // Without strict_delimiter_ a blank ends an item just as the delimiter does, so a b,c
            // gives the three entries a, b and c. Two delimiters in a row give an empty item,
            // since the loop stops where it starts.
            while (i < n && text[i] != delimiter && (strict_delimiter_ || text[i] > u' ')) {
                ++i;
            }
            item.assign(text.substr(start, i - start));
        }
        Add(std::move(item));
        skip_blanks();
        if (i < n && text[i] == delimiter) {
            ++i;
            if (i == n) {
                Add(UnicodeString()); // a delimiter at the end ends an empty item
            }
            skip_blanks();
        }
    }
}

UnicodeString TStringList::Names(int index) const {
    const UnicodeString& s = Strings(index);
    const size_t separator = s.find(name_value_separator_);
    return separator == UnicodeString::npos ? UnicodeString() : s.substr(0, separator);
}

UnicodeString TStringList::Values(std::u16string_view name) const {
    const int index = IndexOfName(name);
    return index < 0 ? UnicodeString() : ValueFromIndex(index);
}

void TStringList::SetValues(std::u16string_view name, std::u16string_view value) {
    const int index = IndexOfName(name);
    // An empty value removes the line, so a name with an empty value cannot be set this way.
    if (value.empty()) {
        if (index >= 0) {
            Delete(index);
        }
        return;
    }
    UnicodeString line(name);
    line.push_back(name_value_separator_);
    line.append(value);
    if (index < 0) {
        Add(std::move(line));
    } else if (sorted_) {
        // The new text may belong elsewhere in the order, so the old line goes and Add finds the
        // place.
        Delete(index);
        Add(std::move(line));
    } else {
        ReplaceText(index, std::move(line));
    }
}

UnicodeString TStringList::ValueFromIndex(int index) const {
    const UnicodeString& s = Strings(index);
    const size_t separator = s.find(name_value_separator_);
    return separator == UnicodeString::npos ? UnicodeString() : s.substr(separator + 1);
}

void TStringList::SetValueFromIndex(int index, std::u16string_view value) {
    if (value.empty()) {
        Delete(index);
        return;
    }
    SetValues(Names(index), value);
}

void TStringList::LoadFromFile(std::u16string_view file_name, TTextEncoding encoding) {
    TFileStream file(file_name, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file, encoding);
}

// Encoded in memory through SaveToStream (which a descendant may change) and
// put in place whole.
void TStringList::SaveToFile(std::u16string_view file_name, TTextEncoding encoding) const {
    TMemoryStream bytes;
    SaveToStream(bytes, encoding);
    SaveBytesToFile(UnicodeString(file_name), std::string_view(static_cast<const char*>(bytes.Memory()),
                                                               static_cast<size_t>(bytes.Size())));
}

void TStringList::LoadFromStream(TStream& stream, TTextEncoding encoding) {
    // Reads from the current position to the end, not the whole stream. The buffer is cut to what
    // Read delivered, so a short read leaves no zero bytes in the text.
    const int64_t count = stream.BytesLeft();
    std::string bytes(static_cast<size_t>(count), '\0');
    bytes.resize(static_cast<size_t>(stream.Read(bytes.data(), count)));
    SetText(DecodeText(bytes, encoding));
}

void TStringList::SaveToStream(TStream& stream, TTextEncoding encoding) const {
    const std::string bytes = EncodeText(Text(), encoding);
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TStringList::SetSorted(bool sorted) {
    // Setting sorted_ again does not sort anew, and clearing it leaves order and keys as they are
    // while allowing Insert, Move and SetStrings again.
    if (sorted && !sorted_) {
        Sort();
    }
    sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool case_sensitive) {
    if (case_sensitive == case_sensitive_) {
        return;
    }
    case_sensitive_ = case_sensitive;
    // Keys are made with the case setting, so those at hand no longer fit. A sorted list must be
    // ordered anew as well, for Find would search it with the new comparison.
    ForgetKeys();
    if (sorted_) {
        Sort();
    }
}

void TStringList::SetCapacity(int capacity) {
    if (capacity < Count()) {
        throw EListError(u"List capacity out of bounds (" + IntToStr(capacity) + u")");
    }
    items_.reserve(capacity);
}

namespace {

// Sort's comparison. Sort goes through CustomSort, as lists that watch their
// sorting expect; CustomSort knows this comparison and then sorts by keys.
int CompareByCompareStrings(TStringList* list, int index1, int index2) {
    return list->CompareStrings(list->Strings(index1), list->Strings(index2));
}

} // namespace

void TStringList::Sort() {
    CustomSort(&CompareByCompareStrings);
}

// A collation key per entry turns each of the n log n comparisons into a
// byte comparison: the collator reads each entry once instead of at every
// comparison, which makes sorting a large word list several times faster.
void TStringList::SortByKeys() {
    for (Entry& entry : items_) {
        // Keys left from an earlier sort are reused; an empty key marks an entry added or changed
        // since.
        if (entry.key.empty()) {
            entry.key = KeyOf(entry.text);
        }
    }
    // The first bytes of each key travel with it, so that most comparisons
    // are decided without reaching into the key's own memory.
    struct Ref {
        uint64_t head;
        std::string_view key;
        int index;
    };
    std::vector<Ref> refs;
    refs.reserve(items_.size());
    for (int i = 0; i < Count(); ++i) {
        const std::string_view key = items_[i].key;
        uint64_t head = 0;
        // The first key byte lands in the highest bits, so comparing two heads as numbers orders
        // them like their bytes: 41 42 gives 0x4142000000000000, below 41 43. Short keys are
        // filled with zeros, so equal heads prove nothing and the full keys are compared next.
        for (size_t b = 0; b < sizeof head; ++b) {
            head = head << 8 | (b < key.size() ? static_cast<uint8_t>(key[b]) : 0);
        }
        refs.push_back(Ref{head, key, i});
    }
    std::sort(refs.begin(), refs.end(), [this](const Ref& a, const Ref& b) {
        if (a.head != b.head) {
            return a.head < b.head;
        }
        const int c = a.key.compare(b.key);
        // Equal keys can still belong to different texts; TieBreak decides those, as it does in
        // Find, so both agree on the order.
        return c != 0 ? c < 0 : TieBreak(items_[a.index].text, items_[b.index].text) < 0;
    });
    // Entries move into place cycle by cycle: no second array of entries.
    std::vector<int> from(refs.size());
    // from[k] is the index of the entry that belongs at k. For c, a, b it is 1, 2, 0: c is held, a
    // moves to 0, b to 1, and c goes into 2, the slot whose source is the start. -1 marks finished
    // slots, so the outer loop passes over them.
    for (size_t k = 0; k < refs.size(); ++k) {
        from[k] = refs[k].index;
    }
    // The views in refs point into the entries' keys, which are about to move, so refs must not be
    // used from here on.
    refs = {};
    for (int start = 0; start < Count(); ++start) {
        if (from[start] < 0 || from[start] == start) {
            continue;
        }
        Entry held = std::move(items_[start]);
        int to = start;
        while (from[to] != start) {
            const int next = from[to];
            items_[to] = std::move(items_[next]);
            from[to] = -1;
            to = next;
        }
        items_[to] = std::move(held);
        from[to] = -1;
    }
    keyed_ = true;
}

void TStringList::ForgetKeys() {
    for (Entry& entry : items_) {
        entry.key.clear();
    }
    keyed_ = false;
}

std::string TStringList::KeyOf(std::u16string_view s) const {
    // The locale and the case flag must match those in CompareStrings, or the order of the keys
    // could differ from that of direct comparisons.
    return CollationSortKey(LOCALE_USER_DEFAULT, case_sensitive_ ? 0 : NORM_IGNORECASE, s);
}

// Keys stand for the default comparison only: a list whose CompareStrings is
// overridden sorts and searches through its own. GCC can read the function a
// virtual call would reach; elsewhere only a plain TStringList counts.
bool TStringList::ComparesByDefault() const {
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    using Compare = int (*)(const TStringList*, std::u16string_view, std::u16string_view);
    return (Compare)(this->*(&TStringList::CompareStrings)) == (Compare)(&TStringList::CompareStrings);
#pragma GCC diagnostic pop
#else
    // Stricter than the branch above: a descendant that leaves CompareStrings alone is also turned
    // down and sorts by calling it.
    return typeid(*this) == typeid(TStringList);
#endif
}

void TStringList::CustomSort(TStringListSortCompare compare) {
    // The address of the file's own comparison serves as the sign of a plain Sort; another
    // callback, or an overridden CompareStrings, goes to QuickSort. There keyed_ is left alone
    // because each key moves with its text. The callback gets indexes as they stand at that moment
    // and must not change the list.
    if (compare == &CompareByCompareStrings && ComparesByDefault()) {
        SortByKeys();
        return;
    }
    QuickSort(
        0, Count() - 1, [&](int i, int j) { return compare(this, i, j); },
        [&](int i, int j) { std::swap(items_[i], items_[j]); });
}

int TStringList::CompareStrings(std::u16string_view s1, std::u16string_view s2) const {
    const int by_locale = CompareStringW(LOCALE_USER_DEFAULT, case_sensitive_ ? 0 : NORM_IGNORECASE, s1, s2);
    if (by_locale == CSTR_LESS_THAN || by_locale == CSTR_GREATER_THAN) {
        // The CSTR values are 1, 2 and 3, so less gives 1 - 2 = -1 and greater gives 1. Other
        // results are left to TieBreak, so texts the locale holds equal can still differ.
        return by_locale - CSTR_EQUAL;
    }
    return TieBreak(s1, s2);
}

int TStringList::TieBreak(std::u16string_view s1, std::u16string_view s2) const {
    // With case_sensitive_ set, 0 comes back only for identical texts. Otherwise units are
    // compared folded, then the lengths: ab and AB give 0, ab and ABC give -1.
    if (case_sensitive_) {
        return s1.compare(s2);
    }
    const size_t n = std::min(s1.size(), s2.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t a = FoldUnit(s1[i]), b = FoldUnit(s2[i]);
        if (a != b) {
            return a < b ? -1 : 1;
        }
    }
    return s1.size() < s2.size() ? -1 : s1.size() > s2.size() ? 1 : 0;
}

} // namespace kn

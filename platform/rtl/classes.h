// Streams, the list of pointers and the string list.
#pragma once

#include "platform/rtl/exceptions.h"
#include "platform/rtl/ustring.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kn {

// ---------------------------------------------------------------------------
// Streams

enum class TSeekOrigin : uint8_t { soBeginning, soCurrent, soEnd };
using enum TSeekOrigin;

class TStream {
public:
    virtual ~TStream() = default;

    // Move up to `count` bytes and return how many were moved.
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    // Returns the new position.
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

    // True when all `count` bytes moved; a short move raises nothing here.
    bool ReadWhole(void* buffer, int64_t count) { return Read(buffer, count) == count; }
    bool WriteWhole(const void* buffer, int64_t count) { return Write(buffer, count) == count; }
    // The same for one plain record or number, byte for byte.
    template <class T> bool ReadWhole(T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        return ReadWhole(&value, int64_t{sizeof value});
    }
    template <class T> bool WriteWhole(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        return WriteWhole(&value, int64_t{sizeof value});
    }

    // Move exactly `count` bytes or raise EReadError / EWriteError.
    void ReadBuffer(void* buffer, int64_t count);
    void WriteBuffer(const void* buffer, int64_t count);

    int64_t Position() { return Seek(0, soCurrent); }
    void SetPosition(int64_t position) { Seek(position, soBeginning); }
    virtual int64_t Size();
    virtual void SetSize(int64_t size);
    // The bytes from the position to the end (0 past the end). Counts and
    // lengths read from a file are checked against it before anything is
    // allocated for them.
    int64_t BytesLeft() {
        const int64_t left = Size() - Position();
        return left > 0 ? left : 0;
    }

    // Copies `count` bytes from the source's position; count 0 copies the whole
    // source from its start. Returns the bytes copied; short sources raise.
    int64_t CopyFrom(TStream& source, int64_t count);
};

// A stream over a block of memory it does not own; writes go in place and
// never grow the block.
class TCustomMemoryStream : public TStream {
public:
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return size_; }

    void* Memory() const { return memory_; }
    void SaveToStream(TStream& stream);
    void SaveToFile(std::u16string_view file_name);

protected:
    void SetPointer(void* memory, int64_t size);
    int64_t position_ = 0;

private:
    void* memory_ = nullptr;
    int64_t size_ = 0;
};

// A growable stream in memory; new bytes read as zero.
class TMemoryStream : public TCustomMemoryStream {
public:
    TMemoryStream() = default;
    TMemoryStream(const TMemoryStream&) = delete;
    TMemoryStream& operator=(const TMemoryStream&) = delete;
    ~TMemoryStream() override;

    int64_t Write(const void* buffer, int64_t count) override;
    void SetSize(int64_t size) override;
    void Clear();
    int64_t Capacity() const { return capacity_; }
    void SetCapacity(int64_t capacity);

    void LoadFromStream(TStream& stream);
    void LoadFromFile(std::u16string_view file_name);

private:
    void Reserve(int64_t size);
    int64_t capacity_ = 0;
};

// File modes: one access mode, or fmCreate, combined with a share mode.
// Share modes are accepted and ignored (files are not locked against others).
constexpr uint16_t fmCreate = 0xFF00;
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
constexpr uint16_t fmShareCompat = 0x0000;
constexpr uint16_t fmShareExclusive = 0x0010;
constexpr uint16_t fmShareDenyWrite = 0x0020;
constexpr uint16_t fmShareDenyRead = 0x0030;
constexpr uint16_t fmShareDenyNone = 0x0040;

// A stream on a file. fmCreate makes the file or empties an existing one
// (EFCreateError on failure); the open modes raise EFOpenError.
class TFileStream : public TStream {
public:
    TFileStream(std::u16string_view file_name, uint16_t mode);
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;
    ~TFileStream() override;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override;
    void SetSize(int64_t size) override;
    // The size the file had when it was opened (0 for one made by
    // fmCreate): a reader that measures a text once need not ask again.
    int64_t SizeWhenOpened() const { return size_when_opened_; }
    // Its last write time then as a local date-time (-1 for one made by
    // fmCreate), from the same look at the open file.
    double DateWhenOpened() const { return date_when_opened_; }

    int Handle() const { return fd_; }
    const UnicodeString& FileName() const { return file_name_; }

private:
    int fd_ = -1;
    int64_t size_when_opened_ = 0;
    double date_when_opened_ = -1;
    UnicodeString file_name_;
};

// ---------------------------------------------------------------------------
// List of pointers

enum class TListNotification : uint8_t { lnAdded, lnExtracted, lnDeleted };
using enum TListNotification;

// Compares two items: <0, 0 or >0.
using TListSortCompare = int (*)(void* item1, void* item2);

// An indexed list of pointers. It owns nothing; descendants that own their
// items free them in Notify (lnDeleted) or Clear, and call their Clear from
// their own destructor. A bad index raises EListError.
class TList {
public:
    TList() = default;
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;
    virtual ~TList();

    int Add(void* item);
    void Insert(int index, void* item);
    void Delete(int index);
    // Removes the first entry equal to `item`; returns its index or -1.
    int Remove(void* item);
    // Removes without the lnDeleted notification; returns the item or nullptr.
    void* Extract(void* item);
    int IndexOf(const void* item) const;
    void Exchange(int index1, int index2);
    void Move(int current_index, int new_index);
    // Drops every nullptr entry.
    void Pack();
    virtual void Clear();
    // Unstable sort (quick sort); safe with inconsistent comparisons.
    void Sort(TListSortCompare compare);

    int Count() const { return static_cast<int>(items_.size()); }
    // Growing adds nullptr entries; shrinking deletes the entries past the end.
    void SetCount(int count);
    int Capacity() const { return static_cast<int>(items_.capacity()); }
    void SetCapacity(int capacity);
    void* Items(int index) const;
    void SetItems(int index, void* item);
    void* operator[](int index) const { return Items(index); }
    void* First() const { return Items(0); }
    void* Last() const { return Items(Count() - 1); }
    // The items in place, for fast loops.
    void* const* List() const { return items_.data(); }

protected:
    virtual void Notify(void* item, TListNotification action);
    [[noreturn]] void Error(int index) const;

private:
    std::vector<void*> items_;
};

// ---------------------------------------------------------------------------
// String list

enum class TDuplicates : uint8_t { dupIgnore, dupAccept, dupError };
using enum TDuplicates;

// Text encodings for loading and saving. On load, teDefault reads the file as
// every text and list file is read (DecodeTextFile: its mark, UTF-16 shown by
// the contents, well-formed UTF-8, else the system 8-bit code page); on save,
// teDefault writes UTF-16LE with FF FE.
enum class TTextEncoding : uint8_t { teDefault, teAnsi, teUTF8, teUnicode, teBigEndianUnicode };
using enum TTextEncoding;

// Between the system 8-bit code page and UTF-16.
UnicodeString AnsiBytesToUnicode(std::string_view bytes);
std::string UnicodeToAnsiBytes(std::u16string_view text);

class TStringList;
using TStringListSortCompare = int (*)(TStringList* list, int index1, int index2);

class TStringList {
public:
    TStringList() = default;
    TStringList(const TStringList&) = delete;
    TStringList& operator=(const TStringList&) = delete;
    virtual ~TStringList();

    int Count() const { return static_cast<int>(items_.size()); }
    const UnicodeString& Strings(int index) const;
    const UnicodeString& operator[](int index) const { return Strings(index); }
    void SetStrings(int index, UnicodeString s);
    // Each entry carries one pointer-sized value; the list never frees it.
    void* Objects(int index) const;
    void SetObjects(int index, void* object);

    // In a sorted list Add inserts at the sorted place and applies Duplicates;
    // it returns the entry's index (for dupIgnore, the index already there).
    virtual int Add(UnicodeString s);
    virtual int AddObject(UnicodeString s, void* object);
    void AddStrings(const TStringList& other);
    void Assign(const TStringList& other);
    // EListError in a sorted list.
    virtual void Insert(int index, UnicodeString s);
    virtual void InsertObject(int index, UnicodeString s, void* object);
    virtual void Delete(int index);
    virtual void Clear();
    void Exchange(int index1, int index2);
    void Move(int current_index, int new_index);

    // Binary search in a sorted list, linear otherwise; -1 when absent.
    virtual int IndexOf(std::u16string_view s) const;
    int IndexOfName(std::u16string_view name) const;
    int IndexOfObject(const void* object) const;
    // Binary search (the list must be sorted): true when found, `index` being
    // the entry or the place where `s` would go.
    virtual bool Find(std::u16string_view s, int& index) const;

    // Lines joined with CR LF, one after the last line. Setting splits on
    // CR LF, LF or CR and adds each line; loading a file or stream sets it.
    virtual UnicodeString Text() const;
    virtual void SetText(std::u16string_view text);
    // The break Text() puts after each line. With CR LF (the default) setting
    // the text ends a line at CR, LF or CR LF; with another break, at that break.
    const UnicodeString& LineBreak() const { return line_break_; }
    void SetLineBreak(UnicodeString line_break) { line_break_ = std::move(line_break); }
    UnicodeString CommaText() const;
    void SetCommaText(std::u16string_view text);
    char16_t Delimiter() const { return delimiter_; }
    void SetDelimiter(char16_t c) { delimiter_ = c; }
    char16_t QuoteChar() const { return quote_char_; }
    void SetQuoteChar(char16_t c) { quote_char_ = c; }
    bool StrictDelimiter() const { return strict_delimiter_; }
    void SetStrictDelimiter(bool strict) { strict_delimiter_ = strict; }
    UnicodeString DelimitedText() const;
    void SetDelimitedText(std::u16string_view text);

    // name=value entries.
    char16_t NameValueSeparator() const { return name_value_separator_; }
    void SetNameValueSeparator(char16_t c) { name_value_separator_ = c; }
    UnicodeString Names(int index) const;
    UnicodeString Values(std::u16string_view name) const;
    // An empty value deletes the entry.
    void SetValues(std::u16string_view name, std::u16string_view value);
    UnicodeString ValueFromIndex(int index) const;
    void SetValueFromIndex(int index, std::u16string_view value);

    virtual void LoadFromFile(std::u16string_view file_name, TTextEncoding encoding = teDefault);
    virtual void SaveToFile(std::u16string_view file_name, TTextEncoding encoding = teDefault) const;
    // From the stream's position to its end.
    virtual void LoadFromStream(TStream& stream, TTextEncoding encoding = teDefault);
    virtual void SaveToStream(TStream& stream, TTextEncoding encoding = teDefault) const;

    bool Sorted() const { return sorted_; }
    // Turning it on sorts the list.
    void SetSorted(bool sorted);
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates duplicates) { duplicates_ = duplicates; }
    bool CaseSensitive() const { return case_sensitive_; }
    void SetCaseSensitive(bool case_sensitive);
    void BeginUpdate() { ++update_count_; }
    void EndUpdate() { --update_count_; }

    int Capacity() const { return static_cast<int>(items_.capacity()); }
    void SetCapacity(int capacity);

    virtual void Sort();
    // Unstable sort (quick sort) calling `compare` with indexes into the list.
    virtual void CustomSort(TStringListSortCompare compare);
    // Sorting, Find and lookups compare through this. The default compares in
    // the user's locale (the word sort of CompareStringW), ignoring case unless
    // CaseSensitive; texts the locale finds equal are still told apart by their
    // code units (ignoring case per character unless CaseSensitive), so that
    // "coop" and "COOP" stay two entries of a case-sensitive list.
    // While it is not overridden, Sort keeps each entry's collation key, and
    // Find and sorted additions compare keys, with the same results.
    virtual int CompareStrings(std::u16string_view s1, std::u16string_view s2) const;

protected:
    [[noreturn]] void Error(int index) const;
    void CheckIndex(int index) const;

private:
    struct Entry {
        UnicodeString text;
        void* object;
        // CollationSortKey of text under the list's case rule; empty until a
        // sort by the default comparison makes it.
        std::string key;
    };
    void InsertItem(int index, UnicodeString s, void* object);
    void ReplaceText(int index, UnicodeString s);
    bool ComparesByDefault() const;
    std::string KeyOf(std::u16string_view s) const;
    // The code-unit comparison that orders texts the locale finds equal.
    int TieBreak(std::u16string_view s1, std::u16string_view s2) const;
    void SortByKeys();
    void ForgetKeys();
    void SplitAtLineBreak(std::u16string_view text);
    UnicodeString JoinDelimited(char16_t delimiter, char16_t quote) const;
    void SplitDelimited(std::u16string_view text, char16_t delimiter, char16_t quote);

    std::vector<Entry> items_;
    char16_t delimiter_ = u',';
    char16_t quote_char_ = u'"';
    char16_t name_value_separator_ = u'=';
    UnicodeString line_break_ = u"\r\n";
    bool strict_delimiter_ = false;
    bool sorted_ = false;
    bool case_sensitive_ = false;
    TDuplicates duplicates_ = dupIgnore;
    int update_count_ = 0;
    // Every entry holds its key, so Find may compare keys.
    bool keyed_ = false;
};

} // namespace kn

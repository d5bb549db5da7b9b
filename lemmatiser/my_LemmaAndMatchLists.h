// Lemma, match, stop and relation lists read from the user's text files, and
// the lists each process keeps: one of each kind for every tool slot.
//
// A list file is UTF-16 of either byte order (by its mark) or else 8-bit text
// read byte for byte. Entries end at line ends and, unless a match list is
// loaded with commas allowed, at commas. Lemma lines read "HEAD -> VARIANT,
// VARIANT ...". A list that is not case-sensitive is upper-cased as it is
// loaded, so it must be searched with upper-case words.
//
// Entries are keyed by their first field and compared ordinally in the
// list's encoding. Every load first inserts 19 seed keys holding "_8z", so
// that sorted files do not make the tree a chain; walks skip them.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/LemmaStopMatchTypes.h"
#include "genpack1/Pointer_utils.h"
#include "lemmatiser/General_Trees.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kn {

// The number of tool slots, and of list kinds per slot.
constexpr int32_t kLemmatiserSlots = 18;
constexpr int32_t kLemmatiserKinds = 4;
// The largest list file read: lists are read whole into memory, and real
// ones hold a few megabytes.
constexpr int64_t kMaxListFileBytes = int64_t{256} * 1024 * 1024;

// Copies of at most 255 characters in the run-time library's two conversion
// buffers (copyW, copyA); each call overwrites the previous result of the
// same width.
const char16_t* CopyIntoUnicodeBuffer(std::u16string_view text);
const char* CopyIntoAnsiBuffer(std::string_view text);

// Entries of a tree read from a text file. The compare, the copy and the
// free routines follow the file's encoding.
class TReadFileTree : public TGeneral_Tree {
public:
    explicit TReadFileTree(TCaseSensitivity sensitivity);

    // Set by the first entry the current load accepts.
    bool This_list_has_data = false;
    TCaseSensitivity case_sensitivity;
    uint32_t fCodepage = 0;
    uint32_t fLCID = 0;
    // Handed to the announce-lines callback.
    hundredwidechar name_of_process{};
    TAnnounceNumberAndMessageProc fSetNLinesProc;
    TShowSomeProgressProc fProgressProc;
    TDeleteFunct deletefunct = nullptr;
    TCompareFunct basiccomparefunct = nullptr;
    TCheckedNewLenFunct newfunct = nullptr;
    // Entries accepted by the last load.
    int32_t lines = 0;
    // Stops the load in progress before its next entry.
    bool cancelled = false;
    bool using_unicode = false;
    // A comma does not end an entry (match lists, set per load).
    bool allow_strings_with_commas = false;

    // Empties the tree; `lines` 0 and `cancelled` false.
    void Clear() override;
    // False when the file is missing or cannot be read, and false with a
    // line in the run log when it is larger than kMaxListFileBytes;
    // otherwise the result of LoadFromStream. The list's data flag starts
    // each load cleared.
    bool LoadFromFile(const UnicodeString& file_name, uint32_t lcid, TCaseSensitivity sensitivity,
                      const TAnnounceNumberAndMessageProc& announce, const TShowSomeProgressProc& progress);
    // Reads the rest of the stream in one read; false for fewer than 2 bytes,
    // and false with a line in the run log for more than kMaxListFileBytes.
    bool LoadFromStream(TStream& stream);
    void TellTotalLines(int32_t n);
    // The word in this list's encoding: itself when it already is, else a
    // converted copy (default ANSI code page) in a conversion buffer.
    const void* CopyOfPointer(const void* word, bool word_is_unicode);
    bool IsASeed(void* item) override;
    // Unassigned callbacks are replaced by do-nothing methods.
    void SetProgressProc(const TShowSomeProgressProc& proc);
    void SetNLinesProc(const TAnnounceNumberAndMessageProc& proc);

    // One trimmed, non-empty entry; whether it was accepted.
    virtual bool FormatIsOKA(std::string_view entry) = 0;
    virtual bool FormatIsOKW(std::u16string_view entry) = 0;
    virtual void SetEncoding(bool unicode);

protected:
    // Entries compare by their first field, a text pointer.
    int32_t CompareEntries(void* a, void* b);
    // Inserts the seed keys in the list's encoding, each through `add`.
    template <typename AddSeed> void InsertSeeds(AddSeed add);
    // A new copy of the text in the list's encoding.
    void* NewText(const void* text, size_t length) const;
    // The entry's first field as UTF-16 (8-bit from the default code page).
    UnicodeString TextAsUnicode(const void* text) const;
    bool HasAffixes(const void* text) const;

private:
    void NoLines(int32_t n, const hundredwidechar& mess);
    void NoProgress(int32_t n);
    void ParseW(char16_t* text);
    void ParseA(char* text);
    void ReportProgressAt(bool at_comma);
    // True for a list of `size` bytes that may be read; otherwise logs why
    // the file (named when known) is not read.
    static bool SizeIsSane(int64_t size, const UnicodeString& file_name);
};

// The variants read for one headword, in reading order.
class TLemmaPointerHolder {
public:
    explicit TLemmaPointerHolder(TLemmaEntryRec* entry) : data(entry) {}
    TLemmaEntryRec* data;
};

// The object of each headword: the headword's own text, which entries point
// at (it never moves while the list holds it), and the holders of its
// variants.
struct THeadwordVariants {
    UnicodeString headword;
    std::vector<std::unique_ptr<TLemmaPointerHolder>> holders;
};

// Sorted headwords without duplicates, compared by the locale collator of
// the load (ignoring case, or not); texts the collator calls equal are told
// apart by their code units, so that distinct headwords stay distinct. The
// list owns its objects.
class THeadwordList : public TStringList {
public:
    THeadwordList();
    ~THeadwordList() override;
    void Clear() override;
    void SetLocale(uint32_t lcid) { lcid_ = lcid; }
    THeadwordVariants* Variants(int index) const { return static_cast<THeadwordVariants*>(Objects(index)); }
    // The headword's variants, made when the headword is new.
    THeadwordVariants& VariantsOf(const UnicodeString& headword);
    int CompareStrings(std::u16string_view s1, std::u16string_view s2) const override;

private:
    uint32_t lcid_ = 0;
};

class TLemmaList : public TReadFileTree {
public:
    explicit TLemmaList(TCaseSensitivity sensitivity);
    ~TLemmaList() override;

    std::string last_replaceA;
    UnicodeString last_replaceW;
    THeadwordList headwords;
    int32_t lemma_pair_entries = 0;
    THandleLemmaProc ShowProc;

    // Also empties the headwords and the pair count.
    void Clear() override;
    void Seed_Tree() override;
    bool FormatIsOKA(std::string_view entry) override;
    bool FormatIsOKW(std::u16string_view entry) override;
    void SetEncoding(bool unicode) override;
    // The entry whose variant is the word (in the list's encoding), else nil.
    TLemmaEntryRec* FoundVariant(const void* word);
    // The headword's variants joined by the separator, at most 255 units, in
    // the UTF-16 conversion buffer; empty for an unknown headword.
    const char16_t* LemmaVariantsOf(const UnicodeString& headword, std::u16string_view separator);
    void Do_In_Order(anything_ptr& item) override;
    void Do_Deleting(anything_ptr& item) override;

private:
    // The pair (headword, variant) of one entry, both already trimmed.
    bool AcceptPair(const UnicodeString& headword, const void* variant, size_t length);
};

class TMatchList : public TReadFileTree {
public:
    explicit TMatchList(TCaseSensitivity sensitivity);
    ~TMatchList() override;

    THandleMatchProc ShowProc;

    void Seed_Tree() override;
    bool FormatIsOKA(std::string_view entry) override;
    bool FormatIsOKW(std::u16string_view entry) override;
    // The list's own copy of the word (in the list's encoding), else nil.
    const void* FoundWord(const void* word);
    void Do_In_Order(anything_ptr& item) override;
    void Do_Deleting(anything_ptr& item) override;

private:
    bool AddWord(const void* word, size_t length);
};

class TStopList : public TMatchList {
public:
    explicit TStopList(TCaseSensitivity sensitivity) : TMatchList(sensitivity) {}
    THandleStopProc HandleStopProc;
};

// Collects display strings of walked entries, at most max_To_Show + 1.
class TShowClass {
public:
    TStringList StringList;
    int32_t max_To_Show = 0;

    void Clear() { StringList.Clear(); }
    // "VARIANT (HEADWORD)".
    void ShowALemma(const TLemmaEntryRec& t, TCaseSensitivity case_sensitivity, bool in_unicode,
                    bool consider_affixes, int32_t this_, int32_t out_of);
    // The word.
    void ShowAMatch(const TMatchEntryRec& t, TCaseSensitivity case_sensitivity, bool in_unicode,
                    bool consider_affixes, int32_t this_, int32_t out_of);
    void ShowARelation(const TMatchEntryRec& t, TCaseSensitivity case_sensitivity, bool in_unicode,
                       bool consider_affixes, int32_t this_, int32_t out_of);
    void ShowAStop(const TMatchEntryRec& t, TCaseSensitivity case_sensitivity, bool in_unicode,
                   bool consider_affixes, int32_t this_, int32_t out_of);

private:
    bool Full(TCaseSensitivity case_sensitivity);
};

// One tool slot's lists.
struct TLemmaMatchStopSlot {
    TLemmaMatchStopSlot();
    TLemmaList lemma{cs_anyhow};
    TMatchList relation{cs_anyhow};
    TStopList stop{cs_anyhow};
    TMatchList match{cs_anyhow};
    // The list of a kind (TLemmaMatchStopOptions), nil for other values.
    TReadFileTree* OfKind(int32_t kind);
};

// The process's collector and its 72 lists, made when the library loads.
TShowClass& ShowCollector();
// The slot 0 to 17, nil for any other number.
TLemmaMatchStopSlot* LemmaMatchStopSlot(int32_t tool);

} // namespace kn

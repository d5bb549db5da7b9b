// The search-and-do engine, which runs one prepared search word over one text
// buffer and reports every hit with the running counts of words, sentences,
// paragraphs, headings and sections; and the search-word lists that hold,
// count, save and load sets of prepared search words.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/Useful_classes.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/bare_assemb3.h"
#include "genpack1/basic_types.h"
#include "genpack1/file_utils.h"
#include "genpack1/search_parsing.h"
#include "genpack1/source_byte_map.h"
#include "genpack1/three_sort_lists.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"
#include "platform/win/locale.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kn {

class TSearchAndDoEngine;

// One hit.
struct TSearchFound_Rec {
    const void* start_of_text = nullptr;     // the buffer start
    const void* where_hit_started = nullptr; // the first character of the hit
    float percent_of_file = 0;               // position of the hit in the whole file, 0 to 100
    int32_t hit_pos_in_wchar_kinds = 0;      // in characters from the buffer start (and in the class array)
    int32_t FileBytePos = 0;                 // byte position of the buffer start in the file
    int32_t exact_hit_len = 0;               // characters matched by the search word itself
    int32_t hit_characters = 0;              // with the extension to the end of the word
    int32_t search_number = 0;               // the search word's index in its list
    int32_t hit_pos_in_characters = 0;
    TSearchStatsRec count_stats{}; // at the hit; number[3] and position[3] -1 outside a heading
};

// True when the hit counts.
using TSearchFoundEvent = Delegate<bool(TSearchAndDoEngine* sender, TSearchFound_Rec& found)>;
using TWordCountEvent = Delegate<void(TSearchAndDoEngine* sender, TSearchStatsRec& word_count)>;

// Runs prepared search words over one buffer at a time. A buffer is UTF-16
// (fc_UTF16) or 8-bit text in the code page of the engine's locale, ended by
// a zero character; the engine classifies its characters once per buffer.
class TSearchAndDoEngine {
public:
    explicit TSearchAndDoEngine(uint32_t AnLCID);
    TSearchAndDoEngine(const TSearchAndDoEngine&) = delete;
    TSearchAndDoEngine& operator=(const TSearchAndDoEngine&) = delete;
    virtual ~TSearchAndDoEngine();

    TSearchFoundEvent SearchFoundEvent() const { return fSearchFoundEvent; }
    void SetSearchFoundEvent(TSearchFoundEvent e) { fSearchFoundEvent = e; }
    int32_t BufferLength() const { return fBuffer_Characters; }
    void SetBufferLength(int32_t n) { fBuffer_Characters = n; }
    bool SkipPunctuation() const { return fSkipPunctuation; }
    void SetSkipPunctuation(bool b) { fSkipPunctuation = b; }
    bool Cancelled() const { return fCancelled; }
    const UnicodeString& ReplaceText() const { return fReplace_text; }
    void SetReplaceText(const UnicodeString& s) { fReplace_text = s; }
    uint32_t TheLCID() const { return fLCID; }
    void SetLCID(uint32_t lcid);
    const UnicodeString& Filename() const { return fFilename; }
    // Hits reported since the engine was made.
    int32_t HitsFound() const { return fHits_found; }

    // Forgets the previous buffer; measures and classifies the new one.
    void SetABuffer(const void* AStartOfText);
    void SetABuffer(const void* AStartOfText, TKNFileFormat aFormat);
    // The reader's own class array and its end are not used: the engine
    // classifies the buffer itself, unless AFinishedClasses holds the class
    // words the search is to read, one per character as this engine's
    // classing and its owner's changes to the classes would give them
    // (ABuffer_Characters of them) and two zero words. The engine reads them
    // where they are, when that count is the buffer's length, until the next
    // buffer is set, and the owner leaves them as they are until then;
    // ClassesTaken() tells whether they were taken.
    void PrepareForZudedevancing(const UnicodeString& AFilename, const void* AStartOfText,
                                 const uint16_t* ABufferDetails, const uint16_t* ABufferDetailsEnd,
                                 int32_t AComplete_file_Size, int32_t ABuffer_Characters,
                                 uint32_t ABufferStartPosInFile, bool ABufferGotConverted,
                                 bool ASkipPunctuation, TSearchFoundEvent ASearchFoundEvent,
                                 TWordCountEvent AWordCountEvent, const uint16_t* AFinishedClasses = nullptr);
    // Whether the class words of the buffer set last were given, not made.
    bool ClassesTaken() const { return fClassesTaken; }
    // The class words the search reads, one per classed character and two
    // more: BufferDetails, or those given.
    const uint16_t* Classes() const { return fBufferDetailsStart; }
    int32_t ClassedCharacters() const { return fClassedCharacters; }
    void PrepareFirst(const void* ABuffer, int32_t AComplete_file_Size, uint32_t ABufferStartPosInFile,
                      TSearchFoundEvent ASearchFoundEvent, TWordCountEvent AWordCountEvent);
    void SetArrayOfTagsFound(const TTagsFoundArray& anArrayOfTagsFound);
    // Apostrophes, hyphens and the like between letters become part of words.
    void HandleAllowables(const UnicodeString& wide_allowables, bool allow_middles_at_right,
                          bool allow_middles_at_left);
    void ClearChunkTextStats();

    // Runs the word over the buffer, calling the hit event at each hit and the
    // word-count event at the end; false when it could not run (not ready, no
    // buffer, no item, empty search text). A case-sensitive item's three
    // comparison copies become its unchanged copy. Errors inside come back as
    // one Exception naming the file and the typed word.
    bool SearchAndDo(TSearch_word_format_rec* item);
    bool SearchAndDo(TSearch_word_format_rec* item, int32_t item_num);

    void Cancel();
    void ClearCancel() { fCancelled = false; }
    // Called by a hit event to end the current search word after this hit.
    void FoundEnough() { fChega = true; }
    // Whether the last search passed the whole buffer, so that its counts
    // are the buffer's; a search ended early by a limit counted only part.
    bool SearchedWholeBuffer() const { return fSearchedWholeBuffer; }
    // Counts the words and unit ends of the buffer into ThisFileChunk_Stats
    // as a search that finds nothing would, and calls the word-count event.
    void CountWithoutSearching();

    TKNFileFormat BufferFormat = fc_Unknown;
    // The buffer holds text converted from an 8-bit file to UTF-16.
    bool BufferGotConverted = false;
    TSearchStatsRec ThisFileChunk_Stats{};
    uint32_t Codepage = 0; // of the locale
    int32_t current_search_row = 0;
    int32_t current_search_number = 0;
    bool IsAdditionalEngine = false; // writes no run-log lines
    TTagsFoundArray Arr_OfTextMarkersFound{};
    uint32_t FileBytePos = 0;
    // Where the buffer's units began in the file's bytes from FileBytePos,
    // when the owner's decoding made them not so many bytes each.
    const TSourceByteMap* SourceBytes = nullptr;
    // Set by an owner during a hit event: the search goes on from
    // Global_LowestJumpTo instead of after the hit.
    bool fLowestJumpToChanged = false;
    // The engine's own class words of the buffer, one per character and two
    // more; empty while it reads class words it was given.
    std::vector<uint16_t> BufferDetails;
    // Where the ends of sentences, paragraphs, headings and sections its
    // searches and counts pass are told; without an end function, the
    // shared hooks (HandleSentenceEndProc and the others) are called.
    TUnitEndTarget UnitEnds{};

protected:
    bool IsWide() const { return BufferFormat == fc_UTF16; }
    const TUnitEndTarget* UnitEndTarget() const { return UnitEnds.end != nullptr ? &UnitEnds : nullptr; }
    int32_t CharSize() const { return IsWide() ? 2 : 1; }
    // The three comparison copies of an item as the buffer holds text: as
    // they are for UTF-16, else converted to the code page (kept here, per
    // item and code page, so the item itself keeps its UTF-16 copies).
    struct Copies {
        const UnicodeString* upper;
        const UnicodeString* lower;
        const UnicodeString* title;
        uint16_t length;
    };
    Copies CopiesForBuffer(const void* owner, const UnicodeString& upper, const UnicodeString& lower,
                           const UnicodeString& title);
    // Fills `classes` (count + 2 entries) with the class words of the buffer.
    void Classify(const void* text, int32_t count, std::vector<uint16_t>& classes) const;

    TWordCountEvent fWordCountEvent;
    TSearchFoundEvent fSearchFoundEvent;
    const uint16_t* fBufferDetailsStart = nullptr;
    const uint16_t* fBufferDetailsEnd = nullptr;
    int32_t fClassedCharacters = 0;
    int32_t fHits_found = 0;
    int32_t fComplete_file_size = 0;
    int32_t fBuffer_Characters = 0;
    const void* fStartOfText = nullptr;
    bool fChega = false;
    bool fSkipPunctuation = false;
    bool fSkipAnyTags = false;
    bool fCancelled = false;
    bool fSearchedWholeBuffer = false;
    bool fReady = false;
    bool fClassesTaken = false;
    UnicodeString fReplace_text;
    uint32_t fLCID = 0;
    UnicodeString fFilename;

private:
    struct ConvertedCopies {
        const void* owner;
        uint32_t code_page;
        UnicodeString source[3];    // the UTF-16 copies converted
        UnicodeString converted[3]; // one byte value per character
    };
    // SetABuffer, with the class words read from `classes` when it is given
    // and `count` is the buffer's length.
    void SetABufferClassed(const void* AStartOfText, const uint16_t* classes, int32_t count);
    // Copies class words that were given into BufferDetails, before the
    // engine changes them.
    void OwnClasses();
    void RunSearch(TSearch_word_format_rec& item);
    const void* StartPosition() const;
    float PercentOfFile(int64_t hit_byte_offset);
    void LogSeeking(const Copies& copies, const void* start) const;
    void LogHit(const TSearchFound_Rec& found, int32_t done, int32_t remaining) const;
    std::vector<ConvertedCopies> converted_;
    // The forms a search word is compared in, made once for each word (and
    // language and case rule) rather than for every chunk of every text.
    struct CaseFormsOf {
        UnicodeString typed;
        uint32_t lcid;
        bool case_sensitive;
        TCaseForms forms;
    };
    const TCaseForms& FormsOf(const UnicodeString& typed, bool case_sensitive);
    std::vector<std::unique_ptr<CaseFormsOf>> forms_;
};

// An engine beside the main one, for context and exclusion words.
class TAdditionalSearchAndDoEngine : public TSearchAndDoEngine {
public:
    explicit TAdditionalSearchAndDoEngine(uint32_t AnLCID);
    int32_t context_exact_gap_required = 0;
    void SetContext_exact_gap_required(int32_t gap) { context_exact_gap_required = gap; }
};

// Asks quickly whether a buffer holds a word.
class TWLSearchAndDo : public TSearchAndDoEngine {
public:
    using TSearchAndDoEngine::TSearchAndDoEngine;
    UnicodeString lo_copy, title_copy, search_text;
    TMySearchFlags flags;
    void SetSearchWord(const UnicodeString& aSearchWord, TMySearchFlags AFlags);
    // Whether the buffer set last holds the word (a trailing asterisk is not
    // compared); no event is called and no hit counted.
    bool QuickSearchFoundIgnoringTags();

private:
    std::vector<uint16_t> fBufferPWChar;
};

// ===========================================================================
// Search-word lists

class TSWHolder : public TRootObject {
public:
    explicit TSWHolder(const TSearch_word_format_rec& rec) : data(rec) {}
    TSearch_word_format_rec data;
};

// Owns its holders.
class TSWList : public TList {
public:
    ~TSWList() override;
    TSWHolder* Holder(int i) const { return static_cast<TSWHolder*>(Items(i)); }
    [[noreturn]] void IndexError(int i) const { Error(i); }

protected:
    void Notify(void* item, TListNotification action) override;
};

class TBaseSearchItems {
public:
    TBaseSearchItems();
    TBaseSearchItems(const TIgnore_tag& Aignore_tags, uint32_t AnLCID, bool aSplit_SWs_at_slashes);
    TBaseSearchItems(const TBaseSearchItems&) = delete;
    TBaseSearchItems& operator=(const TBaseSearchItems&) = delete;
    virtual ~TBaseSearchItems();

    TSimpleSearchlist* PlainSearchWordsComputed() const { return fPlainSWS.get(); }
    int32_t CurrentSearch() const { return fCurrentSearch; }
    void SetCurrentSearch(int32_t n) { fCurrentSearch = n; }
    uint32_t TheLCID() const { return fLCID; }
    void SetTheLCID(uint32_t lcid) { fLCID = lcid; }
    bool SplittingAtSlashes() const { return fSplitting_at_slashes; }
    void SetSplittingAtSlashes(bool b) { fSplitting_at_slashes = b; }
    bool FormatPreChecked() const { return fFormatPreChecked; }
    void SetFormatPreChecked(bool b) { fFormatPreChecked = b; }
    bool FromAFile() const { return fFrom_a_file; }

    int32_t process_one_specific_SW_number = -1; // -1: every word
    TIgnore_tag ignore_tags{};

    // The indices of the words the typed text gave (alternatives last to
    // first); a text already present is not added again.
    virtual void fAddedSearchWordsIndices(const UnicodeString& s, std::vector<int32_t>& indices);
    std::vector<int32_t> AddedSearchWords(const UnicodeString& s);
    std::vector<int32_t> AddedSearchWords(const UnicodeString& s, int16_t Language);
    std::vector<int32_t> AddedSearchWords(const UnicodeString& s, int32_t max_to_get);
    std::vector<int32_t> AddedSearchWords(const UnicodeString& s, bool auto_lemma);
    // As AddedSearchWords, then newly added words move to the top.
    std::vector<int32_t> InsertSearchWordsAtTop(const UnicodeString& s, bool use_any_lemmas);
    int32_t AddOneSW(const TSearch_word_format_rec& anItem);
    int32_t EnsureContains(const TSearch_word_format_rec& arec);
    void AddSWs(const TBaseSearchItems& from);

    int32_t Count() const { return fSearchVoxtal.Count(); }
    // The first word typed exactly as s, or -1.
    int32_t TypeInIndexOf(const UnicodeString& s);
    // As TypeInIndexOf, but -1 when the language differs.
    int32_t IndexOf(const TSearch_word_format_rec& rec);

    // A zero-filled record for a bad index.
    TSearch_word_format_rec GetSWR(int32_t i) const;
    void PutSWR(int32_t i, const TSearch_word_format_rec& rec);
    // The record inside the list, null for a bad index.
    TSearch_word_format_rec* GetPtr(int32_t i);
    TMySearchFlags GetAFlag(int32_t i) const;
    bool GetAutoLemmaAdded(int32_t i) const;
    int32_t GetHitsFound(int32_t i) const;
    int16_t GetLanguage(int32_t i) const;
    int32_t GetNToFind(int32_t i) const;
    bool GetSearchFound(int32_t i) const;
    int32_t GetSpacesInSW(int32_t i) const;
    void SetAFlag(int32_t i, TMySearchFlags v);
    void SetSearchFound(int32_t i, bool v);
    // These raise the list's index error for a bad index.
    void SetAutoLemmaAdded(int32_t i, bool v);
    void SetHitsFound(int32_t i, int32_t v);
    void SetLanguage(int32_t i, int16_t v);
    void SetNToFind(int32_t i, int32_t v);
    void IncrementHits(int32_t i);
    void ClearOne(int32_t i);
    void MoveToTop(int32_t i);
    // The typed text as UTF-16, or in the system code page in the shared
    // buffer Global_arrchar255 (overwritten by the next call); null for a bad index.
    const void* TypedInWord(int32_t i, bool in_unicode);

    void Clear();
    void ClearHits();
    void SetHits(const std::vector<int32_t>& a);
    int32_t TotalHits() const;
    // Copies of the words named; zero-filled records for negative numbers.
    TSearch_word_format_rec_Array CopyOfArrayOFSWItems(const std::vector<int32_t>& from) const;
    UnicodeString AllTypedSearchWordsAsOne(bool abbreviated) const;
    std::unique_ptr<TStringList> TypedInWordsAsStringlist() const;
    std::unique_ptr<TStringList> TypeInParts(const UnicodeString& s) const;
    int32_t SearchesPlannedCount() const;
    TSimpleSearchlist* ComputePlainSearchWords();

    // A count, then per word a stream string: typed text TAB hits TAB language.
    bool SaveToStream(TStream& Stream);
    // Adds the words read (parsed again); false on any error.
    bool ReadFromStream(TStream& Stream);
    // One typed text per line, UTF-16LE with its mark.
    bool SaveToFile(const UnicodeString& Filename);
    // Empties the words, adds every non-empty line with n_wanted as its limit.
    bool LoadFromFile(const UnicodeString& Filename, int32_t n_wanted);

protected:
    bool Valid(int32_t i) const { return i >= 0 && i < Count(); }
    TSearch_word_format_rec& Rec(int32_t i) const { return fSearchVoxtal.Holder(i)->data; }
    // Rec(i) or the list's index error.
    TSearch_word_format_rec& CheckedRec(int32_t i) const;
    void IndexChanged() { index_dirty_ = true; }

    std::unique_ptr<TSimpleSearchlist> fPlainSWS;
    int32_t fCurrentSearch = 0;
    TSWList fSearchVoxtal;
    uint32_t fLCID = 0;
    bool fSplitting_at_slashes = false;
    bool fFormatPreChecked = false;
    bool fFrom_a_file = false;

private:
    void RebuildIndex();
    // The first index of each typed text, rebuilt when the list changes.
    std::unordered_map<UnicodeString, int32_t> index_;
    bool index_dirty_ = true;
};

class TContextWordItems : public TBaseSearchItems {
public:
    using TBaseSearchItems::TBaseSearchItems;
    int32_t sought_context_word_pos = 0;
    bool require_one_context_word_position = false;
    bool require_all_context_words = false;
};

class TExclusionWordItems : public TBaseSearchItems {
public:
    using TBaseSearchItems::TBaseSearchItems;
};

class TTagContextWordItems : public TBaseSearchItems {
public:
    using TBaseSearchItems::TBaseSearchItems;
};

class TSearchWordItems : public TBaseSearchItems {
public:
    using TBaseSearchItems::TBaseSearchItems;
    ~TSearchWordItems() override;

    TSearchAndDoEngine* TempEngine() const { return ftempEngine.get(); }
    TContextWordItems* TempCWItems() const { return ftempCWItems.get(); }
    int32_t ColunaPraProcura = 0; // the result column to search
    bool HasAnyContextWords = false;

    // Nothing when the whole typed text is present already.
    void fAddedSearchWordsIndices(const UnicodeString& s, std::vector<int32_t>& indices) override;
    bool GetHasContextWord(int32_t i);

private:
    std::unique_ptr<TSearchAndDoEngine> ftempEngine;
    std::unique_ptr<TContextWordItems> ftempCWItems;
};

// ---------------------------------------------------------------------------
// Hit holders and breakdowns for result lists

class TSearchFoundHolder : public TRootObject {
public:
    explicit TSearchFoundHolder(const TSearchFound_Rec& rec) : data(rec) {}
    TSearchFound_Rec data;
};

// Owns its holders; sorts them by their byte offset in the buffer.
class TSearchFoundList : public T3SortYieldingList {
public:
    ~TSearchFoundList() override;
    int64_t base_int = 0;
    void SetBase(void* P, int32_t SortVar) override;
    int32_t Compare(void* a) const;

protected:
    void Notify(void* item, TListNotification action) override;
};

struct TBreakdownRec {
    UnicodeString sw;
    int32_t found = 0;
    int32_t out_of = 0;
};

struct TSummaryArrays {
    std::vector<int32_t> breakdown_totals, main_count;
    std::vector<float> cumulative_count;
    std::vector<std::vector<TBreakdownRec>> breakdown_values;
};

} // namespace kn

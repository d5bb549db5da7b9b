// The files of a word-list index: the token file (every running word in text
// order, 16 bytes each, behind a check header and followed by the index's
// settings block) and the type file (one record per word type, found through
// an offset table, then the grid headings and the notes).
//
// ".tokens": check header (57 bytes, list type 23), int32 N, N token records,
// then the 3,352-byte TDevodore_index_settings_rec whose first field holds
// -previous_token_count - 1.
// ".types": check header, int32 M, M int32 offsets (offset i locates type
// number i), the type records (36 bytes each, then the word as a stream
// string: 8-bit with a 2-byte count, UTF-16 with a 4-byte count), the grid
// headings and the notes.
//
// Every count read from either file is checked against the bytes left before
// anything is allocated for it; a damaged file reads as a failure, never as a
// crash.
#pragma once

#include "core/devodore_stuff/moving_window_plot_data.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_fontruns.h"
#include "genpack3/headingsU.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kn {

class TKNEldestSister;
class TTypeIndexTree;
class TTokenIndexTree;

// One running word in ".tokens", stored exactly as laid out here.
#pragma pack(push, 1)
struct TTokensFileRec {
    // Bits 0-27 the type number; bits 28-31 the token's text markers
    // (punctuation, sentence, paragraph or heading, text end).
    std::uint32_t word_type_number;
    // The next token of the same type; -1 when there is none.
    std::int32_t next_known_token;
    // 1-based row of the text in the per-text statistics list.
    std::int32_t file_number;
    // Byte position of the word in its text as the reader reports it.
    std::int32_t file_byte_position;
};
#pragma pack(pop)
static_assert(sizeof(TTokensFileRec) == 16);

// A run of token records read in one go; also the longest phrase a context
// search handles.
inline constexpr std::int32_t kTokensFileRecArrayLength = 102;
using TTokensFileRecArray = std::array<TTokensFileRec, kTokensFileRecArrayLength>;

// A cluster is 2 or more words, and a window reads at most the token records
// of one TTokensFileRecArray: the sizes an index can cluster.
inline constexpr std::int32_t kLeastClusterSize = 2;
inline constexpr std::int32_t kGreatestClusterSize = kTokensFileRecArrayLength;

// Why an index cannot make clusters of these sizes, or an empty text when it
// can (least_size to greatest_size words, both in range, in order). Inline,
// so that the settings reader checks a file's sizes without the engine.
inline UnicodeString ClusterSizesRefusal(std::int32_t least_size, std::int32_t greatest_size) {
    if (least_size >= kLeastClusterSize && greatest_size <= kGreatestClusterSize &&
        least_size <= greatest_size)
        return {};
    return u"Cluster sizes " + IntToStr(least_size) + u" to " + IntToStr(greatest_size) +
           u" cannot be computed: a cluster has " + IntToStr(kLeastClusterSize) + u" to " +
           IntToStr(kGreatestClusterSize) + u" words.";
}

// A record that has not been filled in yet: every byte 0xFF.
TTokensFileRec BlankTokensFileRec();

// One word type. The first 36 bytes are stored in ".types" field by field;
// the word is stored after them as a stream string.
struct TIndexTypeRec {
    std::int32_t first_token_place; // the type's first token
    std::int32_t last_token_place;  // its latest token
    // The type number; while building, bits 28-31 may carry the markers of
    // the type's first token (cleared before saving).
    std::uint32_t word_type_num;
    std::int32_t last_running_word_count; // overall running words at the latest token
    std::int32_t n_texts;                 // texts holding the type
    // Tokens of the type; 0 or less marks a seed (seeds are inserted at -10).
    std::int32_t freq;
    std::uint8_t spare[12];
    // The word, zero-terminated: UTF-16 or 8-bit by the index's text form.
    // Owned by the tree that holds the record.
    void* w;
};
using PIndexTypeRec = TIndexTypeRec*;

// A new record of 0xFF bytes (w null); free it with FreeIndexTypeRec, which
// frees its word by the given text form.
PIndexTypeRec NewIndexTypeRec();
void FreeIndexTypeRec(PIndexTypeRec p, bool in_unicode);

// Where the parts of the files lie.
inline constexpr std::int64_t kIndexHeaderBytes = 57;
inline constexpr std::int64_t kIndexFirstRecordAt = 61; // after the header and the count
inline constexpr std::int64_t kTokenRecBytes = 16;
inline constexpr std::int64_t kIndexSettingsBytes = 3352;
// The size of a whole ".tokens" of n records: the header and count, the
// records and the settings block after them.
constexpr std::int64_t WholeTokenFileBytes(std::int32_t n) {
    return kIndexFirstRecordAt + kTokenRecBytes * n + kIndexSettingsBytes;
}
// The stored part of a type record (first_token_place to spare), and the
// part the first layout (header save_height 0) stored.
inline constexpr std::int64_t kTypeRecStoredBytes = 36;
inline constexpr std::int64_t kTypeRecFirstLayoutBytes = 24;

// The text of a failed seek or read of one token record.
extern const char16_t* const KNIndexSeekProblem;

// Both files of an index carry the stamp of the save that wrote them, so
// that a ".tokens" and a ".types" of two saves (one cut off between its two
// renames) are never read as one index. It lies in the header's list-type
// text behind the text itself, places 32 to 39 (bytes 48 to 55 of the
// file), which the list-type text never reaches and no reader of the text
// looks at; files saved before it have 0 there, in both files alike.
using TIndexPairStamp = std::uint64_t;
inline constexpr std::size_t kPairStampPlace = 32;
static_assert(list_signature32[lt_devodore_index_list].size() < kPairStampPlace &&
              kPairStampPlace + sizeof(TIndexPairStamp) < sizeof(TCheckSignature::type_of_data));
TIndexPairStamp PairStampOf(const TCheckSignature& sig);
void SetPairStamp(TCheckSignature& sig, TIndexPairStamp stamp);
// A stamp for a new save: random, never 0.
TIndexPairStamp NewPairStamp();
// The stamp in the header of the file; nothing when it has no whole header.
std::optional<TIndexPairStamp> PairStampOfFile(const UnicodeString& file_name);

// The lock of one index's pair of files: an flock on its ".tokens" as the
// name holds it, shared while a program looks at the pair and opens it,
// exclusive while a save replaces files of it. A save locks its new
// ".tokens" too before it renames it into place (HoldAlso), so that the
// file under the name is locked from the save's first rename to its last.
// A lock got on a file the name no longer holds is given up and taken on
// the file it holds. Another program's lock is waited for a few seconds;
// after that the lock is not held. Held without a file where there is no
// ".tokens" (OnFile false).
class TIndexPairLock {
public:
    enum TKind : std::uint8_t { shared, exclusive };
    TIndexPairLock(const UnicodeString& tokens, TKind kind);
    TIndexPairLock(const TIndexPairLock&) = delete;
    TIndexPairLock& operator=(const TIndexPairLock&) = delete;
    ~TIndexPairLock();
    bool Held() const { return held_; }
    bool OnFile() const { return fd_ >= 0; }
    // Locks the file of that name exclusively as well, for as long as this
    // lock is held; false when it cannot be.
    bool HoldAlso(const UnicodeString& file_name);

private:
    int fd_ = -1;
    int also_fd_ = -1;
    bool held_ = false;
};

// The steps of the lock and of a save that a test may stop at, as another
// program meets them: a lock found taken by another program (before it is
// waited for), and a save's new ".tokens" in place before its ".types".
enum class TIndexPairStep : std::uint8_t { lock_taken_elsewhere, tokens_in_place };
// Called at every such step; empty removes it.
void SetIndexPairStepHook(std::function<void(TIndexPairStep)> hook);
void IndexPairStep(TIndexPairStep step);

// The common part of both index files: the check header and the count after
// it.
class TIndexFileStream : public TFileStream {
public:
    // Raises EFOpenError / EFCreateError as TFileStream does.
    TIndexFileStream(TKNEldestSister* AKNMainList, const UnicodeString& file_name, std::uint16_t mode);

    // Reads the header at 0: true when it carries the running tool's
    // signature and names list type 23. Never raises.
    bool CheckSignature();
    // The count after a good header, else -1.
    virtual std::int32_t ReadNEntries();
    // Rewrites the header (version 1, width -1, list type 23) and the count;
    // false on a fault or a short write.
    bool WriteNEntries(std::int32_t n);

    // The stamp the next header written carries.
    void SetStampToWrite(TIndexPairStamp stamp) { fStampToWrite = stamp; }
    const TCheckSignature& Check() const { return fcheck; }
    // The header's save_height: the index layout's version.
    std::int32_t VersionNum() const { return fcheck.save_height; }

    // The list type the header named, when CheckSignature read one.
    TKorvaneList list = lt_none_in_use;
    TKNEldestSister* KNMainList;

protected:
    // A new header: version 1, width -1 and the stamp to write.
    TCheckSignature NewHeader() const;

    TCheckSignature fcheck{};
    TIndexPairStamp fStampToWrite = 0;
};

// ".tokens". Appends are buffered in memory and the link from a word's
// previous token is patched in that buffer or, for a token already on disk,
// with one positioned write; every read and every header or settings write
// flushes the buffer first, so callers see one consistent file.
class TTokenFileStream : public TIndexFileStream {
public:
    TTokenFileStream(TKNEldestSister* AKNMainList, const UnicodeString& file_name, std::uint16_t mode);
    // Flushes what is still buffered (faults are swallowed here: the handler
    // flushes and checks before it relies on the file).
    ~TTokenFileStream() override;

    // Reads record i into TokenFileRec; false when the 16 bytes are not all
    // there (the record is then all 0xFF).
    bool ReadTextOrderRec(std::int32_t i);
    // Reads how_many records from i into `into` (first filled with 0xFF);
    // true when all 16 × how_many bytes were read. how_many is at most the
    // array's length.
    bool ReadSeveralTextOrderRecs(std::int32_t i, std::int32_t how_many, TTokensFileRecArray& into);
    // Record old_index gets next_known_token := new_next. Raises
    // KNIndexSeekProblem when the record lies beyond the file.
    void UpdateNextKnownToken(std::int32_t old_index, std::int32_t new_next);
    // Appends a record as token number TokenEntries and counts it; false when
    // the write fails.
    bool WriteAtEnd(const TTokensFileRec& rec);
    // Writes the buffered records; false on a short write.
    bool Flush();
    // Seeks to the settings block after the last record.
    void JumpToIndexSettings();
    // Cuts the file after the last record.
    void Truncate();
    // Rewrites the header and the count TokenEntries.
    bool Saved();
    // The last record's type number becomes (type number) OR 0x80000000: the
    // end of a text carries only that marker. False when there is no record
    // or the write fails.
    bool MakeLastEntryEOT();
    // The marker bits given (bits 28 to 31) are added to the last record's;
    // false when there is no record or the write fails.
    bool AddMarkersToLastEntry(std::uint32_t markers);

    std::int32_t TokenEntries() const { return fTokenEntries; }
    // The file holds n records, all on disk.
    void SetTokenEntries(std::int32_t n) {
        fPending.clear();
        fTokenEntries = n;
        fFlushedEntries = n;
    }
    const TTokensFileRec& TokenFileRec() const { return fTokenFileRec; }

private:
    bool PWriteAll(const void* data, std::size_t bytes, std::int64_t at);
    // The last record's type number keeps the bits of keep_mask and takes
    // those of add.
    bool ChangedLastEntryMarkers(std::uint32_t keep_mask, std::uint32_t add);

    std::int32_t fTokenEntries = 0;
    TTokensFileRec fTokenFileRec{};
    // Records from fFlushedEntries on that are not on disk yet.
    std::vector<TTokensFileRec> fPending;
    std::int32_t fFlushedEntries = 0;
};

// ".types".
class TTypeFileStream : public TIndexFileStream {
public:
    // With mode fmCreate the headings take the standard set of list type 23.
    TTypeFileStream(TKNEldestSister* AKNMainList, std::uint16_t mode, const UnicodeString& file_name);

    // The whole file's bytes for the types of the tree (in type-number
    // order), the headings and the notes. Each written record is freed and
    // its node emptied, as the tree is cleared afterwards. The caller writes
    // the bytes (whole, through a safe replace). False when a type number is
    // outside 0 .. M - 1 or its slot was taken already.
    bool WriteAllData(TTypeIndexTree& tree, std::int32_t M, bool in_unicode, std::string& bytes);
    // Reads every type record (see TIndexHandler) in a shuffled order, so
    // that the unbalanced trees stay shallow although the file is sorted:
    // read-only, records of min_show_freq or more go into the type tree;
    // otherwise all go into the token tree, taking the place of seeds they
    // meet. Then the headings and the notes. False, with the trees holding
    // what was read so far, when the file is damaged or disagrees with the
    // token_entries tokens of ".tokens"; raises nothing.
    bool ReadAllData(TIndexFileOpeningMode mode, TTypeIndexTree& type_tree, TTokenIndexTree& token_tree,
                     std::int32_t token_entries, std::int32_t min_show_freq,
                     std::int32_t& least_frequent_entry_showing);
    // Empties the file.
    void Truncate();

    TGridHeaderList& GridHeadings() { return *fGridHeadings; }
    TMyStreamableStringlist& Notes() { return *fNotes; }
    bool Use_Unicode() const { return fUse_Unicode; }
    void SetUse_Unicode(bool value) { fUse_Unicode = value; }
    std::int64_t GridHeadingsStart() const { return fGridHeadingsStart; }
    std::int32_t TypeEntries() const { return fTypeEntries; }

private:
    std::unique_ptr<TGridHeaderList> fGridHeadings;
    std::unique_ptr<TMyStreamableStringlist> fNotes;
    bool fUse_Unicode = false;
    std::int64_t fGridHeadingsStart = 0;
    std::int32_t fTypeEntries = 0;
};

// ---------------------------------------------------------------------------
// Moving window

// Where a moving window's results go: the text report and the plot data.
struct TMovingWindowFNamesRec {
    UnicodeString TXTFName;
    UnicodeString PlotFName;
};

// The vocabulary of an index as one reads on: the tokens are cut into
// consecutive windows of fWindowSize words, and each window is compared with
// the one before by the Dice coefficient of their shared types. Runs are
// staggered, run r starting at token r × (window size div runs). The index
// handler fills it (TIndexHandler::ComputeMovingWindow); its caller saves it.
class TMovingWindow {
public:
    // aGetAWordFunct gives the word of a type number (an empty word for an
    // unknown one); whatever it calls must outlive the window.
    TMovingWindow(std::int32_t aWindowSize, std::int32_t aPlannedRuns, TGetAWordAsStringFunct aGetAWordFunct);
    TMovingWindow(const TMovingWindow&) = delete;
    TMovingWindow& operator=(const TMovingWindow&) = delete;

    // Appends an empty window starting at start_wordnum to the run, and a 0
    // overlap value for the pair it will end.
    void AddANewWindow(std::int32_t start_wordnum, std::int32_t run_number);
    // Type num (markers cleared) once more in the run's last window.
    void AddANumber(std::uint32_t num, std::int32_t run);
    // Remove from the run's last window every type below min_freq in it, or
    // in grammar_words (sorted ascending).
    void FilterLowFreqItems(std::int32_t min_freq, std::int32_t run);
    void FilterGrammarItems(std::int32_t run, TCardinalList& grammar_words);
    // The types the run's last window shares with the one before, and the
    // Dice coefficient of the pair; in the last window a 0 takes the run's
    // previous value. Nothing for a run's first window.
    void ComputeOverlapCoefficientWithPrevious(std::int32_t run, bool islastwindow);
    // OverlapMean and OverlapSD of the run's overlap values.
    void ComputeMeanAndSD(std::int32_t run);
    // The overlap values of windows near a registered section start (within
    // window size div 10 tokens of the window's first or last token) against
    // the others: their means and sample deviations (0 for an empty group).
    void ComputeTTest();
    void DeclareWindowEndInfo(std::int32_t run, std::int32_t AEnded, const UnicodeString& previous_sections,
                              const UnicodeString& previous_starting_words,
                              const UnicodeString& previous_closing_words);
    // Registers a section at its token index unless the name is listed.
    void TryToAddSection(const UnicodeString& nome, std::int32_t word_number);
    bool IsOverlapWord(std::int32_t window_num, std::int32_t run, std::uint32_t c) const;
    // The most windows any run made (the first run, starting earliest, makes
    // the most).
    std::int32_t NumberOfWindows() const;
    // Window n of the run: its words, matches, Dice coefficient (0.000 for a
    // run's first window, which has no pair), sections and first and last
    // words. previous_count is -1 for the first window.
    UnicodeString WindowResultsAsText(std::int32_t run, std::int32_t n, std::int32_t this_count,
                                      std::int32_t previous_count) const;
    UnicodeString WindowResultsAsXLText(std::int32_t run, std::int32_t n, std::int32_t this_count,
                                        std::int32_t previous_count) const;
    // The text report that SaveToFiles writes.
    UnicodeString ReportText() const;
    // Writes the plot data and, when that succeeded, the text report (UTF-16
    // with its mark); true when both were written.
    bool SaveToFiles(const TMovingWindowFNamesRec& fnames) const;

    std::int32_t TotalTokens() const { return PlotDataHolder->Total_Tokens; }
    void SetTotalTokens(std::int32_t n) { PlotDataHolder->Total_Tokens = n; }

    std::unique_ptr<TMovingWindowPlotDataHolder> PlotDataHolder;
    TGetAWordAsStringFunct fGetAWordAsString;
    std::int32_t fWindowSize;

private:
    TMovingWindowRec* LastWindow(std::int32_t run);
    const std::vector<TMovingWindowRec>* RunWindows(std::int32_t run) const;
    // "word(f),word(f)" in descending frequency, lower-cased.
    UnicodeString TypesAsText(const TMovingWindowRec& window, bool shared) const;
};

} // namespace kn

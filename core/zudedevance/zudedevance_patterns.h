// Patterns: for each of the eleven positions L5 .. R5 (the node included) the
// words found there in the zudedevance lines, most frequent first. Row i holds
// the i-th most frequent word of every position; the columns are independent,
// so a row is a rank, not a phrase.
//
// Stored form of a row (inside the list frame of the result-list base; the
// holder raises the list version to at least 11 before saving):
//   44 bytes   the eleven frequencies, int32 each, L5 first
//   the eleven words L5 .. R5: int32 character count and the characters in
//     the list's width (2 bytes each in a UTF-16 list, 1 in an 8-bit list),
//     no terminator; count 0 for no word
//   from list version 11: int32 sw_number
#pragma once

#include "core/shell/work_derived.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack1/Kdef.h"
#include "genpack1/basic_types.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace kn {

class TPatternsList;
class T_WholeTindralHolder;

// The positions L5 .. R5.
inline constexpr std::int32_t kPatternFirstSlot = span_L05;
inline constexpr std::int32_t kPatternLastSlot = span_R05;
inline constexpr std::int32_t kPatternPositions = kPatternLastSlot - kPatternFirstSlot + 1;
// The list version from which rows carry sw_number.
inline constexpr std::int32_t kPatternsListSWNumberVersion = 11;

using TFixedSortSpanIntegers = std::array<std::int32_t, kPatternPositions>;

struct TPatternEntryRec {
    TFixedSortSpanIntegers freqs{};
    // Zero-terminated texts in the list's width, null where the position has
    // fewer words than the row number; owned by the row.
    std::array<void*, kPatternPositions> words{};
    std::int32_t sw_number = 0;
};

// The slot (span position) of a position column counted from 0 (L5).
// Right-to-left languages use the same slot: mirroring is the grid's
// painting, so a cell's word and its frequency always belong together.
inline std::int32_t PatternSlotFromColumn(std::int32_t c) {
    return c + kPatternFirstSlot;
}

class TPatternEntry : public TKNBaseListObject {
public:
    explicit TPatternEntry(TPatternsList* AParent);
    // Takes over the record's words.
    TPatternEntry(TPatternsList* AParent, const TPatternEntryRec& rec);
    ~TPatternEntry() override;

    void ZeroTheDataRec() override;
    // The eleven words, 8-bit in the code page, become UTF-16.
    void ConvertEntryToUnicode(std::uint32_t codepage) override;
    // The word of the slot of position column TrueCol (0 for L5); empty when
    // the slot has none or lies beyond R5.
    UnicodeString GetAWordAsString(std::int32_t rownum, std::int32_t TrueCol) override;
    void SetAWordAsString(std::int32_t rownum, std::int32_t TrueCol, const UnicodeString& text) override;
    // False (never raises) when the row was not read whole; no count is
    // trusted beyond the bytes left.
    bool ReadFromStream(TStream& stream) override;
    bool SaveToStream(TStream& stream) override;

    TPatternEntryRec data;

private:
    TPatternsList* List() const;
    bool Wide() const;
    void FreeWords();

    bool texts_wide_ = false;
};

class TPatternsList : public TKNYoungerSister {
public:
    // Made through CreateKNList<TPatternsList>(holder, lines, signature).
    TPatternsList(TKNBaseHolder* APatrao, TZudedevanceList* ALines, std::int32_t ASignature = 0);
    ~TPatternsList() override;

    // --- overridden operations
    bool CloudDataNeedsSorting() override { return true; }
    TGrid_data_rec DrawgridDataRec(std::int32_t ACurrentCol, std::int32_t& ARow,
                                   TGrid_alternatives AGridKind) override;
    // The word and frequency of the row at the cloud's word column; empty
    // outside the rows.
    TWordFreqAndSourceNum GetOneCloudDatum(std::int32_t index) override;
    // The same for the row at the cloud counter, with row + 1 as source; the
    // counter advances on every call.
    TWordFreqAndSourceNum GetNextCloudDatum() override;
    TNumberDisplayAndSinglesRec NumericalData(std::int32_t TrueCol, std::int32_t ARow) override;
    void Remove(std::int32_t index) override;

    // --- operations of the list
    TPatternEntry* Entry(std::int32_t n) const { return static_cast<TPatternEntry*>(Get(n)); }
    // A copy of the row's record (the words shared); empty outside the list.
    TPatternEntryRec PatternData(std::int32_t ARow) const;
    void* NewText(const UnicodeString& text) const;
    UnicodeString TextOf(const void* p, bool wide) const;

protected:
    TKNBaseListObject* CreateEntry() override;
};

// The words of positions L5 .. R5 counted over lines, not yet ranked.
struct TCountedPatterns;
// Counts them with collocates_case_sensitive of `settings`. Without
// yielding it reads only the lines and may run on a thread of its own.
std::shared_ptr<TCountedPatterns> CountZudedevancePatterns(TZudedevanceList& lines,
                                                           const TConcSettingsRec32& settings, bool yielding);
// A count to be made beside another that numbers the words itself (the
// clusters', which reads the same words of each line): the words are
// counted under those numbers, and their texts kept once counting is done.
std::shared_ptr<TCountedPatterns> NewCountedPatterns();
// The text of the word of that number and its frequency at each position
// L5 .. R5, for every number counted.
void KeepPatternWord(TCountedPatterns& counted, std::uint32_t number, std::u16string_view word,
                     const TFixedSortSpanIntegers& frequencies);
// Ranks the words of positions L5 .. R5 of the lines into the list,
// replacing its rows, with min_coll_freq, min_coll_len,
// collocates_case_sensitive and collocates_use_stoplist of `settings` (the
// holder's record; the caller has prepared the stop list). False, and the
// list left empty, without lines or when no word is kept. With `counted`
// (counted over these lines with these settings) the ranking starts from
// that count.
bool ComputeZudedevancePatterns(TZudedevanceList& lines, TPatternsList& patterns,
                                const TConcSettingsRec32& settings,
                                std::shared_ptr<TCountedPatterns> counted = nullptr);

// The holder's pattern computation over its lines and settings (the
// holder has prepared its stop list). Sets the patterns work flag when
// there were lines; true when rows exist.
bool ComputeHolderPatterns(T_WholeTindralHolder& holder);
// Registers the patterns' list, computation and ".tdr" section (14) with
// the zudedevance holder. The holder does it on first use; calling it again
// replaces the step with the same one.
void RegisterZudedevancePatterns();

} // namespace kn

// The context-word and exclusion-word filter of a zudedevance: whether a
// hit's line has the context words the user asked for near the hit and none
// of the exclusion words. The filter runs a second search engine over a
// window of the line around the hit, bounded by span positions and by the
// boundaries between text elements, and records where the context words
// stand as further positions of the line.
//
// The window is cut in the line buffer itself (two characters are saved and
// written back), so the line must be writable; it is whole again when the
// filter returns.
#pragma once

#include "core/zudedevance/zudedevance_line_assembly.h"
#include "genpack1/Kdef.h"
#include "genpack1/basic_types.h"
#include "genpack1/file_utils.h"
#include "genpack1/search_engines_do.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kn {

// What the filter takes of the zudedevance's settings.
struct TContextFilterSettings {
    bool with_context = false;                                   // context words are wanted
    bool with_exclusion = false;                                 // exclusion words are wanted
    Tcollocates_stop_at context_stop_at = coll_stop_none;        // the window ends at a boundary this strong
    Tdouble_colloc_span context_spans{span_Centre, span_Centre}; // 50 - left to 50 + right context horizon
    int32_t context_exact_gap_required = 0; // words from the node, for one required position
    uint32_t lcid = 0;                      // language of the engines
    TKNFileFormat text_format = fc_Unknown; // of the lines: fc_UTF16, else 8-bit
    UnicodeString wide_allowables;          // characters allowed inside words
    bool allow_middles_at_right = false;
    bool allow_middles_at_left = false;
};

// The line of the hit under test.
struct TContextFilterLine {
    void* line = nullptr;      // zero-terminated, in the settings' text format
    int32_t line_capacity = 0; // characters the line buffer holds (the cutter's LineBufferCharacters)
    int32_t midpoint = 0;      // index of the hit's first character
    const TDynamicArray_of_Collocate_pos* sort_positions = nullptr; // from ComputeSortPositions
};

class TZudedevanceContextFilter {
public:
    // The item lists stay the caller's; search_items (may be null) gives the
    // temporary items and engine for a search word's own context words. The
    // context engine is made when context words are on, the exclusion engine
    // when exclusion words are.
    TZudedevanceContextFilter(const TContextFilterSettings& settings, TContextWordItems* context_items,
                              TExclusionWordItems* exclusion_items, TSearchWordItems* search_items);
    ~TZudedevanceContextFilter();
    TZudedevanceContextFilter(const TZudedevanceContextFilter&) = delete;
    TZudedevanceContextFilter& operator=(const TZudedevanceContextFilter&) = delete;

    // The span positions searched for exclusion words: 50 to 50 with
    // exclusion off, else 50 - left to 50 + right context horizon.
    void SetExclusionWindow(Tdouble_colloc_span window) { fExclusionWindow = window; }
    Tdouble_colloc_span ExclusionWindow() const { return fExclusionWindow; }

    // True when the hit passes. On a pass with context words, ContextWordSpan
    // and OtherContextWords tell where they stand.
    bool HitPassesContextAndExclusion(const TContextFilterLine& hit,
                                      const TSearch_word_format_rec& search_word);

    // The span position of the first context word recorded (0 when none).
    uint8_t ContextWordSpan() const { return fContextWordSpan; }
    // One record per context word recorded: the scratch position's record
    // with the context word's length.
    const std::vector<TSortInfoRec>& OtherContextWords() const { return fOtherContextWords; }

    // Hit handlers of the two engines; false refuses that hit.
    bool DoContextWordFound(TSearchAndDoEngine* sender, TSearchFound_Rec& found);
    bool DoExclusionWordFound(TSearchAndDoEngine* sender, TSearchFound_Rec& found);
    bool DoTagContextWordFound(TSearchAndDoEngine* sender, TSearchFound_Rec& found);

    TAdditionalSearchAndDoEngine* ContextEngine() const { return fContextEngine.get(); }
    TAdditionalSearchAndDoEngine* ExclusionEngine() const { return fExclusionEngine.get(); }

    // State of the current hit's tests.
    bool fRequiring_all_context_words = false;
    bool fRequiringExactPosition = false;
    bool fAContextWordFound = false;
    bool fEnoughContextWordsFound = false;
    bool fExclusionWordFound = false;
    bool fTagContextWordFound = false;

private:
    // Narrows [leftmost, rightmost] at the first boundary of context_stop_at
    // strength and cuts the window text out of the line.
    void PrepareContextWindow(int32_t& leftmost, int32_t& rightmost);
    void RestoreContextWindow();
    void RecordContextWordPositions(const TSearchAndDoEngine& engine);
    // Words from the node to a context word's first character, counted as
    // ends of runs of letters or digits in the window's kinds.
    int32_t WordsBetween(const TSearchAndDoEngine& engine, int32_t context_index, bool leftwards) const;
    bool ExclusionWordFound();
    bool ContextWordsFound(const TSearch_word_format_rec& search_word);
    // Prepares an engine on the window (or its tag-cleaned copy).
    void PrepareEngine(TSearchAndDoEngine& engine, TSearchFoundEvent handler, bool clean_tags);
    // The items and engine of a search word's own context words, parsed
    // again only when the word's context text changes.
    TBaseSearchItems& OwnContextItems(const TSearch_word_format_rec& search_word,
                                      TSearchAndDoEngine*& engine);
    const void* WindowPointer() const;
    // The window's characters up to its blank, as UTF-16.
    UnicodeString WindowText() const;
    bool Wide() const { return fSettings.text_format == fc_UTF16; }

    TContextFilterSettings fSettings;
    TContextWordItems* fContextWordItems;
    TExclusionWordItems* fExclusionWordItems;
    TSearchWordItems* fSearchWordItems;
    std::unique_ptr<TAdditionalSearchAndDoEngine> fContextEngine;
    std::unique_ptr<TAdditionalSearchAndDoEngine> fExclusionEngine;
    // Used for a search word's own context words when the search-word list
    // has no temporary ones.
    std::unique_ptr<TContextWordItems> fOwnContextItems;
    std::unique_ptr<TSearchAndDoEngine> fOwnContextEngine;
    const TBaseSearchItems* fOwnContextFilledItems = nullptr;
    UnicodeString fOwnContextText;
    Tdouble_colloc_span fExclusionWindow{span_Centre, span_Centre};

    // The copies of the context-word hits of the current hit.
    std::vector<TSearchFound_Rec> fContextWordDetails;
    uint8_t fContextWordSpan = 0;
    std::vector<TSortInfoRec> fOtherContextWords;

    // The window being searched.
    const TContextFilterLine* fLine = nullptr;
    int32_t fWindowStart = 0;    // index in the line
    int32_t fWindowEnd = 0;      // index of the blank written after the window
    int32_t fNodeOffset = 0;     // index of the hit's first character in the window
    char16_t fSaved[2] = {0, 0}; // the characters under the blank and terminator
    bool fWindowCut = false;
    int32_t fSavedJumpTo = 0;
    int32_t fSoughtContextWordPos = 0;
    UnicodeString fCleanedWindow; // the window cleaned to tag on/off marks
};

} // namespace kn

// The zudedevance search over one text: the chunked reader loads, decodes
// and tag-processes the text, and for every chunk each search word runs
// over it. Every hit becomes a candidate line, cut around the hit, and is
// kept only when it passes the filters in turn: the list limits, random
// sampling, context and exclusion words, the tag treatment, near-hit
// avoidance and the user's plug-in. Kept lines go into the zudedevance list;
// the ends of sentences, paragraphs, headings and sections the search
// passes later complete the statistics of lines already added.
//
// A second mode rebuilds the line of one existing row from its text.
//
// One processor reads one text. Everything a search touches lives in the
// processor, so texts can be searched by several processors side by side;
// the scanner's end hooks find the processor of their thread.
#pragma once

#include "core/input/FileBufHandler.h"
#include "core/zudedevance/zudedevance_context_filter.h"
#include "core/zudedevance/zudedevance_entry.h"
#include "genpack1/DLL_utils.h"
#include "genpack1/Kdef.h"
#include "genpack1/basic_types.h"
#include "genpack1/search_engines_do.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kn {

class TZudedevanceList;
class TZudedevanceHolderAccess;
class TZudedevanceLineCutter;

// The window's progress display: the lines so far and the snippet stored.
using TTindralShowIndividualProgress = std::function<void(std::int32_t count, const UnicodeString& snippet)>;

// Raised by the zudedevancer window's timer to ask for a snippet of the next
// line added; the search lowers it once it has stored one.
extern std::atomic<bool> TindralProgressSnippetWanted;

// Stores a snippet of the line just added (the list's last row) for the
// progress display, shows it through the event, and lowers the request.
void TakeTindralProgressSnippet(TZudedevanceList& list, const TTindralEntryRec& rec, std::uint32_t code_page,
                                const TTindralShowIndividualProgress& progress);

// What the search needs of the zudedevance holder beside the reader's needs.
class TTindralProcessorPartner : public TBufferHolderPartner {
public:
    // The list the lines go into.
    virtual TZudedevanceList& ProcessorList() = 0;
    // Settings, source texts and search words, as the list sees them.
    virtual TZudedevanceHolderAccess& ProcessorAccess() = 0;
    // The zudedevancer's tag treatment; the search writes back the one it
    // adjusts for texts with markup to ignore.
    virtual TTindralTagHandlingRec& TindralTagHandling() = 0;
    // The exclusion window as span positions: 50 - left .. 50 + right context
    // horizon, or 50 .. 50 while exclusion is off.
    virtual Tdouble_colloc_span ExclusionSpans() = 0;
    // Whether tag contexts show the tags' descriptions.
    virtual bool ReplacingTagsWithDescriptions() = 0;
    // Whether 8-bit texts are being converted to UTF-16 lines.
    virtual bool ConvertedToUnicode() = 0;
};

class TTindralBufferProcessor : public TBufferProcessor {
public:
    TTindralBufferProcessor(TTindralProcessorPartner* AWH, TTextTagHandler* ATagHandler, bool aIsFirstFile,
                            bool ARequiringPrecomposedCharacters, bool aEncrypted, T1LongintList* aJumpList,
                            const UnicodeString& AFullFilename, std::int32_t aZipnum,
                            double ATextualDateAndTime, TDateTime AFileDate,
                            TSearchWordItems* ASearchWordItems, TContextWordItems* AContextWordItems,
                            TExclusionWordItems* AExclusionWordItems,
                            TTagContextWordItems* ATagContextWordItems,
                            TSearchAndDoEngine* ASearchAndDoEngine, TTindralShowIndividualProgress AProgress,
                            bool ADoingSWsOneAtATime);
    ~TTindralBufferProcessor() override;

    std::int32_t SetupTheBuffer() override;
    // False when the run was stopped.
    bool ProcessAChunkOfFile(std::int32_t filenum, std::int32_t chunknum, std::int32_t chunksToDo) override;
    void HandleTextStatsAtEndOfBuffer(std::int32_t chunk, std::int32_t TotalChunksOfFile) override;

    // One hit of the search engine; true when a line was added.
    bool DoSearchFound(TSearchAndDoEngine* sender, TSearchFound_Rec& found);
    // The search's counts at its end complete the elements that ended.
    void DoWordCount(TSearchAndDoEngine* sender, TSearchStatsRec& word_count);
    // Keeps the list's text format in step with the texts read.
    void UnicodeMatchTo(TKNFileFormat NewFormat);

    std::int32_t CharactersToSaveOnDisk() const { return fCharactersToSaveonDisk; }
    // Line length n.
    void SetCharactersToSaveOnDisk(std::int32_t n);
    std::uint8_t SkipPunctuation() const { return fSkipPunctuation; }
    const UnicodeString& CurrentTagFileTagContext() const { return fCurrent_tagfile_tag_Context; }
    // Whether the user's plug-in decides on lines in this run.
    bool CanUserFilter() const { return fCanUserFilter; }

    // The end of a sentence, paragraph, heading or section (kinds 1 to 4):
    // every waiting line of that element gets the element's size.
    void SentenceEnded(std::int32_t number, std::int32_t size) { MarkTextPositionOfKind(1, number, size); }
    void ParagraphEnded(std::int32_t number, std::int32_t size) { MarkTextPositionOfKind(2, number, size); }
    void HeadingEnded(std::int32_t number, std::int32_t size) { MarkTextPositionOfKind(3, number, size); }
    void SectionEnded(std::int32_t number, std::int32_t size) { MarkTextPositionOfKind(4, number, size); }

    // Frees every row of the search word's rows (from first_this_sw to
    // row_count - 1) that lies within allowed_last_word_gap words after a
    // row of an earlier search word (from first_earlier to first_this_sw - 1),
    // then packs the list.
    void RemoveHitsTooNearEarlierSearchWords(std::int32_t first_earlier, std::int32_t first_this_sw,
                                             std::int32_t row_count);

    // The tag context of a line at byte_position: from the text's sections
    // when it has section or media tags, else from the last tag-file tag of
    // the line at or left of the midpoint. The tag number found, or -1; the
    // context, its distance and pointer position are cleared first.
    std::int32_t GetTagFileTagContext(const TTagPositionsList& tags, std::int32_t midpoint, const void* line,
                                      std::int32_t byte_position);

    // Known-entry mode: with a file number below 0, the chunk rebuilds this
    // row's line instead of searching.
    TTindralEntryRec* fKnownTindralEntryPtr = nullptr;

    // A processor on a worker thread of a search across texts: it leaves
    // the message loop, the progress display and its snippet to the
    // interface thread.
    bool OnWorkerThread = false;
    // The most rows the list held when a hit was tested against the list's
    // limit, -1 before the first hit: a text searched into a list of its own
    // tells by it whether that limit could have stopped it in the run's list.
    std::int32_t MostRowsAtLimitCheck = -1;

    bool Checking_avoid_hits_within_X_chars = false;
    bool DoingSWsOneAtATime = false;
    std::int32_t allowed_last_word_gap = -1;
    std::int32_t last_hit_word_num = -1000;
    std::int32_t fCurrent_filenum = 0;
    bool fRandomising = false;
    std::int32_t fRandomRange = 1;
    Tdouble_colloc_span context_spans{};
    Tdouble_colloc_span colloc_spans{};

private:
    struct TKindWaiting {
        bool waiting = false;
        std::int32_t first_unhandled_row = 0;
    };

    TTindralEntryRec NewLineRecord(const TSearchFound_Rec& found) const;
    bool CutAndPlaceLine(TSearchFound_Rec& found, TTindralEntryRec& rec);
    bool FilterAndAddLine(TSearchFound_Rec& found, TTindralEntryRec& rec);
    bool AddZudedevanceLine(TSearchFound_Rec& found, TTindralEntryRec& rec);
    bool UserFilterKeeps(const TSearchFound_Rec& found, const TTindralEntryRec& rec);
    void TakeProgressSnippet(const TTindralEntryRec& rec);
    void ProcessKnownEntry();
    void OverlayReaderMarks(TSearchAndDoEngine& engine);
    // Whether this text was one-byte text read into a buffer of UTF-16, so
    // that each of its bytes takes two in the buffer.
    bool BufferWidenedFromOneByteText();
    void MakeFilter(TKNFileFormat format);
    // The filter of the settings MakeFilter last took, made at its first use.
    TZudedevanceContextFilter& Filter();
    // Nearly every end the search passes has no row waiting for it: that is
    // told here, without a call for each sentence of the text.
    void MarkTextPositionOfKind(std::int32_t kind, std::int32_t number, std::int32_t size) {
        if (fWaiting[static_cast<std::size_t>(kind)].waiting)
            MarkWaitingRowsOfKind(kind, number, size);
    }
    void MarkWaitingRowsOfKind(std::int32_t kind, std::int32_t number, std::int32_t size);
    // The search engine's unit ends, told to the processor that searches.
    static void UnitEnded(void* processor, std::int32_t kind, std::int32_t number, std::int32_t size);
    void ResetEndHooks();
    void BindUserFilter();
    void UnbindUserFilter();
    void FreeLine(TTindralEntryRec& rec) const;
    bool ListIsWide() const;
    void Log(const UnicodeString& text) const;

    TTindralProcessorPartner* fTWH;
    TZudedevanceList& fList;
    TSearchWordItems* fSearchWordItems;
    TContextWordItems* fContextWordItems;
    TExclusionWordItems* fExclusionWordItems;
    TTagContextWordItems* fTagContextWordItems;
    TSearchAndDoEngine* fSearchAndDoEngine;
    TTindralShowIndividualProgress fTindralShowIndividualProgress;
    std::unique_ptr<TZudedevanceLineCutter> fCutter;
    std::unique_ptr<TZudedevanceContextFilter> fFilter;
    TContextFilterSettings fFilterSettings;
    Tdouble_colloc_span fFilterExclusionWindow{span_Centre, span_Centre};
    std::int32_t fCharactersToSaveonDisk = 0;
    std::uint8_t fSkipPunctuation = 0;
    bool fCanUserFilter = false;
    std::int32_t fCurrent_tag_context_sw_nearness = 0;
    std::int32_t fCurrent_tag_context_Ptrpos = 0;
    UnicodeString fCurrent_tagfile_tag_Context;
    TSearchFound_Rec fKnownSearch{};
    // Words of the text in the chunks before this one.
    std::int32_t fWordsBeforeChunk = 0;
    // Whether the chunk before this one ended in white space; true before the
    // text's first chunk.
    bool fChunkEndedWhite = true;
    // Index 1 sentence, 2 paragraph, 3 heading, 4 section (0 unused).
    std::array<TKindWaiting, 5> fWaiting{};
    TTindralBufferProcessor* fPreviousOnThread = nullptr;
};

} // namespace kn

/*
 * Decides whether a hit is kept, by searching the words around it first for exclusion words and
 * then for context words. Each search cuts a window out of the hit's own line by writing a blank
 * and a terminator into it, runs an engine over that text, and puts the two characters back on
 * leaving. The engines report through callbacks that set member flags, which the search loops
 * read. When the context is found, the matches are turned into word positions for the caller. The
 * state belongs to one hit at a time, and Global_LowestJumpTo is changed during a search, so calls
 * must not overlap.
 */
#include "core/zudedevance/zudedevance_context_filter.h"

#include "genpack1/Kdef_runwide.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/search_engines.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/char_classes.h"
#include "platform/win/codepages.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace kn {

namespace {

const char16_t* YesNo(bool b) {
    return b ? u"yes" : u"no";
}

// Runs a clean-up however the block is left (a search may raise).
template <class F> class OnExit {
public:
    explicit OnExit(F f) : f_(f) {}
    ~OnExit() { f_(); }
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;

private:
    F f_;
};

// One tagged item is enough to have the window cleaned for the whole list, because the engine is
// prepared once for all its items.
bool AnyItemContainsATag(TBaseSearchItems& items) {
    for (int32_t i = 0; i < items.Count(); ++i)
        if (const TSearch_word_format_rec* rec = items.GetPtr(i); rec != nullptr && rec->contains_a_tag)
            return true;
    return false;
}

// An index outside the buffer counts as no letter, which lets WordsBetween look one place past
// either end.
bool IsLetterOrDigit(const std::vector<uint16_t>& kinds, int32_t i) {
    return i >= 0 && i < int32_t(kinds.size()) && (kinds[size_t(i)] & (C1_ALPHA | C1_DIGIT)) != 0;
}

} // namespace

TZudedevanceContextFilter::TZudedevanceContextFilter(const TContextFilterSettings& settings,
                                                     TContextWordItems* context_items,
                                                     TExclusionWordItems* exclusion_items,
                                                     TSearchWordItems* search_items)
    : fSettings(settings), fContextWordItems(context_items), fExclusionWordItems(exclusion_items),
      fSearchWordItems(search_items) {
    // An engine exists only when its setting is on, so HitPassesContextAndExclusion tests the
    // pointer before it counts a search as wanted.
    if (fSettings.with_context) {
        fContextEngine = std::make_unique<TAdditionalSearchAndDoEngine>(fSettings.lcid);
        fContextEngine->SetContext_exact_gap_required(fSettings.context_exact_gap_required);
    }
    if (fSettings.with_exclusion)
        fExclusionEngine = std::make_unique<TAdditionalSearchAndDoEngine>(fSettings.lcid);
    // A hit seldom has more context words than this in its window; the
    // copies are then kept without allocating per hit.
    fContextWordDetails.reserve(16);
    fOtherContextWords.reserve(16);
}

TZudedevanceContextFilter::~TZudedevanceContextFilter() = default;

// Exclusion goes first, and a hit with an exclusion word is refused without any context search.
// The span and the other context words are reset here, so after the call they describe this hit
// alone, and a refused hit leaves them at 0 and empty.
bool TZudedevanceContextFilter::HitPassesContextAndExclusion(const TContextFilterLine& hit,
                                                             const TSearch_word_format_rec& search_word) {
    fContextWordSpan = 0;
    fOtherContextWords.clear();
    const bool exclusion_wanted =
        fSettings.with_exclusion && fExclusionWordItems != nullptr && fExclusionEngine;
    // A search word with context words of its own is checked for them even when the general
    // context setting is off.
    const bool context_wanted =
        search_word.has_file_based_context_word || (fSettings.with_context && fContextWordItems != nullptr &&
                                                    fContextWordItems->Count() > 0 && fContextEngine);
    if (global_keeping_log)
        AddToLogFile(Format(u"context %s %s", {YesNo(fSettings.with_context), YesNo(context_wanted)}));
    if (!exclusion_wanted && !context_wanted)
        return true;
    // Without its line and positions a hit cannot show it has its context.
    if (hit.line == nullptr || hit.sort_positions == nullptr || hit.line_capacity < 2)
        return false;

    fRequiring_all_context_words = false;
    fContextWordDetails.clear();
    fLine = &hit;
    // The searches below restore the line before they return or raise, so fLine is still set when
    // RestoreContextWindow needs it.
    OnExit forget([this] { fLine = nullptr; });
    if (exclusion_wanted && ExclusionWordFound())
        return false;
    return !context_wanted || ContextWordsFound(search_word);
}

bool TZudedevanceContextFilter::ExclusionWordFound() {
    fSavedJumpTo = Global_LowestJumpTo;
    Global_LowestJumpTo = 0;
    // Copies, because PrepareContextWindow narrows its arguments in place and the stored window
    // must stay whole for the next hit.
    int32_t leftmost = fExclusionWindow.leftmost, rightmost = fExclusionWindow.rightmost;
    PrepareContextWindow(leftmost, rightmost);
    // Created after the cut, so the line gets its characters back on every way out, including an
    // exception from the engine.
    OnExit restore([this] { RestoreContextWindow(); });

    fExclusionWordFound = false;
    TExclusionWordItems& items = *fExclusionWordItems;
    PrepareEngine(*fExclusionEngine,
                  TSearchFoundEvent::Of<&TZudedevanceContextFilter::DoExclusionWordFound>(this),
                  AnyItemContainsATag(items));
    // Ends at the first exclusion word found, as one is enough to refuse the hit.
    for (int32_t i = 0; i < items.Count() && !fExclusionWordFound; ++i)
        fExclusionEngine->SearchAndDo(items.GetPtr(i), i);
    return fExclusionWordFound;
}

// Searches either the search word's own context words or the general list, never both. Only the
// general list can demand that all its words be present; with own words the flag stays false from
// the caller, and one match is enough.
bool TZudedevanceContextFilter::ContextWordsFound(const TSearch_word_format_rec& search_word) {
    fSavedJumpTo = Global_LowestJumpTo;
    Global_LowestJumpTo = 0;
    int32_t leftmost = fSettings.context_spans.leftmost, rightmost = fSettings.context_spans.rightmost;
    TBaseSearchItems* items = nullptr;
    TSearchAndDoEngine* engine = nullptr;
    if (search_word.has_file_based_context_word) {
        // The word's own horizons widen the window; a side it gives none of is 0.
        if (search_word.sw_context_spans.leftmost != 0)
            leftmost = std::min<int32_t>(leftmost, search_word.sw_context_spans.leftmost);
        // The wider side wins: a general rightmost of 55 with an own one of 60 gives 60, while an
        // own 52 leaves 55.
        if (search_word.sw_context_spans.rightmost != 0)
            rightmost = std::max<int32_t>(rightmost, search_word.sw_context_spans.rightmost);
        items = &OwnContextItems(search_word, engine);
    } else {
        items = fContextWordItems;
        engine = fContextEngine.get();
        fRequiring_all_context_words = fContextWordItems->require_all_context_words;
    }
    if (global_keeping_log)
        AddToLogFile(Format(u"context %dL %dR", {leftmost, rightmost}));
    fAContextWordFound = fEnoughContextWordsFound = fTagContextWordFound = false;
    PrepareContextWindow(leftmost, rightmost);
    OnExit restore([this] { RestoreContextWindow(); });

    // The exact position applies only with an engine of the additional kind; the plain one made in
    // OwnContextItems gives null in the cast below. The window must be prepared by now, since
    // fNodeOffset comes from it.
    fRequiringExactPosition = false;
    auto* context_items = dynamic_cast<TContextWordItems*>(items);
    auto* additional = dynamic_cast<TAdditionalSearchAndDoEngine*>(engine);
    if (context_items != nullptr && context_items->require_one_context_word_position &&
        additional != nullptr && additional->context_exact_gap_required != 0) {
        const int32_t position = span_Centre + additional->context_exact_gap_required;
        if (position >= span_L50 && position <= span_R51) {
            fRequiringExactPosition = true;
            // Turns a start counted from the midpoint into an index in the window: with a node
            // offset of 52, a word starting at -12 is sought at 40.
            fSoughtContextWordPos = (*fLine->sort_positions)[size_t(position)].start_position + fNodeOffset;
            context_items->sought_context_word_pos = fSoughtContextWordPos;
        }
    }

    PrepareEngine(*engine, TSearchFoundEvent::Of<&TZudedevanceContextFilter::DoContextWordFound>(this),
                  AnyItemContainsATag(*items));
    const int32_t n = items->Count();
    // When all words are required, the first one missing ends the loop, and only a match of the
    // last item sets the enough flag. Otherwise the callback sets it at the first match and the
    // remaining items are passed over without a search. An empty list never sets it, so the hit
    // fails.
    for (int32_t i = 0; i < n; ++i) {
        fAContextWordFound = false;
        if (!fEnoughContextWordsFound) {
            engine->ClearChunkTextStats();
            engine->SearchAndDo(items->GetPtr(i), i);
        }
        if (!fAContextWordFound && fRequiring_all_context_words)
            break;
        if (i == n - 1 && fAContextWordFound && fRequiring_all_context_words)
            fEnoughContextWordsFound = true;
    }
    const bool passes = fEnoughContextWordsFound;
    if (global_keeping_log)
        AddToLogFile(UnicodeString(passes ? u"*** FOUND in " : u"not found in ") + WindowText());
    // Done while the engine still holds the character kinds of this window, which WordsBetween
    // counts over.
    if (passes)
        RecordContextWordPositions(*engine);
    // A failed search for all words may have stored matches of the earlier ones; they must not
    // reach the next hit.
    fContextWordDetails.clear();
    return passes;
}

// Returns the list to search and sets `engine` to the one that goes with it. The pair held by the
// search word items is used when both halves exist; otherwise a pair is made here once and kept
// for later hits.
TBaseSearchItems& TZudedevanceContextFilter::OwnContextItems(const TSearch_word_format_rec& search_word,
                                                             TSearchAndDoEngine*& engine) {
    TContextWordItems* items = nullptr;
    if (fSearchWordItems != nullptr && fSearchWordItems->TempCWItems() != nullptr &&
        fSearchWordItems->TempEngine() != nullptr) {
        items = fSearchWordItems->TempCWItems();
        engine = fSearchWordItems->TempEngine();
    } else {
        if (!fOwnContextItems) {
            const TIgnore_tag ignore =
                fSearchWordItems != nullptr ? fSearchWordItems->ignore_tags : TIgnore_tag{};
            fOwnContextItems = std::make_unique<TContextWordItems>(ignore, fSettings.lcid, true);
            fOwnContextEngine = std::make_unique<TSearchAndDoEngine>(fSettings.lcid);
        }
        items = fOwnContextItems.get();
        engine = fOwnContextEngine.get();
    }
    // Parsing the context words again for every hit of the same search word
    // would cost more than the search itself.
    if (items != fOwnContextFilledItems || fOwnContextText != search_word.sw_context_needed) {
        // The list pointer is compared as well as the text, since the other list may not have been
        // filled with the same words.
        items->Clear();
        items->AddedSearchWords(search_word.sw_context_needed);
        fOwnContextFilledItems = items;
        fOwnContextText = search_word.sw_context_needed;
    }
    return *items;
}

void TZudedevanceContextFilter::PrepareEngine(TSearchAndDoEngine& engine, TSearchFoundEvent handler,
                                              bool clean_tags) {
    const void* text = WindowPointer();
    // Set again at each call, because an earlier search with tags may have left the engine on
    // UTF-16.
    engine.BufferFormat = fSettings.text_format;
    if (clean_tags) {
        // Tag-aware search words are matched against tag on/off marks.
        UnicodeString window = WindowText();
        window += u' ';
        // The cleaned text goes into a member so that it outlives this call; the searches run
        // after it returns. It is UTF-16 whatever the width of the line.
        CleanToTagOnOff(window, fCleanedWindow);
        engine.BufferFormat = fc_UTF16;
        text = fCleanedWindow.c_str();
    }
    engine.PrepareFirst(text, -1, 0, handler, nullptr);
    engine.HandleAllowables(fSettings.wide_allowables, fSettings.allow_middles_at_right,
                            fSettings.allow_middles_at_left);
}

// Narrows the span to the valid positions and to the barriers, then cuts the line there. The
// clamps keep the centre inside the window. The caller must run RestoreContextWindow before anyone
// else reads the line.
void TZudedevanceContextFilter::PrepareContextWindow(int32_t& leftmost, int32_t& rightmost) {
    const TDynamicArray_of_Collocate_pos& pos = *fLine->sort_positions;
    leftmost = std::clamp<int32_t>(leftmost, span_L50, span_Centre);
    rightmost = std::clamp<int32_t>(rightmost, span_Centre, span_R51);
    if (fSettings.context_stop_at != coll_stop_none) {
        // A barrier belongs to the end of its word, so the two sides differ: on the right the word
        // that carries it stays in, on the left it is left out. With barriers at centre + 2 and
        // centre - 3 the window runs from centre - 2 to centre + 2.
        for (int32_t p = span_Centre; p <= rightmost; ++p)
            if (pos[size_t(p)].barrier >= fSettings.context_stop_at) {
                rightmost = p;
                break;
            }
        for (int32_t p = span_Centre - 1; p >= leftmost; --p)
            if (pos[size_t(p)].barrier >= fSettings.context_stop_at) {
                leftmost = p + 1;
                break;
            }
    }
    const int32_t midpoint = fLine->midpoint;
    const TSortInfoRec& last = pos[size_t(rightmost)];
    // The blank and the terminator written after the window must lie inside the line.
    fWindowEnd = std::clamp(midpoint + last.start_position + last.coll_length, 0, fLine->line_capacity - 2);
    // Starts two characters before the leftmost word where the line allows it: midpoint 200 and a
    // start of -50 give 148, and the node offset is then 52.
    fWindowStart = std::clamp(midpoint + pos[size_t(leftmost)].start_position - 2, 0, fWindowEnd);
    fNodeOffset = midpoint - fWindowStart;
    const bool wide = Wide();
    for (int k = 0; k < 2; ++k) {
        const int32_t at = fWindowEnd + k;
        // The 8-bit character passes through unsigned char, so a byte above 127 is not
        // sign-extended and comes back unchanged.
        fSaved[k] = wide ? static_cast<char16_t*>(fLine->line)[at]
                         : char16_t(static_cast<unsigned char>(static_cast<char*>(fLine->line)[at]));
    }
    if (wide) {
        static_cast<char16_t*>(fLine->line)[fWindowEnd] = u' ';
        static_cast<char16_t*>(fLine->line)[fWindowEnd + 1] = 0;
    } else {
        static_cast<char*>(fLine->line)[fWindowEnd] = ' ';
        static_cast<char*>(fLine->line)[fWindowEnd + 1] = 0;
    }
    fWindowCut = true;
}

// Needs fLine and fWindowEnd as PrepareContextWindow left them. The flag keeps the saved
// characters from being written twice, while the jump value goes back in either case.
void TZudedevanceContextFilter::RestoreContextWindow() {
    if (fWindowCut) {
        for (int k = 0; k < 2; ++k) {
            if (Wide())
                static_cast<char16_t*>(fLine->line)[fWindowEnd + k] = fSaved[k];
            else
                static_cast<char*>(fLine->line)[fWindowEnd + k] = static_cast<char>(fSaved[k]);
        }
        fWindowCut = false;
    }
    Global_LowestJumpTo = fSavedJumpTo;
}

const void* TZudedevanceContextFilter::WindowPointer() const {
    return static_cast<const char*>(fLine->line) + int64_t(fWindowStart) * (Wide() ? 2 : 1);
}

UnicodeString TZudedevanceContextFilter::WindowText() const {
    // The extra character is the blank written at the window's end.
    const size_t n = size_t(fWindowEnd + 1 - fWindowStart);
    if (Wide())
        return UnicodeString(static_cast<const char16_t*>(WindowPointer()), n);
    return CodePageToUnicode(LCIDToCodePage(fSettings.lcid),
                             std::string_view(static_cast<const char*>(WindowPointer()), n));
}

// Gives each match a word position counted from the node and skips those beyond L50 or R51. The
// first match within range, in the order the engine reported them, becomes fContextWordSpan, which
// need not be the nearest.
void TZudedevanceContextFilter::RecordContextWordPositions(const TSearchAndDoEngine& engine) {
    const TDynamicArray_of_Collocate_pos& pos = *fLine->sort_positions;
    bool first = true;
    for (const TSearchFound_Rec& found : fContextWordDetails) {
        const bool left = found.hit_pos_in_wchar_kinds < fNodeOffset;
        const int32_t words = WordsBetween(engine, found.hit_pos_in_wchar_kinds, left);
        const int32_t position = left ? span_Centre - words : span_Centre + words;
        if (position < span_L50 || position > span_R51)
            continue;
        if (first) {
            fContextWordSpan = static_cast<uint8_t>(position);
            first = false;
        }
        TSortInfoRec rec = pos[size_t(position)];
        // The match may be longer or shorter than the word at that position, so its own length
        // replaces the word's.
        rec.coll_length = static_cast<int16_t>(found.hit_characters);
        fOtherContextWords.push_back(rec);
    }
    fContextWordDetails.clear();
}

// Counts letter and digit runs from the node to the match, so a hyphen or an apostrophe splits a
// word in two here.
int32_t TZudedevanceContextFilter::WordsBetween(const TSearchAndDoEngine& engine, int32_t context_index,
                                                bool leftwards) const {
    const std::vector<uint16_t>& kinds = engine.BufferDetails;
    int32_t words = 0;
    if (leftwards) {
        // Counts word starts, the match's own included: in "big red node" with the match on "big",
        // the starts of "red" and "big" give 2, hence centre - 2.
        for (int32_t i = fNodeOffset - 1; i >= context_index; --i)
            if (IsLetterOrDigit(kinds, i) && !IsLetterOrDigit(kinds, i - 1))
                ++words;
    } else {
        // Counts word ends before the match, the node's own included: in "node by sea" with the
        // match on "sea", the ends of "node" and "by" give 2, hence centre + 2. A match at the
        // node itself gives 0.
        for (int32_t i = fNodeOffset; i < context_index; ++i)
            if (IsLetterOrDigit(kinds, i) && !IsLetterOrDigit(kinds, i + 1))
                ++words;
    }
    return words;
}

bool TZudedevanceContextFilter::DoContextWordFound(TSearchAndDoEngine* sender, TSearchFound_Rec& found) {
    // One character of play is allowed: with 40 sought, 39 to 41 are accepted. A match elsewhere
    // is not recorded, so its item still counts as not found.
    if (fRequiringExactPosition && std::abs(found.hit_pos_in_wchar_kinds - fSoughtContextWordPos) > 1)
        return false;
    fAContextWordFound = true;
    // When all words are required the engine is not told to stop, so further matches of the same
    // item are stored too.
    if (!fRequiring_all_context_words) {
        sender->FoundEnough();
        fEnoughContextWordsFound = true;
    }
    fContextWordDetails.push_back(found);
    return true;
}

// The flag set here ends the loop in ExclusionWordFound, and FoundEnough tells the engine that
// this item needs no more matches.
bool TZudedevanceContextFilter::DoExclusionWordFound(TSearchAndDoEngine* sender, TSearchFound_Rec&) {
    sender->FoundEnough();
    fExclusionWordFound = true;
    return true;
}

bool TZudedevanceContextFilter::DoTagContextWordFound(TSearchAndDoEngine* sender, TSearchFound_Rec&) {
    sender->FoundEnough();
    fTagContextWordFound = true;
    return true;
}

} // namespace kn

// Zudedevance lines for the analysis tests, written as plain text with the
// hit in brackets: "the cat, [sat] on it." The words (runs of letters and
// digits) get their span positions around the hit (L5 to R5) with the
// boundary after each: a "." in the gap is a sentence break, a "," a
// punctuation break. The bracketed hit may hold several words; it is one
// position. Only the zudedevance analysis tests include this header.
#pragma once

#include "core/zudedevance/tests/zudedevance_test_holder.h"

#include <cstdint>
#include <vector>

namespace kn::test_support {

inline bool IsAnalysisWordChar(char16_t c) {
    return c != u' ' && c != u'.' && c != u',' && c != u'[' && c != u']';
}

inline TZudedevanceEntry* AddAnalysisLine(TZudedevanceList& list, const UnicodeString& marked) {
    struct Word {
        std::int32_t start = 0;
        std::int32_t length = 0;
        bool hit = false;
    };
    UnicodeString line;
    std::vector<Word> words;
    std::vector<std::uint8_t> gap_after;
    bool in_hit = false;
    std::int32_t hit_word = -1;
    for (std::size_t i = 0; i < marked.size(); ++i) {
        const char16_t c = marked[i];
        if (c == u'[') {
            in_hit = true;
            hit_word = static_cast<std::int32_t>(words.size());
            words.push_back({static_cast<std::int32_t>(line.size()), 0, true});
            gap_after.push_back(coll_stop_none);
            continue;
        }
        if (c == u']') {
            in_hit = false;
            continue;
        }
        const std::int32_t at = static_cast<std::int32_t>(line.size());
        line += c;
        if (in_hit) {
            words.back().length = at + 1 - words.back().start;
            continue;
        }
        if (IsAnalysisWordChar(c)) {
            if (words.empty() || words.back().hit || words.back().start + words.back().length != at) {
                words.push_back({at, 0, false});
                gap_after.push_back(coll_stop_none);
            }
            words.back().length = at + 1 - words.back().start;
        } else if (!words.empty()) {
            std::uint8_t& gap = gap_after.back();
            if (c == u'.')
                gap = std::max<std::uint8_t>(gap, coll_stop_sentence);
            else if (c == u',')
                gap = std::max<std::uint8_t>(gap, coll_stop_punctuation);
        }
    }
    line += u' '; // a word never ends the line
    const Word& hit = words.at(static_cast<std::size_t>(hit_word));
    const bool wide = list.IsTextFormatUnicode();
    TTindralEntryRec rec =
        LineRecord(line, static_cast<std::int16_t>(hit.start), static_cast<std::int16_t>(hit.length), wide);
    rec.fixed_sort_positions = {};
    for (std::size_t j = 0; j < words.size(); ++j) {
        const std::int32_t span = span_Centre + static_cast<std::int32_t>(j) - hit_word;
        if (span < span_L05 || span > span_R05)
            continue;
        rec.fixed_sort_positions.Set(static_cast<std::size_t>(span - span_L05),
                                     TSortInfoRec{static_cast<std::int16_t>(words[j].start - hit.start),
                                                  static_cast<std::int16_t>(words[j].length), gap_after[j],
                                                  0});
    }
    auto* e = new TZudedevanceEntry(&list, rec);
    list.Add(e);
    return e;
}

} // namespace kn::test_support

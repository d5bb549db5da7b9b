// The words of zudedevance lines at their span positions, as the analyses
// (collocates, clusters, patterns) count them. Each line is copied, in
// capitals unless case matters, into a buffer that lives from line to line,
// and each word is read as a view of it (widened once a line for 8-bit
// text) or, where it cannot be, into another buffer, so that counting the
// words of a million lines allocates nothing per word. A word reads exactly as the
// list's CollocateWordAtSpan gives it, turned back into text of the list's
// width.
#pragma once

#include "core/zudedevance/zudedevance_entry.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack1/Kdef.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kn {

// Hashing and comparing words as views, so that a table of words is looked
// up with a word read into a buffer without making a text of it.
struct TWordViewHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view word) const { return std::hash<std::u16string_view>{}(word); }
};
struct TWordViewEqual {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const { return a == b; }
};

// The parts a counting over so many lines is split into, one per thread,
// on up to `threads` threads: fewer where a part would hold too few lines
// for its thread to pay.
std::int32_t CountingParts(std::int32_t threads, std::int32_t lines);

class TLineWords {
public:
    TLineWords(TZudedevanceList& lines, bool case_sensitive, std::uint32_t lcid);
    TLineWords(const TLineWords&) = delete;
    TLineWords& operator=(const TLineWords&) = delete;

    // Takes a row's line for reading the words at the spans from `first` to
    // `last`; gives the length of its copy, 0 for a row with no text (whose
    // words are then all empty). Only the stretch of the line that holds
    // those words is copied and cased, and the line is measured only as far
    // as past them: a line that goes on beyond reads as ending there, as no
    // word read ends that far.
    std::int32_t Take(const TTindralEntryRec& rec, TZudedevance_span first, TZudedevance_span last);
    // The record of the line taken, reading the copy.
    const TTindralEntryRec& Line() const { return line_; }

    struct TWord {
        std::u16string_view text; // valid until the next call of At or Take
        std::int32_t tag_number = 0;
        bool lemmatised = false;
    };
    // The word at the span, read within line_length characters.
    TWord At(TZudedevance_span span, std::int32_t line_length);
    // The text of a tag number as the word's tag text reads (its
    // description or the tag itself); empty for none.
    const std::u16string& TagText(std::int32_t tag_number);

private:
    // Notes whether the words of the stretch taken read as they stand, and
    // widens the stretch of 8-bit text for them.
    void NoteStretch(std::size_t from, std::size_t end);
    // The word of `most` units from `start` as it stands in the stretch
    // taken; false where it cannot be read so.
    bool AsReadInStretch(std::int32_t start, std::size_t most, std::u16string_view& word) const;
    // Text of the list's width as it reads once stored in that width and
    // read back (an 8-bit list keeps only what its code page holds).
    std::u16string AsStored(const UnicodeString& text) const;

    TZudedevanceList& lines_;
    const bool case_sensitive_;
    const std::uint32_t lcid_;
    const bool wide_;
    const bool uses_lemmas_;
    // How the list's lines read, taken once rather than at every word.
    const TLineReading reading_;
    // Whether the list's code page keeps every ASCII character as it is, so
    // that an ASCII word needs no conversion.
    bool ascii_kept_ = true;
    std::vector<char> copy_;
    // The stretch taken, [stretch_from_, stretch_end_) of the line, and
    // whether each of its words reads as it stands there (no zero, and in a
    // list of 8-bit text only ASCII its code page keeps): widened once here
    // for such a stretch of 8-bit text, so that its words are views of it.
    std::size_t stretch_from_ = 0, stretch_end_ = 0;
    bool stretch_as_read_ = false;
    std::u16string widened_;
    TTindralEntryRec line_{};
    std::u16string word_;
    std::map<std::int32_t, std::u16string> tag_texts_;
};

} // namespace kn

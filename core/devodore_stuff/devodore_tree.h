// The word-counting tree and the buffer processor of word lists: the words of
// each chunk of text are cut in place, counted in one tree per run together
// with per-text statistics, and walked in order into the rows of a word list.
#pragma once

#include "core/input/FileBufHandler.h"
#include "genpack1/Kdef.h"

#include <cstdint>

namespace kn {

class TIndexHandler;
class TKNStatsList;
class TKorvaneholder;

// What the counting tree, the word list and the index handler need of the
// word-list holder beyond the reader's partner. The word-list holder
// implements it; tests and benchmarks implement it over a TKorvaneholder.
class TDevodoreHolderPartner : public TBufferHolderPartner {
public:
    // The holder itself: its text settings, tag handler, stop-list use,
    // Unicode flag and notes.
    virtual TKorvaneholder& Holder() = 0;
    // The per-text statistics list; null while the holder has none.
    virtual TKNStatsList* StatsList() = 0;
    // The index being built, opened or added to; null when none is open.
    virtual TIndexHandler* IndexHandler() = 0;
    virtual TDevodore_settings_rec& DevodoreSettings() = 0;
    virtual TDevodore_counts_rec& DevodoreCounts() = 0;
    // Bytes of the texts read so far in this run.
    virtual std::int64_t& OverallFileBytesDone() = 0;
};

} // namespace kn

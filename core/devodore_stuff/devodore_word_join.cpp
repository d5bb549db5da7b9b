#include "core/devodore_stuff/devodore_word_join.h"

#include "genpack1/Pointer_utils.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace kn {

namespace {

std::size_t TextBytes(const void* w, bool wide) {
    return wide ? std::char_traits<char16_t>::length(static_cast<const char16_t*>(w)) * 2
                : std::strlen(static_cast<const char*>(w));
}

std::uint64_t HashOfBytes(const unsigned char* bytes, std::size_t n) {
    std::uint64_t h = 0xCBF29CE484222325ull ^ n;
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ bytes[i]) * 0x100000001B3ull;
    // The low bits place a word in its table, the high ones in its part.
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 32);
}

constexpr std::size_t kHeadBytes = sizeof(THashedWord::head);

THashedWord HashedWord(Devodore_tree_rec* rec, bool wide) {
    THashedWord word;
    word.rec = rec;
    word.bytes = TextBytes(rec->w, wide);
    const auto* bytes = static_cast<const unsigned char*>(rec->w);
    std::memcpy(&word.head, bytes, std::min(word.bytes, kHeadBytes));
    word.hash = HashOfBytes(bytes, word.bytes);
    return word;
}

// Whether two words are the same: a word of no more than the head's bytes
// is held whole in it.
bool SameWord(const THashedWord& a, const THashedWord& b) {
    if (a.hash != b.hash || a.bytes != b.bytes || a.head != b.head)
        return false;
    return a.bytes <= kHeadBytes || std::memcmp(a.rec->w, b.rec->w, a.bytes) == 0;
}

} // namespace

void SumWordCounts(Devodore_tree_rec& into, const Devodore_tree_rec& from) {
    into.f += from.f;
    into.n_files += from.n_files;
    // Counts widened here go on the heap and are freed with the record, as
    // its tree's storage is not the join's to take from.
    for (std::size_t k = 0; k < into.division_freqs.size() && k < from.division_freqs.size(); ++k)
        into.division_freqs.Add(k, from.division_freqs[k]);
}

bool AllPlainWords(const std::vector<Devodore_tree_rec*>& words) {
    return std::all_of(words.begin(), words.end(), [](const Devodore_tree_rec* rec) {
        return rec->prefixo_or_tag == nowt && rec->suffixo == nowt;
    });
}

std::vector<std::vector<THashedWord>> WordsByPart(const std::vector<Devodore_tree_rec*>& words, bool wide,
                                                  std::size_t parts) {
    parts = std::max<std::size_t>(parts, 1);
    std::vector<std::vector<THashedWord>> by_part(parts);
    for (std::vector<THashedWord>& part : by_part)
        part.reserve(words.size() / parts + words.size() / (4 * parts) + 1);
    for (Devodore_tree_rec* rec : words) {
        const THashedWord word = HashedWord(rec, wide);
        by_part[static_cast<std::size_t>((word.hash >> 32) % parts)].push_back(word);
    }
    return by_part;
}

std::vector<Devodore_tree_rec*> JoinedPart(const std::vector<const std::vector<THashedWord>*>& trees) {
    std::size_t most = 0;
    for (const std::vector<THashedWord>* words : trees)
        most = std::max(most, words->size());
    // Open addressing, kept at most half full: made for twice the largest
    // tree's words, as the others' words are mostly found again, and
    // doubled when the types pass that.
    std::vector<THashedWord> table(std::bit_ceil(std::max<std::size_t>(2 * most + 2, 16)));
    std::size_t mask = table.size() - 1;
    const auto slot_of = [&](const THashedWord& word) -> THashedWord& {
        for (std::size_t i = word.hash & mask;; i = (i + 1) & mask) {
            THashedWord& slot = table[i];
            if (slot.rec == nullptr || SameWord(slot, word))
                return slot;
        }
    };
    std::vector<Devodore_tree_rec*> joined;
    joined.reserve(most);
    for (const std::vector<THashedWord>* words : trees)
        for (const THashedWord& word : *words) {
            THashedWord& slot = slot_of(word);
            if (slot.rec != nullptr) {
                SumWordCounts(*slot.rec, *word.rec);
                continue;
            }
            slot = word;
            joined.push_back(word.rec);
            if (joined.size() * 2 > table.size()) {
                std::vector<THashedWord> old(table.size() * 2);
                old.swap(table);
                mask = table.size() - 1;
                for (const THashedWord& kept : old)
                    if (kept.rec != nullptr)
                        slot_of(kept) = kept;
            }
        }
    return joined;
}

} // namespace kn

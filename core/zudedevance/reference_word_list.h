// The reference word list a zudedevance ranks the words of its lines against
// when it sorts on word rarity: a saved word list (".lst") read through the
// word-list holder, sorted alphabetically for look-ups and ranked by
// frequency. The zudedevance holder owns one, loads it on demand, answers its
// holder interface's reference questions from it and frees it with itself.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>
#include <memory>

namespace kn {

class T_WholeDevodoreHolder;
class TTextTagHandler;
class TTagsToTranslateList;

class TReferenceWordList {
public:
    TReferenceWordList();
    ~TReferenceWordList();
    TReferenceWordList(const TReferenceWordList&) = delete;
    TReferenceWordList& operator=(const TReferenceWordList&) = delete;

    // Reads the saved word list into a new word-list holder (list type 0,
    // the zudedevance holder's tag lists, no lemma or stop list). On success
    // the file name is kept, the list is sorted alphabetically and its rank
    // orders are computed; the result is that of the ranking. A file that is
    // missing or cannot be read gives false and leaves no list loaded (the
    // one loaded before is dropped too).
    bool LoadedAReferenceCorpusDevodore(const UnicodeString& file_name, TTextTagHandler* tags,
                                        TTagsToTranslateList* translate_tags);
    bool Loaded() const { return holder_ != nullptr; }
    // The word's place in the list's frequency order counted from 1 (the
    // most frequent word is 1), found without regard to case; 0 when the
    // word is not in the list or no list is loaded. Counting from 1 keeps 0
    // free for an absent word.
    std::int32_t RankOfWord(const UnicodeString& word);
    // The number of words in the list; 0 when none is loaded.
    std::int32_t EntryCount() const;
    // The file of the list loaded; empty when none is.
    const UnicodeString& FileName() const { return file_name_; }
    // The word-list holder; nullptr when no list is loaded.
    T_WholeDevodoreHolder* Holder() const { return holder_.get(); }
    void Clear();

private:
    std::unique_ptr<T_WholeDevodoreHolder> holder_;
    UnicodeString file_name_;
};

} // namespace kn

#include "core/zudedevance/reference_word_list.h"

#include "core/devodore_stuff/devodore_holder.h"
#include "genpack1/Kdef.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/sysutils.h"

#include <exception>

namespace kn {

TReferenceWordList::TReferenceWordList() = default;

TReferenceWordList::~TReferenceWordList() = default;

void TReferenceWordList::Clear() {
    holder_.reset();
    file_name_.clear();
}

bool TReferenceWordList::LoadedAReferenceCorpusDevodore(const UnicodeString& file_name, TTextTagHandler* tags,
                                                        TTagsToTranslateList* translate_tags) {
    Clear();
    auto holder = std::make_unique<T_WholeDevodoreHolder>(nullptr, nullptr, lt_word_list, false, false, tags,
                                                          translate_tags);
    bool read = false;
    // Opening a file raises; a damaged one is refused by its reader.
    try {
        read = FileExists(file_name) && holder->ReadWholeFromFile(file_name, tt_devodore).b1 != 0;
    } catch (const std::exception&) {
        read = false;
    }
    if (!read)
        return false;
    holder_ = std::move(holder);
    file_name_ = file_name;
    // Look-ups search the list by halves, which needs it in alphabetical
    // order; the frequency order the ranks come from is rebuilt by the sort.
    holder_->WLWords().DoAlphabeticalAscendingSort();
    return holder_->ComputedRankOrdersOfWords();
}

std::int32_t TReferenceWordList::RankOfWord(const UnicodeString& word) {
    if (!holder_ || word.empty())
        return 0;
    TKNDevoDore& list = holder_->WLWords();
    const std::int32_t row = list.Find_WordStr(word, cs_anyhow);
    if (row < 0 || static_cast<std::size_t>(row) >= list.fRankOrders.size())
        return 0;
    return list.fRankOrders[static_cast<std::size_t>(row)] + 1;
}

std::int32_t TReferenceWordList::EntryCount() const {
    return holder_ ? holder_->WLWords().Count() : 0;
}

} // namespace kn

#include "tools/corpuslint/file_duplicate_contents_seeking.h"

#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions.h"
#include "genpack1/my_string_functions_sentences.h"
#include "genpack3/minimal_form_stuff.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <numeric>
#include <sys/stat.h>
#include <unordered_map>

namespace kn {
namespace {

constexpr std::int32_t kProbeLength = 100;
// What the cache of texts and word lists may hold, in characters of text.
constexpr std::size_t kCacheBudget = 8u * 1024u * 1024u;

struct TReadText {
    UnicodeString text;
    // Made on first use.
    TStringListAndInteger words;
    bool has_words = false;
};

// The markup-free texts (and word lists) read last, so that a file that is
// a candidate of several heads is read once while it stays in the cache.
class TTextCache {
public:
    explicit TTextCache(std::int32_t tags_span) : tags_span_(tags_span) {}

    TReadText& Text(const UnicodeString& name, std::int32_t index) {
        auto found = entries_.find(index);
        if (found != entries_.end())
            return found->second;
        TReadText read;
        try {
            read.text = MarkupFreeTextFromAFile(name, tags_span_);
        } catch (const std::exception&) {
            // A file that cannot be read has no words to compare.
        }
        held_ += read.text.size();
        order_.push_back(index);
        TReadText& added = entries_.emplace(index, std::move(read)).first->second;
        // Never the entry just added: the caller holds it.
        while (held_ > kCacheBudget && order_.size() > 1) {
            const std::int32_t oldest = order_.front();
            order_.pop_front();
            auto old = entries_.find(oldest);
            held_ -= old->second.text.size();
            entries_.erase(old);
        }
        return added;
    }

    const TStringListAndInteger& Words(TReadText& read) {
        if (!read.has_words) {
            read.words = SimpleDevoDoreOfTxt(read.text, 1, false);
            read.has_words = true;
        }
        return read.words;
    }

private:
    std::int32_t tags_span_;
    std::unordered_map<std::int32_t, TReadText> entries_;
    std::deque<std::int32_t> order_;
    std::size_t held_ = 0;
};

// The three pieces of the head's text looked for in a candidate's, from
// (1-based) positions length div 2, div 3 and div 4.
std::vector<std::u16string_view> ProbesOf(const UnicodeString& text) {
    std::vector<std::u16string_view> probes;
    const std::size_t length = text.size();
    for (const std::size_t divisor : {2u, 3u, 4u}) {
        const std::size_t start = std::max<std::size_t>(length / divisor, 1) - 1;
        if (start < length)
            probes.push_back(std::u16string_view(text).substr(start, kProbeLength));
    }
    return probes;
}

bool ContainsAProbe(const UnicodeString& text, const std::vector<std::u16string_view>& probes) {
    return std::any_of(probes.begin(), probes.end(), [&](std::u16string_view probe) {
        return !probe.empty() && text.find(probe) != UnicodeString::npos;
    });
}

// The size of a file and what makes it one file (device and inode); a
// file that cannot be looked at has size 0 and an identity of its own.
struct TFileFacts {
    std::int64_t size = 0;
    dev_t device = 0;
    ino_t inode = 0;
    bool known = false;
    bool SameFileAs(const TFileFacts& other) const {
        return known && other.known && device == other.device && inode == other.inode;
    }
};

TFileFacts FactsOf(const UnicodeString& name) {
    struct stat st {};
    if (stat(Utf16ToUtf8(name).c_str(), &st) != 0)
        return {};
    return {st.st_size, st.st_dev, st.st_ino, true};
}

UnicodeString Counted(double n) {
    return Format(u"%.0n", {n});
}

} // namespace

// ---------------------------------------------------------------------------
// The groups

const TDupContentsDataList* TDuplicateContentsListWithKeepInt::GetGroup(std::int32_t index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return groups_[static_cast<std::size_t>(index)]->data.dup_contents_list.get();
}

std::int32_t TDuplicateContentsListWithKeepInt::GetWhichToKeep(std::int32_t index) const {
    if (index < 0 || index >= Count())
        return -1;
    return groups_[static_cast<std::size_t>(index)]->WhichToKeep();
}

void TDuplicateContentsListWithKeepInt::SetWhichToKeep(std::int32_t index, std::int32_t value) {
    if (index >= 0 && index < Count())
        groups_[static_cast<std::size_t>(index)]->SetWhichToKeep(value);
}

UnicodeString TDuplicateContentsListWithKeepInt::DupContentsFilename(std::int32_t index,
                                                                     std::int32_t sub_index) const {
    const TDupContentsDataList* group = GetGroup(index);
    if (group == nullptr || sub_index < 0 || sub_index >= group->Count())
        return {};
    const UnicodeString name = pai->FilenameOfIndex(group->GetAValue(sub_index).long0);
    return sub_index == 0 ? name : u"\u00B7\u00B7\u00B7\u00B7 " + name;
}

UnicodeString TDuplicateContentsListWithKeepInt::NumberAsText(std::int32_t index, std::int32_t sub_index,
                                                              TMultiLongintSize column) const {
    const TDupContentsDataList* group = GetGroup(index);
    if (group == nullptr || sub_index < 0 || sub_index >= group->Count())
        return {};
    return Counted(group->GetAValue(sub_index, column));
}

UnicodeString TDuplicateContentsListWithKeepInt::DupContentsTokenCountAsText(std::int32_t index,
                                                                             std::int32_t sub_index) const {
    return NumberAsText(index, sub_index, tml_1);
}

UnicodeString TDuplicateContentsListWithKeepInt::DupContentsTokensAsText(std::int32_t index,
                                                                         std::int32_t sub_index) const {
    return NumberAsText(index, sub_index, tml_2);
}

UnicodeString TDuplicateContentsListWithKeepInt::DupContentsTypesAsText(std::int32_t index,
                                                                        std::int32_t sub_index) const {
    return NumberAsText(index, sub_index, tml_3);
}

UnicodeString TDuplicateContentsListWithKeepInt::ALineAsText(std::int32_t index) const {
    const TDupContentsDataList* group = GetGroup(index);
    UnicodeString lines;
    for (std::int32_t i = 0; group != nullptr && i < group->Count(); ++i) {
        if (i > 0)
            lines += u"\r\n";
        lines += DupContentsFilename(index, i) + u"\t" + DupContentsTokenCountAsText(index, i) + u"\t" +
                 DupContentsTokensAsText(index, i) + u"\t" + DupContentsTypesAsText(index, i);
    }
    return lines;
}

void TDuplicateContentsListWithKeepInt::Sort() {
    const auto head = [](const TDupContentsListAndIntHolder& g) {
        return g.data.dup_contents_list->GetAValue(0);
    };
    const auto empty = [](const TDupContentsListAndIntHolder& g) {
        return !g.data.dup_contents_list || g.data.dup_contents_list->Count() == 0;
    };
    std::stable_sort(groups_.begin(), groups_.end(), [&](const auto& a, const auto& b) {
        if (empty(*a) || empty(*b))
            return false;
        const T4_longint_rec x = head(*a), y = head(*b);
        std::int32_t vx = 0, vy = 0;
        switch (sort_system) {
        case dcs_token_count:
            vx = x.long1, vy = y.long1;
            break;
        case dcs_token_diff:
            vx = x.long2, vy = y.long2;
            break;
        case dcs_type_diff:
            vx = x.long3, vy = y.long3;
            break;
        default:
            break;
        }
        if (vx != vy)
            return vx > vy;
        return pai->FilenameOfIndex(x.long0) < pai->FilenameOfIndex(y.long0);
    });
}

// ---------------------------------------------------------------------------
// The seeker

TFileDuplicateContentsSeeker::TFileDuplicateContentsSeeker() : dup_contents_top_list(this) {}

void TFileDuplicateContentsSeeker::Clear() {
    fnames.Clear();
    row_to_toplist_numbers.clear();
    dup_contents_top_list.Clear();
}

std::int32_t TFileDuplicateContentsSeeker::SeekDuplicateContents(
    std::int32_t date_diff, std::int32_t tags_span, std::int32_t start_percent,
    const TFolderEfficientFileStringlist& files, const UnicodeString& head_folder, TStringList& empty_files,
    TEditView* time_edit, TMessageStringEvent found_label, TMessageStringEvent OnMessage,
    TProgressChangedFunct OnMainProgress, TProgressChangedFunct OnItemProgress, bool use_dates,
    bool same_folder, float length_diff_percent, float words_diff_percent) {
    const std::int32_t count = files.Count();
    std::vector<bool> done(static_cast<std::size_t>(count), false);
    std::vector<bool> listed(static_cast<std::size_t>(count), false);
    TDupContentsFilesList pairs;
    // Sizes as the file system gives them: the search record's 32-bit size
    // turns negative from 2 GiB on.
    std::vector<TFileFacts> facts(static_cast<std::size_t>(count));
    std::vector<TMySimpleSearchRec> records(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        records[static_cast<std::size_t>(i)] = files.GetASimpleSearchRec(i);
        facts[static_cast<std::size_t>(i)] = FactsOf(files.GetFullFilename(i));
    }
    auto size_of = [&facts](std::int32_t i) { return facts[static_cast<std::size_t>(i)].size; };
    if (OnMessage)
        OnMessage(Format(GeneralRuntime2Const::KNNmanyTexts(), {static_cast<double>(count)}));
    TTextCache cache(tags_span);
    std::int32_t processed = 0, skipped = 0;
    const UnicodeString found_word = GeneralRuntime2Const::KNNearDuplicates();
    for (std::int32_t i = 0; i < count; ++i) {
        MyYieldProcess();
        if (global_panic_state != panic_no_panic)
            break;
        const std::int32_t percent = i * 100 / count;
        if (OnMainProgress && OnMainProgress(percent))
            TryToDoElapsedTime(time_edit, processed, count, skipped);
        if (percent < start_percent) {
            ++skipped;
            continue;
        }
        if (done[static_cast<std::size_t>(i)])
            continue;
        const UnicodeString head_name = files.GetFullFilename(i);
        if (size_of(i) == 0) {
            empty_files.Add(head_name);
            continue;
        }
        ++processed;
        // A copy: the cache may let the head's entry go while candidates are
        // read.
        const UnicodeString head_text = cache.Text(head_name, i).text;
        const std::vector<std::u16string_view> probes = ProbesOf(head_text);
        std::vector<std::int32_t> candidates;
        for (std::int32_t j = i + 1; j < count; ++j) {
            MyYieldProcess();
            if (done[static_cast<std::size_t>(j)])
                continue;
            if (same_folder && records[static_cast<std::size_t>(j)].folder_number !=
                                   records[static_cast<std::size_t>(i)].folder_number)
                continue;
            // Another name of the head's own file (a symbolic link, a folder
            // reached twice) is that file, not a duplicate of it.
            if (facts[static_cast<std::size_t>(j)].SameFileAs(facts[static_cast<std::size_t>(i)])) {
                done[static_cast<std::size_t>(j)] = true;
                continue;
            }
            const double a = static_cast<double>(size_of(i));
            const double b = static_cast<double>(size_of(j));
            if (std::fabs(a - b) / ((a + b) / 2) * 100 > length_diff_percent)
                break;
            if (use_dates && std::fabs(records[static_cast<std::size_t>(i)].DateTime -
                                       records[static_cast<std::size_t>(j)].DateTime) >= date_diff + 1)
                continue;
            if (ContainsAProbe(cache.Text(files.GetFullFilename(j), j).text, probes))
                candidates.push_back(j);
        }
        if (candidates.empty())
            continue;
        TReadText& head_again = cache.Text(head_name, i);
        const TStringListAndInteger& head_words = cache.Words(head_again);
        const std::int32_t head_tokens = head_words.n;
        // The head's word list is kept here, whatever the cache drops.
        std::unique_ptr<TStringList> head_list = std::make_unique<TStringList>();
        head_list->Assign(*head_words.SLIst);
        if (OnMessage)
            OnMessage(Format(GeneralRuntime2Const::KNNManyOutOfN(),
                             {static_cast<double>(i + 1), static_cast<double>(count)}) +
                      u" " +
                      head_name.substr(
                          std::min(head_name.size(), std::max<std::size_t>(head_folder.size(), 1) - 1)));
        const auto total = static_cast<std::int32_t>(candidates.size());
        for (std::int32_t c = 0; c < total; ++c) {
            const std::int32_t j = candidates[static_cast<std::size_t>(c)];
            if (OnItemProgress)
                OnItemProgress(c * 100 / total);
            MyYieldProcess();
            TReadText& candidate = cache.Text(files.GetFullFilename(j), j);
            const TStringListAndInteger& words = cache.Words(candidate);
            UnicodeString last_unmatched;
            const TTypeAndTokenAndSinglesDifferences diffs = TypeAndTokenDifferences2SimpleDevoDores(
                *head_list, *words.SLIst, words_diff_percent, words_diff_percent, last_unmatched);
            if (!diffs.show_it)
                continue;
            done[static_cast<std::size_t>(j)] = true;
            TryToDoElapsedTime(time_edit, processed, count, skipped);
            listed[static_cast<std::size_t>(i)] = true;
            if (listed[static_cast<std::size_t>(j)])
                continue;
            listed[static_cast<std::size_t>(j)] = true;
            pairs.AddOne(T6_longint_rec{i, j, head_tokens, words.n,
                                        static_cast<std::int32_t>(diffs.token_diffs),
                                        static_cast<std::int32_t>(diffs.type_diffs)});
            if (found_label)
                found_label(Format(GeneralRuntime2Const::KNFunctionNFound(),
                                   {found_word, static_cast<double>(pairs.Count())}));
        }
    }
    // Consecutive pairs of one head make its group.
    auto add_file = [&](std::int32_t index) {
        const TMySimpleSearchRec& record = records[static_cast<std::size_t>(index)];
        return fnames.AddOne(files.folders().Strings(record.folder_number), record);
    };
    for (std::int32_t p = 0; p < pairs.Count();) {
        const T6_longint_rec first = pairs.GetAValue(p);
        auto holder = std::make_unique<TDupContentsListAndIntHolder>();
        holder->data.dup_contents_list = std::make_unique<TDupContentsDataList>();
        holder->data.dup_contents_list->AddOne(
            T4_longint_rec{add_file(first.long0), first.long2, first.long4, first.long5});
        for (; p < pairs.Count() && pairs.GetAValue(p).long0 == first.long0; ++p) {
            const T6_longint_rec pair = pairs.GetAValue(p);
            holder->data.dup_contents_list->AddOne(
                T4_longint_rec{add_file(pair.long1), pair.long3, pair.long4, pair.long5});
        }
        dup_contents_top_list.Add(std::move(holder));
    }
    Sort(dcs_token_diff);
    return pairs.Count();
}

void TFileDuplicateContentsSeeker::Sort(TDupContentsSort how) {
    dup_contents_top_list.sort_system = how;
    dup_contents_top_list.Sort();
    RebuildRowIndex();
}

void TFileDuplicateContentsSeeker::SetKeepNumber(std::int32_t ARow) {
    const std::int32_t group = GroupOfRow(ARow);
    if (group < 0)
        return;
    const auto first = std::find(row_to_toplist_numbers.begin(), row_to_toplist_numbers.end(), group);
    dup_contents_top_list.SetWhichToKeep(
        group, ARow - static_cast<std::int32_t>(first - row_to_toplist_numbers.begin()));
}

UnicodeString TFileDuplicateContentsSeeker::AsText() const {
    UnicodeString text;
    for (std::int32_t g = 0; g < dup_contents_top_list.Count(); ++g) {
        if (g > 0)
            text += u"\r\n";
        text += dup_contents_top_list.ALineAsText(g);
    }
    return text;
}

UnicodeString TFileDuplicateContentsSeeker::FilenameOfIndex(std::int32_t i) const {
    if (i < 0 || i >= fnames.Count())
        return {};
    return fnames.GetFullFilename(i);
}

std::int32_t TFileDuplicateContentsSeeker::GroupOfRow(std::int32_t row) const {
    if (row < 0 || row >= static_cast<std::int32_t>(row_to_toplist_numbers.size()))
        return -1;
    return row_to_toplist_numbers[static_cast<std::size_t>(row)];
}

void TFileDuplicateContentsSeeker::RebuildRowIndex() {
    row_to_toplist_numbers.clear();
    for (std::int32_t g = 0; g < dup_contents_top_list.Count(); ++g) {
        const TDupContentsDataList* group = dup_contents_top_list.GetGroup(g);
        for (std::int32_t m = 0; group != nullptr && m < group->Count(); ++m)
            row_to_toplist_numbers.push_back(g);
    }
}

std::unique_ptr<TFolderEfficientFileStringlist>
SortedBySizeThenDate(const TFolderEfficientFileStringlist& files) {
    const std::int32_t count = files.Count();
    std::vector<std::int32_t> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::vector<std::int64_t> sizes(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        sizes[static_cast<std::size_t>(i)] = FileSize(files.GetFullFilename(i));
    std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        if (sizes[static_cast<std::size_t>(a)] != sizes[static_cast<std::size_t>(b)])
            return sizes[static_cast<std::size_t>(a)] > sizes[static_cast<std::size_t>(b)];
        return files.GetASimpleSearchRec(a).DateTime < files.GetASimpleSearchRec(b).DateTime;
    });
    auto sorted = std::make_unique<TFolderEfficientFileStringlist>();
    for (const std::int32_t i : order) {
        const TMySimpleSearchRec record = files.GetASimpleSearchRec(i);
        sorted->AddOne(files.folders().Strings(record.folder_number), record);
    }
    return sorted;
}

} // namespace kn

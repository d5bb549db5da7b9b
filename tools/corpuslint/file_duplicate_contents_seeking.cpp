#include "tools/corpuslint/file_duplicate_contents_seeking.h"

#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions.h"
#include "genpack1/my_string_functions_sentences.h"
#include "genpack1/token_count.h"
#include "genpack3/minimal_form_stuff.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/text_decoding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <map>
#include <numeric>
#include <optional>
#include <sys/stat.h>
#include <time.h>
#include <unordered_map>

namespace kn {
namespace {

constexpr std::int32_t kProbeLength = 100;

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Adds the processor time of its scope to a sum.
class TCpuTimed {
public:
    explicit TCpuTimed(double& sum) : sum_(sum), start_(ProcessCpuSeconds()) {}
    TCpuTimed(const TCpuTimed&) = delete;
    TCpuTimed& operator=(const TCpuTimed&) = delete;
    ~TCpuTimed() { sum_ += ProcessCpuSeconds() - start_; }

private:
    double& sum_;
    double start_;
};
// What the cache of texts may hold, in characters of text.
constexpr std::size_t kCacheBudget = 8u * 1024u * 1024u;

// The bytes of a file; false when it cannot be read.
bool ReadBytes(const UnicodeString& name, TMemoryStream& bytes) {
    try {
        bytes.LoadFromFile(name);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The markup-free text of a file's bytes as the reader gives it: decoded,
// its line breaks made CR LF.
UnicodeString MarkupFreeText(TMemoryStream& bytes, std::int32_t tags_span) {
    bytes.SetPosition(0);
    TStringList lines;
    lines.LoadFromStream(bytes);
    return WithoutMarkup(lines.Text(), tags_span);
}

// The markup-free text of a file; empty when it cannot be read (it has no
// words to compare).
UnicodeString MarkupFreeTextOfFile(const UnicodeString& name, std::int32_t tags_span) {
    TMemoryStream bytes;
    return ReadBytes(name, bytes) ? MarkupFreeText(bytes, tags_span) : UnicodeString();
}

// The three pieces of the head's text looked for in a candidate's, from
// (1-based) positions length div 2, div 3 and div 4.
std::vector<UnicodeString> ProbesOf(const UnicodeString& text) {
    std::vector<UnicodeString> probes;
    const std::size_t length = text.size();
    for (const std::size_t divisor : {2u, 3u, 4u}) {
        const std::size_t start = std::max<std::size_t>(length / divisor, 1) - 1;
        if (start < length)
            probes.push_back(text.substr(start, kProbeLength));
    }
    return probes;
}

// The characters of a file's bytes, read as every text file is: UTF-16
// units, UTF-8 characters or 8-bit bytes, without the mark.
std::int64_t CharactersOf(std::string_view bytes) {
    std::size_t mark = 0;
    const TextFileEncoding encoding = TextFileEncodingOf(bytes, mark);
    bytes.remove_prefix(mark);
    switch (encoding) {
    case TextFileEncoding::Utf16LE:
    case TextFileEncoding::Utf16BE:
        return static_cast<std::int64_t>(bytes.size() / 2);
    case TextFileEncoding::Utf8:
        return std::count_if(bytes.begin(), bytes.end(), [](char c) { return (c & 0xC0) != 0x80; });
    case TextFileEncoding::EightBit:
        break;
    }
    return static_cast<std::int64_t>(bytes.size());
}

// The files of one content: every member has the same bytes, so one text,
// one set of probes and one comparison stand for all of them.
struct TContent {
    // Indices in the searched list, ascending.
    std::vector<std::int32_t> members;
    std::vector<UnicodeString> probes;
    // The characters the file holds, its markup among them and its mark
    // not: what lengths are compared by, so that a UTF-8 text and its
    // UTF-16 copy are of one length.
    std::int64_t characters = 0;
    // The contents whose texts hold one of this content's probes.
    std::vector<std::int32_t> probed_in;
};

// The markup-free texts read last, by content, so that a text wanted again
// soon is read once.
class TTextCache {
public:
    explicit TTextCache(std::int32_t tags_span) : tags_span_(tags_span) {}

    std::int32_t TagsSpan() const { return tags_span_; }

    void Keep(std::int32_t content, UnicodeString text) {
        held_ += text.size();
        order_.push_back(content);
        entries_.insert_or_assign(content, std::move(text));
        while (held_ > kCacheBudget && order_.size() > 1) {
            auto old = entries_.find(order_.front());
            order_.pop_front();
            if (old == entries_.end())
                continue;
            held_ -= old->second.size();
            entries_.erase(old);
        }
    }

    // A copy: later reads may push the entry out.
    UnicodeString Text(std::int32_t content, const UnicodeString& name) {
        auto found = entries_.find(content);
        if (found != entries_.end())
            return found->second;
        UnicodeString text = MarkupFreeTextOfFile(name, tags_span_);
        Keep(content, text);
        return text;
    }

private:
    std::int32_t tags_span_;
    std::unordered_map<std::int32_t, UnicodeString> entries_;
    std::deque<std::int32_t> order_;
    std::size_t held_ = 0;
};

// Finds, for every content, the contents whose texts hold one of its
// probes: one pass over each text with a rolling hash per probe length, in
// place of a substring search per pair of files.
class TProbeIndex {
public:
    void Add(std::int32_t content, const std::vector<UnicodeString>& probes) {
        for (const UnicodeString& probe : probes)
            if (!probe.empty())
                by_length_[probe.size()][HashOf(probe)].push_back({content, &probe});
    }

    // Calls found(head content) once for each content whose probe `text`
    // holds.
    template <typename Found> void Scan(std::u16string_view text, Found&& found) const {
        std::vector<std::int32_t> seen;
        for (const auto& [length, table] : by_length_) {
            if (text.size() < length)
                continue;
            std::uint64_t power = 1;
            for (std::size_t k = 1; k < length; ++k)
                power *= kBase;
            std::uint64_t hash = HashOf(text.substr(0, length));
            for (std::size_t at = 0;; ++at) {
                const auto hit = table.find(hash);
                if (hit != table.end())
                    for (const TNeedle& needle : hit->second)
                        if (text.substr(at, length) == std::u16string_view(*needle.probe) &&
                            std::find(seen.begin(), seen.end(), needle.content) == seen.end()) {
                            seen.push_back(needle.content);
                            found(needle.content);
                        }
                if (at + length >= text.size())
                    break;
                hash = (hash - power * text[at]) * kBase + text[at + length];
            }
        }
    }

private:
    static constexpr std::uint64_t kBase = 0x100000001B3ull;
    static std::uint64_t HashOf(std::u16string_view piece) {
        std::uint64_t hash = 0;
        for (const char16_t c : piece)
            hash = hash * kBase + c;
        return hash;
    }
    struct TNeedle {
        std::int32_t content;
        const UnicodeString* probe;
    };
    std::map<std::size_t, std::unordered_map<std::uint64_t, std::vector<TNeedle>>> by_length_;
};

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

// Sorts the files into contents: a file whose size no other file has is a
// content of its own; files of one size are told apart by their bytes,
// those of each content kept while its size is gone through. Each
// content's text is read once here for its probes. False when the search
// was stopped.
bool SortIntoContents(const TFolderEfficientFileStringlist& files, const std::vector<TFileFacts>& facts,
                      TTextCache& cache, std::vector<std::int32_t>& content_of,
                      std::vector<TContent>& contents, double& probes_cpu) {
    const std::int32_t count = files.Count();
    std::map<std::int64_t, std::vector<std::int32_t>> files_of_size;
    for (std::int32_t i = 0; i < count; ++i)
        files_of_size[facts[static_cast<std::size_t>(i)].size].push_back(i);
    content_of.assign(static_cast<std::size_t>(count), -1);
    auto add_content = [&](std::int32_t i, UnicodeString text, std::string_view bytes) {
        const auto content = static_cast<std::int32_t>(contents.size());
        content_of[static_cast<std::size_t>(i)] = content;
        std::vector<UnicodeString> probes;
        {
            const TCpuTimed timed(probes_cpu);
            probes = ProbesOf(text);
        }
        contents.push_back(TContent{{i}, std::move(probes), CharactersOf(bytes), {}});
        cache.Keep(content, std::move(text));
        return content;
    };
    for (const auto& [size, same_size] : files_of_size) {
        // The bytes of each content of this size, by their hash.
        std::unordered_multimap<std::size_t, std::pair<std::int32_t, std::string>> bytes_of;
        for (const std::int32_t i : same_size) {
            MyYieldProcess();
            if (global_panic_state != panic_no_panic)
                return false;
            TMemoryStream read;
            // An empty file and one that cannot be read are contents of their
            // own, without text.
            if (size <= 0 || !ReadBytes(files.GetFullFilename(i), read)) {
                add_content(i, {}, {});
                continue;
            }
            const std::string_view bytes(static_cast<const char*>(read.Memory()),
                                         static_cast<std::size_t>(read.Size()));
            if (same_size.size() == 1) {
                add_content(i, MarkupFreeText(read, cache.TagsSpan()), bytes);
                continue;
            }
            const std::size_t hash = std::hash<std::string_view>{}(bytes);
            const auto [first, last] = bytes_of.equal_range(hash);
            const auto same =
                std::find_if(first, last, [&](const auto& known) { return known.second.second == bytes; });
            if (same != last) {
                content_of[static_cast<std::size_t>(i)] = same->second.first;
                contents[static_cast<std::size_t>(same->second.first)].members.push_back(i);
                continue;
            }
            std::string kept(bytes);
            bytes_of.emplace(hash,
                             std::make_pair(add_content(i, MarkupFreeText(read, cache.TagsSpan()), bytes),
                                            std::move(kept)));
        }
    }
    return true;
}

// Fills each content's `probed_in`. The texts are gone through last first,
// so that those the cache still holds are met before it drops them. False
// when the search was stopped.
bool FindProbedIn(const TFolderEfficientFileStringlist& files, TTextCache& cache,
                  std::vector<TContent>& contents) {
    TProbeIndex index;
    for (std::size_t c = 0; c < contents.size(); ++c)
        index.Add(static_cast<std::int32_t>(c), contents[c].probes);
    for (auto c = static_cast<std::int32_t>(contents.size()) - 1; c >= 0; --c) {
        MyYieldProcess();
        if (global_panic_state != panic_no_panic)
            return false;
        const UnicodeString text =
            cache.Text(c, files.GetFullFilename(contents[static_cast<std::size_t>(c)].members.front()));
        index.Scan(text, [&](std::int32_t head) {
            contents[static_cast<std::size_t>(head)].probed_in.push_back(c);
        });
    }
    return true;
}

// Of a sorted list, largest first: the first file after `head` whose size is
// too far from the head's; every later one is as well.
template <typename TooFar> std::int32_t FirstTooFar(std::int32_t head, std::int32_t count, TooFar too_far) {
    std::int32_t low = head + 1, high = count;
    while (low < high) {
        const std::int32_t middle = low + (high - low) / 2;
        if (too_far(head, middle))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

// A head's content against a candidate's.
struct TContentComparison {
    bool near = false;
    std::int32_t head_tokens = 0, tokens = 0, token_diffs = 0, type_diffs = 0;
};

TContentComparison Compare(const TStringListAndInteger& head_words, const TStringListAndInteger& words,
                           float words_diff_percent) {
    UnicodeString last_unmatched;
    const TTypeAndTokenAndSinglesDifferences diffs = TypeAndTokenDifferences2SimpleDevoDores(
        *head_words.SLIst, *words.SLIst, words_diff_percent, words_diff_percent, last_unmatched);
    return {diffs.show_it != 0, head_words.n, words.n, static_cast<std::int32_t>(diffs.token_diffs),
            static_cast<std::int32_t>(diffs.type_diffs)};
}

// A head against a copy of its own bytes: the same words, 0 % of them
// differing, without making the word list.
TContentComparison SameWords(std::int32_t tokens, float words_diff_percent) {
    return {words_diff_percent >= 0, tokens, tokens, 0, 0};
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
    const auto at = [](std::int32_t i) { return static_cast<std::size_t>(i); };
    std::vector<bool> done(at(count), false);
    std::vector<bool> listed(at(count), false);
    TDupContentsFilesList pairs;
    // Sizes as the file system gives them: the search record's 32-bit size
    // turns negative from 2 GiB on.
    std::vector<TFileFacts> facts(at(count));
    std::vector<TMySimpleSearchRec> records(at(count));
    for (std::int32_t i = 0; i < count; ++i) {
        records[at(i)] = files.GetASimpleSearchRec(i);
        facts[at(i)] = FactsOf(files.GetFullFilename(i));
    }
    auto size_of = [&facts, &at](std::int32_t i) { return facts[at(i)].size; };
    if (OnMessage)
        OnMessage(Format(GeneralRuntime2Const::KNNmanyTexts(), {static_cast<double>(count)}));
    TTextCache cache(tags_span);
    std::vector<std::int32_t> content_of;
    std::vector<TContent> contents;
    near_duplicates_cpu_seconds = 0;
    if (!SortIntoContents(files, facts, cache, content_of, contents, near_duplicates_cpu_seconds))
        return 0;
    {
        const TCpuTimed timed(near_duplicates_cpu_seconds);
        if (!FindProbedIn(files, cache, contents))
            return 0;
    }
    const auto characters_of = [&](std::int32_t i) { return contents[at(content_of[at(i)])].characters; };
    const auto too_far = [&](std::int32_t i, std::int32_t j) {
        const double a = static_cast<double>(characters_of(i));
        const double b = static_cast<double>(characters_of(j));
        return std::fabs(a - b) / ((a + b) / 2) * 100 > length_diff_percent;
    };
    const auto other_folder = [&](std::int32_t i, std::int32_t j) {
        return same_folder && records[at(j)].folder_number != records[at(i)].folder_number;
    };
    // Largest first, as the page sorts them by size: where the characters
    // follow that order, every file after the first too far from a head in
    // length is too far as well; otherwise each candidate is weighed.
    bool by_length = true;
    for (std::int32_t i = 1; i < count && by_length; ++i)
        by_length = characters_of(i) <= characters_of(i - 1);
    // The pairs of contents compared already, by head and candidate.
    std::map<std::pair<std::int32_t, std::int32_t>, TContentComparison> compared;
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
        if (done[at(i)])
            continue;
        const UnicodeString head_name = files.GetFullFilename(i);
        if (size_of(i) == 0) {
            empty_files.Add(head_name);
            continue;
        }
        ++processed;
        // The candidate search ends at the first file not passed over whose
        // size is too far from the head's.
        std::int32_t end = by_length ? FirstTooFar(i, count, too_far) : count;
        while (end < count && (done[at(end)] || other_folder(i, end) || !too_far(i, end)))
            ++end;
        const TContent& head = contents[at(content_of[at(i)])];
        std::vector<std::int32_t> candidates;
        auto consider = [&](const TContent& content, bool probed) {
            const auto first = std::upper_bound(content.members.begin(), content.members.end(), i);
            for (auto j = first; j != content.members.end() && *j < end; ++j) {
                if (done[at(*j)] || other_folder(i, *j) || too_far(i, *j))
                    continue;
                // Another name of the head's own file (a symbolic link, a
                // folder reached twice) is that file, not a duplicate of it.
                if (facts[at(*j)].SameFileAs(facts[at(i)])) {
                    done[at(*j)] = true;
                    continue;
                }
                if (use_dates &&
                    std::fabs(records[at(i)].DateTime - records[at(*j)].DateTime) >= date_diff + 1)
                    continue;
                if (probed)
                    candidates.push_back(*j);
            }
        };
        const std::int32_t head_content = content_of[at(i)];
        if (std::find(head.probed_in.begin(), head.probed_in.end(), head_content) == head.probed_in.end())
            consider(head, false);
        for (const std::int32_t c : head.probed_in)
            consider(contents[at(c)], true);
        if (candidates.empty())
            continue;
        std::sort(candidates.begin(), candidates.end());
        if (OnMessage)
            OnMessage(Format(GeneralRuntime2Const::KNNManyOutOfN(),
                             {static_cast<double>(i + 1), static_cast<double>(count)}) +
                      u" " +
                      head_name.substr(
                          std::min(head_name.size(), std::max<std::size_t>(head_folder.size(), 1) - 1)));
        // Made when a pair is first compared.
        std::optional<TStringListAndInteger> head_words;
        const auto total = static_cast<std::int32_t>(candidates.size());
        for (std::int32_t c = 0; c < total; ++c) {
            const std::int32_t j = candidates[at(c)];
            if (OnItemProgress)
                OnItemProgress(c * 100 / total);
            MyYieldProcess();
            const std::pair<std::int32_t, std::int32_t> key{head_content, content_of[at(j)]};
            auto comparison = compared.find(key);
            if (comparison == compared.end()) {
                TContentComparison diffs;
                if (key.second == head_content) {
                    diffs =
                        SameWords(TokenCountOfTxt(cache.Text(head_content, head_name)), words_diff_percent);
                } else {
                    const TCpuTimed timed(near_duplicates_cpu_seconds);
                    if (!head_words)
                        head_words = SimpleDevoDoreOfTxt(cache.Text(head_content, head_name), 1, false);
                    diffs = Compare(
                        *head_words,
                        SimpleDevoDoreOfTxt(cache.Text(key.second, files.GetFullFilename(j)), 1, false),
                        words_diff_percent);
                }
                comparison = compared.emplace(key, diffs).first;
            }
            const TContentComparison& diffs = comparison->second;
            if (!diffs.near)
                continue;
            done[at(j)] = true;
            TryToDoElapsedTime(time_edit, processed, count, skipped);
            listed[at(i)] = true;
            if (listed[at(j)])
                continue;
            listed[at(j)] = true;
            pairs.AddOne(
                T6_longint_rec{i, j, diffs.head_tokens, diffs.tokens, diffs.token_diffs, diffs.type_diffs});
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

// The word-list holder's detailed consistency work: saved word lists read
// one by one (plain or from zip files) and compared word by word, the
// ".lst" sections of a detailed consistency result, and the merging of the
// detailed consistency and relationships lists of two holders.
#include "core/devodore_stuff/detailed_consistency.h"
#include "core/devodore_stuff/devodore_holder.h"
#include "core/devodore_stuff/devodore_indexer.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/kvane_minimal_progress.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/headingsU.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/zip/zip_archive.h"
#include "sharedbuf/sharedbuf_records.h"
#include "suite/Maths_routines.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kn {
namespace {

// The largest zip member taken as a word list; larger ones are skipped.
constexpr std::int64_t kLargestZippedWordList = std::int64_t{256} * 1024 * 1024;
constexpr std::uint32_t kZipFolderAttribute = 0x10;

// One saved word list to read: a file, or a member of a zip file.
struct TWordListSource {
    UnicodeString name;       // the file, or the zip and the member after ".zip\"
    UnicodeString short_name; // without any folder
    UnicodeString zip;        // empty for a plain file
    std::int64_t member = -1;
};

bool IsZipName(const UnicodeString& name) {
    return SameText(ExtractFileExt(name), u".zip");
}

UnicodeString MemberShortName(const UnicodeString& member) {
    const std::size_t cut = member.find_last_of(u"/\\");
    return cut == UnicodeString::npos ? member : member.substr(cut + 1);
}

// The members of a zip that can hold a word list, sorted by short name:
// folders and empty members are left out, and members too large to read
// are logged and left out.
void AddZipMembers(const UnicodeString& zip, std::vector<TWordListSource>& sources) {
    std::vector<TWordListSource> members;
    try {
        TZipArchive archive;
        archive.Open(zip);
        for (std::int64_t i = 0; i < archive.EntryCount(); ++i) {
            TZipEntryDetails details;
            if (!archive.EntryDetails(i, details) || (details.Attr & kZipFolderAttribute) != 0 ||
                details.Size <= 0)
                continue;
            const UnicodeString member = archive.EntryName(i);
            if (member.empty() || member.back() == u'/')
                continue;
            if (details.Size > kLargestZippedWordList) {
                AddToLogFile(u"skipped, too large: " + zip + u"\\" + member);
                continue;
            }
            members.push_back({zip + u"\\" + member, MemberShortName(member), zip, i});
        }
    } catch (const Exception&) {
        return; // an archive that cannot be read holds no word list
    }
    std::stable_sort(members.begin(), members.end(), [](const TWordListSource& a, const TWordListSource& b) {
        return a.short_name < b.short_name;
    });
    sources.insert(sources.end(), members.begin(), members.end());
}

// The word lists the names give, in order.
std::vector<TWordListSource> WordListSources(const TStringList& files) {
    std::vector<TWordListSource> sources;
    for (int i = 0; i < files.Count(); ++i) {
        const UnicodeString& name = files.Strings(i);
        if (!FileExists(name))
            continue;
        if (IsZipName(name))
            AddZipMembers(name, sources);
        else
            sources.push_back({name, ExtractFileName(name), {}, -1});
    }
    return sources;
}

// The frequency of a row plus those of the rows joined under it, and the
// joined part alone.
struct TRowCounts {
    std::uint32_t freq = 0;
    std::int32_t joined = 0;
};

TRowCounts CountsOf(TDevodoreEntry& row) {
    std::int64_t joined = 0;
    if (const TJoinlist* list = row.OwnJoinlist())
        for (std::int32_t k = 0; k < list->Count(); ++k)
            if (auto* form = static_cast<TKNBaseListObject*>(list->Items(k)))
                joined += std::max(form->MainWordFrequency(), 0);
    joined = std::min<std::int64_t>(joined, INT32_MAX);
    const std::int64_t freq =
        std::min<std::int64_t>(std::int64_t{std::max(row.data.f, 0)} + joined, UINT32_MAX);
    return {static_cast<std::uint32_t>(freq), static_cast<std::int32_t>(joined)};
}

} // namespace

// ---------------------------------------------------------------------------
// Reading the word lists

std::unique_ptr<T_WholeDevodoreHolder> T_WholeDevodoreHolder::ReadAWordListForConsistency(TStream& Stream) {
    auto holder =
        std::make_unique<T_WholeDevodoreHolder>(nullptr, nullptr, lt_word_list, Using_Stoplist,
                                                Using_Lemmalist, TextTagHandler, TextTranslateTagHandler);
    bool read = false;
    try {
        read = holder->StartReadFromStream(Stream) && holder->ReadWholeFromStream(Stream) &&
               holder->MainFile.ListType == lt_word_list;
    } catch (const std::exception&) {
        read = false;
    }
    if (!read)
        holder.reset();
    return holder;
}

namespace {

// Reads the word list of one source into a new holder made by `read`;
// nullptr when it cannot be opened or is no whole word list.
template <typename ReadFn>
std::unique_ptr<T_WholeDevodoreHolder> ReadSource(const TWordListSource& source, TZipArchive& archive,
                                                  ReadFn&& read) {
    try {
        if (source.zip.empty()) {
            TFileStream stream(source.name, fmOpenRead | fmShareDenyNone);
            return read(stream);
        }
        if (!archive.IsOpen() || archive.FileName() != source.zip)
            archive.Open(source.zip);
        const std::string bytes = archive.ReadEntry(source.member, kLargestZippedWordList);
        TMemoryStream stream;
        stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        stream.SetPosition(0);
        return read(stream);
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Making the list

bool T_WholeDevodoreHolder::MakeDetailedConsistencyList(const TStringList& files) {
    Global_Busy_Dont_Show_Data = true;
    Global_FailureMessage.clear();
    StartTiming();
    bool texts_checked = true;
    const bool capitalising = fDevodoreSettings.case_sensitivity != cs_sensitive;
    TDetailedConsistencyList& list = *fDetailedConsistencyList;
    TDetailedConsistencyRelationsList& relations = list.RelationsList();
    // A new computation: the rows and statistics of an earlier one go, as
    // each word list's statistics are merged in afresh.
    list.ClearButNotGridHeadings();
    relations.ClearButNotGridHeadings();
    fStats->ClearButNotGridHeadings();
    fStats->Overall_stats = TOne_text_stats_rec{};
    fStats->Overall_stats.base.tokenlimit = fDevodoreSettings.tokenlimit;
    fDevodoreCounts = TDevodore_counts_rec{};
    list.SetUnicode(true);
    list.DetConsistSettings.BasedOnNFiles = 0;
    global_panic_state = panic_no_panic;

    const std::vector<TWordListSource> sources = WordListSources(files);
    const auto n = static_cast<std::int32_t>(sources.size());
    if (files.Count() > 0)
        SuggestedFilename = Format(u"%s%s_(%d_%s)_%s",
                                   {ExtractFilePath(files.Strings(0)), GeneralRuntime2Const::KNConsistency(),
                                    n, GeneralRuntime2Const::KNFiles(), FormatDateTime(u"ddmmhhnn", Now())});

    std::int32_t used = 0;
    try {
        GetDetailedConsistencySettings(list.DetConsistSettings);
        list.DetConsistSettings.BasedOnNFiles = 0;
        list.DetConsistSettings.file_token_counts.clear();
        TDetailedConsistencyTree tree(&list, &relations, static_cast<std::uint32_t>(n));
        std::vector<UnicodeString> names;
        std::vector<std::int32_t> row_counts;
        std::set<UnicodeString> texts_seen;
        std::uint32_t first_lcid = 0;
        std::int32_t type_sum = 0;
        TZipArchive archive;
        for (const TWordListSource& source : sources) {
            if (global_panic_state != panic_no_panic)
                break;
            std::unique_ptr<T_WholeDevodoreHolder> read = ReadSource(
                source, archive, [this](TStream& stream) { return ReadAWordListForConsistency(stream); });
            // Reading a list clears the busy flag.
            Global_Busy_Dont_Show_Data = true;
            if (!read)
                continue;
            TKNStatsList& stats = read->Stats();
            std::vector<UnicodeString> texts;
            for (std::int32_t t = 0; t < stats.Count(); ++t) {
                texts.push_back(stats.Entry(t)->BaseData().filename);
                if (texts_seen.count(texts.back()) > 0)
                    texts_checked = false;
            }
            texts_seen.insert(texts.begin(), texts.end());
            TKNDevoDore& words = read->WLWords();
            if (!words.IsTextFormatUnicode())
                words.ConvertEntriesToUnicode();
            const std::uint32_t lcid = read->TextSettings_Language().lcid;
            if (used == 0) {
                first_lcid = lcid;
            } else if (!SamePrimaryLanguage(first_lcid, lcid)) {
                dud_compute_files->Add(source.name);
                continue;
            }
            ++used;
            if (TProgressClass* progress = Global_ProgressClass()) {
                progress->ProgressLongMessage(source.short_name);
                progress->OverallPercent(used * 100 / std::max(n, 1));
            }
            if (used == 1)
                SetTextSettings(read->TextSettings());
            type_sum += stats.Overall_stats.base.entries;
            names.push_back(source.short_name);
            row_counts.push_back(words.Count());
            // A row joined under another is counted with that row only.
            std::vector<std::int32_t> rows;
            rows.reserve(static_cast<std::size_t>(words.Count()));
            for (std::int32_t r = 0; r < words.Count(); ++r)
                if (!words.Entry(r)->JoinedElsewhere())
                    rows.push_back(r);
            tree.AddAWordList(
                used - 1, static_cast<std::int32_t>(rows.size()),
                [&words, &rows](std::int32_t k) {
                    TDevodoreEntry& row = *words.Entry(rows[static_cast<std::size_t>(k)]);
                    const TRowCounts counts = CountsOf(row);
                    return TDetailedConsistencyWord{row.MainWordOnly(), counts.freq, counts.joined};
                },
                capitalising, lcid);
            ++list.DetConsistSettings.BasedOnNFiles;
            list.DetConsistSettings.file_token_counts.push_back(stats.Overall_stats.base.overall_token_count);
            words.ClearButNotGridHeadings();
            MergeWith(*read, source.name);
        }
        if (used > 0) {
            // The relations are of the word lists used, which took the first
            // columns in turn.
            relations.MakeEmptyRelations(static_cast<std::uint32_t>(used));
            tree.WalkIntoList();
            for (std::int32_t i = 0; i < used; ++i)
                for (std::int32_t j = i + 1; j < used; ++j)
                    if (TDetailedConsistencyRelationsEntry* pair = relations.PairEntry(i, j)) {
                        TInterFileRelation& r = pair->dcr_data;
                        r.file1_name = names[static_cast<std::size_t>(i)];
                        r.file2_name = names[static_cast<std::size_t>(j)];
                        r.file1_Total = row_counts[static_cast<std::size_t>(i)];
                        r.file2_total = row_counts[static_cast<std::size_t>(j)];
                        r.relation = Maths_routines::Dice_Coefficient(r.word_type_matches, r.file1_Total,
                                                                      r.file2_total);
                    }
            for (std::int32_t r = 0; r < list.Count(); ++r)
                list.Entry(r)->data.freqs.resize(static_cast<std::size_t>(used), 0);
            global_DetailedConsistency_files = used;
            list.Column_totals.assign(static_cast<std::size_t>(used), 0);
            list.FinalUpdate(used);
            list.SetGridHeadings(CopyOfBaseHeadings(lt_detailed_consistency_list));
            for (std::int32_t k = 0; k < used; ++k)
                list.GridHeadings()->SetColumnName(kDCFirstFileColumn + k,
                                                   ChangeFileExt(names[static_cast<std::size_t>(k)], u""));
            list.StoredListInfo().SetNTextsChecked(texts_checked);
            SetTotalFilesToProcess(files.Count());
            MainFile.ListType = lt_detailed_consistency_list;
            UnicodeString based_on;
            for (const UnicodeString& name : names)
                based_on += (based_on.empty() ? u"" : u", ") + name;
            StartStandardNotes(0, lt_detailed_consistency_list,
                               GeneralRuntime1Const::KNDetailedConsistencyList(),
                               Format(u"based on %s", {based_on}));
            fDevodoreCounts.entries_count = type_sum;
            list.SetSortSettingsToDefault(false);
            list.DoASort(-1, 0, list.Count() - 1);
            if (Using_Lemmalist)
                list.CheckLemmas(false);
            if (Using_Stoplist)
                list.CheckStops();
            list.ListModified = TListModificationsSet{mod_computation};
        }
    } catch (const std::exception& e) {
        Global_FailureMessage = Utf8ToUtf16(e.what());
        used = 0;
    }
    Global_Busy_Dont_Show_Data = false;
    return used > 0;
}

// ---------------------------------------------------------------------------
// The ".lst" sections of a detailed consistency list

bool T_WholeDevodoreHolder::ReadDetailedConsistencySections(TStream& Stream) {
    if (!ReadDevodoreSettings(Stream) || !ReadNotes(Stream) || !ReadTextSettings(Stream))
        return false;
    SetKNBaseListsLCIDToTextSettingsLCID();
    if (TProgressClass* progress = Global_ProgressClass())
        progress->ProgressShortMessage(FixedWideText(TextSettings_Language().nome));
    TDetailedConsistencyList& list = *fDetailedConsistencyList;
    if (!list.ReadFromStream(Stream) || !fStats->ReadFromStream(Stream))
        return false;
    if (!list.StoredListInfo().GetNTextsChecked() && list.BasedOnOneTextFile())
        list.StoredListInfo().SetNTextsChecked(true);
    fStats->Set1Sort(main_sort, 1);
    // A detailed consistency result carries no key-word sections.
    return true;
}

// ---------------------------------------------------------------------------
// Merging

bool T_WholeDevodoreHolder::MergedDetailedConsistencyLists(T_WholeDevodoreHolder& other) {
    TDetailedConsistencyList& theirs = *other.fDetailedConsistencyList;
    if (theirs.Count() == 0)
        return true;
    TDetailedConsistencyList& mine = *fDetailedConsistencyList;
    // Each row holds one frequency per word list: rows of lists over another
    // number of word lists cannot stand side by side.
    if (mine.Count() > 0 && mine.NFiles() != theirs.NFiles())
        return false;
    if (mine.Count() == 0) {
        mine.DetConsistSettings = theirs.DetConsistSettings;
        mine.Column_totals.assign(static_cast<std::size_t>(std::max(theirs.NFiles(), 0)), 0);
    }
    return mine.MergeWith(theirs);
}

bool T_WholeDevodoreHolder::MergedRelationshipsLists(T_WholeDevodoreHolder& other) {
    TRelationshipsList* mine = fIndexHandler ? fIndexHandler->RelationshipsList() : nullptr;
    TRelationshipsList* theirs = other.fIndexHandler ? other.fIndexHandler->RelationshipsList() : nullptr;
    if (!mine || !theirs)
        return false;
    return mine->MergeWith(*theirs);
}

} // namespace kn

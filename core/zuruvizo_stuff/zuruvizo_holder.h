// The key-words holder: the result document of the key-words procedure. It
// compares each text's word list (".lst" files, or zips of them) with one
// reference word list, keeps the key words with their plots, links and link
// clusters, saves them as a ".pmn" file (or one ".pmn" per text in a batch,
// zipped) or into a zip archive, reads them back and merges two results.
//
// ".pmn" of a key-word list (little-endian), after the common head of
// result files (check record, extra-data block whose main list count is the
// key-word rows, parent file name):
//   2,664 bytes  the key-words settings
//   192 bytes    the colour block
//   the notes; the text settings (3,028 bytes)
//   the key-word list with its per-text statistics, the link-cluster list,
//   the plot list, the link list
//   4 bytes      the running words of the plotted text (int32)
// ".pmn" of a key-words database (list type 2): the same head (main list
// count the database rows), settings, colours, notes and text settings, then
// the database (see kwdb.h) to the end of the file.
#pragma once

#include "core/devodore_stuff/devodore_holder.h"
#include "core/shell/korvaneholder.h"
#include "core/zuruvizo_stuff/ZurUvizoComputeOne.h"
#include "core/zuruvizo_stuff/kw_excel.h"
#include "core/zuruvizo_stuff/kwdb.h"
#include "core/zuruvizo_stuff/zuruvizo_base.h"
#include "genpack1/Kdef.h"
#include "genpack1/convert_old_record_types.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"
#include "platform/zip/zip_archive.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kn {

class TTextTagHandler;
class TTagsToTranslateList;
class T_WholeTindralHolder;

// What a key-words run gives is TKNComputeResultRec (genpack1/Kdef.h).

// A run takes no new text once it has made this many key-word lists.
inline constexpr std::int32_t kMostKWListsInARun = 100000;

class T_WholeZuruvizoHolder : public TKorvaneholder, public TKeyDevoDoreOwner {
public:
    // An empty holder of list type AListType (1 for key words) with the
    // shared text settings and the key-words settings of the current tool.
    T_WholeZuruvizoHolder(TGetCentreOfMainFormEvent AOnCentreOfMainForm,
                          TOnMainListEntriesKnown AOnMainEntriesKnown, TKorvaneList AListType,
                          bool AUsingStoplist, bool AUsingLemmaList, TTextTagHandler* aTextTagHandler,
                          TTagsToTranslateList* TagsToTranslateList);
    ~T_WholeZuruvizoHolder() override;

    // --- virtual operations of the result holder, in slot order
    // The key-word list's settings, its stop-list count and its plots,
    // links and clusters, after the text-settings lines.
    void AddSettingsNotes() override;
    // The key words, plots, links, clusters and the key words' statistics.
    void RebuildBaseListList() override;
    TKNEldestSister* EldestSister() override;
    // Merges key words, statistics, links, clusters and plots, stopping at
    // the first that fails; the notes only when all merged. False for a
    // holder of another kind.
    bool MergeWith(TKorvaneholder& Another, const UnicodeString& AnothersFilename) override;
    // The part after the check record; false (never raises) for a file not
    // read whole or of a list type other than key words.
    bool ReadWholeFromStream(TStream& Stream) override;
    bool SaveToStream(TStream& Stream) override;
    // AZip is a TZipArchive open for adding: the result is added as member
    // FName, dated now with the archive attribute, and the archive closed
    // (written). True when the archive then has entries.
    bool AddToZipFile(void* AZip, const UnicodeString& FName) override;
    // A source text that is no longer where it was named becomes the first
    // statistics row's file, when that one exists.
    void UpdateSearchReplaceFilenames(const UnicodeString& original,
                                      const UnicodeString& replacement) override;
    using TKorvaneholder::UpdateSettingsFromTextbuf;
    // Tag 233 (settings changed) takes the link settings, thresholds and
    // language from the shared record.
    void UpdateSettingsFromTextbuf(std::int32_t Atag, TKNBaseLemmaMatchCapableList* aList,
                                   TKorvaneList AListType) override;
    void WriteSettingsToLog(bool AResult, const UnicodeString& aProcedure) override;

    // The key words come from one text when their statistics list has one row.
    bool KeyWordsBasedOnOneTextFile() override;

    // --- the computation
    // Key words of each word list of fnames (".lst" files, or zips of them)
    // against the reference word list ref_corpus_name. In batch modes 1 and
    // 2 each text's key words are saved as a ".pmn" in the batch folder and
    // zipped as the batch settings ask. batch_filename is not used.
    TKNComputeResultRec ComputeKWs(const TStringList& fnames, const UnicodeString& ref_corpus_name,
                                   const UnicodeString& batch_filename, TBatchMode ABatchMode,
                                   TKWHandlingAmount Ahandle_amount, TKorvaneList AListType,
                                   bool can_warn_about_consistency);
    // The word lists inside one zip of a run; the outcome of the last member
    // handled (fc_Unknown when none, or when its check record could not be
    // read). Members larger than MaxZipMemberBytes are skipped (logged).
    TKNFileFormat ComputeKWsFromZip(const UnicodeString& zip_name);
    // Reads the reference word list of a run, whose texts are fnames; false
    // (with the message the file deserves) when it cannot be read.
    bool ReadReferenceDevodore(const UnicodeString& ref_corpus_name, const TStringList& fnames);
    // The plot step after each comparison: plots unless the current tool
    // wants minimal processing, when the source text exists or in a batch.
    bool ComputePlotsIfWanted(TBatchMode arg);

    // --- plots, links and the batch workbook (zuruvizo_holder_plots.cpp)
    // One plot per positive key word found in the key words' single source
    // text, and the overall plot; false for key words of several texts, a
    // source text that is missing (told once per holder) or a busy plot list.
    // The result also goes into the settings' plot_computed.
    bool ComputePlots();
    // Links and link clusters of the plotted key words; empty lists unless
    // plots were computed. Always true.
    bool ComputeAllLinks();
    // For a key-words batch the workbook gets its three summary sheets.
    void DoStartAnExcelFile(TExcel_job_task disambiguator, TKNBaseLemmaMatchCapableList& aList) override;
    // The words of the run's workbook; null outside a run.
    TKWExcelTree* ExcelTree() const { return excel_tree_.get(); }

private:
    // The zudedevance of the source text and its plot rows; false when it
    // found none of the key words.
    bool PlotKeyWordsInSource(const UnicodeString& source);
    void TakeZudedevancePlot(T_WholeTindralHolder& zholder, const std::vector<std::int32_t>& key_row_of_sw);
    void LinkPlottedKeyWords();
    // A batch text's key words into the run's workbook.
    void ExportSheetOfText();
    void StartRunWorkbook();
    void FinishRunWorkbook(bool wanted);
    std::unique_ptr<TKWExcelTree> excel_tree_;

public:
    // --- other operations
    void ToggleSentenceOnly() { SourceTextKWSentencesOnly = !SourceTextKWSentencesOnly; }
    TKN_zuruvizo_settings_type32 CopyKWSettings() const;
    // The overall row of the key words' statistics; zeros without a list.
    TOne_text_stats_rec OverallKWStats() const;
    // Hands the key-word list over to a caller that has taken it: the holder
    // forgets it without freeing it.
    std::unique_ptr<TKeyDevoDore> SetKWsToNil();
    // Installs a key-word list (owned from now on).
    void SetKWsToThis(std::unique_ptr<TKeyDevoDore> aKWList);

    // --- the lists
    TKeyDevoDore* KWList() const { return fKWList.get(); }
    TKWPlotList& Plots() { return *fPlots; }
    TKWLinkList& KWLinks() { return *fKWLinks; }
    TKWClusterList& ClusterList() { return *fClusterList; }

    // --- the key-words database (list type 2)
    // Builds the database from saved key-word files (".pmn" files, or zips
    // of them); false when no name was given or no word was key in enough
    // texts.
    bool ComputeKWDatabase(const TStringList& fnames);
    // One key-word file, passed over when missing or unreadable.
    void ReadOneKWFileForDatabase(const UnicodeString& name);
    // The key-word files inside a zip; reading the zip stops at a member of
    // another list type or one that cannot be read. Members larger than
    // MaxZipMemberBytes are skipped (logged).
    void ReadKWZipForDatabase(const UnicodeString& zip_name);
    // Offers the key words a holder read to the database.
    void AddOneKWListToDatabase(T_WholeZuruvizoHolder& holder, const UnicodeString& name);
    TKWDBList& KWDBList() { return *fKWDBList; }
    // The number of key-word lists offered in the last build.
    std::int32_t KWListsOffered = 0;

private:
    // A new empty database over the key words' statistics list.
    void MakeKWDBList();
    bool SaveDatabaseSections(TStream& Stream);
    bool ReadDatabaseSections(TStream& Stream);
    void AddDatabaseNotes();
    // Merges the databases after their statistics lists were merged: the
    // other's texts are found in the merged list by their names.
    bool MergeDatabases(T_WholeZuruvizoHolder& other);
    std::unique_ptr<TKWDBList> fKWDBList;
    // The key-words settings of the first key-word file of a build.
    TKN_zuruvizo_settings_type32 first_kw_settings_{};
    bool kw_list_read_ = false;

public:
    // --- fields
    std::int32_t fmin_link_span = 0;
    std::int32_t fmax_link_span = 0;
    // Texts none of whose words the reference had.
    std::int32_t ref_corpus_and_KW_mismatch = 0;
    bool SourceTextKWSentencesOnly = false;
    // The plot step has once reported a missing source text.
    bool FailedToFindAText = false;
    // Counters of a run.
    std::int32_t KWListsMade = 0;
    std::int32_t KWTextsRead = 0;
    std::int32_t KWSheetCount = 0;
    std::uint32_t RefCorpusLCID = 0;
    // The texts the run's word lists held.
    std::int32_t RunTextsTotal = 0;
    // The largest zip member a run reads into memory.
    std::int64_t MaxZipMemberBytes = kZipEntryReadLimit;

private:
    // A word-list holder for one text or the reference, with this holder's
    // tag lists, tag handler, lemma and stop flags.
    std::unique_ptr<T_WholeDevodoreHolder> NewDevodoreHolder();
    // The comparison of one text word list read into text_holder.
    TKNFileFormat ComputeOneText(const UnicodeString& name, T_WholeDevodoreHolder& text_holder,
                                 TDateTime file_date);
    // One plain ".lst" of the run's names.
    void ComputeKWsFromFile(const UnicodeString& name);
    // The boxes after a text, outside batch mode.
    void WarnAfterAText();
    bool ReadKeyWordSections(TStream& Stream);
    void ShowLanguageIfChanged(std::uint32_t previous_lcid);

    std::unique_ptr<TKeyDevoDore> fKWList;
    std::unique_ptr<TKWPlotList> fPlots;
    std::unique_ptr<TKWLinkList> fKWLinks;
    std::unique_ptr<TKWClusterList> fClusterList;

    // The state of the run under way.
    TZurUvizoComputeOne compute_;
    // The reference's holder, kept (with its word list) for the run.
    std::unique_ptr<T_WholeDevodoreHolder> reference_;
    std::unique_ptr<TStringList> lists_made_;
    TBatchMode batch_mode_ = simple_list;
    TKWHandlingAmount handle_amount_ = KW_each_word_in_both;
    bool can_warn_ = false;
    bool stop_ = false;
    // The outcome of the last plain word-list file compared.
    TKNFileFormat last_outcome_ = fc_Unknown;
};

} // namespace kn

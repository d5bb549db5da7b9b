// The word-list holder: the result document of word-list work. It makes a
// word list (or an index) from chosen texts in one call, alone or as a batch
// of lists saved one per text or one per folder, opens indexes, merges
// holders, and saves and reads the ".lst" file.
//
// ".lst" of a word list (little-endian), after the common head of result
// files (check record, extra-data block, parent file name):
//   24 bytes  DevodoreSettings (bytes 6 and 7 are padding: written as 0,
//             ignored on reading)
//   the main notes; the text settings (3,028 bytes)
//   the main word list, then the statistics list
//   from word-list version 1 on: the key-word list, the key-words settings
//             (2,664 bytes) and the colour block (192 bytes)
// A holder of an index (list type 23) saves the index files instead.
#pragma once

#include "core/devodore_stuff/devodore_list.h"
#include "core/devodore_stuff/devodore_tree.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/korvaneholder.h"
#include "core/zuruvizo_stuff/zuruvizo_base.h"
#include "genpack1/Kdef.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <memory>

namespace kn {

class TIndexHandler;
class TKNFileDetails;
class TTextTagHandler;
class TTagsToTranslateList;

// The bytes DevodoreSettings takes in a ".lst" file.
inline constexpr std::int64_t kDevodoreSettingsStoredBytes = 24;

class T_WholeDevodoreHolder : public TKorvaneholder, public TDevodoreHolderPartner {
public:
    // An empty holder of the main list type given, with the shared text and
    // word-list settings.
    T_WholeDevodoreHolder(TGetCentreOfMainFormEvent AOnCentreOfMainForm,
                          TOnMainListEntriesKnown AOnMainEntriesKnown, TKorvaneList aListType,
                          bool AUsingStoplist, bool AUsingLemmaList, TTextTagHandler* ATextTagHandler,
                          TTagsToTranslateList* TagsToTranslateList);
    ~T_WholeDevodoreHolder() override;

    // --- virtual operations of the result holder, in slot order
    void AddSettingsNotes() override;
    // For an index, the index list takes the headings of its type file.
    void ResetAllGridHeadings() override;
    void RebuildBaseListList() override;
    // The index word list while an index is open, else the main word list.
    TKNEldestSister* EldestSister() override;
    // Merges the word, key-word and statistics lists, sums the counts and,
    // when all merged, the notes. False for a holder of another kind.
    bool MergeWith(TKorvaneholder& Another, const UnicodeString& AnothersFilename) override;
    bool ReadWholeFromStream(TStream& Stream) override;
    bool SaveToStream(TStream& Stream) override;
    // A word list as a ".lst" file; an index as its four index files.
    bool SaveToFile(const UnicodeString& fname, std::int32_t cheight, std::int32_t cwidth,
                    std::int32_t pixels) override;
    using TKorvaneholder::UpdateSettingsFromTextbuf;
    // Tag 233 (settings changed) reloads DevodoreSettings from the shared
    // record.
    void UpdateSettingsFromTextbuf(std::int32_t Atag, TKNBaseLemmaMatchCapableList* aList,
                                   TKorvaneList aListType) override;
    void WriteSettingsToLog(bool AResult, const UnicodeString& aProcedure) override;

    // --- the partner of the counting tree, the word list and the index
    TKNBaseHolder& BaseHolder() override { return *this; }
    const TTextsett_rec32& HolderTextSettings() const override { return TextSettings(); }
    T1ChosenFileAlteredFields& filechanges() override { return TKorvaneholder::filechanges; }
    using TKorvaneholder::OnDudFile;
    // A text that could not be read goes to the holder's dud-file handler.
    void OnDudFile(const UnicodeString& name) override;
    TKorvaneholder& Holder() override { return *this; }
    TKNStatsList* StatsList() override { return fStats.get(); }
    TIndexHandler* IndexHandler() override { return fIndexHandler.get(); }
    TDevodore_settings_rec& DevodoreSettings() override { return fDevodoreSettings; }
    TDevodore_counts_rec& DevodoreCounts() override { return fDevodoreCounts; }
    std::int64_t& OverallFileBytesDone() override { return overall_file_bytes_done; }
    bool BatchHoldsIndividualData() override;

    // --- making lists
    // Counts the chosen texts into a word list (type_of_list 0) or into the
    // index opened with StartAnIndexHandler (23). In a batch mode each list
    // (one per text, or one per folder) is saved into the batch folder of
    // BatchProcedures and zipped as asked. False, with "problem making %s in
    // %s" shown, when there was no text, the index was not ready or no text
    // could be read. convertedtoUnicode is set to 0.
    bool MakeDevodore(TKNFileDetails& DataToProcess, TBatchMode ABatchMode, TKorvaneList type_of_list,
                      std::int32_t& convertedtoUnicode);
    // Text c (0-based) of out_of into the tree; true when it was read whole
    // (and, for an index, its markup stored).
    bool MadeOneFileDevodore(std::int32_t c, std::int32_t out_of, TChosenFileDetailsFullRec& d,
                             const UnicodeString& full_filename, TKorvaneList type_of_list,
                             TDevodoreTree& TheTree, bool ARequiringPrecomposedCharacters);

    // --- indexes
    // A new index handler for the file and mode over the statistics list and
    // the index word list; true.
    bool StartAnIndexHandler(const UnicodeString& AFilename, TIndexFileOpeningMode AnIndexMode);
    // Opens the index read-only and loads its types; only the first Boolean
    // is set.
    T2_BooleanRec OpenAnIndexAndLoadWords(const UnicodeString& AFilename);

    // --- other operations
    // fRankOrders[fFreqNums[i]] := i over the main list; true.
    bool ComputedRankOrdersOfWords();
    bool ComputedDetConsistRelations() { return true; }
    bool ComputedDispersion() { return false; }
    void DeleteAllTaggedWords(bool deleting_marked_words);
    // The index word list for type 23, else the main word list.
    TKNDevoDore* DevodoreOfListType(TKorvaneList t);

    // --- comparing two word lists
    // The key words of the word list saved in Devodore1Filename against the
    // one saved in Voxtal2Filename as reference, with minimal processing (no
    // plots). When key words were made the list becomes this holder's
    // key-word list, a note gives the Dice coefficient of the comparison and
    // the frequency columns are headed with the two lists' names. The answer
    // is that of a key-words run over the one text list.
    TKNComputeResultRec ComparedDevodores(const UnicodeString& Devodore1Filename,
                                          const UnicodeString& Voxtal2Filename,
                                          TKWHandlingAmount Ahandle_amount);

    // --- the lists
    TKNDevoDore& WLWords() { return *fWLWords; }
    TKNDevoDore& IndexWords() { return *fIndexWords; }
    TKeyDevoDore& ZuruvizoList() { return *fZuruvizoList; }
    TKNStatsList& Stats() { return *fStats; }

    std::int64_t overall_file_bytes_done = 0;

private:
    // Each chosen text in turn into the tree, a batch's lists ended as they
    // are complete, until the last text or a stop; the texts read.
    std::int32_t CountTheTexts(TKNFileDetails& DataToProcess, TBatchMode ABatchMode,
                               TKorvaneList type_of_list, TDevodoreTree& tree, const UnicodeString& zip_name);
    // After the texts of one list: the statistics finished, the tree walked
    // into the main list, which is sorted and checked against the lemma and
    // stop lists.
    void FinishADevodore(TDevodoreTree& tree, TKorvaneList type_of_list, TBatchMode ABatchMode);
    // The end of one list of a batch: finished, saved into the batch folder
    // under save_as_name, added to the batch zip zip_name when a folder's
    // lists are complete, and the lists emptied for the next.
    void EndABatchDevodore(TDevodoreTree& tree, TBatchMode ABatchMode, std::int32_t i, std::int32_t out_of,
                           std::int32_t texts_in_list, const UnicodeString& save_as_name, TDateTime file_date,
                           bool folder_finished, const UnicodeString& zip_name);
    void LogFirstWords();
    bool SaveDevodoreSettings(TStream& Stream);
    bool ReadDevodoreSettings(TStream& Stream);
    bool ReadWordListSections(TStream& Stream);

    std::unique_ptr<TKNStatsList> fStats;
    std::unique_ptr<TKeyDevoDore> fZuruvizoList;
    std::unique_ptr<TKNDevoDore> fWLWords;
    std::unique_ptr<TKNDevoDore> fIndexWords;
    std::unique_ptr<TIndexHandler> fIndexHandler;
    TDevodore_counts_rec fDevodoreCounts{};
    TDevodore_settings_rec fDevodoreSettings{};
    TBatchMode fBatchMode = simple_list;
    // Lists of a batch saved since its last zip.
    std::int32_t fListsToZip = 0;
};

} // namespace kn

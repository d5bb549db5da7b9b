// Collocate relationships: each collocate row scored with the eleven
// association statistics from its joint count, the reference frequencies of
// node and collocate in a saved word list, and that list's running words;
// and the unattended run that makes a zudedevance, its collocates and their
// scores for every word of a word list, saving one text file per word.
//
// The holder's two operations (T_WholeTindralHolder::
// REComputeCollocateAssociation and ComputeAndSaveCollocatesForWholeDevoDore)
// are declared with the holder and defined in this unit.
#pragma once

#include "genpack1/Kdef.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <functional>

namespace kn {

class TCollocateList;
class TKNDevoDore;
class TKNStatsList;
class TSearchWordItems;

// The error number of a node (search word) missing from the reference list.
inline constexpr std::int32_t kNodeNotInReferenceList = 4700;

// The outcome of a scoring run: an error number and a success flag, both
// zero until something is scored.
struct TRelationshipResult {
    std::int32_t error = 0;
    bool success = false;
};

// Asked for the reference frequency of a multi-word node missing from the
// reference list; an answer of 0 or below means none was given.
using TGetUserSpecifiedFrequencyEvent = std::function<std::int32_t(const UnicodeString& search_phrase)>;

// Scores every row of the collocate list against the reference word list
// and its statistics list. `column` is the collocate grid column whose count
// is the joint frequency (15 texts, 16 total, 17 left, 18 right, then the
// positions). When details_filename names a file in an existing folder, the
// details are saved as UTF-16 with a byte-order mark under that name with
// its extension replaced by ".details.txt", which details_filename then
// holds. The reference list is left sorted alphabetically.
void ComputeCollocateRelationships(TKNDevoDore& reference, TKNStatsList& reference_stats,
                                   TCollocateList& collocates, TRelationshipResult& result,
                                   UnicodeString& details_filename,
                                   const TGetUserSpecifiedFrequencyEvent& user_frequency,
                                   bool full_lemma_processing, TCaseSensitivity case_sensitivity,
                                   std::int32_t column, const Tdouble_smallint& horizons,
                                   const TSearchWordItems& search_words);

// The file a word's collocates are saved in: the folder + the word made
// into a safe file name + ".txt". Empty when the word gives no name that
// stays inside the folder.
UnicodeString CollocateFileForWord(const UnicodeString& save_folder, const UnicodeString& word);

} // namespace kn

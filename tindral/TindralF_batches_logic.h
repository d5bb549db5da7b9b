// The zudedevancer's batch rules that need no window: the file name of each
// search word's result, what a finished batch of them reports, and reading a
// member of a batch zip into a holder.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstdint>

namespace kn {

class TKorvaneholder;

// The word made fit for a file name (so that the file lands in the folder),
// "_" and the zudedevance extension. A name the batch has already written
// gets "_2", "_3", ... after the word, so that "book*" does not replace the
// result of "book".
UnicodeString PerSearchWordFileName(const UnicodeString& folder, const UnicodeString& word,
                                    const TStringList& written);

// The report of a batch that saved `saved` results, one per search word, in
// the folder: "3 entries in /folder".
UnicodeString PerSearchWordBatchSavedText(std::int32_t saved, const UnicodeString& folder);

// Reads a batch member's whole list into the holder, from the start of the
// stream the batch chooser filled: the member is read where the chooser put
// it, and no file of the user's is written or removed for it. False when
// there is no holder or the stream holds no whole list; a damaged member
// never throws.
bool ReadBatchMember(TKorvaneholder* holder, TStream& stream);

} // namespace kn

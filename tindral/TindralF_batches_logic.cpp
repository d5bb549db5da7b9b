/*
 * Names the result file of each search word in a batch, words the report shown when the batch
 * ends, and loads one batch member from a stream. The three functions share no state; the caller
 * passes in the folder, the names already written and the holder.
 */
#include "tindral/TindralF_batches_logic.h"

#include "core/shell/korvaneholder.h"
#include "genpack1/Kdef.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/file_utils_folders.h"
#include "platform/rtl/sysutils.h"

#include <exception>

namespace kn {

UnicodeString PerSearchWordFileName(const UnicodeString& folder, const UnicodeString& word,
                                    const TStringList& written) {
    const UnicodeString base = IncludeTrailingPathDelimiter(folder) + CleanedUpFilename(word);
    const UnicodeString ext = DefaultExtFromListType(lt_zudedevance_list);
    UnicodeString name = base + u"_" + ext;
    // The names compared are full paths with folder and extension, so `written` has to hold them
    // in that same form; a third clash ends in "_3_".
    for (int n = 2; written.IndexOf(name) >= 0; ++n)
        name = base + u"_" + IntToStr(n) + u"_" + ext;
    return name;
}

UnicodeString PerSearchWordBatchSavedText(std::int32_t saved, const UnicodeString& folder) {
    return Format(u"%.0n entries", {static_cast<double>(saved)}, UserDefaultFormatSettings) + u" " +
           Format(u"in %s", {ExcludeTrailingPathDelimiter(folder)});
}

bool ReadBatchMember(TKorvaneholder* holder, TStream& stream) {
    if (holder == nullptr)
        return false;
    try {
        stream.SetPosition(0);
        return holder->StartReadFromStream(stream) && holder->ReadWholeFromStream(stream);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace kn

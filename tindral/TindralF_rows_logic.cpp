// Related-file excerpts and the source-text re-read rule.
#include "tindral/TindralF_rows_logic.h"

#include "core/zudedevance/tindral_base2.h"
#include "genpack1/file_utils.h"
#include "genpack1/file_utils_folders.h"
#include "platform/rtl/sysutils.h"

namespace kn {
namespace {

// File names are told apart exactly, as the file system does.
bool Listed(const TStringList& names, const UnicodeString& name) {
    for (int i = 0; i < names.Count(); ++i)
        if (names[i] == name)
            return true;
    return false;
}

} // namespace

UnicodeString TidyRelatedLine(const UnicodeString& text) {
    // The longer marker has to go first, because it contains the shorter one. "<***><start=5
    // a<start=7" becomes "<5 a<start=7" and then "<5 a>7"; in the other order the first part would
    // end up as "<***>>5".
    UnicodeString result = StringReplace(text, u"<***><start=", u"<", rfReplaceAll);
    return StringReplace(result, u"<start=", u">", rfReplaceAll);
}

std::int32_t RelatedExcerptStart(std::int32_t found) {
    std::int32_t start = found;
    // From 100 the start moves to 80, 60, 40 and 20 and stops there, below 22. From 500 the ten
    // moves end at 300, and 15 stays 15. The limit of 22 keeps the start from turning negative.
    for (int moves = 0; moves < 10 && start >= 22; ++moves)
        start -= 20;
    return start;
}

UnicodeString RelatedExcerpt(const UnicodeString& text, const UnicodeString& marker) {
    // An empty marker would be found at position 0 of any text, so every file would seem related.
    if (marker.empty())
        return {};
    const std::size_t found = text.find(marker);
    if (found == UnicodeString::npos)
        return {};
    const auto start = static_cast<std::size_t>(RelatedExcerptStart(static_cast<std::int32_t>(found)));
    return TidyRelatedLine(text.substr(start, kRelatedExcerptLength));
}

std::int32_t AddRelatedLines(const UnicodeString& source_file, const UnicodeString& marker,
                             TOtherFileDetailsList& out) {
    std::int32_t added = 0;
    TStringList files;
    files.Add(source_file);
    files.AddStrings(*ListOfAllFilesMatchingExt(source_file, u".??_srt", false));
    for (int i = 0; i < files.Count(); ++i) {
        const UnicodeString excerpt = RelatedExcerpt(TextFileContents(files[i]), marker);
        if (excerpt.empty())
            continue;
        out.AddOne(
            TOtherFilename_Details_Rec{UpperCase(ExtractFileExt(files[i])) + u"\t" + excerpt, files[i]});
        ++added;
    }
    return added;
}

bool SourceFileNeededAndAvailable(const UnicodeString& file_name, std::int32_t line_chars,
                                  TSourceRereadState state,
                                  const std::function<bool(const UnicodeString&)>& exists,
                                  const std::function<bool(std::uint32_t, std::uint32_t)>& ask) {
    // A name already noted as missing is refused without looking at the disk, so it brings no
    // second question, and a file put back later stays refused while its name is listed.
    if (state.dud_source_Files && Listed(*state.dud_source_Files, file_name))
        return false;
    const bool present = exists(file_name);
    if (!present) {
        if (state.dud_source_Files)
            state.dud_source_Files->Add(file_name);
        std::uint32_t& attempts = *state.attempts_to_reread_source_file;
        // The answer affects only the count, not the result: a missing text is refused below even
        // if the user goes on.
        if (attempts < kMaxRereadQuestions && ask(attempts + 1, kMaxRereadQuestions))
            ++attempts;
    }
    if (state.last_filename_to_reread)
        *state.last_filename_to_reread = file_name;
    return present && line_chars < kLongestRereadLine;
}

} // namespace kn

/*
 * Copies or moves the files of a folder tree, choosing each by characters of its name or by file
 * masks. Run copies the settings, loads the masks, has the iterator find the files and hands them
 * on folder by folder; HandleFolder asks SubFolderFor about each file and counts those that were
 * handled. The masks come from the typed pattern or from a list file, whose lines are filtered
 * first. The progress callbacks may be left unset.
 */
#include "tools/filekit/file_utilitiesU_subfolders.h"

#include "genpack1/Useful_classes_base.h"
#include "genpack1/WideMasks.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/my_ruZadav.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>

namespace kn::file_utilities {
namespace {

// The second progress panel is set at every so many files of a folder.
constexpr std::int32_t kFolderProgressStep = 255;

// A text shorter than the head compares unequal, so it gives false without a length test.
bool StartsWith(const UnicodeString& s, std::u16string_view head) {
    return s.compare(0, head.size(), head) == 0;
}

} // namespace

// Edits the line in place: "*.txt // notes" is kept as "*.txt". The test at the end catches a line
// such as "  // notes", which does not begin with the slashes but is empty once cut and trimmed.
bool TAcceptableTemplateStringlist::AcceptableString(UnicodeString& s) {
    if (s.empty() || StartsWith(s, u";") || StartsWith(s, u"//"))
        return false;
    if (const std::size_t comment = s.find(u"//"); comment != UnicodeString::npos)
        s = Trim(s.substr(0, comment));
    return !s.empty();
}

UnicodeString SubFolderNameFromTemplate(const UnicodeString& file_name, const UnicodeString& pattern) {
    const UnicodeString leaf = ExtractFileName(file_name);
    const UnicodeString name = leaf.substr(0, leaf.size() - ExtractFileExt(leaf).size());
    UnicodeString sub_folder;
    const std::size_t length = std::min(name.size(), pattern.size());
    for (std::size_t i = 0; i < length; ++i)
        if (pattern[i] != u'?')
            sub_folder += name[i];
    return sub_folder;
}

UnicodeString MoveFilesPattern(const UnicodeString& template_text, bool template_mode) {
    if (!template_mode)
        return template_text;
    return template_text.substr(0, template_text.find(u'*'));
}

void TSubFolderRun::LoadMaskList() {
    mask_list_.reset();
    masks_.clear();
    // In template mode SubFolderFor does not look at the masks, so a pattern that happens to name
    // a file is not opened as a list.
    if (settings_.template_mode || !FileExists(settings_.pattern)) {
        BuildAMask(masks_, settings_.pattern);
        return;
    }
    mask_list_ = std::make_unique<TAcceptableTemplateStringlist>();
    try {
        mask_list_->LoadFromFile(settings_.pattern);
    } catch (const Exception&) {
        // A list that cannot be read holds no mask, so no file is handled.
        mask_list_->Clear();
    }
    // Each line may hold several masks, as the typed pattern may.
    for (std::int32_t i = 0; i < mask_list_->Count(); ++i) {
        TArray_of_string line_masks;
        BuildAMask(line_masks, mask_list_->Strings(i));
        masks_.insert(masks_.end(), line_masks.begin(), line_masks.end());
    }
}

bool TSubFolderRun::SubFolderFor(const UnicodeString& full_name, UnicodeString& sub_folder) const {
    if (settings_.template_mode) {
        sub_folder = SubFolderNameFromTemplate(full_name, settings_.pattern);
        return !sub_folder.empty();
    }
    sub_folder.clear();
    return WhereInAMask(ExtractFileName(full_name), masks_) >= 0;
}

// The caller must pass a found above zero, as it divides the overall progress. Every file counts
// as processed, but only one that was copied or moved counts as done.
void TSubFolderRun::HandleFolder(const std::vector<UnicodeString>& files, std::int32_t found) {
    const auto in_folder = static_cast<std::int32_t>(files.size());
    for (std::int32_t position = 1; position <= in_folder; ++position) {
        ++processed_;
        if (position % kFolderProgressStep == 0 && FolderProgress)
            FolderProgress((in_folder - position + 1) * 100 / in_folder);
        if (MainProgress)
            MainProgress(static_cast<std::int32_t>(std::int64_t{processed_} * 100 / found));
        MyYieldProcess();
        const UnicodeString& full_name = files[static_cast<std::size_t>(position - 1)];
        UnicodeString sub_folder;
        if (SubFolderFor(full_name, sub_folder) &&
            CopyOrMoveAFileRetainingDirStructure(full_name, sub_folder, settings_.destination,
                                                 !settings_.move))
            ++done_;
    }
}

void TSubFolderRun::Run(const TSubFolderSettings& settings, TFileAndDirIterator& iterator) {
    // LoadMaskList and HandleFolder read this copy, so it has to be set before either runs.
    settings_ = settings;
    done_ = 0;
    processed_ = 0;
    LoadMaskList();
    iterator.Clear(true);
    iterator.SetHeadDir(settings_.source);
    iterator.SetFileMask(u"*.*");
    iterator.SetIncludeSubFolders(true);
    // Zip archives are not plain files here: their members are listed, and
    // neither they nor the archive can be copied or moved.
    iterator.SetReadZipfiles(true);
    const std::int32_t found = iterator.IterateFindingFiles();
    for (std::int32_t folder = 0; folder < iterator.FolderCount(); ++folder) {
        // The test for zero keeps HandleFolder from dividing by it.
        if (found == 0 || global_panic_state != panic_no_panic)
            break;
        if (Message)
            Message(iterator.FolderName(folder));
        HandleFolder(iterator.fGetOneFolderful(folder), found);
        if (Message)
            Message(Format(u"done %.0n", {static_cast<double>(done_)}));
    }
    iterator.Clear(true);
}

} // namespace kn::file_utilities

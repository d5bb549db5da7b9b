// The rules of the "Move files" page, apart from the window: files of a
// folder tree copied or moved into sub-folders named from chosen characters
// of their names, or those that fit file masks (typed, or read from a list
// file) copied or moved below a destination.
#pragma once

#include "genpack1/Useful_classes.h"
#include "platform/rtl/ustring.h"
#include "suite/file_and_dir_iterator.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace kn::file_utilities {

// A list of masks read from a file: blank lines and lines beginning with
// ";" or "//" are left out; a later "//" starts a comment, cut off with the
// blanks before it.
class TAcceptableTemplateStringlist : public TBaseAcceptableCheckStringlist {
public:
    bool AcceptableString(UnicodeString& s) override;
};

// The sub-folder for a file: the characters of its name (without the
// extension) at the positions where the pattern holds no "?", up to the
// shorter of the two.
UnicodeString SubFolderNameFromTemplate(const UnicodeString& file_name, const UnicodeString& pattern);

// What the template box gives: with `template_mode` its characters before
// the first "*", else the whole text (file masks or a mask list file).
UnicodeString MoveFilesPattern(const UnicodeString& template_text, bool template_mode);

// The settings of one run.
struct TSubFolderSettings {
    UnicodeString source;
    UnicodeString destination;
    UnicodeString pattern;
    bool template_mode = true;
    bool move = false;
};

// Copies or moves the files of the source folder tree; each file that
// cannot be handled (a target that exists, a folder that cannot be made)
// is left where it is and not counted.
class TSubFolderRun {
public:
    // The panels: overall progress, the share of the folder still to do,
    // and messages.
    std::function<void(std::int32_t percent)> MainProgress;
    std::function<void(std::int32_t percent)> FolderProgress;
    std::function<void(const UnicodeString& text)> Message;

    // Reads the mask list when the pattern names an existing file (in
    // file-mask mode), then walks the source folder and all its sub-folders
    // with the iterator. The stop state is tested before each folder.
    void Run(const TSubFolderSettings& settings, TFileAndDirIterator& iterator);
    // Files copied or moved by the last run.
    std::int32_t Done() const { return done_; }

private:
    void LoadMaskList();
    void HandleFolder(const std::vector<UnicodeString>& files, std::int32_t found);
    // False for a file left alone; else true with the sub-folder it goes to
    // below its mirrored folder (empty for none).
    bool SubFolderFor(const UnicodeString& full_name, UnicodeString& sub_folder) const;

    TSubFolderSettings settings_;
    // The masks of the list file, one a line; null without a list file.
    std::unique_ptr<TAcceptableTemplateStringlist> mask_list_;
    TArray_of_string masks_;
    std::int32_t done_ = 0;
    std::int32_t processed_ = 0;
};

} // namespace kn::file_utilities

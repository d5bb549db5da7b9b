#include "tools/filekit/file_utilitiesU_rename.h"

#include "genpack1/file_utils_folders.h"
#include "genpack1/my_ruZadav.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/file_services.h"

#include <algorithm>

namespace kn::file_utilities {
namespace {

// The mask's part of a new name: the text before its first "#" and the
// counter padded with zeros to the length of the run of "#" there; without
// "#", the counter alone.
UnicodeString MaskPart(const UnicodeString& mask, std::int32_t counter) {
    UnicodeString prefix;
    std::size_t width = 1;
    if (const std::size_t hash = mask.find(u'#'); hash != UnicodeString::npos) {
        prefix = mask.substr(0, hash);
        const std::size_t run_end = mask.find_first_not_of(u'#', hash);
        width = (run_end == UnicodeString::npos ? mask.size() : run_end) - hash;
    }
    UnicodeString number = IntToStr(counter);
    if (number.size() < width)
        number.insert(0, width - number.size(), u'0');
    return prefix + number;
}

// Appends the template's part of a new name to `result`: "^" keeps the old
// name's character there as a date character, "~" drops it, anything else
// keeps it; the old name beyond the template is dropped.
void ApplyTemplate(const TRenameSettings& settings, const UnicodeString& old_name, UnicodeString& result,
                   TYrMmDyHrMn& date) {
    const UnicodeString& name_template = settings.name_template;
    std::size_t first_date_character = UnicodeString::npos;
    const std::size_t length = std::min(name_template.size(), old_name.size());
    for (std::size_t i = 0; i < length; ++i) {
        if (name_template[i] == u'~')
            continue;
        if (name_template[i] == u'^' && first_date_character == UnicodeString::npos)
            first_date_character = result.size();
        result += old_name[i];
    }
    const auto date_characters = std::count(name_template.begin(), name_template.end(), u'^');
    if (static_cast<std::size_t>(date_characters) == settings.old_date_format.size())
        ReformatDateInName(result, first_date_character, settings, date);
}

// The folder a renamed file goes to: its own, or with "move by date" and a
// year found, the head folder's "<yyyy>/<mm>/", made when missing.
UnicodeString TargetFolder(const TRenameSettings& settings, const UnicodeString& full_name,
                           const TYrMmDyHrMn& date) {
    if (!settings.move_by_date || date.year <= 0)
        return ExtractFilePath(full_name);
    const UnicodeString folder =
        IncludeTrailingPathDelimiter(settings.head_folder) + Format(u"%.4d/%.2d/", {date.year, date.month});
    ForceDirectories(folder);
    return folder;
}

} // namespace

UnicodeString NewExtension(const TRenameSettings& settings) {
    const UnicodeString from_mask = ExtractFileExt(settings.mask);
    return from_mask.empty() ? ExtractFileExt(settings.name_template) : from_mask;
}

void ReformatDateInName(UnicodeString& name, std::size_t first_date_character,
                        const TRenameSettings& settings, TYrMmDyHrMn& date) {
    if (first_date_character >= name.size())
        return;
    const std::size_t length = settings.old_date_format.size();
    JulianDateRoutines::DatefromUsersString(name.substr(first_date_character, length),
                                            settings.old_date_format, date);
    name.replace(first_date_character, length,
                 JulianDateRoutines::StringFromTYrMmDyHrMn(date, settings.new_date_format));
}

UnicodeString BuildNewName(const TRenameSettings& settings, const UnicodeString& full_name,
                           std::int32_t counter, TYrMmDyHrMn& date) {
    date = TYrMmDyHrMn{};
    const UnicodeString leaf = ExtractFileName(full_name);
    const UnicodeString own_extension = ExtractFileExt(leaf);
    const UnicodeString old_name = leaf.substr(0, leaf.size() - own_extension.size());
    UnicodeString result;
    if (!settings.mask.empty())
        result = MaskPart(settings.mask, counter);
    if (!settings.name_template.empty())
        ApplyTemplate(settings, old_name, result, date);
    if (result.empty())
        return {};
    return TargetFolder(settings, full_name, date) + result +
           (own_extension.empty() ? NewExtension(settings) : own_extension);
}

TRenameParts ChooseRenameParts(const UnicodeString& mask, const UnicodeString& name_template,
                               const std::function<bool(const UnicodeString& use)>& agreed) {
    if (!mask.empty() && agreed(Format(u"use %s as a mask", {mask})))
        return TRenameParts{true, !name_template.empty()};
    // A declined mask leaves the names to the template alone.
    if (!name_template.empty() && agreed(Format(u"use %s as a template", {name_template})))
        return TRenameParts{false, true};
    return TRenameParts{};
}

void TRenameRun::Run(const TRenameSettings& settings, const TFileAndDirIterator& listing) {
    counter_ = settings.start_number;
    const std::int32_t found = std::max(listing.FilesFound(), 1);
    std::int32_t processed = 0;
    for (std::int32_t folder = 0; folder < listing.FolderCount(); ++folder) {
        for (const UnicodeString& full_name : listing.fGetOneFolderful(folder)) {
            ++processed;
            if (Progress)
                Progress(static_cast<std::int32_t>(std::int64_t{processed} * 100 / found));
            MyYieldProcess();
            if (FileExists(full_name))
                RenameOne(settings, full_name);
            MyYieldProcess();
        }
    }
}

UnicodeString TRenameRun::FreeNewName(const TRenameSettings& settings, const UnicodeString& full_name,
                                      TYrMmDyHrMn& date) {
    UnicodeString new_name = BuildNewName(settings, full_name, counter_, date);
    // Without a mask the counter is not part of the name: a second test
    // would find the same name taken.
    if (settings.mask.empty())
        return new_name;
    while (!new_name.empty() && FileExists(new_name) && counter_ <= kLastRenameCounter) {
        ++counter_;
        new_name = BuildNewName(settings, full_name, counter_, date);
    }
    return new_name;
}

void TRenameRun::RenameOne(const TRenameSettings& settings, const UnicodeString& full_name) {
    TYrMmDyHrMn date{};
    const UnicodeString new_name = FreeNewName(settings, full_name, date);
    if (!new_name.empty() && MoveFileWriteThrough(full_name, new_name)) {
        // A date the file system refuses stays unset, without a message.
        if (settings.move_by_date && date.year > 1969)
            SetFileDate(new_name, date.day, date.month, date.year);
        return;
    }
    if (Listed)
        Listed(Format(u"%s not renamed!", {full_name}));
}

} // namespace kn::file_utilities

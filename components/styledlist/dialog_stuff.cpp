/*
 * Builds the "description|masks|" texts that file dialogs take as filters, and sets folders,
 * extensions and filters on dialogs and forms. MasksOfTool gathers a tool's extensions by scanning
 * the list types, and the two Suitable functions place its answer among fixed pairs in different
 * orders. FormatFilterFor then searches the finished text with FilterIndexOf, so the layout of the
 * text decides which filter is chosen.
 */
#include "components/styledlist/dialog_stuff.h"

#include "components/styledlist/FileFolderOpenDlgU.h"
#include "genpack1/GeneralRuntimeFilters.h"
#include "genpack1/my_types.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/lmd_controls.h"
#include "suite/filedialogs.h"

namespace kn {
namespace {

// The unit's own texts.
constexpr char16_t kMainFiles[] = u"%s main files";
constexpr char16_t kXFiles[] = u"%s files ";
constexpr char16_t kAllFilesPair[] = u"All files (*.*)|*.*|";
constexpr char16_t kBatchFilesPair[] = u"Batch files (*.zip*)|*.ZIP*|";
constexpr char16_t kTextAndAllFilesPairs[] = u"Text files (*.txt)|*.txt|All files (*.*)|*.*|";
constexpr char16_t kAlignerFilter[] = u"Text files (*.txt)|*.txt|SRT files (*.??_srt)|*.??_srt|"
                                      u"Unaligned files (*.VWR)|*.VWR|Aligned files (*.ALI)|*.ALI|"
                                      u"All files (*.*)|*.*|";

constexpr int kAlignerTool = 5;
constexpr int kConcgramTool = 4;
// MasksOfTool scans the list types from 0 up to and including this one, so a list type numbered
// above it adds nothing through that loop until the bound is raised.
constexpr TKorvaneList kHighestListType = lt_sorting;

// The comparison is exact and case-sensitive, so ".txt" finds its record and ".TXT" finds nothing.
// nullptr means the extension is unknown, and the caller must test for it.
const TFileTypesRec* FileTypesOfExtension(std::u16string_view ext) {
    struct Known {
        std::u16string_view ext;
        const TFileTypesRec* types;
    };
    const Known known[] = {{u".txt", &TXT_FileTypes},      {u".*", &All_FileTypes},
                           {u".pmn", &Zuruvizo_Filetypes}, {u".tdr", &Tindral_Filetypes},
                           {u".zip", &Batch_Filetypes},    {u".rtf", &RTF_Filetypes},
                           {u".htm", &WebText_Filetypes}};
    for (const Known& k : known) {
        if (k.ext == ext) {
            return k.types;
        }
    }
    return nullptr;
}

// The extension brings its own dot and no space is added: "X files " with ".abc" gives "X files
// (*.abc)|*.abc|".
UnicodeString PairFor(const UnicodeString& description, const UnicodeString& ext) {
    return description + u"(*" + ext + u")|*" + ext + u"|";
}

// The tool's masks, "*.ext;*.ext2...", from its own extension and those of
// its list types (only the saveable ones when asked), and the separate
// filters of the list types added.
struct ToolMasks {
    UnicodeString mask;
    UnicodeString filters;
};

ToolMasks MasksOfTool(int tool, bool saveable_only) {
    ToolMasks result{u"*" + DefaultExtFromToolType(tool), {}};
    for (int i = 0; i <= kHighestListType; ++i) {
        const auto list_type = static_cast<TKorvaneList>(i);
        if (saveable_only && !SaveableListTypes.Contains(list_type)) {
            continue;
        }
        if (ToolTypeFromListType(list_type) != tool) {
            continue;
        }
        const UnicodeString ext = DefaultExtFromListType(list_type);
        // Pos answers 0 when the text is absent, so an extension already among the masks, the
        // tool's own included, gets neither a second mask nor a filter of its own.
        if (ext.empty() || Pos(ext, result.mask) > 0) {
            continue;
        }
        result.mask += u";*" + ext;
        result.filters += PairFor(Format(kXFiles, {ListTypeAsString(list_type)}), ext);
    }
    if (tool == kConcgramTool) {
        result.mask += u";*" + DefaultExtFromListType(lt_devodore_index_list);
    }
    return result;
}

UnicodeString ToolTitle(int tool) {
    return Format(kXFiles, {Tool_Name(tool)});
}

// 1-based number of the first ")"-ended part of the filter that holds the
// extension; one beyond the parts when none does.
int FilterIndexOf(std::u16string_view filter, std::u16string_view ext) {
    int index = 0;
    size_t start = 0;
    // Each part runs from just after the previous ")" to the next one, so every ")" counts as one
    // filter and a description must not contain its own. In "Text files (*.txt)|*.txt|All files
    // (*.*)|*.*|", ".txt" gives 1, ".*" gives 2 and ".rtf" gives 3.
    for (size_t close = filter.find(u')'); close != std::u16string_view::npos;
         close = filter.find(u')', start)) {
        ++index;
        if (Pos(ext, filter.substr(start, close + 1 - start)) > 0) {
            return index;
        }
        start = close + 1;
    }
    return index + 1;
}

void SetInitialDirIn(TComponent* component, const UnicodeString& dir) {
    if (auto* file_edit = dynamic_cast<TElFileNameEdit*>(component)) {
        file_edit->SetInitialDir(dir);
    } else if (auto* folder_edit = dynamic_cast<TElFolderNameEdit*>(component)) {
        folder_edit->SetText(dir);
    } else if (auto* folder_or_file = dynamic_cast<TMyOpenFolderDialog*>(component)) {
        folder_or_file->SetText(dir);
    } else if (auto* windowed = dynamic_cast<TWinControl*>(component)) {
        // Containers come last in the chain, so a control matched as an edit is set and its own
        // children are not visited.
        for (int i = 0; i < windowed->ControlCount(); ++i) {
            SetInitialDirIn(windowed->Controls(i), dir);
        }
    }
}

} // namespace

void SetInitialDirs(TComponent& form, const UnicodeString& dir) {
    for (int i = 0; i < form.ComponentCount(); ++i) {
        SetInitialDirIn(form.Components(i), dir);
    }
}

void AddFiltersToCustomFileDialog(TCustomFileDialog& dialog, const std::vector<UnicodeString>& extensions) {
    dialog.FileTypes.clear();
    if (extensions.empty()) {
        return;
    }
    dialog.DefaultExtension = extensions.front();
    for (const UnicodeString& ext : extensions) {
        if (const TFileTypesRec* types = FileTypesOfExtension(ext)) {
            dialog.FileTypes.push_back({types->display_str, types->mask_str});
        }
    }
}

UnicodeString LimitedDefaultFilter(int tool) {
    return PairFor(Format(kMainFiles, {Tool_Name(tool)}), DefaultExtFromToolType(tool)) + kAllFilesPair;
}

UnicodeString LimitedDefaultFilter(int tool, TKorvaneList list_type) {
    return PairFor(Format(kMainFiles, {Tool_Name(tool)}), DefaultExtFromListType(list_type)) + kAllFilesPair;
}

UnicodeString SuitableFilterForTool(int tool) {
    if (tool == kAlignerTool) {
        return kAlignerFilter;
    }
    // Take a tool with ".abc" and one saveable list type with ".lst": the text opens with "X files
    // (*.abc;*.lst)|*.abc;*.lst|" and goes on with "Y files (*.lst)|*.lst|". FilterIndexOf answers
    // 1 for ".lst", since the combined filter already names it.
    const ToolMasks masks = MasksOfTool(tool, true);
    return ToolTitle(tool) + u"(" + masks.mask + u")|" + masks.mask + u"|" + masks.filters + kBatchFilesPair +
           kTextAndAllFilesPairs;
}

UnicodeString SuitableBatchTopFilterForTool(int tool) {
    if (tool == kAlignerTool) {
        return kAlignerFilter;
    }
    // Here list types that cannot be saved count too, and masks.filters is left out, so the list
    // types appear in the combined filter alone.
    const ToolMasks masks = MasksOfTool(tool, false);
    return UnicodeString(kBatchFilesPair) + ToolTitle(tool) + u"(" + masks.mask + u")|" + masks.mask + u"|" +
           kTextAndAllFilesPairs;
}

void FormatFilterFor(TOpenDialog& dialog, const UnicodeString& initial_dir, const UnicodeString& default_ext,
                     const UnicodeString& filter, TFolderViewOption folder_option) {
    dialog.Filter = filter;
    if (!initial_dir.empty()) {
        dialog.InitialDir = initial_dir;
    }
    // DefaultExt takes the extension without its dot; the search below keeps the dot, so that it
    // matches masks such as "*.txt" rather than letters in a description.
    dialog.DefaultExt = WithoutDotDefaultExt(default_ext);
    dialog.FilterIndex = FilterIndexOf(filter, default_ext);
    if (auto* open = dynamic_cast<TForceViewOpenFileDialog*>(&dialog)) {
        open->FolderOption = folder_option;
    } else if (auto* save = dynamic_cast<TForceViewSaveFileDialog*>(&dialog)) {
        save->FolderOption = folder_option;
    }
}

void FormatFilterFor(TOpenDialog& dialog, const UnicodeString& initial_dir, const UnicodeString& default_ext,
                     TFolderViewOption folder_option) {
    FormatFilterFor(dialog, initial_dir, default_ext, SuitableFilterForTool(current_tool_var), folder_option);
}

} // namespace kn

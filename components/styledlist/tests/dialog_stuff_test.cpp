/*
 * Exercises the code that prepares file dialogs: filter strings and type lists built from
 * extensions or from a tool, the choice of the starting filter, and the spreading of a start
 * folder over a form's edits. Filter strings are caption and mask pairs, each part closed by a
 * bar, and FormatFilterFor hands them to a dialog with a folder, an extension and a view. When no
 * filter is passed, it depends on the global current_tool_var, which must be set before the call
 * and put back after it.
 */
#include "components/styledlist/FileFolderOpenDlgU.h"
#include "components/styledlist/dialog_stuff.h"
#include "genpack1/GeneralRuntimeFilters.h"
#include "genpack1/my_types_mini.h"
#include "platform/testing/qt_application.h"
#include "platform/ui/qt/forms.h"
#include "platform/ui/qt/lmd_controls.h"
#include "suite/filedialogs.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(dialog_stuff, CustomDialogTypesFollowTheKnownExtensionsInOrder) {
    TFileSaveDialog dialog;
    dialog.FileTypes = {{u"old", u"*.old"}};
    // The list is rebuilt, so the old entry goes. Each known extension adds one type in the order
    // given, .xyz adds none, and the first extension, .tdr, becomes the default.
    AddFiltersToCustomFileDialog(dialog, {u".tdr", u".txt", u".xyz", u".*"});
    EXPECT_EQ(dialog.DefaultExtension, u".tdr");
    const std::vector<TFileTypeItem> expected = {{Tindral_Filetypes.display_str, Tindral_Filetypes.mask_str},
                                                 {TXT_FileTypes.display_str, TXT_FileTypes.mask_str},
                                                 {All_FileTypes.display_str, All_FileTypes.mask_str}};
    EXPECT_EQ(dialog.FileTypes, expected);

    const std::pair<const char16_t*, const TFileTypesRec*> known[] = {{u".pmn", &Zuruvizo_Filetypes},
                                                                      {u".zip", &Batch_Filetypes},
                                                                      {u".rtf", &RTF_Filetypes},
                                                                      {u".htm", &WebText_Filetypes}};
    for (const auto& [ext, types] : known) {
        AddFiltersToCustomFileDialog(dialog, {ext});
        ASSERT_EQ(dialog.FileTypes.size(), 1u);
        EXPECT_EQ(dialog.FileTypes[0].FileMask, types->mask_str);
    }
    // Lookup is case-sensitive: .TXT finds nothing although .txt is known. The default extension
    // still comes from the first item, known or not, and the earlier call's types are gone.
    AddFiltersToCustomFileDialog(dialog, {u".xyz", u".TXT"});
    EXPECT_EQ(dialog.DefaultExtension, u".xyz");
    EXPECT_TRUE(dialog.FileTypes.empty());
}

TEST(dialog_stuff, LimitedFiltersNameTheToolsMainFiles) {
    EXPECT_EQ(LimitedDefaultFilter(tt_tindral), u"Tindral main files(*.tdr)|*.tdr|All files (*.*)|*.*|");
    // The list type changes the mask to *.col, while the caption keeps the tool's name.
    EXPECT_EQ(LimitedDefaultFilter(tt_tindral, lt_collocate_list),
              u"Tindral main files(*.col)|*.col|All files (*.*)|*.*|");
}

TEST(dialog_stuff, TheAlignerHasItsOwnFilter) {
    const UnicodeString aligner = u"Text files (*.txt)|*.txt|SRT files (*.??_srt)|*.??_srt|Unaligned files "
                                  u"(*.VWR)|*.VWR|Aligned files (*.ALI)|*.ALI|All files (*.*)|*.*|";
    EXPECT_EQ(SuitableFilterForTool(tt_viewer_aligner), aligner);
    EXPECT_EQ(SuitableBatchTopFilterForTool(tt_viewer_aligner), aligner);
}

TEST(dialog_stuff, ToolFiltersGatherTheExtensionsOfTheToolsListTypes) {
    // Prominor's key-word lists share its own ".pmn"; its database and
    // database timelines add theirs; only the saveable ones get a pair.
    EXPECT_EQ(SuitableFilterForTool(tt_zuruvizo),
              u"Prominor files (*.pmn;*.kdb;*.kdb_tl)|*.pmn;*.kdb;*.kdb_tl|"
              u"Prominor Database files (*.kdb)|*.kdb|KWDB Timeline List files (*.kdb_tl)|*.kdb_tl|"
              u"Batch files (*.zip*)|*.ZIP*|Text files (*.txt)|*.txt|All files (*.*)|*.*|");
    // Here the zip pair leads, the separate database pairs are dropped, and the tool's own mask
    // grows by four extensions, .kpl to .klk.
    EXPECT_EQ(SuitableBatchTopFilterForTool(tt_zuruvizo),
              u"Batch files (*.zip*)|*.ZIP*|Prominor files "
              u"(*.pmn;*.kdb;*.kdb_tl;*.kpl;*.ass;*.clp;*.klk)|*.pmn;*.kdb;*.kdb_tl;*.kpl;*.ass;*.clp;*.klk|"
              u"Text files (*.txt)|*.txt|All files (*.*)|*.*|");
    // The concgram tool also opens word-list index files.
    EXPECT_EQ(SuitableBatchTopFilterForTool(tt_KNconcgram),
              u"Batch files (*.zip*)|*.ZIP*|KNConcGram files (*.base_pairs;*.tokens)|*.base_pairs;*.tokens|"
              u"Text files (*.txt)|*.txt|All files (*.*)|*.*|");
}

TEST(dialog_stuff, FilterIndexIsThePartNamingTheDefaultExtension) {
    const UnicodeString filter = u"A files (*.aaa)|*.aaa|B files (*.bbb)|*.bbb|";
    struct Case {
        const char16_t* ext;
        int index;
    };
    // Indexes count caption and mask pairs from 1. The filter has two pairs, so an extension found
    // in neither, or an empty one, gives 3, one past the last.
    const Case cases[] = {{u".aaa", 1}, {u".bbb", 2}, {u".ccc", 3}, {u"", 3}};
    for (const Case& c : cases) {
        TOpenDialog dialog;
        dialog.InitialDir = u"/kept";
        // An empty folder leaves InitialDir alone; the call with /data further down sets it.
        FormatFilterFor(dialog, u"", c.ext, filter, fvDetails);
        EXPECT_EQ(dialog.FilterIndex, c.index) << Utf16ToUtf8(c.ext);
        EXPECT_EQ(dialog.Filter, filter);
        EXPECT_EQ(dialog.InitialDir, u"/kept");
    }
    TOpenDialog dialog;
    FormatFilterFor(dialog, u"/data", u".bbb", filter, fvList);
    EXPECT_EQ(dialog.DefaultExt, u"bbb");
    EXPECT_EQ(dialog.InitialDir, u"/data");
}

TEST(dialog_stuff, DialogsOfTheFiledialogsPackageTakeTheFolderOption) {
    TForceViewOpenFileDialog open;
    TForceViewSaveFileDialog save;
    FormatFilterFor(open, u"", u".tdr", u"T (*.tdr)|*.tdr|", fvTiles);
    FormatFilterFor(save, u"", u".tdr", u"T (*.tdr)|*.tdr|", fvSmallIcons);
    EXPECT_EQ(open.FolderOption, fvTiles);
    EXPECT_EQ(save.FolderOption, fvSmallIcons);

    const tool_type saved = current_tool_var;
    current_tool_var = tt_viewer_aligner;
    // This overload uses the filter that belongs to current_tool_var. *.ALI is in the aligner's
    // fourth pair, hence index 4.
    FormatFilterFor(open, u"", u".ALI", fvList);
    current_tool_var = saved;
    EXPECT_EQ(open.FilterIndex, 4);
    EXPECT_EQ(open.DefaultExt, u"ALI");
}

TEST(dialog_stuff, InitialDirsReachTheEditsInsidePanels) {
    TestWidgetApplication("styledlist_tests");
    TForm form(nullptr);
    auto* outer = new TPanel(&form);
    outer->SetParent(&form);
    auto* inner = new TPanel(outer); // owned by the panel: found only through the controls
    inner->SetParent(outer);
    auto* file_edit = new TElFileNameEdit(inner);
    file_edit->SetParent(inner);
    auto* folder_edit = new TElFolderNameEdit(inner);
    folder_edit->SetParent(inner);
    auto* folder_or_file = new TMyOpenFolderDialog(inner);
    folder_or_file->SetParent(inner);
    auto* plain = new TEdit(inner);
    plain->SetParent(inner);
    plain->SetText(u"kept");
    // With no parent, this edit can't be met by going down the controls; it is reached as a
    // component of the form.
    auto* loose = new TElFolderNameEdit(&form); // owned by the form, on no control

    SetInitialDirs(form, u"/data/corpus");
    // The file edit gets just the start folder and its text stays empty, while the folder edits
    // show the folder as their text.
    EXPECT_EQ(file_edit->InitialDir(), u"/data/corpus");
    EXPECT_EQ(file_edit->Text(), u"");
    EXPECT_EQ(folder_edit->Text(), u"/data/corpus");
    EXPECT_EQ(folder_or_file->GetText(), u"/data/corpus");
    EXPECT_EQ(plain->Text(), u"kept");
    EXPECT_EQ(loose->Text(), u"/data/corpus");
}

} // namespace
} // namespace kn

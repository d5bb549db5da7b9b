// The "Move files" page of the file utilities window.
#include "genpack1/Useful_classes_base.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "platform/ui/message_box.h"
#include "tools/filekit/file_utilitiesU.h"

namespace kn {
namespace {

constexpr std::int32_t kMoveFilesHelp = 5500;
// This and the next constant are positions, counted from 0, in the radio groups that
// MakeMoveFilesPage builds. Changing the order of the entries there means changing these too.
constexpr std::int32_t kFileSpecificationsUse = 1;
constexpr std::int32_t kMoveAction = 1;

// The end of a run: "FINISHED. done n".
void ShowMoveFilesFinished(TFormFileUtilities& form, std::int32_t done) {
    // The panels are reset before the message is written, so that the reset cannot wipe it.
    form.ResetProgressPanels(true);
    form.ShowStatusMessage(UpperCase(u"finished") + u". " +
                           Format(u"done %.0n", {static_cast<double>(done)}));
}

} // namespace

// Builds the controls that the handlers below read through members. The page starts on "copy" and
// on the template rules, so a first run leaves the source files where they are.
void TFormFileUtilities::MakeMoveFilesPage() {
    TAdvOfficePage* page = Page(u"Move files");
    AddLabel(page, u"Move to Sub-Folders", 8, 4);
    AddLabel(page, u"Source files folder", 8, 24);
    MoveSourceEdit = AddEdit<TElFolderNameEdit>(page, u"MoveSourceEdit", 42);
    MoveSourceEdit->SetHint(u"Select folder for files to move to sub-folders");
    AddLabel(page, u"Destination folder", 8, 70);
    MoveDestinationEdit = AddEdit<TElFolderNameEdit>(page, u"MoveDestinationEdit", 88);
    AddLabel(page, u"Template (e.g. ??AAAA*)", 8, 118);
    MoveTemplateEdit = AddEdit<TElEdit>(page, u"MoveTemplateEdit", 136);
    // This start value takes the first four characters: "report.doc" goes to the sub-folder
    // "repo".
    MoveTemplateEdit->SetText(u"AAAA*");
    AddLabel(page, u"Examples:", 8, 166);
    AddLabel(page, u"AAAA* will use the first four characters to generate a folder-name.", 8, 184)
        ->SetBounds(8, 184, 520, 18);
    AddLabel(page, u"??AA* will take the third and fourth characters only to generate a folder-name.", 8, 202)
        ->SetBounds(8, 202, 520, 18);
    MoveActionGroup = AddRadioGroup(page, u"MoveActionGroup", u"Action", {u"copy", u"move"}, 440, 24);
    MoveActionGroup->SetItemIndex(0);
    TemplateUseGroup = AddRadioGroup(page, u"TemplateUseGroup", u"Template use",
                                     {u"as explained at left", u"Windows file-specifications"}, 440, 110);
    TemplateUseGroup->SetItemIndex(0);
    // The handler writes to MoveNowButton, which is made last. Both groups get their first entry
    // before the handler is attached, so that selecting it here cannot reach a button that does
    // not exist yet.
    const TNotifyEvent caption(this, &TFormFileUtilities::AdvOfficeRadioGroupMoveFilesActionClick);
    MoveActionGroup->SetOnClick(caption);
    TemplateUseGroup->SetOnClick(caption);
    MoveNowButton = AddButton(page, u"MoveNowButton", u"Copy/Move now", 440, 200,
                              TNotifyEvent(this, &TFormFileUtilities::AdvGlowButtonMoveToSubFoldersClick));
}

// Serves both radio groups, though only the action decides the caption. The button reads
// "Copy/Move now" until one of the groups is first clicked.
void TFormFileUtilities::AdvOfficeRadioGroupMoveFilesActionClick(TObject*) {
    MoveNowButton->SetCaption(
        Format(u"%s now", {MoveActionGroup->ItemIndex() == kMoveAction ? u"move" : u"copy"}));
}

// A missing source folder or an empty template brings no dialog: the method falls through to the
// closing message with a count of 0.
void TFormFileUtilities::AdvGlowButtonMoveToSubFoldersClick(TObject*) {
    file_utilities::TSubFolderSettings settings;
    settings.source = MoveSourceEdit->Text();
    const UnicodeString template_text = MoveTemplateEdit->Text();
    if (!settings.source.empty() && DirectoryExists(settings.source) && !template_text.empty()) {
        // An empty destination means the source folder. It is written into the box, so the user
        // sees where the files will go before confirming.
        if (MoveDestinationEdit->Text().empty())
            MoveDestinationEdit->SetText(settings.source);
        settings.destination = MoveDestinationEdit->Text();
        settings.template_mode = TemplateUseGroup->ItemIndex() != kFileSpecificationsUse;
        settings.move = MoveActionGroup->ItemIndex() == kMoveAction;
        settings.pattern = file_utilities::MoveFilesPattern(template_text, settings.template_mode);
        // The box was not empty, but a template such as "*" has no characters before its star and
        // so names no sub-folder.
        if (settings.pattern.empty()) {
            Kvane_error_dlgs_2::FormNotFilled(this, u"template");
            return;
        }
        const UnicodeString action = Format(
            u"%s %s %s %s", {settings.move ? u"move" : u"copy", u"files", u"to", settings.destination});
        // Names the pattern and the destination before a file is touched; any answer but Yes ends
        // here with the settings left in the controls.
        if (Kvane_error_dlgs_2::ConfirmOK(this, Format(u"use %s as a template", {settings.pattern}), action,
                                          Buttons(mbYes, mbCancel, mbHelp), kMoveFilesHelp) != mrYes)
            return;
        MoveToSubFolders(settings);
        return;
    }
    ShowMoveFilesFinished(*this, 0);
}

// Expects settings already checked and confirmed. A stop left from an earlier run is cleared
// first, as Run would otherwise end before its first folder.
void TFormFileUtilities::MoveToSubFolders(const file_utilities::TSubFolderSettings& settings) {
    global_panic_state = panic_no_panic;
    ResetProgressPanels(false);
    file_utilities::TSubFolderRun run;
    // The callbacks are set before Run and hold the form; they end with the local run object, so
    // none outlives this call.
    run.MainProgress = [this](std::int32_t percent) { SetMainProgressPercent(percent); };
    run.FolderProgress = [this](std::int32_t percent) { SetItemProgressPercent(percent); };
    run.Message = [this](const UnicodeString& text) { ShowStatusMessage(text); };
    run.Run(settings, FileAndDirIteratorMoveSubFolders);
    // Also reached after a stop, and then gives the count up to it.
    ShowMoveFilesFinished(*this, run.Done());
}

} // namespace kn

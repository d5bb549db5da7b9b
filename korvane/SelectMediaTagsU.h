// The "Media tags" dialog: how the tools find and play the sound or video
// file of a zudedevance line. OK stores the media markers in the shared
// record and has the tools told.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "korvane/SelectMediaTagsU_logic.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/tms_controls.h"

#include <array>

namespace kn {

class TFormSelectMediaTags : public TTMSStyleableRepositoryForm {
public:
    explicit TFormSelectMediaTags(TComponent* owner);

    void DoActivateStuff(TObject* Sender) override;
    void DoCreateStuff(TObject* Sender) override;
    void DoShowStuff(TObject* Sender) override;

    // The media markers being edited.
    TMediaParseRec media_markers{};

    TEdit* EditStartOfFilename = nullptr;
    TElFolderNameEdit* EditMediaFolder = nullptr;
    // "media filename is in text mark-up", "media filename matches text
    // filename", "use a table in a text file".
    std::array<TElRadioButton*, 3> LocationButtons{};
    TElFileNameEdit* EditLookupTable = nullptr;
    TEdit* EditStartMark = nullptr;
    TEdit* EditDurationMark = nullptr;
    TAdvSpinEdit* SpinDefaultDuration = nullptr;
    TAdvSpinEdit* SpinGrowBy = nullptr;
    // The extension fields with tags 1 to 5.
    std::array<TEdit*, kMediaExtensionFields> ExtensionEdits{};
    TAdvGlowButton* ButtonOK = nullptr;
    TAdvGlowButton* ButtonHelp = nullptr;

    void ButtonOKClick(TObject* Sender);
    void ButtonHelpClick(TObject* Sender);

private:
    void BuildFilenameGroup();
    void BuildHowToPlayGroup();
    void BuildExtensionsGroup();
    TMediaTagFields Fields() const;
    void ShowFields(const TMediaTagFields& fields);
};

} // namespace kn

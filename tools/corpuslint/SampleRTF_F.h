// "Save a sample in RTF format": how many results to save, from which
// number, into which folder.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "platform/ui/qt/controls.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"

#include <cstdint>

namespace kn {

struct TSampleRTFrec {
    UnicodeString folder;
    std::int32_t start_num = 0;
    // 0 until chosen: the dialog then proposes 5.
    std::int32_t sample_size = 0;
};

class TFormSampleRTF : public TTMSStyleableRepositoryForm {
public:
    explicit TFormSampleRTF(TComponent* owner);

    TSampleRTFrec SampleRTF_choices;

    TAdvSpinEdit* StartNumberSpin = nullptr;
    TAdvSpinEdit* NumberToSaveSpin = nullptr;
    TElFolderNameEdit* FolderEdit = nullptr;
    TButton* ButtonOK = nullptr;

    void DoShowStuff(TObject* Sender) override;
    void ButtonOKClick(TObject* Sender);
};

} // namespace kn

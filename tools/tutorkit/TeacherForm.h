// The teachers' page: one window that shows the instructions of a shared
// installation, "teacher.rtf" in the suite's instructions folder, with its
// links clickable. A plain form: no tool frame, no data module, no
// registration with the controller.
#pragma once

#include "components/richtext/RichEditWithLinksU.h"
#include "platform/ui/qt/forms.h"

#include <cstdint>
#include <memory>

namespace kn {

// What a link's text opens: an e-mail address without its scheme gets
// "mailto:" in front; anything else stays as it is; empty for nothing.
UnicodeString TeacherLinkAddress(const UnicodeString& text);

class TFormTeacher : public TForm {
public:
    explicit TFormTeacher(TComponent* owner);
    ~TFormTeacher() override;

    std::unique_ptr<TRichEditWithLinks> RichEditWithLinks1;
    // The help file named in the shared settings.
    UnicodeString HelpFile;

    void FormCreate(TObject* Sender);
    // Opens the link's target, when it is a web or mail address or an
    // existing file; anything else is refused and logged. Failures are
    // silent.
    void RichEditWithLinks1HyperlinkClicked(void* Sender, std::int32_t cpMin, std::int32_t cpMax,
                                            const UnicodeString& lpstrText);
    // The instructions folder of the shared settings and "teacher.rtf".
    static UnicodeString InstructionsFile();
};

} // namespace kn

// The version checker's window: "Check" asks the update server for a newer
// build, downloads the archives it lists (each checked against its SHA-256),
// unpacks them into the program and data folders and, after a clean run,
// ends the program, whose window then starts the controller again.
#pragma once

#include "platform/ui/qt/forms.h"
#include "platform/web/web_update.h"

#include <cstdint>
#include <memory>

namespace kn {

class TAdvOfficeStatusBarControl;
class TAdvProgressBar;
class TButton;
class TEdit;
class TGroupBox;
class TLabel;
class TListBox;

// The address of the suite's user group that the link opens.
inline constexpr char16_t kUserGroupAddress[] = u"https://korvane.org/users/";

class TForm1 : public TForm {
public:
    // `program_folder` is the folder the version checker installs programs
    // into; empty for the folder of its own program file.
    explicit TForm1(TComponent* owner, const UnicodeString& program_folder = {});
    ~TForm1() override;

    // The link to the user group.
    TButton* LinkLabel = nullptr;
    TButton* ButtonStart = nullptr;
    TButton* ButtonStop = nullptr;
    TAdvProgressBar* ProgressBar1 = nullptr;
    TListBox* ListBox1 = nullptr;
    TAdvOfficeStatusBarControl* StatusBar1 = nullptr;
    TGroupBox* GroupBoxFolders = nullptr;
    TEdit* EditProgs = nullptr;
    TEdit* EditData = nullptr;
    TButton* SpeedButtonProgs = nullptr;
    TButton* SpeedButtonData = nullptr;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void ButtonStartClick(TObject* Sender);
    void ButtonStopClick(TObject* Sender);
    void SpeedButtonProgsClick(TObject* Sender);
    void LinkLabelClick(TObject* Sender);
    // What the window's destruction does: starts the controller after a
    // successful update, otherwise tells the user where to install from.
    void FormDestroy();

    const UnicodeString& ProgramFolder() const { return program_folder_; }
    const UnicodeString& DataFolder() const { return data_folder_; }
    UnicodeString StatusText() const;
    TWebUpdate& Updater() { return *updater_; }
    // Whether a run asked the program to end.
    bool EndRequested() const { return end_requested_; }

private:
    void BuildControls();
    void SetStatus(const UnicodeString& text);
    void WebUpdate4BeforeFileDownload(std::int32_t index, const UnicodeString& description);
    void WebUpdate4FileProgress(const UnicodeString& name, std::int64_t position, std::int64_t size);
    void WebUpdate4FileDownloaded(const UnicodeString& name);
    void WebUpdate4Status(const UnicodeString& text, std::int32_t status, std::int32_t error);
    // Stages every downloaded archive, then installs them all or none.
    void UnpackDownloads(std::int32_t& file_count);
    // Finishes or undoes an update of the program folder that was cut off,
    // and says so in a box; false when its record must stay.
    bool FinishInterruptedUpdateBeforeCheck();
    // The status and a message with the fetch's reason and what to check.
    void ReportFailedConnection();

    std::unique_ptr<TWebUpdate> updater_;
    UnicodeString program_folder_;
    UnicodeString data_folder_;
    bool downloads_succeeded_ = false;
    bool unzip_succeeded_ = false;
    bool end_requested_ = false;
    bool destroyed_ = false;
};

} // namespace kn

// Open and save dialogs and the folder and file pickers, without Qt.
//
// Every dialog here turns into one request (title, button label, starting
// folder, suggested name, mode, file types) that a handler answers with a
// path. The Qt library installs the real dialog as the handler when it loads;
// without one, a dialog is cancelled. Filter masks match file names without
// regard to case.
//
// Tests script the answers: while a FileDialogTestMode object lives, each
// dialog takes the next queued path ("" stands for Cancel) and its request is
// recorded, so no person is needed and no window appears. A dialog shown when
// no scripted path is left raises EFileDialogNotScripted, which fails the test.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace kn {

// One file type of a dialog: its name and its masks, separated by ";".
struct TFileTypeItem {
    UnicodeString DisplayName;
    UnicodeString FileMask;
    bool operator==(const TFileTypeItem&) const = default;
};

enum class TFileDialogMode : std::uint8_t { OpenFile, OpenFiles, PickFolder, Save };

// How the dialog shows the files of a folder (0 the system's default view).
enum TFolderViewOption : std::uint8_t {
    fvSystemDefault,
    fvLargeIcons,
    fvSmallIcons,
    fvList,
    fvDetails,
    fvThumbnails,
    fvTiles
};

struct TFileDialogRequest {
    UnicodeString Title;
    UnicodeString OkButtonLabel;
    UnicodeString InitialDir;
    UnicodeString FileName;
    TFileDialogMode Mode = TFileDialogMode::OpenFile;
    std::vector<TFileTypeItem> FileTypes;
    // 1-based; beyond the last type the first one is shown.
    int FileTypeIndex = 1;
    UnicodeString DefaultExt; // without its dot
    TFolderViewOption FolderView = fvSystemDefault;
    bool CreatePrompt = false; // offer to create what does not exist
};

// Shows the dialog and answers the chosen path, "" when cancelled.
UnicodeString ShowFileDialog(const TFileDialogRequest& request);

// The Qt library shows dialogs through this handler. It returns true with the
// path set ("" for Cancel), or false when it cannot show a dialog now, which
// counts as Cancel.
using FileDialogHandler = std::function<bool(const TFileDialogRequest&, UnicodeString& path)>;
void SetFileDialogHandler(FileDialogHandler handler);

// The pairs of a filter text "desc|mask|desc|mask|" as file types.
std::vector<TFileTypeItem> FileTypesOfFilter(std::u16string_view filter);

class EFileDialogNotScripted : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Test mode for as long as the object lives (one at a time per process).
class FileDialogTestMode {
public:
    FileDialogTestMode();
    ~FileDialogTestMode();
    FileDialogTestMode(const FileDialogTestMode&) = delete;
    FileDialogTestMode& operator=(const FileDialogTestMode&) = delete;

    // Queues answers, taken in the order given; "" is Cancel.
    void QueueAnswer(const UnicodeString& path);
    void QueueAnswers(std::initializer_list<UnicodeString> paths);
    size_t PendingAnswers() const;
    std::vector<TFileDialogRequest> Transcript() const;
};

// Hears of every dialog recorded in test mode: with its scripted path, or
// with `scripted` false just before EFileDialogNotScripted is raised, so
// that a program run by a test can write its transcript as it goes.
using FileDialogTestListener =
    std::function<void(const TFileDialogRequest& request, const UnicodeString& path, bool scripted)>;
void SetFileDialogTestListener(FileDialogTestListener listener);

// The classic open dialog: a filter text, a 1-based filter index, a default
// extension without its dot, a starting folder and a file name.
class TOpenDialog {
public:
    virtual ~TOpenDialog() = default;

    // True when the user chose a file; FileName then holds it.
    bool Execute();

    UnicodeString Title;
    UnicodeString Filter;
    int FilterIndex = 1;
    UnicodeString DefaultExt;
    UnicodeString InitialDir;
    UnicodeString FileName;

protected:
    virtual void FillRequest(TFileDialogRequest& request) const;
};

class TSaveDialog : public TOpenDialog {
protected:
    void FillRequest(TFileDialogRequest& request) const override;
};

// The newer kind of dialog: file types, a default extension and options.
enum TFileDialogOption : std::uint8_t {
    fdoPickFolders,
    fdoForceFileSystem,
    fdoAllowMultiSelect,
    fdoCreatePrompt,
};

class TCustomFileDialog {
public:
    virtual ~TCustomFileDialog() = default;

    // True when the user chose; FileName (and Files) then hold the choice.
    bool Execute();
    bool HasOption(TFileDialogOption option) const { return (Options & (1u << option)) != 0; }
    void SetOption(TFileDialogOption option, bool on);

    UnicodeString Title;
    UnicodeString OkButtonLabel;
    UnicodeString DefaultFolder;
    UnicodeString FileName;
    std::vector<TFileTypeItem> FileTypes;
    int FileTypeIndex = 1;
    UnicodeString DefaultExtension;
    std::uint32_t Options = 0;
    std::vector<UnicodeString> Files;

protected:
    virtual bool IsSave() const = 0;
};

class TFileOpenDialog : public TCustomFileDialog {
protected:
    bool IsSave() const override { return false; }
};

class TFileSaveDialog : public TCustomFileDialog {
protected:
    bool IsSave() const override { return true; }
};

} // namespace kn

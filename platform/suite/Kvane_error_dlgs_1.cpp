/*
 * Shows message boxes for file failures, shortcut clashes and questions that need the user's
 * decision. ShowError serves the plain failures, and FourWayAnswer the questions that may be
 * settled for all files at once. Functions that ask turn the box's result into the kAnswer
 * constants, so callers need not know its button codes; the others return nothing and leave any
 * stopping to the caller.
 */
#include "platform/suite/Kvane_error_dlgs_1.h"

#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/my_types.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/message_box.h"

namespace kn::Kvane_error_dlgs_1 {

namespace {

void ShowError(const UnicodeString& text) {
    ShowMessageBox(GeneralRuntime2Const::KNError(), text, mbOKOnly, TMsgDlgIcon::Error);
}

} // namespace

void FailedToFind(const UnicodeString& name) {
    ShowError(Format(GeneralRuntime2Const::KNCouldnTFindFileS(), {name}));
}

void FailedToRead(const UnicodeString& name) {
    ShowError(Format(GeneralRuntime2Const::KNFailedToReadX(), {name}));
}

void FailedToSave(const UnicodeString& name) {
    ShowError(Format(GeneralRuntime2Const::KNFailedToSaveX(), {name}));
}

void CantPlayMedia(const UnicodeString& name) {
    // The name is joined on a line of its own and does not pass through Format, so this wording
    // needs no placeholder.
    ShowError(GeneralRuntime2Const::KNFailedToPlay() + u"\n" + name);
}

void MenuShortcutAlreadyInUse(const UnicodeString& shortcut_text, const UnicodeString& function_name,
                              const UnicodeString& caption) {
    // The caption is that of the present holder and function_name is the one refused, the reverse
    // of their order as parameters: "Save" and "Sort" passed as caption and function_name say that
    // Save keeps the shortcut.
    ShowMessageBox(GeneralRuntime2Const::KNMenuShortcutInUse(),
                   shortcut_text + u" is already the shortcut of \"" + caption +
                       u"\", so it cannot be given to \"" + function_name + u"\".",
                   mbOKOnly, TMsgDlgIcon::Warning);
}

namespace {

// The four answers of a question that may be answered for all files at once.
int FourWayAnswer(const UnicodeString& title, const UnicodeString& question) {
    const int answer =
        ShowMessageBox(title, question, Buttons(mbYes, mbNo, mbNoToAll, mbYesToAll), TMsgDlgIcon::Question);
    switch (answer) {
    case mrYes:
        return kAnswerYes;
    case mrNoToAll:
        return kAnswerNoToAll;
    case mrYesToAll:
        return kAnswerYesToAll;
    // No and any result not listed end here, so only Yes and Yes to All count as consent. Nothing
    // is remembered between calls: the caller must keep a "to all" answer and stop asking.
    default:
        return kAnswerNo;
    }
}

} // namespace

// The question mark is added here, unlike in OKtoReplaceWithNewVersion, so one in the wording
// itself would show twice.
int OKtoSaveXInUnicode(const UnicodeString& file_name) {
    return FourWayAnswer(GeneralRuntime2Const::KNConvertIntoUnicode(),
                         Format(GeneralRuntime2Const::KNOKToSaveXInUnicode(), {file_name}) + u"?");
}

int OKtoReplaceWithNewVersion(const UnicodeString& file_name) {
    return FourWayAnswer(GeneralRuntime2Const::KNReplace(),
                         Format(GeneralRuntime2Const::KNReplaceXWithNewVersionQ(), {file_name}));
}

void WrongToolForFile(const UnicodeString& name, int owning_tool) {
    UnicodeString tool = Tool_Name(owning_tool);
    // A tool number without a name still gives a readable message: 7 becomes "tool 7".
    if (tool.empty())
        tool = u"tool " + IntToStr(owning_tool);
    ShowError(name + u" is a file of " + tool + u", not of this tool.");
}

void CantComputeKWSIfDifferentLanguages() {
    ShowMessageBox(
        GeneralRuntime2Const::KNError(),
        Format(GeneralRuntime2Const::KNCannotComputeXIfLangsDiffer(), {GeneralRuntime1Const::KNZuruvizo()}) +
            u": the texts and the reference corpus must be in the same language.",
        mbOKOnly, TMsgDlgIcon::Warning);
}

int RefCorpusAndKWMismatch(const UnicodeString& name, int found, int rows) {
    // The arguments follow the order of the wording, not of the parameters: 12 found in 300 rows
    // reads "12 of the 300 words".
    const UnicodeString text =
        Format(u"%d of the %d words of %s were found in the reference corpus.", {found, rows, name}) +
        u"\nThe reference corpus may not suit this text. Stop computing key words?";
    // Yes agrees to stop, so kAnswerYes tells the caller to give up the key words, not to go on.
    // Any result other than mrYes comes back as kAnswerNo.
    return ShowMessageBox(GeneralRuntime2Const::KNError(), text, mbYesNo, TMsgDlgIcon::Question) == mrYes
               ? kAnswerYes
               : kAnswerNo;
}

} // namespace kn::Kvane_error_dlgs_1

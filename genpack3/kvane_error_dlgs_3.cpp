/*
 * Each dialog routine here takes its wording from the message catalogue, fills in any names and
 * passes the text to a form-centred message box, mostly through the shared helper Show. Yes/no
 * questions come back as bool, while routines returning int hand on the raw button code for the
 * caller to interpret. Saving messages can chain further: a Yes in SavedOKOpenNow leads on to
 * opening the file.
 */
#include "genpack3/kvane_error_dlgs_3.h"

#include "genpack1/GeneralRuntime3Const.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_timing.h"
#include "genpack3/file_editing.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/programs.h"
#include "suite/Dont_remind_me_dlg.h"

namespace kn::Kvane_error_dlgs_3 {
namespace {

constexpr TMsgDlgButtons kOkHelp = Buttons(mbOK, mbHelp);
constexpr TMsgDlgButtons kYesNoHelp = Buttons(mbYes, mbNo, mbHelp);
constexpr char16_t kCR = u'\r';

UnicodeString T(std::u16string_view name) {
    return GeneralRuntime3Const::CatalogueText(name);
}

// Supplies the shared timeout and help globals, so callers choose only text, kind, buttons and
// help number. The result is the unconverted button code, which callers compare with mrOk or
// mrYes.
int Show(void* form, const UnicodeString& msg, TMsgDlgType kind, TMsgDlgButtons buttons, std::int32_t help) {
    return Dont_remind_me_dlg::FormCentredMessageDlg(form, Global_TimedOut, msg, kind, buttons, help,
                                                     Global_HelpProc, 0, false);
}

// Opens a file with the desktop's program for it, through the one routine
// that hands files to the desktop.
void OpenWithAssociatedProgram(const UnicodeString& file) {
    // A file that no longer exists ends the request silently, before anything reaches the desktop.
    if (!FileExists(file))
        return;
    TryToVisit(0, file);
}

} // namespace

bool ToSeeConcgramDetailsGetWordsIntoListbox(void* form) {
    return Show(form, T(u"_KNToSeeConcgramDetailsGetWordsIntoListbox"), mtInformation, kOkHelp, 5210) == mrOk;
}

bool ClustersContainingStopListWordsExcluded(void* form) {
    const UnicodeString msg =
        Format(T(u"_KNXContainingYWillBEExcludedQ"), {T(u"_KNClusters"), T(u"_KNStopListWords")});
    return Show(form, msg, mtConfirmation, kYesNoHelp, 5310) == mrYes;
}

bool IgnorePunctuationInWordClusters(void* form) {
    return Show(form, Format(T(u"_KNIgnorePunctuationInXQ"), {T(u"_KNClusters")}), mtConfirmation, kYesNoHelp,
                2180) == mrYes;
}

// Returns the raw code because Yes, No and Cancel are three outcomes that a bool could not keep
// apart.
int IncludeThisFilename(void* form, const UnicodeString& name) {
    return Show(form, Format(T(u"_KNIncludeXQ"), {name}), mtConfirmation, mbYesNoCancel, 0);
}

int SentenceInfoIsWrong(void* form, const UnicodeString& a, const UnicodeString& b) {
    // Only the second line goes through Format; `a` and `b` fill its placeholders.
    const UnicodeString msg =
        T(u"_KNNoSentencesFound") + kCR + Format(T(u"_KNSentenceMarkersNotFound"), {a, b});
    return Show(form, msg, mtInformation, kOkHelp, 1860);
}

void BeAwareNetworkIsSlow(void* form) {
    // Bypasses Show to use the overload that takes a second text and an extra mbOK; the button
    // pressed is discarded.
    Dont_remind_me_dlg::FormCentredMessageDlg(form, Global_TimedOut, T(u"_KNNetwork"),
                                              T(u"_KNBeAwareNetworkIsSlow"), mtInformation, kOkHelp, 1750,
                                              Global_HelpProc, mbOK, 0, true);
}

bool ReferenceTextTooShort(void* form, const UnicodeString& name) {
    return Show(form, Format(T(u"_KNREferenceTextTooShortOrProblematic"), {name}), mtError, kOkHelp, 0) ==
           mrOk;
}

bool SavedOKOpenIndexNow(void* form, const UnicodeString& a, const UnicodeString& b) {
    const UnicodeString msg = a + kCR + b + kCR + T(u"_KNSavedOK") + kCR + T(u"_KNOpenIndexNow");
    return Show(form, msg, mtConfirmation, mbYesNo, 0) == mrYes;
}

bool SavedOKViewNow(void* form, const UnicodeString& a, const UnicodeString& b) {
    // A sentence before the question, however the box breaks its lines.
    const UnicodeString msg = a + b + kCR + T(u"_KNSavedOK") + u"." + kCR + T(u"_KNViewFileNow");
    return Show(form, msg, mtConfirmation, mbYesNo, 0) == mrYes;
}

void SavedOKOpenNow(void* form, const UnicodeString& file, const UnicodeString& b) {
    // The question shows the bare file name, but the full path is kept for opening: for
    // "C:\out\list.txt" the user sees "list.txt".
    if (SavedOKViewNow(form, ExtractFileName(file), b))
        OpenWithAssociatedProgram(file);
}

} // namespace kn::Kvane_error_dlgs_3

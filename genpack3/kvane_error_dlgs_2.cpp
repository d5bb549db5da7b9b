/*
 * Puts stock questions, warnings and notices to the user as centred message dialogs and turns the
 * answer into what the caller needs. A function typically fetches its text by name with T, fills
 * in values with F, describes the dialog in a TDlg made by Info, Error, Warning or Confirm, and
 * hands both to Show, directly or through ShowYes and ShowOk. Functions returning int pass on the
 * dialog's own result; the bool ones report a Yes or an OK, except some that return a fixed value
 * whatever was pressed. Dialogs built with Timed share Global_ErrorMessageBusy, so that one waits
 * a while for another to close.
 */
#include "genpack3/kvane_error_dlgs_2.h"

#include "genpack1/GeneralRuntime3Const.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_types.h"
#include "platform/rtl/sysutils.h"
#include "suite/Dont_remind_me_dlg.h"

namespace kn::Kvane_error_dlgs_2 {

// Set by ProminorPlotIsOneTextFileOnly when it first shows its message; while it stays true, later
// calls return true without a dialog.
bool ZurUvizoPlotIsOneTextFileOnly_Shown = false;
bool SourceTextIsOneTextFileOnly_Shown = false;

namespace {

constexpr TMsgDlgButtons kOkHelp = Buttons(mbOK, mbHelp);
constexpr TMsgDlgButtons kOkCancelHelp = Buttons(mbOK, mbCancel, mbHelp);
constexpr TMsgDlgButtons kYesNoHelp = Buttons(mbYes, mbNo, mbHelp);
constexpr char16_t kCR = u'\r';
// Lies outside the button values, which is why TDlg keeps its default button as an int. Show tests
// for it before casting to TMsgDlgBtn and then calls the overload that takes no default button.
constexpr int kNoDefault = -1;

// How one dialog is shown, beyond its text.
struct TDlg {
    TMsgDlgType kind = mtInformation;
    TMsgDlgButtons buttons = mbOKOnly;
    std::int32_t help = 0;
    int default_button = kNoDefault;
    UnicodeString caption;
    std::int32_t time_out = 0;
    bool remind = false;
    // Seconds to wait for another busy-marked dialog to close; 0: not busy-marked.
    std::int32_t busy = 0;
};

// The name is a catalogue key, not text to show; what comes back may be a format string, which the
// caller then passes through F.
UnicodeString T(std::u16string_view name) {
    return GeneralRuntime3Const::CatalogueText(name);
}

// Numbers shown with %n go out in the user's own format.
UnicodeString F(std::u16string_view format, std::initializer_list<FormatArg> args) {
    return Format(format, args, UserDefaultFormatSettings);
}

// Clears the busy flag however the dialog ends.
class TBusyMark {
public:
    // An inactive mark neither sets nor clears the flag, so an unmarked dialog opened while a
    // marked one is up leaves that one's mark in place.
    explicit TBusyMark(bool active) : active_(active) {
        if (active_)
            Global_ErrorMessageBusy = true;
    }
    ~TBusyMark() {
        if (active_)
            Global_ErrorMessageBusy = false;
    }
    // A copy would clear the flag in its own destructor while the original's dialog was still
    // open.
    TBusyMark(const TBusyMark&) = delete;
    TBusyMark& operator=(const TBusyMark&) = delete;

private:
    bool active_;
};

// Shows one dialog and returns its result unchanged. All dialogs here pass through this function,
// so the waiting, the busy mark and the choice of overload are settled in one place.
int Show(void* form, const UnicodeString& msg, const TDlg& d) {
    // The wait has to come before the mark below: with the flag already raised by this call, it
    // would wait for itself. Its outcome is not examined, so the dialog is shown even if the other
    // one is still open when the time is up.
    if (d.busy > 0)
        WaitTillUntrue(Global_ErrorMessageBusy, d.busy);
    TBusyMark busy(d.busy > 0);
    if (d.default_button == kNoDefault)
        return Dont_remind_me_dlg::FormCentredMessageDlg(form, Global_TimedOut, d.caption, msg, d.kind,
                                                         d.buttons, d.help, Global_HelpProc, d.time_out,
                                                         d.remind);
    return Dont_remind_me_dlg::FormCentredMessageDlg(
        form, Global_TimedOut, d.caption, msg, d.kind, d.buttons, d.help, Global_HelpProc,
        static_cast<TMsgDlgBtn>(d.default_button), d.time_out, d.remind);
}

// Only mrYes counts as true; No, Cancel or any other way of closing gives false. A dialog that
// closes itself gives its default answer, so one with Yes as default then returns true.
bool ShowYes(void* form, const UnicodeString& msg, const TDlg& d) {
    return Show(form, msg, d) == mrYes;
}

// The counterpart for dialogs with an OK button: Cancel and Ignore both come out as false, so a
// caller that must tell them apart needs Show instead.
bool ShowOk(void* form, const UnicodeString& msg, const TDlg& d) {
    return Show(form, msg, d) == mrOk;
}

TDlg Dlg(TMsgDlgType kind, std::int32_t help, TMsgDlgButtons buttons, int default_button = kNoDefault) {
    TDlg d;
    d.kind = kind;
    d.buttons = buttons;
    d.help = help;
    d.default_button = default_button;
    return d;
}
// Info, Error and Warning take no default button; a function that needs one sets default_button on
// the returned record before showing it. Confirm accepts it as an argument.
TDlg Info(std::int32_t help, TMsgDlgButtons buttons = kOkHelp) {
    return Dlg(mtInformation, help, buttons);
}
TDlg Error(std::int32_t help, TMsgDlgButtons buttons = kOkHelp) {
    return Dlg(mtError, help, buttons);
}
TDlg Warning(std::int32_t help, TMsgDlgButtons buttons = kOkHelp) {
    return Dlg(mtWarning, help, buttons);
}
TDlg Confirm(std::int32_t help, TMsgDlgButtons buttons, int default_button = kNoDefault) {
    return Dlg(mtConfirmation, help, buttons, default_button);
}

// The dialogs that close themselves after a while and may be silenced.
TDlg Timed(TDlg d, int default_button, const UnicodeString& caption, std::int32_t time_out,
           std::int32_t busy) {
    d.default_button = default_button;
    d.caption = caption;
    d.time_out = time_out;
    d.remind = true;
    d.busy = busy;
    return d;
}

} // namespace

// ---------------------------------------------------------------------------
// General routines

bool ReportedAFact(void* form, const UnicodeString& text, std::int32_t help) {
    return ShowOk(form, text, Info(help));
}

// The parameter text becomes the caption, while what goes into the message. OK is the default, so
// a dialog that times out after 20 reports mrOk just as if the user had agreed.
int WarnAboutAndASKOK(void* form, const UnicodeString& text, const UnicodeString& what, std::int32_t help) {
    const UnicodeString msg = T(u"_KNWarning") + u": " + F(T(u"_KNCheckingXOK"), {what});
    return Show(form, msg, Timed(Confirm(help, kOkCancelHelp), mbOK, text, 20, 5));
}

void WarnAboutAndRecommend(void* form, const UnicodeString& caption, const UnicodeString& recommendation,
                           const UnicodeString& reason, std::int32_t help) {
    // Trim removes blanks left at either end of the message, for instance when the reason is empty
    // and the text ends with it.
    const UnicodeString msg = Trim(F(T(u"_KNRecommendXReasonY"), {recommendation, reason}));
    Show(form, msg, Timed(Warning(help), mbOK, caption, 10, 5));
}

// Returns the button's result so that callers may offer more than Yes and No. Yes is requested as
// the default whatever buttons are passed. Although second_line comes first in the arguments, it
// is shown below the question.
int ConfirmOK(void* form, const UnicodeString& second_line, const UnicodeString& action,
              TMsgDlgButtons buttons, std::int32_t help) {
    UnicodeString msg = F(T(u"_KNOKToDoXQ"), {action});
    // The line break is added together with the second line, so an empty one leaves no blank line
    // under the question.
    if (!second_line.empty())
        msg += kCR + second_line;
    return Show(form, msg, Confirm(help, buttons, mbYes));
}

int DoYouWantToDoX(void* form, const UnicodeString& text, TMsgDlgButtons buttons, std::int32_t help) {
    return Show(form, F(T(u"_KNDoYouWantToX"), {text}), Confirm(help, buttons, mbYes));
}

// The short form fixes the buttons to Yes, No and Help and reduces the answer to a bool; the form
// above is for callers that need other buttons or the exact result.
bool DoYouWantToDoX(void* form, const UnicodeString& text, std::int32_t help) {
    return DoYouWantToDoX(form, text, kYesNoHelp, help) == mrYes;
}

int OKToDoXWord(void* form, const UnicodeString& text, TMsgDlgButtons buttons, std::int32_t help) {
    return Show(form, F(T(u"_KNOKToDoXQ"), {text}), Confirm(help, buttons, mbYes));
}

bool OKToDoX(void* form, const UnicodeString& text, std::int32_t help) {
    return OKToDoXWord(form, text, kYesNoHelp, help) == mrYes;
}

int ProblemReport(void* form, const UnicodeString& problem, std::int32_t help) {
    TDlg d = Error(help, mbOKOnly);
    d.caption = T(u"_KNError");
    return Show(form, F(T(u"_KNProblemIs"), {problem}), d);
}

void FormNotFilled(void* form, const UnicodeString& detail) {
    Show(form, T(u"_KNFormNotFilledInRight") + kCR + detail, Warning(0, mbOKOnly));
}

// The result is true whichever button closes the dialog, so it tells the caller that the message
// was given, not what was answered.
bool NotEnoughX(void* form, const UnicodeString& what, std::int32_t help) {
    Show(form, F(T(u"_KNNotEnoughX"), {what}), Error(help));
    return true;
}

bool NoXFoundInY(void* form, const UnicodeString& x, const UnicodeString& y, std::int32_t help) {
    Show(form, F(T(u"_KNFoundAnywhereIn"), {x, y}), Error(help));
    return true;
}

// The flag copied only selects the wording. The count is cast to double because a %n format takes
// a floating-point value; whole numbers stay exact up to 2 to the power 53.
bool NFilesCopiedOrMoved(void* form, std::int64_t n, const UnicodeString& folder, std::int32_t help,
                         bool copied) {
    const UnicodeString text = T(copied ? u"_KNNmanyCopiedToX" : u"_KNNmanyMovedToX");
    return ShowOk(form, F(text, {static_cast<double>(n), folder}), Info(help, mbOKOnly));
}

bool AllCopiedOrMoved(void* form, const UnicodeString& folder, std::int32_t help, bool copied) {
    const UnicodeString how = T(copied ? u"_KNCopied" : u"_KNMoved");
    return ShowOk(form, F(T(u"_KNAllYedToX"), {how, folder}), Info(help, mbOKOnly));
}

bool CopyResultsToExcelToo(void* form, std::int32_t help) {
    return ShowYes(form, T(u"_KNCopyResultsToExcelToo"), Confirm(help, kYesNoHelp, mbYes));
}

// Cancel is made the default, so pressing Enter does not carry on with the value that is too low.
// The order of the numbers is fixed: with 2 chosen and 5 the lowest possible, the text receives 2
// and then 5.
int YouChoseXbutLowestPossibleIsYQuitQ(void* form, const UnicodeString& what, std::int32_t chosen,
                                       std::int32_t lowest, std::int32_t help) {
    TDlg d = Warning(help, kOkCancelHelp);
    d.default_button = mbCancel;
    return Show(form, F(T(u"_KNYouChoseXbutLowestPossibleIsYQuitQ"), {what, chosen, lowest}), d);
}

// The tool picks the help page as well as the name in the message; a tool not tested for below
// keeps page 3340. The result is true whatever is pressed.
bool NotAValidKNFile(void* form, const UnicodeString& file, int tool) {
    std::int32_t help = 3340;
    if (tool == tt_devodore)
        help = 3490;
    else if (tool == tt_tindral)
        help = 3240;
    else if (tool == tt_zuruvizo)
        help = 3520;
    Show(form, F(T(u"_KNInvalidFileForTool"), {file, Tool_Name(tool)}), Error(help));
    return true;
}

// Shows nothing: it only builds the text for the caller to display, and the form argument is
// ignored.
UnicodeString ProcessingNRelatedClusters(void*, std::int64_t n, std::int32_t shortest, std::int32_t longest) {
    return F(T(u"_KNProcessingNRelatedClusters"), {static_cast<double>(n), shortest, longest});
}

// ---------------------------------------------------------------------------
// Fixed messages

int CannotWriteToXFolder(void* form, const UnicodeString& folder) {
    // Cancel is the only button offered, so the result cannot be used as permission to go on.
    return Show(form, F(T(u"_KNCannotWriteToX"), {folder}), Error(0, Buttons(mbCancel)));
}

bool UnsafeToConvertInPlace(void* form) {
    return ShowOk(form, F(T(u"_KNXIsntRecommended"), {T(u"_KNConversionInPLace")}), Warning(4850));
}

bool PDF_RTF_ConversionNotReliable(void* form) {
    return ShowOk(form, T(u"_KNPDF_RTF_ConversionTricky"), Warning(4850));
}

bool FailedToImport(void* form) {
    return ShowOk(form, T(u"_KNFailedToImport"), Error(2860));
}

bool NotApplicableExplanation(void* form) {
    return ShowOk(form, T(u"_KNNonApplicableExplanation"),
                  Timed(Info(4563), mbOK, T(u"_KNNonApplicable"), 10, 5));
}

bool PleaseCheckSettings(void* form) {
    return ShowOk(form, T(u"_KNPleaseCheckSettings"), Error(0, mbOKOnly));
}

bool PleaseLoadTags(void* form) {
    return ShowOk(form, T(u"_KNPleaseLoadTagFile"), Error(2120));
}

bool PleaseMakeAChoiceForXAction(void* form, const UnicodeString& action) {
    return ShowOk(form, F(T(u"_KNPleaseMakeAChoiceForX"), {action}), Error(2120));
}

// Built from the inside out: the prefix word goes into the tags phrase, and that phrase goes into
// the question with the list name. True means Yes, and no default button is named.
bool TreatTagsAsPrefixInQ(void* form, const UnicodeString& list_name) {
    const UnicodeString tags_as = F(T(u"_KNTagsAsAffixToWords"), {T(u"_KNPrefix")});
    return ShowYes(form, F(T(u"_KNInXShowYQ"), {list_name, tags_as}), Confirm(6090, kYesNoHelp));
}

bool VideoLANPlayerVersionError(void* form, const UnicodeString& version) {
    return ShowOk(form, F(T(u"_KNVideoLANPlayerVersionError"), {version}), Error(5040));
}

bool PhraseFramesLookLikeJoined(void* form) {
    const UnicodeString frames = T(u"_KNPhraseFrames");
    return ShowOk(form, F(T(u"_KNPhraseFramesCreateJoinedEntries"), {frames}),
                  Timed(Info(2915), mbOK, frames, 10, 5));
}

// The values must keep the order n, total, percent, as the text takes them by position. With 3, 60
// and 5.0 it speaks of 3 out of 60 texts, or 5 percent.
bool AnyWordsNotPresentInXPercentOfTextFilesIgnored(void* form, std::int32_t n, std::int32_t total,
                                                    double percent) {
    const UnicodeString msg = F(T(u"_KNWillIgnoreEntriesNotInXYPercentOfTexts"), {n, total, percent});
    return ShowOk(form, msg, Timed(Info(2430), mbOK, T(u"_KNKeyWords"), 10, 5));
}

bool MoreUptodateVersionAvailableDownloadNowQ(void* form, const UnicodeString& newer,
                                              const UnicodeString& yours) {
    const UnicodeString msg = F(T(u"_KNMoreupToDateVersionAvailable"), {newer, yours});
    // Global_TimedOut is handed to each dialog shown, so the test below has to follow this call
    // directly; another dialog in between could change it.
    const int answer = Show(form, msg, Timed(Confirm(4360, kYesNoHelp), mbYes, T(u"_KNDownload"), 10, 5));
    // A dialog that closed itself answered its default, which nobody chose.
    return answer == mrYes && !Global_TimedOut;
}

// Returns false whatever is pressed, unlike NotEnoughX and its like, which return true. The
// message has two lines: the percentage found and a hint on a likely cause.
bool ProminorFoundLessThanNPercentMatches(void* form, std::int32_t percent) {
    const UnicodeString msg =
        F(T(u"_KNOnlyNPercentFoundInRefCorpus"), {percent}) + kCR + T(u"_KNMaybeDevodoresNeedResorting");
    Show(form, msg, Warning(5480));
    return false;
}

// True means that the user wants to quit, and Yes is the default, so pressing Enter quits as well.
bool DevoDoresMightNeedResortingQuitQ(void* form, const UnicodeString& a, const UnicodeString& b) {
    TDlg d = Warning(2320, kYesNoHelp);
    d.default_button = mbYes;
    return ShowYes(form, F(T(u"_KNDevodoreFilesMightNeedResortingQuitQ"), {a, b}), d);
}

bool OKToZapNow(void* form, std::int64_t n) {
    return ShowYes(form, F(T(u"_KNOKToZapNmanyEntriesQuery"), {static_cast<double>(n)}),
                   Confirm(1490, mbYesNo, mbYes));
}

bool OKToZapRemainderNow(void* form) {
    return ShowYes(form, T(u"_KNOKToZapRemainingEntriesQuery"), Confirm(1490, mbYesNo, mbYes));
}

bool ComputeColumnTotalsQ(void* form) {
    return ShowYes(form, T(u"_KNComputeColumnTotalsQ"), Confirm(4750, kYesNoHelp));
}

bool IsThisTheTalkLanguageQ(void* form) {
    return ShowYes(form, T(u"_KNIsThisTheTalkLanguageQ"), Confirm(4859, kYesNoHelp));
}

// OK means go on without the file and gives true; Cancel gives false.
bool FileNotFoundGoOnQ(void* form, const UnicodeString& name, std::int32_t help) {
    return ShowOk(form, F(T(u"_KNXNotFound"), {name}), Warning(help, kOkCancelHelp));
}

// Returns true for OK and also when the dialog times out, since OK is its default; only another
// answer such as Cancel gives false. The wait for another marked dialog is 10 seconds here,
// against 5 for several others.
bool BeAwareContinuousStoplistingIsSlow(void* form) {
    return ShowOk(form, T(u"_KNContinuousStopListSlow"),
                  Timed(Info(1460, kOkCancelHelp), mbOK, T(u"_KNStopList"), 10, 10));
}

bool YouMayNeedAdministratorRights(void* form, const UnicodeString& action) {
    return ShowOk(form, F(T(u"_KNAdministratorRightsNeeded"), {action}), Warning(5570));
}

bool YouMayNeedToAddLanguages(void* form) {
    return ShowOk(form, T(u"_KNYouMayNeedToINstallLanguages"),
                  Timed(Info(1230, kOkCancelHelp), mbOK, T(u"_KNLanguage"), 20, 10));
}

bool NFilesDeleted(void* form, std::int64_t n) {
    return ShowOk(form, F(T(u"_KNNmanyDeleted"), {static_cast<double>(n)}), Info(5720, mbOKOnly));
}

bool NItemsMatched(void* form, std::int64_t n) {
    return ShowOk(form, F(T(u"_KNFunctionNFound"), {T(u"_KNMatchListItems"), static_cast<double>(n)}),
                  Info(1330, mbOKOnly));
}

bool CannotEncryptOriginals(void* form) {
    return ShowOk(form, T(u"_KNCannotEncryptOriginals"), Error(4850));
}

// The caption names the tool that is current when the message is shown, taken from
// current_tool_var rather than from an argument.
bool CannotChooseSameColours(void* form, std::int32_t help) {
    TDlg d = Error(help);
    d.caption = F(T(u"_KNColoursForX"), {Tool_Name(current_tool_var)});
    return ShowOk(form, F(T(u"_KNSameColoursChosenForXandY"), {T(u"_KNText"), T(u"_KNBackground")}), d);
}

bool CannotEncryptWithoutEncryptStr(void* form) {
    return ShowOk(form, T(u"_KNCannotEncryptWithoutEncryptStr"), Error(4850));
}

bool CannotReplaceLineFeedsWithoutDefinedParaStr(void* form) {
    return ShowOk(form, T(u"_KNToRemoveLineBreaksParaMustBeDefined"), Error(4850));
}

int ChooseACharacterNumber(void* form) {
    return Show(form, T(u"_KNChooseACharacterNumber"), Error(0, mbOKOnly));
}

bool ClearTheSearch(void* form) {
    return ShowYes(form, F(T(u"_KNDoYouWantToX"), {T(u"_KNClearPreviousSearch")}), Confirm(0, mbYesNo));
}

bool FileIsInUnicodeShowInUnicode(void* form, const UnicodeString& name) {
    const UnicodeString msg = F(T(u"_KNFileInUnicodeShowInUnicode"), {name}) + kCR + T(u"_KNShowInUnicodeQ");
    return ShowYes(form, msg, Confirm(0, mbYesNo));
}

// OK asks for the correction and gives true; Ignore gives false, the same as closing the dialog in
// some other way.
bool FileNamesMismatchCorrectQ(void* form, const UnicodeString& where) {
    return ShowOk(form, F(T(u"_KNFilenamesMismatchInX"), {where}),
                  Warning(5920, Buttons(mbOK, mbIgnore, mbHelp)));
}

bool NTextFilesConverted(void* form, std::int64_t n) {
    Show(form, F(T(u"_KNNmanyFilesConvertedTo"), {static_cast<double>(n), T(u"_KNUnicode")}), Info(4990));
    return true;
}

bool ConvertToTXTRegardlessOfExtension(void* form) {
    TDlg d = Info(4850, kYesNoHelp);
    d.default_button = mbYes;
    return ShowYes(form, T(u"_KNConvertToTXTRegardlessOfExtension"), d);
}

// Four answers are possible, so the exact result is returned: a bool would lose the difference
// between Yes and Yes to all, which a caller working through a series of cases needs. The two
// candidates stand on lines of their own, x as the likelier.
int MoreLikelyToBeXThanY(void* form, const UnicodeString& x, const UnicodeString& y) {
    const UnicodeString msg =
        T(u"_KNMoreLikelyToBe") + kCR + x + kCR + T(u"_KNThan") + kCR + y + kCR + T(u"_KNChangeQ");
    return Show(form, msg, Confirm(2550, Buttons(mbYes, mbNo, mbNoToAll, mbYesToAll, mbHelp), mbYes));
}

// Has a time-out but does not go through Timed: it gets no caption, cannot be silenced and neither
// waits for nor sets the busy mark. No is the default, so if nobody answers the result is false
// and the check is not requested.
bool DoQuickTextFormatCheck(void* form) {
    TDlg d = Confirm(1242, mbYesNo, mbNo);
    d.time_out = 15;
    return ShowYes(form, T(u"_KNQuickCheckQ"), d);
}

bool EscapePressedWantToQuit(void* form) {
    return ShowYes(form, T(u"_KNEscapePressed"), Confirm(0, mbYesNo, mbYes));
}

bool FinishThisProcessFirst(void* form) {
    return ShowYes(form, T(u"_KNFinishThisProcessFirst"), Confirm(0, mbYesNo, mbYes));
}

bool FinishThisFolderFirst(void* form) {
    return ShowYes(form, T(u"_KNFinishThisFolderFirst"), Confirm(0, mbYesNo, mbYes));
}

bool NoMWUsFound(void* form, const UnicodeString& where) {
    return ShowOk(form, F(T(u"_KNNoMWUsFoundInX"), {where}), Error(5260, mbOKOnly));
}

// The hint about an asterisk is added only when the word has none: a search for "hous" gets the
// extra line, one for "hous*" does not. SearchFailedToFindX gives the same message without the
// hint.
bool SearchFailedToFindTryAsterisk(void* form, const UnicodeString& word) {
    UnicodeString msg = F(T(u"_KNSearchFailedToFindS"), {word});
    if (word.find(u'*') == UnicodeString::npos)
        msg += kCR + T(u"_KNTryAnAsterisk");
    return ShowOk(form, msg, Confirm(1440, kOkHelp));
}

bool SearchFailedToFindX(void* form, const UnicodeString& word) {
    return ShowOk(form, F(T(u"_KNSearchFailedToFindS"), {word}), Confirm(1440, kOkHelp));
}

bool SearchFoundX(void* form, const UnicodeString& word) {
    return ShowOk(form, F(T(u"_KNSearchFoundX"), {word}), Confirm(1440, kOkHelp));
}

// Returns the exact result, so the caller can tell OK from Cancel when no further match is left.
int SearchFailedToFindAnyMoreX(void* form, const UnicodeString& word) {
    return Show(form, F(T(u"_KNNoMoreSFound"), {word}), Confirm(1440, kOkCancelHelp));
}

// One text serves both cases by swapping its two values: with mouse true it says the mouse and not
// the buttons, otherwise the reverse. The result is the Yes or No answer, not the setting now in
// force.
bool ControlPlotmarksInfoUsing(void* form, bool mouse) {
    const UnicodeString the_mouse = T(u"_KNTheMouse");
    const UnicodeString buttons = T(u"_KNButtons");
    const UnicodeString msg = mouse ? F(T(u"_KNControlPlotmarksWithXNotY"), {the_mouse, buttons})
                                    : F(T(u"_KNControlPlotmarksWithXNotY"), {buttons, the_mouse});
    return ShowYes(form, msg, Confirm(5870, kYesNoHelp, mbYes));
}

// The filled text becomes the action inside the question that OKToDoX asks, so it has to read as a
// part of that sentence. Buttons and the Yes default come from there too.
bool OKToShowWdsForNFiles(void* form, const UnicodeString& what, std::int64_t n) {
    return OKToDoX(form, F(T(u"_KNShowSelectedWdsForTheseFilenames"), {what, static_cast<double>(n)}), 1310);
}

// OK accepts the folder and gives true. Cancel gives false, which the second line explains to the
// user as wanting to choose another folder.
bool OKToUseTempDirAsTempDrive(void* form, const UnicodeString& folder) {
    const UnicodeString msg = F(T(u"_KNUseTempDir"), {folder}) + kCR + T(u"_KNOrCancelToChooseNewOne");
    return ShowOk(form, msg, Confirm(2730, kOkCancelHelp, mbOK));
}

bool CantChooseZScoreForKWDBase(void* form) {
    Show(form, T(u"_KNCantChooseZScoreForKWDBase"), Info(2270));
    return true;
}

int AllConversionsAreLandRBounded(void* form) {
    return Show(form, T(u"_KNAllConversionsAreLandRBounded"), Confirm(2560, kOkCancelHelp, mbOK));
}

// No and Cancel are separate answers here, so the caller gets the exact result instead of a bool.
int AlterRegistry(void* form) {
    return Show(form, T(u"_KNAlterRegistry"), Confirm(4770, Buttons(mbYes, mbNo, mbCancel, mbHelp), mbYes));
}

bool FailedToAlterRegistry(void* form) {
    return ShowOk(form, T(u"_KNFailedToAlterRegistry"), Error(4770));
}

// The file types come last, after a line break, so a list of several lines can be passed.
// RegistryCleared differs only in its opening line.
bool RegistryAltered(void* form, const UnicodeString& types) {
    const UnicodeString msg = T(u"_KNRegistryFileTypes") + kCR + T(u"_KNInTheWindowsRegistry") + kCR + types;
    return ShowOk(form, msg, Confirm(4770, kOkHelp));
}

bool RegistryCleared(void* form, const UnicodeString& types) {
    const UnicodeString msg =
        T(u"_KNRegistryFileTypesUn") + kCR + T(u"_KNInTheWindowsRegistry") + kCR + types;
    return ShowOk(form, msg, Confirm(4770, kOkHelp));
}

bool CopyCurrentLineOfData(void* form) {
    return ShowYes(form, T(u"_KNCopyCurrentLine"), Confirm(1300, kYesNoHelp));
}

bool NoCollocates(void* form) {
    Show(form, T(u"_KNNoCollocatesHere"), Info(1990));
    return true;
}

bool NoKWDBEntries(void* form) {
    Show(form, T(u"_KNNoKWDBEntries"), Info(2270));
    return true;
}

bool NoKWDBRelatedClustersFound(void* form) {
    Show(form, T(u"_KNNoKWDBRelatedClusters"), Info(5300));
    return true;
}

bool NotEnoughAssociatesFor(void* form, std::int32_t n, const UnicodeString& word) {
    Show(form, F(T(u"_KNFewerThanNStrongAssociatesForS"), {n, word}), Info(2270));
    return true;
}

// The zero count is first made into a phrase of its own, which then takes the place of X in the
// general "found in" text. Always returns true.
bool NoVoxtalWordsFoundIn(void* form, const UnicodeString& file) {
    const UnicodeString none = F(T(u"_KNNValidWordsAndFreqs"), {0});
    Show(form, F(T(u"_KNXFoundInY"), {none, file}), Info(2860));
    return true;
}

bool ProminorNotFullLemmaProcessing(void* form) {
    return ShowOk(form, T(u"_KNJoinedWordsSkipped"), Info(2436));
}

bool ProminorPlotIsOneTextFileOnly(void* form) {
    if (ZurUvizoPlotIsOneTextFileOnly_Shown)
        return true;
    // Set before the dialog opens, so a second call made while it is still showing does not open
    // another. Only the first call reflects the button pressed; the later ones return true.
    ZurUvizoPlotIsOneTextFileOnly_Shown = true;
    return ShowOk(form, T(u"_KNCannotComputeBecauseMultipleSourceTexts"), Info(2390));
}

bool CancellingAsNoneOfTheSourceTextsFound(void* form, std::int64_t total) {
    Show(form, F(T(u"_KNNoneOfNSourceTextsFound"), {static_cast<double>(total)}), Warning(3390));
    return false;
}

// Finding nothing is no question: with found 0 of 20 the user gets the plain warning and the
// result is false. With 12 of 20 the dialog asks, and only Yes gives true. The text takes found
// before total, the reverse of the parameter order.
bool CancelAsSomeSourceTextsNotFound(void* form, std::int64_t total, std::int64_t found) {
    if (found == 0)
        return CancellingAsNoneOfTheSourceTextsFound(form, total);
    const UnicodeString msg =
        F(T(u"_KNOnlyNmanyOfNSourceTextsFound"), {static_cast<double>(found), static_cast<double>(total)});
    return ShowYes(form, msg, Warning(3390, kYesNoHelp));
}

} // namespace kn::Kvane_error_dlgs_2

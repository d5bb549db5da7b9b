// Standard message dialogs of the suite: one routine per message shown in
// more than one place. Each builds its text from the message catalogue, shows
// it through the form-centred message dialog and turns the button pressed into
// its result. `form` is the form the dialog is centred on, an opaque handle
// (a window of the user-interface library), or nullptr.
#pragma once

#include "platform/rtl/ustring.h"
#include "platform/ui/message_box.h"

#include <cstdint>

namespace kn::Kvane_error_dlgs_2 {

// Whether the one-text-file message of a plot was shown in this run.
extern bool ZurUvizoPlotIsOneTextFileOnly_Shown;
extern bool SourceTextIsOneTextFileOnly_Shown;

// General routines: the caller supplies text and help number.
bool ReportedAFact(void* form, const UnicodeString& text, std::int32_t help);
int WarnAboutAndASKOK(void* form, const UnicodeString& text, const UnicodeString& what, std::int32_t help);
void WarnAboutAndRecommend(void* form, const UnicodeString& caption, const UnicodeString& recommendation,
                           const UnicodeString& reason, std::int32_t help);
int ConfirmOK(void* form, const UnicodeString& second_line, const UnicodeString& action,
              TMsgDlgButtons buttons, std::int32_t help);
int DoYouWantToDoX(void* form, const UnicodeString& text, TMsgDlgButtons buttons, std::int32_t help);
bool DoYouWantToDoX(void* form, const UnicodeString& text, std::int32_t help);
int OKToDoXWord(void* form, const UnicodeString& text, TMsgDlgButtons buttons, std::int32_t help);
bool OKToDoX(void* form, const UnicodeString& text, std::int32_t help);
int ProblemReport(void* form, const UnicodeString& problem, std::int32_t help);
void FormNotFilled(void* form, const UnicodeString& detail);
bool NotEnoughX(void* form, const UnicodeString& what, std::int32_t help);
bool NoXFoundInY(void* form, const UnicodeString& x, const UnicodeString& y, std::int32_t help);
bool NFilesCopiedOrMoved(void* form, std::int64_t n, const UnicodeString& folder, std::int32_t help,
                         bool copied);
bool AllCopiedOrMoved(void* form, const UnicodeString& folder, std::int32_t help, bool copied);
bool CopyResultsToExcelToo(void* form, std::int32_t help);
int YouChoseXbutLowestPossibleIsYQuitQ(void* form, const UnicodeString& what, std::int32_t chosen,
                                       std::int32_t lowest, std::int32_t help);
// `tool` is a tool number (tool_type).
bool NotAValidKNFile(void* form, const UnicodeString& file, int tool);
// Shows nothing: the progress text for related clusters.
UnicodeString ProcessingNRelatedClusters(void* form, std::int64_t n, std::int32_t shortest,
                                         std::int32_t longest);

// Fixed messages.
int CannotWriteToXFolder(void* form, const UnicodeString& folder);
bool UnsafeToConvertInPlace(void* form);
bool PDF_RTF_ConversionNotReliable(void* form);
bool FailedToImport(void* form);
bool NotApplicableExplanation(void* form);
bool PleaseCheckSettings(void* form);
bool PleaseLoadTags(void* form);
bool PleaseMakeAChoiceForXAction(void* form, const UnicodeString& action);
bool TreatTagsAsPrefixInQ(void* form, const UnicodeString& list_name);
bool VideoLANPlayerVersionError(void* form, const UnicodeString& version);
bool PhraseFramesLookLikeJoined(void* form);
bool AnyWordsNotPresentInXPercentOfTextFilesIgnored(void* form, std::int32_t n, std::int32_t total,
                                                    double percent);
bool MoreUptodateVersionAvailableDownloadNowQ(void* form, const UnicodeString& newer,
                                              const UnicodeString& yours);
bool ProminorFoundLessThanNPercentMatches(void* form, std::int32_t percent);
bool DevoDoresMightNeedResortingQuitQ(void* form, const UnicodeString& a, const UnicodeString& b);
bool OKToZapNow(void* form, std::int64_t n);
bool OKToZapRemainderNow(void* form);
bool ComputeColumnTotalsQ(void* form);
bool IsThisTheTalkLanguageQ(void* form);
// The warning that a file (named without its folder) was not found: true
// when the user goes on (OK), false when he stops (Cancel).
bool FileNotFoundGoOnQ(void* form, const UnicodeString& name, std::int32_t help);
bool BeAwareContinuousStoplistingIsSlow(void* form);
bool YouMayNeedAdministratorRights(void* form, const UnicodeString& action);
bool YouMayNeedToAddLanguages(void* form);
bool NFilesDeleted(void* form, std::int64_t n);
bool NItemsMatched(void* form, std::int64_t n);
bool CannotEncryptOriginals(void* form);
bool CannotChooseSameColours(void* form, std::int32_t help);
bool CannotEncryptWithoutEncryptStr(void* form);
bool CannotReplaceLineFeedsWithoutDefinedParaStr(void* form);
int ChooseACharacterNumber(void* form);
bool ClearTheSearch(void* form);
bool FileIsInUnicodeShowInUnicode(void* form, const UnicodeString& name);
bool FileNamesMismatchCorrectQ(void* form, const UnicodeString& where);
bool NTextFilesConverted(void* form, std::int64_t n);
bool ConvertToTXTRegardlessOfExtension(void* form);
int MoreLikelyToBeXThanY(void* form, const UnicodeString& x, const UnicodeString& y);
bool DoQuickTextFormatCheck(void* form);
bool EscapePressedWantToQuit(void* form);
bool FinishThisProcessFirst(void* form);
bool FinishThisFolderFirst(void* form);
bool NoMWUsFound(void* form, const UnicodeString& where);
bool SearchFailedToFindTryAsterisk(void* form, const UnicodeString& word);
bool SearchFailedToFindX(void* form, const UnicodeString& word);
bool SearchFoundX(void* form, const UnicodeString& word);
int SearchFailedToFindAnyMoreX(void* form, const UnicodeString& word);
bool ControlPlotmarksInfoUsing(void* form, bool mouse);
bool OKToShowWdsForNFiles(void* form, const UnicodeString& what, std::int64_t n);
bool OKToUseTempDirAsTempDrive(void* form, const UnicodeString& folder);
bool CantChooseZScoreForKWDBase(void* form);
int AllConversionsAreLandRBounded(void* form);
int AlterRegistry(void* form);
bool FailedToAlterRegistry(void* form);
bool RegistryAltered(void* form, const UnicodeString& types);
bool RegistryCleared(void* form, const UnicodeString& types);
bool CopyCurrentLineOfData(void* form);
bool NoCollocates(void* form);
bool NoKWDBEntries(void* form);
bool NoKWDBRelatedClustersFound(void* form);
bool NotEnoughAssociatesFor(void* form, std::int32_t n, const UnicodeString& word);
bool NoVoxtalWordsFoundIn(void* form, const UnicodeString& file);
bool ProminorNotFullLemmaProcessing(void* form);
bool ProminorPlotIsOneTextFileOnly(void* form);
bool CancellingAsNoneOfTheSourceTextsFound(void* form, std::int64_t total);
bool CancelAsSomeSourceTextsNotFound(void* form, std::int64_t total, std::int64_t found);

} // namespace kn::Kvane_error_dlgs_2

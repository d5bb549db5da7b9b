// Message dialogs of the suite's first dialog unit. The routines come with
// the parts of the suite that show them; this unit only gives them a home.
#pragma once

#include "genpack1/file_utils.h"
#include "platform/rtl/ustring.h"

#include <cstdint>

namespace kn::Kvane_error_dlgs_1 {

// Tells the user that the shortcut (its text) cannot go to the function
// because the menu command with that caption has it already.
void MenuShortcutAlreadyInUse(const UnicodeString& shortcut_text, const UnicodeString& function_name,
                              const UnicodeString& caption);

// Error boxes naming a file (or, for CantPlayMedia, what went wrong) that
// could not be found, read, saved or played; OK only.
void FailedToFind(const UnicodeString& name);
void FailedToRead(const UnicodeString& name);
void FailedToSave(const UnicodeString& name);
void CantPlayMedia(const UnicodeString& name);
// The settings ini file of that name is missing; OK only.
void FailedToFindIni(const UnicodeString& name);
// The file has no contents; OK only.
void FileIsEmpty(const UnicodeString& name);
// The file has a zero byte (or unit) before its end ("a hole"): its name,
// the hole's position as a percentage of the file's size and the text
// before it, asking whether the file is to be skipped. Answers the button
// pressed: kAnswerOK, kAnswerYes, kAnswerNo, kAnswerCancel,
// kAnswerYesToAll or kAnswerNoToAll (Cancel when the box is closed
// otherwise).
int FileHasHolesSoSkipIt(const UnicodeString& name, std::int32_t percent, const UnicodeString& context);
// The value should have held two whole numbers with the separator between
// them; OK only.
void TwoNumbersAndComma(const UnicodeString& value, const UnicodeString& separator);

// The answers of OKtoSaveXInUnicode and OKtoReplaceWithNewVersion, numbered
// as the suite's callers act on them.
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;
inline constexpr int kAnswerNoToAll = 9;
inline constexpr int kAnswerYesToAll = 10;

// Asks whether the text file may be saved in Unicode, with Yes, No, No to
// All and Yes to All; returns one of the answers above (No when the box is
// closed otherwise).
int OKtoSaveXInUnicode(const UnicodeString& file_name);

// Asks whether the file may be replaced by its new version, with Yes, No, No
// to All and Yes to All; returns one of the answers above (No when the box
// is closed otherwise).
int OKtoReplaceWithNewVersion(const UnicodeString& file_name);

// Error box: the file is a saved list of another tool, named with the tool
// that owns it (its display name, or its number when it has none).
void WrongToolForFile(const UnicodeString& name, int owning_tool);
// A saved word list given to a program that does not show one: which list
// it is ("word list", or the kind its header names) and where the suite
// reads such a list.
void SavedListNotShownHere(const UnicodeString& name, const UnicodeString& kind);

// Warning box: key words cannot be computed when the texts and the reference
// corpus are in different languages; OK only.
void CantComputeKWSIfDifferentLanguages();

// Asks, with Yes and No, whether a key-words run is to stop because the
// words of a text were not found in the reference corpus: `found` of the
// `rows` words of the text's word list were. Returns kAnswerYes (stop) or
// kAnswerNo (go on; also when the box is closed otherwise).
int RefCorpusAndKWMismatch(const UnicodeString& name, int found, int rows);

// --- Standard questions and messages of the tools' windows
// Each takes first `owner`, the window the box belongs to, an opaque handle
// (a window of the user-interface library) or nullptr; the message-box
// interface places boxes itself, so it is passed on to nothing here.

// The answers of an OK-or-Cancel question.
inline constexpr int kAnswerOK = 1;
inline constexpr int kAnswerCancel = 2;

// Asks, with Yes, No and Cancel, whether the changed lists (`kinds`, as the
// caller names them) of the file are to be saved: kAnswerYes, kAnswerNo or
// kAnswerCancel (also when the box is closed otherwise).
int DoYouWantToSave(void* owner, const UnicodeString& file_name, const UnicodeString& kinds);
// Asks whether the page is to open in the web browser rather than the text
// editor: kAnswerYes for the browser, kAnswerNo for the editor.
int OpenFileInBrowserOrNotepad(void* owner, const UnicodeString& file_name);
// Asks, with OK and Cancel, whether a list of `count` entries may be cut to
// its first `wanted`: kAnswerOK or kAnswerCancel.
int ReduceDataOK(void* owner, std::int32_t wanted, std::int32_t count);
// Asks whether the tag start or end characters in `text` are meant as tags:
// kAnswerYes (they are tags) or kAnswerNo (plain characters).
int ChangeTagOpenMarks(void* owner, const UnicodeString& text);
// Asks whether the text file is to be read as Unicode: fc_UTF16 for Yes,
// fc_ANSI otherwise (so an unanswered box reads 8-bit text).
TKNFileFormat AssumeTextFileXIsInUnicodeQ(void* owner, const UnicodeString& file_name);
// Yes-or-No questions, true for Yes: saving again over the file, doing the
// action named ("close this window"), deleting what is named, putting
// brackets round the text.
bool OKtoSaveAgainAs(void* owner, const UnicodeString& file_name);
bool AreYouSureYouWantTo(void* owner, const UnicodeString& action);
// Asks, with Yes, No and Cancel, whether the file is to open in a new window
// of the tool (Yes) or in this one (No): kAnswerYes, kAnswerNo or
// kAnswerCancel (also when the box is closed otherwise).
int StartNewToolInstance(void* owner);
bool OKtoDelete(void* owner, const UnicodeString& what);
// Whether the missing folder named is to be made.
bool OKtoCreateDir(void* owner, const UnicodeString& folder);
bool InsertBrackets(void* owner, const UnicodeString& text);

// Messages with OK only.
void InformationMessage(void* owner, const UnicodeString& text);
void NModificationsMade(void* owner, std::int32_t n);
// The corpus checker's junk-file check flagged no file.
void NoCorruptFilesFound(void* owner);
void SavedOK(void* owner, const UnicodeString& name);
// The language chooser: no language is the main one, so the one named is
// used; no font of the language's character set is installed.
void NoPreferredLanguageButSetTo(void* owner, const UnicodeString& language);
void NoFontsAvailableForLanguage(void* owner, const UnicodeString& language);
// The copied text is on the clipboard.
void ClipboardHasText(void* owner);
// The text holds characters (`chars`, listed as the caller wrote them) that
// the font named may not show.
void TextHasCharactersNeedingDifferentFont(void* owner, const UnicodeString& chars,
                                           const UnicodeString& font_name);
// The converted copies of the texts were saved beside them with the
// extension ".chars_converted.txt".
void ConvertedTextsSavedWithConvertedExt(void* owner);
// A suite file of an older version.
void IsntACurrentKvaneFile(void* owner, const UnicodeString& name);
// A file that claims to be this tool's but is not one it can read.
void IsntKvaneFile(void* owner, const UnicodeString& name);
void CantMergeWithSameFile(void* owner, const UnicodeString& name);
void NoLemmaList(void* owner);
void NoMatchList(void* owner);
void NoStopList(void* owner);
// `text` (as typed) is no number.
void InvalidNumber(void* owner, const UnicodeString& text);
void NoPrinterInstalled(void* owner);
// The minimal-pairs tool: no word list (a saved ".lst" or a text file) to
// read; no usable name for the results (empty, or a folder's); the list
// named could not be read, or Stop ended the reading.
void DevodoreTXTFilenameNeeded(void* owner);
void OutputFilenameNeeded(void* owner);
void ProblemWithXOrStopPressed(void* owner, const UnicodeString& name);
// `what` is the feature that this version does not offer.
void NotImplemented(void* owner, const UnicodeString& what);
void UseLayoutToMoveAnyColumns(void* owner);
void ProvideAFilenameOrCancel(void* owner);
// `what` names what was to be selected ("files").
void NoXSelected(void* owner, const UnicodeString& what);
void UnMatchedBracketInX(void* owner, const UnicodeString& text);
void CantSortOnContextWord(void* owner);
void UndefinedTimeLineBasis(void* owner);
void CollocateAssociationNotComputed(void* owner);
// `column` is the 1-based column refused, `editable_columns` the 1-based
// numbers of those that can be edited, joined by "," (empty: none).
void CantEditThisColumnOfData(void* owner, std::int32_t column, const UnicodeString& editable_columns);

// --- Results of a zudedevancer run (OK only)
// The search found nothing to list.
void NoEntriesFound(void* owner);
// The run stopped at the entry limit of the settings.
void EntryLimitReached(void* owner, std::int32_t limit);
// The batch saved its results: `where` says how many and in which folder.
void ResultsSaved(void* owner, const UnicodeString& where);

// Zudedevancer: the source texts of zudedevance lines
// A line's source text is missing: true to go on reading lines again from
// the texts that exist (question `attempt` of at most `most`).
bool MissingSourceTextGoOn(void* owner, const UnicodeString& name, std::uint32_t attempt, std::uint32_t most);
// The source text of a line cannot be shown: the file is not there.
void SourceTextNotFound(void* owner, const UnicodeString& name);

// --- The controller's start-up, window and update check
// Error boxes, OK only: a file or folder that could not be made, a file that
// could not be given its new name.
void FailedToCreateFileOrFolder(const UnicodeString& name);
void FailedToRename(const UnicodeString& old_name, const UnicodeString& new_name);
// Notice, OK only: the controller's window needs no maximising.
void NoNeedToMaximize();
// Yes-or-No questions, true for Yes: closing now so that the version
// checker can look for a newer version; doing `action` on a copy of the
// suite that runs from the network.
bool OKToCloseNowForDownloadCheck();
bool ConfirmDoThisOnNetworkVersion(const UnicodeString& action);

// --- The text chooser
// Asks, with OK and Cancel and a "don't remind me" box, whether texts are to
// be chosen for the tool (its number) while no tool window is open to take
// them: kAnswerOK or kAnswerCancel. Ticking the box sets `silenced`.
int ChoosingTextFilesForOK(void* owner, std::int32_t tool, bool& silenced);
// Notices, OK only: how many texts a favourites file gave, how many texts
// were saved, that there are no chosen texts yet, and how many of the texts
// checked are still on disk.
void NFilesLoaded(void* owner, std::int32_t n);
void NFilesSaved(void* owner, std::int32_t n);
void FirstChooseTexts(void* owner);
void NFilesPresentOnDisk(void* owner, std::int32_t present, std::int32_t checked);
// Asks, with Yes and No, whether texts of mixed formats (some 8-bit ones when
// `some_ansi`) are to be converted to Unicode, reading 8-bit ones with the
// code page of the language named: true for Yes.
bool ConvertMixedFormatsToUNicode(void* owner, bool some_ansi, const UnicodeString& language);

// --- The controller's previous results
// Error box, OK only: the file could not be made in its folder.
void CouldntSaveFileInFolder(const UnicodeString& name);

} // namespace kn::Kvane_error_dlgs_1

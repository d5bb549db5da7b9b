/*
 * Words the suite's message boxes and turns the button pressed into the answer its callers act on.
 * Most routines build a text, from shared string constants or literals, and hand it to a small
 * helper that fixes the title, icon and buttons: ShowError, Warn and Inform for notices, AskedYes,
 * YesNoOrCancel and FourWayAnswer for questions. Closing a box without choosing falls into the
 * cautious or default branch of each mapping. The routines keep no state and only ask or tell;
 * acting on the answer is left to the caller. The text chooser's question alone uses the richer
 * message-dialog interface, because it needs a "don't remind me" box.
 */
#include "suite/Kvane_error_dlgs_1.h"

#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/my_types.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_dialog.h"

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
    // Looks up the recorded reason for the failed write of this same name, so pass the name that
    // was used for writing. An empty reason leaves only the first sentence; otherwise the reason
    // follows on a line of its own.
    const UnicodeString reason = LastFileWriteFailure(name);
    ShowError(Format(GeneralRuntime2Const::KNFailedToSaveX(), {name}) +
              (reason.empty() ? u"" : u"\r" + reason));
}

void FileIsEmpty(const UnicodeString& name) {
    ShowError(Format(GeneralRuntime2Const::KNSHasZeroSize(), {name}));
}

int FileHasHolesSoSkipIt(const UnicodeString& name, std::int32_t percent, const UnicodeString& context) {
    // With "a.txt", 40 and "abc" the box shows the name and the hole notice ending in "40%", then
    // "abc", a blank line and the skip question. The percentage is shown as given, without a range
    // check.
    const UnicodeString text = name + u"\r" + GeneralRuntime2Const::KNHasHolesAtAbout() + u" " +
                               IntToStr(percent) + u"%\r" + context + u"\r\r" +
                               GeneralRuntime2Const::KNSkipIt() + u"?";
    const int answer =
        ShowMessageBox(GeneralRuntime2Const::KNFileHasaHole(), text,
                       Buttons(mbOK, mbYes, mbNo, mbCancel, mbYesToAll, mbNoToAll), TMsgDlgIcon::Question);
    // The modal results of the dialog are translated one by one, so callers depend only on the
    // kAnswer numbers. Cancel and a closed box share the default branch.
    switch (answer) {
    case mrOk:
        return kAnswerOK;
    case mrYes:
        return kAnswerYes;
    case mrNo:
        return kAnswerNo;
    case mrYesToAll:
        return kAnswerYesToAll;
    case mrNoToAll:
        return kAnswerNoToAll;
    default:
        return kAnswerCancel;
    }
}

void FailedToFindIni(const UnicodeString& name) {
    ShowError(u"Couldn't find the settings file " + name);
}

void TwoNumbersAndComma(const UnicodeString& value, const UnicodeString& separator) {
    // Both strings are quoted as given, so the user sees exactly what was rejected: "3;4" and ","
    // give "3;4" should be two whole numbers with "," between them.
    ShowError(u"\"" + value + u"\" should be two whole numbers with \"" + separator + u"\" between them.");
}

void CantPlayMedia(const UnicodeString& name) {
    ShowError(GeneralRuntime2Const::KNFailedToPlay() + u"\n" + name);
}

// The caption belongs to the command that already has the shortcut, while the function name
// belongs to the one that is refused it. Swapping the two arguments would still compile, as both
// are strings, but would reverse the message.
void MenuShortcutAlreadyInUse(const UnicodeString& shortcut_text, const UnicodeString& function_name,
                              const UnicodeString& caption) {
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
    // A plain No covers this one file only, so closing the box does not settle the question for
    // the files that follow.
    default:
        return kAnswerNo;
    }
}

} // namespace

int OKtoSaveXInUnicode(const UnicodeString& file_name) {
    return FourWayAnswer(GeneralRuntime2Const::KNConvertIntoUnicode(),
                         Format(GeneralRuntime2Const::KNOKToSaveXInUnicode(), {file_name}) + u"?");
}

int OKtoReplaceWithNewVersion(const UnicodeString& file_name) {
    return FourWayAnswer(GeneralRuntime2Const::KNReplace(),
                         Format(GeneralRuntime2Const::KNReplaceXWithNewVersionQ(), {file_name}));
}

void WrongToolForFile(const UnicodeString& name, int owning_tool) {
    // A tool number without a display name still has to be identifiable, so an empty name is
    // replaced by the number: 7 becomes "tool 7".
    UnicodeString tool = Tool_Name(owning_tool);
    if (tool.empty())
        tool = u"tool " + IntToStr(owning_tool);
    ShowError(name + u" is a file of " + tool + u", not of this tool.");
}

void SavedListNotShownHere(const UnicodeString& name, const UnicodeString& kind) {
    ShowError(name + u" is a saved " + kind + u", a file of " + Tool_Name(tt_devodore) +
              u", the word-list tool. No window of the suite shows one: the minimal-pairs tool (pairscan) "
              u"reads a word list as its \"input word list:\", and a script's Prominor line (korvane "
              u"--script) reads one as devodore= or refcorpus= to compute key words.");
}

void CantComputeKWSIfDifferentLanguages() {
    // Calls the message box directly because it pairs the error title with a warning icon, which
    // neither ShowError nor Warn does.
    ShowMessageBox(
        GeneralRuntime2Const::KNError(),
        Format(GeneralRuntime2Const::KNCannotComputeXIfLangsDiffer(), {GeneralRuntime1Const::KNZuruvizo()}) +
            u": the texts and the reference corpus must be in the same language.",
        mbOKOnly, TMsgDlgIcon::Warning);
}

int RefCorpusAndKWMismatch(const UnicodeString& name, int found, int rows) {
    // The arguments follow the order of the placeholders: found 12, rows 300 and "a.txt" give "12
    // of the 300 words of a.txt were found in the reference corpus."
    const UnicodeString text =
        Format(u"%d of the %d words of %s were found in the reference corpus.", {found, rows, name}) +
        u"\nThe reference corpus may not suit this text. Stop computing key words?";
    // Yes means stop, not go on. Only an explicit Yes ends the run, so a closed box lets the
    // computation continue.
    return ShowMessageBox(GeneralRuntime2Const::KNError(), text, mbYesNo, TMsgDlgIcon::Question) == mrYes
               ? kAnswerYes
               : kAnswerNo;
}

// --- Standard questions and messages of the tools' windows

namespace {

// The owner goes nowhere: the message-box interface places its boxes.
bool AskedYes(const UnicodeString& title, const UnicodeString& question, TMsgDlgIcon icon) {
    // Just mrYes counts as consent. No and a closed box both give false, which the routines built
    // on this pass on as a refusal.
    return ShowMessageBox(title, question, mbYesNo, icon) == mrYes;
}

int YesOrNo(const UnicodeString& title, const UnicodeString& question) {
    return AskedYes(title, question, TMsgDlgIcon::Question) ? kAnswerYes : kAnswerNo;
}

void Tell(const UnicodeString& title, const UnicodeString& text, TMsgDlgIcon icon) {
    ShowMessageBox(title, text, mbOKOnly, icon);
}

void Inform(const UnicodeString& text) {
    Tell(u"Information", text, TMsgDlgIcon::Information);
}

void Warn(const UnicodeString& text) {
    Tell(GeneralRuntime2Const::KNWarning(), text, TMsgDlgIcon::Warning);
}

// A confirmation with Yes, No and Cancel: kAnswerYes, kAnswerNo or
// kAnswerCancel (also when the box is closed otherwise).
int YesNoOrCancel(const UnicodeString& question) {
    switch (ShowMessageBox(GeneralRuntime1Const::KNConfirmation(), question, mbYesNoCancel,
                           TMsgDlgIcon::Question)) {
    case mrYes:
        return kAnswerYes;
    case mrNo:
        return kAnswerNo;
    default:
        return kAnswerCancel;
    }
}

} // namespace

int DoYouWantToSave(void*, const UnicodeString& file_name, const UnicodeString& kinds) {
    // Worded so that one kind ("aligned text") and several read alike.
    UnicodeString question = u"You have changed the " + kinds;
    // A list that has never been saved has no file name, so the "since" clause is left out. With
    // "aligned text" and "a.lst" the question reads "You have changed the aligned text since a.lst
    // was saved. Save the changes?"
    if (!file_name.empty())
        question += u" since " + file_name + u" was saved";
    question += u". Save the changes?";
    return YesNoOrCancel(question);
}

int OpenFileInBrowserOrNotepad(void*, const UnicodeString& file_name) {
    // There is no Cancel here: a closed box counts as No and so selects the text editor.
    return YesOrNo(GeneralRuntime1Const::KNConfirmation(),
                   u"Open " + file_name + u" in the web browser?\nNo opens it in the text editor.");
}

int ReduceDataOK(void*, std::int32_t wanted, std::int32_t count) {
    // The wanted number comes first, then the total: 100 and 2500 ask to keep the first 100 of the
    // 2500 entries. The numbers are not compared here, so the caller decides whether a cut is
    // needed at all.
    const UnicodeString question =
        Format(u"Keep only the first %d of the %d entries? The others will be deleted.", {wanted, count});
    // Entries are lost on OK, so every other result is mapped to Cancel and leaves the list whole.
    return ShowMessageBox(GeneralRuntime2Const::KNREduceData(), question, mbOKCancel, TMsgDlgIcon::Warning) ==
                   mrOk
               ? kAnswerOK
               : kAnswerCancel;
}

int ChangeTagOpenMarks(void*, const UnicodeString& text) {
    // Yes keeps the characters' meaning as tags; No, or closing the box, has them searched for
    // literally.
    return YesOrNo(GeneralRuntime1Const::KNConfirmation(),
                   u"\"" + text + u"\" holds characters that start or end tags. Are they meant as tags?\n" +
                       u"No searches for them as plain characters.");
}

TKNFileFormat AssumeTextFileXIsInUnicodeQ(void*, const UnicodeString& file_name) {
    return AskedYes(GeneralRuntime2Const::KNUnicode(),
                    u"Is " + file_name + u" in Unicode?\nNo reads it as 8-bit (ANSI) text.",
                    TMsgDlgIcon::Question)
               ? fc_UTF16
               : fc_ANSI;
}

bool OKtoSaveAgainAs(void*, const UnicodeString& file_name) {
    return AskedYes(GeneralRuntime1Const::KNConfirmation(),
                    u"Save again as " + file_name + u", replacing the file saved there?",
                    TMsgDlgIcon::Question);
}

bool AreYouSureYouWantTo(void*, const UnicodeString& action) {
    // The action is set in the middle of a sentence, so pass a verb phrase without a capital or
    // end mark, such as "close this window".
    return AskedYes(GeneralRuntime1Const::KNConfirmation(),
                    GeneralRuntime2Const::KNAreYouSureYouWantTo() + u" " + action + u"?",
                    TMsgDlgIcon::Question);
}

int StartNewToolInstance(void*) {
    // Three answers are needed because No still opens the file, in the present window; Cancel is
    // the way to open it in neither.
    return YesNoOrCancel(u"Open the file in a new window? (No: in this window)");
}

bool OKtoDelete(void*, const UnicodeString& what) {
    // Carries the warning icon, unlike most Yes-or-No questions here, because agreeing loses
    // something.
    return AskedYes(GeneralRuntime1Const::KNDelete(), Format(GeneralRuntime1Const::KNDeleteXQ(), {what}),
                    TMsgDlgIcon::Warning);
}

bool OKtoCreateDir(void*, const UnicodeString& folder) {
    return AskedYes(GeneralRuntime1Const::KNConfirmation(),
                    Format(GeneralRuntime2Const::KNOKToCreateXQ(), {folder}), TMsgDlgIcon::Question);
}

bool InsertBrackets(void*, const UnicodeString& text) {
    // The text is only quoted in the question; a true result tells the caller to add the brackets.
    return AskedYes(GeneralRuntime1Const::KNConfirmation(), u"Put brackets round \"" + text + u"\"?",
                    TMsgDlgIcon::Question);
}

void InformationMessage(void*, const UnicodeString& text) {
    Inform(text);
}

void NModificationsMade(void*, std::int32_t n) {
    Inform(Format(GeneralRuntime2Const::KNNmanyModificationsMade(), {n}));
}

void NoCorruptFilesFound(void*) {
    Inform(GeneralRuntime2Const::KNNoCorruptFilesFound());
}

void SavedOK(void*, const UnicodeString& name) {
    Inform(Format(GeneralRuntime2Const::KNXSavedOK(), {name}));
}

namespace {

// The two language notices end in the placeholder "l", which the
// language's name takes.
UnicodeString WithLanguage(const UnicodeString& text, const UnicodeString& language) {
    // The size test comes first because size() - 2 on a shorter text would wrap round to a huge
    // unsigned position. The space is part of the match so that a word merely ending in "l" is
    // left alone.
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, u" l") == 0)
        return text.substr(0, text.size() - 1) + language;
    // A text without the placeholder still names the language, added after a space: "set to" also
    // gives "set to French".
    return text + u" " + language;
}

} // namespace

void NoPreferredLanguageButSetTo(void*, const UnicodeString& language) {
    Inform(WithLanguage(GeneralRuntime2Const::KNNoPreferredLanguageButSetToL(), language));
}

void NoFontsAvailableForLanguage(void*, const UnicodeString& language) {
    Inform(WithLanguage(GeneralRuntime2Const::KNNoFontsAvailableForLanguageL(), language));
}

void ClipboardHasText(void*) {
    Inform(GeneralRuntime2Const::KNDataCopiedToTheClipboard());
}

void TextHasCharactersNeedingDifferentFont(void*, const UnicodeString& chars,
                                           const UnicodeString& font_name) {
    // The characters go on their own line after the carriage return, exactly as the caller listed
    // them, so any separators between them are the caller's.
    Inform(u"The text has characters which may need a font other than " + font_name + u":\r" + chars);
}

void ConvertedTextsSavedWithConvertedExt(void*) {
    Inform(u"The converted texts were saved beside the originals with the extension .chars_converted.txt");
}

void IsntACurrentKvaneFile(void*, const UnicodeString& name) {
    ShowError(name + u" was saved by an older version of Korvane, which this version cannot read.");
}

void IsntKvaneFile(void*, const UnicodeString& name) {
    ShowError(name + u" is not a Korvane file that this tool can read.");
}

void CantMergeWithSameFile(void*, const UnicodeString& name) {
    // Only reports the clash; comparing the two file names is done before the call.
    Warn(u"Can't merge " + name + u" with itself: choose another file.");
}

void NoLemmaList(void*) {
    Warn(u"No lemma list is loaded. Choose one in the lemma list settings.");
}

void NoMatchList(void*) {
    Warn(u"No match list is loaded. Choose one in the match list settings.");
}

void NoStopList(void*) {
    Warn(u"No stop list is loaded. Choose one in the stop list settings.");
}

void InvalidNumber(void*, const UnicodeString& text) {
    Warn(u"\"" + text + u"\" is not a valid number.");
}

void DevodoreTXTFilenameNeeded(void*) {
    Warn(GeneralRuntime2Const::KNDevodoreTXTFilenameNeeded());
}

void OutputFilenameNeeded(void*) {
    Warn(GeneralRuntime2Const::KNOutputFilenameNeeded());
}

void ProblemWithXOrStopPressed(void*, const UnicodeString& name) {
    // One message serves both causes, so the caller need not tell a failed read from a stopped
    // one.
    ShowError(u"Problem with \"" + name + u"\", or Stop was pressed.");
}

void NoPrinterInstalled(void*) {
    ShowError(GeneralRuntime2Const::KNNoPrinterInstalled());
}

void NotImplemented(void*, const UnicodeString& what) {
    // Shown as information rather than as an error, since nothing has failed. The feature's name
    // is put in quotes.
    Inform(u"\"" + what + u"\" is not available in this version.");
}

void UseLayoutToMoveAnyColumns(void*) {
    Inform(u"To move columns, use the Layout window.");
}

void ProvideAFilenameOrCancel(void*) {
    Warn(u"Please type a file name, or press Cancel.");
}

void NoXSelected(void*, const UnicodeString& what) {
    Warn(Format(GeneralRuntime2Const::KNNoXSelected(), {what}));
}

void UnMatchedBracketInX(void*, const UnicodeString& text) {
    ShowError(u"\"" + text + u"\" has a bracket without its partner.");
}

void CantSortOnContextWord(void*) {
    Warn(u"Can't sort on the context word: no context word was searched for.");
}

void UndefinedTimeLineBasis(void*) {
    Warn(GeneralRuntime1Const::KNUndefinedTimeLineBasis() + u": choose what the timeline counts by.");
}

void CollocateAssociationNotComputed(void*) {
    Warn(u"The association values of these collocates have not been computed: compute the relationships "
         u"first to sort on them.");
}

void CantEditThisColumnOfData(void*, std::int32_t column, const UnicodeString& editable_columns) {
    // The column is shown as passed, so it must already be counted from 1. Column 3 with "1,2"
    // gives "Column 3 can't be edited. Columns that can be edited: 1,2."
    UnicodeString text = Format(u"Column %d can't be edited.", {column});
    // An empty list gets a sentence of its own, as the normal wording would end with nothing after
    // the colon.
    text += editable_columns.empty() ? UnicodeString(u" No column of this list can be edited.")
                                     : u" Columns that can be edited: " + editable_columns + u".";
    Warn(text);
}

void NoEntriesFound(void*) {
    Inform(u"No entries were found.");
}

void EntryLimitReached(void*, std::int32_t limit) {
    // The number is the limit itself, not a separate count of entries found: 5000 gives "The limit
    // of 5000 entries was reached; the search stopped there."
    Inform(Format(u"The limit of %d entries was reached; the search stopped there.", {limit}));
}

void ResultsSaved(void*, const UnicodeString& where) {
    Inform(u"Results saved: " + where);
}

bool MissingSourceTextGoOn(void*, const UnicodeString& name, std::uint32_t attempt, std::uint32_t most) {
    // Only Yes goes on; No or a closed box returns false. With "a.txt", 2 and 5 the text says that
    // a.txt is missing "(2 of 5)", which tells the user how many such questions may still come.
    // The unsigned counts are cast to the signed type used for %d elsewhere here, so they are
    // expected to stay below 2^31.
    return ShowMessageBox(GeneralRuntime2Const::KNError(),
                          Format(u"The source text %s is missing (%d of %d). Go on with the other lines?",
                                 {name, static_cast<std::int32_t>(attempt), static_cast<std::int32_t>(most)}),
                          Buttons(mbYes, mbNo), TMsgDlgIcon::Question) == mrYes;
}

void SourceTextNotFound(void*, const UnicodeString& name) {
    ShowError(Format(u"The source text was not found: %s", {name}));
}

void FailedToCreateFileOrFolder(const UnicodeString& name) {
    ShowError(u"Could not create " + name);
}

void FailedToRename(const UnicodeString& old_name, const UnicodeString& new_name) {
    // The old name comes first; both are strings, so the compiler will not notice an exchange.
    ShowError(u"Could not rename " + old_name + u" as " + new_name);
}

void NoNeedToMaximize() {
    Inform(u"There is no need to maximise this window: the tools open in windows of their own.");
}

bool OKToCloseNowForDownloadCheck() {
    // Closes nothing itself: true is the user's consent, and the caller does the closing.
    return AskedYes(GeneralRuntime1Const::KNConfirmation(),
                    u"A newer version is available. Close Korvane now so that it can be downloaded?",
                    TMsgDlgIcon::Question);
}

bool ConfirmDoThisOnNetworkVersion(const UnicodeString& action) {
    // The action completes "Do you really want to", so it should be a bare verb phrase without a
    // question mark.
    return AskedYes(GeneralRuntime1Const::KNConfirmation(),
                    u"This copy of Korvane runs from the network. Do you really want to " + action + u"?",
                    TMsgDlgIcon::Warning);
}

// --- The text chooser

int ChoosingTextFilesForOK(void* owner, std::int32_t tool, bool& silenced) {
    // The owner is really used here, as the form to centre on, whereas the message-box routines
    // ignore theirs. No key is stored for this message: the only memory of the tick is the
    // caller's flag.
    MessageDialogRequest request;
    request.CentreOn = owner;
    request.Caption = GeneralRuntime1Const::KNConfirmation();
    // The tool's name fills all three placeholders. Unlike WrongToolForFile, this has no fallback
    // for a tool without a name.
    request.Text = Format(u"No %s window is open. The texts you choose now go to %s when you press OK and "
                          u"open it.\nChoose texts for %s?",
                          {Tool_Name(tool), Tool_Name(tool), Tool_Name(tool)});
    request.Kind = mtConfirmation;
    request.ButtonSet = mbOKCancel;
    request.DefaultButton = mbOK;
    request.OfferDontRemind = true;
    const MessageDialogResult result = ShowMessageDialog(request);
    // The flag is only ever raised, never cleared, and it is not read here, so a caller that
    // honours it must test it before calling. The tick counts whichever button closed the dialog,
    // Cancel included.
    if (result.DontRemind)
        silenced = true;
    return result.ModalResult == mrOk ? kAnswerOK : kAnswerCancel;
}

void NFilesLoaded(void*, std::int32_t n) {
    // The %n form of Format takes a floating-point value and groups the thousands, hence the cast;
    // .0 drops the decimals. One gives "1 text file loaded", while 0 takes the plural, "0 text
    // files loaded".
    Inform(Format(u"%.0n %s loaded", {static_cast<double>(n), n == 1 ? u"text file" : u"text files"}));
}

void NFilesSaved(void*, std::int32_t n) {
    Inform(Format(u"%.0n %s saved", {static_cast<double>(n), n == 1 ? u"text file" : u"text files"}));
}

void FirstChooseTexts(void*) {
    Warn(u"First choose some texts.");
}

void NFilesPresentOnDisk(void*, std::int32_t present, std::int32_t checked) {
    // Present comes before checked, so 8 and 10 read "8 of the 10 texts checked are present on
    // disk."
    Inform(Format(u"%.0n of the %.0n texts checked are present on disk.",
                  {static_cast<double>(present), static_cast<double>(checked)}));
}

bool ConvertMixedFormatsToUNicode(void*, bool some_ansi, const UnicodeString& language) {
    UnicodeString question = u"The chosen texts are in mixed formats.";
    // The language matters only to 8-bit texts, so its line appears only when there are some;
    // otherwise the argument is unused.
    if (some_ansi)
        question += Format(u"\nThe 8-bit (ANSI) ones will be read as %s.", {language});
    question += u"\nConvert them all to Unicode?";
    return AskedYes(GeneralRuntime2Const::KNConvertIntoUnicode(), question, TMsgDlgIcon::Question);
}

void CouldntSaveFileInFolder(const UnicodeString& name) {
    // Expects a full path, which is split for the message: "C:\texts\a.txt" is reported as "a.txt"
    // in the folder "C:\texts". A bare file name would leave the folder empty.
    ShowError(Format(u"Couldn't save %s in the folder %s", {ExtractFileName(name), ExtractFileDir(name)}));
}

} // namespace kn::Kvane_error_dlgs_1

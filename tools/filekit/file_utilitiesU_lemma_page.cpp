// The "Lemma file" page of the file utilities window.
#include "genpack1/my_ruZadav.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "tools/common/text_lines.h"
#include "tools/filekit/file_utilitiesU.h"

namespace kn {
namespace {

// Builds the page on which the user describes how lemma-tagged texts are marked up, and runs the
// build of a lemma list from a folder of them. The button handler checks the form, empties the
// pair list, makes a finder that fills it, then has the folder iterator hand over the files by
// event. LemmaFile passes the text of a file to the finder, and after the iteration the pair list
// writes the output. The methods share lemma_pairs and lemma_finder_; the finder lives for one
// build, so LemmaFile must not run outside one.
constexpr const char16_t* kLemmaFileTypes =
    u"All files (*.*)|*.*|Text files (*.txt)|*.txt|Web files (*.xml;*.htm;*.html)|*.xml;*.htm;*.html|";

} // namespace

void TFormFileUtilities::MakeLemmaPage() {
    TAdvOfficePage* page = Page(u"Lemma file");
    AddLabel(page, u"Folder", 8, 4);
    LemmaFolderEdit = AddEdit<TMyOpenFolderDialog>(page, u"LemmaFolderEdit", 22);
    LemmaFolderEdit->SetOnlyFolderAllowed(true);
    AddLabel(page, u"Type of files", 8, 50);
    LemmaFilterCombo = AddFilterCombo(page, u"LemmaFilterCombo", kLemmaFileTypes, 8, 68);
    // The star stands where the wanted text is. With these defaults <w c5="VBD" hw="be">was </w>
    // gives headword BE and variant <VBD>WAS. The space after the star in the first box belongs to
    // the closing mark, so an element ends at " </w>", space included.
    const std::pair<const char16_t*, const char16_t*> boxes[] = {
        {u"mark-up context", u"<w* </w>"},
        {u"lemma attribute context", u"hw=\"*\""},
        // The word form runs up to the element's end; the form is trimmed.
        {u"word context", u">*</w>"},
        {u"optional extra attributes", u"c5=\"*\""}};
    // These pointers, the boxes above and the names below are read with one index, so their order
    // must agree: entry 2 is the word context in all three.
    TElEdit** edits[] = {&LemmaMarkupContextEdit, &LemmaAttributeContextEdit, &LemmaWordContextEdit,
                         &LemmaExtraAttributeContextEdit};
    const char16_t* names[] = {u"LemmaMarkupContextEdit", u"LemmaAttributeContextEdit",
                               u"LemmaWordContextEdit", u"LemmaExtraAttributeContextEdit"};
    for (int i = 0; i < 4; ++i) {
        AddLabel(page, boxes[i].first, 8, 98 + i * 30);
        *edits[i] = new TElEdit(this);
        (*edits[i])->SetName(names[i]);
        (*edits[i])->SetParent(page);
        (*edits[i])->SetBounds(200, 96 + i * 30, 228, 24);
        (*edits[i])->SetText(boxes[i].second);
    }
    AddLabel(page, u"min. headword freq.", 8, 220);
    MinHeadwordFreqSpin = AddSpin(page, u"MinHeadwordFreqSpin", 1, 5000, 2, 200, 218);
    AddLabel(page, u"min. member freq.", 8, 250);
    MinMemberFreqSpin = AddSpin(page, u"MinMemberFreqSpin", 1, 5000, 2, 200, 248);
    AddLabel(page, u"Lemma filename", 8, 280);
    LemmaFilenameEdit = AddEdit<TElFileNameEdit>(page, u"LemmaFilenameEdit", 298);
    BuildLemmaFileButton =
        AddButton(page, u"BuildLemmaFileButton", u"Build lemma file", 440, 298,
                  TNotifyEvent(this, &TFormFileUtilities::AdvGlowButtonBuildLemmaFileClick));
    LemmaProgressLabel = AddLabel(page, u"", 8, 330);
    LemmaProgressLabel->SetName(u"LemmaProgressLabel");
    LemmaProgressLabel->SetBounds(8, 330, 600, 18);
}

// The mark-up, lemma and word contexts need both sides; the extra one may
// be left empty.
bool TFormFileUtilities::LemmaFormFilledIn(file_utilities::TLemmaContext (&contexts)[4], bool& has_extra) {
    using file_utilities::ParseLemmaContext;
    // The chain stops at the first condition that fails, leaving later contexts unparsed, so the
    // caller may use them only after a true result.
    const bool filled = ParseLemmaContext(LemmaMarkupContextEdit->Text(), true, contexts[0]) &&
                        ParseLemmaContext(LemmaAttributeContextEdit->Text(), true, contexts[1]) &&
                        ParseLemmaContext(LemmaWordContextEdit->Text(), true, contexts[2]) &&
                        !Trim(LemmaFilenameEdit->Text()).empty() && ExistingFolderIn(LemmaFolderEdit);
    if (!filled) {
        ShowStatusMessage(u"Form not filled in right:");
        return false;
    }
    // A blank extra box leaves contexts[3] empty, which makes the finder add no attribute. If the
    // box holds text, a star is enough to pass here, but a context with one empty side still
    // extracts nothing.
    has_extra = !Trim(LemmaExtraAttributeContextEdit->Text()).empty();
    return !has_extra || ParseLemmaContext(LemmaExtraAttributeContextEdit->Text(), false, contexts[3]);
}

void TFormFileUtilities::LemmaFile(const UnicodeString& name, const TMySimpleSearchRec&) {
    LemmaProgressLabel->SetCaption(name);
    TStringList lines;
    if (!LoadTextLines(name, lines))
        throw EInOutError(Format(u"%s could not be read", {name}));
    lemma_finder_->StudyText(lines.Text());
}

bool TFormFileUtilities::LemmaFilesProgress(std::int32_t percent) {
    SetMainProgressPercent(percent);
    MyYieldProcess();
    return true;
}

void TFormFileUtilities::AdvGlowButtonBuildLemmaFileClick(TObject*) {
    SetMainProgressPercent(0);
    file_utilities::TLemmaContext contexts[4];
    bool has_extra = false;
    // Up to here only the progress bar has been touched, so a rejected form keeps the pairs of the
    // previous build.
    if (!LemmaFormFilledIn(contexts, has_extra))
        return;
    const TCursor saved_cursor = Screen.Cursor();
    Screen.SetCursor(crHourGlass);
    // The list outlives the click, so without clearing it the counts of an earlier build would be
    // added to the new ones. It must be sorted before the first pair arrives, because AddLemmaPair
    // looks headwords up with Find.
    lemma_pairs.Clear();
    lemma_pairs.SetSorted(true);
    lemma_pairs.minimum_headword_Freq = static_cast<std::int32_t>(MinHeadwordFreqSpin->Value());
    lemma_pairs.min_variant_freq = static_cast<std::int32_t>(MinMemberFreqSpin->Value());
    // The finder fills lemma_pairs through a reference. It has to exist before the iteration
    // starts, since LemmaFile uses it without a check.
    lemma_finder_ = std::make_unique<file_utilities::TLemmaPairFinder>(lemma_pairs, contexts[0], contexts[1],
                                                                       contexts[2], contexts[3]);
    PrepareIterator(FileAndDirIteratorLemmaFile, Trim(LemmaFolderEdit->Text()),
                    LemmaFilterCombo->GetCurrentFileMask(), true, true);
    FileAndDirIteratorLemmaFile.OnFile = TIteratorFileEvent::Of<&TFormFileUtilities::LemmaFile>(this);
    FileAndDirIteratorLemmaFile.OnFilesProgress =
        TIteratorPercentEvent::Of<&TFormFileUtilities::LemmaFilesProgress>(this);
    std::int32_t lines = 0;
    UnicodeString failure;
    try {
        const std::int32_t found = FileAndDirIteratorLemmaFile.IterateFindingFiles();
        if (found > 0)
            FileAndDirIteratorLemmaFile.ProcessAllFilesFound();
        LemmaProgressLabel->SetCaption(Format(u"done %.0n", {static_cast<double>(found)}));
        // Without pairs no file is written and lines stays 0. It can also be 0 with pairs, when
        // the minimum frequencies or the letter test rule out every line.
        if (lemma_pairs.Count() > 0)
            lines = lemma_pairs.ProcessAndSaveToFile(Trim(LemmaFilenameEdit->Text()));
    } catch (const Exception& error) {
        // The message is only kept here, so that the iterator, finder, progress bars and cursor
        // below are reset after a failure too; the last status line then shows it instead of the
        // count.
        failure = error.Message;
    }
    FileAndDirIteratorLemmaFile.Clear(true);
    lemma_finder_.reset();
    SetMainProgressPercent(0);
    SetItemProgressPercent(0);
    Screen.SetCursor(saved_cursor);
    ShowStatusMessage(failure.empty() ? Format(u"%.0n entries found", {static_cast<double>(lines)})
                                      : failure);
}

} // namespace kn

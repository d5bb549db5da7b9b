/*
 * Checks that what a user set on a form comes back from an ini file: SaveIni writes the controls'
 * state into sections bearing their names, and ReadIni puts it into the controls of the same
 * names. A typical test fills one form, saves it, compares the stored lines with literal text and
 * reads the file into a second form, so that the values found there can only have come from the
 * file. The fixture supplies the path and puts the process-wide switches and the drive root back
 * afterwards. Tests may therefore change those freely, but must do so before the save or read they
 * are meant to affect.
 */
#include "components/styledlist/ReadAndSaveIni.h"
#include "genpack1/IniFileBase.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/qt_application.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/qt/forms.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/tms_controls.h"
#include "platform/win/user_folders.h"
#include "suite/qt/myAdvFilterCombo.h"

#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace kn {
namespace {

// A form's ini file in a fresh folder, with the unit's switches at their
// defaults.
class FormIniFile : public UniqueTempFolderFixture {
protected:
    FormIniFile() : UniqueTempFolderFixture("formini") {}
    void SetUp() override {
        UniqueTempFolderFixture::SetUp();
        TestWidgetApplication("styledlist_tests");
        // Nothing in this fixture makes the forms subfolder, so the first save has to create it.
        file = Folder() + u"forms/tool.ini";
    }
    // Ends in a slash, so that file names can be appended directly and the result can serve as a
    // drive root.
    UnicodeString Folder() const { return Utf8ToUtf16(folder_.string()) + u"/"; }
    // The switches and the drive root are global and would leak into the next test. The temporary
    // folder is removed last, by the base class.
    void TearDown() override {
        MEMINI_include_Listboxes = false;
        MEMINI_include_Memos = true;
        MEMINI_check_filenames = false;
        SetProgramDriveRootForTests(u"");
        UniqueTempFolderFixture::TearDown();
    }
    // The form owns the control and frees it, so the pointer is good as long as the form. The name
    // must be the same in the saving and the reading form, because it is the key to the section.
    template <class T> T* Add(TForm& form, const char16_t* name) {
        auto* control = new T(&form);
        control->SetName(name);
        control->SetParent(&form);
        return control;
    }
    // The lines of a section as the file holds them.
    TStringList& Section(const char16_t* name) {
        // The file is opened anew on each call, so the lines show what a save has really written.
        // The returned reference is to the shared member and is overwritten by the next call.
        TMyMemIniFile ini(file);
        lines.Clear();
        ini.ReadSectionValues(name, lines);
        return lines;
    }
    // Copies the lines out, so that a result can be compared with a whole expected list and
    // outlives the next read.
    std::vector<UnicodeString> SectionLines(const char16_t* name) {
        Section(name);
        std::vector<UnicodeString> result;
        for (int i = 0; i < lines.Count(); ++i)
            result.push_back(lines[i]);
        return result;
    }

    UnicodeString file;
    // Holds the section read last; a test may index it directly after a call to Section.
    TStringList lines;
};

using Lines = std::vector<UnicodeString>;

// Covers the controls whose state is a flag or a number. The read form is built again from
// nothing, with only names and set-up in common with the saved one.
TEST_F(FormIniFile, TickedCheckBoxesSpinValuesAndRadioChoicesComeBack) {
    TForm saved(nullptr);
    Add<TCheckBox>(saved, u"CheckBoxZip")->SetChecked(true);
    Add<TAdvOfficeCheckBox>(saved, u"OfficeBox")->SetChecked(false);
    Add<TElRadioButton>(saved, u"RadioWords")->SetChecked(true);
    Add<TElSpinEdit>(saved, u"SpinSpan")->SetValue(12);
    auto* spin = Add<TAdvSpinEdit>(saved, u"SpinRatio");
    spin->SetSpinType(sptFloat);
    spin->SetFloatValue(2.5);
    auto* group = Add<TAdvOfficeRadioGroup>(saved, u"GroupSort");
    // The entries come before the index, since index 2 needs three of them to point into.
    group->Items().SetText(u"a\r\nb\r\nc");
    group->SetItemIndex(2);
    auto* checks = Add<TElCheckGroup>(saved, u"Checks");
    checks->Items().SetText(u"x\r\ny");
    checks->SetItemChecked(1, true);
    SaveIni(&saved, file);

    EXPECT_EQ(SectionLines(u"CheckBoxZip"), Lines{u"checked=1"});
    EXPECT_EQ(SectionLines(u"SpinRatio"), Lines{u"value=2.5"});
    // Only the ticks are stored, by position and without captions. That is why the read form must
    // be given its own entries x and y before ReadIni.
    EXPECT_EQ(SectionLines(u"Checks"), (Lines{u"checked0=0", u"checked1=1"}));

    TForm read(nullptr);
    auto* box = Add<TCheckBox>(read, u"CheckBoxZip");
    auto* office = Add<TAdvOfficeCheckBox>(read, u"OfficeBox");
    // Starts ticked, the opposite of the saved state, so the test fails if a stored "off" is
    // skipped instead of applied.
    office->SetChecked(true);
    auto* radio = Add<TElRadioButton>(read, u"RadioWords");
    auto* el_spin = Add<TElSpinEdit>(read, u"SpinSpan");
    auto* ratio = Add<TAdvSpinEdit>(read, u"SpinRatio");
    // The section holds just value=2.5 and no type, so the reading form has to choose float itself
    // before the value arrives.
    ratio->SetSpinType(sptFloat);
    auto* sort = Add<TAdvOfficeRadioGroup>(read, u"GroupSort");
    sort->Items().SetText(u"a\r\nb\r\nc");
    auto* ticks = Add<TElCheckGroup>(read, u"Checks");
    ticks->Items().SetText(u"x\r\ny");
    ReadIni(&read, file);
    EXPECT_TRUE(box->Checked());
    EXPECT_FALSE(office->Checked());
    EXPECT_TRUE(radio->Checked());
    EXPECT_EQ(el_spin->Value(), 12);
    EXPECT_DOUBLE_EQ(ratio->FloatValue(), 2.5);
    EXPECT_EQ(sort->ItemIndex(), 2);
    EXPECT_FALSE(ticks->ItemChecked(0));
    EXPECT_TRUE(ticks->ItemChecked(1));
}

// Follows one combo through three saves: a chosen entry, a typed text that is not in the list, and
// an empty text.
TEST_F(FormIniFile, ATmsComboKeepsItsItemsIndexAndATypedTextOnTop) {
    TForm form(nullptr);
    auto* combo = Add<TAdvComboBox>(form, u"ComboSearch");
    combo->Items().SetText(u"cat\r\ndog");
    combo->SetItemIndex(1);
    SaveIni(&form, file);
    EXPECT_EQ(SectionLines(u"ComboSearch"), (Lines{u"[v0]=cat", u"[v1]=dog", u"i=1"}));

    TForm read(nullptr);
    auto* back = Add<TAdvComboBox>(read, u"ComboSearch");
    // Must be gone after the read: the stored entries replace the list and are not added to it.
    back->Items().Add(u"stale");
    ReadIni(&read, file);
    EXPECT_EQ(back->Items().Text(), u"cat\r\ndog\r\n");
    EXPECT_EQ(back->ItemIndex(), 1);
    EXPECT_EQ(back->Text(), u"dog");

    // The text is not an entry yet, so saving puts it first: cat, dog becomes mouse, cat, dog with
    // index 0. The control itself changes as well as the file, which the index check below shows.
    back->SetText(u"mouse");
    SaveIni(&read, file);
    EXPECT_EQ(SectionLines(u"ComboSearch"), (Lines{u"[v0]=mouse", u"[v1]=cat", u"[v2]=dog", u"i=0"}));
    EXPECT_EQ(back->ItemIndex(), 0);

    // An empty text does not become a blank entry.
    back->SetText(u"");
    SaveIni(&read, file);
    // Three entries and the index line make 4; a blank entry would make it 5.
    EXPECT_EQ(Section(u"ComboSearch").Count(), 4);
}

// Shows how a typed text is treated by combos with a history and by combos whose entries stand for
// file masks.
TEST_F(FormIniFile, LmdCombosTakeTheirHistoryAndFilterCombosTheirMasks) {
    TForm form(nullptr);
    auto* el = Add<TElComboBox>(form, u"ElCombo");
    el->Items().SetText(u"b\r\na");
    // Sorting turns b, a into a, b. The typed c still goes on top when saved, although by the
    // alphabet it would come last.
    el->SetSorted(true);
    el->SetAutoHistory(true);
    el->SetText(u"c");
    auto* filter = Add<TmyAdvFilterCombo>(form, u"Filter1");
    filter->SetFilter(u"All files (*.*)|*.*|Text files (*.txt)|*.txt");
    filter->BuildList();
    // Matches the mask of the second entry despite its capitals, so saving selects index 1 and
    // adds no entry of its own.
    filter->SetText(u"*.TXT");
    auto* other = Add<TmyAdvFilterCombo>(form, u"Filter2");
    // This combo has no filter and no list, so its text becomes the single entry.
    other->SetText(u"*.xml");
    SaveIni(&form, file);
    EXPECT_EQ(SectionLines(u"ElCombo"), (Lines{u"[v0]=c", u"[v1]=a", u"[v2]=b", u"i=0"}));
    EXPECT_EQ(SectionLines(u"Filter1"), (Lines{u"[v0]=All files (*.*)", u"[v1]=Text files (*.txt)", u"i=1"}));
    EXPECT_EQ(SectionLines(u"Filter2"), (Lines{u"[v0]=*.xml", u"i=0"}));

    // A long filter with fewer than two entries read back is rebuilt.
    TForm read(nullptr);
    // Takes the section of Filter2, which holds one entry. That is fewer than two, so the list is
    // made from the filter instead: two entries, the second with the mask *.txt.
    auto* rebuilt = Add<TmyAdvFilterCombo>(read, u"Filter2");
    rebuilt->SetFilter(u"All files (*.*)|*.*|Text files (*.txt)|*.txt");
    ReadIni(&read, file);
    EXPECT_EQ(rebuilt->Items().Count(), 2);
    EXPECT_EQ(rebuilt->GetAFileMask(1), u"*.txt");
}

// Shows the limit on stored memo lines and the two switches, which decide whether memos and list
// boxes take part.
TEST_F(FormIniFile, MemosKeepFiftyLinesAndListBoxesOnlyWhenSwitchedOn) {
    TForm form(nullptr);
    auto* memo = Add<TMemo>(form, u"Memo1");
    for (int i = 0; i < 60; ++i)
        memo->Lines().Add(u"line " + IntToStr(i));
    auto* list = Add<TListBox>(form, u"List1");
    list->Items().SetText(u"red\r\nblue");
    list->SetItemIndex(1);
    SaveIni(&form, file);
    EXPECT_EQ(Section(u"Memo1").Count(), 50);
    EXPECT_EQ(lines[49], u"[v49]=line 49");
    EXPECT_EQ(Section(u"List1").Count(), 0);

    TForm read(nullptr);
    auto* memo_back = Add<TMemo>(read, u"Memo1");
    auto* list_back = Add<TListBox>(read, u"List1");
    list_back->Items().Add(u"untouched");
    ReadIni(&read, file);
    EXPECT_EQ(memo_back->Lines().Count(), 50);
    EXPECT_EQ(list_back->Items().Text(), u"untouched\r\n");

    // Switched on before both calls: the save must write the section that the read then looks for.
    MEMINI_include_Listboxes = true;
    SaveIni(&form, file);
    ReadIni(&read, file);
    EXPECT_EQ(list_back->Items().Text(), u"red\r\nblue\r\n");
    EXPECT_EQ(list_back->ItemIndex(), 1);

    // The file still holds the memo's lines from the last save, so an empty memo afterwards shows
    // that the read itself obeys the switch.
    MEMINI_include_Memos = false;
    memo_back->Lines().Clear();
    ReadIni(&read, file);
    EXPECT_EQ(memo_back->Lines().Count(), 0);
}

// Shows which controls get a section. The unnamed edit has no key to be stored under, and neither
// the frame nor the rich edit gets a section, but a named edit inside the frame does.
TEST_F(FormIniFile, UnnamedControlsAreLeftAloneAndMissingSectionsEmptyEdits) {
    TForm form(nullptr);
    Add<TEdit>(form, u"EditWord")->SetText(u"house");
    auto* unnamed = new TEdit(&form);
    unnamed->SetText(u"nobody");
    auto* frame = Add<TFrame>(form, u"Frame1");
    auto* inner = new TEdit(frame);
    inner->SetName(u"FrameEdit");
    inner->SetParent(frame);
    inner->SetText(u"inside");
    Add<TRichEdit>(form, u"Rich1")->SetText(u"rich");
    SaveIni(&form, file);
    TStringList sections;
    TMyMemIniFile(file).ReadSections(sections);
    EXPECT_EQ(sections.Text(), u"EditWord\r\nFrameEdit\r\n");

    TForm read(nullptr);
    auto* word = Add<TEdit>(read, u"EditWord");
    // Has no section in the file, as a control added to a form after the last save would have
    // none. Reading empties it instead of keeping the typed text.
    auto* added_later = Add<TEdit>(read, u"EditNew");
    added_later->SetText(u"typed");
    ReadIni(&read, file);
    EXPECT_EQ(word->Text(), u"house");
    EXPECT_EQ(added_later->Text(), u"");
}

TEST_F(FormIniFile, SavingSkipsShortFolderNamesAndReadingAMissingFile) {
    TForm form(nullptr);
    auto* edit = Add<TEdit>(form, u"EditWord");
    edit->SetText(u"kept");
    // The folder part is empty here and a lone slash in the next call; both are too short, so
    // SaveIni writes nothing.
    SaveIni(&form, UnicodeString(u"a.ini"));
    SaveIni(&form, UnicodeString(u"/a.ini"));
    EXPECT_FALSE(FileExists(u"a.ini"));
    // With no file at all the controls keep their contents, unlike a missing section in a file
    // that exists, which empties an edit.
    ReadIni(&form, Folder() + u"missing.ini");
    EXPECT_EQ(edit->Text(), u"kept");
}

// The password character is what marks an edit as masked. One such edit changes how its own text
// is stored and which permissions the file and its backup get.
TEST_F(FormIniFile, AMaskedEditIsStoredScrambledInAPrivateFile) {
    TForm form(nullptr);
    auto* password = Add<TElEdit>(form, u"EditPassword");
    password->SetPasswordChar(u'*');
    password->SetText(u"s3cret pass");
    Add<TElEdit>(form, u"EditUser")->SetText(u"anna");
    SaveIni(&form, file);
    SaveIni(&form, file); // a second save makes the backup

    const UnicodeString stored = TMyMemIniFile(file).ReadString(u"EditPassword", u"text", u"");
    // Every character takes four hex digits: the 11 characters of the text give 44.
    ASSERT_EQ(stored.size(), 4 * password->Text().size());
    for (char16_t c : stored)
        EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'));
    EXPECT_EQ(stored.find(u"s3cret"), UnicodeString::npos);
    TStringList raw;
    raw.LoadFromFile(file);
    // Looks through the whole file too, in case the plain text stands somewhere outside the edit's
    // own section.
    EXPECT_EQ(raw.Text().find(u"s3cret"), UnicodeString::npos);
    EXPECT_EQ(TMyMemIniFile(file).ReadString(u"EditUser", u"text", u""), u"anna");

    for (const UnicodeString& name : {file, ChangeFileExt(file, u".ini.Backup")}) {
        struct stat st {};
        ASSERT_EQ(stat(Utf16ToUtf8(name).c_str(), &st), 0) << Utf16ToUtf8(name);
        // Octal 0600 lets the owner read and write and gives group and others nothing. The backup
        // is held to the same rule, since it has the same contents.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << Utf16ToUtf8(name);
    }

    TForm read(nullptr);
    auto* back = Add<TElEdit>(read, u"EditPassword");
    // Set before reading, as it was before saving, so that both sides treat the control alike.
    back->SetPasswordChar(u'*');
    ReadIni(&read, file);
    EXPECT_EQ(back->Text(), u"s3cret pass");
}

// The first two saves hold no masked edit and leave an ordinary file and backup. The next two must
// tighten both, so setting the permissions only when a file is first created would not be enough.
TEST_F(FormIniFile, AMaskedValueMakesAnExistingFileAndBackupPrivate) {
    TForm plain(nullptr);
    Add<TEdit>(plain, u"EditWord")->SetText(u"x");
    SaveIni(&plain, file);
    SaveIni(&plain, file);
    TForm form(nullptr);
    auto* password = Add<TElEdit>(form, u"EditPassword");
    password->SetPasswordChar(u'*');
    password->SetText(u"pw");
    SaveIni(&form, file);
    SaveIni(&form, file);
    for (const UnicodeString& name : {file, ChangeFileExt(file, u".ini.Backup")}) {
        struct stat st {};
        ASSERT_EQ(stat(Utf16ToUtf8(name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << Utf16ToUtf8(name);
    }
}

// The key is shared by the whole process, so the test keeps the old one and puts it back at the
// end. A refused key, here one of five characters, leaves the current key in force.
TEST(MaskedEditKey, OnlyAnElevenCharacterKeyIsTaken) {
    const UnicodeString original = MaskedEditKey();
    EXPECT_EQ(original.size(), 11u);
    EXPECT_FALSE(SetMaskedEditKey(u"short"));
    EXPECT_EQ(MaskedEditKey(), original);
    EXPECT_TRUE(SetMaskedEditKey(u"ABCDEFGHIJK"));
    EXPECT_EQ(MaskedEditKey(), u"ABCDEFGHIJK");
    SetMaskedEditKey(original);
}

// The folders T and U play two drives: the form is saved with the program on T and read with it on
// U. Both have a texts folder, but neither has a.txt or gone.
TEST_F(FormIniFile, FileNamesOnTheProgramsDriveAreStoredWithTheDriveMacro) {
    const UnicodeString t = Folder() + u"T/";
    const UnicodeString u = Folder() + u"U/";
    ASSERT_TRUE(ForceDirectories(t + u"texts"));
    ASSERT_TRUE(ForceDirectories(u + u"texts"));
    MEMINI_check_filenames = true;
    // The root ends in a slash and is replaced as a whole, so T/texts/a.txt is stored as
    // app_drive$texts/a.txt. A path outside the root is stored as it stands.
    SetProgramDriveRootForTests(t);
    TForm form(nullptr);
    Add<TElFileNameEdit>(form, u"FileEdit")->SetText(t + u"texts/a.txt");
    Add<TElFolderNameEdit>(form, u"FolderEdit")->SetText(t + u"texts/");
    Add<TElFolderNameEdit>(form, u"GoneEdit")->SetText(t + u"gone/");
    Add<TElFileNameEdit>(form, u"OtherEdit")->SetText(u"/elsewhere/b.txt");
    SaveIni(&form, file);
    TMyMemIniFile ini(file);
    EXPECT_EQ(ini.ReadString(u"FileEdit", u"text", u""), u"app_drive$texts/a.txt");
    EXPECT_EQ(ini.ReadString(u"OtherEdit", u"text", u""), u"/elsewhere/b.txt");

    SetProgramDriveRootForTests(u);
    TForm read(nullptr);
    auto* file_edit = Add<TElFileNameEdit>(read, u"FileEdit");
    auto* folder_edit = Add<TElFolderNameEdit>(read, u"FolderEdit");
    auto* gone_edit = Add<TElFolderNameEdit>(read, u"GoneEdit");
    ReadIni(&read, file);
    // The macro gives U/texts/a.txt, which does not exist, so the edit falls back to the folder.
    // For GoneEdit there is no folder to fall back to, and it ends up empty.
    EXPECT_EQ(file_edit->Text(), u + u"texts/");
    EXPECT_EQ(folder_edit->Text(), u + u"texts/");
    EXPECT_EQ(gone_edit->Text(), u"");
}

TEST_F(FormIniFile, AMultiSelectFileEditKeepsItsFileList) {
    SetProgramDriveRootForTests(Folder());
    TForm form(nullptr);
    auto* files = Add<TElFileNameEdit>(form, u"Files");
    files->SetMultiSelect(true);
    files->FileList().Add(Folder() + u"a.txt");
    files->FileList().Add(u"/nowhere/b.txt");
    files->SetText(Folder() + u"a.txt");
    SaveIni(&form, file);
    // The list entries keep their full paths; only the text line takes the macro.
    EXPECT_EQ(SectionLines(u"Files"),
              (Lines{u"[v0]=" + Folder() + u"a.txt", u"[v1]=/nowhere/b.txt", u"text=app_drive$a.txt"}));

    TForm read(nullptr);
    auto* back = Add<TElFileNameEdit>(read, u"Files");
    back->SetMultiSelect(true);
    // MEMINI_check_filenames is off here, yet the missing a.txt still shrinks to its folder. The
    // entry under /nowhere comes back unchanged.
    ReadIni(&read, file);
    // a.txt does not exist, its folder does.
    EXPECT_EQ(back->FileList().Text(), Folder() + u"\r\n/nowhere/b.txt\r\n");
    EXPECT_EQ(back->Text(), Folder());
}

TEST_F(FormIniFile, DatesFloatTextsAndTheDriveMacroEdges) {
    TForm form(nullptr);
    auto* picker = Add<TElDateTimePicker>(form, u"Picker");
    picker->SetDate(EncodeDate(2024, 2, 29));
    Add<TElFloatSpinEdit>(form, u"FloatSpin")->SetText(u"12345678901");
    SaveIni(&form, file);
    // Dates are stored month first and without leading zeros.
    EXPECT_EQ(SectionLines(u"Picker"), Lines{u"text=2/29/2024"});

    TForm read(nullptr);
    auto* date_back = Add<TElDateTimePicker>(read, u"Picker");
    auto* float_back = Add<TElFloatSpinEdit>(read, u"FloatSpin");
    // Set beforehand to show that a refused text leaves the old value standing and does not clear
    // the edit.
    float_back->SetText(u"1.5");
    ReadIni(&read, file);
    EXPECT_DOUBLE_EQ(date_back->Date(), EncodeDate(2024, 2, 29));
    EXPECT_EQ(float_back->Text(), u"1.5"); // 11 characters are refused

    {
        TMyMemIniFile ini(file);
        // There is no month 31, so this cannot be read as a date. The picker must keep the date
        // from the read before.
        ini.WriteString(u"Picker", u"text", u"31/31/2024");
        ini.UpdateFile();
    }
    ReadIni(&read, file);
    EXPECT_DOUBLE_EQ(date_back->Date(), EncodeDate(2024, 2, 29));

    SetProgramDriveRootForTests(u"/r/");
    EXPECT_EQ(ExpandDriveMacro(u"", false), u"");
    // Macro and root are matched with regard to case, so neither APP_DRIVE$ nor /R/ is replaced.
    EXPECT_EQ(ExpandDriveMacro(u"APP_DRIVE$x", false), u"APP_DRIVE$x");
    EXPECT_EQ(CollapseDriveMacro(u"/R/x"), u"/R/x");
    EXPECT_EQ(CollapseDriveMacro(u"/r/x"), u"app_drive$x");
}

} // namespace
} // namespace kn

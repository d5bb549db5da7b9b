/*
 * Holds the state common to a tool's results and moves it to and from a saved file. A save goes
 * through SaveWholeToFile, where StartSaveToFile writes the check block, SaveToStream rewrites it
 * with a marker and appends the extra data, and Commit then puts the new file in place. A read
 * goes the other way: ReadWholeFromFile compares the signature in the check block with the tool's,
 * and ReadWholeFromStream uses the marker to tell whether extra data follows. The extra data
 * carries the version number by which the section readers choose a layout, so it has to be read
 * before them. The rest keeps the lists, their grid headings, menu ticks and tag handling in step
 * with the settings, treating a missing list or handler as nothing to do.
 */
#include "core/shell/korvaneholder.h"

#include "core/input/TagHandlingGeneral.h"
#include "core/input/my_TagSwapLists.h"
#include "core/input/shared_chosen_files.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/kvane_minimal_progress.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Print_utilities.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_string_functions_locale.h"
#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"
#include "genpack1/zip_utils.h"
#include "genpack3/headingsU.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "platform/zip/zip_archive.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/Kvane_error_dlgs_1.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace kn {
namespace {

// A saved file read through a buffer. A result list is read in many small
// pieces, each of which would cost the file a call to the system, and every
// check of the bytes left before a count two more.
class TBufferedFileReader final : public TStream {
public:
    // The size is taken once here, and a negative one counts as an empty file. Nothing is loaded
    // yet: fFilled is 0, so the first Read finds its position outside the buffer and fills it.
    explicit TBufferedFileReader(TFileStream& file)
        : fFile(file), fSize(std::max<std::int64_t>(file.Size(), 0)), fBuffer(kBufferBytes) {}

    // Copies from the buffer and refills it as often as needed, returning fewer bytes than asked
    // at the end of the file or when a read fails. For example, 10 bytes wanted at position 65530
    // with a buffer filled from 0 take 6 bytes from it, then the buffer is refilled from 65536 and
    // gives the other 4.
    std::int64_t Read(void* buffer, std::int64_t count) override {
        auto* out = static_cast<char*>(buffer);
        std::int64_t done = 0;
        while (done < count && fPosition < fSize) {
            const std::int64_t left = count - done;
            // Seek leaves the buffer alone, so the position may lie before or after the buffered
            // range as well as in it. With fFilled at 0 one of the two tests holds for any
            // position, which forces a refill.
            if (fPosition < fBufferStart || fPosition >= fBufferStart + fFilled) {
                // A piece as large as the buffer goes straight to its place.
                if (left >= kBufferBytes) {
                    // The buffer and its range stay as they were, so they still describe the same
                    // bytes of the file. The loop ends here even if fewer bytes arrived, and the
                    // caller sees the short count.
                    const std::int64_t n = ReadAt(fPosition, out + done, left);
                    fPosition += n;
                    done += n;
                    break;
                }
                fBufferStart = fPosition;
                fFilled = ReadAt(fPosition, fBuffer.data(), kBufferBytes);
                // fBufferStart has already moved, so the old length must not stay with it, or a
                // later Read would take old bytes for those at the new position.
                if (fFilled <= 0) {
                    fFilled = 0;
                    break;
                }
            }
            const std::int64_t offset = fPosition - fBufferStart;
            const std::int64_t n = std::min(left, fFilled - offset);
            std::memcpy(out + done, fBuffer.data() + offset, static_cast<std::size_t>(n));
            fPosition += n;
            done += n;
        }
        return done;
    }
    // The reader is for reading only, so a write reports that no bytes were taken.
    std::int64_t Write(const void*, std::int64_t) override { return 0; }
    // Moves only the logical position; the file itself is positioned in ReadAt. A target before
    // the start gives -1 and changes nothing, while one past the end is accepted and makes the
    // next Read return 0.
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override {
        const std::int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? fPosition : fSize;
        if (base + offset < 0)
            return -1;
        fPosition = base + offset;
        return fPosition;
    }
    std::int64_t Size() override { return fSize; }

private:
    static constexpr std::int64_t kBufferBytes = 65536;

    // Positions the file before each read, so nothing depends on where an earlier read left it. A
    // failed seek and a negative result both come back as 0, which Read takes as the end of what
    // it can get.
    std::int64_t ReadAt(std::int64_t at, char* into, std::int64_t count) {
        if (fFile.Seek(at, soBeginning) != at)
            return 0;
        return std::max<std::int64_t>(fFile.Read(into, count), 0);
    }

    // Held by reference, so the file has to outlive the reader; ReadWholeFromFile declares the
    // file first for that reason.
    TFileStream& fFile;
    std::int64_t fSize;
    std::vector<char> fBuffer;
    // The buffer holds the file's bytes from fBufferStart up to, but not including, fBufferStart +
    // fFilled.
    std::int64_t fBufferStart = 0;
    std::int64_t fFilled = 0;
    std::int64_t fPosition = 0;
};

// The hook is a static inside the function, so it is constructed at the first call and can be set
// during start-up whatever the order in which other globals are initialised.
TRedoMenuItemsCheckStatesHook& RedoMenuItemsCheckStates() {
    static TRedoMenuItemsCheckStatesHook hook;
    return hook;
}

// These blocks are written and read as raw memory, so the size and field order of each struct are
// the file format. A field added to one shifts whatever follows it in the file.
constexpr std::int64_t kCheckBytes = sizeof(TCheckSignature);
constexpr std::int64_t kTextSettingsBytes = sizeof(TTextsett_rec32);
constexpr std::int64_t kKWSettingsBytes = sizeof(TKN_zuruvizo_settings_type32);
constexpr std::int64_t kKWSettingsV4Bytes = sizeof(TKN4_zuruvizo_settings_type);
constexpr std::int64_t kKWSettingsV5Bytes = sizeof(TKN_zuruvizo_settings_type_old);
// Where the oldest key-words layout keeps max_wanted, which it never stored
// negative; later layouts have a negative value there.
constexpr std::size_t kV4MaxWantedOffset = offsetof(TKN4_zuruvizo_settings_type, max_wanted);
// Where the fifth-version layout keeps its version number (3).
constexpr std::size_t kV5VersionOffset = offsetof(TKN_zuruvizo_settings_type_old, version_number);
constexpr std::int32_t kV5LayoutVersion = 3;
constexpr std::int32_t kLowestKWSettingsVersionWritten = 7;
constexpr std::int32_t kControllerSettingsChanged = 233;
constexpr std::int32_t kHighestMenuTag = 224;
constexpr std::int32_t kLastDefaultVisibleColumn = 20;
constexpr int kWordListTagTreatments = 4;

// Copies the bytes rather than casting the pointer, so the offset needs no alignment.
std::int32_t IntAt(const void* bytes, std::size_t offset) {
    std::int32_t v = 0;
    std::memcpy(&v, static_cast<const std::uint8_t*>(bytes) + offset, sizeof v);
    return v;
}

// A stream string whose count is checked against the bytes left, so that a
// damaged count never makes a large allocation.
UnicodeString ReadCheckedString(TStream& stream) {
    return ReadAStringFittingStream(stream, global_string_safety_limit);
}

// The stored window dimension scaled for the resolution it was saved at.
// Both come from the file, so the product is kept within the int32 range
// rather than wrapping round to a negative size.
std::int32_t DimensionScaledForDPI(std::int32_t value, std::int64_t dpi) {
    // A resolution of 96 leaves the value as it is: 600 saved at 144 becomes 600 * 144 / 96 = 900.
    // Working in double keeps the product from overflowing before it is clamped.
    const double scaled = std::round(static_cast<double>(value) * static_cast<double>(dpi) / 96.0);
    return static_cast<std::int32_t>(std::clamp(scaled, double{INT32_MIN}, double{INT32_MAX}));
}

void ShowSavingMessage(const UnicodeString& text) {
    if (Global_batch_mode)
        return;
    if (TProgressClass* progress = Global_ProgressClass())
        progress->ProgressShortMessage(text);
}

// Clears the "saving" message however the save ends.
class SavingMessage {
public:
    SavingMessage() { ShowSavingMessage(GeneralRuntime1Const::KNSaving()); }
    ~SavingMessage() { ShowSavingMessage(u""); }
    // A copy would clear the message a second time, perhaps while another save was still showing
    // its own.
    SavingMessage(const SavingMessage&) = delete;
    SavingMessage& operator=(const SavingMessage&) = delete;
};

// Guards the index into CurrentSignature, since tool numbers are signed and may lie outside the
// table.
bool ToolInRange(std::int32_t tool) {
    return tool >= 0 && tool < static_cast<std::int32_t>(CurrentSignature.size());
}

} // namespace

// Replaces any earlier hook. An empty one switches the call off, because
// CheckMenuItemsAfterLoadFromFile tests it first.
void SetRedoMenuItemsCheckStatesHook(TRedoMenuItemsCheckStatesHook hook) {
    RedoMenuItemsCheckStates() = std::move(hook);
}

// ---------------------------------------------------------------------------
// TKorvaneHolderExtraStuffHolder

bool TKorvaneHolderExtraStuffHolder::ReadFromStream(TStream& stream) {
    // Both parts are reset first, so nothing from a file read earlier survives in them if this
    // read stops early.
    Data = TKorvaneHolderExtraStuff{};
    parent_filename.clear();
    try {
        if (!stream.ReadWhole(&Data, kExtraStuffSavedBytes))
            return false;
        // The version just read decides what comes next: a counted string in newer files, a fixed
        // run of spare bytes in older ones.
        if (Data.KorvaneHolderVersion >= kParentFilenameVersion) {
            parent_filename = ReadCheckedString(stream);
            return true;
        }
        // The spare bytes are of no use but must be consumed, or the next section would be read
        // from the wrong place.
        std::uint8_t spare[kOldExtraStuffSpareBytes];
        return stream.ReadWhole(spare, sizeof spare);
    } catch (const Exception&) {
        return false;
    }
}

// Writes the newer form, with the string, whatever the version in Data. That version has to be at
// least kParentFilenameVersion by then, or the reader would look for spare bytes;
// TKorvaneholder::SaveToStream raises it before calling this.
bool TKorvaneHolderExtraStuffHolder::SaveToStream(TStream& stream) const {
    try {
        if (!stream.WriteWhole(&Data, kExtraStuffSavedBytes))
            return false;
        WriteAString(stream, parent_filename);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// ---------------------------------------------------------------------------
// TKNBaseListList

void TKNBaseListList::Add(TKNBaseLemmaMatchCapableList* list,
                          const TGetCentreOfMainFormEvent& aOnGetFormCentre) {
    // A null list is stored too and keeps its index, which is why the loops over the collection
    // test each item.
    if (list)
        list->OnGetCentreOfMainForm = aOnGetFormCentre;
    lists_.push_back(list);
}

// An index out of range gives null just as an empty entry does, so callers need one test for both.
TKNBaseLemmaMatchCapableList* TKNBaseListList::Items(std::int32_t n) const {
    return n >= 0 && n < Count() ? lists_[static_cast<std::size_t>(n)] : nullptr;
}

// ---------------------------------------------------------------------------
// TKorvaneholder: creation

TKorvaneholder::TKorvaneholder(TGetCentreOfMainFormEvent AOnCentreOfMainForm,
                               TOnMainListEntriesKnown AOnMainEntriesKnown,
                               const TTextsett_rec32& ATextSettings, bool AUsingStoplist,
                               bool AUsingLemmaList, TTextTagHandler* ATextTagHandler,
                               TTagsToTranslateList* aTextTranslateTagHandler)
    : KorvaneExtraStuff(std::make_unique<TKorvaneHolderExtraStuffHolder>()),
      TextTranslateTagHandler(aTextTranslateTagHandler), dud_source_Files(std::make_unique<TStringList>()),
      dud_compute_files(std::make_unique<TStringList>()), Using_Stoplist(AUsingStoplist),
      Using_Lemmalist(AUsingLemmaList), fNotes(std::make_unique<TMyStreamableStringlist>()),
      fKNBaseLists(std::make_unique<TKNBaseListList>()),
      fOnMainListEntriesKnown(std::move(AOnMainEntriesKnown)),
      fOnGetCentreOfMainForm(std::move(AOnCentreOfMainForm)) {
    // Duplicates are ignored only in a sorted list, so both settings are needed to keep a file
    // reported several times as one entry.
    for (TStringList* duds : {dud_source_Files.get(), dud_compute_files.get()}) {
        duds->SetSorted(true);
        duds->SetDuplicates(TDuplicates::dupIgnore);
    }
    // This flag and the panic state are global, so making a holder resets them for the whole
    // program. The destructor sets the flag to true, and this line lets the grids paint again.
    Global_Busy_Dont_Show_Data = false;
    global_panic_state = panic_no_panic;
    TTagPreferencesRec preferences{};
    GetTagPreferences(preferences);
    ReplaceTagsWithDescriptions = preferences.DescriptionsPreferred != 0;
    GetPlotSettings(plot_settings);
    // The callback refers to this object, so it must not be called once the holder is gone.
    fOnDudFile = TMessageStringEvent::Of<&TKorvaneholder::HandleDudFile>(this);
    ftextsettings = ATextSettings;
    SetLCID(ftextsettings.language_info.lcid);
    TextTagHandler = ATextTagHandler;
}

// The members are released by hand to fix the order, with the lists last. The painting flag is
// left set at the end, until another holder is constructed.
TKorvaneholder::~TKorvaneholder() {
    // Grids stop painting the lists while their holder goes.
    Global_Busy_Dont_Show_Data = true;
    dud_source_Files.reset();
    dud_compute_files.reset();
    KorvaneExtraStuff.reset();
    if (global_keeping_log)
        AddToLogFile(u"Closing Notes & lists");
    fNotes.reset();
    fKNBaseLists.reset();
}

// ---------------------------------------------------------------------------
// Virtual operations

std::int32_t TKorvaneholder::GetRelativeEntropyBasis() {
    return KorvaneExtraStuff->Data.Saved_RelativeEntropyBasis;
}

// The result is a set of types, so two modified lists of the same type appear in it once. A list
// that was only re-sorted may be left out, as DoesListModifiedMatter decides.
TKorvaneList_set TKorvaneholder::ModifiedLists() {
    TKorvaneList_set result;
    for (std::int32_t i = 0; i < fKNBaseLists->Count(); ++i)
        if (TKNBaseLemmaMatchCapableList* list = fKNBaseLists->Items(i);
            list && DoesListModifiedMatter(list->ListModified))
            result.Include(list->ListType()); // a type above 47 is out of the set's range
    return result;
}

// Unattended (a script, silent running), no box is shown: the file is kept
// among the duds, which the run reports once.
void TKorvaneholder::HandleDudFile(const UnicodeString& aMessage) {
    if (!Global_run_without_error_messages)
        Kvane_error_dlgs_1::FailedToRead(aMessage);
    // The message is kept whether or not a box was shown, and the list drops a repeat of one it
    // already has.
    dud_compute_files->Add(aMessage);
}

// The file name is remembered only on success and when one is known. The modification marks are
// cleared for either value of ok, after which ModifiedLists gives an empty set.
void TKorvaneholder::ResultsFileHandled(bool ok) {
    if (ok && !OpenedFilename.empty())
        SetLastMainToolFileName(OpenedFilename.c_str());
    for (std::int32_t i = 0; i < fKNBaseLists->Count(); ++i)
        if (TKNBaseLemmaMatchCapableList* list = fKNBaseLists->Items(i))
            list->ListModified = TListModificationsSet{};
}

void TKorvaneholder::ResetAllGridHeadings() {
    TKNPrintIniPreferences printer{};
    GetPrinterPrefs(printer);
    // Any unit other than centimetres is treated as inches, so PixelWidth gets one of these two.
    const auto units = printer.units == sm_centimetres ? sm_centimetres : sm_inches;
    for (std::int32_t i = 0; i < fKNBaseLists->Count(); ++i) {
        TKNBaseLemmaMatchCapableList* list = fKNBaseLists->Items(i);
        if (!list)
            continue;
        list->ClearGridHeadings();
        // New headings are built from the list's type and the present time-line settings, so
        // changes made to the old ones are lost. The reference below is taken after this call
        // because it must refer to the new headings.
        list->SetGridHeadings(
            CopyOfBaseHeadings(list->ListType(), GetTimeLinePlotBase(), GetTimeLinePlotBaseRounding()));
        TGridHeaderList& headings = *list->GridHeadings();
        // In a case-sensitive comparison, forms that differ only in case are separate entries, so
        // each column shows its text unchanged to keep them apart.
        if (list->comparing_case_sensitivity == cs_sensitive)
            for (int c = 0; c < headings.Count(); ++c)
                headings.SetOutputCase(c, as_it_comes_output);
        // Headings read from a custom list keep their own width for column 1.
        // SetDefaultColumnVisibility makes the same exception for visibility.
        if (!headings.custom_list_read)
            headings.SetPixelSize(1, PixelWidth(units, GetBaseHeadingsWidth(current_tool_var)));
        SetDefaultColumnVisibility(*list, list->ListType());
    }
}

// Leaves the collection empty, so loops over it do nothing until lists are added again.
void TKorvaneholder::RebuildBaseListList() {
    fKNBaseLists->Clear();
}

// Sets the ticks as a group: each treatment from 0 to 3 is switched on or off, so a setting of 2
// ticks the third item and clears the other three. A value outside that range clears all four. The
// hook runs last and sees these ticks already set.
void TKorvaneholder::CheckMenuItemsAfterLoadFromFile() {
    for (int treatment = 0; treatment < kWordListTagTreatments; ++treatment)
        TryToSetAMenuItemChecked(WLTagTreatment_optionsToTagnumber(static_cast<std::uint8_t>(treatment)),
                                 treatment == ftextsettings.Devodore_tag_treatment);
    if (RedoMenuItemsCheckStates())
        RedoMenuItemsCheckStates()();
}

// Both holders need an EldestSister; if either returns null, a std::logic_error is thrown before
// anything is copied.
void TKorvaneholder::CopyUnicodeSettingsFrom(TKorvaneholder& Another) {
    TKNEldestSister* mine = EldestSister();
    TKNEldestSister* theirs = Another.EldestSister();
    if (!mine || !theirs)
        throw std::logic_error("No Elder Sister");
    mine->SetTextFormat(theirs->TextFormat());
}

// Returns null here, so a holder that does not override this cannot take part in
// CopyUnicodeSettingsFrom.
TKNEldestSister* TKorvaneholder::EldestSister() {
    return nullptr;
}

// Expects fCheck to be filled already and the stream to stand just after the check block, since
// both the list type and the test for extra data come from fCheck.
bool TKorvaneholder::ReadWholeFromStream(TStream& Stream) {
    HasAllDataFields = true;
    dud_source_Files->Clear();
    MainFile.ListType = DiskFileType(fCheck);
    if (fCheck.type_of_data[kTypeOfDataCapacity] != kExtraStuffMarker) {
        // A file older than the extra-data block.
        KorvaneExtraStuff->Data = TKorvaneHolderExtraStuff{};
        KorvaneExtraStuff->parent_filename.clear();
        return true;
    }
    const bool ok = KorvaneExtraStuff->ReadFromStream(Stream);
    // The count is passed on only when the block was read whole and the count is positive, so the
    // callback never gets zero or a value from a broken read.
    if (ok && fOnMainListEntriesKnown && KorvaneExtraStuff->MainListCount() > 0)
        fOnMainListEntriesKnown(KorvaneExtraStuff->MainListCount());
    return ok;
}

// Needs StartSaveToFile to have run on the same stream, because it goes back to the start to
// overwrite the check block written there. The marker is set only now, as StartSaveToFile clears
// the block. The old position is then restored, so that the extra data lands after whatever was
// written in between.
bool TKorvaneholder::SaveToStream(TStream& Stream) {
    try {
        const std::int64_t position = Stream.Position();
        Stream.SetPosition(0);
        SetKorvaneHolderVersionNumber(kKorvaneHolderVersionFloor);
        fCheck.type_of_data[kTypeOfDataCapacity] = kExtraStuffMarker;
        const bool check_written = Stream.WriteWhole(&fCheck, kCheckBytes);
        Stream.SetPosition(position);
        return KorvaneExtraStuff->SaveToStream(Stream) && check_written;
    } catch (const Exception&) {
        return false;
    }
}

T2_BooleanRec TKorvaneholder::ReadWholeFromFile(const UnicodeString& fname, std::int32_t as_tool) {
    HasAllDataFields = true;
    // Opening lies outside the try below, so an exception raised here reaches the caller, whereas
    // one raised while reading sections becomes a false result.
    TFileStream file(fname, fmOpenRead | fmShareDenyNone);
    TBufferedFileReader stream(file);
    // Set before the sections are read, so that it is available during the read, and cleared again
    // below if the read fails.
    OpenedFilename = fname;
    T2_BooleanRec result{0, 0};
    // The steps run in order and stop at the first failure: the tool number must be in the table,
    // the block complete, and its signature the one for as_tool, which need not be the current
    // tool.
    if (ToolInRange(as_tool) && stream.ReadWhole(&fCheck, kCheckBytes) &&
        fCheck.signature == CurrentSignature[static_cast<std::size_t>(as_tool)]) {
        bool ok = false;
        try {
            ok = ReadWholeFromStream(stream);
        } catch (const Exception&) {
            ok = false;
        }
        // b1 says the file was read, b2 that no data fields were missing as well. HasAllDataFields
        // starts as true and counts only if the read succeeded, so b2 is never set without b1.
        result = {static_cast<std::uint8_t>(ok), static_cast<std::uint8_t>(ok && HasAllDataFields)};
    }
    if (!result.b1)
        OpenedFilename.clear();
    return result;
}

bool TKorvaneholder::SaveToFile(const UnicodeString& fname, std::int32_t cheight, std::int32_t cwidth,
                                std::int32_t pixels) {
    SavingMessage saving;
    UnicodeString name = fname;
    // A name without an extension gets the one for the main file's list type, so MainFile.ListType
    // has to be set before saving.
    if (ExtractFileExt(name).empty())
        name += DefaultExtFromListType(MainFile.ListType);
    return SaveWholeToFile(name, cheight, cwidth, pixels, TOldFileKeeping::keep_as_bak);
}

bool TKorvaneholder::SaveWholeToFile(const UnicodeString& fname, std::int32_t cheight, std::int32_t cwidth,
                                     std::int32_t pixels, TOldFileKeeping old_file) {
    // The file is streamed into the replacement's temporary file rather than
    // built in memory first: a large result then costs no second copy of
    // itself, and the old file still stays until every section was written.
    try {
        std::unique_ptr<TSafeFileStream> stream = NewSaveStream(fname, old_file);
        // The order matters: Commit is reached only when the check block and all sections were
        // written. The catch takes std::exception, so running out of memory also ends as a false
        // result.
        return StartSaveToFile(*stream, cheight, cwidth, pixels) && SaveToStream(*stream) && stream->Commit();
    } catch (const std::exception&) {
        return false;
    }
}

bool TKorvaneholder::AddToZipFile(void*, const UnicodeString&) {
    return false;
}

void TKorvaneholder::UpdateSearchReplaceFilenames(const UnicodeString&, const UnicodeString&) {}

void TKorvaneholder::UpdateSettingsFromTextbuf(std::int32_t aTag) {
    SetupLoggingFromSettings();
    GetPlotSettings(plot_settings);
    TTextsett_rec32 settings{};
    // The settings go through SetTextSettings rather than straight into the field, so a max_texts
    // of zero or less is replaced by the largest value.
    GetTextSettings(settings);
    SetTextSettings(settings);
    if (aTag == kControllerSettingsChanged) {
        ColoursHaveChanged = false;
        ReCheckTags();
    }
}

// Does the general update first, then resets the columns of the one list given, and only for the
// tag that announces changed controller settings.
void TKorvaneholder::UpdateSettingsFromTextbuf(std::int32_t aTag, TKNBaseLemmaMatchCapableList* aList,
                                               TKorvaneList aListType) {
    UpdateSettingsFromTextbuf(aTag);
    if (aTag == kControllerSettingsChanged && aList)
        SetDefaultColumnVisibility(*aList, aListType);
}

void TKorvaneholder::WriteSettingsToLog(bool, const UnicodeString&) {}

std::unique_ptr<TSafeFileStream> TKorvaneholder::NewSaveStream(const UnicodeString& fname,
                                                               TOldFileKeeping old_file) {
    return std::make_unique<TSafeFileStream>(fname, false, old_file);
}

// ---------------------------------------------------------------------------
// The saved-result file

bool TKorvaneholder::StartSaveToFile(TStream& stream, std::int32_t cheight, std::int32_t cwidth,
                                     std::int32_t pixels) {
    // Clearing the whole block also clears the marker slot, so the file does not claim to have
    // extra data until SaveToStream sets it.
    fCheck = TCheckSignature{};
    fCheck.signature = ToolInRange(current_tool_var) ? CurrentSignature[current_tool_var] : 0;
    // The resolution is stored negated, so 144 is kept as -144. TryToGetClientHeightOrWidth takes
    // the minus sign to mean that the saved size needs scaling.
    fCheck.screen_res = -pixels;
    fCheck.save_height = cheight;
    fCheck.save_width = cwidth;
    const std::string_view text =
        MainFile.ListType < kListTypeCount ? list_signature32[MainFile.ListType] : "";
    // The text is laid out as a counted string, with its length in byte 0 and its characters from
    // byte 1. It is cut to the capacity, so the copy cannot run past the field.
    const std::size_t length = std::min<std::size_t>(text.size(), kTypeOfDataCapacity);
    fCheck.type_of_data[0] = static_cast<std::uint8_t>(length);
    std::memcpy(fCheck.type_of_data + 1, text.data(), length);
    bool ok = false;
    try {
        ok = stream.WriteWhole(&fCheck, kCheckBytes);
    } catch (const Exception&) {
        ok = false;
    }
    ftextsettings.language_info.is_32_version = 1;
    SourceTextFilename = u"none";
    SetKorvaneHolderVersionNumber(kKorvaneHolderVersionFloor);
    return ok;
}

bool TKorvaneholder::StartReadFromStream(TStream& s) {
    try {
        // The block is read before the tool is checked, so fCheck is overwritten and the stream
        // has moved on even when the answer is false.
        return s.ReadWhole(&fCheck, kCheckBytes) && ToolInRange(current_tool_var) &&
               fCheck.signature == CurrentSignature[current_tool_var];
    } catch (const Exception&) {
        return false;
    }
}

// ---------------------------------------------------------------------------
// Section helpers

bool TKorvaneholder::SavedNotes(TStream& Stream) {
    // An exception becomes a false result here, as in the other section helpers, so a caller can
    // chain sections and test one value.
    try {
        return fNotes->SaveToStream(Stream);
    } catch (const Exception&) {
        return false;
    }
}

bool TKorvaneholder::ReadNotes(TStream& Stream) {
    try {
        return fNotes->ReadFromStream(Stream);
    } catch (const Exception&) {
        return false;
    }
}

bool TKorvaneholder::SavedTextSettings(TStream& Stream) {
    ftextsettings.language_info.is_32_version = 1;
    try {
        return Stream.WriteWhole(&ftextsettings, kTextSettingsBytes);
    } catch (const Exception&) {
        return false;
    }
}

bool TKorvaneholder::ReadTextSettings(TStream& Stream) {
    bool ok = false;
    try {
        // The layout depends on the holder's version, which comes from the extra data, so that
        // block must have been read first.
        ok = ReadInTextSettings(Stream, ftextsettings, KorvaneHolderVersionNumber());
    } catch (const Exception&) {
        return false;
    }
    if (ok) {
        // The user's present font is used for results in the same language.
        TTextsett_rec32 current{};
        GetTextSettings(current);
        if (current.language_info.lcid == ftextsettings.language_info.lcid)
            ftextsettings.language_info.new_win_font = current.language_info.new_win_font;
    }
    return ok;
}

bool TKorvaneholder::KWSettingsSaved(TStream& Stream, TKN_zuruvizo_settings_type32& ASett) {
    // This line and the next change the caller's record: its version is raised to at least 7 and
    // the flag is set. Only the sign of max_wanted is kept to the copy.
    ASett.version_number = std::max(ASett.version_number, kLowestKWSettingsVersionWritten);
    ASett.settings_language.is_32_version = 1;
    // The file keeps max_wanted negative (at most -1), which tells this
    // layout from the oldest one; the caller's value stays as it is.
    TKN_zuruvizo_settings_type32 stored = ASett;
    // 500 is stored as -500, and a value already negative stays as it is. Zero has no sign to mark
    // the layout, so the next step turns it into -1, which reads back as 1.
    if (stored.max_wanted > 0)
        stored.max_wanted = -stored.max_wanted;
    stored.max_wanted = std::min(stored.max_wanted, -1);
    try {
        return Stream.WriteWhole(&stored, kKWSettingsBytes);
    } catch (const Exception&) {
        return false;
    }
}

bool TKorvaneholder::KWSettingsRead(TStream& Stream, TKN_zuruvizo_settings_type32& ASett) {
    ASett = TKN_zuruvizo_settings_type32{};
    const std::int32_t version = KorvaneHolderVersionNumber();
    bool ok = false;
    try {
        if (version < 5) {
            // Below version 5 the number does not settle the layout, so up to three are tried from
            // this same position, each telling itself by a field that it alone would hold in that
            // way.
            const std::int64_t start = Stream.Position();
            TKN4_zuruvizo_settings_type v4{};
            if (!Stream.ReadWhole(&v4, kKWSettingsV4Bytes))
                return false;
            // The oldest layout never has a negative value here, so zero or more settles it. A
            // negative one means a later layout was read through the wrong struct, and the stream
            // goes back to try again.
            if (IntAt(&v4, kV4MaxWantedOffset) >= 0) {
                ASett = KN_zuruvizo_settings_type32FromV4(v4);
                ok = true;
            } else {
                Stream.SetPosition(start);
                TKN_zuruvizo_settings_type_old v5{};
                ok = Stream.ReadWhole(&v5, kKWSettingsV5Bytes);
                if (ok && IntAt(&v5, kV5VersionOffset) == kV5LayoutVersion) {
                    ASett = KN_zuruvizo_settings_type32FromV5OLd(v5);
                } else {
                    // Reached when the version field does not match and also when the older block
                    // came up short, so the present layout is the last one tried.
                    Stream.SetPosition(start);
                    ok = Stream.ReadWhole(&ASett, kKWSettingsBytes);
                }
            }
        } else {
            ok = Stream.ReadWhole(&ASett, kKWSettingsBytes);
            // Files of exactly version 5 have the present size but hold the old font record, so
            // the new one is derived from it.
            if (ok && version == 5)
                ASett.settings_language.new_win_font =
                    New_WinFontFromOldWin_Font(ASett.settings_language.old_win_font);
        }
    } catch (const Exception&) {
        ok = false;
    }
    // Undoes the sign used in the file, so -500 becomes 500 again. INT32_MIN has no positive
    // counterpart in 32 bits and becomes INT32_MAX instead of overflowing.
    if (ASett.max_wanted < 0)
        ASett.max_wanted = ASett.max_wanted == INT32_MIN ? INT32_MAX : -ASett.max_wanted;
    return ok;
}

bool TKorvaneholder::SavedColours(TStream& Stream) {
    try {
        // A block of fixed size that holds a place in the file. ReadColours consumes the same
        // number of bytes, so leaving out either one would shift the sections after it.
        return Stream.WriteWhole(vestigial_spare, sizeof vestigial_spare);
    } catch (const Exception&) {
        return false;
    }
}

bool TKorvaneholder::ReadColours(TStream& Stream, std::int32_t) {
    try {
        return Stream.ReadWhole(vestigial_spare, sizeof vestigial_spare);
    } catch (const Exception&) {
        return false;
    }
}

// ---------------------------------------------------------------------------
// Helpers

void TKorvaneholder::SaveAParentFilenameInExtraStuff(const UnicodeString& aFname) {
    KorvaneExtraStuff->parent_filename = aFname;
}

UnicodeString TKorvaneholder::ExtraStuffParentFilename() const {
    return KorvaneExtraStuff->parent_filename;
}

void TKorvaneholder::SetKNBaseListsLCIDToTextSettingsLCID() {
    SetLCID(ftextsettings.language_info.lcid);
}

// No changes never matter, and a change of sorting alone matters unless the user has turned that
// prompt off. Sorting together with anything else is not equal to the one-member set, so it falls
// through to true.
bool TKorvaneholder::DoesListModifiedMatter(const TListModificationsSet& aListModSet) const {
    if (aListModSet.Empty())
        return false;
    if (aListModSet == TListModificationsSet{mod_sorting})
        return !GetNoPromptAfterSort();
    return true;
}

TIntegerAndBooleanRec TKorvaneholder::TryToGetClientHeightOrWidth(std::int32_t aScreenMax,
                                                                  bool is_height) const {
    TIntegerAndBooleanRec result{};
    // b says whether the file held a usable size, which takes both dimensions to be positive. The
    // value is worked out either way, so callers have to look at b first.
    result.b = fCheck.save_height > 0 && fCheck.save_width > 0;
    std::int32_t value = is_height ? fCheck.save_height : fCheck.save_width;
    // The resolution is widened to 64 bits before it is negated, so even the lowest 32-bit value
    // from a damaged file can be negated.
    if (fCheck.screen_res < 0)
        value = DimensionScaledForDPI(value, -std::int64_t{fCheck.screen_res});
    // Limits the window to about three quarters of the screen; dividing first avoids overflow. A
    // height of 600 saved at 144 scales to 900, and on a screen of 1080 the limit is 270 * 3 =
    // 810, so 810 is returned.
    result.value = std::min(value, aScreenMax / 4 * 3);
    return result;
}

void TKorvaneholder::TryToSetAMenuItemChecked(std::int32_t n, bool Value) {
    // Tags outside 0 to 224 are ignored, so callers can pass on a computed tag without checking
    // it.
    if (n >= 0 && n <= kHighestMenuTag)
        SetMenuItemChecked(n, Value);
}

void TKorvaneholder::ClearMainFile() {
    MainFile = TKN_MainFile_rec{};
}

std::int32_t TKorvaneholder::Capitalised(void* p, bool in_UNicode) {
    return Capitalise(ftextsettings.language_info.lcid, p, in_UNicode);
}

// Gives 0 for a missing file and for an archive that cannot be read. Names ending in a slash are
// folders and are not counted, while an entry with an empty name is.
std::int32_t TKorvaneholder::ZipMemberCount(const UnicodeString& file) {
    if (!FileExists(file))
        return 0;
    try {
        TZipArchive zip;
        zip.Open(file);
        std::int32_t files = 0;
        for (std::int64_t i = 0; i < zip.EntryCount(); ++i)
            if (const UnicodeString entry = zip.EntryName(i); entry.empty() || entry.back() != u'/')
                ++files;
        return files;
    } catch (const Exception&) {
        return 0;
    }
}

// The archive itself already stands for one file in the total, so it adds its members less one.
// Ten names of which one is an archive of five members come to 14, and an archive with no
// countable members takes one off.
void TKorvaneholder::CheckAllFnamesForZippedEntries(const TStringList& fnames) {
    for (int i = 0; i < fnames.Count(); ++i)
        if (IsAZipFile(fnames[i]))
            fTotalFilesToProcess += ZipMemberCount(fnames[i]) - 1;
}

void TKorvaneholder::CheckAllFnamesForZippedEntries(const TSharedChosenFilesClass& fnames) {
    for (std::int32_t i = 0; i < fnames.FileCount(); ++i)
        if (const UnicodeString name = fnames.FullFilename(i); IsAZipFile(name))
            fTotalFilesToProcess += ZipMemberCount(name) - 1;
}

void TKorvaneholder::HandleScriptProgress(std::int32_t n, std::int32_t out_of) {
    // The numbers are stored before the command is posted, so that they are in place when the
    // command is handled.
    SetTemp2Longint(T2Longint{n, out_of});
    PostOwnCommand(kScriptProgressCommand);
}

bool TKorvaneholder::SetProgressShowProc(TShowProgressNOutOfandMessageProc proc) {
    ShowProgressNOutOfandMessageProc = std::move(proc);
    return true;
}

void TKorvaneholder::UpdateKNShell(std::int32_t) {
    SetSettingsAlteredByTool(current_tool_var, true);
}

void TKorvaneholder::StartProcessUsingTextTagHandler() {
    if (TextTagHandler)
        TextTagHandler->ClearBeforeMulti_fileProcessing();
}

// Reads the tag preferences again as the constructor did, then reloads the tag lists, for which
// both handlers must be present.
void TKorvaneholder::ReCheckTags() {
    SetupLoggingFromSettings();
    TTagPreferencesRec preferences{};
    GetTagPreferences(preferences);
    ReplaceTagsWithDescriptions = preferences.DescriptionsPreferred != 0;
    if (TextTagHandler && TextTranslateTagHandler)
        TextTagHandler->ReloadModifiedTagLists(TextTranslateTagHandler);
}

void TKorvaneholder::SetDefaultColumnVisibility(TKNBaseLemmaMatchCapableList& aList, TKorvaneList aListType) {
    TGridHeaderList* headings = aList.GridHeadings();
    if (!headings || headings->custom_list_read)
        return;
    // Columns 0 and 1 are left alone, and the last one touched is 20 or the last there is. Ten
    // headings give columns 2 to 9, and an empty list gives -1, so the loop does not run.
    const int last = std::min(kLastDefaultVisibleColumn, headings->Count() - 1);
    for (int c = 2; c <= last; ++c)
        headings->SetVisible(c, GetDefaultColumnVisible(aListType, c));
}

TGrid_data_rec TKorvaneholder::AStatsFilenameDataRec(TKNBaseDataClass* aList, std::int32_t TheCol,
                                                     std::int32_t TheRow) {
    // The namespace is needed: without it the name would find this member function, which would
    // call itself without end.
    return kn::AStatsFilenameDataRec(aList, TheCol, TheRow);
}

// ---------------------------------------------------------------------------
// Properties

void TKorvaneholder::SetTextSettings(const TTextsett_rec32& value) {
    ftextsettings = value;
    // Zero or less means no limit, stored as the largest value so that a plain comparison with
    // max_texts works. The language is stored without calling SetLCID;
    // SetKNBaseListsLCIDToTextSettingsLCID makes that call from the stored settings.
    if (ftextsettings.max_texts <= 0)
        ftextsettings.max_texts = INT32_MAX;
}

void TKorvaneholder::SetTextSettings_Language(const Tfixed_lang_details32& value) {
    ftextsettings.language_info = value;
    SetLCID(value.lcid);
}

void TKorvaneholder::SetKorvaneHolderVersionNumber(std::int32_t value) {
    // The version only ever rises: setting 7 on a holder at 5 gives 7, while setting 5 on one at 7
    // changes nothing. A result read from a newer file is therefore not marked as older when
    // saved.
    KorvaneExtraStuff->SetKorvaneHolderVersion(std::max(KorvaneExtraStuff->KorvaneHolderVersion(), value));
}

} // namespace kn

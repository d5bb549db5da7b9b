/*
 * Holds the rows of a zudedevance list and turns each into what the grid, the exports and the word
 * counts need. For a cell, DrawgridDataRec loads the row into last_TindralEntry and
 * last_TindralEntryRec; a line cell then goes through FillLineCell to LayOutLine, which builds
 * coloured runs in fSortAndTagPosList, hides or shortens tags and cuts the text. Those shared
 * fields always describe the last row loaded, so the layout steps depend on their order. Positions
 * in a record count from its midpoint, from 0, while runs and laid-out cells count characters from
 * 1. Reading from a stream checks the rows' numbers before anything uses them as indexes.
 */
#include "core/zudedevance/zudedevance_list.h"

#include "core/input/TagHandlingGeneral.h"
#include "core/input/my_TagSwapLists.h"
#include "core/shell/korvaneholder.h"
#include "core/shell/tindral_filename_list.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/LemmaStopMatchTypes.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_types_mini.h"
#include "genpack1/search_engines_do.h"
#include "genpack3/headingsU.h"
#include "genpack3/work_KN_base_edits.h"
#include "genpack3/work_base_elements.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/rtl/character.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/codepages.h"
#include "platform/win/locale.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_colours.h"
#include "suite/Maths_routines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kn {

namespace {

// Columns of the list (true column numbers).
constexpr std::int32_t kColLine = 1;
constexpr std::int32_t kColSet = 2;
constexpr std::int32_t kColTag = 3;
constexpr std::int32_t kColWordNum = 4;
constexpr std::int32_t kColFile = 13;
constexpr std::int32_t kColDate = 14;
constexpr std::int32_t kColPercent = 15;
// Columns from this number on are read through GetParsedValue with an index counted from here, so
// column 18 is parsed value 2. Columns 5 to 12 have no names because NumericalData hands them as a
// group to StatisticsNumber.
constexpr std::int32_t kStandardColumns = 16;
// Added to the file and search-word numbers of merged rows, so that they stay
// apart from this list's until the holder renumbers them.
constexpr std::int32_t kMergeNumberOffset = 536870911;

} // namespace

TZudedevanceList::TZudedevanceList(TKNBaseHolder* APatrao, std::int32_t ASignature,
                                   TGrid_alternatives AbaseGridKind)
    : TKNEldestSister(APatrao, AbaseGridKind, lt_zudedevance_list, ASignature), sws_found_counter(1, 0) {
    OnNumericalData = TOnNumericalData::Of<&TZudedevanceList::NumericalData>(this);
    if (TZudedevanceHolderAccess* holder = Holder())
        SetupCollocHorizons(holder->ConcSettings().colloc_horizons);
}

// Clears while this class's members still exist. Rows may point into fLineTexts and fLineStore,
// which are destroyed only after this body has run.
TZudedevanceList::~TZudedevanceList() {
    Clear();
}

// Moves a row's line and its outer sort positions from memory of their own into the list's stores.
// A record whose line is already shared counts as having 0 characters here, so its text is neither
// stored nor freed twice. A line that is empty or longer than kMostSharedLineChars keeps its own
// memory.
void TZudedevanceList::KeepLineInStore(TTindralEntryRec& rec, bool wide) {
    const std::int32_t characters = rec.conc_line != nullptr && rec.line_shared_chars == 0
                                        ? Global_LengthFuncts[wide ? 1 : 0](rec.conc_line)
                                        : 0;
    if (characters > 0 && characters <= kMostSharedLineChars) {
        const TZudedevanceLineTexts::TKept kept = fLineTexts.Keep(rec.conc_line, characters, wide);
        if (kept.text != nullptr) {
            // The row's own text is freed only after the store has given its copy; when the store
            // gives null, the record stays as it was.
            FreeLineText(rec.conc_line, wide);
            // Never written through: a kept line is read only.
            rec.conc_line = const_cast<void*>(kept.text);
            // A count other than 0 marks the line as shared, and LineCharAt reads a blank from
            // that index on. With 40 characters held, index 39 is read from the store and index 42
            // is a blank.
            rec.line_shared_chars = static_cast<std::uint16_t>(kept.held);
            rec.line_blanks = static_cast<std::uint16_t>(kept.blanks);
        }
    }
    if (TOuterSortPositions* outer = rec.lists.Outer())
        if (void* kept = fLineStore.Kept(outer, outer->Bytes())) {
            // Freed only once the store holds its copy, and the record is pointed at that copy at
            // once so that it never keeps the freed address.
            TOuterSortPositions::Free(outer);
            rec.lists.SetOuter(static_cast<TOuterSortPositions*>(kept));
        }
}

// Gives null when there is no owner or the owner does not offer this access, so callers have to
// test the result before using it.
TZudedevanceHolderAccess* TZudedevanceList::Holder() const {
    return dynamic_cast<TZudedevanceHolderAccess*>(Patroa);
}

// Falls back on the list's own settings when no holder offers any, so that layout code can read
// settings without testing for a holder. The reference is not const: a change made through it
// changes the holder's settings.
TConcSettingsRec32& TZudedevanceList::Settings() const {
    if (TZudedevanceHolderAccess* holder = Holder())
        return holder->ConcSettings();
    return fOwnSettings;
}

TKNBaseListObject* TZudedevanceList::CreateEntry() {
    return new TZudedevanceEntry(this);
}

// ===========================================================================
// Rows

std::int32_t TZudedevanceList::Add(TKNBaseListObject* row) {
    // The widest hit is kept for LayOutLine, which passes it on when hits are blanked. It only
    // grows here, and Remove does not lower it when the widest row goes.
    const std::int32_t index = TKNEldestSister::Add(row);
    if (auto* entry = dynamic_cast<TZudedevanceEntry*>(row))
        fFattest_hit = std::max(fFattest_hit, static_cast<std::int32_t>(entry->fData.hit_characters));
    return index;
}

// Deletes the row here and empties its slot before the base class takes the slot out, so that the
// base never meets a deleted pointer. An index out of range goes straight to the base.
void TZudedevanceList::Remove(std::int32_t index) {
    if (index >= 0 && index < Count()) {
        TKNBaseListObject* row = Get(index);
        // The last row loaded may be the one about to be deleted, and layout code would otherwise
        // follow a pointer to a freed entry.
        if (row == last_TindralEntry)
            last_TindralEntry = nullptr;
        delete row;
        Put(index, nullptr);
    }
    TKNEldestSister::Remove(index);
}

// Loads a row into the shared fields that the drawing and layout methods read. A row out of range
// or empty gives a blank record and leaves the fields on the row loaded before.
TTindralEntryRec TZudedevanceList::TindralData(std::int32_t ARow, bool) {
    if (ARow < 0 || ARow >= Count() || !Get(ARow))
        return {};
    last_TindralEntry = Entry(ARow);
    last_TindralEntryRec = last_TindralEntry->fData;
    return last_TindralEntryRec;
}

// ===========================================================================
// Grid

TGrid_data_rec TZudedevanceList::DrawgridDataRec(std::int32_t ACurrentCol, std::int32_t& ARow,
                                                 TGrid_alternatives AGridKind) {
    // The base takes ARow by reference and may change it, so the row is tested only after this
    // call.
    TGrid_data_rec cell = TKNEldestSister::DrawgridDataRec(ACurrentCol, ARow, AGridKind);
    if (!cell.DataOK || cell.IsEdgeData || ARow < 0 || ARow >= Count())
        return cell;
    // Has to come before FillTextCell, which takes the row's record from last_TindralEntryRec and
    // not from its arguments.
    TindralData(ARow, releia_arquivo);
    MainExtraFontList().Clear();
    const std::int32_t col = cell.TrueColumn;
    if (col == 0) {
        cell.n_and_disp = NumericalData(0, ARow);
        return cell;
    }
    if (cell.GridHeading.numerical) {
        cell.n_and_disp = NumericalData(col, ARow);
        CheckForDontShowConstAndDecimals(cell);
        const bool percent = cell.n_and_disp.number_display == gdd_per_cent;
        // The colour is chosen from the rounded percentage, so 12.6 takes the colour of 13, while
        // the text below is made from the unrounded value.
        if ((cell.GridHeading.percent_data || percent) && GetShouldColourPercentages()) {
            cell.SpecialColourOrFontWanted = true;
            cell.GridHeading.show_as_percent_colour = static_cast<std::int32_t>(
                GetAPercentageColour(static_cast<std::int32_t>(Round(cell.n_and_disp.computed_value))));
        }
        if (percent) {
            cell.word_details[dgso_main] = FloatToStrF(cell.n_and_disp.computed_value, TFloatFormat::ffFixed,
                                                       5, cell.GridHeading.decimals);
            cell.raw_single = cell.n_and_disp.computed_value;
        }
        return cell;
    }
    cell.data_type = ddt_string;
    FillTextCell(cell, ARow);
    return cell;
}

// Fills a text cell from the record last loaded, so TindralData must have been called for this
// same row. A column that is neither named here nor a set column leaves the cell's text as it
// came.
void TZudedevanceList::FillTextCell(TGrid_data_rec& cell, std::int32_t row) {
    TZudedevanceEntry* entry = Entry(row);
    const TTindralEntryRec& rec = last_TindralEntryRec;
    switch (cell.TrueColumn) {
    case kColLine:
        cell.zudedevance_hit_len = static_cast<std::int32_t>(rec.hit_characters);
        if (rec.conc_line)
            FillLineCell(cell, row);
        break;
    case kColSet:
        cell.word_details[dgso_main] = entry->GetCategory(kColSet).s;
        break;
    case kColTag:
        if (TagContextOf(rec)) {
            cell.word_details[dgso_main] = entry->GetAWordAsString(row, kColTag);
            cell.tag_number1Based = TagNumberOf(rec);
        }
        break;
    // With blanking on, the file name is left out of the cell.
    case kColFile:
        if (!Settings().blanking)
            cell.word_details[dgso_main] = entry->GetAWordAsString(row, kColFile);
        break;
    case kColDate:
        cell.data_type = ddt_julian_date;
        cell.textual_date = rec.textfile_date;
        break;
    default:
        if (IsASetColumnColumn(cell.TrueColumn))
            cell.word_details[dgso_main] = entry->GetCategory(cell.TrueColumn).s;
        break;
    }
}

// Lays the line out in full, then cuts a window of w characters with the hit's middle near the
// window's own middle. A line that cannot be laid out leaves the cell's text untouched.
void TZudedevanceList::FillLineCell(TGrid_data_rec& cell, std::int32_t row) {
    const TConcSettingsRec32& settings = Settings();
    if (!LayOutLine(row, cell, settings.conc_display_setting, settings.hideOptions, settings.blanking != 0))
        return;
    const UnicodeString& line = cell.tindral_full_length_text;
    const auto length = static_cast<std::int32_t>(line.size());
    // The hit's first character (1-based) after the layout, and its middle.
    const TSortInfoRec& hit = last_TindralEntryRec.fixed_sort_positions[span_Centre - span_L05];
    const std::int32_t centre = cell.zudedevance_midpoint + hit.coll_length / 2;
    const std::int32_t w = ExportingReducedTextChars || DataIsForStatusbar
                               ? ConcCharactersToExport(DataIsForStatusbar, length)
                               : Settings().characters_to_save_on_disk;
    // With w 80, h is 40. A hit middle at character 13 gives 27 blanks and then 53 characters of
    // the line, and window_start is -27. A hit middle at character 100 gives window_start 59, so
    // the text begins with character 60 of the line.
    const std::int32_t h = w / 2;
    UnicodeString text;
    std::int32_t window_start = 0; // index in the line of the text's first character
    if (h > centre) {
        const std::int32_t pad = h - centre;
        text.assign(static_cast<std::size_t>(pad), u' ');
        text += line.substr(0, static_cast<std::size_t>(std::max(0, w - pad)));
        window_start = -pad;
    } else {
        // Character centre - h, counted from 1; before the first, the first.
        window_start = std::max(0, centre - h - 1);
        // substr throws when asked to start beyond the end of a text, so a window that begins past
        // the line leaves the cell text empty.
        if (window_start < length)
            text =
                line.substr(static_cast<std::size_t>(window_start), static_cast<std::size_t>(std::max(0, w)));
    }
    // LayOutLine gives the midpoint counted from 1, while InsertExportMarkers counts from 0.
    if (include_custom_strings_saving)
        InsertExportMarkers(text, window_start, cell.zudedevance_midpoint - 1);
    cell.word_details[dgso_main] = text;
}

// Puts one marker before a context word and one before the hit in the text to export. The context
// word goes first, so the place of the hit has to be corrected for the characters that went in
// before it.
void TZudedevanceList::InsertExportMarkers(UnicodeString& text, std::int32_t window_start,
                                           std::int32_t midpoint) const {
    const TTindralEntryRec& rec = last_TindralEntryRec;
    const std::int32_t hit_in_line =
        midpoint + rec.fixed_sort_positions[span_Centre - span_L05].start_position;
    // Places in the line become places in the cell text, which starts at
    // window_start (before the line when it begins with blanks).
    std::int32_t hit_at = hit_in_line - window_start;
    const auto fits = [&](std::int32_t at) {
        return at >= 0 && at <= static_cast<std::int32_t>(text.size());
    };
    if (const TSortInfoRecList* words = rec.lists.OtherWords())
        for (std::int32_t k = 0; k < words->Count(); ++k) {
            const TSortInfoRec word = words->Item(k);
            const std::int32_t in_line = midpoint + word.start_position;
            // A context word of no length, or one standing where the hit stands, is passed over
            // and the next one is tried.
            if (word.coll_length <= 0 || in_line == hit_in_line)
                continue;
            const std::int32_t at = in_line - window_start;
            if (fits(at)) {
                const UnicodeString marker = GetConc_Context_W_TXT_Marker();
                text.insert(static_cast<std::size_t>(at), marker);
                // With a window starting at -5, a hit at 20 in the line is at 25 in the text and a
                // context word at 12 is at 17. A marker of 3 characters put in at 17 moves the hit
                // to 28.
                if (at <= hit_at)
                    hit_at += static_cast<std::int32_t>(marker.size());
            }
            // Only the first context word that qualifies is considered: if it lies outside the
            // window, no later one is marked in its place.
            break;
        }
    if (fits(hit_at))
        text.insert(static_cast<std::size_t>(hit_at), GetConc_SW_TXT_Marker());
}

TNumberDisplayAndSinglesRec TZudedevanceList::StatisticsNumber(const TTindralEntryRec& rec,
                                                               std::int32_t TrueCol) const {
    // Serves columns 5 to 12, which come in pairs: the odd column gives the unit's number and the
    // even one the hit's position in it. Whole-number division gives both columns of a pair the
    // same unit, as (9 - 3) / 2 and (10 - 3) / 2 are both 3. A record without extra data shows as
    // not applicable.
    TNumberDisplayAndSinglesRec r;
    if (rec.ExtraTindralEntryDatNum == 0) {
        r.computed_value = kNotApplicableValue;
        return r;
    }
    // Columns 5 and 6 are the sentence, 7 and 8 the paragraph, and so on.
    const std::int32_t unit = (TrueCol - 3) / 2;
    if (TrueCol % 2 == 1) {
        r.computed_value = static_cast<float>(rec.extras.Number(static_cast<Ttext_stats>(unit)));
        r.source_value = r.computed_value;
        return r;
    }
    // The engine counts each unit's words from 1 (the hit in the third word
    // of a sentence of twelve is 3 of 12), so the counts are shown as they are.
    const std::int32_t basis = rec.extras.OutOf(static_cast<Ttext_stats>(unit));
    const std::int32_t position = rec.extras.Position(static_cast<Ttext_stats>(unit));
    r.basis = basis;
    r.source_value = static_cast<float>(position);
    r.computed_value = static_cast<float>(position);
    r.basis_str = GeneralRuntime2Const::KNTokens();
    // Normalising changes only the computed value and how it is displayed; source_value and basis
    // keep the raw counts, such as 3 and 12. A position of 0 stays 0.
    if (position > 0 && ShowNormalisedNumbers) {
        r.number_display = WordsPerMillionDisplay();
        r.computed_value = Maths_routines::AsPercentOrPPMOfTotal(position, basis, r.number_display);
    }
    return r;
}

TNumberDisplayAndSinglesRec TZudedevanceList::NumericalData(std::int32_t TrueCol, std::int32_t ARow) {
    TNumberDisplayAndSinglesRec r;
    if (ARow < 0 || ARow >= Count() || !Get(ARow)) {
        r.computed_value = kNotApplicableValue;
        return r;
    }
    const TTindralEntryRec& rec = Entry(ARow)->fData;
    switch (TrueCol) {
    case 0:
        r.computed_value = static_cast<float>(ARow + 1);
        break;
    case kColWordNum:
        r.computed_value = static_cast<float>(rec.word_num);
        break;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
        // Returned at once, because the line after the switch would overwrite the raw position
        // that StatisticsNumber keeps apart from the normalised value.
        return StatisticsNumber(rec, TrueCol);
    case kColPercent:
        r.number_display = gdd_per_cent;
        r.computed_value = rec.percent_of_file;
        r.source_value = rec.percent_of_file;
        break;
    default:
        if (TrueCol >= kStandardColumns)
            return GetParsedValue(TrueCol - kStandardColumns, ARow, TrueCol);
        return TKNEldestSister::NumericalData(TrueCol, ARow);
    }
    r.source_value = r.computed_value;
    return r;
}

UnicodeString TZudedevanceList::ALineAsTextOnly(const UnicodeString& aline) {
    const std::int32_t n = ConcCharactersToExport(false, static_cast<std::int32_t>(aline.size()));
    return aline.substr(0, static_cast<std::size_t>(std::max(0, n)));
}

std::unique_ptr<TStringList> TZudedevanceList::DetailsOfCurrentSettings() {
    std::unique_ptr<TStringList> details = TKNEldestSister::DetailsOfCurrentSettings();
    TZudedevanceHolderAccess* holder = Holder();
    TSearchWordItems* sws = holder ? holder->SearchWords() : nullptr;
    details->Add(GeneralRuntime1Const::KNSearchWord() + u": " +
                 (sws ? sws->AllTypedSearchWordsAsOne(false) : UnicodeString()));
    return details;
}

std::unique_ptr<TStringList> TZudedevanceList::SearchWordsAsStringlist() {
    TZudedevanceHolderAccess* holder = Holder();
    TSearchWordItems* sws = holder ? holder->SearchWords() : nullptr;
    return sws ? sws->TypedInWordsAsStringlist() : std::make_unique<TStringList>();
}

// ===========================================================================
// Operations

bool TZudedevanceList::AnyUnknownAverageWordFrequency() {
    // A row counts as unknown when it neither carries the context word flag nor holds a list of
    // other words. Empty slots are passed over, so an empty list answers false.
    for (std::int32_t i = 0; i < Count(); ++i)
        if (Get(i) && !Entry(i)->fData.has_context_word_list && !Entry(i)->fData.lists.OtherWords())
            return true;
    return false;
}

void TZudedevanceList::ChangeTagColours(const std::vector<TStoredTagRec>& tags) {
    if (Patroa)
        Patroa->ColoursHaveChanged = true;
    for (std::int32_t i = 0; i < Count(); ++i)
        if (Get(i))
            if (TTagPositionsList* runs = Entry(i)->fData.lists.Tags())
                runs->ChangeColoursTo(tags);
}

// Lays out each row as the grid would, so the hit copied into the set column follows the present
// tag hiding and blanking. It reuses the shared layout fields, which afterwards describe the last
// row laid out and no longer the one loaded before the call.
void TZudedevanceList::CopySearchWordHitsToSetColumn() {
    const TConcSettingsRec32& settings = Settings();
    for (std::int32_t i = 0; i < Count(); ++i) {
        TZudedevanceEntry* e = Entry(i);
        TGrid_data_rec cell;
        if (!e ||
            !LayOutLine(i, cell, settings.conc_display_setting, settings.hideOptions, settings.blanking != 0))
            continue;
        // LayOutLine does not fill in the hit's length, so it is set here before the line is split
        // into its three sections.
        cell.zudedevance_hit_len = static_cast<std::int32_t>(e->fData.hit_characters);
        e->SetCategoryString(ConcLinein3Sections(cell).coloured_hit, PredefinedSetColumnNumber());
    }
}

void TZudedevanceList::HandleStop(const TMatchEntryRec& t, TCaseSensitivity, bool in_unicode, bool,
                                  std::int32_t this_, std::int32_t out_of) {
    // The product is taken in 64 bits, as this_ * 100 would pass the range of 32 bits once this_
    // is above 21474836.
    if (out_of > 0)
        ReportProgressPercent(static_cast<std::int32_t>(static_cast<std::int64_t>(this_) * 100 / out_of));
    if (!t.searchp)
        return;
    const UnicodeString stop = in_unicode
                                   ? UnicodeString(static_cast<const char16_t*>(t.searchp))
                                   : CodePageToUnicode(CodePage(), static_cast<const char*>(t.searchp));
    const std::uint32_t lcid = Patroa ? Patroa->LCID() : 0;
    // Both sides are compared in capitals whatever case sensitivity is passed in, and the stop
    // word is raised once rather than for every row.
    const UnicodeString upper_stop = LinguisticUpperCase(lcid, stop);
    for (std::int32_t i = 0; i < Count(); ++i) {
        TZudedevanceEntry* e = Entry(i);
        if (!e)
            continue;
        const UnicodeString hit = HitTextOfLine(e->LineAsString(), e->fData);
        if (!hit.empty() && LinguisticUpperCase(lcid, hit) == upper_stop) {
            ++stoplist_tokens;
            TKNListEdits(*this).DeleteOne(i, true);
        }
    }
}

// Looks for the word being searched for within one row's line, and gives -1 when the row has no
// line or no word is set. The comparison follows the width of the row's text, so
// base_compare_pointer must point to text of that same width.
std::int32_t TZudedevanceList::ComparePosInLine(TKNBaseListObject* row, bool at_start, bool at_end,
                                                bool is_number) {
    auto* e = static_cast<TZudedevanceEntry*>(row);
    const std::uint32_t lcid = Patroa ? Patroa->LCID() : 0;
    const bool wide = e->TextsWide();
    const void* line = LineAsTerminated(e->fData, wide, fRowLine);
    if (!line || !base_compare_pointer)
        return -1;
    if (comparing_case_sensitivity == cs_sensitive)
        return Global_ComparePosFuncts[wide ? 1 : 0](lcid, line, base_compare_pointer, at_start, at_end,
                                                     is_number);
    // The word comes upper-cased; so must the copy of the line.
    if (wide) {
        const UnicodeString upper = LinguisticUpperCase(lcid, static_cast<const char16_t*>(line));
        return ComparePosPchar(lcid, upper.c_str(), static_cast<const char16_t*>(base_compare_pointer),
                               at_start, at_end, is_number);
    }
    // 8-bit text is raised to capitals by way of 16-bit text and turned back into the list's code
    // page, because the word it is compared with is in 8-bit form too.
    const std::string upper = UnicodeToCodePage(
        CodePage(), LinguisticUpperCase(lcid, CodePageToUnicode(CodePage(), static_cast<const char*>(line))));
    return ComparePosPAnsichar(lcid, upper.c_str(), static_cast<const char*>(base_compare_pointer), at_start,
                               at_end, is_number);
}

std::int32_t TZudedevanceList::Find_PosWord(const void* w, TCaseSensitivity case_sensitivity, bool at_start,
                                            bool at_end, bool is_number, std::int32_t from_row) {
    // Sets the comparison in the slot for the list's text width, 1 for 16-bit and 0 for 8-bit,
    // before the base search is called.
    FindWordPosFunct[IsTextFormatUnicode() ? 1 : 0] =
        TFindWordPosFunct::Of<&TZudedevanceList::ComparePosInLine>(this);
    return TKNEldestSister::Find_PosWord(w, case_sensitivity, at_start, at_end, is_number, from_row);
}

std::int32_t TZudedevanceList::CompareWholeLines(void* row) {
    auto* e = static_cast<TZudedevanceEntry*>(static_cast<TKNBaseListObject*>(row));
    const bool wide = e->TextsWide();
    // fRowLine is the same buffer that ComparePosInLine passes, so a line pointer from one call
    // should not be kept until the next.
    const void* line = LineAsTerminated(e->fData, wide, fRowLine);
    const void* empty = PointerAtCharIndex(nullptr, wide, 0);
    // A row without a line and a missing search word both stand as the empty text, so the
    // comparison is never handed the null itself.
    return Global_CompareFuncts[wide ? 1 : 0](line ? line : empty,
                                              base_compare_pointer ? base_compare_pointer : empty);
}

std::int32_t TZudedevanceList::Find_Word(const void* w) {
    CompareWordsFunct = TKNBaseListSortCompare::Of<&TZudedevanceList::CompareWholeLines>(this);
    // Lines are not kept in their own order: every row is tried.
    const std::uint8_t ascending = KNSortSettings.sort_is_alph_ascending;
    KNSortSettings.sort_is_alph_ascending = 0;
    const std::int32_t found = TKNEldestSister::Find_Word(w);
    // The setting was switched off only for this one search and is put back for whatever reads it
    // next.
    KNSortSettings.sort_is_alph_ascending = ascending;
    return found;
}

bool TZudedevanceList::MergeWith(TKNSister& Another) {
    auto* other = dynamic_cast<TZudedevanceList*>(&Another);
    // The shifted numbers must stay numbers: a line beyond the shift's room
    // (which no file that was read can hold) refuses the merge as a whole.
    const auto shiftable = [](std::int32_t n) { return n >= 0 && n <= INT32_MAX - kMergeNumberOffset; };
    // Every line is checked before any is shifted, so a refused merge leaves both lists as they
    // were. The largest number accepted is 1610612736, which the shift takes to exactly
    // 2147483647.
    if (other != nullptr)
        for (std::int32_t i = 0; i < other->Count(); ++i)
            if (const TZudedevanceEntry* e = other->Entry(i);
                e != nullptr &&
                !(shiftable(e->fData.filenum_1_based_original) && shiftable(e->fData.sw_number))) {
                Global_FailureMessage =
                    Format(u"Line %d to merge names text %d and search word %d: not merged.",
                           {i + 1, e->fData.filenum_1_based_original, e->fData.sw_number});
                AddToLogFile(Global_FailureMessage);
                return false;
            }
    ListModified.Include(mod_edited);
    if (other != nullptr)
        for (std::int32_t i = 0; i < other->Count(); ++i)
            if (TZudedevanceEntry* e = other->Entry(i)) {
                // Text 3 of the other list becomes 536870914 here. The other list's own entries
                // are changed, before the base class does the merge.
                e->fData.filenum_1_based_original += kMergeNumberOffset;
                e->fData.sw_number += kMergeNumberOffset;
                // Counted against the other list's collocate, and kept there.
                e->ClearHighlight();
            }
    return TKNEldestSister::MergeWith(Another);
}

// The limit is counted per search word: with 3 words to seek and n of 1000, it is reached at 3000
// rows. The product is taken in double, so a large n does not overflow.
bool TZudedevanceList::EntriesLimitReached(std::int32_t n) const {
    return Count() >= Round(static_cast<double>(fsearch_words_to_seek) * n);
}

namespace {
// A byte of a page of several bytes a character, read as it would be alone;
// kept out of line so that the reading of the other lists stays a lookup
// where it is called.
__attribute__((noinline)) char16_t ByteReadAlone(std::uint32_t code_page, unsigned char byte) {
    const char one = static_cast<char>(byte);
    const UnicodeString read = CodePageToUnicode(code_page, std::string_view(&one, 1));
    // A byte that gives no text alone reads as a question mark, so that every index of the line
    // still yields one character.
    return read.empty() ? u'?' : read[0];
}

// Character i of a record's line: a blank past the characters a shared line
// holds.
inline __attribute__((always_inline)) char16_t LineCharAt(const TTindralEntryRec& rec,
                                                          const TLineReading& reading, std::int32_t i) {
    if (rec.line_shared_chars != 0 && i >= rec.line_shared_chars)
        return u' ';
    if (reading.wide)
        return static_cast<const char16_t*>(rec.conc_line)[i];
    // Read as unsigned so that a byte above 127 is a valid index: E9 in hexadecimal must look up
    // entry 233, not -23.
    const auto byte = static_cast<const unsigned char*>(rec.conc_line)[i];
    return reading.units ? reading.units[byte] : ByteReadAlone(reading.code_page, byte);
}

// The characters [start, end) of a record's line as the line shows them.
UnicodeString LineTextAt(const TTindralEntryRec& rec, const TLineReading& reading, std::int32_t start,
                         std::int32_t end) {
    // One unit is read for each index where the width or the code page allows it; otherwise the
    // bytes are gathered first and converted together. end must not lie before start, since a
    // negative length would turn into a huge reserve.
    if (reading.wide || reading.units) {
        UnicodeString text;
        text.reserve(static_cast<std::size_t>(end - start));
        for (std::int32_t i = start; i < end; ++i)
            text += LineCharAt(rec, reading, i);
        return text;
    }
    // A character of several bytes is read whole.
    std::string bytes;
    for (std::int32_t i = start; i < end; ++i)
        bytes += rec.line_shared_chars != 0 && i >= rec.line_shared_chars
                     ? ' '
                     : static_cast<const char*>(rec.conc_line)[i];
    return CodePageToUnicode(reading.code_page, bytes);
}
} // namespace

TLineReading TZudedevanceList::LineReading() const {
    TLineReading reading;
    reading.wide = IsTextFormatUnicode();
    reading.code_page = CodePage();
    // units stays null for 16-bit text. Where it is null for 8-bit text, LineCharAt reads each
    // byte alone and LineTextAt converts the whole stretch at once.
    if (!reading.wide)
        reading.units = SingleByteCodePageUnits(reading.code_page);
    return reading;
}

// Finds the word at a span as the stretch [start, end) of the line, counted from 0, and the number
// of its tag; false means there is no word to read. CollocateWordAtSpan relies on a true result
// for a stretch that is not empty.
bool TZudedevanceList::CollocateWordBounds(const TLineReading& reading, const TTindralEntryRec& rec,
                                           TZudedevance_span span, std::int32_t line_length,
                                           std::int32_t& start, std::int32_t& end,
                                           std::int32_t& tag_number) const {
    tag_number = 0;
    const TSortInfoRec pos = GetSortPosition(rec, span);
    start = rec.midpoint + pos.start_position;
    end = start + pos.coll_length;
    // A midpoint of 50, a start of -8 and a length of 5 give [42, 47). That word is refused with a
    // line_length of 47 and accepted from 48, as the end must lie before the line's length.
    if (!rec.conc_line || pos.coll_length <= 0 || end >= line_length || start < 0)
        return false;
    const auto at = [&](std::int32_t i) { return LineCharAt(rec, reading, i); };
    // Only the hit itself is widened or freed of tags. A bracket just before it is taken in first,
    // so that the loops below meet a whole tag rather than the inside of one.
    if (span == span_Centre) {
        if (start > 0 && at(start - 1) == u'<')
            --start;
        if (rec.sw_contains_a_tag) {
            // Leading tags belong to the hit's markup, not to its word.
            while (start < end && at(start) == u'<') {
                // For the hit <b>cat</b> at [0, 10), this walks to the bracket at 2 and the step
                // after it sets start to 3. The loop from the other end then walks back to the
                // bracket at 6 and leaves end at 6, so [3, 6) is cat.
                while (start < end && at(start) != u'>')
                    ++start;
                if (start < end)
                    ++start;
            }
            while (end > start && at(end - 1) == u'>') {
                while (end > start && at(end - 1) != u'<')
                    --end;
                if (end > start)
                    --end;
            }
        }
    }
    const TTagPositionsList* tags = rec.lists.Tags();
    // Tag numbers are kept for the spans from L05 to R05 only. The stored value counts from 1 with
    // 0 for no tag, hence the k - 1.
    if (span >= span_L05 && span <= span_R05 && tags) {
        const std::int32_t k = tags->extrainfo.tag_sort_numbers_1Based[span - span_L05];
        if (k > 0)
            tag_number = tags->TagNumber(k - 1);
    }
    // Only the end is trimmed, so that cat's followed by a comma reads as cat's while its inner
    // apostrophe stays. A stretch with no letter or digit shrinks to nothing, and its tag number
    // is cleared so that no tag is reported without a word.
    while (end > start && !IsLetterOrDigit(at(end - 1)))
        --end;
    if (end <= start) {
        tag_number = 0;
        return false;
    }
    return true;
}

TCollocateWordAtSpanRec TZudedevanceList::CollocateWordAtSpan(const TTindralEntryRec& rec,
                                                              TZudedevance_span span,
                                                              std::int32_t line_length,
                                                              bool& found_in_lemma_list) {
    found_in_lemma_list = false;
    TCollocateWordAtSpanRec result;
    std::int32_t start = 0, end = 0;
    const TLineReading reading = LineReading();
    // With no word at the span the result goes back without a word or tag text, and the lemma flag
    // stays false.
    if (!CollocateWordBounds(reading, rec, span, line_length, start, end, result.tag_number))
        return result;
    TZudedevanceHolderAccess* holder = Holder();
    UnicodeString tag_text;
    // Tag numbers count from 1 into the holder's saved tags; one beyond them gives an empty tag
    // text. The description is used only when the settings ask for it and it is not empty,
    // otherwise the tag itself.
    if (result.tag_number > 0 && holder &&
        result.tag_number <= static_cast<std::int32_t>(holder->SavedTags().size())) {
        const TStoredTagRec& tag = holder->SavedTags()[static_cast<std::size_t>(result.tag_number - 1)];
        tag_text = holder->ConcSettings().show_tag_descriptions && !tag.description.empty() ? tag.description
                                                                                            : tag.tag;
    }
    UnicodeString word = LineTextAt(rec, reading, start, end);
    if (holder && holder->UsesLemmaList()) {
        const void* head =
            FoundInTheList(static_cast<std::int32_t>(current_tool_var), word.c_str(), true, as_lemma);
        if (head) {
            // The flag is set at every span whose word is found, but the hit at the centre keeps
            // its own form while the other words are replaced by the head found for them.
            found_in_lemma_list = true;
            if (span != span_Centre)
                word = static_cast<const char16_t*>(head);
        }
    }
    result.word = NewTextInForm(word, reading.wide, reading.code_page);
    result.tag_text = NewTextInForm(tag_text, reading.wide, reading.code_page);
    return result;
}

void TZudedevanceList::RebuildFilenameFilenumbersFromConcLines(TTindralFilenamelist& Afnamelist) {
    // File numbers that are already known are left alone; otherwise the rows are walked in order
    // and each passes on its number.
    if (Afnamelist.OriginalFilenumbersKnown)
        return;
    for (std::int32_t i = 0; i < Count(); ++i) {
        const TZudedevanceEntry* e = Entry(i);
        if (!e)
            continue;
        // Counted from 0 from here on. In a list of 2 files, text 2 gives 1, while text 3 gives 2,
        // which is out of range and is passed on as -1.
        const std::int32_t n = e->fData.filenum_1_based_original - 1;
        Afnamelist.SetOriginalFilenumber(n >= 0 && n < Afnamelist.Count() ? n : -1);
    }
}

// ===========================================================================
// Stream

bool TZudedevanceList::SaveToStream(TStream& stream) {
    // The version is raised to at least the one with the extra block, and a higher one is kept. It
    // is set before the base class writes.
    SetVersionNumber(std::max(GetVersionNumber(), kTindralEntryExtraBlockVersion));
    const bool frame = TKNEldestSister::SaveToStream(stream);
    // The spare colours follow everything the base class writes, the same place where
    // ReadFromStream looks for them.
    return stream.WriteWhole(fSpare_colours) && frame;
}

bool TZudedevanceList::ReadFromStream(TStream& stream) {
    // Cleared before the base reads, as its value afterwards decides whether the spare colours are
    // read. A stream of the oldest layout is not asked for them.
    fOldestLayoutRead = false;
    bool ok = TKNEldestSister::ReadFromStream(stream);
    if (ok && !fOldestLayoutRead)
        ok = stream.ReadWhole(fSpare_colours);
    if (!ok)
        return false;
    // Checked before the percentages and the file numbers are worked out, since both use the rows'
    // text numbers to find files. Damage is reported and logged, and the read then fails.
    if (const UnicodeString damage = LineNumbersDamage(); !damage.empty()) {
        Global_FailureMessage = damage;
        AddToLogFile(damage);
        return false;
    }
    ComputeMissingPercentages();
    TZudedevanceHolderAccess* holder = Holder();
    if (TTindralFilenamelist* files = holder ? holder->SourceFiles() : nullptr) {
        RebuildFilenameFilenumbersFromConcLines(*files);
        files->EnsureOrderTableAllocated();
    }
    return true;
}

UnicodeString TZudedevanceList::LineNumbersDamage() {
    TZudedevanceHolderAccess* holder = Holder();
    TSearchWordItems* words = holder != nullptr ? holder->SearchWords() : nullptr;
    // A search word number must be below the count of words. A word list that is empty still
    // accepts number 0, and with no word list to compare with the limit is as high as the type
    // allows.
    const std::int32_t search_words = words != nullptr ? std::max(words->Count(), 1) : INT32_MAX;
    for (std::int32_t row = 0; row < Count(); ++row) {
        const TZudedevanceEntry* e = Entry(row);
        if (e == nullptr)
            continue;
        // A text beyond the source texts is a file name to repair (the rows
        // mark the list as holding dud file names), a negative one is not.
        const std::int32_t text = e->fData.filenum_1_based_original;
        const std::int32_t sw = e->fData.sw_number;
        if (text < 0 || sw < 0 || sw >= search_words)
            return Format(u"The zudedevance file is damaged: line %d names text %d and search word %d.",
                          {row + 1, text, sw});
    }
    return {};
}

void TZudedevanceList::ComputeMissingPercentages() {
    // The first row speaks for the whole list: if it already has its percentage, no row is worked
    // out.
    if (Count() == 0 || !Get(0) || Entry(0)->fData.has_percent)
        return;
    TZudedevanceHolderAccess* holder = Holder();
    TTindralFilenamelist* files = holder ? holder->SourceFiles() : nullptr;
    for (std::int32_t i = 0; i < Count(); ++i) {
        TZudedevanceEntry* e = Entry(i);
        if (!e)
            continue;
        const std::int32_t words =
            files ? files->GetEntryRec(e->fData.filenum_1_based_original - 1, true).words_in_source_file : 0;
        // Word 250 of a text of 1000 words gives 25. Where the number of words is not known, 0.01
        // stands in and a division by zero is avoided.
        e->fData.percent_of_file =
            words < 1 ? 0.01f : static_cast<float>(static_cast<double>(e->fData.word_num) * 100.0 / words);
        SetStoredFlag(e->fData, sf_has_percent, 1);
    }
}

// ===========================================================================
// The line as the grid shows it

namespace {

constexpr std::int32_t kNoSortSpan = -1; // a level that colours no word
constexpr std::int32_t kEmptyTagNumber = 1024;
constexpr std::size_t kMaxSentenceMarker = 100;

bool IsSentenceMark(char16_t c) {
    return c == u'.' || c == u'!' || c == u'?';
}

} // namespace

// Gives a copy, because the next LayOutLine clears and refills the list it is taken from.
std::unique_ptr<TSortAndTagMergedList> TZudedevanceList::SortAndTagList() {
    auto copy = std::make_unique<TSortAndTagMergedList>();
    for (int i = 0; i < fSortAndTagPosList.Count(); ++i)
        copy->Add(fSortAndTagPosList.GetADataRec(i));
    return copy;
}

// Builds the text and the coloured runs of one row as it is shown. The runs are placed on the full
// line first, and tags are then hidden and the text cut, each step keeping the positions of the
// earlier ones usable. False means the row has no line, and the runs are then empty.
bool TZudedevanceList::LayOutLine(std::int32_t row, TGrid_data_rec& cell, TConc_DisplaySet display,
                                  THideOptionsSet hide, bool blanking) {
    TindralData(row, releia_arquivo);
    fSortAndTagPosList.Clear();
    if (!last_TindralEntry || !last_TindralEntryRec.conc_line)
        return false;
    const TTindralEntryRec& rec = last_TindralEntryRec;
    UnicodeString text = last_TindralEntry->LineAsString();
    // Each of these characters is replaced by exactly one other, so the positions stored in the
    // record still fit the text.
    for (char16_t& c : text) {
        if (c == 1)
            c = u' ';
        else if (c == 25)
            c = u'<';
        else if (c == 24)
            c = u'>';
    }
    std::int32_t midpoint = rec.midpoint;
    // The text is lengthened until the midpoint lies inside it. The addition has 13 characters, so
    // a line of 10 with a midpoint of 30 grows to 23 and then to 36.
    while (static_cast<std::int32_t>(text.size()) <= midpoint && midpoint > 0)
        text += u" (short line)";
    // Blanking may change how much room the hit takes; the shift it returns is added to the words
    // right of the hit when the runs are built.
    const std::int32_t right_shift = blanking ? BlankHitInLine(text, fFattest_hit, rec) : 0;
    WordsAndTagsDisplayer().Clear();
    BuildLineRuns(text, rec, right_shift, hide, display.Contains(conc_hide_tag_file_tags));
    cell.sentence_start_pos = 0;
    // A hit outside the line leaves the runs built so far and the line as it is.
    const std::int32_t hit_at =
        rec.midpoint + rec.fixed_sort_positions[span_Centre - span_L05].start_position + 1;
    if (hit_at > 0 && hit_at <= static_cast<std::int32_t>(text.size())) {
        // Has to come before the cuts: it moves the midpoint and the runs to fit the shortened
        // text, and both cuts read the midpoint it leaves.
        HideOrReplaceTags(text, midpoint);
        if (display.Contains(conc_sentence_only))
            cell.sentence_start_pos = CutToSentence(text, midpoint, *last_TindralEntry);
        if (display.Contains(conc_tag_string_only))
            CutToTagString(text, midpoint);
    }
    // Leaves exactly one blank at the end, however many there were; an empty text becomes a single
    // blank.
    while (!text.empty() && text.back() == u' ')
        text.pop_back();
    text += u' ';
    cell.tindral_full_length_text = text;
    cell.zudedevance_midpoint = midpoint + 1;
    return true;
}

void TZudedevanceList::BuildLineRuns(UnicodeString& text, const TTindralEntryRec& rec,
                                     std::int32_t right_shift, THideOptionsSet hide, bool hide_all_tags) {
    const auto length = static_cast<std::int32_t>(text.size());
    // The span each sort level colours; none for a level not in use or
    // whose key is not a word.
    std::array<std::int32_t, 3> level_span{kNoSortSpan, kNoSortSpan, kNoSortSpan};
    // SortLevelsAvailable is the last level set (0 for the main level).
    const std::int32_t last_level = std::min<std::int32_t>(third_sort, GetSortLevelsAvailable());
    for (std::int32_t level = 0; level <= last_level; ++level) {
        // A sort key for a word beside or at the hit maps straight to its span, as cs_left5 + 3
        // gives span_L05 + 3. A key on the context word uses that word's span unless it is 0.
        const std::int32_t key = SortKeyOf(static_cast<TSortLevel>(level));
        if (key >= cs_left5 && key <= cs_left5 + 10)
            level_span[static_cast<std::size_t>(level)] = span_L05 + key - cs_left5;
        else if (key == cs_context_word_position && rec.context_word_span != 0)
            level_span[static_cast<std::size_t>(level)] = rec.context_word_span;
    }
    const TZudedevance_span_Set matches = last_TindralEntry->Highlight().Highlight_span_pos_set;
    bool hit_outside = false;
    for (std::int32_t s = OuterSpanPosition(rec, true); s <= OuterSpanPosition(rec, false) && !hit_outside;
         ++s) {
        TSortInfoRec word = GetSortPosition(rec, s);
        const std::int32_t shift = s >= span_R01 && s <= span_R05 ? right_shift : 0;
        // Counted from 1: with a midpoint of 50, a word at -8 starts at character 43. The run
        // takes this full value, not the 16-bit copy stored in word below.
        const std::int32_t at = word.start_position + shift + rec.midpoint + 1;
        word.start_position = static_cast<std::int16_t>(at);
        // Outer spans can lie outside this table, so the index is tested before the position is
        // kept.
        if (s >= 0 && s < static_cast<std::int32_t>(Srt_Pos_info.size()))
            Srt_Pos_info[static_cast<std::size_t>(s)] = word;
        TSortAndTagMergedRec run{};
        run.string_position = at;
        run.words_length = word.coll_length;
        run.span_lugar = static_cast<TZudedevance_span>(s);
        run.barrier = static_cast<Tcollocates_stop_at>(word.barrier);
        run.Tag_number_1Based = word.Tag_number_1Based;
        const auto add = [&](TExtraFontCategory kind) {
            TSortAndTagMergedRec r = run;
            r.colour_rec.applies_to = kind;
            fSortAndTagPosList.Add(r);
        };
        // While highlighting is on, matching spans take the highlight, and the hit is coloured as
        // a centre word only in a row without any match.
        if (HighlightRec.active) {
            if (matches.Contains(static_cast<TZudedevance_span>(s)))
                add(efc_colloc_highlight);
            else if (s == span_Centre && matches.Empty())
                add(efc_centre_word);
        } else if (s == span_Centre) {
            // A hit outside the text ends the loop and also leaves out the context words and tags;
            // LayOutLine tests for such a hit again and skips the cuts.
            if (at <= 0 || at > length) {
                hit_outside = true;
                break;
            }
            TSortAndTagMergedRec hit = run;
            hit.colour_rec.applies_to = efc_centre_word;
            const auto hit_text = UnicodeString(
                text.substr(static_cast<std::size_t>(at - 1),
                            static_cast<std::size_t>(
                                std::max(0, std::min<std::int32_t>(word.coll_length, length - at + 1)))));
            if (!hit_text.empty() && hit_text[0] == u'<') {
                const std::size_t close = hit_text.find(u'>');
                if (close != UnicodeString::npos && close > 0) {
                    // For a hit of <b>cat with a length of 6, the closing bracket is at 2, so the
                    // tag takes 3 characters and the word the other 3.
                    hit.tag_length = static_cast<std::int32_t>(close) + 1;
                    hit.words_length = word.coll_length - static_cast<std::int32_t>(close) - 1;
                }
            } else if (!rec.sw_contains_a_tag) {
                // The word part ends where a tag inside the hit begins.
                const std::size_t open = hit_text.find(u'<');
                if (open != UnicodeString::npos && open > 0)
                    hit.words_length = static_cast<std::int32_t>(open);
            }
            fSortAndTagPosList.Add(hit);
        }
        // A span named by two sort levels takes the colour of the first one only.
        if (word.coll_length > 0)
            for (std::size_t level = 0; level < level_span.size(); ++level)
                if (level_span[level] == s) {
                    add(static_cast<TExtraFontCategory>(efc_sort1 + level));
                    break;
                }
    }
    if (!hit_outside) {
        if (const TSortInfoRecList* context = rec.lists.OtherWords())
            for (std::int32_t k = 0; k < context->Count(); ++k) {
                const TSortInfoRec word = context->Item(k);
                TSortAndTagMergedRec run{};
                run.colour_rec.applies_to = efc_context_word;
                run.string_position = word.start_position + rec.midpoint + 1;
                run.words_length = word.coll_length;
                run.barrier = static_cast<Tcollocates_stop_at>(word.barrier);
                fSortAndTagPosList.Add(run);
            }
        if (const TTagPositionsList* tags = rec.lists.Tags()) {
            // Counts the tags before the first one that starts at or past the end of the line;
            // this relies on the tags being in order of position.
            std::int32_t kept = tags->Count();
            for (std::int32_t k = 0; k < tags->Count(); ++k)
                if (tags->Item(k).tag_position >= length) {
                    kept = k;
                    break;
                }
            // The empty tag right before the hit: after the word left of
            // it, ending before the hit.
            const TSortInfoRec left = rec.fixed_sort_positions[span_L01 - span_L05];
            const std::int32_t left_end = rec.midpoint + left.start_position + left.coll_length;
            const std::int32_t hit_start =
                rec.midpoint + rec.fixed_sort_positions[span_Centre - span_L05].start_position;
            // The last tag that fits wins, as the loop does not stop at the first. With the left
            // word ending at 40 and the hit at 45, an empty tag of 5 characters at 40 just fits
            // between them.
            std::int32_t pre_hit_empty = -1;
            for (std::int32_t k = 0; k < kept; ++k) {
                const TTagPositionRec t = tags->Item(k);
                if (t.tagnumber_1Based == kEmptyTagNumber && t.tag_position >= left_end &&
                    t.tag_position + t.used_length <= hit_start)
                    pre_hit_empty = k;
            }
            const std::int32_t gap = Settings().max_tag_gap;
            for (std::int32_t k = 0; k < kept; ++k) {
                const TTagPositionRec t = tags->Item(k);
                // A tag of no length, one at position 0 and one further than the allowed gap from
                // the midpoint get no run. With a gap of 200 and a midpoint of 500, tags from 300
                // to 700 are kept.
                if (t.used_length <= 0 || t.tag_position == 0 ||
                    std::abs(t.tag_position - rec.midpoint) > gap)
                    continue;
                TSortAndTagMergedRec run{};
                run.IsATag = true;
                run.is_pre_SW_EMPTY = k == pre_hit_empty;
                run.list_number = k;
                run.string_position = t.tag_position + 1;
                run.Tag_number_1Based = t.tagnumber_1Based;
                run.tag_length = t.used_length;
                run.hide_the_tag = TagNumberHidden(t.tagnumber_1Based, hide, hide_all_tags);
                fSortAndTagPosList.Add(run);
                MyYieldProcess();
            }
        }
    }
    // The runs were added kind by kind. HideOrReplaceTags moves only the runs after the one it
    // changes, so they must be in order of position before it is called.
    fSortAndTagPosList.SortStringPosition();
    fSortAndTagPosList.HandleAnyOverlaps();
}

void TZudedevanceList::HideOrReplaceTags(UnicodeString& text, std::int32_t& midpoint) {
    TZudedevanceHolderAccess* holder = Holder();
    for (int i = 0; i < fSortAndTagPosList.Count(); ++i) {
        MyYieldProcess();
        // Works on a copy of the run, which SetADataRec writes back below once its lengths have
        // been corrected.
        TSortAndTagMergedRec run = fSortAndTagPosList.GetADataRec(i);
        if (run.tag_length <= 0)
            continue;
        const std::int32_t at = run.string_position - 1; // 0-based
        if (at < 0 || at >= static_cast<std::int32_t>(text.size()))
            continue;
        // A tag that runs past the end of the text is cut to the characters that are there.
        const auto tag_chars = static_cast<std::int32_t>(std::min<std::size_t>(
            static_cast<std::size_t>(run.tag_length), text.size() - static_cast<std::size_t>(at)));
        std::int32_t deleted = 0;
        if (run.hide_the_tag) {
            text.erase(static_cast<std::size_t>(at), static_cast<std::size_t>(tag_chars));
            deleted = tag_chars;
            run.tag_length = 0;
        } else if (run.Tag_number_1Based > 0 && holder) {
            const std::vector<TStoredTagRec>& saved = holder->SavedTags();
            const auto index = static_cast<std::size_t>(run.Tag_number_1Based - 1);
            if (index < saved.size() && !saved[index].description.empty()) {
                const UnicodeString description = u"<" + saved[index].description + u">";
                const auto shown = static_cast<std::int32_t>(description.size());
                // A description replaces a tag only when it is shorter, so the text never grows
                // here. A tag of 8 characters shown as 6 gives 2 deleted.
                if (shown < tag_chars) {
                    text.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(tag_chars),
                                 description);
                    deleted = tag_chars - shown;
                    run.tag_length = shown;
                }
            }
        }
        // The word after the tag: its letters and digits, after whatever
        // else stands between.
        const auto size = static_cast<std::int32_t>(text.size());
        // The word is looked for in the changed text, just after what is left of the tag: directly
        // at the tag's place when it was hidden, otherwise behind the tag or its description.
        std::int32_t p = at + run.tag_length;
        while (p < size && !IsLetterOrDigit(text[static_cast<std::size_t>(p)]))
            ++p;
        std::int32_t letters = 0;
        while (p + letters < size && IsLetterOrDigit(text[static_cast<std::size_t>(p + letters)]))
            ++letters;
        run.words_length = letters;
        // The tag's length is measured again from the text itself: brackets at 10 and 15 make a
        // tag of 6.
        if (at < size && text[static_cast<std::size_t>(at)] == u'<') {
            const std::size_t close = text.find(u'>', static_cast<std::size_t>(at));
            if (close != UnicodeString::npos)
                run.tag_length = static_cast<std::int32_t>(close) - at + 1;
        }
        fSortAndTagPosList.SetADataRec(i, run);
        if (deleted > 0) {
            // Every later run moves left by the characters taken out, so that its position fits
            // the shortened text.
            for (int j = i + 1; j < fSortAndTagPosList.Count(); ++j)
                fSortAndTagPosList.SetAStringPosition(j, fSortAndTagPosList.GetADataRec(j).string_position -
                                                             deleted);
            // A tag before the midpoint pulls it left, but not past the tag's own start: with a
            // midpoint of 50 and 5 characters taken out at 48, the midpoint becomes 48, not 45.
            if (at < midpoint)
                midpoint = std::max(at, midpoint - deleted);
        }
    }
}

// Shows only the sentence around the hit and gives its first character, counted from 1, or -1 when
// no start is found. What comes before is overwritten with blanks rather than removed, which keeps
// the midpoint and the runs valid; what comes after is cut off.
std::int32_t TZudedevanceList::CutToSentence(UnicodeString& text, std::int32_t midpoint,
                                             TZudedevanceEntry& row) const {
    const auto length = static_cast<std::int32_t>(text.size());
    // Characters counted from 1; mark[0] stands for none.
    std::vector<bool> marked(static_cast<std::size_t>(length) + 2, false);
    for (int i = 0; i < fSortAndTagPosList.Count(); ++i) {
        const TSortAndTagMergedRec run = fSortAndTagPosList.GetADataRec(i);
        if (run.hide_the_tag)
            continue;
        // Marks the tag and the one character after it: a tag of 3 at character 10 marks 10 to 13.
        // A run without a tag marks just its first character.
        for (std::int32_t c = std::max(1, run.string_position);
             c <= std::min(length, run.string_position + run.tag_length); ++c)
            marked[static_cast<std::size_t>(c)] = true;
    }
    const auto at = [&](std::int32_t c) { return text[static_cast<std::size_t>(c - 1)]; };
    UnicodeString marker;
    bool standard_ends = true;
    if (auto* korvane = dynamic_cast<TKorvaneholder*>(Patroa)) {
        const TText_segment_rec& second = korvane->TextSettings().standard_markers[1];
        std::size_t n = 0;
        // The marker may fill its whole field without a closing zero, so the reading stops at the
        // limit as well.
        while (n < kMaxSentenceMarker && second.marker[n] != 0)
            ++n;
        marker.assign(second.marker, second.marker + n);
        standard_ends = second.auto_process != 0 || marker.empty();
    }
    const std::uint32_t lcid = Patroa ? Patroa->LCID() : 0;
    // The character where passing over non-letters after the candidate at c
    // stops, and whether c ends a sentence.
    const auto sentence_end = [&](std::int32_t c, std::int32_t& stop) {
        stop = c + 1;
        // A mark followed by a digit, as in 3.5, does not end a sentence.
        if (!IsSentenceMark(at(c)) || (c < length && IsDigit(at(c + 1))))
            return false;
        // Passes over closing quotes, blanks and other signs up to the next letter, but not past a
        // marked character, so that a shown tag or coloured word stops it.
        while (stop <= length && !IsLetter(at(stop)) && !marked[static_cast<std::size_t>(stop)])
            ++stop;
        if (stop > length)
            return true;
        const UnicodeString one(1, at(stop));
        // A small letter after the mark means that the sentence goes on, as in etc. and so; a
        // capital or a marked sign lets the mark count as an end.
        return !(IsLetter(at(stop)) && LinguisticUpperCase(lcid, one) != one);
    };
    std::int32_t start = -1;
    bool found_end = false;
    if (standard_ends) {
        std::int32_t stop = 0;
        // Walks back from the midpoint, so the nearest earlier end is taken. The midpoint counts
        // from 0 and c from 1, which makes the first candidate the character just before it.
        for (std::int32_t c = std::min(midpoint, length); c >= 1; --c)
            if (sentence_end(c, stop)) {
                // A full stop at character 12 turns the first 12 characters into blanks, and the
                // sentence starts at 13.
                text.replace(0, static_cast<std::size_t>(c), static_cast<std::size_t>(c), u' ');
                start = c + 1;
                break;
            }
        for (std::int32_t c = std::max(1, midpoint); c <= length; ++c)
            if (sentence_end(c, stop)) {
                // Closing quotes and the blank after the mark stay. If the full stop is character
                // 4, a quote 5, a blank 6 and the next capital 7, the text is cut to 6 characters.
                text.resize(static_cast<std::size_t>(std::min(length, stop - 1)));
                found_end = true;
                break;
            }
    } else {
        const auto m = static_cast<std::int32_t>(marker.size());
        for (std::int32_t c = std::min(midpoint, length); c >= 1; --c)
            if (text.compare(static_cast<std::size_t>(c - 1), marker.size(), marker) == 0) {
                text.replace(0, static_cast<std::size_t>(c), static_cast<std::size_t>(c), u' ');
                start = c + 1;
                break;
            }
        if (midpoint >= 0) {
            const std::size_t found = text.find(marker, static_cast<std::size_t>(std::max(0, midpoint - 1)));
            if (found != UnicodeString::npos) {
                // Keeps the marker and one character after it. Without the smaller of the two
                // sizes, a marker at the very end would make resize add a zero character.
                text.resize(std::min(text.size(), found + static_cast<std::size_t>(m) + 1));
                found_end = true;
            }
        }
    }
    // Noted on the row itself and not on the loaded copy: true only when both a start and an end
    // were found.
    row.fData.found_both_ends_of_sentence = start > 0 && found_end;
    return start > 0 ? start : -1;
}

void TZudedevanceList::CutToTagString(UnicodeString& text, std::int32_t midpoint) const {
    if (tag_string_only_on.empty() || tag_string_only_off.empty() || midpoint <= 0)
        return;
    // Takes the last opening string that starts before the midpoint. With none, or with one at the
    // very beginning of the line, the text is left whole.
    const std::size_t on = text.rfind(tag_string_only_on, static_cast<std::size_t>(midpoint - 1));
    if (on == UnicodeString::npos || on == 0 || on >= static_cast<std::size_t>(midpoint))
        return;
    const std::size_t off = text.find(tag_string_only_off, on + tag_string_only_on.size());
    if (off == UnicodeString::npos)
        return;
    // Replaces characters one for one and leaves blanks and control characters alone, so the text
    // keeps its length, its word gaps and the places of its runs.
    const auto elide = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to && i < text.size(); ++i)
            if (text[i] != u' ' && !IsControl(text[i]))
                text[i] = u'\u2026';
    };
    // The opening and closing strings stay visible. With the opening at 10 and a closing string of
    // 4 characters at 40, places 0 to 9 and those from 44 on are replaced.
    elide(0, on);
    elide(off + tag_string_only_off.size(), text.size());
}

} // namespace kn

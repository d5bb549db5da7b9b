/*
 * Moves an aligned text's lines, language records and search words between a store owned by the
 * document and grids that it only points to. Loading and merging fill the store, and
 * CopyDataLoadedToGrids then hands its contents to the grids; on saving, GetCurrentGridData
 * fetches the paragraph and sentence pages back. Language, font size and search changes are made
 * in the grids alone, while highlight colours go to both sides. The store's language count has to
 * be right before colours are set or pages copied, because it decides which positions are treated
 * as in use. Pages without a grid are skipped, so a document can work without a window.
 */
#include "tools/alignview/WholeViewerHolder.h"

#include "genpack1/TMS_utils.h"
#include "genpack1/language_utils.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"

#include <algorithm>

namespace kn {

namespace {

// The tag of a settings refresh from the controller.
constexpr int32_t kAlignerSettingsTag = 233;

// The pages that are merged and taken back from the grids. The parallel page is left out:
// SetupConcs and ClearConcs handle it in its grid.
constexpr std::array<TAlignerTabs, 2> kSavedTabs = {tat_paras, tat_sents};

// Returns the settings by value so that they can be passed to the base constructor, which runs
// before this object has members of its own.
TTextsett_rec32 CurrentTextSettings() {
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    return settings;
}

} // namespace

// ---------------------------------------------------------------------------
// The store

TAlignerStringlistLangAndColourManager::TAlignerStringlistLangAndColourManager(T_WholeViewerHolder* APatrao)
    : fPatrao(APatrao) {
    // Needs nothing from APatrao but a static method, so the document may still be under
    // construction here.
    HandleAllLists(0);
}

TAlignerStringlistLangAndColourManager::~TAlignerStringlistLangAndColourManager() {
    HandleAllLists(1);
}

// Entries of pages that are not grid pages keep their null lists, so Lines and Searches must not
// be called for them. Creating is for the constructor alone: a second call with 0 would lose the
// lists already held.
void TAlignerStringlistLangAndColourManager::HandleAllLists(int32_t how) {
    fSearchAndFontTypefaceFixedArr = T_WholeViewerHolder::DefaultSearchColours();
    for (int tab = 0; tab < kAlignerTabCount; ++tab) {
        if (!IsGridTab(static_cast<TAlignerTabs>(tab)))
            continue;
        for (int32_t lang = 0; lang < kAlignerLanguages; ++lang) {
            TStringlistLangAndColour_rec& rec = Rec(static_cast<TAlignerTabs>(tab), lang);
            switch (how) {
            case 0:
                rec.Stringlist = new TStringList;
                rec.search_info = new TSearchWordItems;
                break;
            case 1:
                delete rec.Stringlist;
                delete rec.search_info;
                rec.Stringlist = nullptr;
                rec.search_info = nullptr;
                break;
            // Any other value empties the lists but keeps the objects. The language count and the
            // language records also stay, so a caller that drops the document has to set languages
            // to 0 itself.
            default:
                rec.Stringlist->Clear();
                rec.search_info->Clear();
                break;
            }
        }
    }
}

// Uses the store's own language count, not the grid's. Each list is cleared before it is filled,
// so the grid's lists must be separate objects from the store's; a missing grid list leaves the
// store's list empty.
void TAlignerStringlistLangAndColourManager::GetCurrentGridData() {
    for (TAlignerTabs tab : kSavedTabs) {
        TTextStringGridVirtual* grid = fPatrao ? fPatrao->Grid(tab) : nullptr;
        if (!grid)
            continue;
        for (int32_t lang = 0; lang < languages; ++lang) {
            const TStringlistLangAndColour_rec& from = grid->StringArray[static_cast<size_t>(lang)];
            TStringlistLangAndColour_rec& to = Rec(tab, lang);
            to.lang_and_fname_RTL = from.lang_and_fname_RTL;
            to.Stringlist->Clear();
            if (from.Stringlist)
                to.Stringlist->AddStrings(*from.Stringlist);
            to.search_info->Clear();
            if (from.search_info)
                to.search_info->AddSWs(*from.search_info);
        }
    }
}

// Both stores must have lists for this page, as the pointers are used unchecked. Source and
// destination must differ, or the text would be cleared before it is copied. The source keeps its
// language record and its language count.
void TAlignerStringlistLangAndColourManager::CopyFrom(TAlignerTabs tab, int32_t lang_num_source,
                                                      int32_t lang_Num_dest,
                                                      TAlignerStringlistLangAndColourManager& Another) {
    TStringlistLangAndColour_rec& from = Another.Rec(tab, lang_num_source);
    TStringlistLangAndColour_rec& to = Rec(tab, lang_Num_dest);
    to.lang_and_fname_RTL = from.lang_and_fname_RTL;
    to.search_info->Clear();
    to.search_info->AddSWs(*from.search_info);
    to.Stringlist->Clear();
    to.Stringlist->AddStrings(*from.Stringlist);
    from.Stringlist->Clear();
    from.search_info->Clear();
}

bool TAlignerStringlistLangAndColourManager::MergedIn(TAlignerStringlistLangAndColourManager& Another) {
    // Both pages use the same offset because languages is raised only after the loops. With 3
    // languages here and 6 in Another, sources 0 to 4 go to positions 3 to 7 and the sixth is left
    // where it is.
    for (TAlignerTabs tab : kSavedTabs)
        for (int32_t s = 0; s < Another.languages && languages + s < kAlignerLanguages; ++s) {
            const auto dest = static_cast<size_t>(languages + s);
            fSearchAndFontTypefaceFixedArr[dest] = fSearchAndFontTypefaceFixedArr[static_cast<size_t>(s)];
            CopyFrom(tab, s, languages + s, Another);
        }
    // In the same example 3 + 6 is 9, which is cut to 8.
    languages = std::min(kAlignerLanguages, languages + Another.languages);
    return true;
}

// ---------------------------------------------------------------------------
// The old holder

T_oldWholeViewerHolder::T_oldWholeViewerHolder(TGetCentreOfMainFormEvent AOnCentreOfMainForm,
                                               TOnMainListEntriesKnown AOnMainEntriesKnown,
                                               TTextTagHandler* ATextTagHandler,
                                               TTagsToTranslateList* TagsToTranslateList)
    : TKorvaneholder(std::move(AOnCentreOfMainForm), std::move(AOnMainEntriesKnown), CurrentTextSettings(),
                     false, false, ATextTagHandler, TagsToTranslateList) {
    Aligner_settings.short_line_characters = 25;
    Aligner_settings.seek_lower_case = 1;
    fVWRLists = std::make_unique<TListofVWRList>(this);
}

void T_oldWholeViewerHolder::CopyUnicodeSettingsFrom(TKorvaneholder&) {}

// A file of holder version 13 or later therefore fails to read through this class alone;
// T_WholeViewerHolder overrides this to fill its store.
bool T_oldWholeViewerHolder::ArrayOfStringlistsAndColoursReadFromStream(TStream&) {
    return false;
}

// ---------------------------------------------------------------------------
// The document

T_WholeViewerHolder::T_WholeViewerHolder(TGetCentreOfMainFormEvent AOnCentreOfMainForm,
                                         TOnMainListEntriesKnown AOnMainEntriesKnown, int32_t ANumber,
                                         TOnAlignerError AOnError, TTextTagHandler* ATextTagHandler,
                                         TTagsToTranslateList* TagsToTranslateList,
                                         const TAlignerTextStringGridArray& Grids, TKorvaneList AListType)
    : T_oldWholeViewerHolder(std::move(AOnCentreOfMainForm), std::move(AOnMainEntriesKnown), ATextTagHandler,
                             TagsToTranslateList),
      fOnError(std::move(AOnError)), Number(ANumber), fTextStringGrids(Grids) {
    // Later loops test only for a null grid, so this entry is what keeps them off the notes page.
    fTextStringGrids[tat_notes] = nullptr;
    // Must exist before the settings update below, which reaches SetHighlightColours and reads the
    // store's language count.
    DataManager = std::make_unique<TAlignerStringlistLangAndColourManager>(this);
    MainFile.ListType = AListType;
    fspare_SearchStrings = std::make_unique<TSearchWordItems>();
    // No language is in use yet, so this colours no position; MergeIn repeats the call once its
    // languages are counted.
    UpdateSettingsFromTextbuf(kAlignerSettingsTag);
}

// Clear calls into the grids, so each grid given to the constructor must still exist when the
// document is destroyed.
T_WholeViewerHolder::~T_WholeViewerHolder() {
    Clear();
}

// The store keeps its lines and its language count.
void T_WholeViewerHolder::Clear() {
    for (TTextStringGridVirtual* grid : fTextStringGrids)
        if (grid)
            grid->ClearTheStringArray();
    AlignerModified = false;
}

// All eight positions are handed over, not just those in use, so text left from an earlier
// document with more languages does not stay in the grid.
void T_WholeViewerHolder::CopyDataLoadedToGrids() {
    for (int tab = 0; tab < kAlignerTabCount; ++tab) {
        TTextStringGridVirtual* grid = fTextStringGrids[static_cast<size_t>(tab)];
        if (!grid)
            continue;
        grid->number_of_languages_in_use = DataManager->languages;
        // Holds copies of the records, whose list pointers still lead to the store's own lists;
        // the store remains their owner.
        TStringlistLangAndColourFixedArray page{};
        for (int32_t lang = 0; lang < kAlignerLanguages; ++lang)
            page[static_cast<size_t>(lang)] = DataManager->Rec(static_cast<TAlignerTabs>(tab), lang);
        grid->CopyDataFrom(page);
    }
}

// Changes the grids only; the store receives the new record when GetCurrentGridData next runs. A
// position outside 0 to 7 is ignored.
void T_WholeViewerHolder::ChangeLanguageTo(int32_t langnum, const Tfixed_lang_details32& newlang) {
    if (langnum < 0 || langnum >= kAlignerLanguages)
        return;
    for (TTextStringGridVirtual* grid : fTextStringGrids) {
        if (!grid)
            continue;
        TLangFilenameAndRTL& rec = grid->StringArray[static_cast<size_t>(langnum)].lang_and_fname_RTL;
        rec.language = newlang;
        // Works on the record just assigned, so the caller's newlang stays as it was.
        EnsureLanguageColoursAndFontOK(rec.language);
        rec.IsRTL = BiDiModeFromLCID(newlang.lcid) != bdLeftToRight;
    }
}

void T_WholeViewerHolder::SetFontSize(uint8_t Value) {
    for (TTextStringGridVirtual* grid : fTextStringGrids)
        if (grid)
            for (int32_t lang = 0; lang < DataManager->languages; ++lang)
                grid->StringArray[static_cast<size_t>(lang)]
                    .lang_and_fname_RTL.language.new_win_font.fontsize = Value;
}

// The store is changed even for a page without a grid, so the colours are there when its data is
// copied out later.
void T_WholeViewerHolder::SetHighlightColours(TColor seltext, TColor selbkg) {
    for (int tab = 0; tab < kAlignerTabCount; ++tab) {
        if (!IsGridTab(static_cast<TAlignerTabs>(tab)))
            continue;
        TTextStringGridVirtual* grid = fTextStringGrids[static_cast<size_t>(tab)];
        const auto page = static_cast<TAlignerTabs>(tab);
        for (int32_t lang = 0; lang < DataManager->languages; ++lang) {
            TMyCanvasColourRec& cores = DataManager->Rec(page, lang).lang_and_fname_RTL.language.cores;
            cores.colours[tct_selected_text] = seltext;
            cores.colours[tct_selected_background] = selbkg;
            // A text colour of 0 counts as not set and is replaced by the colour numbered for this
            // position.
            if (cores.colours[tct_text] == 0)
                cores.colours[tct_text] = TextColourFromNumber(lang);
            // The grid takes the whole colour record, so its other colours also become the
            // store's.
            if (grid)
                grid->StringArray[static_cast<size_t>(lang)].lang_and_fname_RTL.language.cores = cores;
        }
    }
}

// The tag matters only to the inherited update; the highlight colours are taken from the current
// style whatever its value.
void T_WholeViewerHolder::UpdateSettingsFromTextbuf(int32_t Atag) {
    TKorvaneholder::UpdateSettingsFromTextbuf(Atag);
    const auto style = static_cast<TTMSStyleNumber>(GetCurrentTMSStyle());
    SetHighlightColours(GetABaseTMSHighlightedTextColour(style), GetABaseTMSHighlightBackgroundColour(style));
}

// Without a paragraph grid, and for positions not in use, the entries keep their initial values.
TMyCanvasColourRecFixedArray T_WholeViewerHolder::GetCurrentColours() const {
    TMyCanvasColourRecFixedArray result{};
    if (TTextStringGridVirtual* grid = fTextStringGrids[tat_paras])
        for (int32_t lang = 0; lang < DataManager->languages; ++lang)
            result[static_cast<size_t>(lang)] =
                grid->StringArray[static_cast<size_t>(lang)].lang_and_fname_RTL.language.cores;
    return result;
}

// Static because the store calls it while the document is still being constructed. It fills all
// eight positions, whatever the number of languages in use.
TMyCanvasColourRecAndTypefaceFixedArray T_WholeViewerHolder::DefaultSearchColours() {
    TMyCanvasColourRecAndTypefaceFixedArray result{};
    for (int32_t n = 0; n < kAlignerLanguages; ++n)
        result[static_cast<size_t>(n)] = SearchFoundColoursAndFontStyleFromNumber(n);
    return result;
}

// Needs the exact lcid and goes by the paragraph grid's own language count. If two positions share
// an lcid the lower one is returned; -1 means no match or no grid.
int32_t T_WholeViewerHolder::OrderOfALCID(uint32_t anLCID) const {
    TTextStringGridVirtual* grid = fTextStringGrids[tat_paras];
    if (grid)
        for (int32_t lang = 0; lang < grid->number_of_languages_in_use; ++lang)
            if (grid->StringArray[static_cast<size_t>(lang)].lang_and_fname_RTL.language.lcid == anLCID)
                return lang;
    return -1;
}

// Looser than OrderOfALCID: with 0x0809 at position 1 as the only English, a search for 0x0409
// gives 1 here and -1 there.
int32_t T_WholeViewerHolder::OrderOfAPrimaryLang(uint32_t anLCID) const {
    TTextStringGridVirtual* grid = fTextStringGrids[tat_paras];
    if (grid)
        for (int32_t lang = 0; lang < grid->number_of_languages_in_use; ++lang)
            if (SamePrimaryLanguage(
                    grid->StringArray[static_cast<size_t>(lang)].lang_and_fname_RTL.language.lcid, anLCID))
                return lang;
    return -1;
}

// The same fixed text stands for a missing grid, a missing list and an empty list, so a caller
// cannot tell these apart.
UnicodeString T_WholeViewerHolder::FirstParaOfGrid(int32_t lang) const {
    TTextStringGridVirtual* grid = fTextStringGrids[tat_paras];
    const TStringList* lines = grid ? grid->StringlistFromArray(lang) : nullptr;
    return lines && lines->Count() > 0 ? lines->Strings(0) : UnicodeString(u"EmptyGrid");
}

UnicodeString T_WholeViewerHolder::FirstParaOfText(int32_t lang) const {
    // Checked first because the store computes its index as page times 8 plus language: language 8
    // would land on position 0 of the next page.
    if (lang < 0 || lang >= kAlignerLanguages)
        return u"Empty DataManager";
    const TStringList& lines = DataManager->Lines(tat_paras, lang);
    return lines.Count() > 0 ? lines.Strings(0) : UnicodeString(u"Empty DataManager");
}

// The word goes to both text pages so that their search lists stay alike. The position comes from
// the record's own Langnum, and one outside 0 to 7 is ignored.
void T_WholeViewerHolder::AddASearchWord(const TSearch_word_format_rec& search_rec) {
    const int32_t lang = search_rec.Langnum;
    if (lang < 0 || lang >= kAlignerLanguages)
        return;
    for (TAlignerTabs tab : kSavedTabs)
        if (TTextStringGridVirtual* grid = fTextStringGrids[tab])
            grid->StringArray[static_cast<size_t>(lang)].search_info->EnsureContains(search_rec);
}

// The position comes from aLanguage; the record's Langnum is not consulted.
void T_WholeViewerHolder::SetASearchSuccess(const TSearch_word_format_rec& asearch, int32_t aLanguage) {
    if (aLanguage < 0 || aLanguage >= kAlignerLanguages)
        return;
    for (TAlignerTabs tab : kSavedTabs)
        if (TTextStringGridVirtual* grid = fTextStringGrids[tab]) {
            TSearchWordItems& items = *grid->StringArray[static_cast<size_t>(aLanguage)].search_info;
            // EnsureContains gives the place of the word, adding it if needed, so a hit can be
            // counted for a word never passed to AddASearchWord.
            items.IncrementHits(items.EnsureContains(asearch));
        }
    // The search words are part of the saved file, so the document now needs saving.
    AlignerModified = true;
}

// Reaches the parallel page as well, unlike the two methods above.
void T_WholeViewerHolder::ClearAllSearches(int32_t aLanguage) {
    if (aLanguage < 0 || aLanguage >= kAlignerLanguages)
        return;
    for (TTextStringGridVirtual* grid : fTextStringGrids)
        if (grid && grid->StringArray[static_cast<size_t>(aLanguage)].search_info)
            grid->StringArray[static_cast<size_t>(aLanguage)].search_info->Clear();
}

// Language records stay, and positions beyond the languages in use are not touched.
void T_WholeViewerHolder::ClearConcs() {
    TTextStringGridVirtual* grid = fTextStringGrids[tat_conc];
    if (!grid)
        return;
    for (int32_t lang = 0; lang < DataManager->languages; ++lang) {
        TStringlistLangAndColour_rec& rec = grid->StringArray[static_cast<size_t>(lang)];
        if (rec.Stringlist)
            rec.Stringlist->Clear();
        if (rec.search_info)
            rec.search_info->Clear();
    }
}

// The lines are not copied; filling them is left to the caller. BasedOn must not be the parallel
// grid's own array, since each search list is cleared before the source is read.
void T_WholeViewerHolder::SetupConcs(const TStringlistLangAndColourFixedArray& BasedOn) {
    TTextStringGridVirtual* grid = fTextStringGrids[tat_conc];
    if (!grid)
        return;
    for (int32_t lang = 0; lang < DataManager->languages; ++lang) {
        const TStringlistLangAndColour_rec& from = BasedOn[static_cast<size_t>(lang)];
        TStringlistLangAndColour_rec& to = grid->StringArray[static_cast<size_t>(lang)];
        if (to.search_info) {
            to.search_info->Clear();
            if (from.search_info)
                to.search_info->AddSWs(*from.search_info);
        }
        // Done even when the position has no search list, so file name, direction and colours
        // follow the source grid in any case.
        to.lang_and_fname_RTL = from.lang_and_fname_RTL;
    }
}

// Covers all eight positions and passes each list pointer as it stands, null included.
void T_WholeViewerHolder::AssignSearchItemsToTextGrids(TTextStringGridVirtual& aSentGrid,
                                                       TTextStringGridVirtual& aParaGrid) {
    for (TTextStringGridVirtual* grid : {&aSentGrid, &aParaGrid})
        for (int32_t lang = 0; lang < kAlignerLanguages; ++lang)
            grid->AssignDisplaySearchItems(lang, grid->StringArray[static_cast<size_t>(lang)].search_info);
}

// The order matters: the store has to count the new languages before they can be coloured, and be
// coloured before it is copied out. Edits held only in the grids must reach the store before the
// last step, which fills the grids from it.
bool T_WholeViewerHolder::MergeIn(T_WholeViewerHolder& Another, const UnicodeString& AnothersFilename) {
    MergeWith(Another, AnothersFilename);
    // Empties the lists of the languages taken from Another, so its store can't serve as a full
    // document afterwards.
    DataManager->MergedIn(*Another.DataManager);
    AlignerModified = true;
    UpdateSettingsFromTextbuf(kAlignerSettingsTag);
    CopyDataLoadedToGrids();
    return true;
}

// The result is either empty or holds the document's single list type.
TKorvaneList_set T_WholeViewerHolder::GetModifiedLists() const {
    TKorvaneList_set result{};
    if (AlignerModified)
        result.Include(MainFile.ListType);
    return result;
}

void T_WholeViewerHolder::AddSettingsNotes() {
    // A document counts as one file, however many languages were merged into it.
    SetTotalFilesToProcess(1);
    TKorvaneholder::AddSettingsNotes();
    MainNotes().Add(MainFile.filename);
}

} // namespace kn

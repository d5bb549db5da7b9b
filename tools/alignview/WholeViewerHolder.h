// The aligner's document: one text in up to eight languages, each with its
// paragraph lines and sentence lines, its language record, its source file
// and its search words, kept in a store (TAlignerStringlistLangAndColourManager)
// that the window's text grids copy from and give back to.
//
// The grids hold the working copy while the user edits; the store is current
// after loading or merging and takes the grids' data before saving. A
// document made without grids (a merge's temporary document) works on its
// store alone.
//
// File layout (".ali", ".vwr"; little-endian, after the common head of
// result files, see korvaneholder.h):
//   124 bytes   viewer_settings_rec
//   the notes
//   int32 minus the language count, int32 block version, then for the
//   paragraph page and the sentence page, per language: the lines as one
//   stream string (each line followed by CR LF), 1,060 bytes of language
//   record (IsRTL byte, 3 zero bytes, 1,040-byte language, 4 spare colours),
//   the file name, the search words (block version 2 on) and the 20-byte
//   search-hit drawing record (block version 21 on)
//   the saved search list (settings version 20 on)
#pragma once

#include "components/textgrid/textstringgridU.h"
#include "core/shell/korvaneholder.h"
#include "genpack1/Kdef.h"
#include "genpack1/search_engines_do.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"
#include "tools/alignview/aligner_types.h"
#include "tools/alignview/old_viewer_lists.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace kn {

class T_WholeViewerHolder;
class TTextTagHandler;
class TTagsToTranslateList;

inline constexpr int32_t kAlignerLanguages = 8;
// The block version and settings version this build writes.
inline constexpr int32_t kAlignerBlockVersion = 21;
// The bytes of a language record in the per-language block.
inline constexpr int64_t kAlignerLangRecordBytes = 1060;

// The window's grids by page; the notes entry stays empty. Not owned.
using TAlignerTextStringGridArray = std::array<TTextStringGridVirtual*, kAlignerTabCount>;
// Page p, language l is entry 8p + l.
using TAlignerStringlistLangAndColourArray =
    std::array<TStringlistLangAndColour_rec, kAlignerTabCount * kAlignerLanguages>;

// Called on fatal errors; the window ends the program.
using TOnAlignerError = std::function<void(const UnicodeString& message)>;

// The unusual-line search's callback; its answer is not used.
using TOnUnusualLine =
    std::function<int32_t(bool ask, bool& advance_a_line, TViewerOddity Oddity, const UnicodeString& aline,
                          const UnicodeString& previous, const UnicodeString& next, char16_t FirstCharInLine,
                          int32_t aline_number, const TLangFilenameAndRTL& lang_filename_and_RTL)>;

// The message lines of an oddity and the action proposed for it.
struct TViewerActionAndStringlist {
    TViewerUnusualAction suggestion = vwr_edit;
    std::unique_ptr<TStringList> list;
};

// ---------------------------------------------------------------------------
// The per-language store.
class TAlignerStringlistLangAndColourManager {
public:
    explicit TAlignerStringlistLangAndColourManager(T_WholeViewerHolder* APatrao);
    ~TAlignerStringlistLangAndColourManager();
    TAlignerStringlistLangAndColourManager(const TAlignerStringlistLangAndColourManager&) = delete;
    TAlignerStringlistLangAndColourManager& operator=(const TAlignerStringlistLangAndColourManager&) = delete;

    TStringlistLangAndColour_rec& Rec(TAlignerTabs tab, int32_t lang) {
        return langandStrings[static_cast<size_t>(tab * kAlignerLanguages + lang)];
    }
    TStringList& Lines(TAlignerTabs tab, int32_t lang) { return *Rec(tab, lang).Stringlist; }
    TSearchWordItems& Searches(TAlignerTabs tab, int32_t lang) { return *Rec(tab, lang).search_info; }

    // how: 0 creates, 1 frees, 2 empties every list; the drawing records
    // return to the numbered defaults first.
    void HandleAllLists(int32_t how);
    void Clear() { HandleAllLists(2); }
    // The grids' language records, lines and search words of the languages
    // in use; nothing without grids.
    void GetCurrentGridData();
    // Moves one language of one page from Another into position
    // lang_Num_dest; Another's lines and search words are emptied.
    void CopyFrom(TAlignerTabs tab, int32_t lang_num_source, int32_t lang_Num_dest,
                  TAlignerStringlistLangAndColourManager& Another);
    // Appends Another's languages after this store's, up to 8 in all.
    bool MergedIn(TAlignerStringlistLangAndColourManager& Another);

    // The per-language block: false when anything could not be written or
    // read whole.
    bool SaveToStream(TStream& Stream);
    bool ReadFromStream(TStream& Stream);
    bool OneLanguageReadOrSaved(TAlignerTabs tab, int32_t lang, bool reading, int32_t version,
                                TStream& Stream);
    // The languages of an old file's lists become this store's.
    void TakeOverOldLists(TListofVWRList& list);

    // Loads a plain text or subtitle into position 0 (WholeViewerHolder_text.cpp).
    bool ReadWholeFromTextFile(const UnicodeString& fname);
    // The lines of a file prepared into one text: subtitle timings,
    // header cut, selected parts, markup.
    void PreparedText(TStringList& lines, bool subtitle, UnicodeString& text, const UnicodeString& fname);
    // Blanks the text up to the end of the first end_of_header found
    // (ignoring case); the characters blanked, 0 when not found.
    int32_t BlankOutHeader(const UnicodeString& end_of_header, UnicodeString& buffer);

    T_WholeViewerHolder* fPatrao = nullptr;
    int32_t CharsToEndOfHeader = 0;
    int32_t languages = 0;
    int32_t version_number = 0;
    TAlignerStringlistLangAndColourArray langandStrings{};
    TMyCanvasColourRecAndTypefaceFixedArray fSearchAndFontTypefaceFixedArr{};
};

// ---------------------------------------------------------------------------
// The base of the document: its settings and the parts common to old and
// new files.
class T_oldWholeViewerHolder : public TKorvaneholder {
public:
    T_oldWholeViewerHolder(TGetCentreOfMainFormEvent AOnCentreOfMainForm,
                           TOnMainListEntriesKnown AOnMainEntriesKnown, TTextTagHandler* ATextTagHandler,
                           TTagsToTranslateList* TagsToTranslateList);

    viewer_settings_rec& Settings() { return Aligner_settings; }
    int32_t ShortLineCharacters() const { return Aligner_settings.short_line_characters; }
    void SetShortLineCharacters(int32_t v) { Aligner_settings.short_line_characters = v; }
    bool SeekLowerCase() const { return Aligner_settings.seek_lower_case != 0; }
    void SetSeekLowerCase(bool v) { Aligner_settings.seek_lower_case = v ? 1 : 0; }
    int32_t AlignerSettingsVersion() const { return Aligner_settings.version; }

    // The aligner has no main result list: there is nothing to copy.
    void CopyUnicodeSettingsFrom(TKorvaneholder& Another) override;
    bool ReadWholeFromStream(TStream& Stream) override;
    T2_BooleanRec ReadWholeFromFile(const UnicodeString& fname, int32_t as_tool) override;
    // The per-language block; the old holder reads none.
    virtual bool ArrayOfStringlistsAndColoursReadFromStream(TStream& Stream);

    TListofVWRList& VWRLists() { return *fVWRLists; }

protected:
    viewer_settings_rec Aligner_settings{};
    std::unique_ptr<TListofVWRList> fVWRLists;
};

// ---------------------------------------------------------------------------
// The document.
class T_WholeViewerHolder : public T_oldWholeViewerHolder {
public:
    T_WholeViewerHolder(TGetCentreOfMainFormEvent AOnCentreOfMainForm,
                        TOnMainListEntriesKnown AOnMainEntriesKnown, int32_t ANumber,
                        TOnAlignerError AOnError, TTextTagHandler* ATextTagHandler,
                        TTagsToTranslateList* TagsToTranslateList, const TAlignerTextStringGridArray& Grids,
                        TKorvaneList AListType);
    ~T_WholeViewerHolder() override;

    // Empties every grid page and clears AlignerModified.
    void Clear();
    void CopyDataLoadedToGrids();
    int32_t languages_in_use() const { return DataManager->languages; }
    void ChangeLanguageTo(int32_t langnum, const Tfixed_lang_details32& newlang);
    void SetFontSize(uint8_t Value);
    void SetHighlightColours(TColor seltext, TColor selbkg);
    using TKorvaneholder::UpdateSettingsFromTextbuf;
    void UpdateSettingsFromTextbuf(int32_t Atag) override;
    // The four colours of each language in use, from the paragraph grid.
    TMyCanvasColourRecFixedArray GetCurrentColours() const;
    TMyCanvasColourRecAndTypefaceFixedArray& SearchAndFont() {
        return DataManager->fSearchAndFontTypefaceFixedArr;
    }
    static TMyCanvasColourRecAndTypefaceFixedArray DefaultSearchColours();
    int32_t OrderOfALCID(uint32_t anLCID) const;
    int32_t OrderOfAPrimaryLang(uint32_t anLCID) const;
    UnicodeString FirstParaOfGrid(int32_t lang) const;
    UnicodeString FirstParaOfText(int32_t lang) const;
    void AddASearchWord(const TSearch_word_format_rec& search_rec);
    void SetASearchSuccess(const TSearch_word_format_rec& asearch, int32_t aLanguage);
    void ClearAllSearches(int32_t aLanguage);
    void ClearConcs();
    // The parallel grid's languages and search words become those of the
    // grid it is made from (BasedOn: that grid's records).
    void SetupConcs(const TStringlistLangAndColourFixedArray& BasedOn);
    // Every language's search words of both text grids go to their hit display.
    void AssignSearchItemsToTextGrids(TTextStringGridVirtual& aSentGrid, TTextStringGridVirtual& aParaGrid);
    // Always true: languages beyond position 7 are dropped.
    bool MergeIn(T_WholeViewerHolder& Another, const UnicodeString& AnothersFilename);
    TKorvaneList_set GetModifiedLists() const;
    // The window's save question asks about the document's list.
    TKorvaneList_set ModifiedLists() override { return GetModifiedLists(); }
    void AddSettingsNotes() override;

    // --- files (WholeViewerHolder_file.cpp)
    bool SaveToStream(TStream& Stream) override;
    // A failed save leaves the old file whole and AlignerModified set.
    bool SaveToFile(const UnicodeString& fname, int32_t cheight, int32_t cwidth, int32_t pixels) override;
    bool ReadWholeFromStream(TStream& Stream) override;
    T2_BooleanRec ReadWholeFromFile(const UnicodeString& fname, int32_t as_tool) override;
    bool ArrayOfStringlistsAndColoursReadFromStream(TStream& Stream) override;
    bool ArrayOfStringlistsAndColoursSavedToStream(TStream& Stream);

    // --- texts and unusual lines (WholeViewerHolder_text.cpp)
    bool ReadWholeFromTextFile(const UnicodeString& fname);
    // Shortens the runs of characters outside the selected parts.
    void OnlySelectedParts(UnicodeString& text);
    TViewerOddity OddityOfLine(const UnicodeString& line);
    TViewerActionAndStringlist OddityParsed(TViewerOddity Oddity, char16_t FirstChar,
                                            int32_t line_length) const;
    void FindUnusual(bool IsPara, int32_t current_language, int32_t short_line_chars, int32_t from_line,
                     bool check_lowercase, const TOnUnusualLine& AOnUnusualIncDown);

    const TAlignerTextStringGridArray& TextStringGrids() const { return fTextStringGrids; }
    TTextStringGridVirtual* Grid(TAlignerTabs tab) const { return fTextStringGrids[tab]; }

    std::unique_ptr<TSearchWordItems> fspare_SearchStrings;
    char16_t FirstCharInLine = 0;
    TOnAlignerError fOnError;
    std::unique_ptr<TAlignerStringlistLangAndColourManager> DataManager;
    UnicodeString EndOfHeader;
    bool CuttingHeader = false;
    bool OnlyPartOfFile = false;
    bool RemovingMarkup = false;
    bool DoingTalkLanguageSRT = false;
    bool AlignerModified = false;
    int32_t StopLine = 0;
    bool MustStopSearch = false;
    int32_t Number = 0;
    // Called before each line of the unusual-line search is examined.
    std::function<void()> OnYield;

private:
    TAlignerTextStringGridArray fTextStringGrids{};
};

// ISO 639 names and subtitle extensions (WholeViewerHolder_text.cpp).
void BuildISOLanguageNameList();
uint16_t PrimaryLangOfISOName(const UnicodeString& name);
// Characters 2 and 3 of an extension such as ".en_srt".
uint16_t PrimaryLangOfSubtitleExt(const UnicodeString& ext);
UnicodeString UnusualActionQuestion(TViewerUnusualAction action);

} // namespace kn

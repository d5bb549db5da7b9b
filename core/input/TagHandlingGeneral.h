// The text tag handler: applies the markup settings of the current run to a
// text buffer and its parallel array of character kinds, in place. It keeps
// the tag-file tags the user wants (marking them, and noting section and
// media tags with their positions), removes the tags to exclude with what
// they enclose, replaces character entities, marks text markers and finds
// sentence ends, marks or blanks the ignore tags such as <...>, keeps only
// selected parts of a text, and blanks punctuation inside words.
//
// Text is one byte or two bytes per character (CharSize, or in_Unicode where
// an operation takes it); every operation is bounded by the number of valid
// characters given and allocates nothing per character.
#pragma once

#include "core/input/my_TagSwapLists.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_fontruns.h"
#include "genpack1/Kdef_griddata.h"
#include "genpack1/Kdef_selection.h"
#include "genpack1/basic_types.h"
#include "genpack1/user_input_wildcard_parsing.h"
#include "platform/rtl/ustring.h"
#include "platform/win/char_classes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kn {

// Whether a selection rule's wildcard codes fit the text from `at` on, by the
// characters' kinds: a number code takes a run of digits, a letter code one
// letter, any other code any one character. The codes end at the first 0 or
// after `count`; `n` is the text's length.
template <class W>
bool SelectWildcardsFitAt(const W* wilds, size_t count, const uint16_t* kinds, int32_t at, int32_t n) {
    for (size_t i = 0; i < count && wilds[i] != 0; ++i) {
        const auto code = static_cast<char16_t>(wilds[i]);
        if (at >= n)
            return false;
        if (code == kNumberCode) {
            if ((kinds[at] & C1_DIGIT) == 0)
                return false;
            while (at + 1 < n && (kinds[at + 1] & C1_DIGIT) != 0)
                ++at;
        } else if (code == kAnyLetterCode && (kinds[at] & C1_ALPHA) == 0) {
            return false;
        }
        ++at;
    }
    return true;
}

// Kinds written into the kind array.
inline constexpr uint16_t kKindIgnored = 0x800;      // blanked or marked tag, filler
inline constexpr uint16_t kKindKeptTagBase = 0x801;  // + index of the kept tag
inline constexpr uint16_t kKindMarker = 0x8800;      // later characters of a text marker
inline constexpr uint16_t kKindSentenceEnd = 0x880F; // marker 15 on a found sentence end
inline constexpr uint16_t kKindOutsideParts = 32;    // outside the kept parts of a text
// Work codes standing for "<" and ">" of a marked ignore tag.
inline constexpr char16_t kMarkedTagStart = 25;
inline constexpr char16_t kMarkedTagEnd = 24;

// One prepared tag of the keep or exclude list.
struct TextTagRec {
    TStoredTagRec FromSwapFile{};
    std::string compare_stringA;
    UnicodeString copy_of_tag;
    UnicodeString compare_stringW;
    std::string compare_string_restA;
    UnicodeString compare_string_restW;
    bool delete_all_middle = false;
    UnicodeString wildcard_widestring_section;
    char16_t switch_off_wchar = 0;
    int32_t tag_comparison_length = 0;
    bool has_tag_wildcards = false;
    bool is_section_tag = false;
};

// One text marker (wildcards converted to their codes).
struct TextMarkerTagrec {
    UnicodeString tag;
    UnicodeString tag_wildcards;  // from the first to the last wildcard
    UnicodeString tag_end;        // after the last wildcard
    std::string tagA, tag_endA;   // one-byte forms
    int32_t tag_wildcard_pos = 0; // 1-based, 0 for none
    int32_t tag_comparison_length = 0;
    bool auto_process = false;
};
// Markers 14 to 21 at indexes 0 to 7.
using TTextMarkerTagArray = std::array<TextMarkerTagrec, 8>;

struct TPartsOfTextFileCountsRec {
    int32_t keep_count = 0;
    int32_t cut_count = 0;
};

// Called for each kept tag found: kinds, text start, where the tag starts,
// its length, whether the text is two-byte, the tag's record.
using TOnTagFoundHandler = Delegate<int32_t(uint16_t* wchars, void* start, void* where, int32_t length_of_tag,
                                            bool using_unicode, const TextTagRec* tag_pointer)>;

class TTextTagHandler : public TTagsToKeepList {
public:
    TTextTagHandler(uint32_t anLCID, uint16_t aCodepage);
    ~TTextTagHandler() override;

    TPartsOfTextFileCountsRec& Parts_of_text_counts() { return fparts_of_text_counts; }
    TOnTagFoundHandler PreProcessTagFoundHandler;
    const TIgnore_tag& UnwantedTags() const { return fUnwantedTags; }
    void SetUnwantedTags(const TIgnore_tag& tags) { fUnwantedTags = tags; }
    TTagsToDeleteList& ExcludeTagList() { return *FExcludeTagList; }

    // Brings the lists up to date from the hand-over files the shared
    // settings mark modified (AList is the tool's translate list).
    void ReloadModifiedTagLists(TTagsToTranslateList* AList);
    bool LoadFromSwapFile();
    bool LoadExcludeTagListFromSwapFile();
    bool LoadTranslationTagsFromSwapFile(TTagsToTranslateList* AList);
    void LoadCurrentTextMarkers();

    void ClearArrayOfTagsPresent();
    void ClearBeforeMulti_fileProcessing();
    void ClearTextSelectingWithin();

    // Marks kept tags or blanks excluded ones; always 0.
    int32_t CheckBufferForTagFileMarkup(TTagHandleOperation operation, bool Storing_Section_Positions,
                                        void* fStartOfText, uint16_t* wchars, int32_t aTag_clearingLimit,
                                        int32_t first_valid_character, int32_t n_characters);
    // The number of entities replaced.
    int32_t CheckBufferForTranslationTags(void* fStartOfText, uint16_t* p, int32_t n_characters);
    // True when the sentence-end pass went through the whole text and found
    // no "<" in it; markers and sentence ends write no character.
    bool CheckBufferForTextMarkerTags(void* fStartOfText, uint16_t* p, int32_t n_characters,
                                      int32_t tag_clearing_max);
    int32_t AutoMarkSentenceEnds(void* fStartOfText, uint16_t* p, int32_t n_characters,
                                 int32_t tag_clearing_max, bool in_Unicode);
    // True when anything was blanked.
    bool HandleOnlyPartsOfText(void* fStartOfText, uint16_t* wchars, int32_t n_characters);
    void MarkUnwantedTags(char16_t switch_on, char16_t switch_off, void* fStartOfText, uint16_t* p,
                          int32_t n_characters, bool in_Unicode, int32_t aTag_clearingLimit);
    void BlankUnwantedTags(char16_t switch_on, char16_t switch_off, void* fStartOfText, uint16_t* p,
                           int32_t n_characters, bool in_Unicode, int32_t aTag_clearingLimit);
    void BlankOutMidWordPunctuation(void* fStartOfText, const uint16_t* p, uint16_t unwanted,
                                    uint16_t surrounded, int32_t n_characters, bool in_Unicode);
    void BlankOutUnwantedsTest(void* fStartOfText, const uint16_t* p, uint16_t unwanted, int32_t n_characters,
                               bool in_Unicode);
    void BlankOutUnwanteds(int32_t hit_place, void* fStartOfText, const uint16_t* p, uint16_t unwanted,
                           char16_t replacement, int32_t hit_characters, int32_t n_characters,
                           bool in_Unicode);
    // The new length; the kind array is not compacted.
    int32_t ShrinkOutUnwanteds(void* fStartOfText, const uint16_t* p, uint16_t unwanted, int32_t n_characters,
                               bool in_Unicode);
    int32_t RemoveNumbers(uint16_t* p, int32_t n_characters);

    // The text of a span with the work codes turned back into "<" and ">".
    UnicodeString Above32PointerToWide(const void* p, int32_t length) const;
    // Keep tag n: v1 length and p text, v2 background, v3 foreground.
    TPointerAnd3Integersrec TagToDisplay(int32_t array_number_0Based, bool replace_tag_with_Description);
    void TagfileTagsAsStoredArray(std::vector<TStoredTagRec>& arr) const;

    // Public state of the run and of the current chunk.
    TSectionStartsList* BufsSectionStarts = nullptr;
    int32_t CharSize = 1;
    int32_t FileBytePos = 0;
    bool ANSI_Language_Known = false;
    bool HandlingOnlyPartsOfText = false;
    bool HasMediaTags = false;
    bool HasSectionTags = false;
    std::vector<TextTagRec> ArrayOfTagFileExcludeTags;
    TTextMarkerTagArray ArrayOfTextMarkers;
    std::vector<TTranslateTagRec> ArrayOfTranslationTagfileTags;
    std::vector<TextTagRec> ArrayOfTagfileTags;
    TTagsFoundArray* ArrayOfTextMarkersFoundPtr = nullptr;

protected:
    std::array<UnicodeString, 2> ftag_ender_chars;
    std::array<UnicodeString, 2> ftag_starter_chars;
    std::array<std::vector<int32_t>, 2> FirstArrayOfTags;

private:
    // A within rule's seek texts, taken out of the record once per run.
    struct WithinRuleTexts {
        UnicodeString seekStartW, seekEndW;
        std::string seekStartA, seekEndA;
    };
    void PrepareTextTag(int list, int index, const TStoredTagRec& stored);
    void ResetList(int list);
    TTagsFoundArray& MarkerCounts();
    template <class C>
    int32_t TagFileMarkup(int list, bool storing, C* text, uint16_t* kinds, int32_t limit,
                          int32_t first_valid, int32_t n);
    template <class C> bool TextMarkers(C* text, uint16_t* kinds, int32_t n, int32_t tag_clearing_max);
    template <class C>
    int32_t SentenceEnds(const C* text, uint16_t* kinds, int32_t n, int32_t tag_clearing_max,
                         bool& tag_opening_seen);
    template <class C> bool OnlyPartsOfText(C* text, uint16_t* kinds, int32_t n);
    template <class C>
    int32_t MatchSelectRule(int rule, const C* text, const uint16_t* kinds, int32_t from, int32_t n) const;

    TPartsOfTextFileCountsRec fparts_of_text_counts;
    TIgnore_tag fUnwantedTags{};
    Ttext_select_withinsW ftext_select_within_contextsW{};
    std::array<WithinRuleTexts, kSelectTextSlots> ftext_select_within_contextsA;
    TTagsToDeleteList* FExcludeTagList;
    std::vector<std::string> fTranslationLongFormsA;
    std::vector<char> fTranslationShortFormsA;
    TTagsFoundArray fOwnMarkerCounts{};
    UnicodeString fDisplayW;
    std::string fDisplayA;
};

// The zudedevancer's handler: kept tags are found in text whose tags were
// marked (their "<" and ">" turned into work codes).
class TTindralTextTagHandler : public TTextTagHandler {
public:
    using TTextTagHandler::TTextTagHandler;
    void ConvertToTag_on_in_sw_symbols();
};

// Whether the handler does no more to a text than one made afresh with its
// text markers and unwanted tags (no tag files, excluded or translated
// tags, nor selections within texts): only such a handler can be copied for
// a reader on another thread. A missing handler is plain.
bool IsPlainTagHandler(TTextTagHandler* tags);
// Gives a handler made afresh (for the same language) what a plain one
// holds beyond its language: the text markers, the unwanted tags and
// whether the 8-bit language is known.
void CopyPlainTagHandling(const TTextTagHandler& from, TTextTagHandler& to);

// ===========================================================================
// Media, time and number-format helpers of the tool windows and the
// spreadsheet exports.

// A display surface for video: a native window id, 0 for none.
using TMediaDisplay = std::intptr_t;

// The media player that PlayMediaFile drives, with times in milliseconds.
// The windowed player implements it; tests give a fake. Calls after a failed
// Open do nothing harmful; Error then tells what went wrong.
class TMediaPlayer {
public:
    virtual ~TMediaPlayer() = default;
    // Stops and forgets the current file.
    virtual void Close() = 0;
    virtual void SetVisible(bool visible) = 0;
    // The file opened next; the player finds its kind itself and never waits.
    virtual void SetFileName(const UnicodeString& file_name) = 0;
    virtual void Open() = 0;
    // Whether the opened file shows pictures in a window of its own.
    virtual bool UsesWindow() const = 0;
    virtual void SetDisplay(TMediaDisplay display) = 0;
    virtual std::int64_t Length() const = 0;
    virtual void SetStartPos(std::int64_t ms) = 0;
    virtual void SetEndPos(std::int64_t ms) = 0;
    virtual void SetPosition(std::int64_t ms) = 0;
    virtual void Play() = 0;
    // 0 when all went well since the last Close.
    virtual int Error() const = 0;
};

// Any player class with the operations of TMediaPlayer (such as the libvlc
// player of the windows) seen through that interface; it does not own it.
template <class P> class TMediaPlayerOf final : public TMediaPlayer {
public:
    explicit TMediaPlayerOf(P& player) : p_(player) {}
    void Close() override { p_.Close(); }
    void SetVisible(bool visible) override { p_.SetVisible(visible); }
    void SetFileName(const UnicodeString& file_name) override { p_.SetFileName(file_name); }
    void Open() override { p_.Open(); }
    bool UsesWindow() const override { return p_.UsesWindow(); }
    void SetDisplay(TMediaDisplay display) override { p_.SetDisplay(display); }
    std::int64_t Length() const override { return p_.Length(); }
    void SetStartPos(std::int64_t ms) override { p_.SetStartPos(ms); }
    void SetEndPos(std::int64_t ms) override { p_.SetEndPos(ms); }
    void SetPosition(std::int64_t ms) override { p_.SetPosition(ms); }
    void Play() override { p_.Play(); }
    int Error() const override { return p_.Error(); }

private:
    P& p_;
};

// Plays the file from `start` for `duration` (0: to the end), both in
// milliseconds, showing video in `display_panel` when asked or when the file
// needs a window. A missing file is reported with FailedToFind, a player
// that fails with CantPlayMedia; both give false.
bool PlayMediaFile(const UnicodeString& file_name, TMediaPlayer& player, TMediaDisplay display_panel,
                   std::int64_t duration, std::int64_t start, bool show_video);

// A time typed in seconds, in milliseconds. An empty text gives 0 and leaves
// `ok` as it was; a text that is no number gives 0 with `ok` false.
std::int64_t SecondsTextToMilliseconds(const UnicodeString& text, bool& ok);
// Only the digits and the "," and "." of the text.
UnicodeString KeepDigitsAndSeparators(const UnicodeString& text);
// Every "," and "." turned into the user's decimal separator.
UnicodeString WithUserDecimalSeparator(const UnicodeString& text);

// What a grid column's spreadsheet number format is defined with.
struct TExcelNumberFormatArgs {
    UnicodeString number_format;
    int style_code = 2; // 1 centred, 2 right-aligned
    bool colour_from_style = false;
    TColor background = 0;
    TColor text_colour = 0;
};
// The column's decimals and alignment, and its colours, or the current
// style's colours where the column has none (then colour_from_style is set).
TExcelNumberFormatArgs ExcelNumberFormatArgsOf(const TGrid_head32& column);
// The spreadsheet format number for a grid column, defined in the open
// workbook from ExcelNumberFormatArgsOf.
int DefineExcelNumberFormat(const TGrid_head32& column);
// The format with two decimals in the current style's colours.
int DefineDefaultExcelNumberFormat();

} // namespace kn

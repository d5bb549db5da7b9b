// The rules of the main window's general settings pages, apart from the
// window: which texts are stored, and what "save all settings" writes.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/basic_types.h"
#include "genpack3/LinguasNoSistemaU.h"
#include "platform/rtl/types.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace kn {

// The start-up options in the order the page lists them: "remember screen
// position", "restore last work saved", "show Help", "show toolbar in
// Tools", "show statusbar in Tools".
inline constexpr int kStartupOptionCount = 5;
UnicodeString StartupOptionCaption(int index);
bool StartupOption(const TKNStartupOptions& options, int index);
void SetStartupOption(TKNStartupOptions& options, int index, bool value);

// "when starting KN", "weekly", "monthly", "never" (0-3).
inline constexpr int kUpdateCheckChoiceCount = 4;
UnicodeString UpdateCheckCaption(int index);
// "the desktop's default view" (the open and save dialogs' own choice),
// "large icons", "small icons", "list", "details",
// "thumbnails", "tiles" (0-6).
inline constexpr int kFolderViewChoiceCount = 7;
UnicodeString FolderViewCaption(int index);

// The version record of the running program, each text cut to 50
// characters, and the label's text "Version <v> (<date>)".
TVersionAndDateRec MakeVersionRecord(const UnicodeString& version, const UnicodeString& date);
UnicodeString VersionLabelText(const TVersionAndDateRec& version);

// The folder page's boxes, in order: "settings", the default folders of
// tools 1, 2, 0, 5 and 3, the default text folder, the download media
// folder. The tool of a default-folder box; -1 for the others.
inline constexpr std::size_t kFolderBoxCount = 8;
std::int32_t ToolOfFolderBox(std::size_t box);
// "which files" (already trimmed) is stored only when it begins with "*.".
bool IsTextFileSpec(const UnicodeString& spec);
// Two folder texts name one folder when they are equal but for a trailing
// "/".
bool SameFolderText(const UnicodeString& a, const UnicodeString& b);
// Leaving a folder box asks to make the folder when its text is an absolute
// path and the folder is missing.
bool AsksToCreateFolder(const UnicodeString& text, bool exists);

// The font a language is shown in: the first of its own font, the system's
// default font, "Segoe UI", "Tahoma" and "Arial" that the fonts of its
// character set hold; else the first of those fonts (empty when there are
// none). A new language's own font, which names a font of another system,
// is so shown in the desktop's own font.
UnicodeString ChooseLanguageFont(const UnicodeString& own, const UnicodeString& system_default,
                                 const std::vector<UnicodeString>& fonts);

// The eight Text Format boxes (sentence start and end, paragraph, heading
// and section start and end). Shown: each marker in readable form, "auto"
// for a sentence start or end found automatically.
inline constexpr std::size_t kTextMarkerCount = 8;
UnicodeString TextMarkerShown(const Tstandard_text_markers& markers, std::size_t index);
// Stored: the sentence markers are found automatically exactly when their
// text, lower-cased, is "auto"; the others keep any text as written.
void StoreTextMarkers(const std::array<UnicodeString, kTextMarkerCount>& texts,
                      Tstandard_text_markers& markers);
// "characters within a word": the work form of what the box shows, cut to
// the ten characters the record holds.
UnicodeString WordCharactersToStore(const UnicodeString& shown);

// The print page's preview of the paper: 9/10 of the page group's client
// width, as high as the paper's proportions make it, centred, an eighth of
// the client height from the top. The paper is given as it lies: the
// printer organiser turns it with the orientation.
TRect PrintPreviewRect(std::int32_t client_width, std::int32_t client_height, std::int32_t paper_mm_width,
                       std::int32_t paper_mm_height);
// The margins in inches of the printable area dragged on a preview of the
// given size, for a paper of the given size in millimetres (as the preview
// is turned).
TPrintMarginInches MarginsFromPreview(const TRect& printable, std::int32_t preview_width,
                                      std::int32_t preview_height, double paper_mm_width,
                                      double paper_mm_height);
// "Left=.., Top=.., Right=.., Bottom=.." with one decimal, then "\r" and the
// unit's name in brackets; centimetres are the inches x 2.54.
UnicodeString MarginsLabelText(const TPrintMarginInches& inches, bool centimetres);

// The About page's memory lines: total and available physical memory as
// byte sizes, and the load (the part in use) in percent.
struct TMemoryTexts {
    UnicodeString ram;
    UnicodeString free;
    UnicodeString used;
};
TMemoryTexts MemoryTexts(std::uint64_t total_bytes, std::uint64_t available_bytes);

// "Save all settings", step 5: when the list holds a language named as the
// current one (without case) whose details differ from the current ones,
// they replace it and the answer is true (the list is then to be saved);
// otherwise the list is left alone.
bool TakeCurrentLanguageDetails(TLinguaKvane& list, const Tfixed_lang_details32& current);

// The tool pages

// The horizon lists: "L0" to "L25" and "R0" to "R25"; an item's index is
// the number of words.
inline constexpr int kHorizonItemCount = 26;
UnicodeString HorizonItem(char16_t side, int words);

// The p-value list: 0.1, 0.05, 0.01, 0.001 and on to a one in the fifteenth
// decimal place, written out with the given decimal separator.
inline constexpr int kPValueItemCount = 16;
std::vector<UnicodeString> PValueItems(char16_t decimal_separator);
// The item shown for a stored p value: the first plain power of ten (0.1,
// 0.01, ...) not above it; -1 when it is below them all.
int PValueItemIndex(float stored);
// A number typed into a box of a single-precision field, read with the
// given decimal separator; false (nothing to store) when the text is not a
// number or lies outside [low, high].
bool ParseTypedFloat(const UnicodeString& text, char16_t decimal_separator, float& value,
                     double low = -std::numeric_limits<float>::max(),
                     double high = std::numeric_limits<float>::max());
// The concgram page's statistic thresholds accept 0 to 3.4E38.
inline constexpr double kMostThreshold = 3.4E38;

// The link spans of the key-words page. Raising the minimum above 1 is to be
// confirmed; a maximum below the minimum is raised to it.
bool MinimumLinkSpanNeedsConfirming(std::int32_t minimum);
std::int32_t MaximumLinkSpanFor(std::int32_t minimum, std::int32_t maximum);

// The numbers typed into the word-list page's editable lists: "Standardised
// Type/Token basis" falls back to 1000, the word lengths to 1; numbers are
// kept within what their fields hold.
std::int16_t TypeTokenBasisToStore(const UnicodeString& text);
std::uint8_t WordLengthToStore(const UnicodeString& text);
// The items of those lists: 50, 100, ... 1000; 1 to 20; 1 to 50.
std::vector<std::int32_t> TypeTokenBasisItems();
std::vector<std::int32_t> NumberItems(std::int32_t first, std::int32_t last);
// "Dispersion divisions": negative values store 0.
std::uint16_t DispersionDivisionsToStore(std::int32_t shown);

// The concgram page: the separator of "clipboard and copy" (tabs 9, commas
// 44; any other stored character shows as commas), the maximum working
// percent shown as at least 1.5, and "required words" cut to 80 characters.
inline constexpr char16_t kTabSeparator = 9;
inline constexpr char16_t kCommaSeparator = 44;
bool SeparatorShowsTabs(char16_t stored);
char16_t SeparatorToStore(bool tabs);
inline constexpr float kLeastWorkingPercentShown = 1.5f;
float WorkingPercentShown(float stored);
inline constexpr std::size_t kRequiredWordsLength = 80;
UnicodeString RequiredWordsToStore(const UnicodeString& text);

// The colour page

// The colour list's 23 rows: rows 0-11 are the four-colour items of the same
// number, rows 12-22 the single colours 1-11, so that the first single
// colour (the time-line's hits line) has no row.
inline constexpr int kColourRowCount = 23;
enum TColourItemKindType : std::uint8_t { cik_none, cik_four_colours, cik_single_colour };
struct TColourItem {
    TColourItemKindType kind = cik_none;
    std::int32_t item = -1; // a TWordHandling4Colours or TWordHandling1Colour
};
TColourItem ColourItemKind(std::int32_t row);
// "background" may be chosen only for a four-colour row.
bool ForeOrBackChoiceValid(bool background_chosen, std::int32_t row);
// The slots a palette colour goes into: both of the chosen side.
std::array<TMyCanvasColourTypes, 2> PaletteSlots(bool background);
// The slot a typeface button puts the picked colour into: the side's first.
TMyCanvasColourTypes FirstSlotOfSide(bool background);

} // namespace kn

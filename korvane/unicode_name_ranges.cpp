/*
 * Turns a constant table of character blocks into a shared, sortable list of lines, and looks up
 * character names through a library held only while a lookup runs. The rows pass from kBlockRows
 * into TUnicodeBlock values and then into list lines, each with its range attached, so a range can
 * be found by line index in whatever order the list is. Both name functions go through
 * TNameLookup, whose flag makes a lookup started inside another return nothing. The keyboard and
 * shortcut functions share no state with the rest.
 */
#include "korvane/unicode_name_ranges.h"

#include "genpack1/my_string_functions_numbers.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/keyboard_layouts.h"
#include "platform/win/locale_facts.h"
#include "suite/unicode_names_client.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace kn {

namespace {

// Holds plain values so that the table can be constexpr; UnicodeBlockTable makes a TUnicodeBlock
// of each row.
struct BlockRow {
    std::int32_t start;
    std::int32_t stop;
    const char16_t* name;
};

// The blocks of the character table, in code-point order.
constexpr BlockRow kBlockRows[] = {
    {0x0000, 0x007F, u"Basic Latin"},
    {0x0080, 0x00FF, u"Latin-1 Supplement"},
    {0x0100, 0x017F, u"Latin Extended-A"},
    {0x0180, 0x024F, u"Latin Extended-B"},
    {0x0250, 0x02AF, u"IPA Extensions"},
    {0x02B0, 0x02FF, u"Spacing Modifier Letters"},
    {0x0300, 0x036F, u"Combining Diacritical Marks"},
    {0x0370, 0x03FF, u"Greek and Coptic"},
    {0x0400, 0x04FF, u"Cyrillic"},
    {0x0500, 0x052F, u"Cyrillic Supplement"},
    {0x0530, 0x058F, u"Armenian"},
    {0x0590, 0x05FF, u"Hebrew"},
    {0x0600, 0x06FF, u"Arabic"},
    {0x0700, 0x074F, u"Syriac"},
    {0x0750, 0x077F, u"Arabic Supplement"},
    {0x0780, 0x07BF, u"Thaana"},
    {0x07C0, 0x07FF, u"NKo"},
    {0x0900, 0x097F, u"Devanagari"},
    {0x0980, 0x09FF, u"Bengali"},
    {0x0A00, 0x0A7F, u"Gurmukhi"},
    {0x0A80, 0x0AFF, u"Gujarati"},
    {0x0B00, 0x0B7F, u"Oriya"},
    {0x0B80, 0x0BFF, u"Tamil"},
    {0x0C00, 0x0C7F, u"Telugu"},
    {0x0C80, 0x0CFF, u"Kannada"},
    {0x0D00, 0x0D7F, u"Malayalam"},
    {0x0D80, 0x0DFF, u"Sinhala"},
    {0x0E00, 0x0E7F, u"Thai"},
    {0x0E80, 0x0EFF, u"Lao"},
    {0x0F00, 0x0FFF, u"Tibetan"},
    {0x1000, 0x109F, u"Myanmar"},
    {0x10A0, 0x10FF, u"Georgian"},
    {0x1100, 0x11FF, u"Hangul Jamo"},
    {0x1200, 0x137F, u"Ethiopic"},
    {0x1380, 0x139F, u"Ethiopic Supplement"},
    {0x13A0, 0x13FF, u"Cherokee"},
    {0x1400, 0x167F, u"Unified Canadian Aboriginal Syllabics"},
    {0x1680, 0x169F, u"Ogham"},
    {0x16A0, 0x16FF, u"Runic"},
    {0x1700, 0x171F, u"Tagalog"},
    {0x1720, 0x173F, u"Hanunoo"},
    {0x1740, 0x175F, u"Buhid"},
    {0x1760, 0x177F, u"Tagbanwa"},
    {0x1780, 0x17FF, u"Khmer"},
    {0x1800, 0x18AF, u"Mongolian"},
    {0x1900, 0x194F, u"Limbu"},
    {0x1950, 0x197F, u"Tai Le"},
    {0x1980, 0x19DF, u"New Tai Lue"},
    {0x19E0, 0x19FF, u"Khmer Symbols"},
    {0x1A00, 0x1A1F, u"Buginese"},
    {0x1B00, 0x1B7F, u"Balinese"},
    {0x1D00, 0x1D7F, u"Phonetic Extensions"},
    {0x1D80, 0x1DBF, u"Phonetic Extensions Supplement"},
    {0x1DC0, 0x1DFF, u"Combining Diacritical Marks Supplement"},
    {0x1E00, 0x1EFF, u"Latin Extended Additional"},
    {0x1F00, 0x1FFF, u"Greek Extended"},
    {0x2000, 0x206F, u"General Punctuation"},
    {0x2070, 0x209F, u"Superscripts and Subscripts"},
    {0x20A0, 0x20CF, u"Currency Symbols"},
    {0x20D0, 0x20FF, u"Combining Diacritical Marks for Symbols"},
    {0x2100, 0x214F, u"Letterlike Symbols"},
    {0x2150, 0x218F, u"Number Forms"},
    {0x2190, 0x21FF, u"Arrows"},
    {0x2200, 0x22FF, u"Mathematical Operators"},
    {0x2300, 0x23FF, u"Miscellaneous Technical"},
    {0x2400, 0x243F, u"Control Pictures"},
    {0x2440, 0x245F, u"Optical Character Recognition"},
    {0x2460, 0x24FF, u"Enclosed Alphanumerics"},
    {0x2500, 0x257F, u"Box Drawing"},
    {0x2580, 0x259F, u"Block Elements"},
    {0x25A0, 0x25FF, u"Geometric Shapes"},
    {0x2600, 0x26FF, u"Miscellaneous Symbols"},
    {0x2700, 0x27BF, u"Dingbats"},
    {0x27C0, 0x27EF, u"Miscellaneous Mathematical Symbols-A"},
    {0x27F0, 0x27FF, u"Supplemental Arrows-A"},
    {0x2800, 0x28FF, u"Braille Patterns"},
    {0x2900, 0x297F, u"Supplemental Arrows-B"},
    {0x2980, 0x29FF, u"Miscellaneous Mathematical Symbols-B"},
    {0x2A00, 0x2AFF, u"Supplemental Mathematical Operators"},
    {0x2B00, 0x2BFF, u"Miscellaneous Symbols and Arrows"},
    {0x2C00, 0x2C5F, u"Glagolitic"},
    {0x2C60, 0x2C7F, u"Latin Extended-C"},
    {0x2C80, 0x2CFF, u"Coptic"},
    {0x2D00, 0x2D2F, u"Georgian Supplement"},
    {0x2D30, 0x2D7F, u"Tifinagh"},
    {0x2D80, 0x2DDF, u"Ethiopic Extended"},
    {0x2E00, 0x2E7F, u"Supplemental Punctuation"},
    {0x2E80, 0x2EFF, u"CJK Radicals Supplement"},
    {0x2F00, 0x2FDF, u"Kangxi Radicals"},
    {0x2FF0, 0x2FFF, u"Ideographic Description Characters"},
    {0x3000, 0x303F, u"CJK Symbols and Punctuation"},
    {0x3040, 0x309F, u"Hiragana"},
    {0x30A0, 0x30FF, u"Katakana"},
    {0x3100, 0x312F, u"Bopomofo"},
    {0x3130, 0x318F, u"Hangul Compatibility Jamo"},
    {0x3190, 0x319F, u"Kanbun"},
    {0x31A0, 0x31BF, u"Bopomofo Extended"},
    {0x31C0, 0x31EF, u"CJK Strokes"},
    {0x31F0, 0x31FF, u"Katakana Phonetic Extensions"},
    {0x3200, 0x32FF, u"Enclosed CJK Letters and Months"},
    {0x3300, 0x33FF, u"CJK Compatibility"},
    {0x3400, 0x4DBF, u"CJK Unified Ideographs Extension A"},
    {0x4DC0, 0x4DFF, u"Yijing Hexagram Symbols"},
    {0x4E00, 0x9FFF, u"CJK Unified Ideographs"},
    {0xA000, 0xA48F, u"Yi Syllables"},
    {0xA490, 0xA4CF, u"Yi Radicals"},
    {0xA700, 0xA71F, u"Modifier Tone Letters"},
    {0xA720, 0xA7FF, u"Latin Extended-D"},
    {0xA800, 0xA82F, u"Syloti Nagri"},
    {0xA840, 0xA87F, u"Phags-pa"},
    {0xAC00, 0xD7AF, u"Hangul Syllables"},
    {0xD800, 0xDB7F, u"High Surrogates"},
    {0xDB80, 0xDBFF, u"High Private Use Surrogates"},
    {0xDC00, 0xDFFF, u"Low Surrogates"},
    {0xE000, 0xF8FF, u"Private Use Area"},
    {0xF900, 0xFAFF, u"CJK Compatibility Ideographs"},
    {0xFB00, 0xFB4F, u"Alphabetic Presentation Forms"},
    {0xFB50, 0xFDFF, u"Arabic Presentation Forms-A"},
    {0xFE00, 0xFE0F, u"Variation Selectors"},
    {0xFE10, 0xFE1F, u"Vertical Forms"},
    {0xFE20, 0xFE2F, u"Combining Half Marks"},
    {0xFE30, 0xFE4F, u"CJK Compatibility Forms"},
    {0xFE50, 0xFE6F, u"Small Form Variants"},
    {0xFE70, 0xFEFF, u"Arabic Presentation Forms-B"},
    {0xFF00, 0xFFEF, u"Halfwidth and Fullwidth Forms"},
    {0xFFF0, 0xFFFF, u"Specials"},
    {0x10000, 0x1007F, u"Linear B Syllabary"},
    {0x10080, 0x100FF, u"Linear B Ideograms"},
    {0x10100, 0x1013F, u"Aegean Numbers"},
    {0x10140, 0x1018F, u"Ancient Greek Numbers"},
    {0x10300, 0x1032F, u"Old Italic"},
    {0x10330, 0x1034F, u"Gothic"},
    {0x10380, 0x1039F, u"Ugaritic"},
    {0x103A0, 0x103DF, u"Old Persian"},
    {0x10400, 0x1044F, u"Deseret"},
    {0x10450, 0x1047F, u"Shavian"},
    {0x10480, 0x104AF, u"Osmanya"},
    {0x10800, 0x1083F, u"Cypriot Syllabary"},
    {0x10900, 0x1091F, u"Phoenician"},
    {0x10A00, 0x10A5F, u"Kharoshthi"},
    {0x12000, 0x123FF, u"Cuneiform"},
    {0x12400, 0x1247F, u"Cuneiform Numbers and Punctuation"},
    {0x1D000, 0x1D0FF, u"Byzantine Musical Symbols"},
    {0x1D100, 0x1D1FF, u"Musical Symbols"},
    {0x1D200, 0x1D24F, u"Ancient Greek Musical Notation"},
    {0x1D300, 0x1D35F, u"Tai Xuan Jing Symbols"},
    {0x1D360, 0x1D37F, u"Counting Rod Numerals"},
    {0x1D400, 0x1D7FF, u"Mathematical Alphanumeric Symbols"},
    {0x20000, 0x2A6DF, u"CJK Unified Ideographs Extension B"},
    {0x2F800, 0x2FA1F, u"CJK Compatibility Ideographs Supplement"},
    {0xE0000, 0xE007F, u"Tags"},
    {0xE0100, 0xE01EF, u"Variation Selectors Supplement"},
    {0xF0000, 0xFFFFF, u"Supplementary Private Use Area-A"},
    {0x100000, 0x10FFFF, u"Supplementary Private Use Area-B"},
};
// The header states this count too, so adding or removing a row means changing both.
static_assert(std::size(kBlockRows) == 154);

// Set while a lookup runs: lookups never nest (a lookup that finds it set
// answers nothing at once).
bool lookup_running = false;

// A lookup's hold on the library and its export, released when it ends.
class TNameLookup {
public:
    // The flag is set before the library is taken, so a lookup that begins during the loading
    // already finds it set. A nested object gets no library, which makes Ready false.
    TNameLookup() : busy_(lookup_running) {
        if (busy_)
            return;
        lookup_running = true;
        library_.emplace();
    }
    // A nested lookup leaves the flag alone, since it belongs to the outer one. The library is
    // released explicitly: left to the member's own destruction, it would go only after the flag
    // had been cleared.
    ~TNameLookup() {
        if (busy_)
            return;
        library_.reset();
        lookup_running = false;
    }
    // A copy would clear the flag in its own destructor while the first object still held the
    // library.
    TNameLookup(const TNameLookup&) = delete;
    TNameLookup& operator=(const TNameLookup&) = delete;

    bool Ready() const { return library_ && library_->Ready(); }
    // Reads the optional unchecked, so call it only after Ready has returned true.
    UnicodeString NameOf(std::uint32_t code_point) const { return library_->NameOf(code_point); }

private:
    bool busy_;
    std::optional<TUnicodeNamesLibrary> library_;
};

// The first block gives " Basic Latin 0000-007F", its blank sorting ahead of letters. Four digits
// are the minimum, so higher blocks grow longer: "Gothic 10330-1034F".
UnicodeString BlockLine(const TUnicodeBlock& block, bool first) {
    return (first ? u" " : u"") + block.BlockName + u" " + IntToHex(block.StartCode, 4) + u"-" +
           IntToHex(block.StopCode, 4);
}

// The index counts lines in the list's present order, so the same number can mean another block
// after a sort. A line without an object gives null as well, which the callers turn into 0.
TUnicodeBlockHolder* HolderOf(int i) {
    TUnicodeBlockList& list = UnicodeBlockList();
    if (i < 0 || i >= list.Count())
        return nullptr;
    return static_cast<TUnicodeBlockHolder*>(list.Objects(i));
}

// Gives 1, 0 or -1: 0x0530 against 0x0370 is 1 - 0 = 1. Each line must carry a holder, as neither
// pointer is checked.
int CompareStartCodes(TStringList* list, int index1, int index2) {
    const auto* a = static_cast<const TUnicodeBlockHolder*>(list->Objects(index1));
    const auto* b = static_cast<const TUnicodeBlockHolder*>(list->Objects(index2));
    return (a->StartCode > b->StartCode) - (a->StartCode < b->StartCode);
}

} // namespace

// The base destructor can no longer reach this class's Clear, so the holders are freed here while
// the lines still exist.
TUnicodeBlockList::~TUnicodeBlockList() {
    TUnicodeBlockList::Clear();
}

void TUnicodeBlockList::Clear() {
    for (int i = 0; i < Count(); ++i) {
        delete static_cast<TUnicodeBlockHolder*>(Objects(i));
        // Leaves no line pointing at a freed holder when the base class empties the list.
        SetObjects(i, nullptr);
    }
    TStringList::Clear();
}

void TUnicodeBlockList::SortNumerically() {
    // Sorted stands for order by text, so it goes off before the lines are put in another order.
    SetSorted(false);
    CustomSort(&CompareStartCodes);
}

std::span<const TUnicodeBlock> UnicodeBlockTable() {
    // Built on the first call and not changed afterwards, so the returned span stays usable
    // without a copy.
    static const std::vector<TUnicodeBlock> table = [] {
        std::vector<TUnicodeBlock> blocks;
        for (const BlockRow& row : kBlockRows)
            blocks.push_back({row.start, row.stop, row.name});
        return blocks;
    }();
    return table;
}

TUnicodeBlockList& UnicodeBlockList() {
    static TUnicodeBlockList list;
    // The list cannot be copied, so it is filled in place, and this second static makes that
    // happen once. A list that a caller clears is not filled again.
    static const bool built = [] {
        list.SetCaseSensitive(false);
        // Set before the first line is added, so that AddObject puts each line at its sorted
        // place.
        list.SetSorted(true);
        const std::span<const TUnicodeBlock> table = UnicodeBlockTable();
        for (std::size_t i = 0; i < table.size(); ++i)
            list.AddObject(BlockLine(table[i], i == 0), new TUnicodeBlockHolder(table[i]));
        return true;
    }();
    (void)built;
    return list;
}

std::int32_t UnicodeBlockStartOf(int i) {
    const TUnicodeBlockHolder* holder = HolderOf(i);
    // 0 is also the true start of Basic Latin, so it does not by itself tell a bad index; a stop
    // of 0 does, as the lowest block ends at 0x7F.
    return holder != nullptr ? holder->StartCode : 0;
}

std::int32_t UnicodeBlockStopOf(int i) {
    const TUnicodeBlockHolder* holder = HolderOf(i);
    return holder != nullptr ? holder->StopCode : 0;
}

UnicodeString UnicodeNameOf(std::uint32_t code_point) {
    const TNameLookup lookup;
    return lookup.Ready() ? lookup.NameOf(code_point) : UnicodeString();
}

std::unique_ptr<TStringList> UnicodeNamesOf(std::span<const std::uint32_t> code_points) {
    auto names = std::make_unique<TStringList>();
    const TNameLookup lookup;
    if (!lookup.Ready())
        return names;
    // Asks this lookup directly, since UnicodeNameOf would find one running and return an empty
    // name. Each character gets a line even when its name is empty, so positions keep matching.
    for (std::size_t i = 0; i < code_points.size(); ++i)
        names->AddObject(TitleCasedString(lookup.NameOf(code_points[i]), false),
                         reinterpret_cast<void*>(static_cast<std::intptr_t>(i)));
    return names;
}

void KeyboardLayoutNames(TStringList& list) {
    list.Clear();
    // A handle 0x04070409 is looked up as language 0x0409, while the object keeps the whole
    // handle, so two layouts of one language can still be told apart.
    for (const HKL layout : GetKeyboardLayoutList(kMostKeyboardLayouts))
        list.AddObject(LocaleInfoText(layout & 0xFFFF, LOCALE_SLANGUAGE),
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(layout)));
}

TShortCut ShortcutModifiers(int index, TShortCut default_modifiers) {
    // The position in this array is what `index` means, so a new combination belongs at the end.
    static constexpr TShortCut kCombinations[] = {
        scNone, scCtrl, scShift | scCtrl, scAlt, scCtrl | scAlt, scShift | scCtrl | scAlt,
    };
    if (index < 0 || index >= static_cast<int>(std::size(kCombinations)))
        return default_modifiers;
    return kCombinations[index];
}

} // namespace kn

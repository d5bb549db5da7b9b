/*
 * Turns the user's markup text files into lists of records and passes those lists between tools as
 * binary files. A text file is decoded, split into items and handed item by item to the
 * AddTextItem of the concrete list; a swap file is loaded by adding a blank entry and letting
 * ReadAnItem fill it. The concrete lists supply the parsing, the record layout and the file name,
 * while the base keeps the order of the stream and the counters of bad lines. Tags to keep need
 * one more pass after the text is read, because partners are stored as list indexes. A second
 * base, unrelated to the first, does the same hand-over for other lists, with a block of their own
 * in front of the count.
 */
#include "core/input/my_TagSwapLists.h"

#include "core/input/simple_user_entry_fileU.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/colour_utils.h"
#include "genpack1/file_utils.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/my_Unicodenew.h"
#include "genpack1/my_string_functions_locale.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/text_decoding.h"
#include "platform/ui/message_box.h"
#include "platform/win/char_classes.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace kn {

namespace {

using GeneralRuntime2Const::KNCharacterEntities;
using GeneralRuntime2Const::KNIncludeXQ;
using GeneralRuntime2Const::KNTags;
using GeneralRuntime2Const::KNWarning;

constexpr char16_t kQuote = u'"';
constexpr int32_t kIncludeHelp = 1850;
constexpr uint16_t kShownWarnings = 5;
// The first %s takes the rejected item, the second the CurrentTagType that the list's constructor
// sets.
const char16_t* const kNotAcceptable = u"%s is not acceptable for a %s tag";

// A stream string whose length the rest of the stream can hold.
bool ReadCheckedString(TStream& s, UnicodeString& out) {
    // A string that cannot be read raises an exception; turning it into false lets ReadAnItem
    // report a damaged entry like one that is too short.
    try {
        out = ReadAStringFittingStream(s);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Takes `option` followed by a double-quoted text out of s, at its first
// occurrence. 0: no such option; 1: taken, value set; -1: no closing quote.
int TakeQuotedOption(UnicodeString& s, std::u16string_view option, UnicodeString& value) {
    const size_t at = s.find(option);
    if (at == UnicodeString::npos)
        return 0;
    // The quote must follow the option at once, so the option text carries its own "=" or blank.
    // In '<b> /colour="red"' the option " /colour=" is found at 3 and the quote is expected at 12.
    const size_t open = at + option.size();
    if (open >= s.size() || s[open] != kQuote)
        return 0;
    const size_t close = s.find(kQuote, open + 1);
    if (close == UnicodeString::npos)
        return -1;
    value = s.substr(open + 1, close - open - 1);
    // Cuts from the option's leading blank through the closing quote, so the example above leaves
    // "<b>". In the cases that return 0 or -1, s stays untouched.
    s.erase(at, close + 1 - at);
    return 1;
}

bool TakeFlagOption(UnicodeString& s, std::u16string_view option) {
    const size_t at = s.find(option);
    if (at == UnicodeString::npos)
        return false;
    // The options passed in begin with a blank, which goes with them: "<b> /play media" becomes
    // "<b>", with no blank left at the end.
    s.erase(at, option.size());
    return true;
}

UnicodeString WithoutBlanks(std::u16string_view s) {
    UnicodeString out;
    for (const char16_t c : s)
        if (c != u' ')
            out += c;
    return out;
}

// One colour name of a user's tag file (already upper-cased).
TColor ColourOfName(const UnicodeString& name) {
    // Trimmed first, because the halves of "red  on  white" keep the extra blanks around the " ON
    // ".
    const UnicodeString n = Trim(name);
    if (n == u"CREAM")
        return NameToWebColour(u"Ivory");
    // A TColor holds red in its lowest byte, so this is red 192, green 220, blue 192.
    if (n == u"DOLLAR GREEN")
        return TColor(192 | 220 << 8 | 192 << 16);
    if (n == u"GREY-GREEN")
        return NameToWebColour(u"DarkSeaGreen");
    if (n == u"LIGHT PURPLE")
        return NameToWebColour(u"Orchid");
    if (n == u"GREY" || n == u"DARK GREY" || n == u"MEDIUM GREY") {
        // Changes the British spelling to the American one after the blanks are gone: "DARK GREY"
        // becomes "DARKGREY", then "DARKGRAY". The test above guarantees that "GREY" is found, so
        // the replace position is valid.
        UnicodeString gray = WithoutBlanks(n);
        gray.replace(gray.find(u"GREY"), 4, u"GRAY");
        return NameToWebColour(gray);
    }
    return NameToWebColour(WithoutBlanks(n));
}

// Splits "red on white" at the first " ON " of the upper-cased value: that is position 3, so "RED"
// is the text colour and "WHITE", from position 7, the background. A value without " ON " sets the
// text colour and takes the style's base background, replacing the background the caller had
// preset.
void ApplyColourOption(const UnicodeString& value, TStoredTagRec& rec) {
    const UnicodeString upper = AnsiUpperCase(value);
    const size_t on = upper.find(u" ON ");
    if (on != UnicodeString::npos) {
        rec.foreground_colour = ColourOfName(upper.substr(0, on));
        rec.background_colour = ColourOfName(upper.substr(on + 4));
    } else {
        rec.foreground_colour = ColourOfName(upper);
        rec.background_colour = GetABaseTMSBackgroundColour(Global_TMSStyle);
    }
    // Text in the colour of its background could not be seen, so equal colours, given or looked
    // up, become black on white.
    if (rec.foreground_colour == rec.background_colour) {
        rec.foreground_colour = clBlack;
        rec.background_colour = clWhite;
    }
}

// Gives an opening tag and its closing tag the same key: "<b>", "</b>" and "< b >" all become
// "<b>". CheckTagPartners compares these keys and then looks for the slash in the full tag to tell
// the two apart.
UnicodeString ReducedForPairing(std::u16string_view tag) {
    UnicodeString out;
    for (const char16_t c : tag)
        if (c != u' ' && c != u'*' && c != u'/')
            out += c;
    return out;
}

// Splits a user's markup file into items: like the simple user files, except
// that a comma inside double quotes (counted over the whole file) does not
// end an item, and U+2028 ends a comment but not an item.
template <class Take>
void SplitSwapListItems(std::u16string_view text, bool wide, int32_t& quotes, Take&& take) {
    auto line_break = [wide](char16_t c) { return IsUserFileLineBreak(c, wide); };
    // This test changes state: it counts quotes as it goes, so it has to see each character once
    // and in order, or the parity is off. In '<a> /description "x, y",<b>' the first comma comes
    // after one quote and stays in the item, the second comes after two and ends it. A line break
    // ends an item even inside quotes.
    auto ends_item = [&](char16_t c) {
        if (c == kQuote)
            ++quotes;
        return (c != 0x2028 && line_break(c)) || (c == u',' && quotes % 2 == 0);
    };
    SplitUserFileEntries(text, ends_item, line_break, take);
}

// The fixed part has no initialisers of its own and is written to the swap file byte for byte, so
// it must be cleared. The cast to the fixed part keeps memset away from the two strings, which
// have their own constructors.
TStoredTagRec ZeroTag() {
    TStoredTagRec rec;
    std::memset(static_cast<TStoredTagFixedPart*>(&rec), 0, sizeof(TStoredTagFixedPart));
    return rec;
}

} // namespace

// ---------------------------------------------------------------------------
// TBaseSwapList

TBaseSwapList::TBaseSwapList(uint32_t anLCID, uint16_t aCodepage) : LCID(anLCID), Codepage(aCodepage) {}

// The list must be emptied here, while the Notify below is still in force; in the destructor of
// TList that override no longer applies and the items would not be freed.
TBaseSwapList::~TBaseSwapList() {
    Clear();
}

// Frees an item when it is deleted from the list, and leaves it alone on other notifications. The
// virtual destructor of TTagListObj makes the delete release the strings of the derived item too.
void TBaseSwapList::Notify(void* item, TListNotification action) {
    if (action == lnDeleted)
        delete static_cast<TTagListObj*>(item);
}

bool TBaseSwapList::ReadFromUserSpecifiedFile(const UnicodeString& filename) {
    // The counters start anew for each file: an unclosed quote in an earlier file does not shift
    // the comma rule of this one, and the limit on warnings applies per file. Entries already in
    // the list stay, and new ones are added after them.
    bad_lines = 0;
    quotes = 0;
    fWrong_Format_strs = 0;
    if (!DriveAndFileExist(filename))
        return false;
    const std::string bytes = ReadFileBytes(filename);
    if (bytes.size() <= 1)
        return true;
    // Codepage is the list's own code page, handed to the decoder along with the bytes; the
    // encoding it reports then decides which line-break test the splitter uses.
    const DecodedTextFile decoded = DecodeTextFile(bytes, Codepage);
    const UnicodeString& text = decoded.text;
    const bool in_utf16 =
        decoded.encoding == TextFileEncoding::Utf16LE || decoded.encoding == TextFileEncoding::Utf16BE;
    SplitSwapListItems(text, in_utf16, quotes, [this](const UnicodeString& item) { AddTextItem(item); });
    return true;
}

bool TBaseSwapList::LoadFromTempFile() {
    const UnicodeString name = TempFilename();
    if (!DriveAndFileExist(name))
        return false;
    // Opened without denying others access, so several tools can read the same swap file at once.
    TFileStream stream(name, fmOpenRead | fmShareDenyNone);
    return LoadFromStream(stream);
}

// The whole list is first written to memory, so an entry that cannot be saved leaves the existing
// swap file as it was.
bool TBaseSwapList::SavedToTempfile() {
    TMemoryStream stream;
    if (!SaveToStream(stream))
        return false;
    return SafeReplaceFile(
        TempFilename(), std::string_view(static_cast<const char*>(stream.Memory()), size_t(stream.Size())));
}

bool TBaseSwapList::SaveToStream(TStream& Stream) {
    // The minus sign marks that a version follows. Three entries in a list of version 0 are
    // written as -3, then 1, then the entries; an empty list is written as a single 0.
    const int32_t count = -Count();
    const int32_t version = std::max(fVersion, 1);
    Stream.WriteBuffer(&count, 4);
    // A reader takes a version only after a negative count: an empty list
    // writing one would leave four bytes that the next reader of the same
    // stream would take for its own count.
    if (count == 0)
        return true;
    Stream.WriteBuffer(&version, 4);
    // The entries are written in the form of the version written.
    const int32_t saved_version = fVersion;
    // Set for the duration of the loop so that a SavedAnItem that looks at fVersion agrees with
    // the version just written; the list gets its own value back afterwards, also when an entry
    // fails.
    fVersion = version;
    bool ok = true;
    for (int i = 0; i < Count() && ok; ++i)
        ok = SavedAnItem(Stream, i);
    fVersion = saved_version;
    return ok;
}

bool TBaseSwapList::LoadFromStream(TStream& Stream) {
    Clear();
    if (Stream.BytesLeft() < 4)
        return false;
    int32_t count = 0;
    Stream.ReadBuffer(&count, 4);
    int64_t entries = count;
    // Stays 0 for a count of zero or more, which is how ReadAnItem recognises the old, shorter
    // form. It has to be settled before the first entry is read.
    fVersion = 0;
    if (count < 0) {
        // Widened before the sign is changed, because the lowest 32-bit value has no positive
        // counterpart in 32 bits.
        entries = -int64_t(count);
        if (Stream.BytesLeft() < 4)
            return false;
        Stream.ReadBuffer(&fVersion, 4);
    }
    // Entries are made one at a time, so a count that promises more than the
    // stream holds allocates nothing in advance.
    for (int64_t i = 0; i < entries; ++i) {
        // The entry joins the list before it is read, since ReadAnItem finds it by index. If
        // reading fails, Delete takes the half-filled entry out again and Notify frees it.
        const int index = Add(CreateBlank());
        if (!ReadAnItem(Stream, index)) {
            Delete(index);
            return false;
        }
    }
    return true;
}

// Every call counts as a bad line, but the box stops after kShownWarnings: seven bad items give a
// count of 7 and five boxes.
void TBaseSwapList::TryToFuss(const UnicodeString& s) {
    ++bad_lines;
    if (fWrong_Format_strs >= kShownWarnings)
        return;
    ++fWrong_Format_strs;
    ShowMessageBox(KNWarning(), Format(kNotAcceptable, {s, CurrentTagType}), mbOKOnly, TMsgDlgIcon::Warning);
}

// ---------------------------------------------------------------------------
// TTagRecSwapList

bool TTagRecSwapList::ReadAnItem(TStream& Stream, int index) {
    TStoredTagRec& rec = Entry(index);
    // Version 0 means 12 bytes, which end after the two colours; any version above 0 means the
    // full 84.
    const int64_t fixed = fVersion > 0 ? int64_t(sizeof(TStoredTagFixedPart)) : kOldTagFixedBytes;
    if (Stream.BytesLeft() < fixed)
        return false;
    // Cleared first, so that an old entry, which fills 12 bytes, leaves the 72 bytes of added at
    // zero.
    TStoredTagFixedPart part{};
    Stream.ReadBuffer(&part, fixed);
    static_cast<TStoredTagFixedPart&>(rec) = part;
    return ReadCheckedString(Stream, rec.tag) && ReadCheckedString(Stream, rec.description);
}

// Writes the full fixed part whatever fVersion says, which matches the version of at least 1 that
// SaveToStream puts in front. The order of the strings must stay that of ReadAnItem.
bool TTagRecSwapList::SavedAnItem(TStream& Stream, int index) {
    const TStoredTagRec& rec = Entry(index);
    Stream.WriteBuffer(static_cast<const TStoredTagFixedPart*>(&rec), sizeof(TStoredTagFixedPart));
    return WriteAString(Stream, rec.tag) && WriteAString(Stream, rec.description);
}

TStoredTagRec TTagRecSwapList::Tag(int n) const {
    return n >= 0 && n < Count() ? Entry(n) : ZeroTag();
}

void TTagRecSwapList::SetTag(int n, const TStoredTagRec& rec) {
    if (n >= 0 && n < Count())
        Entry(n) = rec;
}

// Keeps a copy, not an index or a reference, so the base stays the same while a sort moves entries
// about. An index out of range makes the base an empty tag.
void TTagRecSwapList::SetBase(int index) {
    fTagHolder.data = Tag(index);
}

int32_t TTagRecSwapList::CompareWithBase(int index) const {
    return CompareLCIDPchar(LCID, Tag(index).tag.c_str(), fTagHolder.data.tag.c_str());
}

// ---------------------------------------------------------------------------
// TTagsToKeepList

TTagsToKeepList::TTagsToKeepList(uint32_t anLCID, uint16_t aCodepage) : TTagRecSwapList(anLCID, aCodepage) {
    CurrentTagType = KNTags();
}

// Cuts the options out of the item one after another; what remains is the tag. '<b> /colour="red
// on white" /play media' gives the tag "<b>", red on white, with isMediaTag 1. An option without
// its closing quote counts as a bad line and drops the whole item.
void TTagsToKeepList::AddTextItem(const UnicodeString& s) {
    TStoredTagRec rec = ZeroTag();
    rec.tag_type = unique_tag;
    rec.partner = -1;
    rec.foreground_colour = GetABaseTMSTextColour_TAGS(Global_TMSStyle);
    rec.background_colour = GetABaseTMSBackgroundColour_TAGS(Global_TMSStyle);
    UnicodeString item = s, value;
    // Both spellings are tried; if an item has both, the second overwrites the colours of the
    // first.
    for (const std::u16string_view option : {u" /colour=", u" /color="}) {
        const int taken = TakeQuotedOption(item, option, value);
        if (taken < 0) {
            ++bad_lines;
            return;
        }
        if (taken > 0)
            ApplyColourOption(value, rec);
    }
    const int described = TakeQuotedOption(item, u" /description ", value);
    if (described < 0) {
        ++bad_lines;
        return;
    }
    if (described > 0)
        rec.description = value;
    // The flags are looked for after the quoted description has been cut out, so the words "/play
    // media" inside a description do not set one.
    rec.isMediaTag = TakeFlagOption(item, u" /play media") ? 1 : 0;
    rec.added.isTagForTagStringOnlyDisplay = TakeFlagOption(item, u" /tagstring_only") ? 1 : 0;
    // The shortest tag is one character between angle brackets; anything shorter, such as an item
    // left empty, is dropped without being counted.
    if (item.size() < 3)
        return;
    // The item counts as bad even if the user then chooses to keep it. With error messages
    // switched off the question is not asked and the item is dropped.
    if (item.front() != u'<' || item.back() != u'>') {
        ++bad_lines;
        if (Global_run_without_error_messages ||
            !Kvane_error_dlgs_2::OKToDoX(nullptr, Format(KNIncludeXQ(), {item}), kIncludeHelp))
            return;
    }
    rec.tag = item;
    // The list owns the new item from here on and frees it through Notify.
    Add(new TTagStringItem(rec, this));
}

UnicodeString TTagsToKeepList::TempFilename() {
    return GeneralRuntime1Const::my_temp_path() + u"tags_to_keep.dat";
}

bool TTagsToKeepList::ReadFromUserSpecifiedFile(const UnicodeString& filename) {
    const bool ok = TBaseSwapList::ReadFromUserSpecifiedFile(filename);
    // Pairing waits until the whole file is in, because a closing tag may stand anywhere before or
    // after its opening tag.
    if (ok)
        CheckTagPartners();
    return ok;
}

int32_t TTagsToKeepList::Partner(int n) const {
    return n >= 0 && n < Count() ? Entry(n).partner : -1;
}

void TTagsToKeepList::SetPartner(int n, int16_t partner) {
    if (n >= 0 && n < Count())
        Entry(n).partner = partner;
}

// An index out of range gives unique_tag, the same type a tag without a counterpart has.
uint8_t TTagsToKeepList::TagType(int n) const {
    return n >= 0 && n < Count() ? Entry(n).tag_type : uint8_t(unique_tag);
}

void TTagsToKeepList::SetTagType(int n, TTag_OnOffUnique type) {
    if (n >= 0 && n < Count())
        Entry(n).tag_type = type;
}

// The added data is not compared, so two tags that differ only in isTagForTagStringOnlyDisplay
// count as equal.
int TTagsToKeepList::IndexOf(const TStoredTagRec& ATag) const {
    for (int i = 0; i < Count(); ++i) {
        const TStoredTagRec& d = Entry(i);
        if (d.tag_type == ATag.tag_type && d.partner == ATag.partner && d.isMediaTag == ATag.isMediaTag &&
            d.tag == ATag.tag && d.description == ATag.description &&
            d.background_colour == ATag.background_colour && d.foreground_colour == ATag.foreground_colour)
            return i;
    }
    return -1;
}

// Pairs each tag with the first one that has the same reduced text and the opposite kind. For
// "<b>", "<i>", "</b>" the entries 0 and 2 become on_tag and off_tag with partners 2 and 0, while
// "<i>" finds no match and stays unique_tag.
void TTagsToKeepList::CheckTagPartners() {
    const int n = Count();
    std::vector<UnicodeString> reduced(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        reduced[size_t(i)] = ReducedForPairing(Entry(i).tag);
    auto type_of = [](const TStoredTagRec& d) {
        return d.tag.find(u'/') != UnicodeString::npos ? uint8_t(off_tag) : uint8_t(on_tag);
    };
    for (int i = 0; i < n; ++i) {
        TStoredTagRec& a = Entry(i);
        for (int j = 0; j < n; ++j) {
            if (j == i || reduced[size_t(j)] != reduced[size_t(i)])
                continue;
            TStoredTagRec& b = Entry(j);
            // The types are set before the kinds are compared, so two copies of "<b>" both become
            // on_tag even if no "</b>" exists.
            a.tag_type = type_of(a);
            b.tag_type = type_of(b);
            if (a.tag_type == b.tag_type)
                continue;
            // A partner once set is kept, so the link need not be mutual: with "<b>", "<b>",
            // "</b>" both opening tags point to 2, but 2 points back to 0. It also preserves the
            // pairs of a file read earlier into the same list.
            if (a.partner < 0)
                a.partner = int16_t(j);
            if (b.partner < 0)
                b.partner = int16_t(i);
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// TTagsToDeleteList

TTagsToDeleteList::TTagsToDeleteList(uint32_t anLCID, uint16_t aCodepage)
    : TTagRecSwapList(anLCID, aCodepage) {
    CurrentTagType = KNTags();
}

void TTagsToDeleteList::AddTextItem(const UnicodeString& s) {
    if (s.find(u'/') == UnicodeString::npos) {
        ++bad_lines;
        return;
    }
    TStoredTagRec rec = ZeroTag();
    // Every entry of this list gets this one type and no partner, so no pairing pass follows the
    // reading. The colours stay zero from ZeroTag.
    rec.tag_type = on_middle_and_off_again_tag;
    rec.partner = -1;
    UnicodeString item = s, value;
    const int described = TakeQuotedOption(item, u" /description ", value);
    if (described < 0) {
        ++bad_lines;
        return;
    }
    if (described > 0)
        rec.description = value;
    // Trimmed after the description is cut out, since the cut can leave blanks at the end.
    rec.tag = Trim(item);
    Add(new TTagStringItem(rec, this));
}

UnicodeString TTagsToDeleteList::TempFilename() {
    return GeneralRuntime1Const::my_temp_path() + u"tags_to_exclude.dat";
}

// ---------------------------------------------------------------------------
// TTagsToTranslateList

TTagsToTranslateList::TTagsToTranslateList(uint32_t anLCID, uint16_t aCodepage)
    : TBaseSwapList(anLCID, aCodepage) {
    CurrentTagType = KNCharacterEntities();
}

// An item is the text to replace, a blank, then the replacement, split at the first blank: "&gt;
// >" gives the long_form "&gt;" and the short_form ">". The replacement is a single character, or
// a number that starts with "#" or "{".
void TTagsToTranslateList::AddTextItem(const UnicodeString& s) {
    TTranslateTagRec rec{};
    const size_t p = s.find(u' ');
    if (p == UnicodeString::npos) {
        if (s.size() == 1 || s[0] == u'#' || s[0] == u'{') {
            TryToFuss(s);
            return;
        }
        rec.short_form = s[0];
    } else if ((s[p + 1] == u'#' || s[p + 1] == u'{') && p + 2 < s.size()) {
        // Reached when at least one more character follows the "#" or "{". In "&num; #" nothing
        // follows, so the "#" is itself the replacement and the branch at the end takes it.
        UnicodeString number = s.substr(p + 1);
        const int32_t code = MyFormatValidNumberStr(number);
        // A code beyond one UTF-16 unit cannot be the one replacement character.
        if (code < 0 || code > 0xFFFF) {
            TryToFuss(s);
            return;
        }
        rec.long_form = s.substr(0, p);
        rec.short_form = char16_t(code);
    } else {
        rec.long_form = s.substr(0, p);
        rec.short_form = s[p + 1];
    }
    uint16_t type = 0;
    // The character's type flags are looked up for the list's locale; if the call fails, short_C1
    // keeps the zero from the initialisation above.
    if (GetStringTypeExNT2000(true, LCID, CT_CTYPE1, &rec.short_form, 1, &type))
        rec.short_C1 = type;
    Add(new TTranslateTagStringItem(rec, this));
}

// Does not look at fVersion: a translation entry has the same four bytes and string with or
// without a version in front.
bool TTagsToTranslateList::ReadAnItem(TStream& Stream, int index) {
    TTranslateTagRec& rec = static_cast<TTranslateTagStringItem*>(Items(index))->data;
    if (Stream.BytesLeft() < int64_t(sizeof(TTranslateTagFixedPart)))
        return false;
    Stream.ReadBuffer(static_cast<TTranslateTagFixedPart*>(&rec), sizeof(TTranslateTagFixedPart));
    return ReadCheckedString(Stream, rec.long_form);
}

bool TTagsToTranslateList::SavedAnItem(TStream& Stream, int index) {
    const TTranslateTagRec& rec = static_cast<TTranslateTagStringItem*>(Items(index))->data;
    Stream.WriteBuffer(static_cast<const TTranslateTagFixedPart*>(&rec), sizeof(TTranslateTagFixedPart));
    return WriteAString(Stream, rec.long_form);
}

// The name is fixed, so the tool that saves and the one that loads agree on it without passing it
// on, and each save replaces the one before.
UnicodeString TTagsToTranslateList::TempFilename() {
    return GeneralRuntime1Const::my_temp_path() + u"entity_tags.dat";
}

TTranslateTagRec TTagsToTranslateList::Translation(int n) const {
    return n >= 0 && n < Count() ? static_cast<TTranslateTagStringItem*>(Items(n))->data : TTranslateTagRec{};
}

int TTagsToTranslateList::IndexOf(const TTranslateTagRec& ATag) const {
    for (int i = 0; i < Count(); ++i) {
        const TTranslateTagRec& d = static_cast<TTranslateTagStringItem*>(Items(i))->data;
        if (d.short_form == ATag.short_form && d.short_C1 == ATag.short_C1 && d.long_form == ATag.long_form)
            return i;
    }
    return -1;
}

void TTagsToTranslateList::SetBase(int index) {
    fbasedata = Translation(index);
}

// Orders by the text to be replaced under the list's own locale, against the copy that SetBase
// took.
int32_t TTagsToTranslateList::CompareWithBase(int index) const {
    return CompareLCIDPchar(LCID, Translation(index).long_form.c_str(), fbasedata.long_form.c_str());
}

// ---------------------------------------------------------------------------
// TBaseInterToolList

TBaseInterToolList::~TBaseInterToolList() {
    // Needed here for the same reason as in TBaseSwapList: after this destructor the Notify that
    // frees the items is no longer reached.
    Clear();
}

void TBaseInterToolList::Notify(void* item, TListNotification action) {
    if (action == lnDeleted)
        delete static_cast<TInterToolListObj*>(item);
}

// Adds to what the list already holds; unlike LoadFromStream it does not clear it first. On a
// failure the entries read so far stay.
bool TBaseInterToolList::ReadFromTempfile() {
    const UnicodeString name = TempFilename();
    if (!DriveAndFileExist(name))
        return false;
    TFileStream stream(name, fmOpenRead | fmShareDenyNone);
    // ReadPreliminaries must consume exactly what SavedPreliminaries wrote, because the count is
    // read from the very next byte.
    if (!ReadPreliminaries(stream) || stream.BytesLeft() < 4)
        return false;
    int32_t count = 0;
    stream.ReadBuffer(&count, 4);
    // In this format the count is a plain number with no version behind it, so a negative one
    // marks a file that cannot be read.
    if (count < 0)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        const int index = Add(EntriesClass());
        if (!ReadAnItem(stream, index)) {
            Delete(index);
            return false;
        }
    }
    return true;
}

// Writes the preliminaries, the count and the items to memory in the order in which
// ReadFromTempfile takes them. The file is replaced after all of them have succeeded, so a failure
// leaves the old one in place.
bool TBaseInterToolList::SavedToTempfile() {
    TMemoryStream stream;
    if (!SavedPreliminaries(stream))
        return false;
    const int32_t count = Count();
    stream.WriteBuffer(&count, 4);
    for (int i = 0; i < count; ++i)
        if (!SavedAnItem(stream, i))
            return false;
    return SafeReplaceFile(
        TempFilename(), std::string_view(static_cast<const char*>(stream.Memory()), size_t(stream.Size())));
}

} // namespace kn

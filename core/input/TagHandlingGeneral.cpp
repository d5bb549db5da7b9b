/*
 * Finds tags, markers, sentence ends and selected parts in one chunk of text and records them in
 * the array of kinds that runs beside it. The load methods first turn stored tags, markers and
 * part rules into search patterns, in UTF-16 and in the code page's bytes, and the check methods
 * then run those patterns over the chunk. CharSize or an in_Unicode argument picks the one-byte or
 * two-byte form of each template. Blanking overwrites text and kinds in place, so positions stay
 * valid from pass to pass; ShrinkOutUnwanteds alone moves characters. At the end stand helpers for
 * playing media, reading times and defining spreadsheet number formats, which share no state with
 * the tag handler.
 */
#include "core/input/TagHandlingGeneral.h"

#include "genpack1/bare_assemb.h"
#include "genpack1/bare_assemb3.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/user_input_wildcard_parsing.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/vector_units.h"
#include "platform/win/char_classes.h"
#include "platform/win/codepages.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_colours.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "suite/sheetbridge.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kn {

namespace {

// Indexes into the paired members FirstArrayOfTags, ftag_starter_chars and ftag_ender_chars, and
// the choice between the two arrays of prepared tags.
constexpr int kKeep = 0, kExclude = 1;
// The number of the marker in slot 0 of ArrayOfTextMarkers: slot m has number 14 + m, so number
// 15, the sentence marker, is slot 1.
constexpr int kFirstMarker = 14;
// A cut at the start of a line longer than this is not made; the line is then left as it is and
// the next one is tried.
constexpr int32_t kMostCutAtLineStart = 100;
// RemoveNumbers widens a number to both sides until it meets a kind with one of these bits.
constexpr uint16_t kWordBoundaryKinds = 0x8868; // marker, ignored, blank, control, space
// The code in a marker's wildcards that TextMarkers matches against a run of one or more digits 0
// to 9.
constexpr char16_t kNumberWildcard = 27;

// The units of a one-byte or two-byte text, read as UTF-16 code units.
inline char16_t Unit(const char* text, int32_t i) {
    // The cast matters where char is signed: byte 0xE9 would otherwise widen to 0xFFE9 and match
    // neither a pattern unit nor a class.
    return static_cast<uint8_t>(text[i]);
}
inline char16_t Unit(const char16_t* text, int32_t i) {
    return text[i];
}

// The first occurrence of the pattern inside text[from, n); -1 when none.
int32_t Find(const char16_t* text, const UnicodeString& pattern, int32_t from, int32_t n) {
    // An empty pattern finds nothing, which lets callers search with tags that have no text. A
    // start at or past n is allowed as well, so loops may step beyond the end.
    if (pattern.empty() || from >= n)
        return -1;
    // The end n is a position, while the search takes a length, hence n - from; the pointer found
    // is turned back into a position from the start of the text.
    const char16_t* hit = FastStrPosW(text + from, pattern.c_str(), n - from);
    return hit ? int32_t(hit - text) : -1;
}
int32_t Find(const char* text, const std::string& pattern, int32_t from, int32_t n) {
    if (pattern.empty() || from >= n)
        return -1;
    const char* hit = FastStrPos(text + from, pattern.c_str(), n - from);
    return hit ? int32_t(hit - text) : -1;
}
// The two overloads give the templates one name for both widths; callers take a negative result as
// not found.
int32_t FindUnit(const char16_t* text, char16_t c, int32_t from, int32_t end) {
    return FindCodeUnit(text, c, from, end);
}
int32_t FindUnit(const char* text, char16_t c, int32_t from, int32_t end) {
    return FindCodeUnit(text, c, from, end);
}

// The search text in the width of the buffer: the code page form for one-byte text, the UTF-16
// form otherwise. Both are made by PrepareTextTag.
template <class C> const auto& Pattern(const TextTagRec& t) {
    if constexpr (sizeof(C) == 2)
        return t.compare_stringW;
    else
        return t.compare_stringA;
}
// The closing half of an exclude tag, from its "</" on; empty when the tag has none.
template <class C> const auto& PatternRest(const TextTagRec& t) {
    if constexpr (sizeof(C) == 2)
        return t.compare_string_restW;
    else
        return t.compare_string_restA;
}

// Overwrites [from, end) in the text and the kinds together. The two arrays must stay in step and
// the text must keep its length, because other passes hold positions in it.
template <class C> void Blank(C* text, uint16_t* kinds, int32_t from, int32_t end, uint16_t kind) {
    for (int32_t i = from; i < end; ++i) {
        text[i] = C(' ');
        kinds[i] = kind;
    }
}

// Kept apart from the question and exclamation marks because SentenceEnds refuses a full stop that
// has a digit right after it, a test the others do not get.
bool IsFullStop(char16_t c) {
    switch (c) {
    case 0x002E:
    case 0x0589:
    case 0x06D4:
    case 0x1362:
    case 0x1803:
    case 0x1809:
    case 0x3002:
    case 0xFE52:
    case 0xFF0E:
    case 0xFF61:
        return true;
    default:
        return false;
    }
}
bool IsQuestionOrExclamation(char16_t c) {
    switch (c) {
    case 0x003F:
    case 0x061F:
    case 0x1367:
    case 0x2047:
    case 0x2048:
    case 0x2049:
    case 0x203D:
    case 0x2E2E:
    case 0xFE56:
    case 0xFF1F:
    case 0x0021:
    case 0x203C:
    case 0xFE57:
    case 0xFF01:
        return true;
    default:
        return false;
    }
}

#if defined(__x86_64__)
// The bytes among the 32 from `text` that can open a tag or end a sentence.
__attribute__((target("avx2"))) inline uint32_t TagOrSentenceEndBitsOf32(const char* text) {
    // Bit k of the result stands for byte k. The function is built for AVX2 whatever the rest is
    // built for, so it may be reached only after Has256BitVectors() has said yes.
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text));
    const __m256i hit = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('<')),
                                                        _mm256_cmpeq_epi8(v, _mm256_set1_epi8('.'))),
                                        _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('?')),
                                                        _mm256_cmpeq_epi8(v, _mm256_set1_epi8('!'))));
    return static_cast<uint32_t>(_mm256_movemask_epi8(hit));
}

// The same of `blocks` blocks of 64 bytes from `text`, a word of bits each.
__attribute__((target("avx2"))) void TagOrSentenceEndBitsOf64s(const char* text, int32_t blocks,
                                                               uint64_t* bits) {
    // Bit k of word b stands for byte 64 * b + k. The upper half is widened to 64 bits before the
    // shift; a shift of a 32-bit value by 32 would be undefined.
    for (int32_t b = 0; b < blocks; ++b, text += 64)
        bits[b] = TagOrSentenceEndBitsOf32(text) | uint64_t{TagOrSentenceEndBitsOf32(text + 32)} << 32;
}

// The first of the four from i on, looked for 32 bytes at a time; -1, with
// i where fewer than 32 bytes are left, when there is none before.
__attribute__((target("avx2"))) int32_t TagOrSentenceEndBy32(const char* text, int32_t& i, int32_t n) {
    // The position is taken by reference, so that after a miss the caller goes on from the first
    // byte not yet looked at.
    for (; i + 32 <= n; i += 32)
        if (const uint32_t bits = TagOrSentenceEndBitsOf32(text + i); bits != 0)
            return i + __builtin_ctz(bits);
    return -1;
}
#endif

// The first unit in text[i, n) that can open a tag or end a sentence, or
// n. Every sentence end below U+0100 is ".", "?" or "!", so in a one-byte
// text only those and "<" are looked for, 16 or 32 bytes at a time; in a
// two-byte text a unit from U+0080 up is left to the caller's own test.
int32_t NextTagOrSentenceEnd(const char* text, int32_t i, int32_t n) {
#if defined(__x86_64__)
    // On a miss i has moved past the blocks of 32, and the loops below finish the rest.
    if (n - i >= 32 && Has256BitVectors())
        if (const int32_t at = TagOrSentenceEndBy32(text, i, n); at >= 0)
            return at;
#endif
#if defined(__SSE2__)
    const __m128i tag = _mm_set1_epi8('<'), stop = _mm_set1_epi8('.'), question = _mm_set1_epi8('?'),
                  exclamation = _mm_set1_epi8('!');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, tag), _mm_cmpeq_epi8(v, stop)),
                         _mm_or_si128(_mm_cmpeq_epi8(v, question), _mm_cmpeq_epi8(v, exclamation)));
        if (const int mask = _mm_movemask_epi8(hit); mask != 0)
            return i + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    // The last bytes, fewer than a whole block, or the whole text where the vector code is not
    // built in.
    for (; i < n; ++i) {
        const auto c = static_cast<uint8_t>(text[i]);
        if (c == '<' || c == '.' || c == '?' || c == '!')
            return i;
    }
    return n;
}
int32_t NextTagOrSentenceEnd(const char16_t* text, int32_t i, int32_t n) {
#if defined(__SSE2__)
    // The last constant masks the low 7 bits. Units above them must stop the search too, since
    // full stops, question marks and exclamation marks exist outside ASCII.
    const __m128i tag = _mm_set1_epi16('<'), stop = _mm_set1_epi16('.'), question = _mm_set1_epi16('?'),
                  exclamation = _mm_set1_epi16('!'), ascii = _mm_set1_epi16(0x7F);
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, tag), _mm_cmpeq_epi16(v, stop)),
                         _mm_or_si128(_mm_cmpeq_epi16(v, question), _mm_cmpeq_epi16(v, exclamation)));
        // A unit is ASCII when nothing of it is left past its low 7 bits.
        const __m128i within_ascii = _mm_cmpeq_epi16(_mm_andnot_si128(ascii, v), _mm_setzero_si128());
        // The exclusive or with all ones turns "within ASCII" into "outside ASCII". The mask has
        // two bits for a unit, so the index is halved below: a hit in unit 3 sets bits 6 and 7,
        // and 6 / 2 gives 3.
        const int mask = _mm_movemask_epi8(_mm_or_si128(hit, _mm_xor_si128(within_ascii, _mm_set1_epi8(-1))));
        if (mask != 0)
            return i + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
    }
#endif
    for (; i < n; ++i) {
        const char16_t c = text[i];
        if (c == u'<' || c == u'.' || c == u'?' || c == u'!' || c >= 0x80)
            return i;
    }
    return n;
}

// The tag openings and sentence end candidates of a text, taken in order
// from positions that only grow: in a two-byte text each by its own search.
template <class C> class TTagsAndEnds {
public:
    // Holds no state between calls; the text must stay alive and n must not change while the
    // object is in use.
    TTagsAndEnds(const C* text, int32_t n) : fText(text), fN(n) {}
    // The first at or after i, or n.
    int32_t From(int32_t i) const { return NextTagOrSentenceEnd(fText, i, fN); }

private:
    const C* fText;
    int32_t fN;
};

// In a one-byte text candidates lie about a hundred bytes apart, and each
// found by a fresh search cost that search's start and its end's
// mispredicted branch: the bits of 2 KB from a position are found at once,
// without a branch, and the candidates are taken from them.
template <> class TTagsAndEnds<char> {
public:
    TTagsAndEnds(const char* text, int32_t n) : fText(text), fN(n) {}
    // The first at or after i, or n.
    int32_t From(int32_t i) {
#if defined(__x86_64__)
        // Loads a window of bits when i lies outside the present one, takes the first candidate at
        // or after i from it, and moves to the next window when there is none. The search below
        // takes over once fewer than 64 bytes are left.
        if (Has256BitVectors())
            for (;;) {
                // With fBlocks still 0 every position lies outside the window, so the first call
                // loads it before fBits is read.
                if (i < fStart || i >= fStart + 64 * fBlocks) {
                    if (i + 64 > fN)
                        break;
                    fStart = i;
                    // Only whole blocks of 64 bytes inside the text are loaded, so nothing past fN
                    // is read.
                    fBlocks = std::min<int32_t>(kBlocks, (fN - i) / 64);
                    TagOrSentenceEndBitsOf64s(fText + i, fBlocks, fBits);
                }
                int32_t block = (i - fStart) / 64;
                const int shift = (i - fStart) % 64;
                // Shifting right and back left clears the candidates before i in its own block.
                // With i = fStart + 70 that is block 1 and shift 6: bits 0 to 5 are cleared, and
                // bit 9, if it is the first left, gives fStart + 73. The later blocks are taken
                // whole.
                for (uint64_t ahead = fBits[block] >> shift << shift;; ahead = fBits[block]) {
                    if (ahead != 0)
                        return fStart + 64 * block + __builtin_ctzll(ahead);
                    if (++block == fBlocks)
                        break;
                }
                // The window holds nothing more; going on from its end makes the test above load
                // the next one.
                i = fStart + 64 * fBlocks;
            }
#endif
        return NextTagOrSentenceEnd(fText, i, fN);
    }

private:
    static constexpr int32_t kBlocks = 32;
    const char* fText;
    int32_t fN;
    // The bits of [fStart, fStart + 64 * fBlocks), a word for each 64 bytes.
    int32_t fStart = 0, fBlocks = 0;
    uint64_t fBits[kBlocks];
};

// Character classes of the text itself, so that what earlier passes wrote
// into the kinds does not hide a letter.
struct Classes {
    // Stays null for two-byte text, whose units are then classed by CharClass. One-byte text needs
    // the table of its code page, since a byte's class depends on the page.
    const uint16_t* table = nullptr; // one-byte text
    uint16_t Of(char16_t unit) const { return table ? table[unit & 0xFF] : CharClass(unit); }
};

std::string OneByte(uint16_t codepage, std::u16string_view s) {
    return UnicodeToCodePage(codepage, s);
}

// Keeps the set free of duplicates, however many tags share the same first or last character.
void AddOnce(UnicodeString& set, char16_t c) {
    if (set.find(c) == UnicodeString::npos)
        set += c;
}

} // namespace

// ---------------------------------------------------------------------------
// Set-up and lists

TTextTagHandler::TTextTagHandler(uint32_t anLCID, uint16_t aCodepage)
    : TTagsToKeepList(anLCID, aCodepage), FExcludeTagList(new TTagsToDeleteList(anLCID, aCodepage)) {
    // The exclude list starts with its delimiters "<" and ">", while the set for tags to keep
    // stays empty until PrepareTextTag adds to it; CheckBufferForTagFileMarkup returns at once for
    // an empty set.
    TTextsett_rec32 settings;
    GetTextSettings(settings);
    fUnwantedTags = settings.ignore_tags;
    ftag_starter_chars[kExclude] = u"<";
    ftag_ender_chars[kExclude] = u">";
}

// The exclude list is made by the constructor and owned through a raw pointer.
TTextTagHandler::~TTextTagHandler() {
    delete FExcludeTagList;
}

// True when no tag list and no choice of parts is in force, so that markers and unwanted tags are
// all the handler can still act on. No handler at all counts as plain too.
bool IsPlainTagHandler(TTextTagHandler* tags) {
    if (tags == nullptr)
        return true;
    return tags->Count() == 0 && tags->ArrayOfTagfileTags.empty() &&
           tags->ArrayOfTagFileExcludeTags.empty() && tags->ArrayOfTranslationTagfileTags.empty() &&
           tags->ExcludeTagList().Count() == 0 && !tags->HandlingOnlyPartsOfText;
}

// Takes over just the settings that a plain handler has. Tag lists and part rules are not carried
// across, so this suits a source for which IsPlainTagHandler holds.
void CopyPlainTagHandling(const TTextTagHandler& from, TTextTagHandler& to) {
    to.ArrayOfTextMarkers = from.ArrayOfTextMarkers;
    to.SetUnwantedTags(from.UnwantedTags());
    to.ANSI_Language_Known = from.ANSI_Language_Known;
}

// A caller's array set in ArrayOfTextMarkersFoundPtr takes the place of the handler's own. It is
// not owned here and must live as long as the pointer is set.
TTagsFoundArray& TTextTagHandler::MarkerCounts() {
    return ArrayOfTextMarkersFoundPtr ? *ArrayOfTextMarkersFoundPtr : fOwnMarkerCounts;
}

void TTextTagHandler::ClearArrayOfTagsPresent() {
    MarkerCounts().fill(0);
}

// The counts of cuts and keeps add up over all calls of OnlyPartsOfText and so need this reset
// before a new run; the marker counts are zeroed by each call of TextMarkers.
void TTextTagHandler::ClearBeforeMulti_fileProcessing() {
    fparts_of_text_counts = {};
}

// The fixed-size rule records are zeroed as raw memory, so they must stay trivially copyable. The
// texts beside them hold string objects, which must be assigned and not overwritten by bytes.
void TTextTagHandler::ClearTextSelectingWithin() {
    HandlingOnlyPartsOfText = false;
    std::memset(static_cast<void*>(ftext_select_within_contextsW.data()), 0,
                sizeof(ftext_select_within_contextsW));
    ftext_select_within_contextsA.fill({});
}

// Brings the handler up to date with the current settings. Markers and part rules are read again
// on every call, a tag list just when its modified flag is set: a wanted count below 1 empties it,
// any other count loads it.
void TTextTagHandler::ReloadModifiedTagLists(TTagsToTranslateList* AList) {
    if (const UnicodeString log = GetTheLogFilename(); !log.empty() && !RunLogKeptOn()) {
        SetLogFilename(log);
        global_keeping_log = GetLogging() && FileExists(log);
    }
    LoadCurrentTextMarkers();
    if (GetTagsExcludeModified()) {
        if (GetTagsExcludeWanted() < 1) {
            FExcludeTagList->Clear();
            ResetList(kExclude);
        } else {
            LoadExcludeTagListFromSwapFile();
        }
    }
    if (GetTagModified()) {
        if (GetTagsWanted() < 1) {
            Clear();
            ResetList(kKeep);
        } else {
            LoadFromSwapFile();
        }
        // Runs after the reload because PrepareTextTag has just written the patterns with the
        // tags' own first and last characters; without it a Tindral handler would look for these
        // and not for the marks.
        if (auto* tindral = dynamic_cast<TTindralTextTagHandler*>(this))
            tindral->ConvertToTag_on_in_sw_symbols();
    }
    // Translations need the caller's list to load into; without one they are left as they were,
    // even when modified.
    if (GetTagTranslateModified() && AList) {
        if (GetTagsTranslateWanted() < 1) {
            AList->Clear();
            ArrayOfTranslationTagfileTags.clear();
            fTranslationLongFormsA.clear();
            fTranslationShortFormsA.clear();
        } else {
            LoadTranslationTagsFromSwapFile(AList);
        }
    }
}

// Empties the records and the index list together, since FirstArrayOfTags holds positions in the
// records and would otherwise point past their end.
void TTextTagHandler::ResetList(int list) {
    FirstArrayOfTags[size_t(list)].clear();
    (list == kKeep ? ArrayOfTagfileTags : ArrayOfTagFileExcludeTags).clear();
    ftag_starter_chars[size_t(list)] = list == kKeep ? u"" : u"<";
    ftag_ender_chars[size_t(list)] = list == kKeep ? u"" : u">";
}

// Both flags are cleared first because PrepareTextTag only ever sets them: one left from the
// former list would stay on.
bool TTextTagHandler::LoadFromSwapFile() {
    HasSectionTags = false;
    HasMediaTags = false;
    ResetList(kKeep);
    // Without its hand-over file the handler works with empty arrays.
    if (!FileExists(TempFilename()))
        return false;
    const bool ok = LoadFromTempFile();
    // The records are sized to the whole list, so a tag's position is the same in both. That
    // position later becomes part of the kind written over the tag.
    ArrayOfTagfileTags.resize(size_t(Count()));
    for (int i = 0; i < Count(); ++i) {
        MyYieldProcess();
        PrepareTextTag(kKeep, i, Tag(i));
    }
    return ok;
}

// Does for the tags to exclude what LoadFromSwapFile does for those to keep; their stored tags
// come from the separate list object.
bool TTextTagHandler::LoadExcludeTagListFromSwapFile() {
    ResetList(kExclude);
    if (!FileExists(FExcludeTagList->TempFilename()))
        return false;
    const bool ok = FExcludeTagList->LoadFromTempFile();
    ArrayOfTagFileExcludeTags.resize(size_t(FExcludeTagList->Count()));
    for (int i = 0; i < FExcludeTagList->Count(); ++i) {
        MyYieldProcess();
        PrepareTextTag(kExclude, i, FExcludeTagList->Tag(i));
    }
    return ok;
}

// Fills three arrays that CheckBufferForTranslationTags reads with one index, so an entry must be
// added to all three or to none.
bool TTextTagHandler::LoadTranslationTagsFromSwapFile(TTagsToTranslateList* AList) {
    ArrayOfTranslationTagfileTags.clear();
    fTranslationLongFormsA.clear();
    fTranslationShortFormsA.clear();
    if (!AList)
        return false;
    const bool ok = AList->LoadFromTempFile();
    for (int i = 0; i < AList->Count(); ++i) {
        const TTranslateTagRec t = AList->Translation(i);
        ArrayOfTranslationTagfileTags.push_back(t);
        fTranslationLongFormsA.push_back(OneByte(Codepage, t.long_form));
        const std::string shortA = OneByte(Codepage, std::u16string_view(&t.short_form, 1));
        // A one-byte text has room for a single byte here, so the first is taken; a short form for
        // which the conversion gives nothing becomes a space.
        fTranslationShortFormsA.push_back(shortA.empty() ? ' ' : shortA[0]);
    }
    return ok;
}

// Splits a stored tag into what the searches need. An exclude tag "<note>*</note>" loses its "*",
// then gives the rest "</note>" and the search text "<note>". Wildcards come out of
// TagWildcardConverted as codes below 32, and the search text ends before the first of them.
void TTextTagHandler::PrepareTextTag(int list, int index, const TStoredTagRec& stored) {
    TextTagRec& t = (list == kKeep ? ArrayOfTagfileTags : ArrayOfTagFileExcludeTags)[size_t(index)];
    t = TextTagRec{};
    t.FromSwapFile = stored;
    t.copy_of_tag = stored.tag;
    // The empty record keeps its slot, so that the later tags keep their numbers, but it is never
    // entered in FirstArrayOfTags and so never searched for.
    if (t.copy_of_tag.empty())
        return;
    // Taken from the whole tag, before an exclude tag is split and before wildcards are converted.
    t.switch_off_wchar = t.copy_of_tag.back();
    UnicodeString used = t.copy_of_tag;
    if (list == kExclude) {
        // The search starts at 1, so a match at the very front cannot leave the opening half
        // empty.
        const size_t star = used.find(u">*</", 1);
        if (star != UnicodeString::npos) {
            t.delete_all_middle = true;
            used.erase(star + 1, 1);
        } else if (used.find(u"></") != UnicodeString::npos) {
            t.delete_all_middle = true;
        }
        const size_t closing = used.find(u"</", 1);
        if (closing != UnicodeString::npos) {
            t.compare_string_restW = used.substr(closing);
            t.compare_string_restA = OneByte(Codepage, t.compare_string_restW);
            used.erase(closing);
        }
    }
    AddOnce(ftag_ender_chars[size_t(list)], t.switch_off_wchar);
    AddOnce(ftag_starter_chars[size_t(list)], t.copy_of_tag.front());
    if (list == kKeep) {
        // A section tag is known by its description alone, which must be exactly "section".
        t.is_section_tag = stored.description == u"section";
        HasMediaTags = HasMediaTags || stored.isMediaTag != 0;
        HasSectionTags = HasSectionTags || t.is_section_tag;
    }
    const UnicodeString converted = TagWildcardConverted(used);
    t.copy_of_tag = TagWildcardConverted(t.copy_of_tag);
    t.compare_stringW = converted;
    // The final character is not looked at: it is the closing one that switch_off_wchar stands
    // for.
    for (size_t k = 0; k + 1 < converted.size(); ++k) {
        if (converted[k] >= 32)
            continue;
        t.compare_stringW = converted.substr(0, k);
        // "<p*>": a run wildcard just before the final character only cuts the tag.
        if (!(converted[k] == kAsteriskCode && k + 2 == converted.size())) {
            t.has_tag_wildcards = true;
            // The wildcards run from the first code up to but without the final character. For
            // "<a*b>" k is 2 and the size 5, so the search text is "<a" and the section holds two
            // units, the code and "b".
            t.wildcard_widestring_section = converted.substr(k, converted.size() - 1 - k);
        }
        break;
    }
    t.tag_comparison_length = int32_t(t.compare_stringW.size());
    t.compare_stringA = OneByte(Codepage, t.compare_stringW);
    // Entered last and in list order. TagFileMarkup goes through the tags in this order, so where
    // two tags match the same place the later one's kind stands.
    FirstArrayOfTags[size_t(list)].push_back(index);
}

// Reads the part rules and the text markers from the settings and makes both widths of their
// texts. The code page must be the one of the texts to come, as the one-byte forms are made with
// it here.
void TTextTagHandler::LoadCurrentTextMarkers() {
    ClearTextSelectingWithin();
    TTextsett_rec32 settings;
    GetTextSettings(settings);
    fUnwantedTags = settings.ignore_tags;
    HandlingOnlyPartsOfText = GetTextSelectingWithin();
    if (HandlingOnlyPartsOfText) {
        // Rules are numbered from 1 in the settings and stored from 0, here and in
        // MatchSelectRule.
        for (int16_t i = 1; i <= kSelectTextSlots; ++i) {
            TSelectTextFile_RecW& rule = ftext_select_within_contextsW[size_t(i - 1)];
            GetTextSelectWithinContext(i, rule);
            WithinRuleTexts& texts = ftext_select_within_contextsA[size_t(i - 1)];
            texts.seekStartW = FixedWideText(rule.seekStart);
            texts.seekEndW = FixedWideText(rule.seekEnd);
            texts.seekStartA = OneByte(Codepage, texts.seekStartW);
            texts.seekEndA = OneByte(Codepage, texts.seekEndW);
        }
    }
    for (size_t m = 0; m < ArrayOfTextMarkers.size(); ++m) {
        const TText_segment_rec& seg = settings.standard_markers[m];
        TextMarkerTagrec& mk = ArrayOfTextMarkers[m];
        mk = TextMarkerTagrec{};
        mk.auto_process = seg.auto_process != 0;
        const UnicodeString text = FixedWideText(seg.marker);
        if (text.empty())
            continue;
        mk.tag = TagWildcardConverted(text);
        // A marker spelled "auto" asks for automatic marking just as the flag does; TextMarkers
        // tests the flag first, so the word itself is not searched for.
        if (mk.tag == u"auto")
            mk.auto_process = true;
        // The wildcards reach from the first code below 32 to the last, with any plain characters
        // between them. For "<p ", code 27 and ">", first and last are both 3: the prefix has 3
        // units, the wildcards are the one code and the end is ">".
        size_t first = UnicodeString::npos, last = 0;
        for (size_t i = 0; i < mk.tag.size(); ++i)
            if (mk.tag[i] < 32) {
                first = std::min(first, i);
                last = i;
            }
        if (first == UnicodeString::npos) {
            mk.tag_comparison_length = int32_t(mk.tag.size());
        } else {
            // Counted from 1, so that 0 can mean a marker without wildcards.
            mk.tag_wildcard_pos = int32_t(first + 1);
            mk.tag_comparison_length = int32_t(first);
            mk.tag_wildcards = mk.tag.substr(first, last + 1 - first);
            mk.tag_end = mk.tag.substr(last + 1);
        }
        mk.tagA = OneByte(Codepage, mk.tag.substr(0, size_t(mk.tag_comparison_length)));
        mk.tag_endA = OneByte(Codepage, mk.tag_end);
    }
}

// ---------------------------------------------------------------------------
// Tag-file markup

int32_t TTextTagHandler::CheckBufferForTagFileMarkup(TTagHandleOperation operation,
                                                     bool Storing_Section_Positions, void* fStartOfText,
                                                     uint16_t* wchars, int32_t aTag_clearingLimit,
                                                     int32_t first_valid_character, int32_t n_characters) {
    // The one operation ttho_exclude uses the exclude tags; any other uses the tags to keep.
    const int list = operation == ttho_exclude ? kExclude : kKeep;
    if (global_keeping_log)
        AddToLogFile(u"tag starter : \"" + ftag_starter_chars[size_t(list)] + u"\"");
    if (ftag_starter_chars[size_t(list)].empty())
        return 0;
    if (CharSize == 2)
        return TagFileMarkup(list, Storing_Section_Positions, static_cast<char16_t*>(fStartOfText), wchars,
                             aTag_clearingLimit, first_valid_character, n_characters);
    return TagFileMarkup(list, Storing_Section_Positions, static_cast<char*>(fStartOfText), wchars,
                         aTag_clearingLimit, first_valid_character, n_characters);
}

// Exclude tags are blanked together with all that stands between their two halves. Kept tags leave
// the text as it is and have the tag's number written over their kinds; with storing on, section
// and media tags also enter BufsSectionStarts.
template <class C>
int32_t TTextTagHandler::TagFileMarkup(int list, bool storing, C* text, uint16_t* kinds, int32_t limit,
                                       int32_t first_valid, int32_t n) {
    const std::vector<TextTagRec>& tags = list == kKeep ? ArrayOfTagfileTags : ArrayOfTagFileExcludeTags;
    int32_t blanked = 0;
    bool stored_any = false;
    for (const int32_t index : FirstArrayOfTags[size_t(list)]) {
        const TextTagRec& t = tags[size_t(index)];
        // When section positions are being stored, the tags that are neither section nor media
        // tags are passed over.
        if (storing && list == kKeep && !t.is_section_tag && !t.FromSwapFile.isMediaTag)
            continue;
        MyYieldProcess();
        for (int32_t pos = 0;;) {
            const int32_t hit = Find(text, Pattern<C>(t), pos, n);
            if (hit < 0)
                break;
            if (list == kExclude) {
                // An exclude tag takes effect only where both halves are found. Without a closing
                // half nothing is blanked at this opening, and the search moves on by one
                // character.
                const int32_t closing = Find(text, PatternRest<C>(t), hit, n);
                if (closing < 0) {
                    pos = hit + 1;
                    continue;
                }
                const int32_t end = closing + int32_t(PatternRest<C>(t).size());
                Blank(text, kinds, hit, end, kKindIgnored);
                ++blanked;
                pos = end;
                continue;
            }
            // The closing character must come within limit characters, counted from the opening
            // one. Taking the smaller of n - hit and limit keeps the sum inside the text and from
            // overflowing with a very large limit.
            const int32_t last = FindUnit(text, t.switch_off_wchar, hit, hit + std::min(n - hit, limit));
            if (last >= 0) {
                const int32_t length = last + 1 - hit;
                // Called before the kinds are written over, so the handler still sees what earlier
                // passes put there.
                if (PreProcessTagFoundHandler)
                    PreProcessTagFoundHandler(kinds, text, text + hit, length, sizeof(C) == 2, &t);
                // The tag's position in ArrayOfTagfileTags can be read back from the kind by
                // taking away kKindKeptTagBase.
                std::fill(kinds + hit, kinds + last + 1, uint16_t(kKindKeptTagBase + index));
                if (storing && BufsSectionStarts && (t.is_section_tag || t.FromSwapFile.isMediaTag)) {
                    TSectionTagRec rec;
                    rec.w = Above32PointerToWide(text + hit, length);
                    rec.start_byte_position = FileBytePos + hit + first_valid;
                    if (global_keeping_log)
                        AddToLogFile(rec.w + u" at " + IntToStr(rec.start_byte_position));
                    BufsSectionStarts->Add(new TSectionStartHolder(rec));
                    stored_any = true;
                }
            }
            pos = hit + std::max<int32_t>(1, t.tag_comparison_length);
        }
    }
    if (global_keeping_log)
        AddToLogFile(IntToStr(blanked) + u" blanked");
    // The outer loop goes tag by tag, so the starts were added in the order of the tags; the sort
    // puts the list in one order across all of them.
    if (stored_any)
        BufsSectionStarts->Sort([](void* a, void* b) {
            return SortSectionTags(static_cast<TSectionStartHolder*>(a),
                                   static_cast<TSectionStartHolder*>(b));
        });
    return 0;
}

// ---------------------------------------------------------------------------
// Translations

int32_t TTextTagHandler::CheckBufferForTranslationTags(void* fStartOfText, uint16_t* p,
                                                       int32_t n_characters) {
    // A long form shrinks to its short form without moving the text: one of 8 units becomes the
    // short form in the first place and 7 ignored spaces. The translations run one after the
    // other, so a later one sees the text as the earlier ones left it. An empty long form matches
    // nothing.
    int32_t replaced = 0;
    for (size_t k = 0; k < ArrayOfTranslationTagfileTags.size(); ++k) {
        const TTranslateTagRec& t = ArrayOfTranslationTagfileTags[k];
        auto replace_all = [&](auto* text, const auto& pattern, auto short_form) {
            const int32_t len = int32_t(pattern.size());
            for (int32_t hit = Find(text, pattern, 0, n_characters); hit >= 0;
                 hit = Find(text, pattern, hit + 1, n_characters)) {
                text[hit] = short_form;
                p[hit] = t.short_C1;
                Blank(text, p, hit + 1, hit + len, kKindIgnored);
                ++replaced;
            }
        };
        if (CharSize == 2)
            replace_all(static_cast<char16_t*>(fStartOfText), t.long_form, t.short_form);
        else
            replace_all(static_cast<char*>(fStartOfText), fTranslationLongFormsA[k],
                        fTranslationShortFormsA[k]);
    }
    return replaced;
}

// ---------------------------------------------------------------------------
// Text markers and sentence ends

bool TTextTagHandler::CheckBufferForTextMarkerTags(void* fStartOfText, uint16_t* p, int32_t n_characters,
                                                   int32_t tag_clearing_max) {
    if (CharSize == 2)
        return TextMarkers(static_cast<char16_t*>(fStartOfText), p, n_characters, tag_clearing_max);
    return TextMarkers(static_cast<char*>(fStartOfText), p, n_characters, tag_clearing_max);
}

// Marks the text markers slot by slot and counts them for this call alone. True tells the caller
// that the sentence-end pass ran and met no "<"; false means either that it did not run or that it
// met one.
template <class C>
bool TTextTagHandler::TextMarkers(C* text, uint16_t* kinds, int32_t n, int32_t tag_clearing_max) {
    TTagsFoundArray& counts = MarkerCounts();
    counts.fill(0);
    bool looked_for_openings = false, tag_opening_seen = false;
    for (size_t m = 0; m < ArrayOfTextMarkers.size(); ++m) {
        const TextMarkerTagrec& mk = ArrayOfTextMarkers[m];
        const int marker = kFirstMarker + int(m);
        if (mk.auto_process) {
            // The sentence marker is the one slot with an automatic method; other automatic slots
            // are skipped and keep the count 0.
            if (marker == 15) {
                counts[m] = SentenceEnds(text, kinds, n, tag_clearing_max, tag_opening_seen);
                looked_for_openings = true;
            }
            continue;
        }
        if (mk.tag_comparison_length <= 0)
            continue;
        if (global_keeping_log)
            AddToLogFile((sizeof(C) == 2 ? u"Unicode: " : u"") + mk.tag);
        const UnicodeString prefixW = mk.tag.substr(0, size_t(mk.tag_comparison_length));
        MyYieldProcess();
        for (int32_t pos = 0;;) {
            int32_t hit = -1;
            if constexpr (sizeof(C) == 2)
                hit = Find(text, prefixW, pos, n);
            else
                hit = Find(text, mk.tagA, pos, n);
            if (hit < 0)
                break;
            int32_t end = hit + mk.tag_comparison_length; // one past the span
            // With prefix "<p ", code 27 and end ">", the text "<p 12>" matches at 0: at goes from
            // 3 over the digits to 5, the end is found at 5, and the span is [0, 6).
            if (mk.tag_wildcard_pos > 0) {
                int32_t at = end;
                bool passed = true;
                for (const char16_t code : mk.tag_wildcards) {
                    // A number must have at least one digit and takes all that follow. Codes of 32
                    // and up must match as they stand; other codes use up no text here, and the
                    // search for the marker's end passes over what they stand for.
                    if (code == kNumberWildcard) {
                        if (at >= n || Unit(text, at) < u'0' || Unit(text, at) > u'9') {
                            passed = false;
                            break;
                        }
                        while (at < n && Unit(text, at) >= u'0' && Unit(text, at) <= u'9')
                            ++at;
                    } else if (code >= 32) {
                        if (at >= n || Unit(text, at) != code) {
                            passed = false;
                            break;
                        }
                        ++at;
                    }
                }
                int32_t tail = -1;
                if (passed) {
                    if constexpr (sizeof(C) == 2)
                        tail = mk.tag_end.empty() ? at : Find(text, mk.tag_end, at, n);
                    else
                        tail = mk.tag_endA.empty() ? at : Find(text, mk.tag_endA, at, n);
                }
                if (!passed || tail < 0)
                    break;
                end = std::min(n, tail + 1);
            }
            ++counts[m];
            // Only the first unit carries the marker's number; the others get the bare marker
            // kind, so that one marker is not taken for several.
            kinds[hit] = uint16_t(kKindMarker + marker);
            std::fill(kinds + hit + 1, kinds + end, kKindMarker);
            pos = end;
        }
    }
    return looked_for_openings && !tag_opening_seen;
}

// The same search as the automatic sentence marker in TextMarkers, for a caller that names the
// width itself. The count is returned, and whether a "<" was seen is dropped.
int32_t TTextTagHandler::AutoMarkSentenceEnds(void* fStartOfText, uint16_t* p, int32_t n_characters,
                                              int32_t tag_clearing_max, bool in_Unicode) {
    bool tag_opening_seen = false;
    if (in_Unicode)
        return SentenceEnds(static_cast<const char16_t*>(fStartOfText), p, n_characters, tag_clearing_max,
                            tag_opening_seen);
    return SentenceEnds(static_cast<const char*>(fStartOfText), p, n_characters, tag_clearing_max,
                        tag_opening_seen);
}

namespace {
// Past the "<" at i: up to its ">" or tag_clearing_max characters. Tags are
// rare in most texts; kept out of line, the sentence-end loop keeps its
// registers.
template <class C>
[[gnu::noinline, gnu::cold]] int32_t PastTagOpening(const C* text, int32_t i, int32_t n,
                                                    int32_t tag_clearing_max, bool& opening_seen) {
    // For "<b>x" with i = 0, j stops at 2 and 3 is returned. Where the text ends before a ">", the
    // result is n + 1, so callers must test it against n before reading.
    opening_seen = true;
    int32_t j = i + 1;
    for (int32_t skipped = 0; j < n && Unit(text, j) != u'>' && skipped < tag_clearing_max; ++skipped)
        ++j;
    return j + 1;
}
} // namespace

template <class C>
int32_t TTextTagHandler::SentenceEnds(const C* text, uint16_t* kinds, int32_t n, int32_t tag_clearing_max,
                                      bool& tag_opening_seen) {
    // Every position is looked at but those past a "<", so a text where no
    // "<" is seen holds none.
    bool opening_seen = false;
    // One-byte units are classed by the code page's table. The text is classed directly and not
    // through kinds, which may already hold markers.
    Classes classes;
    if constexpr (sizeof(C) == 1)
        classes.table = CodePageClassTable(Codepage);
    auto past_tag = [&](int32_t i) { return PastTagOpening(text, i, n, tag_clearing_max, opening_seen); };
    int32_t count = 0;
    TTagsAndEnds<C> tags_and_ends(text, n);
    for (int32_t i = 0; (i = tags_and_ends.From(i)) < n;) {
        const char16_t c = Unit(text, i);
        // What stands inside a tag is skipped, so a full stop in an attribute is not taken for the
        // end of a sentence.
        if (c == u'<') {
            i = past_tag(i);
            continue;
        }
        // A full stop right before a digit, as in "3.5", is no candidate. In two-byte text the
        // search also stops at units from U+0080 up, and those that are no stop fall out here.
        const bool candidate = IsQuestionOrExclamation(c) ||
                               (IsFullStop(c) && !(i + 1 < n && (classes.Of(Unit(text, i + 1)) & C1_DIGIT)));
        if (!candidate) {
            ++i;
            continue;
        }
        // The next letter decides, with tags passed over on the way: in "end. <b>Next" it is the
        // N, so the stop counts, while in "e.g. this" both stops are followed by a small letter
        // and do not. Where no letter follows before the end of the text, the candidate counts.
        int32_t j = i + 1;
        while (j < n && !(classes.Of(Unit(text, j)) & C1_ALPHA))
            j = Unit(text, j) == u'<' ? past_tag(j) : j + 1;
        if (j < n && (classes.Of(Unit(text, j)) & C1_LOWER)) {
            ++i;
            continue;
        }
        kinds[i] = kKindSentenceEnd;
        ++count;
        // Going on from the letter found makes a run of stops count once: in "What?! Yes" the mark
        // at 4 is taken and the search resumes at 7.
        i = std::max(j, i + 1);
    }
    tag_opening_seen = opening_seen;
    return count;
}

// ---------------------------------------------------------------------------
// Ignore tags

namespace {
// Whether any of kinds[0, n) has a bit of `bits`.
bool AnyKindWith(const uint16_t* kinds, int32_t n, uint16_t bits) {
    // Gathers the bits of all kinds and tests them once at the end; a stop at the first hit would
    // put a branch in every step.
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(static_cast<short>(bits));
    __m128i seen = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8)
        seen = _mm_or_si128(
            seen, _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kinds + i)), wanted));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(seen, _mm_setzero_si128())) != 0xFFFF)
        return true;
#endif
    for (; i < n; ++i)
        if (kinds[i] & bits)
            return true;
    return false;
}

// Sets the 16-bit words at[0, count): tags are short, so blocks of eight
// are stored, the last one overlapping the one before.
template <class T> void FillUnits(T* at, int32_t count, T value) {
    static_assert(sizeof(T) == 2);
#if defined(__SSE2__)
    // The loop leaves the last block to the store after it, which ends exactly at count. For 10
    // units the blocks begin at 0 and 2, for 8 there is the one at 0. Below 8 that store would
    // begin before the array, hence the plain loop.
    if (count >= 8) {
        const __m128i v = _mm_set1_epi16(static_cast<short>(value));
        for (int32_t k = 0; k + 8 < count; k += 8)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at + k), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + count - 8), v);
        return;
    }
#endif
    for (int32_t k = 0; k < count; ++k)
        at[k] = value;
}

// Handles the tags between two delimiters in both styles. Marking keeps a tag's text and replaces
// its two delimiters by special characters; otherwise the whole tag becomes spaces. Both give the
// whole tag the ignored kind.
template <class C>
void IgnoreTags(bool marking, char16_t on, char16_t off, C* text, uint16_t* kinds, int32_t n, int32_t limit) {
    // From each opening unit, the first opening or closing unit within the
    // limit decides; a kind already ignored before it (a sentence end's
    // marker apart, when marking) stops the tag.
    // Kinds this pass ignores lie before the next opening unit, so when the
    // chunk held none to begin with, no tag needs its kinds looked at. A
    // chunk without an opening unit (plain text) is left at once: its kinds
    // are not read at all.
    int32_t i = FindCodeUnit(text, on, 0, n);
    if (i < 0)
        return;
    const bool any_ignored = AnyKindWith(kinds, n, kKindIgnored);
    for (; i >= 0; i = FindCodeUnit(text, on, i + 1, n)) {
        // The opening unit counts towards the limit, and the smaller of the two lengths keeps the
        // sum inside the chunk.
        const int32_t stop = i + std::min(n - i, limit);
        const int32_t j = FindEitherUnit(text, on, off, i + 1, stop);
        const int32_t checked = j < 0 ? stop : j + 1;
        bool stopped = false;
        for (int32_t k = i + 1; any_ignored && k < checked && !stopped; ++k)
            stopped = (kinds[k] & kKindIgnored) && !(marking && kinds[k] == kKindSentenceEnd);
        // A second opening unit before the closing one drops the first: in "<a <b>" the part "<a "
        // stays and "<b>" is ignored, as the outer search goes on right after the first opening.
        if (stopped || j < 0 || Unit(text, j) == on)
            continue;
        if (marking) {
            // The marks keep later searches for the real delimiters from finding this tag again,
            // and Above32PointerToWide turns them back for display.
            text[i] = C(kMarkedTagStart);
            text[j] = C(kMarkedTagEnd);
            std::fill(kinds + i, kinds + j + 1, kKindIgnored);
        } else if constexpr (sizeof(C) == 2) {
            FillUnits(text + i, j + 1 - i, C(' '));
            FillUnits(kinds + i, j + 1 - i, kKindIgnored);
        } else {
            Blank(text, kinds, i, j + 1, kKindIgnored);
        }
    }
}
} // namespace

// Keeps the tags readable in the text. A sentence end's kind inside a tag does not stop the
// marking, but it is written over with the rest.
void TTextTagHandler::MarkUnwantedTags(char16_t switch_on, char16_t switch_off, void* fStartOfText,
                                       uint16_t* p, int32_t n_characters, bool in_Unicode,
                                       int32_t aTag_clearingLimit) {
    if (in_Unicode)
        IgnoreTags(true, switch_on, switch_off, static_cast<char16_t*>(fStartOfText), p, n_characters,
                   aTag_clearingLimit);
    else
        IgnoreTags(true, switch_on, switch_off, static_cast<char*>(fStartOfText), p, n_characters,
                   aTag_clearingLimit);
}

// Removes the tags from view by spaces. Here a sentence end inside a tag gets no exception: if its
// kind has the ignored bit, the tag is left alone.
void TTextTagHandler::BlankUnwantedTags(char16_t switch_on, char16_t switch_off, void* fStartOfText,
                                        uint16_t* p, int32_t n_characters, bool in_Unicode,
                                        int32_t aTag_clearingLimit) {
    if (in_Unicode)
        IgnoreTags(false, switch_on, switch_off, static_cast<char16_t*>(fStartOfText), p, n_characters,
                   aTag_clearingLimit);
    else
        IgnoreTags(false, switch_on, switch_off, static_cast<char*>(fStartOfText), p, n_characters,
                   aTag_clearingLimit);
}

// ---------------------------------------------------------------------------
// Parts of a text

bool TTextTagHandler::HandleOnlyPartsOfText(void* fStartOfText, uint16_t* wchars, int32_t n_characters) {
    // The result tells whether anything in the chunk was blanked.
    if (CharSize == 2)
        return OnlyPartsOfText(static_cast<char16_t*>(fStartOfText), wchars, n_characters);
    return OnlyPartsOfText(static_cast<char*>(fStartOfText), wchars, n_characters);
}

namespace {
// Half open: the unit at end is not part of the range.
struct Range {
    int32_t from, end;
};

// The cut at the start of one line from `ls`: [ls, end), or end -1 to stop
// the whole search.
template <class C>
int32_t LineStartCut(const C* text, int32_t ls, int32_t n, int32_t how, const Classes& classes) {
    // A positive value cuts that many units; a cut that would pass the end of the text stops the
    // search.
    if (how > 0)
        return ls + how > n ? -1 : ls + how;
    // The cut ends one unit before the first letter: in "12 word" the letter is at 3 and the cut
    // is [0, 2), so the space before the word stays.
    if (how == -1) {
        for (int32_t j = ls + 1; j < n; ++j)
            if (classes.Of(Unit(text, j)) & C1_ALPHA)
                return j - 1;
        return -1;
    }
    // Any other value cuts up to the first tab of the line and leaves the tab: "07:15", a tab and
    // text give [0, 5). A line without a tab ends the search for all lines after it as well.
    for (int32_t j = ls + 1; j < n && Unit(text, j) != u'\n'; ++j)
        if (Unit(text, j) == u'\t')
            return j;
    return -1;
}
} // namespace

// Collects the ranges to cut and to keep first and blanks afterwards, so that every rule is
// matched against the text as it came in and not against what another rule has blanked.
template <class C> bool TTextTagHandler::OnlyPartsOfText(C* text, uint16_t* kinds, int32_t n) {
    Classes classes;
    if constexpr (sizeof(C) == 1)
        classes.table = CodePageClassTable(Codepage);
    std::vector<Range> cuts, keeps;
    if (const int32_t how = GetCutStartOfTextLine(); how != 0) {
        for (int32_t ls = 0; ls < n;) {
            const int32_t end = LineStartCut(text, ls, n, how, classes);
            if (end < 0)
                break;
            if (end - ls >= 1 && end - ls <= kMostCutAtLineStart)
                cuts.push_back({ls, end});
            // Looks for the line feed from the end of the cut, so a cut that ran past its own line
            // is not searched again.
            const int32_t lf = FindUnit(text, u'\n', std::max(ls, end), n);
            if (lf < 0)
                break;
            ls = lf + 1;
        }
    }
    bool any_cut_pair = false;
    // Rules work in pairs: an odd rule opens a part and the next one closes it. A pair with either
    // text missing is skipped.
    for (int i = 1; i < kSelectTextSlots; i += 2) {
        const TSelectTextFile_RecW& a = ftext_select_within_contextsW[size_t(i - 1)];
        const TSelectTextFile_RecW& b = ftext_select_within_contextsW[size_t(i)];
        if (a.length_of_seek <= 0 || b.length_of_seek <= 0)
            continue;
        const Ttext_select type = SelectWithinTypeFromNumber(int16_t(i));
        const bool keep = type == incluir_and || type == incluir_or;
        any_cut_pair = any_cut_pair || !keep;
        for (int32_t pos = 0; pos < n;) {
            const int32_t start = MatchSelectRule(i, text, kinds, pos, n);
            if (start < 0)
                break;
            // The closing rule is looked for after the opening text, so the two cannot match the
            // same place. The range ends where the closing match begins, and the closing text lies
            // outside it.
            const int32_t end = MatchSelectRule(i + 1, text, kinds, start + a.length_of_seek, n);
            if (end < 0)
                break;
            (keep ? keeps : cuts).push_back({start, end});
            // At least one unit further, so that the loop ends whatever the rules match.
            pos = std::max(end, start + 1);
        }
    }
    // Several pairs can add ranges to keep, each in its own order. The pass that blanks the gaps
    // goes through the text once and needs them by their start.
    std::sort(keeps.begin(), keeps.end(), [](const Range& x, const Range& y) { return x.from < y.from; });
    // With nothing found to keep and no pair that cuts, the whole chunk lies outside the wanted
    // parts. A cutting pair that found nothing must leave the text alone, which is why
    // any_cut_pair is tested.
    if (!any_cut_pair && cuts.empty() && keeps.empty())
        cuts.push_back({0, n});
    bool blanked = false;
    for (const Range& r : cuts) {
        Blank(text, kinds, r.from, r.end, kKindOutsideParts);
        blanked = blanked || r.end > r.from;
    }
    // From here on, from is the end of all that is kept so far. With [10, 20) and [15, 30) in 40
    // units, [0, 10) and [30, 40) are blanked and the overlap does no harm. What a cut has blanked
    // inside a kept range stays blank.
    int32_t from = 0;
    for (const Range& r : keeps) {
        if (r.from > from) {
            Blank(text, kinds, from, r.from, kKindOutsideParts);
            blanked = true;
        }
        from = std::max(from, r.end);
    }
    if (!keeps.empty() && from < n) {
        Blank(text, kinds, from, n, kKindOutsideParts);
        blanked = true;
    }
    fparts_of_text_counts.cut_count += int32_t(cuts.size());
    fparts_of_text_counts.keep_count += int32_t(keeps.size());
    return blanked;
}

// Returns where the rule's opening text begins, or -1. If the rule has an end text it must follow
// somewhere after the opening, but its position is not handed back.
template <class C>
int32_t TTextTagHandler::MatchSelectRule(int rule, const C* text, const uint16_t* kinds, int32_t from,
                                         int32_t n) const {
    const TSelectTextFile_RecW& r = ftext_select_within_contextsW[size_t(rule - 1)];
    const WithinRuleTexts& texts = ftext_select_within_contextsA[size_t(rule - 1)];
    // Starting end_hit at 0 lets a rule without an end text pass the test below.
    int32_t hit = -1, end_hit = 0;
    if constexpr (sizeof(C) == 2) {
        hit = Find(text, texts.seekStartW, from, n);
        if (hit >= 0 && !texts.seekEndW.empty())
            end_hit = Find(text, texts.seekEndW, hit + int32_t(texts.seekStartW.size()), n);
    } else {
        hit = Find(text, texts.seekStartA, from, n);
        if (hit >= 0 && !texts.seekEndA.empty())
            end_hit = Find(text, texts.seekEndA, hit + int32_t(texts.seekStartA.size()), n);
    }
    if (hit < 0 || end_hit < 0)
        return -1;
    if (!r.contains_wildcard)
        return hit;
    // The wildcards are tested against the kinds, starting right after the opening text.
    const int32_t at = hit + r.length_of_seek;
    if (!SelectWildcardsFitAt(r.seek_wilds, std::size(r.seek_wilds), kinds, at, n))
        return -1;
    return hit;
}

// ---------------------------------------------------------------------------
// Blanking by kinds

namespace {
// Gives f a pointer of the true character type, so that one generic lambda is written once and
// built for both widths.
template <class F> void ForText(void* text, bool wide, F&& f) {
    if (wide)
        f(static_cast<char16_t*>(text));
    else
        f(static_cast<char*>(text));
}
} // namespace

namespace {
// Blanks each position past the first and before the last whose kind has an
// unwanted bit (and is not ignored) between two kinds with a surrounding bit.
// Only the kinds are read, so the order of the writes does not matter: eight
// kinds are tested at once and only the positions found are written.
template <class C>
void BlankMidWord(C* text, const uint16_t* p, uint16_t unwanted, uint16_t surrounded, int32_t n) {
    // The first and the last position lack a neighbour on one side and are never blanked, so a
    // chunk of fewer than 3 characters stays as it is.
    int32_t i = 1;
#if defined(__SSE2__)
    const __m128i unwanted_bits = _mm_set1_epi16(static_cast<short>(unwanted));
    const __m128i surrounded_bits = _mm_set1_epi16(static_cast<short>(surrounded));
    const __m128i ignored_bit = _mm_set1_epi16(static_cast<short>(kKindIgnored));
    const __m128i zero = _mm_setzero_si128();
    // Lanes are -1 where a kind has none of the bits. A position is refused when it lacks the
    // unwanted bits or either neighbour lacks the surrounding ones.
    auto lacks = [&](int32_t at, __m128i bits) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        return _mm_cmpeq_epi16(_mm_and_si128(v, bits), zero);
    };
    // The positions of eight kinds at `at` to blank, as 16-bit lanes of -1.
    auto blanks = [&](int32_t at) {
        const __m128i refused =
            _mm_or_si128(_mm_or_si128(lacks(at, unwanted_bits), lacks(at - 1, surrounded_bits)),
                         lacks(at + 1, surrounded_bits));
        return _mm_andnot_si128(refused, lacks(at, ignored_bit));
    };
    // Sixteen at a time, the two halves' lanes packed into bytes; reads
    // p[i - 1] to p[i + 16].
    for (; i + 17 <= n; i += 16) {
        // Packing with saturation keeps -1 as -1, so the mask has one bit for each of the 16
        // positions.
        auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(blanks(i), blanks(i + 8))));
        for (; hits != 0; hits &= hits - 1)
            text[i + __builtin_ctz(hits)] = C(' ');
    }
    for (; i + 9 <= n; i += 8) { // reads p[i - 1] to p[i + 8]
        auto hits = static_cast<unsigned>(_mm_movemask_epi8(blanks(i)));
        // Without packing a lane gives two mask bits; 0x5555 keeps the lower of each pair, and
        // halving its number gives the position.
        for (hits &= 0x5555u; hits != 0; hits &= hits - 1)
            text[i + (__builtin_ctz(hits) >> 1)] = C(' ');
    }
#endif
    for (; i + 1 < n; ++i)
        if ((p[i] & unwanted) && !(p[i] & kKindIgnored) && (p[i - 1] & surrounded) && (p[i + 1] & surrounded))
            text[i] = C(' ');
}
} // namespace

// Only the text is written. The kinds still tell that a punctuation mark stood there, so a caller
// that needs them to say space must see to it itself.
void TTextTagHandler::BlankOutMidWordPunctuation(void* fStartOfText, const uint16_t* p, uint16_t unwanted,
                                                 uint16_t surrounded, int32_t n_characters, bool in_Unicode) {
    ForText(fStartOfText, in_Unicode,
            [&](auto* text) { BlankMidWord(text, p, unwanted, surrounded, n_characters); });
}

void TTextTagHandler::BlankOutUnwantedsTest(void* fStartOfText, const uint16_t* p, uint16_t unwanted,
                                            int32_t n_characters, bool in_Unicode) {
    // Any shared bit counts here, whereas BlankOutUnwanteds and ShrinkOutUnwanteds ask for a kind
    // equal to the given one.
    ForText(fStartOfText, in_Unicode, [&](auto* text) {
        for (int32_t i = 0; i < n_characters; ++i)
            if ((p[i] & unwanted) && !(p[i] & kKindIgnored))
                text[i] = ' ';
    });
}

void TTextTagHandler::BlankOutUnwanteds(int32_t hit_place, void* fStartOfText, const uint16_t* p,
                                        uint16_t unwanted, char16_t replacement, int32_t hit_characters,
                                        int32_t n_characters, bool in_Unicode) {
    // Clipped to the buffer, so a hit near either end may ask for more than there is.
    const int32_t from = std::max(0, hit_place), end = std::min(n_characters, hit_place + hit_characters);
    ForText(fStartOfText, in_Unicode, [&](auto* text) {
        using C = std::remove_pointer_t<decltype(text)>;
        for (int32_t i = from; i < end; ++i)
            if (p[i] == unwanted)
                text[i] = C(replacement);
    });
}

int32_t TTextTagHandler::ShrinkOutUnwanteds(void* fStartOfText, const uint16_t* p, uint16_t unwanted,
                                            int32_t n_characters, bool in_Unicode) {
    // Moves the characters to keep to the front: "a--b" with both hyphens unwanted becomes "ab"
    // and 2 is returned. The kinds are not moved, so they no longer match the text afterwards.
    int32_t w = 0;
    ForText(fStartOfText, in_Unicode, [&](auto* text) {
        for (int32_t i = 0; i < n_characters; ++i)
            if (p[i] != unwanted)
                text[w++] = text[i];
        // The terminator is written only where something was dropped; with nothing dropped it
        // would land one past the counted characters.
        if (w < n_characters)
            text[w] = 0;
    });
    return w;
}

// Clears the kinds of every whole word that holds a digit, as all three characters of "B12"; the
// text itself is not changed. A word is counted once however many digits it has, because its kinds
// are 0 by the time the loop reaches the next one.
int32_t TTextTagHandler::RemoveNumbers(uint16_t* p, int32_t n_characters) {
    int32_t handled = 0;
    for (int32_t i = 0; i < n_characters; ++i) {
        if (!(p[i] & C1_DIGIT) || (p[i] & kKindIgnored))
            continue;
        int32_t from = i, end = i + 1;
        while (from > 0 && !(p[from - 1] & kWordBoundaryKinds))
            --from;
        while (end < n_characters && !(p[end] & kWordBoundaryKinds))
            ++end;
        std::fill(p + from, p + end, uint16_t(0));
        ++handled;
    }
    return handled;
}

// ---------------------------------------------------------------------------
// Showing tags

UnicodeString TTextTagHandler::Above32PointerToWide(const void* p, int32_t length) const {
    UnicodeString s;
    s.reserve(size_t(std::max(0, length)));
    for (int32_t i = 0; i < length; ++i) {
        char16_t c =
            CharSize == 2 ? static_cast<const char16_t*>(p)[i] : Unit(static_cast<const char*>(p), i);
        // Tags marked by MarkUnwantedTags are shown with their angle brackets again, both in the
        // log and in the stored section starts.
        if (c == kMarkedTagStart)
            c = u'<';
        else if (c == kMarkedTagEnd)
            c = u'>';
        s += c;
    }
    return s;
}

// Gives the tag's text as a pointer with its length in v1, the background colour in v2 and the
// foreground in v3. The pointer leads into the handler's own strings, so it holds only until the
// next call. A number outside the list gives a null pointer and zeros.
TPointerAnd3Integersrec TTextTagHandler::TagToDisplay(int32_t array_number_0Based,
                                                      bool replace_tag_with_Description) {
    TPointerAnd3Integersrec r{0, 0, 0, nullptr};
    if (array_number_0Based < 0 || array_number_0Based >= Count())
        return r;
    const TStoredTagRec tag = Tag(array_number_0Based);
    r.v3 = tag.foreground_colour;
    r.v2 = tag.background_colour;
    if (replace_tag_with_Description && !tag.description.empty()) {
        fDisplayW = u"<" + tag.description + u">";
    } else {
        const UnicodeString words = Trim(tag.tag);
        const size_t blank = words.find(u' ');
        if (blank == UnicodeString::npos) {
            fDisplayW = tag.tag;
        } else {
            // Of a tag with several words the second is shown: "<w NN1 id>" gives "NN1". The
            // trimmed text ends in a character that is not a space, so a second word is there
            // whenever a space was found.
            const size_t second = words.find_first_not_of(u' ', blank);
            const size_t after = words.find(u' ', second);
            fDisplayW =
                words.substr(second, after == UnicodeString::npos ? UnicodeString::npos : after - second);
        }
    }
    if (CharSize == 2) {
        r.v1 = int32_t(fDisplayW.size());
        r.p = fDisplayW.data();
    } else {
        fDisplayA = OneByte(Codepage, fDisplayW);
        r.v1 = int32_t(fDisplayA.size());
        r.p = fDisplayA.data();
    }
    return r;
}

void TTextTagHandler::TagfileTagsAsStoredArray(std::vector<TStoredTagRec>& arr) const {
    arr.clear();
    for (int i = 0; i < Count(); ++i)
        arr.push_back(Tag(i));
}

// Makes the patterns fit a text in which MarkUnwantedTags has replaced the angle brackets by
// marks. The narrow pattern must be made again from the changed wide one, or one-byte texts would
// still be searched for "<".
void TTindralTextTagHandler::ConvertToTag_on_in_sw_symbols() {
    ftag_starter_chars[kKeep] = UnicodeString(1, kMarkedTagStart);
    ftag_ender_chars[kKeep] = UnicodeString(1, kMarkedTagEnd);
    for (TextTagRec& t : ArrayOfTagfileTags) {
        if (!t.compare_stringW.empty()) {
            t.compare_stringW[0] = kMarkedTagStart;
            if (t.compare_stringW.back() == u'>')
                t.compare_stringW.back() = kMarkedTagEnd;
            t.compare_stringA = OneByte(Codepage, t.compare_stringW);
        }
        t.switch_off_wchar = kMarkedTagEnd;
    }
}

// ===========================================================================
// Media, time and number-format helpers

namespace {

// Where PlayMediaFile plays from and to; end -1 for "to the media's end".
struct TPlayRange {
    // Positions are in the units of the player's own Length().
    std::int64_t start = 0;
    std::int64_t end = -1;
};

TPlayRange SetPlayRange(TMediaPlayer& player, std::int64_t duration, std::int64_t start) {
    const std::int64_t length = player.Length();
    TPlayRange range;
    if (start > 0) {
        // A start too near the end is moved back so that the whole duration
        // still plays.
        range.start = std::max<std::int64_t>(0, std::min(start, length - duration));
        player.SetStartPos(range.start);
    }
    player.SetPosition(range.start);
    // A duration of 0 sets no end position, and the media plays to its end.
    if (duration > 0) {
        range.end = std::min(length, range.start + duration);
        player.SetEndPos(range.end);
    }
    return range;
}

bool PlayOpenedMedia(TMediaPlayer& player, TMediaDisplay display_panel, std::int64_t duration,
                     std::int64_t start, bool show_video) {
    // The media must be open before its length is asked for and its positions are set, so this
    // comes before SetPlayRange.
    player.Open();
    player.SetDisplay(show_video || player.UsesWindow() ? display_panel : TMediaDisplay{0});
    const TPlayRange range = SetPlayRange(player, duration, start);
    // An error from opening or positioning is caught here, before playing is logged or started.
    if (player.Error() != 0)
        return false;
    if (global_keeping_log) {
        const std::int64_t end = range.end < 0 ? player.Length() : range.end;
        AddToLogFile(u"playing (time: start=" + IntToStr(range.start) + u" end=" + IntToStr(end) + u")");
    }
    player.Play();
    return player.Error() == 0;
}

// The colour of normal text of the current colour style: its background or
// its text colour.
TColor StyleColour(TMyCanvasColourTypes kind) {
    return GetWordHandling4Colour(GetCurrentTMSStyle(), wh_normal_text, kind);
}

constexpr int kNoLimitMask = 0x1FFFFFFF;

} // namespace

bool PlayMediaFile(const UnicodeString& file_name, TMediaPlayer& player, TMediaDisplay display_panel,
                   std::int64_t duration, std::int64_t start, bool show_video) {
    if (!FileExists(file_name)) {
        Kvane_error_dlgs_1::FailedToFind(file_name);
        return false;
    }
    bool played = false;
    // Whatever the player throws ends as a plain failure: the user sees one message and the caller
    // gets false. Closing first lets go of the media played before.
    try {
        player.Close();
        player.SetVisible(show_video);
        player.SetFileName(file_name);
        played = PlayOpenedMedia(player, display_panel, duration, start, show_video);
    } catch (...) {
        played = false;
    }
    if (!played)
        Kvane_error_dlgs_1::CantPlayMedia(file_name);
    return played;
}

// A minus sign is dropped like any other character, so a number read from the result is never
// negative.
UnicodeString KeepDigitsAndSeparators(const UnicodeString& text) {
    UnicodeString kept;
    for (const char16_t c : text) {
        if ((c >= u'0' && c <= u'9') || c == u',' || c == u'.')
            kept.push_back(c);
    }
    return kept;
}

// Comma and point are treated alike, so "2,5" and "2.5" both read as two and a half under any user
// setting.
UnicodeString WithUserDecimalSeparator(const UnicodeString& text) {
    UnicodeString result = text;
    for (char16_t& c : result) {
        if (c == u',' || c == u'.')
            c = FormatSettings.DecimalSeparator;
    }
    return result;
}

// "2,5 s" gives 2500. For a blank text the result is 0 and ok is not touched, so the caller must
// set it beforehand; for a text that is no number ok becomes false.
std::int64_t SecondsTextToMilliseconds(const UnicodeString& text, bool& ok) {
    if (Trim(text).empty())
        return 0;
    double value = 0;
    ok = TryStrToFloat(WithUserDecimalSeparator(KeepDigitsAndSeparators(text)), value, FormatSettings);
    // The time is read at single precision; a number beyond its range, or
    // one whose milliseconds no 64-bit integer holds, is no time at all.
    constexpr double kLimit = 9.2e18;
    // The range is tested before the conversion to float, which is undefined for a value too
    // large. The second test is written as "not less than", so that a NaN fails it too.
    if (ok &&
        (value > std::numeric_limits<float>::max() || !(std::fabs(double(float(value)) * 1000.0) < kLimit)))
        ok = false;
    if (!ok)
        return 0;
    return Round(double(float(value)) * 1000.0);
}

// A column colour that is not valid gives way to the current style's colour for normal text. Only
// the background's change is recorded in colour_from_style.
TExcelNumberFormatArgs ExcelNumberFormatArgsOf(const TGrid_head32& column) {
    TExcelNumberFormatArgs args;
    args.background = static_cast<TColor>(column.user_specified_background);
    if (!IsOKColour(args.background, false)) {
        args.background = StyleColour(tct_background);
        args.colour_from_style = true;
    }
    args.text_colour = static_cast<TColor>(column.special_text_colour);
    if (!IsOKColour(args.text_colour, false))
        args.text_colour = StyleColour(tct_text);
    const bool centred = column.alignment == centre_aligned || column.alignment == plotting_aligned ||
                         column.alignment == conc_aligned;
    args.style_code = centred ? 1 : 2;
    args.number_format = u"#,##0";
    // Two decimals give "#,##0.00"; with none the format has no decimal point.
    if (column.decimals > 0)
        args.number_format += u"." + UnicodeString(column.decimals, u'0');
    return args;
}

int DefineExcelNumberFormat(const TGrid_head32& column) {
    const TExcelNumberFormatArgs args = ExcelNumberFormatArgsOf(column);
    return sheetbridge::DefinedFormatNum0Based(0, args.number_format, args.style_code, args.colour_from_style,
                                               0, -1, kNoLimitMask, args.background, args.text_colour, 1);
}

// The same format that a column with two decimals, no centring and no valid colours of its own
// would get.
int DefineDefaultExcelNumberFormat() {
    return sheetbridge::DefinedFormatNum0Based(0, u"#,##0.00", 2, true, 0, -1, kNoLimitMask,
                                               StyleColour(tct_background), StyleColour(tct_text), 1);
}

} // namespace kn

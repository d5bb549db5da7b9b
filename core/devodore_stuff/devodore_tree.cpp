#include "core/devodore_stuff/devodore_tree.h"

#include "core/devodore_stuff/devodore_indexer.h"
#include "core/devodore_stuff/devodore_list.h"
#include "core/devodore_stuff/devodore_plugin.h"
#include "core/input/TagHandlingGeneral.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/korvaneholder.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/shell/work_derived.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/my_ruZadav.h"
#include "genpack3/work_KN_base_edits.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/win/char_classes.h"
#include "platform/win/codepages.h"
#include "platform/win/messages.h"
#include "sharedbuf/sharedbuf.h"
#include "suite/Maths_routines.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kn {

namespace {

constexpr std::uint16_t kMarkerBit = 0x8000;
constexpr std::uint16_t kNeutralFiller = 0x8800;
constexpr std::uint16_t kRemovedCharacter = 0x0800;
constexpr std::uint16_t kLowElevenBits = 0x07FF;
constexpr std::uint16_t kNoTag = 0xFFFF;
// A plain letter, a defined letter that is no digit, tag character,
// removed character or marker, has these of the kind's bits.
constexpr std::uint16_t kPlainLetterBits = kMarkerBit | kRemovedCharacter | C1_DEFINED | C1_ALPHA | C1_DIGIT;
constexpr std::uint16_t kPlainLetter = C1_DEFINED | C1_ALPHA;
// Text feature bits handed to the index with each word.
constexpr std::uint8_t kFollowedByPunctuation = 1;
constexpr std::uint8_t kEndsSentence = 2;
constexpr std::uint8_t kEndsParagraph = 4;

// The seed keys, in their order of insertion.
constexpr const char* kSeedKeys[kDevodoreSeedCount] = {
    "M_8z", "F_8z", "S_8z", "C_8z", "U_8z", "\xC0_8z", "}_8z", "P_8z", "\xE0_8z", "J_8z",
    "T_8z", "m_8z", "f_8z", "s_8z", "c_8z", "u_8z",    "p_8z", "j_8z", "t_8z"};
constexpr const char16_t* kSeedKeys16[kDevodoreSeedCount] = {
    u"M_8z", u"F_8z", u"S_8z", u"C_8z", u"U_8z", u"\u00C0_8z", u"}_8z", u"P_8z", u"\u00E0_8z", u"J_8z",
    u"T_8z", u"m_8z", u"f_8z", u"s_8z", u"c_8z", u"u_8z",      u"p_8z", u"j_8z", u"t_8z"};

template <class C> constexpr bool kWide = sizeof(C) == 2;

// Ordinal compare of zero-terminated texts, code units as unsigned.
template <class C> int32_t OrdinalCompare(const void* a, const void* b) {
    using U = std::conditional_t<kWide<C>, char16_t, unsigned char>;
    const U* x = static_cast<const U*>(a);
    const U* y = static_cast<const U*>(b);
    while (*x != 0 && *x == *y) {
        ++x;
        ++y;
    }
    return *x < *y ? -1 : (*x > *y ? 1 : 0);
}

int32_t CompareText(bool wide, const void* a, const void* b) {
    return wide ? OrdinalCompare<char16_t>(a, b) : OrdinalCompare<char>(a, b);
}

// A record's copy of an affix. Most words have none, so an empty affix
// shares the static empty text (which reads as empty in both text forms)
// rather than costing an allocation per word type.
void* AffixCopy(bool wide, const void* affix) {
    const bool empty =
        wide ? *static_cast<const char16_t*>(affix) == 0 : *static_cast<const char*>(affix) == 0;
    return empty ? const_cast<char16_t*>(nowt) : Global_NewFuncts[wide](affix);
}

bool IsStopRequested() {
    return global_panic_state >= panic_stop_asap;
}

// A word short enough to be held in its key: its text words, its length in
// bytes and their hash, which every way of making the key shares.
template <class Key>
inline __attribute__((always_inline)) void HoldInKey(Key& key, std::uint64_t t0, std::uint64_t t1,
                                                     std::size_t bytes) {
    key.text[0] = t0;
    key.text[1] = t1;
    key.bytes = bytes;
    key.held = true;
    std::uint64_t h = (t0 ^ 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
    h ^= (t1 + key.bytes) * 0x94D049BB133111EBull;
    key.hash = h ^ (h >> 31);
}

// The key of a word in the table of words already counted: a short word is
// held in the key itself, so that finding it reads no record.
template <class C, class Key> inline __attribute__((always_inline)) Key MakeWordKey(const C* w) {
    Key key;
    // The first 16 bytes are gathered as the word is measured, laid out as
    // they are in memory.
    constexpr std::size_t kHeldBytes = sizeof(key.text);
    constexpr std::size_t kHeldUnits = kHeldBytes / sizeof(C);
    constexpr unsigned kBits = 8 * sizeof(C);
    constexpr std::size_t kPerWord = 8 / sizeof(C);
    std::uint64_t t0 = 0;
    std::uint64_t t1 = 0;
    std::size_t n = 0;
    for (; w[n] != 0; ++n) {
        const auto unit = static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<C>>(w[n]));
        if (n < kPerWord)
            t0 |= unit << (kBits * n);
        else if (n < kHeldUnits)
            t1 |= unit << (kBits * (n - kPerWord));
    }
    key.bytes = n * sizeof(C);
    if (key.bytes < sizeof key.text) {
        HoldInKey(key, t0, t1, key.bytes);
    } else {
        const auto* bytes = reinterpret_cast<const unsigned char*>(w);
        std::uint64_t h = 0xCBF29CE484222325ull ^ key.bytes;
        for (std::size_t i = 0; i < key.bytes; ++i)
            h = (h ^ bytes[i]) * 0x100000001B3ull;
        key.hash = h ^ (h >> 29);
    }
    return key;
}

#if defined(__SSE2__)
// Zeros the bytes of a 16-byte load from n on: 16 - n bytes into this.
alignas(16) constexpr unsigned char kKeepBytes[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
#endif

// MakeWordKey for a word with at least 16 readable bytes from its start (up
// to the buffer's terminator): a short word is measured and gathered in one
// load instead of unit by unit. The key is the same.
template <class C, class Key>
inline __attribute__((always_inline)) Key MakeWordKeyAt(const C* w, const C* end) {
#if defined(__SSE2__)
    if (reinterpret_cast<const char*>(end) - reinterpret_cast<const char*>(w) >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w));
        const __m128i zero = _mm_setzero_si128();
        const auto zeros = static_cast<unsigned>(
            _mm_movemask_epi8(kWide<C> ? _mm_cmpeq_epi16(v, zero) : _mm_cmpeq_epi8(v, zero)));
        if (zeros != 0) {
            const unsigned n = static_cast<unsigned>(__builtin_ctz(zeros));
            const __m128i kept =
                _mm_and_si128(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeepBytes + 16 - n)));
            Key key;
            std::uint64_t t[2];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(t), kept);
            HoldInKey(key, t[0], t[1], n);
            return key;
        }
    }
#endif
    (void)end;
    return MakeWordKey<C, Key>(w);
}

// The key of a short word of units characters, made from the text before
// its terminator is written: the load then waits for no store. A zero met
// inside the word ends it, as the terminator would. False for a word too
// long to be held in the key, or with fewer than 16 readable bytes (to the
// buffer's terminator) from its start.
template <class C, class Key>
inline __attribute__((always_inline)) bool MakeShortWordKey(const C* w, std::int32_t units, const C* end,
                                                            Key& key) {
#if defined(__SSE2__)
    const auto bytes = static_cast<unsigned>(units) * static_cast<unsigned>(sizeof(C));
    if (bytes >= 16 || reinterpret_cast<const char*>(end) - reinterpret_cast<const char*>(w) < 16)
        return false;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w));
    const __m128i zero = _mm_setzero_si128();
    const auto zeros = static_cast<unsigned>(
        _mm_movemask_epi8(kWide<C> ? _mm_cmpeq_epi16(v, zero) : _mm_cmpeq_epi8(v, zero)));
    const unsigned n = static_cast<unsigned>(__builtin_ctz(zeros | (1u << bytes)));
    const __m128i kept =
        _mm_and_si128(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeepBytes + 16 - n)));
    std::uint64_t t[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t), kept);
    HoldInKey(key, t[0], t[1], n);
    return true;
#else
    (void)w;
    (void)units;
    (void)end;
    (void)key;
    return false;
#endif
}

// The first character from j on that is not a plain letter (a defined
// letter that is no digit, tag character, removed character or marker),
// or len: most of a word's characters are skipped eight at a time.
inline __attribute__((always_inline)) int32_t PastPlainLetters(const std::uint16_t* kinds, int32_t j,
                                                               int32_t len) {
#if defined(__SSE2__)
    const __m128i looked = _mm_set1_epi16(static_cast<short>(kPlainLetterBits));
    const __m128i plain = _mm_set1_epi16(static_cast<short>(kPlainLetter));
    for (; j + 8 <= len; j += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kinds + j));
        const auto same =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, looked), plain)));
        if (same != 0xFFFF)
            return j + static_cast<int32_t>(__builtin_ctz(~same)) / 2;
    }
#endif
    while (j < len && (kinds[j] & kPlainLetterBits) == kPlainLetter)
        ++j;
    return j;
}

// The plain letters and the plain gaps among 64 kinds: bit n of each for
// kinds[n]. A plain gap is a character no word starts or goes on with and
// that carries nothing the scan must note (no marker, removed or tag
// character, letter, digit or defined character of no class); a word of
// plain letters between such gaps is found from the bits alone.
struct TKindBits {
    std::uint64_t plain = 0;
    std::uint64_t gap = 0;
};
inline __attribute__((always_inline)) TKindBits KindBitsOf64(const std::uint16_t* kinds) {
    constexpr std::uint16_t kNotInGaps = kMarkerBit | kRemovedCharacter | C1_ALPHA | C1_DIGIT;
    TKindBits bits;
#if defined(__SSE2__)
    const __m128i looked = _mm_set1_epi16(static_cast<short>(kPlainLetterBits));
    const __m128i plain = _mm_set1_epi16(static_cast<short>(kPlainLetter));
    const __m128i not_in_gaps = _mm_set1_epi16(static_cast<short>(kNotInGaps));
    const __m128i defined_only = _mm_set1_epi16(static_cast<short>(C1_DEFINED));
    const __m128i zero = _mm_setzero_si128();
    const auto plain_of = [&](__m128i v) { return _mm_cmpeq_epi16(_mm_and_si128(v, looked), plain); };
    const auto gap_of = [&](__m128i v) {
        return _mm_andnot_si128(_mm_cmpeq_epi16(v, defined_only),
                                _mm_cmpeq_epi16(_mm_and_si128(v, not_in_gaps), zero));
    };
    for (unsigned q = 0; q < 64; q += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kinds + q));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kinds + q + 8));
        bits.plain |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(
                          _mm_movemask_epi8(_mm_packs_epi16(plain_of(a), plain_of(b)))))
                      << q;
        bits.gap |= static_cast<std::uint64_t>(
                        static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_packs_epi16(gap_of(a), gap_of(b)))))
                    << q;
    }
#else
    for (unsigned q = 0; q < 64; ++q) {
        const std::uint16_t k = kinds[q];
        bits.plain |= static_cast<std::uint64_t>((k & kPlainLetterBits) == kPlainLetter) << q;
        bits.gap |= static_cast<std::uint64_t>((k & kNotInGaps) == 0 && k != C1_DEFINED) << q;
    }
#endif
    return bits;
}

bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool IsAscii(const char* text) {
    return IsAscii(std::string_view(text));
}

std::u16string WideOf(uint32_t code_page, const char* s) {
    if (s == nullptr || *s == 0)
        return {};
    return CodePageToUnicode(code_page, std::string_view(s));
}

static_assert(std::is_same_v<KorvaneDevodoreChangeWordFunct, TDevodoreLemmatiseFunct>,
              "the plug-in's public entry type is the one the tree calls");

} // namespace

// ---------------------------------------------------------------------------
// TDevodoreParentTree

TDevodoreParentTree::TDevodoreParentTree(TDevodoreHolderPartner& AWLH, TKNEldestSister* AEldestSister,
                                         TCompare2FunctOfObject aCompare,
                                         const TOne_text_stats_rec& AnOverall_Stats)
    : TGeneral_Tree(aCompare), fOverall_Stats(AnOverall_Stats), EldestSister(AEldestSister), WLH(AWLH) {
    if (EldestSister == nullptr)
        throw std::logic_error("No eldest sister");
    fLCID = WLH.Holder().TextSettings_Language().lcid;
    fOverall_Stats.base.type_token100.n = 0;
}

TDevodoreParentTree::~TDevodoreParentTree() {
    if (canUserFilter)
        CloseLibraryFunction(Global_LibraryRecs[0]);
}

void TDevodoreParentTree::SetTreeInUnicode(bool value) {
    TGeneral_Tree::SetTreeInUnicode(value);
}

// ---------------------------------------------------------------------------
// TDevodoreTree

TDevodoreTree::TDevodoreTree(TDevodoreHolderPartner& AWLH, TKNEldestSister* AEldestSister,
                             const TOne_text_stats_rec& AnOverall_Stats,
                             std::vector<std::int64_t> AByte_divisions)
    : TDevodoreParentTree(AWLH, AEldestSister,
                          TCompare2FunctOfObject::Of<&TDevodoreTree::CompareDevodoreTreeItems>(this),
                          AnOverall_Stats) {
    TKorvaneholder& holder = WLH.Holder();
    tag_treatment = static_cast<TVoxtalTagTreatment>(holder.TextSettings().Devodore_tag_treatment);
    byte_divisions = std::move(AByte_divisions);
    if (byte_divisions.empty())
        byte_divisions.push_back(std::numeric_limits<std::int64_t>::max());
    devodore_case_sensitivity = static_cast<TCaseSensitivity>(WLH.DevodoreSettings().case_sensitivity);
    fLCID = holder.TextSettings_Language().lcid;

    // The user's plug-in is bound only with the switch on, and only as the
    // library loader's rules allow.
    Global_LibraryRecs[0] = Tlibrary_rec{};
    if (GetUseUserFilter(0)) {
        const char16_t* name = GetUserDLLFileName();
        if (name != nullptr && *name != 0)
            FindLibraryFunction(UnicodeString(name), u"" KORVANE_DEVODORE_PLUGIN_ENTRY,
                                Global_LibraryRecs[0]);
        canUserFilter = Global_LibraryRecs[0].FPointer != nullptr && Global_LibraryRecs[0].Hinst != 0;
        if (!canUserFilter) {
            if (Global_LibraryRecs[0].Hinst != 0)
                CloseLibraryFunction(Global_LibraryRecs[0]);
            Global_LibraryRecs[0] = Tlibrary_rec{};
        }
    }

    fcontinuous_stoplist_processing =
        holder.Using_Stoplist && GetStopListSettings(0).ContinuousStopListProcessing != 0;
    ftemp_stats.base.tokenlimit = WLH.DevodoreSettings().tokenlimit;
    fScratch.suffixo = const_cast<char16_t*>(nowt);
    SetTreeInUnicode(false);
    general_seedfunct();
}

TDevodoreTree::~TDevodoreTree() {
    FreeWordsOutOfTree();
    FreeAllNodes();
    fScratch = Devodore_tree_rec{};
}

void TDevodoreTree::SetTreeInUnicode(bool value) {
    TDevodoreParentTree::SetTreeInUnicode(value);
    if (EldestSister->TextFormat() != (value ? fc_UTF16 : fc_ANSI))
        EldestSister->SetUnicode(value);
    CheckedNewLenFunct = Global_CheckedNewLenFuncts[value];
    general_seedfunct = value ? TProcedureOfObject::Of<&TDevodoreTree::SeedUnicode>(this)
                              : TProcedureOfObject::Of<&TDevodoreTree::SeedAnsi>(this);
}

void TDevodoreTree::Seed_Tree() {
    general_seedfunct();
}

void TDevodoreTree::SeedAnsi() {
    SeedWith(false);
}

void TDevodoreTree::SeedUnicode() {
    SeedWith(true);
}

void TDevodoreTree::SeedWith(bool unicode) {
    for (int32_t i = 0; i < kDevodoreSeedCount; ++i) {
        Devodore_tree_rec* rec = NewRecord();
        const void* key =
            unicode ? static_cast<const void*>(kSeedKeys16[i]) : static_cast<const void*>(kSeedKeys[i]);
        rec->w = Global_NewFuncts[unicode](key);
        rec->prefixo_or_tag = Global_NewFuncts[unicode](key);
        rec->suffixo = Global_NewFuncts[unicode](key);
        rec->division_freqs.assign(byte_divisions.size(), 0);
        current.this_ = rec;
        if (!Add_One(current))
            FreeRecord(rec);
    }
    current.this_ = nullptr;
}

bool TDevodoreTree::IsASeed(void* item) {
    const auto* rec = static_cast<const Devodore_tree_rec*>(item);
    return rec != nullptr && rec->f == 0 && rec->n_files == 0;
}

int32_t TDevodoreTree::CompareDevodoreTreeItems(void* a, void* b) {
    const auto* x = static_cast<const Devodore_tree_rec*>(a);
    const auto* y = static_cast<const Devodore_tree_rec*>(b);
    const bool wide = TreeInUnicode();
    if (ATextHasTags) {
        const int32_t result = CompareText(wide, x->w, y->w);
        if (result == 0 && x->tag_number_1Based != 0 && y->tag_number_1Based != 0 &&
            x->tag_number_1Based != y->tag_number_1Based)
            return x->tag_number_1Based < y->tag_number_1Based ? -1 : 1;
        return result;
    }
    int32_t result = CompareText(wide, x->w, y->w);
    if (result == 0)
        result = CompareText(wide, x->prefixo_or_tag, y->prefixo_or_tag);
    if (result == 0)
        result = CompareText(wide, x->suffixo, y->suffixo);
    return result;
}

void* TBlockArena::Take(std::size_t n, std::size_t align) {
    std::size_t at = (fUsed + align - 1) & ~(align - 1);
    if (fBlocks.empty() || at + n > fSize) {
        const std::size_t size = std::max(fBlockBytes, (n + 7) & ~std::size_t{7});
        fBlocks.push_back(std::make_unique_for_overwrite<std::uint64_t[]>(size / 8));
        fBlockBytes = std::min(fBlockBytes * 2, fFirstBlockBytes * kGrowth);
        fSize = size;
        at = 0;
    }
    fUsed = at + n;
    return reinterpret_cast<char*>(fBlocks.back().get()) + at;
}

void* TBlockArena::Copy(const void* text, std::size_t n, std::size_t align) {
    void* copy = Take(n, align);
    std::memcpy(copy, text, n);
    return copy;
}

void TBlockArena::Clear() {
    std::vector<std::unique_ptr<std::uint64_t[]>>().swap(fBlocks);
    fUsed = 0;
    fSize = 0;
    fBlockBytes = fFirstBlockBytes;
}

void TDevodoreTree::KeepWordText(Devodore_tree_rec& rec, const void* word, bool wide) {
    const std::size_t unit = wide ? 2 : 1;
    const std::size_t units = wide ? std::char_traits<char16_t>::length(static_cast<const char16_t*>(word))
                                   : std::strlen(static_cast<const char*>(word));
    rec.w = fRecordParts.Copy(word, (units + 1) * unit, unit);
    rec.w_in_arena = true;
}

void TDevodoreTree::FreeRecord(Devodore_tree_rec* rec) {
    if (rec == nullptr)
        return;
    const TDeleteFunct del = Global_DeleteFuncts[TreeInUnicode()];
    // Empty affixes may share the static empty text; a word in the
    // arena goes with it.
    if (rec->w != nowt && !rec->w_in_arena)
        del(rec->w);
    if (rec->prefixo_or_tag != nowt)
        del(rec->prefixo_or_tag);
    if (rec->suffixo != nowt)
        del(rec->suffixo);
    const std::uint32_t number = rec->number;
    *rec = Devodore_tree_rec{};
    rec->number = number;
    rec->w = fFreeRecords;
    fFreeRecords = rec;
}

Devodore_tree_rec* TDevodoreTree::NewRecord() {
    if (Devodore_tree_rec* rec = fFreeRecords) {
        fFreeRecords = static_cast<Devodore_tree_rec*>(rec->w);
        rec->w = nullptr;
        return rec;
    }
    if (fSlabs.empty() || fSlabs.back().MadeCount() == RecordsInSlab(fSlabs.size() - 1))
        fSlabs.emplace_back(RecordsInSlab(fSlabs.size()));
    Devodore_tree_rec* rec = fSlabs.back().Made();
    rec->number = ++fRecordsMade;
    return rec;
}

void TDevodoreTree::Do_Deleting(anything_ptr& item) {
    ForgetCachedWords();
    if (item == nullptr)
        return;
    FreeRecord(static_cast<Devodore_tree_rec*>(item->this_));
    item->this_ = nullptr;
}

void TDevodoreTree::ConvertToUnicode() {
    if (already_converted_to_Unicode)
        return;
    temp_codepage = static_cast<int32_t>(LCIDToCodePage(fLCID));
    // A tree done counting has let its table go already, and its words kept
    // out of the tree stay out: turned where they lie, they cost no descent
    // and no node each.
    if (fCountingOver)
        TurnWordsOutOfTreeToUnicode();
    else
        ForgetCachedWords();
    TDevodoreParentTree::ConvertToUnicode();
}

void TDevodoreTree::ReplaceWithUnicode(anything_ptr& item) {
    if (auto* rec = item ? static_cast<Devodore_tree_rec*>(item->this_) : nullptr)
        TurnRecordToUnicode(*rec);
}

void TDevodoreTree::TurnWordsOutOfTreeToUnicode() {
    std::vector<Devodore_tree_rec*> words;
    AppendRecordsOutOfTree(words);
    for (Devodore_tree_rec* rec : words)
        TurnRecordToUnicode(*rec);
}

void TDevodoreTree::TurnRecordToUnicode(Devodore_tree_rec& rec) {
    const uint32_t cp = static_cast<uint32_t>(temp_codepage);
    for (void** field : {&rec.w, &rec.prefixo_or_tag, &rec.suffixo}) {
        if (*field == nowt)
            continue; // the shared empty text reads as empty in both forms
        const std::u16string wide = PrecomposedText(WideOf(cp, static_cast<const char*>(*field)));
        if (field == &rec.w && rec.w_in_arena) {
            // The word's UTF-16 text joins its 8-bit one in the arena, where
            // both stay until the tree is emptied.
            KeepWordText(rec, wide.c_str(), true);
            continue;
        }
        void* copy = CheckedNewLenPchar(wide.c_str(), static_cast<int32_t>(wide.size()));
        DeletePAnsichar(static_cast<char*>(*field));
        *field = copy;
    }
}

void TDevodoreTree::TurnToFormOf(TKNFileFormat NewFormat) {
    // The chunks of a text are one-byte or UTF-16; only UTF-16 switches the run.
    const bool unicode = NewFormat == fc_UTF16 || NewFormat == fc_UTF16_BigEndian;
    const TKNFileFormat form = unicode ? fc_UTF16 : fc_ANSI;
    TKNEldestSister* list = EldestSister;
    if (list->TextFormat() == form)
        return;
    if (list->TextFormat() == fc_Unknown)
        list->SetUnicode(unicode);
    else if (unicode)
        list->ConvertEntriesToUnicode();
    if (!unicode)
        return;
    if (TIndexHandler* index = WLH.IndexHandler())
        index->ConvertTokenTreeToUnicode();
    ConvertToUnicode();
    SetTreeInUnicode(true);
    if (list->TextFormat() == fc_UTF16)
        WLH.BaseHolder().Must_Use_Unicode = true;
}

inline __attribute__((always_inline)) std::int32_t TDevodoreTree::DivisionOf(std::int64_t byte_position) {
    if (byte_position >= fDivisionFrom && byte_position < fDivisionUpTo)
        return fDivisionFound;
    const std::int32_t found = CorrectDivision(byte_position, byte_divisions);
    // The positions that give the same answer: below the bound found (none
    // past the last), and not below any bound before it, which the search
    // passed over.
    const auto passed = found < 0 ? byte_divisions.end() : byte_divisions.begin() + found;
    fDivisionFrom = passed == byte_divisions.begin() ? std::numeric_limits<std::int64_t>::min()
                                                     : *std::max_element(byte_divisions.begin(), passed);
    fDivisionUpTo = found < 0 ? std::numeric_limits<std::int64_t>::max() : *passed;
    fDivisionFound = found;
    return found;
}

std::int32_t* TDevodoreTree::DivisionStorage() {
    return static_cast<std::int32_t*>(fDivisionParts.Take(byte_divisions.size() * 4, 4));
}

void TDevodoreTree::Do_Found_Match(anything_ptr& item) {
    FoundAgain(*static_cast<Devodore_tree_rec*>(item->this_));
}

inline __attribute__((always_inline)) void TDevodoreTree::FoundAgain(Devodore_tree_rec& rec) {
    ++rec.f;
    if (Clearables.division_num < rec.division_freqs.size())
        rec.division_freqs.Add(Clearables.division_num, 1, [this] { return DivisionStorage(); });
    if (rec.file_number < Clearables.file_number) {
        ++Clearables.this_files_entries;
        rec.file_number = Clearables.file_number;
        ++rec.n_files;
    } else if (Clearables.run_ws_atTokenStart < rec.run_w) {
        // Seen already in this window. The token that closed the previous
        // window was counted in that one, so a word last seen there is new
        // to this one.
        --Clearables.valid_type_token_ratio_types;
    }
    rec.run_w =
        fChunk.counts != nullptr ? fChunk.counts->full_token_count : WLH.DevodoreCounts().full_token_count;
}

void TDevodoreTree::AppendRecordsOutOfTree(std::vector<Devodore_tree_rec*>& records) const {
    records.reserve(records.size() + fOutOfTreeCount);
    for (const TRecordSlab& slab : fSlabs)
        for (std::size_t k = 0; k < slab.MadeCount(); ++k)
            if (slab[k].out_of_tree)
                records.push_back(&slab[k]);
}

void TDevodoreTree::FreeWordsOutOfTree() {
    if (fOutOfTreeCount == 0)
        return;
    std::vector<Devodore_tree_rec*> words;
    AppendRecordsOutOfTree(words);
    for (Devodore_tree_rec* rec : words)
        FreeRecord(rec);
    fOutOfTreeCount = 0;
}

void TDevodoreTree::PutWordsIntoTree() {
    fOutOfTreeAllowed = false;
    fCountingOver = false;
    if (fOutOfTreeCount == 0)
        return;
    std::vector<Devodore_tree_rec*> words;
    AppendRecordsOutOfTree(words);
    fOutOfTreeCount = 0;
    bool all_added = true;
    for (Devodore_tree_rec* rec : words) {
        rec->out_of_tree = false;
        current.this_ = rec;
        const bool added = Add_One(current);
        current.this_ = nullptr;
        if (!added) {
            // Cannot happen: the table found every word counted.
            FreeRecord(rec);
            all_added = false;
        }
    }
    if (!all_added)
        throw std::logic_error("a word kept out of the counting tree was in it");
}

void TDevodoreTree::Clear() {
    FreeWordsOutOfTree();
    ForgetCachedWords();
    TDevodoreParentTree::Clear();
    // The records are gone, and with them every use of their parts.
    fRecordParts.Clear();
    fDivisionParts.Clear();
}

void TDevodoreTree::ReleaseWordCache() {
    fCountingOver = fOutOfTreeCount != 0;
    TWordTable().swap(fCache);
    TableChanged();
    fCacheUsed = 0;
    fLongWords.Clear();
}

void TDevodoreTree::ForgetCachedWords() {
    // The table is what finds the words kept out of the tree.
    if (fOutOfTreeCount != 0)
        PutWordsIntoTree();
    if (fCacheUsed == 0)
        return;
    std::fill(fCache.begin(), fCache.end(), TCachedWord{});
    fCacheUsed = 0;
    fLongWords.Clear();
}

inline __attribute__((always_inline)) Devodore_tree_rec*
TDevodoreTree::CachedWord(const void* word, const TWordKey& key) const {
    if (fCacheSlots == nullptr)
        return nullptr;
    // A word held in its entry is never longer than 15 bytes, and a word
    // not held never shorter, so the texts are compared only alike; the
    // short words, most of them, are compared here, with no call to make.
    if (!key.held)
        return CachedLongWord(word, key);
    const auto hash = static_cast<std::uint32_t>(key.hash);
    for (std::size_t i = key.hash & fCacheMask;; i = (i + 1) & fCacheMask) {
        const TCachedWord& entry = fCacheSlots[i];
        if (entry.record == nullptr)
            return nullptr;
        if (entry.hash == hash && entry.text[0] == key.text[0] && entry.text[1] == key.text[1])
            return entry.record;
    }
}

Devodore_tree_rec* TDevodoreTree::CachedLongWord(const void* word, const TWordKey& key) const {
    const std::size_t unit = TreeInUnicode() ? 2 : 1;
    const auto hash = static_cast<std::uint32_t>(key.hash);
    for (std::size_t i = key.hash & fCacheMask;; i = (i + 1) & fCacheMask) {
        const TCachedWord& entry = fCacheSlots[i];
        if (entry.record == nullptr)
            return nullptr;
        if (entry.hash == hash && entry.text[1] == kLongWordMark &&
            std::memcmp(reinterpret_cast<const void*>(entry.text[0]), word, key.bytes + unit) == 0)
            return entry.record;
    }
}

void TDevodoreTree::CacheWord(Devodore_tree_rec* rec, const TWordKey& key) {
    if (rec->number == 0)
        return; // not a record of this tree's slabs: found through the tree
    if ((fCacheUsed + 1) * 4 > fCache.size() * 3) {
        // Grows with the types, never with the tokens. Filled up to three
        // quarters before it doubles: a word found again still takes about
        // two looks, and the table of each counting thread stays smaller.
        TWordTable old(std::max(fFirstTableEntries, fCache.size() * 2));
        old.swap(fCache);
        TableChanged();
        fCacheUsed = 0;
        const std::size_t mask = fCache.size() - 1;
        for (const TCachedWord& entry : old)
            if (entry.record != nullptr) {
                std::size_t i = entry.hash & mask;
                while (fCache[i].record != nullptr)
                    i = (i + 1) & mask;
                fCache[i] = entry;
                ++fCacheUsed;
            }
    }
    const std::size_t mask = fCache.size() - 1;
    std::size_t i = key.hash & mask;
    while (fCache[i].record != nullptr)
        i = (i + 1) & mask;
    fCache[i].hash = static_cast<std::uint32_t>(key.hash);
    fCache[i].record = rec;
    if (key.held) {
        fCache[i].text[0] = key.text[0];
        fCache[i].text[1] = key.text[1];
    } else {
        // The record's text is the word's, with its terminator.
        const std::size_t unit = TreeInUnicode() ? 2 : 1;
        fCache[i].text[0] = reinterpret_cast<std::uintptr_t>(fLongWords.Copy(rec->w, key.bytes + unit, 8));
        fCache[i].text[1] = kLongWordMark;
    }
    ++fCacheUsed;
}

void TDevodoreTree::CloseTypeTokenWindow() {
    const double x = Clearables.valid_type_token_ratio_types;
    AddToRunningStats(ftemp_stats.base.type_token100, x);
    if (OverallSteps != nullptr)
        OverallSteps->push_back({kTypeTokenStep, Clearables.valid_type_token_ratio_types});
    else
        AddToRunningStats(fOverall_Stats.base.type_token100, x);
    Clearables.token_counter = 0;
    Clearables.valid_type_token_ratio_types = 0;
    Clearables.run_ws_atTokenStart = WLH.DevodoreCounts().full_token_count;
}

// Inline: every word counted asks it.
inline __attribute__((always_inline)) void
TDevodoreTree::CloseTypeTokenWindowWhenFull(std::int32_t tokenlimit) {
    if (Clearables.token_counter == tokenlimit)
        CloseTypeTokenWindow();
}

void TDevodoreTree::RecordSegmentLength(std::int32_t count, std::int32_t kind) {
    if (count <= 0 || kind < 0 || kind > 4)
        return;
    AddToRunningStats(ftemp_stats.base.text_info[static_cast<size_t>(kind)], count);
    if (OverallSteps != nullptr)
        OverallSteps->push_back({static_cast<std::uint8_t>(kind), count});
    else
        AddToRunningStats(fOverall_Stats.base.text_info[static_cast<size_t>(kind)], count);
}

// Inline: asked for every word and marker found.
inline __attribute__((always_inline)) std::uint8_t TDevodoreTree::MarkerFeatures(std::uint16_t code) {
    switch (code) {
    case dm_sentence_end:
        return kEndsSentence;
    case dm_paragraph_end:
    case dm_heading_end:
    case dm_section_end:
        return kEndsParagraph;
    default:
        return 0;
    }
}

void TDevodoreTree::HandleMarker(std::uint16_t code) {
    auto& wd = Clearables.wd_contagems;
    const auto record = [&](int k) { RecordSegmentLength(wd[0] - wd[static_cast<size_t>(k)], k); };
    const auto absent = [&](std::uint16_t end_code) { return Arr_OfTextMarkersFound[end_code - 14] == 0; };
    int k = 0;
    switch (code) {
    case dm_sentence_start:
        k = 1;
        if (absent(dm_sentence_end) && !fHeadingOpen)
            record(1);
        if (absent(dm_sentence_end))
            MyYieldProcess();
        break;
    case dm_sentence_end:
        k = 1;
        if (!fHeadingOpen)
            record(1);
        MyYieldProcess();
        break;
    case dm_paragraph_start:
        k = 2;
        if (absent(dm_paragraph_end)) {
            record(2);
            MyYieldProcess();
        }
        break;
    case dm_paragraph_end:
        k = 2;
        record(2);
        break;
    case dm_heading_start:
        k = 3;
        fHeadingOpen = true;
        if (absent(dm_heading_end)) {
            record(3);
            MyYieldProcess();
        }
        break;
    case dm_heading_end:
        k = 3;
        fHeadingOpen = false;
        record(3);
        break;
    case dm_section_start:
        k = 4;
        if (absent(dm_section_end)) {
            record(4);
            MyYieldProcess();
        }
        break;
    case dm_section_end:
        k = 4;
        record(4);
        break;
    default:
        return;
    }
    wd[static_cast<size_t>(k)] = wd[0];
}

bool TDevodoreTree::Processed_Buffer(void* buf, const std::uint16_t* wchar_types,
                                     std::int32_t len_in_characters, std::int64_t start_of_buffer,
                                     bool is_Unicode, bool from_one_byte) {
    if (buf == nullptr || wchar_types == nullptr || len_in_characters <= 0)
        return true;
    // The table let go no longer finds the words kept out of the tree.
    if (fCountingOver)
        PutWordsIntoTree();
    // What the holder answers stays the same through a chunk: asked once,
    // not for every word.
    fChunk.counts = &WLH.DevodoreCounts();
    fChunk.settings = &WLH.DevodoreSettings();
    fChunk.index = WLH.IndexHandler();
    fChunk.numbers_included = WLH.HolderTextSettings().numbers_included != 0;
    fChunk.tags = WLH.Holder().TextTagHandler;
    struct TForget {
        TChunkFacts& facts;
        ~TForget() { facts = TChunkFacts{}; }
    } forget{fChunk};
    if (is_Unicode && !TreeInUnicode())
        SetTreeInUnicode(true);
    fChunk.unit_bytes = is_Unicode && !from_one_byte ? 2 : 1;
    if (is_Unicode) {
        ScanBuffer(static_cast<char16_t*>(buf), wchar_types, len_in_characters, start_of_buffer);
    } else if (!TreeInUnicode()) {
        ScanBuffer(static_cast<char*>(buf), wchar_types, len_in_characters, start_of_buffer);
    } else {
        // A one-byte chunk after the run went UTF-16: widened character for
        // character, so the kinds still line up.
        const std::u16string wide = CodePageToUnicode(
            CP_ACP, std::string_view(static_cast<const char*>(buf), static_cast<size_t>(len_in_characters)));
        if (wide.size() != static_cast<size_t>(len_in_characters))
            return true;
        fWidened.assign(wide);
        fWidened.push_back(0);
        ScanBuffer(fWidened.data(), wchar_types, len_in_characters, start_of_buffer);
    }
    return true;
}

template <class C>
void TDevodoreTree::ScanBuffer(C* buf, const std::uint16_t* kinds, std::int32_t len,
                               std::int64_t start_of_buffer) {
    // The words and markers are found a batch at a time, each word's key
    // made and its table entry asked for as it is found; then the batch's
    // entries are looked up and the records asked for, and last the batch is
    // counted in order. Each step is a short loop, and the memory of a whole
    // batch is on its way at once rather than word by word.
    constexpr std::size_t kBatch = 32;
    TScanEvent events[kBatch];
    TScanCuts cuts[kBatch];
    TWordKey keys[kBatch];
    Devodore_tree_rec* known[kBatch];
    int32_t i = 0;
    // Whether the words' keys are made (and their entries asked for) as
    // they are found; set for each batch.
    bool keyed = false;
    // The table of words as it stands through the finding of a batch, in
    // which no word is added.
    const TCachedWord* slots = nullptr;
    std::size_t slot_mask = 0;
    // The plain letters and gaps of the 64 kinds from bits_from, or none
    // yet (bits_from past every position).
    TKindBits bits;
    int32_t bits_from = std::numeric_limits<int32_t>::max();
    // The key of the word from start to its end j, and its table entry
    // asked for. A short word's key is made while its end is still
    // unwritten. Then the end is written and the scan goes on past it.
    const auto key_word = [&](std::size_t n, int32_t start, int32_t j) __attribute__((always_inline)) {
        const bool short_key =
            keyed && MakeShortWordKey<C, TWordKey>(buf + start, j - start, buf + len + 1, keys[n]);
        // The reader leaves a writable terminator after the last character.
        buf[j] = 0;
        i = j + 1;
        if (keyed) {
            if (!short_key)
                keys[n] = MakeWordKeyAt<C, TWordKey>(buf + start, buf + len + 1);
            if (slots != nullptr)
                __builtin_prefetch(&slots[keys[n].hash & slot_mask]);
        }
    };
    // A word of plain letters alone, between plain gaps, found from the
    // kinds' bits into event n; false, with i at the first character that
    // is no plain gap or at the last 64 characters, when the word or
    // marker from i must be found character by character.
    const auto plain_word = [&](std::size_t n) __attribute__((always_inline))->bool {
        // Worked on in locals: the scan's stores could reach anything, for
        // all the compiler knows, and would send the state back to memory
        // at each step.
        int32_t at = i;
        int32_t from = bits_from;
        TKindBits kind_bits = bits;
        const auto leave = [&](bool found) __attribute__((always_inline)) {
            i = at;
            bits_from = from;
            bits = kind_bits;
            return found;
        };
        for (;;) {
            if (at < from || at - from >= 64) {
                if (len - at < 64)
                    return leave(false);
                kind_bits = KindBitsOf64(kinds + at);
                from = at;
            }
            const auto off = static_cast<unsigned>(at - from);
            const std::uint64_t past_gaps = ~(kind_bits.gap >> off);
            if (past_gaps == 0 || static_cast<unsigned>(__builtin_ctzll(past_gaps)) >= 64 - off) {
                // Gaps to the end of the bits.
                at = from + 64;
                continue;
            }
            const auto first = off + static_cast<unsigned>(__builtin_ctzll(past_gaps));
            at = from + static_cast<int32_t>(first);
            if (((kind_bits.plain >> first) & 1) == 0)
                return leave(false);
            const std::uint64_t past_letters = ~(kind_bits.plain >> first);
            const unsigned end =
                past_letters == 0 ? 64 : first + static_cast<unsigned>(__builtin_ctzll(past_letters));
            if (end >= 64) {
                // The word may go on past the bits: they are taken again
                // from its start, unless it filled them all.
                if (first == 0)
                    return leave(false);
                from = std::numeric_limits<int32_t>::max();
                continue;
            }
            if (((kind_bits.gap >> end) & 1) == 0)
                return leave(false);
            const int32_t start = at;
            const int32_t j = from + static_cast<int32_t>(end);
            leave(true);
            TScanEvent& e = events[n];
            e.start = start;
            e.length = j - start;
            e.pending = 0;
            e.features = (kinds[j] & C1_PUNCT) != 0 ? kFollowedByPunctuation : 0;
            e.form = kScanWord;
            key_word(n, start, j);
            return true;
        }
    };
    // Finds the next word or marker into event n; false at the end of the
    // chunk. The counts run in locals: kept in the event, each character
    // would wait for the previous one's store.
    const auto scan_one = [&](std::size_t n) __attribute__((always_inline))->bool {
        while (i < len) {
            if (plain_word(n))
                return true;
            uint16_t pending = 0;
            uint16_t tag_number = 0;
            int32_t tag_chars = 0;
            bool has_digit = false;
            bool found = false;
            // 1. The next word start, or a marker.
            while (i < len) {
                const uint16_t k = kinds[i];
                if ((k & kMarkerBit) != 0) {
                    ++i;
                    if (k != kNeutralFiller) {
                        pending = k & kLowElevenBits;
                        break;
                    }
                    continue;
                }
                if ((k & kRemovedCharacter) != 0) {
                    if (k != kRemovedCharacter) {
                        tag_number = k & kLowElevenBits;
                        tag_chars = 1;
                        found = true;
                        break;
                    }
                } else if ((k & C1_DEFINED) != 0 && (k & C1_DIGIT) != 0) {
                    has_digit = true;
                    found = true;
                    break;
                } else if ((k & C1_DEFINED) != 0 && (k & C1_ALPHA) != 0) {
                    found = true;
                    break;
                }
                ++i;
            }
            if (!found && pending == 0)
                continue;
            TScanEvent& e = events[n];
            if (!found) {
                e.pending = pending;
                e.features = 0;
                e.form = 0;
                return true;
            }
            // 2. The word: absorbed up to the first character that ends it.
            const int32_t start = i;
            int32_t removed = 0;
            int32_t first_removed = -1;
            int32_t j = i + 1;
            for (; j < len; ++j) {
                j = PastPlainLetters(kinds, j, len);
                if (j >= len)
                    break;
                const uint16_t k = kinds[j];
                if ((k & kMarkerBit) != 0)
                    break;
                if (k == kRemovedCharacter) {
                    if (first_removed < 0)
                        first_removed = j - start;
                    ++removed;
                } else if ((k & kRemovedCharacter) != 0) {
                    ++tag_chars;
                } else if ((k & C1_DEFINED) != 0 && (k & (C1_ALPHA | C1_DIGIT)) != 0) {
                    has_digit = has_digit || (k & C1_DIGIT) != 0;
                } else if (k != C1_DEFINED) {
                    break;
                }
            }
            uint8_t features = 0;
            if (j < len) {
                const uint16_t k = kinds[j];
                if ((k & kMarkerBit) != 0)
                    pending = k == kNeutralFiller ? 0 : (k & kLowElevenBits);
                else if ((k & C1_PUNCT) != 0)
                    features = kFollowedByPunctuation;
            }
            uint8_t form = has_digit ? kScanWord | kScanDigit : kScanWord;
            if ((removed | tag_chars) != 0) {
                form |= kScanCut;
                cuts[n] = {removed, first_removed, tag_chars, tag_number};
            }
            e.start = start;
            e.length = j - start;
            e.pending = pending;
            e.features = features;
            e.form = form;
            key_word(n, start, j);
            return true;
        }
        return false;
    };

    auto& wd = Clearables.wd_contagems;
    // Where the gap after the last word found begins: punctuation in it,
    // apart from the words, follows the word before it.
    int32_t gap_from = 0;
    while (i < len) {
        keyed = CacheUsable();
        slots = fCacheSlots;
        slot_mask = fCacheMask;
        std::size_t n = 0;
        while (n < kBatch && scan_one(n))
            ++n;
        // The records of the words already counted, each asked for. A word
        // first counted by a word before it in the batch is not known here;
        // the count finds it through the table. A record found stays the
        // word's while the table is in use.
        bool plain = CountsPlainWords();
        for (std::size_t x = 0; x < n; ++x) {
            const TScanEvent& e = events[x];
            known[x] = plain && (e.form & (kScanWord | kScanCut)) == kScanWord
                           ? CachedWord(buf + e.start, keys[x])
                           : nullptr;
            if (known[x] != nullptr)
                __builtin_prefetch(known[x]);
        }
        for (std::size_t x = 0; x < n; ++x) {
            TScanEvent& e = events[x];
            const bool found = e.form != 0;
            if (found)
                ++wd[0];
            // 3. What the marker ends is told with the word that it ends.
            e.features |= MarkerFeatures(e.pending);
            if (fChunk.index != nullptr && found) {
                NoteGapBefore(kinds, gap_from, e.start);
                gap_from = e.start + e.length + 1;
            }
            if (!found) {
                HandleMarker(e.pending);
                // A marker met between words ends the word before it, as a
                // marker touching the word does.
                if (fChunk.index != nullptr)
                    fChunk.index->MarkLastTokenOfText(e.features);
                continue;
            }
            // 4. The word.
            const std::int32_t tokens_before =
                fChunk.index != nullptr ? fChunk.index->CurrentTokenIndexSize() : 0;
            const bool has_digit = (e.form & kScanDigit) != 0;
            const bool counted = plain && known[x] != nullptr && (!has_digit || fChunk.numbers_included) &&
                                 CountedPlainWord(buf, e.start, e.length, start_of_buffer, *known[x]);
            if (!counted) {
                const TScanCuts c = (e.form & kScanCut) != 0 ? cuts[x] : TScanCuts{};
                if (!AcceptWord(buf, e.start, e.length, c.removed, c.first_removed, c.tag_chars, c.tag_number,
                                has_digit, e.features, start_of_buffer, keyed ? &keys[x] : nullptr))
                    return;
                // A tag met in the word puts the table out of use.
                plain = CountsPlainWords();
            }
            // A word left out of the index hands what ends it to the word
            // before it.
            if (fChunk.index != nullptr && e.features != 0 &&
                fChunk.index->CurrentTokenIndexSize() == tokens_before)
                fChunk.index->MarkLastTokenOfText(e.features);
            // The segment the marker ends is measured once the word in
            // hand is counted or dropped: a sentence holding only a number
            // left out of the running words (as "29-Oct.") is no sentence,
            // and a number ending a sentence is not taken from the next.
            // Most words end at no marker: the call is saved for those that do.
            if (e.pending != 0)
                HandleMarker(e.pending);
            // A word costs a few nanoseconds: the yield, a call through a
            // pointer, is made once per block of words.
            if (++fWordsSinceYield == kWordsPerYield) {
                fWordsSinceYield = 0;
                MyYieldProcess();
            }
        }
    }
    if (fChunk.index != nullptr)
        NoteGapBefore(kinds, gap_from, len);
}

void TDevodoreTree::NoteGapBefore(const std::uint16_t* kinds, std::int32_t from, std::int32_t to) {
    for (int32_t k = std::max(from, 0); k < to; ++k) {
        const uint16_t kind = kinds[k];
        if ((kind & (kMarkerBit | kRemovedCharacter)) == 0 && (kind & C1_PUNCT) != 0) {
            fChunk.index->MarkLastTokenOfText(kFollowedByPunctuation);
            return;
        }
    }
}

template <class C>
inline __attribute__((always_inline)) bool
TDevodoreTree::CountedPlainWord(const C* buf, std::int32_t start, std::int32_t length,
                                std::int64_t start_of_buffer, Devodore_tree_rec& known) {
    const TDevodore_settings_rec& settings = *fChunk.settings;
    const C* word = buf + start;
    const int32_t max_len = settings.maximumWordLength;
    if (length < settings.minimumWordLength || (length > max_len && max_len > 0) ||
        word[0] == static_cast<C>('<') || IsStopRequested())
        return false;
    // The steps of AcceptWord and AddWordToTree that such a word takes, in
    // their order.
    ++fChunk.counts->full_token_count;
    ++Clearables.token_counter;
    if (length <= 50)
        ++ftemp_stats.base.word_lengths[static_cast<size_t>(length)];
    const int64_t position = start_of_buffer + static_cast<int64_t>(start) * fChunk.unit_bytes;
    Clearables.division_num = 255;
    const int32_t division = DivisionOf(file_bytes_done + position);
    if (division >= 0 && division < 255)
        Clearables.division_num = static_cast<uint8_t>(division);
    ++Clearables.valid_type_token_ratio_types;
    FoundAgain(known);
    CloseTypeTokenWindowWhenFull(settings.tokenlimit);
    return true;
}

// Kept out of line: it takes the new words and the words cut or tagged,
// few once a run is under way, and inline its many calls would crowd the
// registers of the count of the words found again.
template <class C>
__attribute__((noinline)) bool TDevodoreTree::AcceptWord(C* buf, std::int32_t start, std::int32_t length,
                                                         std::int32_t removed, std::int32_t first_removed,
                                                         std::int32_t tag_chars, std::uint16_t tag_number,
                                                         bool has_digit, std::uint8_t features,
                                                         std::int64_t start_of_buffer, const TWordKey* key) {
    auto& wd = Clearables.wd_contagems;
    TDevodore_counts_rec& counts = *fChunk.counts;
    const TDevodore_settings_rec& settings = *fChunk.settings;
    C* word = buf + start;
    // 1. A stop request ends the chunk after the word in hand.
    if (IsStopRequested()) {
        fOverall_Stats.base.entries = TypesCounted();
        return false;
    }
    // 2. Removed characters cut the word; tag characters are no letters.
    // The key made ahead holds while the word stays as it was cut.
    if (removed > 0) {
        key = nullptr;
        word[first_removed] = 0;
        length -= removed;
    }
    length -= tag_chars;
    // 3.
    ++counts.full_token_count;
    // 4. Continuous stop-list processing drops the listed words.
    if (fcontinuous_stoplist_processing && FoundInTheList(0, word, kWide<C>, 2) != nullptr) {
        --wd[0];
        return true;
    }
    // 5. The type/token window takes the word; it is closed once the word
    // has been counted in it, whatever becomes of the word.
    ++Clearables.token_counter;
    // 6. Numbers.
    if (has_digit && !fChunk.numbers_included) {
        --wd[0];
        ++Clearables.numbers_removed_count;
        key = nullptr;
        word[0] = static_cast<C>('#');
        word[1] = 0;
    }
    // 7. Over-long words keep their start and a "+".
    const int32_t max_len = settings.maximumWordLength;
    if (length > max_len && max_len > 0 && !GetExactWordLength()) {
        int32_t stored = 0;
        while (stored < max_len && word[stored] != 0)
            ++stored;
        if (stored == max_len) {
            key = nullptr;
            word[max_len - 1] = static_cast<C>('+');
            word[max_len] = 0;
        }
    }
    // 8. Short words are dropped from both running-word counts.
    if (length < settings.minimumWordLength) {
        --wd[0];
        --counts.full_token_count;
        CloseTypeTokenWindowWhenFull(settings.tokenlimit);
        return true;
    }
    // 9.
    if (length >= 0 && length <= 50)
        ++ftemp_stats.base.word_lengths[static_cast<size_t>(length)];
    // 10. An inline tag at the word's start.
    const C* tag = nullptr;
    int32_t tag_len = tag_chars;
    if (word[0] == static_cast<C>('<')) {
        int32_t n = 0;
        while (word[n] != 0)
            ++n;
        for (int32_t e = n - 1; e > 0; --e)
            if (word[e] == static_cast<C>('>')) {
                tag = word;
                tag_len = e + 1;
                word += e + 1;
                // The table of words goes out of use, and with it what
                // finds the words kept out of the tree.
                if (fOutOfTreeCount != 0)
                    PutWordsIntoTree();
                fOutOfTreeAllowed = false;
                ATextHasTags = true;
                has_affixes = true;
                break;
            }
    }
    if (tag == nullptr && tag_chars > 0)
        tag = word;
    // 11.
    if (tag_treatment == wltt_only_tagged_words && ATextHasTags && (tag == nullptr || tag_chars == 0)) {
        CloseTypeTokenWindowWhenFull(settings.tokenlimit);
        return true;
    }
    // 12. To the index, or to the tree.
    const int64_t position = start_of_buffer + static_cast<int64_t>(start) * fChunk.unit_bytes;
    if (TIndexHandler* index = fChunk.index) {
        index->HandleAWord(Clearables.valid_type_token_ratio_types, word, tag, tag_number, -1, tag_chars,
                           fOverall_Stats.base.filenum,
                           static_cast<int32_t>(std::clamp<int64_t>(position, 0, INT32_MAX)),
                           counts.full_token_count, Clearables.this_files_entries, features);
    } else {
        AddWordToTree(word, tag, tag_len, file_bytes_done + position, tag_number,
                      tag == nullptr ? key : nullptr);
    }
    CloseTypeTokenWindowWhenFull(settings.tokenlimit);
    return true;
}

template <class C>
inline __attribute__((always_inline)) void
TDevodoreTree::AddWordToTree(const C* word, const C* tag, std::int32_t tag_len, std::int64_t byte_position,
                             std::uint16_t tag_number, const TWordKey* made) {
    constexpr bool wide = kWide<C>;
    // 2. The division of the position.
    Clearables.division_num = 255;
    const int32_t division = DivisionOf(byte_position);
    if (division >= 0 && division < 255)
        Clearables.division_num = static_cast<uint8_t>(division);
    // 3, 4. The tag and its text.
    const uint16_t tag_number_1Based = tag_treatment == wltt_exclude_tags ? kNoTag : tag_number;
    const void* tag_text = nowt;
    TTextTagHandler* tags = fChunk.tags;
    if (tag_treatment != wltt_exclude_tags) {
        if (tag_number != 0 && tags != nullptr &&
            static_cast<size_t>(tag_number) <= tags->ArrayOfTagfileTags.size()) {
            const TPointerAnd3Integersrec shown =
                tags->TagToDisplay(tag_number - 1, WLH.Holder().ReplaceTagsWithDescriptions);
            const auto* text = static_cast<const char16_t*>(shown.p);
            if constexpr (wide) {
                fScratchTag16.assign(text != nullptr ? text : u"",
                                     text != nullptr ? static_cast<size_t>(shown.v1) : 0);
                tag_text = fScratchTag16.c_str();
            } else {
                fScratchTag8 =
                    UnicodeToCodePage(CP_ACP, std::u16string_view(text != nullptr ? text : u"",
                                                                  text != nullptr ? size_t(shown.v1) : 0));
                tag_text = fScratchTag8.c_str();
            }
        } else if (tag != nullptr && tag_len > 0) {
            if constexpr (wide) {
                fScratchTag16.assign(tag, static_cast<size_t>(tag_len));
                tag_text = fScratchTag16.c_str();
            } else {
                fScratchTag8.assign(tag, static_cast<size_t>(tag_len));
                tag_text = fScratchTag8.c_str();
            }
        }
    }
    // 5. Word and prefix by treatment.
    const void* w = word;
    const void* prefix = nowt;
    switch (tag_treatment) {
    case wltt_exclude_tags:
        break;
    case wltt_include_tags:
        prefix = tag_text;
        break;
    case wltt_exclude_words:
        w = tag_text;
        break;
    case wltt_only_tagged_words:
        if (tag == nullptr || tag_number == 0)
            return;
        prefix = tag_text;
        break;
    }
    // 6.
    ++Clearables.valid_type_token_ratio_types;
    // 7. A word already counted is found through the scratch key; only a new
    // word is copied into a record of its own.
    const bool cached = CacheUsable();
    TWordKey own_key;
    const TWordKey& key = made != nullptr && w == word ? *made : own_key;
    if (cached) {
        if (&key == &own_key)
            own_key = MakeWordKey<C, TWordKey>(static_cast<const C*>(w));
        if (Devodore_tree_rec* known = CachedWord(w, key)) {
            FoundAgain(*known);
            return;
        }
        if (KeepsNewWordOutOfTree()) {
            Devodore_tree_rec* rec = NewRecord();
            try {
                StartRecord(*rec, w, prefix, tag_number_1Based, wide);
                rec->out_of_tree = true;
                ++fOutOfTreeCount;
            } catch (...) {
                FreeRecord(rec);
                throw;
            }
            ++Clearables.this_files_entries;
            CacheWord(rec, key);
            return;
        }
    }
    fScratch.w = const_cast<void*>(w);
    fScratch.prefixo_or_tag = const_cast<void*>(prefix);
    fScratch.suffixo = const_cast<char16_t*>(nowt);
    fScratch.tag_number_1Based = tag_number_1Based;
    current.this_ = &fScratch;
    if (anything_ptr found = WhereIs(current)) {
        DoFoundMatchFunction()(found);
        if (cached && found->this_ != nullptr)
            CacheWord(static_cast<Devodore_tree_rec*>(found->this_), key);
        current.this_ = nullptr;
        return;
    }
    Devodore_tree_rec* rec = NewRecord();
    try {
        StartRecord(*rec, w, prefix, tag_number_1Based, wide);
        current.this_ = rec;
        if (Add_One_To_Nearest(current)) {
            ++Clearables.this_files_entries;
            if (cached)
                CacheWord(rec, key);
        } else {
            FreeRecord(rec);
        }
    } catch (...) {
        FreeRecord(rec);
        current.this_ = nullptr;
        throw;
    }
    current.this_ = nullptr;
}

void TDevodoreTree::StartRecord(Devodore_tree_rec& rec, const void* word, const void* prefix,
                                std::uint16_t tag_number_1Based, bool wide) {
    if (!wide && !fOneByteBeyondAscii)
        fOneByteBeyondAscii =
            !IsAscii(static_cast<const char*>(word)) || !IsAscii(static_cast<const char*>(prefix));
    KeepWordText(rec, word, wide);
    rec.prefixo_or_tag = AffixCopy(wide, prefix);
    rec.suffixo = const_cast<char16_t*>(nowt);
    rec.tag_number_1Based = tag_number_1Based;
    const std::size_t divisions = byte_divisions.size();
    rec.division_freqs.AssignZeros(divisions, TDivisionFreqs::HeldInPlace(divisions) ||
                                                      TDivisionFreqs::PackedInPlace(divisions)
                                                  ? nullptr
                                                  : DivisionStorage());
    if (Clearables.division_num < rec.division_freqs.size())
        rec.division_freqs.Added(Clearables.division_num, 1);
    rec.f = 1;
    rec.n_files = 1;
    rec.file_number = Clearables.file_number;
    rec.run_w = fChunk.counts->full_token_count;
}

void* TDevodoreTree::FilteredByPlugin(void* word, bool& changed) {
    changed = false;
    const auto funct = reinterpret_cast<TDevodoreLemmatiseFunct>(Global_LibraryRecs[0].FPointer);
    if (funct == nullptr)
        return word;
    const bool wide = TreeInUnicode();
    const void* answer = nullptr;
    try {
        answer = funct(static_cast<const char16_t*>(word), fLCID,
                       wide ? KORVANE_DEVODORE_PLUGIN_UTF16 : KORVANE_DEVODORE_PLUGIN_ANSI);
    } catch (...) {
        return nullptr;
    }
    if (answer == nullptr)
        return nullptr;
    // The answer is read no further than the longest word the list takes.
    const int32_t limit = std::max<int32_t>(1, WLH.DevodoreSettings().maximumWordLength) * 4;
    int32_t n = 0;
    if (wide) {
        const auto* p = static_cast<const char16_t*>(answer);
        while (n <= limit && p[n] != 0)
            ++n;
    } else {
        const auto* p = static_cast<const char*>(answer);
        while (n <= limit && p[n] != 0)
            ++n;
    }
    if (n > limit)
        return nullptr;
    void* copy = CheckedNewLenFunct(answer, n);
    if (CompareText(wide, copy, word) == 0) {
        Global_DeleteFuncts[wide](copy);
        return word;
    }
    changed = true;
    return copy;
}

void TDevodoreTree::Do_In_Order(anything_ptr& item) {
    auto* rec = item ? static_cast<Devodore_tree_rec*>(item->this_) : nullptr;
    if (rec == nullptr)
        return;
    ForgetCachedWords();
    if (!MadeARowOf(rec)) {
        FreeRecord(rec);
        item->this_ = nullptr;
    }
}

void TDevodoreTree::CollectWord(anything_ptr& item) {
    auto* rec = item ? static_cast<Devodore_tree_rec*>(item->this_) : nullptr;
    if (rec != nullptr && !IsASeed(rec))
        fCollected->push_back(rec);
}

namespace {

// The bytes of a word a leading key holds, and their units.
constexpr std::size_t kLeadingKeyBytes = 16;
template <class U> constexpr std::size_t kKeyUnits = kLeadingKeyBytes / sizeof(U);

// A word's leading key: its first 16 bytes as two numbers that order as
// the texts do, its first units most significant first, zeros past its end.
template <class U> TLeadingKey LeadingKeyOf(const U* w) {
    constexpr std::size_t kHalf = kKeyUnits<U> / 2;
    constexpr unsigned kBits = 8 * sizeof(U);
    TLeadingKey key;
    bool ended = false;
    for (std::size_t n = 0; n < kKeyUnits<U>; ++n) {
        const U unit = ended ? U{0} : w[n];
        ended = ended || unit == 0;
        std::uint64_t& half = n < kHalf ? key.high : key.low;
        half = (half << kBits) | unit;
    }
    return key;
}

// The words from first to last sorted on their leading keys; the keys, in
// the order sorted, to keys when given.
template <class U>
void SortByLeadingUnits(std::vector<Devodore_tree_rec*>::iterator first,
                        std::vector<Devodore_tree_rec*>::iterator last, std::vector<TLeadingKey>* keys) {
    struct TKeyed {
        TLeadingKey key;
        Devodore_tree_rec* rec;
    };
    std::vector<TKeyed> keyed;
    keyed.reserve(static_cast<std::size_t>(last - first));
    for (auto it = first; it != last; ++it)
        keyed.push_back({LeadingKeyOf(static_cast<const U*>((*it)->w)), *it});
    // The records are read only for words alike in their keys.
    std::sort(keyed.begin(), keyed.end(), [](const TKeyed& a, const TKeyed& b) {
        return CompareWordsByLeadingKeys(kWide<U>, a.key, *a.rec, b.key, *b.rec) < 0;
    });
    if (keys != nullptr) {
        keys->clear();
        keys->reserve(keyed.size());
    }
    for (const TKeyed& k : keyed) {
        *first++ = k.rec;
        if (keys != nullptr)
            keys->push_back(k.key);
    }
}

} // namespace

std::int32_t CompareWordsPastLeadingKeys(bool wide, const void* a, const void* b) {
    return CompareText(wide, static_cast<const char*>(a) + kLeadingKeyBytes,
                       static_cast<const char*>(b) + kLeadingKeyBytes);
}

bool TDevodoreTree::WordsArePlain(std::vector<Devodore_tree_rec*>::const_iterator first,
                                  std::vector<Devodore_tree_rec*>::const_iterator last) const {
    if (ATextHasTags)
        return false;
    const bool wide = TreeInUnicode();
    const auto empty = [wide](const void* affix) {
        return affix == nowt || CompareText(wide, affix, nowt) == 0;
    };
    return std::all_of(first, last, [&](const Devodore_tree_rec* rec) {
        return empty(rec->prefixo_or_tag) && empty(rec->suffixo);
    });
}

// Words with no prefix and no suffix, as every word kept out of the tree
// is, are in the tree's order when their words are: they are sorted on
// their leading units, read once, rather than through the tree's compare.
// False, changing nothing, when a word has an affix.
bool TDevodoreTree::SortedByLeadingUnits(std::vector<Devodore_tree_rec*>::iterator first,
                                         std::vector<Devodore_tree_rec*>::iterator last,
                                         std::vector<TLeadingKey>* keys) const {
    if (!WordsArePlain(first, last))
        return false;
    if (TreeInUnicode())
        SortByLeadingUnits<char16_t>(first, last, keys);
    else
        SortByLeadingUnits<unsigned char>(first, last, keys);
    return true;
}

bool TDevodoreTree::LeadingKeysOf(const std::vector<Devodore_tree_rec*>& words,
                                  std::vector<TLeadingKey>& keys) const {
    keys.clear();
    if (!WordsArePlain(words.begin(), words.end()))
        return false;
    keys.reserve(words.size());
    const bool wide = TreeInUnicode();
    for (const Devodore_tree_rec* rec : words)
        keys.push_back(wide ? LeadingKeyOf(static_cast<const char16_t*>(rec->w))
                            : LeadingKeyOf(static_cast<const unsigned char*>(rec->w)));
    return true;
}

namespace {

// The leading key of a word held in a table entry's text (shorter than 16
// bytes, packed as the table's keys pack it, zeros past its end).
template <class U> TLeadingKey LeadingKeyOfHeld(const std::uint64_t (&text)[2]) {
    constexpr std::size_t kPerHalf = 8 / sizeof(U);
    constexpr unsigned kBits = 8 * sizeof(U);
    U units[kKeyUnits<U>];
    for (std::size_t n = 0; n < kKeyUnits<U>; ++n)
        units[n] = static_cast<U>(text[n / kPerHalf] >> (kBits * (n % kPerHalf)));
    return LeadingKeyOf(units);
}

} // namespace

template <class U> void TDevodoreTree::SortEntriesByLeadingKeys(std::size_t entries) {
    // Each entry's text becomes its word's leading key, high and low.
    for (std::size_t k = 0; k < entries; ++k) {
        TCachedWord& e = fCache[k];
        const TLeadingKey key = e.text[1] == kLongWordMark
                                    ? LeadingKeyOf(reinterpret_cast<const U*>(e.text[0]))
                                    : LeadingKeyOfHeld<U>(e.text);
        e.text[0] = key.high;
        e.text[1] = key.low;
    }
    const auto key_of = [](const TCachedWord& e) { return TLeadingKey{e.text[0], e.text[1]}; };
    std::sort(fCache.begin(), fCache.begin() + static_cast<std::ptrdiff_t>(entries),
              [&](const TCachedWord& a, const TCachedWord& b) {
                  return CompareWordsByLeadingKeys(kWide<U>, key_of(a), *a.record, key_of(b), *b.record) < 0;
              });
}

bool TDevodoreTree::SortedInTable(std::vector<Devodore_tree_rec*>& words, std::vector<TLeadingKey>* keys) {
    // Every word kept out of the tree is in the table; when the table holds
    // no more words than those, and the tree itself none, the table's words
    // are the tree's. They have no affix and the tree met no tag, or they
    // would be in the tree.
    const bool none_in_tree = counter <= kDevodoreSeedCount;
    if (fOutOfTreeCount == 0 || !none_in_tree || fCacheUsed != fOutOfTreeCount || !CacheUsable())
        return false;
    std::size_t entries = 0;
    for (const TCachedWord& e : fCache)
        if (e.record != nullptr)
            fCache[entries++] = e;
    if (TreeInUnicode())
        SortEntriesByLeadingKeys<char16_t>(entries);
    else
        SortEntriesByLeadingKeys<unsigned char>(entries);
    words.reserve(entries);
    if (keys != nullptr) {
        keys->clear();
        keys->reserve(entries);
    }
    for (std::size_t k = 0; k < entries; ++k) {
        words.push_back(fCache[k].record);
        if (keys != nullptr)
            keys->push_back({fCache[k].text[0], fCache[k].text[1]});
    }
    return true;
}

std::vector<Devodore_tree_rec*>
TDevodoreTree::WordsInOrderLettingTableGo(std::vector<TLeadingKey>* leading_keys) {
    // The table is let go however the gathering ends: once sorted in place
    // it finds no word.
    struct TLetGo {
        TDevodoreTree& tree;
        ~TLetGo() { tree.ReleaseWordCache(); }
    };
    {
        const TLetGo let_go{*this};
        std::vector<Devodore_tree_rec*> words;
        if (SortedInTable(words, leading_keys))
            return words;
    }
    return WordsInOrder(leading_keys);
}

std::vector<Devodore_tree_rec*> TDevodoreTree::WordsInOrder(std::vector<TLeadingKey>* leading_keys) {
    std::vector<Devodore_tree_rec*> words;
    if (leading_keys != nullptr)
        leading_keys->clear();
    words.reserve(static_cast<std::size_t>(TypesCounted()));
    fCollected = &words;
    Traverse(TDo_Something::Of<&TDevodoreTree::CollectWord>(this));
    fCollected = nullptr;
    if (fOutOfTreeCount != 0) {
        // Put in order once, in place of a descent per word type.
        const std::size_t in_tree = words.size();
        AppendRecordsOutOfTree(words);
        const auto before = [this](Devodore_tree_rec* a, Devodore_tree_rec* b) {
            return CompareDevodoreTreeItems(a, b) < 0;
        };
        const auto first = words.begin() + static_cast<std::ptrdiff_t>(in_tree);
        // The keys of the sort are all the words' keys when no word is in
        // the tree, as in a worker's tree.
        if (!SortedByLeadingUnits(first, words.end(), in_tree == 0 ? leading_keys : nullptr))
            std::sort(first, words.end(), before);
        std::inplace_merge(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(in_tree), words.end(),
                           before);
    }
    if (leading_keys != nullptr && leading_keys->size() != words.size())
        LeadingKeysOf(words, *leading_keys);
    return words;
}

bool TDevodoreTree::MadeARowOf(Devodore_tree_rec* rec) {
    const TDevodore_settings_rec& settings = WLH.DevodoreSettings();
    const int32_t max_texts = WLH.Holder().TextSettings().max_texts;
    const bool dropped = IsASeed(rec) || rec->f < settings.minimumWordFrequency ||
                         rec->f > settings.maximumWordFrequency || rec->n_files < settings.min_texts ||
                         rec->n_files > max_texts;
    if (dropped)
        return false;
    auto* list = dynamic_cast<TKNDevoDore*>(EldestSister);
    if (list == nullptr)
        return true;
    if (canUserFilter) {
        bool changed = false;
        void* answer = FilteredByPlugin(rec->w, changed);
        if (answer == nullptr)
            return false;
        if (changed) {
            if (!rec->w_in_arena)
                Global_DeleteFuncts[TreeInUnicode()](rec->w);
            rec->w = answer;
            rec->w_in_arena = false;
            const int32_t row = list->Find_Word(rec->w, rec->prefixo_or_tag, rec->suffixo);
            if (row >= 0) {
                list->Entry(row)->data.f += rec->f;
                return true;
            }
        }
    }
    // Kept for the thread: a row per word type costs no allocation of its own.
    thread_local std::vector<double> divisions;
    divisions.resize(rec->division_freqs.size());
    for (std::size_t k = 0; k < divisions.size(); ++k)
        divisions[k] = rec->division_freqs[k];
    const float dispersion = static_cast<float>(Maths_routines::DispersionValue(divisions));
    const int32_t row =
        list->AddEntry(rec->w, rec->prefixo_or_tag, rec->suffixo, rec->f, rec->n_files, dispersion);
    TCloudDataRec& cloud = list->cloudData;
    if (row == 0 || rec->f < cloud.lowest_frequency)
        cloud.lowest_frequency = rec->f;
    if (row == 0 || rec->f > cloud.highest_frequency)
        cloud.highest_frequency = rec->f;
    TTextTagHandler* tags = WLH.Holder().TextTagHandler;
    if (tags != nullptr && rec->tag_number_1Based >= 1 && rec->tag_number_1Based != kNoTag &&
        static_cast<size_t>(rec->tag_number_1Based) <= tags->ArrayOfTagfileTags.size()) {
        const TPointerAnd3Integersrec shown =
            tags->TagToDisplay(rec->tag_number_1Based - 1, WLH.Holder().ReplaceTagsWithDescriptions);
        const auto* text = static_cast<const char16_t*>(shown.p);
        const UnicodeString category =
            text != nullptr ? UnicodeString(text, static_cast<size_t>(shown.v1)) : u"";
        TStringTrueColumnAndColourRec set_cell;
        set_cell.true_column_number = list->PredefinedSetColumnNumber();
        set_cell.background_colour = shown.v2;
        set_cell.s = category;
        TKNListEdits(*list).SetACategoryAndColourAndTagnumber(row, rec->tag_number_1Based, set_cell);
    }
    return true;
}

// ---------------------------------------------------------------------------
// TDevodoreBufferProcessor

TDevodoreBufferProcessor::TDevodoreBufferProcessor(TDevodoreHolderPartner& AWHL, bool aIsFirstFile,
                                                   bool ARequiringPrecomposedCharacters, bool aEncrypted,
                                                   TKorvaneList aListType, T1LongintList* aJumpList,
                                                   const UnicodeString& aFullFilename, std::int32_t aZipnum,
                                                   double ATextualDateAndTime, TDateTime AFileDate,
                                                   TDevodoreTree& ATree, TTextTagHandler* ATextTagHandler,
                                                   std::int64_t afile_bytes_done)
    : TBufferProcessor(
          &AWHL, aIsFirstFile, ARequiringPrecomposedCharacters, aEncrypted, aListType, aJumpList,
          aFullFilename, aZipnum, ATextualDateAndTime, AFileDate, ATextTagHandler,
          [this](TKNFileFormat format) { UnicodeDeterminedMatchTo(format); },
          [&AWHL](bool first_file) { AWHL.Holder().UpdateAllFileHandledInfo(first_file); }),
      TheTree(ATree), fWLH(AWHL) {
    TheTree.file_bytes_done = afile_bytes_done;
    TheTree.ftemp_stats = TOne_text_stats_rec{};
    int32_t limit = AWHL.DevodoreSettings().tokenlimit;
    if (TKNStatsList* stats = AWHL.StatsList(); stats != nullptr && stats->Overall_stats.base.tokenlimit > 0)
        limit = stats->Overall_stats.base.tokenlimit;
    TheTree.ftemp_stats.base.tokenlimit = limit;
    TheTree.ftemp_stats.filename = aFullFilename;
}

void TDevodoreBufferProcessor::FullFilenameChanged() {
    TBufferProcessor::FullFilenameChanged();
    TheTree.ftemp_stats.filename = FullFilename();
}

std::int32_t TDevodoreBufferProcessor::SetupTheBuffer() {
    const int32_t result = TBufferProcessor::SetupTheBuffer();
    TTextTagHandler* tags = TagHandler();
    Retaining_Section_Starts = tags != nullptr && tags->HasSectionTags && fWLH.IndexHandler() != nullptr;
    if (Has_ignoreTags)
        Blank_or_Mark_Ignores = fWLH.HolderTextSettings().Devodore_tag_treatment != wltt_exclude_tags
                                    ? ign_mark_them
                                    : ign_blank_them;
    if (tags != nullptr)
        tags->PreProcessTagFoundHandler = nullptr;
    if (result == 1)
        TheTree.fOverall_Stats.base.file_size +=
            static_cast<uint32_t>(static_cast<uint64_t>(fWLH.filechanges().Complete_File_size) & 0xFFFFFFFFu);
    return result;
}

void TDevodoreBufferProcessor::UnicodeDeterminedMatchTo(TKNFileFormat NewFormat) {
    TheTree.TurnToFormOf(NewFormat);
}

bool TDevodoreBufferProcessor::ProcessAChunkOfFile(std::int32_t filenum, std::int32_t, std::int32_t) {
    const bool ok = global_panic_state < panic_stop_asap;
    if (GetCutLowerCaseWordsFromDevodores())
        CutLowerCaseWords();
    if (fWLH.DevodoreSettings().case_sensitivity == cs_anyhow)
        Capitalise();
    const int32_t running_before = fWLH.DevodoreCounts().full_token_count;
    TheTree.SetArrayOfTagsFound(BufferDetailsRec.Arr_OfTextMarkersFound);
    TheTree.fOverall_Stats.base.filenum = filenum;
    bool success = false;
    if (ok) {
        // An 8-bit text the reader widened because the run is in UTF-16.
        const auto format = static_cast<TKNFileFormat>(fWLH.filechanges().OriginalFormat);
        const bool from_one_byte = format == fc_ASCII || format == fc_ANSI;
        success = TheTree.Processed_Buffer(StartOfText, Wchar_Kinds(), ValidBufferCharacters,
                                           StartReadingFromByte, CharSize() == 2, from_one_byte);
    }
    if (success) {
        const int32_t grown = fWLH.DevodoreCounts().full_token_count - running_before;
        TheTree.fOverall_Stats.base.overall_token_count += grown;
        TheTree.ftemp_stats.base.overall_token_count += grown;
        TheTree.fOverall_Stats.base.filenum = filenum;
    }
    return success;
}

// ---------------------------------------------------------------------------
// The per-text steps

TDevodoreTextStart StartDevodoreText(TDevodoreTree& tree, TDevodoreHolderPartner& holder, std::int32_t fnum) {
    const int32_t limit = tree.ftemp_stats.base.tokenlimit;
    tree.ftemp_stats = TOne_text_stats_rec{};
    tree.ftemp_stats.base.tokenlimit = limit;
    tree.Clearables = TWLTree_rec{};
    tree.Clearables.file_number = fnum;
    tree.CloseHeading();
    TDevodoreTextStart start;
    for (size_t k = 0; k < start.overall_segments.size(); ++k)
        start.overall_segments[k] = tree.fOverall_Stats.base.text_info[k].n;
    if (TIndexHandler* index = holder.IndexHandler())
        index->SetRunningWordsAtFileStart(holder.DevodoreCounts().full_token_count);
    return start;
}

void EndDevodoreText(TDevodoreTree& tree, TDevodoreHolderPartner& holder, std::int32_t fnum,
                     double textual_date, const TDevodoreTextStart& start, TSectionStartsList* sections) {
    Tone_text_stats_rec_old_base& text = tree.ftemp_stats.base;
    Tone_text_stats_rec_old_base& overall = tree.fOverall_Stats.base;
    const auto& wd = tree.Clearables.wd_contagems;
    // 1.
    text.filenum = fnum;
    const int64_t size = holder.filechanges().Complete_File_size;
    text.file_size = static_cast<uint32_t>(static_cast<uint64_t>(size) & 0xFFFFFFFFu);
    holder.OverallFileBytesDone() += size;
    text.text_info[0].n = wd[0];
    // 2.
    for (size_t i = 0; i < text.word_lengths.size(); ++i)
        overall.word_lengths[i] += text.word_lengths[i];
    // 3. The types: the seeds are no words of the texts.
    if (TIndexHandler* index = holder.IndexHandler()) {
        // The text's last token ends the text, and its section starts go to
        // the index.
        index->MakeLastEntryEOT();
        if (sections != nullptr)
            index->UpdatedMarkupSections(*sections);
        overall.entries = index->NumberOfTypes();
        text.entries = index->this_files_index_entries;
    } else {
        text.entries = tree.Clearables.this_files_entries;
        overall.entries = tree.TypesCounted();
    }
    // 4. The last segment of each kind ends with the text.
    for (int k = 1; k <= 4; ++k) {
        overall.text_info[static_cast<size_t>(k)].n =
            start.overall_segments[static_cast<size_t>(k)] + text.text_info[static_cast<size_t>(k)].n;
        if (k != 3)
            tree.RecordSegmentLength(std::max(0, wd[0] - wd[static_cast<size_t>(k)]), k);
    }
    // 5.
    FinaliseStandardDeviations(tree.ftemp_stats);
    text.numbers_removed = tree.Clearables.numbers_removed_count;
    overall.numbers_removed += tree.Clearables.numbers_removed_count;
    holder.filechanges().wdcount = text.overall_token_count;
    static_assert(sizeof(text.TextualDateAndTime) == sizeof(textual_date));
    std::memcpy(&text.TextualDateAndTime, &textual_date, sizeof textual_date);
    std::memcpy(&overall.TextualDateAndTime, &textual_date, sizeof textual_date);
    // 6.
    int32_t types_so_far = overall.entries;
    if (TKNStatsList* stats = holder.StatsList()) {
        stats->Add(new TKNBaseStatsEntry(tree.ftemp_stats, stats, holder.BatchHoldsIndividualData()));
        stats->Overall_stats = tree.fOverall_Stats;
        types_so_far = stats->Overall_stats.base.entries;
    }
    // 7. A tree counting on a worker thread leaves the display and the
    // window to the thread that owns them.
    if (!tree.ReportsProgress)
        return;
    if (TProgressClass* progress = Global_ProgressClass())
        progress->RunningWords(holder.DevodoreCounts().full_token_count);
    if (global_own_HWnd != 0)
        PostMessage(global_own_HWnd, kDevodoreTextCountedMessage, static_cast<uint32_t>(fnum), types_so_far);
}

std::int32_t CountOneDevodoreText(TDevodoreTree& tree, TDevodoreHolderPartner& holder, std::int32_t fnum,
                                  const UnicodeString& filename, std::int32_t zipnum,
                                  TTextTagHandler* tag_handler) {
    holder.filechanges() = T1ChosenFileAlteredFields{};
    const TDevodoreTextStart start = StartDevodoreText(tree, holder, fnum);
    TDevodoreBufferProcessor processor(
        holder, fnum == 1, false, false,
        holder.IndexHandler() != nullptr ? lt_devodore_index_list : lt_word_list, nullptr, filename, zipnum,
        0, 0, tree, tag_handler, holder.OverallFileBytesDone());
    TChosenFileDetailsFullRec details{};
    const int32_t result = ProcessOneText(processor, holder, fnum, details);
    if (result == 1)
        EndDevodoreText(tree, holder, fnum, processor.TextualDateAndTime, start,
                        processor.BufferDetailsRec.SectionStarts);
    return result;
}

} // namespace kn

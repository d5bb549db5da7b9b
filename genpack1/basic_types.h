// The small enumerations, value records and callback types that the units of
// the suite pass between them.
//
// Records made only of numbers keep the byte layout the suite's files and
// blocks rely on (little-endian, natural alignment, padding spelt out as
// fields); their sizes and offsets are checked below. Records that hold
// strings or pointers live in memory only and are plain C++ structs.
#pragma once

#include "platform/rtl/dateutils.h"
#include "platform/rtl/set_of.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

namespace kn {

// ---------------------------------------------------------------------------
// A light delegate: a callback with its object, the way the suite passes
// method pointers. It holds two words and allocates nothing, so a caller that
// calls it for every item of a long list pays one indirect call. Build it
// once (when the handler is set), not per item.
//
//   auto d = Delegate<void(int)>::Of<&TMyList::Added>(list);   // a method
//   auto f = Delegate<void(int)>::Function<&Added>();         // a function
//   auto l = Delegate<void(int)>::Of(lambda);  // a callable that outlives d
template <typename Signature> class Delegate;

template <typename R, typename... A> class Delegate<R(A...)> {
public:
    constexpr Delegate() noexcept = default;
    constexpr Delegate(std::nullptr_t) noexcept {}

    // A method of `object`; the object must outlive the delegate.
    template <auto Method, typename T> static Delegate Of(T* object) noexcept {
        return Delegate(const_cast<void*>(static_cast<const void*>(object)), [](void* o, A... a) -> R {
            return (static_cast<T*>(o)->*Method)(std::forward<A>(a)...);
        });
    }

    // A callable object kept elsewhere (a lambda, a functor); it must outlive
    // the delegate.
    template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, Delegate> &&
             std::is_invocable_r_v<R, F&, A...>) static Delegate Of(F& callable) noexcept {
        return Delegate(const_cast<void*>(static_cast<const void*>(&callable)),
                        [](void* o, A... a) -> R { return (*static_cast<F*>(o))(std::forward<A>(a)...); });
    }

    // A plain function.
    template <R (*Fn)(A...)> static Delegate Function() noexcept {
        return Delegate(nullptr, [](void*, A... a) -> R { return Fn(std::forward<A>(a)...); });
    }

    // True when a callback is set (Delphi's Assigned).
    constexpr explicit operator bool() const noexcept { return stub_ != nullptr; }
    constexpr bool Assigned() const noexcept { return stub_ != nullptr; }

    // The object the callback belongs to (nil for plain functions).
    constexpr void* Data() const noexcept { return object_; }

    // Calling an unset delegate is a programming fault; it raises
    // std::bad_function_call rather than jumping to address zero.
    R operator()(A... a) const {
        if (!stub_)
            throw std::bad_function_call();
        return stub_(object_, std::forward<A>(a)...);
    }

    friend constexpr bool operator==(const Delegate& x, const Delegate& y) noexcept {
        return x.object_ == y.object_ && x.stub_ == y.stub_;
    }

private:
    using Stub = R (*)(void*, A...);
    constexpr Delegate(void* object, Stub stub) noexcept : object_(object), stub_(stub) {}

    void* object_ = nullptr;
    Stub stub_ = nullptr;
};

// ---------------------------------------------------------------------------
// Enumerations (one byte each; first member 0).

enum Tpanic_mode : std::uint8_t { panic_no_panic, panic_stop_at_EOF, panic_stop_asap, panic_stop };
enum TSave_as_format : std::uint8_t { as_txt, as_xml, as_Excel_spreadsheet, as_RTF, as_default_for_list };
enum TStringParseTreatment : std::uint8_t { spt_unaltered, spt_object_integers, spt_tab_delineated };
enum T3WaySortAscDescending : std::uint8_t { no_sort3_determined, sort3_ascending, sort3_descending };
enum T3Boolean : std::uint8_t { t3b_unknown, t3b_yes, t3b_no };
enum TScreenMeasurementUnits : std::uint8_t { sm_inches, sm_centimetres };
enum TListManageNeed : std::uint8_t { do_creating, do_freeing, do_clearing };
enum TAlternativeTypes : std::uint8_t { at_integer, at_float, at_date, at_string, at_other };
enum TSortLevel : std::uint8_t { main_sort, second_sort, third_sort };
enum TNormalOrStatusbar : std::uint8_t { tns_normal, tns_statusbar };
enum TPrintMargins : std::uint8_t { pr_left, pr_right, pr_top, pr_bottom };
enum TMyAlignment : std::uint8_t { al_left, al_centre, al_right, al_filename };
enum TRightOrLeft : std::uint8_t { at_left, at_right };
enum TStartingOrFinishing : std::uint8_t { t_starting, t_finishing };
enum Tkw_fnames_order : std::uint8_t { little_text, reference_corpus };
enum TNormalOrSpecial : std::uint8_t { t_normal, t_special };
enum TMySimpleSearchRecSort : std::uint8_t { ss_none, ss_date, ss_size, ss_folder, ss_shortname };

// ---------------------------------------------------------------------------
// Arrays.

using T2IntArr = std::array<std::int32_t, 2>;
using TThreeBytes = std::array<std::uint8_t, 3>;
using TPrintMarginInches = std::array<float, 4>; // indexed by TPrintMargins
using TArray_of_Array_Of_integer = std::vector<std::vector<std::int32_t>>;
using TArray_of_string = std::vector<UnicodeString>;

// Fixed-size wide-character fields of stored records: zero-terminated UTF-16
// with one unit more than the capacity in the name.
using onewidechar = char16_t[1 + 1];
using twowidechar = char16_t[2 + 1];
using threewidechar = char16_t[3 + 1];
using fourwidechar = char16_t[4 + 1];
using tenwidechar = char16_t[10 + 1];
using twentywidechar = char16_t[20 + 1];
using thirtywidechar = char16_t[30 + 1];
using fortywidechar = char16_t[40 + 1];
using fiftywidechar = char16_t[50 + 1];
using sixtywidechar = char16_t[60 + 1];
using eightywidechar = char16_t[80 + 1];
using ninety_ninewidechar = char16_t[99 + 1];
using hundredwidechar = char16_t[100 + 1];
using hundredandtwentytwowidechar = char16_t[122 + 1];
using twohundredwidechar = char16_t[200 + 1];
using twohundred22widechar = char16_t[222 + 1];
using fourhundredwidechar = char16_t[400 + 1];
using maxpathwidechar = char16_t[260 + 1];
using eightychar = char[80 + 1];

// ---------------------------------------------------------------------------
// Value records made of numbers (layout checked at the end of the file).
// Boolean fields are bytes (0 false, anything else true).

struct TPositionsAndHitsRec {
    std::int32_t total_positions;
    std::int32_t first_hit_pos;
};
struct TNumberAndTotalRec {
    std::int32_t num;
    std::int32_t total;
};
struct TMeanAndSD_Rec {
    float mean;
    float sd;
};
struct TIntMeanSDRec {
    std::int32_t n;
    TMeanAndSD_Rec msd;
};
struct TTypeAndTokenAndSinglesDifferences {
    std::uint8_t show_it;
    std::uint8_t padding[3];
    float type_diffs;
    float token_diffs;
    float type_diff_pc;
    float token_diff_pc;
};
struct TTypeAndTokenRec {
    std::int32_t types;
    std::int32_t tokens;
};
struct TBooleanArrayRec {
    std::uint8_t bools[4];
};
struct TCardinalAndFreq {
    std::uint32_t c;
    std::int32_t f;
};
struct TIntegerAndBooleanRec {
    std::int32_t value;
    std::uint8_t b;
    std::uint8_t padding[3];
};
struct T2_BooleanRec {
    std::uint8_t b1;
    std::uint8_t b2;
};
struct T2_longint_rec {
    std::int32_t long0, long1;
};
struct T3_longint_rec {
    std::int32_t long0, long1, long2;
};
struct T4_longint_rec {
    std::int32_t long0, long1, long2, long3;
};
struct T5_longint_rec {
    std::int32_t long0, long1, long2, long3, long4;
};
struct T6_longint_rec {
    std::int32_t long0, long1, long2, long3, long4, long5;
};
struct T2_Int64_rec {
    std::int64_t Int64_1;
    std::int64_t Int64_2;
};
// `int` is a C++ keyword; the field is int_.
struct TIntegerAndSingleRec {
    std::int32_t int_;
    float s;
};
struct TIntegerAndSingleForScoringRec {
    std::int32_t n;
    float score;
};
struct T2LongintAndSingleRec {
    T2_longint_rec t2;
    float s;
};
struct T3LongintAndSingleRec {
    T3_longint_rec t3;
    float s;
};
struct TIntegerAndTotalRec {
    std::int32_t n;
    std::int32_t total;
};
struct TIntegerAndCardinalRec {
    std::int32_t freq;
    std::uint32_t value;
};
struct Tdouble_cardinal_rec {
    std::uint32_t card1, card2;
};
struct TTriple_integer_rec {
    std::int32_t intg1, intg2, intg3;
};
struct TTriple_cardinal_rec {
    std::uint32_t card1, card2, card3;
};
struct TIntegerAnd2CardinalsRec {
    std::int32_t freq;
    Tdouble_cardinal_rec value;
};
struct TIntegerAnd3CardinalsRec {
    std::int32_t freq;
    TTriple_cardinal_rec value;
};
// `long` is a C++ keyword; the field is long_.
struct TSmall_and_long_rec {
    std::int16_t small;
    std::uint8_t padding[2];
    std::int32_t long_;
};
struct TIntegerAndBoolean {
    std::int32_t i;
    std::uint8_t b;
    std::uint8_t padding[3];
};
// The date records TYearMonthDay and TYrMmDyHrMn are declared with the date
// routines (genpack1/JulianDateRoutines.h).

// ---------------------------------------------------------------------------
// Value records with pointers or strings (in memory only).

struct TCardinalAndPointerRec {
    std::uint32_t c;
    void* p;
};
struct TIntegerAndPointerRec {
    std::int32_t v;
    void* p;
};
struct T2_Pointer {
    void* p1;
    void* p2;
};
struct TPointerAnd2Integersrec {
    std::int32_t v1, v2;
    void* p;
};
struct TPointerAnd3Integersrec {
    std::int32_t v1, v2, v3;
    void* p;
};
struct TIntegerAnd2Pointersrec {
    std::int32_t v;
    void* p1;
    void* p2;
};
struct TIndexAndObjRec {
    std::int32_t index;
    void* holder; // the object
};
struct TIndexAndPointerRec {
    std::int32_t index;
    void* p;
};
struct TPointerAnd2CardinalsRec {
    void* p;
    std::uint32_t Item1, Item2;
};

struct TNormalAndStatusbarStrs {
    std::array<UnicodeString, 2> str; // indexed by TNormalOrStatusbar
};
// A found file.
struct TMySearchRec {
    TDateTime DateTime = 0;
    std::int32_t Size = 0;
    std::int32_t Attr = 0;
    std::int16_t Number_Within_Zip = 0;
    UnicodeString ShortName;
};
struct TMySimpleSearchRec {
    TDateTime DateTime = 0;
    std::int32_t Size = 0;
    std::int32_t folder_number = 0;
    UnicodeString ShortName;
};
struct TStringAndMeanAndSD_rec {
    TMeanAndSD_Rec score{};
    UnicodeString extra;
};
struct TStringColourAndAlignment {
    UnicodeString str;
    std::int32_t colour = 0;
    TMyAlignment alignment = al_left;
};
struct TStringIntegerAndSingleRec {
    TIntegerAndSingleRec int_and_single{};
    UnicodeString str;
};
struct TString2IntsAndSingleRec {
    T2LongintAndSingleRec ints_and_single{};
    UnicodeString str;
};
struct TStringAnd2IntegersRec {
    UnicodeString s;
    std::int32_t ns[2] = {};
};
struct TStringAnd3IntegersRec {
    UnicodeString s;
    std::int32_t ns[3] = {};
};
struct TStringAnd4IntegersRec {
    UnicodeString s;
    std::int32_t ns[4] = {};
};
struct T2_Strings {
    UnicodeString s0, s1;
};
struct T3_Strings {
    UnicodeString s0, s1, s2;
};
struct T4_Strings {
    UnicodeString s0, s1, s2, s3;
};
struct T5_Strings {
    UnicodeString s0, s1, s2, s3, s4;
};
struct TFileDetails3_string {
    UnicodeString filename, words_str, hits_str;
};
struct T2StringsAndIntegerRec {
    std::int32_t int_ = 0;
    UnicodeString s1, s2;
};
struct TString2IntegersAndStringArrayrec {
    std::int32_t int1 = 0, int2 = 0;
    UnicodeString s;
    TArray_of_string arr;
};
struct T2StringsAnd2IntegersRec {
    std::int32_t int1 = 0, int2 = 0;
    UnicodeString s1, s2;
};
struct TStringAndIntegerRec {
    UnicodeString s;
    std::int32_t i = 0;
};
struct TStringAndIntegerAndBooleanRec {
    TStringAndIntegerRec rec;
    std::uint8_t b = 0;
};
struct TConvertedStringAnd2BooleansRec {
    UnicodeString converted;
    std::uint8_t convert_it = 0;
    std::uint8_t chuck = 0;
};
struct TStringAndBooleanRec {
    UnicodeString s;
    std::uint8_t OK = 0;
};
struct TStringIntAndBoolean {
    UnicodeString w;
    std::int32_t i = 0;
    std::uint8_t b = 0;
};
struct TTwoStringsRec {
    UnicodeString first, second;
};
struct TStringTrueColumnAndColourRec {
    std::int32_t true_column_number = 0;
    std::int32_t background_colour = 0;
    UnicodeString s;
};
struct TWordFreqAndSourceNum {
    UnicodeString w;
    std::int32_t f = 0;
    std::int32_t source_num = 0;
};
struct TWordAndFreq {
    UnicodeString w;
    std::int32_t f = 0;
};
struct TWordStrAndBoolean {
    UnicodeString w;
    std::uint8_t b = 0;
};

using TArray_of_TStringAndIntegerRec = std::vector<TStringAndIntegerRec>;
using TArray_of_TTwoStringsRec = std::vector<TTwoStringsRec>;

// ---------------------------------------------------------------------------
// Callback types (a callback with its object). `sender` is the object that
// calls; comparisons return -1, 0 or 1.

using TYieldProcessProc = Delegate<void()>;
using TProcedureOfObject = Delegate<void()>;
using TOnConvertItemText =
    Delegate<UnicodeString(void* sender, std::int32_t index, const UnicodeString& text)>;
using TCanSortStringsOnColumn = Delegate<bool(void* sender, std::int32_t column, bool ascending)>;
using TOnGetStringAndInt = Delegate<TStringAndIntegerRec(void* sender, std::int32_t index)>;
using TStringBooleanAndIntProc = Delegate<void(const UnicodeString& text, bool b, std::int32_t i)>;
using TStringAndIntegerReported = Delegate<bool(const TStringAndIntegerRec& rec)>;
// The "quit" callbacks answer true to stop.
using TContextAndStringAtAndQuitFunct = Delegate<bool(const UnicodeString& context, const UnicodeString& text,
                                                      std::int32_t hit_percent, std::int32_t position)>;
using TContextsAndStringAtAndQuitFunct =
    Delegate<bool(const UnicodeString& left_context, const UnicodeString& text,
                  const UnicodeString& right_context, std::int32_t hit_percent, std::int32_t position)>;
using TStringAtAndQuitFunct = Delegate<bool(const UnicodeString& text, std::int32_t hit_percent)>;
using T2StringsAndIntegerBoolFunct = Delegate<bool(const T2StringsAndIntegerRec& rec)>;
using T2StringsAnd2IntegersBoolFunct = Delegate<bool(const T2StringsAnd2IntegersRec& rec)>;
using TStringAnd2IntegersBoolFunct = Delegate<bool(const TStringAnd2IntegersRec& rec)>;
using TStringAnd3IntegersBoolFunct = Delegate<bool(const TStringAnd3IntegersRec& rec)>;
using TStringAnd4IntegersBoolFunct = Delegate<bool(const TStringAnd4IntegersRec& rec)>;
using TStringAndIntegerBoolFunct = Delegate<bool(const TStringAndIntegerRec& rec)>;
using TStringToStringAndInteger = Delegate<TStringAndIntegerRec(const UnicodeString& text)>;
using TBoolFunct = Delegate<bool()>;
using T2BoolObjectEvent = Delegate<T2_BooleanRec(void* sender)>;
using TBoolObjectEvent = Delegate<bool(void* sender)>;
using TProgressPercent = Delegate<void(std::int32_t percent, bool overall)>;
using TProgressChangedFunct = Delegate<bool(std::int32_t percent)>;
using TLineShowMessageEvent = Delegate<void(void* sender, std::int32_t item_number, std::int32_t item_count,
                                            std::int32_t line_number, std::int32_t out_of)>;
using TKNBaseListSortCompare = Delegate<std::int32_t(void* item)>;
using TKNBaseListFindWordPos = Delegate<std::int32_t(void* item, bool at_start, bool at_end, bool is_number)>;
using TKNBaseListEqualCompare = Delegate<bool(void* item1, void* item2)>;
using TStringTestedBooleanFunct = Delegate<bool(const UnicodeString& text)>;
using TStringTestedIntegerFunct = Delegate<std::int32_t(const UnicodeString& text)>;
using TGetAWordAsStringFunct = Delegate<UnicodeString(std::int32_t word_number)>;
using TPointerOfObjectProc = Delegate<void(void* p)>;
using TPcharOfObjectProc = Delegate<void(const char16_t* text)>;
using TPAnsicharOfObjectProc = Delegate<void(const char* text)>;
using TCompareFunctOfObject = Delegate<std::int32_t(void* p)>;
using TCompare2FunctOfObject = Delegate<std::int32_t(void* p1, void* p2)>;
using TMessageStringEvent = Delegate<void(const UnicodeString& message)>;
using TMessageStringsEvent =
    Delegate<void(const UnicodeString& message, const UnicodeString& procedure_name)>;

// ---------------------------------------------------------------------------
// Layout checks of the number records.

static_assert(sizeof(TPositionsAndHitsRec) == 8 && sizeof(TNumberAndTotalRec) == 8);
static_assert(sizeof(TMeanAndSD_Rec) == 8 && sizeof(TIntMeanSDRec) == 12 &&
              offsetof(TIntMeanSDRec, msd) == 4);
static_assert(sizeof(TTypeAndTokenAndSinglesDifferences) == 20 &&
              offsetof(TTypeAndTokenAndSinglesDifferences, type_diffs) == 4 &&
              offsetof(TTypeAndTokenAndSinglesDifferences, token_diff_pc) == 16);
static_assert(sizeof(TTypeAndTokenRec) == 8 && sizeof(TBooleanArrayRec) == 4 &&
              sizeof(TCardinalAndFreq) == 8);
static_assert(sizeof(TIntegerAndBooleanRec) == 8 && offsetof(TIntegerAndBooleanRec, b) == 4);
static_assert(sizeof(T2_BooleanRec) == 2);
static_assert(sizeof(T2_longint_rec) == 8 && sizeof(T3_longint_rec) == 12 && sizeof(T4_longint_rec) == 16 &&
              sizeof(T5_longint_rec) == 20 && sizeof(T6_longint_rec) == 24);
static_assert(sizeof(T2_Int64_rec) == 16 && offsetof(T2_Int64_rec, Int64_2) == 8);
static_assert(sizeof(TIntegerAndSingleRec) == 8 && sizeof(TIntegerAndSingleForScoringRec) == 8);
static_assert(sizeof(T2LongintAndSingleRec) == 12 && offsetof(T2LongintAndSingleRec, s) == 8);
static_assert(sizeof(T3LongintAndSingleRec) == 16 && offsetof(T3LongintAndSingleRec, s) == 12);
static_assert(sizeof(TIntegerAndTotalRec) == 8 && sizeof(TIntegerAndCardinalRec) == 8);
static_assert(sizeof(Tdouble_cardinal_rec) == 8 && sizeof(TTriple_integer_rec) == 12 &&
              sizeof(TTriple_cardinal_rec) == 12);
static_assert(sizeof(TIntegerAnd2CardinalsRec) == 12 && sizeof(TIntegerAnd3CardinalsRec) == 16);
static_assert(sizeof(TSmall_and_long_rec) == 8 && offsetof(TSmall_and_long_rec, long_) == 4);
static_assert(sizeof(TIntegerAndBoolean) == 8 && offsetof(TIntegerAndBoolean, b) == 4);
static_assert(sizeof(T2IntArr) == 8 && sizeof(TThreeBytes) == 3 && sizeof(TPrintMarginInches) == 16);
static_assert(sizeof(maxpathwidechar) == 522 && sizeof(eightychar) == 81);

// ---------------------------------------------------------------------------
// Zudedevance spans: the positions around a hit. The span k words to the left
// is 50 - k (span_L50 to span_L01 are 0 to 49), the hit itself is 50, the
// span k words to the right is 50 + k (span_R01 to span_R51 are 51 to 101).
// One byte; values above 101 read from a file are not spans.
enum TZudedevance_span : std::uint8_t {
    span_L50,
    span_L49,
    span_L48,
    span_L47,
    span_L46,
    span_L45,
    span_L44,
    span_L43,
    span_L42,
    span_L41,
    span_L40,
    span_L39,
    span_L38,
    span_L37,
    span_L36,
    span_L35,
    span_L34,
    span_L33,
    span_L32,
    span_L31,
    span_L30,
    span_L29,
    span_L28,
    span_L27,
    span_L26,
    span_L25,
    span_L24,
    span_L23,
    span_L22,
    span_L21,
    span_L20,
    span_L19,
    span_L18,
    span_L17,
    span_L16,
    span_L15,
    span_L14,
    span_L13,
    span_L12,
    span_L11,
    span_L10,
    span_L09,
    span_L08,
    span_L07,
    span_L06,
    span_L05,
    span_L04,
    span_L03,
    span_L02,
    span_L01,
    span_Centre,
    span_R01,
    span_R02,
    span_R03,
    span_R04,
    span_R05,
    span_R06,
    span_R07,
    span_R08,
    span_R09,
    span_R10,
    span_R11,
    span_R12,
    span_R13,
    span_R14,
    span_R15,
    span_R16,
    span_R17,
    span_R18,
    span_R19,
    span_R20,
    span_R21,
    span_R22,
    span_R23,
    span_R24,
    span_R25,
    span_R26,
    span_R27,
    span_R28,
    span_R29,
    span_R30,
    span_R31,
    span_R32,
    span_R33,
    span_R34,
    span_R35,
    span_R36,
    span_R37,
    span_R38,
    span_R39,
    span_R40,
    span_R41,
    span_R42,
    span_R43,
    span_R44,
    span_R45,
    span_R46,
    span_R47,
    span_R48,
    span_R49,
    span_R50,
    span_R51
};
inline constexpr int kZudedevanceSpanCount = span_R51 + 1;
using TZudedevance_span_Set = TSetOf<TZudedevance_span, 13>;

// The subrange of spans a sort can use: five words to each side and the hit.
struct TFixedSortSpanRange {
    static constexpr TZudedevance_span low = span_L05;
    static constexpr TZudedevance_span high = span_R05;
};

// The leftmost and rightmost spans of a stretch of a line (TZudedevance_span
// values).
struct Tdouble_colloc_span {
    std::uint8_t leftmost;
    std::uint8_t rightmost;
};
static_assert(span_Centre == 50 && span_R05 == 55 && span_L05 == 45 && span_R51 == 101);
static_assert(sizeof(TZudedevance_span_Set) == 13 && sizeof(Tdouble_colloc_span) == 2);

} // namespace kn

/*
 * Formats and parses numbers, fills format strings, and supplies string, path and file helpers
 * over UTF-16 text. Finite floating-point values go through ToDecimal, which rounds in decimal;
 * the Append functions or RenderPicture then lay out its digits. Calls without a settings argument
 * read the shared FormatSettings at the time of the call. Positions in Pos and Copy count from 1,
 * and Pos gives 0 for not found. The file functions convert names to UTF-8 for the system calls
 * and report failure as false.
 */
#include "platform/rtl/sysutils.h"

#include "platform/rtl/safe_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unistd.h>
#include <vector>

namespace kn {

// Shared defaults for the overloads that take no settings. They pass it on by reference, so a
// change shows in the next call.
TFormatSettings FormatSettings;

namespace {

// ---------------------------------------------------------------------------
// Decimal digits of a double, rounded with ties away from zero.

// value = 0.digits x 10^exponent; no leading or trailing zeros in digits, and
// empty digits for zero.
struct Decimal {
    // Stays set for negative zero and for values that round to zero; the writers drop the sign
    // when digits is empty.
    bool negative = false;
    // 12.5 is digits "125" with exponent 2; 0.005 is "5" with exponent -2.
    int exponent = 0;
    std::string digits;
};

// Whether the rounding place is counted from the first non-zero digit or from the decimal point.
enum class RoundAt { Significant, Fraction };

// Digits of |x| to `count` significant digits, correctly rounded (ties to even).
void PrintDigits(double x, int count, std::string& digits, int& exponent) {
    // Holds the longest request, 800 digits, together with its point and exponent.
    char buffer[900];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, count - 1);
    const char* end = result.ptr;
    const char* e = std::find(static_cast<const char*>(buffer), end, 'e');
    digits.clear();
    for (const char* p = buffer; p < e; ++p) {
        if (*p >= '0' && *p <= '9') {
            digits.push_back(*p);
        }
    }
    int exp10 = 0;
    // from_chars takes no leading plus, so it is stepped over; a minus is read as part of the
    // number.
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, exp10);
    // The printed form has one digit before the point and Decimal has none: 1.25e+01 becomes "125"
    // with exponent 2.
    exponent = exp10 + 1;
}

// Rounds |x| at `n` significant digits or `n` digits after the point. The
// digits are printed with 20 spare digits; only a tail that reads exactly
// "5000..." may hide a value just below the half, so that case is printed
// again in full (every double has an exact decimal form of at most 767
// significant digits).
Decimal ToDecimal(double x, RoundAt mode, int n) {
    Decimal d;
    d.negative = std::signbit(x);
    x = std::fabs(x);
    // log10 of zero has no finite value, so zero leaves here with empty digits.
    if (x == 0) {
        return d;
    }
    // Used to size the request and nothing more. log10 may come out one off next to a power of
    // ten, so one more digit is asked for, and the rounding place is taken from the printed
    // exponent.
    const int estimate = static_cast<int>(std::floor(std::log10(x))) + 1;
    const int wanted = mode == RoundAt::Significant ? n : std::max(estimate + 1 + n, 0);
    PrintDigits(x, std::min(wanted + 21, 800), d.digits, d.exponent);
    const int keep = mode == RoundAt::Significant ? n : d.exponent + n;
    // keep < 0 means that the value is below a tenth of the last place, too small to round up. A
    // keep past the printed digits leaves nothing to cut.
    if (keep < 0 || keep >= static_cast<int>(d.digits.size())) {
        if (keep < 0) {
            d.digits.clear();
        }
    } else {
        if (d.digits[keep] == '5' && d.digits.find_first_not_of('0', keep + 1) == std::string::npos) {
            PrintDigits(x, 800, d.digits, d.exponent);
        }
        // 1.005 to 2 places prints as 1004999..., so digit 3 is a 4 and the result is 1.00. 2.5 to
        // 0 places is an exact tie and goes up to 3.
        const bool up = d.digits[keep] >= '5';
        d.digits.resize(keep);
        if (up) {
            // Carries through nines. 9.5 to 0 places keeps "9", which turns to "0" with a "1" put
            // in front and the exponent raised to 2; stripping the zero leaves "1", that is 10.
            // With keep 0 the inserted "1" is the whole number.
            int i = keep - 1;
            while (i >= 0 && d.digits[i] == '9') {
                d.digits[i--] = '0';
            }
            if (i >= 0) {
                ++d.digits[i];
            } else {
                d.digits.insert(d.digits.begin(), '1');
                ++d.exponent;
            }
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
    }
    // Gives zero a single exponent, so that a value rounded away prints like a true zero.
    if (d.digits.empty()) {
        d.exponent = 0;
    }
    return d;
}

// Positions outside the stored digits read as '0', which lets the writers ask for leading and
// trailing zeros without checking: in 0.005 the first two decimals are positions -2 and -1.
char16_t DigitAt(const Decimal& d, int index) {
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? char16_t(d.digits[index]) : u'0';
}

void AppendSign(const Decimal& d, UnicodeString& out) {
    // A value that rounded to zero shows no minus: -0.001 to 2 places gives 0.00.
    if (d.negative && !d.digits.empty()) {
        out.push_back(u'-');
    }
}

// Integer part with optional thousands separators, then `decimals` digits.
void AppendFixed(const Decimal& d, int decimals, bool thousands, const TFormatSettings& fs,
                 UnicodeString& out) {
    // A number below 1 still gets one integer digit, a 0.
    const int int_digits = std::max(d.exponent, 1);
    for (int i = 0; i < int_digits; ++i) {
        out.push_back(d.exponent > 0 ? DigitAt(d, i) : u'0');
        // A separator follows a digit when the count of digits still to come is a multiple of
        // three: in 1234567 after the 1 (6 left) and after the 4 (3 left).
        const int left = int_digits - 1 - i;
        if (thousands && left > 0 && left % 3 == 0) {
            out.push_back(fs.ThousandSeparator);
        }
    }
    if (decimals > 0) {
        out.push_back(fs.DecimalSeparator);
        for (int i = 0; i < decimals; ++i) {
            out.push_back(DigitAt(d, d.exponent + i));
        }
    }
}

void AppendExponent(int exponent, int min_digits, bool plus, UnicodeString& out) {
    out.push_back(u'E');
    if (exponent < 0) {
        out.push_back(u'-');
    } else if (plus) {
        out.push_back(u'+');
    }
    const std::string text = std::to_string(std::abs(exponent));
    // Pads with zeros, so 5 with min_digits 3 gives 005. The max keeps the count from going
    // negative for a longer exponent.
    out.append(std::max(min_digits - static_cast<int>(text.size()), 0), u'0');
    out.append(text.begin(), text.end());
}

// d.ddd (precision digits) E sign exponent.
void AppendScientific(const Decimal& d, int precision, int exp_digits, const TFormatSettings& fs,
                      UnicodeString& out) {
    out.push_back(DigitAt(d, 0));
    if (precision > 1) {
        out.push_back(fs.DecimalSeparator);
        for (int i = 1; i < precision; ++i) {
            out.push_back(DigitAt(d, i));
        }
    }
    // One digit stands before the point, so the exponent shown is one less than Decimal's. Zero
    // has no first digit to count from and shows exponent 0.
    AppendExponent(d.digits.empty() ? 0 : d.exponent - 1, exp_digits, true, out);
}

// Handles the values ToDecimal has no digits for, and returns true once it has written one. It has
// to run before the digits are asked for.
bool AppendSpecial(double value, UnicodeString& out) {
    if (std::isnan(value)) {
        out += u"NAN";
    } else if (std::isinf(value)) {
        out += value < 0 ? u"-INF" : u"INF";
    } else {
        return false;
    }
    return true;
}

void AppendGeneral(double value, int precision, int exp_digits, const TFormatSettings& fs,
                   UnicodeString& out) {
    precision = std::clamp(precision, 1, 18);
    const Decimal d = ToDecimal(value, RoundAt::Significant, precision);
    AppendSign(d, out);
    const int count = static_cast<int>(d.digits.size());
    // Fixed form covers exponents from -3 to precision. 0.0001 has exponent -3 and is written out,
    // 0.00001 has -4 and becomes 1E-5 when exp_digits is 0; 1E15 at precision 15 has exponent 16
    // and takes the E form too.
    if (d.exponent > precision || d.exponent < -3) {
        out.push_back(DigitAt(d, 0));
        if (count > 1) {
            out.push_back(fs.DecimalSeparator);
            out.append(d.digits.begin() + 1, d.digits.end());
        }
        AppendExponent(d.exponent - 1, exp_digits, false, out);
        return;
    }
    // Shows as many decimals as there are stored digits past the point, so no trailing zeros
    // appear.
    AppendFixed(d, std::max(count - d.exponent, 0), false, fs, out);
}

void AppendFloat(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs,
                 UnicodeString& out);

// Currency layouts: '$' stands for the currency string, '1' for the number.
constexpr const char16_t* kPositiveCurrency[] = {u"$1", u"1$", u"$ 1", u"1 $"};
// Indexed by NegCurrFormat. Characters other than '$' and '1' are copied to the output as they
// stand.
constexpr const char16_t* kNegativeCurrency[] = {u"($1)", u"-$1",  u"$-1",   u"$1-",  u"(1$)", u"-1$",
                                                 u"1-$",  u"1$-",  u"-1 $",  u"-$ 1", u"1 $-", u"$ 1-",
                                                 u"$ -1", u"1- $", u"($ 1)", u"(1 $)"};

// Rounds before the layout is chosen, so -0.001 at 2 digits uses a positive layout. The sign is
// taken off the number because the negative layouts carry their own. With negative layout 0, "$"
// as currency and ',' and '.' as separators, -1234.5 gives ($1,234.50).
void AppendCurrency(double value, int digits, const TFormatSettings& fs, UnicodeString& out) {
    Decimal d = ToDecimal(value, RoundAt::Fraction, digits);
    const bool negative = d.negative && !d.digits.empty();
    d.negative = false;
    UnicodeString number;
    AppendFixed(d, digits, true, fs, number);
    // An index past the end of its table takes the last layout.
    const char16_t* layout = negative ? kNegativeCurrency[std::min<int>(fs.NegCurrFormat, 15)]
                                      : kPositiveCurrency[std::min<int>(fs.CurrencyFormat, 3)];
    for (const char16_t* p = layout; *p; ++p) {
        if (*p == u'$') {
            out += fs.CurrencyString;
        } else if (*p == u'1') {
            out += number;
        } else {
            out.push_back(*p);
        }
    }
}

void AppendFloat(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs,
                 UnicodeString& out) {
    if (AppendSpecial(value, out)) {
        return;
    }
    // At least one significant digit and at most 18 are used, whatever the caller passes; a
    // missing or oversized request is not an error.
    precision = std::clamp(precision, 1, 18);
    digits = std::clamp(digits, 0, 18);
    switch (format) {
    case TFloatFormat::ffGeneral:
        AppendGeneral(value, precision, digits, fs, out);
        return;
    case TFloatFormat::ffExponent: {
        const Decimal d = ToDecimal(value, RoundAt::Significant, precision);
        AppendSign(d, out);
        AppendScientific(d, precision, digits, fs, out);
        return;
    }
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber: {
        const Decimal d = ToDecimal(value, RoundAt::Fraction, digits);
        // Numbers too long for the precision are shown in general form.
        if (d.exponent > precision) {
            // Starts again from the value, because d was rounded at a place counted from the point
            // and this form counts significant digits.
            AppendGeneral(value, precision, 0, fs, out);
            return;
        }
        AppendSign(d, out);
        AppendFixed(d, digits, format == TFloatFormat::ffNumber, fs, out);
        return;
    }
    case TFloatFormat::ffCurrency:
        AppendCurrency(value, digits, fs, out);
        return;
    }
}

// ---------------------------------------------------------------------------
// Format

[[noreturn]] void InvalidFormat(std::u16string_view format) {
    throw EConvertError(u"Format '" + UnicodeString(format) + u"' invalid or incompatible with argument");
}

[[noreturn]] void MissingArgument(std::u16string_view format) {
    throw EConvertError(u"No argument for format '" + UnicodeString(format) + u"'");
}

// Digits come out lowest first and are written back in reverse. The do loop gives 0 its one digit,
// and 64 units would hold a 64-bit value even in base 2. A min_digits of 0 or below adds no zeros.
void AppendDigits(uint64_t value, unsigned base, int min_digits, UnicodeString& out) {
    char16_t buffer[64];
    int n = 0;
    do {
        const unsigned digit = static_cast<unsigned>(value % base);
        buffer[n++] = static_cast<char16_t>(digit < 10 ? u'0' + digit : u'A' + digit - 10);
        value /= base;
    } while (value != 0);
    for (int i = n; i < min_digits; ++i) {
        out.push_back(u'0');
    }
    while (n > 0) {
        out.push_back(buffer[--n]);
    }
}

// One parsed directive. A width or precision of -1 means that none was given, which has to stay
// distinct from an explicit 0.
struct Field {
    bool left = false;
    int width = -1;
    int precision = -1;
    char16_t type = 0;
};

// Walks the format once, copying literal text and replacing directives with their converted
// arguments. An object serves a single Run, which moves the output away. The format, arguments and
// settings are held by view or reference and must outlive the object.
class Formatter {
public:
    Formatter(std::u16string_view format, std::span<const FormatArg> args, const TFormatSettings& fs)
        : format_(format), args_(args), fs_(fs) {}

    UnicodeString Run() {
        out_.reserve(format_.size() + 16 * args_.size());
        size_t i = 0;
        while (i < format_.size()) {
            const size_t percent = format_.find(u'%', i);
            // With no further % the length comes out huge, and substr cuts it to the rest of the
            // text.
            out_.append(format_.substr(i, percent - i));
            if (percent == std::u16string_view::npos) {
                break;
            }
            i = ParseDirective(percent + 1);
        }
        return std::move(out_);
    }

private:
    // Takes arguments in turn. An explicit index moves next_, so later directives go on from
    // there: "%1:s %s" uses arguments 1 and 2, counted from 0.
    const FormatArg& NextArg() {
        if (next_ >= args_.size()) {
            MissingArgument(format_);
        }
        return args_[next_++];
    }

    // A number, or '*' taking an integer argument; nothing when neither is there.
    std::optional<int> Number(size_t& i) {
        // Reads at i and moves i past what it used. '*' works for index, width and precision
        // alike, and takes its argument ahead of the one being converted.
        if (i < format_.size() && format_[i] == u'*') {
            ++i;
            const FormatArg& arg = NextArg();
            if (arg.kind() != FormatArg::Kind::Int32 && arg.kind() != FormatArg::Kind::Int64) {
                InvalidFormat(format_);
            }
            // The limit keeps a width or precision from asking for an enormous text. Literal
            // digits below stop at 100000 for the same reason, which also keeps the sum from
            // overflowing.
            return static_cast<int>(std::clamp<int64_t>(arg.AsInt(), -100000, 100000));
        }
        if (i >= format_.size() || format_[i] < u'0' || format_[i] > u'9') {
            return std::nullopt;
        }
        int64_t value = 0;
        while (i < format_.size() && format_[i] >= u'0' && format_[i] <= u'9') {
            value = std::min<int64_t>(value * 10 + (format_[i++] - u'0'), 100000);
        }
        return static_cast<int>(value);
    }

    // "n:" or "*:" selects the argument the directive takes.
    bool IndexFollows(size_t i) const {
        // Looks ahead without moving i, because the digits may be a width instead: "5:d" names
        // argument 5, while "5d" is a width of 5.
        size_t j = i;
        if (j < format_.size() && format_[j] == u'*') {
            ++j;
        } else {
            while (j < format_.size() && format_[j] >= u'0' && format_[j] <= u'9') {
                ++j;
            }
        }
        return j > i && j < format_.size() && format_[j] == u':';
    }

    size_t ParseDirective(size_t i) {
        // "%%" gives one % and takes no argument.
        if (i < format_.size() && format_[i] == u'%') {
            out_.push_back(u'%');
            return i + 1;
        }
        Field d;
        if (IndexFollows(i)) {
            // Number stops at the colon, which the next step skips. A negative index from '*'
            // counts as 0.
            next_ = static_cast<size_t>(std::max(Number(i).value_or(0), 0));
            ++i;
        }
        if (i < format_.size() && format_[i] == u'-') {
            d.left = true;
            ++i;
        }
        const std::optional<int> width = Number(i);
        if (width) {
            // A negative width from '*' left-justifies.
            d.left = d.left || *width < 0;
            d.width = std::abs(*width);
        }
        if (i < format_.size() && format_[i] == u'.') {
            ++i;
            // A point with no number after it means precision 0, and so does a negative one from
            // '*'.
            d.precision = std::max(Number(i).value_or(0), 0);
        }
        if (i >= format_.size()) {
            InvalidFormat(format_);
        }
        // Adding 32 turns an ASCII capital into its small letter, so %D and %d are the same
        // directive.
        d.type = format_[i] >= u'A' && format_[i] <= u'Z' ? format_[i] + 32 : format_[i];
        // Noted before the conversion so that Pad can measure what Convert wrote. The converted
        // argument is taken here, after those used up by '*'.
        const size_t field_start = out_.size();
        Convert(d, NextArg());
        Pad(d, field_start);
        return i + 1;
    }

    void Convert(const Field& d, const FormatArg& arg) {
        using Kind = FormatArg::Kind;
        const Kind kind = arg.kind();
        // The integer directives take these three kinds alone, and the floating-point ones take
        // Float alone: an integer given to %f throws instead of being converted.
        const bool integer = kind == Kind::Int32 || kind == Kind::Int64 || kind == Kind::UInt64;
        switch (d.type) {
        case u'd':
            if (!integer) {
                InvalidFormat(format_);
            }
            if (kind != Kind::UInt64 && arg.AsInt() < 0) {
                out_.push_back(u'-');
                // Negating in unsigned arithmetic also works for the lowest 64-bit value, whose
                // positive counterpart has no signed form.
                AppendDigits(0 - static_cast<uint64_t>(arg.AsInt()), 10, d.precision, out_);
            } else {
                AppendDigits(arg.AsUInt(), 10, d.precision, out_);
            }
            return;
        case u'u':
        case u'x':
            if (!integer) {
                InvalidFormat(format_);
            }
            AppendDigits(Bits(arg), d.type == u'x' ? 16 : 10, d.precision, out_);
            return;
        case u'e':
        case u'f':
        case u'g':
        case u'n':
            if (kind != Kind::Float) {
                InvalidFormat(format_);
            }
            AppendFloatDirective(d, arg.AsFloat());
            return;
        case u's':
            AppendString(d, arg);
            return;
        default:
            InvalidFormat(format_);
        }
    }

    // Unsigned bits of an integer argument at its own width.
    static uint64_t Bits(const FormatArg& arg) {
        // Cut to 32 bits first, so that an Int32 of -1 gives FFFFFFFF in %x and not sixteen F
        // digits.
        if (arg.kind() == FormatArg::Kind::Int32) {
            return static_cast<uint32_t>(arg.AsInt());
        }
        return arg.AsUInt();
    }

    // A missing precision means 15 significant digits for e and g, and 2 decimals for f and n. The
    // last two pass 18 as the significant digits, so a number with more than 18 integer digits
    // comes out in general form.
    void AppendFloatDirective(const Field& d, double value) {
        switch (d.type) {
        case u'e':
            AppendFloat(value, TFloatFormat::ffExponent, d.precision < 0 ? 15 : d.precision, 3, fs_, out_);
            break;
        case u'f':
            AppendFloat(value, TFloatFormat::ffFixed, 18, d.precision < 0 ? 2 : d.precision, fs_, out_);
            break;
        case u'g':
            AppendFloat(value, TFloatFormat::ffGeneral, d.precision < 0 ? 15 : d.precision, 3, fs_, out_);
            break;
        default:
            AppendFloat(value, TFloatFormat::ffNumber, 18, d.precision < 0 ? 2 : d.precision, fs_, out_);
            break;
        }
    }

    // text may be a view into converted, so converted has to live until the append at the end.
    void AppendString(const Field& d, const FormatArg& arg) {
        UnicodeString converted;
        std::u16string_view text;
        switch (arg.kind()) {
        case FormatArg::Kind::String16:
            text = arg.AsString16();
            break;
        case FormatArg::Kind::String8:
            converted = Utf8ToUtf16(arg.AsString8());
            text = converted;
            break;
        case FormatArg::Kind::Char:
            converted.assign(1, arg.AsChar());
            text = converted;
            break;
        default:
            InvalidFormat(format_);
        }
        // For strings the precision is the greatest length, in UTF-16 units: "%.3s" of abcdef
        // gives abc.
        if (d.precision >= 0 && static_cast<size_t>(d.precision) < text.size()) {
            text = text.substr(0, d.precision);
        }
        out_.append(text);
    }

    // Width is a minimum, so a longer field is left whole. The field is already in out_, which is
    // why right alignment inserts the spaces at its start.
    void Pad(const Field& d, size_t field_start) {
        const size_t length = out_.size() - field_start;
        if (d.width < 0 || length >= static_cast<size_t>(d.width)) {
            return;
        }
        const size_t fill = d.width - length;
        if (d.left) {
            out_.append(fill, u' ');
        } else {
            out_.insert(field_start, fill, u' ');
        }
    }

    std::u16string_view format_;
    std::span<const FormatArg> args_;
    const TFormatSettings& fs_;
    UnicodeString out_;
    size_t next_ = 0;
};

// ---------------------------------------------------------------------------
// FormatFloat pictures

struct Picture {
    // A view into the caller's format, which RenderPicture walks a second time.
    std::u16string_view text;
    int int_places = 0;     // digit places before the point
    int min_int = 0;        // from the first '0' before the point on
    int decimals = 0;       // digit places after the point
    int min_decimals = 0;   // up to the last '0' after the point
    bool thousands = false; // a ',' before the point
    bool scientific = false;
    bool exp_plus = false;
    int exp_digits = 0;
};

// Splits "positive;negative;zero" (';' inside quotes does not count).
std::vector<std::u16string_view> Sections(std::u16string_view format) {
    std::vector<std::u16string_view> sections;
    size_t start = 0;
    char16_t quote = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const char16_t c = format[i];
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections.push_back(format.substr(start, i - start));
            start = i + 1;
        }
    }
    // The last section is added after the loop, so there is at least one entry even for an empty
    // format, and FormatFloat can read sections[0] unchecked.
    sections.push_back(format.substr(start));
    return sections;
}

// An E without a sign after it is literal text. The caller must pass an i inside s.
bool IsExponentAt(std::u16string_view s, size_t i) {
    return (s[i] == u'E' || s[i] == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-');
}

// Counts the places of one section without writing output: "#,##0.00" gives int_places 4, min_int
// 1, decimals 2, min_decimals 2 and thousands on. RenderPicture reads the same text by matching
// rules, so a change to the syntax has to be made in both.
Picture ParsePicture(std::u16string_view text) {
    Picture p;
    p.text = text;
    bool after_point = false;
    char16_t quote = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            if (after_point) {
                ++p.decimals;
                if (c == u'0') {
                    p.min_decimals = p.decimals;
                }
            } else {
                ++p.int_places;
                // Places from the first 0 on are required, including a # that follows it: "0#" has
                // min_int 2.
                if (c == u'0' && p.min_int == 0) {
                    p.min_int = 1;
                } else if (p.min_int > 0) {
                    ++p.min_int;
                }
            }
        } else if (c == u'.' && !after_point) {
            after_point = true;
        } else if (c == u',' && !after_point) {
            p.thousands = true;
        } else if (IsExponentAt(text, i)) {
            p.scientific = true;
            p.exp_plus = text[i + 1] == u'+';
            // Steps over the E and its sign, then counts the zeros, which set the least number of
            // exponent digits. Counting of places ends with the exponent.
            i += 2;
            while (i < text.size() && text[i] == u'0') {
                ++p.exp_digits;
                ++i;
            }
            break;
        }
    }
    return p;
}

// Writes the picture with the rounded number: integer digits fill the places
// before the point (extra digits go at the first place), fraction digits the
// places after it, literals stay where they are.
void RenderPicture(const Picture& p, const std::string& int_digits, const std::string& fraction, int exponent,
                   const TFormatSettings& fs, UnicodeString& out) {
    const int n_int = static_cast<int>(int_digits.size());
    int place = 0; // integer places seen
    size_t frac_index = 0;
    bool after_point = false;
    char16_t quote = 0;
    auto emit_int = [&](int digit_index) {
        out.push_back(char16_t(int_digits[digit_index]));
        const int left = n_int - 1 - digit_index;
        if (p.thousands && left > 0 && left % 3 == 0) {
            out.push_back(fs.ThousandSeparator);
        }
    };
    const std::u16string_view text = p.text;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (quote) {
            if (c == quote) {
                quote = 0;
            } else {
                out.push_back(c);
            }
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            if (after_point) {
                // fraction was already trimmed to the digits that must show, so places left over
                // print nothing.
                if (frac_index < fraction.size()) {
                    out.push_back(char16_t(fraction[frac_index++]));
                }
            } else {
                // Place k of the integer places shows digit n_int - int_places + k.
                const int digit = n_int - p.int_places + place;
                // A number longer than the picture puts its extra digits at the first place:
                // 1234567 in "#,##0" has 7 digits for 4 places, so digits 0 to 2 go out before
                // place 0 shows digit 3. For a shorter number digit is negative at first, and
                // those places print nothing.
                if (place == 0) {
                    for (int k = 0; k < digit; ++k) {
                        emit_int(k);
                    }
                }
                if (digit >= 0) {
                    emit_int(digit);
                }
                ++place;
            }
        } else if (c == u'.' && !after_point) {
            after_point = true;
            // With no decimals to show the point goes too, so 5 in "0.##" is written as 5.
            if (!fraction.empty()) {
                out.push_back(fs.DecimalSeparator);
            }
        } else if (c == u',' && !after_point) {
            // Only switches separators on.
        } else if (p.scientific && IsExponentAt(text, i)) {
            out.push_back(c);
            if (exponent < 0) {
                out.push_back(u'-');
            } else if (p.exp_plus) {
                out.push_back(u'+');
            }
            const std::string e = std::to_string(std::abs(exponent));
            out.append(std::max(p.exp_digits - static_cast<int>(e.size()), 0), u'0');
            out.append(e.begin(), e.end());
            // Together with the loop's own step this passes the E, its sign and its zeros.
            i += 1 + p.exp_digits;
        } else {
            out.push_back(c);
        }
    }
}

// The number's integer and fraction digits for a picture; false when it
// rounds to zero.
bool PictureDigits(const Picture& p, double value, std::string& int_digits, std::string& fraction,
                   int& exponent) {
    Decimal d;
    exponent = 0;
    if (p.scientific) {
        // Scales the number so that it fills the integer places: 12345 in "0.00E+00" rounds to 3
        // digits, 0.123 x 10^5, and becomes 1.23 with exponent 4.
        const int places = std::max(p.int_places, 1);
        d = ToDecimal(value, RoundAt::Significant, std::clamp(places + p.decimals, 1, 18));
        if (!d.digits.empty()) {
            exponent = d.exponent - places;
            d.exponent = places;
        }
    } else {
        d = ToDecimal(value, RoundAt::Fraction, p.decimals);
    }
    int_digits.clear();
    for (int i = 0; i < d.exponent; ++i) {
        int_digits.push_back(static_cast<char>(DigitAt(d, i)));
    }
    // Puts zeros in front up to the required places, so 5 in "000" becomes 005.
    if (static_cast<int>(int_digits.size()) < p.min_int) {
        int_digits.insert(0, p.min_int - int_digits.size(), '0');
    }
    fraction.clear();
    for (int i = 0; i < p.decimals; ++i) {
        fraction.push_back(static_cast<char>(DigitAt(d, d.exponent + i)));
    }
    // Drops trailing zeros down to the required decimals: 1.5 in "0.0##" starts as fraction 500
    // and keeps the 5.
    while (static_cast<int>(fraction.size()) > p.min_decimals && fraction.back() == '0') {
        fraction.pop_back();
    }
    return !d.digits.empty();
}

// ---------------------------------------------------------------------------
// Parsing numbers

bool IsBlank(char16_t c) {
    // Control characters below the space count as blank too, tabs and line ends among them, but
    // the no-break space does not.
    return c <= u' ';
}

// Reads optional blanks, an optional sign, then decimal digits, or hexadecimal ones after $ or 0x.
// max bounds decimal text, while hex_max is the largest bit pattern of the type. Blanks after the
// number make the text invalid, unlike in TryStrToFloat.
bool ParseInteger(std::u16string_view text, int64_t min, int64_t max, uint64_t hex_max, int64_t& value) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i++] == u'-';
    }
    unsigned base = 10;
    if (i < text.size() && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Refuses an empty text, blanks alone, a bare sign, and a $ or 0x with nothing after it.
    if (i >= text.size()) {
        return false;
    }
    uint64_t magnitude = 0;
    // A negative decimal may go one further than max: for 32 bits 2147483648 is accepted after a
    // minus.
    const uint64_t limit = base == 16 ? hex_max : static_cast<uint64_t>(max) + (negative ? 1 : 0);
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        unsigned digit;
        if (c >= u'0' && c <= u'9') {
            digit = c - u'0';
        } else if (base == 16 && c >= u'a' && c <= u'f') {
            digit = c - u'a' + 10;
        } else if (base == 16 && c >= u'A' && c <= u'F') {
            digit = c - u'A' + 10;
        } else {
            return false;
        }
        // Tested before the multiplication, so magnitude cannot overflow. With limit 2147483647
        // and 214748364 read so far, a 7 passes and an 8 does not.
        if (magnitude > (limit - digit) / base) {
            return false;
        }
        magnitude = magnitude * base + digit;
    }
    // A pattern above max has its top bit set and stands for a negative number: for 32 bits
    // $FFFFFFFF becomes 4294967295 - 4294967295 - 1 = -1.
    if (base == 16 && magnitude > static_cast<uint64_t>(max)) {
        // Hexadecimal text gives the bits of the value.
        magnitude = static_cast<uint64_t>(static_cast<int64_t>(magnitude - hex_max - 1));
        value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
        return true;
    }
    value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return value >= min && value <= max;
}

[[noreturn]] void NotAnInteger(std::u16string_view text) {
    throw EConvertError(u"'" + UnicodeString(text) + u"' is not a valid integer value");
}

// The shape shared by TryStrToInt and TryStrToInt64, so that one pair of templates serves both
// widths.
template <typename T> using TryParse = bool (*)(std::u16string_view, T&);

template <typename T> T IntegerOrRaise(std::u16string_view text, TryParse<T> try_parse) {
    T value;
    if (!try_parse(text, value)) {
        NotAnInteger(text);
    }
    return value;
}

template <typename T> T IntegerOrDefault(std::u16string_view text, T default_value, TryParse<T> try_parse) {
    T value;
    return try_parse(text, value) ? value : default_value;
}

// ---------------------------------------------------------------------------
// Characters

char16_t AsciiUpper(char16_t c) {
    // Letters outside ASCII pass unchanged, so the result does not depend on a locale.
    return c >= u'a' && c <= u'z' ? c - 32 : c;
}
char16_t AsciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? c + 32 : c;
}

// Maps each code point alone; a mapping that would change the UTF-16 length
// is not applied, so positions in the text stay valid.
template <typename Map> UnicodeString MapCodePoints(std::u16string_view s, Map map) {
    UnicodeString result(s);
    const int32_t length = static_cast<int32_t>(s.size());
    int32_t i = 0;
    while (i < length) {
        const int32_t start = i;
        UChar32 c;
        // Moves i past one code point, which takes one or two units; start remembers where it
        // began, so the difference is its length.
        U16_NEXT(s.data(), i, length, c);
        const UChar32 mapped = map(c);
        if (mapped != c && U16_LENGTH(mapped) == i - start) {
            int32_t at = start;
            U16_APPEND_UNSAFE(result.data(), at, mapped);
        }
    }
    return result;
}

std::string FileNameBytes(std::u16string_view name) {
    return Utf16ToUtf8(name);
}

} // namespace

// ---------------------------------------------------------------------------

UnicodeString Format(std::u16string_view format, std::initializer_list<FormatArg> args) {
    return Format(format, std::span<const FormatArg>(args.begin(), args.size()), FormatSettings);
}

UnicodeString Format(std::u16string_view format, std::initializer_list<FormatArg> args,
                     const TFormatSettings& settings) {
    return Format(format, std::span<const FormatArg>(args.begin(), args.size()), settings);
}

UnicodeString Format(std::u16string_view format, std::span<const FormatArg> args,
                     const TFormatSettings& settings) {
    return Formatter(format, args, settings).Run();
}

UnicodeString FormatFloat(std::u16string_view format, double value) {
    return FormatFloat(format, value, FormatSettings);
}

// Picks a section, rounds by its places, then renders it. NaN and the infinities ignore the
// picture, and an empty format gives the general form with 15 digits.
UnicodeString FormatFloat(std::u16string_view format, double value, const TFormatSettings& settings) {
    UnicodeString out;
    if (AppendSpecial(value, out)) {
        return out;
    }
    if (format.empty()) {
        return FloatToStr(value, settings);
    }
    const std::vector<std::u16string_view> sections = Sections(format);
    Picture picture = ParsePicture(sections[0]);
    bool with_sign = true;
    // A negative section brings its own marks, so no minus is added. If it is absent or empty, the
    // first section is used with a minus in front.
    if (value < 0 && sections.size() > 1 && !sections[1].empty()) {
        picture = ParsePicture(sections[1]);
        with_sign = false;
    }
    std::string int_digits, fraction;
    int exponent;
    // Zero is judged after rounding: 0.001 in "0.00;;none" rounds to zero and gives none. No minus
    // is added to a zero.
    if (!PictureDigits(picture, value, int_digits, fraction, exponent)) {
        if (sections.size() > 2 && !sections[2].empty()) {
            picture = ParsePicture(sections[2]);
            // The digits are made again, since the zero section may have a different number of
            // places.
            PictureDigits(picture, 0.0, int_digits, fraction, exponent);
        }
        with_sign = false;
    }
    if (with_sign && value < 0) {
        out.push_back(u'-');
    }
    RenderPicture(picture, int_digits, fraction, exponent, settings, out);
    return out;
}

UnicodeString FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
    return FloatToStrF(value, format, precision, digits, FormatSettings);
}

UnicodeString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                          const TFormatSettings& settings) {
    UnicodeString out;
    AppendFloat(value, format, precision, digits, settings, out);
    return out;
}

UnicodeString FloatToStr(double value) {
    return FloatToStr(value, FormatSettings);
}

// At 15 significant digits the sum of 0.1 and 0.2 shows as 0.3. The price is that the text does
// not identify every double exactly when read back.
UnicodeString FloatToStr(double value, const TFormatSettings& settings) {
    return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0, settings);
}

// nearbyint follows the current rounding mode, which by default takes ties to even: 2.5 gives 2
// and 3.5 gives 4. Formatting with 0 decimals takes 2.5 to 3, so the two can differ on a tie.
int64_t Round(double value) {
    const double rounded = std::nearbyint(value);
    // 2^63 is the first value a 64-bit integer cannot hold.
    if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0)) {
        // NaN ends here as well: both comparisons are false for it, and the test is negated.
        throw EConvertError(u"Invalid floating point operation: value out of the integer range");
    }
    return static_cast<int64_t>(rounded);
}

UnicodeString IntToStr(int64_t value) {
    UnicodeString out;
    if (value < 0) {
        out.push_back(u'-');
    }
    // Negated as unsigned, so that the lowest 64-bit value has a magnitude too.
    AppendDigits(value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value), 10, 0, out);
    return out;
}

// digits is a minimum: 255 with 4 gives 00FF, and a longer value is not cut.
UnicodeString UIntToHex(uint64_t bits, int digits) {
    UnicodeString out;
    AppendDigits(bits, 16, digits, out);
    return out;
}

int32_t StrToInt(std::u16string_view text) {
    return IntegerOrRaise<int32_t>(text, &TryStrToInt);
}

int32_t StrToIntDef(std::u16string_view text, int32_t default_value) {
    return IntegerOrDefault<int32_t>(text, default_value, &TryStrToInt);
}

bool TryStrToInt(std::u16string_view text, int32_t& value) {
    int64_t wide;
    // Parsed into 64 bits and narrowed once the 32-bit limits have been applied. The caller's
    // value is left alone on failure.
    if (!ParseInteger(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                      0xFFFFFFFFull, wide)) {
        return false;
    }
    value = static_cast<int32_t>(wide);
    return true;
}

int64_t StrToInt64(std::u16string_view text) {
    return IntegerOrRaise<int64_t>(text, &TryStrToInt64);
}

int64_t StrToInt64Def(std::u16string_view text, int64_t default_value) {
    return IntegerOrDefault<int64_t>(text, default_value, &TryStrToInt64);
}

bool TryStrToInt64(std::u16string_view text, int64_t& value) {
    return ParseInteger(text, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                        std::numeric_limits<uint64_t>::max(), value);
}

double StrToFloat(std::u16string_view text) {
    return StrToFloat(text, FormatSettings);
}

double StrToFloat(std::u16string_view text, const TFormatSettings& settings) {
    double value;
    if (!TryStrToFloat(text, value, settings)) {
        throw EConvertError(u"'" + UnicodeString(text) + u"' is not a valid floating point value");
    }
    return value;
}

bool TryStrToFloat(std::u16string_view text, double& value) {
    return TryStrToFloat(text, value, FormatSettings);
}

// Rebuilds the number as ASCII with '.' in place of the settings' separator: with ',' as
// separator, "1,5" is handed on as 1.5. Thousands separators are not accepted, and value is
// written on success alone.
bool TryStrToFloat(std::u16string_view text, double& value, const TFormatSettings& settings) {
    // Checked by hand, then read by from_chars: strtod would follow the C
    // locale a Qt program sets from the environment.
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && IsBlank(text[end - 1])) {
        --end;
    }
    std::string ascii;
    size_t i = begin;
    bool negative = false;
    if (i < end && (text[i] == u'+' || text[i] == u'-')) {
        // The sign is kept apart because from_chars refuses a leading plus.
        negative = text[i++] == u'-';
    }
    int mantissa_digits = 0;
    bool point = false;
    for (; i < end; ++i) {
        const char16_t c = text[i];
        if (c >= u'0' && c <= u'9') {
            ascii.push_back(static_cast<char>(c));
            ++mantissa_digits;
        } else if (c == settings.DecimalSeparator && !point) {
            ascii.push_back('.');
            point = true;
        } else {
            break;
        }
    }
    // One digit is needed before or after the point. This refuses a lone separator, and also the
    // words INF and NAN that the formatting side writes.
    if (mantissa_digits == 0) {
        return false;
    }
    if (i < end && (text[i] == u'e' || text[i] == u'E')) {
        ascii.push_back('e');
        ++i;
        if (i < end && (text[i] == u'+' || text[i] == u'-')) {
            ascii.push_back(static_cast<char>(text[i++]));
        }
        int exp_digits = 0;
        for (; i < end && text[i] >= u'0' && text[i] <= u'9'; ++i, ++exp_digits) {
            ascii.push_back(static_cast<char>(text[i]));
        }
        if (exp_digits == 0) {
            return false;
        }
    }
    // Anything left over, such as a second separator or a unit, makes the whole text invalid.
    if (i != end) {
        return false;
    }
    double parsed;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), parsed);
    // A number too large for a double, such as 1e999, is refused here.
    if (result.ec != std::errc() || result.ptr != ascii.data() + ascii.size()) {
        return false;
    }
    value = negative ? -parsed : parsed;
    return true;
}

// The result counts from the start of s even when the search begins later: looking for b in abcb
// from offset 3 gives 4. An empty sub counts as not found.
int Pos(std::u16string_view sub, std::u16string_view s, int offset) {
    if (sub.empty() || offset < 1 || static_cast<size_t>(offset) > s.size()) {
        return 0;
    }
    const size_t found = s.find(sub, offset - 1);
    return found == std::u16string_view::npos ? 0 : static_cast<int>(found) + 1;
}

// An index below 1 is moved to 1 without shortening count, so index 0 and count 3 of abcdef give
// abc. A count past the end takes what is there.
UnicodeString Copy(std::u16string_view s, int index, int count) {
    if (index < 1) {
        index = 1;
    }
    if (count <= 0 || static_cast<size_t>(index) > s.size()) {
        return {};
    }
    return UnicodeString(s.substr(index - 1, count));
}

UnicodeString Trim(std::u16string_view s) {
    return TrimLeft(TrimRight(s));
}

UnicodeString TrimLeft(std::u16string_view s) {
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) {
        ++i;
    }
    return UnicodeString(s.substr(i));
}

UnicodeString TrimRight(std::u16string_view s) {
    size_t n = s.size();
    while (n > 0 && IsBlank(s[n - 1])) {
        --n;
    }
    return UnicodeString(s.substr(0, n));
}

// Changes ASCII letters alone; AnsiUpperCase is the one for other alphabets.
UnicodeString UpperCase(std::u16string_view s) {
    UnicodeString result(s);
    for (char16_t& c : result) {
        c = AsciiUpper(c);
    }
    return result;
}

UnicodeString LowerCase(std::u16string_view s) {
    UnicodeString result(s);
    for (char16_t& c : result) {
        c = AsciiLower(c);
    }
    return result;
}

// u_toupper maps one code point to one code point, so a letter whose capital form is two letters,
// such as the German sharp s, stays as it is.
UnicodeString AnsiUpperCase(std::u16string_view s) {
    return MapCodePoints(s, [](UChar32 c) { return u_toupper(c); });
}

UnicodeString AnsiLowerCase(std::u16string_view s) {
    return MapCodePoints(s, [](UChar32 c) { return u_tolower(c); });
}

// Orders by UTF-16 unit value and not by a language's alphabet; a text comes before a longer one
// that begins with it. The sign of the result carries the order.
int CompareStr(std::u16string_view a, std::u16string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            return static_cast<int>(a[i]) - static_cast<int>(b[i]);
        }
    }
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

// Folds to upper case, which places '_' (0x5F) after the letters. Accented letters are compared
// without folding, so they differ by case.
int CompareText(std::u16string_view a, std::u16string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t ca = AsciiUpper(a[i]), cb = AsciiUpper(b[i]);
        if (ca != cb) {
            return static_cast<int>(ca) - static_cast<int>(cb);
        }
    }
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

bool SameText(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && CompareText(a, b) == 0;
}

UnicodeString StringReplace(std::u16string_view s, std::u16string_view old_pattern,
                            std::u16string_view new_pattern, TReplaceFlags flags) {
    // With rfReplaceAll an empty pattern would match at the same place without end.
    if (old_pattern.empty()) {
        return UnicodeString(s);
    }
    // Case mapping keeps lengths, so positions found in the mapped copies hold
    // in the original.
    UnicodeString mapped_s, mapped_old;
    std::u16string_view search = s, pattern = old_pattern;
    // The search runs in the mapped copies while the pieces are cut from s, so text outside the
    // matches keeps its case.
    if (flags & rfIgnoreCase) {
        mapped_s = AnsiUpperCase(s);
        mapped_old = AnsiUpperCase(old_pattern);
        search = mapped_s;
        pattern = mapped_old;
    }
    UnicodeString result;
    size_t from = 0;
    while (true) {
        const size_t found = search.find(pattern, from);
        if (found == std::u16string_view::npos) {
            break;
        }
        result.append(s.substr(from, found - from));
        result.append(new_pattern);
        // Goes on behind the match, so inserted text is not searched again and matches do not
        // overlap: aa is replaced once in aaa.
        from = found + pattern.size();
        if (!(flags & rfReplaceAll)) {
            break;
        }
    }
    result.append(s.substr(from));
    return result;
}

// Keeps the closing delimiter, so the result and ExtractFileName's join back to the original;
// ExtractFileDir leaves it out.
UnicodeString ExtractFilePath(std::u16string_view file_name) {
    const size_t slash = file_name.rfind(PathDelim);
    return slash == std::u16string_view::npos ? UnicodeString()
                                              : UnicodeString(file_name.substr(0, slash + 1));
}

UnicodeString ExtractFileDir(std::u16string_view file_name) {
    const size_t slash = file_name.rfind(PathDelim);
    if (slash == std::u16string_view::npos) {
        return {};
    }
    // A file directly under the root gives the root itself, which would otherwise come out empty.
    return UnicodeString(file_name.substr(0, slash == 0 ? 1 : slash));
}

UnicodeString ExtractFileName(std::u16string_view file_name) {
    const size_t slash = file_name.rfind(PathDelim);
    return UnicodeString(slash == std::u16string_view::npos ? file_name : file_name.substr(slash + 1));
}

namespace {
size_t ExtensionStart(std::u16string_view file_name) {
    // Looking for the last dot or slash together keeps a dot in a folder name from being taken: in
    // a.d/file the slash is found, so there is no extension. A name whose only dot is its first
    // character is all extension.
    const size_t found = file_name.find_last_of(u"./");
    return found != std::u16string_view::npos && file_name[found] == u'.' ? found : std::u16string_view::npos;
}
} // namespace

UnicodeString ExtractFileExt(std::u16string_view file_name) {
    const size_t dot = ExtensionStart(file_name);
    return dot == std::u16string_view::npos ? UnicodeString() : UnicodeString(file_name.substr(dot));
}

UnicodeString ChangeFileExt(std::u16string_view file_name, std::u16string_view extension) {
    // The new extension is added as given, so it must bring its own dot. An empty one just removes
    // the old.
    const size_t dot = ExtensionStart(file_name);
    UnicodeString result(file_name.substr(0, dot == std::u16string_view::npos ? file_name.size() : dot));
    result.append(extension);
    return result;
}

UnicodeString IncludeTrailingPathDelimiter(std::u16string_view path) {
    UnicodeString result(path);
    if (result.empty() || result.back() != PathDelim) {
        result.push_back(PathDelim);
    }
    return result;
}

// Removes one delimiter at most. The root "/" becomes empty, a case that ForceDirectories checks
// for.
UnicodeString ExcludeTrailingPathDelimiter(std::u16string_view path) {
    if (!path.empty() && path.back() == PathDelim) {
        path.remove_suffix(1);
    }
    return UnicodeString(path);
}

// stat follows symbolic links, so a link counts as what it points to and a dangling one as
// missing. Whatever is not a folder counts as a file, devices and pipes included.
bool FileExists(std::u16string_view file_name) {
    struct stat st;
    return !file_name.empty() && stat(FileNameBytes(file_name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(std::u16string_view folder) {
    struct stat st;
    return !folder.empty() && stat(FileNameBytes(folder).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// unlink removes a symbolic link itself and not its target, and it refuses folders.
bool DeleteFile(std::u16string_view file_name) {
    return unlink(FileNameBytes(file_name).c_str()) == 0;
}

bool RenameFile(std::u16string_view old_name, std::u16string_view new_name) {
    // An existing target is never replaced: callers decide about it first.
    const std::string from = FileNameBytes(old_name), to = FileNameBytes(new_name);
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // These two codes can mean that the kernel or the file system lacks the no-replace flag.
    // Others, such as EEXIST, are refusals and must not reach the fallback.
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // File systems without the no-replace rename.
    struct stat st;
    // Uses lstat so that a dangling link at the new name still counts as an existing target. errno
    // is read right after the failed lstat, because ENOENT is the answer that shows the name to be
    // free.
    return lstat(to.c_str(), &st) != 0 && errno == ENOENT && rename(from.c_str(), to.c_str()) == 0;
}

// Takes names relative to open folders. Where the flag is missing, linkat adds the second name and
// fails by itself if that exists; the old name is removed afterwards, so the file has a name
// throughout. Hard links cannot be made to folders, so that way serves files alone.
bool RenameAtWithoutReplacing(int from_folder, const char* from, int to_folder, const char* to) {
    if (renameat2(from_folder, from, to_folder, to, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (linkat(from_folder, from, to_folder, to, 0) != 0)
        return false;
    unlinkat(from_folder, from, 0);
    return true;
}

namespace {

// Repeats a read that a signal interrupted. End of file gives true; a read error or a refused
// write gives false.
bool CopyOpenFile(int from, TFileReplacement& to) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n == 0;
        }
        if (!to.Write(std::string_view(buffer, static_cast<size_t>(n)))) {
            return false;
        }
    }
}

// A new copy gets the source's permission bits less the umask, as a copy
// made by hand would: a script stays runnable, and a private file never
// becomes readable by others through its copy.
bool GiveCopySourcesMode(const TFileReplacement& copy, mode_t source_mode) {
    // fchmod ignores the umask, unlike open, so it is taken off here: 0755 with umask 027 gives
    // 0750. The 0777 mask drops the set-user and set-group bits.
    return fchmod(copy.Handle(), source_mode & 0777 & ~static_cast<mode_t>(ProcessUmask())) == 0;
}

} // namespace

// Writes through a TFileReplacement and commits it once contents and times are in place. The steps
// form one chain, so the first that fails keeps Commit from being called.
bool CopyFile(std::u16string_view existing, std::u16string_view target, bool fail_if_exists) {
    const int in = open(FileNameBytes(existing).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return false;
    }
    struct stat source, dest;
    // Opening a folder for reading succeeds, so folders have to be refused here.
    bool ok = fstat(in, &source) == 0 && !S_ISDIR(source.st_mode);
    // stat follows links, so the device and inode test below also catches a target that is a link
    // to the source, symbolic or hard.
    const bool target_exists = stat(FileNameBytes(target).c_str(), &dest) == 0;
    // A file copied onto itself has nothing to gain.
    if (ok && target_exists && dest.st_dev == source.st_dev && dest.st_ino == source.st_ino) {
        ok = false;
    }
    if (ok) {
        TFileReplacement copy(UnicodeString(target), false,
                              fail_if_exists ? TOldFileKeeping::never_replace : TOldFileKeeping::discard_old);
        // Copies of settings files are compared by date with their sources.
        const struct timespec times[2] = {source.st_atim, source.st_mtim};
        // The times are set after the contents, because writing changes the modification time, and
        // Commit comes last. The source's mode is given just to a new target.
        ok = copy.Opened() && (target_exists || GiveCopySourcesMode(copy, source.st_mode)) &&
             CopyOpenFile(in, copy) && futimens(copy.Handle(), times) == 0 && copy.Commit();
    }
    close(in);
    return ok;
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped. A result of 0
// counts as failure, since repeating it might make no progress. Empty input gives true.
bool FileWriteAll(int fd, std::string_view bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Makes missing parents first by calling itself on the parent. For /a/b with neither present it
// gets down to "/", then makes /a and /a/b. A single relative name has no parent and is made in
// the current folder. Folders made before a failure stay.
bool ForceDirectories(std::u16string_view folder) {
    const UnicodeString path = ExcludeTrailingPathDelimiter(folder);
    // The path is empty here for "/" as well as for an empty text; the test on folder tells the
    // two apart.
    if (path.empty()) {
        return DirectoryExists(u"/") && !folder.empty();
    }
    if (DirectoryExists(path)) {
        return true;
    }
    const UnicodeString parent = ExtractFileDir(path);
    if (!parent.empty() && parent != path && !ForceDirectories(parent)) {
        return false;
    }
    // Another process may make the folder after the test above, so EEXIST is accepted if a folder
    // is there now. The umask is taken off the 0777.
    return mkdir(FileNameBytes(path).c_str(), 0777) == 0 || (errno == EEXIST && DirectoryExists(path));
}

} // namespace kn

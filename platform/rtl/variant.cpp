/*
 * Builds variant values, tells which kinds hold their value by value, and converts and compares
 * them. The makers start from Blank and fill in one field. VarSameValue goes from the strictest
 * comparison to the loosest: bytes for reference kinds, type codes for empty and null, exact
 * 64-bit integers, raw currency, and at last doubles.
 */
#include "platform/rtl/variant.h"

#include <cstring>

namespace kn {
namespace {

// A Boolean fills two of the eight value bytes; zeroing the rest and the reserved words keeps
// equal values alike where variants are stored or compared byte for byte.
TVarData Blank(uint16_t type) {
    TVarData v;
    std::memset(&v, 0, sizeof v);
    v.VType = type;
    return v;
}

// Keep this list in step with ToInt64. A kind added only here would count as whole but have no
// number, so VarSameValue would find it unequal even to itself.
bool IsIntegral(uint16_t type) {
    switch (type) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64:
    case varBoolean:
        return true;
    default:
        return false;
    }
}

// Integral kinds as 64-bit numbers, so large ones compare exactly.
bool ToInt64(const TVarData& v, int64_t& out, bool& unsigned_big) {
    unsigned_big = false;
    switch (v.VType) {
    case varSmallint:
        out = v.VSmallInt;
        return true;
    case varInteger:
        out = v.VInteger;
        return true;
    case varShortInt:
        out = v.VShortInt;
        return true;
    case varByte:
        out = v.VByte;
        return true;
    case varWord:
        out = v.VWord;
        return true;
    case varLongWord:
        out = v.VLongWord;
        return true;
    case varInt64:
        out = v.VInt64;
        return true;
    case varBoolean:
        // Any nonzero Boolean becomes -1, so values stored as 1 and as -1 compare equal.
        out = v.VBoolean != 0 ? -1 : 0;
        return true;
    case varUInt64:
        // Above INT64_MAX the cast wraps: 2^64-1 gives -1 in out. Callers must look at the flag as
        // well to tell it from a real -1.
        unsigned_big = v.VUInt64 > static_cast<uint64_t>(INT64_MAX);
        out = static_cast<int64_t>(v.VUInt64);
        return true;
    default:
        return false;
    }
}

} // namespace

TVarData VarEmpty() {
    return Blank(varEmpty);
}
TVarData VarNull() {
    return Blank(varNull);
}

TVarData VarFromInteger(int32_t value) {
    TVarData v = Blank(varInteger);
    v.VInteger = value;
    return v;
}

TVarData VarFromInt64(int64_t value) {
    TVarData v = Blank(varInt64);
    v.VInt64 = value;
    return v;
}

TVarData VarFromDouble(double value) {
    TVarData v = Blank(varDouble);
    v.VDouble = value;
    return v;
}

TVarData VarFromDate(double value) {
    TVarData v = Blank(varDate);
    v.VDate = value;
    return v;
}

TVarData VarFromBoolean(bool value) {
    TVarData v = Blank(varBoolean);
    v.VBoolean = value ? -1 : 0;
    return v;
}

bool VarHoldsWholeValue(const TVarData& v) {
    switch (v.VType) {
    case varEmpty:
    case varNull:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
        return true;
    default:
        return IsIntegral(v.VType);
    }
}

bool VarToDouble(const TVarData& v, double& out) {
    int64_t whole = 0;
    bool unsigned_big = false;
    if (ToInt64(v, whole, unsigned_big)) {
        out = unsigned_big ? static_cast<double>(v.VUInt64) : static_cast<double>(whole);
        return true;
    }
    switch (v.VType) {
    case varSingle:
        out = v.VSingle;
        return true;
    case varDouble:
        out = v.VDouble;
        return true;
    case varDate:
        out = v.VDate;
        return true;
    case varCurrency:
        out = static_cast<double>(v.VCurrency) / 10000.0;
        return true;
    default:
        return false;
    }
}

bool VarSameValue(const TVarData& a, const TVarData& b) {
    // If only one side is a reference kind, the type codes differ and the bytes do too. Two
    // strings with the same text at different addresses are unequal here.
    if (!VarHoldsWholeValue(a) || !VarHoldsWholeValue(b))
        return std::memcmp(&a, &b, sizeof a) == 0;
    // Settled before the numbers, because VarToDouble refuses both kinds and two nulls would
    // otherwise compare unequal.
    if (a.VType == varEmpty || a.VType == varNull || b.VType == varEmpty || b.VType == varNull)
        return a.VType == b.VType;
    int64_t x = 0, y = 0;
    bool x_big = false, y_big = false;
    // Doubles would not do here: 2^53 and 2^53+1 round to the same one.
    if (ToInt64(a, x, x_big) && ToInt64(b, y, y_big))
        return x == y && x_big == y_big;
    if (a.VType == varCurrency && b.VType == varCurrency)
        return a.VCurrency == b.VCurrency;
    double p = 0, q = 0;
    // Mixed kinds meet here: currency 25000 becomes 2.5 and equals the double 2.5. A NaN equals
    // nothing, itself included.
    return VarToDouble(a, p) && VarToDouble(b, q) && p == q;
}

} // namespace kn

/*
 * Pins down the variant's byte layout and the rules by which values are classed as whole, compared
 * and turned into numbers. Tables pair a type code, or two values, with the expected answer, and a
 * loop runs each table. Some values come from the maker functions, others from OfType, which
 * retags an empty value and so leaves a zero payload until a test sets one.
 */
#include "platform/rtl/variant.h"

#include <cstring>
#include <gtest/gtest.h>

namespace kn {
namespace {

TVarData OfType(uint16_t type) {
    TVarData v = VarEmpty();
    v.VType = type;
    return v;
}

struct KindCase {
    uint16_t type;
    bool whole;
};

TEST(Variant, OnlyKindsThatHoldTheirValueByValueHoldTheirWholeValue) {
    // The last two rows add a flag to a by-value code: varArray | varInteger is 0x2003, which must
    // not pass for varInteger.
    const KindCase cases[] = {
        {varEmpty, true},
        {varNull, true},
        {varSmallint, true},
        {varInteger, true},
        {varSingle, true},
        {varDouble, true},
        {varCurrency, true},
        {varDate, true},
        {varBoolean, true},
        {varShortInt, true},
        {varByte, true},
        {varWord, true},
        {varLongWord, true},
        {varInt64, true},
        {varUInt64, true},
        {varOleStr, false},
        {varDispatch, false},
        {varError, false},
        {varVariant, false},
        {varUnknown, false},
        {varString, false},
        {varUString, false},
        {varArray | varInteger, false},
        {varByRef | varDouble, false},
    };
    for (const KindCase& c : cases)
        EXPECT_EQ(VarHoldsWholeValue(OfType(c.type)), c.whole) << std::hex << c.type;
}

TEST(Variant, IsSixteenBytesWithTheValueAtByteEight) {
    const TVarData v = VarFromDouble(2.5);
    // Copying the bytes out avoids reading through a misaligned pointer. The code 0x0005 is
    // expected low byte first, so byte 0 is 5 and byte 1 is 0.
    uint8_t bytes[16];
    std::memcpy(bytes, &v, 16);
    EXPECT_EQ(bytes[0], varDouble);
    EXPECT_EQ(bytes[1], 0);
    double value = 0;
    std::memcpy(&value, bytes + 8, 8);
    EXPECT_EQ(value, 2.5);
}

struct SameCase {
    TVarData a;
    TVarData b;
    bool same;
};

TEST(Variant, ValuesCompareAsNumbersAcrossNumericKinds) {
    TVarData currency = OfType(varCurrency);
    currency.VCurrency = 25000; // 2.5
    TVarData big = OfType(varUInt64);
    // Read as a signed number these bits are -1, so the row against VarFromInt64(-1) fails if the
    // comparison forgets the sign.
    big.VUInt64 = UINT64_MAX;
    const SameCase cases[] = {
        {VarFromDouble(2.5), VarFromDouble(2.5), true},
        {VarFromDouble(2.5), VarFromDouble(2.25), false},
        {VarFromInteger(3), VarFromDouble(3.0), true},
        {VarFromInteger(3), VarFromInt64(3), true},
        {currency, VarFromDouble(2.5), true},
        {VarFromBoolean(true), VarFromInteger(-1), true},
        {VarFromBoolean(false), VarFromInteger(0), true},
        {big, VarFromInt64(-1), false},
        {VarEmpty(), VarEmpty(), true},
        {VarNull(), VarNull(), true},
        {VarEmpty(), VarNull(), false},
        {VarEmpty(), VarFromInteger(0), false},
        {VarNull(), VarFromInteger(0), false},
        {VarFromDate(45000.5), VarFromDouble(45000.5), true},
    };
    for (const SameCase& c : cases) {
        EXPECT_EQ(VarSameValue(c.a, c.b), c.same) << c.a.VType << " " << c.b.VType;
        // Equality must not depend on which side holds which kind, so each pair is also tried
        // swapped.
        EXPECT_EQ(VarSameValue(c.b, c.a), c.same) << c.b.VType << " " << c.a.VType;
    }
}

TEST(Variant, NumericValueOfEachByValueKind) {
    double out = 0;
    EXPECT_TRUE(VarToDouble(VarFromInteger(-7), out));
    EXPECT_EQ(out, -7);
    EXPECT_TRUE(VarToDouble(VarFromBoolean(true), out));
    EXPECT_EQ(out, -1);
    // Empty is refused, not read as 0, in keeping with its being unequal to integer 0 above.
    EXPECT_FALSE(VarToDouble(VarEmpty(), out));
    EXPECT_FALSE(VarToDouble(OfType(varUString), out));
}

} // namespace
} // namespace kn

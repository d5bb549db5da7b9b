// The 16-byte variant value: a type code and, for the kinds that hold their
// value by value, the value itself at byte 8.
//
// Stored records keep this layout byte for byte. The kinds that refer to
// memory (strings, arrays, interfaces, references) hold a pointer of the
// process that made them, so such a value means nothing in another process
// or in a file; VarHoldsWholeValue tells the two apart.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kn {

// Type codes.
enum : uint16_t {
    varEmpty = 0x0000,
    varNull = 0x0001,
    varSmallint = 0x0002,
    varInteger = 0x0003,
    varSingle = 0x0004,
    varDouble = 0x0005,
    varCurrency = 0x0006, // 64-bit integer, value x 10,000
    varDate = 0x0007,     // days since 30 December 1899, as a double
    varOleStr = 0x0008,
    varDispatch = 0x0009,
    varError = 0x000A,
    varBoolean = 0x000B, // 16-bit, 0 false, -1 true
    varVariant = 0x000C,
    varUnknown = 0x000D,
    varShortInt = 0x0010,
    varByte = 0x0011,
    varWord = 0x0012,
    varLongWord = 0x0013,
    varInt64 = 0x0014,
    varUInt64 = 0x0015,
    varString = 0x0100,
    varUString = 0x0102,
    varArray = 0x2000,
    varByRef = 0x4000,
};

#pragma pack(push, 1)
struct TVarData {
    uint16_t VType;
    uint16_t Reserved1;
    uint16_t Reserved2;
    uint16_t Reserved3;
    union {
        int16_t VSmallInt;
        int32_t VInteger;
        float VSingle;
        double VDouble;
        int64_t VCurrency;
        double VDate;
        int16_t VBoolean;
        int8_t VShortInt;
        uint8_t VByte;
        uint16_t VWord;
        uint32_t VLongWord;
        int64_t VInt64;
        uint64_t VUInt64;
        uint64_t VPointer; // the address a reference kind carries
    };
};
#pragma pack(pop)
static_assert(sizeof(TVarData) == 16 && offsetof(TVarData, VDouble) == 8);

TVarData VarEmpty();
TVarData VarNull();
TVarData VarFromInteger(int32_t value);
TVarData VarFromInt64(int64_t value);
TVarData VarFromDouble(double value);
TVarData VarFromDate(double value);
TVarData VarFromBoolean(bool value);

// True for the kinds whose whole value lies in the 16 bytes: empty, null,
// integers, floats, currency, date and Boolean (never by reference or array).
bool VarHoldsWholeValue(const TVarData& v);

// The numeric value of a by-value kind (Booleans as 0 and -1, currency
// scaled back); false for empty, null and the other kinds.
bool VarToDouble(const TVarData& v, double& out);

// Variant equality for by-value kinds: the same kind compares its values;
// two numeric kinds compare as numbers; empty equals only empty and null only
// null. Kinds that refer to memory compare by their bytes.
bool VarSameValue(const TVarData& a, const TVarData& b);

} // namespace kn

#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace kn {

// Sets of enumeration members as the suite stores them: bit n (of byte n / 8)
// stands for member n. The set is exactly `Bytes` bytes with no alignment of
// its own, so it can sit in any stored record. A member outside the set's
// range is never contained, and including it changes nothing: set bytes read
// from a file are checked on use rather than trusted.
template <typename E, std::size_t Bytes> struct TSetOf {
    static_assert(std::is_enum_v<E>, "a set is a set of enumeration members");
    std::uint8_t bits[Bytes] = {};

    constexpr TSetOf() = default;
    constexpr TSetOf(std::initializer_list<E> members) {
        for (E m : members)
            Include(m);
    }

    static constexpr bool InRange(E m) { return Index(m) < Bytes * 8; }

    constexpr bool Contains(E m) const {
        return InRange(m) && (bits[Index(m) / 8] & (1u << (Index(m) % 8))) != 0;
    }
    constexpr TSetOf& Include(E m) {
        if (InRange(m))
            bits[Index(m) / 8] = std::uint8_t(bits[Index(m) / 8] | (1u << (Index(m) % 8)));
        return *this;
    }
    constexpr TSetOf& Exclude(E m) {
        if (InRange(m))
            bits[Index(m) / 8] = std::uint8_t(bits[Index(m) / 8] & ~(1u << (Index(m) % 8)));
        return *this;
    }
    constexpr bool Empty() const {
        for (std::uint8_t b : bits)
            if (b != 0)
                return false;
        return true;
    }

    friend constexpr bool operator==(const TSetOf& a, const TSetOf& b) {
        for (std::size_t i = 0; i < Bytes; ++i)
            if (a.bits[i] != b.bits[i])
                return false;
        return true;
    }
    friend constexpr TSetOf operator+(TSetOf a, const TSetOf& b) {
        for (std::size_t i = 0; i < Bytes; ++i)
            a.bits[i] = std::uint8_t(a.bits[i] | b.bits[i]);
        return a;
    }
    friend constexpr TSetOf operator*(TSetOf a, const TSetOf& b) {
        for (std::size_t i = 0; i < Bytes; ++i)
            a.bits[i] = std::uint8_t(a.bits[i] & b.bits[i]);
        return a;
    }
    friend constexpr TSetOf operator-(TSetOf a, const TSetOf& b) {
        for (std::size_t i = 0; i < Bytes; ++i)
            a.bits[i] = std::uint8_t(a.bits[i] & ~b.bits[i]);
        return a;
    }

private:
    static constexpr std::size_t Index(E m) { return static_cast<std::size_t>(m); }
};

} // namespace kn

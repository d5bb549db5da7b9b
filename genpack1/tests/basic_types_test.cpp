/*
 * Exercises a set packed into a fixed number of bytes and a two-word callable bound to a method, a
 * plain function or a lambda. The set cases look at the raw bytes as well as the operators, so the
 * layout is pinned along with the behaviour. The delegate cases cover calling, equality, the unset
 * state and copying.
 */
#include "genpack1/basic_types.h"

#include <functional>
#include <gtest/gtest.h>

namespace kn {
namespace {

enum TSmallEnum : std::uint8_t { e0, e1, e2, e7 = 7, e8 = 8, e9 = 9, e200 = 200 };

TEST(BasicTypesSet, StoresMemberNAsBitNOfByteNDiv8) {
    // Member n lands in byte n / 8 at bit n % 8: e0 and e2 give 1 + 4 = 0x05, and e9 gives bit 1
    // of the second byte, 0x02.
    TSetOf<TSmallEnum, 2> set{e0, e2, e9};
    EXPECT_EQ(set.bits[0], 0x05);
    EXPECT_EQ(set.bits[1], 0x02);
    EXPECT_TRUE(set.Contains(e9));
    EXPECT_FALSE(set.Contains(e8));
    // Dropping e0 leaves 0x04 and adding e7 sets 0x80, hence 0x84.
    set.Exclude(e0).Include(e7);
    EXPECT_EQ(set.bits[0], 0x84);
}

TEST(BasicTypesSet, MemberOutsideTheSetsBytesIsNeverContainedAndChangesNothing) {
    TSetOf<TSmallEnum, 1> set{e1};
    // One byte covers members 0 to 7, so 9 and 200 have to be ignored.
    set.Include(e9).Include(e200);
    EXPECT_EQ(set.bits[0], 0x02);
    EXPECT_FALSE(set.Contains(e9));
    EXPECT_FALSE(set.Contains(e200));
    static_assert(sizeof(TSetOf<TSmallEnum, 1>) == 1 && alignof(TSetOf<TSmallEnum, 6>) == 1);
}

TEST(BasicTypesSet, UnionIntersectionAndDifference) {
    using S = TSetOf<TSmallEnum, 2>;
    const S a{e0, e1, e8}, b{e1, e9};
    EXPECT_EQ(a + b, (S{e0, e1, e8, e9}));
    EXPECT_EQ(a * b, (S{e1}));
    EXPECT_EQ(a - b, (S{e0, e8}));
    EXPECT_TRUE((a * S{e2}).Empty());
}

struct Counter {
    int total = 0;
    int Add(int n) { return total += n; }
};

int Twice(int n) {
    return 2 * n;
}

TEST(BasicTypesDelegate, CallsAMethodOfItsObject) {
    Counter c;
    const auto d = Delegate<int(int)>::Of<&Counter::Add>(&c);
    d(3);
    EXPECT_EQ(d(4), 7);
    EXPECT_EQ(d.Data(), &c);
}

TEST(BasicTypesDelegate, CallsPlainFunctionsAndCallablesKeptElsewhere) {
    const auto f = Delegate<int(int)>::Function<&Twice>();
    EXPECT_EQ(f(21), 42);
    int seen = 0;
    // The lambda is a named local so that it is still alive when l is called.
    auto lambda = [&seen](int n) {
        seen = n;
        return n + 1;
    };
    const auto l = Delegate<int(int)>::Of(lambda);
    EXPECT_EQ(l(9), 10);
    EXPECT_EQ(seen, 9);
}

TEST(BasicTypesDelegate, EqualWhenSameMethodAndObject) {
    Counter a, b;
    using D = Delegate<int(int)>;
    EXPECT_EQ(D::Of<&Counter::Add>(&a), D::Of<&Counter::Add>(&a));
    EXPECT_FALSE(D::Of<&Counter::Add>(&a) == D::Of<&Counter::Add>(&b));
    EXPECT_FALSE(D::Function<&Twice>() == D{});
}

TEST(BasicTypesDelegate, UnsetDelegateIsNotAssignedAndRaisesWhenCalled) {
    TYieldProcessProc none;
    EXPECT_FALSE(none);
    EXPECT_FALSE(none.Assigned());
    EXPECT_THROW(none(), std::bad_function_call);
    EXPECT_EQ(none, TYieldProcessProc(nullptr));
}

TEST(BasicTypesDelegate, IsTwoWordsAndCopiesFreely) {
    static_assert(sizeof(TYieldProcessProc) == 2 * sizeof(void*));
    static_assert(std::is_trivially_copyable_v<TCompare2FunctOfObject>);
    Counter c;
    TProgressChangedFunct handler;
    auto accept = [&c](std::int32_t percent) { return c.Add(percent) < 100; };
    handler = TProgressChangedFunct::Of(accept);
    const TProgressChangedFunct copy = handler;
    // Both copies act on the same c: the first call brings its total to 60, the second to 120,
    // which is no longer below 100.
    EXPECT_TRUE(copy(60));
    EXPECT_FALSE(handler(60));
}

} // namespace
} // namespace kn

// A zudedevance line's text date as its row holds it: a 32-bit number in the
// process's table of the dates met, where the date itself takes 64 bits.
// Every line of a text carries the text's date, so a long list names a few
// thousand dates from a million rows or more.
#pragma once

#include <cstdint>

namespace kn {

// Reads and is set as the date (a Julian date, double) it names; the date
// keeps its every bit (a negative zero, a NaN's payload), so that a row saves
// the date it was given. Number 0 is the date 0, so that a record made zero
// names it. The table only grows: it holds each date met once, for as long
// as the library is loaded.
class TTextDate {
public:
    TTextDate() = default;
    // Throws std::bad_alloc when the table has no room for a new date.
    TTextDate(double date) : number_(NumberOf(date)) {}
    TTextDate& operator=(double date) {
        number_ = NumberOf(date);
        return *this;
    }
    operator double() const { return DateOf(number_); }

    // The dates in the table now, the date 0 among them.
    static std::uint32_t DatesKept();

private:
    // The number of a date, added to the table when new; a thread asks the
    // table only when the date differs from the last one it asked for.
    static std::uint32_t NumberOf(double date);
    static double DateOf(std::uint32_t number);

    std::uint32_t number_ = 0;
};
static_assert(sizeof(TTextDate) == 4);

} // namespace kn

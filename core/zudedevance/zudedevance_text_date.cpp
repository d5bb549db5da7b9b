#include "core/zudedevance/zudedevance_text_date.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

namespace kn {

namespace {

// The dates stand in pages of a fixed size that never move, so that a date
// is read without a lock while another thread adds one: a number is handed
// out only after its page and its date are in place.
constexpr std::uint32_t kDatePageBits = 12;
constexpr std::uint32_t kDatesAPage = 1u << kDatePageBits;
constexpr std::uint32_t kDatePages = 1u << (32 - kDatePageBits);

// Zero from the start without a page of it touched: only the pages in use
// take memory.
std::atomic<std::uint64_t*> gDatePages[kDatePages];

struct TDateTable {
    std::mutex lock;
    // By the date's bits, so that dates equal as numbers but not in their
    // bits (0 and -0) stay apart.
    std::unordered_map<std::uint64_t, std::uint32_t> numbers{{0, 0}};
    std::uint32_t count = 1;
    // The pages go with the table, when the program ends or a host unloads
    // the library (a host that loads it again starts a table of its own).
    // A date read after that reads as 0.
    ~TDateTable() {
        for (std::uint32_t page = 0; page <= (count - 1) >> kDatePageBits; ++page)
            delete[] gDatePages[page].exchange(nullptr, std::memory_order_acq_rel);
    }
};

TDateTable& DateTable() {
    static TDateTable table;
    return table;
}

std::uint64_t DateBits(double date) {
    std::uint64_t bits;
    std::memcpy(&bits, &date, sizeof bits);
    return bits;
}

std::uint32_t AddedDateNumber(std::uint64_t bits) {
    TDateTable& table = DateTable();
    const std::lock_guard<std::mutex> hold(table.lock);
    if (const auto found = table.numbers.find(bits); found != table.numbers.end())
        return found->second;
    const std::uint32_t number = table.count;
    if (number == UINT32_MAX)
        throw std::bad_alloc();
    std::atomic<std::uint64_t*>& page = gDatePages[number >> kDatePageBits];
    if (page.load(std::memory_order_relaxed) == nullptr)
        page.store(new std::uint64_t[kDatesAPage](), std::memory_order_release);
    page.load(std::memory_order_relaxed)[number & (kDatesAPage - 1)] = bits;
    table.numbers.emplace(bits, number);
    table.count = number + 1;
    return number;
}

} // namespace

std::uint32_t TTextDate::NumberOf(double date) {
    const std::uint64_t bits = DateBits(date);
    if (bits == 0)
        return 0;
    // The lines of a text come one after another with the same date.
    thread_local std::uint64_t last_bits = 0;
    thread_local std::uint32_t last_number = 0;
    if (bits != last_bits) {
        last_number = AddedDateNumber(bits);
        last_bits = bits;
    }
    return last_number;
}

double TTextDate::DateOf(std::uint32_t number) {
    if (number == 0)
        return 0;
    const std::uint64_t* page = gDatePages[number >> kDatePageBits].load(std::memory_order_acquire);
    if (page == nullptr)
        return 0;
    double date;
    std::memcpy(&date, page + (number & (kDatesAPage - 1)), sizeof date);
    return date;
}

std::uint32_t TTextDate::DatesKept() {
    TDateTable& table = DateTable();
    const std::lock_guard<std::mutex> hold(table.lock);
    return table.count;
}

} // namespace kn

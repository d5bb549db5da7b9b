#include "platform/suite/Tool_imagelists.h"

#include <cstddef>

namespace kn::Tool_imagelists {

std::vector<std::int32_t>& ImageListMainNumbers() {
    static std::vector<std::int32_t> numbers;
    return numbers;
}

std::int32_t ImageListMainNum(std::int32_t number, std::int32_t /*height*/) {
    // The height does not enter: each size's list holds the same pictures in
    // the same order.
    const auto& numbers = ImageListMainNumbers();
    if (number < 0 || static_cast<std::size_t>(number) >= numbers.size()) {
        return -1;
    }
    return numbers[static_cast<std::size_t>(number)];
}

} // namespace kn::Tool_imagelists

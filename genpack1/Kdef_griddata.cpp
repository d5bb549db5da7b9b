#include "genpack1/Kdef.h"

#include <utility>

namespace kn {

const std::array<UnicodeString, kBaseDescriptivesCount> TBaseDescriptivesStrings = {
    u"Total", u"Max",   u"Min",   u"Mean",  u"Sd.",   u"%d/%d", u"%d/%d", u"%d/%d", u"%d/%d",
    u"%d/%d", u"%d/%d", u"%d/%d", u"%d/%d", u"%d/%d", u"%d/%d", u"%d/%d", u"%d/%d"};

void ClearGridHead(TGrid_head32& head) {
    head.Fixed() = TGrid_head32_fixed{};
    head.hint.clear();
    head.heading.clear();
}

} // namespace kn

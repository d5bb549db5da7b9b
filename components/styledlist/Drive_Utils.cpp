#include "components/styledlist/Drive_Utils.h"

namespace kn {

uint8_t GetBusType(char16_t /*drive*/) {
    return 0;
}

void GetUsbDrives(TStringList& /*strings*/) {}

} // namespace kn

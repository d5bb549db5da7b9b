#include "platform/rtl/sysutils.h"

namespace kn {

TFormatSettings FormatSettings;

} // namespace kn

#include "genpack1/My_TMSStyleBase.h"

namespace kn {

TTMSStyleNumber Global_TMSStyle = 7;

} // namespace kn

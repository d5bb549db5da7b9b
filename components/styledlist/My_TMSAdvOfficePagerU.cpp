/*
 * Passes the owner on to TAdvOfficePager and adds no behaviour of its own.
 */
#include "components/styledlist/My_TMSAdvOfficePagerU.h"

namespace kn {

TKNAdvOfficePager::TKNAdvOfficePager(TComponent* AOwner) : TAdvOfficePager(AOwner) {}

} // namespace kn

// The office pager under the suite's own class name, so that forms name one
// class of theirs wherever they place a pager.
#pragma once

#include "platform/ui/qt/tms_controls.h"

namespace kn {

class TKNAdvOfficePager : public TAdvOfficePager {
public:
    explicit TKNAdvOfficePager(TComponent* AOwner);
};

} // namespace kn

// The exported accessors of the shared settings record, as the programs of
// the suite import them.
#pragma once

#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"

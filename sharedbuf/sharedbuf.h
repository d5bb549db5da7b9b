// The exported accessors of the shared settings record, as the programs of
// the suite import them.
#pragma once

#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_colours.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"

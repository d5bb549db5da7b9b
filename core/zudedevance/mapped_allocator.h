// The allocator for large tables now lies with the system's services,
// where every engine can reach it; kept here for the includes that name
// this place.
#pragma once

#include "platform/win/mapped_allocator.h"

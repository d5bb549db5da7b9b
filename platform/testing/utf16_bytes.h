#pragma once

// Tests build the bytes they expect in files with the writers' own helpers.

#include "platform/rtl/utf16_bytes.h"

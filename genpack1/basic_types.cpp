// The unit holds declarations only; this file gives it its place in the
// library, so that a layout fault in the header is caught when the library
// builds and not first in a caller.
#include "genpack1/basic_types.h"

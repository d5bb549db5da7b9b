// Building the unit checks the record layouts of its header with the library.
#include "genpack1/kdef_old.h"

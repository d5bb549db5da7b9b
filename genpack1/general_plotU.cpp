// The unit holds declarations only; building it checks the layouts in the
// header with the library.
#include "genpack1/general_plotU.h"

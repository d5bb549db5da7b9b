#include "platform/suite/Kvane_error_dlgs_1.h"

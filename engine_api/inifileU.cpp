#include "engine_api/inifileU.h"

#include "genpack1/logging_utilities.h"

namespace kn {

// The ini file's sections are not read or written by this build yet: a
// caller sees a file that cannot be used, and the shared record stays as
// the controller (or the caller) filled it.
bool ReadOrWriteSettingsIni(const UnicodeString& FileName, bool reading) {
    AddToLogFile(UnicodeString(reading ? u"settings file not read: " : u"settings file not written: ") +
                 FileName);
    return false;
}

} // namespace kn

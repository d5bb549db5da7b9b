// Copying the suite's settings and interface files into a read-write folder
// that has none yet, asking before a file there is replaced.
#pragma once

#include "platform/rtl/ustring.h"

namespace kn {

// Copies every settings and interface file of FromFolder to the same
// relative name under ToFolder. False when the two folder texts are the same
// (file names compare exactly), when the user stops for lack of disk space,
// or when a copy raised (the failed-to-save message then names the target).
bool CopySettingsFolder(const UnicodeString& FromFolder, const UnicodeString& ToFolder);

// Copies one file, first to a ".bak" beside the source, then over the
// target, asking before replacing an existing target while AskEachTime is
// on. Gives the answer (6 yes, 7 no, 9 no to all, 10 yes to all, which also
// turns AskEachTime off) or 1 when nothing was asked. Nothing is copied on 7
// and 9, nor when the source is missing. A failed copy to the target shows
// the failed-to-save message naming it, and leaves any old target whole.
int CopyOneSettingsFile(const UnicodeString& Source, const UnicodeString& Target, bool& AskEachTime);

} // namespace kn

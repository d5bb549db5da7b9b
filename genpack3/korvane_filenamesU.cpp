/*
 * Keeps a one-line record in a text file through a TStringList; reading trims off the line end
 * that Text puts after the last line.
 */
#include "genpack3/korvane_filenamesU.h"

#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"

namespace kn {

UnicodeString OneLineContentsOfFile(const UnicodeString& file) {
    if (!FileExists(file))
        return {};
    TStringList lines;
    lines.LoadFromFile(file);
    return Trim(lines.Text());
}

void SaveRecordOfLastfilenameIn(const UnicodeString& name, const UnicodeString& file) {
    TStringList lines;
    lines.Add(name);
    lines.SaveToFile(file, teUnicode);
}

} // namespace kn

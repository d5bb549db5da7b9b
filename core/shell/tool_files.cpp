#include "core/shell/tool_files.h"

#include "genpack1/zip_utils.h"

namespace kn {

bool MainFileIsForTool(TKN_MainFile_rec& rec, int tool) {
    if (IsAKorvane32BitFileForTool(rec, tool) && ToolTypeFromListType(rec.ListType) == tool)
        return true;
    // A batch zip must hold results of the tool too: a zip of another tool's
    // results would otherwise be opened as if it were the tool's own.
    return IsAZipFile(rec.filename) && IsABatchZipFileForListType(rec) && rec.Number_within_Zipfile > 0 &&
           ToolTypeFromListType(rec.ListType) == tool;
}

bool FileIsForTool(const UnicodeString& name, int tool) {
    TKN_MainFile_rec rec;
    rec.filename = name;
    return MainFileIsForTool(rec, tool);
}

} // namespace kn

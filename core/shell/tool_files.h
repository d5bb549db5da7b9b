// Whether a file belongs to a tool: the test the tool frame applies before
// it opens a file, kept free of any window so that engines and the engine
// interface answer it alike.
#pragma once

#include "genpack1/Kdef.h"
#include "platform/rtl/ustring.h"

namespace kn {

// True when the record names a saved result of the suite written by `tool`
// whose list type belongs to `tool`, or a batch zip of results of a list type
// of `tool` with at least one member. The record's ListType (and, for a
// zip, Number_within_Zipfile) are set as the recognisers found them. Reads
// only the file's head or the archive's directory; never raises.
bool MainFileIsForTool(TKN_MainFile_rec& rec, int tool);

// MainFileIsForTool of a record made for the name.
bool FileIsForTool(const UnicodeString& name, int tool);

} // namespace kn

// The factory state of the shared settings record. The controller fills it at
// start-up when no controller window is registered, before it reads its
// settings file into the record.
#pragma once

#include "sharedbuf/sharedbuf_export.h"

// Zero-fills the whole record, then writes every default (colours, folders
// and the settings records included).
SHAREDBUF_API void SetAllDefaults();
// Resets the folder fields: the suite's documents folder, the default folder
// of each tool, the download, text, instructions and temporary zip folders.
SHAREDBUF_API void SetAllFoldersToDefault();

// The file types that the open and save dialogs of the tools offer.
#pragma once

#include "platform/rtl/ustring.h"

namespace kn {

// A file type of a dialog: its description and its masks, separated by ";".
struct TFileTypesRec {
    UnicodeString display_str;
    UnicodeString mask_str;
};

extern const TFileTypesRec TXT_FileTypes;
extern const TFileTypesRec All_FileTypes;
extern const TFileTypesRec Batch_Filetypes;
extern const TFileTypesRec Aligner_Filetypes;
extern const TFileTypesRec Chargrams_Filetypes;
extern const TFileTypesRec Tindral_Filetypes;
extern const TFileTypesRec Zuruvizo_Filetypes;
extern const TFileTypesRec RTF_Filetypes;
extern const TFileTypesRec XML_Filetypes;
extern const TFileTypesRec WebText_Filetypes;
extern const TFileTypesRec Voxtal_Filetypes;
extern const TFileTypesRec KNConcgram_Filetypes;

} // namespace kn

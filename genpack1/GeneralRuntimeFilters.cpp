/*
 * Defines the descriptions and file masks shared by the suite's dialogs.
 */
#include "genpack1/GeneralRuntimeFilters.h"

namespace kn {

// These constants have external linkage only because the header declares them extern first; a
// namespace-level const is otherwise private to its source file.
const TFileTypesRec TXT_FileTypes{u"Plain text files", u"*.txt"};
const TFileTypesRec All_FileTypes{u"All files", u"*.*"};
const TFileTypesRec Batch_Filetypes{u"Batch files", u"*.zip"};
// One description can cover several masks, joined by ";" without spaces.
const TFileTypesRec Aligner_Filetypes{u"Aligner files", u"*.ali;*.vwr;*.txt"};
const TFileTypesRec Chargrams_Filetypes{u"Chargrams files", u"*.cgr"};
const TFileTypesRec Tindral_Filetypes{u"Tindral files", u"*.tdr"};
const TFileTypesRec Zuruvizo_Filetypes{u"Prominor files", u"*.pmn;*.kdb"};
const TFileTypesRec RTF_Filetypes{u"Rich text files", u"*.rtf"};
const TFileTypesRec XML_Filetypes{u"XML files", u"*.xml"};
const TFileTypesRec WebText_Filetypes{u"Internet text files", u"*.htm;*.html;*.xml"};
const TFileTypesRec Voxtal_Filetypes{u"Voxtal files", u"*.lst;*.tokens;*.mut"};
const TFileTypesRec KNConcgram_Filetypes{u"KNConcgram files", u"*.base_index"};

} // namespace kn

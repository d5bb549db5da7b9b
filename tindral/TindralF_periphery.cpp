// The zudedevancer's periphery: exporting its columns, changing the source
// texts from its lines, the text date dialog, the batch chooser, the media
// player and the settings dialogs. Each topic keeps its functions together;
// new topics go at the end.
#include "tindral/TindralF.h"

namespace kn {}  // namespace kn

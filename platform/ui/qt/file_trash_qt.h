// The desktop's trash through Qt: loading this library makes MoveFileToTrash
// (platform/win/file_services.h) move files to the desktop's trash folder, as
// freedesktop.org lays it out, instead of unlinking them.
#pragma once

namespace kn {

// Installs the trash (done when the library loads; again is harmless).
void InstallQtFileTrash();

} // namespace kn

// Storage bus types of drives. The suite's files live on paths without drive
// letters, so no volume is ever found by a letter: every bus type is unknown
// and there are no USB drive letters to list. RunningFromUSBStick asks the
// program's own block device instead.
#pragma once

#include "platform/rtl/classes.h"

#include <cstdint>

namespace kn {

// The storage bus type value of a USB device.
inline constexpr uint8_t BusTypeUsb = 7;

// The bus type of the volume with that drive letter; 0 when it cannot be
// found, which is always.
uint8_t GetBusType(char16_t drive);
// Appends the letter of every USB volume: none.
void GetUsbDrives(TStringList& strings);

} // namespace kn

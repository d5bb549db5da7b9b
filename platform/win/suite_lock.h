// Named locks by which the suite's programs learn whether another of them runs.
//
// A lock is a file in the instance's private runtime folder (mode 0700),
// created with mode 0600 and named from the instance prefix and the lock's
// name. A holder keeps a shared flock on it for as long as it holds the lock;
// the lock "exists" while any process holds it and ends with the last holder,
// also when that holder is killed. Windows' "Global\" and "Local\" namespaces
// do not exist here: a name with either prefix names the same lock as the
// bare name.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>

namespace kn {

// A lock handle; 0 means none.
using TLockHandle = uintptr_t;

// Creates the lock, or joins it when it exists, and holds it until
// ReleaseSuiteLock or the end of the process. 0 when the name is empty or too
// long, or the lock file cannot be made.
TLockHandle HoldSuiteLock(const UnicodeString& name);

// A handle other than 0 when some process holds the lock now; 0 when none
// does. The handle holds nothing, so it never keeps a lock alive after its
// holders are gone; releasing it is harmless.
TLockHandle ProbeSuiteLock(const UnicodeString& name);

// Lets go of a handle from HoldSuiteLock (or forgets one from ProbeSuiteLock).
void ReleaseSuiteLock(TLockHandle handle);

// The lock file that stands for `name`, or "" for a name that cannot be one.
std::string SuiteLockPath(const UnicodeString& name);

} // namespace kn

// Delivery of window messages inside a Qt event loop: the process's message
// socket is watched, and whenever it turns readable (a post from another
// program of the instance, or this process's own post waking it) the
// waiting messages go to their registered window procedures.
#pragma once

namespace kn {

// Starts watching the socket of this process on the running Qt application's
// thread. Call it after allocating a window handle; calling it again is
// harmless. Nothing happens without a Qt application or while no handle was
// ever allocated (the call can be repeated later).
void WatchMessageSocket();

// Whether the socket is watched.
bool MessageSocketWatched();

} // namespace kn

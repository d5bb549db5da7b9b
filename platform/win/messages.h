// Window handles and posted messages between the processes of one instance.
//
// A handle is a 32-bit number, pid * 256 + n (n from 1 to 255). Each process
// that allocates a handle owns one Unix datagram socket, named after its pid,
// in the instance's runtime folder. A post to a handle of this process is
// queued; a post to another process is one 16-byte datagram {handle, message,
// wParam, lParam}, little-endian 32-bit words, sent without blocking. The
// receiver drops datagrams of any other size and those sent by another user.
// Messages reach the procedure registered for their handle when the process
// pumps: through the standard yield handler, or through its event loop
// watching MessageSocketFd().
#pragma once

#include <cstdint>
#include <functional>

namespace kn {

using HWND = uint32_t;

// A message as a window procedure receives it.
struct TMessage {
    uint32_t Msg = 0;
    uint32_t WParam = 0;
    int32_t LParam = 0;
    int32_t Result = 0;
};

using TWndMethod = std::function<void(TMessage&)>;

// Registers `procedure` under a new handle of this process, creating the
// process's socket on first use. Raises EInstanceError when the runtime folder
// cannot be made safe; returns 0 when no handle is free or the socket cannot
// be made.
HWND AllocateHWnd(TWndMethod procedure);

// Forgets the handle; later posts to it fail and queued ones are dropped.
void DeallocateHWnd(HWND handle);

// Posts a message to `handle`. False for handle 0, an unregistered handle of
// this process, or a peer that is gone or whose queue is full; a full queue
// (a busy or frozen peer) fails the post at once, never making the sender wait.
bool PostMessage(HWND handle, uint32_t message, uint32_t wParam, int32_t lParam);

// Whether the process that owns `handle` still runs: for a handle of this
// process, whether it is registered; for another, whether that process's
// socket is still bound. A killed process leaves its socket file behind, and
// its pid may pass to an unrelated program: neither counts as alive.
bool WindowProcessAlive(HWND handle);

// The standard yield handler: nearly free when called often. It reads the
// clock only every few hundred calls and pumps at most every 30 ms or so.
void ProcessPendingMessages();

// Dispatches everything waiting now, from the socket and the own queue, to
// the registered procedures. For event loops (when MessageSocketFd() turns
// readable) and for waits that must not be rate-limited.
void PumpMessages();

// The socket of this process, to be watched for reading by an event loop; -1
// while no handle was ever allocated. Own posts also wake it.
int MessageSocketFd();

} // namespace kn

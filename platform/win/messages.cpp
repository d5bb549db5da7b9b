#include "platform/win/messages.h"

#include "platform/win/instance.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kn {
namespace {

constexpr size_t kPostSize = 16;
constexpr unsigned kCallsBetweenClockReads = 256;
constexpr auto kPumpInterval = std::chrono::milliseconds(30);
// Bounds one pump, so a flood from a peer cannot keep a caller from its work.
constexpr int kMaxDatagramsPerPump = 1000;

struct Post {
    HWND handle;
    uint32_t message;
    uint32_t wParam;
    int32_t lParam;
};

// Process-wide state. Never destroyed: handlers may still post while static
// objects of other units are torn down.
struct State {
    std::mutex mutex;
    std::map<HWND, TWndMethod> procedures;
    std::deque<Post> queue;
    std::string folder;
    std::string socket_path;
    pid_t owner = 0;
    int socket_fd = -1;
    int send_fd = -1;
    unsigned next_n = 1;
};

State& Global() {
    static State* state = new State;
    return *state;
}

// Removes the socket file when the process ends normally; a killed process
// leaves it behind, and posts to it then fail as to any dead peer.
struct SocketFileRemover {
    ~SocketFileRemover() {
        State& state = Global();
        if (state.owner == getpid() && !state.socket_path.empty())
            unlink(state.socket_path.c_str());
    }
} socket_file_remover;

pid_t HandlePid(HWND handle) {
    return static_cast<pid_t>(handle >> 8);
}

void PutWord(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetWord(const uint8_t* in) {
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

bool SocketAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

std::string SocketPathOf(const std::string& folder, pid_t pid) {
    return folder + "/" + std::to_string(pid);
}

// Caller holds the mutex.
const std::string& Folder(State& state) {
    if (state.folder.empty())
        state.folder = RuntimeFolder();
    return state.folder;
}

// Caller holds the mutex.
bool EnsureSocket(State& state) {
    if (state.socket_fd >= 0)
        return true;
    const std::string path = SocketPathOf(Folder(state), getpid());
    sockaddr_un address;
    if (!SocketAddress(path, address))
        return false;
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const int on = 1;
    // A name left by an earlier process with our pid is stale; the folder is ours alone.
    unlink(path.c_str());
    if (setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0 ||
        bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return false;
    }
    state.socket_fd = fd;
    state.socket_path = path;
    state.owner = getpid();
    return true;
}

// Caller holds the mutex. The address of pid's socket and the socket to send
// from; false when either cannot be had.
bool PrepareSend(State& state, pid_t pid, sockaddr_un& address, int& fd) {
    if (!SocketAddress(SocketPathOf(Folder(state), pid), address))
        return false;
    if (state.send_fd < 0) {
        state.send_fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (state.send_fd < 0)
            return false;
    }
    fd = state.send_fd;
    return true;
}

// Sends one datagram without ever waiting: a receiver whose queue is full
// (busy, or frozen) fails the post at once, as a dead one does, so that no
// peer can slow the sender down.
bool SendDatagram(int fd, const sockaddr_un& address, const void* data, size_t size) {
    ssize_t sent;
    do {
        sent = sendto(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT,
                      reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(size);
}

enum class Received { kPost, kDropped, kNothing };

// Reads one datagram; only a 16-byte one from a process of this user is a post.
Received ReceiveOne(int fd, Post& post) {
    uint8_t data[kPostSize];
    iovec part{data, sizeof data};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    ssize_t size;
    do {
        size = recvmsg(fd, &header, MSG_DONTWAIT | MSG_TRUNC | MSG_CMSG_CLOEXEC);
    } while (size < 0 && errno == EINTR);
    if (size < 0)
        return Received::kNothing;
    if (size != static_cast<ssize_t>(kPostSize) || (header.msg_flags & MSG_CTRUNC))
        return Received::kDropped;
    bool from_user = false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS) {
            ucred credentials;
            std::memcpy(&credentials, CMSG_DATA(c), sizeof credentials);
            from_user = credentials.uid == getuid();
        }
    }
    if (!from_user)
        return Received::kDropped;
    post = {GetWord(data), GetWord(data + 4), GetWord(data + 8), static_cast<int32_t>(GetWord(data + 12))};
    return Received::kPost;
}

void Dispatch(const Post& post) {
    TWndMethod procedure;
    {
        State& state = Global();
        std::lock_guard lock(state.mutex);
        auto found = state.procedures.find(post.handle);
        if (found == state.procedures.end())
            return;
        // A copy: the procedure may deallocate its own handle while it runs.
        procedure = found->second;
    }
    TMessage message;
    message.Msg = post.message;
    message.WParam = post.wParam;
    message.LParam = post.lParam;
    procedure(message);
}

void DrainSocket() {
    State& state = Global();
    int fd;
    {
        std::lock_guard lock(state.mutex);
        fd = state.socket_fd;
    }
    if (fd < 0)
        return;
    Post post;
    for (int i = 0; i < kMaxDatagramsPerPump; ++i) {
        const Received got = ReceiveOne(fd, post);
        if (got == Received::kNothing)
            break;
        if (got == Received::kPost)
            Dispatch(post);
    }
}

// Dispatches only what was queued when the pump began, so a procedure that
// posts to itself cannot keep the pump running for ever.
void DrainQueue() {
    State& state = Global();
    size_t waiting;
    {
        std::lock_guard lock(state.mutex);
        waiting = state.queue.size();
    }
    for (; waiting > 0; --waiting) {
        Post post;
        {
            std::lock_guard lock(state.mutex);
            if (state.queue.empty())
                return;
            post = state.queue.front();
            state.queue.pop_front();
        }
        Dispatch(post);
    }
}

} // namespace

HWND AllocateHWnd(TWndMethod procedure) {
    State& state = Global();
    std::lock_guard lock(state.mutex);
    const uint64_t base = static_cast<uint64_t>(getpid()) * 256;
    if (base > UINT32_MAX - 255 || !EnsureSocket(state))
        return 0;
    // Handles rotate through 1..255 so that a freed one is not reused at once
    // by a window that could receive posts meant for the old one.
    for (int tries = 0; tries < 255; ++tries) {
        const HWND handle = static_cast<HWND>(base + state.next_n);
        state.next_n = state.next_n % 255 + 1;
        if (state.procedures.emplace(handle, std::move(procedure)).second)
            return handle;
    }
    return 0;
}

void DeallocateHWnd(HWND handle) {
    State& state = Global();
    std::lock_guard lock(state.mutex);
    state.procedures.erase(handle);
    std::erase_if(state.queue, [handle](const Post& post) { return post.handle == handle; });
}

bool PostMessage(HWND handle, uint32_t message, uint32_t wParam, int32_t lParam) {
    // A handle below 256 names no process's window (the engine library's
    // own window stands for none): the post fails at once, as it would at
    // the end of a look for a socket no process has, which a word list
    // would otherwise make for every text.
    if (handle == 0 || (handle & 0xFF) == 0 || HandlePid(handle) <= 0)
        return false;
    State& state = Global();
    sockaddr_un address;
    int fd = -1;
    try {
        std::lock_guard lock(state.mutex);
        if (HandlePid(handle) == getpid()) {
            if (!state.procedures.contains(handle))
                return false;
            const bool was_empty = state.queue.empty();
            state.queue.push_back({handle, message, wParam, lParam});
            // Wakes an event loop watching the socket; the pump drops the
            // byte. A full queue of our own already wakes it.
            if (was_empty && PrepareSend(state, getpid(), address, fd)) {
                const uint8_t wake = 0;
                SendDatagram(fd, address, &wake, 1);
            }
            return true;
        }
        if (!PrepareSend(state, HandlePid(handle), address, fd))
            return false;
    } catch (const EInstanceError&) {
        return false;
    }
    uint8_t data[kPostSize];
    PutWord(data, handle);
    PutWord(data + 4, message);
    PutWord(data + 8, wParam);
    PutWord(data + 12, static_cast<uint32_t>(lParam));
    return SendDatagram(fd, address, data, sizeof data);
}

bool WindowProcessAlive(HWND handle) {
    if (handle == 0 || (handle & 0xFF) == 0)
        return false;
    State& state = Global();
    std::string path;
    try {
        std::lock_guard lock(state.mutex);
        if (HandlePid(handle) == getpid())
            return state.procedures.contains(handle);
        path = SocketPathOf(Folder(state), HandlePid(handle));
    } catch (const EInstanceError&) {
        return false;
    }
    sockaddr_un address;
    if (!SocketAddress(path, address))
        return false;
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Connecting sends nothing; it is refused when no process holds the name.
    int result;
    do {
        result = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    close(fd);
    return result == 0;
}

void ProcessPendingMessages() {
    static std::atomic<unsigned> calls{0};
    static std::chrono::steady_clock::time_point last_pump;
    if (calls.fetch_add(1, std::memory_order_relaxed) % kCallsBetweenClockReads != 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_pump < kPumpInterval)
        return;
    last_pump = now;
    PumpMessages();
}

void PumpMessages() {
    DrainSocket();
    DrainQueue();
}

int MessageSocketFd() {
    State& state = Global();
    std::lock_guard lock(state.mutex);
    return state.socket_fd;
}

} // namespace kn

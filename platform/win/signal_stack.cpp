/*
 * Gives the calling thread a heap block as its alternate signal stack, owned by a thread-local
 * object that disables the stack before the block is freed; handlers use it only when registered
 * with SA_ONSTACK.
 */
#include "platform/win/signal_stack.h"

#include <csignal>
#include <cstddef>
#include <memory>
#include <new>

namespace kn {

namespace {

// Room for the crash reporter's handler, which writes prepared texts only.
constexpr std::size_t kSignalStackSize = 64 * 1024;

struct ThreadSignalStack {
    std::unique_ptr<char[]> memory;
    ThreadSignalStack() = default;
    ThreadSignalStack(const ThreadSignalStack&) = delete;
    ThreadSignalStack& operator=(const ThreadSignalStack&) = delete;
    // The stack must not stay installed once its memory goes.
    ~ThreadSignalStack() {
        if (!memory)
            return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
    }
};

thread_local ThreadSignalStack t_signal_stack;

} // namespace

bool InstallThreadSignalStack() {
    if (t_signal_stack.memory)
        return true;
    // A null first argument only queries. A stack set up elsewhere is left in place and not owned
    // here, so the destructor will not disable it.
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0)
        return true;
    std::unique_ptr<char[]> memory(new (std::nothrow) char[kSignalStackSize]);
    if (!memory)
        return false;
    stack_t alternate{};
    alternate.ss_sp = memory.get();
    alternate.ss_size = kSignalStackSize;
    if (sigaltstack(&alternate, nullptr) != 0)
        return false;
    // Ownership moves only once the system has accepted the stack; on failure the local pointer
    // frees the block.
    t_signal_stack.memory = std::move(memory);
    return true;
}

} // namespace kn

// Taking, in text order, what the worker threads that read a run's texts
// leave for the thread that started them, and waiting for work handed to
// other threads, with the starting thread yielding meanwhile.
#pragma once

#include "genpack1/my_ruZadav.h"

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>

namespace kn {

// Takes the outcome a worker leaves in `slot` (guarded by the mutex `lock`
// holds) once it is there. Waits on `changed` a little at a time and, with
// the lock released, yields through `yield` between the waits, so that the
// window stays alive while a long text is read.
inline constexpr auto kWaitBetweenYields = std::chrono::milliseconds(20);

template <class T>
std::unique_ptr<T> TakeWorkerOutcome(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                                     std::unique_ptr<T>& slot, const TYieldHookAside& yield) {
    while (!slot) {
        changed.wait_for(lock, kWaitBetweenYields);
        if (!slot) {
            lock.unlock();
            yield.Yield();
            lock.lock();
        }
    }
    return std::move(slot);
}

// Waits for work running on another thread to end, yielding a little at a
// time, so that the window stays alive.
template <class T> void WaitYielding(const std::future<T>& work) {
    while (work.wait_for(kWaitBetweenYields) != std::future_status::ready)
        MyYieldProcess();
}

} // namespace kn

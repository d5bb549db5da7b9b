// Taking, in text order, what the worker threads that read a run's texts
// leave for the thread that started them.
#pragma once

#include "genpack1/my_ruZadav.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace kn {

// Takes the outcome a worker leaves in `slot` (guarded by the mutex `lock`
// holds) once it is there. Waits on `changed` a little at a time and, with
// the lock released, yields through `yield` between the waits, so that the
// window stays alive while a long text is read.
template <class T>
std::unique_ptr<T> TakeWorkerOutcome(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                                     std::unique_ptr<T>& slot, const TYieldHookAside& yield) {
    constexpr auto kWaitBetweenYields = std::chrono::milliseconds(20);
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

} // namespace kn

// Taking, in text order, what the worker threads that read a run's texts
// leave for the thread that started them, and waiting for work handed to
// other threads, with the starting thread yielding meanwhile.
#pragma once

#include "genpack1/my_ruZadav.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <sched.h>
#include <thread>
#include <vector>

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

// The texts of a run handed out to worker threads and their outcomes taken
// back in text order by the thread that started them. A worker may read
// ahead of the text being taken by at most `ahead` texts, so the outcomes
// waiting stay few.
//
// Each side is woken only when it can go on: the taker when the outcome it
// waits for is left, a worker when the taker makes room for one more text.
// Over many small texts a wake-up for every outcome, of every thread, costs
// more than the texts themselves; a notice that no thread waits for costs
// no system call.
//
// With a group of more than one, each side is woken once for a group of
// texts instead: a taker that must wait sleeps until the outcomes of the
// group of texts from the one it waits for are all left, and a worker that
// finds no room sleeps until there is room for a group, one more worker
// being woken each time the room grows by a group. Over many small texts a
// wake-up costs about as much as reading a text, so the wake-ups per text,
// not the threads, then set the run's processor time.
template <class T> class TTextsInTurn {
public:
    // What NextText gives when no text is left, and when the run stops.
    static constexpr std::int32_t kNoneLeft = -1;
    static constexpr std::int32_t kStopped = -2;

    TTextsInTurn(std::int32_t texts, std::int32_t ahead, std::int32_t group = 1)
        : fOutcomes(static_cast<std::size_t>(std::max(texts, 0))), fAhead(std::max(ahead, 1)),
          fGroup(std::clamp(group, 1, std::max(ahead / 2, 1))) {}
    TTextsInTurn(const TTextsInTurn&) = delete;
    TTextsInTurn& operator=(const TTextsInTurn&) = delete;

    std::int32_t Texts() const { return static_cast<std::int32_t>(fOutcomes.size()); }

    // On a worker: the number of the next text to read, waited for while
    // the texts ahead are many; kNoneLeft or kStopped. `handed_out` runs
    // under the lock with the text's number, for what must be read at the
    // moment the text is handed out.
    template <class F> std::int32_t NextText(F&& handed_out) {
        std::unique_lock lock(fMutex);
        if (!(fStopping || fNextText >= Texts() || Room() > 0))
            fRoom.wait(lock, [&] { return fStopping || fNextText >= Texts() || Room() >= fGroup; });
        if (fStopping)
            return kStopped;
        if (fNextText >= Texts())
            return kNoneLeft;
        const std::int32_t i = fNextText++;
        handed_out(i);
        // The workers waiting for room learn that none is left.
        if (fNextText == Texts())
            fRoom.notify_all();
        return i;
    }
    std::int32_t NextText() {
        return NextText([](std::int32_t) {});
    }

    // On a worker: the outcome of text i.
    void Leave(std::int32_t i, std::unique_ptr<T> outcome) {
        bool awaited = false;
        {
            std::lock_guard lock(fMutex);
            fOutcomes[static_cast<std::size_t>(i)] = std::move(outcome);
            awaited = i >= fTaken && i < fTaken + fGroup && GroupLeft();
        }
        if (awaited)
            fReady.notify_one();
    }

    // On the taker: the outcome of text i, the next one not yet taken,
    // waited for with the window kept alive through `yield`.
    std::unique_ptr<T> Take(std::int32_t i, const TYieldHookAside& yield) {
        std::unique_lock lock(fMutex);
        std::unique_ptr<T>& slot = fOutcomes[static_cast<std::size_t>(i)];
        // The wait for a whole group stops at the first pause with this
        // outcome left, so that a slow text never holds back one left.
        if (!slot && fGroup > 1 && !fStopping)
            fReady.wait_for(lock, kWaitBetweenYields, [&] { return fStopping || GroupLeft(); });
        return TakeWorkerOutcome(lock, fReady, slot, yield);
    }

    // On the taker: text i is done with, which makes room for one more
    // text ahead. `taken` runs under the lock, for what the workers read
    // when they are handed a text.
    template <class F> void Taken(std::int32_t i, F&& taken) {
        bool wake = false;
        {
            std::lock_guard lock(fMutex);
            fTaken = i + 1;
            taken();
            wake = Room() > 0 && Room() % fGroup == 0;
        }
        if (wake)
            fRoom.notify_one();
    }
    void Taken(std::int32_t i) {
        Taken(i, [] {});
    }

    // The workers hand out nothing more; each ends at its next text.
    void Stop() {
        {
            std::lock_guard lock(fMutex);
            fStopping = true;
        }
        fRoom.notify_all();
        fReady.notify_all();
    }

private:
    // Texts that may still be handed out before the taker takes more.
    std::int32_t Room() const { return fTaken + fAhead - fNextText; }
    // Whether the outcomes of the group of texts from the next one to take
    // are all left (the group ends early at the last text).
    bool GroupLeft() const {
        const std::int32_t end = std::min(fTaken + fGroup, Texts());
        for (std::int32_t k = fTaken; k < end; ++k)
            if (!fOutcomes[static_cast<std::size_t>(k)])
                return false;
        return true;
    }

    std::mutex fMutex;
    std::condition_variable fRoom;  // workers wait here for room ahead
    std::condition_variable fReady; // the taker waits here for its outcome
    std::vector<std::unique_ptr<T>> fOutcomes;
    std::int32_t fAhead = 1;
    std::int32_t fGroup = 1;
    std::int32_t fNextText = 0;
    std::int32_t fTaken = 0;
    bool fStopping = false;
};

// The processors this process may run on: those of its affinity, which a
// user or a scheduler may have narrowed, or all the machine's; at least 1.
// More worker threads than that only take turns on them, and each turn
// costs processor time of its own.
inline std::int32_t ProcessorsForThisProcess() {
    const auto all = static_cast<std::int32_t>(std::max(1u, std::thread::hardware_concurrency()));
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return all;
    return std::clamp(CPU_COUNT(&allowed), 1, all);
}

// The environment variable through which a host or a benchmark chooses the
// worker threads of every job that does not ask for a number itself: a
// whole number from 1 ("1" keeps every job on one thread).
inline constexpr const char* kThreadsVariable = "KORVANE_THREADS";

// The number a value of kThreadsVariable gives: a whole number of at least 1,
// else 0 (unset, empty, not a number, or trailed by other characters).
inline std::int32_t ThreadsVariableNumber(const char* value) {
    if (value == nullptr || *value == 0)
        return 0;
    std::int64_t n = 0;
    for (const char* p = value; *p != 0; ++p) {
        if (*p < '0' || *p > '9')
            return 0;
        n = std::min<std::int64_t>(n * 10 + (*p - '0'), 1 << 20);
    }
    return static_cast<std::int32_t>(n);
}

// The worker threads of a job: the number it asks for (above 0), else the
// number the variable's value gives, else one for each of the processors
// the job may run on (its affinity). A number asked for or given is held
// to the machine's processors, cores; the result is at least 1. What else
// the machine runs at the moment plays no part: the same job takes the
// same threads, and so the same processor time, whatever the load.
inline std::int32_t ThreadsForJob(std::int32_t asked, const char* variable, std::int32_t processors,
                                  std::int32_t cores) {
    const std::int32_t chosen = asked > 0 ? asked : ThreadsVariableNumber(variable);
    if (chosen > 0)
        return std::clamp(chosen, 1, std::max(cores, 1));
    return std::max(processors, 1);
}

// ThreadsForJob for a job of this process, with the variable as it is set.
inline std::int32_t ThreadsForThisJob(std::int32_t asked) {
    const auto cores = static_cast<std::int32_t>(std::max(1u, std::thread::hardware_concurrency()));
    return ThreadsForJob(asked, std::getenv(kThreadsVariable), ProcessorsForThisProcess(), cores);
}

// Waits for work running on another thread to end, yielding a little at a
// time, so that the window stays alive.
template <class T> void WaitYielding(const std::future<T>& work) {
    while (work.wait_for(kWaitBetweenYields) != std::future_status::ready)
        MyYieldProcess();
}

} // namespace kn

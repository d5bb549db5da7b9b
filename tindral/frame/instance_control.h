// The single-instance component of a program's main window: a named block
// per program file counts the running copies, so that a start beyond the
// allowed number is turned away and can bring the first copy forward.
#pragma once

#include "platform/rtl/ustring.h"
#include "platform/win/messages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

namespace kn {

class SharedMemory;

// Raised when a second instance control is made in one process.
class EInstanceControl : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Keeps a program to a number of copies per program file (the controller
// and the language chooser to one): an 8-byte named block
// holds the window of the instance that took the last place (bytes 0-3) and
// the number of running instances (bytes 4-7). One per process.
class TadpInstanceControl {
public:
    TadpInstanceControl();
    ~TadpInstanceControl();
    TadpInstanceControl(const TadpInstanceControl&) = delete;
    TadpInstanceControl& operator=(const TadpInstanceControl&) = delete;

    bool Enabled = true;
    std::uint32_t MaxInstances = 1;
    // Hears of a turned-away start, with the window of the first instance.
    std::function<void(HWND first)> OnMaxInstancesReached;

    // Takes a place for this instance: false when the places are taken
    // (the event then ran). Raises EInstanceControl when the block cannot
    // be made.
    bool Loaded(HWND own_window, const UnicodeString& program_path);
    bool TurnedAway() const { return !remove_me_; }

    // The block's name: "instances_" and 16 hexadecimal digits, a digest of
    // the program's path, however long the path.
    static UnicodeString MappingName(const UnicodeString& program_path);

private:
    std::unique_ptr<SharedMemory> block_;
    bool remove_me_ = true;
    bool taken_ = false;
};

} // namespace kn

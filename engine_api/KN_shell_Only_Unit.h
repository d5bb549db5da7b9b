// The controller's lists of open tool windows, one per tool number, most
// recently active first, and the commands it posts to them. Every change of
// a list's length is mirrored into the shared record's open-window count of
// the tool, so that every program sees how many windows of a tool are open.
#pragma once

#include "genpack1/my_types_mini.h"
#include "platform/rtl/classes.h"
#include "platform/win/messages.h"

#include <array>
#include <cstdint>
#include <memory>

namespace kn {

inline constexpr std::int32_t kToolWindowListCount = 18;
// Posted to a tool window with a command of the controller.
inline constexpr std::uint32_t kToolCommandMessage = 1025;
// Posted to a tool window when the colour style changed.
inline constexpr std::uint32_t kStyleChangedMessage = 1256;
inline constexpr std::uint16_t kStyleChangedCommand = 703;

class TToolWindowHolder {
public:
    TToolWindowHolder(HWND anHWnd, bool IsEmpty) : aHwnd(anHWnd), EmptyOfData(IsEmpty) {}

    // Posts the command to the window, marked as the controller's; the
    // style-changed command goes as the style message instead. The
    // program's own window is never told.
    void TellACommand(std::uint16_t command) const;
    // Posts the style message with the current colour style.
    void TellStyleChanged() const;

    HWND aHwnd;
    bool EmptyOfData;
};

class TToolWindowList : public TList {
public:
    explicit TToolWindowList(tool_type type) : ttype(type) {}
    ~TToolWindowList() override;

    void AddAWindow(HWND AWindow);
    std::int32_t IndexOfAWindow(HWND AWindow) const;
    void Activate(HWND AWindow);
    HWND ActiveWindow() const;
    HWND GetAnEmptyWindow() const;
    void SetEmptiness(HWND AWindow, bool IsEmpty);
    // Raises EListError, touching nothing, for an index outside the list.
    void Delete(std::int32_t index);
    void Clear() override;
    void TellAllToolWindows(std::uint16_t command) const;

    TToolWindowHolder* Holder(std::int32_t index) const {
        return static_cast<TToolWindowHolder*>(Items(index));
    }

    tool_type ttype;

private:
    void MirrorCount() const;
};

// The lists of tools 0 to 17; empty before CreateToolWindowLists.
extern std::array<std::unique_ptr<TToolWindowList>, kToolWindowListCount> ToolWindowLists;

// Creates the 18 lists (again, when they exist).
void CreateToolWindowLists();
// Frees every list and sets every tool's open-window count to 0: only for
// the program that owns the counts, the controller.
void FreeToolWindowLists();
// Frees the lists without touching the shared record: a program that never
// listed a window leaves the running controller's counts alone.
void DropToolWindowLists();

} // namespace kn

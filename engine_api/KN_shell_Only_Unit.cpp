/*
 * Keeps a list of open windows for each tool number and posts the controller's commands to the
 * windows in them. A list owns its holders through plain pointers, so each path that drops entries
 * deletes the holders first. Index 0 is the active window: a new window is inserted there and an
 * activated one is moved there. Methods that take a window handle find its holder by a linear
 * search.
 */
#include "engine_api/KN_shell_Only_Unit.h"

#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/logging_utilities.h"
#include "sharedbuf/sharedbuf.h"

namespace kn {

std::array<std::unique_ptr<TToolWindowList>, kToolWindowListCount> ToolWindowLists;

namespace {

// The controller's tool number in bits 16 to 23 of a command's wParam.
constexpr std::uint32_t kFromController = static_cast<std::uint32_t>(tt_shell) << 16;

bool IsAnotherWindow(HWND window) {
    return window != 0 && window != global_own_HWnd;
}

} // namespace

void TToolWindowHolder::TellACommand(std::uint16_t command) const {
    if (command == kStyleChangedCommand) {
        TellStyleChanged();
        return;
    }
    // The command fills the low 16 bits and the controller's tool number the bits above, so the
    // receiver can take the two apart again.
    if (IsAnotherWindow(aHwnd))
        PostMessage(aHwnd, kToolCommandMessage, command | kFromController, 16);
}

void TToolWindowHolder::TellStyleChanged() const {
    if (IsAnotherWindow(aHwnd))
        PostMessage(aHwnd, kStyleChangedMessage, kStyleChangedCommand | kFromController,
                    static_cast<std::int32_t>(Global_TMSStyle));
}

TToolWindowList::~TToolWindowList() {
    for (std::int32_t i = 0; i < Count(); ++i)
        delete Holder(i);
    // The qualified call keeps the shared count as it is; this class's own Clear would set it to
    // 0, which DropToolWindowLists must not do.
    TList::Clear();
}

void TToolWindowList::MirrorCount() const {
    SetToolsOpen(ttype, Count());
}

void TToolWindowList::AddAWindow(HWND AWindow) {
    if (IndexOfAWindow(AWindow) >= 0)
        return;
    Insert(0, new TToolWindowHolder(AWindow, false));
    MirrorCount();
}

std::int32_t TToolWindowList::IndexOfAWindow(HWND AWindow) const {
    for (std::int32_t i = 0; i < Count(); ++i)
        if (Holder(i)->aHwnd == AWindow)
            return i;
    return -1;
}

void TToolWindowList::Activate(HWND AWindow) {
    const std::int32_t index = IndexOfAWindow(AWindow);
    // One test covers two cases: -1 is a window not listed, 0 one already in front.
    if (index > 0)
        Move(index, 0);
}

HWND TToolWindowList::ActiveWindow() const {
    return Count() == 0 ? 0 : Holder(0)->aHwnd;
}

HWND TToolWindowList::GetAnEmptyWindow() const {
    for (std::int32_t i = 0; i < Count(); ++i)
        if (Holder(i)->EmptyOfData)
            return Holder(i)->aHwnd;
    return 0;
}

void TToolWindowList::SetEmptiness(HWND AWindow, bool IsEmpty) {
    // The count is written even when the window turns out not to be listed.
    MirrorCount();
    const std::int32_t index = IndexOfAWindow(AWindow);
    if (index >= 0)
        Holder(index)->EmptyOfData = IsEmpty;
}

void TToolWindowList::Delete(std::int32_t index) {
    if (index < 0 || index >= Count())
        Error(index);
    // The holder goes first: after TList::Delete the index names the next entry.
    delete Holder(index);
    TList::Delete(index);
    MirrorCount();
}

void TToolWindowList::Clear() {
    for (std::int32_t i = 0; i < Count(); ++i)
        delete Holder(i);
    TList::Clear();
    SetToolsOpen(ttype, 0);
}

void TToolWindowList::TellAllToolWindows(std::uint16_t command) const {
    for (std::int32_t i = 0; i < Count(); ++i)
        if (Holder(i)->aHwnd != 0)
            Holder(i)->TellACommand(command);
}

void CreateToolWindowLists() {
    for (std::int32_t tool = 0; tool < kToolWindowListCount; ++tool)
        ToolWindowLists[tool] = std::make_unique<TToolWindowList>(static_cast<tool_type>(tool));
}

void DropToolWindowLists() {
    AddToLogFile(u"quit KN_Shell_Only, ", false);
    for (auto& list : ToolWindowLists)
        list.reset();
}

void FreeToolWindowLists() {
    DropToolWindowLists();
    for (std::int32_t tool = 0; tool < kToolWindowListCount; ++tool)
        SetToolsOpen(tool, 0);
}

} // namespace kn

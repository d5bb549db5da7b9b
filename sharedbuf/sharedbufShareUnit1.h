// The process's hold on the shared settings record, and the window fields
// through which the tools and the controller find each other.
//
// Every program opens the one record with SetupSharedbufSharing; until then,
// and when the mapping fails, the accessors have no record and give neutral
// values (0, false, an empty text) while setters report no change.
#pragma once

#include "genpack1/My_streammemlists.h"
#include "sharedbuf/sharedbuf_export.h"

#include <cstdint>
#include <memory>

namespace kn {

// The settings map: a map of its own class over the suite's map layer.
class TFixedMap : public TFlexibleSizeMap {
public:
    using TFlexibleSizeMap::TFlexibleSizeMap;

    // The bytes the view really holds, and why the last open failed.
    int64_t RealSize() const { return ViewSize(); }
    const std::string& LastError() const { return FMapHandle.LastError(); }
};

// The holder of this process's view of the record.
class TSharedbufShared {
public:
    // Opens or creates the mapping "sharedbuf_compartilhar" + "Korvane
    // Toolsfixed". A failure is logged and written to standard error, and
    // leaves Record() nullptr.
    TSharedbufShared();
    ~TSharedbufShared();
    TSharedbufShared(const TSharedbufShared&) = delete;
    TSharedbufShared& operator=(const TSharedbufShared&) = delete;

    uint8_t* Record() const { return fRecord; }

private:
    uint8_t* fRecord = nullptr;
    std::unique_ptr<TFixedMap> fMap;
};

// The map name the library asks the map layer for.
inline constexpr char16_t kSharedbufMapName[] = u"Korvane Toolsfixed";

// Registration messages posted to the controller window.
inline constexpr uint32_t kMsgNewToolWindow = 1635;
inline constexpr uint32_t kMsgToolWindowGone = 1636;

} // namespace kn

// Frees the process's previous holder, if any, and opens the record anew.
SHAREDBUF_API void SetupSharedbufSharing();

SHAREDBUF_API uint32_t GetShellWnd();
SHAREDBUF_API bool SetShellWnd(uint32_t window);
SHAREDBUF_API uint32_t GetProgressWnd();
SHAREDBUF_API bool SetProgressWnd(uint32_t window);

// Announce a tool's window to the controller (1635) and withdraw it (1636),
// posted, never sent. Nothing is posted while no controller window is stored.
SHAREDBUF_API void SetNewWnd(int32_t tool, uint32_t window);
SHAREDBUF_API void UnSetWnd(int32_t tool, uint32_t window);

// Per-tool window fields, indexed by tool & 0x7F (18 tools).
SHAREDBUF_API uint32_t GetActiveMainToolWindow(int32_t tool);
SHAREDBUF_API bool SetActiveMainToolWindow(int32_t tool, uint32_t window);
SHAREDBUF_API uint32_t GetActiveChildToolWindow(int32_t tool);
SHAREDBUF_API bool SetActiveChildToolWindow(int32_t tool, uint32_t window);
SHAREDBUF_API int32_t GetToolsOpen(int32_t tool);
SHAREDBUF_API bool SetToolsOpen(int32_t tool, int32_t count);

SHAREDBUF_API bool GetKNShellInitialised();
SHAREDBUF_API bool SetKNShellInitialised(bool value);

#include "tindral/frame/instance_control.h"

#include "platform/win/shared_memory.h"

namespace kn {

namespace {

bool g_instance_control_exists = false;

std::uint32_t ReadWord(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void WriteWord(std::uint8_t* bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

TadpInstanceControl::TadpInstanceControl() {
    if (g_instance_control_exists)
        throw EInstanceControl("Only one copy of this component can be dropped on a form!");
    g_instance_control_exists = true;
}

TadpInstanceControl::~TadpInstanceControl() {
    if (block_ && block_->IsOpen() && taken_ && remove_me_) {
        std::uint8_t* data = block_->Data();
        const std::uint32_t count = ReadWord(data + 4);
        if (count > 0)
            WriteWord(data + 4, count - 1);
    }
    block_.reset();
    g_instance_control_exists = false;
}

UnicodeString TadpInstanceControl::MappingName(const UnicodeString& program_path) {
    // A name of fixed length: the path itself outgrows the longest name a
    // block may have when the program lies in a deep folder. 64-bit FNV-1a
    // over the path's UTF-8 bytes; paths that differ in case differ.
    std::uint64_t digest = 14695981039346656037ull;
    for (unsigned char byte : Utf16ToUtf8(program_path)) {
        digest ^= byte;
        digest *= 1099511628211ull;
    }
    static const char16_t kHex[] = u"0123456789abcdef";
    UnicodeString name = u"instances_";
    for (int shift = 60; shift >= 0; shift -= 4)
        name.push_back(kHex[(digest >> shift) & 15]);
    return name;
}

bool TadpInstanceControl::Loaded(HWND own_window, const UnicodeString& program_path) {
    if (!Enabled)
        return true;
    block_ = std::make_unique<SharedMemory>();
    if (!block_->Open(Utf16ToUtf8(MappingName(program_path)), 8) || block_->Size() < 8)
        throw EInstanceControl("instance control: " + block_->LastError());
    std::uint8_t* data = block_->Data();
    std::uint32_t count = block_->Created() ? 0 : ReadWord(data + 4);
    // A killed first instance never gave its place back: its count is stale.
    if (count >= MaxInstances && !WindowProcessAlive(static_cast<HWND>(ReadWord(data))))
        count = 0;
    if (count < MaxInstances) {
        WriteWord(data, own_window);
        WriteWord(data + 4, count + 1);
        taken_ = true;
        return true;
    }
    remove_me_ = false;
    if (OnMaxInstancesReached)
        OnMaxInstancesReached(static_cast<HWND>(ReadWord(data)));
    return false;
}

} // namespace kn

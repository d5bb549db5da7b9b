// Partner of the styleable form tests: a second program of the instance that
// posts one message to a window of the test program and ends.
//
//   kn_partner_style_post <handle> <message> <wParam> <lParam>
//
// Exits 0 when the post went out, 2 when it failed, 1 for bad arguments.
#include "platform/win/messages.h"

#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 5)
        return 1;
    const auto handle = static_cast<kn::HWND>(std::strtoul(argv[1], nullptr, 10));
    const auto message = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
    const auto wparam = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10));
    const auto lparam = static_cast<int32_t>(std::strtol(argv[4], nullptr, 10));
    return kn::PostMessage(handle, message, wparam, lparam) ? 0 : 2;
}

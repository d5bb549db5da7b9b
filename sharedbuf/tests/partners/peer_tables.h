// Peer commands for the per-tool tables, menu tables and selection rules.
#pragma once

#include "sharedbuf/sharedbuf_tables.h"
#include "sharedbuf/tests/partners/peer_commands.h"

namespace kn::peer {

// Lets a test script call the table accessors from a peer process. The handlers read numbers with
// Number and flags with Boolean, which throw BadCommand on a missing or malformed word, so the
// accessor is not reached then.
inline void RegisterTablesPeerCommands(Commands& commands) {
    commands.Add("GetDefaultFolder",
                 [](const Args& a) { return Utf8(std::u16string(GetDefaultFolder(Number<int32_t>(a, 0)))); });
    commands.Add("GetKeypressMode",
                 [](const Args& a) { return Show(GetKeypressMode(Number<int32_t>(a, 0))); });
    commands.Add("GetMenuItemChecked",
                 [](const Args& a) { return Show(GetMenuItemChecked(Number<int32_t>(a, 0))); });
    commands.Add("SetMenuItemChecked", [](const Args& a) {
        return Show(SetMenuItemChecked(Number<int32_t>(a, 0), Boolean(a, 1)));
    });
    // "GetMenuShortcut <tag> <default table>".
    commands.Add("GetMenuShortcut",
                 [](const Args& a) { return Show(GetMenuShortcut(Number<int32_t>(a, 0), Boolean(a, 1))); });
    commands.Add("GetPopupMenuTagInUse",
                 [](const Args& a) { return Show(GetPopupMenuTagInUse(Number<int32_t>(a, 0))); });
    // "SetChosenTextFiles <tool> <count> <file name>".
    commands.Add("SetChosenTextFiles", [](const Args& a) {
        // The name may contain spaces, so it is cut from the raw line after the second space: in
        // "5 2 my file.txt" the spaces found are at 1 and 3 and the name starts at 4. Without a
        // second space the name is empty.
        const size_t name = a.rest.find(' ', a.rest.find(' ') + 1);
        const std::u16string file = name == std::string::npos ? u"" : Utf8ToUtf16(a.rest.substr(name + 1));
        return Bool(SetChosenTextFiles(Number<int32_t>(a, 0), file.c_str(), Number<int32_t>(a, 1)));
    });
}

} // namespace kn::peer

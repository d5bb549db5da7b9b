// Partner of the menu tests: another program of the suite that changes one
// check mark of the shared menu tables and ends.
//
//   menu_checks_peer <tag> <0|1>
//
// Exit code 0 when the mark changed, 1 when it did not, 2 for bad arguments.
#include "sharedbuf/sharedbuf.h"

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    SetupSharedbufSharing();
    return SetMenuItemChecked(std::atoi(argv[1]), std::string(argv[2]) == "1") ? 0 : 1;
}

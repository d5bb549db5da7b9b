// Partner of the memory-map tests: opens a map or list the way another program
// of the suite would, reports what it found in <result>, and keeps the map
// open until the file <go> appears.
//
//   kn_partner_memmap [--instance NAME] open <name> <size> <result> <go>
//       TFlexibleSizeMap(name, size); writes 0x0BADF00D at offset 8 when it
//       fits; reports MapSize, Created and the count of an 8-byte read at 96.
//   kn_partner_memmap [--instance NAME] load <name> - <result> <go>
//       a string list on the map; reports LoadFromMemmap and the items.
#include "genpack1/My_streammemlists.h"
#include "genpack1/tests/string_memlist.h"
#include "platform/rtl/exceptions.h"
#include "platform/win/instance.h"
#include "platform/win/tests/cross_process.h"

#include <cstdlib>
#include <string>

namespace {

using kn::Utf8ToUtf16;
using kn::test_support::FileExists;
using kn::test_support::WaitUntil;
using kn::test_support::WriteFileWhole;

// Reports, then holds the map open until the test says go.
int ReportAndHold(const std::string& report, const std::string& result, const std::string& go) {
    if (!WriteFileWhole(result, report))
        return 2;
    return WaitUntil([&] { return FileExists(go); }) ? 0 : 3;
}

int Open(const std::string& name, int32_t size, const std::string& result, const std::string& go) {
    kn::TFlexibleSizeMap map(Utf8ToUtf16(name), size);
    std::string report = "MapSize=" + std::to_string(map.MapSize()) + "\n";
    try {
        map.SetMemL(8, 0x0BADF00D);
        report += "Wrote=1\n";
    } catch (const kn::EWriteError&) {
        report += "Wrote=0\n";
    }
    char buffer[8];
    report += "Read96=" + std::to_string(map.ReadFromMemmap(buffer, 96, 8)) + "\n";
    return ReportAndHold(report, result, go);
}

int Load(const std::string& name, const std::string& result, const std::string& go) {
    kn::test_support::TStringMemList list(Utf8ToUtf16(name));
    const bool loaded = list.LoadFromMemmap();
    return ReportAndHold("Loaded=" + std::to_string(loaded) + "\nItems=" + list.Joined() + "\n", result, go);
}

} // namespace

int main(int argc, char** argv) {
    int first = 1;
    bool own_instance = false;
    if (argc > 2 && std::string(argv[1]) == "--instance") {
        setenv("KORVANE_INSTANCE", argv[2], 1);
        own_instance = true;
        first = 3;
    }
    if (argc - first != 5)
        return 1;
    const std::string command = argv[first], name = argv[first + 1];
    const std::string result = argv[first + 3], go = argv[first + 4];
    int status = 1;
    if (command == "open")
        status = Open(name, std::atoi(argv[first + 2]), result, go);
    else if (command == "load")
        status = Load(name, result, go);
    // A partner in an instance of its own leaves no folders behind.
    if (own_instance)
        kn::RemoveInstanceFolders();
    return status;
}

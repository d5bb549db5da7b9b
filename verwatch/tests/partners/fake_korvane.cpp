// Stands in for the controller that the version checker starts after an
// update: appends the path it was started as to the file named by
// $KN_FAKE_KORVANE_RECORD.
#include <cstdlib>
#include <fstream>

int main(int, char** argv) {
    const char* record = std::getenv("KN_FAKE_KORVANE_RECORD");
    if (record == nullptr)
        return 2;
    std::ofstream(record, std::ios::app) << argv[0] << '\n';
    return 0;
}

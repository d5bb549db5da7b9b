// Stands in for the controller that the version checker starts after an
// update: appends the path it was started as to the file named by
// $KN_FAKE_KORVANE_RECORD. The record is written beside it and renamed into
// place, so a test that sees the file also sees its whole text.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

int main(int, char** argv) {
    const char* record = std::getenv("KN_FAKE_KORVANE_RECORD");
    if (record == nullptr)
        return 2;
    std::ostringstream text;
    if (std::ifstream earlier(record); earlier)
        text << earlier.rdbuf();
    text << argv[0] << '\n';
    const std::string part = std::string(record) + ".part";
    if (!(std::ofstream(part, std::ios::trunc) << text.str()))
        return 1;
    return std::rename(part.c_str(), record) == 0 ? 0 : 1;
}

// Partner of the teachers' page tests: stands in for xdg-open. Appends its
// arguments, one line each, to the file named by $KN_TUTORKIT_OPENED.
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    const char* out = std::getenv("KN_TUTORKIT_OPENED");
    if (out == nullptr)
        return 2;
    std::ofstream file(out, std::ios::app);
    for (int i = 1; i < argc; ++i)
        file << argv[i] << '\n';
    return 0;
}

// Reports the tool number this program has at load and after SetCurrentTool,
// as "<at load> <after>" in the file named by its first argument. The test
// runs copies of it under the file names of the suite's programs.
#include "genpack1/my_types.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const int at_load = kn::current_tool_var;
    kn::SetCurrentTool();
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out)
        return 3;
    std::fprintf(out, "%d %d", at_load, static_cast<int>(kn::current_tool_var));
    return std::fclose(out) == 0 ? 0 : 4;
}

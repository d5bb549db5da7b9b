// The character profiler (tool 9): its one window, on the utility programs'
// shared start, which first makes sure the controller runs.
#include "genpack1/my_types_mini.h"
#include "platform/ui/qt/forms.h"
#include "tools/charscope/CharacterProfiler.h"
#include "tools/common/utility_program.h"

int main(int argc, char** argv) {
    using namespace kn;
    return RunUtilityProgram(
        argc, argv, tt_character_profiler,
        [] { return std::unique_ptr<TForm>(std::make_unique<TFormCharProfiler>(nullptr)); }, true);
}

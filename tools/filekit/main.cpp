// The file utilities (tool 8): their one window, on the utility programs'
// shared start.
#include "genpack1/my_types_mini.h"
#include "platform/ui/qt/forms.h"
#include "tools/common/utility_program.h"
#include "tools/filekit/file_utilitiesU.h"

int main(int argc, char** argv) {
    using namespace kn;
    return RunUtilityProgram(argc, argv, tt_file_utilities, [] {
        return std::unique_ptr<TForm>(std::make_unique<TFormFileUtilities>(nullptr));
    });
}

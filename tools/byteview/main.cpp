// The file viewer (tool 12): its one window, on the utility programs'
// shared start.
#include "genpack1/my_types_mini.h"
#include "platform/ui/qt/forms.h"
#include "tools/byteview/KN_file_viewer_Unit.h"
#include "tools/common/utility_program.h"

int main(int argc, char** argv) {
    using namespace kn;
    return RunUtilityProgram(argc, argv, tt_file_viewer, [] {
        return std::unique_ptr<TForm>(std::make_unique<TFormUtilitiesFileViewer>(nullptr));
    });
}

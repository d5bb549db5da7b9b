// The language chooser (tool 10): its one window, on the utility programs'
// shared start.
#include "genpack1/my_types_mini.h"
#include "platform/ui/qt/forms.h"
#include "tools/common/utility_program.h"
#include "tools/langdef/ChooseOrAddKNLanguage7.h"

int main(int argc, char** argv) {
    using namespace kn;
    return RunUtilityProgram(argc, argv, tt_language_chooser, [] {
        return std::unique_ptr<TForm>(std::make_unique<TFormChooseLangs>(nullptr));
    });
}

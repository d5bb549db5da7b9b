// The minimal-pairs tool (tool 7): its window and the columns-and-rows
// dialog, made once after it, on the utility programs' shared start.
#include "genpack1/my_types_mini.h"
#include "platform/ui/qt/forms.h"
#include "tools/common/utility_program.h"
#include "tools/pairscan/minimal_pairsU.h"
#include "tools/pairscan/text_format_checkerU.h"

int main(int argc, char** argv) {
    using namespace kn;
    return RunUtilityProgram(
        argc, argv, tt_minimal_pairs,
        [] { return std::unique_ptr<TForm>(std::make_unique<TFormMinimalPairs>(nullptr)); }, false,
        [] {
            auto dialog = std::make_unique<TFormChooseColsAndRows>(nullptr);
            FormChooseColsAndRows = dialog.get();
            return std::unique_ptr<TForm>(std::move(dialog));
        });
}

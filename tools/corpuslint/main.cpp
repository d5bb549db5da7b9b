// The corpus checker (tool 13): its one window, on the utility programs'
// shared start.
#include "genpack1/my_types_mini.h"
#include "platform/ui/qt/forms.h"
#include "tools/common/utility_program.h"
#include "tools/corpuslint/Corpus_CheckU.h"

int main(int argc, char** argv) {
    using namespace kn;
    return RunUtilityProgram(argc, argv, tt_corpus_checker, [] {
        return std::unique_ptr<TForm>(std::make_unique<TFormCorpusChecker>(nullptr));
    });
}

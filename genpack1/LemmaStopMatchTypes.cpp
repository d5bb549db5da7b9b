/*
 * Turns a list kind, passed as a plain byte, into display texts fetched from GeneralRuntime2Const
 * at each call, with an empty string for a byte that names no kind.
 */
#include "genpack1/LemmaStopMatchTypes.h"

#include "genpack1/GeneralRuntime2Const.h"
#include "platform/rtl/sysutils.h"

namespace kn::LemmaStopMatchTypes {

UnicodeString LemmaMatchStopnames_of_processes(std::uint8_t kind) {
    switch (kind) {
    case as_lemma:
        return GeneralRuntime2Const::KNLemmas();
    case as_match:
        return GeneralRuntime2Const::KNMatchList();
    case as_stop:
        return GeneralRuntime2Const::KNStopList();
    case as_relation:
        return GeneralRuntime2Const::KNRelationList();
    default:
        return {};
    }
}

UnicodeString LemmaMatchStopFiles(std::uint8_t kind) {
    switch (kind) {
    case as_lemma:
        return GeneralRuntime2Const::KNLemmaFileS();
    case as_match:
        return GeneralRuntime2Const::KNMatchListFileS();
    case as_stop:
        return GeneralRuntime2Const::KNStopListFileS();
    case as_relation:
        return GeneralRuntime2Const::KNRelationListFileS();
    default:
        return {};
    }
}

// Fills the file name into the text from LemmaMatchStopFiles, so as_stop yields the stop list's
// text with the name in it. A byte outside the four kinds returns before Format is reached.
UnicodeString LemmaMatchStopFileTypeStr(std::uint8_t kind, std::u16string_view filename) {
    const UnicodeString text = LemmaMatchStopFiles(kind);
    if (text.empty())
        return {};
    return Format(text, {filename});
}

} // namespace kn::LemmaStopMatchTypes

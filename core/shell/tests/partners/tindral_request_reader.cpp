// Partner of the request tests: reads the ".tell_tindral" file that one tool
// wrote for another, as the zudedevancer does, and writes what it found.
//
//   tindral_request_reader <creating tool> <using tool> <report file>
//
// The report (UTF-8 lines, written whole) begins "read 1" or "read 0", then
// the inclusions, the statistics rows and every request with its word, its
// context words and its jumps in the order read.
#include "core/shell/communicate_with_tindral.h"
#include "core/shell/kn_stats_list.h"
#include "platform/win/tests/cross_process.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

std::string U8(const kn::UnicodeString& text) {
    return kn::Utf16ToUtf8(text);
}

void ReportStats(std::ostringstream& out, kn::TKNBaseLemmaMatchCapableList* stats) {
    auto* list = dynamic_cast<kn::TKNStatsList*>(stats);
    if (!list)
        return;
    out << "stats " << int(list->ListType()) << " rows " << list->Count() << "\n";
    for (std::int32_t i = 0; i < list->Count(); ++i) {
        const kn::TOne_text_stats_rec rec = list->Entry(i)->DataFormatted();
        out << "row " << U8(rec.filename) << " size " << rec.base.file_size << " tokens "
            << rec.base.overall_token_count << "\n";
    }
}

void ReportItem(std::ostringstream& out, const kn::TTindralInfoRec& rec) {
    out << "item tag " << rec.tag_number1Based << " case " << int(rec.case_sensitivity) << " instances "
        << rec.instances_to_find << " texts " << rec.n_texts_to_get << "\n";
    out << "word " << U8(rec.word_details[0]) << "|" << U8(rec.word_details[1]) << "|"
        << U8(rec.word_details[2]) << "\n";
    for (int i = 0; rec.context_words && i < rec.context_words->Count(); ++i)
        out << "context " << U8(rec.context_words->Strings(i)) << "\n";
    for (int i = 0; rec.jumplist && i < rec.jumplist->Count(); ++i)
        out << "jump " << rec.jumplist->Holder(i)->data.file_number << " "
            << rec.jumplist->Holder(i)->data.byte_position << "\n";
}

} // namespace

int main(int argc, char** argv) {
    using namespace kn;
    if (argc != 4)
        return 2;
    TTellTindralList request(static_cast<tool_type>(std::atoi(argv[1])),
                             static_cast<tool_type>(std::atoi(argv[2])));
    const bool read = request.ReadFromTempfile();
    std::ostringstream out;
    out << "read " << (read ? 1 : 0) << "\n";
    const TTindralInclusionsRec& in = request.inclusions;
    out << "inclusions gap " << in.context_exact_gap << " hors " << in.context_hors.to_left << " "
        << in.context_hors.to_right << " version " << in.version_numero << " called_by " << int(in.called_by)
        << " drive " << int(in.drive_letter) << " flags " << int(in.include_context_words)
        << int(in.include_stats) << int(in.include_jumps) << "\n";
    ReportStats(out, request.TellTindralStats);
    out << "items " << request.Count() << "\n";
    for (int i = 0; i < request.Count(); ++i)
        ReportItem(out, request.Item(i)->data);
    return kn::test_support::WriteFileWhole(argv[3], out.str()) ? 0 : 1;
}

// Zudedevances: the list section of a ".tdr" (every stored layout of its
// entries, their tag runs, sort positions and context words, and the colour
// block) with what the zudedevancer asks of the rows it has read; a whole
// ".tdr" as the zudedevancer opens it (notes, saved tags, source texts,
// texts without hits, the lines and the analyses' sections); and a text
// searched through the zudedevance holder, its hits cut into lines (with
// the analyses computed when asked) and the result saved; and a corpus word
// made into the name of its collocate file, which must stay in its folder.
//
// Input: byte 0 chooses the reader: bit 4, a word (UTF-16) made into a
// collocate file name; else bits 1 and 2 clear, the list section (bit 0:
// UTF-16); bit 1, a text searched for "the" (bit 0: for the phrase "of the";
// bit 3: with the analyses);
// bit 2, a ".tdr" file. The rest is the word, section, text or file.
#include "core/input/TagHandlingGeneral.h"
#include "core/input/shared_chosen_files.h"
#include "core/zudedevance/collocate_relationships.h"
#include "core/zudedevance/tests/zudedevance_test_holder.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_list.h"
#include "core/zudedevance/zudedevance_source_texts.h"
#include "fuzz/fuzz_common.h"
#include "genpack1/search_engines_do.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <algorithm>
#include <memory>

using namespace kn;

namespace {

void UseRows(TZudedevanceList& list) {
    const std::int32_t rows = std::min(list.Count(), 32);
    for (std::int32_t row = 0; row < rows; ++row)
        for (std::int32_t column = 0; column < 16; ++column) {
            std::int32_t grid_row = row + 1;
            list.DrawgridDataRec(column, grid_row, grid_zudedevance);
        }
}

void ReadListSection(fuzz::Input& input, bool unicode) {
    TMemoryStream stream;
    fuzz::Load(stream, input.Rest());
    test_support::TTestTindralHolder holder;
    holder.AddSourceFile(u"/corpus/one.txt", 1000);
    auto list = test_support::NewTindralList(holder, unicode);
    if (list->ReadFromStream(stream))
        UseRows(*list);
}

std::unique_ptr<T_WholeTindralHolder> NewHolder(TTindralTextTagHandler& tags) {
    return std::make_unique<T_WholeTindralHolder>(lt_zudedevance_list, nullptr, &tags, false, false);
}

void SearchText(fuzz::Input& input, bool analyses, const UnicodeString& search_word) {
    SetFastMinimalProcessing(!analyses, tt_tindral);
    TTindralTextTagHandler tags(1033, 1252);
    auto holder = NewHolder(tags);
    TKNFileDetails chosen(false, tt_tindral);
    if (!chosen.ToolAddAFile(fuzz::WriteFile(u"fz_text.txt", input.Rest())))
        return;
    TSearchWordItems items(TIgnore_tag{}, 1033, false);
    items.AddedSearchWords(search_word);
    bool converted = false;
    if (holder->MakeZudedevance(chosen, items, false, false, simple_list, lt_zudedevance_list, converted, 0,
                                nullptr, nullptr, nullptr))
        holder->SaveToFile(fuzz::WriteFile(u"fz_made.tdr", {}), 600, 800, 96);
}

void ReadTdr(fuzz::Input& input) {
    TTindralTextTagHandler tags(1033, 1252);
    auto holder = NewHolder(tags);
    if (holder->ReadWholeFromFile(fuzz::WriteFile(u"fz.tdr", input.Rest()), tt_tindral).b1)
        if (auto* list = dynamic_cast<TZudedevanceList*>(holder->EldestSister()))
            UseRows(*list);
}

void NameCollocateFile(fuzz::Input& input) {
    const std::string_view bytes = input.Rest();
    UnicodeString word;
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2)
        word += static_cast<char16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                      static_cast<std::uint8_t>(bytes[at + 1]) << 8);
    const UnicodeString folder = u"/tmp/fz_collocates/";
    const UnicodeString name = CollocateFileForWord(folder, word);
    if (name.empty())
        return;
    // A name that leaves its folder is the fault this guards against.
    const bool in_folder = name.size() > folder.size() && name.compare(0, folder.size(), folder) == 0 &&
                           name.find(u'/', folder.size()) == UnicodeString::npos;
    if (!in_folder)
        __builtin_trap();
}

// The log of changes made to source texts: the lines offered for undoing.
// (Undoing itself rewrites the texts a log names, so it is not run here.)
void ReadModificationLog(fuzz::Input& input) {
    const UnicodeString log = fuzz::WriteFile(u"fuzz_modifications.log", input.Rest());
    for (const UnicodeString& line : UndoableLogLines(log))
        if (line.empty() || line[0] == u';' || line.find(u'\t') == UnicodeString::npos)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    static test_support::TZudedevancerSettings shared;
    current_tool_var = tt_tindral;
    fuzz::Input input(data, size);
    const std::uint8_t which = input.Choice();
    fuzz::Handled([&] {
        if (which & 32)
            ReadModificationLog(input);
        else if (which & 16)
            NameCollocateFile(input);
        else if (which & 4)
            ReadTdr(input);
        else if (which & 2)
            SearchText(input, (which & 8) != 0, (which & 1) != 0 ? u"of the" : u"the");
        else
            ReadListSection(input, (which & 1) != 0);
    });
    return 0;
}

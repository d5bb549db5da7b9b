// Saved key-word results and the word lists a key-words run reads: a whole
// ".pmn" file as the key-words tool opens it, then the cells and a sort of
// its key-word list; a text word list (".lst") compared with itself as the
// reference; a zip of text word lists compared with a small reference
// list written once by the harness; and a key-words database built from a
// key-word file or a zip of them. A ".pmn" that opens, and a database that
// is built, is then merged as the window merges a saved result into the one
// shown, with a second copy of itself (so that the two share every text);
// the merged result is saved and must open again.
//
// Input: byte 0 chooses the reader by its low two bits (".pmn", ".lst",
// zip, database; for the database bit 2 reads the file as a zip); the rest
// is the file.
#include "core/devodore_stuff/devodore_holder.h"
#include "core/zuruvizo_stuff/zuruvizo_holder.h"
#include "fuzz/fuzz_common.h"
#include "fuzz/fuzz_devodore_partner.h"
#include "sharedbuf/sharedbuf_records.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace kn;

namespace {

std::unique_ptr<T_WholeZuruvizoHolder> NewHolder() {
    current_tool_var = tt_zuruvizo;
    return std::make_unique<T_WholeZuruvizoHolder>(nullptr, nullptr, lt_keyword_list, false, false, nullptr,
                                                   nullptr);
}

// A reference word list of a few rows, saved once as the word-list tool
// saves it.
const UnicodeString& ReferenceList() {
    static const UnicodeString name = [] {
        current_tool_var = tt_devodore;
        T_WholeDevodoreHolder lst(nullptr, nullptr, lt_word_list, false, false, nullptr, nullptr);
        if (auto* words = dynamic_cast<TKNDevoDore*>(lst.EldestSister())) {
            words->AddEntryStr(u"BLUE", {}, {}, 40, 3, 0);
            words->AddEntryStr(u"FISH", {}, {}, 3, 2, 0);
            words->AddEntryStr(u"THE", {}, {}, 900, 3, 0);
            words->DoASort(1, 0, words->Count() - 1);
        }
        const UnicodeString path = fuzz::WriteFile(u"fz_reference.lst", {});
        lst.SaveToFile(path, 0, 0, 0);
        return path;
    }();
    return name;
}

// The shown result merged with another, saved, and opened again: a merged
// result that is saved but does not open is a fault.
void MergedOpensAgain(T_WholeZuruvizoHolder& shown, T_WholeZuruvizoHolder& other) {
    if (!shown.MergeWith(other, fuzz::WriteFile(u"fz_other.pmn", {})))
        return;
    const UnicodeString merged = fuzz::WriteFile(u"fz_merged.pmn", {});
    if (!shown.SaveToFile(merged, 0, 0, 0))
        return;
    auto again = NewHolder();
    if (again->ReadWholeFromFile(merged, tt_zuruvizo).b1 == 0) {
        std::fputs("a merged key-words result was saved but does not open again\n", stderr);
        std::abort();
    }
    if (TKNEldestSister* list = again->EldestSister())
        fuzz::UseList(*list);
}

void ReadMergedWithItself(const UnicodeString& file) {
    auto holder = NewHolder();
    if (holder->ReadWholeFromFile(file, tt_zuruvizo).b1 == 0)
        return;
    if (TKNEldestSister* list = holder->EldestSister())
        fuzz::UseList(*list);
    auto copy = NewHolder();
    if (copy->ReadWholeFromFile(file, tt_zuruvizo).b1 != 0)
        MergedOpensAgain(*holder, *copy);
}

void Compare(const UnicodeString& text_list, const UnicodeString& reference) {
    auto holder = NewHolder();
    TStringList names;
    names.Add(text_list);
    holder->ComputeKWs(names, reference, u"", simple_list, KW_each_word_in_both, lt_keyword_list, false);
}

// A database of every word key in at least one text, so that any key-word
// file that reads gives rows, associates and their sorts; built twice, the
// two are merged.
void BuildDatabase(const UnicodeString& file) {
    TKeyWord_Database_settings d{};
    GetZuruvizoDatabaseSettings(d);
    d.min_texts_for_database = 1;
    d.min_KWs_per_text = 1;
    d.associate_min_texts = 1;
    SetZuruvizoDatabaseSettings(d);
    TStringList names;
    names.Add(file);
    auto holder = NewHolder();
    if (!holder->ComputeKWDatabase(names))
        return;
    fuzz::UseList(holder->KWDBList());
    auto copy = NewHolder();
    if (copy->ComputeKWDatabase(names))
        MergedOpensAgain(*holder, *copy);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    fuzz::Input input(data, size);
    const std::uint8_t which = input.Choice();
    fuzz::Handled([&] {
        switch (which & 3) {
        case 0:
            ReadMergedWithItself(fuzz::WriteFile(u"fz.pmn", input.Rest()));
            break;
        case 1: {
            const UnicodeString name = fuzz::WriteFile(u"fz_text.lst", input.Rest());
            Compare(name, name);
            break;
        }
        case 3:
            BuildDatabase(fuzz::WriteFile((which & 4) ? u"fz_kws.zip" : u"fz_kws.pmn", input.Rest()));
            break;
        default: {
            const UnicodeString& reference = ReferenceList();
            Compare(fuzz::WriteFile(u"fz_texts.zip", input.Rest()), reference);
            break;
        }
        }
    });
    return 0;
}

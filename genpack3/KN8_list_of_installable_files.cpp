/*
 * Builds the table of installable files from the rows of the included list, once, at the first
 * call of Installable_files. The two macros turn the list's entries into rows and must be defined
 * before the include.
 */
#include "genpack3/KN8_list_of_installable_files.h"

namespace kn::KN8_list_of_installable_files {
namespace {

using namespace KN8_installable_files_types;

struct TRow {
    const char16_t* nome;
    Texetype kind;
};

#define KN_COLLECTION(name) {name, zipped},
#define KN_MEMBER(name, kind) {name, kind},
constexpr TRow kRows[] = {
#include "genpack3/KN8_installable_files.inc"
};
#undef KN_COLLECTION
#undef KN_MEMBER

// A member's collection is the archive of the collection record above it.
std::vector<download_rec> BuiltTable() {
    std::vector<download_rec> table;
    UnicodeString collection;
    for (const TRow& row : kRows) {
        download_rec rec;
        rec.nome = row.nome;
        rec.exetype = row.kind;
        // Set before it is stored below, so an archive's record names itself as its collection.
        if (row.kind == zipped)
            collection = rec.nome + u".zip";
        rec.collection = collection;
        table.push_back(std::move(rec));
    }
    return table;
}

} // namespace

// Callers get a reference to the one table, so what one caller changes the others see.
std::vector<download_rec>& Installable_files() {
    static std::vector<download_rec> table = BuiltTable();
    return table;
}

} // namespace kn::KN8_list_of_installable_files

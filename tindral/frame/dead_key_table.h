// The dead-key table of the edit controls, as lines of a string list (the
// global one of BaseWizards, or any other): one entry a line, its dead
// character, its base character and the auxiliary character they make,
// each one UTF-16 unit, separated by TAB. Saved as UTF-16LE text with a
// byte-order mark, as the string list writes it.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <vector>

namespace kn {

struct TDeadKeyEntry {
    char16_t dead = 0;      // the key pressed first ("´")
    char16_t base = 0;      // the key pressed after it ("e")
    char16_t auxiliary = 0; // what the two give ("é")
    bool operator==(const TDeadKeyEntry&) const = default;
};

// The entry a line holds; false for a damaged line (not three characters
// separated by single TABs, or a character that is a TAB or zero).
bool DeadKeyEntryFromLine(std::u16string_view line, TDeadKeyEntry& entry);
UnicodeString DeadKeyEntryLine(const TDeadKeyEntry& entry);

// The default table: for each of ´ ` ^ ¨ ~ and each vowel, small and
// capital, the precomposed character they make, where there is one.
std::vector<TDeadKeyEntry> DefaultDeadKeyEntries();

// The table in the lines of a string list, which it does not own.
class TDeadKeyTable {
public:
    explicit TDeadKeyTable(TStringList& lines) : lines_(lines) {}

    // The entries of the good lines, in order; damaged lines are passed over.
    std::vector<TDeadKeyEntry> Entries() const;
    void SetEntries(const std::vector<TDeadKeyEntry>& entries);
    void SetDefaults() { SetEntries(DefaultDeadKeyEntries()); }

    // Reads the file's good lines in place of the table's; false, leaving the
    // table as it was, when the file cannot be read.
    bool LoadFromFile(const UnicodeString& file_name);
    // Writes the table's good lines as the whole file (replaced safely: a
    // failed write leaves an earlier file as it was and creates none); true
    // when written.
    bool SaveToFile(const UnicodeString& file_name) const;

private:
    TStringList& lines_;
};

} // namespace kn

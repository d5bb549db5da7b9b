// The in-memory ini file under every settings file of the suite: written as
// UTF-16 with a warning header, the previous file kept as a backup, colours
// stored readably and string lists stored as numbered keys.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/graphics_colors.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/ustring.h"

#include <climits>

namespace kn {

// When true, list items that carry an object are written as ticked ("[c"
// keys) and such keys are read back as ticked (object 1).
extern bool MEMINI_include_checklistbox_checkeds;

// Texts for Boolean values in ini files.
extern const UnicodeString ident_YES;
extern const UnicodeString ident_NO;

class TMyMemIniFile : public TMemIniFile {
public:
    // Loads the file when it exists; saves as UTF-16LE with its mark.
    explicit TMyMemIniFile(UnicodeString file_name);

    // Puts the warning header on top when it is missing, keeps the previous
    // file as a backup and writes the file.
    void UpdateFile() override;
    // Copies the file on disk to its name with ".ini.Backup" for extension
    // (replacing an older backup); false when there is no file or the copy
    // fails.
    bool SaveABackup();

    // A colour name, a number (one leading "#" allowed) or three decimal
    // parts R.G.B; an R.G.B text with a bad part gives the default. Other
    // unreadable text raises EConvertError.
    TColor ReadColor(std::u16string_view section, std::u16string_view name, TColor default_colour) const;
    void WriteColor(std::u16string_view section, std::u16string_view name, TColor colour);

    // One list item under "[v" N "]", or "[c" N "]" when ticked items are
    // kept and the item carries an object.
    void WriteOneStringObj(std::u16string_view section, std::u16string_view text, int n, const void* object);
    // Replaces the section by the first `max_count` items of the list.
    void WriteMultiString(std::u16string_view section, const TStringList& list, int max_count = INT_MAX);
    // Fills the list with the section's item values in file order; a last
    // "i=<number>" line (a selected index) is left out.
    void ReadMultiString(std::u16string_view section, TStringList& list) const;
};

} // namespace kn

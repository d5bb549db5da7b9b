// Named HTML character entities and three small text routines: replacing
// character references in a text buffer, escaping text for HTML and XML
// output, and writing tags as coloured HTML.
#pragma once

#include "core/input/simple_user_entry_fileU.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/ustring.h"

#include <cstdint>

namespace kn {

struct TEntity_rec {
    int32_t char_num = 0; // the character (a code point)
    int32_t len = 0;      // length of `human`
    UnicodeString human;  // the entity as written, e.g. "&gt;"
};

class TEntityRecHolder {
public:
    // Copies the record and sets `len` from `human`.
    explicit TEntityRecHolder(const TEntity_rec& e);
    TEntity_rec data;
};

// The table of named entities, in file order; owns its holders.
class TEntityRecList : public TSimpleUserTextFileReader {
public:
    ~TEntityRecList() override;
    void Clear() override;
    // Empties the table, then reads the file.
    bool LoadedFromFile(const UnicodeString& filename) override;
    // Adds "&gt; 62", "&lt; 60" and "&ast; 42".
    void LoadUpDefaults();
    // "&name" then a tab (or, without one, a blank) then the character as a
    // whole number or as itself; other entries are ignored.
    void AddIfFormatOK(const UnicodeString& s) override;
    const TEntity_rec& Entry(int index) const;

protected:
    void Notify(void* item, TListNotification action) override;
};

// The process's entity table, holding the three defaults from the first use on.
TEntityRecList& Global_EntityRecList();
void CreateDefaultEntityList();

// Replaces the character references of a zero-terminated UTF-16 buffer in
// place and returns the new length (a terminator is written after it).
// References to 0, to a surrogate or above U+10FFFF stay as written; values
// above U+FFFF become a surrogate pair.
int32_t ReplaceHTMLEntities(char16_t* buffer);

// '"', '&', '<', '>' as named references; '\' and 160-255 as "&#n;".
UnicodeString EscapeHTMLText(std::u16string_view text);

// Each "<...>" written as a font element of the colour (six hex digits)
// holding "&lt;...&gt;"; a "<" without a later ">" leaves the rest as it is.
UnicodeString TagsToColouredHTML(std::u16string_view text, TColor colour);

// Entity texts for the controller
// The text with its numeric references ("&#65;", "&#x41;") and HTML's named
// references ("&lt;", "&eacute;", ...) replaced by their characters; an "&"
// that starts no reference stays.
UnicodeString DecodeHtmlEntities(std::u16string_view text);
// Every character of the process's entity table replaced by its entity, in
// table order.
void EntitiesToReadable(UnicodeString& text);

} // namespace kn

// The work of the tag files dialog without its window: loading a user's tag
// file into the hand-over file every tool reads, with its name and entry
// count in the shared record; the lines that show what a tag list holds;
// and the parts of applying a custom tag set that touch no control.
#pragma once

#include "core/input/my_TagSwapLists.h"
#include "genpack1/my_types_mini.h"
#include "korvane/custom_tags.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kn {

// The kinds of tag list, as the dialog's pages and LoadTagFile number them.
enum TTagListKind : std::int32_t { tlk_include = 0, tlk_exclude = 1, tlk_entities = 2 };
inline constexpr int kTagListKinds = 3;

inline constexpr char16_t kTagLoadCaption[] = u"Load";

// What a load did.
struct TTagFileLoad {
    // Read and handed over; only then is the file's name stored and its
    // count wanted.
    bool loaded = false;
    // The kind's wanted count changed: the tools are to be told 233.
    bool wanted_changed = false;
    // The caption of the kind's "Load" button: "(12) Clear", or "Load".
    UnicodeString caption;
    // The list as read, for the list window.
    std::unique_ptr<TBaseSwapList> list;
};

// An empty list of the kind, made for the text settings' current language.
std::unique_ptr<TBaseSwapList> NewTagList(std::int32_t kind);

// Reads the file into a list of the kind and hands it over. A file that
// cannot be read or handed over is not loaded: no name is stored and the
// kind's wanted count becomes 0, so that no tool applies an earlier
// hand-over file as this one's; a failed hand-over is shown naming its file.
// A load of the include kind switches both tag treatments on when off. A
// custom set's name is recorded as the custom tags loaded.
TTagFileLoad LoadTagFileWork(std::int32_t kind, const UnicodeString& file_name,
                             const UnicodeString& custom_set_name);

// "(1,234) Clear": the count with the user's thousands separators.
UnicodeString TagLoadedCaption(std::int32_t count);

// The kind's wanted count becomes 0; whether that changed it.
bool ClearedTagsWanted(std::int32_t kind);
// Raises the kind's modified flag, as every click on a "Load" button does.
void MarkTagKindModified(std::int32_t kind);

// The list window's caption: "tag file: 12 entries found" ("tags to
// translate: ..." for entities).
UnicodeString TagListCaption(std::int32_t kind, std::int32_t count);

// One line of the list window, in its colours (-1: the window's own).
struct TTagListLine {
    UnicodeString text;
    TColor fore = -1;
    TColor back = -1;
};
inline constexpr TColor kMediaTagForeground = -2;

// What the list window shows of a list: "Unusual line: (n)" first when the
// file had such lines, then at most 1,001 keep entries or 201 exclude or
// entity entries, and "..." when more were left out.
std::vector<TTagListLine> TagListLines(const TBaseSwapList& list);

// The name a set's file takes: in the read-write folder.
UnicodeString CustomSetFileName(const UnicodeString& folder, const UnicodeString& file);

// The set's file field of the kind.
UnicodeString CustomSetFileOfKind(const TCustomTagArray& set, std::int32_t kind);

// Stores the kind's file name in the shared record.
void StoreTagFileName(std::int32_t kind, const UnicodeString& name);
// The kind's file name in the shared record.
UnicodeString StoredTagFileName(std::int32_t kind);

// Stores a set's markup to ignore and end of header in the shared record.
void StoreCustomSetIgnoreAndHeader(const TCustomTagArray& set);

} // namespace kn

// Custom tag sets: named groups of markup preferences (tag files to
// include, exclude and translate, markup to ignore, the end-of-header text
// and the begin and end markers of sentences, paragraphs, headings and
// sections) that the user applies in one step. All sets live in
// "custom_tag_settings.xml" in the user read-write folder; one may be the
// default, which the controller applies at start-up.
#pragma once

#include "genpack1/Kdef.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kn {

// The fields of a set, in the order of the array and of the file.
enum TCustomtagtype : std::uint8_t {
    tct_name,
    tct_default,
    tct_tag_file,
    tct_tag_exclude_file,
    tct_translate_file,
    tct_ignore_string,
    tct_header_string,
    tct_sentence_begin,
    tct_sentence_end,
    tct_paragraph_begin,
    tct_paragraph_end,
    tct_heading_begin,
    tct_heading_end,
    tct_section_begin,
    tct_section_end,
};
inline constexpr int kCustomTagFieldCount = tct_section_end + 1;
using TCustomTagArray = std::array<UnicodeString, kCustomTagFieldCount>;

inline constexpr char16_t kCustomTagSettingsFileName[] = u"custom_tag_settings.xml";

// The element of a field: "<name>", "<default>", ...
UnicodeString CustomTagElement(TCustomtagtype field);

class TCustomTagList {
public:
    int Count() const { return static_cast<int>(sets_.size()); }
    void Clear();
    void Add(const TCustomTagArray& fields) { sets_.push_back(fields); }
    // Every set's default field becomes "NO".
    void ClearAllDefaults();
    // Set n becomes the only default ("YES") when n is a set; with any other
    // n no set is the default.
    void SetDefault(int n);
    // All fields empty for an n that is no set.
    TCustomTagArray GetSet(int n) const;
    void PutSet(int n, const TCustomTagArray& fields);
    // Removes set n when it is one; the two indexes keep pointing at their
    // sets (-1 when it was theirs).
    void Delete(int n);

    // Reads the sets from the folder's file (nothing without one): the
    // index of the first set whose default is "YES", or -1. The tag files
    // dialog's chosen set is forgotten.
    int GetCustomTagSetsFromFile(const UnicodeString& folder);
    // Reads the sets from the file's text, as above.
    int GetCustomTagSetsFromText(const UnicodeString& text);
    // Writes every set to the folder's file (UTF-16 with a byte-order mark,
    // CR LF), replacing it; false on any error.
    bool SavedToText(const UnicodeString& folder) const;
    // The file's text.
    UnicodeString ToText() const;

    // The default set found by the last reading, -1 when none.
    int default_set = -1;
    // The set last chosen in the tag files dialog, -1 when none.
    int chosen_set = -1;

private:
    std::vector<TCustomTagArray> sets_;
};

// The controller's list.
TCustomTagList& CustomTagList();

// Puts a set's eight markers into the text settings, as the language page's
// Text Format boxes would show them: an empty sentence end shows "auto".
// Sentence start is found automatically when it reads "auto", sentence end
// when it is empty or reads "auto" (either case); the others never. A
// limit of texts of 0 or less becomes the largest. The eight texts shown.
std::array<UnicodeString, 8> ApplyCustomTagSetMarkers(const TCustomTagArray& set, TTextsett_rec32& settings);
// The same on the shared record's text settings; the eight texts shown.
std::array<UnicodeString, 8> ApplyCustomTagSetMarkers(const TCustomTagArray& set);

} // namespace kn

/*
 * Turns a tool's loaded list into a caption and at most 51 display lines, without touching a
 * window. LoadedListEntries counts first and then fetches single lines through EntryLine; the
 * count call also gathers the strings for the kinds other than lemmas, so the two steps cannot be
 * swapped.
 */
#include "korvane/Wmessage_logic.h"

#include "genpack1/my_types.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <limits>

namespace kn {

namespace {

struct TListKindView {
    const char16_t* caption_format;
    std::int32_t help_context;
};

// Indexed by kind, so the order of the rows is fixed. %.0n prints a floating-point value without
// decimals, which is why the count is cast to double.
constexpr TListKindView kListKinds[] = {
    {u"%.0n lemma pairs found for %s", 2780},
    {u"%.0n match list entries found for %s", 1330},
    {u"%.0n stop list entries found for %s", 1460},
    {u"%.0n relation list entries found for %s", 1330},
};
constexpr std::int32_t kLemmaKind = 0;

UnicodeString TextOrEmpty(const char16_t* text) {
    return text != nullptr ? UnicodeString(text) : UnicodeString();
}

UnicodeString EntryLine(std::int32_t tool, std::int32_t kind, int n) {
    // GetAString is not told the tool: it reads what TraversedOne has just collected.
    if (kind != kLemmaKind)
        return TextOrEmpty(static_cast<const char16_t*>(GetAString(n, true, 0)));
    const UnicodeString headword = TextOrEmpty(LemmaHeadWords(tool, n));
    if (headword.empty())
        return {};
    return headword + u" (" + TextOrEmpty(LemmaVariantsOf(tool, headword.c_str(), u",")) + u")";
}

} // namespace

TLoadedListEntries LoadedListEntries(std::int32_t tool, std::int32_t kind) {
    TLoadedListEntries entries;
    if (kind < 0 || kind >= static_cast<std::int32_t>(std::size(kListKinds)))
        return entries;
    // The whole list is collected to count it, as the lemmatiser counts
    // nothing else for these kinds; only the first lines are read back.
    entries.count = kind == kLemmaKind ? LemmaPairEntriesAltogether(tool)
                                       : TraversedOne(tool, std::numeric_limits<std::int32_t>::max(), kind);
    if (entries.count <= 0) {
        entries.count = 0;
        return entries;
    }
    const TListKindView& view = kListKinds[kind];
    entries.caption = Format(view.caption_format, {static_cast<double>(entries.count), Tool_Name(tool)});
    entries.help_context = view.help_context;
    // An empty line is dropped but still uses up its index. With 120 entries n runs from 0 to 49
    // and "etc." follows; with exactly 50 there is no "etc.".
    for (int n = 0; n < std::min(entries.count, kMostListLinesShown); ++n) {
        UnicodeString line = EntryLine(tool, kind, n);
        if (!line.empty())
            entries.lines.push_back(std::move(line));
    }
    if (entries.count > kMostListLinesShown)
        entries.lines.push_back(u"etc.");
    return entries;
}

} // namespace kn

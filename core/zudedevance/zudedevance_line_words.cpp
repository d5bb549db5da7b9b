#include "core/zudedevance/zudedevance_line_words.h"

#include "core/input/my_TagSwapLists.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/my_string_functions_locale.h"
#include "platform/win/codepages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kn {

std::int32_t CountingParts(std::int32_t threads, std::int32_t lines) {
    // Below this many lines a part, starting a thread costs more than it
    // saves; above this many parts, the joining does.
    constexpr std::int32_t kLinesPerPart = 4096;
    constexpr std::int32_t kMostParts = 4;
    return std::clamp(std::min(threads, lines / kLinesPerPart), 1, kMostParts);
}

TLineWords::TLineWords(TZudedevanceList& lines, bool case_sensitive, std::uint32_t lcid)
    : lines_(lines), case_sensitive_(case_sensitive), lcid_(lcid), wide_(lines.IsTextFormatUnicode()),
      uses_lemmas_(lines.Holder() != nullptr && lines.Holder()->UsesLemmaList()),
      reading_(lines.LineReading()) {
    if (wide_)
        return;
    for (char16_t c = 1; c < 0x80 && ascii_kept_; ++c)
        ascii_kept_ = AsStored(UnicodeString(1, c)) == std::u16string(1, c);
}

namespace {

// A blank at character i of a text of the width.
void PutBlank(char* text, std::size_t i, bool wide) {
    if (wide)
        reinterpret_cast<char16_t*>(text)[i] = u' ';
    else
        text[i] = ' ';
}

// The length of a text, counted no further than `limit`.
std::size_t LengthUpTo(const void* text, bool wide, std::size_t limit) {
    if (!wide)
        return strnlen(static_cast<const char*>(text), limit);
    const auto* units = static_cast<const char16_t*>(text);
    std::size_t n = 0;
    while (n < limit && units[n] != 0)
        ++n;
    return n;
}

} // namespace

std::int32_t TLineWords::Take(const TTindralEntryRec& rec, TZudedevance_span first, TZudedevance_span last) {
    line_ = rec; // shares the record's lists, owns nothing
    line_.conc_line = nullptr;
    line_.line_shared_chars = line_.line_blanks = 0;
    if (!rec.conc_line)
        return 0;
    // The stretch read: from the character before the first word (a hit's
    // word may take in a "<" there) to the end of the last, two characters
    // wider on either side so that no pair of UTF-16 units around a word is
    // cased apart. The lemma list reads words its own way: the whole line.
    std::size_t from = 0;
    std::size_t to = SIZE_MAX;
    if (!uses_lemmas_) {
        std::int64_t low = INT64_MAX, high = 0;
        for (std::int32_t span = first; span <= last; ++span) {
            const TSortInfoRec pos = GetSortPosition(rec, span);
            if (pos.coll_length <= 0)
                continue;
            const std::int64_t start = std::int64_t{rec.midpoint} + pos.start_position;
            low = std::min(low, start - 3);
            high = std::max(high, start + pos.coll_length + 2);
        }
        from = low == INT64_MAX ? 0 : static_cast<std::size_t>(std::max<std::int64_t>(low, 0));
        to = static_cast<std::size_t>(std::max<std::int64_t>(high, from));
    }
    // Measured one past the stretch at most: a longer line reads as that
    // long, which no word's end reaches.
    const TLineChars chars = LineCharsOf(rec, wide_);
    const std::size_t units =
        rec.line_shared_chars != 0
            ? std::min(static_cast<std::size_t>(chars.Length()), to == SIZE_MAX ? SIZE_MAX : to + 1)
            : LengthUpTo(rec.conc_line, wide_, to == SIZE_MAX ? SIZE_MAX : to + 1);
    const std::size_t unit = wide_ ? 2 : 1;
    const std::size_t end = std::min(to, units);
    from = std::min(from, end);
    copy_.resize((end + 1) * unit);
    // A shared line holds no blanks past its last character: those of the
    // stretch are written here.
    const std::size_t held = std::clamp(static_cast<std::size_t>(chars.held), from, end);
    std::memcpy(copy_.data() + from * unit, static_cast<const char*>(rec.conc_line) + from * unit,
                (held - from) * unit);
    for (std::size_t i = held; i < end; ++i)
        PutBlank(copy_.data(), i, wide_);
    std::memset(copy_.data() + end * unit, 0, unit);
    if (!case_sensitive_)
        Capitalise(lcid_, copy_.data() + from * unit, wide_);
    line_.conc_line = copy_.data();
    NoteStretch(from, end);
    return static_cast<std::int32_t>(units);
}

void TLineWords::NoteStretch(std::size_t from, std::size_t end) {
    stretch_from_ = from;
    stretch_end_ = end;
    stretch_as_read_ = false;
    // The lemma list's words are read through the list.
    if (uses_lemmas_)
        return;
    // One pass over the whole stretch, where reading it word by word would
    // stop at each word's end; the least unit tells a zero, the units or'ed
    // together one beyond ASCII, in loops the compiler makes many units a
    // step.
    const std::size_t n = end - from;
    if (wide_) {
        const char16_t* units = reinterpret_cast<const char16_t*>(copy_.data()) + from;
        char16_t least = 0xFFFF;
        for (std::size_t i = 0; i < n; ++i)
            least = std::min(least, units[i]);
        stretch_as_read_ = least != 0;
        return;
    }
    if (!ascii_kept_)
        return;
    widened_.resize(end + 1);
    const auto* bytes = reinterpret_cast<const unsigned char*>(copy_.data()) + from;
    char16_t* out = widened_.data() + from;
    unsigned char seen = 0, least = 0xFF;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char b = bytes[i];
        seen |= b;
        least = std::min(least, b);
        out[i] = b;
    }
    widened_[end] = 0;
    stretch_as_read_ = seen < 0x80 && least != 0;
}

bool TLineWords::AsReadInStretch(std::int32_t start, std::size_t most, std::u16string_view& word) const {
    const auto from = static_cast<std::size_t>(start);
    if (!stretch_as_read_ || start < 0 || from < stretch_from_ || from > stretch_end_)
        return false;
    // The copy ends at the stretch's end: a word reaching past it reads as
    // ending there.
    const std::size_t units = std::min(most, stretch_end_ - from);
    word = wide_ ? std::u16string_view(reinterpret_cast<const char16_t*>(copy_.data()) + from, units)
                 : std::u16string_view(widened_.data() + from, units);
    return true;
}

TLineWords::TWord TLineWords::At(TZudedevance_span span, std::int32_t line_length) {
    TWord result;
    if (!line_.conc_line)
        return result;
    if (uses_lemmas_) {
        // Words in the lemma list read as their headwords: the list's own
        // reading does that.
        TCollocateWordAtSpanRec at = lines_.CollocateWordAtSpan(line_, span, line_length, result.lemmatised);
        word_ = TextInForm(at.word, wide_, lines_.CodePage());
        if (at.word)
            Global_DeleteFuncts[wide_ ? 1 : 0](at.word);
        if (at.tag_text)
            Global_DeleteFuncts[wide_ ? 1 : 0](at.tag_text);
        result.text = word_;
        result.tag_number = at.tag_number;
        return result;
    }
    std::int32_t start = 0, end = 0;
    if (!lines_.CollocateWordBounds(reading_, line_, span, line_length, start, end, result.tag_number))
        return result;
    // A stored text ends at its first zero. The word is sized once and
    // filled, rather than grown a unit at a time.
    const auto most = static_cast<std::size_t>(std::max(end - start, 0));
    if (AsReadInStretch(start, most, result.text))
        return result;
    if (wide_) {
        word_.assign(static_cast<const char16_t*>(line_.conc_line) + start,
                     LengthUpTo(static_cast<const char16_t*>(line_.conc_line) + start, true, most));
    } else {
        // Measured and widened in one pass: a word is a few characters,
        // shorter than a call to measure it would pay for.
        const auto* line = static_cast<const unsigned char*>(line_.conc_line) + start;
        word_.resize(most);
        char16_t* out = word_.data();
        unsigned char seen = 0;
        std::size_t units = 0;
        for (; units < most && line[units] != 0; ++units) {
            seen |= line[units];
            out[units] = line[units];
        }
        word_.resize(units);
        // Beyond ASCII the bytes are read through the list's code page, as
        // its lines show them, and as that reading stores back.
        if (seen >= 0x80 || !ascii_kept_)
            word_ = AsStored(CodePageToUnicode(reading_.code_page,
                                               std::string_view(reinterpret_cast<const char*>(line), units)));
    }
    result.text = word_;
    return result;
}

const std::u16string& TLineWords::TagText(std::int32_t tag_number) {
    auto [found, added] = tag_texts_.try_emplace(tag_number);
    if (!added)
        return found->second;
    TZudedevanceHolderAccess* holder = lines_.Holder();
    if (tag_number > 0 && holder && tag_number <= static_cast<std::int32_t>(holder->SavedTags().size())) {
        const TStoredTagRec& tag = holder->SavedTags()[static_cast<std::size_t>(tag_number - 1)];
        found->second = AsStored(holder->ConcSettings().show_tag_descriptions && !tag.description.empty()
                                     ? tag.description
                                     : tag.tag);
    }
    return found->second;
}

std::u16string TLineWords::AsStored(const UnicodeString& text) const {
    void* stored = NewTextInForm(text, wide_, lines_.CodePage());
    std::u16string read = TextInForm(stored, wide_, lines_.CodePage());
    Global_DeleteFuncts[wide_ ? 1 : 0](stored);
    return read;
}

} // namespace kn

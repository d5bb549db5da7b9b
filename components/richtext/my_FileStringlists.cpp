/*
 * Splits a text into lines while noting where each line break ends, then uses those notes to turn
 * a byte offset in the file into a viewer position. LoadFromStream records the UTF-16 mark and has
 * the decoded text handed to SplitIntoLines. RichedCharacterPosition relies on the offsets, flags
 * and format left by that load, so it has to come after it.
 */
#include "components/richtext/my_FileStringlists.h"

#include "genpack1/my_ruZadav.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/locale.h"

#include <algorithm>

namespace kn {

namespace {

// The mark that starts a scrambled text, in bytes and in UTF-16 units.
constexpr int64_t kScrambleMarkBytes = 102;
// The same mark counted in two-byte units: 102 / 2.
constexpr int64_t kScrambleMarkUnits = 51;
constexpr size_t kFirstOffsetsCapacity = 300;

bool IsUtf16(TKNFileFormat format) {
    return format == fc_UTF16 || format == fc_UTF16_BigEndian;
}

} // namespace

TKNSourceTextFileStringList::TKNSourceTextFileStringList(uint32_t ALanguage) : fLCID(ALanguage) {}

void TKNSourceTextFileStringList::LoadFromFile(std::u16string_view file_name, TTextEncoding /*encoding*/) {
    encrypted = ExtractFileExt(file_name) == u".KNencrypted";
    TFileStream stream(file_name, fmOpenRead | fmShareDenyNone);
    LoadFromStream(stream);
}

void TKNSourceTextFileStringList::LoadFromStream(TStream& stream, TTextEncoding /*encoding*/) {
    source_text_para_starts.clear();
    pair_break_.clear();
    windows_format = false;
    Clear();
    OriginalTextFormat = fc_Unknown;
    uint8_t mark[2] = {0, 0};
    stream.SetPosition(0);
    utf16_mark_ = stream.Read(mark, 2) == 2 &&
                  ((mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF));
    auto split = [this](const char16_t* text) { SplitIntoLines(text); };
    // OriginalTextFormat has to be filled in before split is called, because SplitIntoLines reads
    // it to choose the unit of its offsets.
    HandleTextFileReading(stream, TPcharOfObjectProc::Of(split), nullptr, true,
                          static_cast<uint16_t>(AnsiCodePageOrSystem(fLCID)), OriginalTextFormat);
}

void TKNSourceTextFileStringList::SplitIntoLines(const char16_t* text) {
    BeginUpdate();
    windows_format = false;
    source_text_para_starts.clear();
    source_text_para_starts.reserve(kFirstOffsetsCapacity);
    pair_break_.clear();
    Clear();
    const int32_t unit_bytes = IsUtf16(OriginalTextFormat) ? 2 : 1;
    const char16_t* p = text;
    while (*p != u'\0') {
        const char16_t* start = p;
        while (*p != u'\0' && *p != u'\r' && *p != u'\n')
            ++p;
        Add(UnicodeString(start, static_cast<size_t>(p - start)));
        bool first_of_run = true;
        // For "a\r\n\nb" the pair ends line "a" and the lone LF adds an empty line. The offsets
        // become 3 and 4, or 6 and 8 for UTF-16, with pair flags true and false.
        while (*p == u'\r' || *p == u'\n') {
            if (!first_of_run)
                Add(UnicodeString());
            first_of_run = false;
            MyYieldProcess();
            bool pair = false;
            if (*p == u'\r') {
                windows_format = true;
                ++p;
                if (*p == u'\n') {
                    pair = true;
                    ++p;
                }
            } else {
                ++p;
            }
            source_text_para_starts.push_back(static_cast<int32_t>(p - text) * unit_bytes);
            pair_break_.push_back(pair);
        }
    }
    EndUpdate();
}

// In 8-bit "a\r\nb" the b is byte 3; one pair ends at or before it, so its position is 2. In
// UTF-16 with a mark it is byte 8: 8 / 2 - 1 = 3, less one for the pair, again 2.
int32_t TKNSourceTextFileStringList::RichedCharacterPosition(int64_t FileByte) const {
    const bool utf16 = IsUtf16(OriginalTextFormat);
    int64_t position = FileByte;
    if (utf16)
        position = FileByte / 2 - (utf16_mark_ ? 1 : 0);
    // Without a CR there can be no pair, so the walk is skipped.
    if (windows_format) {
        // A lone CR or LF has a position of its own in the viewer, as the
        // paragraph break it becomes; only a CR LF pair loses one.
        for (size_t k = 0; k < source_text_para_starts.size() && source_text_para_starts[k] <= FileByte; ++k)
            if (pair_break_[k])
                --position;
    }
    if (encrypted)
        position = std::max<int64_t>(0, position - (utf16 ? kScrambleMarkUnits : kScrambleMarkBytes));
    return static_cast<int32_t>(std::clamp<int64_t>(position, INT32_MIN, INT32_MAX));
}

UnicodeString FilenamePartOfLine(std::u16string_view line) {
    size_t from = 0;
    while (from <= line.size()) {
        // The last field has no TAB after it and runs to the end of the line; from then passes
        // line.size() and ends the loop.
        size_t tab = line.find(u'\t', from);
        if (tab == std::u16string_view::npos)
            tab = line.size();
        const std::u16string_view field = line.substr(from, tab - from);
        if (!field.empty() && FileExists(field))
            return UnicodeString(field);
        from = tab + 1;
    }
    return {};
}

} // namespace kn

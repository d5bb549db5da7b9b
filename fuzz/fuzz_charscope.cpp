// Texts the character profiler counts: any file's bytes decoded (UTF-8 with
// or without its mark, UTF-16 either way round, or the language's code
// page) and counted a part at a time, as single characters with their
// places in words or as chargrams. Counting in the smallest parts (each line
// and each tag its own) and in parts of a chosen size must give exactly what
// counting the text whole gives; any difference stops the run. With bit 7
// the text is also converted as a second run does and counted from its file.
//
// Input: byte 0 gives the options: bit 0 chargrams, bit 1 blanks in
// chargrams, bit 2 case-insensitive, bit 3 the hyphen joins words, bit 4
// numbers with SI spaces, bit 5 middle characters at a word's right, bit 6
// at its left, bit 7 convert. Byte 1: bits 0 to 4 the language (and with it
// the code page, see kLanguages), bits 5 and 6 the middle characters (see
// kMiddles). Byte 2: bits 0 to 2 the chargram length less one, bits 3 to 7
// the part size less one. Byte 3: the length of the header to cut (0 for
// none, else 1 to 7 from bits 0 to 2), taken from the text decoded whole at
// the unit that byte 4 chooses. The rest is the file's bytes.
#include "fuzz/fuzz_common.h"
#include "genpack1/Kdef_selection.h"
#include "tools/charscope/CharacterProfiler_logic.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

using namespace kn;

namespace {

// A language's code page decides how 8-bit text is decoded and whether a
// tag's ">" may end a part. A language without a code page of its own (hi-IN
// here) takes the page the user sets for such texts: the stateful and the
// Johab pages are reached that way.
struct TLanguage {
    std::uint32_t lcid;
    const char* own_page; // KORVANE_ANSI_CODEPAGE, or nullptr
};
constexpr TLanguage kLanguages[32] = {
    {1033, nullptr},   {1049, nullptr},   {1032, nullptr},   {1055, nullptr},   {1037, nullptr},
    {1025, nullptr},   {1066, nullptr},   {1054, nullptr},   {1041, nullptr},   {2052, nullptr},
    {1042, nullptr},   {1028, nullptr},   {1045, nullptr},   {1062, nullptr},   {0x007F, nullptr},
    {0x042C, nullptr}, {0x0439, "1361"},  {0x0439, "50220"}, {0x0439, "52936"}, {0x0439, "65000"},
    {0x0439, "65001"}, {0x0439, "54936"}, {0x0439, "51932"}, {0x0439, "50225"}, {0x0439, "50227"},
    {0x0439, "50221"}, {0x0439, "930"},   {0x0439, "28595"}, {0x0439, "437"},   {0x0439, "20932"},
    {0x0439, "51949"}, {0x0439, "1200"},
};
constexpr const char16_t* kMiddles[4] = {u"", u"'", u"'>", u"'\n"};

struct TChoice {
    std::uint8_t options = 0;
    std::uint8_t language = 0;
    std::uint8_t lengths = 0;
    std::uint8_t header_length = 0;
    std::uint8_t header_start = 0;
};

// The profilers in use for one input, made once: each holds three
// megabytes of counters, which would otherwise be made and cleared several
// times an input. Clearing them as a run does keeps nothing of the last
// input.
enum TSlot { probe_slot, whole_slot, smallest_slot, chosen_slot, kSlots };

TCharacterProfiler& Profiler(TSlot slot, const TChoice& c, std::size_t part_units) {
    static std::array<std::unique_ptr<TCharacterProfiler>, kSlots> made;
    std::unique_ptr<TCharacterProfiler>& profiler = made[slot];
    if (!profiler)
        profiler = std::make_unique<TCharacterProfiler>();
    std::memset(profiler->character_data.data(), 0, profiler->character_data.size() * sizeof(std::int32_t));
    std::memset(profiler->word_position_data.data(), 0,
                profiler->word_position_data.size() * sizeof(std::int32_t));
    profiler->CharGramTree.Clear();
    profiler->CharGramList.Clear();
    profiler->CharDataList.Clear();
    profiler->ConversionCharDataList.Clear();
    profiler->kinds = TFileKindCounts{};
    profiler->last_text.clear();
    profiler->last_text_units = 0;
    profiler->converting = false;
    profiler->li = Tfixed_lang_details32{};
    profiler->li.lcid = kLanguages[c.language & 31].lcid;
    profiler->li.hyphen_breaks_word = (c.options & 8) ? 0 : 1;
    profiler->li.allow_middles_at_right = (c.options & 32) ? 1 : 0;
    profiler->li.allow_middles_at_left = (c.options & 64) ? 1 : 0;
    StringToTenWidechar(kMiddles[(c.language >> 5) & 3], profiler->li.allowable_middle_letters);
    profiler->handle_SI_numbers = (c.options & 16) != 0;
    profiler->options = TProfilerOptions{};
    profiler->options.analysis = (c.options & 1) ? chargrams : characters;
    profiler->options.allow_spaces_in_chargrams = (c.options & 2) != 0;
    profiler->options.case_insensitive = (c.options & 4) != 0;
    profiler->options.chargram_length = 1 + (c.lengths & 7);
    profiler->part_units = part_units;
    return *profiler;
}

const TCharacterProfiler& Counted(TSlot slot, std::string_view bytes, const TChoice& c,
                                  const UnicodeString& header, std::size_t part_units) {
    TCharacterProfiler& profiler = Profiler(slot, c, part_units);
    profiler.options.header_to_cut = header;
    std::string copy(bytes);
    profiler.LoadAndCountBuffer(copy);
    profiler.BuildCharGramList();
    return profiler;
}

// A piece of the text as decoded whole (before any change of case), so that
// the header is found often enough to cut.
UnicodeString ChosenHeader(std::string_view bytes, const TChoice& c) {
    const std::size_t length = c.header_length & 7;
    if (length == 0)
        return {};
    TChoice as_is = c;
    as_is.options = static_cast<std::uint8_t>(as_is.options & ~4);
    const UnicodeString text = Counted(probe_slot, bytes, as_is, UnicodeString(), SIZE_MAX).last_text;
    if (text.empty())
        return {};
    return text.substr(c.header_start % text.size(), length);
}

void Differs(const char* what, std::size_t part_units) {
    std::fprintf(stderr, "counting in parts of %zu gives other %s than counting the whole text\n", part_units,
                 what);
    std::abort();
}

void MustCountAlike(const TCharacterProfiler& whole, const TCharacterProfiler& parts,
                    std::size_t part_units) {
    if (parts.character_data != whole.character_data)
        Differs("characters", part_units);
    if (parts.word_position_data != whole.word_position_data)
        Differs("word positions", part_units);
    const auto& a = whole.CharGramList.items;
    const auto& b = parts.CharGramList.items;
    if (a.size() != b.size())
        Differs("chargrams", part_units);
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].chargram != b[i].chargram || a[i].freq != b[i].freq ||
            a[i].word_position != b[i].word_position)
            Differs("chargrams", part_units);
    if (parts.last_text != whole.last_text || parts.last_text_units != whole.last_text_units)
        Differs("source text", part_units);
    const TFileKindCounts& k = whole.kinds;
    const TFileKindCounts& l = parts.kinds;
    if (k.unicode_texts != l.unicode_texts || k.unicode_reversed_texts != l.unicode_reversed_texts ||
        k.UTF8_Texts != l.UTF8_Texts)
        Differs("file kinds", part_units);
}

// The text converted as the second run does: its file counts as its bytes
// did, and the copy written beside it is UTF-16 with its mark.
void Converted(std::string_view bytes, const TChoice& c, const TCharacterProfiler& whole) {
    const std::string folder = fuzz::FreshFolder("charscope");
    const UnicodeString file = Utf8ToUtf16(folder + "/text.txt");
    fuzz::WriteFileAt(file, bytes);
    TCharacterProfiler& profiler = Profiler(probe_slot, c, SIZE_MAX);
    profiler.options.header_to_cut = whole.options.header_to_cut;
    profiler.character_data = whole.character_data;
    profiler.BuildCharacterList();
    profiler.BuildConversionList();
    std::memset(profiler.character_data.data(), 0, profiler.character_data.size() * sizeof(std::int32_t));
    profiler.converting = true;
    const TFileCountResult result = profiler.CountOneFile(file);
    if (bytes.empty() ? result != TFileCountResult::empty : result != TFileCountResult::counted) {
        std::fprintf(stderr, "the text was not converted and counted\n");
        std::abort();
    }
    if (result != TFileCountResult::counted)
        return;
    if (profiler.character_data != whole.character_data)
        Differs("characters from the file", SIZE_MAX);
    std::ifstream in(folder + "/text.chars_converted.txt", std::ios::binary);
    const std::string copy((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (copy.size() % 2 != 0 || !copy.starts_with("\xFF\xFE")) {
        std::fprintf(stderr, "the converted copy is not UTF-16 with its mark\n");
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    fuzz::Input input(data, size);
    TChoice c;
    c.options = input.Choice();
    c.language = input.Choice();
    c.lengths = input.Choice();
    c.header_length = input.Choice();
    c.header_start = input.Choice();
    const std::string_view bytes = input.Rest();
    if (const char* page = kLanguages[c.language & 31].own_page)
        setenv("KORVANE_ANSI_CODEPAGE", page, 1);
    else
        unsetenv("KORVANE_ANSI_CODEPAGE");

    const UnicodeString header = ChosenHeader(bytes, c);
    const TCharacterProfiler& whole = Counted(whole_slot, bytes, c, header, SIZE_MAX);
    MustCountAlike(whole, Counted(smallest_slot, bytes, c, header, 1), 1);
    const std::size_t part_units = 1 + (c.lengths >> 3);
    if (part_units > 1)
        MustCountAlike(whole, Counted(chosen_slot, bytes, c, header, part_units), part_units);
    if (c.options & 128)
        Converted(bytes, c, whole);
    return 0;
}

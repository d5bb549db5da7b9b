// Building the unit checks the record layouts of its header with the library.
#include "genpack1/convert_old_record_types.h"

#include "genpack1/JulianDateRoutines.h"
#include "platform/win/locale.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace kn {

namespace {

// The holder versions whose files carry the current text and language layout.
bool HoldsCurrentTextLayout(std::int32_t v) {
    // Versions 8 to 17, and those below 5, fall outside this set, so their layout has to be found
    // from the bytes themselves. Version 5 is handled by the callers before they ask.
    return v == 6 || v == 7 || v >= 18;
}

// Clears the record byte for byte, padding included, so it suits plain data records only. The
// readers and converters rely on it: a field that an older layout lacks is simply never assigned
// and stays zero.
template <typename T> void Zero(T& rec) {
    std::memset(static_cast<void*>(&rec), 0, sizeof rec);
}

template <typename T> std::uint8_t* BytesOf(T& rec) {
    return reinterpret_cast<std::uint8_t*>(&rec);
}

// The field is cleared first and at most N - 1 units are copied, so it ends in a zero unit even
// when the text is too long. A file name of 300 units going into a field of 261 keeps its first
// 260.
template <std::size_t N> void CopyCut(std::u16string_view text, char16_t (&field)[N]) {
    std::memset(field, 0, sizeof field);
    std::copy_n(text.data(), std::min(text.size(), N - 1), field);
}

// A length-prefixed 8-bit text of `capacity` bytes (the length byte included).
std::string_view ShortBytes(const std::uint8_t* p, std::size_t capacity) {
    // The length byte comes from the file and may claim more than the field holds, so it is
    // capped: 200 in a field of 33 bytes gives 32. The view points into the record itself and must
    // not outlive it.
    const std::size_t n = std::min<std::size_t>(p[0], capacity - 1);
    return std::string_view(reinterpret_cast<const char*>(p + 1), n);
}

// The letters and the name are already wide text in this generation, so they are copied as bytes,
// while the font is rebuilt from the old one. The colours are left at zero for RepairLanguage to
// notice.
void SecondGenerationToCurrent(const Tfixed_lang_details_rec32old& old, Tfixed_lang_details32& language) {
    Zero(language);
    language.allow_middles_at_right = old.allow_middles_at_right;
    language.allow_middles_at_left = old.allow_middles_at_left;
    language.is_32_version = old.is_32_version;
    language.lcid = old.lcid;
    language.preference = old.preference;
    language.custom_language = old.custom_language;
    language.hyphen_breaks_word = old.hyphen_breaks_word;
    language.win_codepage = old.win_codepage;
    language.dos_codepage = old.dos_codepage;
    std::memcpy(language.allowable_middle_letters, old.allowable_middle_letters,
                sizeof language.allowable_middle_letters);
    std::memcpy(language.nome, old.nome, sizeof language.nome);
    language.new_win_font = New_WinFontFromOldWin_Font(old.old_win_font);
}

// What every language read from a file gets: a locale, colours that show
// text, whatever layout it came in.
void RepairLanguage(Tfixed_lang_details32& language) {
    // Zero names no particular locale, so the current user's takes its place.
    if (language.lcid == 0)
        language.lcid = UserDefaultLCID();
    // Equal colours would hide the text. This also catches languages converted from either older
    // layout: their colours are still zeroed, so text and background compare equal and the
    // standard set is filled in.
    if (language.cores.colours[tct_text] == language.cores.colours[tct_background])
        BogStandardColours(language.cores);
}

// Runs after a successful read of any layout, so the rest of the program meets the same guarantees
// whatever the file's age.
void RepairTextSettings(TTextsett_rec32& settings) {
    RepairLanguage(settings.language_info);
    TText_segment_rec& sentence_end = settings.standard_markers[1];
    // The search is bounded by the array's size, so a marker that fills its field without a
    // closing zero is still read correctly.
    const char16_t* m = sentence_end.marker;
    const std::u16string_view marker(m, std::find(m, m + std::size(sentence_end.marker), u'\0') - m);
    // Whatever flag the file held is replaced by one derived from the marker text. An empty marker
    // or exactly u"auto" (case matters) turns automatic processing on; any other text turns it
    // off.
    sentence_end.auto_process = marker.empty() || marker == u"auto";
}

bool ReadSecondGenerationLanguage(TStream& stream, Tfixed_lang_details32& language) {
    Tfixed_lang_details_rec32old old;
    if (!stream.ReadWhole(old))
        return false;
    SecondGenerationToCurrent(old, language);
    return true;
}

// Only the language block at the front differs from the current layout. It is converted through
// its own old record, and the remaining bytes are then read straight into place behind it, so the
// language must stay the first member of TTextsett_rec32.
bool ReadSecondGenerationTextSettings(TStream& stream, TTextsett_rec32& settings) {
    if (!ReadSecondGenerationLanguage(stream, settings.language_info))
        return false;
    constexpr std::size_t rest = sizeof(TTextsett_rec32) - sizeof(Tfixed_lang_details32);
    return stream.ReadWhole(BytesOf(settings) + sizeof(Tfixed_lang_details32), rest);
}

// A first-generation record has no 32-bit flag, or bytes where the second
// generation's case tables begin that the second generation never has.
bool IsFirstGenerationTextSettings(const std::uint8_t* bytes) {
    // Looks as far as byte 85, so the caller must have read a complete old record first. A single
    // telltale byte is enough: the second generation is assumed only when byte 2 is nonzero and
    // the other four are all zero.
    return bytes[2] == 0 || bytes[73] != 0 || bytes[74] != 0 || bytes[84] != 0 || bytes[85] != 0;
}

// Expects settings already zeroed, since it assigns only what the old record holds.
void FirstGenerationTextSettings(const TTextsett_rec_old& old, TTextsett_rec32& settings) {
    settings.language_info = LangDetNewFromOld(old.language_info);
    settings.Devodore_tag_treatment = old.tag_treatment;
    settings.using_SGML = old.using_SGML;
    settings.clear_default_markup = old.clear_default_markup;
    settings.numbers_included = old.numbers_included;
    settings.ignore_tags = old.ignore_tags;
    settings.standard_markers = old.standard_markers;
}

// Version 5 and the current versions are settled by number alone. For the rest a first-generation
// record is read as a trial and its bytes decide.
bool ReadTextSettingsOfVersion(TStream& stream, TTextsett_rec32& settings, std::int32_t v) {
    if (v == 5)
        return ReadSecondGenerationTextSettings(stream, settings);
    if (HoldsCurrentTextLayout(v))
        return stream.ReadWhole(settings);
    // Kept because the trial read below moves the stream past bytes that may belong to another
    // layout.
    const std::int64_t start = stream.Position();
    TTextsett_rec_old old;
    if (!stream.ReadWhole(old))
        return false;
    if (IsFirstGenerationTextSettings(BytesOf(old))) {
        FirstGenerationTextSettings(old, settings);
        return true;
    }
    // The trial read has used up part of the record; without going back, the second-generation
    // reader would start in the middle of it.
    stream.Seek(start, soBeginning);
    return ReadSecondGenerationTextSettings(stream, settings);
}

// Follows the same plan as the text settings, but three bytes are enough here, because the 32-bit
// flag at byte 2 alone tells the two older layouts apart.
bool ReadLanguageOfVersion(TStream& stream, Tfixed_lang_details32& language, std::int32_t v) {
    if (v == 5)
        return ReadSecondGenerationLanguage(stream, language);
    if (HoldsCurrentTextLayout(v))
        return stream.ReadWhole(language);
    const std::int64_t start = stream.Position();
    std::uint8_t head[3];
    if (!stream.ReadWhole(head))
        return false;
    // Both branches below read a full record from its first byte, so the stream goes back before
    // either is chosen.
    stream.Seek(start, soBeginning);
    if (head[2] != 0)
        return ReadSecondGenerationLanguage(stream, language);
    Tfixed_lang_details_rec_old old;
    if (!stream.ReadWhole(old))
        return false;
    language = LangDetNewFromOld(old);
    return true;
}

// The first 664 bytes lie alike in the old and current layouts.
constexpr std::size_t kConcKeptBytes = 664;
// The old bytes 1296 to 1362, both ends included, are 67 bytes, and they move to 1704 to 1770 in
// the current record.
constexpr std::size_t kConcOldTail = 1296, kConcNewTail = 1704, kConcTailBytes = 1362 - 1296 + 1;
constexpr std::int32_t kFirstCurrentConcVersion = 3;

// Moves two blocks by offset instead of naming fields, so the constants above must change if
// either layout does. Current bytes between the blocks are not touched by the copies and keep the
// caller's zeros.
void FirstGenerationConcSettings(const Tconc_settings_rec_old& old, TConcSettingsRec32& settings) {
    const std::uint8_t* from = reinterpret_cast<const std::uint8_t*>(&old);
    std::memcpy(BytesOf(settings), from, kConcKeptBytes);
    std::memcpy(BytesOf(settings) + kConcNewTail, from + kConcOldTail, kConcTailBytes);
    // The sense is reversed: an old value of 1 (raw numbers) becomes 0, and 0 becomes 1. It is set
    // after the block copies so that they cannot overwrite it.
    settings.spare_show_percents_not_raw_numbers = old.show_raw_numbers != 0 ? 0 : 1;
}

bool ReadConcSettingsOfVersion(TStream& stream, TConcSettingsRec32& settings, std::int32_t v) {
    // Version 5 counts as current here, unlike for text settings, where it means the
    // second-generation language. HoldsCurrentTextLayout therefore cannot stand in for this test.
    if (v == 5 || v == 6 || v == 7 || v >= 18)
        return stream.ReadWhole(settings);
    const std::int64_t start = stream.Position();
    Tconc_settings_rec_old old;
    if (!stream.ReadWhole(old))
        return false;
    // The record's own version number decides, not the holder's: below 3 it is converted, and from
    // 3 on the stream goes back and the record is read again in the current layout.
    if (old.saved_concrec_version_number < kFirstCurrentConcVersion) {
        FirstGenerationConcSettings(old, settings);
        return true;
    }
    stream.Seek(start, soBeginning);
    return stream.ReadWhole(settings);
}

// TextualDateAndTime is not set here; it stays zero, which makes TChosenFileRecFromStream work it
// out from FileDate.
void ChosenFileFromFirstGeneration(const TChosenFile_BaseRecOld& old, TChosenFile_BaseRec& rec) {
    rec.FolderIndex = old.FolderIndex;
    rec.Zip_Num = old.Zip_Num;
    rec.FileDate = old.FileDate;
    rec.Size = old.Size;
    rec.Words = old.Words;
    rec.encrypted = old.encrypted;
    rec.Wanted = old.Wanted;
    rec.KindOfFile = old.KindOfFile;
}

// Shared by the fourth- and fifth-version converters, which zero the settings beforehand. File
// names are left to them because the two versions store those differently.
void CommonKeyWordFields(const TKN4_zuruvizo_settings_type& old, TKN_zuruvizo_settings_type32& settings) {
    settings.settings_language = LangDetNewFromOld(old.language);
    settings.min_LL_P_value = old.min_x2;
    settings.min_token_or_texts_freq = old.min_freq;
    settings.max_wanted = old.max_wanted;
    settings.Source_tokens = old.Source_tokens_or_Texts;
    settings.exclude_negatives = old.exclude_negatives;
    settings.plot_computed = old.plot_computed;
    settings.links_computed = old.links_computed;
    settings.links_max_min.max_links = old.max_kw_links;
    settings.multiple_source_texts = old.multiple_source_texts;
    settings.full_lemma_processing = old.full_lemma_processing;
    settings.version_number = old.version_number;
}

} // namespace

bool ReadInTextSettings(TStream& stream, TTextsett_rec32& settings, std::int32_t holder_version) {
    // Cleared before reading, so a failed read does not leave the caller's earlier values looking
    // like a result.
    Zero(settings);
    try {
        if (!ReadTextSettingsOfVersion(stream, settings, holder_version))
            return false;
    } catch (const std::exception&) {
        // An exception from the stream is reported in the same way as a short read.
        return false;
    }
    RepairTextSettings(settings);
    return true;
}

bool Readfixed_lang_details_rec(TStream& stream, Tfixed_lang_details32& language,
                                std::int32_t holder_version) {
    Zero(language);
    try {
        if (!ReadLanguageOfVersion(stream, language, holder_version))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    // Reached only after a complete read; a failed one returns with the record unrepaired.
    RepairLanguage(language);
    return true;
}

bool ReadInConcSettRec(TStream& stream, TConcSettingsRec32& settings, std::int32_t holder_version) {
    Zero(settings);
    try {
        if (!ReadConcSettingsOfVersion(stream, settings, holder_version))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    // Applies even where the current layout was read: a version 18 file has its stored options
    // replaced by tags and words, while version 19 keeps its own.
    if (holder_version < 19)
        settings.conc_colouring_options = TConcColouringOptionsSet{conc_colour_tags, conc_colour_words};
    return true;
}

bool TMutual_info_settings32FromStream(TStream& stream, TRelation_settings32& settings) {
    Zero(settings);
    try {
        const std::int64_t start = stream.Position();
        TMutual_info_settings_old old;
        if (!stream.ReadWhole(old))
            return false;
        // The first byte tells the layouts apart. The trial read takes 32 bytes, fewer than the
        // 180 of the current record, so it does not fail on a complete record of either kind.
        if (old.spare_stop > 5) {
            stream.Seek(start, soBeginning);
            return stream.ReadWhole(settings);
        }
        // Copies stop_at and the bytes that follow it, six in all, as one block; both layouts must
        // keep these fields together and in the same order.
        std::memcpy(&settings.stop_at, &old.stop_at, 6);
        settings.MI_span = old.span;
        // Every statistic is first marked as having no minimum, and then the one the old record
        // knew is put in. The other order would wipe it out.
        settings.minima.fill(kNoRelationshipValue);
        settings.minima[RelatStat_MI] = old.min_mutual_info;
        settings.MI_min_texts = 1;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TChosenFileRecFromStream(TStream& stream, TChosenFile_BaseRec& rec) {
    Zero(rec);
    try {
        const std::int64_t start = stream.Position();
        TChosenFile_BaseRecOld old;
        if (!stream.ReadWhole(old))
            return false;
        // The sign is the layout mark: a current record stores its folder index as -index - 1, so
        // even folder 0 is written as a negative number.
        if (old.FolderIndex < 0) {
            stream.Seek(start, soBeginning);
            if (!stream.ReadWhole(rec))
                return false;
            // Undoes the stored form: -1 gives 0 and -5 gives 4. The sum is done in 64 bits
            // because negating the lowest 32-bit value would overflow; that value comes out as
            // 2147483647.
            rec.FolderIndex = static_cast<std::int32_t>(-static_cast<std::int64_t>(rec.FolderIndex) - 1);
            // Whatever the file held here is dropped.
            rec.jump_to = 0;
        } else {
            ChosenFileFromFirstGeneration(old, rec);
        }
    } catch (const std::exception&) {
        return false;
    }
    // Serves both layouts: a zero counts as not yet worked out, and a date stored in the file is
    // kept.
    if (rec.TextualDateAndTime == 0)
        rec.TextualDateAndTime = JulianDateRoutines::DateTimeToJulianAddingConst(rec.FileDate);
    return true;
}

bool ExtraStatsRecFromStream(TStream& stream, TFileInfoExtraStatsRec& rec) {
    Zero(rec);
    try {
        const std::int64_t start = stream.Position();
        TFileInfoExtraStatsRecOld old;
        if (!stream.ReadWhole(old))
            return false;
        // A marker of 0 or 1 means the short record, whose three values are carried over below.
        // Anything higher sends the stream back to read the longer one.
        if (old.marker > 1) {
            stream.Seek(start, soBeginning);
            return stream.ReadWhole(rec);
        }
        rec.total_bytes = old.total_bytes;
        rec.zips_added = old.zips_added;
        rec.version = old.version;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

Tfixed_lang_details32 LangDetNewFromOld(const Tfixed_lang_details_rec_old& old) {
    Tfixed_lang_details32 language;
    Zero(language);
    language.allow_middles_at_right = old.allow_middles_at_right;
    language.allow_middles_at_left = old.allow_middles_at_left;
    language.lcid = old.lcid;
    // The old font and the preference lie together in both layouts.
    std::memcpy(&language.old_win_font, &old.old_win_font, sizeof old.old_win_font + 1);
    language.custom_language = old.custom_language;
    language.hyphen_breaks_word = old.hyphen_breaks_word;
    language.win_codepage = old.win_codepage;
    language.dos_codepage = old.dos_codepage;
    language.new_win_font = New_WinFontFromOldWin_Font(old.old_win_font);
    UnicodeString middles;
    // Each byte is turned into Unicode by itself. Values up to 32 are skipped, which drops spaces,
    // control characters and zero filling, so the letters close up in the new field.
    for (std::uint8_t c : old.old_allowable_middle_letters)
        if (c > 32)
            middles += AnsiBytesToUnicode(std::string(1, static_cast<char>(c)));
    CopyCut(middles, language.allowable_middle_letters);
    CopyCut(AnsiBytesToUnicode(ShortBytes(old.nome, sizeof old.nome)), language.nome);
    return language;
}

// The old name's bytes are taken as the UTF-16 units of the same numbers.
Tfixed_character_format_rec32 New_WinFontFromOldWin_Font(const Told_fixed_character_format_rec& old) {
    Tfixed_character_format_rec32 font;
    Zero(font);
    font.charset = old.charset;
    font.fontsize = old.fontsize;
    UnicodeString name;
    // The step through an unsigned byte matters where char is signed: E9 must become 00E9, and
    // widening it directly would give FFE9.
    for (char c : ShortBytes(old.fontname, sizeof old.fontname))
        name += static_cast<char16_t>(static_cast<std::uint8_t>(c));
    CopyCut(name, font.fontname);
    return font;
}

TKN_zuruvizo_settings_type32 KN_zuruvizo_settings_type32FromV4(const TKN4_zuruvizo_settings_type& old) {
    TKN_zuruvizo_settings_type32 settings;
    Zero(settings);
    CommonKeyWordFields(old, settings);
    // Names in this version are 8-bit text with a length byte, so they are converted and then cut
    // to fit the wide field.
    CopyCut(AnsiBytesToUnicode(ShortBytes(old.source_text_filename, sizeof old.source_text_filename)),
            settings.source_text_filename);
    CopyCut(AnsiBytesToUnicode(
                ShortBytes(old.ref_corpus_devodore_filename, sizeof old.ref_corpus_devodore_filename)),
            settings.ref_corpus_devodore_filename);
    return settings;
}

TKN_zuruvizo_settings_type32 KN_zuruvizo_settings_type32FromV5OLd(const TKN_zuruvizo_settings_type_old& old) {
    TKN_zuruvizo_settings_type32 settings;
    Zero(settings);
    // The fifth version keeps the fourth's fields at the same places.
    TKN4_zuruvizo_settings_type v4;
    // Lets the fourth version's field copying serve here too; it holds only while the fifth
    // version begins with exactly that layout.
    std::memcpy(&v4, &old, sizeof v4);
    CommonKeyWordFields(v4, settings);
    settings.handle_amount = old.handle_amount;
    settings.percent_little_wds_found_in_rc = old.percent_little_wds_found_in_rc;
    // These names are already wide, so they are copied as they stand, unlike the fourth version's.
    std::memcpy(settings.source_text_filename, old.source_text_filename,
                sizeof settings.source_text_filename);
    std::memcpy(settings.ref_corpus_devodore_filename, old.ref_corpus_devodore_filename,
                sizeof settings.ref_corpus_devodore_filename);
    // Replaces the whole group, including the value CommonKeyWordFields put there, which is why
    // the old link maximum is given again as the third number.
    settings.links_max_min = TLinksMaxMinRec{3, 1, old.max_kw_links, 3, 1, 5};
    return settings;
}

// The way back keeps only what the old record can hold; of all the minima just the RelatStat_MI
// one survives. The unset spare_stop stays zero, so TMutual_info_settings32FromStream will
// recognise the result as first generation.
TMutual_info_settings_old TMutual_info_settingsOldFrom32(const TRelation_settings32& settings) {
    TMutual_info_settings_old old;
    Zero(old);
    std::memcpy(&old.stop_at, &settings.stop_at, 6);
    old.span = settings.MI_span;
    old.min_freq = settings.MI_min_joint_freq;
    old.min_mutual_info = settings.minima[RelatStat_MI];
    return old;
}

TMutualInfo_recFeb2016 TMutual_info_Rec32FromOld(const TMutualInfo_recOld& old) {
    TMutualInfo_recFeb2016 pair;
    Zero(pair);
    pair.n_files = old.n_files;
    pair.f1 = old.f1;
    pair.f2 = old.f2;
    pair.joint = old.joint;
    pair.commonest_gap_size = old.commonest_gap_size;
    // The old record has six scores; any further places in the new one stay zero.
    std::copy_n(old.scores, 6, pair.scores.begin());
    pair.w1 = old.w1;
    pair.w2 = old.w2;
    return pair;
}

void OneTextStatsRecFromOld(const Tone_text_stats_rec_old& old, TOne_text_stats_rec& rec) {
    rec.base = old.base;
}

void ReadOldGridHeadings(TStream& stream, bool longer_form, bool& ok, TGrid_head32& heading) {
    // Fields with no counterpart in the old heading keep their cleared values.
    ClearGridHead(heading);
    Tgrid_head_type_old old{};
    // The short form stops where the column statistics begin, at byte 40 of 60, and those then
    // stay zero from the initialisation. A partly read heading still counts as ok, with zeros for
    // what was not reached. When nothing is read, the copying below still runs, on zeros.
    ok = stream.Read(&old, longer_form ? sizeof old : offsetof(Tgrid_head_type_old, column_data)) > 0;
    heading.alignment = old.alignment;
    heading.typefaces = old.typefaces;
    heading.editable = old.editable;
    heading.minimum = old.minimum;
    heading.decimals = old.decimals;
    heading.allow_case_change = old.allow_case_change;
    heading.extra_computed = old.extra_computed;
    heading.numerical = old.numerical;
    heading.heading_visible = old.visible;
    heading.original_column = old.original_column;
    heading.pixel_width96 = old.pixel_width96;
    heading.output_case = old.output_case;
    heading.previous_decimals = old.previous_decimals;
    heading.wordwrap = old.wordwrap;
    heading.has_custom_heading = old.has_custom_heading;
    heading.percent_data = old.percent_data;
    heading.version = old.version;
    heading.HelpContext = old.HelpContext;
    heading.localization_number = old.localization_number;
    std::copy(std::begin(old.column_data.descriptives), std::end(old.column_data.descriptives),
              heading.column_data.descriptives);
    heading.span = span_R51;
}

} // namespace kn

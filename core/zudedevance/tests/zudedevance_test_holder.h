// A zudedevance holder in small for the entry, list and end-to-end tests:
// the settings record, the source texts, the search words, the saved tags and
// a reference word list, served through the list's holder interface. Only the
// zudedevance test program includes this header.
#pragma once

#include "core/input/my_TagSwapLists.h"
#include "core/shell/korvaneholder.h"
#include "core/shell/tindral_filename_list.h"
#include "core/zudedevance/zudedevance_entry.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/my_types_mini.h"
#include "genpack1/search_engines_do.h"
#include "genpack3/headingsU.h"
#include "platform/win/codepages.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_defaults.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kn::test_support {

inline TTextsett_rec32 EnglishTextSettings() {
    TTextsett_rec32 settings{};
    settings.language_info.lcid = 1033;
    settings.max_texts = 50;
    return settings;
}

// The shared settings at their defaults, for the zudedevancer, while it
// lives.
class TZudedevancerSettings {
public:
    TZudedevancerSettings() : saved_tool_(current_tool_var) {
        current_tool_var = tt_tindral;
        SetupSharedbufSharing();
        SetAllDefaults();
    }
    ~TZudedevancerSettings() { current_tool_var = saved_tool_; }
    TZudedevancerSettings(const TZudedevancerSettings&) = delete;
    TZudedevancerSettings& operator=(const TZudedevancerSettings&) = delete;

private:
    tool_type saved_tool_;
};

// The shared settings a search test runs on: the defaults, with no text
// conversion, user filter, sampling or analyses.
inline void UseZudedevanceSearchDefaults() {
    SetupSharedbufSharing();
    SetAllDefaults();
    SetConvertTextFileOptions(0);
    SetUseUserFilter(false, tt_tindral);
    SetRandomising(false);
    SetFastMinimalProcessing(true, tt_tindral);
}

// The shared text settings as they stand, for English in code page 1252.
inline TTextsett_rec32 EnglishCodePageTextSettings() {
    TTextsett_rec32 text{};
    GetTextSettings(text);
    text.language_info.lcid = 1033;
    text.language_info.win_codepage = 1252;
    text.Language_Requires_Unicode = 0;
    return text;
}

// Shares English text settings as a user's stand: the colours of the
// settings (a reader repairs equal ones), and sentence ends found
// automatically, as their marker "auto" says.
inline void UseEnglishTextWithSentenceEndsFound() {
    TTextsett_rec32 text = EnglishCodePageTextSettings();
    BogStandardColours(text.language_info.cores);
    text.standard_markers[1].auto_process = 1;
    SetTextSettings(text);
}

// The shared zudedevance settings keeping every hit (no near-hit gap, no
// context or exclusion words, up to 1,000 lines a word), in lines of 80
// characters.
inline TConcSettingsRec32 EveryHitConcSettings() {
    TConcSettingsRec32 conc{};
    GetConcSaveRec(conc);
    conc.avoid_hits_within_X_words = -1;
    conc.characters_to_save_on_disk = 80;
    conc.with_context = 0;
    conc.with_exclusion = 0;
    conc.entries_wanted_per_sw = 1000;
    return conc;
}

class TTestTindralHolder : public TKorvaneholder, public TZudedevanceHolderAccess {
public:
    TTestTindralHolder()
        : TKorvaneholder(nullptr, nullptr, EnglishTextSettings(), false, false, nullptr, nullptr),
          files(CreateKNList<TTindralFilenamelist>(this, 0)), sws(std::make_unique<TSearchWordItems>()) {
        SetLCID(1033);
        settings.characters_to_save_on_disk = 40;
    }

    TConcSettingsRec32& ConcSettings() override { return settings; }
    TTindralFilenamelist* SourceFiles() override { return files.get(); }
    TSearchWordItems* SearchWords() override { return sws.get(); }
    TTindralTextTagHandler* TagHandler() override { return nullptr; }
    const std::vector<TStoredTagRec>& SavedTags() override { return tags; }
    bool UsesLemmaList() override { return false; }
    bool ReferenceListLoaded() override { return !reference.empty(); }
    std::int32_t RankOfReferenceWord(const UnicodeString& word) override {
        const auto found = reference.find(word);
        return found == reference.end() ? 0 : found->second;
    }
    std::int32_t ReferenceListEntryCount() override { return reference_entries; }
    bool ReadingOldEntries() override { return old_entries; }
    void SetReadingOldEntries(bool value) override { old_entries = value; }
    bool SearchWordTagsStored() override { return true; }
    bool SearchWordContainsTag(std::int32_t) override { return false; }

    // A source text with its words counted.
    void AddSourceFile(const UnicodeString& name, std::int32_t words) {
        auto* e = new TTindralFilenameEntry(files.get(), 100, name, 2450000.0, 3, fc_UTF16, files->Count());
        TTindralFilenameEntryRecPlus rec = e->EntryRec();
        rec.words_in_source_file = words;
        e->SetEntryRec(rec);
        files->Add(e);
    }

    TConcSettingsRec32 settings{};
    std::unique_ptr<TTindralFilenamelist> files;
    std::unique_ptr<TSearchWordItems> sws;
    std::vector<TStoredTagRec> tags;
    std::map<UnicodeString, std::int32_t> reference;
    std::int32_t reference_entries = 0;
    bool old_entries = false;
};

inline std::unique_ptr<TZudedevanceList> NewTindralList(TTestTindralHolder& holder, bool unicode) {
    auto list = CreateKNList<TZudedevanceList>(&holder, 0);
    list->SetUnicode(unicode);
    // The holder heads its lists with the standard headings.
    list->SetGridHeadings(CopyOfBaseHeadings(lt_zudedevance_list));
    return list;
}

// A new zero-terminated text of the list's width (8-bit in code page 1252).
inline void* NewLineText(const UnicodeString& text, bool wide) {
    return NewTextInForm(text, wide, 1252);
}

// A line record as the search makes it: the line, the hit at the midpoint
// (its length the position 50 word's), the context-word list known.
inline TTindralEntryRec LineRecord(const UnicodeString& line, std::int16_t midpoint, std::int16_t hit_length,
                                   bool wide) {
    TTindralEntryRec rec;
    rec.conc_line = NewLineText(line, wide);
    rec.conc_line_chars = static_cast<std::int32_t>(line.size()) + 2;
    rec.midpoint = midpoint;
    rec.hit_characters = static_cast<std::uint32_t>(hit_length);
    rec.fixed_sort_positions.Set(5, TSortInfoRec{0, hit_length, 0, 0});
    rec.filenum_1_based_original = 1;
    rec.has_percent = 1;
    rec.has_context_word_list = true;
    return rec;
}

} // namespace kn::test_support

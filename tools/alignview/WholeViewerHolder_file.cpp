// Saving and reading the aligner's ".ali" and ".vwr" files.
#include "genpack1/Useful_classes_base.h"
#include "tools/alignview/WholeViewerHolder.h"

#include <algorithm>
#include <cstring>

namespace kn {

namespace {

// From this holder version on the per-language block is the current one.
constexpr int32_t kCurrentBlockHolderVersion = 13;
// From this settings version on the saved search list follows the block.
constexpr int32_t kSpareSearchesVersion = 20;
// From this block version on a language carries its search words.
constexpr int32_t kSearchListBlockVersion = 2;

UnicodeString LinesAsText(const TStringList& lines) {
    UnicodeString text;
    for (int i = 0; i < lines.Count(); ++i) {
        text += lines.Strings(i);
        text += u"\r\n";
    }
    return text;
}

// A stream string no longer than what the stream still holds and the shared
// limit allows: a damaged count never allocates more than the file gives.
UnicodeString ReadLimitedString(TStream& Stream) {
    return ReadAStringFittingStream(Stream, global_string_safety_limit);
}

// Whether the stream, from `at`, holds a search list that ends the file.
bool SearchListEndsTheStreamFrom(TStream& Stream, int64_t at) {
    Stream.SetPosition(at);
    TSearchWordItems searches;
    return searches.ReadFromStream(Stream) && Stream.Position() == Stream.Size();
}

// A document without languages was once written as a count of 0 followed
// by the block version, which reads as an older file's plain count and
// leaves the version where the saved search list belongs. Such a file is
// told from an older one by what follows the count: a version (21 or more)
// and then a search list that ends the file; an older file has nothing
// there, or a search list that ends the file at once.
bool NoLanguagesAndAVersionFollow(TStream& Stream) {
    const int64_t at = Stream.Position();
    int32_t version = 0;
    const bool follow = Stream.ReadWhole(&version, 4) && version >= kAlignerBlockVersion &&
                        !SearchListEndsTheStreamFrom(Stream, at) &&
                        SearchListEndsTheStreamFrom(Stream, at + 4);
    Stream.SetPosition(at);
    return follow;
}

} // namespace

bool TAlignerStringlistLangAndColourManager::OneLanguageReadOrSaved(TAlignerTabs tab, int32_t lang,
                                                                    bool reading, int32_t version,
                                                                    TStream& Stream) {
    TStringlistLangAndColour_rec& rec = Rec(tab, lang);
    TLangFilenameAndRTL& details = rec.lang_and_fname_RTL;
    TMyCanvasColourRecAndTypeface& drawing = fSearchAndFontTypefaceFixedArr[static_cast<size_t>(lang)];
    std::uint8_t block[kAlignerLangRecordBytes] = {};
    if (!reading) {
        WriteAString(Stream, LinesAsText(*rec.Stringlist));
        block[0] = details.IsRTL ? 1 : 0;
        std::memcpy(block + 4, &details.language, sizeof details.language);
        std::memcpy(block + 4 + sizeof details.language, &details.spare_cores, sizeof details.spare_cores);
        if (!Stream.WriteWhole(block, sizeof block))
            return false;
        WriteAString(Stream, details.filename);
        if (version >= kSearchListBlockVersion && !rec.search_info->SaveToStream(Stream))
            return false;
        return version < kAlignerBlockVersion || Stream.WriteWhole(&drawing, sizeof drawing);
    }
    // Read into locals first, so that a damaged record leaves no half of it.
    // The language's lines are one string as long as the text: only what
    // the stream holds bounds it, never the limit set for names.
    const UnicodeString text = ReadAStringFittingStream(Stream);
    if (!Stream.ReadWhole(block, sizeof block))
        return false;
    const UnicodeString filename = ReadLimitedString(Stream);
    auto searches = std::make_unique<TSearchWordItems>();
    if (version >= kSearchListBlockVersion && !searches->ReadFromStream(Stream))
        return false;
    TMyCanvasColourRecAndTypeface read_drawing = drawing;
    if (version >= kAlignerBlockVersion) {
        if (!Stream.ReadWhole(&read_drawing, sizeof read_drawing))
            return false;
        // Hits are drawn bold or italic only.
        read_drawing.highlight_typeface.Exclude(tf_underline);
        read_drawing.highlight_typeface.Exclude(tf_strikeout);
    }
    rec.Stringlist->SetText(text);
    details.IsRTL = block[0] != 0;
    std::memcpy(&details.language, block + 4, sizeof details.language);
    std::memcpy(&details.spare_cores, block + 4 + sizeof details.language, sizeof details.spare_cores);
    details.filename = filename;
    rec.search_info->Clear();
    rec.search_info->AddSWs(*searches);
    drawing = read_drawing;
    return true;
}

bool TAlignerStringlistLangAndColourManager::SaveToStream(TStream& Stream) {
    version_number = std::max(kAlignerBlockVersion, version_number);
    // A negative count announces the version; with no languages there is
    // none to negate, and the plain count 0 of the older layout, with no
    // version, reads back as the same empty block.
    if (languages == 0) {
        const int32_t none = 0;
        return Stream.WriteWhole(&none, 4);
    }
    const int32_t negated = -languages;
    if (!Stream.WriteWhole(&negated, 4) || !Stream.WriteWhole(&version_number, 4))
        return false;
    for (TAlignerTabs tab : {tat_paras, tat_sents})
        for (int32_t lang = 0; lang < languages; ++lang)
            if (!OneLanguageReadOrSaved(tab, lang, false, version_number, Stream))
                return false;
    return true;
}

bool TAlignerStringlistLangAndColourManager::ReadFromStream(TStream& Stream) {
    int32_t count = 0;
    int32_t version = 0;
    if (!Stream.ReadWhole(&count, 4))
        return false;
    if (count < 0) {
        if (count == INT32_MIN || !Stream.ReadWhole(&version, 4))
            return false;
        count = -count;
    } else if (count == 0 && NoLanguagesAndAVersionFollow(Stream)) {
        Stream.ReadWhole(&version, 4);
    }
    if (count > kAlignerLanguages)
        return false;
    Clear();
    languages = count;
    version_number = version;
    for (TAlignerTabs tab : {tat_paras, tat_sents})
        for (int32_t lang = 0; lang < count; ++lang)
            if (!OneLanguageReadOrSaved(tab, lang, true, version, Stream)) {
                // No partial lines stay behind a refused file.
                Clear();
                languages = 0;
                return false;
            }
    return true;
}

void TAlignerStringlistLangAndColourManager::TakeOverOldLists(TListofVWRList& list) {
    Clear();
    const int32_t count = std::min(list.Count(), kAlignerLanguages);
    for (int32_t i = 0; i < count; ++i) {
        TSentenceAndParagraphListHolder& old = list.Items(i);
        for (int tab = 0; tab < kAlignerTabCount; ++tab) {
            if (!IsGridTab(static_cast<TAlignerTabs>(tab)))
                continue;
            TLangFilenameAndRTL& rec = Rec(static_cast<TAlignerTabs>(tab), i).lang_and_fname_RTL;
            rec.language = old.language;
            rec.IsRTL = BiDiModeFromLCID(old.language.lcid) != bdLeftToRight;
            rec.filename = old.filename;
        }
        for (bool is_sentence : {false, true}) {
            TStringList& lines = Lines(is_sentence ? tat_sents : tat_paras, i);
            lines.Clear();
            lines.AddStrings(*list.LinesAsStringlist(i, is_sentence));
        }
    }
    languages = count;
}

// ---------------------------------------------------------------------------

bool T_oldWholeViewerHolder::ReadWholeFromStream(TStream& Stream) {
    const TKorvaneList remembered = MainFile.ListType;
    bool ok = TKorvaneholder::ReadWholeFromStream(Stream);
    if (MainFile.ListType == lt_none_in_use)
        MainFile.ListType = remembered;
    if (!ok || (MainFile.ListType != lt_aligner_list && MainFile.ListType != lt_viewer_list))
        return ok;
    viewer_settings_rec settings{};
    if (!Stream.ReadWhole(&settings, sizeof settings) || !ReadNotes(Stream))
        return false;
    Aligner_settings = settings;
    if (KorvaneHolderVersionNumber() >= kCurrentBlockHolderVersion)
        return ArrayOfStringlistsAndColoursReadFromStream(Stream);
    if (Aligner_settings.version == 0) {
        Aligner_settings.short_line_characters = 25;
        Aligner_settings.seek_lower_case = 1;
        Aligner_settings.bracketTXTsave = 1;
    }
    return fVWRLists->ReadFromStream(Stream);
}

T2_BooleanRec T_oldWholeViewerHolder::ReadWholeFromFile(const UnicodeString& fname, int32_t as_tool) {
    if (MainFile.ListType != lt_aligner_list && MainFile.ListType != lt_viewer_list)
        return {0, 0};
    try {
        return TKorvaneholder::ReadWholeFromFile(fname, as_tool);
    } catch (const Exception&) {
        return {0, 0};
    }
}

bool T_WholeViewerHolder::ArrayOfStringlistsAndColoursReadFromStream(TStream& Stream) {
    return DataManager->ReadFromStream(Stream);
}

bool T_WholeViewerHolder::ArrayOfStringlistsAndColoursSavedToStream(TStream& Stream) {
    return DataManager->SaveToStream(Stream);
}

bool T_WholeViewerHolder::ReadWholeFromStream(TStream& Stream) {
    bool ok = false;
    try {
        ok = T_oldWholeViewerHolder::ReadWholeFromStream(Stream);
        if (ok && Aligner_settings.version >= kSpareSearchesVersion) {
            auto searches = std::make_unique<TSearchWordItems>();
            ok = searches->ReadFromStream(Stream);
            if (ok)
                fspare_SearchStrings = std::move(searches);
        }
    } catch (const Exception&) {
        ok = false;
    }
    return ok;
}

T2_BooleanRec T_WholeViewerHolder::ReadWholeFromFile(const UnicodeString& fname, int32_t as_tool) {
    UnicodeString kept = MainNotes().Text();
    T2_BooleanRec result{0, 0};
    if (MainFile.ListType == lt_aligner_plaintext_list) {
        const bool read = ReadWholeFromTextFile(fname);
        result = {static_cast<std::uint8_t>(read), static_cast<std::uint8_t>(read)};
    } else {
        result = T_oldWholeViewerHolder::ReadWholeFromFile(fname, as_tool);
        if (result.b1 && KorvaneHolderVersionNumber() < kCurrentBlockHolderVersion) {
            DataManager->TakeOverOldLists(*fVWRLists);
            fVWRLists->Clear();
        }
    }
    AlignerModified = !result.b1;
    if (!result.b1) {
        DataManager->Clear();
        DataManager->languages = 0;
    }
    if (!kept.empty())
        MainNotes().SetText(kept + MainNotes().Text());
    return result;
}

bool T_WholeViewerHolder::SaveToStream(TStream& Stream) {
    SetKorvaneHolderVersionNumber(kCurrentBlockHolderVersion);
    if (!TKorvaneholder::SaveToStream(Stream))
        return false;
    bool ok = false;
    try {
        Aligner_settings.version = std::max(kAlignerBlockVersion, Aligner_settings.version);
        ok = Stream.WriteWhole(&Aligner_settings, sizeof Aligner_settings) && SavedNotes(Stream);
        if (ok) {
            DataManager->GetCurrentGridData();
            ok = ArrayOfStringlistsAndColoursSavedToStream(Stream) &&
                 fspare_SearchStrings->SaveToStream(Stream);
        }
    } catch (const Exception&) {
        ok = false;
    }
    AlignerModified = !ok;
    return ok;
}

bool T_WholeViewerHolder::SaveToFile(const UnicodeString& fname, int32_t cheight, int32_t cwidth,
                                     int32_t pixels) {
    const bool ok = TKorvaneholder::SaveToFile(fname, cheight, cwidth, pixels);
    AlignerModified = !ok;
    return ok;
}

} // namespace kn

#include "core/zudedevance/tindral_buffer_processor.h"

#include "core/shell/kn_stats_list.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/shell/tindral_filename_list.h"
#include "core/zudedevance/zudedevance_context_filter.h"
#include "core/zudedevance/zudedevance_line_assembly.h"
#include "core/zudedevance/zudedevance_list.h"
#include "core/zudedevance/zudedevance_plugin.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_runwide.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/bare_assemb3.h"
#include "genpack1/julian_date_and_time.h"
#include "genpack1/logging_utilities.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/random.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/codepages.h"
#include "platform/win/messages.h"
#include "sharedbuf/sharedbuf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>

namespace kn {

static_assert(std::is_same_v<KorvaneHandleZudedevanceLineFunct, TTindralZudedevanceLineFunct>,
              "the plug-in header and the suite must agree on the line filter's entry");

std::atomic<bool> TindralProgressSnippetWanted{false};

namespace {

// The slot of the shared library records that holds the line filter.
constexpr std::size_t kLineFilterSlot = 1;
constexpr std::int32_t kNoHitYet = -1000;

// The processor whose search runs on this thread: the scanner's end hooks
// are plain functions, and they reach their processor through it.
thread_local TTindralBufferProcessor* tCurrentProcessor = nullptr;

void SentenceEndHook(std::int32_t number, std::int32_t size) {
    if (tCurrentProcessor != nullptr)
        tCurrentProcessor->SentenceEnded(number, size);
}
void ParagraphEndHook(std::int32_t number, std::int32_t size) {
    if (tCurrentProcessor != nullptr)
        tCurrentProcessor->ParagraphEnded(number, size);
}
void HeadingEndHook(std::int32_t number, std::int32_t size) {
    if (tCurrentProcessor != nullptr)
        tCurrentProcessor->HeadingEnded(number, size);
}
void SectionEndHook(std::int32_t number, std::int32_t size) {
    if (tCurrentProcessor != nullptr)
        tCurrentProcessor->SectionEnded(number, size);
}

void InstallHook(THandleTextSectionProc& installed, THandleTextSectionProc hook) {
    if (installed != hook)
        installed = hook;
}

// The reader decodes only these to UTF-16 by themselves; other texts stay
// 8-bit until the holder must use Unicode.
bool IsUnicodeFormat(TKNFileFormat format) {
    return format == fc_UTF16 || format == fc_UTF16_BigEndian;
}

// A new zero-terminated text in the list's width; null for an empty text.
void* NewLineText(const UnicodeString& text, bool wide, std::uint32_t code_page) {
    if (text.empty())
        return nullptr;
    if (wide) {
        auto* p = new char16_t[text.size() + 1];
        std::copy(text.begin(), text.end(), p);
        p[text.size()] = 0;
        return p;
    }
    const std::string bytes = UnicodeToCodePage(code_page, text);
    auto* p = new char[bytes.size() + 1];
    std::memcpy(p, bytes.data(), bytes.size());
    p[bytes.size()] = 0;
    return p;
}

std::int32_t LineLength(const void* line, bool wide) {
    if (line == nullptr)
        return 0;
    if (wide)
        return static_cast<std::int32_t>(
            std::char_traits<char16_t>::length(static_cast<const char16_t*>(line)));
    return static_cast<std::int32_t>(std::strlen(static_cast<const char*>(line)));
}

UnicodeString LineAsText(const void* line, bool wide, std::uint32_t code_page, std::int32_t from,
                         std::int32_t count) {
    const std::int32_t length = LineLength(line, wide);
    from = std::clamp(from, 0, length);
    count = std::clamp(count, 0, length - from);
    if (wide)
        return UnicodeString(static_cast<const char16_t*>(line) + from, static_cast<std::size_t>(count));
    return CodePageToUnicode(
        code_page, std::string_view(static_cast<const char*>(line) + from, static_cast<std::size_t>(count)));
}

// Adds one word start to the counts, as the engine adds the start of a word
// that follows white space.
void CountAWordStart(TSearchStatsRec& stats) {
    ++stats.number[word_stats];
    ++stats.position[sentence_stats];
    ++stats.position[paragraph_stats];
    ++stats.position[section_stats];
    if (Global_in_heading)
        ++stats.position[heading_stats];
}

// The positions of a line beyond L05 and R05 as they are found: at most
// one for each span position on either side.
struct TOuterSides {
    template <std::size_t N> struct TSide {
        std::array<TSortInfoRec, N> records{};
        std::size_t count = 0;
        void push_back(const TSortInfoRec& r) {
            if (count < N)
                records[count++] = r;
        }
        const TSortInfoRec* data() const { return records.data(); }
        std::size_t size() const { return count; }
    };
    TSide<span_L05 - span_L50> left;
    TSide<span_R51 - span_R05> right;
};

} // namespace

TTindralBufferProcessor::TTindralBufferProcessor(
    TTindralProcessorPartner* AWH, TTextTagHandler* ATagHandler, bool aIsFirstFile,
    bool ARequiringPrecomposedCharacters, bool aEncrypted, T1LongintList* aJumpList,
    const UnicodeString& AFullFilename, std::int32_t aZipnum, double ATextualDateAndTime, TDateTime AFileDate,
    TSearchWordItems* ASearchWordItems, TContextWordItems* AContextWordItems,
    TExclusionWordItems* AExclusionWordItems, TTagContextWordItems* ATagContextWordItems,
    TSearchAndDoEngine* ASearchAndDoEngine, TTindralShowIndividualProgress AProgress,
    bool ADoingSWsOneAtATime)
    : TBufferProcessor(
          AWH, aIsFirstFile, ARequiringPrecomposedCharacters, aEncrypted, lt_zudedevance_list, aJumpList,
          AFullFilename, aZipnum, ATextualDateAndTime, AFileDate, ATagHandler,
          [this](TKNFileFormat format) { UnicodeMatchTo(format); }, nullptr),
      DoingSWsOneAtATime(ADoingSWsOneAtATime), fTWH(AWH), fList(AWH->ProcessorList()),
      fSearchWordItems(ASearchWordItems), fContextWordItems(AContextWordItems),
      fExclusionWordItems(AExclusionWordItems), fTagContextWordItems(ATagContextWordItems),
      fSearchAndDoEngine(ASearchAndDoEngine), fTindralShowIndividualProgress(std::move(AProgress)),
      fCutter(std::make_unique<TZudedevanceLineCutter>()) {
    last_hit_word_num = kNoHitYet;
    // One field of the shared record, read alone: a text of a run over many
    // small texts should not copy the whole record.
    allowed_last_word_gap = GetConcSaveRecAvoidHitsWithin();
    Checking_avoid_hits_within_X_chars = allowed_last_word_gap >= 0;
    ResetEndHooks();
    fRandomising = GetRandomising();
    // Seeding costs about as much as a small text's search: a run that keeps
    // every line draws nothing.
    if (fRandomising)
        Randomize();
    fRandomRange = std::max<std::int32_t>(GetRandomRange(), 1);
    BindUserFilter();

    const TConcSettingsRec32& settings = AWH->ProcessorAccess().ConcSettings();
    SetCharactersToSaveOnDisk(settings.characters_to_save_on_disk);
    context_spans = CollocSpan(settings.context_horizons);
    colloc_spans = CollocSpan(settings.colloc_horizons);
    fCutter->SetOuterPositions(context_spans, AWH->ExclusionSpans(), colloc_spans);

    fFilterSettings.with_context = settings.with_context != 0;
    fFilterSettings.with_exclusion = settings.with_exclusion != 0;
    fFilterSettings.context_stop_at = static_cast<Tcollocates_stop_at>(settings.context_stop_at);
    fFilterSettings.context_spans = context_spans;
    fFilterSettings.context_exact_gap_required = settings.context_exact_gap_required;
    fFilterSettings.lcid = AWH->BaseHolder().LCID();
    const Tfixed_lang_details32& language = AWH->HolderTextSettings().language_info;
    fFilterSettings.allow_middles_at_right = language.allow_middles_at_right != 0;
    fFilterSettings.allow_middles_at_left = language.allow_middles_at_left != 0;
    MakeFilter(fList.TextFormat());
}

void TTindralBufferProcessor::MakeFilter(TKNFileFormat format) {
    // The filter cuts its window in the line, so it must read the lines in
    // the width they are made in; a list that turns to UTF-16 gets a new one.
    // Most texts of a rare word have no hit: the filter, whose scratch is
    // large, is only made for a hit (Filter), from the settings of now.
    fFilterSettings.text_format = format;
    fFilterSettings.wide_allowables = wide_allowables;
    fFilterExclusionWindow = fTWH->ExclusionSpans();
    fFilter.reset();
}

TZudedevanceContextFilter& TTindralBufferProcessor::Filter() {
    if (!fFilter) {
        fFilter = std::make_unique<TZudedevanceContextFilter>(fFilterSettings, fContextWordItems,
                                                              fExclusionWordItems, fSearchWordItems);
        fFilter->SetExclusionWindow(fFilterExclusionWindow);
    }
    return *fFilter;
}

TTindralBufferProcessor::~TTindralBufferProcessor() {
    if (fSearchAndDoEngine != nullptr && fSearchAndDoEngine->SourceBytes == &SourceBytes())
        fSearchAndDoEngine->SourceBytes = nullptr;
    if (fSearchAndDoEngine != nullptr && fSearchAndDoEngine->UnitEnds.context == this)
        fSearchAndDoEngine->UnitEnds = TUnitEndTarget{};
    UnbindUserFilter();
    tCurrentProcessor = fPreviousOnThread;
}

void TTindralBufferProcessor::ResetEndHooks() {
    for (TKindWaiting& w : fWaiting)
        w = TKindWaiting{false, fList.Count()};
    // The hooks stay installed after the processor goes: without a processor
    // on their thread they do nothing, as the scanner's own hooks do, and
    // processors on other threads keep theirs. They are written only when
    // another tool's are in: the scans of the other threads read them at
    // every sentence, and a write at every text, though of the same value,
    // takes their memory from those threads' caches.
    InstallHook(HandleSentenceEndProc, SentenceEndHook);
    InstallHook(HandleParagraphEndProc, ParagraphEndHook);
    InstallHook(HandleHeadingEndProc, HeadingEndHook);
    InstallHook(HandleSectionEndProc, SectionEndHook);
    fPreviousOnThread = tCurrentProcessor;
    tCurrentProcessor = this;
}

void TTindralBufferProcessor::Log(const UnicodeString& text) const {
    if (global_keeping_log)
        AddToLogFile(text);
}

bool TTindralBufferProcessor::ListIsWide() const {
    return fList.TextFormat() == fc_UTF16;
}

void TTindralBufferProcessor::SetCharactersToSaveOnDisk(std::int32_t n) {
    fCharactersToSaveonDisk = std::max(n, 1);
    fCutter->SetCharactersToSaveOnDisk(fCharactersToSaveonDisk);
}

// ---------------------------------------------------------------------------
// The user's line filter

void TTindralBufferProcessor::BindUserFilter() {
    Tlibrary_rec& rec = Global_LibraryRecs[kLineFilterSlot];
    // Written only when it holds something: processors of other threads
    // read the empty slot at the same time.
    if (rec.FPointer != nullptr || rec.Hinst != 0)
        rec = Tlibrary_rec{};
    fCanUserFilter = false;
    if (!GetUseUserFilter(tt_tindral))
        return;
    const char16_t* stored = GetUserDLLFileName();
    const UnicodeString name = stored != nullptr ? UnicodeString(stored) : UnicodeString();
    // The loader logs what it refuses itself; a file that is not there at
    // all never reaches it.
    if (name.empty() || (name[0] == u'/' && !FileExists(name))) {
        AddToLogFile(u"user filter " + name + u" not loaded: no such file");
        return;
    }
    FindLibraryFunction(name, u"" KORVANE_ZUDEDEVANCE_PLUGIN_ENTRY, rec);
    fCanUserFilter = rec.FPointer != nullptr && rec.Hinst != 0;
    if (fCanUserFilter) {
        AddToLogFile(u"user filter " + name + u" loaded");
        return;
    }
    if (rec.Hinst != 0) {
        AddToLogFile(u"user filter " + name + u" not loaded: no entry " KORVANE_ZUDEDEVANCE_PLUGIN_ENTRY);
        CloseLibraryFunction(rec);
    }
    rec = Tlibrary_rec{};
}

void TTindralBufferProcessor::UnbindUserFilter() {
    if (!fCanUserFilter)
        return;
    CloseLibraryFunction(Global_LibraryRecs[kLineFilterSlot]);
    fCanUserFilter = false;
}

bool TTindralBufferProcessor::UserFilterKeeps(const TSearchFound_Rec& found, const TTindralEntryRec& rec) {
    const auto entry =
        reinterpret_cast<TTindralZudedevanceLineFunct>(Global_LibraryRecs[kLineFilterSlot].FPointer);
    if (entry == nullptr)
        return true;
    static const char16_t kEmpty[1] = {0};
    const void* line = rec.conc_line != nullptr ? rec.conc_line : kEmpty;
    try {
        return entry(static_cast<const char16_t*>(line), static_cast<std::uint16_t>(rec.midpoint),
                     static_cast<std::uint16_t>(found.hit_characters),
                     static_cast<std::uint32_t>(rec.byte_position), fTWH->BaseHolder().LCID(),
                     ListIsWide() ? KORVANE_ZUDEDEVANCE_PLUGIN_UTF16 : KORVANE_ZUDEDEVANCE_PLUGIN_ANSI,
                     FullFilename().c_str()) != nullptr;
    } catch (...) {
        return false;
    }
}

// ---------------------------------------------------------------------------
// Buffers and chunks

std::int32_t TTindralBufferProcessor::SetupTheBuffer() {
    const std::int32_t result = TBufferProcessor::SetupTheBuffer();
    fSearchAndDoEngine->ClearChunkTextStats();
    if (fFilter && fFilter->ContextEngine() != nullptr)
        fFilter->ContextEngine()->ClearChunkTextStats();
    if (fFilter && fFilter->ExclusionEngine() != nullptr)
        fFilter->ExclusionEngine()->ClearChunkTextStats();
    if (fSearchWordItems != nullptr)
        fSearchWordItems->ClearHits();
    TTindralTagHandlingRec& handling = fTWH->TindralTagHandling();
    const auto treatment = static_cast<TTindralTagTreatment>(handling.treatment);
    TTextTagHandler* tags = TagHandler();
    Retaining_Section_Starts =
        (treatment == ctt_get_only_tagfile_tags || treatment == ctt_get_tagfile_and_adjacent) &&
        tags != nullptr && (tags->HasSectionTags || tags->HasMediaTags);
    const TConcSettingsRec32& settings = fTWH->ProcessorAccess().ConcSettings();
    if (Has_ignoreTags) {
        TTindralTagTreatment adjusted = treatment;
        if (settings.zudedevancing_tags != 0 && adjusted == ctt_get_no_tags)
            adjusted = ctt_get_only_adjacent;
        if (settings.zudedevancing_tags != 0 && GetTagsWanted() > 0)
            adjusted = ctt_get_tagfile_and_adjacent;
        Blank_or_Mark_Ignores = adjusted == ctt_get_no_tags ? ign_blank_them : ign_mark_them;
        handling.treatment = adjusted;
    }
    fSkipPunctuation = GetConcSaveRecSkipPunctuation();
    Removing_Punctuation = false;
    Retaining_TagFileTags = GetTagsWanted() > 0;
    fWordsBeforeChunk = 0;
    fChunkEndedWhite = true;
    MakeFilter(fList.TextFormat());
    return result;
}

void TTindralBufferProcessor::HandleTextStatsAtEndOfBuffer(std::int32_t chunk,
                                                           std::int32_t TotalChunksOfFile) {
    TBufferProcessor::HandleTextStatsAtEndOfBuffer(chunk, TotalChunksOfFile);
    // Formatted only for a log that is kept: a run over many small texts
    // would make the line at every text.
    if (global_keeping_log)
        Log(Format(u"End of buffer %d of %d: hits so far = %d", {chunk, TotalChunksOfFile, fList.Count()}));
}

void TTindralBufferProcessor::UnicodeMatchTo(TKNFileFormat NewFormat) {
    const bool unicode = IsUnicodeFormat(NewFormat);
    const TKNFileFormat form = unicode ? fc_UTF16 : fc_ANSI;
    if (fList.TextFormat() != form) {
        if (fList.TextFormat() == fc_Unknown)
            fList.SetUnicode(unicode);
        else if (unicode)
            fList.ConvertEntriesToUnicode();
    }
    if (fList.TextFormat() == fc_UTF16)
        fTWH->BaseHolder().Must_Use_Unicode = true;
    if (fList.TextFormat() != fFilterSettings.text_format)
        MakeFilter(fList.TextFormat());
}

bool TTindralBufferProcessor::BufferWidenedFromOneByteText() {
    // Asked of this text's own format: the run's flag tells only whether
    // some text before this one was converted.
    const auto format = static_cast<TKNFileFormat>(fTWH->filechanges().OriginalFormat);
    return CharSize() == 2 && !IsUnicodeFormat(format);
}

bool TTindralBufferProcessor::ProcessAChunkOfFile(std::int32_t filenum, std::int32_t, std::int32_t) {
    if (global_panic_state >= panic_stop_asap) {
        Log(u"**** " + GeneralRuntime2Const::KNPanicMode() + u" = " +
            IntToStr(static_cast<std::int32_t>(global_panic_state)));
        return false;
    }
    // The hits' places in the file are told from this chunk's decoding.
    fSearchAndDoEngine->SourceBytes = &SourceBytes();
    if (filenum < 0 && fKnownTindralEntryPtr != nullptr) {
        ProcessKnownEntry();
        return true;
    }
    TZudedevanceHolderAccess& access = fTWH->ProcessorAccess();
    TTindralFilenamelist* sources = access.SourceFiles();
    fCurrent_filenum = (sources != nullptr ? sources->Count() : 0) + 1;

    // The engine and the list search in the width the reader decoded to.
    TSearchAndDoEngine& engine = *fSearchAndDoEngine;
    // The sentences and other units the search passes end here, without the
    // shared hooks' look for the processor of the thread at every one.
    engine.UnitEnds = TUnitEndTarget{this, &TTindralBufferProcessor::UnitEnded};
    engine.BufferFormat = CharSize() == 2 ? fc_UTF16 : fc_ANSI;
    engine.SetArrayOfTagsFound(BufferDetailsRec.Arr_OfTextMarkersFound);
    // The chunk's first text byte in the file: a chunk that starts the file
    // starts after the byte-order mark.
    const std::int64_t chunk_text_start =
        std::max<std::int64_t>(StartReadingFromByte, fTWH->filechanges().file_Signature_bytes);
    // The search and the lines' word positions must agree on where a word
    // ends: the characters the reader lets inside words (the language's
    // middle characters, the hyphen when it does not break words, points
    // inside numbers) join words for the search as well, so that a hit is a
    // whole word of its line.
    const bool allowables = TagHandler() != nullptr; // the reader's pre-processing ran
    // Where the reader's kinds are the classes the engine would end with,
    // the engine reads them and the text is classed and passed over once;
    // not where tag-file tags are wanted, as the lines' cutting marks them in
    // the reader's kinds while the hits are found.
    const bool kinds_finished =
        KindsAreEngineClasses(engine.Codepage, allowables, ValidBufferCharacters) && GetTagsWanted() <= 0;
    engine.PrepareForZudedevancing(
        FullFilename(), StartOfText, Wchar_Kinds(), WChar_Kinds_End(),
        static_cast<std::int32_t>(std::min<std::int64_t>(fTWH->filechanges().Complete_File_size, INT32_MAX)),
        ValidBufferCharacters, static_cast<std::uint32_t>(chunk_text_start), BufferWidenedFromOneByteText(),
        fSkipPunctuation != 0, TSearchFoundEvent::Of<&TTindralBufferProcessor::DoSearchFound>(this),
        TWordCountEvent::Of<&TTindralBufferProcessor::DoWordCount>(this),
        kinds_finished ? Wchar_Kinds() : nullptr);
    const std::int32_t characters = std::min<std::int32_t>(ValidBufferCharacters, engine.ClassedCharacters());
    if (!engine.ClassesTaken()) {
        OverlayReaderMarks(engine);
        if (allowables)
            HandleAllowables(engine.BufferDetails.data(), characters);
    }
    // The engine counts a word where white space ends, so a word that opens
    // the chunk, at the text's start or after a chunk that ended in white
    // space, is counted here before each search.
    const std::uint16_t* classes = engine.Classes();
    const bool opens_with_word = fChunkEndedWhite && characters > 0 && (classes[0] & kClassWhite) == 0;

    const std::int32_t wanted = access.ConcSettings().entries_wanted_per_sw;
    const std::int32_t rows_before_chunk = fList.Count();
    // Each search word's pass counts the chunk's words again from the same
    // start; the chunk's counts are those of the first pass that read it
    // all, or of a counting pass when every search stopped early or none ran.
    const bool heading_at_chunk_start = Global_in_heading;
    std::optional<TSearchStatsRec> chunk_stats;
    bool heading_at_chunk_end = heading_at_chunk_start;
    const auto start_a_pass = [&] {
        Global_in_heading = heading_at_chunk_start;
        engine.ClearChunkTextStats();
        if (opens_with_word)
            CountAWordStart(engine.ThisFileChunk_Stats);
    };
    const auto take_counts_of_a_whole_pass = [&] {
        if (chunk_stats || !engine.SearchedWholeBuffer())
            return;
        chunk_stats = engine.ThisFileChunk_Stats;
        heading_at_chunk_end = Global_in_heading;
    };
    const std::int32_t searches = fSearchWordItems != nullptr ? fSearchWordItems->Count() : 0;
    if (static_cast<std::int32_t>(fList.sws_found_counter.size()) < searches)
        fList.sws_found_counter.resize(static_cast<std::size_t>(searches), 0);
    for (std::int32_t p = 0; p < searches; ++p) {
        if (global_panic_state != panic_no_panic)
            continue;
        const std::int32_t only = fSearchWordItems->process_one_specific_SW_number;
        if (only >= 0 && only != p)
            continue;
        engine.current_search_number = p;
        if (!OnWorkerThread)
            ProcessPendingMessages();
        if (wanted > 0 && fList.sws_found_counter[static_cast<std::size_t>(p)] >= wanted)
            continue;
        const std::int32_t rows_before_sw = fList.Count();
        last_hit_word_num = kNoHitYet;
        start_a_pass();
        engine.SearchAndDo(fSearchWordItems->GetPtr(p), p);
        take_counts_of_a_whole_pass();
        if (Checking_avoid_hits_within_X_chars && p > 0)
            RemoveHitsTooNearEarlierSearchWords(rows_before_chunk, rows_before_sw, fList.Count());
        if (searches > 10 && !OnWorkerThread)
            if (TProgressClass* progress = Global_ProgressClass())
                progress->ProgressShortMessageOutOf(fSearchWordItems->GetSWR(p).typed_in_text, p + 1,
                                                    searches);
    }
    if (characters > 0)
        fChunkEndedWhite = (classes[characters - 1] & kClassWhite) != 0;
    if (!chunk_stats && global_panic_state == panic_no_panic) {
        start_a_pass();
        engine.CountWithoutSearching();
        take_counts_of_a_whole_pass();
    }
    Global_in_heading = heading_at_chunk_end;
    if (chunk_stats) {
        CopyAChunkTextStats(*chunk_stats);
        fWordsBeforeChunk += chunk_stats->number[word_stats];
    }
    return true;
}

void TTindralBufferProcessor::OverlayReaderMarks(TSearchAndDoEngine& engine) {
    // The engine classes the characters itself, but only the reader knows
    // where the text markers and the markup to pass over stand: their kinds
    // go over the engine's classes, so sentence, paragraph, heading and
    // section ends reach the end hooks while the hits are found.
    const std::uint16_t* kinds = Wchar_Kinds();
    std::uint16_t* classes = engine.BufferDetails.data();
    const std::int32_t n = std::min<std::int32_t>(ValidBufferCharacters,
                                                  static_cast<std::int32_t>(engine.BufferDetails.size()) - 2);
    // Written without a branch, so that the compiler runs it over many
    // characters at a time: it passes every character of every chunk.
    for (std::int32_t i = 0; i < n; ++i) {
        const std::uint16_t k = kinds[i];
        classes[i] = (k & (kClassMarker | kClassInMarkup)) != 0 ? k : classes[i];
    }
}

// ---------------------------------------------------------------------------
// One hit

TTindralEntryRec TTindralBufferProcessor::NewLineRecord(const TSearchFound_Rec& found) const {
    TTindralEntryRec rec;
    rec.extras.Set(found.count_stats);
    rec.ExtraTindralEntryDatNum = 2;
    rec.byte_position =
        static_cast<std::int32_t>(found.FileBytePos) + found.hit_pos_in_characters * CharSize();
    rec.percent_of_file = found.percent_of_file;
    rec.has_percent = 1;
    rec.converted_to_Unicode = fTWH->ConvertedToUnicode() ? 1 : 0;
    rec.has_context_word_list = true;
    // The hit's own word is among the words counted up to it.
    rec.word_num = fWordsBeforeChunk + found.count_stats.number[word_stats];
    rec.filenum_1_based_original = fCurrent_filenum;
    rec.hit_characters = static_cast<std::uint32_t>(std::max(found.hit_characters, 0));
    return rec;
}

bool TTindralBufferProcessor::CutAndPlaceLine(TSearchFound_Rec& found, TTindralEntryRec& rec) {
    const TTextsett_rec32& text_settings = fTWH->HolderTextSettings();
    TLineSourceBuffer buffer;
    buffer.text = StartOfText;
    buffer.kinds = Wchar_Kinds();
    buffer.kinds_count = ValidBufferCharacters;
    buffer.wide = CharSize() == 2;
    buffer.tags = TagHandler();
    buffer.tags_wanted = GetTagsWanted() > 0;
    buffer.tag_clearing_max = TagClearingMax();
    buffer.ignore_tags = text_settings.ignore_tags;
    // The record in place: a copy would allocate its texts on every hit.
    const TSearch_word_format_rec* sw = fSearchWordItems->GetPtr(found.search_number);
    const std::int32_t spaces = sw != nullptr ? sw->spaces_in_sw : 0;
    const bool sw_contains_a_tag = sw != nullptr && sw->contains_a_tag;
    TLineLeftShortfall shortfall;
    std::int16_t midpoint = 0, blank_adjustment = 0;
    void* line = nullptr;
    fCutter->CutZudedevanceLine(buffer, spaces, found, shortfall, midpoint, blank_adjustment, line);
    rec.conc_line = line;
    rec.midpoint = midpoint;
    const std::int32_t length = line != nullptr ? fCutter->CutLineLength() : 0;
    rec.conc_line_chars = std::min(length, fCharactersToSaveonDisk);

    // The positions beyond L05 and R05 are gathered here and made into the
    // record's block at once, at its exact size.
    TOuterSides outer;
    auto add_left = [&outer](const TSortInfoRec& r) { outer.left.push_back(r); };
    auto add_right = [&outer](const TSortInfoRec& r) { outer.right.push_back(r); };
    TSortPositionsTarget target;
    target.fixed_sort_positions = &rec.fixed_sort_positions;
    target.other_left_collocs = TSortInfoRecAppend::Of(add_left);
    target.other_right_collocs = TSortInfoRecAppend::Of(add_right);
    fCutter->ComputeSortPositions(midpoint, blank_adjustment, length, found.hit_characters, sw_contains_a_tag,
                                  target);
    TOuterSortPositions::Free(rec.lists.Outer());
    rec.lists.SetOuter(nullptr);
    rec.lists.SetOuter(
        TOuterSortPositions::Make(outer.left.data(), static_cast<std::int32_t>(outer.left.size()),
                                  outer.right.data(), static_cast<std::int32_t>(outer.right.size())));
    rec.sw_contains_a_tag = sw_contains_a_tag ? 1 : 0;
    return line != nullptr;
}

bool TTindralBufferProcessor::DoSearchFound(TSearchAndDoEngine*, TSearchFound_Rec& found) {
    // A hit the list has no room for is a line over the limit: the list
    // remembers it, as it does for a search word's own limit, so that a
    // single search word's run tells that lines were left out.
    MostRowsAtLimitCheck = std::max(MostRowsAtLimitCheck, fList.Count());
    if (fList.EntriesLimitReached(fTWH->ProcessorAccess().ConcSettings().entries_wanted_per_sw)) {
        fList.sw_limit_reached = true;
        return false;
    }
    if (fRandomising && Random(fRandomRange) != 0)
        return false;
    TTindralEntryRec rec = NewLineRecord(found);
    try {
        CutAndPlaceLine(found, rec);
        TContextFilterLine hit;
        hit.line = rec.conc_line;
        hit.line_capacity = fCutter->LineBufferCharacters();
        hit.midpoint = rec.midpoint;
        hit.sort_positions = &fCutter->SortPositions();
        const TSearch_word_format_rec* sw = fSearchWordItems->GetPtr(found.search_number);
        if (rec.conc_line == nullptr || sw == nullptr || !Filter().HitPassesContextAndExclusion(hit, *sw)) {
            FreeLine(rec);
            return false;
        }
        rec.context_word_span = Filter().ContextWordSpan();
        for (const TSortInfoRec& r : Filter().OtherContextWords())
            EditableOtherWords(rec).Add(r);
        return FilterAndAddLine(found, rec);
    } catch (...) {
        FreeLine(rec);
        throw Exception(GeneralRuntime2Const::KNSearchCopyProblem());
    }
}

void TTindralBufferProcessor::FreeLine(TTindralEntryRec& rec) const {
    FreeLineTexts(rec, ListIsWide());
    FreeLineLists(rec);
}

bool TTindralBufferProcessor::FilterAndAddLine(TSearchFound_Rec& found, TTindralEntryRec& rec) {
    // Each hit is judged by its own tag context: a line without tags must
    // not inherit the context of the tagged line before it.
    fCurrent_tagfile_tag_Context.clear();
    fCurrent_tag_context_sw_nearness = 0;
    fCurrent_tag_context_Ptrpos = 0;

    TTextTagHandler* tags = TagHandler();
    TTagPositionsList* positions = nullptr;
    auto add_tag = [&positions, &rec](const TTagPositionRec& r) {
        if (positions == nullptr)
            positions = &EditableTagList(rec);
        positions->Add(r);
    };
    fCutter->FindTagPositionsInLine(TTagPositionAppend::Of(add_tag), tags);
    if (positions != nullptr) {
        positions->tag_number_1_based =
            GetTagFileTagContext(*positions, rec.midpoint, rec.conc_line, rec.byte_position);
        positions->tagfile_tag_context = NewLineText(fCurrent_tagfile_tag_Context, ListIsWide(),
                                                     fTWH->HolderTextSettings().language_info.win_codepage);
        positions->tag_context_distance_from_SW = fCurrent_tag_context_sw_nearness;
        positions->tag_context_sort_Ptrpos = static_cast<std::uint8_t>(fCurrent_tag_context_Ptrpos & 0xFF);
    }
    const auto treatment = static_cast<TTindralTagTreatment>(fTWH->TindralTagHandling().treatment);
    bool keep = true;
    if (!fCurrent_tagfile_tag_Context.empty() &&
        (treatment == ctt_get_no_tags || treatment == ctt_get_only_adjacent))
        keep = false;
    else if (Checking_avoid_hits_within_X_chars && last_hit_word_num >= 0 &&
             rec.word_num - last_hit_word_num <= allowed_last_word_gap)
        keep = false;
    else if (fCanUserFilter)
        keep = UserFilterKeeps(found, rec);
    if (!keep) {
        FreeLine(rec);
        return false;
    }
    return AddZudedevanceLine(found, rec);
}

bool TTindralBufferProcessor::AddZudedevanceLine(TSearchFound_Rec& found, TTindralEntryRec& rec) {
    last_hit_word_num = rec.word_num;
    const std::int32_t sw = found.search_number;
    if (sw >= 0) {
        if (static_cast<std::int32_t>(fList.sws_found_counter.size()) <= sw)
            fList.sws_found_counter.resize(static_cast<std::size_t>(sw) + 1, 0);
        const std::int32_t wanted = fTWH->ProcessorAccess().ConcSettings().entries_wanted_per_sw;
        if (++fList.sws_found_counter[static_cast<std::size_t>(sw)] > wanted && wanted > 0) {
            FreeLine(rec);
            fList.sw_limit_reached = true;
            return false;
        }
    }
    if (Global_LowestJumpTo > 0) {
        rec.extras.Set(TSearchStatsRec{});
        rec.word_num = 0;
        // The next jump-to place after this hit, as a byte offset in the chunk.
        std::int32_t next = -1;
        if (JumpList != nullptr)
            for (std::int32_t k = 0; k < JumpList->Count(); ++k) {
                const std::int64_t at = JumpList->GetAValue(k) - StartReadingFromByte;
                if (at > found.hit_pos_in_characters * CharSize() && (next < 0 || at < next))
                    next = static_cast<std::int32_t>(at);
            }
        if (next > 0) {
            Global_LowestJumpTo = next;
            fSearchAndDoEngine->fLowestJumpToChanged = true;
        } else {
            fSearchAndDoEngine->FoundEnough();
        }
    }
    rec.sw_number = sw;
    // A text listed before it was looked at has no date of its own yet: its
    // file's, as the text chooser gives it.
    rec.textfile_date = TextualDateAndTime != 0 || OpenedFileDate == -1
                            ? TextualDateAndTime
                            : JulianDateRoutines::DateAndTimeToJulianAddingConst(OpenedFileDate);
    const TSearch_word_format_rec* word = fSearchWordItems->GetPtr(sw);
    const TSortInfoRec& centre = rec.fixed_sort_positions[span_Centre - span_L05];
    if (word != nullptr && word->ambiguous) {
        rec.sw_starts = static_cast<std::int16_t>(rec.midpoint + centre.start_position);
        rec.sw_finishes = static_cast<std::int16_t>(rec.sw_starts + centre.coll_length);
    }
    for (TKindWaiting& w : fWaiting)
        w.waiting = true;
    if (TTagPositionsList* runs = rec.lists.Tags()) {
        fList.fHasTagFileData = true;
        runs->extrainfo.centre_sw_position = rec.midpoint + centre.start_position;
    }
    ComputeTagSortNumbers(rec);
    fList.KeepLineInStore(rec, ListIsWide());
    // A worker's rows go as they are to the run's list, in the store they
    // were made in.
    auto* entry = new (fList.LineStore()) TZudedevanceEntry(&fList, rec);
    const std::int32_t row = fList.Add(entry);
    if (word != nullptr && (fSearchWordItems->Count() >= 2 || DoingSWsOneAtATime))
        entry->SetAWordAsString(row, 2, word->typed_in_text);
    if (!OnWorkerThread && TindralProgressSnippetWanted.load(std::memory_order_relaxed))
        TakeProgressSnippet(entry->fData);
    return true;
}

void TTindralBufferProcessor::TakeProgressSnippet(const TTindralEntryRec& rec) {
    TakeTindralProgressSnippet(fList, rec, fTWH->HolderTextSettings().language_info.win_codepage,
                               fTindralShowIndividualProgress);
}

void TakeTindralProgressSnippet(TZudedevanceList& list, const TTindralEntryRec& rec, std::uint32_t code_page,
                                const TTindralShowIndividualProgress& progress) {
    const std::int32_t from = std::max(rec.midpoint - 20, 0);
    const bool wide = list.TextFormat() == fc_UTF16;
    std::vector<char> scratch;
    const UnicodeString snippet =
        u".... " + LineAsText(LineAsTerminated(rec, wide, scratch), wide, code_page, from, 50) + u" ....";
    StoreProgressSnippet(list.Count(), snippet);
    if (progress)
        progress(list.Count(), StoredProgressSnippetText());
    TindralProgressSnippetWanted.store(false, std::memory_order_relaxed);
}

void TTindralBufferProcessor::DoWordCount(TSearchAndDoEngine*, TSearchStatsRec& word_count) {
    SentenceEnded(word_count.number[sentence_stats], word_count.position[sentence_stats]);
    ParagraphEnded(word_count.number[paragraph_stats], word_count.position[paragraph_stats]);
    SectionEnded(word_count.number[section_stats], word_count.position[section_stats]);
    HeadingEnded(word_count.number[heading_stats], word_count.position[heading_stats]);
}

void TTindralBufferProcessor::UnitEnded(void* processor, std::int32_t kind, std::int32_t number,
                                        std::int32_t size) {
    static_cast<TTindralBufferProcessor*>(processor)->MarkTextPositionOfKind(kind, number, size);
}

void TTindralBufferProcessor::MarkWaitingRowsOfKind(std::int32_t kind, std::int32_t number,
                                                    std::int32_t size) {
    TKindWaiting& w = fWaiting[static_cast<std::size_t>(kind)];
    w.waiting = false;
    for (std::int32_t r = fList.Count() - 1; r >= w.first_unhandled_row && r >= 0; --r) {
        TZudedevanceEntry* entry = fList.Entry(r);
        if (entry == nullptr)
            continue;
        TCompactTextStats& compact = entry->fData.extras;
        const std::int32_t its_number = compact.Number(static_cast<Ttext_stats>(kind));
        if (its_number < number)
            break;
        if (its_number == number)
            compact.SetOutOf(static_cast<Ttext_stats>(kind), size);
    }
    w.first_unhandled_row = fList.Count();
}

// ---------------------------------------------------------------------------
// Near hits of several search words

void TTindralBufferProcessor::RemoveHitsTooNearEarlierSearchWords(std::int32_t first_earlier,
                                                                  std::int32_t first_this_sw,
                                                                  std::int32_t row_count) {
    first_earlier = std::max(first_earlier, 0);
    row_count = std::min(row_count, fList.Count());
    if (first_this_sw <= first_earlier || first_this_sw >= row_count)
        return;
    // The earlier rows' word numbers, sorted once, so that each row of this
    // search word asks one binary search instead of every earlier row.
    std::vector<std::int32_t> earlier;
    earlier.reserve(static_cast<std::size_t>(first_this_sw - first_earlier));
    for (std::int32_t e = first_earlier; e < first_this_sw; ++e)
        if (TZudedevanceEntry* entry = fList.Entry(e))
            earlier.push_back(entry->fData.word_num);
    std::sort(earlier.begin(), earlier.end());
    bool any_freed = false;
    for (std::int32_t r = first_this_sw; r < row_count; ++r) {
        TZudedevanceEntry* entry = fList.Entry(r);
        if (entry == nullptr)
            continue;
        const std::int64_t w = entry->fData.word_num;
        // An earlier row e is too near when w - gap <= e <= w.
        const auto it = std::lower_bound(earlier.begin(), earlier.end(), w - allowed_last_word_gap);
        if (it != earlier.end() && *it <= w) {
            delete entry;
            fList.Put(r, nullptr);
            any_freed = true;
        }
    }
    if (any_freed)
        fList.Pack();
}

// ---------------------------------------------------------------------------
// Tag contexts

std::int32_t TTindralBufferProcessor::GetTagFileTagContext(const TTagPositionsList& tags,
                                                           std::int32_t midpoint, const void*,
                                                           std::int32_t byte_position) {
    fCurrent_tagfile_tag_Context.clear();
    fCurrent_tag_context_sw_nearness = 0;
    fCurrent_tag_context_Ptrpos = 0;
    TTextTagHandler* handler = TagHandler();
    if (BufferDetailsRec.HasSectionTags || BufferDetailsRec.HasMediaTags) {
        if (const TSectionStartsList* sections = BufferDetailsRec.SectionStarts) {
            for (std::int32_t i = sections->Count() - 1; i >= 0; --i) {
                if (!OnWorkerThread)
                    ProcessPendingMessages();
                TSectionTagRec section;
                sections->GetASection(i, section);
                if (section.start_byte_position >= 0 && section.start_byte_position <= byte_position) {
                    fCurrent_tagfile_tag_Context = section.w;
                    fCurrent_tag_context_sw_nearness = byte_position - section.start_byte_position;
                    break;
                }
            }
        }
        return -1;
    }
    if (handler == nullptr)
        return -1;
    const auto tagfile_tags = static_cast<std::int32_t>(handler->ArrayOfTagfileTags.size());
    const std::uint32_t code_page = fTWH->HolderTextSettings().language_info.win_codepage;
    for (std::int32_t i = tags.Count() - 1; i >= 0; --i) {
        const TTagPositionRec r = tags.Item(i);
        if (r.tagnumber_1Based <= 0 || r.tagnumber_1Based > tagfile_tags || r.tag_position > midpoint)
            continue;
        const std::int32_t type =
            handler->ArrayOfTagfileTags[static_cast<std::size_t>(r.tagnumber_1Based - 1)]
                .FromSwapFile.tag_type;
        const TPointerAnd3Integersrec shown =
            handler->TagToDisplay(r.tagnumber_1Based - 1, fTWH->ReplacingTagsWithDescriptions());
        const UnicodeString text =
            shown.p == nullptr ? UnicodeString()
            : handler->CharSize == 2
                ? UnicodeString(static_cast<const char16_t*>(shown.p), static_cast<std::size_t>(shown.v1))
                : CodePageToUnicode(code_page, std::string_view(static_cast<const char*>(shown.p),
                                                                static_cast<std::size_t>(shown.v1)));
        if (type == 0)
            fCurrent_tag_context_sw_nearness = midpoint - r.tag_position;
        if (type == 0 || type == 1) {
            fCurrent_tag_context_Ptrpos = static_cast<std::int32_t>(fCurrent_tagfile_tag_Context.size());
            fCurrent_tagfile_tag_Context = text + fCurrent_tagfile_tag_Context;
        }
        return r.tagnumber_1Based;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Rebuilding a known line

void TTindralBufferProcessor::ProcessKnownEntry() {
    TTindralEntryRec& entry = *fKnownTindralEntryPtr;
    const bool wide = ListIsWide();
    std::int64_t offset = entry.byte_position - StartReadingFromByte;
    if (entry.converted_to_Unicode != 0)
        offset = (entry.byte_position / 2 - StartReadingFromByte) * 2;
    fKnownSearch = TSearchFound_Rec{};
    fKnownSearch.start_of_text = StartOfText;
    const std::int32_t index = static_cast<std::int32_t>(CharSize() == 2 ? offset / 2 : offset);
    if (index < 0 || index >= ValidBufferCharacters)
        return;
    fKnownSearch.where_hit_started = static_cast<const char*>(StartOfText) + std::int64_t{index} * CharSize();
    fKnownSearch.FileBytePos = static_cast<std::int32_t>(StartReadingFromByte);
    fKnownSearch.search_number = entry.sw_number;
    fKnownSearch.hit_pos_in_wchar_kinds = index;
    fKnownSearch.hit_pos_in_characters = index;
    fKnownSearch.hit_characters = static_cast<std::int32_t>(entry.hit_characters);
    fKnownSearch.exact_hit_len = static_cast<std::int32_t>(entry.hit_characters);
    fKnownSearch.count_stats.number[word_stats] = entry.word_num;

    FreeLineTexts(entry, wide);
    if (TTagPositionsList* runs = entry.lists.Tags())
        runs->Clear();
    TTindralEntryRec rebuilt;
    CutAndPlaceLine(fKnownSearch, rebuilt);
    entry.conc_line = rebuilt.conc_line;
    entry.midpoint = rebuilt.midpoint;
    rebuilt.conc_line = nullptr;
    FreeLineLists(rebuilt);
    TTagPositionsList* positions = entry.lists.Tags();
    auto add_tag = [&positions, &entry](const TTagPositionRec& r) {
        if (positions == nullptr)
            positions = &EditableTagList(entry);
        positions->Add(r);
    };
    fCutter->FindTagPositionsInLine(TTagPositionAppend::Of(add_tag), TagHandler());
    if (positions != nullptr && positions->tagfile_tag_context == nullptr) {
        positions->tag_number_1_based =
            GetTagFileTagContext(*positions, entry.midpoint, entry.conc_line, entry.byte_position);
        positions->tagfile_tag_context = NewLineText(fCurrent_tagfile_tag_Context, wide,
                                                     fTWH->HolderTextSettings().language_info.win_codepage);
    }
}

} // namespace kn

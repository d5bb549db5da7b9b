/*
 * Searches text buffers for prepared words and keeps the lists those words come from. A prepare
 * call hands the engine a buffer and its events; the text is then given one class entry per
 * character, and SearchAndDo walks text and classes in step, firing the found event for each hit
 * and the count event at the end. Statistics, classes and the caches of case forms and converted
 * words live on in the engine between searches. The lists split and parse typed text into records,
 * own them through holders, and find them by typed text through an index that is rebuilt on the
 * next lookup after items move or change.
 */
#include "genpack1/search_engines_do.h"

#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/bare_assemb3.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions.h"
#include "genpack1/my_string_functions_numbers.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/char_classes.h"
#include "platform/win/codepages.h"
#include "platform/win/locale.h"
#include "platform/win/word_break.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kn {

namespace {

// Converted copies are kept for at most this many search words; beyond it
// the cache starts again (a run seldom has more words).
constexpr size_t kMaxConvertedWords = 256;

// Counts the units before the terminating zero, so the buffer must end in one.
int32_t WideLength(const char16_t* p) {
    const char16_t* e = p;
    while (*e != 0)
        ++e;
    return static_cast<int32_t>(e - p);
}

UnicodeString TrueFalse(bool b) {
    return b ? u"True" : u"False";
}

// One byte per character: the bytes of text in the code page, each widened.
UnicodeString BytesAsUnits(uint32_t code_page, const UnicodeString& text) {
    // The size is the byte count in the code page, not the character count: a character that takes
    // two bytes becomes two units, which lines the word up with a buffer that is read byte by
    // byte.
    const std::string bytes = UnicodeToCodePage(code_page, text);
    UnicodeString units(bytes.size(), u'\0');
    // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended: 0xE9 becomes
    // the unit 0x00E9, not 0xFFE9.
    for (size_t i = 0; i < bytes.size(); ++i)
        units[i] = static_cast<unsigned char>(bytes[i]);
    return units;
}

// A search word as the reader gives texts: precomposed, and with the words
// of a script written without spaces parted as in the text, so that a run
// typed whole finds those words in a row.
UnicodeString AsTextsAreRead(const UnicodeString& typed) {
    // Composing comes first, so the test for the script and the parting both work on the
    // precomposed text. If the parting reports failure, its output is ignored and the composed
    // text is used.
    UnicodeString composed = PrecomposedText(typed);
    UnicodeString separated;
    if (HoldsDictionaryScript(composed) && SeparatedDictionaryWords(composed, separated, nullptr))
        return separated;
    return composed;
}

// Up to 50 characters of a buffer from p, for the run log.
UnicodeString FirstCharacters(const void* p, bool wide, int32_t available, bool visible) {
    UnicodeString s;
    // available is the number of characters left in the buffer; taking the smaller of it and 50
    // keeps the read inside the text, and 0 or less gives an empty string.
    for (int32_t i = 0; i < std::min(available, 50); ++i) {
        char16_t c = wide ? static_cast<const char16_t*>(p)[i]
                          : char16_t(static_cast<unsigned char>(static_cast<const char*>(p)[i]));
        // Codes 24 and 25 are shown as ">" and "<", the other control characters as spaces, so a
        // hit's context with a line break in it still takes one line of the log.
        if (visible && c < 32)
            c = c == 24 ? u'>' : c == 25 ? u'<' : u' ';
        s += c;
    }
    return s;
}

} // namespace

// ===========================================================================
// TSearchAndDoEngine

TSearchAndDoEngine::TSearchAndDoEngine(uint32_t AnLCID) : Codepage(LCIDToCodePage(AnLCID)), fLCID(AnLCID) {}

TSearchAndDoEngine::~TSearchAndDoEngine() = default;

// The code page follows the language, so the two change together. The caches need no clearing,
// since their entries record the language or code page they were made for. Classes already made
// are not redone: they follow the new page from the next buffer on.
void TSearchAndDoEngine::SetLCID(uint32_t lcid) {
    if (lcid == fLCID)
        return;
    fLCID = lcid;
    Codepage = LCIDToCodePage(lcid);
}

// Gives each character a class and leaves two zero entries after them, which SetABufferClassed
// also demands of classes made elsewhere. Five characters give seven entries, with entries 5 and 6
// zero; a count of 0 or less gives the two zeros alone.
void TSearchAndDoEngine::Classify(const void* text, int32_t count, std::vector<uint16_t>& classes) const {
    // The vector keeps its capacity, so a run of similar chunks allocates once.
    // Every entry but the two spare ones is written below.
    classes.resize(static_cast<size_t>(std::max(count, 0)) + 2);
    classes[classes.size() - 2] = classes[classes.size() - 1] = 0;
    if (count < 1)
        return;
    if (IsWide())
        ClassifyUTF16(static_cast<const char16_t*>(text), static_cast<size_t>(count), classes.data());
    else if (!ClassifyCodePage(Codepage, static_cast<const char*>(text), static_cast<size_t>(count),
                               classes.data()))
        std::fill(classes.begin(), classes.end(), uint16_t(0)); // a code page that cannot be read
}

void TSearchAndDoEngine::SetABuffer(const void* AStartOfText) {
    SetABufferClassed(AStartOfText, nullptr, 0);
}

// Replaces the buffer and all that was derived from the old one. The text must end in a zero,
// since its length is measured here. Classes handed in are used in place, not copied, so they must
// stay alive as long as the buffer is in use; they are taken when count equals the measured length
// and the two entries after it are zero, and otherwise the engine classifies the text itself.
void TSearchAndDoEngine::SetABufferClassed(const void* AStartOfText, const uint16_t* classes, int32_t count) {
    fStartOfText = AStartOfText;
    fBufferDetailsStart = fBufferDetailsEnd = nullptr;
    // An empty BufferDetails together with a set start pointer is how OwnClasses knows that the
    // classes in use are borrowed.
    BufferDetails.clear();
    fBuffer_Characters = 0;
    fClassedCharacters = 0;
    fClassesTaken = false;
    // The fields are reset before this test, so a null text leaves an engine without a buffer, a
    // state that the searching and counting methods check for.
    if (AStartOfText == nullptr)
        return;
    fBuffer_Characters = IsWide() ? WideLength(static_cast<const char16_t*>(AStartOfText))
                                  : static_cast<int32_t>(std::strlen(static_cast<const char*>(AStartOfText)));
    fClassedCharacters = fBuffer_Characters;
    // The length is compared first, so entries count and count + 1 are read only from an array
    // that is said to match this very text.
    fClassesTaken =
        classes != nullptr && count == fBuffer_Characters && classes[count] == 0 && classes[count + 1] == 0;
    if (fClassesTaken) {
        fBufferDetailsStart = classes;
    } else {
        Classify(AStartOfText, fBuffer_Characters, BufferDetails);
        fBufferDetailsStart = BufferDetails.data();
    }
    // The end lies one past the first spare entry: for 5 characters it is start + 6, so the zero
    // at index 5 is within the range and the one at index 6 beyond it.
    fBufferDetailsEnd = fBufferDetailsStart + fBuffer_Characters + 1;
}

// Makes a private copy of borrowed classes before something writes to them, since the lender's
// array is const. The two spare entries are copied too, and start and end are moved to the copy.
// Classes the engine already owns, or an engine with no buffer, are left alone.
void TSearchAndDoEngine::OwnClasses() {
    if (!BufferDetails.empty() || fBufferDetailsStart == nullptr)
        return;
    BufferDetails.assign(fBufferDetailsStart, fBufferDetailsStart + fClassedCharacters + 2);
    fBufferDetailsStart = BufferDetails.data();
    fBufferDetailsEnd = fBufferDetailsStart + fClassedCharacters + 1;
}

// The format is stored first, so that it is in place while the buffer is measured and classified.
void TSearchAndDoEngine::SetABuffer(const void* AStartOfText, TKNFileFormat aFormat) {
    BufferFormat = aFormat;
    SetABuffer(AStartOfText);
}

// Readies the engine for one chunk of a file. The chunk's start, the file's size and the
// conversion flag serve PercentOfFile later, which turns a place in the buffer into a place in the
// file. The two unnamed class arrays are ignored; AFinishedClasses is used if ABuffer_Characters
// agrees with the measured length.
void TSearchAndDoEngine::PrepareForZudedevancing(const UnicodeString& AFilename, const void* AStartOfText,
                                                 const uint16_t*, const uint16_t*,
                                                 int32_t AComplete_file_Size, int32_t ABuffer_Characters,
                                                 uint32_t ABufferStartPosInFile, bool ABufferGotConverted,
                                                 bool ASkipPunctuation, TSearchFoundEvent ASearchFoundEvent,
                                                 TWordCountEvent AWordCountEvent,
                                                 const uint16_t* AFinishedClasses) {
    fFilename = AFilename;
    BufferGotConverted = ABufferGotConverted;
    fComplete_file_size = AComplete_file_Size;
    fSkipAnyTags = true;
    fSkipPunctuation = ASkipPunctuation;
    FileBytePos = ABufferStartPosInFile;
    fSearchFoundEvent = ASearchFoundEvent;
    fWordCountEvent = AWordCountEvent;
    SetABufferClassed(AStartOfText, AFinishedClasses, ABuffer_Characters);
    // RunSearch calls the found event without testing it, so an engine that has none stays unready
    // and SearchAndDo refuses to run. The count event may be absent.
    fReady = static_cast<bool>(fSearchFoundEvent);
}

// Leaves the file name, the buffer format and the punctuation setting as the last preparation left
// them, and classifies the buffer itself.
void TSearchAndDoEngine::PrepareFirst(const void* ABuffer, int32_t AComplete_file_Size,
                                      uint32_t ABufferStartPosInFile, TSearchFoundEvent ASearchFoundEvent,
                                      TWordCountEvent AWordCountEvent) {
    // The buffer is measured in its own bytes, whatever was read before.
    BufferGotConverted = false;
    SourceBytes = nullptr;
    FileBytePos = ABufferStartPosInFile;
    fSearchFoundEvent = ASearchFoundEvent;
    fWordCountEvent = AWordCountEvent;
    SetABuffer(ABuffer);
    fComplete_file_size = AComplete_file_Size;
    fReady = static_cast<bool>(fSearchFoundEvent);
}

// The counts are read when a search or a count starts: a value above 0 at index 1, 3, 5 or 7
// switches on one of the four marks passed to the scan. They must be set before that call to have
// an effect on it.
void TSearchAndDoEngine::SetArrayOfTagsFound(const TTagsFoundArray& anArrayOfTagsFound) {
    Arr_OfTextMarkersFound = anArrayOfTagsFound;
}

// Works on the classes of the current buffer, so it belongs after the call that sets the buffer
// and before the search; setting another buffer discards its effect. Without a buffer it does
// nothing.
void TSearchAndDoEngine::HandleAllowables(const UnicodeString& wide_allowables, bool allow_middles_at_right,
                                          bool allow_middles_at_left) {
    MyYieldProcess();
    if (fStartOfText == nullptr || fBufferDetailsStart == nullptr)
        return;
    // HandleMiddleChars gets a writable array, so borrowed classes have to be copied first.
    OwnClasses();
    // The count is passed in 16 bits. The limit keeps a longer string from wrapping round: 65,536
    // characters would otherwise count as 0.
    const auto n = static_cast<uint16_t>(std::min<size_t>(wide_allowables.size(), 0xFFFF));
    if (IsWide())
        HandleMiddleChars(static_cast<const char16_t*>(fStartOfText), BufferDetails.data(), wide_allowables,
                          n, fBuffer_Characters, allow_middles_at_right, allow_middles_at_left);
    else
        HandleMiddleChars(static_cast<const char*>(fStartOfText), BufferDetails.data(), wide_allowables, n,
                          fBuffer_Characters, allow_middles_at_right, allow_middles_at_left);
}

// Neither setting a buffer nor starting a search resets these counts; a run carries on from the
// last one's until this is called.
void TSearchAndDoEngine::ClearChunkTextStats() {
    ThisFileChunk_Stats = TSearchStatsRec{};
}

// RunSearch looks at this flag after each hit's event, and clears it when it starts, so a cancel
// works on the search in progress and not on the next one.
void TSearchAndDoEngine::Cancel() {
    fCancelled = true;
    MyYieldProcess();
}

// Gives the three case forms in the buffer's own units: the strings passed in for wide text,
// cached converted copies for one-byte text. The result holds pointers to those strings, so it is
// good only as long as the caller's strings or the cache entry last. One length serves all three
// forms, as they are read at the same index.
TSearchAndDoEngine::Copies TSearchAndDoEngine::CopiesForBuffer(const void* owner, const UnicodeString& upper,
                                                               const UnicodeString& lower,
                                                               const UnicodeString& title) {
    if (IsWide())
        return {&upper, &lower, &title, static_cast<uint16_t>(std::min<size_t>(lower.size(), 0xFFFF))};
    ConvertedCopies* entry = nullptr;
    // The owner is just an address, whose word may have changed since the entry was made, so the
    // three texts and the code page are compared as well.
    for (ConvertedCopies& c : converted_)
        if (c.owner == owner && c.code_page == Codepage && c.source[0] == upper && c.source[1] == lower &&
            c.source[2] == title) {
            entry = &c;
            break;
        }
    if (entry == nullptr) {
        // The cache is emptied as a whole, which ends any copies handed out before; a caller is
        // done with one word's copies before it asks for another's.
        if (converted_.size() >= kMaxConvertedWords)
            converted_.clear();
        ConvertedCopies c{owner, Codepage, {upper, lower, title}, {}};
        for (int k = 0; k < 3; ++k)
            c.converted[k] = BytesAsUnits(Codepage, c.source[k]);
        // A case form the page lacks would match its "?": the lower case's
        // byte stands in for it.
        for (const int k : {0, 2})
            if (c.converted[k].size() == c.converted[1].size())
                for (size_t i = 0; i < c.converted[k].size(); ++i)
                    if (c.converted[k][i] == u'?' && c.converted[1][i] != u'?')
                        c.converted[k][i] = c.converted[1][i];
        // A multi-byte page may give the case forms different byte lengths;
        // the search reads them at the same index, so they then all take the
        // lower-case bytes.
        if (c.converted[0].size() != c.converted[1].size() || c.converted[2].size() != c.converted[1].size())
            c.converted[0] = c.converted[2] = c.converted[1];
        converted_.push_back(std::move(c));
        entry = &converted_.back();
    }
    return {&entry->converted[0], &entry->converted[1], &entry->converted[2],
            static_cast<uint16_t>(std::min<size_t>(entry->converted[1].size(), 0xFFFF))};
}

// Finds or makes the case forms of a typed word. Language and case setting are part of the key,
// since the same text gives other forms under another of either. Entries are held by pointer, so
// the reference returned survives growth of the list and ends when the full cache is cleared.
const TCaseForms& TSearchAndDoEngine::FormsOf(const UnicodeString& typed, bool case_sensitive) {
    for (const auto& made : forms_)
        if (made->lcid == fLCID && made->case_sensitive == case_sensitive && made->typed == typed)
            return made->forms;
    if (forms_.size() >= kMaxConvertedWords)
        forms_.clear();
    // The word goes through the same composing and parting as the texts before its case forms are
    // made, so all three forms carry the separated words. For a case-sensitive word the three are
    // equal, which makes a match with any of them an exact one.
    const UnicodeString sought = AsTextsAreRead(typed);
    forms_.push_back(std::make_unique<CaseFormsOf>(CaseFormsOf{
        typed, fLCID, case_sensitive,
        case_sensitive ? TCaseForms{sought, sought, sought} : CaseFormsForMatching(fLCID, sought)}));
    return forms_.back()->forms;
}

// The jump is a byte offset, rounded down here to a whole character: 7 in two-byte text gives
// character 3, at byte 6. A jump of 0 or less means the start of the text. The buffer's length is
// not looked at here; the callers work out what remains and stop when it is less than one.
const void* TSearchAndDoEngine::StartPosition() const {
    const int32_t jump = Global_LowestJumpTo > 0 ? Global_LowestJumpTo / CharSize() : 0;
    return static_cast<const char*>(fStartOfText) + int64_t(jump) * CharSize();
}

// Places a hit in the whole file. For a widened buffer with no active byte map, a hit at buffer
// byte 400 in a chunk that starts at file byte 800 gives 400 / 2 + 800 = 1,000; in a file of 2,000
// bytes that is 50 percent.
float TSearchAndDoEngine::PercentOfFile(int64_t hit_byte_offset) {
    // A file size of 0 or less (not known) is taken as the buffer's own bytes.
    // A buffer widened from a one-byte text holds two bytes for each byte of
    // the text; the chunk's start is counted in the file's own bytes.
    const int32_t buffer_bytes_per_file_byte = BufferGotConverted ? 2 : 1;
    const int64_t size = fComplete_file_size > 0
                             ? fComplete_file_size
                             : int64_t(fBuffer_Characters) * CharSize() / buffer_bytes_per_file_byte;
    // A buffer decoded from UTF-8 holds its characters in fewer or more
    // bytes than the file: the owner's map tells where the hit's began.
    const int64_t bytes_in_chunk =
        SourceBytes != nullptr && SourceBytes->Active()
            ? SourceBytes->ByteOf(static_cast<int32_t>(hit_byte_offset / CharSize()))
            : hit_byte_offset / buffer_bytes_per_file_byte;
    const int64_t file_bytes_before_hit = bytes_in_chunk + FileBytePos;
    // An empty buffer with no known file size leaves size at 0, which gives 0 percent instead of a
    // division by zero.
    double percent = size > 0 ? double(file_bytes_before_hit) * 100.0 / double(size) : 0.0;
    if (percent > 100.0) {
        if (global_keeping_log)
            AddToLogFile(Format(u"percent of file %.1f above 100 in %s: taken as 100", {percent, fFilename}));
        percent = 100.0;
    }
    return static_cast<float>(percent);
}

// The number goes into the found record of each hit, and stays in force for later calls that pass
// no number.
bool TSearchAndDoEngine::SearchAndDo(TSearch_word_format_rec* item, int32_t item_num) {
    current_search_number = item_num;
    return SearchAndDo(item);
}

// True means that the search was run, not that something was found; hits are told through the
// found event. False means that the engine was not ready or had no text, or that the item was null
// or empty.
bool TSearchAndDoEngine::SearchAndDo(TSearch_word_format_rec* item) {
    // Reset before the checks, so that a refused search does not leave the last one's answer
    // standing.
    fSearchedWholeBuffer = false;
    if (!fReady || fStartOfText == nullptr || item == nullptr || item->search_text.empty()) {
        if (global_keeping_log)
            AddToLogFile(Format(u"item = nil: %s and buffer = nil: %s ",
                                {TrueFalse(item == nullptr), TrueFalse(fStartOfText == nullptr)}));
        return false;
    }
    try {
        RunSearch(*item);
    } catch (...) {
        // Whatever was thrown, also by an event handler called from RunSearch, is replaced by one
        // exception that names the file and the word.
        throw Exception(u"problem searching " + fFilename + u" for \"" + item->typed_in_text + u"\"");
    }
    return true;
}

// Scans for the next hit, reports it, and goes on until the text ends, enough hits are accepted or
// a stop is asked for. The item's own copies are overwritten when it is case-sensitive, so the
// caller's record may change.
void TSearchAndDoEngine::RunSearch(TSearch_word_format_rec& item) {
    // Both stop flags start out clear, so only a request made during this run, such as one from
    // the found event, ends it.
    fCancelled = false;
    fChega = false;
    // A wanted number below 1 means no limit.
    const int32_t wanted = item.n_to_find < 1 ? std::numeric_limits<int32_t>::max() : item.n_to_find;
    const bool case_sensitive = item.flags.Contains(myCaseIsSensitive);
    if (case_sensitive)
        item.copies[upper_copy] = item.copies[lower_copy] = item.copies[title_copy] =
            item.copies[unchanged_copy];
    // Compared as the word list counts words: as every text is read, and in
    // the list's upper case under the engine's language, with every
    // character that upper-cases alike.
    const TCaseForms& forms = FormsOf(item.copies[unchanged_copy], case_sensitive);
    const Copies copies = CopiesForBuffer(&item, forms.upper, forms.lower, forms.other);
    const bool left = item.flags.Contains(myLeftBounded), right = item.flags.Contains(myRightBounded);
    const bool marks[4] = {Arr_OfTextMarkersFound[1] > 0, Arr_OfTextMarkersFound[3] > 0,
                           Arr_OfTextMarkersFound[5] > 0, Arr_OfTextMarkersFound[7] > 0};
    const int32_t size = CharSize();
    const char* base = static_cast<const char*>(fStartOfText);

    const char* start = static_cast<const char*>(StartPosition());
    // The start just taken already includes the current jump. From here on, a set flag means that
    // a new jump was asked for while the search ran.
    fLowestJumpToChanged = false;
    if (global_keeping_log && !IsAdditionalEngine)
        LogSeeking(copies, start);

    // BufferLength may be set by an owner; the class array bounds the search.
    const int32_t length = static_cast<int32_t>(std::min<int64_t>(fBuffer_Characters, fClassedCharacters));
    int32_t accepted = 0;
    fSearchedWholeBuffer = false;
    while (start != nullptr) {
        MyYieldProcess();
        const auto done = static_cast<int32_t>((start - base) / size);
        // The last character is not tried as the start of a hit, hence the extra 1. In a text of
        // 10 characters, 9 places remain at position 0 and none at position 9, where the buffer
        // counts as searched through. A jump past the end gives a negative number and ends here as
        // well.
        const int32_t remaining = length - done - 1;
        if (remaining < 1) {
            fSearchedWholeBuffer = true;
            break;
        }
        uint16_t hit_chars = 0, exact = 0;
        // The class pointer moves by as many characters as start; if the two fell out of step, the
        // text would be judged by the classes of other characters.
        const uint16_t* classes_at = fBufferDetailsStart + done;
        const char* hit =
            IsWide()
                ? reinterpret_cast<const char*>(NewFindWantedInBuffer(
                      reinterpret_cast<const char16_t*>(start), remaining, classes_at, fBufferDetailsStart,
                      fBufferDetailsEnd, *copies.upper, *copies.lower, *copies.title, copies.length,
                      case_sensitive, left, right, fSkipPunctuation, hit_chars, exact, ThisFileChunk_Stats,
                      Global_in_heading, marks[0], marks[1], marks[2], marks[3], UnitEndTarget()))
                : NewFindWantedInBuffer(start, remaining, classes_at, fBufferDetailsStart, fBufferDetailsEnd,
                                        *copies.upper, *copies.lower, *copies.title, copies.length,
                                        case_sensitive, left, right, fSkipPunctuation, hit_chars, exact,
                                        ThisFileChunk_Stats, Global_in_heading, marks[0], marks[1], marks[2],
                                        marks[3], UnitEndTarget());
        // The whole-buffer flag is set when the scan finds nothing more or too little text is
        // left. Leaving the loop because of the wanted number or a stop request keeps it false, as
        // the rest was not scanned.
        if (hit == nullptr) {
            fSearchedWholeBuffer = true;
            break;
        }

        TSearchFound_Rec found;
        found.start_of_text = fStartOfText;
        found.where_hit_started = hit;
        const auto index = static_cast<int32_t>((hit - base) / size);
        // The hit's "%" is where the word holding the letters found begins;
        // the line is cut, and the source text marked, about those letters.
        const int32_t begins = left ? index : WordStartAt(fBufferDetailsStart, index);
        // For an unbounded word found at index 14, inside a text word that begins at index 10, the
        // percentage is worked out from 10 while both position fields hold 14. A left-bounded hit
        // needs no such step back.
        found.percent_of_file = PercentOfFile(int64_t{begins} * size);
        found.hit_pos_in_wchar_kinds = index;
        found.FileBytePos = static_cast<int32_t>(FileBytePos);
        found.exact_hit_len = exact;
        found.hit_characters = hit_chars;
        found.search_number = current_search_number;
        found.hit_pos_in_characters = index;
        // A copy, so the record keeps the counts as they stood at this hit while later scans
        // change the running ones.
        found.count_stats = ThisFileChunk_Stats;
        // Outside a heading, entry 3 of both arrays is marked as absent with -1. This touches the
        // record's copy, not the running counts.
        if (!Global_in_heading)
            found.count_stats.number[3] = found.count_stats.position[3] = -1;

        // fHits_found counts every hit, also those turned down, and is not reset here; accepted
        // starts at 0 in each run.
        ++fHits_found;
        ++accepted;
        if (global_keeping_log && !IsAdditionalEngine)
            LogHit(found, done, remaining);
        // A hit that the event refuses is taken off again, so it does not use up the wanted
        // number: with 3 wanted and one refusal, the search goes on to a fourth hit.
        if (!fSearchFoundEvent(this, found))
            --accepted;

        // The event may have asked for a jump, which then decides where the scan resumes.
        // Otherwise it resumes one character after the hit's start, not after its end: a hit at 10
        // leads to a scan from 11 whatever its length, so a hit that overlaps this one can still
        // be found.
        if (fLowestJumpToChanged) {
            start = static_cast<const char*>(StartPosition());
            fLowestJumpToChanged = false;
        } else {
            start = hit + size;
        }
        if (accepted >= wanted || fChega || fCancelled)
            break;
    }
    // Reached on every way out of the loop, also when nothing was found, so the owner gets the
    // counts once per run. An exception skips it.
    if (fWordCountEvent)
        fWordCountEvent(this, ThisFileChunk_Stats);
}

// Covers the stretch that a search to the end would, with the same start, length and marks, and
// reports through the same count event, but looks for no word. It needs a ready engine, and so a
// found event, although it does not call that event.
void TSearchAndDoEngine::CountWithoutSearching() {
    if (!fReady || fStartOfText == nullptr || fBufferDetailsStart == nullptr)
        return;
    const auto done = static_cast<int32_t>(
        (static_cast<const char*>(StartPosition()) - static_cast<const char*>(fStartOfText)) / CharSize());
    const int32_t length = static_cast<int32_t>(std::min<int64_t>(fBuffer_Characters, fClassedCharacters));
    // A search passes the positions that may start a hit: all but the last.
    const int32_t remaining = length - done - 1;
    if (remaining > 0)
        CountTextUnitsInBuffer(remaining, fBufferDetailsStart + done, fBufferDetailsEnd, ThisFileChunk_Stats,
                               Global_in_heading, Arr_OfTextMarkersFound[1] > 0,
                               Arr_OfTextMarkersFound[3] > 0, Arr_OfTextMarkersFound[5] > 0,
                               Arr_OfTextMarkersFound[7] > 0, UnitEndTarget());
    // Set even when too little text was left to count, matching what RunSearch does in that case.
    fSearchedWholeBuffer = true;
    if (fWordCountEvent)
        fWordCountEvent(this, ThisFileChunk_Stats);
}

// A jump may put start beyond the text; the number of characters left is then taken as 0 and the
// excerpt is empty. For a one-byte buffer the forms logged are the converted ones that the scan
// compares.
void TSearchAndDoEngine::LogSeeking(const Copies& copies, const void* start) const {
    const int32_t done = static_cast<int32_t>(
        (static_cast<const char*>(start) - static_cast<const char*>(fStartOfText)) / CharSize());
    const UnicodeString crlf = CRLF;
    AddToLogFile(u"seeking " + crlf + u"\"" + *copies.upper + u"\"" + crlf + u"\"" + *copies.lower + u"\"" +
                 crlf + u"\"" + *copies.title + u"\"" + crlf + u"and file begins \"" +
                 FirstCharacters(start, IsWide(), std::max(fBuffer_Characters - done, 0), false) + u"...\"");
}

// The byte logged is the chunk's start plus the hit's offset in the buffer's bytes: a chunk at
// 4,096 and a hit at character 10 of two-byte text give 4,116, written in hexadecimal as 1014.
void TSearchAndDoEngine::LogHit(const TSearchFound_Rec& found, int32_t done, int32_t remaining) const {
    const int64_t byte_in_file = int64_t(FileBytePos) + int64_t(found.hit_pos_in_characters) * CharSize();
    const UnicodeString context = FirstCharacters(found.where_hit_started, IsWide(),
                                                  fBuffer_Characters - found.hit_pos_in_characters, true);
    AddToLogFile(u"(" + IntToStr(fHits_found) + u") \"" + context + u"\" at chunk " +
                 IntToHex(FileBytePos, 6) + u"+" + IntToHex(found.hit_pos_in_characters, 1) + u"= byte " +
                 IntToHex(byte_in_file, 1) + u"\tdone: " + IntToHex(done, 1) + u"\tto go: " +
                 IntToHex(remaining, 1) + u"\t" + FloatToStr(found.percent_of_file) + u"%" + u" words = " +
                 IntToStr(found.count_stats.number[0]));
}

// RunSearch tests this flag before it logs the word sought and each hit, so the searches of an
// additional engine leave those entries out of the run log.
TAdditionalSearchAndDoEngine::TAdditionalSearchAndDoEngine(uint32_t AnLCID) : TSearchAndDoEngine(AnLCID) {
    IsAdditionalEngine = true;
}

// ---------------------------------------------------------------------------
// TWLSearchAndDo

void TWLSearchAndDo::SetSearchWord(const UnicodeString& aSearchWord, TMySearchFlags AFlags) {
    // The forms are made under the language in force now; a later change of language does not
    // remake them, so the word has to be set again after it.
    flags = AFlags;
    if (flags.Contains(myCaseIsSensitive)) {
        search_text = lo_copy = title_copy = AsTextsAreRead(aSearchWord);
        return;
    }
    TCaseForms forms = CaseFormsForMatching(fLCID, AsTextsAreRead(aSearchWord));
    search_text = std::move(forms.upper);
    lo_copy = std::move(forms.lower);
    title_copy = std::move(forms.other);
}

// Tells whether the word set by SetSearchWord occurs in the current buffer, without firing events.
// It counts into a local record, so the chunk's statistics stay as they were, and classifies the
// text afresh into its own array, so changes made by HandleAllowables play no part. The four marks
// are passed as off.
bool TWLSearchAndDo::QuickSearchFoundIgnoringTags() {
    size_t length = search_text.size();
    // A closing character of code 29 is not part of what is sought: a word of 4 units that ends in
    // it is looked for by its first 3, and one that consists of it alone gives false.
    if (length > 0 && search_text.back() == char16_t(29))
        --length;
    if (fStartOfText == nullptr || length == 0 || size_t(fBuffer_Characters) < length)
        return false;
    // All three forms are cut to the same length, since the scan reads them at the same index.
    const UnicodeString upper = search_text.substr(0, length), lower = lo_copy.substr(0, length),
                        title = title_copy.substr(0, length);
    const Copies copies = CopiesForBuffer(this, upper, lower, title);
    Classify(fStartOfText, fBuffer_Characters, fBufferPWChar);
    TSearchStatsRec counts{};
    uint16_t hit_chars = 0, exact = 0;
    const bool case_sensitive = flags.Contains(myCaseIsSensitive);
    const bool left = flags.Contains(myLeftBounded), right = flags.Contains(myRightBounded);
    const uint16_t* classes = fBufferPWChar.data();
    const uint16_t* classes_end = classes + fBuffer_Characters + 1;
    const void* hit =
        IsWide()
            ? static_cast<const void*>(NewFindWantedInBuffer(
                  static_cast<const char16_t*>(fStartOfText), fBuffer_Characters, classes, classes,
                  classes_end, *copies.upper, *copies.lower, *copies.title, copies.length, case_sensitive,
                  left, right, fSkipPunctuation, hit_chars, exact, counts, Global_in_heading, false, false,
                  false, false))
            : NewFindWantedInBuffer(static_cast<const char*>(fStartOfText), fBuffer_Characters, classes,
                                    classes, classes_end, *copies.upper, *copies.lower, *copies.title,
                                    copies.length, case_sensitive, left, right, fSkipPunctuation, hit_chars,
                                    exact, counts, Global_in_heading, false, false, false, false);
    // The classes served this one scan. Clearing the vector keeps its memory for the next call.
    fBufferPWChar.clear();
    return hit != nullptr;
}

// ===========================================================================
// Search-word lists

TSWList::~TSWList() {
    // Cleared here and not left to the base class, because during a base destructor a derived
    // Notify is no longer reached and the holders would not be freed.
    Clear();
}

// The list owns its holders: deleting an item frees its record, so pointers to that record end
// with it. Other notifications free nothing.
void TSWList::Notify(void* item, TListNotification action) {
    if (action == lnDeleted)
        delete static_cast<TSWHolder*>(item);
}

// The other constructor delegates to this one, so the plain list exists from the start, and Clear
// and ComputePlainSearchWords use it without a test.
TBaseSearchItems::TBaseSearchItems()
    : fPlainSWS(std::make_unique<TSimpleSearchlist>(DefaultSimpleSearchSettings())) {}

TBaseSearchItems::TBaseSearchItems(const TIgnore_tag& Aignore_tags, uint32_t AnLCID,
                                   bool aSplit_SWs_at_slashes)
    : TBaseSearchItems() {
    ignore_tags = Aignore_tags;
    fLCID = AnLCID;
    fSplitting_at_slashes = aSplit_SWs_at_slashes;
}

TBaseSearchItems::~TBaseSearchItems() = default;

// Maps each typed text to its place in the list. try_emplace keeps the first entry, so of
// duplicates the lowest index wins: a word at 2 and at 5 is found at 2.
void TBaseSearchItems::RebuildIndex() {
    index_.clear();
    for (int32_t i = 0; i < Count(); ++i) {
        if (i % 256 == 255)
            MyYieldProcess();
        index_.try_emplace(Rec(i).typed_in_text, i);
    }
    index_dirty_ = false;
}

// Several changes in a row cost one rebuild, made here at the next lookup. The match is on the
// exact typed text, and -1 means that there is none.
int32_t TBaseSearchItems::TypeInIndexOf(const UnicodeString& s) {
    MyYieldProcess();
    if (index_dirty_)
        RebuildIndex();
    const auto found = index_.find(s);
    if (found == index_.end())
        return -1;
    return found->second;
}

// The index holds one place per text, so just the first item with this typed text is considered;
// if its language differs, the answer is -1.
int32_t TBaseSearchItems::IndexOf(const TSearch_word_format_rec& rec) {
    const int32_t i = TypeInIndexOf(rec.typed_in_text);
    return i >= 0 && Rec(i).Langnum == rec.Langnum ? i : -1;
}

// Appends without looking for a duplicate. Nothing else moves, so an index that is up to date can
// simply be extended, and an earlier item with the same text keeps its entry; one that is out of
// date is left for the rebuild.
int32_t TBaseSearchItems::AddOneSW(const TSearch_word_format_rec& anItem) {
    const int32_t i = fSearchVoxtal.Add(new TSWHolder(anItem));
    if (!index_dirty_)
        index_.try_emplace(anItem.typed_in_text, i);
    return i;
}

int32_t TBaseSearchItems::EnsureContains(const TSearch_word_format_rec& arec) {
    const int32_t i = IndexOf(arec);
    return i >= 0 ? i : AddOneSW(arec);
}

// Duplicates are added again, not merged. The source must be another list: its Count is read on
// each pass and would grow with every item added.
void TBaseSearchItems::AddSWs(const TBaseSearchItems& from) {
    for (int32_t i = 0; i < from.Count(); ++i)
        AddOneSW(from.Rec(i));
}

// Turns typed text into list items and gives their indices, adding what the list lacks. The parts
// are taken from last to first: parts a, b and c put into an empty list get the places 2, 1 and 0.
// A part that parses to nothing is dropped, and a part repeated in the text gives its index twice.
void TBaseSearchItems::fAddedSearchWordsIndices(const UnicodeString& s, std::vector<int32_t>& indices) {
    UnicodeString text = StrippedDoubleSpaces(s);
    const std::unique_ptr<TStringList> parts = SplitSWList(text, fSplitting_at_slashes);
    indices.clear();
    for (int k = parts->Count() - 1; k >= 0; --k) {
        UnicodeString alternative = parts->Strings(k);
        TSearch_word_format_rec rec;
        if (fFormatPreChecked)
            UnParsed_SearchWord(alternative, rec);
        else
            Parsed_SearchWord(ignore_tags, alternative, rec);
        if (global_keeping_log)
            AddToLogFile(Format(u"\"%s\" = \"%s\"", {parts->Strings(k), rec.search_text}));
        if (rec.search_text.empty())
            continue;
        // The lookup uses the typed text as the parser left it in the record, and does not compare
        // languages as IndexOf does.
        int32_t i = TypeInIndexOf(rec.typed_in_text);
        if (i < 0)
            i = AddOneSW(rec);
        indices.push_back(i);
    }
}

std::vector<int32_t> TBaseSearchItems::AddedSearchWords(const UnicodeString& s) {
    std::vector<int32_t> indices;
    fAddedSearchWordsIndices(s, indices);
    return indices;
}

// The overloads with a second argument differ by its type alone: int16_t sets the language,
// int32_t the number to find, bool the lemma mark. A plain integer literal picks the int32_t one.
// The value also goes to items that were in the list before, and the index stays good because its
// key is the typed text.
std::vector<int32_t> TBaseSearchItems::AddedSearchWords(const UnicodeString& s, int16_t Language) {
    std::vector<int32_t> indices = AddedSearchWords(s);
    for (int32_t i : indices)
        Rec(i).Langnum = Language;
    return indices;
}

std::vector<int32_t> TBaseSearchItems::AddedSearchWords(const UnicodeString& s, int32_t max_to_get) {
    std::vector<int32_t> indices = AddedSearchWords(s);
    for (int32_t i : indices)
        Rec(i).n_to_find = max_to_get;
    return indices;
}

std::vector<int32_t> TBaseSearchItems::AddedSearchWords(const UnicodeString& s, bool auto_lemma) {
    std::vector<int32_t> indices = AddedSearchWords(s);
    for (int32_t i : indices)
        Rec(i).auto_lemma_added = auto_lemma;
    return indices;
}

// Adds the words, then moves them to the front in the order of their indices. Two new words added
// after three others stand at 3 and 4; they move to 0 and 1, and the three old ones end at 2, 3
// and 4.
std::vector<int32_t> TBaseSearchItems::InsertSearchWordsAtTop(const UnicodeString& s, bool use_any_lemmas) {
    const std::vector<int32_t> indices = AddedSearchWords(s, use_any_lemmas);
    const auto n = static_cast<int32_t>(indices.size());
    // Words are followed by their holders, since each move shifts the
    // indices of the words between its two places.
    std::vector<void*> words;
    for (int32_t i : indices)
        words.push_back(fSearchVoxtal.Items(i));
    for (int32_t k = 0; k < n; ++k) {
        // The place tested is the one from before any move. A word that already stood among the
        // first n is not moved by this loop itself.
        if (indices[k] > n - 1) {
            fSearchVoxtal.Move(fSearchVoxtal.IndexOf(words[k]), k);
            IndexChanged();
        }
    }
    // The places are read after the last move, since each move can shift words that were placed
    // before it.
    std::vector<int32_t> result(indices.size());
    for (int32_t k = 0; k < n; ++k)
        result[k] = fSearchVoxtal.IndexOf(words[k]);
    return result;
}

// ---------------------------------------------------------------------------
// Access by index

TSearch_word_format_rec& TBaseSearchItems::CheckedRec(int32_t i) const {
    // Relies on IndexError not returning, since Rec is reached right after it with the same index.
    if (!Valid(i))
        fSearchVoxtal.IndexError(i);
    return Rec(i);
}

// Returns a copy, and a default record for a bad index, so changes to the result do not reach the
// list.
TSearch_word_format_rec TBaseSearchItems::GetSWR(int32_t i) const {
    return Valid(i) ? Rec(i) : TSearch_word_format_rec{};
}

// The new record may have another typed text, so the index has to be rebuilt. A bad index is
// ignored.
void TBaseSearchItems::PutSWR(int32_t i, const TSearch_word_format_rec& rec) {
    if (!Valid(i))
        return;
    Rec(i) = rec;
    IndexChanged();
}

// The pointer lasts as long as the item. A new typed text should be written before the next
// lookup, because that lookup rebuilds the index and clears its mark.
TSearch_word_format_rec* TBaseSearchItems::GetPtr(int32_t i) {
    if (!Valid(i))
        return nullptr;
    // The caller may change the typed text through the pointer.
    IndexChanged();
    return &Rec(i);
}

// This getter and those that follow it answer a bad index with an empty, false or zero value, so a
// caller need not check the range first.
TMySearchFlags TBaseSearchItems::GetAFlag(int32_t i) const {
    return Valid(i) ? Rec(i).flags : TMySearchFlags{};
}
bool TBaseSearchItems::GetAutoLemmaAdded(int32_t i) const {
    return Valid(i) && Rec(i).auto_lemma_added;
}
int32_t TBaseSearchItems::GetHitsFound(int32_t i) const {
    return Valid(i) ? Rec(i).hits_found : 0;
}
int16_t TBaseSearchItems::GetLanguage(int32_t i) const {
    return Valid(i) ? Rec(i).Langnum : int16_t(0);
}
int32_t TBaseSearchItems::GetNToFind(int32_t i) const {
    return Valid(i) ? Rec(i).n_to_find : 0;
}
bool TBaseSearchItems::GetSearchFound(int32_t i) const {
    return Valid(i) && Rec(i).achou_suficiente;
}
int32_t TBaseSearchItems::GetSpacesInSW(int32_t i) const {
    return Valid(i) ? Rec(i).spaces_in_sw : 0;
}

// SetAFlag, SetSearchFound and IncrementHits ignore a bad index, whereas the other setters in this
// group go through CheckedRec and report it. None of them marks the index as changed, since they
// leave the typed text alone.
void TBaseSearchItems::SetAFlag(int32_t i, TMySearchFlags v) {
    if (Valid(i))
        Rec(i).flags = v;
}
void TBaseSearchItems::SetSearchFound(int32_t i, bool v) {
    if (Valid(i))
        Rec(i).achou_suficiente = v;
}
void TBaseSearchItems::SetAutoLemmaAdded(int32_t i, bool v) {
    CheckedRec(i).auto_lemma_added = v;
}
void TBaseSearchItems::SetHitsFound(int32_t i, int32_t v) {
    CheckedRec(i).hits_found = v;
}
void TBaseSearchItems::SetLanguage(int32_t i, int16_t v) {
    CheckedRec(i).Langnum = v;
}
void TBaseSearchItems::SetNToFind(int32_t i, int32_t v) {
    CheckedRec(i).n_to_find = v;
}
void TBaseSearchItems::IncrementHits(int32_t i) {
    if (Valid(i))
        ++Rec(i).hits_found;
}

// Deleting frees the record through Notify and moves the later items down by one, so indices kept
// from before no longer fit.
void TBaseSearchItems::ClearOne(int32_t i) {
    if (!Valid(i))
        return;
    fSearchVoxtal.Delete(i);
    IndexChanged();
}

// The items that stood before this one each move down a place. Index 0 is already at the top and
// is left alone, as is a bad index.
void TBaseSearchItems::MoveToTop(int32_t i) {
    if (i <= 0 || i >= Count())
        return;
    fSearchVoxtal.Move(i, 0);
    IndexChanged();
}

// The wide result points into the item's own string and holds until that text changes or the item
// goes. The other result points to one global buffer, which the next such call overwrites, so the
// caller must use or copy it first.
const void* TBaseSearchItems::TypedInWord(int32_t i, bool in_unicode) {
    if (!Valid(i))
        return nullptr;
    if (in_unicode)
        return Rec(i).typed_in_text.c_str();
    CopyAnsiStringToGlobalArrchar(UnicodeToAnsiBytes(Rec(i).typed_in_text));
    return Global_arrchar255;
}

// ---------------------------------------------------------------------------
// Whole list

void TBaseSearchItems::Clear() {
    fPlainSWS->Clear();
    fSearchVoxtal.Clear();
    // An empty index is the right one for an empty list, so it is marked as up to date and no
    // rebuild follows.
    index_.clear();
    index_dirty_ = false;
    fFrom_a_file = false;
}

void TBaseSearchItems::ClearHits() {
    for (int32_t i = 0; i < Count(); ++i)
        Rec(i).hits_found = 0;
}

// Works up to the shorter of the two: with 5 items and 3 numbers, the first three items are set
// and the other two keep their counts.
void TBaseSearchItems::SetHits(const std::vector<int32_t>& a) {
    const int32_t n = std::min<int32_t>(Count(), static_cast<int32_t>(a.size()));
    for (int32_t i = 0; i < n; ++i)
        Rec(i).hits_found = a[static_cast<size_t>(i)];
}

int32_t TBaseSearchItems::TotalHits() const {
    int64_t total = 0;
    for (int32_t i = 0; i < Count(); ++i)
        total += Rec(i).hits_found;
    return static_cast<int32_t>(total);
}

// The result has one record for each index asked for, in that order; a bad index gives a default
// record, so places still correspond.
TSearch_word_format_rec_Array TBaseSearchItems::CopyOfArrayOFSWItems(const std::vector<int32_t>& from) const {
    TSearch_word_format_rec_Array result(from.size());
    for (size_t k = 0; k < from.size(); ++k)
        result[k] = GetSWR(from[k]);
    return result;
}

UnicodeString TBaseSearchItems::AllTypedSearchWordsAsOne(bool abbreviated) const {
    UnicodeString result;
    // The short form shows at most 10 words and adds the closing word only when some were left
    // out: 10 items are shown without it, 11 with it.
    const int32_t shown = abbreviated ? std::min(Count(), 10) : Count();
    for (int32_t i = 0; i < shown; ++i)
        result = AddToListWithSeparatorIfNeeded(result, Rec(i).typed_in_text, u"/");
    if (shown < Count())
        result += u" " + GeneralRuntime1Const::KNEtc();
    return result;
}

std::unique_ptr<TStringList> TBaseSearchItems::TypedInWordsAsStringlist() const {
    auto list = std::make_unique<TStringList>();
    for (int32_t i = 0; i < Count(); ++i)
        list->Add(Rec(i).typed_in_text);
    return list;
}

// Splits as adding does, but parses nothing and leaves the list unchanged.
std::unique_ptr<TStringList> TBaseSearchItems::TypeInParts(const UnicodeString& s) const {
    UnicodeString text = StrippedDoubleSpaces(s);
    return SplitSWList(text, fSplitting_at_slashes);
}

// Joins the typed words with "/" and splits the result again, so the number follows the splitting
// rules and may differ from Count().
int32_t TBaseSearchItems::SearchesPlannedCount() const {
    return TypeInParts(AllTypedSearchWordsAsOne(false))->Count();
}

// Rebuilds the plain list from the typed words. This object keeps ownership of the result, and the
// next call or Clear empties it.
TSimpleSearchlist* TBaseSearchItems::ComputePlainSearchWords() {
    fPlainSWS->Clear();
    for (int32_t i = 0; i < Count(); ++i) {
        TSearchContextRec rec;
        // A copy, so the item's typed text is untouched by the call to FlagsFromSW; the word is
        // stored after that call.
        UnicodeString word = Rec(i).typed_in_text;
        rec.mainwd.flags = FlagsFromSW(word);
        rec.mainwd.wd = word;
        rec.n_wanted = 1;
        fPlainSWS->AddOne(rec);
    }
    return fPlainSWS.get();
}

// ---------------------------------------------------------------------------
// Saving and loading

bool TBaseSearchItems::SaveToStream(TStream& Stream) {
    // The layout is a 4-byte count and then one string per item: typed text, hits and language,
    // parted by tabs, such as cat, 12 and 3. ReadFromStream depends on this order. A failure gives
    // false, with whatever was written before it left in the stream.
    try {
        const int32_t n = Count();
        Stream.WriteBuffer(&n, sizeof n);
        for (int32_t i = 0; i < n; ++i)
            WriteAString(Stream, Rec(i).typed_in_text + u"\t" + IntToStr(Rec(i).hits_found) + u"\t" +
                                     IntToStr(Rec(i).Langnum));
        return true;
    } catch (...) {
        return false;
    }
}

namespace {

// A hits or language part that is not a whole number counts as absent.
int32_t StoredNumber(std::u16string_view text) {
    int32_t value = 0;
    return TryStrToInt(text, value) ? value : -1;
}

} // namespace

// Adds to the items already present without clearing them. When it fails part of the way through,
// the items read so far stay in the list.
bool TBaseSearchItems::ReadFromStream(TStream& Stream) {
    try {
        int32_t n = 0;
        Stream.ReadBuffer(&n, sizeof n);
        // Each entry takes at least its 4-byte count: a count the stream
        // cannot hold is refused before anything is read.
        if (n < 0 || int64_t(n) * 4 > Stream.Size() - Stream.Position())
            return false;
        for (int32_t k = 0; k < n; ++k) {
            const UnicodeString entry = ReadAString(Stream);
            const size_t tab1 = entry.find(u'\t');
            const size_t tab2 =
                tab1 == UnicodeString::npos ? UnicodeString::npos : entry.find(u'\t', tab1 + 1);
            // Here -1 means that no number was stored, while 0 is a real value and is applied. An
            // entry with fewer than two tabs gives its text alone and leaves the numbers of its
            // items as they are.
            int32_t hits = -1, language = -1;
            if (tab2 != UnicodeString::npos) {
                hits = StoredNumber(std::u16string_view(entry).substr(tab1 + 1, tab2 - tab1 - 1));
                language = StoredNumber(std::u16string_view(entry).substr(tab2 + 1));
            }
            std::vector<int32_t> indices;
            // The stored text is split and parsed like typed text, so one entry can give several
            // items, and each gets the entry's hits and language. With no tab, the whole entry is
            // the text.
            fAddedSearchWordsIndices(entry.substr(0, tab1), indices);
            for (int32_t i : indices) {
                if (hits >= 0)
                    Rec(i).hits_found = hits;
                if (language >= 0)
                    Rec(i).Langnum = static_cast<int16_t>(language);
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

// Writes the typed texts alone, without hits or languages. Unlike SaveToStream it catches nothing,
// so a failure reaches the caller as an exception.
bool TBaseSearchItems::SaveToFile(const UnicodeString& Filename) {
    TypedInWordsAsStringlist()->SaveToFile(Filename);
    return true;
}

bool TBaseSearchItems::LoadFromFile(const UnicodeString& Filename, int32_t n_wanted) {
    TStringList lines;
    // The file is read before the list is cleared, so an exception here leaves the present items
    // in place.
    lines.LoadFromFile(Filename);
    fSearchVoxtal.Clear();
    index_.clear();
    index_dirty_ = false;
    // Stays false when no line yields a word; the list is then empty, and the result and
    // fFrom_a_file both say so.
    bool any = false;
    for (int i = 0; i < lines.Count(); ++i)
        if (!lines[i].empty() && !AddedSearchWords(lines[i], n_wanted).empty())
            any = true;
    fFrom_a_file = any;
    return any;
}

// ---------------------------------------------------------------------------
// TSearchWordItems

TSearchWordItems::~TSearchWordItems() = default;

// Text that is already in the list as one item gives no indices at all, where the base class would
// give the existing one. Typing it again therefore neither adds an item nor changes its settings
// through the AddedSearchWords overloads.
void TSearchWordItems::fAddedSearchWordsIndices(const UnicodeString& s, std::vector<int32_t>& indices) {
    if (TypeInIndexOf(s) >= 0) {
        indices.clear();
        return;
    }
    TBaseSearchItems::fAddedSearchWordsIndices(s, indices);
    // The context-word list and its engine are made the first time item 0 has a file-based context
    // word, and are kept for later calls.
    if (indices.empty() || Count() == 0 || !Rec(0).has_file_based_context_word)
        return;
    HasAnyContextWords = true;
    if (!ftempCWItems)
        ftempCWItems = std::make_unique<TContextWordItems>(ignore_tags, fLCID, true);
    if (!ftempEngine)
        ftempEngine = std::make_unique<TSearchAndDoEngine>(fLCID);
}

// Besides answering, it records in HasAnyContextWords that such a word was seen; a negative answer
// does not take that back.
bool TSearchWordItems::GetHasContextWord(int32_t i) {
    if (!Valid(i))
        return false;
    const bool has = Rec(i).has_file_based_context_word;
    if (has)
        HasAnyContextWords = true;
    return has;
}

// ---------------------------------------------------------------------------
// TSearchFoundList

TSearchFoundList::~TSearchFoundList() {
    // Cleared while this class's Notify can still free the hits, as in TSWList.
    Clear();
}

void TSearchFoundList::Notify(void* item, TListNotification action) {
    if (action == lnDeleted)
        delete static_cast<TSearchFoundHolder*>(item);
}

namespace {

// The hit's distance in bytes from the start of its own text, so the order does not depend on
// where a buffer lies in memory. The pointer must be to a TSearchFoundHolder.
int64_t HitOffset(const void* holder) {
    const TSearchFound_Rec& d = static_cast<const TSearchFoundHolder*>(holder)->data;
    return static_cast<const char*>(d.where_hit_started) - static_cast<const char*>(d.start_of_text);
}

} // namespace

// Takes the offset once, so the comparisons that follow need not work it out again. Compare has no
// meaning before this call.
void TSearchFoundList::SetBase(void* P, int32_t) {
    base_int = HitOffset(P);
}

// The base is the left side of the comparison: with the base at 100, an item at 140 gives -1 and
// one at 60 gives 1. The offsets are compared, not subtracted, so a 64-bit difference is never
// squeezed into the 32-bit result.
int32_t TSearchFoundList::Compare(void* a) const {
    const int64_t offset = HitOffset(a);
    if (offset == base_int)
        return 0;
    return base_int < offset ? -1 : 1;
}

} // namespace kn

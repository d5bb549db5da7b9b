/*
 * Reads a text from disk or from a zip member, decodes each load to one-byte or UTF-16 characters,
 * gives each character a kind and passes the chunk on for counting. SetupTheBuffer measures the
 * text and gathers the settings; ReadAndProcess then calls ReadAChunk, which loads, decodes, cuts,
 * classifies and pre-processes. The stream's Last_chunk_ended_at is the cursor between loads:
 * decoding and cutting move it back so that dropped characters are read again. Text and kinds lie
 * in memory kept per thread and are replaced by the next chunk. A result of 2 makes ProcessOneText
 * convert the file and start again.
 */
#include "core/input/FileBufHandler.h"

#include "core/input/html_utils.h"
#include "core/input/zip_member.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/kvane_minimal_progress.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_runwide.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/bare_assemb.h"
#include "genpack1/bare_assemb3.h"
#include "genpack1/basic_string_functions.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_FileStreamU.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions.h"
#include "genpack1/my_string_functions_locale.h"
#include "genpack1/my_types_mini.h"
#include "genpack1/zip_utils.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/whole_transfer.h"
#include "platform/win/char_classes.h"
#include "platform/win/codepages.h"
#include "platform/win/word_break.h"
#include "platform/zip/zip_archive.h"
#include "sharedbuf/sharedbuf.h"
#include "suite/Kvane_error_dlgs_1.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <new>
#include <string_view>
#include <unicode/utf16.h>
#include <unicode/utf8.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kn {
namespace {

// The distance back from the end (1-based) of the last character of code
// `highest` or less within the search limit; 0 when there is none. The
// chunk's first character is never taken, so a cut never empties a chunk.
template <class C> int32_t DistanceBackTo(const C* text, int32_t n, unsigned highest) {
    const int32_t limit = std::min(kLineEndSearchLimit, n - 1);
    // The cast to unsigned matters for 8-bit text: as a signed char the byte 0xE9 is -23 and would
    // pass for a control character. For "ab", a line feed and "cd", n is 5 and b = 3 finds the
    // line feed at text[2]. With n of 1 or less the loop does not run and the answer is 0.
    for (int32_t b = 1; b <= limit; ++b)
        if (static_cast<std::make_unsigned_t<C>>(text[n - b]) <= highest)
            return b;
    return 0;
}

// A control character such as a line break or tab is preferred even when a space lies nearer the
// end, because the first pass stops at code 31 and the space is tried in a second pass. In "a",
// line feed, "b c" the answer is 4, the line feed, and not 2, the space.
template <class C> int32_t LineEndDistance(const C* text, int32_t n) {
    const int32_t b = DistanceBackTo(text, n, 31);
    return b > 0 ? b : DistanceBackTo(text, n, 32);
}

UnicodeString TrueFalse(bool value) {
    return value ? u"True" : u"False";
}

// A step of the reading as the bug report names it. Steps are noted several
// times a chunk, so their texts are made once here rather than as two heap
// strings on every call, which over many small texts was a share of the
// cost paid per text.
struct TReadingStep {
    UnicodeString caption;
    UnicodeString routine;
};

void NoteStep(const TReadingStep& step) {
    NoteCurrentStep(step.caption, step.routine);
}

// The second text is the method the step belongs to, held as a plain literal: renaming a method
// leaves the old name in the reports until this table is changed too.
const TReadingStep kStepAllocating{u"allocating memory", u"AllocationDone"};
const TReadingStep kStepPreProcessing{u"pre-processing", u"PreProcessing"};
const TReadingStep kStepRemovingTagFileTags{u"removing unwanted tagfile tags", u"PreProcessing"};
const TReadingStep kStepRetainingTags{u"tags to retain file", u"PreProcessing"};
const TReadingStep kStepTranslationTags{u"translation tags", u"PreProcessing"};
const TReadingStep kStepBlankingIgnores{u"blanking out <*>", u"PreProcessing"};
const TReadingStep kStepMarkingIgnores{u"marking unwanted tags", u"PreProcessing"};
const TReadingStep kStepRetainingSections{u"tags to retain with sections file", u"PreProcessing"};
const TReadingStep kStepPunctuation{u"filtering punctuation", u"PreProcessing"};
const TReadingStep kStepControlCharacters{u"filtering control characters", u"PreProcessing"};
const TReadingStep kStepBlankSpaces{u"clearing blank spaces", u"PreProcessing"};
const TReadingStep kStepPreTag{u"pre-processing", u"DoPreTagPreProcessing"};
const TReadingStep kStepCriteria{u"ensuring text file meets your criteria", u"DoPreTagPreProcessing"};
const TReadingStep kStepWithinText{u"checking within text", u"DoPreTagPreProcessing"};
const TReadingStep kStepCuttingHeader{u"cutting header", u"DoPreTagPreProcessing"};
const TReadingStep kStepTextSegments{u"text segments", u"DoPreTagPreProcessing"};
const TReadingStep kStepClusters{u"mwu clusters", u"DoPreTagPreProcessing"};

// Puts the bug report's text before the message of the exception caught. Being marked as not
// returning, it lets AllocationDone and PreProcessing end in a catch block that gives no value.
[[noreturn]] void RaiseWithBugReport(const std::exception& e) {
    throw Exception(BugReportText() + u": " + Utf8ToUtf16(e.what()));
}

// Up to count bytes of the file from the offset given, in as few reads as
// the system allows: one call a chunk, where a seek and a read would be two.
int64_t ReadFileAt(TFileStream& file, int64_t offset, void* buffer, int64_t count) {
    // The number of bytes already moved is added to both the buffer and the file offset, so a read
    // that stops short is carried on where it ended. pread leaves the file's own position alone,
    // so reading the scrambling key between loads disturbs nothing.
    return TransferWhole(count, [&](int64_t done) {
        return pread(file.Handle(), static_cast<char*>(buffer) + done, static_cast<size_t>(count - done),
                     offset + done);
    });
}

// The shared settings' language name, as the question about saving in
// Unicode shows it; looked up only when the question is asked.
UnicodeString SharedLanguageName() {
    TTextsett_rec32 shared{};
    GetTextSettings(shared);
    return FixedWideText(shared.language_info.nome).substr(0, 51);
}

// "..." and the text's name with its parent folder, built only when a
// display shows it.
void ShowLongProgressMessage(const UnicodeString& file_name) {
    if (TProgressClass* display = Global_ProgressClass())
        display->ProgressLongMessage(u"..." + FileNameWithParentFolderOnly(file_name));
}

int32_t ReplacedReferences(char16_t* text) {
    // An empty list stands for one not loaded yet, so the file is read when the first HTML chunk
    // needs it. A file that yields no entries is tried again at the next call.
    if (Global_EntityRecList().Count() == 0)
        Global_EntityRecList().LoadedFromFile(IncludeTrailingPathDelimiter(GetUserReadWriteFolder()) +
                                              u"html_entities.txt");
    // The text is changed in place, and the caller takes the value returned as the new number of
    // characters.
    return ReplaceHTMLEntities(text);
}

// Text-file selection: a stored rule against the buffer, from its start.
template <class C>
bool MatchSelectRule(std::basic_string_view<C> text, const uint16_t* kinds, std::basic_string_view<C> start,
                     std::basic_string_view<C> wilds, std::basic_string_view<C> end, bool has_wildcards) {
    // Searching for an empty string succeeds at position 0, so without this test an empty start
    // would match every text.
    if (start.empty())
        return false;
    // The first place where the start text occurs is the one tried; the end text and the wildcards
    // are measured from there. With start "<a>" in "xx<a>yy</a>", at is 2 and pos is 5, and the
    // end "</a>" is looked for from 5 and found at 7.
    const size_t at = text.find(start);
    if (at == text.npos)
        return false;
    size_t pos = at + start.size();
    if (!end.empty() && text.find(end, pos) == text.npos)
        return false;
    // The wildcards have to fit directly behind the start text, at pos, and are judged with the
    // help of the characters' kinds. A rule without wildcards is met once start and end are found.
    return !has_wildcards ||
           SelectWildcardsFitAt(wilds.data(), wilds.size(), kinds, static_cast<int32_t>(pos),
                                static_cast<int32_t>(text.size()));
}

// Writes over the header rather than taking it out, so the characters behind it keep their
// positions in the chunk. The kinds are overwritten along with the text, as later passes go by the
// kinds as well as by the characters.
template <class C> void BlankHeader(C* text, uint16_t* kinds, int32_t count) {
    std::fill(text, text + count, static_cast<C>(' '));
    std::fill(kinds, kinds + count, kKindNoCharacter);
}

// Splits the setting at semicolons, in the order CutHeader tries the parts. A semicolon that is
// the last character is no separator, so "end;" stays whole. "a;;b" gives "a", an empty part and
// "b"; CutHeader passes over the empty one.
std::vector<UnicodeString> HeaderAlternatives(const UnicodeString& text) {
    std::vector<UnicodeString> alternatives;
    size_t from = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == u';') {
            alternatives.push_back(text.substr(from, i - from));
            from = i + 1;
        }
    alternatives.push_back(text.substr(from));
    return alternatives;
}

// The first unit equal to c in [p, end), or end; markup puts "<" every few
// words, so this scan runs over whole chunks.
const char* FindUnit(const char* p, const char* end, char c) {
    const void* at = std::memchr(p, c, static_cast<size_t>(end - p));
    return at != nullptr ? static_cast<const char*>(at) : end;
}

const char16_t* FindUnit(const char16_t* p, const char16_t* end, char16_t c) {
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(static_cast<short>(c));
    // Eight units are compared at once while eight are left, and the plain loop below takes the
    // remainder. The byte mask holds two bits for each 16-bit unit, hence the division by 2: a
    // match at unit 3 sets bits 6 and 7, the lowest set bit is 6, and 6 / 2 gives 3.
    for (; end - p >= 8; p += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(units, wanted)); mask != 0)
            return p + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
    }
#endif
    while (p < end && *p != c)
        ++p;
    return p;
}

// Where the tag begins in text[from, to), or -1. In 16-bit text the places
// are tried eight at a time by the tag's first two units together, since its
// first alone ("<") is common in marked-up text.
template <class C> int32_t FindTag(const C* text, int32_t from, int32_t to, std::basic_string_view<C> tag) {
    // The tag must hold at least one unit, since tag[0] is read without a test; JoinBetween turns
    // empty tags away before it calls.
    const auto size = static_cast<int32_t>(tag.size());
#if defined(__SSE2__)
    if constexpr (sizeof(C) == 2) {
        if (size >= 2) {
            const __m128i first = _mm_set1_epi16(static_cast<short>(tag[0]));
            const __m128i second = _mm_set1_epi16(static_cast<short>(tag[1]));
            auto load = [text](int32_t at) {
                return _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
            };
            // Starts from, ..., from + 7 all leave room for the tag, and the
            // second load ends at from + 8, inside the text.
            for (; from + 8 <= to - size; from += 8) {
                // A place survives when its own unit equals the tag's first and the unit after it
                // equals the tag's second. The second load starts one unit further on, so both
                // comparisons line up at the same place.
                auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
                    _mm_cmpeq_epi16(load(from), first), _mm_cmpeq_epi16(load(from + 1), second))));
                // The mask 0x5555 keeps one bit of each pair, so that clearing the lowest bit
                // moves on by exactly one place. Candidates at from + 2 and from + 5 leave bits 4
                // and 10, which shifted right by one give 2 and 5, the leftmost first.
                for (mask &= 0x5555u; mask != 0; mask &= mask - 1) {
                    const int32_t at = from + (__builtin_ctz(mask) >> 1);
                    // Two units are known to match already, so the comparison begins at the third.
                    // For a tag of two units the range is empty and counts as equal.
                    if (std::equal(tag.begin() + 2, tag.end(), text + at + 2))
                        return at;
                }
            }
        }
    }
#endif
    // Takes the starts left over by the vector loop, and the whole search for 8-bit text and for
    // tags of one unit. The last possible start is to - size: with to = 10 and a tag of 3 units it
    // is 7, and the scan for the first unit ends at 8.
    for (const C* p = text + from; to - (p - text) >= size;) {
        p = FindUnit(p, text + to - size + 1, tag[0]);
        if (p == text + to - size + 1)
            break;
        if (std::equal(tag.begin() + 1, tag.end(), p + 1))
            return static_cast<int32_t>(p - text);
        ++p;
    }
    return -1;
}

// True when a kind was written.
template <class C>
bool JoinBetween(const C* text, uint16_t* kinds, int32_t n, std::basic_string_view<C> tag,
                 std::basic_string_view<C> closing, int32_t limit) {
    // An empty opening tag would break FindTag's precondition, and without a closing tag nothing
    // can be joined.
    if (tag.empty() || closing.empty())
        return false;
    bool written = false;
    int32_t at = FindTag(text, 0, n, tag);
    while (at >= 0) {
        // With inside = 10, a limit of 5 and a closing tag of 3 units the search below ends at 10
        // + 5 - 1 + 3 = 17, so the closing tag may start at 10 to 14. The sum is made in 64 bits,
        // so a very large limit cannot overflow before it is held to n. A limit of 0 or less joins
        // nothing.
        const int32_t inside = at + static_cast<int32_t>(tag.size());
        // Only a closing tag that starts within the limit counts, so the
        // search for it stops there rather than at the chunk's end.
        const int32_t close =
            limit > 0 ? FindTag(text, inside,
                                static_cast<int32_t>(std::min<int64_t>(
                                    n, int64_t(inside) + limit - 1 + static_cast<int64_t>(closing.size()))),
                                closing)
                      : -1;
        // When no closing tag is in reach the search goes on right behind the opening tag, so an
        // opening tag left unclosed changes no kinds and does not hide a proper pair further on.
        int32_t next = inside;
        if (close >= 0) {
            // Spaces and punctuation between the tags become letters by kind, so the words there
            // read as one word, while the text itself is left alone. Characters that are letters
            // already keep their kinds, and a pair that holds nothing else reports no change.
            for (int32_t i = inside; i < close; ++i)
                if ((kinds[i] & C1_ALPHA) == 0) {
                    kinds[i] = kKindForcedLetter;
                    written = true;
                }
            next = close + static_cast<int32_t>(closing.size());
        }
        at = FindTag(text, next, n, tag);
    }
    return written;
}

// The buffer details as a saved buffer holds them: the section list's place
// is a 32-bit word written as 0.
#pragma pack(push, 1)
struct TBufferDetailsFileRec {
    uint8_t HasMediaTags;
    uint8_t HasSectionTags;
    uint8_t padding[2];
    uint32_t SectionStarts;
    int32_t Arr_OfTextMarkersFound[8];
};
#pragma pack(pop)
// Two flags, two bytes of padding and the 4-byte word put the marker counts at byte 8, and eight
// 4-byte counts end the record at byte 40. Saved buffers are read back by this layout, so moving
// or resizing a field makes existing ones unreadable.
static_assert(sizeof(TBufferDetailsFileRec) == 40 &&
              offsetof(TBufferDetailsFileRec, Arr_OfTextMarkersFound) == 8);
// This record is written to saved buffers as raw memory, so its size is part of their format too.
static_assert(sizeof(T1ChosenFileAlteredFields) == 40);

} // namespace

// Streams and processors bind to these buffers when they are constructed. Two processors alive on
// one thread therefore share the same text memory, and a processor has to be used on the thread
// that made it.
TReaderMemory& ProcessReaderMemory() {
    // One text is read at a time on a thread; threads that count texts side
    // by side each keep their own memory.
    static thread_local TReaderMemory memory;
    return memory;
}

void TReaderMemory::ShrinkAfterOversizedChunk() {
    // An ordinary chunk's text takes at most two bytes per loaded byte in
    // each buffer; the margin leaves room for the spare bytes and a partial
    // read's window.
    constexpr size_t kKeptBytes = 2 * static_cast<size_t>(kChunkBytes) + 65536;
    // Swapping with a new empty container gives the storage back; clearing or resizing downwards
    // would keep the capacity. Ordinary buffers stay allocated, so the next chunk or text needs no
    // new memory.
    if (chunk.capacity() * sizeof(char16_t) > kKeptBytes)
        std::vector<char16_t>().swap(chunk);
    if (unic_str.capacity() * sizeof(char16_t) > kKeptBytes)
        std::u16string().swap(unic_str);
    if (ansi.capacity() > kKeptBytes)
        std::string().swap(ansi);
    if (kinds.capacity() * sizeof(uint16_t) > kKeptBytes)
        kinds.release();
}

// ---------------------------------------------------------------------------
// TMyMemoryStream

TMyMemoryStream::TMyMemoryStream(TBufferProcessor& owner, int32_t spare_buffer_size,
                                 int64_t start_reading_from_byte, bool the_lot_)
    : BufferProcessor(owner), fMemStartReadingFromByte(start_reading_from_byte), the_lot(the_lot_),
      fSpareBufferSize(static_cast<uint32_t>(std::max(spare_buffer_size, 2))),
      fMemory(ProcessReaderMemory().chunk) {
    const UnicodeString ext = ExtractFileExt(owner.FullFilename());
    // The owner's encrypted flag counts when the extension has at least five characters, the dot
    // included; the extension .knencrypted is enough without the flag.
    encrypted_stream = (owner.fEncrypted && ext.size() >= 5) || SameText(ext, u".knencrypted");
    if (encrypted_stream)
        encryption_mark_size = kScrambleMarkSize;
}

TMyMemoryStream::~TMyMemoryStream() = default;

// Opens the archive or the file unless this stream holds one already, for instance one taken over
// through AdoptText. Failures are kept as a text in FailureReason and not raised, so callers have
// to look at the result.
bool TMyMemoryStream::OpenText() {
    const UnicodeString& name = BufferProcessor.FullFilename();
    try {
        if (IsAZipMember(BufferProcessor.fZipnum)) {
            if (!Zipper) {
                Zipper = std::make_unique<TZipArchive>();
                Zipper->Open(ZipFileFullFileName(name, global_current_zip_ext_slash));
                // Member numbers count from 1 and archive entries from 0, so fZipnum 3 is entry 2.
                // The message in AnalysedSize adds the 1 again.
                fZipIndex = BufferProcessor.fZipnum - 1;
            }
        } else if (!fFile) {
            fFile = std::make_unique<TFileStream>(name, fmOpenRead | fmShareDenyNone);
        }
        return true;
    } catch (const std::exception& e) {
        FailureReason = Utf8ToUtf16(e.what());
        return false;
    }
}

// A return of 0 has two meanings: with FailureReason empty the text is empty, otherwise it could
// not be opened, found or accepted. The size is set to 0 first so that each early return leaves
// that value behind.
int64_t TMyMemoryStream::AnalysedSize() {
    fcomplete_file_size = 0;
    if (!OpenText())
        return 0;
    if (Zipper) {
        TZipEntryDetails details;
        if (!Zipper->EntryDetails(fZipIndex, details)) {
            FailureReason = u"no member " + IntToStr(fZipIndex + 1) + u" in " + Zipper->FileName();
            return 0;
        }
        // The member is read whole into one chunk, whose counts are 32-bit.
        const int64_t limit =
            std::min<int64_t>(BufferProcessor.MaxZipMemberBytes, INT32_MAX - kChunkSpareBytes - 4);
        // The limit stays far enough below the 32-bit maximum that BytesLoadedFromAFile can add
        // the spare bytes, round up to a whole unit and still hold the allocated size in 32 bits.
        if (details.Size < 0 || details.Size > limit) {
            FailureReason = u"the zip member is larger than the limit of " + IntToStr(limit) + u" bytes: " +
                            IntToStr(details.Size) + u" bytes";
            return 0;
        }
        fcomplete_file_size = details.Size;
    } else {
        // Measured by the open itself: the reading pass uses this stream, so
        // the size and the bytes read come from the same opened file.
        fcomplete_file_size = fFile->SizeWhenOpened();
    }
    return fcomplete_file_size;
}

// Moves the open file or archive out together with its measured size, so this stream holds neither
// afterwards. The result is kept by the processor until ReadAndProcess gives it to its own stream.
TMyMemoryStream::TOpenedText TMyMemoryStream::ReleaseText() {
    TOpenedText text;
    text.file = std::move(fFile);
    text.zip = std::move(Zipper);
    text.zip_index = fZipIndex;
    text.size = fcomplete_file_size;
    return text;
}

// The size has to come along because BytesLoadedFromAFile works out how much to load from it. The
// reading position is not handed over: the new stream starts from its own.
void TMyMemoryStream::AdoptText(TOpenedText text) {
    fFile = std::move(text.file);
    Zipper = std::move(text.zip);
    fZipIndex = text.zip_index;
    fcomplete_file_size = text.size;
}

// Loads the next piece and returns the number of bytes got; 0 stands for nothing loaded, with the
// cause in FailureReason when something went wrong. On success Last_chunk_ended_at is the file
// offset just behind the load, which decoding and cutting may still move back.
int32_t TMyMemoryStream::BytesLoadedFromAFile() {
    GotThisRun = {};
    if (!OpenText())
        return 0;
    int64_t start = 0;
    int64_t count = 0;
    // Reading the whole text goes on from the cursor, one chunk of a file at a time but all that
    // is left of a zip member. Otherwise one window of the spare buffer's size is read from the
    // byte asked for.
    if (the_lot) {
        start = Last_chunk_ended_at;
        count = Zipper ? fcomplete_file_size - start
                       : std::min<int64_t>(kChunkBytes, fcomplete_file_size - start);
    } else {
        // The start is rounded down to a multiple of 256: 1000 / 256 is 3, so reading begins at
        // 768. An even start keeps the two bytes of a UTF-16 unit together, and a negative request
        // becomes 0.
        start = std::max<int64_t>(0, fMemStartReadingFromByte) / 256 * 256;
        count = std::min<int64_t>(static_cast<int64_t>(fSpareBufferSize) - 2, fcomplete_file_size - start);
    }
    // A start beyond the end of the text gives a negative count, which would turn into a huge size
    // in the allocation below.
    count = std::max<int64_t>(0, count);
    fGetChunkFrom = start;
    try {
        // The sum is rounded up, so an odd number of bytes still gets a whole last unit. The
        // buffer is made of 16-bit units so that UTF-16 text can be used where it was loaded.
        const size_t units = static_cast<size_t>((count + kChunkSpareBytes + 1) / 2);
        // The old contents need not survive, because each load fills the buffer from its first
        // byte. A pointer into the previous chunk no longer holds after this.
        if (fMemory.capacity() < units)
            std::vector<char16_t>(units).swap(fMemory); // exact size: growing could double it
        else
            fMemory.resize(units);
    } catch (const std::bad_alloc&) {
        FailureReason = u"not enough memory for " + IntToStr(count) + u" bytes";
        return 0;
    }
    GotThisRun.allocated = static_cast<int32_t>(fMemory.size() * 2);
    // A negative count means the loader failed and has set FailureReason; the cursor is then left
    // where it was.
    const int32_t loaded = Zipper ? LoadZipMember(start, count) : LoadPlain(start, count);
    if (loaded < 0)
        return 0;
    // A partial read's window ends here too, so the jump-to test of the
    // chunk sees where its text ends.
    Last_chunk_ended_at = start + loaded;
    if (global_keeping_log)
        BufferProcessor.LogLine(u"Last chunk ended at " + IntToHex(Last_chunk_ended_at, 8) +
                                u", getting from " + IntToHex(start, 8) + u": have just read " +
                                IntToHex(loaded, 6) + u" bytes");
    if (encrypted_stream)
        Unscramble(start, loaded);
    FinishLoad(loaded);
    return loaded;
}

// A file that has become shorter since it was measured simply gives fewer bytes here, whereas a
// zip member that falls short is an error. A failed read gives -1, which cannot be confused with
// reading nothing.
int32_t TMyMemoryStream::LoadPlain(int64_t start, int64_t count) {
    try {
        return static_cast<int32_t>(ReadFileAt(*fFile, start, Memory(), count));
    } catch (const std::exception& e) {
        FailureReason = Utf8ToUtf16(e.what());
        return -1;
    }
}

int32_t TMyMemoryStream::LoadZipMember(int64_t start, int64_t count) {
    try {
        // A load up to the member's declared end asks for one byte more (the
        // chunk's spare bytes hold it): a member that gives it inflates past
        // what its directory entry declares, so it is damaged, and reading on
        // would let a small archive fill the memory.
        const bool to_declared_end = start + count >= fcomplete_file_size;
        const int64_t got =
            Zipper->ReadEntryInto(fZipIndex, start, Memory(), count + (to_declared_end ? 1 : 0));
        // For a member declared as 1000 bytes and read from 0, the request is for 1001: getting
        // 1001 means too much data, getting 999 is caught by the next test, and exactly 1000 is
        // accepted.
        if (got > count) {
            FailureReason = u"the zip member is damaged: it inflates past the " +
                            IntToStr(fcomplete_file_size) + u" bytes its directory entry declares";
            return -1;
        }
        if (got < count) {
            FailureReason = u"the zip member gave " + IntToStr(got) + u" of the " + IntToStr(count) +
                            u" bytes its directory entry promises";
            return -1;
        }
        return static_cast<int32_t>(got);
    } catch (const std::exception& e) {
        FailureReason = Utf8ToUtf16(e.what());
        return -1;
    }
}

// Memory is reused between chunks, so what lies behind the load may be left from an earlier one;
// it is zeroed up to the allocated end. The space put directly behind the text closes a last word,
// and the spare bytes guarantee that there is room for it.
void TMyMemoryStream::FinishLoad(int32_t loaded) {
    GotThisRun.loaded = loaded;
    uint8_t* m = Memory();
    std::memset(m + loaded, 0, static_cast<size_t>(GotThisRun.allocated - loaded));
    m[loaded] = ' ';
}

bool TMyMemoryStream::ReadScrambleKey() {
    // The key is read at most once per stream. The flag is set before the attempt, so a failed
    // read is not repeated at each chunk, and an empty key then stands for the failure.
    if (fKeyRead)
        return !fKey.empty();
    fKeyRead = true;
    // The header follows the text's first two bytes. The array has one unit more than the header
    // and starts out zeroed.
    char16_t header[kScrambleMarkSize / 2 + 1] = {};
    try {
        int64_t got = 0;
        if (Zipper) {
            got = Zipper->ReadEntryInto(fZipIndex, 2, header, kScrambleMarkSize);
        } else {
            got = ReadFileAt(*fFile, 2, header, kScrambleMarkSize);
        }
        if (got < kScrambleMarkSize)
            return false;
    } catch (const std::exception&) {
        return false;
    }
    size_t n = 0;
    // The key ends at the first 0xFFFF or zero unit, or after 50 units, whichever comes first. A
    // header that begins with either of them gives an empty key, and the text is then left as
    // loaded.
    while (n < 50 && header[n] != 0xFFFF && header[n] != 0)
        ++n;
    fKey.assign(header, n);
    IsItSharedbufNuncaMuda(fKey.data());
    return !fKey.empty();
}

// The text of a scrambled file begins at byte 104; its key starts again
// every 256 characters, so a chunk's key position follows from where the
// chunk lies in the file.
void TMyMemoryStream::Unscramble(int64_t start, int32_t loaded) {
    constexpr int64_t kTextStart = 2 + kScrambleMarkSize;
    if (!ReadScrambleKey())
        return;
    // The first load contains the header, so its work begins behind that, while later loads begin
    // at their own first byte. Stepping over an odd offset puts the start on a whole unit counted
    // from byte 104.
    int64_t first = std::max(start, kTextStart);
    if ((first - kTextStart) % 2 != 0)
        ++first;
    // Half the remaining bytes, rounded down, is the number of whole units. A load that ends
    // inside the header gives nothing to do, and units that would lie at an odd distance into the
    // buffer are not touched.
    const int64_t count = (start + loaded - first) / 2;
    if (count <= 0 || (first - start) % 2 != 0)
        return;
    char16_t* units = reinterpret_cast<char16_t*>(Memory() + (first - start));
    // StagedIsIt is given no length, so a zero is set behind the last unit for the call and the
    // unit found there is put back afterwards. The same is done below at the end of the lead.
    const char16_t after = units[count];
    units[count] = 0;
    // For a load starting at byte 1000 the first unit is (1000 - 104) / 2 = 448, and 448 % 256 =
    // 192. The first 256 - 192 = 64 units therefore still belong to a key cycle begun in the
    // previous chunk; the units from 64 on start a new one.
    const int64_t phase = ((first - kTextStart) / 2) % 256;
    int64_t done = 0;
    if (phase != 0) {
        const int64_t lead = std::min<int64_t>(256 - phase, count);
        // StagedIsIt starts its key at the first character, so the lead gets a key turned to begin
        // at the right place. With a phase of 192 and a key of 10 characters the first one taken
        // is fKey[2], as 192 % 10 is 2. When the phase is 0 no such key is needed.
        std::u16string shifted(static_cast<size_t>(lead), u'\0');
        for (int64_t i = 0; i < lead; ++i)
            shifted[static_cast<size_t>(i)] =
                fKey[static_cast<size_t>(((phase + i) % 256) % static_cast<int64_t>(fKey.size()))];
        const char16_t kept = units[lead];
        units[lead] = 0;
        StagedIsIt(units, shifted.c_str(), 256);
        units[lead] = kept;
        done = lead;
    }
    if (done < count)
        StagedIsIt(units + done, fKey.c_str(), 256);
    units[count] = after;
}

// ---------------------------------------------------------------------------
// TBufferProcessor

TBufferProcessor::TBufferProcessor(TBufferHolderPartner* AWH, bool aIsFirstFile,
                                   bool ARequiringPrecomposedCharacters, bool aEncrypted,
                                   TKorvaneList AListType, T1LongintList* aJumpList,
                                   const UnicodeString& AFullFilename, int32_t aZipnum,
                                   double ATextualDateAndTime, TDateTime AFileDate,
                                   TTextTagHandler* ATagHandler,
                                   TOnUnicodeDeterminedEvent AnOnUnicodeDetermined,
                                   TUpdateAllFileHandledInfoEvent aOnUpdateAllFileHandledInfo)
    : JumpList(aJumpList), FileDate(AFileDate), TextualDateAndTime(ATextualDateAndTime), WH(AWH),
      fwchar_kinds(ProcessReaderMemory().kinds), fThis_List(AListType), IsFirstFile(aIsFirstFile),
      fEncrypted(aEncrypted), RequiringPrecomposedCharacters(ARequiringPrecomposedCharacters),
      unic_str(ProcessReaderMemory().unic_str), ansi(ProcessReaderMemory().ansi), fZipnum(aZipnum),
      fFullFilename(AFullFilename), fTagHandler(ATagHandler),
      OnUnicodeDetermined(std::move(AnOnUnicodeDetermined)),
      fOnUpdateAllFileHandledInfo(std::move(aOnUpdateAllFileHandledInfo)),
      fSectionStarts(std::make_unique<TSectionStartsList>()) {
    // The record belongs to the holder and may still describe an earlier text, so all its fields
    // are reset before this one is marked as lying in a zip or not.
    WH->filechanges() = T1ChosenFileAlteredFields{};
    WH->filechanges().Within_a_Zip = IsAZipMember(aZipnum);
    BufferDetailsRec.SectionStarts = fSectionStarts.get();
    // The tag handler writes markers and section starts straight into this object through these
    // pointers. The processor must therefore stay where it is while the handler uses them; the
    // destructor takes them back.
    if (fTagHandler != nullptr) {
        fTagHandler->ArrayOfTextMarkersFoundPtr = &BufferDetailsRec.Arr_OfTextMarkersFound;
        fTagHandler->BufsSectionStarts = fSectionStarts.get();
    }
    Global_LowestJumpTo = 0;
}

TBufferProcessor::~TBufferProcessor() {
    // The event is raised first, while the details and section starts of the text still exist.
    if (fOnUpdateAllFileHandledInfo)
        fOnUpdateAllFileHandledInfo(IsFirstFile);
    // The pointers are cleared when they still lead to this object's list. If another processor
    // has set its own in the meantime, they are left alone.
    if (fTagHandler != nullptr && fTagHandler->BufsSectionStarts == fSectionStarts.get()) {
        fTagHandler->BufsSectionStarts = nullptr;
        fTagHandler->ArrayOfTextMarkersFoundPtr = nullptr;
    }
}

void TBufferProcessor::HandleTextStatsAtEndOfBuffer(int32_t, int32_t) {}

// The base form handles nothing and answers false, which ReadAChunk turns into a failed text, so a
// class that reads texts needs its own form.
bool TBufferProcessor::ProcessAChunkOfFile(int32_t, int32_t, int32_t) {
    return false;
}

void TBufferProcessor::LogLine(const UnicodeString& text) const {
    if (global_keeping_log)
        AddToLogFile(text);
}

// A name equal to the present one keeps the opened text, so the reading pass can still take it
// over. FullFilenameChanged is called in both cases, and filename_changed tells them apart.
void TBufferProcessor::SetFullFilename(const UnicodeString& name) {
    filename_changed = name != fFullFilename;
    if (filename_changed)
        fAnalysedText = {};
    fFullFilename = name;
    FullFilenameChanged();
}

bool TBufferProcessor::AnalyseSize(TMyMemoryStream& stream) {
    const int64_t size = stream.AnalysedSize();
    FailureReason = stream.FailureReason;
    if (global_keeping_log && size > 0)
        LogLine(Format(u"Analysing %s: %0.n bytes", {fFullFilename, static_cast<double>(size)}));
    // This is the index of the last chunk expected, not the number of chunks: a text of two and a
    // half chunks gives 2, for chunks 0, 1 and 2. It is an estimate, since cutting at line ends
    // carries bytes over and may make one more chunk necessary; ReadAndProcess then raises it.
    fChunksToDo = static_cast<int32_t>(size / kChunkBytes);
    WH->filechanges().Complete_File_size = size;
    OpenedFileDate = stream.OpenedFileDate();
    file_analysed = true;
    // An empty text is read, as a text without words: only a text whose size
    // cannot be found (the stream says why) fails.
    return size > 0 || FailureReason.empty();
}

// Has to run before ReadAndProcess and again after a conversion, because size, format and perhaps
// the name have changed by then. It returns 0 when the size could not be found and 1 otherwise,
// and copies the settings into members so that the chunks need not ask for them.
int32_t TBufferProcessor::SetupTheBuffer() {
    ClearGlobalOneTextStats();
    fAnalysedText = {};
    {
        TMyMemoryStream stream(*this, SpareBufferSize, StartReadingFromByte, fReadTheWholeFile);
        if (!AnalyseSize(stream)) {
            LogLine(u"SetupTheBuffer failed" +
                    (FailureReason.empty() ? UnicodeString() : u": " + FailureReason));
            return 0;
        }
        // Over many small texts a second open, close and look at the size
        // per text costs as much as reading it: the reading pass takes this
        // one over.
        fAnalysedText = stream.ReleaseText();
    }
    ftag_clearing_max = GetIgnoreTagsSpan();
    Clearing_Excess_Spaces = false;
    Translating_Tags = GetTagsTranslateWanted() > 0;
    Retaining_TagFileTags = GetTagsWanted() > 0;
    End_Of_Header = GetEndOfDocHeader();
    Cutting_Header = !End_Of_Header.empty();
    Removing_unwanted_TagFile_Tags = GetTagsExcludeWanted() > 0;

    const TTextsett_rec32& own = WH->HolderTextSettings();
    // Opening characters lie at places 0 to 5 and their closing ones at 6 to 11, so places 0 and 6
    // are the first pair. Without both of these the pass over ignored tags is skipped.
    Has_ignoreTags = own.ignore_tags[0] != 0 && own.ignore_tags[6] != 0;
    wide_allowables = FixedWideText(own.language_info.allowable_middle_letters);
    // A hyphen that does not break words is treated like the other characters allowed inside a
    // word, so "well-known" can stay one word.
    if (own.language_info.hyphen_breaks_word == 0)
        wide_allowables += u'-';
    CheckForCurlyApostrophes(wide_allowables);
    Removing_Punctuation = true;
    fMarking_Text_Elements = true;

    // Two fields of the shared record, read alone: a run over many small
    // texts should not copy the whole record at every text.
    fSharedCodePage = GetTextSettingsCodePage();
    fSharedSINumbers = GetTextSettingsSINumbers();

    // Stays false unless some slot has a start text. Without this, selection switched on with
    // nothing filled in would send each text through CheckTextMeetsCriteria, which rejects a text
    // when no rule is defined.
    fCheckingBetween = false;
    fSelectRules.reset();
    if (GetTextSelectingBetween()) {
        fSelectRules = std::make_unique<TSelectRules>();
        for (int16_t i = 1; i <= kSelectTextSlots; ++i) {
            TSelectTextFile_RecW& rule = fSelectRules->wide[static_cast<size_t>(i - 1)];
            GetTextSelectBetweenContext(i, rule);
            // Each slot takes three neighbouring strings: start, wildcards and end. Slot 5 begins
            // at (5 - 1) * 3 = 12, and CheckTextMeetsCriteria uses the same sum. The one-byte
            // forms are made here once so that no conversion is needed when an 8-bit text is
            // tested.
            const size_t a = static_cast<size_t>(i - 1) * 3;
            std::string* narrow = fSelectRules->narrow.data() + a;
            narrow[0] = UnicodeToCodePage(CP_ACP, FixedWideText(rule.seekStart)).substr(0, 80);
            narrow[1] = UnicodeToCodePage(CP_ACP, FixedWideText(rule.seek_wilds)).substr(0, 80);
            narrow[2] = UnicodeToCodePage(CP_ACP, FixedWideText(rule.seekEnd)).substr(0, 80);
            if (rule.seekStart[0] != 0)
                fCheckingBetween = true;
        }
    }
    if (fTagHandler != nullptr) {
        fHandlingOnlyPartsOfTexts = fTagHandler->HandlingOnlyPartsOfText;
        fTagHandler->ClearArrayOfTagsPresent();
    }
    return 1;
}

// Returns 1 when the text was read, 0 when it failed and 2 when it is to be converted and read
// again. SetupTheBuffer is expected to have run, as the loop depends on fChunksToDo and the
// settings it gathered.
int32_t TBufferProcessor::ReadAndProcess(int32_t fnum) {
    TMyMemoryStream stream(*this, SpareBufferSize, StartReadingFromByte, fReadTheWholeFile);
    // Only the text that was analysed: a new name lets go of it (see
    // SetFullFilename), so a text copied or renamed since is opened and
    // measured anew.
    const bool adopted = fAnalysedText && file_analysed;
    if (adopted)
        stream.AdoptText(std::move(fAnalysedText));
    fAnalysedText = {};
    ShowLongProgressMessage(fFullFilename);
    if (global_keeping_log)
        LogLine(
            Format(u"TEXT FILE %d = %s at %s", {fnum, fFullFilename, FormatDateTime(u"hh:nn:ss", Now())}));
    if (!file_analysed)
        AnalyseSize(stream);
    // A text taken over brings the size measured from the same open file. Otherwise this call
    // opens the text on this stream and measures it, and the loads below need that size.
    const int64_t complete = adopted ? stream.fcomplete_file_size : stream.AnalysedSize();
    WH->filechanges().Complete_File_size = complete;
    OpenedFileDate = stream.OpenedFileDate();
    // With no bytes there is no chunk to handle, and the answer 1 keeps an empty text from being
    // reported as a dud.
    if (complete <= 0)
        return 1;
    int32_t result = 1;
    if (fReadTheWholeFile) {
        // The loop is steered by the byte cursor and not by the estimated number of chunks, as
        // each cut moves the cursor back. It ends because a cut never takes a whole chunk and a
        // load that gives nothing is a failure. A zip member is loaded whole, so it normally takes
        // a single turn.
        for (int32_t i = 0;
             result == 1 && global_panic_state == panic_no_panic && stream.Last_chunk_ended_at < complete;
             ++i) {
            if (global_keeping_log)
                LogLine(Format(u"%s chunk %d of %d ********", {fFullFilename, i + 1, fChunksToDo + 1}));
            result = ReadAChunk(i, fnum, stream);
            if (result != 1) {
                LogLine(Format(u"*** ERROR in File %d", {fnum}));
                break;
            }
            HandleTextStatsAtEndOfBuffer(i + 1, fChunksToDo + 1);
            // If the estimate was 2 and bytes are left after chunk 2, it becomes 3, so that the
            // chunk just ahead is again taken for the last one.
            if (i == fChunksToDo && stream.Last_chunk_ended_at < complete)
                ++fChunksToDo;
        }
    } else if (global_panic_state == panic_no_panic) {
        // A partial read handles its one window as chunk 0 with the file number -1, and
        // HandleTextStatsAtEndOfBuffer is not called for it.
        result = ReadAChunk(0, -1, stream);
    }
    if (global_keeping_log)
        LogLine(u"TEXT FILE analysed. " +
                Format(u"Size = %d (whole file = %s) and processed = %s",
                       {complete, TrueFalse(fReadTheWholeFile), TrueFalse(result == 1)}));
    return result;
}

// Takes one chunk through loading, decoding, pre-processing and handling, and stops at the first
// step that does not give 1. An unwanted text is no failure: its chunks are passed over and the
// result stays 1.
int32_t TBufferProcessor::ReadAChunk(int32_t chunk, int32_t fnum, TMyMemoryStream& stream) {
    MyYieldProcess();
    ValidBufferCharacters = 0;
    KindsChanged();
    // Taken before the load, while the cursor still shows where a chunk of the whole text will
    // begin. The handler's field is 32 bits wide, so offsets beyond its range are held at the
    // maximum and do not turn negative.
    if (fTagHandler != nullptr)
        fTagHandler->FileBytePos =
            static_cast<int32_t>(std::min<int64_t>(stream.Last_chunk_ended_at, INT32_MAX));
    // Loading nothing counts as a failure here, since ReadAndProcess asks for a chunk only of a
    // text that has a size.
    int32_t result = stream.BytesLoadedFromAFile() > 0 ? 1 : 0;
    if (result == 0 && !stream.FailureReason.empty())
        FailureReason = stream.FailureReason;
    StartOfText = stream.Memory();
    if (result == 1)
        result = AllocationDone(chunk, stream);
    // The load may have begun earlier than asked, for example at 768 for 1000, so the caller is
    // given the real start.
    StartReadingFromByte = stream.fGetChunkFrom;
    if (result == 1 && !PreProcessing(chunk))
        result = 0;
    // Read after pre-processing, because the selection rules may have changed it there.
    const uint8_t wanted = WH->filechanges().Wanted;
    if (result != 1 || wanted == cf_unwanted) {
        if (result != 1)
            LogLine(Format(u"*** ERROR in File %d", {fnum}));
        if (wanted == cf_unsure || wanted == cf_unwanted)
            LogLine(Format(u"*** file %d may not be wanted", {fnum}));
    } else {
        // With no jump list the lowest place is 0, so no chunk is held back.
        int32_t lowest = 0;
        if (JumpList != nullptr && JumpList->Count() > 0) {
            lowest = JumpList->GetAValue(0);
            for (int32_t k = 1; k < JumpList->Count(); ++k)
                lowest = std::min(lowest, JumpList->GetAValue(k));
        }
        // Jump places are offsets in the whole text, and the global one is counted from the
        // chunk's start: a lowest place of 5000 in a chunk starting at 4096 becomes 904. A
        // negative value means the place lies before this chunk.
        const int64_t chunk_start = stream.fGetChunkFrom;
        // Far into a large text the difference leaves the 32-bit range: it is
        // held at its ends rather than wrapped.
        Global_LowestJumpTo = static_cast<int32_t>(
            std::clamp<int64_t>(chunk_start > 0 ? lowest - chunk_start : lowest, INT32_MIN, INT32_MAX));
        // A chunk that ends before the lowest jump place is passed over without being handled, and
        // the result stays 1 so that reading goes on towards it.
        if (stream.Last_chunk_ended_at >= lowest && !ProcessAChunkOfFile(fnum, chunk, fChunksToDo))
            result = 0;
    }
    fwchar_kinds.clear();
    // This may free the memory StartOfText leads to, and the kinds have just been emptied.
    // Whatever needs characters or kinds has to use them during ProcessAChunkOfFile.
    ProcessReaderMemory().ShrinkAfterOversizedChunk();
    return result;
}

// Turns the loaded bytes into classified characters. It returns 1 when the chunk is ready, 0 when
// the characters could not be classified and 2 when the text is to be converted first.
int32_t TBufferProcessor::AllocationDone(int32_t chunk, TMyMemoryStream& stream) {
    NoteStep(kStepAllocating);
    try {
        const uint8_t* p = stream.Memory();
        const uint8_t* end = p + stream.GotThisRun.loaded;
        // The format is found on the first chunk and kept in the holder's record, which later
        // chunks rely on. DetectFormat also moves p to where the text begins. When it asks for a
        // conversion nothing is decoded, as the file will be read afresh.
        if (chunk == 0 && DetectFormat(p, stream.GotThisRun.loaded, stream) == 2)
            return 2;
        T1ChosenFileAlteredFields& changes = WH->filechanges();
        if (OnUnicodeDetermined)
            OnUnicodeDetermined(static_cast<TKNFileFormat>(changes.ResultingFormat));
        // A character torn by the load waits for the next chunk.
        if (HoldsBackTornUtf8(static_cast<TKNFileFormat>(changes.OriginalFormat)) && !IsAZipMember(fZipnum) &&
            stream.LoadEndsShortOfText()) {
            // If a load ends with C3, the first byte of a two-byte character, the tail is 1: the
            // byte is left out here and the cursor goes back by one, so the next load begins with
            // it. CutAtLineEnd later takes its own bytes off the same cursor.
            const int tail = TornUtf8Tail(p, end - p);
            end -= tail;
            stream.Last_chunk_ended_at -= tail;
        }
        DecodeBuffer(p, end, chunk, stream);
        MyYieldProcess();
        // A load that stops short of the text's end is cut too when the
        // estimate called it the last: left uncut, the space appended to it
        // would split the word that runs on into the next chunk. A partial
        // read's window is left as it was.
        if ((chunk < fChunksToDo || (fReadTheWholeFile && stream.LoadEndsShortOfText())) &&
            !IsAZipMember(fZipnum))
            CutAtLineEnd(stream);
        // The order matters. The cut has to match characters with source bytes, so it comes before
        // references are replaced and words separated, and the kinds come last because both of
        // these change the text they belong to.
        ReplaceReferencesIfHTML();
        SeparateDictionaryWords();
        return ComputeCharKinds() ? 1 : 0;
    } catch (const std::exception& e) {
        RaiseWithBugReport(e);
    }
}

int32_t TBufferProcessor::DetectFormat(const uint8_t*& p, int32_t loaded, TMyMemoryStream& stream) {
    T1ChosenFileAlteredFields& changes = WH->filechanges();
    // The first four bytes are kept as a number; a shorter load leaves the missing ones at zero.
    fTextSignature = 0;
    std::memcpy(&fTextSignature, p, static_cast<size_t>(std::min(loaded, 4)));
    changes.HTML_text = false;
    const uint8_t* start = p;
    TKNFileFormatAndSignatureLen found = FileBufferType(start, loaded);
    // A character torn at the end of a load that stops short of the text's
    // end is not a fault of the text.
    if (found.fmt == fc_ANSI && stream.LoadEndsShortOfText()) {
        const int tail = TornUtf8Tail(p, loaded);
        // UTF-8 that ends in half a character fails the format test and looks like 8-bit text. If
        // the load is sound without its torn tail, it is taken as UTF-8, and AllocationDone then
        // holds the tail back.
        if (tail > 0 && ClassifyBytes(p, static_cast<size_t>(loaded - tail)) != ByteText::Other)
            found.fmt = fc_UTF8;
    }
    changes.OriginalFormat = found.fmt;
    // The original format remembers the byte order, as DecodeBuffer has to swap each chunk, while
    // the resulting format becomes plain UTF-16 because swapped text is what everything later
    // sees.
    changes.BigEndian = found.fmt == fc_UTF16_BigEndian;
    const TKNFileFormat fmt = changes.BigEndian ? fc_UTF16 : found.fmt;
    changes.ResultingFormat = fmt;
    changes.file_Signature_bytes = found.signature_length;
    p = start;
    fSevenBitFrom = found.fmt == fc_ASCII ? start : nullptr;
    fSevenBitBytes = found.fmt == fc_ASCII ? stream.Memory() + loaded - start : 0;
    // The scrambled key's header is not text.
    if (stream.encrypted_stream && fmt == fc_UTF16 && stream.fGetChunkFrom == 0 &&
        loaded >= 2 + kScrambleMarkSize)
        p = stream.Memory() + 2 + kScrambleMarkSize;
    int32_t result = 1;
    // UTF-16 text needs no conversion, so the question is left out for it. This is also what lets
    // a converted file pass on its second reading.
    if (fmt != fc_UTF16) {
        changes.UTFSigned = found.UTF8_signed;
        result = AskAboutConversion();
    }
    const uint8_t* text_end = stream.Memory() + loaded;
    const int unit = fmt == fc_UTF16 ? 2 : 1;
    if (text_end - p >= 6 * unit) {
        // The bytes have not been swapped yet, so big-endian units are turned round for this look.
        // The bytes 00 3C are read as 0x3C00 and become 0x003C, which is "<". Letters below 128
        // are lowered, so "<HTML>" matches as well.
        auto at = [&](int i) {
            char16_t c = unit == 2 ? static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8)) : p[i];
            if (changes.BigEndian)
                c = static_cast<char16_t>((c >> 8) | (c << 8));
            return c < 128 ? static_cast<char16_t>(std::tolower(c)) : c;
        };
        // The test is for exactly "<html>" at the start of the text. Unicode is then required
        // because ReplaceReferencesIfHTML works on two-byte characters alone.
        if (at(0) == u'<' && at(1) == u'h' && at(2) == u't' && at(3) == u'm' && at(4) == u'l' &&
            at(5) == u'>') {
            WH->BaseHolder().Must_Use_Unicode = true;
            changes.HTML_text = true;
        }
    }
    return result;
}

// Answers 1 to read the text as it is and 2 to convert it first. Bit 1 of the options switches
// conversion on and bit 4 asks about each text; bit 2 is used later, by
// HandleDelayedMidStreamFileConversion.
int32_t TBufferProcessor::AskAboutConversion() {
    const uint8_t options = GetConvertTextFileOptions();
    if ((options & 1) == 0)
        return 1;
    int32_t result = 2;
    WH->BaseHolder().Must_Use_Unicode = true;
    const bool language_unknown = WH->filechanges().ResultingFormat == fc_ANSI && fTagHandler != nullptr &&
                                  !fTagHandler->ANSI_Language_Known;
    // With nothing to ask, with messages switched off or when the progress display cannot be
    // hidden, the conversion goes ahead without a question.
    if (!(language_unknown || (options & 4) != 0) || Global_run_without_error_messages ||
        !HideProgressForQuestion())
        return result;
    if (language_unknown) {
        const UnicodeString text =
            Format(GeneralRuntime2Const::KNSaveUsingXAsLanguage(), {SharedLanguageName()});
        // A yes is remembered in the tag handler, so the language question is not put again while
        // that handler is in use. A no leaves this text unconverted and skips the second question.
        if (Kvane_error_dlgs_2::OKToDoX(nullptr, text, 6400))
            fTagHandler->ANSI_Language_Known = true;
        else
            result = 1;
    }
    if ((options & 4) != 0 && result == 2) {
        // Either answer for all texts takes bit 4 out of the options, 7 becoming 3, so this
        // question is not put again.
        const int answer = Kvane_error_dlgs_1::OKtoSaveXInUnicode(fFullFilename);
        if (answer == Kvane_error_dlgs_1::kAnswerNoToAll || answer == Kvane_error_dlgs_1::kAnswerYesToAll)
            SetConvertTextFileOptions(static_cast<uint8_t>(options & ~4));
        if (answer == Kvane_error_dlgs_1::kAnswerNo || answer == Kvane_error_dlgs_1::kAnswerNoToAll)
            result = 1;
    }
    ShowProgressAfterQuestion();
    return result;
}

void TBufferProcessor::DecodeBuffer(const uint8_t* p, const uint8_t* end, int32_t, TMyMemoryStream&) {
    T1ChosenFileAlteredFields& changes = WH->filechanges();
    TKNBaseHolder& holder = WH->BaseHolder();
    const TTextsett_rec32& settings = WH->HolderTextSettings();
    const TKNFileFormat source = changes.OriginalFormat == fc_UTF16_BigEndian
                                     ? fc_UTF16
                                     : static_cast<TKNFileFormat>(changes.OriginalFormat);
    // These notes tell CutAtLineEnd how characters relate to source bytes. They are emptied for
    // each chunk, together with the map of places and the origins, since entries of the previous
    // chunk would lead to wrong places in the file.
    fDecoding = TChunkDecoding{};
    fDecoding.source = p;
    fDecoding.source_end = end;
    fSourceBytes.Clear();
    fComposedOrigins.clear();
    int32_t n = 0;
    switch (source) {
    case fc_UTF16: {
        auto* units = reinterpret_cast<char16_t*>(const_cast<uint8_t*>(p));
        n = static_cast<int32_t>((end - p) / 2);
        if (changes.BigEndian)
            for (int32_t i = 0; i < n; ++i)
                units[i] = static_cast<char16_t>((units[i] >> 8) | (units[i] << 8));
        holder.Must_Use_Unicode = true;
        fCharSize = 2;
        // Compared with UTF-8 texts, search words and lists in one normal
        // form: a chunk not in it is brought to precomposed form, and its
        // places in the file follow the characters it came from.
        const std::u16string_view read(units, static_cast<size_t>(n));
        if (RequiringPrecomposedCharacters || NeedsComposing(read)) {
            fDecoding.how = kHowUtf16Nfc;
            fDecoding.precomposed = true;
            PrecomposedWithOrigins(read, unic_str, fComposedOrigins);
            // Each unit read took two bytes, and the origins then lead from a composed character
            // to the unit it came from. The space is added after the map is set, so it has no
            // place in the file.
            fSourceBytes.SetFixed(2, n);
            fSourceBytes.SetComposed(&fComposedOrigins);
            unic_str.push_back(u' ');
            StartOfText = unic_str.data();
            n = static_cast<int32_t>(unic_str.size());
        } else {
            fDecoding.how = kHowInPlace16;
            // The space and the closing zero are written behind the text in the loaded buffer
            // itself, in its spare bytes, so no copy is made.
            units[n++] = u' ';
            units[n] = 0;
            StartOfText = units;
            fwchar_kinds.resize(static_cast<size_t>(n) + 2);
            ClassifyUnicodeUnits(units, static_cast<size_t>(n), fwchar_kinds.data());
            fDecoding.kinds_done = true;
        }
        break;
    }
    case fc_ASCII:
    case fc_ANSI:
    case fc_UTF8: {
        // One-byte characters are used only while neither the holder nor the language asks for
        // Unicode. Once Must_Use_Unicode is set, later chunks skip the one-byte attempt.
        bool unicode = holder.Must_Use_Unicode || settings.Language_Requires_Unicode != 0;
        if (!unicode && !DecodedToOneByte(source, p, end, n)) {
            // UTF-8 that the system code page cannot hold whole turns the
            // run to UTF-16 from this chunk on, as a UTF-16 text does: no
            // character is lost, and the lists and trees made so far are
            // widened through OnUnicodeDetermined.
            holder.Must_Use_Unicode = true;
            unicode = true;
        }
        if (unicode) {
            // The failed one-byte attempt may have left its own notes here, so they are dropped
            // before the text is decoded again.
            fDecoding = TChunkDecoding{};
            n = DecodeBytesToUnicode(unic_str, &fwchar_kinds, fDecoding, fSharedCodePage, p, end,
                                     &fComposedOrigins);
            const bool composed = !fComposedOrigins.empty();
            // Before composing, the number of units decides how bytes are matched; after it, n is
            // the length of the text. UTF-8 needs a map because its characters differ in length,
            // while one-byte sources need one only when composing has shifted the places.
            const int32_t decoded = composed ? fDecoding.decoded_units : n;
            if (fDecoding.how == kHowUtf8)
                fSourceBytes.SetUtf8(p, end, decoded, true);
            else if (composed)
                fSourceBytes.SetFixed(1, decoded);
            if (composed)
                fSourceBytes.SetComposed(&fComposedOrigins);
            // DecodeBytesToUnicode has to leave room behind n for the space and the closing zero.
            // The space gets its kind here as well, or the kinds made during decoding would end
            // one short of the text.
            unic_str[static_cast<size_t>(n)] = u' ';
            if (fDecoding.kinds_done)
                fwchar_kinds[static_cast<size_t>(n)] = CharClass(u' ');
            unic_str[static_cast<size_t>(++n)] = 0;
            StartOfText = unic_str.data();
            fCharSize = 2;
            changes.converted_to_Unicode = true;
            changes.ResultingFormat = fc_UTF16;
            // At this point the event repeats for a text that AllocationDone may have announced
            // under its 8-bit format, now that its characters really are UTF-16.
            if (OnUnicodeDetermined)
                OnUnicodeDetermined(fc_UTF16);
        }
        break;
    }
    default:
        // A format with no decoder gives an empty chunk: n stays 0 and the first byte is zeroed,
        // provided there is one.
        StartOfText = const_cast<uint8_t*>(p);
        if (end > p)
            *const_cast<uint8_t*>(p) = 0;
        break;
    }
    // What the format test found holds for the load it read alone, however
    // that load was decoded: a later load in the same memory is looked at.
    fSevenBitFrom = nullptr;
    if (fTagHandler != nullptr)
        fTagHandler->CharSize = fCharSize;
    ValidBufferCharacters = n;
}

// Three ways lead to one-byte text: bytes used in place, UTF-8 turned straight into the system
// code page, and other code pages by way of UTF-16. False is returned only for UTF-8 the code page
// cannot hold, and n is then unchanged, so DecodeBuffer can start over in Unicode.
bool TBufferProcessor::DecodedToOneByte(TKNFileFormat source, const uint8_t* p, const uint8_t* end,
                                        int32_t& n) {
    const TTextsett_rec32& settings = WH->HolderTextSettings();
    fCharSize = 1;
    // Bytes the format test has just found 7-bit are used as read, without
    // a second look through them; a later load of the text is looked at.
    const bool seven_bit = source == fc_ASCII && p == fSevenBitFrom && end - p <= fSevenBitBytes;
    // Only 8-bit text in a code page asks whether it is the system's.
    const bool same_code_page = source == fc_ANSI && EffectiveCodePage(settings.language_info.win_codepage) ==
                                                         EffectiveCodePage(CP_ACP);
    fDecoding.how = seven_bit ? kHowInPlace8 : OneByteHow(source, same_code_page, p, end);
    if (fDecoding.how == kHowInPlace8) {
        // Already in the system code page: used as read.
        auto* bytes = const_cast<uint8_t*>(p);
        n = static_cast<int32_t>(end - p);
        // Like the UTF-16 case, this writes a space and a zero into the spare bytes behind the
        // load.
        bytes[n++] = ' ';
        bytes[n] = 0;
        StartOfText = bytes;
        return true;
    }
    fDecoding.code_page = settings.language_info.win_codepage;
    fDecoding.to_one_byte = true;
    if (fDecoding.how == kHowUtf8) {
        // Straight into the kept memory: no text of the chunk's size is made
        // and thrown away. UTF-8 beyond the code page is not read this way.
        if (!Utf8ToCodePage(CP_ACP,
                            std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(end - p)),
                            ansi))
            return false;
        // The map is set before the space is appended, so the size it is given counts only
        // characters that come from the file.
        fSourceBytes.SetUtf8(p, end, static_cast<int32_t>(ansi.size()), false);
        ansi += UnicodeToCodePage(CP_ACP, u" ");
    } else {
        // 8-bit text in another code page keeps the one-byte route.
        std::u16string wide = DecodedToUnicode(fDecoding.how, fDecoding.code_page, false, p, end);
        wide.push_back(u' ');
        ansi = UnicodeToCodePage(CP_ACP, wide);
    }
    StartOfText = ansi.data();
    n = static_cast<int32_t>(ansi.size());
    return true;
}

// Cuts the chunk at a line end and moves the stream back to the file byte
// where the first dropped character began, so the next chunk starts with it.
void TBufferProcessor::CutAtLineEnd(TMyMemoryStream& stream) {
    int32_t n = ValidBufferCharacters - 1; // without the appended space
    // With one character or none there is nothing that could be dropped without emptying the
    // chunk.
    if (n <= 1)
        return;
    const bool wide = fCharSize == 2;
    const auto* w = static_cast<const char16_t*>(StartOfText);
    const auto* a = static_cast<const char*>(StartOfText);
    int32_t b = wide ? LineEndDistance(w, n) : LineEndDistance(a, n);
    const bool at_space = b > 0;
    // With no line end or space in reach a single character is dropped. When the text ends in a
    // surrogate pair such as D83D DE00 both units go, because half a pair is no character.
    if (!at_space) {
        b = 1;
        if (wide && n >= 2 && w[n - 1] >= 0xDC00 && w[n - 1] <= 0xDFFF && w[n - 2] >= 0xD800 &&
            w[n - 2] <= 0xDBFF)
            b = 2;
    }
    int64_t bytes = SourceBytesOfDroppedTail(fDecoding, StartOfText, wide, n, b, at_space);
    if (bytes < 0) {
        // The source could not be matched: the chunk keeps its whole text.
        b = 0;
        bytes = 0;
    }
    // In one-byte "ab cd" n is 5 without the appended space and b is 3, so "ab" stays and the
    // cursor goes back three bytes; the next load begins with the space before "cd". The zero
    // covers the first dropped character, or the appended space when nothing was dropped.
    n -= b;
    ValidBufferCharacters = n;
    if (wide)
        const_cast<char16_t*>(w)[n] = 0;
    else
        const_cast<char*>(a)[n] = 0;
    stream.Last_chunk_ended_at -= bytes;
}

void TBufferProcessor::ReplaceReferencesIfHTML() {
    if (WH->filechanges().HTML_text == 0 || fCharSize != 2 || ValidBufferCharacters <= 0)
        return;
    auto* text = static_cast<char16_t*>(StartOfText);
    // The replacing routine gets no length, so the text has to end in a zero.
    text[ValidBufferCharacters] = 0;
    ValidBufferCharacters = ReplacedReferences(text);
    fDecoding.kinds_done = false; // the text has changed under them
    // A reference replaced by its character no longer stands for as many
    // bytes as it takes: places in the file are taken in proportion.
    fSourceBytes.SetProportional(fDecoding.source_end - fDecoding.source, ValidBufferCharacters);
}

void TBufferProcessor::SeparateDictionaryWords() {
    if (fCharSize != 2 || ValidBufferCharacters <= 0)
        return;
    const std::u16string_view read(static_cast<const char16_t*>(StartOfText),
                                   static_cast<size_t>(ValidBufferCharacters));
    if (!HoldsDictionaryScript(read))
        return;
    // Both are kept between chunks so that their memory is reused. The separated text needs a
    // string of its own because the text being read may lie in unic_str.
    thread_local std::u16string separated;
    thread_local std::vector<int32_t> places;
    if (!SeparatedDictionaryWords(read, separated, &places))
        return;
    // Places in the file follow the characters the chunk's units came from.
    if (fSourceBytes.Proportional()) {
        fSourceBytes.SetProportional(fSourceBytes.Bytes(), static_cast<int32_t>(separated.size()));
    } else if (fSourceBytes.Active() || fDecoding.how == kHowInPlace16) {
        // UTF-16 used in place needs no map as long as places match the units read. Separating
        // words adds characters, so a map of two bytes a unit is made now for the origins to refer
        // to.
        if (!fSourceBytes.Active())
            fSourceBytes.SetFixed(2, ValidBufferCharacters);
        // The places found count the chunk's characters, which may themselves be composed, so they
        // are led on through the earlier origins. With origins 0, 2, 3 the place 1 becomes 2.
        // Characters without an origin, such as the appended space, take the last one.
        if (!fComposedOrigins.empty())
            for (int32_t& place : places)
                place = fComposedOrigins[std::min(static_cast<size_t>(place), fComposedOrigins.size() - 1)];
        // The map is handed the address of this member, so the new places have to be put into it
        // and not stay in the local list.
        fComposedOrigins.swap(places);
        fSourceBytes.SetComposed(&fComposedOrigins);
    }
    unic_str.assign(separated);
    // The two zeros end the text and are not counted in ValidBufferCharacters.
    unic_str.push_back(0);
    unic_str.push_back(0);
    StartOfText = unic_str.data();
    ValidBufferCharacters = static_cast<int32_t>(separated.size());
    fDecoding.kinds_done = false;
}

bool TBufferProcessor::ComputeCharKinds() {
    const int32_t n = std::max(ValidBufferCharacters, 0);
    const bool wide = fCharSize == 2;
    // Kinds written while decoding still stand for the text the cut left.
    const bool done = fDecoding.kinds_done && fwchar_kinds.size() >= static_cast<size_t>(n);
    // Two entries more than the text are kept and zeroed, so that a scan looking just past the
    // last character finds no class there.
    fwchar_kinds.resize(static_cast<size_t>(n) + 2);
    fwchar_kinds[static_cast<size_t>(n)] = 0;
    fwchar_kinds[static_cast<size_t>(n) + 1] = 0;
    if (n == 0)
        return true;
    if (!done &&
        !GetStringTypeExNT2000(wide, WH->BaseHolder().LCID(), CT_CTYPE1, StartOfText, n, fwchar_kinds.data()))
        return false;
    // Joiners are given kinds that differ from their plain classes, so this way out leaves the
    // origin unmarked, and KindsAreEngineClasses will not offer these kinds as plain ones.
    if (wide && RequiringPrecomposedCharacters) {
        SetZeroWidthJoinersToDefined(static_cast<const char16_t*>(StartOfText), fwchar_kinds.data(), n);
        SetZeroWidthNonJoinersToDefinedAlpha(static_cast<const char16_t*>(StartOfText), fwchar_kinds.data(),
                                             n);
        return true;
    }
    // The decoder's kinds are the classes of the units it wrote, as
    // GetStringTypeExNT2000 gives them; 8-bit text is classed in the
    // locale's code page.
    fKindsOrigin = TKindsOrigin::MarkedClasses;
    fKindsCodePage = wide ? 0 : LCIDToCodePage(WH->BaseHolder().LCID());
    return true;
}

// Tells whether a later step may use the stored kinds in place of classing the text again. They
// have to cover the whole chunk, for 8-bit text come from the same code page, and be in the state
// asked for: plain, or plain with the allowed middle characters handled for this very length.
bool TBufferProcessor::KindsAreEngineClasses(uint32_t code_page, bool allowables_handled, int32_t n) const {
    if (n != ValidBufferCharacters || n <= 0)
        return false;
    if (fCharSize == 1 && EffectiveCodePage(code_page) != EffectiveCodePage(fKindsCodePage))
        return false;
    if (allowables_handled)
        return fKindsOrigin == TKindsOrigin::MarkedClassesHandled && fKindsHandledCount == n;
    return fKindsOrigin == TKindsOrigin::MarkedClasses;
}

// ---------------------------------------------------------------------------
// Pre-processing

bool TBufferProcessor::PreProcessing(int32_t chunk) {
    NoteStep(kStepPreProcessing);
    try {
        MyYieldProcess();
        const bool result = DoPreTagPreProcessing(chunk);
        // An unwanted text, or one without a tag handler, skips all passes below; ReadAChunk reads
        // the verdict itself.
        if (!result || WH->filechanges().Wanted == cf_unwanted || fTagHandler == nullptr)
            return result;
        TTextTagHandler& tags = *fTagHandler;
        // The kinds and the length are fetched once, as the passes work in place and keep the
        // chunk's length until excess spaces are shrunk out near the end. KindsChanged goes before
        // passes that may leave kinds which are not the text's classes.
        uint16_t* kinds = fwchar_kinds.data();
        const bool wide = fCharSize == 2;
        const int32_t n = ValidBufferCharacters;
        const bool word_list_tool = current_tool_var == tt_devodore;
        // These passes may write characters, "<" among them.
        if (Removing_unwanted_TagFile_Tags || Translating_Tags ||
            (word_list_tool && Retaining_Section_Starts) ||
            (Retaining_TagFileTags && !Retaining_Section_Starts))
            fTextHoldsNoTagOpening = false;
        if (Removing_unwanted_TagFile_Tags) {
            NoteStep(kStepRemovingTagFileTags);
            KindsChanged();
            tags.CheckBufferForTagFileMarkup(ttho_exclude, false, StartOfText, kinds, ftag_clearing_max, 0,
                                             n);
        }
        if ((word_list_tool && Retaining_Section_Starts) ||
            (Retaining_TagFileTags && !Retaining_Section_Starts)) {
            NoteStep(kStepRetainingTags);
            KindsChanged();
            tags.CheckBufferForTagFileMarkup(ttho_keep, Retaining_Section_Starts, StartOfText, kinds,
                                             ftag_clearing_max, 0, n);
        }
        if (Translating_Tags) {
            NoteStep(kStepTranslationTags);
            KindsChanged();
            tags.CheckBufferForTranslationTags(StartOfText, kinds, n);
        }
        // Ignored tags take kKindIgnored over every character they change.
        if (Has_ignoreTags) {
            const bool blank = Blank_or_Mark_Ignores == ign_blank_them;
            NoteStep(blank ? kStepBlankingIgnores : kStepMarkingIgnores);
            const TIgnore_tag& pairs = tags.UnwantedTags();
            // The list has at most six pairs and ends at the first zero. Each opening character is
            // paired with the one six places on.
            for (size_t i = 0; i < 6 && pairs[i] != 0; ++i) {
                // Blanking and marking write no "<": a text without one
                // holds no tag it opens.
                if (pairs[i] == u'<' && fTextHoldsNoTagOpening)
                    continue;
                if (blank)
                    tags.BlankUnwantedTags(pairs[i], pairs[i + 6], StartOfText, kinds, n, wide,
                                           ftag_clearing_max);
                else
                    tags.MarkUnwantedTags(pairs[i], pairs[i + 6], StartOfText, kinds, n, wide,
                                          ftag_clearing_max);
            }
        }
        // Exactly one of the two calls that keep section starts is made: with word_list_tool set
        // it ran above, before ignored tags were dealt with, and otherwise it runs here, after
        // them.
        if (!word_list_tool && Retaining_Section_Starts) {
            NoteStep(kStepRetainingSections);
            KindsChanged();
            tags.CheckBufferForTagFileMarkup(ttho_keep, true, StartOfText, kinds, ftag_clearing_max, 0, n);
        }
        // Placed before the punctuation pass, so that pass meets kinds in which the characters
        // allowed inside words have been dealt with.
        HandleAllowables();
        if (Removing_Punctuation) {
            NoteStep(kStepPunctuation);
            KindsChanged();
            tags.BlankOutMidWordPunctuation(StartOfText, kinds, C1_PUNCT, C1_ALPHA | C1_DIGIT, n, wide);
        }
        if (Clearing_All_Control_Chars) {
            NoteStep(kStepControlCharacters);
            KindsChanged();
            tags.BlankOutUnwantedsTest(StartOfText, kinds, C1_CNTRL, n, wide);
        }
        if (Clearing_Excess_Spaces) {
            NoteStep(kStepBlankSpaces);
            KindsChanged();
            // This pass can shorten the text, so the count it returns replaces the old one, and n
            // is out of date from here on.
            ValidBufferCharacters = tags.ShrinkOutUnwanteds(StartOfText, kinds, kKindIgnored, n, wide);
        }
        if (!ExtraPreProcessing())
            return false;
        // Copied last, when the tag passes have finished setting the flags, so that
        // SaveBufferToStream stores the final values.
        BufferDetailsRec.HasMediaTags = tags.HasMediaTags;
        BufferDetailsRec.HasSectionTags = tags.HasSectionTags;
        return true;
    } catch (const std::exception& e) {
        RaiseWithBugReport(e);
    }
}

bool TBufferProcessor::DoPreTagPreProcessing(int32_t chunk) {
    NoteStep(kStepPreTag);
    try {
        fHeaderLengthInChars = 0;
        fTextHoldsNoTagOpening = false;
        bool result = true;
        // The selection rules are applied to the first chunk alone; the verdict stays in the
        // holder's record for the chunks that follow.
        if (chunk == 0 && fCheckingBetween) {
            NoteStep(kStepCriteria);
            result = CheckTextMeetsCriteria();
        }
        if (!result || WH->filechanges().Wanted == cf_unwanted)
            return result;
        uint16_t* kinds = fwchar_kinds.data();
        if (fHandlingOnlyPartsOfTexts && fTagHandler != nullptr) {
            NoteStep(kStepWithinText);
            KindsChanged();
            fTagHandler->HandleOnlyPartsOfText(StartOfText, kinds, ValidBufferCharacters);
        }
        if (Cutting_Header && chunk == 0) {
            NoteStep(kStepCuttingHeader);
            if (CutHeader())
                IncTimesEndOfTextHeaderCut();
        }
        // Runs after the header has been blanked, so markers inside it are no longer found.
        if (fMarking_Text_Elements && fTagHandler != nullptr) {
            NoteStep(kStepTextSegments);
            // Markers and sentence ends write marker kinds alone.
            fTextHoldsNoTagOpening = fTagHandler->CheckBufferForTextMarkerTags(
                StartOfText, kinds, ValidBufferCharacters, ftag_clearing_max);
        }
        if (GetDevoDoreClusterTag()[0] != 0) {
            NoteStep(kStepClusters);
            JoinClusterWords();
        }
        return result;
    } catch (const std::exception& e) {
        RaiseWithBugReport(e);
    }
}

// The return value says that the check was carried out; the verdict itself goes into Wanted.
bool TBufferProcessor::CheckTextMeetsCriteria() {
    const int32_t n = ValidBufferCharacters;
    const uint16_t* kinds = fwchar_kinds.data();
    auto defined = [&](int rule) {
        return fSelectRules != nullptr && fSelectRules->wide[static_cast<size_t>(rule - 1)].seekStart[0] != 0;
    };
    auto matches = [&](int rule) {
        const TSelectTextFile_RecW& r = fSelectRules->wide[static_cast<size_t>(rule - 1)];
        if (fCharSize == 2) {
            const UnicodeString start = FixedWideText(r.seekStart), wilds = FixedWideText(r.seek_wilds),
                                end = FixedWideText(r.seekEnd);
            return MatchSelectRule<char16_t>(
                {static_cast<const char16_t*>(StartOfText), static_cast<size_t>(n)}, kinds, start, wilds, end,
                r.contains_wildcard != 0);
        }
        const size_t a = static_cast<size_t>(rule - 1) * 3;
        return MatchSelectRule<char>({static_cast<const char*>(StartOfText), static_cast<size_t>(n)}, kinds,
                                     fSelectRules->narrow[a], fSelectRules->narrow[a + 1],
                                     fSelectRules->narrow[a + 2], r.contains_wildcard != 0);
    };
    // Slots from 13 on each decide alone: one that matches accepts the text at once, whatever the
    // groups below would say, and leaves Wanted as it was.
    for (int rule = 13; rule <= kSelectTextSlots; ++rule)
        if (defined(rule) && matches(rule))
            return true;
    // Slots 1 to 12 form four groups of three. One match is enough within a group, but a group
    // with rules and no match outweighs a match elsewhere. With rules 1 and 4 defined and only
    // rule 1 matching, the second group fails and the text is unwanted.
    bool any_defined = false, any_matched = false, a_group_failed = false;
    for (int group = 0; group < 4; ++group) {
        bool group_defined = false, group_matched = false;
        for (int rule = group * 3 + 1; rule <= group * 3 + 3; ++rule) {
            if (!defined(rule))
                continue;
            any_defined = group_defined = true;
            if (matches(rule))
                any_matched = group_matched = true;
        }
        if (group_defined && !group_matched)
            a_group_failed = true;
    }
    T1ChosenFileAlteredFields& changes = WH->filechanges();
    // Reached with no rule in slots 1 to 12 when the later slots hold the only rules and none of
    // them matched.
    if (!any_defined)
        changes.Wanted = cf_unwanted;
    else if (any_matched)
        changes.Wanted = a_group_failed ? cf_unwanted : cf_wanted;
    return true;
}

// Tries the alternatives in the order given and stops at the first one found, even if another
// occurs earlier in the text. It returns false when none is in the chunk, which is then left
// unchanged.
bool TBufferProcessor::CutHeader() {
    const int32_t n = ValidBufferCharacters;
    const uint32_t lcid = WH->BaseHolder().LCID();
    for (const UnicodeString& alternative : HeaderAlternatives(End_Of_Header)) {
        if (alternative.empty())
            continue;
        UnicodeString upper = alternative, lower = alternative;
        // The search takes an upper-case and a lower-case form, so the header's end is found
        // however it is written.
        UppercaseIt(lcid, upper.data());
        WinLowerCased(lcid, lower.data(), true);
        int32_t at = -1;
        int32_t length = static_cast<int32_t>(alternative.size());
        if (fCharSize == 2) {
            const auto* text = static_cast<const char16_t*>(StartOfText);
            if (const char16_t* hit = FastStrIPosW(text, lower.c_str(), upper.c_str(), n))
                at = static_cast<int32_t>(hit - text);
        } else {
            const std::string upper_a = UnicodeToCodePage(CP_ACP, upper),
                              lower_a = UnicodeToCodePage(CP_ACP, lower);
            const auto* text = static_cast<const char*>(StartOfText);
            length = static_cast<int32_t>(upper_a.size());
            // The search needs both forms to be of equal length, and changing case can alter the
            // number of bytes in some code pages; such an alternative is passed over.
            if (upper_a.size() == lower_a.size())
                if (const char* hit = FastStrIPos(text, lower_a.c_str(), upper_a.c_str(), n))
                    at = static_cast<int32_t>(hit - text);
        }
        if (at < 0)
            continue;
        // The last character of the match is left standing: for "</head>" found at 100 the count
        // is 100 + 7 - 1 = 106, so places 0 to 105 are blanked and the ">" at 106 stays.
        const int32_t count = at + length - 1;
        KindsChanged();
        if (fCharSize == 2)
            BlankHeader(static_cast<char16_t*>(StartOfText), fwchar_kinds.data(), count);
        else
            BlankHeader(static_cast<char*>(StartOfText), fwchar_kinds.data(), count);
        fHeaderLengthInChars = count;
        return true;
    }
    return false;
}

void TBufferProcessor::JoinClusterWords() {
    const UnicodeString tag = GetDevoDoreClusterTag();
    const UnicodeString closing = SameTagButSwitchedOff(tag);
    bool joined = false;
    if (fCharSize == 2) {
        joined = JoinBetween<char16_t>(static_cast<const char16_t*>(StartOfText), fwchar_kinds.data(),
                                       ValidBufferCharacters, tag, closing, ftag_clearing_max);
    } else {
        // One-byte text is searched with the tags in the system code page. A tag that comes out
        // empty joins nothing.
        const std::string tag_a = UnicodeToCodePage(CP_ACP, tag),
                          closing_a = UnicodeToCodePage(CP_ACP, closing);
        joined = JoinBetween<char>(static_cast<const char*>(StartOfText), fwchar_kinds.data(),
                                   ValidBufferCharacters, tag_a, closing_a, ftag_clearing_max);
    }
    // A kind forced to a letter is no class of the text.
    if (joined)
        KindsChanged();
}

void TBufferProcessor::HandleAllowables() {
    const bool marked_written_over = HandleAllowables(fwchar_kinds.data(), ValidBufferCharacters);
    // The kinds count as handled only when they were plain classes before and no mark was written
    // over; anything else makes them unfit for reuse. The length is remembered because the result
    // holds for that many characters.
    fKindsOrigin = fKindsOrigin == TKindsOrigin::MarkedClasses && !marked_written_over
                       ? TKindsOrigin::MarkedClassesHandled
                       : TKindsOrigin::Other;
    fKindsHandledCount = ValidBufferCharacters;
}

bool TBufferProcessor::HandleAllowables(uint16_t* kinds, int32_t n) const {
    const Tfixed_lang_details32& language = WH->HolderTextSettings().language_info;
    // The count is passed on as a 16-bit number, so it is held to that range and cannot wrap
    // round.
    const auto count = static_cast<uint16_t>(std::min<size_t>(wide_allowables.size(), UINT16_MAX));
    const bool at_right = language.allow_middles_at_right != 0, at_left = language.allow_middles_at_left != 0;
    if (fCharSize == 2) {
        const auto* text = static_cast<const char16_t*>(StartOfText);
        // The result for numbers is stored first so that both passes run: written directly into
        // the expression below, one of them could be skipped by the short-circuit.
        const bool in_numbers = HandleMiddleCharsInNumbers(fSharedSINumbers, text, kinds, n);
        return HandleMiddleChars(text, kinds, wide_allowables, count, n, at_right, at_left) || in_numbers;
    }
    const auto* text = static_cast<const char*>(StartOfText);
    const bool in_numbers = HandleMiddleCharsInNumbers(fSharedSINumbers, text, kinds, n);
    return HandleMiddleChars(text, kinds, wide_allowables, count, n, at_right, at_left) || in_numbers;
}

void TBufferProcessor::CutLowerCaseWords() {
    KindsChanged();
    constexpr uint16_t kLowerLetter = C1_LOWER | C1_ALPHA;
    constexpr uint16_t kBreak = C1_BLANK | C1_SPACE | C1_CNTRL | C1_PUNCT;
    uint16_t* kinds = fwchar_kinds.data();
    const int32_t n = ValidBufferCharacters;
    for (int32_t i = 0; i < n; ++i) {
        // A run has to begin at the start of the chunk or behind a blank, control or punctuation
        // character. In "the Cat sat" the words "the" and "sat" are marked, while "at" in "Cat"
        // follows a letter and is left.
        if ((kinds[i] & kLowerLetter) != kLowerLetter || (i > 0 && (kinds[i - 1] & kBreak) == 0))
            continue;
        // The outer loop's step then passes over the character that ended the run, which is not a
        // lower-case letter and so could not begin another.
        while (i < n && (kinds[i] & kLowerLetter) == kLowerLetter)
            kinds[i++] = kKindCutWord;
    }
}

void TBufferProcessor::Capitalise() {
    // The characters change but the kinds do not, so the upper and lower classes stored describe
    // the text as it was before.
    KindsChanged();
    // The buffer's characters by count: a zero in the text ends no buffer.
    kn::Capitalise(WH->BaseHolder().LCID(), StartOfText,
                   static_cast<size_t>(std::max<int32_t>(ValidBufferCharacters, 0)), fCharSize == 2);
}

// ---------------------------------------------------------------------------
// Saved buffers

bool TBufferProcessor::SaveBufferToStream(TStream& Stream, int32_t chunk) {
    try {
        T1ChosenFileAlteredFields& changes = WH->filechanges();
        // The record describes the whole text, so it is written once, ahead of the first chunk.
        // After it come, for each chunk, the text, the number of kinds and the kinds, the details
        // and the section starts. ReadBufferFromStream depends on this order.
        if (chunk == 0 && Stream.Write(&changes, sizeof changes) != sizeof changes)
            return false;
        const bool wide = changes.ResultingFormat == fc_UTF16;
        if (!WriteKnownLengthPointer(Stream, StartOfText, wide, ValidBufferCharacters))
            return false;
        // The number of kinds is stored separately because it can exceed the number of characters.
        // ReadAChunk empties the kinds when it ends, so saving has to happen before that.
        const auto kinds = static_cast<int32_t>(fwchar_kinds.size());
        if (Stream.Write(&kinds, sizeof kinds) != sizeof kinds ||
            Stream.Write(fwchar_kinds.data(), 2 * static_cast<int64_t>(kinds)) !=
                2 * static_cast<int64_t>(kinds))
            return false;
        TBufferDetailsFileRec details{};
        details.HasMediaTags = BufferDetailsRec.HasMediaTags;
        details.HasSectionTags = BufferDetailsRec.HasSectionTags;
        std::copy(BufferDetailsRec.Arr_OfTextMarkersFound.begin(),
                  BufferDetailsRec.Arr_OfTextMarkersFound.end(), details.Arr_OfTextMarkersFound);
        if (Stream.Write(&details, sizeof details) != sizeof details)
            return false;
        return fSectionStarts->SaveToStream(Stream);
    } catch (const std::exception&) {
        return false;
    }
}

bool TBufferProcessor::ReadBufferFromStream(TStream& Stream, int32_t chunk) {
    KindsChanged();
    try {
        T1ChosenFileAlteredFields& changes = WH->filechanges();
        if (chunk == 0)
            Stream.ReadBuffer(&changes, sizeof changes);
        // Later chunks carry no record of their own, so the width of their characters follows from
        // the one read with chunk 0, which must still be in the holder.
        const bool wide = changes.ResultingFormat == fc_UTF16;
        fCharSize = wide ? 2 : 1;
        if (wide)
            WH->BaseHolder().Must_Use_Unicode = true;
        if (fTagHandler != nullptr)
            fTagHandler->CharSize = fCharSize;
        if (OnUnicodeDetermined)
            OnUnicodeDetermined(static_cast<TKNFileFormat>(changes.ResultingFormat));
        void* text = ReadUnknownLengthPointerMaxSize(Stream, wide, INT32_MAX);
        // The length comes back in a global, so it is picked up at once, before another call can
        // change it.
        const int32_t n = temp_pointer_chars_allocated;
        if (wide) {
            // The text is copied into the kept memory, and the block allocated by the reading call
            // is released here with the type it was made with.
            unic_str.assign(static_cast<const char16_t*>(text), static_cast<size_t>(n));
            delete[] static_cast<char16_t*>(text);
            StartOfText = unic_str.data();
        } else {
            ansi.assign(static_cast<const char*>(text), static_cast<size_t>(n));
            delete[] static_cast<char*>(text);
            StartOfText = ansi.data();
        }
        ValidBufferCharacters = n;
        int32_t kinds = 0;
        Stream.ReadBuffer(&kinds, sizeof kinds);
        // The count is checked against the bytes left before anything is
        // allocated; every character of the text needs its class, as the
        // scans index the classes by the text's positions.
        if (kinds < n || 2 * static_cast<int64_t>(kinds) > Stream.Size() - Stream.Position())
            return false;
        fwchar_kinds.resize(static_cast<size_t>(kinds));
        Stream.ReadBuffer(fwchar_kinds.data(), 2 * static_cast<int64_t>(kinds));
        TBufferDetailsFileRec details{};
        Stream.ReadBuffer(&details, sizeof details);
        BufferDetailsRec.HasMediaTags = details.HasMediaTags != 0;
        BufferDetailsRec.HasSectionTags = details.HasSectionTags != 0;
        std::copy(std::begin(details.Arr_OfTextMarkersFound), std::end(details.Arr_OfTextMarkersFound),
                  BufferDetailsRec.Arr_OfTextMarkersFound.begin());
        // Replacing the list frees the old one, so the details and the tag handler are both led to
        // the new list before it is filled.
        fSectionStarts = std::make_unique<TSectionStartsList>();
        BufferDetailsRec.SectionStarts = fSectionStarts.get();
        if (fTagHandler != nullptr)
            fTagHandler->BufsSectionStarts = fSectionStarts.get();
        const bool sections = fSectionStarts->ReadFromStream(Stream);
        // Notes where this buffer ended in the stream, which is where the next one would begin.
        CurrentStreamSize = Stream.Position();
        return sections;
    } catch (const std::exception&) {
        return false;
    }
}

// ---------------------------------------------------------------------------
// Conversion

void TBufferProcessor::HandleDelayedMidStreamFileConversion(TChosenFileDetailsFullRec& d) {
    T1ChosenFileAlteredFields& changes = WH->filechanges();
    // Bit 2 of the options asks for the conversion to be made on a copy in the TEMP folder. After
    // copying, both the file's details and this processor are given the new path, and the new name
    // makes SetFullFilename let go of the text opened before.
    if ((GetConvertTextFileOptions() & 2) != 0) {
        changes.moved_to_temp = TryToCopyFileToTEMP(fFullFilename);
        if (changes.moved_to_temp != 0) {
            d.Path = IncludeTrailingPathDelimiter(IncludeTrailingPathDelimiter(d.Path) +
                                                  GeneralRuntime1Const::KNTemp());
            SetFullFilename(d.Path + d.ShortFileName);
        }
    }
    if (ConvertTextFileToUnicode(fFullFilename,
                                 static_cast<uint16_t>(LCIDToCodePage(WH->BaseHolder().LCID()))))
        changes.converted_to_Unicode = true;
}

// Runs one text from measuring to the last chunk and returns 1 when it was read. Each other
// outcome is reported to the holder as a dud file, and the run goes on.
int32_t ProcessOneText(TBufferProcessor& processor, TBufferHolderPartner& holder, int32_t fnum,
                       TChosenFileDetailsFullRec& details) {
    int32_t result = 0;
    // A text is converted at most once: a conversion that did not take
    // would otherwise be asked for again and again.
    // A text that raises (its memory cannot be had, its decoding fails) is a
    // dud file like any other, never the end of the run.
    try {
        // A text that needs converting takes two turns: the first ends with 2, the file is
        // converted, and the second sets up and reads the new file from its beginning.
        for (bool converted = false;;) {
            if (processor.SetupTheBuffer() == 0) {
                result = 0;
                break;
            }
            result = processor.ReadAndProcess(fnum);
            if (result != 2 || converted)
                break;
            processor.HandleDelayedMidStreamFileConversion(details);
            converted = true;
        }
    } catch (const std::exception& e) {
        processor.FailureReason = Utf8ToUtf16(e.what());
        AddToLogFile(processor.FailureReason);
        result = 0;
    }
    // A second request for conversion also ends here with 2, and the text is then counted as a
    // dud.
    if (result != 1)
        holder.OnDudFile(processor.FullFilename());
    return result;
}

} // namespace kn

// The text buffer reader: reads one corpus text (a plain file, a zip member
// or a scrambled text) in chunks of 2 MiB, decodes each chunk to one-byte or
// UTF-16 text with a parallel array of character kinds, runs the
// pre-processing the text settings ask for and hands the chunk to a tool's
// subclass.
//
// Sizes and file positions are 64-bit throughout, so texts of 2 GiB and more
// are read like any other. A UTF-8 character torn by a chunk's load is held
// back for the next chunk, so every chunk decodes whole.
#pragma once

#include "core/input/FileBufDecoding.h"
#include "core/input/TagHandlingGeneral.h"
#include "genpack1/KNBaseHolderUnit.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_fontruns.h"
#include "genpack1/Kdef_selection.h"
#include "genpack1/Useful_classes.h"
#include "genpack1/file_utils.h"
#include "genpack1/source_byte_map.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kn {

class TZipArchive;

inline constexpr int32_t kChunkBytes = 2097152;
// Room after the loaded bytes for the appended space and terminators.
inline constexpr int32_t kChunkSpareBytes = 12;
// The scrambled key's header after the mark FF FE.
inline constexpr int32_t kScrambleMarkSize = 102;
// The line-end cut looks this many characters back at most.
inline constexpr int32_t kLineEndSearchLimit = 9999;
// The largest zip member read by default. A member is read whole into
// memory, and its text and kinds take four more bytes per byte, so a larger
// one is refused as a dud file with its reason rather than read.
inline constexpr int64_t kDefaultMaxZipMemberBytes = 256 * 1048576;

// The suite's own character kinds (beside the character-type bits).
inline constexpr uint16_t kKindNoCharacter = 0;    // a cut header
inline constexpr uint16_t kKindCutWord = 8;        // read as a space
inline constexpr uint16_t kKindForcedLetter = 770; // part of a word
inline constexpr uint16_t kKindForcedDigit = 516;  // part of a number

struct TBytesLoadedRec {
    int32_t loaded = 0;    // bytes of text read into the chunk
    int32_t allocated = 0; // bytes the chunk's memory holds
};

struct TBufferDetailsRec {
    bool HasMediaTags = false;
    bool HasSectionTags = false;
    TSectionStartsList* SectionStarts = nullptr;
    TTagsFoundArray Arr_OfTextMarkersFound{};
};

enum TBlankOrMarkIgnores : uint8_t { ign_blank_them, ign_mark_them };

using TOnUnicodeDeterminedEvent = std::function<void(TKNFileFormat KnownFormat)>;
using TUpdateAllFileHandledInfoEvent = std::function<void(bool first_file)>;

// What the reader needs of its result holder: the holder's locale and
// Unicode flag, its text settings, the record of what happened to the file,
// and where an unreadable text is reported.
class TBufferHolderPartner {
public:
    virtual ~TBufferHolderPartner() = default;
    virtual TKNBaseHolder& BaseHolder() = 0;
    virtual const TTextsett_rec32& HolderTextSettings() const = 0;
    virtual T1ChosenFileAlteredFields& filechanges() = 0;
    virtual void OnDudFile(const UnicodeString& name) = 0;
};

class TBufferProcessor;

// The memory of the text being read: chunk bytes, decoded text and kinds.
// One text is read at a time per thread, so the memory is kept from text to
// text; fresh memory for every text would cost a page fault on every page.
struct TReaderMemory {
    std::vector<char16_t> chunk; // char16_t keeps UTF-16 text aligned
    std::u16string unic_str;
    std::string ansi;
    TReusedArray<uint16_t> kinds;

    // Gives back memory grown past what a chunk of kChunkBytes needs, as a
    // large zip member leaves it: an ordinary chunk never pays for it.
    void ShrinkAfterOversizedChunk();
};
TReaderMemory& ProcessReaderMemory();

// The bytes of one reading pass: finds the text's size and loads its chunks.
class TMyMemoryStream {
public:
    TMyMemoryStream(TBufferProcessor& owner, int32_t spare_buffer_size, int64_t start_reading_from_byte,
                    bool the_lot);
    ~TMyMemoryStream();
    TMyMemoryStream(const TMyMemoryStream&) = delete;
    TMyMemoryStream& operator=(const TMyMemoryStream&) = delete;

    // The complete size of the text: the zip member's directory size or the
    // file's size; 0 when it cannot be found (FailureReason says why).
    int64_t AnalysedSize();
    // The last write time of the open file when it was opened; -1 for a zip
    // member or no open file.
    TDateTime OpenedFileDate() const { return fFile ? fFile->DateWhenOpened() : -1; }
    // Loads the next chunk (or the window of a partial read) and returns the
    // bytes loaded; 0 at the end or on failure.
    int32_t BytesLoadedFromAFile();

    uint8_t* Memory() { return reinterpret_cast<uint8_t*>(fMemory.data()); }
    // The open text of a pass that found the size (the file, or the archive
    // and its member), handed with that size to the pass that reads it, so
    // that a text is opened and measured once.
    struct TOpenedText {
        std::unique_ptr<TFileStream> file;
        std::unique_ptr<TZipArchive> zip;
        int64_t zip_index = -1;
        int64_t size = 0;
        explicit operator bool() const { return file || zip; }
    };
    TOpenedText ReleaseText();
    void AdoptText(TOpenedText text);
    // True when the load stopped before the end of the text.
    bool LoadEndsShortOfText() const { return fGetChunkFrom + GotThisRun.loaded < fcomplete_file_size; }

    TBufferProcessor& BufferProcessor;
    int64_t fMemStartReadingFromByte = 0;
    int32_t fchunks_altogether = 0;
    uint32_t encryption_mark_size = 0;
    int64_t fGetChunkFrom = 0; // file byte where the last chunk began
    int64_t fcomplete_file_size = 0;
    bool encrypted_stream = false;
    bool the_lot = true;
    uint32_t fSpareBufferSize = 0;
    TBytesLoadedRec GotThisRun;
    std::unique_ptr<TZipArchive> Zipper;
    int64_t Last_chunk_ended_at = 0; // file byte after the last chunk read
    UnicodeString FailureReason;

private:
    bool OpenText();
    int32_t LoadPlain(int64_t start, int64_t count);
    int32_t LoadZipMember(int64_t start, int64_t count);
    void FinishLoad(int32_t loaded);
    void Unscramble(int64_t start, int32_t loaded);
    bool ReadScrambleKey();

    std::vector<char16_t>& fMemory;
    std::unique_ptr<TFileStream> fFile;
    int64_t fZipIndex = -1;
    bool fKeyRead = false;
    std::u16string fKey;
};

class TBufferProcessor {
public:
    TBufferProcessor(TBufferHolderPartner* AWH, bool aIsFirstFile, bool ARequiringPrecomposedCharacters,
                     bool aEncrypted, TKorvaneList AListType, T1LongintList* aJumpList,
                     const UnicodeString& AFullFilename, int32_t aZipnum, double ATextualDateAndTime,
                     TDateTime AFileDate, TTextTagHandler* ATagHandler,
                     TOnUnicodeDeterminedEvent AnOnUnicodeDetermined,
                     TUpdateAllFileHandledInfoEvent aOnUpdateAllFileHandledInfo);
    virtual ~TBufferProcessor();
    TBufferProcessor(const TBufferProcessor&) = delete;
    TBufferProcessor& operator=(const TBufferProcessor&) = delete;

    // Hooks and the subclass's work, in the order of their slots.
    // A processed chunk written to a stream and read back: on chunk 0 the
    // file-change record, then the text, its kinds, the buffer details and
    // the section starts. True only when every part was read or written whole.
    virtual bool ReadBufferFromStream(TStream& Stream, int32_t chunk);
    virtual bool SaveBufferToStream(TStream& Stream, int32_t chunk);
    virtual void FullFilenameChanged() {}
    // Called after the standard pre-processing of a chunk; false stops the
    // text. An override that changes the text or the kinds calls
    // KindsChanged().
    virtual bool ExtraPreProcessing() { return true; }
    // After each chunk, with its 1-based number and the current chunk total.
    virtual void HandleTextStatsAtEndOfBuffer(int32_t chunk, int32_t TotalChunksOfFile);
    // 1 when the processor is ready for its file, 0 when not (an empty text).
    virtual int32_t SetupTheBuffer();
    virtual bool ProcessAChunkOfFile(int32_t filenum, int32_t chunknum, int32_t chunksToDo);

    // 1 done, 0 failed, 2 the text must first be converted.
    int32_t ReadAndProcess(int32_t fnum);
    // Converts the text to UTF-16 (a copy in its "TEMP" folder when the
    // convert options ask for one) before it is read again.
    void HandleDelayedMidStreamFileConversion(TChosenFileDetailsFullRec& d);

    // Pre-processing of the current chunk.
    bool PreProcessing(int32_t chunk);
    bool DoPreTagPreProcessing(int32_t chunk);
    bool CheckTextMeetsCriteria();
    bool CutHeader();
    void JoinClusterWords();
    void HandleAllowables();
    // The same rules over another class array of the buffer's first n
    // characters (a search engine's), so that it joins words as the reader
    // does. True when a kind with a marker or markup bit was written over.
    bool HandleAllowables(uint16_t* kinds, int32_t n) const;
    // Whether the kinds of the chunk's first n characters are the class
    // array a search engine ends with when it classes the text as it stands
    // itself (8-bit text in code_page), lays the kinds that have a marker or
    // markup bit over its classes and, when allowables_handled, runs
    // HandleAllowables(classes, n): then the engine may take the kinds
    // instead. It holds when the kinds were classed from the same text in the
    // same code page and then changed only by kinds with one of those bits
    // (text markers, sentence ends, ignored tags, the text changed only under
    // them) and, when asked, by HandleAllowables, which left every such kind
    // as it was.
    bool KindsAreEngineClasses(uint32_t code_page, bool allowables_handled, int32_t n) const;
    // Tells that the text or the kinds changed in another way.
    void KindsChanged() { fKindsOrigin = TKindsOrigin::Other; }
    void CutLowerCaseWords();
    void CutUpperCaseWords() {}
    void Capitalise();

    const UnicodeString& FullFilename() const { return fFullFilename; }
    void SetFullFilename(const UnicodeString& name);
    bool Marking_Text_Elements() const { return fMarking_Text_Elements; }
    void SetMarking_Text_Elements(bool value) { fMarking_Text_Elements = value; }
    bool ReadTheWholeFile() const { return fReadTheWholeFile; }
    void SetReadTheWholeFile(bool value) { fReadTheWholeFile = value; }
    int32_t TagClearingMax() const { return ftag_clearing_max; }
    void SetTagClearingMax(int32_t value) { ftag_clearing_max = value; }
    TTextTagHandler* TagHandler() const { return fTagHandler; }
    TKorvaneList ThisList() const { return fThis_List; }
    uint16_t* Wchar_Kinds() { return fwchar_kinds.data(); }
    uint16_t* WChar_Kinds_End() { return fwchar_kinds.data() + ValidBufferCharacters; }
    // 1 or 2 bytes per character of the current chunk.
    int32_t CharSize() const { return fCharSize; }
    // Where the current chunk's characters began in the text's bytes from
    // the chunk's first text byte, when that is not CharSize() bytes a
    // character of the buffer (UTF-8 read); inactive otherwise.
    const TSourceByteMap& SourceBytes() const { return fSourceBytes; }
    int32_t ChunksToDo() const { return fChunksToDo; }
    int32_t HeaderLengthInChars() const { return fHeaderLengthInChars; }
    bool CheckingBetween() const { return fCheckingBetween; }
    bool HandlingOnlyPartsOfTexts() const { return fHandlingOnlyPartsOfTexts; }

    bool Removing_Punctuation = false;
    void* StartOfText = nullptr;
    TBufferDetailsRec BufferDetailsRec;
    UnicodeString bufferFilename;
    int32_t ValidBufferCharacters = 0;
    int64_t StartReadingFromByte = 0;
    int64_t KnownBytePosition = 0;
    int32_t SpareBufferSize = 10000;
    T1LongintList* JumpList = nullptr;
    TDateTime FileDate = 0;
    // The text's file as the reader found it when it opened it (-1: not
    // opened, or a zip member): a caller that has not looked at the file
    // takes its date from here rather than from the disk again.
    TDateTime OpenedFileDate = -1;
    double TextualDateAndTime = 0;
    TBlankOrMarkIgnores Blank_or_Mark_Ignores = ign_blank_them;
    bool filename_changed = false;
    bool Retaining_TagFileTags = false;
    bool Retaining_Section_Starts = false;
    bool Compacting_Text = false;
    bool Clearing_All_Control_Chars = false;
    bool Cutting_Header = false;
    bool Has_ignoreTags = false;
    bool Removing_unwanted_TagFile_Tags = false;
    bool Translating_Tags = false;
    bool Clearing_Excess_Spaces = false;
    UnicodeString wide_allowables;
    UnicodeString End_Of_Header;
    // The stream position after the last buffer read back.
    int64_t CurrentStreamSize = 0;
    // Why the last text could not be read, for the dud-file report.
    UnicodeString FailureReason;
    // The cap on a zip member's size, in bytes; the tool may set it.
    int64_t MaxZipMemberBytes = kDefaultMaxZipMemberBytes;

protected:
    TBufferHolderPartner* WH;

private:
    friend class TMyMemoryStream;

    int32_t ReadAChunk(int32_t chunk, int32_t fnum, TMyMemoryStream& stream);
    int32_t AllocationDone(int32_t chunk, TMyMemoryStream& stream);
    int32_t DetectFormat(const uint8_t*& p, int32_t loaded, TMyMemoryStream& stream);
    int32_t AskAboutConversion();
    void DecodeBuffer(const uint8_t* p, const uint8_t* end, int32_t chunk, TMyMemoryStream& stream);
    // Decodes 8-bit text of the chunk to one-byte text in the system code
    // page; false, with nothing decoded, for UTF-8 that the page cannot hold.
    bool DecodedToOneByte(TKNFileFormat source, const uint8_t* p, const uint8_t* end, int32_t& n);
    void CutAtLineEnd(TMyMemoryStream& stream);
    void ReplaceReferencesIfHTML();
    // Parts the words of each run of a script written without spaces (as
    // ICU's dictionary word break finds them) by a zero-width space.
    void SeparateDictionaryWords();
    bool ComputeCharKinds();
    bool AnalyseSize(TMyMemoryStream& stream);
    void LogLine(const UnicodeString& text) const;

    uint32_t fTextSignature = 0;
    TReusedArray<uint16_t>& fwchar_kinds;
    // The rules that choose a text by what it holds, made only while they
    // are on: a text's reader is made afresh for every text, and most runs
    // would otherwise clear their 14 KB and make their 84 strings each time.
    struct TSelectRules {
        Ttext_select_betweensW wide{};
        std::array<std::string, kSelectTextSlots * 3> narrow; // start, wildcards, end
    };
    std::unique_ptr<TSelectRules> fSelectRules;
    TKorvaneList fThis_List;
    bool IsFirstFile;
    bool fEncrypted;
    bool fCheckingBetween = false;
    bool fHandlingOnlyPartsOfTexts = false;
    bool fMarking_Text_Elements = false;
    bool file_analysed = false;
    // The text as SetupTheBuffer opened and measured it, for ReadAndProcess.
    TMyMemoryStream::TOpenedText fAnalysedText;
    bool fReadTheWholeFile = true;
    bool RequiringPrecomposedCharacters;
    std::u16string& unic_str;
    std::string& ansi;
    int32_t fZipnum;
    int32_t fChunksToDo = 0;
    int32_t fHeaderLengthInChars = 0;
    // The sentence-end pass saw no "<" in the text, and nothing has written
    // its characters since.
    bool fTextHoldsNoTagOpening = false;
    int32_t ftag_clearing_max = 0;
    int32_t fCharSize = 1;
    TSourceByteMap fSourceBytes;
    // Where each unit of a chunk brought to precomposed form came from.
    std::vector<int32_t> fComposedOrigins;
    UnicodeString fFullFilename;
    TTextTagHandler* fTagHandler;
    TOnUnicodeDeterminedEvent OnUnicodeDetermined;
    TUpdateAllFileHandledInfoEvent fOnUpdateAllFileHandledInfo;
    std::unique_ptr<TSectionStartsList> fSectionStarts;

    // How the kinds of the current chunk came to be, for KindsAreEngineClasses.
    enum class TKindsOrigin : uint8_t {
        Other,                // in any other way
        MarkedClasses,        // classed, then changed by marked kinds alone
        MarkedClassesHandled, // then HandleAllowables, leaving marked kinds be
    };
    TKindsOrigin fKindsOrigin = TKindsOrigin::Other;
    uint32_t fKindsCodePage = 0;    // of 8-bit text classed
    int32_t fKindsHandledCount = 0; // the characters HandleAllowables went over

    // How the current chunk was decoded, so that the line-end cut can give
    // back exactly the file bytes of the characters it drops.
    TChunkDecoding fDecoding;
    // The first load's bytes the format test found all 7-bit, from where
    // they start; taken by that load's decoding, which need not look again.
    const uint8_t* fSevenBitFrom = nullptr;
    int64_t fSevenBitBytes = 0;
    uint16_t fSharedCodePage = 0;
    bool fSharedSINumbers = false;
};

// One text through a processor, in the order every tool uses: set up, read,
// convert and read again when asked (once), report a failure as a dud file.
// Returns the last result of ReadAndProcess (0 after a failed set-up).
int32_t ProcessOneText(TBufferProcessor& processor, TBufferHolderPartner& holder, int32_t fnum,
                       TChosenFileDetailsFullRec& details);

} // namespace kn

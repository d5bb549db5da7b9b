// Chunk decoding for the text buffer reader: how the bytes of one chunk
// become UTF-16 or one-byte text, how much of a load's torn UTF-8 tail waits
// for the next chunk, and which source bytes the characters dropped by a
// line-end cut came from.
//
// 8-bit text decoded to UTF-16 is judged chunk by chunk, as the suite's
// conversion of 8-bit text judges a whole text: only 7-bit bytes are ASCII,
// valid UTF-8 is UTF-8, anything else comes from a code page; the result is
// brought to precomposed form. A text judged ASCII by its first chunk is
// therefore read as UTF-8 from the first later chunk that holds UTF-8, and
// its torn tails are held back like those of a UTF-8 text.
//
// The decoders write into the caller's buffers, which keep their memory from
// chunk to chunk, and classify each character (its character-type word, as
// the system's classification gives it for UTF-16) in the same pass, so a
// chunk is walked once.
#pragma once

#include "genpack1/file_utils.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kn {

// How a chunk's text was decoded.
enum TDecodeHow : uint8_t {
    kHowNothing,
    kHowInPlace8,  // one-byte text used as it was read
    kHowInPlace16, // UTF-16 used as it was read
    kHowAscii,     // 7-bit text widened
    kHowUtf8,      // UTF-8 decoded
    kHowCodePage,  // 8-bit text converted from a code page
    kHowUtf16Nfc,  // UTF-16 brought to precomposed form
};

// What the line-end cut needs to know of the current chunk's decoding.
struct TChunkDecoding {
    const uint8_t* source = nullptr; // the chunk's text bytes in the file's encoding
    const uint8_t* source_end = nullptr;
    TDecodeHow how = kHowNothing;
    uint16_t code_page = 0;   // of 8-bit source text
    bool to_one_byte = false; // converted on to the system code page
    bool precomposed = false; // brought to precomposed form
    bool kinds_done = false;  // the kinds were written while decoding
    // Units of the text as decoded, before precomposition changed it; -1
    // where they do not follow the source character by character.
    int32_t decoded_units = -1;
};

// A growing array whose new entries are not cleared: the reader writes every
// entry of a chunk before reading it, and clearing 4 MB per chunk would cost
// as much as classifying it.
template <class T> class TReusedArray {
public:
    T* data() { return fData.get(); }
    const T* data() const { return fData.get(); }
    size_t size() const { return fSize; }
    size_t capacity() const { return fCapacity; }
    bool empty() const { return fSize == 0; }
    T& operator[](size_t i) { return fData[i]; }
    const T& operator[](size_t i) const { return fData[i]; }
    T* begin() { return data(); }
    T* end() { return data() + fSize; }
    // Entries kept up to the old size; new ones are undefined.
    void resize(size_t n) {
        if (n > fCapacity) {
            std::unique_ptr<T[]> grown(new T[n]);
            if (fSize > 0)
                std::memcpy(grown.get(), fData.get(), fSize * sizeof(T));
            fData = std::move(grown);
            fCapacity = n;
        }
        fSize = n;
    }
    void clear() { fSize = 0; }
    // Gives the memory back.
    void release() {
        fData.reset();
        fSize = fCapacity = 0;
    }

private:
    std::unique_ptr<T[]> fData;
    size_t fSize = 0;
    size_t fCapacity = 0;
};

// The length of the UTF-8 sequence that the lead byte starts; 0 for a byte
// that starts none.
int Utf8SequenceLength(uint8_t lead);
// Bytes at the end that begin a UTF-8 character the load tore off: 0 to 3.
int TornUtf8Tail(const uint8_t* p, int64_t n);

// Whether a text first judged `format` holds back a torn UTF-8 tail at the
// end of a load that stops short of the text's end. ASCII is a subset of
// UTF-8, so an ASCII text may turn out to be UTF-8 in a later chunk.
bool HoldsBackTornUtf8(TKNFileFormat format);

// Decodes 8-bit text to UTF-16 into `out`, judging the bytes as the header
// says (`code_page` for text that is neither ASCII nor UTF-8), and brings it
// to precomposed form. `out` grows to hold the text and two more units and
// is never shrunk here. When `kinds` is given it is sized like `out` and
// filled with the characters' kinds, and `d.kinds_done` tells whether they
// still stand (precomposition changes the text, so then they do not). Fills
// `d` and returns the number of UTF-16 units.
// When `origins` is given it is cleared, and filled as
// PrecomposedWithOrigins fills it when precomposition changed a text that
// followed the source character by character (UTF-8, or a code page of one
// byte a character), with `d.decoded_units` the units before.
int32_t DecodeBytesToUnicode(std::u16string& out, TReusedArray<uint16_t>* kinds, TChunkDecoding& d,
                             uint16_t code_page, const uint8_t* p, const uint8_t* end,
                             std::vector<int32_t>* origins = nullptr);

// Whether the text is not in precomposed form (NFC).
bool NeedsComposing(std::u16string_view text);

// The text in precomposed form into `out`, and where each unit of it came
// from: origins[u] is the unit of `text` where the character that gave unit
// u began (the first of those that composed into it), and a last entry is
// the text's length. Characters that compose with nothing keep their own
// units. Both outputs keep their memory from call to call.
void PrecomposedWithOrigins(std::u16string_view text, std::u16string& out, std::vector<int32_t>& origins);

// How a chunk of 8-bit text first judged `source` is read in one-byte mode:
// used as read (kHowInPlace8), decoded from UTF-8 or converted from the code
// page (each then converted on to the system code page). A chunk of a text
// judged ASCII is read as UTF-8 when it holds valid UTF-8, and as read
// otherwise; `same_code_page` says that the text's code page is the
// system's.
TDecodeHow OneByteHow(TKNFileFormat source, bool same_code_page, const uint8_t* p, const uint8_t* end);

// The UTF-16 text of 8-bit source bytes read as `how` (kHowAscii, kHowUtf8,
// kHowCodePage from `code_page`, or kHowUtf16Nfc), precomposed when asked.
std::u16string DecodedToUnicode(TDecodeHow how, uint16_t code_page, bool precomposed, const uint8_t* p,
                                const uint8_t* end);

// The line-end cut drops the last `b` characters of the decoded text (`n`
// characters, UTF-16 when `wide`). Returns the number of source bytes they
// came from, so that the next chunk starts with the first of them; -1 when
// the source cannot be matched. `at_line_end` says that the first dropped
// character is one of code 32 or less. The cut may move `b` to the length of
// the decoded form of the source's last character.
int64_t SourceBytesOfDroppedTail(const TChunkDecoding& d, const void* text, bool wide, int32_t n, int32_t& b,
                                 bool at_line_end);

// The kind of every UTF-16 unit, as the system's classification gives it
// (both units of a surrogate pair take the kind of their code point).
void ClassifyUnicodeUnits(const char16_t* text, size_t count, uint16_t* kinds);

} // namespace kn

// The media of a corpus line, without windows: which file a line's sound or
// video is in, where in it to start and for how long (the media markers
// settings), and which libvlc versions the player accepts.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/basic_types.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <vector>

namespace kn {

inline constexpr std::int32_t kStartOfMediaFilenameUndefinedHelp = 6470;
inline constexpr std::int32_t kLookupTableNotFoundHelp = 6472;

// Start and duration of a stretch of media, in milliseconds.
struct TMediaTimes {
    std::int64_t start = 0;
    std::int64_t duration = 0;
};

// The configured media extensions (with their point), empty slots skipped.
std::vector<UnicodeString> MediaExtensions(const TMediaParseRec& markers);

// A time in seconds written with digits and "," or "." as decimal point,
// in milliseconds (rounded). Only the first run of digits, commas and
// points counts, so "7,25 DU 2" is 7.25 s; false when the text has no
// digit.
bool ReadMediaSeconds(const UnicodeString& text, std::int64_t& ms);

// The start and duration a text names (the markers' rules: a start after
// the start marker, a duration after the duration marker or the marker
// itself as a number of milliseconds, else the first and second words),
// widened grow_count - 1 times by grow_by seconds each side.
TMediaTimes ReadMediaTimes(const UnicodeString& text, const TMediaParseRec& markers, bool ignore_start_marker,
                           std::int32_t grow_count);

// The value of the name=value line whose name equals `name` (ignoring case,
// both trimmed); empty when there is none.
UnicodeString LookupTableValue(const UnicodeString& table_text, const UnicodeString& name);

// Whether the player may be given the file: a local path (no "scheme://"
// location) of an existing regular file whose extension is one of the
// configured media extensions (ignoring case).
bool AcceptableMediaFile(const UnicodeString& file_name, const TMediaParseRec& markers);

// Works out the media file, start and duration of a line (or of a lookup
// table's key) with the shared media markers: w the media file (or a
// message), i a help topic for the message, b whether a usable file was
// found. When found, the file goes to the shared temporary URL, the text
// file to the temporary file name and the times to the shared pair (start
// first).
TStringIntAndBoolean ParseMediaMarkers(const UnicodeString& prompt, const UnicodeString& text_file,
                                       std::int32_t grow_count = 1);

// The lowest libvlc version the player works with.
inline constexpr char16_t kLowestVlcVersion[] = u"2.0.4";
// Whether a version text ("3.0.18 Vetinari") is at least `lowest`,
// comparing the dotted numbers as numbers (so 2.0.10 is above 2.0.4). A
// text that starts with no number is below.
bool VlcVersionAtLeast(const UnicodeString& version, const UnicodeString& lowest);

// "hh:mm:ss", a line break and "(%d s)" for a position in milliseconds.
UnicodeString MediaPositionText(std::int64_t ms);
// The speed label: empty at 100 percent, else the percent and "%".
UnicodeString MediaRateText(std::int32_t percent);

} // namespace kn

/*
 * Works out from a line's prompt which media file to play and which stretch of it, in
 * milliseconds. ParseMediaMarkers picks one of three name finders by the configured method; the
 * finder returns the file and leaves in times_text the part of the text that holds the times.
 * ReadMediaTimes turns that part into a start and a duration, and these go into the shared
 * temporary stores only when a file was found. A name counts as found once AcceptableMediaFile has
 * passed it. The version comparison and the label texts at the end stand apart from this path.
 */
#include "tindral/frame/KNPasLibFormU_logic.h"

#include "genpack1/Useful_classes_base.h"
#include "genpack1/logging_utilities.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"

#include <algorithm>
#include <cmath>
#include <sys/stat.h>

namespace kn {
namespace {

constexpr std::size_t kExtensionSlots = 6;
constexpr std::size_t kExtensionSlotUnits = 11;
constexpr char16_t kSameFile[] = u"$SAME_FILE";

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool HasDigit(const UnicodeString& text) {
    return std::any_of(text.begin(), text.end(), IsDigit);
}

// The text before the first blank (all of it without one), and whether
// there was a blank.
UnicodeString FirstWord(const UnicodeString& text, bool& has_blank) {
    const auto blank = text.find(u' ');
    has_blank = blank != UnicodeString::npos;
    return has_blank ? text.substr(0, blank) : text;
}

UnicodeString AfterFirstBlank(const UnicodeString& text) {
    const auto blank = text.find(u' ');
    // Only the first blank is dropped: "a  b" gives " b".
    return blank == UnicodeString::npos ? UnicodeString() : text.substr(blank + 1);
}

// A whole number of milliseconds written as the marker itself ("250").
bool MarkerIsWholeNumber(const UnicodeString& marker, std::int64_t& ms) {
    const UnicodeString trimmed = Trim(marker);
    // all_of is true for an empty text, hence the separate test. A number too large to convert
    // gives false and is then treated as ordinary marker text.
    if (trimmed.empty() || !std::all_of(trimmed.begin(), trimmed.end(), IsDigit))
        return false;
    return TryStrToInt64(trimmed, ms);
}

void LogLine(const UnicodeString& text) {
    if (global_keeping_log)
        AddToLogFile(text);
}

// In this file w is the media file on success and otherwise the reason, i is a help number or 0,
// and b tells which of the two it is.
TStringIntAndBoolean Result(const UnicodeString& w, std::int32_t i, bool b) {
    TStringIntAndBoolean result;
    result.w = w;
    result.i = i;
    result.b = b ? 1 : 0;
    return result;
}

// A relative media name is taken from the text's folder: the process's
// working folder means nothing to the user.
UnicodeString InTextFolder(const UnicodeString& name, const UnicodeString& text_file) {
    if (name.empty() || name.front() == u'/')
        return name;
    // The folder part keeps its final slash: "b.wav" beside "/t/a.txt" becomes "/t/b.wav".
    return ExtractFilePath(text_file) + name;
}

// The text after the first occurrence of `what` in the upper-cased copy.
UnicodeString TextAfter(const UnicodeString& text, const UnicodeString& upper_text, const UnicodeString& what,
                        bool& found) {
    // The offset found in the upper-cased copy is used to cut the original, so both must have the
    // same length. An empty marker counts as not found, since searching for it would match at 0.
    const auto at = what.empty() ? UnicodeString::npos : upper_text.find(UpperCase(what));
    found = at != UnicodeString::npos;
    return found ? text.substr(at + what.size()) : UnicodeString();
}

TStringIntAndBoolean NameInTag(const UnicodeString& prompt, const UnicodeString& text_file,
                               const TMediaParseRec& markers, UnicodeString& times_text) {
    const UnicodeString marker = FixedWideText(markers.start_of_filename);
    if (marker.empty())
        return Result(u"start of media filename undefined", kStartOfMediaFilenameUndefinedHelp, false);
    const UnicodeString upper = UpperCase(prompt);
    bool found = false;
    const UnicodeString after = TextAfter(prompt, upper, marker, found);
    if (!found)
        return Result(Format(u"%s not found in \"%s\"", {marker, prompt}), 0, false);
    const UnicodeString upper_after = UpperCase(after);
    // Counts only directly after the marker. The media file then has the text file's name and
    // folder, with each configured extension tried in turn.
    if (upper_after.starts_with(kSameFile)) {
        times_text = after.substr(std::char_traits<char16_t>::length(kSameFile));
        TStringIntAndBoolean result = Result(u"", 0, false);
        for (const UnicodeString& extension : MediaExtensions(markers)) {
            const UnicodeString candidate = ChangeFileExt(text_file, extension);
            if (AcceptableMediaFile(candidate, markers))
                return Result(candidate, 0, true);
            // Overwritten on each miss, so after a full failure the message names the last file
            // tried.
            result.w = Format(u"Couldn't find file called %s", {candidate});
        }
        return result;
    }
    // The extension marks the end of the name, which may therefore hold blanks: "my talk.mp3 5 10"
    // gives the name "my talk.mp3" and the times " 5 10". Extensions are tried in configured
    // order, not in the order they stand in the text.
    for (const UnicodeString& extension : MediaExtensions(markers)) {
        const auto at = upper_after.find(UpperCase(extension));
        if (at == UnicodeString::npos)
            continue;
        const UnicodeString name = Trim(after.substr(0, at + extension.size()));
        times_text = after.substr(at + extension.size());
        UnicodeString media = InTextFolder(name, text_file);
        if (name.empty() || name.front() != u'/') {
            const UnicodeString in_folder =
                IncludeTrailingPathDelimiter(FixedWideText(markers.media_folder)) +
                ChangeFileExt(ExtractFileName(text_file), extension);
            if (FixedWideText(markers.media_folder).size() > 0 && FileExists(in_folder))
                media = in_folder;
        }
        if (AcceptableMediaFile(media, markers))
            return Result(media, 0, true);
        // The first extension that occurs in the text settles the outcome; later ones are not
        // tried when its file is missing.
        return Result(Format(u"Couldn't find file called %s", {media}), 0, false);
    }
    return Result(Format(u"%s not found in \"%s\"", {marker, prompt}), 0, false);
}

TStringIntAndBoolean NameFromTextFile(const UnicodeString& prompt, const UnicodeString& text_file,
                                      const TMediaParseRec& markers, UnicodeString& times_text) {
    for (const UnicodeString& extension : MediaExtensions(markers)) {
        const UnicodeString candidate = ChangeFileExt(text_file, extension);
        if (!AcceptableMediaFile(candidate, markers))
            continue;
        const UnicodeString upper = UpperCase(prompt);
        bool found = false;
        // The times follow the file's own name if the prompt quotes it, otherwise $SAME_FILE,
        // otherwise they are the whole prompt. With a.mp3 found, "a.mp3 5 10" leaves " 5 10",
        // while "5 10" is taken as it stands.
        times_text = TextAfter(prompt, upper, ExtractFileName(candidate), found);
        if (!found)
            times_text = TextAfter(prompt, upper, kSameFile, found);
        if (!found)
            times_text = prompt;
        return Result(candidate, 0, true);
    }
    return Result(u"no file with a defined media file extension found", 0, false);
}

TStringIntAndBoolean NameFromLookupTable(const UnicodeString& prompt, const TMediaParseRec& markers,
                                         UnicodeString& times_text) {
    // One answer for every failure below: no table, an unreadable one, no entry for the prompt, or
    // an entry whose file is not acceptable.
    const TStringIntAndBoolean missing = Result(u"lookup table not found", kLookupTableNotFoundHelp, false);
    const UnicodeString table = FixedWideText(markers.file_containing_lookup_table);
    if (table.empty() || !FileExists(table))
        return missing;
    TStringList lines;
    try {
        lines.LoadFromFile(table);
    } catch (const std::exception&) {
        return missing;
    }
    const UnicodeString value = Trim(LookupTableValue(lines.Text(), prompt));
    bool has_blank = false;
    // An entry reads "talk.wav 5 10": the name ends at the first blank, so it cannot hold one
    // itself. A relative name is taken from the table's folder, not the text's.
    const UnicodeString media_name = FirstWord(value, has_blank);
    const UnicodeString media = InTextFolder(media_name, table);
    if (media_name.empty() || !AcceptableMediaFile(media, markers))
        return missing;
    times_text = AfterFirstBlank(value);
    return Result(media, 0, true);
}

} // namespace

std::vector<UnicodeString> MediaExtensions(const TMediaParseRec& markers) {
    std::vector<UnicodeString> extensions;
    for (std::size_t slot = 0; slot < kExtensionSlots; ++slot) {
        // The slots lie end to end in one array, so slot 2 starts at unit 22. At most 10 of a
        // slot's 11 units are read, which keeps a slot without a terminator from running into the
        // next.
        const char16_t* entry = markers.filename_extensions + slot * kExtensionSlotUnits;
        UnicodeString extension(entry, std::find(entry, entry + kExtensionSlotUnits - 1, u'\0'));
        extension = Trim(extension);
        if (!extension.empty())
            extensions.push_back(extension);
    }
    return extensions;
}

bool ReadMediaSeconds(const UnicodeString& text, std::int64_t& ms) {
    auto it = std::find_if(text.begin(), text.end(), [](char16_t c) { return IsDigit(c); });
    // A leading separator belongs to the number (".5").
    if (it != text.begin() && (*(it - 1) == u',' || *(it - 1) == u'.'))
        --it;
    if (it == text.end())
        return false;
    double whole = 0;
    double fraction = 0;
    double scale = 0.1;
    bool in_fraction = false;
    for (; it != text.end(); ++it) {
        const char16_t c = *it;
        if (IsDigit(c)) {
            if (in_fraction) {
                fraction += (c - u'0') * scale;
                scale /= 10;
            } else {
                whole = whole * 10 + (c - u'0');
            }
        } else if ((c == u',' || c == u'.') && !in_fraction) {
            in_fraction = true;
        } else {
            break;
        }
    }
    // Caps a long run of digits before llround, whose result would otherwise not fit. 9.0e15 lies
    // below 2^53, where a double still holds whole numbers exactly, and leaves room to add start
    // and duration.
    const double total = std::min((whole + fraction) * 1000.0, 9.0e15);
    ms = std::llround(total);
    return true;
}

TMediaTimes ReadMediaTimes(const UnicodeString& text, const TMediaParseRec& markers, bool ignore_start_marker,
                           std::int32_t grow_count) {
    const UnicodeString T = UpperCase(Trim(text));
    TMediaTimes times;
    // The configured default is in seconds, and a negative one counts as 0. It stands unless a
    // duration is read below.
    times.duration = static_cast<std::int64_t>(std::max(markers.default_duration, 0)) * 1000;
    bool start_found = false;
    bool duration_found = false;

    const UnicodeString start_marker =
        ignore_start_marker ? UnicodeString() : FixedWideText(markers.start_marker);
    bool occurs = false;
    const UnicodeString after_start = TextAfter(T, T, start_marker, occurs);
    if (occurs) {
        start_found = true;
        ReadMediaSeconds(after_start, times.start);
    }
    const UnicodeString duration_marker = FixedWideText(markers.duration_marker);
    std::int64_t fixed_duration = 0;
    // A duration marker that is itself a number is not searched for: "250" makes every stretch 250
    // ms long.
    if (MarkerIsWholeNumber(duration_marker, fixed_duration)) {
        duration_found = true;
        times.duration = fixed_duration;
    } else {
        const UnicodeString after_duration = TextAfter(T, T, duration_marker, occurs);
        if (occurs) {
            duration_found = true;
            ReadMediaSeconds(after_duration, times.duration);
        }
    }

    bool has_blank = false;
    const UnicodeString first = FirstWord(T, has_blank);
    const UnicodeString rest = AfterFirstBlank(T);
    // With one marker found, the other time comes from the unmarked text: if D marks the duration,
    // "5 D10" gives start 5000 and duration 10000.
    if (start_found || duration_found) {
        if (!start_found)
            ReadMediaSeconds(HasDigit(first) ? first : rest, times.start);
        if (!duration_found && has_blank)
            ReadMediaSeconds(first, times.duration);
    } else {
        // Without markers the order is start, then duration: "5 10" gives 5000 and 10000, and "5"
        // alone keeps the default duration.
        ReadMediaSeconds(first, times.start);
        if (has_blank)
            ReadMediaSeconds(rest, times.duration);
    }

    const auto grow_ms = static_cast<std::int64_t>(std::llround(markers.grow_by * 1000.0));
    // Starts at 1, so a count of 0 or 1 changes nothing. With grow_by 2 and a count of 3, start
    // 10000 and duration 4000 become 6000 and 12000: the stretch widens equally on both sides
    // until the start reaches 0.
    for (std::int32_t step = 1; step < grow_count; ++step) {
        times.start = std::max<std::int64_t>(0, times.start - grow_ms);
        times.duration += 2 * grow_ms;
    }
    return times;
}

UnicodeString LookupTableValue(const UnicodeString& table_text, const UnicodeString& name) {
    const UnicodeString wanted = Trim(name);
    std::size_t begin = 0;
    // The "<=" lets begin stand at the very end, where substr still gives an empty line; the step
    // to end + 1 then ends the loop.
    while (begin <= table_text.size()) {
        // A CR LF pair yields an empty line between its two characters, which has no "=" and is
        // passed over.
        std::size_t end = table_text.find_first_of(u"\r\n", begin);
        if (end == UnicodeString::npos)
            end = table_text.size();
        const UnicodeString line = table_text.substr(begin, end - begin);
        const auto equals = line.find(u'=');
        if (equals != UnicodeString::npos && SameText(Trim(line.substr(0, equals)), wanted))
            return line.substr(equals + 1);
        begin = end + 1;
    }
    return {};
}

bool AcceptableMediaFile(const UnicodeString& file_name, const TMediaParseRec& markers) {
    // Turns away anything written as a URL before the file system is asked.
    if (file_name.empty() || file_name.find(u"://") != UnicodeString::npos)
        return false;
    const UnicodeString extension = ExtractFileExt(file_name);
    const std::vector<UnicodeString> extensions = MediaExtensions(markers);
    // ExtractFileExt keeps the dot, so the configured extensions need theirs too. Case is ignored.
    if (extension.empty() || std::none_of(extensions.begin(), extensions.end(),
                                          [&](const UnicodeString& e) { return SameText(e, extension); }))
        return false;
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file passes, while folders, pipes and
    // devices do not.
    return stat(Utf16ToUtf8(file_name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

TStringIntAndBoolean ParseMediaMarkers(const UnicodeString& prompt, const UnicodeString& text_file,
                                       std::int32_t grow_count) {
    TMediaParseRec markers{};
    GetMediaMarkers(markers);
    LogLine(u"prompt: " + prompt + u" file=" + text_file);
    UnicodeString times_text;
    TStringIntAndBoolean result;
    bool ignore_start_marker = false;
    switch (markers.filename_location_method) {
    case tmf_MediaFilename_in_Tag:
        result = NameInTag(prompt, text_file, markers, times_text);
        break;
    case tmf_MediaFilename_BasedOn_Textfilename:
        result = NameFromTextFile(prompt, text_file, markers, times_text);
        break;
    case tmf_via_LookupTable:
        result = NameFromLookupTable(prompt, markers, times_text);
        // The text after a table entry's file name is read without looking for the start marker;
        // the duration marker still counts.
        ignore_start_marker = true;
        break;
    default:
        return Result(u"start of media filename undefined", kStartOfMediaFilenameUndefinedHelp, false);
    }
    // On failure the temporary stores keep what an earlier call put there, so b has to be looked
    // at before they are read.
    if (result.b == 0)
        return result;
    const TMediaTimes times = ReadMediaTimes(times_text, markers, ignore_start_marker, grow_count);
    LogLine(Format(u"time: start=%d duration=%d", {times.start, times.duration}));
    // The returned record has no room for the times; they travel through this store, start first.
    SetTemp2Int64(T2Int64{times.start, times.duration});
    SetTempURL(result.w.c_str());
    SetMyTempFilename(text_file.c_str());
    return result;
}

bool VlcVersionAtLeast(const UnicodeString& version, const UnicodeString& lowest) {
    auto numbers = [](const UnicodeString& text) {
        std::vector<std::int64_t> parts;
        std::size_t i = 0;
        while (i < text.size() && IsDigit(text[i])) {
            std::int64_t n = 0;
            // Stops taking digits once n reaches 1000000000, far from overflow. The digit left
            // over is not a point, so reading ends there.
            while (i < text.size() && IsDigit(text[i]) && n < 1000000000)
                n = n * 10 + (text[i++] - u'0');
            parts.push_back(n);
            if (i < text.size() && text[i] == u'.')
                ++i;
            else
                break;
        }
        return parts;
    };
    std::vector<std::int64_t> have = numbers(Trim(version));
    std::vector<std::int64_t> need = numbers(lowest);
    // A version that does not start with a digit counts as too old.
    if (have.empty())
        return false;
    // Padding with zeros makes "3.0" equal to "3.0.0"; otherwise the shorter list would compare as
    // lower. Parts are compared as numbers, so 3.0.18 is above 3.0.9, and text after the numbers
    // is ignored.
    const std::size_t n = std::max(have.size(), need.size());
    have.resize(n, 0);
    need.resize(n, 0);
    return have >= need;
}

UnicodeString MediaPositionText(std::int64_t ms) {
    // 3725500 ms is 3725 s and shows as "01:02:05" with "(3725 s)" below it; a negative time shows
    // as zero.
    const std::int64_t seconds = std::max<std::int64_t>(ms, 0) / 1000;
    const auto two = [](std::int64_t n) { return (n < 10 ? u"0" : u"") + IntToStr(n); };
    return two(seconds / 3600) + u":" + two(seconds / 60 % 60) + u":" + two(seconds % 60) + u"\r\n" +
           Format(u"(%d s)", {seconds});
}

UnicodeString MediaRateText(std::int32_t percent) {
    // Normal speed gives an empty text, which clears the speed label; 95 gives "95%".
    return percent == 100 ? UnicodeString() : IntToStr(percent) + u"%";
}

} // namespace kn

// The parts of the zudedevancer's row actions that need no window: the
// excerpt of a related subtitle file and the rule that decides whether a
// zudedevance line may be read again from its source text.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <functional>

namespace kn {

class TOtherFileDetailsList;

// Media markers of a related file made readable: "<***><start=" becomes
// "<", then "<start=" becomes ">".
UnicodeString TidyRelatedLine(const UnicodeString& text);

// Where the excerpt of a related file starts when the marker was first
// found at `found` (0-based): 20 characters back at a time, at most 10
// times, while the start is at least 22.
std::int32_t RelatedExcerptStart(std::int32_t found);
// The number of characters an excerpt shows.
inline constexpr std::int32_t kRelatedExcerptLength = 400;

// The excerpt of a related file's text for a line whose media marker is
// `marker`: kRelatedExcerptLength characters from RelatedExcerptStart of
// where the marker first stands, tidied; empty when the marker is empty or
// not in the text.
UnicodeString RelatedExcerpt(const UnicodeString& text, const UnicodeString& marker);

// The lines related to a line of `source_file` with media marker `marker`,
// added to `out`: the source file first, then each file beside it with the
// same name and an extension such as ".en_srt", each one that holds the
// marker giving its extension in capitals, a tab and its excerpt, with the
// file as the line's source. Answers the number of lines added.
std::int32_t AddRelatedLines(const UnicodeString& source_file, const UnicodeString& marker,
                             TOtherFileDetailsList& out);

// Lines this long or longer are never read again from their source text.
inline constexpr std::int32_t kLongestRereadLine = 5000;
// Questions about missing source texts asked at most per zudedevance list.
inline constexpr std::uint32_t kMaxRereadQuestions = 3;

// What the rule reads and changes of the holder and the zudedevance list.
struct TSourceRereadState {
    TStringList* dud_source_Files = nullptr; // names of source texts found missing
    std::uint32_t* attempts_to_reread_source_file = nullptr;
    UnicodeString* last_filename_to_reread = nullptr;
};

// Whether the line of `line_chars` characters may be read again from its
// source text `file_name`. A missing text is noted among the missing ones;
// while fewer than 3 questions were asked, `ask` (attempt number from 1, the
// most) is asked whether to go on, and an answer that goes on counts.
bool SourceFileNeededAndAvailable(const UnicodeString& file_name, std::int32_t line_chars,
                                  TSourceRereadState state,
                                  const std::function<bool(const UnicodeString&)>& exists,
                                  const std::function<bool(std::uint32_t, std::uint32_t)>& ask);

} // namespace kn

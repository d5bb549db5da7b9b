// Building blocks for writing back into corpus texts: markers with the
// user's initials inserted at hits, blanks between the words of a search
// word replaced so that they form one token, a one-time backup of each file
// changed, and the log from which changes are listed and undone. Files are
// edited byte by byte: their encoding, mark, line ends and every byte not
// edited stay as they were.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>
#include <string>

namespace kn {

enum TModifySourceTexts : std::uint8_t { mst_none, mst_set, mst_search_word, mst_undo };

// The names of the kinds as the log writes them.
inline const std::array<UnicodeString, 4> modification_effected = {u"", u"SET", u"SEARCHWORD", u"UNDO"};

// The full name of the modification log (a UTF-16 text file).
extern UnicodeString modify_source_texts_logfullfilename;

// Date stamps "yyyymmddhhnn".
UnicodeString NowAsInteger();
UnicodeString ThenAsInteger(TDateTime date);
// The date-time of a stamp; now when the text is not 12 characters long or
// holds a blank. Parts that are not numbers count as 2006 (year) or 1; an
// impossible date raises EConvertError.
TDateTime IntegerStrToDayAndTime(const UnicodeString& text);
// The kind named exactly so, else mst_none.
TModifySourceTexts StringToModification(const UnicodeString& text);
// Field n (from 1) of the line split at the separator; empty when fewer.
UnicodeString LogParameters(const UnicodeString& line, const UnicodeString& separator, std::int32_t n);
// "<ut_" in front unless the text begins with "<"; "/>" after unless it
// ends with ">".
UnicodeString WithStartAndCloseMarkers(const UnicodeString& text);

// Makes text a marker and inserts it into the file: a UTF-16 file at unit
// (byte_position div 2), any other at byte_position, in UTF-8 for a UTF-8
// file and otherwise in code_page. The units (UTF-16 files) or bytes
// inserted; 0 on failure, the file then unchanged.
std::int32_t InsertedIntoSourceText(const UnicodeString& file_name, UnicodeString& text,
                                    std::int32_t byte_position, std::uint32_t code_page, bool is_UTF16);
// Every blank among the n characters from 1-based `position` that does not
// lie between a "<" and the next ">" becomes `character`. The encoding is
// found as the text reader finds it (8-bit text is in the system code page),
// and positions count UTF-16 units of the decoded text. Answers the n
// characters as they were; empty on failure (the file is then unchanged).
UnicodeString AlterFileW(const UnicodeString& file_name, char16_t character, std::int32_t position,
                         std::int32_t n);
// The same with an 8-bit character in the system code page; the answer is
// in that code page.
std::string AlterFileA(const UnicodeString& file_name, char character, std::int32_t position, std::int32_t n);
// Copies the file to its ".original" name once per run (done lists the
// files backed up) and never over an existing copy. True when the copy is
// there: false for an empty name, a copy that could not be made (none is
// left half-made) or something other than a file under the copy's name.
bool EnsureBackup(const UnicodeString& file_name, TStringList& done);
// Appends a line for this modification to the log and answers its marker:
// the initials (or "_") followed by the log's line number. Empty when the
// log could not be read or written.
UnicodeString LogDateReference(const UnicodeString& text, const UnicodeString& file_name,
                               const UnicodeString& initials, const UnicodeString& date_stamp,
                               const UnicodeString& search_word, std::int32_t position,
                               TModifySourceTexts kind);

} // namespace kn

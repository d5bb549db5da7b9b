// An ini file kept in memory: sections of name=value lines, read from the
// file when created and written back only by UpdateFile.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <vector>

namespace kn {

// Told of every name the ini writer refuses (below), with a sentence that
// says why; the suite's run log is installed here. Unset, nothing is told.
using TIniRefusalReporter = void (*)(const UnicodeString& message);
void SetIniRefusalReporter(TIniRefusalReporter reporter);

// Why the ini form cannot hold a value under these names, or an empty text
// when it can: a section name holding "=" is read back as a value line, and a
// key with a blank at either end is trimmed when read, so neither is found
// again after saving.
UnicodeString IniNameRefusal(std::u16string_view section, std::u16string_view ident);

class TMemIniFile {
public:
    // Loads the file when it exists (its byte-order mark decides the
    // encoding; without one it is read in the system 8-bit code page).
    explicit TMemIniFile(UnicodeString file_name);
    TMemIniFile(const TMemIniFile&) = delete;
    TMemIniFile& operator=(const TMemIniFile&) = delete;
    virtual ~TMemIniFile() = default;

    const UnicodeString& FileName() const { return file_name_; }
    // The encoding UpdateFile writes; UTF-16LE with its mark unless set.
    TTextEncoding Encoding() const { return encoding_; }
    void SetEncoding(TTextEncoding encoding) { encoding_ = encoding; }

    UnicodeString ReadString(std::u16string_view section, std::u16string_view ident,
                             std::u16string_view default_value) const;
    // A name that IniNameRefusal refuses is not written: a programming
    // fault, so debug builds stop on an assertion; other builds tell the
    // reporter and go on without the value.
    void WriteString(std::u16string_view section, std::u16string_view ident, std::u16string_view value);
    // Decimal, "$" hexadecimal or "0x" hexadecimal; the default otherwise.
    int32_t ReadInteger(std::u16string_view section, std::u16string_view ident, int32_t default_value) const;
    void WriteInteger(std::u16string_view section, std::u16string_view ident, int32_t value);
    // Written "1" or "0"; any integer other than 0 reads as true.
    bool ReadBool(std::u16string_view section, std::u16string_view ident, bool default_value) const;
    void WriteBool(std::u16string_view section, std::u16string_view ident, bool value);
    // In the number format of the process-wide FormatSettings.
    double ReadFloat(std::u16string_view section, std::u16string_view ident, double default_value) const;
    void WriteFloat(std::u16string_view section, std::u16string_view ident, double value);

    bool SectionExists(std::u16string_view section) const;
    bool ValueExists(std::u16string_view section, std::u16string_view ident) const;
    // The names of the sections, in file order.
    void ReadSections(TStringList& strings) const;
    // The names of the keys of a section, in file order.
    void ReadSection(std::u16string_view section, TStringList& strings) const;
    // The lines of a section as they stand (name=value), in file order.
    void ReadSectionValues(std::u16string_view section, TStringList& strings) const;
    void DeleteKey(std::u16string_view section, std::u16string_view ident);
    void EraseSection(std::u16string_view section);
    void Clear();

    // Every section as its "[name]" line, its lines and an empty line. A
    // value with a blank at either end, a line break, or double quotes at
    // both ends is written in double quotes with \\, \r and \n escapes, so
    // that every value reads back as it was written.
    void GetStrings(TStringList& lines) const;
    // Replaces the contents by the sections parsed from lines; lines before
    // the first section and lines starting with ";" are dropped. A line is a
    // section header only when it is "[" name "]" with no "=" in it (so
    // section names hold no "="); names and values are trimmed, and a value
    // in double quotes loses them and its escapes.
    void SetStrings(const TStringList& lines);
    // Writes GetStrings to the file in the save encoding.
    virtual void UpdateFile();

private:
    struct Section {
        UnicodeString name;
        std::vector<UnicodeString> lines;
    };
    const Section* FindSection(std::u16string_view name) const;
    Section* FindSection(std::u16string_view name);
    Section& AddSection(std::u16string_view name);

    UnicodeString file_name_;
    TTextEncoding encoding_ = teUnicode;
    std::vector<Section> sections_;
};

} // namespace kn

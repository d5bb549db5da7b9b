#include "tools/filekit/file_utilitiesU_split.h"

#include "genpack1/file_utils_folders.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions.h"
#include "genpack1/search_parsing.h"
#include "genpack1/user_input_wildcard_parsing.h"
#include "platform/rtl/character.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <fstream>

namespace kn::file_utilities {
namespace {

// Quoted wildcards are kept out of the translation under these codes.
constexpr char16_t kProtectedBase = 0xE000;
constexpr std::int32_t kProgressEvery = 10000;
constexpr std::size_t kTitleLength = 50;

bool IsWorkCharacter(char16_t c) {
    return c < 32;
}

UnicodeString Counted(std::int64_t n) {
    return Format(u"%.0n", {static_cast<double>(n)});
}

// Text with a UTF-16 mark was read as UTF-16 (either byte order).
bool StartsWithUtf16Mark(const UnicodeString& file) {
    std::ifstream in(Utf16ToUtf8(file), std::ios::binary);
    char mark[2] = {};
    if (!in.read(mark, 2))
        return false;
    const auto first = static_cast<unsigned char>(mark[0]);
    const auto second = static_cast<unsigned char>(mark[1]);
    return (first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF);
}

} // namespace

TSplitSeparator TranslatedSeparator(const UnicodeString& typed) {
    TSplitSeparator separator;
    separator.typed = typed;
    UnicodeString s = typed;
    Parse_Retain(s, kProtectedBase);
    DoMainParse_Translates(s);
    Parse_Restore(s, kProtectedBase);
    separator.translated = s;
    const auto first_wildcard = std::find_if(s.begin(), s.end(), IsWorkCharacter);
    separator.prefix = UnicodeString(s.begin(), first_wildcard);
    for (auto it = first_wildcard; it != s.end(); ++it)
        if (!IsWorkCharacter(*it))
            separator.rest += *it;
    return separator;
}

UnicodeString SeparatorProblem(const UnicodeString& typed) {
    if (typed.empty())
        return u"Choose an end of text separator";
    if (UnicodeString(u"#*?^").find(typed.front()) != UnicodeString::npos)
        return u"The end of text separator may not start with *,#,? or ^";
    return {};
}

bool IsSeparatorLine(std::u16string_view line, const TSplitSeparator& separator) {
    const UnicodeString& prefix = separator.prefix;
    if (!line.starts_with(prefix))
        return false;
    if (!separator.rest.empty() && line.find(separator.rest) == std::u16string_view::npos)
        return false;
    const std::u16string_view items = line.substr(prefix.size());
    // pos is the 1-based place in items the next wildcard is compared with.
    std::size_t pos = 0;
    for (std::size_t k = prefix.size(); k < separator.translated.size(); ++k) {
        ++pos;
        if (pos > items.size())
            continue; // too short to be tested
        const char16_t at = items[pos - 1];
        switch (separator.translated[k]) {
        case kNumberCode:
            if (!IsDigit(at))
                return false;
            // The next wildcard is compared after the number's last digit.
            while (pos < items.size() && IsDigit(items[pos]))
                ++pos;
            break;
        case kAnyCharCode:
            if (!IsLetterOrDigit(at) && !IsPunctuation(at))
                return false;
            break;
        case kAnyLetterCode:
            if (!IsLetter(at))
                return false;
            break;
        case kAsteriskCode:
            return true;
        default:
            break; // plain characters were tested as the prefix and the rest
        }
    }
    return true;
}

UnicodeString TTextSplitter::OutputFolder(const UnicodeString& file) const {
    UnicodeString folder = IncludeTrailingPathDelimiter(settings_.destination);
    const UnicodeString sub = NewSubFolderFrom(file, settings_.source_folder);
    if (!sub.empty() && sub != u"/")
        folder += IncludeTrailingPathDelimiter(sub);
    return folder + RemoveDotsFromFilename(ExtractFileName(file));
}

bool TTextSplitter::WithinLimits(std::int32_t lines) const {
    return lines >= settings_.min_lines && lines <= settings_.max_lines;
}

std::int32_t TTextSplitter::NextNonEmpty(std::int32_t line) const {
    const std::int32_t last = lines_.Count() - 1;
    while (line < last && lines_[line].empty())
        ++line;
    return line;
}

std::int32_t TTextSplitter::SplitOneFile(const UnicodeString& file, TStringList& results) {
    lines_.LoadFromFile(file);
    unicode_out_ = lines_.SignedUTF8 || StartsWithUtf16Mark(file);
    const UnicodeString folder = OutputFolder(file);
    const std::int32_t count = lines_.Count();
    const UnicodeString head = Format(u"%s: %s lines", {ExtractFileName(file), Counted(count)});
    results.Add(head);
    title_.clear();
    pieces_ = 0;
    std::int32_t start = 0;
    std::int32_t counter = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        ++counter;
        if (i % kProgressEvery == 0 && LineProgress)
            LineProgress(i, count);
        MyYieldProcess();
        const UnicodeString& line = lines_[i];
        if (line.empty())
            continue;
        if (counter == settings_.title_lines - 1)
            title_ = line;
        if (!IsSeparatorLine(line, settings_.separator))
            continue;
        if (i > 0 && WithinLimits(counter)) {
            if (settings_.split_after) {
                WriteSplitPiece(folder, start, i, results);
                start = NextNonEmpty(i + 1);
            } else {
                WriteSplitPiece(folder, start, i - 1, results);
                start = NextNonEmpty(i);
            }
        }
        counter = 0;
        title_.clear();
    }
    if (pieces_ > 0 && WithinLimits(count - start))
        WriteSplitPiece(folder, start, count - 1, results);
    if (pieces_ == 0)
        results.Add(head + u" (" + Format(u"%s not found", {settings_.separator.typed}) + u")");
    return pieces_;
}

void TTextSplitter::WriteSplitPiece(const UnicodeString& folder, std::int32_t first, std::int32_t last,
                                    TStringList& results) {
    if (!ForceDirectories(folder))
        throw EInOutError(Format(u"%s could not be created", {folder}));
    TStringList piece;
    for (std::int32_t i = std::max(first, 0); i <= last && i < lines_.Count(); ++i) {
        if (piece.Count() == 0 && settings_.bracket_first_line)
            piece.Add(Angle_Bracketed(Trim(lines_[i])));
        else
            piece.Add(lines_[i]);
    }
    const std::int32_t number = settings_.split_after ? pieces_ + 1 : pieces_;
    UnicodeString name = IntToStr(number);
    if (name.size() < 4)
        name.insert(0, 4 - name.size(), u'0');
    UnicodeString titled;
    if (!title_.empty())
        titled = Trim(CleanedUpFilename(title_.substr(0, kTitleLength))) + u" ";
    piece.SaveToFile(IncludeTrailingPathDelimiter(folder) + titled + name + u".txt",
                     unicode_out_ ? teUnicode : teAnsi);
    ++pieces_;
    results.Add(
        u"Chunk (" + Counted(pieces_) + u") " +
        Format(u"line %s to %s", {Counted(std::int64_t{first} + 1), Counted(std::int64_t{last} + 1)}));
}

} // namespace kn::file_utilities

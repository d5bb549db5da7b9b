#include "core/zudedevance/zudedevance_source_texts.h"

#include "core/shell/tindral_filename_list.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/Useful_classes.h"
#include "genpack1/file_utils.h"
#include "genpack1/search_engines_do.h"
#include "genpack3/modify_source_texts_basics.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/utf16_bytes.h"
#include "platform/win/codepages.h"
#include "suite/Kvane_error_dlgs_1.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>

namespace kn {
namespace {

constexpr char16_t kTab = u'\t';
// The Set column of a zudedevance.
constexpr std::int32_t kSetColumn = 2;

// A text file's bytes and how its text is encoded, as the text reader
// decides it; 8-bit text is in the system code page.
struct TTextBytes {
    std::string bytes;
    std::size_t mark = 0;
    TKNFileFormat format = fc_Unknown;

    bool Utf16() const { return format == fc_UTF16 || format == fc_UTF16_BigEndian; }

    std::string Encoded(const UnicodeString& text) const {
        if (Utf16())
            return format == fc_UTF16_BigEndian ? Utf16BeBytes(text) : Utf16LeBytes(text);
        return UnicodeToCodePage(format == fc_UTF8 ? CP_UTF8 : CP_ACP, text);
    }
    bool HoldsAt(std::size_t offset, const std::string& encoded) const {
        return !encoded.empty() && offset >= mark && offset <= bytes.size() &&
               bytes.compare(offset, encoded.size(), encoded) == 0 && bytes.size() - offset >= encoded.size();
    }
    // The byte offset of unit `index` (from 0) of the decoded text; nullopt
    // past its end.
    std::optional<std::size_t> OffsetOfUnit(std::size_t index) const {
        if (Utf16())
            return mark + index * 2 <= bytes.size() ? std::optional<std::size_t>(mark + index * 2)
                                                    : std::nullopt;
        std::vector<std::uint32_t> offsets;
        CodePageToUnicode(format == fc_UTF8 ? CP_UTF8 : CP_ACP, std::string_view(bytes).substr(mark),
                          offsets);
        if (index < offsets.size())
            return mark + offsets[index];
        return index == offsets.size() ? std::optional<std::size_t>(bytes.size()) : std::nullopt;
    }
    // The 1-based unit of the decoded text that starts at the byte offset.
    std::int32_t UnitAt(std::size_t offset) const {
        if (Utf16())
            return static_cast<std::int32_t>((offset - mark) / 2 + 1);
        const std::string_view before = std::string_view(bytes).substr(mark, offset - mark);
        return static_cast<std::int32_t>(
            CodePageToUnicode(format == fc_UTF8 ? CP_UTF8 : CP_ACP, before).size() + 1);
    }
};

// nullopt for a file that cannot be read or holds no text.
std::optional<TTextBytes> TextBytes(const UnicodeString& file_name) {
    try {
        TTextBytes t;
        TFileStream f(file_name, fmOpenRead | fmShareDenyNone);
        t.bytes.assign(static_cast<std::size_t>(f.Size()), '\0');
        if (!t.bytes.empty())
            f.ReadBuffer(t.bytes.data(), static_cast<std::int64_t>(t.bytes.size()));
        const auto* start = reinterpret_cast<const std::uint8_t*>(t.bytes.data());
        const std::uint8_t* p = start;
        t.format = FileBufferType(p, static_cast<std::int64_t>(t.bytes.size())).fmt;
        if (t.format == fc_early_Word || t.format == fc_Storage || t.format == fc_Zip)
            return std::nullopt;
        t.mark = static_cast<std::size_t>(p - start);
        return t;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The text with each blank outside a tag replaced, as the joining does.
UnicodeString Joined(const UnicodeString& text, char16_t replacement) {
    UnicodeString out = text;
    bool inside_tag = false;
    for (char16_t& c : out) {
        if (c == u'<')
            inside_tag = true;
        else if (c == u'>')
            inside_tag = false;
        else if (c == u' ' && !inside_tag)
            c = replacement;
    }
    return out;
}

// A logged position: digits only.
std::optional<std::size_t> LoggedPosition(const UnicodeString& field) {
    if (field.empty() || field.size() > 10 ||
        !std::all_of(field.begin(), field.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    return static_cast<std::size_t>(std::stoull(Utf16ToUtf8(field)));
}

std::vector<UnicodeString> TabFields(const UnicodeString& line) {
    std::vector<UnicodeString> fields;
    std::size_t from = 0;
    while (true) {
        const std::size_t tab = line.find(kTab, from);
        fields.push_back(line.substr(from, tab == UnicodeString::npos ? UnicodeString::npos : tab - from));
        if (tab == UnicodeString::npos)
            break;
        from = tab + 1;
    }
    return fields;
}

// The bytes of each text before this undo changed it, so that a log that
// cannot be written again can take the texts back with it.
using TFirstStates = std::vector<std::pair<UnicodeString, std::string>>;

// Undoes one logged change in its text; false when it is not there.
bool UndoneInText(const UnicodeString& raw_line, TFirstStates& first_states) {
    const std::vector<UnicodeString> f = TabFields(raw_line);
    if (f.size() < 9)
        return false;
    const TModifySourceTexts kind = StringToModification(f[4]);
    const std::optional<std::size_t> offset = LoggedPosition(f[5]);
    const UnicodeString& file_name = f[2];
    if ((kind != mst_set && kind != mst_search_word) || !offset || !IsChangeableSourceText(file_name) ||
        !FileExists(ChangeFileExt(file_name, u".original")))
        return false;
    std::optional<TTextBytes> t = TextBytes(file_name);
    if (!t)
        return false;
    const std::string before = t->bytes;
    if (kind == mst_set) {
        const std::string inserted = t->Encoded(f[8]);
        if (!t->HoldsAt(*offset, inserted))
            return false;
        t->bytes.erase(*offset, inserted.size());
    } else {
        const UnicodeString& marker = f[3];
        const UnicodeString& former = f[6];
        const UnicodeString& replacement = f[7];
        if (marker.empty() || former.empty() || replacement.empty())
            return false;
        const std::string marker_bytes = t->Encoded(marker);
        const std::string joined = t->Encoded(Joined(former, replacement.front()));
        if (!t->HoldsAt(*offset, marker_bytes) || !t->HoldsAt(*offset + marker_bytes.size(), joined))
            return false;
        t->bytes.replace(*offset, marker_bytes.size() + joined.size(), t->Encoded(former));
    }
    if (!SafeReplaceFile(file_name, t->bytes))
        return false;
    if (std::none_of(first_states.begin(), first_states.end(),
                     [&](const auto& state) { return state.first == file_name; }))
        first_states.emplace_back(file_name, before);
    return true;
}

// A path with its links resolved and no "." or ".." left; empty when it
// cannot be resolved.
std::filesystem::path Resolved(const UnicodeString& name) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::weakly_canonical(Utf16ToUtf8(name), error);
    return error ? std::filesystem::path() : path;
}

bool Hidden(const std::filesystem::path& part) {
    const std::string name = part.string();
    return !name.empty() && name.front() == '.';
}

// True when the file lies in the folder or below it, in no hidden folder.
// A file elsewhere is reached from the folder through "..", which starts
// with a dot like a hidden name and is refused with them.
bool LiesUnder(const std::filesystem::path& file, const std::filesystem::path& folder) {
    if (file.empty() || folder.empty())
        return false;
    const std::filesystem::path relative = file.lexically_relative(folder);
    return !relative.empty() && std::none_of(relative.begin(), relative.end(), Hidden);
}

// What one row asks to change in its source text as the text stands now.
struct TRowChange {
    UnicodeString file_name;
    TTextBytes text;
    // The hit's first byte.
    std::size_t offset = 0;
    // A wide list read an 8-bit or UTF-8 text as UTF-16: its positions
    // count the decoded units twice. Any other position is the byte's.
    bool counts_units = false;
    UnicodeString hit;
    // mst_set: the row's Set value.
    UnicodeString category;
};

// nullopt for a row that changes nothing: its text cannot be changed, it
// has no Set value (mst_set) or no search phrase of several words
// (mst_search_word), or it comes from an older state of the text, or
// another text, so that its hit is not at its place.
std::optional<TRowChange> RowChange(TZudedevanceList& list, std::int32_t i, TModifySourceTexts how,
                                    const UnicodeString& SW_char) {
    TZudedevanceHolderAccess* holder = list.Holder();
    TTindralFilenamelist* files = holder ? holder->SourceFiles() : nullptr;
    TZudedevanceEntry* row = list.Entry(i);
    if (!files || !row)
        return std::nullopt;
    const TTindralEntryRec& rec = row->fData;
    TRowChange change;
    change.file_name = files->GetFullFilename(rec.filenum_1_based_original - 1, true);
    if (!IsChangeableSourceText(change.file_name) || rec.byte_position < 0)
        return std::nullopt;
    std::vector<char> scratch;
    const UnicodeString line =
        rec.conc_line ? TextInForm(LineAsTerminated(rec, row->TextsWide(), scratch), row->TextsWide(), 1252)
                      : UnicodeString();
    const std::size_t midpoint = static_cast<std::size_t>(std::max<std::int16_t>(rec.midpoint, 0));
    if (midpoint < line.size())
        change.hit = line.substr(midpoint, rec.hit_characters);
    if (change.hit.empty())
        return std::nullopt;
    if (how == mst_set) {
        change.category = row->GetCategory(kSetColumn).s;
        if (change.category.empty())
            return std::nullopt;
    } else {
        UnicodeString search_word = change.hit;
        if (TSearchWordItems* sws = holder->SearchWords())
            if (TSimpleSearchlist* plain = sws->PlainSearchWordsComputed();
                plain && rec.sw_number >= 0 && rec.sw_number < plain->Count())
                search_word = plain->GetASearchRec(rec.sw_number).mainwd.wd;
        if (search_word.find(u' ') == UnicodeString::npos || SW_char.empty())
            return std::nullopt;
    }
    std::optional<TTextBytes> text = TextBytes(change.file_name);
    if (!text)
        return std::nullopt;
    change.counts_units = row->TextsWide() && !text->Utf16();
    const std::optional<std::size_t> found =
        change.counts_units ? text->OffsetOfUnit(static_cast<std::size_t>(rec.byte_position) / 2)
                            : std::optional<std::size_t>(static_cast<std::size_t>(rec.byte_position));
    if (!found || !text->HoldsAt(*found, text->Encoded(change.hit)))
        return std::nullopt;
    change.offset = *found;
    change.text = std::move(*text);
    return change;
}

} // namespace

bool IsChangeableSourceText(const UnicodeString& file_name) {
    if (file_name.empty())
        return false;
    std::error_code error;
    const std::filesystem::path path(Utf16ToUtf8(file_name));
    return !Hidden(path.filename()) &&
           std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error)) &&
           ::access(path.c_str(), W_OK) == 0;
}

std::vector<UnicodeString> TextsAllowedToChange(const std::vector<UnicodeString>& wanted,
                                                const std::vector<UnicodeString>& chosen_texts) {
    std::vector<std::filesystem::path> folders;
    for (const UnicodeString& chosen : chosen_texts)
        if (const std::filesystem::path path = Resolved(chosen); !path.empty())
            if (std::find(folders.begin(), folders.end(), path.parent_path()) == folders.end())
                folders.push_back(path.parent_path());
    std::vector<UnicodeString> allowed;
    for (const UnicodeString& name : wanted) {
        if (!IsChangeableSourceText(name))
            continue;
        const std::filesystem::path file = Resolved(name);
        if (std::any_of(folders.begin(), folders.end(),
                        [&](const std::filesystem::path& folder) { return LiesUnder(file, folder); }))
            allowed.push_back(name);
    }
    return allowed;
}

std::vector<UnicodeString> UndoableLogLines(const UnicodeString& log_file) {
    std::vector<UnicodeString> lines;
    if (!FileExists(log_file))
        return lines;
    TStringList log;
    try {
        log.LoadFromFile(log_file);
    } catch (const std::exception&) {
        return lines;
    }
    for (int i = 0; i < log.Count(); ++i) {
        const UnicodeString& line = log[i];
        if (!line.empty() && line.front() != u';' && line.find(kTab) != UnicodeString::npos)
            lines.push_back(line);
    }
    return lines;
}

UnicodeString LogLineShown(const UnicodeString& raw_line) {
    UnicodeString shown = raw_line;
    std::replace(shown.begin(), shown.end(), kTab, u',');
    return shown;
}

std::int32_t UndoLoggedChanges(const UnicodeString& log_file, const std::vector<UnicodeString>& chosen) {
    if (chosen.empty())
        return 0;
    TStringList log;
    try {
        log.LoadFromFile(log_file);
    } catch (const std::exception&) {
        Kvane_error_dlgs_1::FailedToRead(log_file);
        return 0;
    }
    TFirstStates first_states;
    std::vector<UnicodeString> undone;
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it)
        if (UndoneInText(*it, first_states))
            undone.push_back(*it);
    if (undone.empty())
        return 0;
    TStringList kept;
    for (int i = 0; i < log.Count(); ++i) {
        const auto found = std::find(undone.begin(), undone.end(), log[i]);
        if (found != undone.end())
            undone.erase(found); // once per line undone
        else
            kept.Add(log[i]);
    }
    try {
        kept.SaveToFile(log_file, teUnicode);
    } catch (const std::exception&) {
        // The log still lists the changes: the texts take them back.
        for (const auto& [file_name, bytes] : first_states)
            SafeReplaceFile(file_name, bytes);
        Kvane_error_dlgs_1::FailedToSave(log_file);
        return 0;
    }
    return static_cast<std::int32_t>(log.Count() - kept.Count());
}

std::vector<UnicodeString> TZudedevanceList::SourceTextsToModify(TModifySourceTexts how,
                                                                 const UnicodeString& SW_char) {
    std::vector<UnicodeString> names;
    if (how != mst_set && how != mst_search_word)
        return names;
    for (std::int32_t i = 0; i < Count(); ++i)
        if (const std::optional<TRowChange> change = RowChange(*this, i, how, SW_char);
            change && std::find(names.begin(), names.end(), change->file_name) == names.end())
            names.push_back(change->file_name);
    return names;
}

std::int32_t TZudedevanceList::ModifySourceTexts(TModifySourceTexts how, const UnicodeString& SW_char,
                                                 const UnicodeString& initials, bool dated,
                                                 const std::vector<UnicodeString>& approved) {
    if (how == mst_none)
        return -1;
    if (how != mst_set && how != mst_search_word)
        return 0;
    const UnicodeString stamp = NowAsInteger();
    TStringList backed_up;
    std::vector<UnicodeString> refused;
    const auto listed = [](const std::vector<UnicodeString>& names, const UnicodeString& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    std::int32_t counter = 0;
    for (std::int32_t i = 0; i < Count(); ++i) {
        std::optional<TRowChange> change = RowChange(*this, i, how, SW_char);
        if (!change || !listed(approved, change->file_name) || listed(refused, change->file_name))
            continue;
        const UnicodeString& file_name = change->file_name;
        // A text whose first state cannot be kept is not changed at all.
        if (!EnsureBackup(file_name, backed_up)) {
            refused.push_back(file_name);
            Kvane_error_dlgs_1::FailedToSave(ChangeFileExt(file_name, u".original"));
            continue;
        }
        TTindralEntryRec& rec = Entry(i)->fData;
        const TTextBytes& text = change->text;
        const std::size_t offset = change->offset;
        const bool counts_units = change->counts_units;
        const auto logged_position = static_cast<std::int32_t>(offset);
        // The insertion routine counts from 1 after the signature, in units.
        const auto insert_position = static_cast<std::int32_t>(offset - text.mark + (text.Utf16() ? 2 : 1));
        std::int64_t grown = 0;
        UnicodeString to_insert;
        if (how == mst_set) {
            to_insert =
                initials.empty() ? change->category : change->category + u" tid=\"" + initials + u"\"";
            // The log goes first: a change it cannot hold is never made.
            if (dated && LogDateReference(to_insert, file_name, initials, stamp, UnicodeString(),
                                          logged_position, mst_set)
                             .empty()) {
                Kvane_error_dlgs_1::FailedToSave(modify_source_texts_logfullfilename);
                break;
            }
        } else {
            const UnicodeString former = AlterFileW(file_name, SW_char.front(), text.UnitAt(offset),
                                                    static_cast<std::int32_t>(change->hit.size()));
            if (former.empty())
                continue;
            // A replacement of another width than a blank moves what follows.
            if (const std::optional<TTextBytes> after = TextBytes(file_name))
                grown = static_cast<std::int64_t>(after->bytes.size()) -
                        static_cast<std::int64_t>(text.bytes.size());
            if (dated) {
                to_insert = LogDateReference(former, file_name, initials, stamp, SW_char, logged_position,
                                             mst_search_word);
                if (to_insert.empty()) {
                    // The former text is known only once joined; a join the
                    // log cannot hold could never be undone, so it goes.
                    SafeReplaceFile(file_name, text.bytes);
                    Kvane_error_dlgs_1::FailedToSave(modify_source_texts_logfullfilename);
                    break;
                }
            } else if (!initials.empty()) {
                to_insert = initials + IntToStr(counter);
            }
        }
        std::int64_t inserted = 0;
        if (!to_insert.empty()) {
            const std::int32_t units =
                InsertedIntoSourceText(file_name, to_insert, insert_position, CP_ACP, text.Utf16());
            if (units > 0) {
                ++counter;
                // In the positions' own measure.
                inserted = text.Utf16() || counts_units ? std::int64_t{units} * 2 : units;
                if (counts_units)
                    inserted = static_cast<std::int64_t>(to_insert.size()) * 2;
            }
        }
        // A joined blank is still one unit where positions count units.
        const std::int64_t moved = inserted + (counts_units ? 0 : grown);
        if (moved == 0)
            continue;
        for (std::int32_t j = 0; j < Count(); ++j) {
            TZudedevanceEntry* other = Entry(j);
            if (other && j != i && other->fData.filenum_1_based_original == rec.filenum_1_based_original &&
                other->fData.byte_position > rec.byte_position)
                other->fData.byte_position += static_cast<std::int32_t>(moved);
        }
        // The row's own hit now follows what was inserted.
        rec.byte_position += static_cast<std::int32_t>(inserted);
    }
    return counter;
}

} // namespace kn

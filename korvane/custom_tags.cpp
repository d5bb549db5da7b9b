#include "korvane/custom_tags.h"

#include "core/input/html_utils.h"
#include "korvane/language_helpers.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf_records.h"

#include <climits>
#include <exception>

namespace kn {

namespace {

constexpr const char16_t* kFieldNames[kCustomTagFieldCount] = {
    u"name",          u"default",       u"tag_file",       u"tag_exclude_file", u"translate_file",
    u"ignore_string", u"header_string", u"sentence_begin", u"sentence_end",     u"paragraph_begin",
    u"paragraph_end", u"heading_begin", u"heading_end",    u"section_begin",    u"section_end"};

constexpr char16_t kTagSet[] = u"<tagset>";
constexpr char16_t kRoot[] = u"<Kvane_custom_tags>";

// "<x>" closed: "</x>".
UnicodeString SwitchedOff(std::u16string_view element) {
    return UnicodeString(u"</") + UnicodeString(element.substr(1));
}

UnicodeString FileNameIn(const UnicodeString& folder) {
    return IncludeTrailingPathDelimiter(folder) + kCustomTagSettingsFileName;
}

// An "&" becomes "&amp;" so that a value holding entity-like text reads
// back as written; then each character of the entity table becomes its
// entity.
UnicodeString WithEntities(const UnicodeString& value) {
    const TEntityRecList& table = Global_EntityRecList();
    UnicodeString out;
    for (char16_t c : value) {
        if (c == u'&') {
            out += u"&amp;";
            continue;
        }
        bool replaced = false;
        for (int i = 0; i < table.Count() && !replaced; ++i) {
            const TEntity_rec& e = table.Entry(i);
            if (e.char_num == c) {
                out += e.human;
                replaced = true;
            }
        }
        if (!replaced)
            out.push_back(c);
    }
    return out;
}

// Numeric references, the entities of the table and HTML's named ones
// become their characters, in one pass so that "&amp;lt;" stays "&lt;"; an
// "&" that starts none stays.
UnicodeString DecodedText(std::u16string_view text) {
    const TEntityRecList& table = Global_EntityRecList();
    constexpr std::size_t kLongestReference = 40;
    UnicodeString out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != u'&') {
            out.push_back(text[i++]);
            continue;
        }
        const std::u16string_view rest = text.substr(i);
        bool decoded = false;
        for (int e = 0; e < table.Count() && !decoded; ++e) {
            const TEntity_rec& entry = table.Entry(e);
            if (!entry.human.empty() && rest.starts_with(entry.human) && entry.char_num > 0 &&
                entry.char_num <= 0xFFFF) {
                out.push_back(static_cast<char16_t>(entry.char_num));
                i += entry.human.size();
                decoded = true;
            }
        }
        if (decoded)
            continue;
        const std::size_t end = rest.find(u';');
        if (end != std::u16string_view::npos && end < kLongestReference) {
            const std::u16string_view reference = rest.substr(0, end + 1);
            const UnicodeString character = DecodeHtmlEntities(reference);
            if (character != reference) {
                out += character;
                i += reference.size();
                continue;
            }
        }
        out.push_back(text[i++]);
    }
    return out;
}

UnicodeString FieldOfBlock(std::u16string_view block, TCustomtagtype field) {
    const UnicodeString open = CustomTagElement(field);
    const UnicodeString close = SwitchedOff(open);
    UnicodeString value;
    std::size_t from = 0;
    while (true) {
        const std::size_t start = block.find(open, from);
        if (start == std::u16string_view::npos)
            break;
        const std::size_t value_start = start + open.size();
        const std::size_t end = block.find(close, value_start);
        if (end == std::u16string_view::npos)
            break;
        value = UnicodeString(block.substr(value_start, end - value_start));
        from = end + close.size();
    }
    return value;
}

} // namespace

UnicodeString CustomTagElement(TCustomtagtype field) {
    return UnicodeString(u"<") + kFieldNames[field] + u">";
}

void TCustomTagList::Clear() {
    sets_.clear();
}

void TCustomTagList::ClearAllDefaults() {
    for (TCustomTagArray& set : sets_)
        set[tct_default] = u"NO";
}

void TCustomTagList::SetDefault(int n) {
    ClearAllDefaults();
    if (n >= 0 && n < Count())
        sets_[static_cast<std::size_t>(n)][tct_default] = u"YES";
}

TCustomTagArray TCustomTagList::GetSet(int n) const {
    if (n < 0 || n >= Count())
        return {};
    return sets_[static_cast<std::size_t>(n)];
}

void TCustomTagList::PutSet(int n, const TCustomTagArray& fields) {
    if (n >= 0 && n < Count())
        sets_[static_cast<std::size_t>(n)] = fields;
}

namespace {

int IndexAfterDeleting(int index, int deleted) {
    if (index == deleted)
        return -1;
    return index > deleted ? index - 1 : index;
}

} // namespace

void TCustomTagList::Delete(int n) {
    if (n < 0 || n >= Count())
        return;
    sets_.erase(sets_.begin() + n);
    default_set = IndexAfterDeleting(default_set, n);
    chosen_set = IndexAfterDeleting(chosen_set, n);
}

int TCustomTagList::GetCustomTagSetsFromText(const UnicodeString& file_text) {
    Clear();
    chosen_set = -1;
    int result = -1;
    if (Global_EntityRecList().Count() == 0)
        CreateDefaultEntityList();
    const UnicodeString text = DecodedText(file_text);
    const UnicodeString close = SwitchedOff(kTagSet);
    std::size_t from = 0;
    while (true) {
        const std::size_t hit = text.find(kTagSet, from);
        if (hit == UnicodeString::npos)
            break;
        from = hit + 1;
        const std::size_t start = hit + std::char_traits<char16_t>::length(kTagSet);
        std::size_t end = text.find(close, start);
        if (end == UnicodeString::npos)
            end = text.size();
        const std::u16string_view block = std::u16string_view(text).substr(start, end - start);
        TCustomTagArray fields;
        for (int f = 0; f < kCustomTagFieldCount; ++f) {
            UnicodeString value = FieldOfBlock(block, static_cast<TCustomtagtype>(f));
            if (f == tct_default && value == u"YES" && result < 0)
                result = Count();
            if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
                value = value.substr(1, value.size() - 2);
            fields[static_cast<std::size_t>(f)] = std::move(value);
        }
        sets_.push_back(std::move(fields));
    }
    return result;
}

int TCustomTagList::GetCustomTagSetsFromFile(const UnicodeString& folder) {
    const UnicodeString file = FileNameIn(folder);
    if (!FileExists(file)) {
        Clear();
        chosen_set = -1;
        return -1;
    }
    TStringList lines;
    lines.LoadFromFile(file);
    return GetCustomTagSetsFromText(lines.Text());
}

UnicodeString TCustomTagList::ToText() const {
    if (Global_EntityRecList().Count() == 0)
        CreateDefaultEntityList();
    UnicodeString text = u"<?xml version=\"1.0\"?>\r\n";
    text += UnicodeString(kRoot) + u"\r\n";
    for (const TCustomTagArray& set : sets_) {
        text += UnicodeString(u"\t") + kTagSet + u"\r\n";
        for (int f = 0; f < kCustomTagFieldCount; ++f) {
            const UnicodeString open = CustomTagElement(static_cast<TCustomtagtype>(f));
            text +=
                u"\t\t" + open + WithEntities(set[static_cast<std::size_t>(f)]) + SwitchedOff(open) + u"\r\n";
        }
        text += u"\t" + SwitchedOff(kTagSet) + u"\r\n";
    }
    text += SwitchedOff(kRoot) + u"\r\n";
    return text;
}

bool TCustomTagList::SavedToText(const UnicodeString& folder) const {
    try {
        TStringList lines;
        lines.SetText(ToText());
        lines.SaveToFile(FileNameIn(folder), teUnicode);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

TCustomTagList& CustomTagList() {
    static TCustomTagList list;
    return list;
}

std::array<UnicodeString, 8> ApplyCustomTagSetMarkers(const TCustomTagArray& set, TTextsett_rec32& settings) {
    std::array<UnicodeString, 8> shown;
    for (std::size_t i = 0; i < shown.size(); ++i)
        shown[i] = set[tct_sentence_begin + i];
    if (shown[1].empty())
        shown[1] = u"auto";
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const bool is_auto = i < 2 && LowerCase(shown[i]) == u"auto";
        FillStandardTextMarker(is_auto, kFirstTextSegment + static_cast<Ttext_segments>(i), shown[i],
                               settings.standard_markers[i]);
    }
    if (settings.max_texts <= 0)
        settings.max_texts = INT_MAX;
    return shown;
}

std::array<UnicodeString, 8> ApplyCustomTagSetMarkers(const TCustomTagArray& set) {
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    std::array<UnicodeString, 8> shown = ApplyCustomTagSetMarkers(set, settings);
    SetTextSettings(settings);
    return shown;
}

} // namespace kn

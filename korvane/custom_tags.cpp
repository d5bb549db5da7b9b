#include "korvane/custom_tags.h"

#include "core/input/html_utils.h"
#include "korvane/language_helpers.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf_records.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <string_view>

namespace kn {

namespace {

constexpr const char16_t* kFieldNames[kCustomTagFieldCount] = {
    u"name",          u"default",       u"tag_file",       u"tag_exclude_file", u"translate_file",
    u"ignore_string", u"header_string", u"sentence_begin", u"sentence_end",     u"paragraph_begin",
    u"paragraph_end", u"heading_begin", u"heading_end",    u"section_begin",    u"section_end"};

constexpr char16_t kTagSet[] = u"<tagset>";
constexpr std::u16string_view kTagSetName = u"tagset";
constexpr std::size_t kLongestElementName = [] {
    std::size_t longest = kTagSetName.size();
    for (const char16_t* name : kFieldNames)
        longest = std::max(longest, std::char_traits<char16_t>::length(name));
    return longest;
}();
constexpr char16_t kRoot[] = u"<Kvane_custom_tags>";

// "<x>" closed: "</x>".
UnicodeString SwitchedOff(std::u16string_view element) {
    return UnicodeString(u"</") + UnicodeString(element.substr(1));
}

UnicodeString FileNameIn(const UnicodeString& folder) {
    return IncludeTrailingPathDelimiter(folder) + kCustomTagSettingsFileName;
}

// An "&" becomes "&amp;" so that a value holding entity-like text reads
// back as written, and a double quote "&quot;" so that a value enclosed in
// quotes keeps them (the reader drops quotes the file puts around a value);
// then each character of the entity table becomes its entity.
UnicodeString WithEntities(const UnicodeString& value) {
    const TEntityRecList& table = Global_EntityRecList();
    UnicodeString out;
    for (char16_t c : value) {
        if (c == u'&') {
            out += u"&amp;";
            continue;
        }
        if (c == u'"') {
            out += u"&quot;";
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
        const std::size_t end = rest.substr(0, kLongestReference).find(u';');
        if (end != std::u16string_view::npos) {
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

// One element of the file: "<tagset>", a field's "<name>" and so on, or
// their closing forms.
struct Element {
    static constexpr int kTagSet = -1;
    static constexpr int kNone = -2;
    int field = kNone; // a TCustomtagtype, kTagSet or kNone
    bool closing = false;
    std::size_t length = 0;
};

// The element that starts at text[at], a "<"; kNone when none does. It looks
// no further than the longest element name, so that finding every element
// of a file is one pass over it.
Element ElementAt(std::u16string_view text, std::size_t at) {
    Element element;
    std::size_t name_at = at + 1;
    if (name_at < text.size() && text[name_at] == u'/') {
        element.closing = true;
        ++name_at;
    }
    const std::u16string_view window = text.substr(std::min(name_at, text.size()), kLongestElementName + 1);
    const std::size_t name_length = window.find(u'>');
    if (name_length == std::u16string_view::npos)
        return element;
    const std::u16string_view name = window.substr(0, name_length);
    if (name == kTagSetName)
        element.field = Element::kTagSet;
    for (int f = 0; f < kCustomTagFieldCount && element.field == Element::kNone; ++f)
        if (name == kFieldNames[f])
            element.field = f;
    element.length = name_at + name_length + 1 - at;
    return element;
}

// A field's value as the file holds it: quotes that enclose it are not part
// of it (a quote the writer stores is an entity), and its entities become
// their characters.
UnicodeString FieldValue(std::u16string_view stored) {
    if (stored.size() >= 2 && stored.front() == u'"' && stored.back() == u'"')
        stored = stored.substr(1, stored.size() - 2);
    return DecodedText(stored);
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

namespace {

// The sets of a file's text, found in one pass over its elements. A set
// runs from "<tagset>" to its closing form, the next "<tagset>" or the end
// of the text. In a set, an opening element and the next closing form of the
// same element enclose a field's value (a later one replaces it); the
// entities of a value are decoded only once it is found, so that no decoded
// text is ever taken for an element.
class SetsReader {
public:
    explicit SetsReader(std::u16string_view text) : text_(text) {}

    // The sets in file order, and the index of the first whose default is
    // "YES" (-1 when none).
    int ReadInto(std::vector<TCustomTagArray>& sets) {
        sets_ = &sets;
        for (std::size_t at = text_.find(u'<'); at != std::u16string_view::npos;
             at = text_.find(u'<', at + 1)) {
            const Element element = ElementAt(text_, at);
            if (element.field == Element::kTagSet)
                TagSet(element.closing);
            else if (element.field != Element::kNone && in_set_)
                Field(element, at);
        }
        EndSet();
        return default_set_;
    }

private:
    void TagSet(bool closing) {
        EndSet();
        if (closing)
            return;
        in_set_ = true;
        opened_at_.fill(std::u16string_view::npos);
        stored_.fill({});
    }

    void Field(const Element& element, std::size_t at) {
        std::size_t& opened_at = opened_at_[static_cast<std::size_t>(element.field)];
        if (!element.closing) {
            if (opened_at == std::u16string_view::npos)
                opened_at = at + element.length;
        } else if (opened_at != std::u16string_view::npos) {
            stored_[static_cast<std::size_t>(element.field)] = text_.substr(opened_at, at - opened_at);
            opened_at = std::u16string_view::npos;
        }
    }

    void EndSet() {
        if (!in_set_)
            return;
        in_set_ = false;
        if (default_set_ < 0 && stored_[tct_default] == u"YES")
            default_set_ = static_cast<int>(sets_->size());
        TCustomTagArray fields;
        for (std::size_t f = 0; f < fields.size(); ++f)
            fields[f] = FieldValue(stored_[f]);
        sets_->push_back(std::move(fields));
    }

    std::u16string_view text_;
    std::vector<TCustomTagArray>* sets_ = nullptr;
    bool in_set_ = false;
    // Where the value of a field opened and not yet closed starts.
    std::array<std::size_t, kCustomTagFieldCount> opened_at_{};
    // Each field's value as the file holds it.
    std::array<std::u16string_view, kCustomTagFieldCount> stored_{};
    int default_set_ = -1;
};

} // namespace

int TCustomTagList::GetCustomTagSetsFromText(const UnicodeString& file_text) {
    Clear();
    chosen_set = -1;
    if (Global_EntityRecList().Count() == 0)
        CreateDefaultEntityList();
    return SetsReader(file_text).ReadInto(sets_);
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

/*
 * Turns character references such as "&gt;" or "&#65;" into characters and back, and writes text
 * as HTML. Two tables serve this: a changeable global list, filled with a few defaults on first
 * use, and a fixed list of HTML names. ReplaceHTMLEntities and EntitiesToReadable work from the
 * global list, so their results change when it is reloaded, while DecodeHtmlEntities uses the
 * fixed one. Both decoders share the numeric reader, the check on the code point and the UTF-16
 * writer. EscapeHTMLText and TagsToColouredHTML use neither table.
 */
#include "core/input/html_utils.h"

#include "platform/rtl/sysutils.h"

#include <algorithm>

namespace kn {

namespace {

constexpr char16_t kAmp = u'&';

bool IsDecimal(char16_t c) {
    return c >= u'0' && c <= u'9';
}
// The -1 for a character that is no hex digit also covers the terminating 0, so a digit run stops
// at the end of the text.
int HexValue(char16_t c) {
    if (IsDecimal(c))
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}
// Folds to upper case, "g" (103) to "G" (71); letters outside a to z stay as they are, so they
// must match exactly.
char16_t FoldAscii(char16_t c) {
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

// A code point that one or two UTF-16 units can stand for in running text.
bool Writable(int64_t v) {
    // Zero is refused because it would end a zero-terminated buffer early. The upper bound also
    // refuses 0x110000, the value at which NumericReference saturates.
    return v > 0 && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF);
}

// Writes the code point at w (one unit, or a surrogate pair) and returns the
// units written.
int32_t PutCodePoint(char16_t* w, int64_t v) {
    // The value must have passed Writable, and w needs room for two units when it is above 0xFFFF.
    if (v <= 0xFFFF) {
        *w = char16_t(v);
        return 1;
    }
    // For 0x1F600 the rest is 0xF600: its upper ten bits, 0x3D, give 0xD83D and its lower ten,
    // 0x200, give 0xDE00.
    v -= 0x10000;
    w[0] = char16_t(0xD800 + (v >> 10));
    w[1] = char16_t(0xDC00 + (v & 0x3FF));
    return 2;
}

// "&#..." at r: the length of the reference (0 when no digits follow) and
// its value, saturated above U+10FFFF so long digit runs cannot overflow.
int32_t NumericReference(const char16_t* r, int64_t& value) {
    value = 0;
    const bool hex = r[2] == u'x';
    int32_t i = hex ? 3 : 2;
    const int32_t first_digit = i;
    for (;; ++i) {
        const int d = hex ? HexValue(r[i]) : (IsDecimal(r[i]) ? r[i] - u'0' : -1);
        if (d < 0)
            break;
        // Saturating at each step keeps the product small however many digits follow, and the
        // digits are still consumed, so the length covers the whole run.
        value = std::min<int64_t>(value * (hex ? 16 : 10) + d, 0x110000);
    }
    if (i == first_digit)
        return 0;
    // The semicolon is optional but counted when present: "&#65;" gives 65 with length 5, "&#65 "
    // gives 65 with length 4 and leaves the blank in the text.
    return r[i] == u';' ? i + 1 : i;
}

// The table entry whose `human` equals the key at r without regard to case:
// "&" and the characters up to and including the first blank or ";", or to
// the end. Keys longer than every entry are not read to their end.
const TEntity_rec* NamedReference(const char16_t* r, int32_t& key_length) {
    const TEntityRecList& table = Global_EntityRecList();
    int32_t longest = 0;
    for (int i = 0; i < table.Count(); ++i)
        longest = std::max(longest, table.Entry(i).len);
    int32_t n = 1;
    // With the defaults the longest key is "&ast;", 5 units, so "&asterisk" is read to 6 units,
    // one more than any entry has, and then matches nothing.
    while (r[n] != 0 && n <= longest) {
        ++n;
        if (r[n - 1] == u' ' || r[n - 1] == u';')
            break;
    }
    // Set even when no entry matches, so the caller must go by the returned pointer and not by the
    // length.
    key_length = n;
    // With duplicate keys the entry added first wins.
    for (int i = 0; i < table.Count(); ++i) {
        const TEntity_rec& e = table.Entry(i);
        if (e.len != n)
            continue;
        int32_t k = 0;
        while (k < n && FoldAscii(e.human[k]) == FoldAscii(r[k]))
            ++k;
        if (k == n)
            return &e;
    }
    return nullptr;
}

} // namespace

// Sets the length from the text itself, whatever the caller left in it. NamedReference relies on
// the two agreeing, as it indexes the key up to that length.
TEntityRecHolder::TEntityRecHolder(const TEntity_rec& e) : data(e) {
    data.len = static_cast<int32_t>(data.human.size());
}

// Clearing has to happen here: once the base destructor runs, virtual calls no longer reach this
// class's Notify, which frees the holders.
TEntityRecList::~TEntityRecList() {
    Clear();
}

void TEntityRecList::Clear() {
    TList::Clear();
}

// The list owns its holders; an item leaving it by deletion is freed here, so references obtained
// from Entry end with it.
void TEntityRecList::Notify(void* item, TListNotification action) {
    if (action == lnDeleted)
        delete static_cast<TEntityRecHolder*>(item);
}

// The cast is unchecked, so nothing but TEntityRecHolder objects may be added to this list.
const TEntity_rec& TEntityRecList::Entry(int index) const {
    return static_cast<const TEntityRecHolder*>(Items(index))->data;
}

bool TEntityRecList::LoadedFromFile(const UnicodeString& filename) {
    // The old entries go before the file is read, so a load replaces the defaults, and a failed
    // one does not bring them back.
    Clear();
    return TSimpleUserTextFileReader::LoadedFromFile(filename);
}

// Appends without clearing; call Clear first to avoid duplicates.
void TEntityRecList::LoadUpDefaults() {
    for (const char16_t* line : {u"&gt; 62", u"&lt; 60", u"&ast; 42"})
        AddIfFormatOK(line);
}

void TEntityRecList::AddIfFormatOK(const UnicodeString& s) {
    // A tab takes precedence over a blank, so in a tab-separated line the key may itself contain a
    // blank.
    size_t split = s.find(u'\t');
    if (split == UnicodeString::npos)
        split = s.find(u' ');
    if (split == UnicodeString::npos || split < 1 || s[0] != kAmp)
        return;
    TEntity_rec e;
    e.human = s.substr(0, split);
    const UnicodeString rest = Trim(std::u16string_view(s).substr(split + 1));
    int32_t number = 0;
    const bool whole =
        !rest.empty() && std::all_of(rest.begin(), rest.end(), IsDecimal) && TryStrToInt(rest, number);
    // "&ast; 42" and "&ast; *" both give 42: a whole number is taken as the code, otherwise the
    // first character stands for itself. With nothing after the separator the code is 0, which
    // Writable refuses, so such an entry replaces nothing.
    e.char_num = whole ? number : (rest.empty() ? 0 : rest[0]);
    Add(new TEntityRecHolder(e));
}

TEntityRecList& Global_EntityRecList() {
    // An object, not a pointer kept for ever: the engine library can be
    // unloaded, and a table it leaves behind would be lost with it.
    static TEntityRecList table;
    // Runs once, on the first call. It must use the table directly, since calling this function
    // again from its own static initialiser is undefined.
    static const bool loaded = [] {
        table.LoadUpDefaults();
        return true;
    }();
    (void)loaded;
    return table;
}

void CreateDefaultEntityList() {
    TEntityRecList& table = Global_EntityRecList();
    table.Clear();
    table.LoadUpDefaults();
}

// Works in place on a zero-terminated buffer and returns the new length: "a&#65;b" becomes "aAb",
// length 3. Output is not read again, so "&#38;lt;" becomes "&lt;" and stays so.
int32_t ReplaceHTMLEntities(char16_t* buffer) {
    const char16_t* r = buffer;
    char16_t* w = buffer;
    while (*r != 0) {
        if (*r != kAmp) {
            *w++ = *r++;
            continue;
        }
        if (r[1] == 0) { // a trailing "&" is dropped
            ++r;
            break;
        }
        int64_t value = 0;
        int32_t length = 0;
        if (r[1] == u'#') {
            length = NumericReference(r, value);
        } else if (const TEntity_rec* e = NamedReference(r, length)) {
            value = e->char_num;
        } else {
            // NamedReference has left the length of the unmatched key here; zero makes the test
            // below keep the ampersand.
            length = 0;
        }
        if (length > 0 && Writable(value)) {
            // Every reference that gives a pair is at least 8 units long, so
            // writing never overtakes reading.
            w += PutCodePoint(w, value);
            r += length;
        } else {
            *w++ = *r++; // the ampersand stays; copying goes on after it
        }
    }
    *w = 0;
    return static_cast<int32_t>(w - buffer);
}

// One pass over the source, so the ampersands it writes are not escaped again. References already
// in the text are: "&lt;" becomes "&amp;lt;". DecodeHtmlEntities turns the result back into the
// original text.
UnicodeString EscapeHTMLText(std::u16string_view text) {
    UnicodeString out;
    out.reserve(text.size());
    for (const char16_t c : text) {
        switch (c) {
        case u'"':
            out += u"&quot;";
            break;
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        default:
            // A character with code 233 becomes "&#233;"; those above 255 are copied unchanged.
            if (c == u'\\' || (c >= 160 && c <= 255))
                out += u"&#" + IntToStr(c) + u";";
            else
                out += c;
        }
    }
    return out;
}

UnicodeString TagsToColouredHTML(std::u16string_view text, TColor colour) {
    const UnicodeString hex = IntToHex(static_cast<int64_t>(colour & 0xFFFFFF), 6);
    UnicodeString out;
    size_t from = 0;
    for (;;) {
        const size_t open = text.find(u'<', from);
        // A "<" without a later ">" counts as no tag, and the rest of the text is copied as it
        // stands.
        const size_t close = open == std::u16string_view::npos ? open : text.find(u'>', open + 1);
        if (close == std::u16string_view::npos) {
            out += text.substr(from);
            return out;
        }
        out += text.substr(from, open - from);
        // The tag's text goes in as an argument, so a percent sign in it is not taken for a format
        // code.
        out += Format(u"<font color = \"#%s\">&lt;%s&gt;</font>",
                      {hex, UnicodeString(text.substr(open + 1, close - open - 1))});
        from = close + 1;
    }
}

namespace {

// The name is held without "&" and ";" and compared with case, since "Agrave" and "agrave" are
// different characters.
struct THtmlNamedReference {
    std::u16string_view name;
    char16_t character;
};

// HTML's named references for markup, Latin-1 and general punctuation.
constexpr THtmlNamedReference kHtmlNamedReferences[] = {
    {u"quot", 34},     {u"amp", 38},      {u"apos", 39},     {u"lt", 60},       {u"gt", 62},
    {u"nbsp", 160},    {u"iexcl", 161},   {u"cent", 162},    {u"pound", 163},   {u"curren", 164},
    {u"yen", 165},     {u"brvbar", 166},  {u"sect", 167},    {u"uml", 168},     {u"copy", 169},
    {u"ordf", 170},    {u"laquo", 171},   {u"not", 172},     {u"shy", 173},     {u"reg", 174},
    {u"macr", 175},    {u"deg", 176},     {u"plusmn", 177},  {u"sup2", 178},    {u"sup3", 179},
    {u"acute", 180},   {u"micro", 181},   {u"para", 182},    {u"middot", 183},  {u"cedil", 184},
    {u"sup1", 185},    {u"ordm", 186},    {u"raquo", 187},   {u"frac14", 188},  {u"frac12", 189},
    {u"frac34", 190},  {u"iquest", 191},  {u"Agrave", 192},  {u"Aacute", 193},  {u"Acirc", 194},
    {u"Atilde", 195},  {u"Auml", 196},    {u"Aring", 197},   {u"AElig", 198},   {u"Ccedil", 199},
    {u"Egrave", 200},  {u"Eacute", 201},  {u"Ecirc", 202},   {u"Euml", 203},    {u"Igrave", 204},
    {u"Iacute", 205},  {u"Icirc", 206},   {u"Iuml", 207},    {u"ETH", 208},     {u"Ntilde", 209},
    {u"Ograve", 210},  {u"Oacute", 211},  {u"Ocirc", 212},   {u"Otilde", 213},  {u"Ouml", 214},
    {u"times", 215},   {u"Oslash", 216},  {u"Ugrave", 217},  {u"Uacute", 218},  {u"Ucirc", 219},
    {u"Uuml", 220},    {u"Yacute", 221},  {u"THORN", 222},   {u"szlig", 223},   {u"agrave", 224},
    {u"aacute", 225},  {u"acirc", 226},   {u"atilde", 227},  {u"auml", 228},    {u"aring", 229},
    {u"aelig", 230},   {u"ccedil", 231},  {u"egrave", 232},  {u"eacute", 233},  {u"ecirc", 234},
    {u"euml", 235},    {u"igrave", 236},  {u"iacute", 237},  {u"icirc", 238},   {u"iuml", 239},
    {u"eth", 240},     {u"ntilde", 241},  {u"ograve", 242},  {u"oacute", 243},  {u"ocirc", 244},
    {u"otilde", 245},  {u"ouml", 246},    {u"divide", 247},  {u"oslash", 248},  {u"ugrave", 249},
    {u"uacute", 250},  {u"ucirc", 251},   {u"uuml", 252},    {u"yacute", 253},  {u"thorn", 254},
    {u"yuml", 255},    {u"OElig", 338},   {u"oelig", 339},   {u"Scaron", 352},  {u"scaron", 353},
    {u"Yuml", 376},    {u"fnof", 402},    {u"circ", 710},    {u"tilde", 732},   {u"ensp", 8194},
    {u"emsp", 8195},   {u"thinsp", 8201}, {u"zwnj", 8204},   {u"zwj", 8205},    {u"lrm", 8206},
    {u"rlm", 8207},    {u"ndash", 8211},  {u"mdash", 8212},  {u"lsquo", 8216},  {u"rsquo", 8217},
    {u"sbquo", 8218},  {u"ldquo", 8220},  {u"rdquo", 8221},  {u"bdquo", 8222},  {u"dagger", 8224},
    {u"Dagger", 8225}, {u"bull", 8226},   {u"hellip", 8230}, {u"permil", 8240}, {u"lsaquo", 8249},
    {u"rsaquo", 8250}, {u"euro", 8364},   {u"trade", 8482},
};

// The character of a named reference "&name;" at text[at], with the
// reference's length; 0 when there is none.
char16_t HtmlNamedReference(std::u16string_view text, size_t at, size_t& length) {
    const size_t semicolon = text.find(u';', at + 1);
    if (semicolon == std::u16string_view::npos)
        return 0;
    // The name is everything up to the next semicolon, however far off; in "a & b; c" it is " b",
    // which matches nothing, so the ampersand stays.
    const std::u16string_view name = text.substr(at + 1, semicolon - at - 1);
    for (const THtmlNamedReference& r : kHtmlNamedReferences)
        if (r.name == name) {
            length = semicolon - at + 1;
            return r.character;
        }
    return 0;
}

} // namespace

UnicodeString DecodeHtmlEntities(std::u16string_view text) {
    // The numeric reader looks ahead up to a terminator, which the copy has.
    const UnicodeString source(text);
    UnicodeString out;
    out.reserve(source.size());
    for (size_t i = 0; i < source.size();) {
        if (source[i] != kAmp) {
            out += source[i++];
            continue;
        }
        int64_t value = 0;
        int32_t length = 0;
        // For an "&" at the very end this reads the terminator, and the ampersand is then kept,
        // unlike in ReplaceHTMLEntities.
        if (source[i + 1] == u'#') {
            length = NumericReference(source.c_str() + i, value);
        } else {
            size_t named_length = 0;
            value = HtmlNamedReference(source, i, named_length);
            length = static_cast<int32_t>(named_length);
        }
        if (length > 0 && Writable(value)) {
            char16_t units[2];
            out.append(units, static_cast<size_t>(PutCodePoint(units, value)));
            i += static_cast<size_t>(length);
        } else {
            out += source[i++];
        }
    }
    return out;
}

// Applies the entries in table order, each to the text left by those before it. With the defaults
// "a>b*" becomes "a&gt;b*" and then "a&gt;b&ast;". Order matters: an entry for "&" also replaces
// the ampersands that earlier entries put in.
void EntitiesToReadable(UnicodeString& text) {
    if (text.empty())
        return;
    const TEntityRecList& table = Global_EntityRecList();
    for (int i = 0; i < table.Count(); ++i) {
        const TEntity_rec& e = table.Entry(i);
        if (!Writable(e.char_num))
            continue;
        char16_t units[2];
        const std::u16string_view character(units, static_cast<size_t>(PutCodePoint(units, e.char_num)));
        UnicodeString replaced;
        replaced.reserve(text.size());
        for (size_t from = 0;;) {
            const size_t at = text.find(character, from);
            if (at == UnicodeString::npos) {
                replaced.append(text, from);
                break;
            }
            replaced.append(text, from, at - from);
            replaced += e.human;
            // The search goes on in the old text behind the hit, so a key containing its own
            // character is not replaced again within the same entry.
            from = at + character.size();
        }
        text = std::move(replaced);
    }
}

} // namespace kn

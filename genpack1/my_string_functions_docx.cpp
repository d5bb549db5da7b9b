#include "genpack1/my_string_functions_docx.h"

#include "genpack1/my_ruZadav.h"
#include "platform/rtl/sysutils.h"
#include "platform/zip/zip_archive.h"

#include <string>

namespace kn {
namespace {

// The document is read with plain searches rather than an XML parser, so that
// a damaged element costs only its own text and character references stay as
// written.
constexpr std::u16string_view kAltStart = u"<mc:AlternateContent>";
constexpr std::u16string_view kAltEnd = u"</mc:AlternateContent>";
constexpr std::u16string_view kFallbackStart = u"<mc:Fallback>";
constexpr std::u16string_view kFallbackEnd = u"</mc:Fallback>";
constexpr std::u16string_view kParaStart = u"<w:p";
constexpr std::u16string_view kParaEnd = u"</w:p>";
constexpr std::u16string_view kTextStart = u"<w:t";
constexpr std::u16string_view kTextEnd = u"</w:t>";
constexpr size_t npos = UnicodeString::npos;

// Of each alternate-content block only its fallback stays. A block without a
// complete fallback or end tag is left as it is and the search goes on after
// its start, so malformed content can never be searched again forever.
UnicodeString KeepFallbacks(UnicodeString text) {
    size_t from = 0;
    for (size_t start = text.find(kAltStart, from); start != npos; start = text.find(kAltStart, from)) {
        const size_t end = text.find(kAltEnd, start + kAltStart.size());
        const size_t fallback = text.find(kFallbackStart, start + kAltStart.size());
        const size_t fallback_end = fallback == npos ? npos : text.find(kFallbackEnd, fallback);
        if (end == npos || fallback == npos || fallback_end == npos || fallback_end > end) {
            from = start + kAltStart.size();
            continue;
        }
        const UnicodeString kept = text.substr(fallback, fallback_end - fallback);
        text.replace(start, end - start, kept);
        // The fallback's own content is searched again: it may hold blocks too.
        from = start + kFallbackStart.size();
    }
    return text;
}

// The start of an element named exactly by `tag` ("<w:p", not "<w:pPr").
bool IsElementStart(std::u16string_view text, size_t at, std::u16string_view tag) {
    const size_t after = at + tag.size();
    return after < text.size() && (text[after] == u' ' || text[after] == u'>');
}

UnicodeString ParagraphText(std::u16string_view content) {
    UnicodeString out;
    for (size_t at = content.find(kTextStart); at != npos; at = content.find(kTextStart, at + 1)) {
        MyYieldProcess();
        if (!IsElementStart(content, at, kTextStart))
            continue;
        const size_t close = content.find(u'>', at);
        if (close == npos)
            break; // a start tag never closed: nothing of it
        if (content[close - 1] == u'/') {
            at = close;
            continue;
        }
        const size_t end = content.find(kTextEnd, close + 1);
        if (end == npos)
            break;
        out += content.substr(close + 1, end - close - 1);
        at = end;
    }
    return out;
}

} // namespace

UnicodeString DOCXDocumentPartText(std::string_view xml) {
    const size_t zero = xml.find('\0');
    if (zero != std::string_view::npos)
        xml = xml.substr(0, zero);
    const UnicodeString text = KeepFallbacks(Utf8ToUtf16(xml));
    UnicodeString out;
    for (size_t at = text.find(kParaStart); at != npos; at = text.find(kParaStart, at + 1)) {
        if (!IsElementStart(text, at, kParaStart))
            continue;
        const size_t close = text.find(u'>', at);
        if (close == npos)
            break;
        if (text[close - 1] == u'/') {
            at = close;
            continue; // an empty paragraph gives no line
        }
        const size_t end = text.find(kParaEnd, close + 1);
        if (end == npos)
            break;
        out += ParagraphText(std::u16string_view(text).substr(close + 1, end - close - 1));
        out += u"\r\n";
        at = end;
    }
    return out;
}

UnicodeString BothSlashesExtractFilename(std::u16string_view path) {
    const size_t slash = path.find_last_of(u"/\\");
    return UnicodeString(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

UnicodeString DOCXFileText(const UnicodeString& file_name, int64_t max_part_size) {
    if (!FileExists(file_name))
        return {};
    TZipArchive archive;
    archive.Open(file_name);
    const int64_t entries = archive.EntryCount();
    for (int64_t i = 0; i < entries; ++i) {
        MyYieldProcess();
        if (!SameText(BothSlashesExtractFilename(archive.EntryName(i)), u"Document.xml"))
            continue;
        // The read refuses a part declaring more than the limit before
        // reading it, and one inflating past what it declares.
        const std::string bytes = archive.ReadEntry(i, max_part_size);
        return bytes.empty() ? UnicodeString() : DOCXDocumentPartText(bytes);
    }
    return {};
}

} // namespace kn

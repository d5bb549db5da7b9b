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

// The first place of one tag at or after a position. The walk below asks
// only for positions that never go back, so each tag's text is searched
// through once, however many blocks there are.
class TForwardFinder {
public:
    TForwardFinder(const UnicodeString& text, std::u16string_view tag) : text_(text), tag_(tag) {}

    size_t From(size_t at) {
        if (searched_ && at >= searched_from_ && (found_ == npos || found_ >= at))
            return found_;
        searched_ = true;
        searched_from_ = at;
        found_ = text_.find(tag_, at);
        return found_;
    }

private:
    const UnicodeString& text_;
    std::u16string_view tag_;
    bool searched_ = false;
    size_t searched_from_ = 0;
    size_t found_ = npos;
};

// Of each alternate-content block only its fallback stays, in one forward
// walk. A block without a complete fallback before its end tag is left as it
// is and the walk goes on after its start. The fallback's content is walked
// too, as it may hold blocks itself: such a block ends where the outer one
// does, so the walk still resumes at the outer block's end tag.
UnicodeString KeepFallbacks(const UnicodeString& text) {
    TForwardFinder alt_starts(text, kAltStart);
    TForwardFinder alt_ends(text, kAltEnd);
    TForwardFinder fallback_starts(text, kFallbackStart);
    TForwardFinder fallback_ends(text, kFallbackEnd);
    UnicodeString out;
    size_t at = 0;
    size_t region_end = npos; // the end of the fallback being walked
    size_t resume = npos;     // where its block's end tag stands
    for (;;) {
        const size_t limit = region_end == npos ? text.size() : region_end;
        const size_t start = alt_starts.From(at);
        if (start == npos || start + kAltStart.size() > limit) {
            out.append(text, at, limit - at);
            if (region_end == npos)
                return out;
            at = resume;
            region_end = resume = npos;
            continue;
        }
        out.append(text, at, start - at);
        const size_t after = start + kAltStart.size();
        const size_t end = alt_ends.From(after);
        const size_t fallback = fallback_starts.From(after);
        const size_t fallback_end = fallback == npos ? npos : fallback_ends.From(fallback);
        if (end == npos || fallback == npos || fallback_end == npos || fallback_end > end ||
            fallback >= limit) {
            out.append(text, start, kAltStart.size());
            at = after;
            continue;
        }
        out += kFallbackStart;
        at = fallback + kFallbackStart.size();
        region_end = fallback_end;
        resume = end;
    }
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

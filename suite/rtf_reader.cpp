/*
 * Turns RTF into a list of text runs, each with one format, in a single forward pass. Run sends
 * braces, control words and characters to their handlers; a stack of group states holds the
 * current format and says whether characters go to the text, the font table, the colour table or a
 * field's instruction. Eight-bit characters gather in bytes_ and must be flushed before anything
 * that changes the font, the group or the output order. Fonts, colours and link targets are looked
 * up as text arrives, so they must come before the text that uses them.
 */
#include "suite/rtf_reader.h"

#include "platform/rtl/classes.h"
#include "platform/win/codepages.h"

#include <exception>
#include <map>

namespace kn {

namespace {

// Used for 8-bit characters until \ansicpg or the current font's character set names another page.
constexpr std::uint32_t kDefaultCodePage = 1252;
// Longest number a control word takes; longer digit runs are cut here.
constexpr int kMaxNumberDigits = 10;

// The code page of a font's Windows character set.
std::uint32_t CodePageOfCharset(int charset) {
    switch (charset) {
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        // Zero means that the font names no code page of its own, so FlushBytes keeps the
        // document's.
        return 0;
    }
}

struct TFontEntry {
    UnicodeString name;
    std::uint32_t code_page = 0;
};

// What a group is read for.
enum class TDestination : std::uint8_t { text, skipped, font_table, colour_table, field_instruction };

struct TGroupState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int colour = 0;
    int font = -1;
    int half_points = 0;
    int uc = 1;
    TDestination destination = TDestination::text;
    UnicodeString link;
};

// One open field. The depth is the stack size below the group that holds \field, by which
// CloseGroup knows when the field ends.
struct TField {
    int depth = 0;
    UnicodeString instruction;
    UnicodeString target;
};

bool IsLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The target of a field instruction "HYPERLINK "target" \o "tip"" (or
// HYPERLINK target); empty for any other field.
UnicodeString HyperlinkTarget(const UnicodeString& instruction) {
    std::size_t at = instruction.find_first_not_of(u" \t");
    // Only the first nine characters are compared, so the target is looked for right behind the
    // keyword.
    if (at == UnicodeString::npos || instruction.compare(at, 9, u"HYPERLINK") != 0)
        return u"";
    at = instruction.find_first_not_of(u" \t", at + 9);
    if (at == UnicodeString::npos)
        return u"";
    if (instruction[at] == u'"') {
        const std::size_t end = instruction.find(u'"', at + 1);
        // A quote that is never closed yields no target rather than a cut one.
        return end == UnicodeString::npos ? UnicodeString() : instruction.substr(at + 1, end - at - 1);
    }
    const std::size_t end = instruction.find_first_of(u" \t", at);
    return instruction.substr(at, end == UnicodeString::npos ? UnicodeString::npos : end - at);
}

class TParser {
public:
    // The parser keeps only a view, so the caller's text must outlive Run.
    TParser(std::u16string_view rtf, bool raw_bytes) : rtf_(rtf), raw_bytes_(raw_bytes) {}

    TRtfDocument Run() {
        while (pos_ < rtf_.size() && !stopped_) {
            const char16_t c = rtf_[pos_++];
            if (c == u'{') {
                OpenGroup();
            } else if (c == u'}') {
                CloseGroup();
            } else if (c == u'\\') {
                ControlSymbolOrWord();
            } else if (c != u'\r' && c != u'\n') {
                // In byte input a value from 0x80 up still needs a code page; in UTF-16 input it
                // is already the character.
                if (raw_bytes_ && c >= 0x80)
                    Byte(static_cast<char>(c));
                else
                    Character(c);
            }
        }
        // Bytes at the very end have no later event to flush them.
        FlushBytes();
        document_.complete = !stopped_;
        return std::move(document_);
    }

private:
    TGroupState& State() { return stack_.back(); }

    void OpenGroup() {
        FlushBytes();
        skip_ = 0;
        // The stack starts with one entry, so kMaxDepth nested groups fit and the next one stops
        // the reading with complete left false.
        if (static_cast<int>(stack_.size()) > TRtfReader::kMaxDepth) {
            stopped_ = true;
            return;
        }
        stack_.push_back(stack_.back());
        star_ = false;
    }

    void CloseGroup() {
        // Must come before the pop: the waiting bytes belong to the closing group's font and
        // destination.
        FlushBytes();
        skip_ = 0;
        // Unbalanced closing braces of a damaged file close nothing.
        if (stack_.size() <= 1)
            return;
        const TGroupState closed = stack_.back();
        stack_.pop_back();
        const int depth = static_cast<int>(stack_.size());
        // A font entry that lacks its closing semicolon is stored when its group ends.
        if (closed.destination == TDestination::font_table && !font_name_.empty())
            EndFontEntry();
        // Nested groups inherit the destination, so the target is worked out only when the
        // outermost instruction group closes and the instruction is whole.
        if (closed.destination == TDestination::field_instruction && !fields_.empty() &&
            State().destination != TDestination::field_instruction)
            fields_.back().target = HyperlinkTarget(fields_.back().instruction);
        // If \field was read with three states on the stack, its depth is 2. Closing its inner
        // groups leaves three states and keeps the field; closing its own group leaves two and
        // removes it.
        if (!fields_.empty() && fields_.back().depth >= depth)
            fields_.pop_back();
    }

    // Reads what follows a backslash: one non-letter is a symbol, otherwise up to 32 letters with
    // an optional signed number.
    void ControlSymbolOrWord() {
        if (pos_ >= rtf_.size())
            return;
        const char16_t c = rtf_[pos_];
        if (!IsLetter(c)) {
            ++pos_;
            ControlSymbol(c);
            return;
        }
        const std::size_t start = pos_;
        while (pos_ < rtf_.size() && IsLetter(rtf_[pos_]) && pos_ - start < 32)
            ++pos_;
        const UnicodeString word(rtf_.substr(start, pos_ - start));
        bool has_number = false;
        bool negative = false;
        long long number = 0;
        if (pos_ < rtf_.size() && rtf_[pos_] == u'-') {
            negative = true;
            ++pos_;
        }
        int digits = 0;
        while (pos_ < rtf_.size() && rtf_[pos_] >= u'0' && rtf_[pos_] <= u'9') {
            // Digits past the tenth are consumed but not counted, which keeps them out of the text
            // and the number within 64 bits.
            if (digits++ < kMaxNumberDigits)
                number = number * 10 + (rtf_[pos_] - u'0');
            has_number = true;
            ++pos_;
        }
        if (negative)
            number = -number;
        // One space only ends the control word; a second one is text.
        if (pos_ < rtf_.size() && rtf_[pos_] == u' ')
            ++pos_;
        ControlWord(word, has_number, number);
    }

    void ControlSymbol(char16_t c) {
        switch (c) {
        case u'\\':
        case u'{':
        case u'}':
            Character(c);
            break;
        case u'~':
            Character(u'\u00A0');
            break;
        case u'_':
            Character(u'-');
            break;
        case u'*':
            // Marks the next control word as a destination that may be ignored; ControlWord skips
            // the group unless it knows the word.
            star_ = true;
            break;
        case u'\'': {
            if (pos_ + 1 < rtf_.size() && HexValue(rtf_[pos_]) >= 0 && HexValue(rtf_[pos_ + 1]) >= 0) {
                // The two digits make one byte: \'e9 gives 14 * 16 + 9 = 233, which is decoded
                // later with its neighbours.
                const int value = HexValue(rtf_[pos_]) * 16 + HexValue(rtf_[pos_ + 1]);
                pos_ += 2;
                Byte(static_cast<char>(value));
            } else {
                // A cut escape: its digits are no text.
                while (pos_ < rtf_.size() && HexValue(rtf_[pos_]) >= 0)
                    ++pos_;
            }
            break;
        }
        default:
            break;
        }
    }

    // Handles a word in three steps: it may change the group's destination, then \bin is dealt
    // with in any destination, and only then do the table words or the formatting words apply.
    void ControlWord(const UnicodeString& word, bool has_number, long long number) {
        TGroupState& state = State();
        // A switch such as \b or \b1 turns its format on, and \b0 turns it off.
        const bool on = !has_number || number != 0;
        // A control word that starts a destination.
        if (word == u"fonttbl") {
            state.destination = TDestination::font_table;
        } else if (word == u"colortbl") {
            state.destination = TDestination::colour_table;
            colour_ = {};
        } else if (word == u"fldinst") {
            state.destination = TDestination::field_instruction;
        } else if (word == u"field") {
            fields_.push_back(TField{static_cast<int>(stack_.size()) - 1, u"", u""});
        } else if (word == u"fldrslt") {
            // The target is known only once the instruction group has closed, so the result must
            // follow it. Groups nested in the result inherit the link.
            if (!fields_.empty())
                state.link = fields_.back().target;
        } else if (word == u"pict" || word == u"object" || word == u"stylesheet" || word == u"info" ||
                   word == u"header" || word == u"footer" || word == u"themedata" || word == u"datastore" ||
                   star_) {
            state.destination = TDestination::skipped;
        }
        star_ = false;
        if (word == u"bin") {
            // Binary data of the stated length, which must be there.
            FlushBytes();
            // The data is jumped over unread, since its bytes may look like braces or backslashes.
            // A length beyond the rest of the input stops the reading.
            if (number < 0 || static_cast<unsigned long long>(number) > rtf_.size() - pos_) {
                stopped_ = true;
                return;
            }
            pos_ += static_cast<std::size_t>(number);
            return;
        }
        // Inside the table \f declares a font number, so it must not reach the branch below that
        // selects a font.
        if (state.destination == TDestination::font_table) {
            FontTableWord(word, number);
            return;
        }
        if (state.destination == TDestination::colour_table) {
            ColourTableWord(word, number);
            return;
        }
        // An unsupported page leaves the earlier one in force.
        if (word == u"ansicpg" && has_number && IsCodePageSupported(static_cast<std::uint32_t>(number)))
            code_page_ = static_cast<std::uint32_t>(number);
        else if (word == u"b")
            state.bold = on;
        else if (word == u"i")
            state.italic = on;
        else if (word == u"ul")
            state.underline = on;
        else if (word == u"ulnone")
            state.underline = false;
        else if (word == u"cf")
            state.colour = static_cast<int>(number);
        else if (word == u"fs")
            state.half_points = number > 0 && number < 4000 ? static_cast<int>(number) : 0;
        else if (word == u"f")
            SetFont(static_cast<int>(number));
        else if (word == u"deff" && state.font < 0)
            SetFont(static_cast<int>(number)); // the font of text that names none
        else if (word == u"plain")
            Plain(state);
        else if (word == u"uc")
            state.uc = number >= 0 && number < 16 ? static_cast<int>(number) : 1;
        else if (word == u"u" && has_number)
            Unicode(number);
        else if (word == u"par" || word == u"line")
            Control(u'\n');
        else if (word == u"tab")
            Control(u'\t');
        else if (word == u"emdash")
            Control(u'\u2014');
        else if (word == u"endash")
            Control(u'\u2013');
        else if (word == u"bullet")
            Control(u'\u2022');
    }

    // Resets the character format but keeps the font and the link.
    static void Plain(TGroupState& state) {
        state.bold = state.italic = state.underline = false;
        state.colour = 0;
        state.half_points = 0;
    }

    void SetFont(int number) {
        // Waiting bytes were written under the old font and must be decoded with its code page.
        FlushBytes();
        State().font = number;
    }

    // A control word that stands for one character counts against a
    // pending \u replacement as one.
    void Control(char16_t c) {
        FlushBytes();
        if (skip_ > 0) {
            --skip_;
            return;
        }
        if (State().destination == TDestination::text)
            Append(c);
    }

    void Unicode(long long number) {
        FlushBytes();
        const long long code = number < 0 ? number + 65536 : number;
        if (code >= 0 && code <= 0xFFFF && State().destination == TDestination::text)
            Append(static_cast<char16_t>(code));
        else if (State().destination == TDestination::field_instruction && !fields_.empty() && code >= 0 &&
                 code <= 0xFFFF)
            fields_.back().instruction += static_cast<char16_t>(code);
        skip_ = State().uc;
    }

    // Sends one decoded character to wherever the group's destination collects it, unless it is a
    // replacement still to be skipped.
    void Character(char16_t c) {
        FlushBytes();
        if (skip_ > 0) {
            --skip_;
            return;
        }
        switch (State().destination) {
        case TDestination::text:
            Append(c);
            break;
        case TDestination::font_table:
            if (c == u';')
                EndFontEntry();
            else
                font_name_ += c;
            break;
        case TDestination::colour_table:
            if (c == u';') {
                // Each semicolon ends an entry, even an empty one, so that the indexes used by \cf
                // stay in step. An entry without colour words remains unset.
                colours_.push_back(colour_);
                colour_ = {};
            }
            break;
        case TDestination::field_instruction:
            if (!fields_.empty())
                fields_.back().instruction += c;
            break;
        case TDestination::skipped:
            break;
        }
    }

    void Byte(char byte) {
        // An escaped byte counts as one replacement character and is dropped before decoding.
        if (skip_ > 0) {
            --skip_;
            return;
        }
        bytes_.push_back(byte);
    }

    // 8-bit characters are decoded together, so that a double-byte code
    // page's pairs stay whole.
    void FlushBytes() {
        if (bytes_.empty())
            return;
        std::string bytes;
        // Emptied first because Character calls FlushBytes again; that inner call then finds
        // nothing and returns.
        bytes.swap(bytes_);
        std::uint32_t code_page = code_page_;
        const auto font = fonts_.find(State().font);
        // The font's own code page wins over the document's: under a font of character set 204 the
        // bytes are read as page 1251.
        if (font != fonts_.end() && font->second.code_page != 0)
            code_page = font->second.code_page;
        const UnicodeString text = CodePageToUnicode(code_page, bytes);
        for (char16_t c : text)
            Character(c);
    }

    void FontTableWord(const UnicodeString& word, long long number) {
        // A new number starts a new entry and discards any unfinished name.
        if (word == u"f") {
            font_number_ = static_cast<int>(number);
            font_name_.clear();
            font_charset_ = 0;
        } else if (word == u"fcharset") {
            font_charset_ = static_cast<int>(number);
        }
    }

    // Stores the collected name under its number, without leading spaces. An entry with no name or
    // no number is dropped.
    void EndFontEntry() {
        const std::size_t begin = font_name_.find_first_not_of(u' ');
        if (begin != UnicodeString::npos && font_number_ >= 0)
            fonts_[font_number_] = TFontEntry{font_name_.substr(begin), CodePageOfCharset(font_charset_)};
        font_name_.clear();
        // Keeps a stray name without its own \f from overwriting the font just stored.
        font_number_ = -1;
    }

    void ColourTableWord(const UnicodeString& word, long long number) {
        // Each part is cut to 8 bits and put in its own place, so \red255\green128\blue0 gives
        // 0xFF8000 in whatever order the words come.
        const std::uint32_t value = static_cast<std::uint32_t>(number) & 0xFF;
        if (word == u"red")
            colour_.rgb = (colour_.rgb & 0x00FFFF) | (value << 16);
        else if (word == u"green")
            colour_.rgb = (colour_.rgb & 0xFF00FF) | (value << 8);
        else if (word == u"blue")
            colour_.rgb = (colour_.rgb & 0xFFFF00) | value;
        else
            return;
        colour_.set = true;
    }

    // Adds one character to the output, building its format from the current state and opening a
    // new run only when that format differs from the last run's.
    void Append(char16_t c) {
        const TGroupState& state = State();
        TRtfRun format;
        format.bold = state.bold;
        format.italic = state.italic;
        format.underline = state.underline;
        // Index 0, an index outside the table and an unset entry all leave the run without a
        // colour.
        if (state.colour > 0 && state.colour < static_cast<int>(colours_.size()) &&
            colours_[static_cast<std::size_t>(state.colour)].set) {
            format.has_colour = true;
            format.colour = colours_[static_cast<std::size_t>(state.colour)].rgb;
        }
        const auto font = fonts_.find(state.font);
        if (font != fonts_.end())
            format.font = font->second.name;
        // RTF gives sizes in half points: \fs24 becomes 12.0, and 0 means that no size was stated.
        format.size = state.half_points / 2.0;
        format.link = state.link;
        std::vector<TRtfRun>& runs = document_.runs;
        if (runs.empty() || !runs.back().SameFormat(format))
            runs.push_back(format);
        runs.back().text += c;
    }

    struct TColourEntry {
        std::uint32_t rgb = 0;
        bool set = false;
    };

    std::u16string_view rtf_;
    bool raw_bytes_;
    std::size_t pos_ = 0;
    bool stopped_ = false;
    bool star_ = false;
    int skip_ = 0;
    std::uint32_t code_page_ = kDefaultCodePage;
    // CloseGroup keeps this first state on the stack, so State() has an entry even after surplus
    // closing braces.
    std::vector<TGroupState> stack_{TGroupState{}};
    std::vector<TField> fields_;
    std::map<int, TFontEntry> fonts_;
    int font_number_ = -1;
    int font_charset_ = 0;
    UnicodeString font_name_;
    std::vector<TColourEntry> colours_;
    TColourEntry colour_;
    std::string bytes_;
    TRtfDocument document_;
};

} // namespace

// Compares everything but the text; a format field left out here would let Append merge runs that
// differ in it.
bool TRtfRun::SameFormat(const TRtfRun& other) const {
    return bold == other.bold && italic == other.italic && underline == other.underline &&
           has_colour == other.has_colour && colour == other.colour && font == other.font &&
           size == other.size && link == other.link;
}

UnicodeString TRtfDocument::PlainText() const {
    UnicodeString text;
    for (const TRtfRun& run : runs)
        text += run.text;
    return text;
}

// The characters are already UTF-16 here; only \' escapes still go through a code page.
TRtfDocument TRtfReader::Read(std::u16string_view rtf) const {
    return TParser(rtf, false).Run();
}

TRtfDocument TRtfReader::ReadBytes(std::string_view bytes) const {
    UnicodeString widened(bytes.size(), u'\0');
    // Each byte becomes one unit from 0 to 255. Without the unsigned cast a byte such as 0xE9
    // could be sign-extended to 0xFFE9.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        widened[i] = static_cast<unsigned char>(bytes[i]);
    return TParser(widened, true).Run();
}

TRtfDocument TRtfReader::ReadFile(const UnicodeString& file_name) const {
    try {
        TMemoryStream stream;
        stream.LoadFromFile(file_name);
        return ReadBytes(std::string_view(static_cast<const char*>(stream.Memory()),
                                          static_cast<std::size_t>(stream.Size())));
    } catch (const std::exception&) {
        // A file that cannot be loaded gives an empty document instead of an exception.
        return TRtfDocument{};
    }
}

} // namespace kn

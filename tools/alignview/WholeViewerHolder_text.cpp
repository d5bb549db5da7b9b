// Loading plain texts and subtitles into the aligner, the ISO name helpers
// and the unusual-line search.
#include "core/input/TagHandlingGeneral.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/file_utils.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions_sentences.h"
#include "genpack3/LinguasNoSistemaU.h"
#include "platform/rtl/character.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/locale.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "tindral/frame/Iso639LanguagesU.h"
#include "tools/alignview/WholeViewerHolder.h"

#include <string>
#include <vector>

namespace kn {

namespace {

// PreparedText knows a timing line by this prefix alone.
constexpr std::u16string_view kTimingStart = u"<start=";
// Goes in front of a timing line that opens a paragraph. PreparedText later turns each marker into
// a line break.
constexpr std::u16string_view kParaMarker = u"<P>";
// The type a blanked character gets in the selected-parts cut.
constexpr uint16_t kBlankedType = 32;

// substr shortens its count to what is there, so a text shorter than the prefix compares unequal
// instead of failing.
bool StartsWith(std::u16string_view s, std::u16string_view start) {
    return s.substr(0, start.size()) == start;
}

// The search goes on behind the inserted text, so a replacement that contains the searched string
// is not replaced again. The searched string must not be empty.
void ReplaceAll(UnicodeString& s, std::u16string_view from, std::u16string_view to) {
    for (size_t p = s.find(from); p != UnicodeString::npos; p = s.find(from, p + to.size()))
        s.replace(p, from.size(), to);
}

// A text file's text, its form told as every reader of the suite tells it:
// UTF-16 of either order, UTF-8 with or without its signature, ASCII, or
// 8-bit text in the language's code page.
UnicodeString TextOfFile(const UnicodeString& fname, LCID lcid) {
    TFileStream stream(fname, fmOpenRead | fmShareDenyNone);
    UnicodeString text;
    // Each call replaces the whole text, and the copy ends at the first null character.
    auto take = [&text](const char16_t* decoded) { text = decoded; };
    TKNFileFormat found = fc_Unknown;
    const auto code_page = static_cast<uint16_t>(AnsiCodePageOrSystem(lcid));
    HandleTextFileReading(stream, TPcharOfObjectProc::Of(take), nullptr, true, code_page, found);
    // Too short to be told apart: taken as 8-bit text, which ASCII is too.
    if (found == fc_Unknown && stream.Size() < 4) {
        std::string bytes(static_cast<size_t>(stream.Size()), '\0');
        // The first reading may have moved the position, so the stream is rewound before its bytes
        // are read again.
        stream.SetPosition(0);
        stream.ReadBuffer(bytes.data(), stream.Size());
        text = ConvertedFromANSI(bytes.c_str(), code_page);
    }
    return text;
}

// Only the space character counts; tabs and line breaks stay as they are. A run at the start or
// end also shrinks to one space and does not vanish, so "a   b" becomes "a b".
void CollapseBlanks(UnicodeString& s) {
    UnicodeString out;
    out.reserve(s.size());
    for (char16_t c : s)
        if (c != u' ' || out.empty() || out.back() != u' ')
            out.push_back(c);
    s = std::move(out);
}

// The extension is counted with its dot: ".en_srt" is 1 + 2 + 4 = 7 characters, and what follows
// the first three must be exactly "_srt", in lower case. The two letters are not checked here.
bool IsSubtitleName(const UnicodeString& fname) {
    const UnicodeString ext = ExtractFileExt(fname);
    return ext.size() == 7 && ext.substr(3) == u"_srt";
}

void LogLine(const UnicodeString& text) {
    if (global_keeping_log)
        AddToLogFile(text);
}

// A span of zero or less counts as unset and gives 1000.
int32_t TagSpan() {
    const int32_t span = GetIgnoreTagsSpan();
    return span > 0 ? span : 1000;
}

// The text with every "<...>" of at most `span` characters taken out.
UnicodeString WithoutMarkup(std::u16string_view s, int32_t span) {
    UnicodeString out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'<') {
            const size_t close = s.find(u'>', i + 1);
            // The span counts both brackets, so "<b>" is 3 characters long. A "<" with no ">"
            // after it, or with one too far off, is copied as ordinary text and the scan goes on
            // with the next character.
            if (close != std::u16string_view::npos && static_cast<int32_t>(close - i + 1) <= span) {
                i = close;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

bool IsLetterNumberOrCurrency(char16_t c) {
    return IsLetter(c) || IsNumber(c) || GetUnicodeCategory(c) == ucCurrencySymbol;
}

} // namespace

// ---------------------------------------------------------------------------
// ISO 639 names: the one table Iso639LanguagesU keeps.

void BuildISOLanguageNameList() {
    LanguageIdFromIso639Name(u"en");
}

uint16_t PrimaryLangOfISOName(const UnicodeString& name) {
    return LanguageIdFromIso639Name(name);
}

// The two letters behind the dot are the language name: ".en_srt" gives "en". An extension too
// short to hold them gives 0, which the loader takes as no language.
uint16_t PrimaryLangOfSubtitleExt(const UnicodeString& ext) {
    return ext.size() < 3 ? 0 : PrimaryLangOfISOName(ext.substr(1, 2));
}

// The switch has no default, so a value outside the enumeration falls through to the empty string.
UnicodeString UnusualActionQuestion(TViewerUnusualAction action) {
    using namespace GeneralRuntime2Const;
    switch (action) {
    case vwr_join_above:
        return KNMergeWithTheLineAboveQ();
    case vwr_join_below:
        return KNMergeWithTheLineBelowQ();
    case vwr_remove_line:
        return KNRemoveLineQ();
    case vwr_trim:
        return KNClearSpacesQ();
    case vwr_set_as_heading:
        return KNConvertToHeadingQ();
    case vwr_split:
        return KNSplitLineQ();
    case vwr_insert_blank:
        return KNInsertBlankLineQ();
    case vwr_edit:
        return KNEditLineQ();
    }
    return {};
}

// ---------------------------------------------------------------------------
// Loading a text

bool T_WholeViewerHolder::ReadWholeFromTextFile(const UnicodeString& fname) {
    if (!FileExists(fname))
        return false;
    bool ok = false;
    try {
        // An Exception thrown while loading counts as a failed load, so the notes below are
        // started only after a load that succeeded.
        ok = DataManager->ReadWholeFromTextFile(fname);
    } catch (const Exception&) {
        ok = false;
    }
    if (ok)
        StartStandardNotes(0, lt_viewer_list, u"Viewer List", u"");
    return ok;
}

// Fills slot 0 of both tabs from one file. The language is settled first, because it picks the
// code page for 8-bit text and guides the sentence split. Then the text is prepared, cut into
// trimmed paragraphs, and each paragraph is split into sentences.
bool TAlignerStringlistLangAndColourManager::ReadWholeFromTextFile(const UnicodeString& fname) {
    const bool subtitle = IsSubtitleName(fname);
    TLangFilenameAndRTL& paras = Rec(tat_paras, 0).lang_and_fname_RTL;
    TLangFilenameAndRTL& sents = Rec(tat_sents, 0).lang_and_fname_RTL;
    if (subtitle) {
        const uint16_t primary = PrimaryLangOfSubtitleExt(ExtractFileExt(fname));
        // An unknown name (0) skips the loop. If no language matches, both records keep the
        // language they had.
        for (int i = 0; primary != 0 && i < LinguasKvane.Count(); ++i) {
            const Tfixed_lang_details32 lang = LinguasKvane.GetALingua(i);
            // Only the primary language is compared, so among regional variants the first in the
            // list wins.
            if (PrimaryLanguage(lang.lcid) == primary) {
                for (TLangFilenameAndRTL* rec : {&paras, &sents}) {
                    rec->language = lang;
                    rec->IsRTL = BiDiModeFromLCID(lang.lcid) != bdLeftToRight;
                    rec->filename = fname;
                }
                break;
            }
        }
    } else {
        for (TLangFilenameAndRTL* rec : {&paras, &sents}) {
            rec->language = fPatrao->TextSettings_Language();
            rec->IsRTL = BiDiModeFromLCID(rec->language.lcid) != bdLeftToRight;
        }
    }
    ++languages;
    fSearchAndFontTypefaceFixedArr = T_WholeViewerHolder::DefaultSearchColours();

    TStringList& lines = Lines(tat_paras, 0);
    lines.SetText(TextOfFile(fname, paras.language.lcid));
    UnicodeString text;
    PreparedText(lines, subtitle, text, fname);
    // The prepared text may break at other places than the file did, so the paragraphs are set
    // anew from it.
    lines.SetText(text);
    // Runs from the last line to the first, so a deletion does not shift the lines still to be
    // visited.
    for (int i = lines.Count() - 1; i >= 0; --i) {
        UnicodeString trimmed = Trim(lines.Strings(i));
        if (trimmed.empty())
            lines.Delete(i);
        else
            lines.SetStrings(i, std::move(trimmed));
    }
    TStringList& sentences = Lines(tat_sents, 0);
    const int32_t span = TagSpan();
    for (int i = 0; i < lines.Count(); ++i) {
        // Sentences are added paragraph by paragraph, so they keep the order of the text.
        const auto parts = SentencesFromParagraph(lines.Strings(i), u"", paras.language.lcid, span);
        sentences.AddStrings(*parts);
    }
    return sentences.Count() > 0 || lines.Count() > 0;
}

// Makes one text of the lines, then applies the cuts in a fixed order: header, unselected parts,
// markup. Subtitle lines are rewritten in place on the way; plain lines are only read.
void TAlignerStringlistLangAndColourManager::PreparedText(TStringList& lines, bool subtitle,
                                                          UnicodeString& text, const UnicodeString& fname) {
    T_WholeViewerHolder& holder = *fPatrao;
    text.clear();
    if (subtitle) {
        // Only the extension changes, so "talk.en_srt" and "talk.fr_srt" share "talk.timings". The
        // file loaded with DoingTalkLanguageSRT set writes it, and the others read it, so that one
        // has to be loaded first.
        const UnicodeString timings_name = ChangeFileExt(fname, u".timings");
        TStringList timings;
        if (holder.DoingTalkLanguageSRT) {
            for (int i = 0; i < lines.Count(); ++i)
                if (StartsWith(lines.Strings(i), kTimingStart)) {
                    // Stored before the marker is put in front, because the other branch looks up
                    // the bare line.
                    timings.Add(lines.Strings(i));
                    lines.SetStrings(i, UnicodeString(kParaMarker) + lines.Strings(i));
                }
            timings.SaveToFile(timings_name, teUnicode);
        } else {
            // Without this file the list stays empty, and then no timing line opens a paragraph.
            if (FileExists(timings_name))
                timings.LoadFromFile(timings_name);
            for (int i = 0; i < lines.Count(); ++i) {
                UnicodeString line = lines.Strings(i);
                // Done before the prefix test, since a mark at the start of a line would hide the
                // timing behind it.
                ReplaceAll(line, u"<***>", u"");
                // A timing that is also in the talk language opens a paragraph; one that is not is
                // blanked, and its words join the paragraph before. With only "<start=5>" stored,
                // "<start=5>" becomes "<P><start=5>" and "<start=7>" becomes empty. This keeps the
                // paragraphs of the languages in step.
                if (StartsWith(line, kTimingStart) && timings.IndexOf(line) >= 0)
                    line = UnicodeString(kParaMarker) + line;
                else if (StartsWith(line, kTimingStart))
                    line.clear();
                lines.SetStrings(i, std::move(line));
            }
        }
        // Subtitle lines are joined with blanks, as their line ends are not paragraph ends.
        // Emptied lines leave double blanks, which are collapsed next.
        for (int i = 0; i < lines.Count(); ++i) {
            text += lines.Strings(i);
            text += u' ';
        }
        CollapseBlanks(text);
        // Only here do paragraphs arise. A marker at the very start yields an empty first line,
        // which the loader drops.
        ReplaceAll(text, kParaMarker, u"\r\n");
    } else {
        for (int i = 0; i < lines.Count(); ++i) {
            text += lines.Strings(i);
            text += u"\r\n";
        }
    }
    if (holder.CuttingHeader && !holder.EndOfHeader.empty()) {
        LogLine(Format(u"Cutting header %s", {holder.EndOfHeader.substr(0, 50)}));
        // The count is taken before the trimming, so it refers to the text as it stood with its
        // header. If the header is not found it is 0, and the text is merely trimmed.
        CharsToEndOfHeader = BlankOutHeader(holder.EndOfHeader, text);
        text = Trim(text);
    } else {
        LogLine(Format(u"not cutting header \"%s\"", {holder.EndOfHeader}));
    }
    // Runs before the markup is removed, so the handler still sees the tags.
    if (holder.OnlyPartOfFile)
        holder.OnlySelectedParts(text);
    // Subtitles keep their markup, because their timing lines are themselves written in angle
    // brackets.
    if (!subtitle && holder.RemovingMarkup) {
        LogLine(u"Cutting <>");
        text = Trim(WithoutMarkup(text, TagSpan()));
    } else if (!subtitle) {
        LogLine(u"not cutting <>");
    }
}

// Finds the first match, ignoring case, and overwrites everything up to its end with blanks, so
// the length stays the same. Returns the number of characters blanked, or 0 if there is no match:
// "END" in "x end y" matches at 2, blanks five characters and returns 5.
int32_t TAlignerStringlistLangAndColourManager::BlankOutHeader(const UnicodeString& end_of_header,
                                                               UnicodeString& buffer) {
    if (end_of_header.empty() || buffer.size() < end_of_header.size())
        return 0;
    const UnicodeString lower = LowerCase(end_of_header);
    const UnicodeString upper = UpperCase(end_of_header);
    for (size_t start = 0; start + end_of_header.size() <= buffer.size(); ++start) {
        size_t k = 0;
        // Each character may match in either case, so "End" fits "eND". The three strings are
        // compared position by position, which relies on the case change keeping the length.
        while (k < end_of_header.size() && (buffer[start + k] == lower[k] || buffer[start + k] == upper[k]))
            ++k;
        if (k == end_of_header.size()) {
            const size_t end = start + k;
            std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(end), u' ');
            return static_cast<int32_t>(end);
        }
    }
    return 0;
}

// The handler marks characters in a parallel array of types, and the text is then rebuilt from
// those marks. Without a handler the text stays whole.
void T_WholeViewerHolder::OnlySelectedParts(UnicodeString& text) {
    if (!TextTagHandler || text.empty())
        return;
    std::vector<uint16_t> types(text.size(), 0);
    TextTagHandler->HandleOnlyPartsOfText(text.data(), types.data(), static_cast<int32_t>(text.size()));
    // Runs of three or more blanked characters keep their first and last.
    UnicodeString out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (types[i] != kBlankedType) {
            out.push_back(text[i++]);
            continue;
        }
        size_t j = i;
        while (j < text.size() && types[j] == kBlankedType)
            ++j;
        // A blanked run of five leaves two characters, while a run of one or two is copied
        // unchanged. The characters kept are those the handler left in the text.
        if (j - i >= 3) {
            out.push_back(text[i]);
            out.push_back(text[j - 1]);
        } else {
            out.append(text, i, j - i);
        }
        i = j;
    }
    text = std::move(out);
}

// ---------------------------------------------------------------------------
// Unusual lines

TViewerOddity T_WholeViewerHolder::OddityOfLine(const UnicodeString& line) {
    // The tests run from weakest to strongest and each overwrites the result before it, so their
    // order is the priority. With a limit of 20 and the lowercase search on, "hello  world" is in
    // turn short, lowercase and double-spaced, and ends as vo_no_end_punct.
    const UnicodeString s = WithoutMarkup(line, TagSpan());
    TViewerOddity oddity = vo_none;
    // Length is measured without markup but emptiness with it, so a line holding only "<b></b>" is
    // short, not empty.
    if (static_cast<int32_t>(s.size()) < ShortLineCharacters())
        oddity = Trim(line).empty() ? vo_empty_line : vo_short_line;
    if (SeekLowerCase()) {
        FirstCharInLine = 0;
        // Quotes, brackets and blanks are passed over until a character decides. "(hello" gives
        // "h"; "3 men" stops at the digit and leaves FirstCharInLine at 0.
        for (char16_t c : s) {
            if (IsLower(c)) {
                FirstCharInLine = c;
                break;
            }
            if (IsUpper(c) || GetUnicodeCategory(c) == ucTitlecaseLetter || IsNumber(c) ||
                GetUnicodeCategory(c) == ucCurrencySymbol)
                break;
        }
        if (FirstCharInLine != 0)
            oddity = vo_start_lowercase;
    }
    if (s.find(u"  ") != UnicodeString::npos)
        oddity = vo_needs_trimming;
    // Looks back from the end, past blanks and symbols. If punctuation comes first the line keeps
    // its earlier result; if a letter, number or currency sign does, the end mark is lacking.
    // Lines with nothing but markup are left out.
    if (!s.empty())
        for (auto it = line.rbegin(); it != line.rend(); ++it) {
            if (IsLetterNumberOrCurrency(*it)) {
                oddity = vo_no_end_punct;
                break;
            }
            if (IsPunctuation(*it))
                break;
        }
    return oddity;
}

// Pairs each oddity with a message and one suggested action. The list is created in every case, so
// it is never null, but for vo_none it stays empty. FirstChar matters only for a lowercase start
// and line_length only for a short line.
TViewerActionAndStringlist T_WholeViewerHolder::OddityParsed(TViewerOddity Oddity, char16_t FirstChar,
                                                             int32_t line_length) const {
    using namespace GeneralRuntime2Const;
    TViewerActionAndStringlist result;
    result.list = std::make_unique<TStringList>();
    switch (Oddity) {
    case vo_short_line:
        result.list->Add(Format(KNShortLine(), {line_length}));
        result.suggestion = vwr_join_below;
        break;
    case vo_empty_line:
        result.list->Add(KNEmptyLine());
        result.suggestion = vwr_remove_line;
        break;
    case vo_needs_trimming:
        result.list->Add(KNLineContainsDoubleSpaces());
        result.suggestion = vwr_trim;
        break;
    case vo_no_end_punct:
        result.list->Add(KNLineWithoutEndPunctuation());
        result.suggestion = vwr_set_as_heading;
        break;
    case vo_start_lowercase:
        result.list->Add(Format(KNLowercaseFirstCharacter(), {UnicodeString(1, FirstChar)}));
        result.suggestion = vwr_join_above;
        break;
    case vo_none:
        result.suggestion = vwr_edit;
        break;
    }
    return result;
}

// Reports at most one line per call: it stops at the first oddity, so the caller goes on by
// calling again with a later from_line. Reaching the end, or a language out of range, returns
// without a callback.
void T_WholeViewerHolder::FindUnusual(bool IsPara, int32_t current_language, int32_t short_line_chars,
                                      int32_t from_line, bool check_lowercase,
                                      const TOnUnusualLine& AOnUnusualIncDown) {
    if (current_language < 0 || current_language >= kAlignerLanguages)
        return;
    const TAlignerTabs tab = IsPara ? tat_paras : tat_sents;
    // The grid holds the lines being edited; a document without grids
    // searches its store.
    TTextStringGridVirtual* grid = fTextStringGrids[tab];
    const TStringlistLangAndColour_rec& rec = grid ? grid->StringArray[static_cast<size_t>(current_language)]
                                                   : DataManager->Rec(tab, current_language);
    SetShortLineCharacters(short_line_chars);
    SetSeekLowerCase(check_lowercase);
    // Cleared on entry, so a stop asked for before the call has no effect on this search.
    MustStopSearch = false;
    bool advance_a_line = true;
    if (!rec.Stringlist)
        return;
    const TStringList& lines = *rec.Stringlist;
    UnicodeString previous;
    for (int32_t line = std::max(0, from_line); line < lines.Count(); ++line) {
        if (MustStopSearch) {
            // This line has not been examined yet, so a search resumed from StopLine misses
            // nothing.
            StopLine = line;
            return;
        }
        MyYieldProcess();
        // Taken after the yield, so the reference is not held across it. The line count is
        // likewise read anew on each pass.
        const UnicodeString& text = lines.Strings(line);
        const TViewerOddity oddity = OddityOfLine(text);
        if (oddity != vo_none) {
            const UnicodeString next = line + 1 < lines.Count() ? lines.Strings(line + 1) : UnicodeString();
            if (AOnUnusualIncDown)
                AOnUnusualIncDown(true, advance_a_line, oddity, text, previous, next, FirstCharInLine, line,
                                  rec.lang_and_fname_RTL);
            return;
        }
        previous = text;
    }
}

} // namespace kn

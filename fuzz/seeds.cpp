// Writes the seed corpus of every harness with the suite's own writers:
// `fuzz_seeds <folder>` makes <folder>/<harness>/<name> for each. Each seed
// starts with the choice bytes its harness reads first (see the harness).
#include "core/devodore_stuff/detailed_consistency.h"
#include "core/devodore_stuff/devodore_holder.h"
#include "core/devodore_stuff/devodore_indexer.h"
#include "core/devodore_stuff/devodore_list.h"
#include "core/devodore_stuff/moving_window_plot_data.h"
#include "core/input/FileBufHandler.h"
#include "core/input/TagHandlingGeneral.h"
#include "core/input/my_TagSwapLists.h"
#include "core/input/shared_chosen_files.h"
#include "core/shell/communicate_with_tindral.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/korvaneholder.h"
#include "core/shell/tindral_filename_list.h"
#include "core/zudedevance/tests/zudedevance_test_holder.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zuruvizo_stuff/zuruvizo_base.h"
#include "core/zuruvizo_stuff/zuruvizo_holder.h"
#include "fuzz/fuzz_common.h"
#include "fuzz/fuzz_devodore_partner.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_fontruns.h"
#include "genpack1/Kdef_runwide.h"
#include "genpack1/My_streammemlists.h"
#include "genpack1/PeruseDir.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/Useful_classes.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/my_FileStreamU.h"
#include "genpack1/my_types_mini.h"
#include "genpack1/search_engines_do.h"
#include "genpack3/Parser.h"
#include "genpack3/general_plotListUnit.h"
#include "genpack3/headingsU.h"
#include "genpack3/search_categorising.h"
#include "genpack3/work_KN_base.h"
#include "genpack3/work_base_elements.h"
#include "platform/zip/zip_archive.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "sharedbuf/sharedbuf_layout.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/file_chunker.h"
#include "tools/alignview/WholeViewerHolder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kn::fuzz {
namespace {

// One file of the corpus, held in memory until main() writes it to <folder>/<harness>/<name>. The
// bytes are the whole file, choice bytes included. Two seeds with the same harness and name would
// go to the same path, where the later one replaces the earlier, so names must differ within a
// harness.
struct Seed {
    std::string harness;
    std::string name;
    std::string bytes;
};

// Filled only through Add() by the ...Seeds() functions and written out by main() after the last
// of them has run. A function that stops half-way therefore still leaves the seeds it had already
// added.
std::vector<Seed> seeds;

// Turns numbers into raw bytes, one byte each, keeping only the low eight bits, so each value has
// to lie between 0 and 255. 5 * 32 + 19 = 179 becomes the byte 0xB3, which a harness reads back as
// the unsigned 179.
std::string Choice(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}

// Copies the whole stream from its first byte by its size, wherever the stream's position stands
// after writing, so callers need not rewind. Zero bytes are kept because the length is given.
std::string BytesOf(TMemoryStream& stream) {
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// Reads in binary mode so that line ends and zero bytes arrive unchanged. A file that cannot be
// opened gives an empty string and no error, so callers check that the save succeeded first where
// the writer tells them.
std::string FileBytes(const UnicodeString& name) {
    std::ifstream in(Utf16ToUtf8(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The choice bytes go straight before the content with no separator, since a harness takes them
// off the front by count. Content with zero bytes in it must come as a std::string built with its
// length or with the s suffix: a plain literal is converted only up to its first zero.
void Add(const std::string& harness, const std::string& name, const std::string& choice,
         const std::string& bytes) {
    seeds.push_back({harness, name, choice + bytes});
}

// Puts the low byte first by shifting, so the result does not depend on the machine's byte order:
// U+0436 becomes 36 04. Code units are copied one by one and unpaired surrogates pass through as
// they are. With the mark the result is 2 * n + 2 bytes long, without it 2 * n.
std::string Utf16Le(const std::u16string& text, bool mark) {
    std::string out = mark ? std::string("\xFF\xFE", 2) : std::string();
    for (char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

// Gives the bytes of a record as they lie in memory, padding and host byte order included: the
// 32-bit number 1025 becomes 01 04 00 00 on a little-endian machine. It suits plain records only,
// as a member that points elsewhere would leave just its address in the seed.
template <class T> std::string Raw(const T& record) {
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// ---------------------------------------------------------------------------

void StreamSeeds() {
    {
        // Each block has a stream of its own, so a seed holds the output of one writer and nothing
        // of the one before. The four single-string writers share the first choice byte 0 and are
        // told apart by the second, 0 to 3.
        TMemoryStream s;
        WriteUnknownLengthPointer(s, "narrow text", false);
        Add("streams", "pointer_narrow", Choice({0, 0}), BytesOf(s));
    }
    {
        TMemoryStream s;
        // U+0436 lies above 0xFF, so it needs both bytes of its code unit, while the other letters
        // here have a zero high byte.
        WriteUnknownLengthPointer(s, u"wide text \u0436", true);
        Add("streams", "pointer_wide", Choice({0, 1}), BytesOf(s));
    }
    {
        TMemoryStream s;
        WriteShortString(s, "short");
        Add("streams", "short_string", Choice({0, 2}), BytesOf(s));
    }
    {
        TMemoryStream s;
        WriteAString(s, u"a stream string");
        Add("streams", "stream_string", Choice({0, 3}), BytesOf(s));
    }
    {
        // One positive and one negative number, so that the stream also holds a value with its
        // sign bit set.
        T1LongintList list;
        list.AddOne(7);
        list.AddOne(-3);
        TMemoryStream s;
        list.SaveToStream(s);
        Add("streams", "longint_list", Choice({1, 0}), BytesOf(s));
    }
    {
        TWordFreqAndSourceNumList list;
        list.AddOne({u"w", 3, 1});
        TMemoryStream s;
        list.SaveToStream(s);
        Add("streams", "word_freq_list", Choice({1, 9}), BytesOf(s));
    }
    {
        TMySaveStringList list(true);
        list.Add(u"one");
        list.Add(u"two");
        TMemoryStream s;
        list.SaveToStream(s);
        Add("streams", "save_string_list", Choice({1, 14}), BytesOf(s));
    }
    {
        TSearchWordItems words;
        words.AddedSearchWords(u"the*");
        words.AddedSearchWords(u"\"a phrase\"");
        TMemoryStream s;
        words.SaveToStream(s);
        Add("streams", "search_words", Choice({2, 0}), BytesOf(s));
    }
    {
        TMySearchRecList list;
        TMySearchRec rec{};
        rec.ShortName = u"text.txt";
        rec.Size = 120;
        list.Add(rec);
        TMemoryStream s;
        list.SaveToStream(s);
        Add("streams", "search_recs", Choice({3, 0}), BytesOf(s));
    }
    // These records have no writer to call here, so each is created with its default values and
    // its memory is taken as the seed. The second choice byte is kind * 32 + 19: kind 0 gives 19,
    // kind 5 gives 179. As 19 is below 32, the kind can be had back by dividing by 32, and kinds
    // up to 7 would still fit in the byte.
    for (int kind = 0; kind < 6; ++kind) {
        std::string bytes;
        switch (kind) {
        case 0:
            bytes = Raw(TTextsett_rec32{});
            break;
        case 1:
            bytes = Raw(Tfixed_lang_details32{});
            break;
        case 2:
            bytes = Raw(TConcSettingsRec32{});
            break;
        case 3:
            bytes = Raw(TRelation_settings32{});
            break;
        case 4:
            bytes = Raw(TChosenFile_BaseRec{});
            break;
        default:
            bytes = Raw(TFileInfoExtraStatsRec{});
            break;
        }
        Add("streams", "older_settings_" + std::to_string(kind), Choice({4, kind * 32 + 19}), bytes);
    }
}

// ---------------------------------------------------------------------------

void ListPartSeeds() {
    {
        TGridHeaderList headings(lt_word_list);
        headings.LoadStandardSet(lt_word_list);
        TMemoryStream s;
        headings.SaveToStream(s);
        Add("listparts", "headings", Choice({0, 0}), BytesOf(s));
    }
    {
        // The formulas are translated against a heading list, so the list has to be made and
        // loaded before Translate_A_String() is called. The two formulas cover a quoted column
        // with a function and plain arithmetic with brackets.
        TGridHeaderList headings(lt_word_list);
        headings.LoadStandardSet(lt_word_list);
        TParseFormulaHandler formulas;
        formulas.Translate_A_String(headings, u"\"#3\"*2+Sqrt(16)");
        formulas.Translate_A_String(headings, u"(1+2)/3");
        TMemoryStream s;
        formulas.SaveToStream(s);
        Add("listparts", "formulas", Choice({1, 0}), BytesOf(s));
        // The same first choice byte as the seed above, but the content is the formula as typed
        // and not a stream. The second byte, 1 instead of 0, marks the difference.
        Add("listparts", "typed_formula", Choice({1, 1}), "Sqrt(\"#3\")*Log(2)-Exp(1)");
    }
    {
        TStoredListInfoHolder info;
        info.SetEntries(3);
        TMemoryStream s;
        info.SaveToStream(s);
        Add("listparts", "stored_list_info", Choice({2, 0}), BytesOf(s));
    }
    {
        // Both positions, 12 and 500, lie below the 1000 given to the list. One plot has a context
        // and the other an empty one, so both cases of the text are in the stream.
        TGeneralPlotDataList plots(1000, 8);
        plots.Add({12, u"context"});
        plots.Add({500, u""});
        TMemoryStream s;
        plots.SaveToStream(s);
        Add("listparts", "plots", Choice({3, 6}), BytesOf(s));
    }
    {
        TRequirementsArrayHolder condition;
        TMemoryStream s;
        condition.SaveToStream(s);
        Add("listparts", "condition", Choice({4, 0}), BytesOf(s));
    }
    {
        // The run goes from character 2 to 9, inside the length 20 passed to XSaveToStream(). The
        // choice byte repeats that length: 3 * 20 = 60 divides by 3 into 20 with remainder 0,
        // while the next two seeds, which share the first byte 5, have 1 and 2 there. If the
        // length changes, both places must change.
        TExtraFontList runs;
        TExtraFontRec run{};
        run.switch_on_at_char = 2;
        run.switch_off_at_char = 9;
        runs.AddOne(run);
        TMemoryStream s;
        runs.XSaveToStream(s, 20);
        Add("listparts", "font_runs", Choice({5, 3 * 20}), BytesOf(s));
    }
    {
        TSectionStartsList sections;
        // The holder is created with new and handed over by Add(); nothing in this function
        // deletes it.
        sections.Add(new TSectionStartHolder(TSectionTagRec{10, u"<chapter>"}));
        TMemoryStream s;
        sections.SaveToStream(s);
        Add("listparts", "sections", Choice({5, 1}), BytesOf(s));
    }
    {
        TMyStreamableStringlist strings;
        strings.Add(u"note one");
        TMemoryStream s;
        strings.SaveToStream(s);
        Add("listparts", "string_list", Choice({5, 2}), BytesOf(s));
    }
    {
        // Two entries with different text forms, UTF-16 and ANSI, and positions that rise from 100
        // to 200. The list has no owner, hence the nullptr.
        auto list = CreateKNList<TTindralFilenamelist>(nullptr, 0);
        list->Add(new TTindralFilenameEntry(list.get(), 100, u"/texts/a.txt", 45000.0, 1, fc_UTF16, 0));
        list->Add(new TTindralFilenameEntry(list.get(), 200, u"/texts/b.txt", 45001.0, 1, fc_ANSI, 1));
        TMemoryStream s;
        list->SaveToStream(s);
        Add("listparts", "saved_list", Choice({6, 0}), BytesOf(s));
        // The same stream also serves the results harness, where the second choice byte 6 stands
        // after the 0 to 5 that ResultSeeds() uses.
        Add("results", "source_file_list", Choice({2, 6}), BytesOf(s));
    }
}

// ---------------------------------------------------------------------------

void StatsSeeds() {
    auto list = CreateKNList<TKNStatsList>(nullptr);
    for (int i = 0; i < 3; ++i) {
        TOne_text_stats_rec rec;
        rec.filename = u"/texts/t" + IntToStr(i) + u".txt";
        // The three texts get 100, 200 and 300 tokens, and the word count in text_info is given
        // the same number, so the two agree for each text.
        rec.base.overall_token_count = 100 * (i + 1);
        rec.base.text_info[word_stats].n = 100 * (i + 1);
        rec.base.file_size = 600;
        rec.base.word_lengths[3] = 20;
        list->Add(new TKNBaseStatsEntry(rec, list.get(), false));
    }
    // The overall total is set directly and is not the sum of the entries, which would be 600. It
    // comes after the last Add(), so whatever adding an entry does to the totals, this number
    // stands when the list is saved.
    list->Overall_stats.base.overall_token_count = 123456789;
    TMemoryStream s;
    list->SaveToStream(s);
    Add("stats", "list", Choice({0}), BytesOf(s));
    Add("stats", "merge", Choice({1}), BytesOf(s));
    // The third form is read back from a file that the list saves itself. If that save fails only
    // this seed is missing; the two made from the stream are already in.
    const UnicodeString file = Utf8ToUtf16(TempFolder()) + u"/seed.stats";
    if (list->SaveToFile(file))
        Add("stats", "file", Choice({2}), FileBytes(file));
}

// The list section of a zudedevance of two lines in each text form.
void ZudedevanceSeeds() {
    // It is not named again, but the zudedevance harness also makes one before it reads any input,
    // so seeds are written and read with the same kind of settings object alive. It must be
    // created before the holders and lists below.
    test_support::TZudedevancerSettings shared;
    for (const bool unicode : {false, true}) {
        test_support::TTestTindralHolder holder;
        // The harness gives its own holder this same file name and size before it reads a list
        // section. The lines saved here refer to a source file, so the two calls have to stay
        // alike.
        holder.AddSourceFile(u"/corpus/one.txt", 1000);
        auto list = test_support::NewTindralList(holder, unicode);
        // Counted from 0, the midpoints fall on the first letter of a word: 4 is the "c" of "cat"
        // in "the cat sat", and 2 is the "d" of "dog" in "a dog ran by".
        for (const auto& [line, midpoint] :
             {std::pair<UnicodeString, std::int16_t>{u"the cat sat", 4}, {u"a dog ran by", 2}})
            list->Add(
                new TZudedevanceEntry(list.get(), test_support::LineRecord(line, midpoint, 3, unicode)));
        TMemoryStream stream;
        if (list->SaveToStream(stream))
            Add("zudedevance", unicode ? "lines_utf16" : "lines_ansi", Choice({unicode ? 1 : 0}),
                BytesOf(stream));
    }
    // Searched for "the", it has hits at the start of a sentence, inside one and right after an
    // empty line. Choice byte 2 runs the search alone; 2 | 8 = 10 runs it with the analyses.
    const std::string text = "The cat sat on the mat. The dog ran\r\n\r\nto the park, and the cat left.";
    Add("zudedevance", "text", Choice({2}), text);
    Add("zudedevance", "text_with_analyses", Choice({2 | 8}), text);
    // Choice byte 3 makes the harness look for the phrase "of the". The text has it with one
    // space, two spaces, a tab and in capitals, and also near misses: "of them", and "of, the"
    // with a comma between.
    Add("zudedevance", "text_phrase", Choice({2 | 1}),
        "Most of the cat, of them all, of  the dog\nof\tthe park; OF THE day of, the end");
    // Corpus words that become collocate file names.
    for (const auto& [name, word] :
         {std::pair<const char*, std::u16string_view>{"word_plain", u"cat"}, {"word_slashes", u"../a/b\\c"}})
        Add("zudedevance", name, Choice({16}),
            std::string(reinterpret_cast<const char*>(word.data()), word.size() * 2));
    // The zudedevance of that text with its analyses, saved.
    current_tool_var = tt_tindral;
    // The first argument is the opposite of "with analyses", as in the harness, which passes
    // !analyses. It has to be set before MakeZudedevance(), or the saved file may lack the
    // sections this seed is meant to carry.
    SetFastMinimalProcessing(false, tt_tindral);
    // The holder is given the address of these tags, so they are declared before it and are
    // destroyed after it. The language 1033 and code page 1252 are those the harness uses to open
    // the file.
    TTindralTextTagHandler tags(1033, 1252);
    T_WholeTindralHolder holder(lt_zudedevance_list, nullptr, &tags, false, false);
    TKNFileDetails chosen(false, tt_tindral);
    if (!chosen.ToolAddAFile(WriteFile(u"seed_text.txt", text)))
        return;
    TSearchWordItems items(TIgnore_tag{}, 1033, false);
    items.AddedSearchWords(u"the");
    bool converted = false;
    // An empty file is written only to get a name in the folder the harnesses use; SaveToFile()
    // below then fills it. The seed is added only if both the search and the save succeed.
    const UnicodeString tdr = WriteFile(u"seed.tdr", {});
    if (holder.MakeZudedevance(chosen, items, false, false, simple_list, lt_zudedevance_list, converted, 0,
                               nullptr, nullptr, nullptr) &&
        holder.SaveToFile(tdr, 600, 800, 96))
        Add("zudedevance", "tdr", Choice({4}), FileBytes(tdr));
}

// ---------------------------------------------------------------------------

void TindralSeeds() {
    TTellTindralList request(tt_zuruvizo, tt_tindral);
    TTindralInfoRec rec;
    rec.tag_number1Based = 3;
    rec.instances_to_find = 10;
    rec.n_texts_to_get = 2;
    rec.context_words = std::make_unique<TContextWideStringList>();
    rec.context_words->Add(u"near");
    rec.jumplist = std::make_unique<TTindralJumpToList>();
    rec.jumplist->Add(new TTindralJumpToHolder(TTindralJumpTo{0, 120}));
    rec.jumplist->Add(new TTindralJumpToHolder(TTindralJumpTo{1, 40}));
    request.Add(new TTindralInfoClass(rec, &request));
    // Each optional part has a flag of its own beside the data. The context words and jumps were
    // put into the record above, the stats list follows below, and a part added here later needs
    // its flag set too.
    request.inclusions.include_context_words = 1;
    request.inclusions.include_jumps = 1;
    auto stats = CreateKNList<TKNStatsList>(request.fCreateToolHolder.get());
    TOne_text_stats_rec text;
    text.filename = u"/texts/t.txt";
    text.base.file_size = 9;
    stats->Add(new TKNBaseStatsEntry(text, stats.get(), false));
    // release() takes the list out of the unique_ptr. Without it the list would be destroyed at
    // the end of this function before the request, which would then hold a dangling pointer.
    // free_stats is set along with the hand-over.
    request.TellTindralStats = stats.release();
    request.inclusions.free_stats = 1;
    request.inclusions.include_stats = 1;
    // The request writes a file under a name of its own choosing, so the seed is read from
    // TempFilename() and only after the save has reported success.
    if (request.SavedToTempfile())
        Add("tindral", "request", Choice({0}), FileBytes(request.TempFilename()));
}

// ---------------------------------------------------------------------------

void ChosenSeeds() {
    TKNFileDetails files(false, tt_zuruvizo);
    const std::string folder = TempFolder() + "/chosen";
    std::filesystem::create_directories(folder);
    for (const char* name : {"a.txt", "b.txt"}) {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // on disk before the next line adds it to the chosen files.
        std::ofstream(folder + "/" + name) << "some words in a text";
        files.ToolAddAFile(Utf8ToUtf16(folder + "/" + name));
    }
    // Added before the first save, so the note is there for each of the four forms below: the
    // stream, the saved file, the plain text list and the hand-over file, with choice bytes 0 to
    // 3.
    files.Notes().Add(u"a note");
    TMemoryStream s;
    files.SaveToStream(s);
    Add("chosen", "stream", Choice({0}), BytesOf(s));
    const UnicodeString saved = Utf8ToUtf16(folder) + u"/saved.chosen";
    if (files.SaveAllChosenToFile(saved))
        Add("chosen", "saved", Choice({1}), FileBytes(saved));
    const UnicodeString plain = Utf8ToUtf16(folder) + u"/plain.txt";
    if (files.WriteAllChosenToFileAsPlainText(plain))
        Add("chosen", "plain", Choice({2}), FileBytes(plain));
    if (files.SavedToTempFile())
        Add("chosen", "handover", Choice({3}), FileBytes(files.TempFilename()));
}

// ---------------------------------------------------------------------------

class TSeedHolder : public TKorvaneholder {
public:
    TSeedHolder() : TKorvaneholder(nullptr, nullptr, Settings(), false, false, nullptr, nullptr) {}
    // Static because the constructor calls it to make an argument for the base class, at a time
    // when no part of this object exists yet. Fields not set here keep the value that the empty
    // braces give them.
    static TTextsett_rec32 Settings() {
        TTextsett_rec32 settings{};
        settings.language_info.lcid = 1033;
        settings.max_texts = 50;
        return settings;
    }
};

void ResultSeeds() {
    TSeedHolder holder;
    holder.MainNotes().Add(u"a note of the run");
    {
        TMemoryStream s;
        // The parts follow one another in one stream: head, list, notes, text settings, colours.
        // The blocks further down save some of these parts alone, so that a reader of one section
        // can be reached without the sections before it.
        holder.StartSaveToFile(s, 400, 600, 96);
        holder.SaveToStream(s);
        holder.SavedNotes(s);
        holder.SavedTextSettings(s);
        holder.SavedColours(s);
        Add("results", "whole_file", Choice({1, tt_zuruvizo}), BytesOf(s));
        // The three seeds of this block have the same bytes and differ only in their choice bytes.
        // Even the "head" seed holds the whole file, which begins with the head.
        Add("results", "recognise", Choice({0, 6 + 0}), BytesOf(s));
        Add("results", "head", Choice({2, 0}), BytesOf(s));
    }
    {
        TMemoryStream s;
        holder.SavedNotes(s);
        Add("results", "notes", Choice({2, 2}), BytesOf(s));
    }
    {
        TMemoryStream s;
        holder.SavedTextSettings(s);
        Add("results", "text_settings", Choice({2, 3}), BytesOf(s));
    }
    {
        TMemoryStream s;
        TKN_zuruvizo_settings_type32 settings{};
        holder.KWSettingsSaved(s, settings);
        Add("results", "kw_settings", Choice({2, 4}), BytesOf(s));
    }
    {
        TMemoryStream s;
        holder.SavedColours(s);
        // 5 + 7 * 20 = 145, which divided by 7 gives 20 with remainder 5. The seeds with first
        // byte 2 use the second bytes 0 to 6 for the seven kinds of section, so this one is kind 5
        // with a further value of 20.
        Add("results", "colours", Choice({2, 5 + 7 * 20}), BytesOf(s));
    }
    {
        TKorvaneHolderExtraStuffHolder extra;
        extra.parent_filename = u"/texts/parent.tdr";
        TMemoryStream s;
        extra.SaveToStream(s);
        Add("results", "extra", Choice({2, 1}), BytesOf(s));
    }
}

// ---------------------------------------------------------------------------

void SourceTextSeeds() {
    // Holds every kind of line break: CR LF, an empty line, a lone LF and a lone CR. The bytes
    // 0x93 and 0x94 are curly quotes in code page 1252 and cannot begin a character in UTF-8, so
    // the text is not valid UTF-8.
    const std::string text = "first line\r\n\r\nthird \x93quoted\x94 line\nfourth\rfifth\r\n";
    Add("sourcetext", "ansi_mixed_breaks", Choice({0, 0}), text);
    Add("sourcetext", "utf16_mark", Choice({0, 0}), Utf16Le(u"caf\u00e9 one\r\ntwo\nthree", true));
    // The length 10 is needed because every second byte is zero: FE FF, then 00 61, 00 0D, 00 0A
    // and 00 62, which is "a", a line break and "b" with the high byte first.
    Add("sourcetext", "utf16_big_endian", Choice({0, 0}), std::string("\xFE\xFF\0a\0\r\0\n\0b", 10));
    Add("sourcetext", "utf8_mark", Choice({0, 0}), "\xEF\xBB\xBFna\xC3\xAFve\r\nline two\n");
    Add("sourcetext", "scrambled", Choice({0, 1}), std::string(120, 'k') + "\r\nend");
    // After "z" comes a lone CR directly followed by CR LF, so a splitter has to tell where one
    // break ends and the next begins. There is no byte-order mark in this text.
    Add("sourcetext", "split", Choice({1, 0}), Utf16Le(u"x\r\ny\nz\r\r\n", false));
    Add("sourcetext", "filename_line", Choice({2, 0}), Utf16Le(u"/tmp\tsecond field\tthird", false));
    Add("sourcetext", "links", Choice({3, 0}),
        Utf16Le(u"see https://example.org/a?b=c, mail <x@y.org> or www.example.com. ftp://h/ @x a@b", false));
}

void ProgramSeeds() {
    using namespace std::string_literals;
    // The arguments are separated by zero bytes. The s suffix keeps the full length; without it
    // the conversion would stop at the first zero and leave only "/log".
    Add("programs", "switches", Choice({0}), "/log\0run.log\0-G\0-c\0-Z\0/F\0/Y\0notes.tdr\0second.lst"s);
    Add("programs", "slashes", Choice({0}), "//\0-\0/\0/log"s);
    Add("programs", "named_file", Choice({1}), "\x01\x00KN8 zudedevance file\x00");
    Add("programs", "dialog_script", Choice({2}), "Yes\nNo\nOK\n6\nfile /tmp/out.tdr\nfile\ntimeout\n");
    Add("programs", "bad_script", Choice({2}), "Maybe\n");
    Add("programs", "driver_script", Choice({3}),
        "# the main road\nmenu 8\ntype SearchWordEdit love\npress OK\nwait-status 0 6 entries 60\n"
        "wait-file /tmp/go on 30\ngrab /tmp/shot.png\nclose\n");
    // Compared with the wait-status line of the script above, this one lacks the field before
    // "entries" and the number after it.
    Add("programs", "bad_driver_script", Choice({3}), "wait-status 0 entries\n");
}

// The texts a user types, as the dialogs' own examples give them; option
// byte bit 7 would make the text UTF-16.
void TypedSeeds() {
    // The second byte is 0x3C = 60, which is also the upper end of the range typed here.
    Add("typed", "rows", Choice({0, 0x3C}), "0,1-60");
    Add("typed", "columns", Choice({0, 0x0D}), "3-5, 9,1 2,-4,7-");
    Add("typed", "grams_rows", Choice({0, 0x4C}), "4-9,0");
    Add("typed", "zoom", Choice({1, 75}), "85%");
    Add("typed", "zoom_huge", Choice({1, 0}), "100000 %");
    Add("typed", "expression", Choice({2, 9}), "7 - 8 / 2 + Rel(\"Freq.\") * (1 + 2) * 3");
    // One closing bracket too many and one square bracket that is never closed, so brackets are
    // out of balance in both directions.
    Add("typed", "brackets", Choice({2, 0x40}), "(1)) + [2 * 3");
    Add("typed", "searches", Choice({3, 0}), "  cat\r\n\r\n dog* \n\rbird  ");
    Add("typed", "reduce", Choice({4, 1}), " 50 ");
    Add("typed", "sought", Choice({5, 0}), "==Abc==");
    Add("typed", "sought_number", Choice({5, 0}), "12.5");
    Add("typed", "save_as", Choice({6, 3}), " |x out.xlsx");
    Add("typed", "save_as_folder", Choice({6, 2}), "/tmp/folder/");
    Add("typed", "related", Choice({7, 0}), "<***><start=00:01:02>so <start=3.5 there");
    // 300 characters stand on either side, so the mark begins at offset 300, far from both ends of
    // the text.
    Add("typed", "related_far", Choice({7, 0}),
        std::string(300, '.') + "<start=12.5>far in" + std::string(300, '.'));
    // Choice byte 32 reaches the harness's log reader, which stops the program if a line offered
    // for undoing is empty, begins with ";" or has no tab. Of the three lines here only the middle
    // one, with its tab-separated fields, meets those conditions.
    Add("zudedevance", "modification_log", Choice({32}),
        Utf16Le(u"; changes\r\n<ut_JK1/>\t/tmp/a.txt\t1\t2\t3\t120\tADJ\tJK\t2026-12-14\t\r\nno tab\r\n",
                true));
    Add("viewers", "rtf", Choice({0}),
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
        "\\f0 caf\\'e9 {\\b bold}\\par {\\*\\hidden x}\\u8364? end}");
    // Two groups are closed before one is opened, and the hex escape at the end has one digit
    // where it needs two.
    Add("viewers", "rtf_cut", Choice({0}), "}}a{{\\'4");
    Add("viewers", "rtf_fields", Choice({1}),
        "{\\rtf1\\ansi\\ansicpg1253{\\fonttbl{\\f0\\fcharset161 Arial;}}\\f0 \\'e1 "
        "{\\field{\\*\\fldinst{HYPERLINK \"https://example.org\"}}{\\fldrslt{\\ul site}}}"
        "\\uc2\\u8364\\'80\\'80 {\\pict\\bin4 {{{{}\\par}");
    // 5000 groups are opened and none is closed, so a reader that went one call deeper for each
    // group would be thousands of calls deep at the end of the text.
    Add("viewers", "rtf_deep", Choice({1}), "{\\rtf1 a" + std::string(5000, '{') + "b");
    Add("viewers", "related", Choice({2}), ".EN_SRT\tso  there\r\n");
    Add("viewers", "related_short", Choice({2}), "[a");
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows: "\xBFcaf" would be read as one escape. The text has a lead byte 0xE2 cut off by a
    // line break, a four-byte character that becomes two UTF-16 units, and a last line without an
    // end.
    Add("viewers", "file_viewer_utf8", Choice({4}),
        "\xEF\xBB\xBF"
        "caf\xC3\xA9\r\n\r\nbad \xE2\n\xF0\x9F\x98\x80 last");
    // The extra "A" leaves half a code unit at the end, which the harness's own decoding drops.
    // The text before it makes four lines: "one", "two", "three" and an empty one.
    Add("viewers", "file_viewer_utf16", Choice({4}), Utf16Le(u"one\r\ntwo\rthree\n\n", true) + "A");
    // 0xE9 followed by a line break is not UTF-8, so the text is taken as windows-1252, where 0x80
    // is the euro sign. The CR LF and the lone CR after it are two breaks, which gives three
    // lines, the last of them empty.
    Add("viewers", "file_viewer_west", Choice({4}), "caf\xE9\n\x80\r\n\r");
    Add("typed", "media_markers", Choice({8, 1}), "ST 7,25 DU 2");
    Add("typed", "media_table", Choice({8, 2}), "clip1=/m/a.wav 4 1");
    Add("typed", "media_version", Choice({8, 0}), "2.0.10 Twoflower");
    Add("typed", "utf16", Choice({2, 0x80}), Utf16Le(u"1 + 2 * \xD800 3", false));
}

// The "program" seed is the start of this very seed writer, read through /proc/self/exe, so the
// path ties the function to Linux. substr() gives at most 16384 bytes, fewer for a shorter file,
// and also accepts an empty string.
void UpdateSeeds() {
    // A program of the build carries the version note among its first
    // pages, which its program headers lead to.
    Add("updates", "program", Choice({0}), FileBytes(u"/proc/self/exe").substr(0, 16384));
    Add("updates", "control_file", Choice({1}),
        "version date=2026-11-30\r\noverall build=8.0.1.2\r\nother=x\r\n");
    // The date does not exist, as February has no 31st, and the build has three numbers where the
    // seed above has four.
    Add("updates", "control_file_bad", Choice({1}), "version date=2026-02-31\noverall build=8.0.1\n");
    // 65535 is the greatest number that fits in 16 bits.
    Add("updates", "build", Choice({2}), "8.0.65535.0");
    Add("updates", "proxy", Choice({3}), " proxybox :3128 ");
    Add("updates", "proxy_list", Choice({3}), "http=proxybox:3128;https=other:443");
    Add("updates", "account", Choice({6}), "[Account]\r\nuser=reader\r\npassword=p=a;s s\r\n");
    // The recovery's fixture stands "@P", "@S", "@N" and "@O" for its own
    // folders and files.
    Add("updates", "journal", Choice({7}),
        "korvane update journal 2\nid 0123456789abcdef\nstate moving\nroot @P\nroot @S\nfolder 0 .\n"
        "file 0 libkwic.so @N @O\nend\n");
    // Three journals cover the states moving, undoing and staging. This one has a second file line
    // that ends in 0 where the others name "@O"; the staging one below has folders but no file
    // lines.
    Add("updates", "journal_undoing", Choice({7}),
        "korvane update journal 2\nid 0123456789abcdef\nstate undoing\nroot @P\nfolder 0 .\nfolder 0 temp\n"
        "file 0 libkwic.so @N @O\nfile 0 temp/verwatch @N 0\nend\n");
    Add("updates", "journal_staging", Choice({7}),
        "korvane update journal 2\nid 0123456789abcdef\nstate staging\nroot @P\nroot @S\nfolder 1 .\nend\n");
    // The same key stands first in another section, so the key alone does not tell which line
    // belongs to the account.
    Add("updates", "account_wide", Choice({6}),
        Utf16Le(u"[Other]\r\nuser=x\r\n[Account]\r\nuser=\u00e9\r\n", true));
}

void UserFileSeeds() {
    Add("userfiles", "tags", Choice({0, 0}), "<b>\n<i>\n</b>\n<head> </head>\n");
    Add("userfiles", "exclude", Choice({0, 1}), "<script*>\n<style>\n");
    // Second byte 2 makes the harness create the translation list. Each line is a pair divided by
    // a space, and the second pair has nothing after its space.
    Add("userfiles", "translate", Choice({0, 2}), Utf16Le(u"&eacute; \u00e9\r\n<p> \r\n", true));
    // The kind is also the option byte, and the harness turns options 0, 1 and 2 into the same
    // three list types in this order. If the order changed on one side only, a hand-over file
    // would be loaded into a list of another type.
    for (int kind = 0; kind < 3; ++kind) {
        std::unique_ptr<TBaseSwapList> list;
        if (kind == 0)
            list = std::make_unique<TTagsToKeepList>(1033, 1252);
        else if (kind == 1)
            list = std::make_unique<TTagsToDeleteList>(1033, 1252);
        else
            list = std::make_unique<TTagsToTranslateList>(1033, 1252);
        list->AddTextItem(kind == 2 ? u"&amp; &" : u"<b>");
        list->AddTextItem(kind == 2 ? u"<br> " : u"</b>");
        if (list->SavedToTempfile())
            Add("userfiles", "handover_" + std::to_string(kind), Choice({1, kind}),
                FileBytes(list->TempFilename()));
    }
    // A tab as divider, a space as divider, and a line whose second part is not a number.
    Add("userfiles", "entities", Choice({2, 0}), "&eacute;\t233\n&nbsp; 160\n&x y\n");
    // "&#233;" and "&#x00E9;" name the same character, since 0xE9 is 233. The last reference,
    // 99999999, lies far above the greatest Unicode code point, 0x10FFFF = 1114111.
    Add("userfiles", "references", Choice({3, 0}), "caf&eacute; &#233; &#x00E9; &amp; &unknown; &#99999999;");
    Add("userfiles", "ini", Choice({4, 0}),
        Utf16Le(u"[Main]\r\nWidth=640\r\nColour=$00FF00\r\nRatio=1.5\r\n[Lines]\r\n1=first\r\n2=second\r\n",
                true));
    Add("userfiles", "ini_narrow", Choice({4, 0}), "[A]\nx=1\n[B]\ny=two\n");
    // The harness passes 1 + option % 200 to the loader, so option 10 becomes 11.
    Add("userfiles", "search_words", Choice({5, 10}),
        Utf16Le(u"the*\r\n\"a phrase\"\r\nword/other\r\n", true));
    Add("userfiles", "mask_list", Choice({6, 0}), "; comment\r\n*.txt // plain texts\r\n*.htm\r\n");
    // Option 8 splits the text after eight characters: "DDMMYYYY" is the mask and "31121999.txt"
    // the file name. The same option gives 8 % 4 - 1 = -1 as the two-digit century setting.
    Add("userfiles", "date_in_name", Choice({7, 8}), "DDMMYYYY31121999.txt");
    // Option 4 gives word column 1 + 4 % 4 = 1, first row 1 + 4 / 4 % 4 = 2, start position 1, and
    // anagrams on because it is even. "stop" and "pots" are anagrams of each other; "1,234" and
    // "abc" test the number column.
    Add("userfiles", "minimal_pairs", Choice({8, 4}),
        Utf16Le(u"hat\t15\r\nhit\t3\r\nheat\t1,234\r\nsilt\tabc\r\nslit\t9\r\nstop\t2\r\npots\t2\r\n", true));
    Add("userfiles", "moved_list", Choice({9, 0}), "b.html\na.txt\r\n..\nsub/c.txt\n");
    // In the file these are backslash sequences, not real line breaks: "\n", "\r", a doubled
    // backslash, an unknown "\q" and a backslash at the very end. The harness parses the list,
    // writes it out and parses it again, and both parses must give the same names.
    Add("userfiles", "moved_list_escaped", Choice({9, 0}),
        "line\\nbreak.txt\nc\\r\nback\\\\slash\nx\\q\ny\\\n");
    // Option 1 selects the older list form, and here the backslash stands in the name without
    // being doubled.
    Add("userfiles", "moved_list_old", Choice({9, 1}), "b.html\nmoved_list.txt\nback\\slash\r\n");
    // Text and list files in each encoding the one reader tells apart.
    Add("userfiles", "text_utf8", Choice({11, 0}), "сад\r\nκήπος\r\n花园\r\n");
    Add("userfiles", "text_utf8_signed", Choice({11, 1}),
        "\xEF\xBB\xBF"
        "बगीचा\r\nحديقة\r\n");
    Add("userfiles", "text_utf16", Choice({11, 0}), Utf16Le(u"Старый сад\r\n", true));
    // The same text as the seed above without its mark, so the encoding has to be found from the
    // contents. The harness then encodes the decoded text again and compares it with the input.
    Add("userfiles", "text_utf16_unmarked", Choice({11, 0}), Utf16Le(u"Старый сад\r\n", false));
    // Option 2 picks code page 1251 from the harness's table, in which F1 E0 E4 is the word "сад",
    // the one that begins the UTF-8 seed.
    Add("userfiles", "text_8bit", Choice({11, 2}), "\xF1\xE0\xE4\r\ncaf\xE9\r\n");
    // One chunk of a small file, plain and compressed, as the chunker writes it.
    const UnicodeString folder = Utf8ToUtf16(TempFolder()) + u"/chunk_seed";
    std::filesystem::create_directories(Utf16ToUtf8(folder));
    fuzz::WriteFileAt(folder + u"/in.bin", "the bytes of a small file\r\n");
    for (const bool compress : {false, true}) {
        TFileChunker chunker;
        // The file has 27 bytes and a chunk may hold 1000000, so exactly one chunk is expected.
        // The harness writes its input under a name ending in "chunk001of001", with ".zip" for an
        // odd option, so a chunk from a larger set would not fit there.
        if (chunker.MakeChunkFiles(folder + u"/in.bin", 1000000, folder, compress) == 1)
            Add("userfiles", compress ? "chunk_zip" : "chunk", Choice({10, compress ? 1 : 0}),
                FileBytes(chunker.FirstChunkName()));
    }
}

void FilekitSeeds() {
    std::string corpus;
    for (int i = 1; i <= 12; ++i)
        corpus +=
            (i % 5 == 0 ? std::string("<text id=") + std::to_string(i) + ">" : "line " + std::to_string(i)) +
            "\r\n";
    // The marker and the text are divided by a zero byte. "<text id=#>" has 11 characters, and the
    // zero is added apart, since a literal turned into a string without a length would lose it.
    Add("filekit", "split", Choice({0, 1}), std::string("<text id=#>", 11) + '\0' + corpus);
    Add("filekit", "split_wide", Choice({0, 6}),
        std::string("<doc #^>\0", 9) + Utf16Le(u"  Title\r\n<doc 1a>\r\nx\r\ny\r\n<doc 2b>\r\nz\r\n", true));
    // Four fields, each ended by a zero byte: 8 + 1 + 6 + 1 + 6 + 1 + 6 + 1 = 30, the length
    // given. If a field is changed, the number has to follow. The last tag of the text breaks off
    // before its end.
    Add("filekit", "lemmas", Choice({1, 0}),
        std::string("<w* </w>\0hw=\"*\"\0>*</w>\0c5=\"*\"\0", 30) +
            "<w c5=\"VBD\" hw=\"have\">had </w><w hw=\"have\">has </w><w hw=\"be\">be </w><w hw=\"x\"");
    Add("filekit", "tags", Choice({2, 3}), "<P><P>x</P>y</P>z<P><B>bold<c><I>it</B> <H>x</H><H> <%X%> <a");
}

// Several files in one input, cut where the harness cuts them.
std::string Joined(std::initializer_list<std::string> parts) {
    // A separator goes between parts and not after the last, so n parts give n - 1 separators. An
    // empty part still counts: a final "" leaves a separator at the end, which stands for an empty
    // last file. The flag is used, and not out.empty(), because the first part may be empty too.
    // No part may contain the separator itself.
    std::string out;
    bool first = true;
    for (const std::string& part : parts) {
        if (!first)
            out += kPartSeparator;
        out += part;
        first = false;
    }
    return out;
}

void CorpusCheckSeeds() {
    const std::string text = "The harbour was quiet. Boats lay still.\r\nA gull cried over the water.\r\n";
    // Differs from the text above only in its last word, "sea" for "water", so the two are close
    // but not equal.
    const std::string near = "The harbour was quiet. Boats lay still.\r\nA gull cried over the sea.\r\n";
    Add("corpuscheck", "duplicates", Choice({0, 16}),
        Joined({text, text, near, Utf16Le(u"The harbour was quiet.\r\n", true), ""}));
    Add("corpuscheck", "names", Choice({1, 2}),
        Joined({"a.txt", "b.txt", "a.txt\x1F", "c d.txt", "c d.txt\x1F", "A.TXT"}));
    Add("corpuscheck", "relevance", Choice({2, 0x23}),
        Joined({"harbour\t2\r\nboat*\t1\r\nstorm\t-3\r\n", "<body>" + text + "</body>", near}));
    // The second line of the word list has no number after its word, unlike the lines of the seed
    // before it.
    Add("corpuscheck", "relevance_unequal", Choice({2, 1}), Joined({"harbour\t2\r\nboat\r\n", text}));
    Add("corpuscheck", "boilerplate", Choice({3, 0x11}),
        Joined({"Copyright 2020 the harbour press. " + text, "Copyright 2020 the harbour press. " + near,
                Utf16Le(u"Copyright 2020 the harbour press. Ends here.", true)}));
}

// The chunk files of `bytes` cut into pieces of `per_chunk` bytes by the
// suite's chunker, in order.
std::vector<std::string> ChunksOf(const std::string& bytes, std::int64_t per_chunk, bool compress) {
    const std::string folder = TempFolder() + "/chunk_seed";
    // The folder is emptied first, so that the listing below finds only the chunks of this call.
    // UserFileSeeds() uses the same folder earlier, but its seeds are already in memory by then.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/made");
    std::ofstream(folder + "/big.dat", std::ios::binary) << bytes;
    TFileChunker chunker;
    const std::int32_t count = chunker.MakeChunkFiles(Utf8ToUtf16(folder + "/big.dat"), per_chunk,
                                                      Utf8ToUtf16(folder + "/made"), compress);
    std::vector<std::string> chunks;
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/made"))
        chunks.push_back(entry.path().string());
    // A folder is listed in no fixed order. The chunk numbers are padded to three digits, as in
    // "chunk001of003", so sorting the paths as text puts the chunks in their order.
    std::sort(chunks.begin(), chunks.end());
    for (std::string& chunk : chunks)
        chunk = FileBytes(Utf8ToUtf16(chunk));
    // If the number of files found is not the number the chunker reported, the set is given up and
    // an empty result returned, which the caller treats as unusable.
    if (static_cast<std::int32_t>(chunks.size()) != count)
        chunks.clear();
    return chunks;
}

void FileHelperSeeds() {
    Add("filehelpers", "join", Choice({0, 0x35}),
        Joined({"<end of text #>", "first text\r\nline two\r\n", Utf16Le(u"second \u00e9 text\r\n", true),
                "third, in the sub-folder\r\n", ""}));
    Add("filehelpers", "join_per_folder", Choice({0, 0x07}),
        Joined({"### #", "one\r\n", "two\r\n", "three\r\n"}));
    Add("filehelpers", "chunk_round_trip", Choice({1, 0x0C}),
        "a text to cut into chunks and put back together\r\n");
    Add("filehelpers", "chunk_round_trip_zip", Choice({1, 0x06}), std::string("\0\x01\x1E\xFF bytes", 10));
    // Sets of chunks as the chunker writes them; a text is chosen whose
    // chunks hold no separator byte.
    for (const bool compress : {false, true}) {
        // The text is 38 bytes long, or 39 with a two-digit number, and so makes three chunks at
        // 16 bytes each: 16 + 16 + 6. Changing the number changes the bytes written, so up to 50
        // texts are tried until one has no separator in its chunks. If none fits, this form gets
        // no seeds.
        for (int variant = 0; variant < 50; ++variant) {
            const std::vector<std::string> chunks = ChunksOf(
                "chunked text " + std::to_string(variant) + " that spans three chunks", 16, compress);
            std::string joined;
            // An empty list counts as unusable from the start, so chunks.front() below is reached
            // only when there is a first chunk.
            bool clean = !chunks.empty();
            for (const std::string& chunk : chunks) {
                clean = clean && chunk.find(kPartSeparator) == std::string::npos;
                joined += (joined.empty() ? "" : std::string(1, kPartSeparator)) + chunk;
            }
            if (!clean)
                continue;
            Add("filehelpers", compress ? "chunks_zip" : "chunks", Choice({2, compress ? 2 : 0}), joined);
            // Carries the name of the first of three chunks and that chunk alone, without the
            // other two. In the second choice byte 2 stands for the zip form, and 1 is added for
            // this named variant.
            Add("filehelpers", compress ? "first_chunk_named_zip" : "first_chunk_named",
                Choice({2, compress ? 3 : 1}),
                std::string("big.dat.chunk001of003") + (compress ? ".zip" : "") + kPartSeparator +
                    chunks.front());
            break;
        }
    }
    Add("filehelpers", "subfolder_masks", Choice({3, 0}),
        Joined({"; the texts to move\r\n*.txt // plain\r\nann*.htm;*.xml\r\n", "annual.htm", "a.txt", "b.doc",
                "notes.xml", "c.TXT"}));
    Add("filehelpers", "subfolder_template", Choice({3, 1}),
        Joined({"??xx*", "2020annual.txt", "2021x.txt", "a"}));
    Add("filehelpers", "preview", Choice({4, 0x19}),
        Utf16Le(u"Word list\r\nword\tfreq\r\n\r\nhat\t15\r\nhit\t3\t\tx\r\n  hut \r\n", true));
}

void LemmaSeeds() {
    Add("lemmas", "lemma", Choice({0, 0}), "GO -> WENT, GONE, GOES\nBE -> IS, WAS, WERE\n");
    Add("lemmas", "lemma_wide", Choice({0, 1}),
        Utf16Le(u"GO -> WENT,GONE\r\nCAF\u00c9 -> CAF\u00c9S\r\n", true));
    Add("lemmas", "match", Choice({1, 2}), "the\nof, and\n<tag>\n");
    Add("lemmas", "stop", Choice({2, 0}), "THE\nA\nAN\n");
    Add("lemmas", "relation", Choice({3, 0}), "CAT -> DOG\n");
}

// ---------------------------------------------------------------------------

std::string ZipBytes(const std::vector<std::pair<std::string, std::string>>& members,
                     const std::u16string& comment) {
    // Every call uses the same file name, so the archive of the call before is removed first;
    // removing a file that is not there is no error. A call nested in another's arguments, as in
    // ControllerSeeds(), has finished and returned its bytes before the outer one begins.
    const UnicodeString name = Utf8ToUtf16(TempFolder()) + u"/seed.zip";
    std::filesystem::remove(Utf16ToUtf8(name));
    TZipArchive zip;
    zip.Create(name);
    for (const auto& [member, bytes] : members)
        zip.AddMember(Utf8ToUtf16(member), bytes);
    if (!comment.empty())
        zip.SetComment(comment);
    // A zip archive ends with its directory of members, so the file is read only after it has been
    // closed.
    zip.Close();
    return FileBytes(name);
}

// The document gives one passage in two forms, "Choice" and "Fallback", of which a reader is meant
// to use one. As the two texts differ, the output shows which was taken.
std::string DocumentXml() {
    return "<?xml version=\"1.0\"?><w:document><w:body><w:p><w:r><w:t>One</w:t></w:r></w:p>"
           "<mc:AlternateContent><mc:Choice><w:p><w:r><w:t>Choice</w:t></w:r></w:p></mc:Choice>"
           "<mc:Fallback><w:p><w:r><w:t>Fallback</w:t></w:r></w:p></mc:Fallback></mc:AlternateContent>"
           "</w:body></w:document>";
}

void ZipSeeds() {
    const std::string texts =
        ZipBytes({{"a.txt", "some text"}, {"sub/b.txt", Utf16Le(u"wide \u0436", true)}}, u"");
    // An even option makes the harness read members whole. Option 1 in the next seed reads them
    // through a window of 4096 bytes at offset 1 / 2 * 97 = 0, and in the "corpus_member" seed
    // option 0 asks for member 1 + 0 % 4 = 1.
    Add("zip", "members_whole", Choice({0, 0}), texts);
    Add("zip", "members_window", Choice({0, 1}), texts);
    Add("zip", "walk", Choice({2, 0}), texts);
    Add("zip", "corpus_member", Choice({3, 0}), texts);
    Add("zip", "batch", Choice({1, 0}), ZipBytes({{"1.txt", "a"}}, u"Korvane batch (word list)"));
    const std::string docx =
        ZipBytes({{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", DocumentXml()}}, u"");
    Add("zip", "docx", Choice({4, 0}), docx);
    Add("zip", "document_part", Choice({5, 0}), DocumentXml());
}

// ---------------------------------------------------------------------------

// Keeps the first chunk it reads as a saved buffer.
class TSavingProcessor : public TBufferProcessor {
public:
    using TBufferProcessor::TBufferProcessor;
    // Saves only while the stream is still empty; once something is in it, later chunks are passed
    // over and reported as handled. If saving fails, the result is false and the stream may stay
    // empty, which CorpusSeeds() checks by its size.
    bool ProcessAChunkOfFile(int32_t, int32_t chunk, int32_t) override {
        return saved.Size() > 0 || SaveBufferToStream(saved, chunk);
    }
    TMemoryStream saved;
};

// The least a buffer processor needs to run: it is its own base holder and hands out references to
// its own settings and changes. The holder must therefore outlive the processor, as it does in
// CorpusSeeds(), where it is declared first.
class TSeedBufferHolder : public TKNBaseHolder, public TBufferHolderPartner {
public:
    TKNBaseHolder& BaseHolder() override { return *this; }
    const TTextsett_rec32& HolderTextSettings() const override { return settings; }
    T1ChosenFileAlteredFields& filechanges() override { return changes; }
    void OnDudFile(const UnicodeString&) override {}
    TTextsett_rec32 settings{};
    T1ChosenFileAlteredFields changes{};
};

void CorpusSeeds() {
    Add("corpus", "ansi", Choice({0, 1, 0, 0}), "Plain text, with words; and \xe9 in code page 1252.\r\n");
    Add("corpus", "processed", Choice({0, 0, 0, 0}),
        "<head>Head</head><p>Some &amp; text &#233; here.</p>\r\n");
    Add("corpus", "utf8", Choice({0, 2, 0, 0}), "\xEF\xBB\xBFUTF-8 text \xD0\xB6 with a mark.\n");
    Add("corpus", "utf16", Choice({0, 1, 0, 0}), Utf16Le(u"UTF-16 text \u0436 with a mark.\r\n", true));
    Add("corpus", "jump", Choice({0, 4 | 1, 0, 8}), "0123456789 words after the jump position go on here.\n");
    Add("corpus", "whole_round", Choice({0, 16, 0, 0}), "<b>Bold</b> words &lt;and&gt; tags.\n");
    // A saved buffer of a small text.
    SetupSharedbufSharing();
    SetAllDefaults();
    SetConvertTextFileOptions(0);
    TSeedBufferHolder holder;
    // Copies the defaults set just above into the holder, so it has to come after SetAllDefaults()
    // and before the code page is set, which it would otherwise overwrite.
    GetTextSettings(holder.settings);
    holder.settings.language_info.win_codepage = 1252;
    holder.SetLCID(1033);
    TTextTagHandler tags(1033, 1252);
    const UnicodeString file = Utf8ToUtf16(TempFolder()) + u"/seed_text.txt";
    std::ofstream(Utf16ToUtf8(file), std::ios::binary) << Utf16Le(u"saved text \u0436 here", true);
    TSavingProcessor p(&holder, true, false, false, lt_word_list, nullptr, file, 0, 0, 0, &tags, nullptr,
                       nullptr);
    // The order is fixed by the && chain: the buffer is set up, then the file is read, and only
    // then is the size looked at. If a step fails, the later ones do not run and no seed is added.
    if (p.SetupTheBuffer() == 1 && p.ReadAndProcess(1) >= 0 && p.saved.Size() > 0)
        Add("corpus", "saved_buffer", Choice({1, 0, 0, 0}), BytesOf(p.saved));
}

// ---------------------------------------------------------------------------

// An index of two short texts as the counting tree builds one, its four
// files packed as the index harness reads them: three lengths, then the
// files.
std::string LengthOf(const std::string& bytes) {
    // Four bytes in the machine's own byte order, as Raw() copies them.
    return Raw(static_cast<std::uint32_t>(bytes.size()));
}

void IndexSeeds() {
    SetupSharedbufSharing();
    SetAllDefaults();
    current_tool_var = tt_devodore;
    TDevodore_index_settings_rec settings{};
    GetDevodoreIndexSettings(settings);
    // Read, changed and written back, so the other index settings keep their defaults. With 1,
    // words that occur a single time, such as "sun" and "light", also reach the threshold.
    settings.min_index_show_freq = 1;
    SetDevodoreIndexSettings(settings);

    TDevodorePartner partner;
    const UnicodeString base = WriteFile(u"seed_index.lst", {});
    {
        // The inner block ends this handler's life before the index files are read into the seeds
        // and before the second handler opens them.
        TIndexHandler handler(&partner, partner.main.get(), partner.stats.get(), base, ifom_create);
        if (!handler.LoadedTheFiles() || !handler.ReadyToStartComputing())
            return;
        const std::vector<std::vector<std::string>> texts = {{"the", "sun", "and", "the", "moon"},
                                                             {"moon", "light", "the", "end"}};
        // Runs on through both texts, while the position in the text starts again at 0. The first
        // text has five words, so the second begins at 5 and its first word is number 6.
        std::int32_t running = 0;
        for (std::size_t t = 0; t < texts.size(); ++t) {
            TOne_text_stats_rec rec{};
            rec.filename = u"text.txt";
            partner.stats->Add(new TKNBaseStatsEntry(rec, partner.stats.get(), false));
            handler.SetRunningWordsAtFileStart(running);
            std::int32_t types = 0;
            std::int32_t position = 0;
            for (std::size_t i = 0; i < texts[t].size(); ++i) {
                const std::string& w = texts[t][i];
                ++running;
                handler.HandleAWord(types, w.c_str(), nullptr, 0, static_cast<std::int32_t>(w.size()), 0,
                                    static_cast<std::int32_t>(t + 1), position, running, 0,
                                    i + 1 == texts[t].size() ? 0x2 : 0);
                // Places the words as if one character stood between them: "the" at 0, "sun" at 4,
                // "and" at 8, "the" at 12 and "moon" at 16.
                position += static_cast<std::int32_t>(w.size()) + 1;
            }
            handler.MakeLastEntryEOT();
        }
        handler.ProcessAfterWordHandling(static_cast<std::int32_t>(texts.size()), nullptr);
    }
    // Cuts off the four characters of ".lst"; the index files have the same stem with other
    // endings.
    const UnicodeString stem = base.substr(0, base.size() - 4);
    const std::string tokens = FileBytes(stem + u".tokens");
    const std::string types = FileBytes(stem + u".types");
    const std::string stats = FileBytes(stem + u".stats");
    const std::string markup = FileBytes(stem + u".markup");
    // The three lengths take 12 bytes. The markup file needs none, because it is whatever remains
    // after the other three.
    const std::string packed =
        LengthOf(tokens) + LengthOf(types) + LengthOf(stats) + tokens + types + stats + markup;
    // The eight seeds from here on hold the same index and differ only in their choice byte, a set
    // of bits: 4 | 8 is 12, 4 | 32 is 36, 64 | 8 is 72 and 128 | 1 is 129.
    Add("index", "read_only", Choice({0}), packed);
    Add("index", "read_and_add", Choice({1}), packed);
    Add("index", "read_only_with_summary", Choice({2}), packed);
    Add("index", "read_only_clusters", Choice({4 | 8}), packed);
    Add("index", "read_only_clusters_in_batch", Choice({4 | 32}), packed);
    Add("index", "read_only_relationships", Choice({64 | 8}), packed);
    Add("index", "cut_between_renames", Choice({128}), packed);
    Add("index", "cut_between_renames_add", Choice({128 | 1}), packed);

    // The relationships of the same index, as their list streams itself.
    TIndexHandler opened(&partner, partner.main.get(), partner.stats.get(), base, ifom_read_only);
    if (opened.LoadedTheFiles() && opened.RelationshipsList() != nullptr &&
        opened.ComputeMIAssociation(
            TOnSetOfIndexCollocateTokensHandler::Of<&TIndexHandler::MIIndexCollocateInfoAddToMIList>(
                &opened))) {
        // This stream goes to the word-list harness, where choice byte 8 means the relationships
        // list in the narrow text form.
        TMemoryStream stream;
        if (opened.RelationshipsList()->SaveToStream(stream))
            Add("wordlists", "relationships", Choice({8}), BytesOf(stream));
    }
    // The length of the tokens file is given as 0 and the markup is left out, so the index has its
    // types and stats but no tokens.
    Add("index", "types_without_tokens", Choice({0}),
        LengthOf({}) + LengthOf(types) + LengthOf(stats) + types + stats);
}

// A word list of these rows saved as the word-list tool saves it; its name.
UnicodeString SavedWordList(const UnicodeString& file,
                            const std::vector<std::pair<UnicodeString, std::int32_t>>& rows) {
    // The tool variable is global and is not put back, so a caller that needs another tool has to
    // set it after this call, as KeyWordSeeds() does.
    current_tool_var = tt_devodore;
    T_WholeDevodoreHolder lst(nullptr, nullptr, lt_word_list, false, false, nullptr, nullptr);
    if (auto* words = dynamic_cast<TKNDevoDore*>(lst.EldestSister())) {
        for (const auto& [word, freq] : rows)
            words->AddEntryStr(word, {}, {}, freq, 1, 0);
        // Sorts the whole list; the last argument is the index of the last row, not the number of
        // rows.
        words->DoASort(1, 0, words->Count() - 1);
    }
    const UnicodeString name = WriteFile(file, {});
    lst.SaveToFile(name, 0, 0, 0);
    return name;
}

// A word list and a key-word list of a few rows in each text form, as their
// own writers stream them.
void WordListSeeds() {
    for (const bool unicode : {false, true}) {
        TDevodorePartner holder;
        auto words = CreateKNList<TKNDevoDore>(&holder, 0, lt_word_list);
        // Choice byte bit 2 must tell the harness the same text form that is set here: 4, 5 and 6
        // are the UTF-16 seeds of the three list kinds, and 0, 1 and 2 the narrow ones.
        words->SetUnicode(unicode);
        words->AddEntryStr(u"ANT", {}, {}, 4, 2, 0.5f);
        words->AddEntryStr(u"BEE", u"<N>", {}, 9, 1, 0);
        words->AddEntryStr(u"red bus", {}, u"s", 3, 1, 0.25f);
        words->DoASort(1, 0, words->Count() - 1);
        TMemoryStream stream;
        if (words->SaveToStream(stream))
            Add("wordlists", unicode ? "word_list_utf16" : "word_list_ansi", Choice({unicode ? 4 : 0}),
                BytesOf(stream));

        auto keys = CreateKeyDevoDore(&holder);
        keys->SetUnicode(unicode);
        for (const char* w : {"SUN", "MOON"}) {
            TKeyword_entry_rec d{};
            d.f = {12, 3};
            d.LL = 7.5f;
            d.n_texts = 2;
            // The word pointer is untyped, so nothing checks that it matches the list: a list set
            // to Unicode needs a wide string and the other a narrow one. Each entry gets a newly
            // allocated word and its own lemma list.
            d.w = unicode ? static_cast<void*>(MyNewPChar(Utf8ToUtf16(w).c_str()))
                          : static_cast<void*>(MyNewPAnsichar(w));
            d.lemma_words = new TMyStreamableStringlist;
            d.lemma_words->Add(u"suns");
            keys->Add(new TKeyWordEntry(keys.get(), d));
        }
        TMemoryStream key_stream;
        if (keys->SaveToStream(key_stream))
            Add("wordlists", unicode ? "key_words_utf16" : "key_words_ansi", Choice({unicode ? 5 : 1}),
                BytesOf(key_stream));

        auto consistency = CreateDetailedConsistencyList(&holder);
        consistency->SetUnicode(unicode);
        // The number of word lists, 2, appears here, in the relations, in the tree, in each
        // AddAWordList() call and in the column totals. They describe the same table and have to
        // change together.
        consistency->DetConsistSettings.BasedOnNFiles = 2;
        consistency->RelationsList().MakeEmptyRelations(2);
        {
            // "ANT" is only in the first list, "COW" only in the second and "BEE" in both, with 5
            // and 1, so the merged list has rows with and without a gap.
            const std::vector<std::vector<TDetailedConsistencyWord>> lists = {
                {{u"ANT", 2, 0}, {u"BEE", 5, 0}}, {{u"BEE", 1, 0}, {u"COW", 3, 1}}};
            TDetailedConsistencyTree tree(consistency.get(), &consistency->RelationsList(), 2);
            for (std::int32_t k = 0; k < 2; ++k)
                tree.AddAWordList(
                    k, 2, [&](std::int32_t r) { return lists[k][r]; }, false, 1033);
            tree.WalkIntoList();
        }
        consistency->Column_totals.assign(2, 0);
        consistency->FinalUpdate(2);
        TMemoryStream consistency_stream;
        if (consistency->SaveToStream(consistency_stream))
            Add("wordlists", unicode ? "consistency_utf16" : "consistency_ansi", Choice({unicode ? 6 : 2}),
                BytesOf(consistency_stream));
    }
    // The plot, link and link-cluster lists a ".pmn" carries, as a new
    // result holds them.
    for (const bool unicode : {false, true}) {
        auto keys = CreateKeyDevoDore(nullptr);
        keys->SetUnicode(unicode);
        auto plots = CreateKNList<TKWPlotList>(nullptr, keys.get());
        auto links = CreateKNList<TKWLinkList>(nullptr, keys.get(), plots.get());
        auto clusters = CreateKNList<TKWClusterList>(nullptr, keys.get());
        const int form = unicode ? 4 : 0;
        // No rows are added, so these are the streams of empty lists. Bits 3 and 4 give 24, to
        // which the list kind 0 to 2 and the text form 4 are added: 24 to 26 are narrow, 28 to 30
        // are UTF-16.
        TMemoryStream plot_stream, link_stream, cluster_stream;
        if (plots->SaveToStream(plot_stream))
            Add("wordlists", unicode ? "kw_plots_utf16" : "kw_plots_ansi", Choice({24 | form}),
                BytesOf(plot_stream));
        if (links->SaveToStream(link_stream))
            Add("wordlists", unicode ? "kw_links_utf16" : "kw_links_ansi", Choice({24 | form | 1}),
                BytesOf(link_stream));
        if (clusters->SaveToStream(cluster_stream))
            Add("wordlists", unicode ? "kw_clusters_utf16" : "kw_clusters_ansi", Choice({24 | form | 2}),
                BytesOf(cluster_stream));
    }
    // The moving window's plot data of three runs.
    {
        // The harness creates its holder with the same two numbers before it reads the data.
        // Choice byte 8 | 1 = 9 leads there.
        TMovingWindowPlotDataHolder plot(60, 3);
        TMemoryStream stream;
        if (plot.SavePlotDataToStream(stream))
            Add("wordlists", "plotdata_empty_runs", Choice({8 | 1}), BytesOf(stream));
    }
    // A saved ".lst" of a few rows, as the word-list tool writes it.
    Add("wordlists", "saved_lst", Choice({3}),
        FileBytes(SavedWordList(u"seed.lst", {{u"BLUE", 1}, {u"FISH", 3}})));
}

// Texts for counting into a word list, each with settings that reach its
// features: cases, numbers, inline tags, long words, another encoding.
void CountingSeeds() {
    Add("counting", "plain_cs_anyhow", Choice({0}), "Dogs bark; dogs BARK loudly.");
    Add("counting", "numbers_excluded", Choice({2}), "Born 1984, aged 40 in 2024, the 3rd.");
    // The choice byte is made of two-bit fields: 1 | (1 << 2) = 5 has 1 in both, and the next
    // seed's 2 << 2 = 8 has 0 in the low field and 2 in the one above it.
    Add("counting", "inline_tags_included", Choice({1 | (1 << 2)}),
        "<N>dog <V>barks <N>cat.\n\nNew paragraph.");
    Add("counting", "tags_as_words", Choice({2 << 2}), "<N>dog <V>barks <N>cat");
    Add("counting", "long_words_cut", Choice({0}), "wonderful extraordinary words");
    Add("counting", "utf16_text", Choice({1}), Utf16Le(u"caf\u00e9 th\u00e9 caf\u00e9", true));
}

// Texts for the character profiler in each coding it tells apart and in
// pages whose bytes make a tag's ">" or a line break part of a character or
// a shift, each under options that reach its features. The choice bytes are
// the options, the language with the middle characters, the chargram length
// with the part size, and the header's length and start.
void CharscopeSeeds() {
    // Has apostrophes inside and before a word, hyphenated words, a full stop at a line end with a
    // digit on each side, two Japanese characters and both LF and CR LF. The same text is used in
    // three encodings.
    const std::u16string text = u"caf\u00e9 don't\r\n'tis well-known 3.\n5 \u65E5\u672C x-ray\n";
    std::string big_endian = "\xFE\xFF";
    // The high byte goes first, the reverse of Utf16Le(), to match the mark FE FF.
    for (char16_t c : text)
        big_endian += {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
    Add("charscope", "utf8_mark_chargrams", Choice({1 | 8, 0x20, 2, 0, 0}),
        "\xEF\xBB\xBF" + Utf16ToUtf8(text));
    // The second word begins with one form of sigma and ends with the final form; both have the
    // same capital.
    Add("charscope", "utf8_greek_upper", Choice({4, 2, 0, 0, 0}),
        "\xCE\xAC\xCE\xBB\xCF\x86\xCE\xB1 \xCF\x83\xCE\xBF\xCF\x86\xCF\x8C\xCF\x82\r\n\xCE\xAC");
    // In the third byte the low three bits are the chargram length and the bits above them the
    // part size: 5 << 3 is length 0 with size 5, and 2 | (3 << 3) = 26 is length 2 with size 3.
    Add("charscope", "utf16_le_mark", Choice({8 | 32, 0x28, 5 << 3, 0, 0}), Utf16Le(text, true));
    Add("charscope", "utf16_be_mark", Choice({1 | 2, 0x20, 1 | (2 << 3), 0, 0}), big_endian);
    Add("charscope", "cp1252", Choice({4 | 16 | 64, 0x20, 0, 0, 0}),
        "caf\xE9 l'\xE9t\xE9\r\n'a 2.\n5-b \xE0 la\r1 000 \x93q\x94");
    Add("charscope", "markup_one_line", Choice({1 | 2 | 8, 0x20, 2 | (3 << 3), 0, 0}),
        "<p class='a'>don't</p><q n='1.5'>well-known 2>3</q>x>y last");
    Add("charscope", "markup_middle_tag", Choice({0, 0x40, 0, 0, 0}), "<p>a'b</p>c>d'>e");
    // "e\r\nH": the header begins in one line and ends in the next.
    Add("charscope", "header_spanning_parts", Choice({0, 0x20, 0, 4, 9}),
        "Title line\r\nHEADER\r\nbody text\n");
    // The second bytes of some characters are ASCII signs: 0x7B is "{" and 0x5C is a backslash.
    // The ">" after the 0x5C is a character of its own.
    Add("charscope", "shift_jis_markup", Choice({1, 8, 1, 0, 0}),
        "<b>\x93\xfa\x96\x7b</b>\x83\x5c>\r\n\x82\xa0");
    // 0x3E is ">" alone but is here also the second byte of three characters, so searching for the
    // byte would end a tag too early. The very last ">" is a real one.
    Add("charscope", "johab", Choice({0, 16, 0, 0, 0}), "<p>\x88\x61\x8a\x3e\x8b\x3e</p>\r\n\xd9\x3e>");
    // The line break falls between the escape that switches to two-byte characters and the one
    // that switches back, so the second line begins in the shifted state.
    Add("charscope", "iso_2022_jp", Choice({0, 17, 0, 0, 0}), "\x1b$B$3$s\n$K$A$O\x1b(B end\r\n");
    Add("charscope", "hz", Choice({1, 18, 1, 0, 0}), "~{<:Ky~}\nab~{<:\n~}c\r\n");
    // "AGEAYgBj" is base64 for "abc" in big-endian UTF-16. The second run, two Japanese
    // characters, is ended by the line break, so the hyphen after it is an ordinary character.
    Add("charscope", "utf7", Choice({0, 19, 0, 0, 0}), "+AGEAYgBj-\r\nx+ZeVnLA\n-y");
    Add("charscope", "converted", Choice({128, 0, 0, 0, 0}),
        "a\tb\x01"
        "c\r\nd\xA0"
        "e");
}

// A key-word result of one text against a reference: the ".pmn", the
// text's ".lst" and a zip of it.
void KeyWordSeeds() {
    // ALPHA is frequent in the text and rare in the reference, 30 of 31 against 10 of 910, and
    // BETA the other way round, 1 of 31 against 500 of 910. So one word stands out for being
    // common and one for being rare.
    const UnicodeString text = SavedWordList(u"seed_text.lst", {{u"ALPHA", 30}, {u"BETA", 1}});
    const UnicodeString reference =
        SavedWordList(u"seed_reference.lst", {{u"ALPHA", 10}, {u"BETA", 500}, {u"GAMMA", 400}});
    Add("keywords", "text_list", Choice({1}), FileBytes(text));
    Add("keywords", "zip_of_text_lists", Choice({2}), ZipBytes({{"text.lst", FileBytes(text)}}, u""));
    // Set only now, because SavedWordList() has just switched the variable to the word-list tool.
    current_tool_var = tt_zuruvizo;
    T_WholeZuruvizoHolder holder(nullptr, nullptr, lt_keyword_list, false, false, nullptr, nullptr);
    TStringList names;
    names.Add(text);
    holder.ComputeKWs(names, reference, u"", simple_list, KW_each_word_in_both, lt_keyword_list, false);
    const UnicodeString pmn = WriteFile(u"seed.pmn", {});
    if (!holder.SaveToFile(pmn, 0, 0, 0))
        return;
    Add("keywords", "result", Choice({0}), FileBytes(pmn));
    // A database of two texts' key words, saved as a ".pmn" of its own list
    // type.
    TKeyWord_Database_settings d{};
    GetZuruvizoDatabaseSettings(d);
    // Two texts with two key words each are a very small database, and "WIND" and "RAIN" occur in
    // one text only, so the minimums are lowered to 1. They are stored before the database holder
    // is made.
    d.min_texts_for_database = 1;
    d.min_KWs_per_text = 1;
    d.associate_min_texts = 1;
    SetZuruvizoDatabaseSettings(d);
    T_WholeZuruvizoHolder database(nullptr, nullptr, lt_KW_database_list, false, false, nullptr, nullptr);
    TKWDBList& db = database.KWDBList();
    db.BeganTheDatabase();
    db.CheckSeed(true);
    for (const auto& [name, words] :
         {std::pair<const char16_t*, std::vector<const char16_t*>>{u"one.pmn", {u"KITE", u"WIND"}},
          {u"two.pmn", {u"KITE", u"RAIN"}}}) {
        auto kws = CreateKeyDevoDore(nullptr);
        kws->SetUnicode(true);
        for (const char16_t* word : words) {
            TKeyword_entry_rec entry{};
            entry.f = {4, 1};
            entry.LL = 20.0f;
            entry.n_texts = 1;
            entry.w = MyNewPChar(word);
            kws->Add(new TKeyWordEntry(kws.get(), entry));
        }
        // Inside this loop the name hides the outer "text", which is the file name of the text's
        // word list.
        TOne_text_stats_rec text;
        text.filename = name;
        text.base.overall_token_count = 1000;
        kws->KWStats().Add(new TKNBaseStatsEntry(text, &kws->KWStats(), false));
        db.AddToDatabase(*kws, name);
        // The key-word file of that text, which a database is built from.
        T_WholeZuruvizoHolder one(nullptr, nullptr, lt_keyword_list, false, false, nullptr, nullptr);
        // Gives the list away and leaves kws null, so AddToDatabase(), which needs the list, has
        // to come before it.
        one.SetKWsToThis(std::move(kws));
        const UnicodeString file = WriteFile(name, {});
        // The name is compared as a string_view because == on two character pointers would compare
        // addresses. Only the first text's file is saved and used for seeds; the second serves the
        // database alone.
        if (name == std::u16string_view(u"one.pmn") && one.SaveToFile(file, 0, 0, 0)) {
            Add("keywords", "database_from_result", Choice({3}), FileBytes(file));
            Add("keywords", "database_from_zip", Choice({3 | 4}),
                ZipBytes({{"one.pmn", FileBytes(file)}}, u""));
        }
    }
    const UnicodeString saved = WriteFile(u"seed_database.pmn", {});
    if (db.FinishedTheDatabase(db.database_total_text_files) && database.SaveToFile(saved, 0, 0, 0))
        Add("keywords", "database", Choice({0}), FileBytes(saved));
}

// Texts and word lists handed to the engine interface: a text's hits,
// zudedevance and word lists, and two word lists compared as key words.
void ApiSeeds() {
    const std::string text = "The cat sat on a mat. A dog ran\r\n\r\nto the park, and the cat left.";
    Add("api", "hits_and_zudedevance", Choice({1}), text);
    Add("api", "word_list", Choice({2}), text);
    Add("api", "word_list_per_text", Choice({2 | 4}), Utf16Le(u"caf\u00e9 th\u00e9 caf\u00e9", true));
    const std::string text_list =
        FileBytes(SavedWordList(u"seed_api_text.lst", {{u"ALPHA", 30}, {u"BETA", 1}}));
    const std::string reference = FileBytes(
        SavedWordList(u"seed_api_reference.lst", {{u"ALPHA", 10}, {u"BETA", 500}, {u"GAMMA", 400}}));
    // The two lists are joined without a mark between them, so the length of the first goes into
    // the choice bytes, low byte first: 1000 = 0x03E8 is written E8 03 00. Three bytes allow up to
    // 16777215.
    const auto length = static_cast<std::uint32_t>(text_list.size());
    Add("api", "key_words",
        Choice({8, static_cast<int>(length & 0xFF), static_cast<int>((length >> 8) & 0xFF),
                static_cast<int>((length >> 16) & 0xFF)}),
        text_list + reference);
}

// Settings files of the controller, and values for the parsers.
void SettingsSeeds() {
    const std::string ini =
        "[GENERAL]\nshow percentages in columns=3\nopen or save format=7\nshow toolbar=yes\n"
        "[COLOURS]\ngeneral colour style=Grey and Green\nruler divisions=1\n"
        "search word=[]+bold+italics,[]+underline,Red,,Blue,Nonesuch,Green\n"
        "[FOLDERS]\ntexts=$userdir/corpus\n"
        "[INDEXING]\nindex filename=$userdir/corpora/big\nmaximum working percent=0.5\n"
        "[TINDRAL]\ndefault zudedevance display=Cut Spaces,hide section tags\n"
        "characters to save=5000\ncollocate horizons=5,5\n"
        "[VOXTAL]\ncluster sizes=2-5\n";
    Add("settings", "ini_narrow", Choice({0}), ini);
    // The same settings as the narrow seed, converted from UTF-8, so one text covers both forms of
    // the file.
    Add("settings", "ini_utf16", Choice({0}), Utf16Le(Utf8ToUtf16(ini), true));
    Add("settings", "values", Choice({1}), Utf16Le(u"Copy (12)", false));
    Add("settings", "typefaces", Choice({1}), Utf16Le(u"[]+bold+underline", false));
}

void SharedSeeds() {
    SetupSharedbufSharing();
    SetAllDefaults();
    // Maps the record that the two calls above have set up and filled with defaults, so the seeds
    // are pieces of a real record. If the mapping gives no address or is too small, only these
    // seeds are missing.
    TFixedMap view(kSharedbufMapName, sharedbuf::kRecordSize);
    const std::uint8_t* record = view.Base();
    if (record != nullptr && view.RealSize() >= sharedbuf::kRecordSize)
        for (std::int32_t offset : {0, 4096, 20000, 50000, 90000}) {
            // The last piece may be shorter than 4096 bytes. Each offset must lie below the record
            // size, or the number would be negative and turn into a huge length. The offset is
            // stored high byte first: 90000 = 0x015F90 becomes 01 5F 90.
            const std::int32_t n = std::min<std::int32_t>(4096, sharedbuf::kRecordSize - offset);
            Add("shared", "record_" + std::to_string(offset),
                Choice({0, offset >> 16 & 0xFF, offset >> 8 & 0xFF, offset & 0xFF}),
                std::string(reinterpret_cast<const char*>(record + offset), static_cast<std::size_t>(n)));
        }
    std::string datagrams;
    for (std::uint32_t word : {0x101u, 1025u, 7u, 9u, 0x102u, 1350u, 1u, 0xFFFFFFFFu})
        datagrams += Raw(word);
    // Eight numbers of four bytes make 32 bytes. 16 divides them into two equal pieces, while 5 in
    // the next seed does not fit evenly: six pieces and 2 bytes left.
    Add("shared", "datagrams", Choice({1, 16}), datagrams);
    Add("shared", "short_datagrams", Choice({1, 5}), datagrams);
    // MemAvailable is exactly half of MemTotal, so a share worked out from the two is easy to
    // check.
    Add("shared", "meminfo", Choice({2}),
        "MemTotal:       16316412 kB\nMemFree:         1204876 kB\nMemAvailable:    8158206 kB\n"
        "Buffers:          412300 kB\n");
}

void ControllerSeeds() {
    Add("controller", "history", Choice({0}),
        Utf16Le(u"speed: 12.5\r\nPOSITION=10,20,800,600\r\nFILE CHOOSE VIEW STYLE=2\r\n"
                u"[Zudedevances]\r\n/tmp/a.tdr\r\n[Word lists]\r\n/tmp/b.lst\r\n",
                true));
    // A speed that is not a number, a position with three of its four values empty or absent, and
    // a style number of 99.
    Add("controller", "history_bad", Choice({0}), "speed: x\nPOSITION=1,,\nFILE CHOOSE VIEW STYLE=99\n");
    // The three variables are cut at the zero bytes.
    constexpr char remote[] = "10.0.0.1 22 10.0.0.2 5000\0\0host:10.0";
    constexpr char local[] = "\0\0:0";
    // sizeof counts the zero that ends the literal, and the 1 taken off removes it, while the
    // zeros that divide the variables stay. The middle variable is empty here; in the local seed
    // the first two are.
    Add("controller", "remote", Choice({1}), std::string(remote, sizeof remote - 1));
    Add("controller", "local", Choice({1}), std::string(local, sizeof local - 1));
    Add("controller", "tags", Choice({2}),
        "<Kvane_custom_tags><tagset><name>A&lt;B</name><default>YES</default>"
        "<section_start>&ast;</section_start></tagset><tagset><name>\"</name></tagset>");
    // After a comment and a complete line come one with the arrow but nothing on either side and
    // one with no arrow at all.
    Add("controller", "downloads", Choice({3}),
        "; KORVANE TOOLS\n/tmp/missing.mp3 -> https://example.org/a.mp3\n -> \nno separator\n");
    Add("controller", "standard", Choice({4}), Utf16Le(u"; comment\r\nline one\r\n;\r\nline two", true));
    Add("controller", "sayings", Choice({5}), "first saying\nsecond saying\n\nthird\n");
    // The quoting is varied: doubled quotes, a space between "=" and the value, and quotes that
    // are never closed.
    Add("controller", "script", Choice({7}),
        Utf16Le(u"# jobs\r\nVoxtal-index output=\"o/ix\" corpus=\"\"c/*.txt\"\" clusters=\"x\"\r\n"
                u"Prominor devodore=\"a.lst\" refcorpus=  \"r.lst\r\nVoxtal collocates of \"a\r\n"
                u"Tindral node=\"\"\" output=\"\" 1_at_a_time=\"TRUE\" fetch=\"-3\" show=\"\r\n",
                true));
    // The member names include a step up to the parent folder, an absolute path and a "." step,
    // and one member is itself an archive.
    Add("controller", "zip", Choice({6}),
        ZipBytes({{"letters/b.txt", "b"},
                  {"../up.txt", "x"},
                  {"/abs.txt", "y"},
                  {"a/./c.txt", "z"},
                  {"inner.zip", ZipBytes({{"d.txt", "d"}}, u"")}},
                 u""));
}

// Aligned files as the aligner saves them: two languages with lines and a
// search word, and a document without languages.
void AlignerSeeds() {
    current_tool_var = tt_viewer_aligner;
    const UnicodeString file = Utf8ToUtf16(TempFolder()) + u"/seed.ali";
    // Created with the same arguments the viewers harness uses to open the file, and with the same
    // tool set. It is saved once before anything is added, which gives the seed without languages.
    T_WholeViewerHolder doc(nullptr, nullptr, 2, nullptr, nullptr, nullptr, {}, lt_aligner_list);
    if (doc.SaveToFile(file, 0, 0, 0))
        Add("viewers", "aligned_empty", Choice({3}), FileBytes(file));
    auto& store = *doc.DataManager;
    for (TAlignerTabs tab : {tat_paras, tat_sents})
        for (int lang = 0; lang < 2; ++lang) {
            // Both tabs get a file name and one line for each language, so no combination is left
            // empty when the number of languages is set to 2 below.
            store.Rec(tab, lang).lang_and_fname_RTL.filename = lang == 0 ? u"en.txt" : u"fr.txt";
            store.Lines(tab, lang).Add(lang == 0 ? u"One." : u"Un.");
        }
    store.languages = 2;
    store.Searches(tat_paras, 0).AddedSearchWords(u"one");
    // Overwrites the file of the empty document, whose bytes Add() has already copied.
    if (doc.SaveToFile(file, 0, 0, 0))
        Add("viewers", "aligned", Choice({3}), FileBytes(file));
}

} // namespace
} // namespace kn::fuzz

// Returns 2 for a wrong command line, 1 when a seed cannot be written and 0 otherwise. Everything
// is built in memory before the first file is written.
int main(int argc, char** argv) {
    using namespace kn::fuzz;
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    // Comes before every builder, as it does in the harnesses, since the builders write into the
    // temporary folder and use the suite's lists and settings.
    SetUpOnce();
    // The builders share global state, such as the current tool and the shared settings, and do
    // not put it back. One that depends on such a value sets it itself, and a new builder should
    // do the same.
    StreamSeeds();
    ListPartSeeds();
    StatsSeeds();
    TindralSeeds();
    ChosenSeeds();
    ResultSeeds();
    UserFileSeeds();
    SourceTextSeeds();
    ProgramSeeds();
    UpdateSeeds();
    LemmaSeeds();
    FilekitSeeds();
    CorpusCheckSeeds();
    FileHelperSeeds();
    ZipSeeds();
    CorpusSeeds();
    SharedSeeds();
    IndexSeeds();
    WordListSeeds();
    CountingSeeds();
    CharscopeSeeds();
    KeyWordSeeds();
    ZudedevanceSeeds();
    ApiSeeds();
    SettingsSeeds();
    TypedSeeds();
    ControllerSeeds();
    AlignerSeeds();
    const std::filesystem::path root(argv[1]);
    for (const Seed& seed : seeds) {
        const std::filesystem::path folder = root / seed.harness;
        std::filesystem::create_directories(folder);
        // An existing file of the same name is replaced, but files left in the folder by an
        // earlier run under other names are not removed.
        std::ofstream out(folder / seed.name, std::ios::binary | std::ios::trunc);
        out.write(seed.bytes.data(), static_cast<std::streamsize>(seed.bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", (folder / seed.name).string().c_str());
            return 1;
        }
    }
    std::printf("%zu seeds written to %s\n", seeds.size(), root.string().c_str());
    return 0;
}

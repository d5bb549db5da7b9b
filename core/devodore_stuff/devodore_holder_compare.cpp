// Comparing two saved word lists as key words: the first list is the text,
// the second the reference. The comparison itself is the key-words
// comparison of one text; this holder stands in for the key-words run around
// it (reading both lists, the settings of the key-word list) and keeps the
// key-word list that comes out.
#include "core/devodore_stuff/devodore_holder.h"
#include "core/zuruvizo_stuff/ZurUvizoComputeOne.h"
#include "core/zuruvizo_stuff/zuruvizo_base.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/headingsU.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/file_services.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

namespace kn {
namespace {

// The key-word list's columns of the frequency in the text and in the
// reference.
constexpr int kFreqInTextColumn = 2;
constexpr int kFreqInReferenceColumn = 5;

// Reads a saved word list whole; false for a missing, foreign, cut or
// unopenable file.
bool ReadWordList(T_WholeDevodoreHolder& holder, const UnicodeString& name) {
    if (!FileExists(name))
        return false;
    try {
        return holder.ReadWholeFromFile(name, tt_devodore).b1 != 0;
    } catch (const std::exception&) {
        return false;
    }
}

// The holder's result lists with old_list replaced by new_list in its
// place; the other lists keep their headings.
void ReplaceRegisteredList(TKorvaneholder& holder, TKNBaseLemmaMatchCapableList* old_list,
                           TKNBaseLemmaMatchCapableList* new_list) {
    TKNBaseListList& lists = holder.KNBaseLists();
    std::vector<TKNBaseLemmaMatchCapableList*> kept;
    for (std::int32_t i = 0; i < lists.Count(); ++i)
        kept.push_back(lists.Items(i) == old_list ? new_list : lists.Items(i));
    lists.Clear();
    for (TKNBaseLemmaMatchCapableList* list : kept)
        lists.Add(list, holder.OnGetCentreOfMainForm());
}

// "freq. in" and the file name of a word list without its extension.
UnicodeString FreqInHeading(const UnicodeString& name) {
    return Format(GeneralRuntime2Const::KNFreqInX(), {ChangeFileExt(ExtractFileName(name), u"")});
}

// The key words of the text list against the reference list, as a key-words
// run over that one text makes them, into `result`. The key-words side is a
// holder of its own with `owner`'s text settings; when key words were made
// their list is handed over, already owned by `owner`, else nothing. Every
// holder of the comparison is gone on return.
std::unique_ptr<TKeyDevoDore> KeyWordsOfTwoLists(T_WholeDevodoreHolder& owner, const UnicodeString& text_name,
                                                 const UnicodeString& reference_name,
                                                 TKWHandlingAmount handle_amount,
                                                 TKNComputeResultRec& result) {
    TKorvaneholder kwholder(nullptr, nullptr, owner.TextSettings(), owner.Using_Stoplist,
                            owner.Using_Lemmalist, owner.TextTagHandler, owner.TextTranslateTagHandler);
    kwholder.MainFile.ListType = lt_keyword_list;
    kwholder.SetLCID(owner.LCID());
    kwholder.SetTotalFilesToProcess(1);
    std::unique_ptr<TKeyDevoDore> list = CreateKeyDevoDore(&kwholder, CurrentSignature[tt_zuruvizo]);
    list->SetTextFormat(owner.WLWords().TextFormat());
    GetZuruvizoSettings(current_tool_var != tt_devodore, list->KWSettings);
    list->KWSettings.settings_language = owner.TextSettings().language_info;
    list->SetGridHeadings(CopyOfBaseHeadings(lt_keyword_list));

    const auto new_word_list_holder = [&owner] {
        return std::make_unique<T_WholeDevodoreHolder>(nullptr, nullptr, lt_word_list, owner.Using_Stoplist,
                                                       owner.Using_Lemmalist, owner.TextTagHandler,
                                                       owner.TextTranslateTagHandler);
    };
    auto reference = new_word_list_holder();
    if (!ReadWordList(*reference, reference_name)) {
        TZurUvizoComputeOne::ReportReferenceNotRead(reference_name);
        return nullptr;
    }
    result.OK = 1;
    TZurUvizoComputeOne compute;
    compute.StartARun();
    kwholder.SetTextSettings(reference->TextSettings());
    kwholder.SetLCID(reference->LCID());
    compute.RefCorpusLCID = reference->LCID();
    if (reference->WLWords().IsTextFormatUnicode())
        list->SetUnicode(true);
    TZurUvizoComputeOne::EnsureDevodoreSortedForKWs(reference->WLWords());
    list->GetRunningWordsIntoSettings(*reference, reference_corpus);
    SetFixedWideText(list->KWSettings.source_devodores, text_name);
    SetFixedWideText(list->KWSettings.ref_corpus_devodore_filename, reference_name);

    // An unreadable text list is passed over, as a key-words run passes over
    // any: the answer then says that no list was made.
    auto text = new_word_list_holder();
    if (!ReadWordList(*text, text_name))
        return nullptr;
    list->KWSettings.settings_language = text->TextSettings().language_info;
    TDateTime written = 0;
    TDateTime accessed = 0;
    GetFileTimes(text_name, written, accessed);
    std::int32_t mismatches = 0;
    std::int32_t texts = 0;
    bool stop = false;
    Global_Busy_Dont_Show_Data = true;
    result.TextFormat =
        compute.ComputeOneKWList(text_name, 1, *list, kwholder, reference->WLWords(), *text, simple_list,
                                 written, handle_amount, true, nullptr, mismatches, texts, stop);
    result.suspended = stop ? 1 : 0;
    if (result.TextFormat == fc_Unknown)
        return nullptr;
    list->Patroa = &owner;
    list->fKWStats->Patroa = &owner;
    return list;
}

} // namespace

TKNComputeResultRec T_WholeDevodoreHolder::ComparedDevodores(const UnicodeString& Devodore1Filename,
                                                             const UnicodeString& Voxtal2Filename,
                                                             TKWHandlingAmount Ahandle_amount) {
    TKNComputeResultRec result{};
    Global_FailureMessage.clear();
    StartTiming();
    global_panic_state = panic_no_panic;
    if (!FileExists(Devodore1Filename) || !FileExists(Voxtal2Filename)) {
        result.insufficient_texts = 1;
        return result;
    }
    // The comparison makes no plots. The switch is the user's shared
    // setting, so it goes back as it was.
    const std::int32_t tool = current_tool_var;
    const bool was_minimal = GetFastMinimalProcessing(tool);
    SetFastMinimalProcessing(true, tool);
    std::unique_ptr<TKeyDevoDore> list =
        KeyWordsOfTwoLists(*this, Devodore1Filename, Voxtal2Filename, Ahandle_amount, result);
    SetFastMinimalProcessing(was_minimal, tool);
    if (list) {
        ReplaceRegisteredList(*this, fZuruvizoList.get(), list.get());
        fZuruvizoList = std::move(list);
        TKeyDevoDore& kw = *fZuruvizoList;
        MainNotes().Add(
            FormatDateTime(u"c", Now(), UserDefaultFormatSettings) + u"\t" +
            Format(GeneralRuntime2Const::KNDiceCoefficientIs(),
                   {kw.wds_considered_for_Dice[little_text], kw.wds_considered_for_Dice[reference_corpus],
                    static_cast<int>(kw.KWSettings.min_token_or_texts_freq),
                    static_cast<double>(kw.DiceCoefficient)}));
        TGridHeaderList& headings = *kw.GridHeadings();
        headings.SetColumnName(kFreqInTextColumn, FreqInHeading(Devodore1Filename));
        headings.SetColumnName(kFreqInReferenceColumn, FreqInHeading(Voxtal2Filename));
    }
    // The holders of the comparison set it as they went.
    Global_Busy_Dont_Show_Data = false;
    return result;
}

} // namespace kn

#include "tindral/TindralF.h"

#include "core/input/TagHandlingGeneral.h"
#include "core/input/shared_chosen_files.h"
#include "core/shell/communicate_with_tindral.h"
#include "core/shell/ui/tool_data_module.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_types.h"
#include "platform/rtl/sysutils.h"
#include "platform/suite/Kvane_error_dlgs_1.h"
#include "platform/ui/qt/help_contexts.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "tindral/StartWizardC.h"
#include "tindral/frame/multi_tool_base_files.h"

#include <QTabWidget>

namespace kn {
namespace {

constexpr char16_t kSourceTextHint[] = u"Double-click a zudedevance line to see its source text";
constexpr std::uint32_t kEnglish = 1033;
// The collocates, plot, patterns, clusters and timeline pages.
constexpr int kFirstAnalysisPage = 1;
constexpr int kLastAnalysisPage = 5;

// Every command item of the menu reaches the window's dispatch.
void BindCommandItems(TMenuItem* item, const TNotifyEvent& handler) {
    for (int i = 0; i < item->Count(); ++i) {
        TMenuItem* child = item->Items(i);
        if (child->Count() > 0)
            BindCommandItems(child, handler);
        else if (!child->IsLine() && child->Tag() != 0)
            child->SetOnClick(handler);
    }
}

} // namespace

void TSourceTextNotAvailable::Clear() {
    label_->SetCaption(kSourceTextHint);
}

bool TSourceTextNotAvailable::ShowSourceText(const UnicodeString& file_name) {
    Kvane_error_dlgs_1::InformationMessage(nullptr, u"The source-text viewer is not available: " + file_name);
    return false;
}

TFormTindral::TFormTindral(TComponent* owner) : TMainToolsForm(owner) {
    SetName(u"FormTindral");
    AdvOfficePager1 = new TAdvOfficePager(this);
    AdvOfficePager1->SetName(u"AdvOfficePager1");
    AdvOfficePager1->SetParent(this);
    for (std::size_t i = 0; i < kTindralPages.size(); ++i) {
        auto* page = new TAdvOfficePage(this);
        page->SetName(kTindralPages[i].name);
        page->SetCaption(kTindralPages[i].caption);
        page->SetTag(kTindralPages[i].tag);
        SetHelpContext(*page, kTindralPages[i].help_context);
        AdvOfficePager1->AddAdvPage(page);
        Pages[i] = page;
    }
    ConcMemoNotes = new TMemo(this);
    ConcMemoNotes->SetName(u"ConcMemoNotes");
    ConcMemoNotes->SetTag(26);
    ConcMemoNotes->SetParent(Pages[8]);
    ConcMemoNotes->SetBounds(0, 0, 600, 400);
    ConcMemoNotes->SetOnChange(TNotifyEvent(this, &TFormTindral::NotesChanged));
    SourceTextLabel = new TLabel(this);
    SourceTextLabel->SetName(u"SourceTextRichEdit1");
    SourceTextLabel->SetTag(27);
    SourceTextLabel->SetParent(Pages[7]);
    SourceTextLabel->SetBounds(8, 8, 600, 24);
    SourceTextViewer = std::make_unique<TSourceTextNotAvailable>(SourceTextLabel);
    TimerZudedevancing.setInterval(0);
    if (auto* tabs = AdvOfficePager1->findChild<QTabWidget*>())
        page_change_ =
            QObject::connect(tabs, &QTabWidget::currentChanged, this, [this](int) { PageShown(nullptr); });
    DoCreate();
}

TFormTindral::~TFormTindral() {
    // The pages go with the base window, after this part of it.
    QObject::disconnect(page_change_);
    TimerZudedevancing.stop();
    // The holder goes before the tag handler it uses.
    DiscardData(false);
}

T_WholeTindralHolder* TFormTindral::Holder() const {
    return dynamic_cast<T_WholeTindralHolder*>(fData.get());
}

void TFormTindral::DoCreateStuff(TObject* Sender) {
    TMainToolsForm::DoCreateStuff(Sender);
    MyOfficePager = AdvOfficePager1;
    SetSourceText(SourceTextViewer.get());
    SourceTextViewer->Clear();
    ToolNameLabel->SetCaption(Tool_Name(tt_tindral));
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    tag_handler_ = std::make_unique<TTindralTextTagHandler>(
        settings.language_info.lcid != 0 ? settings.language_info.lcid : kEnglish, 1252);
    AddLastFileItems();
    if (TDataModuleKorvane* dm = ToolDataModule())
        BindCommandItems(dm->MainMenuDModule->Items(), TNotifyEvent(this, &TFormTindral::HandleCommandTag));
    SetToolWindowHasData(false);
}

TKorvaneholder* TFormTindral::CreateDataHolder(TKorvaneList ListType) {
    TMainToolsForm::CreateDataHolder(ListType);
    return new T_WholeTindralHolder(ListType, nullptr, tag_handler_.get(), false, false);
}

bool TFormTindral::PrepareToCloseData() {
    if (tool_wants_tindral && !GetAskWhetherToSaveRunConcData())
        return true;
    return TMainToolsForm::PrepareToCloseData();
}

void TFormTindral::RefreshDisplay() {
    SetToolWindowHasData(HasData());
    if (HasData()) {
        ShowActivePage(MyOfficePager);
        ShowEntries();
    }
}

void TFormTindral::DiscardData(bool ResetCaption) {
    TimerZudedevancing.stop();
    TimerZudedevancing.setInterval(0);
    TMainToolsForm::DiscardData(ResetCaption);
}

void TFormTindral::ShowStartWizard(TKNFileDetails& Chosen) {
    if (Wizard == nullptr)
        return;
    Wizard->SetChosenFiles(&Chosen);
    Wizard->Show();
    Wizard->ShowTextsState();
}

void TFormTindral::PageShown(TObject* Grid) {
    T_WholeTindralHolder* holder = Holder();
    if (holder == nullptr)
        return;
    TMainToolsForm::PageShown(Grid);
    // The analyses are computed when one of their pages is first shown, all
    // that are missing at once, in their order.
    const int page = AdvOfficePager1->ActivePageIndex();
    if (page < kFirstAnalysisPage || page > kLastAnalysisPage)
        return;
    if (!holder->CollocatesComputed())
        holder->ComputeCollocates();
    if (!holder->PatternsComputed())
        holder->ComputePatterns();
    if (!holder->PlotComputed())
        holder->ComputePlot();
    if (!holder->ClustersComputed())
        holder->ComputeClusters();
    if (!holder->TimeLineComputed())
        holder->ComputeTimeline();
}

bool TFormTindral::StartOpeningFile(TForm* Form) {
    if (!TMainToolsForm::StartOpeningFile(Form))
        return false;
    bool loaded = false;
    try {
        loaded = fData->ReadWholeFromFile(fData->MainFile.filename, tt_tindral).b1 != 0;
    } catch (const std::exception&) {
        loaded = false;
    }
    if (loaded)
        SetupForListType(lt_zudedevance_list);
    FinishOpeningFile(loaded);
    if (loaded) {
        ApplySavedWindowSize(4000, 4000);
        RefreshDisplay();
    }
    return loaded;
}

void TFormTindral::StartFromParameters() {
    TMainToolsForm::StartFromParameters();
    tool_wants_tindral = false;
    const std::vector<UnicodeString> params = ProgramParameters();
    if (!params.empty() && !params.front().empty()) {
        if (parms.tool_wanted != tt_no_tool_at_all) {
            // Another tool's request: a hand-over file that cannot be read
            // whole runs nothing, and the user hears which file it was.
            TTellTindralList request(parms.tool_wanted, tt_tindral);
            if (!request.ReadFromTempfile())
                Kvane_error_dlgs_1::FailedToRead(request.TempFilename());
            else
                Kvane_error_dlgs_1::NotImplemented(this, u"zudedevances asked for by other tools");
        } else if (!CurrentMainFile.filename.empty() && CurrentMainFile.ListType != lt_none_in_use) {
            StartOpeningFile(this);
        } else if (global_keeping_log) {
            AddToLogFile(u"parameter = " + params.front() + u" ");
            AddToLogFile(Format(u"follow =%s, and context = %s",
                                {UnicodeString(parms.Has(pf_follow) ? u"yes" : u"no"),
                                 UnicodeString(parms.Has(pf_follow_context) ? u"yes" : u"no")}));
        }
    }
    RefreshDisplay();
}

void TFormTindral::WndProc(TMessage& Message) {
    if (Message.Msg == kMsgStartZudedevance) {
        WMStartZudedevance(static_cast<std::uint32_t>(Message.WParam),
                           static_cast<std::int32_t>(Message.LParam));
        return;
    }
    TMainToolsForm::WndProc(Message);
}

} // namespace kn

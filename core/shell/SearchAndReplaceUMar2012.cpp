/*
 * Runs a request of search words over the rows of a grid, one word at a time and pass after pass.
 * BuildRequest sets the words, RunSearch takes each in turn, and OnePass hands every row's text to
 * the engine, which calls back SearchAndReplaceHit for a hit. That callback shows the hit and may
 * wait in a nested event loop for an answer. The answer methods run inside that loop, so they only
 * set flags and cancel the engine, which the loops above then check.
 */
#include "core/shell/SearchAndReplaceUMar2012.h"

#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/Kdef_timing.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/message_box.h"

namespace kn {

int32_t Global_SearchColumn = 0;

namespace {

UnicodeString Quoted(const UnicodeString& text) {
    return u"\"" + text + u"\"";
}

} // namespace

TSearchReplaceRun::TSearchReplaceRun(uint32_t lcid, const TIgnore_tag& ignore_tags)
    : searchengine_(std::make_unique<TSearchAndDoEngine>(lcid)),
      sworditems_(std::make_unique<TSearchWordItems>(ignore_tags, lcid, true)) {}

TSearchReplaceRun::~TSearchReplaceRun() = default;

void TSearchReplaceRun::BuildRequest(const UnicodeString& typed) {
    if (typed.empty())
        return;
    // The same text again keeps fsearch_items as it stands, so a repeated OK starts from the same
    // request.
    if (sworditems_->Count() > 0 && sworditems_->GetSWR(0).typed_in_text == typed)
        return;
    std::vector<int32_t> added = sworditems_->InsertSearchWordsAtTop(typed, false);
    if (added.empty()) {
        // Typed before, further down the list: it becomes the request again.
        const int32_t known = sworditems_->TypeInIndexOf(typed);
        if (known < 0)
            return;
        sworditems_->MoveToTop(known);
        // The word now stands first in the list, so index 0 is the one to copy.
        added.push_back(0);
    }
    fsearch_items = sworditems_->CopyOfArrayOFSWItems(added);
}

void TSearchReplaceRun::RunSearch() {
    running_ = true;
    // The destructor clears running_ on every way out, including an exception from an event
    // handler.
    struct Ended {
        bool& running;
        ~Ended() { running = false; }
    } ended{running_};
    if (OnSearchStarted)
        OnSearchStarted(GridForEvents(), fsearch_items);
    sworditems_->ClearHits();
    // A copy: OK pressed while the run waits builds a new request.
    const TSearch_word_format_rec_Array items = fsearch_items;
    for (const TSearch_word_format_rec& item : items) {
        last_sw = item;
        // A hit of this item in the row where the previous item ended must count as a new row, or
        // nobody would be asked about it.
        last_hit_row = -1;
        // Replacing without asking (from the start, or since "yes All")
        // would find the replaced words again and again when a replacement
        // holds its search word: no pass follows then.
        while (OnePass() && !(replace_too && !autosearch_confirm)) {
        }
        if (searchengine_->Cancelled())
            break;
    }
    RepaintGrid();
}

// True when another pass is to follow.
bool TSearchReplaceRun::OnePass() {
    hits_this_search = 0;
    // Counted once for the pass; rows added while events are processed are met in the next pass at
    // the earliest.
    const int32_t rows = GridRowCount();
    for (int32_t r = 0; r < rows; ++r) {
        ProcessPendingEvents();
        if (searchengine_->Cancelled())
            continue;
        if (!RowText(r, OriginalWide))
            continue;
        searchengine_->current_search_row = r;
        StartSearchAndDo();
    }
    BusyInSearch = false;
    if (searchengine_->Cancelled())
        return false;
    const UnicodeString typed = Quoted(last_sw.typed_in_text);
    if (hits_this_search == 0) {
        Kvane_error_dlgs_2::SearchFailedToFindTryAsterisk(nullptr, typed);
    } else if (hits_this_search == 1) {
        // After a single hit the user chooses. Cancel ends the whole run, not just this word,
        // since RunSearch also stops on a cancelled engine; another answer leads to one more pass.
        if (Kvane_error_dlgs_2::SearchFailedToFindAnyMoreX(nullptr, typed) == mrCancel)
            searchengine_->Cancel();
    } else {
        // With several hits the next pass asks again from its first row. After a single hit
        // last_hit_row is kept, so a run without a replacement handler does not wait a second time
        // at that same row.
        last_hit_row = -1;
    }
    return !searchengine_->Cancelled() && hits_this_search > 0;
}

void TSearchReplaceRun::StartSearchAndDo() {
    searchengine_->BufferFormat = fc_UTF16;
    // The length goes in as bytes, two for each UTF-16 unit: "word" gives 8.
    searchengine_->PrepareFirst(OriginalWide.c_str(), static_cast<int32_t>(OriginalWide.size() * 2), 0,
                                TSearchFoundEvent::Of<&TSearchReplaceRun::SearchAndReplaceHit>(this),
                                TWordCountEvent());
    if (!searchengine_->Cancelled())
        searchengine_->SearchAndDo(&last_sw);
}

bool TSearchReplaceRun::SearchAndReplaceHit(TSearchAndDoEngine* Sender, TSearchFound_Rec& SearchFound) {
    ButtonPressed = false;
    ++hits_this_search;
    const int32_t row = Sender->current_search_row;
    ShowHitRow(row);
    const auto distance = static_cast<const char*>(SearchFound.where_hit_started) -
                          static_cast<const char*>(SearchFound.start_of_text);
    // The pointers differ by bytes, so a UTF-16 hit 10 bytes into the text is at position 5.
    const auto p = static_cast<int32_t>(Sender->BufferFormat == fc_UTF16 ? distance / 2 : distance);
    const UnicodeString searched(static_cast<const char16_t*>(SearchFound.start_of_text));
    ShowHit(row, searched, p, SearchFound.hit_characters);
    if (OnSearchFound)
        OnSearchFound(GridForEvents(), hits_this_search, SearchFound, ContextEditText(), Global_SearchColumn,
                      row, p);
    // Without a replacement handler one wait per row is enough, and further hits in the row are
    // only shown. With a handler each hit needs its own answer.
    if (row != last_hit_row || OnReplacementWanted) {
        last_hit_row = row;
        WaitForAnswer();
        // A cancelled wait can still end with yes set when autosearch_confirm is off, so the
        // engine is checked again before anything is replaced.
        if (yes && !searchengine_->Cancelled() && OnReplacementWanted)
            OnReplacementWanted(GridForEvents(), Global_SearchColumn, row, ReplacementEditText());
    }
    return true;
}

void TSearchReplaceRun::WaitForAnswer() {
    yes = false;
    if (WindowShowing() && !searchengine_->Cancelled() && (!replace_too || autosearch_confirm))
        while (!ButtonPressed && WindowShowing() && !searchengine_->Cancelled())
            WaitForEvents();
    // With autosearch_confirm off the result is yes whichever button was pressed; a window no
    // longer showing always gives no.
    yes = WindowShowing() && (!autosearch_confirm || yes);
}

void TSearchReplaceRun::AnswerYes() {
    yes = true;
    ButtonPressed = true;
}

void TSearchReplaceRun::AnswerSkip() {
    yes = false;
    ButtonPressed = true;
}

void TSearchReplaceRun::AnswerYesAll() {
    // Later hits of a replacing run then pass WaitForAnswer without a pause, and RunSearch starts
    // no further pass for the word.
    autosearch_confirm = false;
    AnswerYes();
}

void TSearchReplaceRun::CancelRun() {
    BusyInSearch = false;
    searchengine_->Cancel();
    // Lets a pending WaitForAnswer loop end.
    ButtonPressed = true;
}

} // namespace kn

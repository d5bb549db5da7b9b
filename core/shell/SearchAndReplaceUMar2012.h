// The search-and-replace run behind the search dialog: the request built
// from the typed text, passes over the rows of a grid, each hit shown and
// (when asked) confirmed before the caller's handler replaces it. The run
// knows the grid and the window only through the virtual functions a
// window gives it; the window is core/shell/ui/SearchAndReplaceUMar2012_ui.h.
#pragma once

#include "genpack1/Kdef_search_word.h"
#include "genpack1/search_engines_do.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace kn {

// The grid column searched, shared with the tool frame's replacement
// handler.
extern int32_t Global_SearchColumn;

// The run's events; the grid is the caller's, handed back unchanged.
using TReplacementWantedEvent =
    std::function<void(void* gridhandler, int32_t Acol, int32_t ARow, const UnicodeString& replacement)>;
using TSearchStartedEvent =
    std::function<void(void* gridhandler, const TSearch_word_format_rec_Array& search_recs)>;
using TSearchFoundRunEvent = std::function<void(
    void* gridhandler, int32_t Ahits_this_search, const TSearchFound_Rec& ASearchFound,
    const UnicodeString& AContextWhereFound, int32_t Acol, int32_t ARow, int32_t Adistance)>;

class TSearchReplaceRun {
public:
    TSearchReplaceRun(uint32_t lcid, const TIgnore_tag& ignore_tags);
    virtual ~TSearchReplaceRun();
    TSearchReplaceRun(const TSearchReplaceRun&) = delete;
    TSearchReplaceRun& operator=(const TSearchReplaceRun&) = delete;

    int32_t language_to_search = 0;
    int32_t last_hit_row = -1;
    int32_t hits_this_search = 0;
    TSearch_word_format_rec last_sw{};
    TSearch_word_format_rec_Array fsearch_items;
    UnicodeString freplace_text;
    // The text of the row being searched.
    UnicodeString OriginalWide;
    bool yes = false;
    bool ButtonPressed = false;
    bool replace_too = false;
    bool BusyInSearch = false;

    TReplacementWantedEvent OnReplacementWanted;
    TSearchStartedEvent OnSearchStarted;
    TSearchFoundRunEvent OnSearchFound;

    TSearchAndDoEngine& searchengine() { return *searchengine_; }
    TSearchWordItems& sworditems() { return *sworditems_; }

    // A new request from the typed text unless it is empty or already the
    // first search word; fsearch_items keeps the words it added.
    void BuildRequest(const UnicodeString& typed);
    // Every item, pass after pass, until a pass finds nothing or the run is
    // cancelled.
    void RunSearch();
    // From the start of RunSearch to its end, waits included.
    bool Running() const { return running_; }
    // Searches OriginalWide for every search word.
    void StartSearchAndDo();
    // The engine's hit event; always goes on.
    bool SearchAndReplaceHit(TSearchAndDoEngine* Sender, TSearchFound_Rec& SearchFound);

    // The answers.
    void AnswerYes();
    void AnswerSkip();
    void AnswerYesAll();
    void CancelRun();

protected:
    // The window's part of the run.
    virtual int32_t GridRowCount() = 0;
    // The text of a row as the grid shows it; false skips the row.
    virtual bool RowText(int32_t row, UnicodeString& text) = 0;
    // Brings the row into view and selects the hit's cell.
    virtual void ShowHitRow(int32_t row) = 0;
    // Shows the context of the hit and, when replacing, the text with the
    // replacement in place; p and length in UTF-16 units within the text.
    virtual void ShowHit(int32_t row, const UnicodeString& text, int32_t p, int32_t length) = 0;
    virtual UnicodeString ReplacementEditText() = 0;
    virtual UnicodeString ContextEditText() = 0;
    virtual bool WindowShowing() = 0;
    // Lets pending events through; the second waits for one first.
    virtual void ProcessPendingEvents() = 0;
    virtual void WaitForEvents() = 0;
    virtual void RepaintGrid() = 0;
    // The grid the events hand back.
    virtual void* GridForEvents() = 0;

private:
    void WaitForAnswer();
    bool OnePass();

    std::unique_ptr<TSearchAndDoEngine> searchengine_;
    std::unique_ptr<TSearchWordItems> sworditems_;
    bool running_ = false;
};

} // namespace kn

// The library's exports over the process's lists. Every export catches what
// the lists raise and answers as for a failure.
#include "lemmatiser/lemmatiser.h"

#include "lemmatiser/my_LemmaAndMatchLists.h"
#include "platform/win/codepages.h"

#include <array>
#include <cstring>

namespace kn {
namespace {

constexpr int32_t kTrue = -1;
constexpr int32_t kFalse = 0;

// Load and some lookups take the tool number's low 7 bits; numbers beyond
// the 18 slots find no list.
constexpr int32_t kMaskedSlot = 0x7F;

// A caller's C callbacks, adapted to the lists' delegates. One per list, so
// that a display handler stays valid between walks as long as the caller's
// context does.
struct TCallbacks {
    // Null when the caller gave none. The adapters below call through without a test, so a
    // delegate may be bound to one only after its pointer was checked, as LoadList and the walking
    // exports do.
    TKNAnnounceNumberAndMessageFunc announce = nullptr;
    void* announce_context = nullptr;
    TKNShowSomeProgressFunc progress = nullptr;
    void* progress_context = nullptr;
    TKNHandleLemmaFunc lemma_handler = nullptr;
    TKNHandleMatchFunc match_handler = nullptr;
    void* handler_context = nullptr;

    void Announce(int32_t n, const hundredwidechar& mess) { announce(announce_context, n, mess); }
    void Progress(int32_t n) { progress(progress_context, n); }
    void HandleLemma(const TLemmaEntryRec& t, TCaseSensitivity cs, bool in_unicode, bool consider_affixes,
                     int32_t this_, int32_t out_of) {
        lemma_handler(handler_context, &t, cs, in_unicode, consider_affixes, this_, out_of);
    }
    void HandleMatch(const TMatchEntryRec& t, TCaseSensitivity cs, bool in_unicode, bool consider_affixes,
                     int32_t this_, int32_t out_of) {
        match_handler(handler_context, &t, cs, in_unicode, consider_affixes, this_, out_of);
    }
};

// Neither index is checked here, so callers first get a slot for the tool and settle the kind. The
// table is static because a delegate left in a list's ShowProc keeps pointing into it after the
// export has returned.
TCallbacks& CallbacksOf(int32_t tool, int32_t kind) {
    static std::array<std::array<TCallbacks, kLemmatiserKinds>, kLemmatiserSlots> callbacks;
    return callbacks[static_cast<size_t>(tool)][static_cast<size_t>(kind)];
}

// Runs an export's body and turns whatever it throws, a caller's handler included, into
// on_failure, because an exception must not cross the C interface.
template <typename Result, typename Body> Result Guarded(Result on_failure, Body body) noexcept {
    try {
        return body();
    } catch (...) {
        return on_failure;
    }
}

// With the mask, 130 becomes 2 and finds slot 2, while 18 stays 18 and -1 becomes 127, and both of
// these find nothing.
TLemmaMatchStopSlot* MaskedSlot(int32_t tool) {
    return LemmaMatchStopSlot(tool & kMaskedSlot);
}

// The list's walk with the caller's handler as its display handler.
void WalkWithHandler(int32_t tool, int32_t kind, TKNHandleMatchFunc handler, void* context) {
    TLemmaMatchStopSlot* slot = LemmaMatchStopSlot(tool);
    if (slot == nullptr)
        return;
    // The cast holds for the match, stop and relation kinds only; a lemma list must not be passed
    // in.
    auto& list = static_cast<TMatchList&>(*slot->OfKind(kind));
    TCallbacks& callbacks = CallbacksOf(tool, kind);
    callbacks.match_handler = handler;
    callbacks.handler_context = context;
    // A null handler empties ShowProc, and the walk then visits the nodes without showing any. The
    // delegate stays until the next walking export replaces it.
    list.ShowProc = handler ? THandleMatchProc::Of<&TCallbacks::HandleMatch>(&callbacks) : nullptr;
    list.Traverse();
}

bool LoadList(TLemmaMatchStopSlot& slot, const char16_t* file_name, int32_t kind, TCallbacks& callbacks,
              uint32_t lcid, TCaseSensitivity sensitivity) {
    TReadFileTree& list = *slot.OfKind(kind);
    const auto announce = callbacks.announce
                              ? TAnnounceNumberAndMessageProc::Of<&TCallbacks::Announce>(&callbacks)
                              : TAnnounceNumberAndMessageProc();
    const auto progress = callbacks.progress ? TShowSomeProgressProc::Of<&TCallbacks::Progress>(&callbacks)
                                             : TShowSomeProgressProc();
    // The caller's callbacks serve this load only.
    struct Unhook {
        // The destructor runs on every way out, an exception included, and after the last
        // TellTotalLines below. Without it the list would go on holding a function and context
        // that the caller may have dropped.
        TReadFileTree& list;
        ~Unhook() {
            list.SetNLinesProc(nullptr);
            list.SetProgressProc(nullptr);
        }
    } unhook{list};
    // LoadFromFile is also true for a file whose entries were all rejected, so the second test is
    // what demands an accepted entry.
    const bool loaded =
        list.LoadFromFile(file_name, lcid, sensitivity, announce, progress) && list.This_list_has_data;
    // Accepted entries and stored pairs differ when a variant repeats: "GO -> GOES, GOES, WENT"
    // has 3 accepted entries but 2 pairs. A lemma list therefore announces its pair count last,
    // after the 3.
    if (loaded && kind == as_lemma)
        list.TellTotalLines(slot.lemma.lemma_pair_entries);
    return loaded;
}

} // namespace
} // namespace kn

using namespace kn;

extern "C" {

int32_t LoadedOne(int32_t tool, const char16_t* file_name, int32_t kind,
                  TKNAnnounceNumberAndMessageFunc announce, void* announce_context,
                  TKNShowSomeProgressFunc progress, void* progress_context, uint32_t lcid,
                  uint8_t case_sensitivity, bool commas_inside_entries) {
    return Guarded(kFalse, [&] {
        TLemmaMatchStopSlot* slot = MaskedSlot(tool);
        if (slot == nullptr || file_name == nullptr)
            return kFalse;
        // An unknown kind leaves here, before it can serve as an index in CallbacksOf.
        switch (kind) {
        case as_lemma:
            // This comes before the file is looked for, so a missing file leaves the lemma list
            // empty. The other kinds keep their content in that case, because LoadFromFile clears
            // only once it has found the file.
            slot->lemma.Clear();
            break;
        case as_match:
            // The parser consults this at each comma, so it must be set before the load: "A, B" is
            // one entry when true and two when false.
            slot->match.allow_strings_with_commas = commas_inside_entries;
            break;
        case as_stop:
        case as_relation:
            break;
        default:
            return kFalse;
        }
        // Masked like the slot: tool 130 loads slot 2 and must use row 2, as 130 itself lies
        // outside the table.
        TCallbacks& callbacks = CallbacksOf(tool & kMaskedSlot, kind);
        callbacks.announce = announce;
        callbacks.announce_context = announce_context;
        callbacks.progress = progress;
        callbacks.progress_context = progress_context;
        const TCaseSensitivity sensitivity = case_sensitivity == cs_sensitive ? cs_sensitive : cs_anyhow;
        return LoadList(*slot, file_name, kind, callbacks, lcid, sensitivity) ? kTrue : kFalse;
    });
}

int32_t ClearOne(int32_t tool, int32_t kind) {
    return Guarded(kFalse, [&] {
        TLemmaMatchStopSlot* slot = MaskedSlot(tool);
        TReadFileTree* list = slot ? slot->OfKind(kind) : nullptr;
        // Having nothing to clear counts as success, for an unknown tool as well as for an unknown
        // kind.
        if (list == nullptr)
            return kTrue;
        list->Clear();
        return list->counter == 0 ? kTrue : kFalse;
    });
}

void CancelOne(int32_t tool, int32_t kind) {
    TLemmaMatchStopSlot* slot = LemmaMatchStopSlot(tool);
    // The running parser reads this flag before its next entry and keeps the entries already
    // stored. Each load resets it through Clear, so a cancel sent before a load does not stop that
    // load.
    if (TReadFileTree* list = slot ? slot->OfKind(kind) : nullptr)
        list->cancelled = true;
}

const void* FoundInTheList(int32_t tool, const void* word, bool word_is_unicode, int32_t kind) {
    return Guarded<const void*>(nullptr, [&]() -> const void* {
        TLemmaMatchStopSlot* slot = MaskedSlot(tool);
        TReadFileTree* list = slot ? slot->OfKind(kind) : nullptr;
        if (list == nullptr || word == nullptr)
            return nullptr;
        // The key may lie in a shared conversion buffer; it serves the lookup only and is not what
        // the caller gets back.
        const void* key = list->CopyOfPointer(word, word_is_unicode);
        if (kind == as_lemma) {
            // A seed key is found as a node but has no headword, so it answers as absent.
            const TLemmaEntryRec* entry = slot->lemma.FoundVariant(key);
            return entry ? entry->headwordp : nullptr;
        }
        return static_cast<TMatchList*>(list)->FoundWord(key);
    });
}

const char16_t* LemmaVariantsOf(int32_t tool, const char16_t* headword, const char16_t* separator) {
    return Guarded<const char16_t*>(nullptr, [&] {
        TLemmaMatchStopSlot* slot = LemmaMatchStopSlot(tool);
        if (slot == nullptr || headword == nullptr)
            return CopyIntoUnicodeBuffer(u"");
        return slot->lemma.LemmaVariantsOf(headword, separator ? separator : u"");
    });
}

const char16_t* LemmaHeadWords(int32_t tool, int32_t n) {
    return Guarded<const char16_t*>(nullptr, [&]() -> const char16_t* {
        TLemmaMatchStopSlot* slot = LemmaMatchStopSlot(tool);
        if (slot == nullptr || n < 0 || n >= slot->lemma.headwords.Count())
            return nullptr;
        // This points into the headword group itself and uses no conversion buffer, so a caller
        // can hold several headwords at once while the list stays loaded.
        return slot->lemma.headwords.Variants(n)->headword.c_str();
    });
}

int32_t LemmaHeadWordsCount(int32_t tool) {
    TLemmaMatchStopSlot* slot = LemmaMatchStopSlot(tool);
    return slot ? slot->lemma.headwords.Count() : 0;
}

int32_t LemmaPairEntriesAltogether(int32_t tool) {
    TLemmaMatchStopSlot* slot = LemmaMatchStopSlot(tool);
    return slot ? slot->lemma.lemma_pair_entries : 0;
}

int32_t MatchListWordsCount(int32_t tool) {
    TLemmaMatchStopSlot* slot = LemmaMatchStopSlot(tool);
    // Repeated words count too, because the parser counts accepted entries and not stored nodes:
    // "A, A, B" gives 3.
    return slot ? slot->match.lines : 0;
}

int32_t StopListWordsCount(int32_t tool) {
    TLemmaMatchStopSlot* slot = LemmaMatchStopSlot(tool);
    return slot ? slot->stop.lines : 0;
}

void TraverseLemmasDoing(int32_t tool, TKNHandleLemmaFunc handler, void* context) {
    Guarded(0, [&] {
        TLemmaMatchStopSlot* slot = LemmaMatchStopSlot(tool);
        if (slot == nullptr)
            return 0;
        TCallbacks& callbacks = CallbacksOf(tool, as_lemma);
        callbacks.lemma_handler = handler;
        callbacks.handler_context = context;
        slot->lemma.ShowProc = handler ? THandleLemmaProc::Of<&TCallbacks::HandleLemma>(&callbacks) : nullptr;
        slot->lemma.Traverse();
        return 0;
    });
}

void TraverseMatchesDoing(int32_t tool, TKNHandleMatchFunc handler, void* context) {
    Guarded(0, [&] {
        WalkWithHandler(tool, as_match, handler, context);
        return 0;
    });
}

void TraverseRelationsDoing(int32_t tool, TKNHandleMatchFunc handler, void* context) {
    Guarded(0, [&] {
        WalkWithHandler(tool, as_relation, handler, context);
        return 0;
    });
}

void TraverseStopsDoing(int32_t tool, TKNHandleStopFunc handler, void* context) {
    Guarded(0, [&] {
        WalkWithHandler(tool, as_stop, handler, context);
        return 0;
    });
}

int32_t TraversedOne(int32_t tool, int32_t maximum, int32_t kind) {
    return Guarded(0, [&] {
        TLemmaMatchStopSlot* slot = LemmaMatchStopSlot(tool);
        TReadFileTree* list = slot ? slot->OfKind(kind) : nullptr;
        if (list == nullptr)
            return 0;
        TShowClass& collector = ShowCollector();
        // One collector serves every tool and kind, so each call discards the strings of the one
        // before, and GetAString reads what the latest call left.
        collector.Clear();
        collector.max_To_Show = maximum;
        switch (kind) {
        case as_lemma:
            slot->lemma.ShowProc = THandleLemmaProc::Of<&TShowClass::ShowALemma>(&collector);
            break;
        case as_relation:
            slot->relation.ShowProc = THandleMatchProc::Of<&TShowClass::ShowARelation>(&collector);
            break;
        // Match and stop lists come here. OfKind has already turned unknown kinds away, so the
        // cast holds.
        default:
            static_cast<TMatchList*>(list)->ShowProc =
                THandleMatchProc::Of<&TShowClass::ShowAMatch>(&collector);
            break;
        }
        list->Traverse();
        return collector.StringList.Count();
    });
}

const void* GetAString(int32_t n, bool as_unicode, uint32_t /*code_page*/) {
    return Guarded<const void*>(nullptr, [&]() -> const void* {
        const TStringList& strings = ShowCollector().StringList;
        if (n < 0 || n >= strings.Count())
            return nullptr;
        if (as_unicode)
            return CopyIntoUnicodeBuffer(strings[n]);
        return CopyIntoAnsiBuffer(UnicodeToCodePage(CP_ACP, strings[n]));
    });
}

const void* DevodoreChangeWord(int32_t tool, const void* word, uint32_t /*code_page*/, bool as_unicode) {
    // The word itself is the answer to every failure, so a caller can use the result untested, or
    // compare pointers to learn whether a headword took its place.
    return Guarded<const void*>(word, [&]() -> const void* {
        TLemmaMatchStopSlot* slot = LemmaMatchStopSlot(tool);
        if (slot == nullptr || word == nullptr)
            return word;
        // Unlike in FoundInTheList, no conversion comes first: the bytes are compared as they
        // stand, so the word must already be in the list's encoding.
        const TLemmaEntryRec* entry = slot->lemma.FoundVariant(word);
        if (entry == nullptr || entry->headwordp == nullptr)
            return word;
        // Headwords are UTF-16 whatever the encoding of the variants, so only the 8-bit answer
        // needs converting.
        if (as_unicode)
            return CopyIntoUnicodeBuffer(entry->headwordp);
        return CopyIntoAnsiBuffer(UnicodeToCodePage(CP_ACP, entry->headwordp));
    });
}

const void* TindralChangeWord(const void* word, uint32_t code_page, bool as_unicode) {
    return DevodoreChangeWord(1, word, code_page, as_unicode);
}

const void* ZurUvizoChangeWord(const void* word, uint32_t code_page, bool as_unicode) {
    return DevodoreChangeWord(2, word, code_page, as_unicode);
}

} // extern "C"

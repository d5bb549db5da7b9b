/*
 * Looks through marked-up text for tags that do not pair up or stretch too far, and words the
 * findings as report lines. CheckText drives the passes: the first gathers upper-case tags with
 * their positions, the second compares counts of opening and closing tags, the third studies what
 * lies between a pair, and a last one measures stretches of the whole text. StudyStretches finds
 * the stretches and calls back into the checker, where processing_stage decides what is done with
 * each. The later passes rely on the tag list and the reduced markup left by the first, so their
 * order matters.
 */
#include "tools/filekit/file_utilitiesU_tags.h"

#include "genpack1/my_string_functions.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <memory>

namespace kn::file_utilities {
namespace {

// Characters of markup shown before an opening tag that comes too early.
constexpr std::int32_t kEarlyTagContextLength = 50;
// Between the opening and the closing part a stretch needs this much to
// hold a tag.
constexpr std::size_t kShortestInnerPart = 3;

// Hands every stretch of the text from a start mark to the next end mark
// (both included, the end mark looked for from the character after the
// start mark's first) to the study, with the context before it, its share of
// the text in percent and its 1-based position; an unclosed start mark is
// passed over. The study answers true to stop.
void StudyStretches(std::u16string_view text, std::u16string_view start_mark, std::u16string_view end_mark,
                    const TContextAndStringAtAndQuitFunct& study, std::int32_t context_length) {
    // An empty mark would be found at every position, so it is turned away. An empty text needs no
    // test: the start mark is not found in it, and the division by its size is not reached.
    if (start_mark.empty() || end_mark.empty())
        return;
    for (std::size_t at = text.find(start_mark); at != std::u16string_view::npos;) {
        const std::size_t end = text.find(end_mark, at + 1);
        if (end == std::u16string_view::npos)
            return; // no later start mark has an end mark either
        // The search goes on behind the end mark, so stretches do not overlap and a start mark
        // inside one is not studied by itself. In "ab<B>cd" the mark "<" lies at index 2: the
        // stretch is "<B>", the position 3 and the share 3 * 100 / 7 = 42.
        const std::size_t after = end + end_mark.size();
        const auto position = static_cast<std::int32_t>(at + 1);
        const auto percent = static_cast<std::int32_t>(static_cast<std::int64_t>(position) * 100 /
                                                       static_cast<std::int64_t>(text.size()));
        if (study(PrecedingContext(text, context_length, position),
                  UnicodeString(text.substr(at, after - at)), percent, position))
            return;
        at = text.find(start_mark, after);
    }
}

} // namespace

TStringListWithPositionsList::TStringListWithPositionsList() {
    // Find, which AddOne uses, needs a sorted list. Case counts, so tags that differ only in case
    // stay separate entries.
    SetSorted(true);
    SetCaseSensitive(true);
}

TStringListWithPositionsList::~TStringListWithPositionsList() {
    TStringListWithPositionsList::Clear();
}

// The list owns the position vectors hung on its entries. They are deleted first, while the
// entries still lead to them; the base class then drops the entries.
void TStringListWithPositionsList::Clear() {
    for (int i = 0; i < Count(); ++i)
        delete &Positions(i);
    TStringList::Clear();
}

void TStringListWithPositionsList::AddOne(const UnicodeString& s, std::int32_t Position) {
    int index = -1;
    if (!Find(s, index)) {
        // The unique_ptr keeps the vector until the list has taken its address, so it is freed if
        // AddObject throws. After release, Clear is what deletes it.
        auto positions = std::make_unique<std::vector<std::int32_t>>(1, Position);
        AddObject(s, positions.get());
        positions.release();
        return;
    }
    std::vector<std::int32_t>& positions = Positions(index);
    // The same position is stored once. The vector keeps the order of adding, so whoever needs
    // ascending positions has to sort it.
    if (std::find(positions.begin(), positions.end(), Position) == positions.end())
        positions.push_back(Position);
}

TTagChecker::TTagChecker(const UnicodeString& aCommentTag, std::int32_t AMaxTagLen,
                         const T2StringsAnd2IntegersBoolFunct& aProblemReport)
    : comment_tag(aCommentTag), max_tag_length(AMaxTagLen), problem_reporter(aProblemReport) {}

void TTagChecker::CheckText(std::u16string_view text, std::u16string_view start, std::u16string_view end,
                            bool upper_case_tags) {
    const auto study = TContextAndStringAtAndQuitFunct::Of<&TTagChecker::DoThisAndMaybeQuit>(this);
    if (upper_case_tags) {
        // Kept in a member because the positions gathered next count within this reduced markup,
        // not within the text; CheckThroughTagsOf later cuts its context from it.
        markup_only = MarkupWithoutText(text);
        processing_stage = 0;
        StudyStretches(markup_only, u"<", u">", study, kTagContextLength);
        processing_stage = 1;
        for (int i = 0; i < UPPER_taglist.Count(); ++i)
            if (!IsAnOffTag(UPPER_taglist[i]))
                CheckThroughTagsOf(i, SameTagButSwitchedOff(UPPER_taglist[i]));
        processing_stage = 2;
        for (int i = 0; i < UPPER_taglist.Count(); ++i)
            StudyStretches(markup_only, UPPER_taglist[i], SameTagButSwitchedOff(UPPER_taglist[i]), study,
                           kTagContextLength);
    }
    // Runs in both modes and on the full text, with the caller's own marks.
    StudyStretches(text, start, end,
                   TContextAndStringAtAndQuitFunct::Of<&TTagChecker::DoWholeTextCheck>(this),
                   kTagContextLength);
}

// Answers false throughout, so StudyStretches goes on to the end of the markup; what the reporter
// returns is not used here, unlike in DoWholeTextCheck.
bool TTagChecker::DoThisAndMaybeQuit(const UnicodeString& context, const UnicodeString& x,
                                     std::int32_t hit_percent, std::int32_t Position) {
    if (processing_stage == 0) {
        if (x.starts_with(u'<') && x.ends_with(u'>') && IsAllUppercase(x) &&
            x.find(u'%') == UnicodeString::npos)
            UPPER_taglist.AddOne(x, Position);
    } else if (processing_stage == 2) {
        // MisMatchedTags also fills bad_tag_to_report, so it has to run before the record is put
        // together.
        const std::int32_t code = MisMatchedTags(x);
        if (code >= 0 && problem_reporter)
            problem_reporter(T2StringsAnd2IntegersRec{code, hit_percent, bad_tag_to_report, context});
    }
    return false;
}

bool TTagChecker::DoWholeTextCheck(const UnicodeString& context, const UnicodeString& x,
                                   std::int32_t hit_percent, std::int32_t) {
    // A stretch as long as the limit is already reported: with a limit of 200, one of 199
    // characters passes and one of 200 does not. The reporter's answer is handed on, so it can end
    // this pass.
    if (static_cast<std::int64_t>(x.size()) < max_tag_length || !problem_reporter)
        return false;
    return problem_reporter(T2StringsAnd2IntegersRec{kTagTooLong, hit_percent, x, context});
}

// Compares only tags listed in both forms, and looks at their order only when the counts differ.
void TTagChecker::CheckThroughTagsOf(int n, const UnicodeString& off_tag) {
    const int off = UPPER_taglist.IndexOf(off_tag);
    if (off < 0 || !problem_reporter)
        return;
    std::vector<std::int32_t>& on_positions = UPPER_taglist.Positions(n);
    std::vector<std::int32_t>& off_positions = UPPER_taglist.Positions(off);
    // The loop below pairs the k-th opening with the k-th closing tag, which needs both lists
    // ascending.
    std::sort(on_positions.begin(), on_positions.end());
    std::sort(off_positions.begin(), off_positions.end());
    if (on_positions.size() == off_positions.size())
        return;
    const UnicodeString problem =
        Format(u"%s (%d) %s (%d)", {UPPER_taglist[n], static_cast<int>(on_positions.size()), off_tag,
                                    static_cast<int>(off_positions.size())});
    UnicodeString context;
    // Positions start at 1, so -1 keeps the first pair from matching. With openings at 10, 20, 50
    // and closings at 30, 60, the second opening (20) lies before the first closing (30) and gives
    // the context; the loop stops there. If no pair is out of step, the context stays empty.
    std::int32_t previous_off = -1;
    const std::size_t pairs = std::min(on_positions.size(), off_positions.size());
    for (std::size_t k = 0; k < pairs; ++k) {
        if (on_positions[k] < previous_off) {
            context = Format(u"Off: %d before On: %d context: %s",
                             {previous_off, on_positions[k],
                              PrecedingContext(markup_only, kEarlyTagContextLength, on_positions[k])});
            break;
        }
        previous_off = off_positions[k];
    }
    // The share is 0 because the finding concerns the whole markup, not one place in it.
    problem_reporter(T2StringsAnd2IntegersRec{kTagCountsDiffer, 0, problem, context});
}

// Expects a stretch from an opening tag to its closing one; gives a problem code, or -1 for none.
// The text for the report is left in bad_tag_to_report, which is emptied first so that an older
// finding cannot show.
std::int32_t TTagChecker::MisMatchedTags(const UnicodeString& x) {
    bad_tag_to_report.clear();
    const std::size_t first_close = x.find(u'>');
    if (first_close == UnicodeString::npos)
        return -1;
    const std::size_t last_open = x.rfind(u'<');
    // The order of these tests matters: the subtraction is unsigned and would wrap if the last "<"
    // lay before the first ">". "<B>ab</B>" has 5 - 2 - 1 = 2 characters inside and is passed
    // over; "<B>abc</B>" has 3 and is studied.
    if (last_open == UnicodeString::npos || last_open <= first_close ||
        last_open - first_close - 1 < kShortestInnerPart)
        return -1;
    const UnicodeString opening = x.substr(0, first_close + 1);
    const UnicodeString closing = x.substr(last_open);
    const UnicodeString inner = x.substr(first_close + 1, last_open - first_close - 1);
    // Here the inner part must exceed the limit, and hold exactly one tag by the count; any other
    // long part goes on to the pairing test.
    if (static_cast<std::int64_t>(inner.size()) > max_tag_length && NumberOfTagsWithinChunk(inner) == 1) {
        bad_tag_to_report = inner;
        return kTagTooLong;
    }
    const UnicodeString tag =
        OpenWithoutCloseTagInText(opening, closing, inner, true, true, kTagContextLength,
                                  T2StringsAndIntegerBoolFunct::Of<&TTagChecker::CheckIsComment>(this));
    if (tag.empty())
        return -1;
    bad_tag_to_report = u"context : \"" + opening + closing + u"\" (" + tag + u")";
    return kTagUnmatched;
}

// True when no comment is left open in rec.s2, or when no comment tag is set. Each occurrence of
// the tag needs an end somewhere after it: if "</C>" ends "<C>", then "a<C>b</C>c<C>" gives false
// because of the second one. A tag without a switched-off form gives false at its first
// occurrence.
bool TTagChecker::CheckIsComment(const T2StringsAndIntegerRec& rec) const {
    if (comment_tag.empty())
        return true;
    const UnicodeString comment_end = SameTagButSwitchedOff(comment_tag);
    for (std::size_t at = rec.s2.find(comment_tag); at != UnicodeString::npos;
         at = rec.s2.find(comment_tag, at + 1))
        if (comment_end.empty() || rec.s2.find(comment_end, at + comment_tag.size()) == UnicodeString::npos)
            return false;
    return true;
}

// The first line is the file and the second, indented by a tab, the problem; an unknown code gives
// the file alone. What s1 and s2 hold depends on the code: for differing counts, s1 already
// carries both tags with their numbers and s2 the context, which may be empty.
std::vector<UnicodeString> TagProblemLines(const UnicodeString& file, const T2StringsAnd2IntegersRec& rec) {
    std::vector<UnicodeString> lines{file};
    switch (rec.int1) {
    case kTagTooLong:
        lines.push_back(u"\t" + Format(u"*** too long: %s ***", {rec.s1}));
        break;
    case kTagUnmatched:
        lines.push_back(u"\t" + Format(u"*** unmatched tag(s): %s (context %s) from about %d%% ***",
                                       {rec.s1, rec.s2, rec.int2}));
        break;
    case kTagCountsDiffer:
        lines.push_back(u"\t" + Format(u"*** different counts of %s and %s ***", {rec.s1, rec.s2}));
        break;
    default:
        break;
    }
    return lines;
}

} // namespace kn::file_utilities

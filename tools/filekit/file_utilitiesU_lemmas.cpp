/*
 * Finds headword and variant pairs in tagged text, counts them in a two-level sorted list, and
 * writes the frequent ones as lines of a lemma list. StudyText cuts out the marked elements,
 * ExtractLemmaField takes the fields from each, and AddLemmaPair stores or counts the result. The
 * outer list owns one object per headword, holding its count and an inner list whose entries own
 * their counters. Filtering waits until ProcessedLines, so the minimum frequencies may be set at
 * any time before saving.
 */
#include "tools/filekit/file_utilitiesU_lemmas.h"

#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions.h"
#include "platform/rtl/character.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <memory>

namespace kn::file_utilities {
namespace {

constexpr std::u16string_view kArrow = u" -> ";

// An angle bracket counts as a letter when the text holds its partner, so
// that "<VBD>HAD" passes and "<HAD" does not.
bool ContainsNonLetter(std::u16string_view text) {
    // In "<VBD>HAD" both brackets are present, so only the letters are tested and the result is
    // false. A digit, hyphen, apostrophe or space anywhere, also between the brackets, makes it
    // true. Empty text gives false, which is why ProcessedLines tests for an empty headword
    // itself.
    const bool has_open = text.find(u'<') != std::u16string_view::npos;
    const bool has_close = text.find(u'>') != std::u16string_view::npos;
    return std::any_of(text.begin(), text.end(), [&](char16_t c) {
        if (c == u'<')
            return !has_close;
        if (c == u'>')
            return !has_open;
        return !IsLetter(c);
    });
}

} // namespace

TVariantStringList::TVariantStringList() {
    SetSorted(true);
}

TVariantStringList::~TVariantStringList() {
    // The base destructor knows nothing of the holders, so they are freed here. The qualified name
    // fixes the call to this class's Clear, as virtual dispatch in a destructor would not go to a
    // derived one anyway.
    TVariantStringList::Clear();
}

void TVariantStringList::Clear() {
    for (int i = 0; i < Count(); ++i)
        delete Holder(i);
    TStringList::Clear();
}

TVariantsSubClass::TVariantsSubClass(std::int32_t afreq, const UnicodeString& aLemmaVariant)
    : headword_freq(afreq) {
    sub_strings.AddObject(aLemmaVariant, new TVariantSubHolder(1));
}

THeadWordStringlistWithSubStringlist::THeadWordStringlistWithSubStringlist() {
    SetSorted(true);
}

THeadWordStringlistWithSubStringlist::~THeadWordStringlistWithSubStringlist() {
    THeadWordStringlistWithSubStringlist::Clear();
}

void THeadWordStringlistWithSubStringlist::Clear() {
    // Deleting a headword's object also destroys its sub_strings, whose destructor frees the
    // variant counters. This must come before the base Clear, which drops the pointers.
    for (int i = 0; i < Count(); ++i)
        delete Variants(i);
    TStringList::Clear();
}

void THeadWordStringlistWithSubStringlist::AddNew(const UnicodeString& lemma, const UnicodeString& wd) {
    // The unique_ptr keeps ownership while the entry is added, so an exception from AddObject does
    // not leak the object. Once added, the list owns it and the pointer lets go.
    auto variants = std::make_unique<TVariantsSubClass>(1, wd);
    AddObject(lemma, variants.get());
    variants.release();
}

// The variant starts at a count of 1. The caller must have found with IndexOfVariant that it is
// absent, and must raise the headword count itself.
void THeadWordStringlistWithSubStringlist::AddExisting(int i, const UnicodeString& wd) {
    Variants(i)->sub_strings.AddObject(wd, new TVariantSubHolder(1));
}

void THeadWordStringlistWithSubStringlist::IncrementHeadWordFreq(int index) {
    ++Variants(index)->headword_freq;
}

void THeadWordStringlistWithSubStringlist::IncVariantFreq(int index, int variant_num) {
    Variants(index)->sub_strings.Holder(variant_num)->IncFreq();
}

std::int32_t THeadWordStringlistWithSubStringlist::HeadWordFreq(int index) const {
    return Variants(index)->headword_freq;
}

int THeadWordStringlistWithSubStringlist::IndexOfVariant(int i, const UnicodeString& wd) const {
    return Variants(i)->sub_strings.IndexOf(wd);
}

// A headword's count is the sum of its counted pairs. With both minimums at 2, HAVE seen with HAD
// three times and HAS once has count 4 and gives "HAVE -> HAD"; HAS falls out.
void THeadWordStringlistWithSubStringlist::ProcessedLines(TStringList& lines) const {
    for (int i = 0; i < Count(); ++i) {
        const UnicodeString& headword = Strings(i);
        if (headword.empty() || HeadWordFreq(i) < minimum_headword_Freq || ContainsNonLetter(headword))
            continue;
        UnicodeString line = headword + UnicodeString(kArrow);
        const TVariantStringList& variants = Variants(i)->sub_strings;
        bool any = false;
        for (int v = 0; v < variants.Count(); ++v) {
            if (variants.Holder(v)->freq < min_variant_freq || ContainsNonLetter(variants[v]))
                continue;
            // The flag places commas between accepted variants only, and below it keeps a headword
            // without any accepted variant out of the list.
            if (any)
                line += u',';
            line += variants[v];
            any = true;
        }
        if (any)
            lines.Add(line);
    }
}

std::int32_t THeadWordStringlistWithSubStringlist::ProcessAndSaveToFile(const UnicodeString& FileName) const {
    TStringList lines;
    ProcessedLines(lines);
    // Pairs none of which is frequent enough give no list, rather than a
    // file holding only its byte-order mark.
    if (lines.Count() > 0)
        lines.SaveToFile(FileName, teUnicode);
    return lines.Count();
}

bool ParseLemmaContext(const UnicodeString& text, bool both_sides, TLemmaContext& context) {
    const UnicodeString trimmed = Trim(text);
    const std::size_t star = trimmed.find(u'*');
    if (star == UnicodeString::npos)
        return false;
    // For hw="*" the left side is hw=" and the right side is a single quote mark. Only the outer
    // ends were trimmed, so spaces next to the star stay part of the context.
    context.left = trimmed.substr(0, star);
    context.right = trimmed.substr(star + 1);
    return !both_sides || (!context.left.empty() && !context.right.empty());
}

UnicodeString TLemmaPairFinder::ExtractLemmaField(TLemmaField kind, std::u16string_view segment) const {
    const TLemmaContext& context = kind == TLemmaField::lemma   ? lemma_
                                   : kind == TLemmaField::extra ? extra_
                                                                : word_;
    // An empty context would match at once at any place, so it counts as not set; this is how a
    // blank extra box switches the attribute off.
    if (context.left.empty() || context.right.empty())
        return {};
    const std::size_t left = segment.find(context.left);
    if (left == std::u16string_view::npos)
        return {};
    const std::size_t from = left + context.left.size();
    const std::size_t right = segment.find(context.right, from);
    if (right == std::u16string_view::npos)
        return {};
    return Trim(segment.substr(from, right - from));
}

void TLemmaPairFinder::AddLemmaPair(const UnicodeString& lemma, const UnicodeString& wd) {
    // Such a pair does not raise the headword count either. A word with a bracketed attribute in
    // front differs from its lemma and is counted.
    if (wd == lemma)
        return;
    int index = -1;
    if (!pairs_.Find(lemma, index)) {
        pairs_.AddNew(lemma, wd);
        return;
    }
    pairs_.IncrementHeadWordFreq(index);
    const int variant = pairs_.IndexOfVariant(index, wd);
    if (variant < 0)
        pairs_.AddExisting(index, wd);
    else
        pairs_.IncVariantFreq(index, variant);
}

void TLemmaPairFinder::StudyText(std::u16string_view text) {
    const std::u16string_view left = markup_.left;
    const std::u16string_view right = markup_.right;
    if (left.empty() || right.empty())
        return;
    std::size_t from = 0;
    for (std::size_t at = text.find(left, from); at != std::u16string_view::npos;
         at = text.find(left, from)) {
        MyYieldProcess();
        // The search starts inside the left mark, so a right mark may overlap its tail. One that
        // ends before the left mark does is refused below, as the segment length would wrap round
        // to a huge unsigned value.
        const std::size_t end = text.find(right, at + 1);
        const std::size_t segment_start = at + left.size();
        if (end == std::u16string_view::npos || end + right.size() < segment_start) {
            from = at + 1;
            continue;
        }
        // The segment keeps the closing mark, because the word context may need it as its own
        // right side, as in >*</w>.
        const std::u16string_view segment = text.substr(segment_start, end + right.size() - segment_start);
        UnicodeString extra = ExtractLemmaField(TLemmaField::extra, segment);
        if (!extra.empty())
            extra = Angle_Bracketed(extra);
        const UnicodeString lemma = ExtractLemmaField(TLemmaField::lemma, segment);
        if (!lemma.empty()) {
            const UnicodeString word = ExtractLemmaField(TLemmaField::word, segment);
            // Upper case makes "Had" and "had" one variant. The lemma is raised too, so the
            // equality test in AddLemmaPair ignores case.
            if (!word.empty())
                AddLemmaPair(AnsiUpperCase(lemma), AnsiUpperCase(extra) + AnsiUpperCase(word));
        }
        // The search goes on just after the left mark, not after the segment, so an element nested
        // inside this one is also studied.
        from = segment_start;
    }
}

} // namespace kn::file_utilities

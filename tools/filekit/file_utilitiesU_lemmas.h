// The rules of the "Lemma file" page apart from the window: the headwords
// and variants found in lemma-tagged texts, counted, and the lemma list the
// lemmatiser reads ("HEAD -> VARIANT,VARIANT") written from them.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstdint>

namespace kn::file_utilities {

class TVariantSubHolder {
public:
    explicit TVariantSubHolder(std::int32_t e) : freq(e) {}
    void IncFreq() { ++freq; }
    std::int32_t freq;
};

// The variants of one headword, sorted, each owning its holder.
class TVariantStringList : public TStringList {
public:
    TVariantStringList();
    ~TVariantStringList() override;
    // Frees every holder, then empties the list.
    void Clear() override;
    TVariantSubHolder* Holder(int index) const { return static_cast<TVariantSubHolder*>(Objects(index)); }
};

class TVariantsSubClass {
public:
    TVariantsSubClass(std::int32_t afreq, const UnicodeString& aLemmaVariant);
    std::int32_t headword_freq;
    TVariantStringList sub_strings;
};

// One entry per headword, sorted ignoring case, each owning its variants.
class THeadWordStringlistWithSubStringlist : public TStringList {
public:
    THeadWordStringlistWithSubStringlist();
    ~THeadWordStringlistWithSubStringlist() override;
    void Clear() override;

    void AddNew(const UnicodeString& lemma, const UnicodeString& wd);
    void AddExisting(int i, const UnicodeString& wd);
    void IncrementHeadWordFreq(int index);
    void IncVariantFreq(int index, int variant_num);
    std::int32_t HeadWordFreq(int index) const;
    int IndexOfVariant(int i, const UnicodeString& wd) const;
    // Writes the headwords and variants frequent enough, and made of
    // letters, as UTF-16 with its mark; the number of lines written. No
    // line writes no file. Raises the writing error.
    std::int32_t ProcessAndSaveToFile(const UnicodeString& FileName) const;
    // The lines ProcessAndSaveToFile writes.
    void ProcessedLines(TStringList& lines) const;

    std::int32_t minimum_headword_Freq = 2;
    std::int32_t min_variant_freq = 2;

private:
    TVariantsSubClass* Variants(int index) const { return static_cast<TVariantsSubClass*>(Objects(index)); }
};

// A context box's text: what comes before its "*" and what after.
struct TLemmaContext {
    UnicodeString left;
    UnicodeString right;
};
// Splits the trimmed text at its first "*"; false without one, and, when
// both_sides, when either side is empty.
bool ParseLemmaContext(const UnicodeString& text, bool both_sides, TLemmaContext& context);

enum class TLemmaField : std::uint8_t { lemma = 1, extra = 2, word = 3 };

// The contexts of one build and the pairs it finds.
class TLemmaPairFinder {
public:
    TLemmaPairFinder(THeadWordStringlistWithSubStringlist& pairs, TLemmaContext markup, TLemmaContext lemma,
                     TLemmaContext word, TLemmaContext extra)
        : pairs_(pairs), markup_(std::move(markup)), lemma_(std::move(lemma)), word_(std::move(word)),
          extra_(std::move(extra)) {}

    // Every element of the text that the mark-up contexts enclose gives its
    // lemma and word form (with the extra attribute in front) to AddLemmaPair.
    void StudyText(std::u16string_view text);
    // The trimmed text between the field's contexts in the segment; empty
    // when either is missing.
    UnicodeString ExtractLemmaField(TLemmaField kind, std::u16string_view segment) const;
    // Counts the pair; a word form equal to its lemma counts nothing.
    void AddLemmaPair(const UnicodeString& lemma, const UnicodeString& wd);

private:
    THeadWordStringlistWithSubStringlist& pairs_;
    TLemmaContext markup_, lemma_, word_, extra_;
};

} // namespace kn::file_utilities

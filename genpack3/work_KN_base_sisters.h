// The direct parent of every tool list: the text format of the list's words
// (8-bit in the list's code page, or UTF-16), looking a word up, merging two
// lists, converting the rows to UTF-16 and cutting a list down.
#pragma once

#include "genpack1/KNBaseHolderUnit.h"
#include "genpack1/Kdef.h"
#include "genpack1/file_utils.h"
#include "genpack1/my_types.h"
#include "genpack3/work_KN_base.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kn {

class TKNSister : public TKNBaseDataClass {
public:
    // The format stays fc_Unknown until the eldest sister is filled or read.
    TKNSister(TKNBaseHolder* APatrao, TGrid_alternatives AbaseGridKind, TKorvaneList AlistType,
              std::int32_t ASignature);
    // Rows are emptied by the concrete list's own destructor (its Remove
    // frees them); this frees the reversed word.
    ~TKNSister() override;

    // --- text format
    // The eldest sister answers its own format, a younger one its eldest's.
    virtual TKNFileFormat TextFormat() const = 0;
    virtual void SetUnicode(bool value) { SetTextFormat(value ? fc_UTF16 : fc_ANSI); }
    // Also takes the list's code page from the holder's locale.
    void SetTextFormat(TKNFileFormat value);
    bool IsTextFormatUnicode() const { return TextFormat() == fc_UTF16; }
    // A zero-terminated word of the list's format as UTF-16.
    UnicodeString PointerToString(const void* p) const;
    // DataPointerToString: the same, kept under the name the grids use.
    UnicodeString DataPointerToString(const void* p) const { return PointerToString(p); }
    bool FirstLetterIsCaps(const UnicodeString& word) const;
    virtual void ConvertEntriesToUnicode();
    // Every row's words as UTF-16, converted first when the list is 8-bit.
    void BaseConvertedToUnicode() { ConvertEntriesToUnicode(); }
    // A new row of the list's row class with the text as its main word and
    // no affixes, appended; its index, or -1 for a list that makes no rows.
    virtual std::int32_t AddABlankEntryWithMainWord(const UnicodeString& text);
    // One line naming the list type's current settings; tool lists add
    // their own.
    virtual std::unique_ptr<TStringList> DetailsOfCurrentSettings();
    // The heading with its "%" or "per ..." part replaced by the heading of
    // the number display, title-cased.
    static UnicodeString ConvertedHeading(const UnicodeString& heading, TNumberDisplay display);
    // Turns a number or date cell into a text cell showing its word; a text
    // cell stays as it is.
    void FormatDataAsString(TGrid_data_rec& cell) const;
    static std::int32_t ConcCharactersToExport(bool for_status_bar, std::int32_t characters_wanted,
                                               std::int32_t source_length);

    // --- lookups
    // w, prefix and suffix are zero-terminated words of the list's format;
    // they become the base of the comparisons. -1 when nothing is equal.
    virtual std::int32_t Find_Word(const void* w);
    virtual std::int32_t Find_Word(const void* w, const void* prefix, const void* suffix);
    virtual std::int32_t Find_Word(const void* w, const void* prefix, const void* suffix, std::int32_t upto);
    std::int32_t Find_WordStr(const UnicodeString& text, TCaseSensitivity case_sensitivity);
    std::int32_t Find_WordStr(const std::string& text, TCaseSensitivity case_sensitivity);
    std::int32_t Find_WordStr(const UnicodeString& prefix, const UnicodeString& text,
                              const UnicodeString& suffix, TCaseSensitivity case_sensitivity);
    std::int32_t Find_WordStr(const std::string& prefix, const std::string& text, const std::string& suffix,
                              TCaseSensitivity case_sensitivity);
    std::int32_t Find_WordStr(const TPalavraStr& word, TCaseSensitivity case_sensitivity);
    virtual std::int32_t Find_PosWord(const void* w, TCaseSensitivity case_sensitivity, bool at_start,
                                      bool at_end, bool is_number, std::int32_t from_row);
    std::int32_t Find_PosWordStr(const UnicodeString& text, TCaseSensitivity case_sensitivity, bool at_start,
                                 bool at_end, bool is_number, std::int32_t from_row);
    std::int32_t Find_PosWordStr(const std::string& text, TCaseSensitivity case_sensitivity, bool at_start,
                                 bool at_end, bool is_number, std::int32_t from_row);
    // The comparison a list installs in FindWordPosFunct for its word.
    std::int32_t DoAComparePosOfWord(const void* word, bool at_start, bool at_end, bool is_number) const;
    void SetAffixIgnores(TAffixIgnores set) { AffixIgnores = set; }
    bool CanCompareAffix(TDrawGridStringOrder affix) const { return !AffixIgnores.Contains(affix); }
    std::int32_t NearestWordNumber() const { return fnearest_word_num; }

    // --- reverse comparison (sorting by word endings)
    void ComputeReversedBaseWord(const void* word);
    virtual std::int32_t CompareWordsReverse(const void* word);
    void ReverseAWord(void* word) const;

    // --- merging and reduction
    virtual bool DonePreMergeChecks(TKNSister& another);
    // Moves every row of the other list here; the other list ends empty.
    virtual bool MergeWith(TKNSister& another);
    // Cuts the list to `target` rows, from the end or at random, and sorts
    // it again.
    void ReduceTo(bool at_random, std::int32_t target);

    // --- public fields
    bool typed_search = false;
    std::vector<std::int32_t> excel_column_formats;
    std::int32_t excel_standard_2DecPLaces_format = 0;
    std::int32_t excel_header_format = 0;
    std::int32_t excel_header_int_format = 0;
    UnicodeString excel_header_format_str;
    std::int32_t ExcelHeaderRows = 0;
    std::int32_t grid_number = 0;
    std::int32_t parse_compute_sort_column = 0;
    std::int32_t current_entry_loading = 0;
    std::int32_t current_entry_saving = 0;
    std::int32_t stoplist_types = 0;
    std::int32_t stoplist_tokens = 0;
    TStatsWordLengths stoplist_wordlengths{};

protected:
    // A row of the list's own row class, parented here; none in the base.
    virtual TKNBaseListObject* CreateEntry() { return nullptr; }
    // The format this list holds itself (the eldest's answer).
    TKNFileFormat OwnTextFormat() const { return fTextFormat; }

private:
    void FreeReversedWord();

    void* freverse_word = nullptr;
    bool freverse_word_wide = false;
    TKNFileFormat fTextFormat = fc_Unknown;
};

// A result document with one list, where a list needs a holder and no tool
// document exists.
class TKNDummyBaseHolder : public TKNBaseHolder {
public:
    TKNBaseDataClass* DummyList = nullptr;
};

} // namespace kn

#include "core/devodore_stuff/devodore_list.h"

#include "core/devodore_stuff/devodore_tree.h"
#include "genpack1/Pointer_utils.h"

namespace kn {

// ---------------------------------------------------------------------------
// TDevodoreEntry

TDevodoreEntry::TDevodoreEntry(TKNDevoDore* AParent)
    : TKNBaseListObject(AParent, AParent ? AParent->Patroa : nullptr) {}

TDevodoreEntry::~TDevodoreEntry() {
    FreeTexts();
}

TKNDevoDore* TDevodoreEntry::OwnerList() const {
    return dynamic_cast<TKNDevoDore*>(Parent);
}

bool TDevodoreEntry::Wide() const {
    const TKNDevoDore* list = OwnerList();
    return list && list->IsTextFormatUnicode();
}

void TDevodoreEntry::FreeTexts() {
    const TDeleteFunct del = Global_DeleteFuncts[texts_wide_ ? 1 : 0];
    del(data.w);
    del(data.prefix_or_tag);
    del(data.suffix);
    data.w = data.prefix_or_tag = data.suffix = nullptr;
}

void TDevodoreEntry::ZeroTheDataRec() {
    TKNBaseListObject::ZeroTheDataRec();
    FreeTexts();
    data = TDevodore_entry_rec{};
}

void TDevodoreEntry::ConvertEntryToUnicode(std::uint32_t) {}
TNumberDisplayAndSinglesRec TDevodoreEntry::GetAValueAsSingle(std::int32_t rownum, std::int32_t ColNum) {
    return Parent ? Parent->NumericalData(ColNum, rownum) : TNumberDisplayAndSinglesRec{};
}
UnicodeString TDevodoreEntry::MainWordOnly() {
    return {};
}
UnicodeString TDevodoreEntry::MainWordPrefix() {
    return {};
}
UnicodeString TDevodoreEntry::MainWordSuffix() {
    return {};
}
UnicodeString TDevodoreEntry::GetAWordAsString(std::int32_t, std::int32_t) {
    return {};
}
UnicodeString TDevodoreEntry::GetAWordPlusAffixesAsString(std::int32_t, std::int32_t) {
    return {};
}
void TDevodoreEntry::SetAWordAsString(std::int32_t, std::int32_t, const UnicodeString&) {}
UnicodeString TDevodoreEntry::GetAPrefixAsString(std::int32_t) {
    return {};
}
void TDevodoreEntry::SetAPrefixAsString(std::int32_t, std::int32_t, const UnicodeString&) {}
UnicodeString TDevodoreEntry::GetASuffixAsString(std::int32_t) {
    return {};
}
void TDevodoreEntry::SetASuffixAsString(std::int32_t, std::int32_t, const UnicodeString&) {}
bool TDevodoreEntry::ReadFromStream(TStream&) {
    return false;
}
bool TDevodoreEntry::SaveToStream(TStream&) {
    return false;
}
std::int32_t TDevodoreEntry::MainWordLength() {
    return 0;
}
void TDevodoreEntry::SetTexts(const void*, const void*, const void*) {}
void TDevodoreEntry::SetTextsStr(const UnicodeString&, const UnicodeString&, const UnicodeString&) {}
TDevodoreEntry* TDevodoreEntry::TranslatedRow(std::int32_t) const {
    return nullptr;
}
void TDevodoreEntry::ReplaceText(void*&, const UnicodeString&) {}

// ---------------------------------------------------------------------------
// TKNDevoDore

TKNDevoDore::TKNDevoDore(TKNBaseHolder* APatrao, std::int32_t ASignature, TKorvaneList ListType)
    : TKNEldestSister(APatrao, grid_alph_order, ListType, ASignature) {}

TKNDevoDore::~TKNDevoDore() {
    Clear();
}

TKNBaseListObject* TKNDevoDore::CreateEntry() {
    return new TDevodoreEntry(this);
}

void TKNDevoDore::AdjustEntryCount() {
    TKNEldestSister::AdjustEntryCount();
}
void TKNDevoDore::AdjustStopListWordLengths(std::int32_t) {}
UnicodeString TKNDevoDore::CheckedPPMFormatHeading(std::int32_t, const TGrid_data_rec& cell) {
    return cell.GridHeading.heading;
}
void TKNDevoDore::DoAnyFreqSorting() {}
void TKNDevoDore::AddJoinedWordDataToStringlist(std::int32_t, TStringList&) {}
bool TKNDevoDore::BasedOnOneTextFile() {
    return false;
}
std::int32_t TKNDevoDore::ConvertedForFrequency(std::int32_t adatarow, TGrid_alternatives) {
    return adatarow;
}
std::int32_t TKNDevoDore::ConvertedToFrequency(std::int32_t adatarow, TGrid_alternatives) {
    return adatarow;
}
std::int32_t TKNDevoDore::Cumulative_distinguisher() {
    return 1;
}
bool TKNDevoDore::DataHasAssociatedIndexData() {
    return false;
}
TGrid_data_rec TKNDevoDore::DrawgridDataRec(std::int32_t ACurrentCol, std::int32_t& ARow,
                                            TGrid_alternatives aGridKind) {
    return TKNEldestSister::DrawgridDataRec(ACurrentCol, ARow, aGridKind);
}
void TKNDevoDore::EnsureAlphabeticalAscendingSort() {}
void TKNDevoDore::DoASort(std::int32_t ATrueCol, std::int32_t start, std::int32_t finish) {
    TKNEldestSister::DoASort(ATrueCol, start, finish);
}
TWordFreqAndSourceNum TKNDevoDore::GetNextCloudDatum() {
    return {};
}
std::int32_t TKNDevoDore::HeaderColumnToSortNeeded(TSortLevel, std::int32_t) {
    return -1;
}
std::int32_t TKNDevoDore::ImportDataFromStringList(TStringList&, std::uint32_t) {
    return 0;
}
std::unique_ptr<TStringList> TKNDevoDore::LemmaListFromThisList() {
    return std::make_unique<TStringList>();
}
TNumberDisplayAndSinglesRec TKNDevoDore::NumericalData(std::int32_t, std::int32_t) {
    return {};
}
void TKNDevoDore::RecomputeTokens() {}
bool TKNDevoDore::ReadFromStream(TStream&) {
    return false;
}
void TKNDevoDore::Remove(std::int32_t index) {
    TKNBaseListObject* row = index >= 0 && index < Count() ? Get(index) : nullptr;
    TKNEldestSister::Remove(index);
    delete row;
}
T3Boolean TKNDevoDore::Set1Sort(TSortLevel level, std::int32_t kind) {
    return TKNEldestSister::Set1Sort(level, kind);
}
bool TKNDevoDore::SaveToStream(TStream&) {
    return false;
}
void TKNDevoDore::SetBase(TKNBaseListObject*, TSortLevel) {}
void TKNDevoDore::SetSecondSortAsWordSort() {}
void TKNDevoDore::SetSortSettingsToDefault(bool clearing) {
    TKNEldestSister::SetSortSettingsToDefault(clearing);
}
std::int32_t TKNDevoDore::CompareWordsReverse(const void* word) {
    return TKNEldestSister::CompareWordsReverse(word);
}
std::unique_ptr<TStringList> TKNDevoDore::DetailsOfCurrentSettings() {
    return TKNEldestSister::DetailsOfCurrentSettings();
}
std::int32_t TKNDevoDore::Find_PosWord(const void* w, TCaseSensitivity case_sensitivity, bool at_start,
                                       bool at_end, bool is_number, std::int32_t from_row) {
    return TKNEldestSister::Find_PosWord(w, case_sensitivity, at_start, at_end, is_number, from_row);
}
std::int32_t TKNDevoDore::Find_Word(const void* w) {
    return TKNEldestSister::Find_Word(w);
}
std::int32_t TKNDevoDore::Find_Word(const void* w, const void* prefix, const void* suffix) {
    return TKNEldestSister::Find_Word(w, prefix, suffix);
}
bool TKNDevoDore::MergeWith(TKNSister& Another) {
    return TKNEldestSister::MergeWith(Another);
}
void TKNDevoDore::CheckLemmas(bool adjusting_frequencies_and_zapping) {
    TKNEldestSister::CheckLemmas(adjusting_frequencies_and_zapping);
}
TDevodore_entry_rec TKNDevoDore::DevodoreData(bool, std::int32_t&) {
    return {};
}
std::int32_t TKNDevoDore::AddEntry(const void*, const void*, const void*, std::int32_t, std::int32_t, float) {
    return -1;
}
std::int32_t TKNDevoDore::AddEntryStr(const UnicodeString&, const UnicodeString&, const UnicodeString&,
                                      std::int32_t, std::int32_t, float) {
    return -1;
}
std::int32_t TKNDevoDore::CorrectFreq(std::int32_t, bool) {
    return 0;
}
std::int32_t TKNDevoDore::ComputedCurrentTokens() {
    return 0;
}
void TKNDevoDore::CheckLemmasForConsistency(const UnicodeString&) {}
void TKNDevoDore::CopyLemmasToIndex(TIndexHandler&) {}
bool TKNDevoDore::LoadedIndexData(TBaseIndexTree&, const TWordClusterSettingsRec&, std::uint16_t) {
    return false;
}
void TKNDevoDore::JoinClusters(bool) {}
bool TKNDevoDore::ExportedCompounds(const UnicodeString&, const UnicodeString&, const UnicodeString&,
                                    std::int32_t, std::int32_t) {
    return false;
}
std::unique_ptr<T2StringsAnd2IntegersList> TKNDevoDore::CheckForEqualStrings() {
    return std::make_unique<T2StringsAnd2IntegersList>();
}
void TKNDevoDore::MergeEqualWords(const T2StringsAnd2IntegersRec&) {}
void TKNDevoDore::AddASpaceToWordNumber(std::int32_t) {}
void TKNDevoDore::DeleteAllTaggedWords(bool) {}

TDevodoreHolderPartner* TKNDevoDore::Partner() const {
    return dynamic_cast<TDevodoreHolderPartner*>(Patroa);
}
std::uint32_t TKNDevoDore::HolderLCID() const {
    return Patroa ? Patroa->LCID() : 0;
}

} // namespace kn

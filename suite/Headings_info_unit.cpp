/*
 * Keeps heading texts with heap-allocated records in the object slots of a string list, freeing
 * each record when its line goes.
 */
#include "suite/Headings_info_unit.h"

namespace kn::Headings_info_unit {

TVisibleHeaderInfoList::~TVisibleHeaderInfoList() {
    TVisibleHeaderInfoList::Clear();
}

int TVisibleHeaderInfoList::AddOne(const UnicodeString& text, const TVisibleHeaderInfo& info) {
    // Until AddObject succeeds nothing else owns this copy, so the handler frees it before
    // rethrowing.
    auto* record = new TVisibleHeaderInfo(info);
    try {
        return AddObject(text, record);
    } catch (...) {
        delete record;
        throw;
    }
}

const TVisibleHeaderInfo* TVisibleHeaderInfoList::Info(int index) const {
    return static_cast<const TVisibleHeaderInfo*>(Objects(index));
}

void TVisibleHeaderInfoList::Delete(int index) {
    // Must precede the base call, after which the index no longer reaches this record.
    delete static_cast<TVisibleHeaderInfo*>(Objects(index));
    TStringList::Delete(index);
}

void TVisibleHeaderInfoList::Clear() {
    for (int i = 0; i < Count(); ++i) {
        delete static_cast<TVisibleHeaderInfo*>(Objects(i));
    }
    TStringList::Clear();
}

} // namespace kn::Headings_info_unit

// Descriptions of the visible grid headings: a string list of heading texts,
// each with what the grid needs to know of its column.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstdint>

namespace kn::Headings_info_unit {

struct TVisibleHeaderInfo {
    bool numerical = false;
    bool zudedevance_aligned = false;
    std::int32_t column_number = 0; // the column's number in the full heading set
};

// Owns the records attached to its lines.
class TVisibleHeaderInfoList : public TStringList {
public:
    TVisibleHeaderInfoList() = default;
    ~TVisibleHeaderInfoList() override;
    TVisibleHeaderInfoList(const TVisibleHeaderInfoList&) = delete;
    TVisibleHeaderInfoList& operator=(const TVisibleHeaderInfoList&) = delete;

    // Appends a heading text with a copy of its record; returns its index.
    int AddOne(const UnicodeString& text, const TVisibleHeaderInfo& info);
    // The record of line i (nullptr for a line added without one).
    const TVisibleHeaderInfo* Info(int index) const;

    void Delete(int index) override;
    void Clear() override;
};

} // namespace kn::Headings_info_unit

// Helpers shared by the text chooser's logic files: what kind of left-hand
// item a record is, counts with the user's separators, the suite's folders,
// and the hourglass for the length of a call.
#pragma once

#include "korvane/Korvane_file_chooseU_logic.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf_accessors.h"

#include <cstdint>

namespace kn::chooser_detail {

inline bool IsFolderItem(const TKNFileItemRec& item) {
    return item.ItemType == tf_folder || item.ItemType == tf_folder_in_zip;
}

inline bool IsZipRelated(const TKNFileItemRec& item) {
    return item.ItemType == tf_zip_file || item.ItemType == tf_folder_in_zip ||
           item.ItemType == tf_file_in_zip || item.ItemType == tf_zip_in_zip;
}

inline UnicodeString Counted(std::int64_t n) {
    return Format(u"%.0n", {static_cast<double>(n)});
}

inline UnicodeString ReadWriteFolder() {
    const char16_t* folder = GetUserReadWriteFolder();
    return folder != nullptr ? UnicodeString(folder) : UnicodeString();
}

inline UnicodeString DefaultTextFolder() {
    const char16_t* folder = GetDefaultTextFolder();
    return folder != nullptr ? UnicodeString(folder) : UnicodeString();
}

class THourglass {
public:
    explicit THourglass(TChooseTextsView& view) : view_(view) { view_.SetHourglass(true); }
    ~THourglass() { view_.SetHourglass(false); }
    THourglass(const THourglass&) = delete;
    THourglass& operator=(const THourglass&) = delete;

private:
    TChooseTextsView& view_;
};

} // namespace kn::chooser_detail

// The sayings shown on the main settings page: "SAYINGS.TXT" in the user
// read-write folder, one saying a line, starting at a random one and moving
// on to the next at every resize of the main window, while the program is
// young; an old program says when it dates from instead.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/ustring.h"

#include <cstdint>

namespace kn {

inline constexpr char16_t kSayingsFileName[] = u"SAYINGS.TXT";
// Days after its compilation during which the program shows sayings.
inline constexpr std::int32_t kSayingsAgeLimit = 180;

class TSayings {
public:
    // Reads the folder's "SAYINGS.TXT" when it is there and picks a random
    // current saying. True when there was nothing to read or it was read;
    // a read error leaves the current saying at 0 and gives false.
    bool LoadFromFolder(const UnicodeString& folder);
    // The saying after the current one (the first after the last), which
    // becomes current; empty without sayings.
    UnicodeString Next();
    int Count() const { return lines_.Count(); }
    int Current() const { return current_; }
    void SetCurrent(int n) { current_ = n; }

private:
    TStringList lines_;
    int current_ = 0;
};

// The sayings label: the next saying while the program is at most 180 days
// old, else "This version dates from <month year>".
UnicodeString NextSayingText(TSayings& sayings, std::int32_t version_age_days, TDateTime compiled);

} // namespace kn

// The drivers of the engine interface's longer computations: the hit report,
// the word list of all texts and the word lists made one text at a time.
// Each runs over the current tool's files and the interface's state; the
// exports in engine_api.cpp call them inside their guard.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>

namespace kn {

// The names of what a run could not make, gathered for one failure line:
// "a, b, c".
class TFailedNames {
public:
    void Add(const UnicodeString& name);
    bool Empty() const { return names_.empty(); }
    const UnicodeString& Text() const { return names_; }

private:
    UnicodeString names_;
};

// The hits of each search word in each text written to OutputFile; the total
// of hits counted, 0 when there were none, a stop was asked or nothing could
// be searched. The caller's search words and their limits are left as they
// were: the report searches with copies.
std::int32_t HitsReport(const UnicodeString& OutputFile, std::int32_t HitsWanted, std::int32_t ExamplesWanted,
                        bool PerSearchWord);

// One word list of the current tool's texts, or with SeparateFiles one ".lst"
// per text in OutputFolder; false when nothing was made or a stop was asked.
bool DevodoreRun(bool SeparateFiles, const UnicodeString& OutputFolder);

} // namespace kn

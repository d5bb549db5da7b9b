// The one test of a zip member's stored name before the name becomes part
// of a path.
#pragma once

#include <string_view>

namespace kn {

// A stored name that no extracting tool could take outside its folder: not
// empty, not absolute (nor starting with a drive), and without a ".." part
// whichever separator the extracting system uses. UTF-8.
bool StoredNameAcceptable(std::string_view name);

} // namespace kn

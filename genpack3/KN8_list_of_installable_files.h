// The table of the files the suite installs, grouped in zip collections.
#pragma once

#include "genpack3/KN8_installable_files_types.h"

#include <vector>

namespace kn::KN8_list_of_installable_files {

using KN8_installable_files_types::download_rec;

// The process-wide table, in delivery order: each collection's record of
// kind zipped, then its members. Sizes start at -1 and dates at 0; the
// download routines fill them in.
std::vector<download_rec>& Installable_files();

} // namespace kn::KN8_list_of_installable_files

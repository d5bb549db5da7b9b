/*
 * Gives result holders their default spans and locale handling, and readies export settings.
 */
#include "genpack1/KNBaseHolderUnit.h"

namespace kn {

Tdouble_colloc_span TKNBaseHolder::CurrentContextSpans() {
    return {span_L05, span_R05};
}

std::int32_t TKNBaseHolder::GetRelativeEntropyBasis() {
    return 0;
}

void TKNBaseHolder::SetLCID(std::uint32_t lcid) {
    fLCID = lcid;
}

void TKNBaseHolder::GetLCID(const TKNBaseHolder& other) {
    SetLCID(other.LCID());
}

void TKNBaseHolder::CheckExportSettings() {
    // The flags are only switched on here, so one set earlier stays on despite a later choice.
    if (ExportSettings.Export_Cols_wanted.empty())
        ExportSettings.export_all_columns = true;
    if (ExportSettings.Export_Rows_wanted.empty())
        ExportSettings.export_all_rows = true;
}

} // namespace kn

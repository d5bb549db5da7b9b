#include "genpack3/general_plotListUnit.h"

#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/my_ruZadav.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "suite/Maths_routines.h"

#include <algorithm>
#include <exception>

namespace kn {

namespace {

constexpr std::int32_t kMinimumDivisions = 2;
constexpr std::int32_t kCurrentVersion = 2;
constexpr std::int32_t kContextsFromVersion = 2;
constexpr std::size_t kPositionsInAHint = 7;
// A comparison or a division test is too small a step to pay the yield
// handler's call each time: a list of a frequent word holds millions of
// points, and the platform's handler counts its calls in a shared counter.
// The loops over points yield once per this many steps.
constexpr std::uint32_t kStepsBetweenYields = 4096;

class TStepYield {
public:
    void Step() {
        if (++steps_ % kStepsBetweenYields == 0)
            MyYieldProcess();
    }

private:
    std::uint32_t steps_ = 0;
};

bool CountFitsIn(TStream& stream, std::int64_t count) {
    const std::int64_t left = stream.Size() - stream.Position();
    return count * static_cast<std::int64_t>(sizeof(std::uint32_t)) <= left;
}

} // namespace

// A later version keeps the fields of this one in front: they are read, and
// the version is known only to have them.
bool TGeneralPlotDataHolder::ReadFromStream(TStream& stream, std::int32_t version) {
    if (stream.Read(&data.position, 4) != 4)
        return false;
    if (version >= kContextsFromVersion)
        data.context_string = ReadAString(stream);
    return true;
}

bool TGeneralPlotDataHolder::SaveToStream(TStream& stream) const {
    return stream.Write(&data.position, 4) == 4 && WriteAString(stream, data.context_string);
}

TGeneralPlotDataList::TGeneralPlotDataList(std::int32_t words_in_file, std::int32_t divisions)
    : plot_divisions(std::max(kMinimumDivisions, divisions)), range_of_words(words_in_file) {}

void TGeneralPlotDataList::Clear() {
    positions_.clear();
    contexts_.clear();
}

void TGeneralPlotDataList::Add(const TV2GeneralPlotDataRec& record) {
    positions_.push_back(record.position);
    if (record.context_string.empty() && contexts_.empty())
        return;
    contexts_.resize(positions_.size() - 1);
    contexts_.push_back(record.context_string);
}

void TGeneralPlotDataList::ReservePositions(std::size_t points) {
    positions_.reserve(points);
}

TV2GeneralPlotDataRec TGeneralPlotDataList::GetAPlot(std::int32_t n) const {
    if (n < 0 || n >= Count())
        return {};
    const auto at = static_cast<std::size_t>(n);
    return {positions_[at], contexts_.empty() ? UnicodeString() : contexts_[at]};
}

std::uint32_t TGeneralPlotDataList::FirstPlot() const {
    return positions_.empty() ? 0 : positions_.front();
}

std::uint32_t TGeneralPlotDataList::LastPlot() const {
    return positions_.empty() ? 0 : positions_.back();
}

void TGeneralPlotDataList::SortByPosition() {
    TStepYield yield;
    const auto earlier = [&yield](std::uint32_t a, std::uint32_t b) {
        yield.Step();
        return a < b;
    };
    if (contexts_.empty()) {
        // Without contexts equal positions cannot be told apart: an
        // unstable sort gives the same list and needs no room beside it
        // (a stable one takes half the list's size again).
        std::sort(positions_.begin(), positions_.end(), earlier);
        return;
    }
    std::vector<std::size_t> order(positions_.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return earlier(positions_[a], positions_[b]); });
    std::vector<std::uint32_t> positions(order.size());
    std::vector<UnicodeString> contexts(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        positions[k] = positions_[order[k]];
        contexts[k] = std::move(contexts_[order[k]]);
    }
    positions_ = std::move(positions);
    contexts_ = std::move(contexts);
}

float TGeneralPlotDataList::ComputedDispersion() const {
    if (plot_divisions <= 0)
        throw Exception(u"PlotDataList.ComputedDispersion: 0 divisions");
    const double division_size = static_cast<double>(range_of_words) / plot_divisions;
    std::vector<double> counts(static_cast<std::size_t>(plot_divisions), 0.0);
    TStepYield yield;
    for (const std::uint32_t position : positions_) {
        for (std::int32_t d = 0; d < plot_divisions; ++d) {
            yield.Step();
            if (position < division_size * (d + 1)) {
                counts[static_cast<std::size_t>(d)] += 1;
                break;
            }
        }
    }
    return static_cast<float>(Maths_routines::DispersionValue(counts));
}

bool TGeneralPlotDataList::ReadFromStream(TStream& stream) {
    try {
        std::int32_t n = 0;
        if (stream.Read(&n, 4) != 4)
            return false;
        version_number = 0;
        if (n < 0 && stream.Read(&version_number, 4) != 4)
            return false;
        const std::int64_t count = n < 0 ? -static_cast<std::int64_t>(n) : n;
        if (!CountFitsIn(stream, count))
            return false;
        bool ok = true;
        for (std::int64_t i = 0; i < count; ++i) {
            TGeneralPlotDataHolder holder;
            if (ok)
                ok = holder.ReadFromStream(stream, version_number);
            Add(holder.data);
        }
        return ok;
    } catch (const std::exception&) {
        return false;
    }
}

bool TGeneralPlotDataList::SaveToStream(TStream& stream) {
    try {
        const std::int32_t n = -Count();
        if (stream.Write(&n, 4) != 4)
            return false;
        if (positions_.empty())
            return true;
        // A list read from a later form is written in this build's form: a
        // later version number would promise fields that are not written.
        version_number = kCurrentVersion;
        if (stream.Write(&version_number, 4) != 4)
            return false;
        for (std::int32_t k = 0; k < Count(); ++k)
            if (!TGeneralPlotDataHolder(GetAPlot(k)).SaveToStream(stream))
                return false;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

UnicodeString PlotArrayToString(const TGeneralPlotArray& plot_array, bool with_header, bool as_hint) {
    UnicodeString text = as_hint ? GeneralRuntime2Const::KNDoubleClickEntryForDetails() : UnicodeString();
    const std::size_t limit = as_hint ? kPositionsInAHint : plot_array.positions.size();
    const UnicodeString separator = as_hint ? u"," : u"\t";
    if (with_header)
        text +=
            Format(GeneralRuntime2Const::KNNWordsInFile(), {static_cast<double>(plot_array.words_in_file)}) +
            u". " + GeneralRuntime2Const::KNPlotPositions() + u": ";
    for (std::size_t i = 0; i < plot_array.positions.size(); ++i) {
        if (i >= limit) {
            text += u" (" + GeneralRuntime1Const::KNEtc() + u")";
            break;
        }
        MyYieldProcess();
        if (i > 0)
            text += separator;
        text += IntToStr(plot_array.positions[i].position);
    }
    return text;
}

} // namespace kn

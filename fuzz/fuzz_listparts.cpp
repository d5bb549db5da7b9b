// List parts: grid headings of every version, formulas (read, built and
// evaluated, or typed), the stored-list block, plots, conditions, font runs,
// section starts and streamable string lists (the notes' form), and a whole
// saved list frame with its rows.
//
// Input: byte 0 chooses the part, byte 1 its option (list type, heading
// version, holder version); the rest is the stream (for a typed formula, its
// UTF-8 text).
#include "core/shell/tindral_filename_list.h"
#include "fuzz/fuzz_common.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_fontruns.h"
#include "genpack1/Kdef_griddata.h"
#include "genpack1/Kdef_requirements.h"
#include "genpack3/Parser.h"
#include "genpack3/general_plotListUnit.h"
#include "genpack3/headingsU.h"
#include "genpack3/search_categorising.h"
#include "genpack3/work_KN_base.h"
#include "genpack3/work_base_elements.h"

#include <memory>

using namespace kn;

namespace {

// The list types a saved heading set may name.
TKorvaneList ListTypeOf(std::uint8_t option) {
    constexpr TKorvaneList kTypes[] = {lt_word_list,       lt_zudedevance_list, lt_collocate_list,
                                       lt_statistics_list, lt_filename_list,    lt_KW_database_list};
    return kTypes[option % std::size(kTypes)];
}

// Builds and evaluates every formula for a few rows, as a grid does cell
// by cell.
void EvaluateAll(TParseFormulaHandler& handler) {
    for (int which = 0; which < handler.Translated_Strings.Count() && which < 16; ++which)
        for (std::int32_t row = 0; row < 3; ++row) {
            TNumberDisplayAndSinglesRec rec;
            try {
                handler.GetComputedValue(which, nullptr, TValuNodeClass, row, 0, rec);
            } catch (const EParseError&) {
            }
        }
}

void ReadHeadings(TStream& stream, std::uint8_t option) {
    TGridHeaderList list(ListTypeOf(option));
    if (option / 8 % 2 == 0) {
        if (list.ReadFromStream(stream))
            for (int i = 0; i < list.Count(); ++i)
                list.ColumnTotalData(i);
        return;
    }
    // One heading at a time, of the version chosen.
    const std::int32_t version = option / 16 % 8;
    for (int i = 0; i < 64 && stream.BytesLeft() > 0; ++i) {
        auto holder = TGridHeaderHolder::CreateBlank();
        if (!holder->ReadFromStream(stream, version, list))
            break;
        list.AddOne(holder->data);
    }
}

void ReadFormulas(TStream& stream, std::string_view rest, std::uint8_t option) {
    TParseFormulaHandler handler;
    if (option % 2 == 0) {
        if (handler.ReadFromStream(stream))
            EvaluateAll(handler);
        return;
    }
    TGridHeaderList headings(lt_word_list);
    headings.LoadStandardSet(lt_word_list);
    try {
        handler.Translate_A_String(headings, Utf8ToUtf16(rest));
    } catch (const EParseError&) {
        return;
    }
    EvaluateAll(handler);
}

void ReadFontRuns(TStream& stream, std::uint8_t option) {
    switch (option % 3) {
    case 0: {
        TExtraFontList runs;
        if (runs.XReadFromStream(stream, option / 3 % 32)) {
            runs.SortOnStartpoints();
            runs.IndexOfStartAndEnd(0, 100);
        }
        break;
    }
    case 1: {
        TSectionStartsList sections;
        if (sections.ReadFromStream(stream) && sections.Count() > 0)
            sections.SectionFromBytePosition(0, 1000);
        break;
    }
    default: {
        TMyStreamableStringlist strings;
        strings.ReadFromStream(stream);
        break;
    }
    }
}

void ReadSavedList(TStream& stream) {
    auto list = CreateKNList<TTindralFilenamelist>(nullptr, 0);
    if (!list->ReadFromStream(stream))
        return;
    for (std::int32_t row = 0; row < list->Count() && row < 8; ++row) {
        list->GetFullFilename(row, false);
        list->GetFullFilename(row, true);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    fuzz::Input input(data, size);
    const std::uint8_t which = input.Choice();
    const std::uint8_t option = input.Choice();
    TMemoryStream stream;
    fuzz::Load(stream, input.Rest());
    fuzz::Handled([&] {
        switch (which % 7) {
        case 0:
            ReadHeadings(stream, option);
            break;
        case 1:
            ReadFormulas(stream, input.Rest(), option);
            break;
        case 2: {
            TStoredListInfoHolder info;
            info.ReadFromStream(stream);
            break;
        }
        case 3: {
            TGeneralPlotDataList plots(1000, 2 + option % 20);
            if (plots.ReadFromStream(stream) && plots.Count() > 0) {
                plots.SortByPosition();
                plots.ComputedDispersion();
            }
            break;
        }
        case 4: {
            TRequirementsArrayHolder condition;
            condition.LoadFromStream(stream);
            break;
        }
        case 5:
            ReadFontRuns(stream, option);
            break;
        default:
            ReadSavedList(stream);
            break;
        }
    });
    return 0;
}

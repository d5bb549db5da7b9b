/*
 * Compares twelve predefined file filters, field by field, with the description and mask text each
 * must hold; one table lists the cases and one loop checks them.
 */
#include "genpack1/GeneralRuntimeFilters.h"

#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

TEST(GeneralRuntimeFilters, EachFilterHasItsDescriptionAndMasks) {
    struct Case {
        // A reference, so the check reads the shared filter object itself and not a copy made for
        // the table.
        const TFileTypesRec& filter;
        const char16_t* display;
        const char16_t* masks;
    };
    // Whole texts are compared, so the order of the masks and the bare semicolon between them
    // count. The description need not follow the variable's name, as the Zuruvizo_Filetypes row
    // shows.
    const std::vector<Case> cases = {
        {TXT_FileTypes, u"Plain text files", u"*.txt"},
        {All_FileTypes, u"All files", u"*.*"},
        {Batch_Filetypes, u"Batch files", u"*.zip"},
        {Aligner_Filetypes, u"Aligner files", u"*.ali;*.vwr;*.txt"},
        {Chargrams_Filetypes, u"Chargrams files", u"*.cgr"},
        {Tindral_Filetypes, u"Tindral files", u"*.tdr"},
        {Zuruvizo_Filetypes, u"Prominor files", u"*.pmn;*.kdb"},
        {RTF_Filetypes, u"Rich text files", u"*.rtf"},
        {XML_Filetypes, u"XML files", u"*.xml"},
        {WebText_Filetypes, u"Internet text files", u"*.htm;*.html;*.xml"},
        {Voxtal_Filetypes, u"Voxtal files", u"*.lst;*.tokens;*.mut"},
        {KNConcgram_Filetypes, u"KNConcgram files", u"*.base_index"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.filter.display_str, c.display);
        EXPECT_EQ(c.filter.mask_str, c.masks);
    }
}

} // namespace
} // namespace kn

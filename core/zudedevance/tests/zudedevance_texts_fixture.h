// A fixture for the tests that search texts on disk with a whole
// zudedevance holder: a temporary folder, the zudedevancer as the current
// tool, the search settings at their defaults (English, sentence ends found)
// and an English tag handler. Only the zudedevance test program includes
// this header.
#pragma once

#include "core/input/TagHandlingGeneral.h"
#include "core/input/shared_chosen_files.h"
#include "core/zudedevance/tests/zudedevance_test_holder.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "genpack1/my_types_mini.h"
#include "platform/testing/temp_file_fixture.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kn::test_support {

inline constexpr std::uint32_t kEnglishLcid = 1033;

class TZudedevanceTextsFixture : public TempFileFixture {
protected:
    explicit TZudedevanceTextsFixture(std::u16string_view folder) : TempFileFixture(folder) {}

    void SetUp() override {
        TempFileFixture::SetUp();
        saved_tool_ = current_tool_var;
        current_tool_var = tt_tindral;
        UseZudedevanceSearchDefaults();
        UseEnglishTextWithSentenceEndsFound();
        tags = std::make_unique<TTindralTextTagHandler>(kEnglishLcid, 1252);
    }
    void TearDown() override {
        current_tool_var = saved_tool_;
        TempFileFixture::TearDown();
    }

    // A zudedevance of the words over the chosen texts.
    bool Make(T_WholeTindralHolder& holder, TKNFileDetails& chosen, const std::vector<UnicodeString>& words) {
        TSearchWordItems items(TIgnore_tag{}, kEnglishLcid, false);
        for (const UnicodeString& w : words)
            items.AddedSearchWords(w);
        bool converted = false;
        return holder.MakeZudedevance(chosen, items, false, false, simple_list, lt_zudedevance_list,
                                      converted, 0, nullptr, nullptr, nullptr);
    }

    std::unique_ptr<TTindralTextTagHandler> tags;

private:
    tool_type saved_tool_ = tt_tindral;
};

} // namespace kn::test_support

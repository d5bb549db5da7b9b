// The start wizard's run over texts in many scripts, offscreen, as a user
// starts it: each text of the corpus in UTF-8 without and with a signature
// and in UTF-16 LE and BE gives the hits the independent count finds, the
// words of each line whole, and the last hit's "%" at its byte in the file.
#include "core/zudedevance/whole_tindral_holder.h"
#include "platform/testing/many_scripts.h"
#include "platform/testing/script_copies.h"
#include "tindral/StartWizardC.h"
#include "tindral/TindralF.h"
#include "tindral/tests/tindral_window_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace kn {
namespace {

using namespace test_support;

class TindralManyScriptsTest : public TindralWindowFixture {
protected:
    TindralManyScriptsTest() : TindralWindowFixture("tindral_many_scripts") {}

    // The text written in the encoding as the only text chosen.
    void Choose(const TScriptText& text, TCorpusEncoding e) {
        const std::string path =
            folder_ + "/" + text.name + "_" + std::to_string(static_cast<int>(e)) + ".txt";
        std::ofstream(path, std::ios::binary) << Encoded(text.utf8, e);
        form_->ChosenTexts->ClearThem();
        ASSERT_TRUE(form_->ChosenTexts->ToolAddAFile(Utf8ToUtf16(path)));
        wizard_->SetChosenFiles(form_->ChosenTexts.get());
    }
    // The lines shown: each line's text and "%", in the order of the text.
    std::vector<std::pair<UnicodeString, float>> Lines() const {
        std::vector<std::pair<float, UnicodeString>> by_place;
        const TZudedevanceList& lines = form_->Holder()->ZudedevanceList();
        for (std::int32_t i = 0; i < lines.Count(); ++i)
            by_place.emplace_back(lines.Entry(i)->fData.percent_of_file, lines.Entry(i)->LineAsString());
        std::sort(by_place.begin(), by_place.end());
        std::vector<std::pair<UnicodeString, float>> shown;
        for (const auto& [percent, line] : by_place)
            shown.emplace_back(line, percent);
        return shown;
    }
};

TEST_F(TindralManyScriptsTest, TheWizardsRunFindsEveryHitWholeInEveryEncoding) {
    const std::vector<TScriptText> texts = ManyScriptTexts();
    ASSERT_EQ(texts.size(), SearchedTexts().size());
    for (const TScriptText& text : texts) {
        SCOPED_TRACE(text.name);
        const TSearchedText* searched = SearchedText(text.name);
        ASSERT_NE(searched, nullptr);
        const TWordCount count = ExpectedWords(text);
        for (const TCorpusEncoding e : kAllCorpusEncodings) {
            SCOPED_TRACE(EncodingName(e));
            Choose(text, e);
            for (const std::string& word : {searched->words[0], searched->last}) {
                const UnicodeString wide = Utf8ToUtf16(word);
                if (form_->HasData())
                    boxes_->QueueAnswer(mrNo); // the run shown before is not saved
                StartZudedevanceOf(wide.c_str());
                const auto lines = Lines();
                ASSERT_EQ(static_cast<std::int32_t>(lines.size()), count.frequency.at(UpperCased(word)))
                    << word;
                for (const auto& [line, percent] : lines)
                    EXPECT_NE(UpperText(line).find(UpperCased(word)), UnicodeString::npos)
                        << Utf16ToUtf8(line);
                if (word == searched->last) {
                    EXPECT_NEAR(lines.back().second, LastWordPercent(text.utf8, word, e, text.segmented),
                                0.01);
                }
            }
        }
    }
}

} // namespace
} // namespace kn

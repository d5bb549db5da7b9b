// Documents, languages and files for the aligner's tests.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/qt_application.h"
#include "tools/alignview/WholeViewerHolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace kn::test_support {

// Value initialisation zeroes the fields not set here, so two calls with the same arguments give
// equal fields.
inline Tfixed_lang_details32 Language(std::uint32_t lcid, const char16_t* name) {
    Tfixed_lang_details32 lang{};
    lang.lcid = lcid;
    lang.is_32_version = 1;
    lang.new_win_font.fontsize = 10;
    SetFixedWideText(lang.new_win_font.fontname, u"DejaVu Sans");
    SetFixedWideText(lang.nome, name);
    return lang;
}

// Copies the lines into a vector, so that a test can compare a whole list in one expectation.
inline std::vector<UnicodeString> AllLines(const TStringList& list) {
    std::vector<UnicodeString> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list[i]);
    return out;
}

// Takes ints so that bytes above 127 need no cast at the call; a zero is kept as a byte, where a
// string literal read as a C string would end.
inline std::string ByteString(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

// UTF-16LE code units of an ASCII text.
inline std::string Utf16Bytes(const std::string& ascii) {
    std::string out;
    for (char c : ascii) {
        out.push_back(c);
        // The high byte is zero only for ASCII, so "A" becomes 41 00; other characters must not be
        // passed.
        out.push_back('\0');
    }
    return out;
}

// Lowest byte first, whatever the machine's own order: 1033 (0x409) gives 09 04 00 00.
inline std::string Int32Bytes(std::int32_t v) {
    std::string out(4, '\0');
    // The shift works on the unsigned value, so negative numbers keep their two's complement
    // bytes: -1 gives four FF.
    for (int i = 0; i < 4; ++i)
        out[static_cast<size_t>(i)] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    return out;
}

// Gives each test an emptied folder named after it and sets the current tool to the aligner before
// the test's body can create a document.
class AlignerFixture : public ::testing::Test {
protected:
    AlignerFixture() {
        current_tool_var = tt_viewer_aligner;
        folder = std::filesystem::temp_directory_path() /
                 ("aligner-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what a run that ended before its destructor may have left.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~AlignerFixture() override {
        // The overload with an error code does not throw on a failed removal, which in a
        // destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::unique_ptr<T_WholeViewerHolder> NewDoc(TKorvaneList type = lt_aligner_list,
                                                const TAlignerTextStringGridArray& grids = {}) {
        return std::make_unique<T_WholeViewerHolder>(nullptr, nullptr, 2, nullptr, nullptr, nullptr, grids,
                                                     type);
    }
    // Puts a language with its paragraph and sentence lines at position lang.
    static void PutLanguage(T_WholeViewerHolder& doc, int lang, const Tfixed_lang_details32& language,
                            bool rtl, std::initializer_list<const char16_t*> paras,
                            std::initializer_list<const char16_t*> sents = {}) {
        auto& store = *doc.DataManager;
        // Both tabs are filled, so leaving out the sentences empties that tab's lines.
        for (TAlignerTabs tab : {tat_paras, tat_sents}) {
            store.Rec(tab, lang).lang_and_fname_RTL.language = language;
            store.Rec(tab, lang).lang_and_fname_RTL.IsRTL = rtl;
            TStringList& lines = store.Lines(tab, lang);
            lines.Clear();
            for (const char16_t* line : tab == tat_paras ? paras : sents)
                lines.Add(line);
        }
        // The count only grows: position 1 makes it 2, and filling position 0 afterwards leaves it
        // at 2.
        store.languages = std::max(store.languages, lang + 1);
    }

    UnicodeString Path(const std::string& name) const { return Utf8ToUtf16((folder / name).string()); }
    // A file that can't be opened reads as an empty string.
    std::string ReadFile(const std::string& name) const {
        std::ifstream in(folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void WriteFile(const std::string& name, const std::string& bytes) const {
        std::ofstream out(folder / name, std::ios::binary);
        out << bytes;
    }

    std::filesystem::path folder;
};

} // namespace kn::test_support

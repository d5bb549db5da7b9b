// The README's quick start as a reader takes it, for the tests that follow
// it: its text, and what it tells the user to type and promises.
#pragma once

#include "platform/win/tests/cross_process.h"

#include <regex>
#include <string>

namespace kn::test_support {

// The README's quick start, with its lines joined into one text of single
// blanks, as a reader takes it.
inline std::string ReadmeQuickStart(const std::string& readme_path) {
    const std::string whole = ReadWholeFile(readme_path);
    const std::size_t start = whole.find("## Quick start");
    const std::size_t end = whole.find("\n## ", start + 1);
    if (start == std::string::npos)
        return {};
    std::string text;
    for (const char c : whole.substr(start, end - start)) {
        const bool blank = c == ' ' || c == '\n';
        if (!blank || (!text.empty() && text.back() != ' '))
            text += blank ? ' ' : c;
    }
    return text;
}

// The first group of the pattern in the text; empty when it is not there.
inline std::string FoundIn(const std::string& text, const std::string& pattern) {
    std::smatch match;
    return std::regex_search(text, match, std::regex(pattern)) ? match[1].str() : std::string();
}

} // namespace kn::test_support

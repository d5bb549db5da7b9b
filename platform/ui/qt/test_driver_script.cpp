/*
 * Turns the text of a test script into typed steps, checking the form of a line before any step is
 * played. ParseTestDriverScript splits the text, trims the lines and hands those that are neither
 * blank nor "#" lines to ParseStep, which cuts off the verb at the first blank and reads the rest
 * by that verb's own rules. A problem travels back as text in an error string; an empty string
 * means the step is good. The first bad line ends the parse, and the steps read before it stay in
 * the caller's vector.
 */
#include "platform/ui/qt/test_driver_script.h"

#include "platform/ui/qt/dialog_script.h"

#include <cstdlib>
#include <sstream>

namespace kn {
namespace {

// How long a select step waits for its row.
constexpr double kSelectWaitSeconds = 20;

// "<words> <seconds>": the words (which may hold blanks) and the seconds.
bool WordsAndSeconds(const std::string& rest, std::string& words, double& seconds) {
    // The last blank divides, so a caption or path may hold blanks itself: "Save as 5" gives "Save
    // as" and 5.
    const auto last = rest.rfind(' ');
    if (last == std::string::npos)
        return false;
    words = ScriptLineTrimmed(rest.substr(0, last));
    const std::string number = rest.substr(last + 1);
    char* end = nullptr;
    seconds = std::strtod(number.c_str(), &end);
    // The number must fill the whole last word: "5s" fails on the "s" left over, and a word
    // without a number fails because end stays at its start. Zero and negative times are refused
    // too.
    return !words.empty() && end != number.c_str() && *end == 0 && seconds > 0;
}

bool WholeNumber(const std::string& text, std::int32_t& value) {
    // Nine digits at most keep the value under 1,000,000,000, which fits std::int32_t, so stoi
    // cannot overflow. A sign is no digit, so "-12" is refused.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoi(text);
    return true;
}

TDriverStep ParseStep(const std::string& line, std::string& error) {
    TDriverStep step;
    step.line = line;
    const auto blank = line.find(' ');
    // Without a blank, find answers npos and the whole line becomes the verb, as with "close".
    const std::string verb = line.substr(0, blank);
    const std::string rest =
        blank == std::string::npos ? std::string() : ScriptLineTrimmed(line.substr(blank + 1));
    if (verb == "menu") {
        step.kind = TDriverStepKind::menu;
        if (!WholeNumber(rest, step.number))
            error = "menu needs a tag";
    } else if (verb == "type") {
        step.kind = TDriverStepKind::type;
        const auto split = rest.find(' ');
        // The control ends at the first blank and all that follows is text, inner blanks included.
        // With no blank the text stays empty, which is allowed here but not for select.
        step.target = Utf8ToUtf16(rest.substr(0, split));
        if (split != std::string::npos)
            step.text = Utf8ToUtf16(rest.substr(split + 1));
        if (step.target.empty())
            error = "type needs a control";
    } else if (verb == "enter") {
        step.kind = TDriverStepKind::enter;
        step.target = Utf8ToUtf16(rest);
        if (rest.empty())
            error = "enter needs a control";
    } else if (verb == "wait-button") {
        step.kind = TDriverStepKind::wait_button;
        std::string caption;
        if (WordsAndSeconds(rest, caption, step.seconds))
            step.target = Utf8ToUtf16(caption);
        else
            error = "wait-button needs a caption and seconds";
    } else if (verb == "wait-file") {
        step.kind = TDriverStepKind::wait_file;
        std::string path;
        if (WordsAndSeconds(rest, path, step.seconds))
            step.target = Utf8ToUtf16(path);
        else
            error = "wait-file needs a file and seconds";
    } else if (verb == "wait-label") {
        step.kind = TDriverStepKind::wait_label;
        std::string words;
        const auto split = rest.find(' ');
        // The label is the first word and the seconds the last: "wait-label Info All done 5"
        // awaits "All done" in Info for 5 seconds.
        if (split != std::string::npos && WordsAndSeconds(rest.substr(split + 1), words, step.seconds)) {
            step.target = Utf8ToUtf16(rest.substr(0, split));
            step.text = Utf8ToUtf16(words);
        } else {
            error = "wait-label needs a label, a text and seconds";
        }
    } else if (verb == "press") {
        step.kind = TDriverStepKind::press;
        step.target = Utf8ToUtf16(rest);
        if (rest.empty())
            error = "press needs a caption";
    } else if (verb == "wait-status") {
        step.kind = TDriverStepKind::wait_status;
        const auto first = rest.find(' ');
        const auto last = rest.rfind(' ');
        // When the first and last blank are the same one, there are just two words and a part is
        // lacking.
        if (first == std::string::npos || last == first || !WholeNumber(rest.substr(0, first), step.number)) {
            error = "wait-status needs a panel, a text and seconds";
        } else {
            // For "1 Ready 10" the blanks are at 1 and 7, so five characters from 2 on give
            // "Ready". Two neighbouring blanks give an empty text, which passes here, while
            // WordsAndSeconds would refuse it.
            step.text = Utf8ToUtf16(ScriptLineTrimmed(rest.substr(first + 1, last - first - 1)));
            char* end = nullptr;
            const std::string seconds = rest.substr(last + 1);
            step.seconds = std::strtod(seconds.c_str(), &end);
            if (end == seconds.c_str() || *end != 0 || step.seconds <= 0)
                error = "wait-status needs seconds";
        }
    } else if (verb == "grab") {
        step.kind = TDriverStepKind::grab;
        step.target = Utf8ToUtf16(rest);
        if (rest.empty())
            error = "grab needs a file";
    } else if (verb == "page") {
        step.kind = TDriverStepKind::page;
        step.target = Utf8ToUtf16(rest);
        if (rest.empty())
            error = "page needs a caption";
    } else if (verb == "select") {
        step.kind = TDriverStepKind::select;
        // The line carries no seconds, so a row's text may end in a number: "select Rows Page 5"
        // awaits the row "Page 5".
        step.seconds = kSelectWaitSeconds;
        const auto split = rest.find(' ');
        step.target = Utf8ToUtf16(rest.substr(0, split));
        if (split != std::string::npos)
            step.text = Utf8ToUtf16(rest.substr(split + 1));
        if (step.target.empty() || step.text.empty())
            error = "select needs a control and a row";
    } else if (verb == "close") {
        step.kind = TDriverStepKind::close;
    } else {
        error = "unknown step";
    }
    return step;
}

} // namespace

bool ParseTestDriverScript(std::string_view text, std::vector<TDriverStep>& steps, std::string& error) {
    steps.clear();
    std::istringstream lines{std::string(text)};
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw)) {
        // Blank lines and "#" lines count as well, so the number in the error matches the line in
        // the script.
        ++number;
        const std::string line = ScriptLineTrimmed(raw);
        if (line.empty() || line[0] == '#')
            continue;
        std::string problem;
        TDriverStep step = ParseStep(line, problem);
        if (!problem.empty()) {
            error = "line " + std::to_string(number) + ": " + problem + ": " + line;
            return false;
        }
        steps.push_back(std::move(step));
    }
    return true;
}

} // namespace kn

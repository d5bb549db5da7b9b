#include "genpack1/token_count.h"

#include "genpack1/my_ruZadav.h"
#include "platform/rtl/character.h"

namespace kn {

std::int32_t TokenCountOfTxt(std::u16string_view text) {
    std::int32_t tokens = 0;
    bool in_word = false;
    for (const char16_t c : text) {
        // As the word list's own pass does, a yield per character.
        MyYieldProcess();
        const bool letter = IsLetterOrDigit(c);
        if (in_word && !letter)
            ++tokens;
        in_word = letter;
    }
    return in_word ? tokens + 1 : tokens;
}

} // namespace kn

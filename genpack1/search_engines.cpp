#include "genpack1/search_engines.h"

#include "genpack1/user_input_wildcard_parsing.h"

namespace kn {

void CleanToTagOnOff(std::u16string_view s, UnicodeString& dest) {
    dest.assign(s);
    // Walking backwards keeps the first ">" after each position at hand, so
    // the whole text costs one pass.
    size_t next_close = UnicodeString::npos;
    for (size_t i = s.size(); i-- > 0;) {
        if (s[i] == u'>') {
            next_close = i;
        } else if (s[i] == u'<' && next_close != UnicodeString::npos) {
            dest[i] = kMarkupOpenCode;
            dest[next_close] = kMarkupCloseCode;
        }
    }
}

} // namespace kn

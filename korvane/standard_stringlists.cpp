/*
 * Reads and writes small text lists whose comment lines live only in the file: saving puts them
 * before the entries, loading strips them again.
 */
#include "korvane/standard_stringlists.h"

#include "platform/rtl/sysutils.h"

namespace kn {

void TStandardStringlist::LoadFromFile(std::u16string_view file_name, TTextEncoding encoding) {
    if (file_name.empty() || !FileExists(file_name))
        return;
    TStringList::LoadFromFile(file_name, encoding);
    // Goes from the end, since deleting a line moves the later ones down and a forward loop would
    // skip some.
    for (int i = Count() - 1; i >= 0; --i)
        if (IsCommentLine(Strings(i)))
            Delete(i);
}

void TStandardStringlist::SaveToFile(std::u16string_view file_name, TTextEncoding /*encoding*/) const {
    if (Count() == 0)
        return;
    UnicodeString text = u"; KORVANE TOOLS\r\n";
    if (!Header.empty()) {
        text += Header;
        if (!Header.ends_with(u"\n"))
            text += u"\r\n";
    }
    text += Text();
    TStringList lines;
    lines.SetText(text);
    // The qualified call writes the composed text as it is, without adding a header again.
    lines.TStringList::SaveToFile(file_name, teAnsi);
}

UnicodeString TStandardStringlist::StandardSyntaxAdvice() {
    return u"; Use ; or [ to start a comment line";
}

bool TStandardStringlist::IsCommentLine(std::u16string_view line) {
    return line.empty() || line.front() == u';' || line.front() == u'[';
}

} // namespace kn

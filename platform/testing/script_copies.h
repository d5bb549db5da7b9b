#pragma once

// Texts in several scripts, and the copies of one text a test writes in
// each encoding a text or list file may have: every reader must give the
// same result for all of them.

#include "platform/rtl/ustring.h"
#include "platform/rtl/utf16_bytes.h"

#include <string>
#include <string_view>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <vector>

namespace kn::test_support {

// One short line in each script, English among them.
struct ScriptSample {
    const char* script;
    const char* line; // UTF-8
};

inline const std::vector<ScriptSample>& ScriptSamples() {
    static const std::vector<ScriptSample> samples = {
        {"english", "The old garden was quiet."}, {"cyrillic", "Старый сад был тих."},
        {"greek", "Ο παλιός κήπος ήταν ήσυχος."}, {"arabic", "كانت الحديقة القديمة هادئة."},
        {"chinese", "古老的花园很安静。"},        {"devanagari", "पुराना बगीचा शांत था।"},
    };
    return samples;
}

// The encodings a text or list file may come in.
enum class TCorpusEncoding { Utf8, Utf8Signed, Utf16Le, Utf16Be };
inline constexpr TCorpusEncoding kAllCorpusEncodings[] = {TCorpusEncoding::Utf8, TCorpusEncoding::Utf8Signed,
                                                          TCorpusEncoding::Utf16Le, TCorpusEncoding::Utf16Be};

// The encoding's name for messages and test traces.
inline const char* EncodingName(TCorpusEncoding e) {
    switch (e) {
    case TCorpusEncoding::Utf8:
        return "UTF-8";
    case TCorpusEncoding::Utf8Signed:
        return "UTF-8 with signature";
    case TCorpusEncoding::Utf16Le:
        return "UTF-16 LE";
    case TCorpusEncoding::Utf16Be:
        return "UTF-16 BE";
    }
    return "?";
}

// The encoding's short name for file names.
inline const char* EncodingFileTag(TCorpusEncoding e) {
    switch (e) {
    case TCorpusEncoding::Utf8:
        return "utf8";
    case TCorpusEncoding::Utf8Signed:
        return "utf8sig";
    case TCorpusEncoding::Utf16Le:
        return "utf16le";
    case TCorpusEncoding::Utf16Be:
        return "utf16be";
    }
    return "?";
}

// The file's bytes of a UTF-8 text in the encoding, with the signature or
// byte-order mark that the encoding's files carry.
inline std::string Encoded(std::string_view utf8, TCorpusEncoding e) {
    switch (e) {
    case TCorpusEncoding::Utf8:
        return std::string(utf8);
    case TCorpusEncoding::Utf8Signed:
        return "\xEF\xBB\xBF" + std::string(utf8);
    case TCorpusEncoding::Utf16Le:
        return Utf16LeWithMark(Utf8ToUtf16(utf8));
    case TCorpusEncoding::Utf16Be:
        return "\xFE\xFF" + Utf16BeBytes(Utf8ToUtf16(utf8));
    }
    return {};
}

// The normal forms a text may be written in: as it is (precomposed, or
// mixed), or fully decomposed (every accent, tone and voicing mark a
// character of its own).
enum class TNormalForm { AsWritten, Decomposed };
inline constexpr TNormalForm kAllNormalForms[] = {TNormalForm::AsWritten, TNormalForm::Decomposed};

inline const char* NormalFormName(TNormalForm f) {
    return f == TNormalForm::AsWritten ? "as written" : "decomposed";
}

// The UTF-8 text in the normal form.
inline std::string InNormalForm(std::string_view utf8, TNormalForm f) {
    if (f == TNormalForm::AsWritten)
        return std::string(utf8);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const std::u16string text = Utf8ToUtf16(utf8);
    const icu::UnicodeString decomposed =
        nfd->normalize(icu::UnicodeString(false, reinterpret_cast<const UChar*>(text.data()),
                                          static_cast<int32_t>(text.size())),
                       status);
    return Utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(decomposed.getBuffer()),
                                      static_cast<size_t>(decomposed.length())));
}

// The UTF-8 text precomposed (NFC).
inline std::string Composed(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    const std::u16string text = Utf8ToUtf16(utf8);
    const icu::UnicodeString composed =
        nfc->normalize(icu::UnicodeString(false, reinterpret_cast<const UChar*>(text.data()),
                                          static_cast<int32_t>(text.size())),
                       status);
    return Utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(composed.getBuffer()),
                                      static_cast<size_t>(composed.length())));
}

// One encoding of a copy: a short name for file names and messages, and
// the bytes of the text in it.
struct EncodedCopy {
    std::string encoding;
    std::string bytes;
};

// The copies of a UTF-8 text: UTF-8 without and with the signature, UTF-16
// little- and big-endian with their marks.
inline std::vector<EncodedCopy> EncodedCopies(std::string_view utf8) {
    std::vector<EncodedCopy> copies;
    for (const TCorpusEncoding e : kAllCorpusEncodings)
        copies.push_back({EncodingFileTag(e), Encoded(utf8, e)});
    return copies;
}

} // namespace kn::test_support

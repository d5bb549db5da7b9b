/*
 * Splits a combined name into the archive's path and the member's name, and recognises archive
 * names by their extension. Both ZipFile...Name functions cut at the one index that SplitPoint
 * finds, so path, backslash and member together always give back the full name.
 */
#include "genpack1/zip_utils.h"

#include "platform/rtl/sysutils.h"

namespace kn {

UnicodeString global_current_zip_ext_slash;

namespace {

constexpr std::u16string_view ZipMarker = u".zip\\";

// ASCII lower case keeps every position, so an index found in it holds for
// the name itself.
UnicodeString AsciiLower(UnicodeString s) {
    for (char16_t& c : s)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
    return s;
}

// 0-based index of the "\" that ends the archive's path, or npos.
size_t SplitPoint(const UnicodeString& name, const UnicodeString& marker) {
    // The first ".zip\" wins, and the marker is tried only when there is none. In
    // "/d/set1.zip\a.txt" the match is at 7, so the result is 7 + 5 - 1 = 11, the index of the
    // backslash.
    const size_t p = AsciiLower(name).find(ZipMarker);
    if (p != UnicodeString::npos)
        return p + ZipMarker.size() - 1;
    if (!marker.empty()) {
        const size_t q = name.find(marker);
        if (q != UnicodeString::npos)
            return q + marker.size() - 1;
    }
    return UnicodeString::npos;
}

} // namespace

int32_t ZipFilePlusNumber(const UnicodeString& file_name) {
    const UnicodeString ext = ExtractFileExt(file_name);
    if (ext.size() < 5)
        return -1;
    int64_t n = 0;
    // Starts behind the four characters of ".zip", which are not checked here; IsAZipFile does
    // that first.
    for (size_t i = 4; i < ext.size(); ++i) {
        if (ext[i] < u'0' || ext[i] > u'9')
            return -1;
        n = n * 10 + (ext[i] - u'0');
        // Tested after each digit, so n stays far below the 64-bit limit however long the number
        // is.
        if (n > INT32_MAX)
            return -1;
    }
    return static_cast<int32_t>(n);
}

bool IsAZipFile(const UnicodeString& file_name) {
    const UnicodeString ext = AsciiLower(ExtractFileExt(file_name));
    if (ext.compare(0, 4, u".zip") != 0)
        return false;
    return ext.size() == 4 || ZipFilePlusNumber(file_name) >= 0;
}

bool IsWithinAZipFile(const UnicodeString& name, const UnicodeString& marker) {
    // An existing file is taken as a plain file, even when its own name holds the marker.
    if (FileExists(name))
        return false;
    const UnicodeString lower = AsciiLower(name);
    return lower.find(ZipMarker) != UnicodeString::npos ||
           (!marker.empty() && lower.find(marker) != UnicodeString::npos);
}

UnicodeString ZipFileFullFileName(const UnicodeString& name, const UnicodeString& marker) {
    const size_t p = SplitPoint(name, marker);
    return p == UnicodeString::npos ? UnicodeString() : name.substr(0, p);
}

UnicodeString ZipFileWantedFileNameWithin(const UnicodeString& name, const UnicodeString& marker) {
    const size_t p = SplitPoint(name, marker);
    return p == UnicodeString::npos ? UnicodeString() : name.substr(p + 1);
}

} // namespace kn

#include "suite/file_and_dir_iterator.h"

#include "genpack1/WideMasks.h"
#include "genpack1/my_ruZadav.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kn {
namespace {

namespace fs = std::filesystem;

// Deeper trees than this are not walked: a name chain that long is no
// corpus, and the walk must end.
constexpr int kDeepestFolder = 256;

std::vector<UnicodeString> SplitAtSemicolons(const UnicodeString& text) {
    std::vector<UnicodeString> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(u';', start);
        UnicodeString part =
            text.substr(start, end == UnicodeString::npos ? UnicodeString::npos : end - start);
        if (!part.empty())
            parts.push_back(std::move(part));
        if (end == UnicodeString::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace

void TFileAndDirIterator::SetExcludedDirs(const UnicodeString& names) {
    fExcluded = SplitAtSemicolons(names);
}

void TFileAndDirIterator::SetFileMask(const UnicodeString& masks) {
    fMasks = SplitAtSemicolons(masks);
}

bool TFileAndDirIterator::Excluded(std::u16string_view name) const {
    return std::find(fExcluded.begin(), fExcluded.end(), name) != fExcluded.end();
}

bool TFileAndDirIterator::Matches(std::u16string_view name) const {
    return std::any_of(fMasks.begin(), fMasks.end(),
                       [&](const UnicodeString& m) { return MatchesMask(name, m); });
}

std::int32_t TFileAndDirIterator::IterateFindingFiles() {
    fFolders.clear();
    UnicodeString start = fStartFolder.empty() ? UnicodeString(u".") : fStartFolder;
    Walk(Utf16ToUtf8(start), 0);
    std::int32_t total = 0;
    for (const auto& folder : fFolders)
        total += static_cast<std::int32_t>(folder.size());
    return total;
}

const std::vector<UnicodeString>& TFileAndDirIterator::fGetOneFolderful(std::int32_t i) const {
    return fFolders.at(static_cast<std::size_t>(i));
}

void TFileAndDirIterator::Walk(const std::string& folder, int depth) {
    std::error_code ec;
    std::vector<std::string> files;
    std::vector<std::string> subfolders;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        std::error_code kind_ec;
        const std::string name = entry.path().filename().string();
        if (entry.is_symlink(kind_ec))
            continue;
        if (entry.is_directory(kind_ec)) {
            if (fSubfolders && !Excluded(Utf8ToUtf16(name)))
                subfolders.push_back(name);
        } else if (entry.is_regular_file(kind_ec) && Matches(Utf8ToUtf16(name))) {
            files.push_back(name);
        }
    }
    std::sort(files.begin(), files.end());
    std::sort(subfolders.begin(), subfolders.end());
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    if (!files.empty()) {
        std::vector<UnicodeString> full;
        full.reserve(files.size());
        for (const std::string& f : files)
            full.push_back(Utf8ToUtf16(prefix + f));
        fFolders.push_back(std::move(full));
    }
    if (depth >= kDeepestFolder)
        return;
    for (const std::string& sub : subfolders) {
        MyYieldProcess();
        Walk(prefix + sub, depth + 1);
    }
}

} // namespace kn

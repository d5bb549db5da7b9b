/*
 * Compares two files byte by byte and turns the number of equal positions into a percentage.
 * PercentMatching checks both files with stat, makes a raw pass, sets the verdicts from it, and
 * makes a second pass without CR and LF only when the contents differ. Both passes run through
 * Match, which draws bytes from two buffered readers. The verdicts stand until SetFiles or
 * PercentMatching clears them.
 */
#include "suite/file_comparer.h"

#include "suite/Kvane_error_dlgs_1.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sys/stat.h>

namespace kn {
namespace {

// Reads a file in blocks, optionally passing over CR and LF.
class TByteReader {
public:
    TByteReader(const UnicodeString& name, bool skip_line_breaks)
        : in_(Utf16ToUtf8(name), std::ios::binary), skip_(skip_line_breaks) {}
    // A read that reaches the end sets failbit along with eofbit, so eof still counts as good; a
    // file that failed to open has no eofbit and does not.
    bool Good() const { return static_cast<bool>(in_) || in_.eof(); }
    // The next byte; false at the end.
    bool Next(char& c) {
        for (;;) {
            if (pos_ == size_ && !Fill())
                return false;
            c = buffer_[pos_++];
            if (!skip_ || (c != '\r' && c != '\n'))
                return true;
        }
    }

private:
    bool Fill() {
        if (!in_)
            return false;
        // A short last block fails the stream, yet gcount still gives its bytes, so they are
        // served before the next call returns false.
        in_.read(buffer_, sizeof buffer_);
        size_ = static_cast<std::size_t>(in_.gcount());
        pos_ = 0;
        return size_ > 0;
    }
    std::ifstream in_;
    bool skip_;
    char buffer_[65536];
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
};

struct TMatch {
    std::int64_t equal = 0;
    std::int64_t length1 = 0;
    std::int64_t length2 = 0;
    bool readable = false;
};

// Runs until both files end, so the tail of the longer one adds to its length but not to equal:
// "abc" and "abxd" give equal 2 and lengths 3 and 4, hence 50 percent.
TMatch Match(const UnicodeString& file1, const UnicodeString& file2, bool skip_line_breaks) {
    TMatch match;
    auto reader1 = std::make_unique<TByteReader>(file1, skip_line_breaks);
    auto reader2 = std::make_unique<TByteReader>(file2, skip_line_breaks);
    char a = 0;
    char b = 0;
    bool more1 = reader1->Next(a);
    bool more2 = reader2->Next(b);
    while (more1 || more2) {
        if (more1 && more2 && a == b)
            ++match.equal;
        if (more1) {
            ++match.length1;
            more1 = reader1->Next(a);
        }
        if (more2) {
            ++match.length2;
            more2 = reader2->Next(b);
        }
    }
    match.readable = reader1->Good() && reader2->Good();
    return match;
}

double Percent(const TMatch& match) {
    const std::int64_t longer = std::max(match.length1, match.length2);
    return longer == 0 ? 100.0 : static_cast<double>(match.equal) * 100.0 / static_cast<double>(longer);
}

} // namespace

void TFileComparer::SetFiles(const UnicodeString& file1, const UnicodeString& file2) {
    file1_ = file1;
    file2_ = file2;
    line_breaks_ignored_ = same_size_ = same_contents_ = same_attributes_ = same_date_time_ = same_file_ =
        false;
}

double TFileComparer::PercentMatching() {
    // Clears the verdicts, so that an early return leaves none from the last run.
    SetFiles(file1_, file2_);
    struct stat st1 {};
    struct stat st2 {};
    const bool ok1 = stat(Utf16ToUtf8(file1_).c_str(), &st1) == 0 && S_ISREG(st1.st_mode);
    const bool ok2 = stat(Utf16ToUtf8(file2_).c_str(), &st2) == 0 && S_ISREG(st2.st_mode);
    const TMatch raw = ok1 && ok2 ? Match(file1_, file2_, false) : TMatch{};
    if (!raw.readable) {
        if (!Silent)
            Kvane_error_dlgs_1::FailedToRead(ok1 ? file2_ : file1_);
        return 0;
    }
    same_size_ = st1.st_size == st2.st_size;
    same_contents_ = raw.length1 == raw.length2 && raw.equal == raw.length1;
    same_attributes_ = (st1.st_mode & 07777) == (st2.st_mode & 07777);
    same_date_time_ = st1.st_mtim.tv_sec == st2.st_mtim.tv_sec;
    same_file_ = st1.st_dev == st2.st_dev && st1.st_ino == st2.st_ino;
    if (same_contents_)
        return Percent(raw);
    // same_contents_ stays false even when this pass matches: "a\r\nb" and "a\nb" agree in 1 of 4
    // raw positions, yet both reduce to "ab" and give 100.
    const TMatch bare = Match(file1_, file2_, true);
    if (bare.readable && bare.length1 == bare.length2 && bare.equal == bare.length1) {
        line_breaks_ignored_ = true;
        return Percent(bare);
    }
    return Percent(raw);
}

} // namespace kn

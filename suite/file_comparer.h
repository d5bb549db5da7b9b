// The file comparer of the suite's file helpers: two files compared byte for
// byte, with four verdicts (size, contents, mode bits, modification time)
// and a share of matching contents.
//
// Matching contents are the bytes equal at equal offsets, as a percentage of
// the longer file's length. Two files whose contents differ only in their
// line breaks are compared again with every CR and LF left out, and the
// comparer says that it ignored them.
#pragma once

#include "platform/rtl/ustring.h"

namespace kn {

class TFileComparer {
public:
    // The two files; a new pair clears the last verdicts.
    void SetFiles(const UnicodeString& file1, const UnicodeString& file2);
    const UnicodeString& FileName1() const { return file1_; }
    const UnicodeString& FileName2() const { return file2_; }
    // Silent: a file that cannot be read is not reported to the user.
    bool Silent = false;

    // Compares the pair and sets the verdicts below; the percentage of
    // matching contents (0 when a file cannot be read; 100 for two empty
    // files).
    double PercentMatching();
    // The last comparison left out CR and LF.
    bool LineBreaksIgnored() const { return line_breaks_ignored_; }

    // The verdicts of the last comparison, in the order the pages show them.
    bool SameSize() const { return same_size_; }
    bool SameContents() const { return same_contents_; }
    // The permission bits (and set-id and sticky bits) of the two modes.
    bool SameAttributes() const { return same_attributes_; }
    // The last modification, to the second.
    bool SameDateTime() const { return same_date_time_; }
    // The two names reach one file (one device and inode): the name given
    // twice, spelled two ways, or a symbolic link to the other. Such a pair
    // agrees in every verdict, yet deleting either name loses the one file.
    bool SameFile() const { return same_file_; }

private:
    UnicodeString file1_;
    UnicodeString file2_;
    bool line_breaks_ignored_ = false;
    bool same_size_ = false;
    bool same_contents_ = false;
    bool same_attributes_ = false;
    bool same_date_time_ = false;
    bool same_file_ = false;
};

} // namespace kn

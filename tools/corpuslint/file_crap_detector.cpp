/*
 * Looks for text files whose decoded length does not fit their size, or whose digraph frequencies
 * stray from those of reference texts. SetReferenceFiles builds the reference profile, and
 * CheckForCrap tries again if none is ready. Each listed file is then loaded and tested by size
 * and, in a thorough run, by digraphs if the size passed; failing files go into weird_files with
 * their verdict. The run goes on only while processing is true, so a progress callback or a yield
 * can end it.
 */
#include "tools/corpuslint/file_crap_detector.h"

#include "genpack1/file_utils.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/my_ruZadav.h"
#include "genpack3/kvane_error_dlgs_3.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/text_decoding.h"
#include "suite/Kvane_error_dlgs_1.h"

#include <cmath>
#include <cstdlib>

namespace kn {
namespace {

// The length of a text in UTF-8 bytes (an unpaired surrogate as three).
std::int64_t Utf8Length(const UnicodeString& text) {
    std::int64_t bytes = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80)
            bytes += 1;
        else if (c < 0x800)
            bytes += 2;
        else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                 text[i + 1] <= 0xDFFF) {
            // A surrogate pair is one character of four bytes, so its second unit is skipped;
            // counted singly, the two would give six.
            bytes += 4;
            ++i;
        } else
            bytes += 3;
    }
    return bytes;
}

sample_array NewProfile(std::int32_t min_freq) {
    sample_array profile;
    profile.Tree = std::make_unique<TDigraphTree>(nullptr, min_freq);
    profile.digraphs = 0;
    return profile;
}

} // namespace

// An entry without a holder gives an empty text.
UnicodeString TCrapFileWideStringlist::Verdict(std::int32_t i) const {
    const TWideStringHolder* holder = ObjectOrNull(i);
    return holder ? holder->data : UnicodeString();
}

// Gives false when reading the file throws. The text comes back in upper case for reference and
// checked files alike, so letter case does not affect the digraph comparison; `form` keeps the
// encoding and mark length that SizeVerdict needs.
bool LoadTextForCheck(const UnicodeString& file_name, UnicodeString& text, TCheckedTextForm& form) {
    std::string bytes;
    try {
        bytes = ReadFileBytes(file_name);
    } catch (const std::exception&) {
        return false;
    }
    DecodedTextFile decoded = DecodeTextFile(bytes);
    form = {decoded.encoding, decoded.mark_length};
    TStringList lines;
    lines.SetText(decoded.text);
    // A zero unit ends the text, as it ends a loaded text elsewhere in the
    // suite; the shared list keeps zeros for its other callers, so the cut
    // is made here.
    UnicodeString whole = lines.Text();
    const std::size_t zero = whole.find(u'\0');
    if (zero != UnicodeString::npos) {
        whole.resize(zero);
        lines.SetText(whole);
        // Read back from the list, so that a cut text gets the same line-end treatment as an uncut
        // one.
        whole = lines.Text();
    }
    text = AnsiUpperCase(whole);
    return true;
}

TFileCrapDetector::TFileCrapDetector() = default;

// Takes file names, one a line, and builds the profile at once. After a failure reference_setup is
// false, so CheckForCrap builds again.
void TFileCrapDetector::SetReferenceFiles(const UnicodeString& text) {
    fReferenceFiles.Clear();
    fReferenceFiles.SetText(text);
    if (!BuildReference())
        Kvane_error_dlgs_3::ReferenceTextTooShort(nullptr, text);
}

// Counts all reference files into one profile, so a longer text weighs more. One file that cannot
// be loaded abandons the whole build.
bool TFileCrapDetector::BuildReference() {
    ref = NewProfile(min_digraphs);
    for (int i = 0; i < fReferenceFiles.Count(); ++i) {
        const UnicodeString& name = fReferenceFiles[i];
        UnicodeString text;
        TCheckedTextForm form;
        if (!FileExists(name) || !LoadTextForCheck(name, text, form)) {
            Kvane_error_dlgs_1::FailedToFind(name);
            reference_setup = false;
            return false;
        }
        CountDigraphs(text, ref, nullptr, false);
    }
    // An empty list, or texts without a counted digraph, must fail here because the total is a
    // divisor in the comparison.
    if (ref.digraphs == 0) {
        reference_setup = false;
        return false;
    }
    // Called after the last file is counted, as the comparison reads the sorted results and not
    // the running counts.
    ref.Tree->MakeResults();
    reference_setup = true;
    return true;
}

// An empty result means the size fits. For UTF-16 a file of 1000 bytes needs 1000 / 2 - 1 = 499
// units, the one unit of slack leaving room for a byte-order mark; 498 fails. In the last branch
// 1000 bytes need 999 units. A text cut early at a zero unit falls short and is caught this way.
UnicodeString TFileCrapDetector::SizeVerdict(std::int64_t size, const UnicodeString& text,
                                             const TCheckedTextForm& form) {
    const auto units = static_cast<std::int64_t>(text.size());
    bool fails;
    std::int64_t shown_length = units;
    if (form.encoding == TextFileEncoding::Utf16LE || form.encoding == TextFileEncoding::Utf16BE)
        fails = units < size / 2 - 1;
    else if (form.encoding == TextFileEncoding::Utf8)
        // A UTF-8 text decodes to fewer units than it has bytes: its own
        // length in UTF-8, with the bytes of any signature, is what must
        // come close to the size.
        fails = Utf8Length(text) + static_cast<std::int64_t>(form.mark_length) < size - 1;
    else
        fails = units < size - 1;
    if (!fails)
        return UnicodeString();
    return u"File-size " + IntToStr(size) + u" but text-length " + IntToStr(shown_length);
}

// Counts the digraphs that are missing from the other profile or differ by more than the
// tolerance, and divides by the number of entries in the file's results. That divisor stays the
// same when the reference is walked, so the share can pass 1: 120 differences against 100 file
// entries give 1.2.
double TFileCrapDetector::ShareOfDifferingDigraphs(const sample_array& file_profile,
                                                   const sample_array& reference) {
    const TMySaveStringList& file_results = *file_profile.Tree->sorted_results;
    // A file without results gives 0 and so passes, which also keeps the last division from having
    // a zero divisor.
    if (file_results.Count() == 0)
        return 0;
    // A setting of 5 per mille gives 0.005: frequencies of 0.020 and 0.024 agree, 0.020 and 0.026
    // do not.
    const double tolerance = digraph_frequency_variation_per_mille / 1000.0;
    // The profile with fewer occurrences is walked; on a tie, the reference.
    const bool walk_file = file_profile.digraphs < reference.digraphs;
    const sample_array& walked = walk_file ? file_profile : reference;
    const sample_array& other = walk_file ? reference : file_profile;
    const TMySaveStringList& walked_list = *walked.Tree->sorted_results;
    const TMySaveStringList& other_list = *other.Tree->sorted_results;
    std::int32_t differences = 0;
    for (int i = 0; i < walked_list.Count(); ++i) {
        const double walked_freq = static_cast<double>(walked.Tree->ResultCount(i)) / walked.digraphs;
        int found = 0;
        // A digraph the other profile lacks is a difference however rare it is, and is listed
        // without a frequency.
        if (!other_list.Find(walked_list[i], found)) {
            too_many_str += u" " + walked_list[i];
            ++differences;
            continue;
        }
        const double other_freq = static_cast<double>(other.Tree->ResultCount(found)) / other.digraphs;
        if (std::fabs(walked_freq - other_freq) <= tolerance)
            continue;
        UnicodeString& direction = walked_freq > other_freq ? too_many_str : too_few_str;
        direction += u"(" + Format(u"%3.2f", {walked_freq}) + u") " + walked_list[i];
        ++differences;
    }
    return static_cast<double>(differences) / file_results.Count();
}

bool TFileCrapDetector::TextFailsDigraphCheck(const UnicodeString& text, UnicodeString& verdict) {
    // ShareOfDifferingDigraphs only appends to these two strings, so the last file's findings must
    // go first.
    too_many_str.clear();
    too_few_str.clear();
    sample = NewProfile(min_digraphs);
    CountDigraphs(text, sample, OnPercent2, true);
    sample.Tree->MakeResults();
    const double share = ShareOfDifferingDigraphs(sample, ref);
    // The strings already hold what the verdict needs, so the tree can be freed before the
    // decision.
    sample.Tree.reset();
    // The limit itself still passes: with a setting of 10, a share of 0.10 is accepted and 0.11
    // fails.
    if (share <= digraph_percent_fail_allowed / 100.0)
        return false;
    if (!too_many_str.empty())
        verdict += u"Too many: " + too_many_str;
    if (!too_few_str.empty())
        verdict += u"Too few: " + too_few_str;
    return true;
}

void TFileCrapDetector::CheckForCrap(TFolderEfficientFileStringlist& files, bool thoroughly,
                                     const TProgressChangedFunct& AOnPercent,
                                     const TProgressChangedFunct& AOnPercent2) {
    weird_files.Clear();
    OnPercent = AOnPercent;
    OnPercent2 = AOnPercent2;
    // The reference is required even when only sizes are tested; without one the run ends with
    // weird_files empty.
    if (!reference_setup && !BuildReference())
        return;
    processing = true;
    const std::int32_t count = files.Count();
    for (std::int32_t i = 0; i < count && processing; ++i) {
        // Shows the share done before this file: for the second of 8 files 12.5, which the default
        // rounding to even makes 12.
        if (OnPercent)
            OnPercent(static_cast<std::int32_t>(std::nearbyint(i * 100.0 / count)));
        const UnicodeString name = files.GetFullFilename(i);
        if (!FileExists(name))
            continue;
        MyYieldProcess();
        // A stop that arrived while the progress was shown or the window
        // yielded comes before this file's test.
        if (!processing)
            break;
        const std::int64_t size = FileSize(name);
        UnicodeString text;
        TCheckedTextForm form;
        // A file that cannot be read any more has gone since it was listed.
        if (!LoadTextForCheck(name, text, form))
            continue;
        UnicodeString verdict = SizeVerdict(size, text, form);
        // The returned flag is not needed, since each difference also adds to one of the strings
        // and so shows in the verdict.
        if (verdict.empty() && thoroughly)
            TextFailsDigraphCheck(text, verdict);
        if (!verdict.empty())
            weird_files.AddObject(name, new TWideStringHolder(verdict));
    }
    // A stopped run keeps the files found so far and does not report 100.
    if (!processing)
        return;
    if (OnPercent)
        OnPercent(100);
    if (OnPercent2)
        OnPercent2(100);
}

} // namespace kn

// The corpus sampler's zipped text set, without a window: the index, the
// list that holds every text one after another, and the names the texts are
// stored under.
#pragma once

#include "genpack1/Kdef.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kn::corpus_sampler {

// The preference of the radio group's chosen item; anywhere when none is
// chosen.
TSamplePreference SamplePreferenceOf(int item_index);

// The file a sample line names: the part before its first tab (the whole
// line when it has none), trimmed of spaces.
UnicodeString SampleLineFileName(const UnicodeString& line);

// The name a file is stored under in the set: its absolute path with no "."
// or ".." parts and without the leading "/", so that unpacking the set can
// never write outside the folder it is unpacked into.
UnicodeString ZipMemberNameFor(const UnicodeString& file_name);

// What a set holds for a sample: its two lists and, in sample order, each
// existing file with its member name.
struct TZippedTextSet {
    UnicodeString index_name; // "List_of_%d_Texts.txt", every sample line counted
    TStringList index;
    TStringList all_texts;
    std::vector<std::pair<UnicodeString, UnicodeString>> members;
};

// The set of the sample lines. A line whose file is missing keeps its
// number but has no line in either list and no member.
void MakeZippedTextSet(const TStringList& sample, TZippedTextSet& set);

// A list as the suite saves one (UTF-16LE after FF FE, CR LF after every
// line); an empty list gives no bytes at all.
std::string ListEntryBytes(const TStringList& list);

// Writes the set of the sample as a zip archive of that name, the fastest
// deflate level, the texts read from disk as the archive is written.
// `yield` is called before each text is added. Raises EZipError when the
// archive cannot be written; a file that was there when the sample was read
// and went since is left out.
void SaveZippedTextSet(const TStringList& sample, const UnicodeString& zip_name,
                       const std::function<void()>& yield);

} // namespace kn::corpus_sampler

/*
 * Packs the texts named in a sample list into one zip archive. MakeZippedTextSet first prepares an
 * index, all texts joined into one, and pairs of file and member name; SaveZippedTextSet then
 * writes the two lists and adds the files from disk. Sample lines may carry further fields after a
 * tab, so names are taken through SampleLineFileName.
 */
#include "tools/corpuslint/Corpus_CheckU_sampler.h"

#include "platform/rtl/sysutils.h"
#include "platform/zip/zip_archive.h"

#include <filesystem>

namespace kn::corpus_sampler {

namespace fs = std::filesystem;

TSamplePreference SamplePreferenceOf(int item_index) {
    // An index outside the range, such as -1 for no choice, becomes ts_anywhere.
    return item_index >= ts_top_quarter && item_index <= ts_anywhere
               ? static_cast<TSamplePreference>(item_index)
               : ts_anywhere;
}

UnicodeString SampleLineFileName(const UnicodeString& line) {
    const std::size_t tab = line.find(u'\t');
    return Trim(tab == UnicodeString::npos ? std::u16string_view(line)
                                           : std::u16string_view(line).substr(0, tab));
}

UnicodeString ZipMemberNameFor(const UnicodeString& file_name) {
    const fs::path path = fs::absolute(fs::path(Utf16ToUtf8(file_name))).lexically_normal();
    // "/a/b/../c.txt" becomes "a/c.txt"; keeping the folders keeps files of the same name apart.
    return Utf8ToUtf16(path.relative_path().generic_string());
}

void MakeZippedTextSet(const TStringList& sample, TZippedTextSet& set) {
    set.index.Clear();
    set.all_texts.Clear();
    set.members.clear();
    set.index_name = Format(u"List_of_%d_Texts.txt", {sample.Count()});
    set.index.Add(u"N\tFilenames\tScores");
    set.index.Add(u"");
    for (int i = 0; i < sample.Count(); ++i) {
        const UnicodeString name = SampleLineFileName(sample[i]);
        if (name.empty() || !FileExists(name))
            continue;
        TStringList text;
        text.LoadFromFile(name);
        // Numbers follow the place in the sample, so a missing second file leaves 1 and 3.
        const UnicodeString number = IntToStr(i + 1);
        set.all_texts.Add(number + u"\t***" + sample[i] + u"\t***");
        for (int line = 0; line < text.Count(); ++line)
            set.all_texts.Add(text[line]);
        set.index.Add(number + u"\t" + sample[i] + u"\t?");
        set.members.emplace_back(name, ZipMemberNameFor(name));
    }
}

std::string ListEntryBytes(const TStringList& list) {
    // An empty list gives an entry of no bytes, without even an encoding mark.
    if (list.Count() == 0)
        return {};
    TMemoryStream bytes;
    list.SaveToStream(bytes, teUnicode);
    return std::string(static_cast<const char*>(bytes.Memory()), static_cast<std::size_t>(bytes.Size()));
}

void SaveZippedTextSet(const TStringList& sample, const UnicodeString& zip_name,
                       const std::function<void()>& yield) {
    TZippedTextSet set;
    MakeZippedTextSet(sample, set);
    TZipArchive zip;
    zip.SetCompressionLevel(1);
    zip.Create(zip_name);
    zip.AddMember(set.index_name, ListEntryBytes(set.index));
    zip.AddMember(u"as_one_text.txt", ListEntryBytes(set.all_texts));
    for (const auto& [file, member] : set.members) {
        if (yield)
            yield();
        zip.AddFileAs(file, member);
    }
    zip.Close();
}

} // namespace kn::corpus_sampler

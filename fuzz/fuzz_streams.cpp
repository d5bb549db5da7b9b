// Stream records: the stream strings of every kind, the typed lists, search
// words and search-word lists, folder listings and the older settings
// layouts.
//
// Input: byte 0 chooses the reader (modulo the number of readers), byte 1
// its option (wide text, list version, the holder version of an older
// layout); the rest is the stream.
#include "fuzz/fuzz_common.h"
#include "genpack1/Kdef.h"
#include "genpack1/PeruseDir.h"
#include "genpack1/Useful_classes.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/convert_old_record_types.h"
#include "genpack1/my_FileStreamU.h"
#include "genpack1/search_engines_do.h"

#include <memory>
#include <string>

using namespace kn;

namespace {

// Reads a List from the stream and, only if the read reports success, writes it out again into a
// scratch stream. The copy is not compared with the input: the round trip just drives the saving
// code with whatever contents the bytes produced. A list whose read failed is destroyed without
// being saved.
template <class List> void ReadList(TStream& stream) {
    List list;
    if (list.ReadFromStream(stream)) {
        TMemoryStream copy;
        list.SaveToStream(copy);
    }
}

void ReadStreamString(TStream& stream, std::uint8_t option) {
    switch (option % 6) {
    case 0:
        // The caller owns the returned buffer. It is cast back to its element type because
        // delete[] on a void pointer is undefined; the flag and the cast must change together,
        // char for false and char16_t for true.
        delete[] static_cast<char*>(ReadUnknownLengthPointer(stream, false));
        break;
    case 1:
        delete[] static_cast<char16_t*>(ReadUnknownLengthPointer(stream, true));
        break;
    case 2: {
        std::string s;
        ReadShortString(stream, s);
        break;
    }
    case 3:
        ReadAString(stream);
        break;
    case 4:
        // The same reader as the case above, but with an explicit second argument of 1000.
        ReadAString(stream, 1000);
        break;
    default:
        ReadAStringFittingStream(stream);
        break;
    }
}

// Picks one list type from the low four bits of the option, so 0x12 and 0x02 both choose
// T6LongintList. Types with the plain ReadFromStream(stream) go through ReadList; the last three
// cases need a count or a constructor flag and are written out, without the saving step.
void ReadTypedList(TStream& stream, std::uint8_t option) {
    switch (option % 16) {
    case 0:
        ReadList<T1LongintList>(stream);
        break;
    case 1:
        ReadList<T2LongintList>(stream);
        break;
    case 2:
        ReadList<T6LongintList>(stream);
        break;
    case 3:
        ReadList<TCardinalList>(stream);
        break;
    case 4:
        ReadList<TKNInt64List>(stream);
        break;
    case 5:
        ReadList<TIntegerAndSingleList>(stream);
        break;
    case 6:
        ReadList<T3LongintAndSingleList>(stream);
        break;
    case 7:
        ReadList<TIntegerAnd3CardinalsList>(stream);
        break;
    case 8:
        ReadList<TCardinalAndFreqList>(stream);
        break;
    case 9:
        ReadList<TWordFreqAndSourceNumList>(stream);
        break;
    case 10:
        ReadList<TDoublePointerList>(stream);
        break;
    case 11:
        ReadList<TStringColumnAndColourList>(stream);
        break;
    case 12:
        ReadList<T2StringsAnd2IntegersList>(stream);
        break;
    case 13: {
        TSmallintList list;
        std::int32_t n = 0;
        // This reader takes its count from the caller, so the count is checked first: not
        // negative, and no more than the remaining bytes hold at two bytes an item. With 7 bytes
        // left, n may be at most 3. BytesLeft must be asked after ReadWhole has consumed the
        // count.
        if (stream.ReadWhole(n) && n >= 0 && n <= stream.BytesLeft() / 2)
            list.ReadFromStream(n, stream);
        break;
    }
    case 14: {
        TMySaveStringList list(true);
        list.LoadFromStream(stream);
        break;
    }
    default: {
        TMySaveStringList list(false);
        list.LoadFromStream(stream);
        break;
    }
    }
}

void ReadSearchWords(TStream& stream, std::uint8_t option) {
    switch (option % 3) {
    case 0: {
        TSearchWordItems items;
        items.ReadFromStream(stream);
        break;
    }
    case 1: {
        TContextWordItems items;
        items.ReadFromStream(stream);
        break;
    }
    default: {
        TExclusionWordItems items;
        items.ReadFromStream(stream);
        break;
    }
    }
}

void ReadFolderListing(TStream& stream, std::uint8_t option) {
    if (option % 2 == 0) {
        TMySearchRecList list;
        list.ReadFromStream(stream);
    } else {
        TFolderful folder(u"/nowhere");
        // Names are asked for only after a successful read, and only the first 64, so a listing of
        // 1000 files costs no more than indexes 0 to 63.
        if (folder.ReadFromStream(stream))
            for (std::int32_t i = 0; i < folder.fGetTotalFiles() && i < 64; ++i)
                folder.fGetAFullname(i);
    }
}

// Splits the option in two: the low five bits give the version (0 to 31), the high three the
// record. Option 200 gives version 8 and 200 / 32 = 6, which wraps to case 0, the text settings.
// The last three records take no version.
void ReadOlderSettings(TStream& stream, std::uint8_t option) {
    const std::int32_t version = option % 32;
    switch (option / 32 % 6) {
    case 0: {
        // Value-initialised, as are the other records here, so fields the reader leaves unset do
        // not hold indeterminate values.
        TTextsett_rec32 settings{};
        ReadInTextSettings(stream, settings, version);
        break;
    }
    case 1: {
        Tfixed_lang_details32 language{};
        Readfixed_lang_details_rec(stream, language, version);
        break;
    }
    case 2: {
        TConcSettingsRec32 settings{};
        ReadInConcSettRec(stream, settings, version);
        break;
    }
    case 3: {
        TRelation_settings32 settings{};
        TMutual_info_settings32FromStream(stream, settings);
        break;
    }
    case 4: {
        TChosenFile_BaseRec rec{};
        TChosenFileRecFromStream(stream, rec);
        break;
    }
    default: {
        TFileInfoExtraStatsRec rec{};
        ExtraStatsRecFromStream(stream, rec);
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    fuzz::Input input(data, size);
    // Choice is called twice before Rest, in this order, since the input's layout puts the reader
    // first and its option second.
    const std::uint8_t which = input.Choice();
    const std::uint8_t option = input.Choice();
    TMemoryStream stream;
    fuzz::Load(stream, input.Rest());
    fuzz::Handled([&] {
        // A which of 7 gives 2, the search words; each helper then reduces the same option byte by
        // its own modulus.
        switch (which % 5) {
        case 0:
            ReadStreamString(stream, option);
            break;
        case 1:
            ReadTypedList(stream, option);
            break;
        case 2:
            ReadSearchWords(stream, option);
            break;
        case 3:
            ReadFolderListing(stream, option);
            break;
        default:
            ReadOlderSettings(stream, option);
            break;
        }
    });
    return 0;
}

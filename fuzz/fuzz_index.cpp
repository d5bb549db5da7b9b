// Word-list indexes: the four files of an index opened read-only or for
// adding (the check headers, the token count and settings block of
// ".tokens", the offset table and type records of ".types", the statistics
// and markup files), then every look-up a tool makes of an opened index:
// the contexts of each type, phrases, the summary file, the clusters and the
// relationships of word pairs.
//
// Input: byte 0 chooses the opening mode (bit 0), the summary file (bit 1),
// the clusters (bit 2), their sizes and the relationships' span (bits 3 and
// 4), the clusters' batch mode (bit 5), the relationships (bit 6) and a
// save cut off between its renames (bit 7: ".tokens" is kept beside the
// index, as such a save keeps it, and in its place with another stamp, and
// the offer to put it back is taken); bytes 1 to 12 are three little-endian
// lengths, of ".tokens", ".types" and ".stats"; the rest is those files in
// that order, and what remains is ".markup".
#include "core/devodore_stuff/devodore_indexer.h"
#include "core/shell/communicate_with_tindral.h"
#include "fuzz/fuzz_common.h"
#include "fuzz/fuzz_devodore_partner.h"
#include "genpack1/Kdef.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "sharedbuf/sharedbuf_records.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>

using namespace kn;

namespace {

void SetUpIndexSettingsOnce() {
    static const bool done = [] {
        SetupSharedbufSharing();
        SetAllDefaults();
        current_tool_var = tt_devodore;
        TDevodore_index_settings_rec settings{};
        GetDevodoreIndexSettings(settings);
        settings.min_index_show_freq = 1;
        SetDevodoreIndexSettings(settings);
        return true;
    }();
    (void)done;
}

// The next length-prefixed part of the input, cut to what is there.
std::string_view TakePart(std::string_view& rest, std::uint32_t length) {
    const std::string_view part = rest.substr(0, std::min<std::size_t>(length, rest.size()));
    rest.remove_prefix(part.size());
    return part;
}

std::uint32_t TakeLength(std::string_view& rest) {
    std::uint32_t length = 0;
    const std::size_t n = std::min<std::size_t>(sizeof length, rest.size());
    std::memcpy(&length, rest.data(), n);
    rest.remove_prefix(n);
    return length;
}

// The clusters of an opened index, each cluster's words made into text as a
// holder makes its rows.
void ComputeClustersOf(TIndexHandler& handler, std::uint8_t option) {
    TWordClusterSettingsRec& c = handler.IndexSettings.cluster_settings;
    c.cluster_size_min = 2;
    c.cluster_size_max = 2 + (option >> 2 & 3);
    c.cluster_min_freq = 1;
    c.min_texts = 1;
    c.max_working_percent = 100;
    c.include_dispersion = 1;
    handler.IndexSettings.in_batch = (option & 16) ? 1 : 0;
    auto add = [](TIndexHandler* sender, PIndexTypeRec, float, const TNeighbourRec& info, std::int32_t,
                  std::int32_t, std::int32_t, std::int32_t) {
        TStringAndBooleanRec text;
        sender->TypeRecArrayToString(info.neighbours, text);
    };
    handler.fOnClusterAddToDevodore = TOnClusterAddToDevodore::Of(add);
    handler.ComputeClusters();
}

// Every look-up of an opened index, over its first types.
void AskEverything(TIndexHandler& handler, std::uint8_t option) {
    const std::int32_t types = std::min(handler.NumberOfTypes(), 64);
    UnicodeString phrase;
    for (std::int32_t n = 0; n < types; ++n) {
        const void* stored = handler.WordFromWordType(n);
        if (stored == nullptr)
            continue;
        UnicodeString word;
        handler.WidestringFromPointer(stored, word);
        handler.ListOfAllContextsToAWord(word);
        handler.WordNumberFromWord(word);
        if (n < 3)
            phrase += (phrase.empty() ? u"" : u" ") + word;
    }
    if (!phrase.empty())
        handler.AllContextsOf(phrase);
    if (option & 1)
        handler.ExportData(fuzz::WriteFile(u"index_summary.txt", {}), option >> 1, phrase);
    if (option & 2)
        ComputeClustersOf(handler, option);
    if ((option & 32) && handler.RelationshipsList() != nullptr) {
        handler.IndexSettings.relation_settings.MI_span = 1 + (option >> 2 & 3);
        handler.ComputeMIAssociation(
            TOnSetOfIndexCollocateTokensHandler::Of<&TIndexHandler::MIIndexCollocateInfoAddToMIList>(
                &handler));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    SetUpIndexSettingsOnce();
    fuzz::Input input(data, size);
    const std::uint8_t choice = input.Choice();
    std::string_view rest = input.Rest();
    const std::uint32_t tokens_length = TakeLength(rest);
    const std::uint32_t types_length = TakeLength(rest);
    const std::uint32_t stats_length = TakeLength(rest);
    const std::string_view tokens = TakePart(rest, tokens_length);
    const bool cut_between_renames = (choice & 128) != 0;
    if (cut_between_renames) {
        fuzz::WriteFile(u"fz.tokens.Kept01", tokens);
        std::string other_save(tokens);
        if (other_save.size() > 48)
            other_save[48] = static_cast<char>(other_save[48] ^ 0x5A);
        fuzz::WriteFile(u"fz.tokens", other_save);
    } else {
        std::filesystem::remove(Utf16ToUtf8(Utf8ToUtf16(TempFolder()) + u"/fz.tokens.Kept01"));
        fuzz::WriteFile(u"fz.tokens", tokens);
    }
    fuzz::WriteFile(u"fz.types", TakePart(rest, types_length));
    fuzz::WriteFile(u"fz.stats", TakePart(rest, stats_length));
    const UnicodeString base = fuzz::WriteFile(u"fz.markup", rest);

    fuzz::TDevodorePartner partner;
    const TIndexFileOpeningMode mode = (choice & 1) ? ifom_read_and_add : ifom_read_only;
    if (cut_between_renames)
        SetMessageBoxHandler([](const MessageBoxRequest& request, int& answer) {
            answer = (request.ButtonSet & Buttons(mbYes)) != 0 ? mrYes : UnattendedAnswer(request.ButtonSet);
            return true;
        });
    fuzz::Handled([&] {
        TIndexHandler handler(&partner, partner.main.get(), partner.stats.get(), base, mode);
        if (!handler.LoadedTheFiles())
            return;
        AskEverything(handler, static_cast<std::uint8_t>((choice & 127) >> 1));
    });
    if (cut_between_renames)
        SetMessageBoxHandler([](const MessageBoxRequest& request, int& answer) {
            answer = UnattendedAnswer(request.ButtonSet);
            return true;
        });
    return 0;
}

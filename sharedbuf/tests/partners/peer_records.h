// Peer commands for the embedded settings records.
#pragma once

#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/tests/partners/peer_commands.h"

namespace kn::peer {

inline void RegisterRecordsPeerCommands(Commands& commands) {
    // "SetDetailedConsistencySettings <files> <min_freq> <count>...": the
    // counts are this process's per-file token counts.
    commands.Add("SetDetailedConsistencySettings", [](const Args& a) {
        TDetConsistSettings settings;
        settings.BasedOnNFiles = Number<int32_t>(a, 0);
        settings.User_settings.min_freq = Number<int32_t>(a, 1);
        for (size_t i = 2; i < a.words.size(); ++i)
            settings.file_token_counts.push_back(Number<int32_t>(a, i));
        return Bool(SetDetailedConsistencySettings(settings));
    });
    // Answers "<files> <min_freq> <number of token counts>".
    commands.Add("GetDetailedConsistencySettings", [](const Args&) {
        TDetConsistSettings settings;
        settings.file_token_counts = {-1};
        GetDetailedConsistencySettings(settings);
        return std::to_string(settings.BasedOnNFiles) + " " +
               std::to_string(settings.User_settings.min_freq) + " " +
               std::to_string(settings.file_token_counts.size());
    });
    commands.Scalar("ConcSaveRecEntriesWantedPerSW", GetConcSaveRecEntriesWantedPerSW,
                    SetConcSaveRecEntriesWantedPerSw);
    commands.Add("SetTextSettingsMaxTexts",
                 [](const Args& a) { return Bool(SetTextSettingsMaxTexts(Number<int32_t>(a, 0))); });
}

} // namespace kn::peer

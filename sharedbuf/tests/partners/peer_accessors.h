// Peer commands for the window fields and the single-value accessors.
#pragma once

#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/tests/partners/peer_commands.h"

#include <cstring>

namespace kn::peer {

// "SetTempVariant <kind> [value]": kind empty, null, integer, double,
// boolean, or string (a string variant as another process would hold it, a
// pointer of that process). "GetTempVariant" answers "<type code> <value>".
inline std::string SetVariantCommand(const Args& a) {
    // The first word is the kind and the value, if one is needed, is the second. With no words the
    // kind is an empty text, which matches no branch and ends in BadCommand; an empty variant has
    // to be asked for as "empty".
    const std::string kind = a.words.empty() ? "" : a.words[0];
    // Starting from the empty variant lets the kind "empty" pass through the chain with no branch
    // of its own.
    TVarData v = VarEmpty();
    if (kind == "null")
        v = VarNull();
    else if (kind == "integer")
        v = VarFromInteger(Number<int32_t>(a, 1));
    else if (kind == "double")
        v = VarFromDouble(a.words.size() > 1 ? std::stod(a.words[1]) : throw BadCommand("no value"));
    else if (kind == "boolean")
        v = VarFromBoolean(Boolean(a, 1));
    else if (kind == "string") {
        // Static, because only its address goes into the variant: a local array would be gone once
        // this function returned, leaving the pointer dangling even within this process.
        static const char16_t kText[] = u"text";
        v.VType = varUString;
        v.VPointer = reinterpret_cast<uintptr_t>(kText);
    } else if (kind != "empty")
        throw BadCommand("unknown variant kind " + kind);
    // Answers with the setter's own result, not with the value stored.
    return Bool(SetTempVariant(v));
}

inline std::string GetVariantCommand(const Args&) {
    TVarData v;
    GetTempVariant(v);
    double value = 0;
    // A variant that does not convert is printed with the value 0, so the type code is what tells
    // it from a real zero.
    const bool numeric = VarToDouble(v, value);
    char text[64];
    // Seventeen significant digits let a double be read back exactly; 0.1 is printed as
    // 0.10000000000000001. The longest answer is a 10-digit code, a space and 24 characters, well
    // within the 64 of the buffer.
    std::snprintf(text, sizeof text, "%u %.17g", unsigned(v.VType), numeric ? value : 0.0);
    return text;
}

// Builds the command name and both function names from one stem: ShellWnd gives "ShellWnd",
// GetShellWnd and SetShellWnd. It fits only accessors named in that pattern and needs a variable
// called commands in scope.
#define KN_PEER_SCALAR(name) commands.Scalar(#name, Get##name, Set##name)

inline void RegisterAccessorPeerCommands(Commands& commands) {
    // Window fields and registration.
    KN_PEER_SCALAR(ShellWnd);
    KN_PEER_SCALAR(ProgressWnd);
    KN_PEER_SCALAR(KNShellInitialised);
    // Accessors that take an index as well are registered through Indexed, with the name and both
    // functions written out.
    commands.Indexed("ActiveMainToolWindow", GetActiveMainToolWindow, SetActiveMainToolWindow);
    commands.Indexed("ActiveChildToolWindow", GetActiveChildToolWindow, SetActiveChildToolWindow);
    commands.Indexed("ToolsOpen", GetToolsOpen, SetToolsOpen);
    // The index is the first word and the window the second. The reply is a fixed text, so it
    // shows that the call returned, not whether a field changed.
    commands.Add("SetNewWnd", [](const Args& a) {
        SetNewWnd(Number<int32_t>(a, 0), Number<uint32_t>(a, 1));
        return std::string("done");
    });
    commands.Add("UnSetWnd", [](const Args& a) {
        UnSetWnd(Number<int32_t>(a, 0), Number<uint32_t>(a, 1));
        return std::string("done");
    });

    // Scalars and flags.
    KN_PEER_SCALAR(CurrentTMSStyle);
    KN_PEER_SCALAR(KNHelpAccessMode);
    KN_PEER_SCALAR(CurrentList);
    KN_PEER_SCALAR(UpdateCheckFrequency);
    KN_PEER_SCALAR(ConvertTextFileOptions);
    KN_PEER_SCALAR(OpenAndSaveDialogOption);
    KN_PEER_SCALAR(TextsChosenFor);
    KN_PEER_SCALAR(TimeLinePlotBase);
    KN_PEER_SCALAR(DisplayWordsPerMillion);
    KN_PEER_SCALAR(KwSort);
    KN_PEER_SCALAR(KeyboardChoice);
    KN_PEER_SCALAR(TempOne32char);
    KN_PEER_SCALAR(TagsWanted);
    KN_PEER_SCALAR(TagsExcludeWanted);
    KN_PEER_SCALAR(TagsTranslateWanted);
    KN_PEER_SCALAR(ConcCharactersForTextOnly);
    KN_PEER_SCALAR(AutoSaveMinutes);
    KN_PEER_SCALAR(TimesEndOfTextHeaderCut);
    KN_PEER_SCALAR(DefaultMonitor);
    KN_PEER_SCALAR(CutStartOfTextLine);
    KN_PEER_SCALAR(TempLongint);
    KN_PEER_SCALAR(CurrentEntries);
    KN_PEER_SCALAR(MaximumPrintFrequency);
    KN_PEER_SCALAR(MinimumPrintFrequency);
    KN_PEER_SCALAR(StringLoadingSafetyLimit);
    KN_PEER_SCALAR(TotalBytes);
    KN_PEER_SCALAR(FileChooseListStyle);
    KN_PEER_SCALAR(DevodoreIndexHighFreqNum);
    KN_PEER_SCALAR(DevoDoreDispersionDivisions);
    KN_PEER_SCALAR(IgnoreTagsSpan);
    KN_PEER_SCALAR(RandomRange);
    commands.Indexed("BaseHeadingsWidth", GetBaseHeadingsWidth, SetBaseHeadingsWidth);
    KN_PEER_SCALAR(Logging);
    KN_PEER_SCALAR(AutoSave);
    KN_PEER_SCALAR(TempBoolean);
    KN_PEER_SCALAR(ShouldColourPercentages);
    KN_PEER_SCALAR(UserHasUsedKvane);
    // Registered for reading only, so this table offers no command that sets it.
    commands.Getter("ThisTextFileWanted", GetThisTextFileWanted);

    // Texts.
    commands.TextGetter("GetPrefixFname", GetPrefixFname);
    // Text commands carry the full function name, verb included, and getter and setter are listed
    // separately. Their stems can differ, as in GetPrefixFname and SetPrefixFilename, so the macro
    // above could not pair them.
    commands.TextSetter("SetPrefixFilename", SetPrefixFilename);
    commands.TextGetter("GetSuffixFname", GetSuffixFname);
    commands.TextSetter("SetSuffixFilename", SetSuffixFilename);
    commands.TextGetter("GetConc_SW_TXT_Marker", GetConc_SW_TXT_Marker);
    commands.TextSetter("SetConc_SW_TXT_Marker", SetConc_SW_TXT_Marker);
    commands.TextGetter("GetConc_Context_W_TXT_Marker", GetConc_Context_W_TXT_Marker);
    commands.TextSetter("SetConc_Context_W_TXT_Marker", SetConc_Context_W_TXT_Marker);
    commands.TextGetter("GetDevoDoreClusterTag", GetDevoDoreClusterTag);
    commands.TextSetter("SetDevoDoreClusterTag", SetDevoDoreClusterTag);
    // This text and the temporary folder below have a getter command only.
    commands.TextGetter("GetDefaultTextSpecs", GetDefaultTextSpecs);
    commands.TextGetter("GetTempPathFolder", GetTempPathFolder);
    commands.TextGetter("GetDefaultTextFolder", GetDefaultTextFolder);
    commands.TextSetter("SetDefaultTextFolder", SetDefaultTextFolder);
    commands.TextGetter("GetTheLogFilename", GetTheLogFilename);
    commands.TextSetter("SetTheLogFileName", SetTheLogFileName);
    commands.TextGetter("GetMyTempFilename", GetMyTempFilename);
    commands.TextSetter("SetMyTempFilename", SetMyTempFilename);

    // Scratch values.
    commands.Add("SetTempVariant", SetVariantCommand);
    commands.Add("GetTempVariant", GetVariantCommand);
}

#undef KN_PEER_SCALAR

} // namespace kn::peer

// The rules of the file associations dialog: the keys one extension of the
// suite's saved files gets in the registry store, the class names of older
// releases that are removed, setting and clearing over the store, and the
// desktop's file types made again from what the store then holds.
#pragma once

#include "platform/rtl/ustring.h"
#include "platform/win/desktop_associations.h"
#include "platform/win/registry_store.h"

#include <vector>

namespace kn {

// The four keys of an extension (".pmn") under the current user, each with
// the default value written to it.
struct TExtensionKeys {
    UnicodeString ext_key;     // "Software\Classes\.pmn" = class_name
    UnicodeString class_name;  // ".PMN_file"
    UnicodeString class_key;   // "Software\Classes\.PMN_file" = description
    UnicodeString description; // "Korvane .PMN_files"
    UnicodeString icon_key;    // class_key + "\DefaultIcon" = icon
    UnicodeString icon;        // the program of the tool owning the extension
    UnicodeString command_key; // class_key + "\shell\open\command" = command
    UnicodeString command;     // "\"" + controller + "\" \"%1\""
};
TExtensionKeys KeysOfExtension(const UnicodeString& ext, const UnicodeString& controller);

// The suite's saved-file extensions, in the suite's order.
std::vector<UnicodeString> SuiteFileExtensions();

// The twenty class names of older releases: ten, then the same ten with
// "Korvane " in front.
std::vector<UnicodeString> OlderClassNames();
// Removes each older name from HKEY_CLASSES_ROOT, then (under
// "Software\Classes\") from HKEY_LOCAL_MACHINE; failures are ignored.
void RemoveOlderClassNames(TRegistry& reg);

// Writes the four keys of each extension; true once any command key was
// written.
bool SetFileAssociations(TRegistry& reg, const std::vector<UnicodeString>& exts,
                         const UnicodeString& controller);
// Deletes each extension's key and class key; true when no deletion failed
// (after a failure nothing more is deleted). No extensions is a success.
bool ClearFileAssociations(TRegistry& reg, const std::vector<UnicodeString>& exts);

// One desktop type for each suite extension whose extension key the store
// holds, described as its class key is.
std::vector<TDesktopFileType> DesktopTypesFromStore(const TRegistry& reg);

// The whole run of the dialog's OK: the older names removed, setting or
// clearing, the desktop's files written again from the store (false when
// they could not be) and its databases refreshed (failures logged).
bool RunFileAssociations(const std::vector<UnicodeString>& exts, bool setting,
                         const UnicodeString& controller);

// The extensions joined by ";", as the confirmation lists them.
UnicodeString JoinedExtensions(const std::vector<UnicodeString>& exts);

} // namespace kn

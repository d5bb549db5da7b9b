/*
 * Writes and removes per-user file associations in the registry store and mirrors them in the
 * desktop's own files. RunFileAssociations is the entry point: it removes the older class names,
 * sets or clears the requested extensions, then derives the desktop's list from what the store
 * holds. KeysOfExtension forms the key names for setting, clearing and listing, so the three
 * agree. They share one TRegistry object, whose root key must be right at each step.
 */
#include "korvane/file_associationsU_logic.h"

#include "genpack1/Kdef.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_types.h"
#include "platform/rtl/sysutils.h"

namespace kn {

namespace {

constexpr char16_t kClasses[] = u"Software\\Classes\\";

constexpr const char16_t* kOlderNames[] = {
    u"Tindral file",      u"Voxtal file",     u"Prominor file", u"Prominor database", u"Relationships file",
    u"Voxtal index file", u"KNConcgram file", u"Aligner file",  u"Viewer file",       u"ZoveRurid file"};

bool WriteDefault(TRegistry& reg, const UnicodeString& key, const UnicodeString& value) {
    const bool written = reg.OpenKey(key, true) && reg.WriteString(u"", value);
    reg.CloseKey();
    return written;
}

} // namespace

// For ".abc" the class is ".ABC_file", the extension key "Software\Classes\.abc" and the
// description "Korvane .ABC_files", its final s coming from the format. Clearing and listing pass
// an empty controller, since they do not use the command.
TExtensionKeys KeysOfExtension(const UnicodeString& ext, const UnicodeString& controller) {
    TExtensionKeys keys;
    keys.class_name = UpperCase(ext) + u"_file";
    keys.ext_key = kClasses + ext;
    keys.class_key = kClasses + keys.class_name;
    keys.description = Format(u"%s %ss", {UnicodeString(u"Korvane"), keys.class_name});
    keys.icon_key = keys.class_key + u"\\DefaultIcon";
    keys.icon = GetFullToolFilename(ToolTypeFromFileExt(u"x" + ext));
    keys.command_key = keys.class_key + u"\\shell\\open\\command";
    // Windows puts the opened file's path in place of %1; the quotes keep paths with spaces
    // together.
    keys.command = u"\"" + controller + u"\" \"%1\"";
    return keys;
}

std::vector<UnicodeString> SuiteFileExtensions() {
    std::vector<UnicodeString> exts;
    const UnicodeString all = KNFileExtensions();
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(u';', start);
        if (end == UnicodeString::npos)
            end = all.size();
        // Empty pieces are skipped: "a;;b" gives "a" and "b". After the last piece end equals
        // all.size(), so start moves past it and the loop ends.
        if (end > start)
            exts.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return exts;
}

std::vector<UnicodeString> OlderClassNames() {
    std::vector<UnicodeString> names;
    for (const char16_t* name : kOlderNames)
        names.emplace_back(name);
    for (const char16_t* name : kOlderNames)
        names.push_back(u"Korvane " + UnicodeString(name));
    return names;
}

// A key that cannot be deleted does not stop the run, as the result is not used. The root ends at
// HKEY_CURRENT_USER, where DesktopTypesFromStore needs it.
void RemoveOlderClassNames(TRegistry& reg) {
    const std::vector<UnicodeString> names = OlderClassNames();
    const struct {
        TRegistryRoot root;
        const char16_t* prefix;
    } passes[] = {{TRegistryRoot::HKEY_CLASSES_ROOT, u""}, {TRegistryRoot::HKEY_LOCAL_MACHINE, kClasses}};
    for (const auto& pass : passes) {
        reg.SetRootKey(pass.root);
        for (const UnicodeString& name : names) {
            const UnicodeString key = pass.prefix + name;
            if (reg.KeyExists(key))
                reg.DeleteKey(key);
        }
    }
    reg.SetRootKey(TRegistryRoot::HKEY_CURRENT_USER);
}

bool SetFileAssociations(TRegistry& reg, const std::vector<UnicodeString>& exts,
                         const UnicodeString& controller) {
    reg.SetRootKey(TRegistryRoot::HKEY_CURRENT_USER);
    bool any_command = false;
    for (const UnicodeString& ext : exts) {
        const TExtensionKeys keys = KeysOfExtension(ext, controller);
        WriteDefault(reg, keys.ext_key, keys.class_name);
        WriteDefault(reg, keys.class_key, keys.description);
        WriteDefault(reg, keys.icon_key, keys.icon);
        // Only the open command decides the result, and one is enough: true when at least one
        // extension got its command, so false for an empty list.
        if (WriteDefault(reg, keys.command_key, keys.command))
            any_command = true;
    }
    return any_command;
}

bool ClearFileAssociations(TRegistry& reg, const std::vector<UnicodeString>& exts) {
    reg.SetRootKey(TRegistryRoot::HKEY_CURRENT_USER);
    bool ok = true;
    for (const UnicodeString& ext : exts) {
        const TExtensionKeys keys = KeysOfExtension(ext, UnicodeString());
        // The first failed deletion stops all later ones; a key that is already absent counts as
        // success, and so does an empty list.
        if (ok && reg.KeyExists(keys.ext_key))
            ok = reg.DeleteKey(keys.ext_key);
        if (ok && reg.KeyExists(keys.class_key))
            ok = reg.DeleteKey(keys.class_key);
    }
    return ok;
}

std::vector<TDesktopFileType> DesktopTypesFromStore(const TRegistry& reg) {
    std::vector<TDesktopFileType> types;
    if (reg.RootKey() != TRegistryRoot::HKEY_CURRENT_USER)
        return types;
    // Goes through all suite extensions, not just those of this run, so associations made earlier
    // stay in the desktop files.
    for (const UnicodeString& ext : SuiteFileExtensions()) {
        const TExtensionKeys keys = KeysOfExtension(ext, UnicodeString());
        if (reg.KeyExists(keys.ext_key))
            types.push_back({ext, keys.description});
    }
    return types;
}

bool RunFileAssociations(const std::vector<UnicodeString>& exts, bool setting,
                         const UnicodeString& controller) {
    TRegistry reg;
    RemoveOlderClassNames(reg);
    bool ok = setting ? SetFileAssociations(reg, exts, controller) : ClearFileAssociations(reg, exts);
    // The desktop reads its own files, not the store: they follow what the
    // store holds after this run, whatever the run's outcome.
    if (!WriteDesktopAssociations(controller, DesktopTypesFromStore(reg))) {
        ok = false;
        if (global_keeping_log)
            AddToLogFile(u"file associations: the desktop files could not be written");
    }
    // A failed refresh is at most logged and does not change the result.
    for (const UnicodeString& failure : RefreshDesktopDatabases()) {
        if (global_keeping_log)
            AddToLogFile(u"file associations: " + failure);
    }
    return ok;
}

// The reverse of the split in SuiteFileExtensions; an empty list gives an empty text.
UnicodeString JoinedExtensions(const std::vector<UnicodeString>& exts) {
    UnicodeString joined;
    for (const UnicodeString& ext : exts) {
        if (!joined.empty())
            joined += u";";
        joined += ext;
    }
    return joined;
}

} // namespace kn

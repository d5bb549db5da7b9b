/*
 * Keeps registry-style keys as sections of an ini file and finds them by a section name built from
 * root and path. TRegistry works on a copy in memory: OpenKey chooses the current key, which the
 * value calls and HasSubKeys need, and a change goes into the copy first and then to the file
 * through Save. When Save fails, it drops the change by reloading. RegistryReadString does without
 * the class and loads the file on each call.
 */
#include "platform/win/registry_store.h"

#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"

#include <cstdlib>
#include <exception>

namespace kn {

namespace {

UnicodeString Env(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? UnicodeString() : Utf8ToUtf16(value);
}

// The path between its delimiters: "\Software\Classes\" and
// "Software\Classes" are the same key.
UnicodeString KeyPath(std::u16string_view key) {
    while (!key.empty() && key.front() == u'\\')
        key.remove_prefix(1);
    while (!key.empty() && key.back() == u'\\')
        key.remove_suffix(1);
    return UnicodeString(key);
}

// The root goes in front so that equal paths under different roots get separate sections.
// Current-user keys get a lone backslash: "Software\Classes" becomes "\Software\Classes", which
// cannot collide with a section that starts with a root's name.
UnicodeString SectionName(TRegistryRoot root, std::u16string_view key) {
    const UnicodeString path = KeyPath(key);
    switch (root) {
    case TRegistryRoot::HKEY_CLASSES_ROOT:
        return u"HKEY_CLASSES_ROOT\\" + path;
    case TRegistryRoot::HKEY_LOCAL_MACHINE:
        return u"HKEY_LOCAL_MACHINE\\" + path;
    case TRegistryRoot::HKEY_CURRENT_USER:
        break;
    }
    return u"\\" + path;
}

UnicodeString ValueName(std::u16string_view name) {
    return name.empty() ? UnicodeString(u"@") : UnicodeString(name);
}

// The comparison includes the separator, so a sibling with the same beginning is not taken for a
// child: below "\A", the section "\A\B" passes and "\AB\C" does not. The length test rules out the
// key itself.
bool IsBelow(const UnicodeString& section, const UnicodeString& key_section) {
    return section.size() > key_section.size() + 1 &&
           SameText(section.substr(0, key_section.size() + 1), key_section + u"\\");
}

} // namespace

UnicodeString RegistryStoreFileName() {
    UnicodeString config = Env("XDG_CONFIG_HOME");
    if (config.empty()) {
        const UnicodeString home = Env("HOME");
        if (home.empty())
            return {};
        config = home + u"/.config";
    }
    return config + u"/korvane/registry.ini";
}

UnicodeString RegistryReadString(std::u16string_view key, std::u16string_view name) {
    const UnicodeString file = RegistryStoreFileName();
    if (file.empty() || !FileExists(file))
        return {};
    const TMemIniFile ini(file);
    return ini.ReadString(SectionName(TRegistryRoot::HKEY_CURRENT_USER, key), ValueName(name), u"");
}

TRegistry::TRegistry() {
    Reload();
}

void TRegistry::Reload() {
    const UnicodeString file = RegistryStoreFileName();
    try {
        ini_ = std::make_unique<TMemIniFile>(file);
    } catch (const std::exception&) {
        // An unreadable store reads as empty and is never overwritten.
        ini_ = std::make_unique<TMemIniFile>(UnicodeString());
    }
}

// The open path is stored without its root, so if kept it would point at the same path under the
// new root.
void TRegistry::SetRootKey(TRegistryRoot root) {
    CloseKey();
    root_ = root;
}

UnicodeString TRegistry::SectionOf(std::u16string_view key) const {
    return SectionName(root_, key);
}

bool TRegistry::KeyExists(std::u16string_view key) const {
    return ini_->SectionExists(SectionOf(key));
}

bool TRegistry::OpenKey(std::u16string_view key, bool can_create) {
    const UnicodeString path = KeyPath(key);
    if (path.empty())
        return false;
    if (!KeyExists(path)) {
        if (!can_create)
            return false;
        // The store has no empty-section call: an empty section is added
        // through the lines, with every missing key above it, as the
        // registry makes them.
        TStringList lines;
        ini_->GetStrings(lines);
        // The path has no leading backslash here, so the search can start at index 1.
        // "Software\Classes\.pmn" gives the ends 8, 16 and npos, hence "Software",
        // "Software\Classes" and the whole path, parents first.
        size_t end = 0;
        while (end != UnicodeString::npos) {
            end = path.find(u'\\', end + 1);
            const UnicodeString part = path.substr(0, end);
            if (!KeyExists(part)) {
                lines.Add(u"[" + SectionOf(part) + u"]");
                lines.Add(u"");
            }
        }
        ini_->SetStrings(lines);
        if (!Save())
            return false;
    }
    current_ = path;
    return true;
}

void TRegistry::CloseKey() {
    current_.clear();
}

bool TRegistry::HasSubKeys() const {
    if (current_.empty())
        return false;
    const UnicodeString section = SectionOf(current_);
    TStringList sections;
    ini_->ReadSections(sections);
    // Sections are a flat list, so keys below are found by prefix, at any depth.
    for (int i = 0; i < sections.Count(); ++i) {
        if (IsBelow(sections[i], section))
            return true;
    }
    return false;
}

UnicodeString TRegistry::ReadString(std::u16string_view name) const {
    if (current_.empty())
        return {};
    return ini_->ReadString(SectionOf(current_), ValueName(name), u"");
}

// Tells a missing value from an empty one, which ReadString answers alike.
bool TRegistry::ValueExists(std::u16string_view name) const {
    return !current_.empty() && ini_->ValueExists(SectionOf(current_), ValueName(name));
}

bool TRegistry::WriteString(std::u16string_view name, std::u16string_view value) {
    if (current_.empty())
        return false;
    ini_->WriteString(SectionOf(current_), ValueName(name), value);
    return Save();
}

bool TRegistry::DeleteKey(std::u16string_view key) {
    if (KeyPath(key).empty() || !KeyExists(key))
        return false;
    const UnicodeString section = SectionOf(key);
    // The names are copied out first, so erasing sections does not shift the list being walked.
    TStringList sections;
    ini_->ReadSections(sections);
    for (int i = 0; i < sections.Count(); ++i) {
        if (SameText(sections[i], section) || IsBelow(sections[i], section))
            ini_->EraseSection(sections[i]);
    }
    // The open key may lie inside the removed branch; left open, it would name a section that is
    // gone.
    if (!current_.empty() &&
        (SameText(SectionOf(current_), section) || IsBelow(SectionOf(current_), section)))
        CloseKey();
    return Save();
}

bool TRegistry::Save() {
    const UnicodeString file = ini_->FileName();
    bool saved = false;
    // The name is empty when no settings folder is known or when Reload could not read the store;
    // either way nothing is written.
    if (!file.empty() && ForceDirectories(ExtractFileDir(file))) {
        try {
            ini_->UpdateFile();
            saved = true;
        } catch (const std::exception&) {
        }
    }
    // What could not be written is not kept: the object goes on with the
    // store as the file holds it.
    if (!saved) {
        const UnicodeString open = current_;
        Reload();
        // The file as reloaded may lack the open key, for instance after another process deleted
        // it, so the key stays open only if it is still there.
        current_ = KeyExists(open) ? open : UnicodeString();
    }
    return saved;
}

} // namespace kn

// The registry store: keys and values kept in an ini file in the user's
// settings folder, a section per key and name=value lines. A key of the
// current user is its path with a leading "\" ("\Software\Classes\.pmn");
// keys of the other roots carry the root's name in front
// ("HKEY_CLASSES_ROOT\Tindral file"). Key and value names are compared
// without case, as the registry does. The default value of a key is the
// value named "@".
#pragma once

#include "platform/rtl/inifiles.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <memory>

namespace kn {

// $XDG_CONFIG_HOME (else $HOME/.config) + "/korvane/registry.ini"; empty
// without either.
UnicodeString RegistryStoreFileName();
// The string value of a key of the current user ("" names the default
// value); empty when the file, the key or the value is missing.
UnicodeString RegistryReadString(std::u16string_view key, std::u16string_view name);

enum class TRegistryRoot : std::uint8_t { HKEY_CURRENT_USER, HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE };

// The store opened on one root, with at most one key open at a time. The
// store is read when the object is made; every change is written to the file
// at once (through the safe routine), and a change that could not be
// written answers false and is dropped again.
class TRegistry {
public:
    TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    TRegistryRoot RootKey() const { return root_; }
    // Closes the open key.
    void SetRootKey(TRegistryRoot root);

    // Key paths go from the root; a leading or trailing "\" is ignored.
    bool KeyExists(std::u16string_view key) const;
    // Opens the key; a missing one is created (with the keys above it) when
    // `can_create`, else the call fails.
    bool OpenKey(std::u16string_view key, bool can_create);
    void CloseKey();
    // The open key's path from the root; empty when none is open.
    const UnicodeString& CurrentPath() const { return current_; }
    // Whether the open key has keys below it.
    bool HasSubKeys() const;
    // A value of the open key; "" names the default value. Reading a missing
    // value answers "".
    UnicodeString ReadString(std::u16string_view name) const;
    bool ValueExists(std::u16string_view name) const;
    bool WriteString(std::u16string_view name, std::u16string_view value);
    // Removes the key with its values and every key below it (closing it
    // when open); false when it does not exist or the store was not written.
    bool DeleteKey(std::u16string_view key);

private:
    UnicodeString SectionOf(std::u16string_view key) const;
    bool Save();
    void Reload();

    std::unique_ptr<TMemIniFile> ini_;
    TRegistryRoot root_ = TRegistryRoot::HKEY_CURRENT_USER;
    UnicodeString current_;
};

} // namespace kn

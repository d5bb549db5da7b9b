// The command table of the sharedbuf_peer test partner.
//
// A command is one line: its name, then its arguments. Most names are the
// accessor they call ("SetAutoSaveMinutes 25", "GetSuffixFname"), so a test
// script reads like the calls a program would make. Every command answers
// with one line "<command line> -> <result>": "true" or "false" for Boolean
// results, numbers in decimal, texts as UTF-8, "done" for calls without a
// result, and "error <why>" when the line could not be run.
//
// The commands of one group of accessors live in a header of their own in
// this folder that defines
//     inline void Register<Group>PeerCommands(kn::peer::Commands& commands)
// and sharedbuf_peer.cpp calls each such function (see the list there).
#pragma once

#include "platform/rtl/ustring.h"

#include <charconv>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace kn::peer {

// The arguments of one command: the rest of the line after the name (texts
// take all of it, spaces included) and the same split at blanks.
struct Args {
    std::string rest;
    std::vector<std::string> words;
};

using Handler = std::function<std::string(const Args&)>;

// Raised by a handler for a malformed line; the peer answers "error <why>".
class BadCommand : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline std::string Bool(bool value) {
    return value ? "true" : "false";
}
inline std::string Utf8(const std::u16string& text) {
    return Utf16ToUtf8(text);
}

// Word `i` as an integer of type T (decimal, or hexadecimal after "0x").
template <class T> T Number(const Args& args, size_t i) {
    if (i >= args.words.size())
        throw BadCommand("argument " + std::to_string(i + 1) + " is missing");
    const std::string& word = args.words[i];
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    const char* first = word.data() + (hex ? 2 : 0);
    const char* last = word.data() + word.size();
    long long value = 0;
    const auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
    if (error != std::errc() || end != last)
        throw BadCommand("argument " + std::to_string(i + 1) + " is not a number: " + word);
    return static_cast<T>(value);
}
inline bool Boolean(const Args& args, size_t i) {
    if (i < args.words.size() && (args.words[i] == "true" || args.words[i] == "1"))
        return true;
    if (i < args.words.size() && (args.words[i] == "false" || args.words[i] == "0"))
        return false;
    throw BadCommand("argument " + std::to_string(i + 1) + " is not true or false");
}
inline std::u16string Text(const Args& args) {
    return Utf8ToUtf16(args.rest);
}

template <class T> std::string Show(T value) {
    if constexpr (std::is_same_v<T, bool>)
        return Bool(value);
    else
        return std::to_string(static_cast<long long>(value));
}

class Commands {
public:
    void Add(const std::string& name, Handler handler) { table_[name] = std::move(handler); }
    const Handler* Find(const std::string& name) const {
        const auto found = table_.find(name);
        return found == table_.end() ? nullptr : &found->second;
    }

    // "Get<name>" and "Set<name> <value>" for a value without an index.
    template <class G, class S> void Scalar(const std::string& name, G getter, S setter) {
        Getter(name, getter);
        using Value = std::invoke_result_t<G>;
        Add("Set" + name, [setter](const Args& a) {
            if constexpr (std::is_same_v<Value, bool>)
                return Show(setter(Boolean(a, 0)));
            else
                return Show(setter(Number<long long>(a, 0)));
        });
    }
    template <class G> void Getter(const std::string& name, G getter) {
        Add("Get" + name, [getter](const Args&) { return Show(getter()); });
    }
    // "Get<name> <index>" and "Set<name> <index> <value>".
    template <class G, class S> void Indexed(const std::string& name, G getter, S setter) {
        Add("Get" + name, [getter](const Args& a) { return Show(getter(Number<int32_t>(a, 0))); });
        Add("Set" + name,
            [setter](const Args& a) { return Show(setter(Number<int32_t>(a, 0), Number<long long>(a, 1))); });
    }

    // Text getters of either kind (a string, or a pointer into the record)
    // and text setters that take the rest of the line.
    template <class G> void TextGetter(const std::string& name, G getter) {
        Add(name, [getter](const Args&) { return Utf8(std::u16string(getter())); });
    }
    template <class S> void TextSetter(const std::string& name, S setter) {
        Add(name, [setter](const Args& a) { return Bool(setter(Text(a).c_str())); });
    }

private:
    std::map<std::string, Handler> table_;
};

} // namespace kn::peer

// A memory-stream list of UTF-16 strings, as the list tests and their partner
// program both use it: each item is its length in bytes, then its code units.
#pragma once

#include "genpack1/My_streammemlists.h"

#include <string>

namespace kn::test_support {

class TStringMemList : public TMyStreamMemList {
public:
    using TMyStreamMemList::TMyStreamMemList;
    ~TStringMemList() override { Clear(); }

    void AddString(const UnicodeString& text) { Add(new UnicodeString(text)); }
    const UnicodeString& Str(int i) const { return *static_cast<UnicodeString*>(Items(i)); }

    // The list owns its strings.
    void Clear() override {
        for (int i = 0; i < Count(); ++i)
            delete static_cast<UnicodeString*>(Items(i));
        TList::Clear();
    }

    int32_t SizeofHolderData(int32_t i) override { return 4 + Bytes(Str(i)); }

    bool WriteHolderToMap(int32_t i) override {
        const int32_t length = Bytes(Str(i));
        memmap->WriteToMemmap(&length, memmap->Position(), 4);
        memmap->WriteToMemmap(Str(i).data(), memmap->Position(), length);
        return true;
    }

    int32_t ReadHolderFromMap() override {
        const int32_t at = memmap->Position();
        const int32_t length = memmap->GetMemL(at - 4);
        UnicodeString text(static_cast<size_t>(length > 0 ? length / 2 : 0), u'\0');
        const int32_t got = memmap->ReadFromMemmap(text.data(), at, static_cast<int32_t>(text.size() * 2));
        text.resize(static_cast<size_t>(got / 2));
        AddString(text);
        return got;
    }

    // The items joined by '|', in UTF-8, for comparing.
    std::string Joined() const {
        std::string out;
        for (int i = 0; i < Count(); ++i)
            out += (i ? "|" : "") + Utf16ToUtf8(Str(i));
        return out;
    }

private:
    static int32_t Bytes(const UnicodeString& text) { return static_cast<int32_t>(text.size() * 2); }
};

} // namespace kn::test_support

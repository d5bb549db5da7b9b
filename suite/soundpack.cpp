#include "suite/soundpack.h"

#include "platform/rtl/loaded_library.h"
#include "platform/rtl/ustring.h"

#include <espeak-ng/speak_lib.h>
#include <string>

namespace kn {

namespace {

// The speech library's entry points. It is opened at the first word
// spoken: loading it with the program would slow every start for a rare use.
struct TSpeechApi {
    TLoadedLibrary library;
    decltype(&espeak_Initialize) initialize = nullptr;
    decltype(&espeak_Synth) synth = nullptr;
    decltype(&espeak_Synchronize) synchronize = nullptr;

    bool Ready() {
        return library.Open("libespeak-ng.so.1") && library.Bind(initialize, "espeak_Initialize") &&
               library.Bind(synth, "espeak_Synth") && library.Bind(synchronize, "espeak_Synchronize") &&
               initialize(AUDIO_OUTPUT_SYNCH_PLAYBACK, 0, nullptr, 0) > 0;
    }
};

// The speech engine, started once; nullptr when it cannot speak here.
const TSpeechApi* Speech() {
    static TSpeechApi api;
    static const bool ready = api.Ready();
    return ready ? &api : nullptr;
}

} // namespace

void TSpVoice::Speak(const UnicodeString& text, std::int32_t) {
    const TSpeechApi* speech = text.empty() ? nullptr : Speech();
    if (speech == nullptr)
        return;
    const std::string utf8 = Utf16ToUtf8(text);
    speech->synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    speech->synchronize();
}

} // namespace kn

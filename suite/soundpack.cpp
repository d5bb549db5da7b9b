#include "suite/soundpack.h"

#include "platform/rtl/ustring.h"

#include <espeak-ng/speak_lib.h>
#include <mutex>
#include <string>

namespace kn {

namespace {

// Starts the speech engine once; false when it cannot speak here.
bool SpeechReady() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = espeak_Initialize(AUDIO_OUTPUT_SYNCH_PLAYBACK, 0, nullptr, 0) > 0; });
    return ready;
}

} // namespace

void TSpVoice::Speak(const UnicodeString& text, std::int32_t) {
    if (text.empty() || !SpeechReady())
        return;
    const std::string utf8 = Utf16ToUtf8(text);
    espeak_Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    espeak_Synchronize();
}

} // namespace kn

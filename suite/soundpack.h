// The speech voice of the sound package: speaks a text aloud. The voice
// speaks through espeak-ng; a program without a sound device hears nothing
// and goes on. Tests derive a voice that records what it is asked to say.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>

namespace kn {

class TSpVoice {
public:
    TSpVoice() = default;
    TSpVoice(const TSpVoice&) = delete;
    TSpVoice& operator=(const TSpVoice&) = delete;
    virtual ~TSpVoice() = default;
    // Speaks the text and returns when it has been spoken; the flags of the
    // speech interface are taken and none changes anything here.
    virtual void Speak(const UnicodeString& text, std::int32_t flags);
};

} // namespace kn

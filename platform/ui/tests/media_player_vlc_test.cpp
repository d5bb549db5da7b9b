// The libvlc player: bound to the installed library, and, where the library
// cannot be used, not available, with opening or playing a file ending in an
// error the caller can report, never in a crash.
#include "platform/ui/media_player_vlc.h"
#include "platform/ui/tests/sine_wav.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace kn {
namespace {

TEST(VlcMediaPlayer, LibraryThatIsAbsentOrLacksTheEntryPointsLeavesThePlayerUnavailable) {
    // libc is always there but is not libvlc: a partial binding counts as none.
    for (const char* name : {"libkn-no-such-vlc.so.5", "libc.so.6"}) {
        TVlcMediaPlayer player(name);
        EXPECT_FALSE(player.Available()) << name;

        player.Close();
        player.SetVisible(true);
        player.SetFileName(u"/tmp/clip.mp3");
        player.Open();
        EXPECT_EQ(player.Error(), kMediaNoLibrary) << name;
        player.SetDisplay(7);
        EXPECT_FALSE(player.UsesWindow());
        EXPECT_EQ(player.Length(), 0);
        player.SetStartPos(5000);
        player.SetEndPos(15000);
        player.SetPosition(5000);
        player.Play();
        EXPECT_EQ(player.Error(), kMediaNoLibrary) << name;

        player.Close();
        EXPECT_EQ(player.Error(), 0);
    }
}

TEST(VlcMediaPlayer, InstalledLibraryBindsEveryEntryPoint) {
    // The build's dependencies install libvlc: each entry point the player
    // calls must be found in it under the name the player asks for.
    TVlcMediaPlayer player;
    EXPECT_TRUE(player.Available());
}

TEST(VlcMediaPlayer, PlayingWithoutOpeningIsAnError) {
    TVlcMediaPlayer player("libkn-no-such-vlc.so.5");
    player.Play();
    EXPECT_EQ(player.Error(), kMediaNotOpen);
}

} // namespace
} // namespace kn

// --- Control while playing, with a generated sound and no sound card.
namespace kn {
namespace {

class VlcPlayingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!player_.Available())
            GTEST_SKIP() << "libvlc cannot be loaded here";
        // A name of this process's own: test runs may share the temporary folder.
        wav_ = ::testing::TempDir() + "kn_vlc_playing_" + std::to_string(::getpid()) + ".wav";
        test_support::WriteSineWav(wav_, 3000);
        player_.SetStartOptions({"--aout=dummy", "--vout=dummy", "--no-video", "--quiet"});
    }
    void TearDown() override { std::remove(wav_.c_str()); }

    // Waits on the player's own state, not on a clock: libvlc plays in
    // real time, so the bound only keeps a broken library from hanging.
    template <class Ready> bool WaitFor(Ready ready) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!ready()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::yield();
        }
        return true;
    }

    TVlcMediaPlayer player_;
    std::string wav_;
};

TEST_F(VlcPlayingTest, PlaysSeeksPausesAndReportsItsEvents) {
    EXPECT_FALSE(player_.Version().empty());
    player_.SetFileName(Utf8ToUtf16(wav_));
    player_.Open();
    ASSERT_EQ(player_.Error(), 0);
    EXPECT_NEAR(player_.Length(), 3000, 50);
    EXPECT_FALSE(player_.UsesWindow());
    player_.Play();
    ASSERT_TRUE(WaitFor([&] { return player_.IsPlaying(); }));
    EXPECT_EQ(player_.State(), TVlcMediaPlayer::vs_Playing);
    EXPECT_EQ(player_.Fps(), 0);
    player_.SetRatePercent(90);
    EXPECT_EQ(player_.RatePercent(), 90);
    player_.SetTime(2000);
    ASSERT_TRUE(WaitFor([&] { return player_.Time() >= 2000; }));
    player_.Pause();
    ASSERT_TRUE(WaitFor([&] { return player_.State() == TVlcMediaPlayer::vs_Paused; }));
    player_.Resume();
    ASSERT_TRUE(WaitFor([&] { return player_.State() == TVlcMediaPlayer::vs_Ended; }));
    std::vector<TVlcMediaPlayer::TVlcEvent> events;
    ASSERT_TRUE(WaitFor([&] {
        for (const auto e : player_.TakeEvents())
            events.push_back(e);
        return std::find(events.begin(), events.end(), TVlcMediaPlayer::ve_EndReached) != events.end();
    }));
    EXPECT_NE(std::find(events.begin(), events.end(), TVlcMediaPlayer::ve_Playing), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), TVlcMediaPlayer::ve_Paused), events.end());
}

TEST_F(VlcPlayingTest, AFileThatIsNoMediaEndsInTheErrorState) {
    const std::string junk = ::testing::TempDir() + "kn_vlc_junk_" + std::to_string(::getpid()) + ".wav";
    {
        std::ofstream out(junk, std::ios::binary);
        out << "this is not a sound file at all";
    }
    player_.SetFileName(Utf8ToUtf16(junk));
    player_.Open();
    player_.Play();
    EXPECT_TRUE(WaitFor([&] {
        const auto state = player_.State();
        return state == TVlcMediaPlayer::vs_Error || state == TVlcMediaPlayer::vs_Ended;
    }));
    EXPECT_FALSE(player_.IsPlaying());
    std::remove(junk.c_str());
}

// The plug-ins libvlc loaded for a player, still mapped into the process.
int MappedVlcPlugins() {
    std::ifstream maps("/proc/self/maps");
    int count = 0;
    for (std::string line; std::getline(maps, line);)
        count += line.find("/vlc/plugins/") != std::string::npos ? 1 : 0;
    return count;
}

TEST_F(VlcPlayingTest, PlugInsStayLoadedAfterThePlayerIsGone) {
    {
        TVlcMediaPlayer player;
        player.SetStartOptions(player_.StartOptions());
        player.SetFileName(Utf8ToUtf16(wav_));
        player.Open();
        ASSERT_EQ(player.Error(), 0);
        player.Play();
        ASSERT_TRUE(WaitFor([&] { return player.IsPlaying(); }));
    }
    // Unloaded, they would take along blocks that only they pointed to.
    EXPECT_GT(MappedVlcPlugins(), 0);
}

} // namespace
} // namespace kn

// The libvlc player: bound to the installed library, and, where the library
// cannot be used, not available, with opening or playing a file ending in an
// error the caller can report, never in a crash.
#include "platform/ui/media_player_vlc.h"

#include <gtest/gtest.h>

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

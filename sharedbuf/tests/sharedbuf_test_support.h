// Fixtures of the shared settings tests: the record of this process seen as
// raw bytes, and peers (sharedbuf_peer) run under an instance of their own.
#pragma once

#include "platform/testing/scoped_env.h"
#include "platform/win/instance.h"
#include "platform/win/programs.h"
#include "platform/win/shared_memory.h"
#include "platform/win/tests/cross_process.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_layout.h"

#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <vector>

namespace kn::test_support {

// The mapping's name as the map layer names it.
inline const std::string kSharedbufBlock = "sharedbuf_compartilharKorvane Toolsfixed";

using Bytes = std::vector<uint8_t>;

// This process's record, opened with the accessors and viewed a second time
// as plain bytes. Every test starts from an all-zero record.
class RecordFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SetupSharedbufSharing();
        ASSERT_TRUE(raw_.Open(kSharedbufBlock, sharedbuf::kRecordSize + 4)) << raw_.LastError();
        ASSERT_GE(raw_.Size(), size_t(sharedbuf::kRecordSize));
        std::memset(raw_.Data(), 0, sharedbuf::kRecordSize);
    }
    void TearDown() override { raw_.Close(); }

    Bytes Snapshot() const { return Bytes(raw_.Data(), raw_.Data() + sharedbuf::kRecordSize); }
    uint8_t* At(int32_t offset) const { return raw_.Data() + offset; }
    void Put(int32_t offset, const Bytes& bytes) const {
        std::memcpy(At(offset), bytes.data(), bytes.size());
    }
    Bytes Read(int32_t offset, size_t n) const { return Bytes(At(offset), At(offset) + n); }
    std::u16string TextAt(int32_t offset, size_t units) const {
        std::u16string text(units, u'\0');
        std::memcpy(text.data(), At(offset), units * 2);
        return text;
    }

    // Offsets of the bytes that differ between two snapshots.
    static std::vector<int32_t> Changed(const Bytes& before, const Bytes& after) {
        std::vector<int32_t> offsets;
        for (size_t i = 0; i < before.size(); ++i)
            if (before[i] != after[i])
                offsets.push_back(static_cast<int32_t>(i));
        return offsets;
    }

    SharedMemory raw_;
};

// Peers started under an instance of the test's own, so the record they
// share is new and nothing of this process holds it unless the test opens
// it. The instance's folders and blocks are removed at the end.
class PeerFixture : public ::testing::Test {
protected:
    PeerFixture() : instance_("KORVANE_INSTANCE", NewInstanceName()) {}

    void TearDown() override {
        for (pid_t pid : peers_)
            if (!ProcessGone(pid))
                kill(pid, SIGKILL);
        for (pid_t pid : peers_)
            WaitUntil([pid] { return ProcessGone(pid); });
        RemoveInstanceFolders();
    }

    // Starts a peer running `commands`; answers go to a file named `name`.
    struct Peer {
        pid_t pid = 0;
        std::string answers;
    };
    Peer Start(const std::string& name, const std::vector<std::string>& commands) {
        Peer peer{0, TempFolder() + "/" + name + ".answers"};
        std::vector<UnicodeString> arguments{Utf8ToUtf16(peer.answers)};
        for (const std::string& command : commands)
            arguments.push_back(Utf8ToUtf16(command));
        EXPECT_EQ(StartProgram(u"sharedbuf_peer.exe", arguments, &peer.pid), kStartOk);
        peers_.push_back(peer.pid);
        return peer;
    }

    // A file whose existence releases a peer waiting with "wait-file".
    std::string Signal(const std::string& name) const { return TempFolder() + "/" + name + ".signal"; }
    static void Raise(const std::string& signal) { WriteFileWhole(signal, ""); }

    static std::vector<std::string> Answers(const Peer& peer) {
        std::vector<std::string> lines;
        std::istringstream text(ReadWholeFile(peer.answers));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }
    // Waits until the peer has answered `line` exactly.
    static bool WaitForAnswer(const Peer& peer, const std::string& line) {
        return WaitUntil([&] { return ReadWholeFile(peer.answers).find(line + "\n") != std::string::npos; });
    }
    static bool WaitForExit(const Peer& peer) {
        return WaitUntil([&] { return ProcessGone(peer.pid); });
    }
    // The answer the peer gave to `command` ("<command> -> <answer>").
    static std::string AnswerTo(const Peer& peer, const std::string& command) {
        const std::string head = command + " -> ";
        for (const std::string& line : Answers(peer))
            if (line.compare(0, head.size(), head) == 0)
                return line.substr(head.size());
        return "(no answer)";
    }

    static std::string BlockPath() { return "/dev/shm" + SharedMemoryObjectName(kSharedbufBlock); }
    static std::string LockPath() { return SharedMemoryLockPath(kSharedbufBlock); }

private:
    static std::string NewInstanceName() {
        static std::atomic<int> count{0};
        return "sb" + std::to_string(getpid()) + "-" + std::to_string(++count);
    }

    ScopedEnv instance_;
    std::vector<pid_t> peers_;
};

} // namespace kn::test_support

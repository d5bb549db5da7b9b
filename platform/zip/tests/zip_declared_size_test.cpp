/*
 * Reads archives whose members declare a size other than their data inflates to, and checks that
 * this is reported as damage, without memory being reserved for the declared size. Forged writes
 * such an archive, and Message turns the EZipError of a read into text that can be searched. Both
 * whole reads and windowed reads through ReadEntryInto are tried. The last test takes a sound
 * archive to check the caller's own limit.
 */
#include "platform/testing/allocation_tracking.h"
#include "platform/testing/forged_zip.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/zip/zip_archive.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kn {
namespace {

using test_support::WriteForgedZip;

class ZipDeclaredSize : public TempFileFixture {
protected:
    ZipDeclaredSize() : TempFileFixture(u"zip_declared_size") {}

    // An archive whose member "m.txt" holds `real` bytes and declares
    // `declared`; a sound member "ok.txt" follows it.
    UnicodeString Forged(size_t real, uint32_t declared) {
        // The counter gives each archive of a test its own file, beginning with forged1.zip.
        const UnicodeString name = Path(u"forged" + IntToStr(++made_) + u".zip");
        WriteForgedZip(name, {{"m.txt", std::string(real, 'x')}, {"ok.txt", "fine"}}, 0, declared);
        return name;
    }
    // Without an exception the result is "no error", which holds none of the words searched for,
    // so the check fails and not the helper. Exceptions of other types pass through.
    static std::string Message(const std::function<void()>& read) {
        try {
            read();
        } catch (const EZipError& e) {
            return e.what();
        }
        return "no error";
    }
    int made_ = 0;
};

TEST_F(ZipDeclaredSize, AMemberInflatingPastItsDeclaredSizeIsDamaged) {
    TZipArchive zip;
    zip.Open(Forged(1000000, 100));
    const std::string whole = Message([&] { zip.ReadEntry(0); });
    EXPECT_NE(whole.find("damaged"), std::string::npos) << whole;
    EXPECT_NE(whole.find("m.txt"), std::string::npos) << whole;
    // The limit of 1000 lies above the declared 100, so the declared size, not the limit, must be
    // what stops this read.
    EXPECT_NE(Message([&] { zip.ReadEntry(u"m.txt", 1000); }).find("damaged"), std::string::npos);

    std::string buffer(5000, '\0');
    // A window inside the declared size cannot know yet; one that reaches
    // its end does, and the read stops there.
    EXPECT_EQ(zip.ReadEntryInto(0, 0, buffer.data(), 60), 60);
    EXPECT_EQ(buffer.substr(0, 60), std::string(60, 'x'));
    // Each window starts inside the 100 declared bytes, 99 being the last such offset, and asks
    // for more than remain, so each reaches the declared end and finds further data.
    for (const int64_t offset : {0, 40, 99}) {
        EXPECT_NE(Message([&] { zip.ReadEntryInto(0, offset, buffer.data(), 5000); }).find("damaged"),
                  std::string::npos)
            << offset;
    }
    EXPECT_EQ(zip.ReadEntryInto(0, 100, buffer.data(), 5000), 0) << "nothing lies past the declared end";
    EXPECT_EQ(zip.ReadEntry(1), "fine") << "the sound member is still read";
}

TEST_F(ZipDeclaredSize, AMemberEndingShortOfItsDeclaredSizeIsDamaged) {
    TZipArchive zip;
    zip.Open(Forged(1000, 2000));
    EXPECT_THROW(zip.ReadEntry(0), EZipError);
    std::string buffer(3000, '\0');
    // This window starts in real data, which runs out at byte 1000.
    EXPECT_THROW(zip.ReadEntryInto(0, 500, buffer.data(), 3000), EZipError);
    // Offset 1500 lies past the real data but inside the declared 2000, so it must be an error,
    // not an end of data with 0 bytes.
    EXPECT_THROW(zip.ReadEntryInto(0, 1500, buffer.data(), 10), EZipError);
}

TEST_F(ZipDeclaredSize, AMemberClaimingTwoGibibytesIsRefusedWithoutReservingThem) {
    TZipArchive zip;
    // 2147483648 is one more than a signed 32-bit integer holds, so the size must also come
    // through EntryDetails without turning negative.
    zip.Open(Forged(1000, 0x80000000u));
    TZipEntryDetails details;
    ASSERT_TRUE(zip.EntryDetails(0, details));
    ASSERT_EQ(details.Size, int64_t{0x80000000});

    // Begun after Open, so that only the reads are measured. The bound of 1 MiB leaves room for
    // working buffers but not for the declared 2 GiB.
    test_support::LargestAllocationScope largest;
    const std::string refused = Message([&] { zip.ReadEntry(0); });
    EXPECT_NE(refused.find("declares 2147483648 bytes"), std::string::npos) << refused;
    // Even a caller allowing that much gets the damage, not the memory.
    EXPECT_NE(Message([&] { zip.ReadEntry(0, INT64_MAX); }).find("damaged"), std::string::npos);
    std::string buffer(4096, '\0');
    EXPECT_THROW(zip.ReadEntryInto(0, 0, buffer.data(), 4096), EZipError);
    EXPECT_LT(largest.Largest(), 1u << 20);
}

TEST_F(ZipDeclaredSize, AWholeReadStopsAtTheCallersLimit) {
    const UnicodeString name = Path(u"sound.zip");
    {
        TZipArchive out;
        out.Create(name);
        out.AddMember(u"a.txt", std::string(5000, 'a'));
        out.Close();
    }
    TZipArchive zip;
    zip.Open(name);
    // The limit is inclusive: 5000 bytes pass at 5000 and fail at 4999. A limit of 0 allows
    // nothing; it does not mean unlimited.
    const struct {
        int64_t limit;
        bool read;
    } cases[] = {{0, false}, {4999, false}, {5000, true}, {5001, true}};
    for (const auto& c : cases) {
        if (c.read) {
            EXPECT_EQ(zip.ReadEntry(0, c.limit), std::string(5000, 'a')) << c.limit;
            EXPECT_EQ(zip.ReadEntry(u"a.txt", c.limit).size(), 5000u) << c.limit;
        } else {
            EXPECT_NE(Message([&] { zip.ReadEntry(u"a.txt", c.limit); }).find("more than the"),
                      std::string::npos)
                << c.limit;
        }
    }
}

} // namespace
} // namespace kn

/*
 * Tests Store, a sectioned key=value configuration file. Section and key names match without
 * regard to case. Each write reaches the bound file before returning, unless an outer Store::Batch
 * holds it until its scope ends. bind, copyFile, deleteFile and refresh change which file or
 * content the memory mirrors. parse and serialize must round-trip whatever is accepted, and names
 * or values that would not read back are refused or dropped. A fork-and-kill loop checks that a
 * killed writer never leaves a partial file, and a last test covers isSystemDir.
 */
#include "model/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "test_support.h"

namespace parlek {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// A write in other case overwrites the existing key, so ROF keeps two keys.
TEST(Store, NamesMatchWithoutRegardToCase) {
    TempDir dir;
    Store s(dir.file("sim.ini"));
    ASSERT_TRUE(s.write("ROF", "ROFf0 ip", "10.0.0.1 255.0.0.0"));
    ASSERT_TRUE(s.write("ROF", "hostname:", "core"));
    EXPECT_EQ(s.read("ROf", "roff0 IP"), "10.0.0.1 255.0.0.0");
    EXPECT_EQ(s.read("rof", "HOSTNAME:"), "core");
    // Overwriting with other case keeps one key.
    ASSERT_TRUE(s.write("rof", "ROFF0 IP", "20.0.0.1 255.0.0.0"));
    EXPECT_EQ(s.entries("ROF").size(), 2u);
    EXPECT_EQ(s.read("ROF", "ROFf0 ip"), "20.0.0.1 255.0.0.0");
}

// Readers cannot tell an empty value from a removed or unwritten key: the default is returned,
// find gives nullptr and get gives "".
TEST(Store, EmptyValueAndDeletedKeyReadAlike) {
    TempDir dir;
    Store s(dir.file("sim.ini"));
    s.write("SWA", "vtp domain", "");
    s.write("SWA", "stp", "yes");
    s.remove("SWA", "stp");
    for (const char* key : {"vtp domain", "stp", "never written"}) {
        EXPECT_EQ(s.read("SWA", key), "") << key;
        EXPECT_EQ(s.read("SWA", key, "dflt"), "dflt") << key;
        EXPECT_EQ(s.readInt("SWA", key, 7), 7) << key;
        EXPECT_EQ(s.find("SWA", key), nullptr) << key;
        EXPECT_EQ(s.get("SWA", key), "") << key;
    }
    // The file still tells them apart: the empty value stays where it was written.
    EXPECT_TRUE(s.holds("SWA", "vtp domain"));
    EXPECT_FALSE(s.holds("SWA", "stp"));
    EXPECT_EQ(test::readFile(dir.file("sim.ini")), "[SWA]\nvtp domain=\n");
}

// Only whole decimal text converts. Trailing letters or a lone blank give the default 5.
TEST(Store, ReadIntTakesWholeDecimalTextOnly) {
    TempDir dir;
    Store s(dir.file("sim.ini"));
    struct Case {
        const char* value;
        long long expected;
    } cases[] = {{"0", 0}, {"155", 155}, {"-12", -12}, {"12px", 5}, {"abc", 5}, {" ", 5}};
    for (const auto& c : cases) {
        s.write("device", "1", c.value);
        EXPECT_EQ(s.readInt("device", "1", 5), c.expected) << c.value;
    }
    s.writeInt("成绩", "sum", 85);
    EXPECT_EQ(s.read("成绩", "sum"), "85");
}

// A second Store opened on the same path sees both writes, so nothing is held in memory alone.
TEST(Store, EveryWriteReachesTheFileBeforeReturning) {
    TempDir dir;
    const auto path = dir.file("sim.ini");
    Store s(path);
    s.write("ROA", "ip route", "10.0.0.0 255.0.0.0 1.1.1.1|");
    s.write("PCA", "PCA ip", "10.0.0.2 255.0.0.0");
    Store other(path);
    EXPECT_EQ(other.read("roa", "IP ROUTE"), "10.0.0.0 255.0.0.0 1.1.1.1|");
    EXPECT_EQ(other.read("PCA", "PCA ip"), "10.0.0.2 255.0.0.0");
    s.eraseSection("ROA");
    EXPECT_EQ(readFile(path), "[PCA]\nPCA ip=10.0.0.2 255.0.0.0\n");
}

// The inner Batch ends without writing, and only the outer one's end writes the file once.
TEST(Store, BatchWritesOnceWhenOutermostScopeEnds) {
    TempDir dir;
    const auto path = dir.file("sim.ini");
    Store s(path);
    s.write("ROA", "rip", "yes");
    const std::string before = readFile(path);
    {
        Store::Batch outer(s);
        s.write("ROA", "route", "1.0.0.0 255.0.0.0 2.2.2.2|");
        {
            Store::Batch inner(s);
            s.write("ROB", "route", "3.0.0.0 255.0.0.0 4.4.4.4|");
        }
        EXPECT_EQ(readFile(path), before) << "inner scope must not write";
        EXPECT_EQ(s.read("ROB", "route"), "3.0.0.0 255.0.0.0 4.4.4.4|") << "reads see memory";
    }
    Store other(path);
    EXPECT_EQ(other.read("ROA", "route"), "1.0.0.0 255.0.0.0 2.2.2.2|");
    EXPECT_EQ(other.read("ROB", "route"), "3.0.0.0 255.0.0.0 4.4.4.4|");
}

// bind reloads from the new file, and later writes go there. sim.ini still holds "changed" because
// that write was flushed before the rebind.
TEST(Store, ReopenOnSavedConfigurationAndBack) {
    TempDir dir;
    Store s(dir.file("sim.ini"));
    s.write("ROA", "hostname:", "running");
    ASSERT_TRUE(s.copyFile(dir.file("sim.ini"), dir.file("sims.ini")));
    s.write("ROA", "hostname:", "changed");
    s.bind(dir.file("sims.ini"));
    EXPECT_EQ(s.read("ROA", "hostname:"), "running");
    s.bind(dir.file("sim.ini"));
    s.write("ROA", "sysname", "x");
    EXPECT_EQ(Store(dir.file("sims.ini")).read("ROA", "sysname"), "");
    EXPECT_EQ(Store(dir.file("sim.ini")).read("ROA", "sysname"), "x");
    EXPECT_EQ(s.read("ROA", "hostname:"), "changed");
}

// Copying onto the bound file reloads memory from the copy, dropping the batched write, so the
// batch's end writes the copied content.
TEST(Store, CopyOverBoundFileReplacesWhatReadsSee) {
    TempDir dir;
    Store s(dir.file("sim.ini"));
    s.write("ROA", "rip", "yes");
    writeFile(dir.file("lab.ini"), "[ROB]\nospf=yes\n");
    {
        Store::Batch batch(s);
        s.write("ROA", "pending", "lost on replacement");
        ASSERT_TRUE(s.copyFile(dir.file("lab.ini"), dir.file("sim.ini")));
        EXPECT_EQ(s.read("ROA", "rip"), "");
        EXPECT_EQ(s.read("ROB", "ospf"), "yes");
    }
    EXPECT_EQ(readFile(dir.file("sim.ini")), "[ROB]\nospf=yes\n");
}

// The copy from the bound file inside a batch still carries the pending write. A missing source
// returns false and leaves the destination and memory unchanged.
TEST(Store, CopySeesBatchedWritesAndMissingSourceChangesNothing) {
    TempDir dir;
    Store s(dir.file("sim.ini"));
    {
        Store::Batch batch(s);
        s.write("ROA", "rip", "yes");
        ASSERT_TRUE(s.copyFile(dir.file("sim.ini"), dir.file("simb.ini"), Durability::Kept));
    }
    EXPECT_EQ(Store(dir.file("simb.ini")).read("ROA", "rip"), "yes");
    EXPECT_FALSE(s.copyFile(dir.file("missing.ini"), dir.file("simb.ini")));
    EXPECT_FALSE(s.copyFile(dir.file("missing.ini"), dir.file("sim.ini")));
    EXPECT_EQ(s.read("ROA", "rip"), "yes");
    EXPECT_EQ(Store(dir.file("simb.ini")).read("ROA", "rip"), "yes");
}

TEST(Store, DeletedFileReadsEmptyAndNextWriteRecreatesIt) {
    TempDir dir;
    const auto path = dir.file("sim.ini");
    Store s(path);
    s.write("SWA", "vlan", "1|");
    s.write("SWA", "1", "SWAf1|");
    // The second delete finds no file and returns false, and memory is emptied along with the
    // file.
    EXPECT_TRUE(s.deleteFile(path));
    EXPECT_FALSE(s.deleteFile(path));
    EXPECT_EQ(s.read("SWA", "vlan"), "");
    s.remove("SWA", "vlan");
    EXPECT_FALSE(std::filesystem::exists(path)) << "a removal of nothing must not create the file";
    // The recreated file holds only the new write, because SWA's keys went with the deleted file.
    s.write("ROA", "rip", "yes");
    EXPECT_EQ(readFile(path), "[ROA]\nrip=yes\n");
}

// A file replaced from outside is reread when a Batch begins. refresh rereads on demand, and a
// missing file reads as empty.
TEST(Store, ExternalReplacementIsSeenAtTheNextBatch) {
    TempDir dir;
    const auto path = dir.file("sim.ini");
    Store s(path);
    s.write("ROA", "rip", "yes");
    writeFile(dir.file("new.ini"), "[ROA]\nospf=yes\n");
    std::filesystem::rename(dir.file("new.ini"), path);
    {
        Store::Batch batch(s);
        EXPECT_EQ(s.read("ROA", "rip"), "");
        EXPECT_EQ(s.read("ROA", "ospf"), "yes");
    }
    std::filesystem::remove(path);
    s.refresh();
    EXPECT_EQ(s.read("ROA", "ospf"), "");
}

// Refused: CR, LF or NUL anywhere, "=" in a key, a key that starts with "[", an empty key or
// section, and "]" or a line break in a section. Each refusal returns false and leaves the file
// and serialize unchanged.
TEST(Store, UnsafeNamesAndValuesAreRefusedWithoutHarm) {
    TempDir dir;
    const auto path = dir.file("sim.ini");
    Store s(path);
    s.write("ROA", "hostname:", "r1");
    const std::string before = readFile(path);
    struct Case {
        std::string section, key, value;
    } cases[] = {
        {"ROA", "a\nb", "x"},
        {"ROA", "a\rb", "x"},
        {"ROA", "k", "v\nROB=1"},
        {"ROA", "k", "v\r\n[ROB]"},
        {"ROA", "a=b", "x"},
        {"ROA", "[ROB]", "x"},
        {"ROA", "", "x"},
        {"", "k", "v"},
        {"RO]A", "k", "v"},
        {"RO\nA", "k", "v"},
        {"ROA", std::string("a\0b", 3), "x"},
        {"ROA", "k", std::string("v\0w", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(s.write(c.section, c.key, c.value)) << c.key << "|" << c.value;
    }
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(s.serialize(), before);
    // Blanks, colons, "[" after the start and "=" in values are ordinary.
    for (const auto& [k, v] : {std::pair<std::string, std::string>{"ip route", "a=b|"},
                               {"hostname:", " [x] "},
                               {"k[1]", "=="}}) {
        ASSERT_TRUE(s.write("ROA", k, v));
        EXPECT_EQ(Store(path).read("ROA", k), v) << k;
    }
}

// Leading and trailing blanks, UTF-8 text and a 5000-character value all survive a reload, and the
// reloaded store serializes the same.
TEST(Store, TextReadsBackIdentically) {
    TempDir dir;
    const auto path = dir.file("sim.ini");
    Store s(path);
    const std::string longValue(5000, 'x');
    s.write("成绩", "sum", "95");
    s.write("Edit", "edit0", "路由器 A 的注释  ");
    s.write("ROA", "hostname:", "  padded  ");
    s.write("ROA", "long", longValue);
    Store back(path);
    EXPECT_EQ(back.read("成绩", "sum"), "95");
    EXPECT_EQ(back.read("Edit", "EDIT0"), "路由器 A 的注释  ");
    EXPECT_EQ(back.read("ROA", "hostname:"), "  padded  ");
    EXPECT_EQ(back.read("ROA", "long"), longValue);
    EXPECT_EQ(back.serialize(), s.serialize());
}

// The BOM is skipped and a key before any section is dropped. The first of duplicate keys wins,
// and lines with no "=" or an empty key are skipped. "[roa]  " merges into ROA, while "[]" and the
// unclosed "[SWA" open no section, so vlan lands in ROA. The final line without a break is still
// read.
TEST(Store, ParsesHandEditedFilesForgivingly) {
    TempDir dir;
    const auto path = dir.file("sim.ini");
    writeFile(path,
              "\xEF\xBB\xBF"
              "orphan=before any section\r\n"
              "[ROA]\r\n"
              "rip=yes\r\n"
              "rip=second copy\r\n"
              "no equals sign\r\n"
              "=empty key\r\n"
              "[roa]  \r\n"
              "ospf=yes\r\n"
              "[]\n"
              "[SWA\n"
              "vlan=1|");
    Store s(path);
    EXPECT_EQ(s.read("ROA", "rip"), "yes");
    EXPECT_EQ(s.read("ROA", "ospf"), "yes");
    EXPECT_EQ(s.read("ROA", "vlan"), "1|");
    EXPECT_EQ(s.sections(), std::vector<std::string>{"ROA"});
    EXPECT_EQ(s.read("ROA", "orphan"), "");
}

// A value holding a stray CR (a line ending in CR CR LF) or a NUL is not taken in:
// written back, it would read differently.
TEST(Store, ValueThatCannotBeWrittenBackIsDropped) {
    using namespace std::string_literals;
    Store s;
    // "\r\r\n" leaves a CR in f0-shutdown's value, so that key is dropped like the NUL and lone-CR
    // values, and only rip survives.
    s.parse("[ROA]\r\nf0-shutdown=up\r\r\nrip=yes\r\nk=a\0b\nospf=a\rb\n"s);
    EXPECT_FALSE(s.holds("ROA", "f0-shutdown"));
    EXPECT_FALSE(s.holds("ROA", "k"));
    EXPECT_FALSE(s.holds("ROA", "ospf"));
    EXPECT_EQ(s.read("ROA", "rip"), "yes");
    Store back;
    back.parse(s.serialize());
    EXPECT_EQ(back.serialize(), s.serialize());
    EXPECT_EQ(back.entries("ROA"), s.entries("ROA"));
}

// The first write fails because the directory does not exist, but memory keeps the value. The next
// successful write flushes both keys and clears pendingFailure.
TEST(Store, FailedWriteKeepsMemoryAndRetries) {
    TempDir dir;
    const auto sub = dir.path() / "later";
    Store s((sub / "sim.ini").string());
    EXPECT_FALSE(s.write("ROA", "rip", "yes"));
    EXPECT_TRUE(s.pendingFailure());
    EXPECT_EQ(s.read("ROA", "rip"), "yes");
    std::filesystem::create_directory(sub);
    EXPECT_TRUE(s.write("ROA", "ospf", "yes"));
    EXPECT_FALSE(s.pendingFailure());
    EXPECT_EQ(readFile((sub / "sim.ini").string()), "[ROA]\nrip=yes\nospf=yes\n");
}

// A writer killed at any moment leaves either the previous or the new complete file.
TEST(Store, WriterKilledMidWriteLeavesACompleteFile) {
    // 400 padding keys spread over 20 sections make the file large enough for a kill to land
    // mid-write.
    TempDir dir;
    const auto path = dir.file("sim.ini");
    constexpr int kPadding = 400;
    {
        Store s(path);
        Store::Batch batch(s);
        for (int i = 0; i < kPadding; ++i) {
            s.write("PAD" + std::to_string(i % 20), "key " + std::to_string(i),
                    std::string(40, 'v'));
        }
        s.write("zz", "counter", "0");
    }
    // A fixed seed keeps the kill delays the same on every run.
    std::mt19937 rng(12345);
    long long lastSeen = 0;
    for (int round = 0; round < 25; ++round) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Store s(path);
            // The child resumes from the stored counter, so the value only grows across rounds,
            // which ASSERT_GE relies on.
            for (long long i = s.readInt("zz", "counter", 0) + 1;; ++i) {
                s.writeInt("zz", "counter", i);
            }
        }
        usleep(std::uniform_int_distribution<unsigned>(500, 15000)(rng));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        Store check(path);
        long long counter = check.readInt("zz", "counter", -1);
        ASSERT_GE(counter, lastSeen) << "round " << round;
        lastSeen = counter;
        int keys = 0;
        // Every padding value must be whole and every key present, so a torn file fails here.
        for (const auto& sec : check.sections()) {
            for (const auto& [k, v] : check.entries(sec)) {
                if (sec != "zz") {
                    ASSERT_EQ(v, std::string(40, 'v')) << k;
                    ++keys;
                }
            }
        }
        ASSERT_EQ(keys, kPadding) << "round " << round;
        ASSERT_EQ(readFile(path).back(), '\n');
    }
    // A positive counter shows that at least one child write completed before a kill.
    EXPECT_GT(lastSeen, 0);
}

}  // namespace
}  // namespace parlek

#include "model/program_dir.h"

namespace parlek {
namespace {

// "/binaries" is not a system directory although it starts with "/bin", so the match is not a
// plain string prefix.
TEST(ProgramDir, SystemDirectoriesAreNeverProgramDirectories) {
    struct Case {
        const char* dir;
        bool system;
    } cases[] = {{"/usr/bin", true},
                 {"/usr/local/bin", true},
                 {"/bin", true},
                 {"/opt/parlek/bin", true},
                 {"/", true},
                 {"/home/ann/parlek", false},
                 {"/work/main/build/src", false},
                 {"/binaries", false},
                 {"/tmp/x", false}};
    for (const auto& c : cases) EXPECT_EQ(isSystemDir(c.dir), c.system) << c.dir;
}

}  // namespace
}  // namespace parlek

// Files that come from other machines: labs and exercises written on Chinese Windows
// machines (GBK) or saved by Notepad (UTF-16), files damaged on a USB stick. The real
// files are in tests/files; variants are made here.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>

#include "classroom/grading.h"
#include "classroom/self_test.h"
#include "classroom/summaries.h"
#include "cli/script_runner.h"
#include "lab/lab.h"
#include "lab/startup.h"
#include "model/encoding.h"
#include "model/workstation.h"
#include "test_support.h"
#include "workspace/cabling.h"
#include "workspace/canvas.h"
#include "workspace/lab_files.h"

namespace parlek {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

using Lines = std::vector<std::string>;

// Expected annotation text. It is non-ASCII, so a lab decoded in the wrong encoding shows up as a
// mismatch in every check that compares it.
const std::string kAnnotation = "注释：第一题";
// The score of gbk_exercise.txt on gbk_lab.txt: the ping (2) and the annotation (3).
const Lines kGbkExerciseScores = {"*", "*", "", "2", "3", "sum:=5"};

// Builds a path in the test files directory, whose location comes in as the PARLEK_TEST_FILES
// macro.
std::string fixture(const std::string& name) {
    return std::string(PARLEK_TEST_FILES) + "/" + name;
}

// The GBK lab's text as the program holds it.
std::string labText() {
    // Dereferenced without a check, so gbk_lab.txt must decode. The tests re-encode this text to
    // make the encodings that no fixture file holds.
    return *decodeText(readFile(fixture("gbk_lab.txt")));
}

// A ShellLab started with a fixed workstation name. file() names a path in the fixture directory,
// and simIni() rereads sim.ini from disk on every call.
struct StartedLab : test::ShellLab {
    StartedLab() {
        lab.workstation = "WS-HERE";
        startRun(lab);
    }
    std::string file(const std::string& name) const { return f.dir().file(name); }
    std::string simIni() const { return readFile(lab.filePath("sim.ini")); }
};

TEST(Encoding, EachEncodingIsDecodedOnceAndAnythingElseRefused) {
    struct Case {
        std::string bytes;
        std::optional<std::string> text;
        TextEncoding encoding = TextEncoding::Utf8;
    };
    using std::string_literals::operator""s;
    // Each case pairs raw bytes with the expected text, or nullopt when the file must be refused,
    // plus the encoding decodeText should report. A sequence cut at the end becomes U+FFFD without
    // refusing the file. Zero bytes, stray high bytes, Latin-1 and a GBK lead byte before a blank
    // are refused outright.
    const std::vector<Case> cases = {
        {"", "", TextEncoding::Utf8},
        {"ping PCA->PCB;3\r\n", "ping PCA->PCB;3\r\n", TextEncoding::Utf8},
        {"\xEF\xBB\xBF要求", "要求", TextEncoding::Utf8},
        {"要\xE6\xB1", "要\uFFFD", TextEncoding::Utf8},  // cut inside 求
        {"\xD2\xAA\xC7\xF3", "要求", TextEncoding::Gbk},
        {"\xC7\xF3\xD2", "求\uFFFD", TextEncoding::Gbk},  // cut inside 要
        {"\xFF\xFE"
         "A\0\x81\x89"s,
         "A要", TextEncoding::Utf16Le},
        {"\xFE\xFF\0A\x89\x81"s, "A要", TextEncoding::Utf16Be},
        {"\xFF\xFE\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80", TextEncoding::Utf16Le},
        {"\xFF\xFE\x00\xD8"
         "A\0"s,
         "\uFFFDA", TextEncoding::Utf16Le},  // lone surrogate
        {"\xFF\xFE"
         "A\0B"s,
         "A\uFFFD", TextEncoding::Utf16Le},       // cut
        {"\xFF\xFE\0\0"s, std::nullopt},          // binary
        {"[ROA]\nrip=yes\0\0\0"s, std::nullopt},  // zeroed tail
        {"caf\xE9\n", std::nullopt},              // Latin-1
        {"\x80"
         "abc",
         std::nullopt},
        {"\xFF\xFF\xFF", std::nullopt},
        {"a\xB2\x20", std::nullopt},  // GBK lead byte before a blank
    };
    for (const Case& c : cases) {
        // found starts at Utf8 on purpose: a decoder that never wrote it would pass only the UTF-8
        // cases.
        TextEncoding found = TextEncoding::Utf8;
        EXPECT_EQ(decodeText(c.bytes, &found), c.text) << c.bytes;
        // The reported encoding is compared only when decoding succeeds.
        if (c.text) {
            EXPECT_EQ(found, c.encoding) << c.bytes;
        }
    }

    // What the program encodes decodes back the same, from every encoding.
    const std::string text = "要求:\r\n" + kAnnotation + "\r\nping PCA->PCB;2";
    // Round trip: text encoded in each of the four encodings must decode to the same text, CRLF
    // included, and report that same encoding.
    for (TextEncoding e :
         {TextEncoding::Utf8, TextEncoding::Gbk, TextEncoding::Utf16Le, TextEncoding::Utf16Be}) {
        TextEncoding found = TextEncoding::Utf8;
        EXPECT_EQ(decodeText(encodeText(text, e), &found), text);
        EXPECT_EQ(found, e);
    }
    // A character outside the basic plane survives UTF-16 BE as a surrogate pair.
    EXPECT_EQ(decodeText(encodeText("\xF0\x9F\x98\x80", TextEncoding::Utf16Be)),
              "\xF0\x9F\x98\x80");
    // A character GBK cannot hold becomes a single ?, and the letters around it are kept.
    EXPECT_EQ(encodeText("a\xF0\x9F\x98\x80"
                         "b",
                         TextEncoding::Gbk),
              "a?b");
    // A byte that is not UTF-8 goes to GBK as "?", and the rest still converts.
    EXPECT_EQ(encodeText("a\xFF"
                         "b\xE4\xBD\xA0",
                         TextEncoding::Gbk),
              "a?b\xC4\xE3");
    // Encoding to UTF-8 replaces an invalid byte with U+FFFD, where GBK uses ?.
    EXPECT_EQ(encodeText("a\xFF"
                         "b",
                         TextEncoding::Utf8),
              "a\uFFFD"
              "b");
}

// The lab of tests/files in the encodings it arrives in.
std::vector<std::pair<std::string, std::string>> labsFromOtherMachines() {
    // Two of the labs are the fixture files as they are. The UTF-16 BE lab and the marked UTF-8
    // lab are built from the decoded GBK text.
    return {
        {"gbk", readFile(fixture("gbk_lab.txt"))},
        {"utf16le", readFile(fixture("utf16le_lab.txt"))},
        {"utf16be", encodeText(labText(), TextEncoding::Utf16Be)},
        {"utf8", "\xEF\xBB\xBF" + labText()},
    };
}

TEST(OutsideFiles, LabsInEveryEncodingLoadWithTheirChineseTextAndEveryScoreIsRead) {
    TempDir students;
    // The exercise is read once and scored against every lab, so each encoding must yield
    // identical scores.
    const auto exercise = exerciseText(readFile(fixture("gbk_exercise.txt")));
    ASSERT_TRUE(exercise);
    for (const auto& [name, bytes] : labsFromOtherMachines()) {
        // A fresh started lab for each encoding keeps state from one load out of the next.
        StartedLab t;
        writeFile(t.file(name + ".lab"), bytes);
        ASSERT_TRUE(loadLabFile(t.lab, t.file(name + ".lab"))) << name;
        // Every lab here, the marked UTF-8 one included, produces exactly one message,
        // kForeignLab.
        EXPECT_EQ(t.shell.messages, Lines{std::string(kForeignLab)}) << name;
        EXPECT_EQ(t.store.get("Edit", "edit0"), kAnnotation) << name;
        const Item& box = *t.c.item("Edit0");
        EXPECT_EQ(box.text, kAnnotation) << name;
        EXPECT_TRUE(box.visible) << name;
        // Layout comes from the lab file too: the annotation box is shown with width 120.
        EXPECT_EQ(box.width, 120) << name;
        EXPECT_EQ(t.store.get("PCB", "PCB ip"), "10.0.0.3 255.0.0.0") << name;
        // sim.ini holds one encoding from now on.
        EXPECT_TRUE(isUtf8(t.simIni())) << name;
        EXPECT_NE(t.simIni().find("edit0=" + kAnnotation), std::string::npos) << name;

        // The self-test reads the Chinese configuration line and the ping; the score
        // travels with the lab into the summary.
        const ScoreWindow w = scoreExercise(t.lab, *exercise);
        EXPECT_EQ(w.scores, kGbkExerciseScores) << name;
        // Each lab is saved under a distinct non-ASCII file name, so the summary must also read
        // such names.
        const std::string student = name == "gbk"       ? "张三"
                                    : name == "utf16le" ? "李四"
                                    : name == "utf16be" ? "王五"
                                                        : "赵六";
        ASSERT_TRUE(saveLabFile(t.lab, students.file(student + ".txt"))) << name;
        EXPECT_TRUE(isUtf8(readFile(students.file(student + ".txt")))) << name;
    }
    // Expects six body lines: one row for each of the four saved labs, then two closing lines.
    const SummaryResult r = practicalSummary(students.path().string());
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.body.size(), 6u);
    for (std::size_t i = 0; i < 4; ++i) {
        // Each row must show the score 5 followed by the workstation id in dashed form.
        EXPECT_NE(r.body[i].find("      5     00-1A-2B-3C-4D-5E"), std::string::npos) << r.body[i];
    }
    // The last line counts four students whose average is 5.
    EXPECT_EQ(r.body[5], "考试人数:4    总平均分数:5");
}

TEST(OutsideFiles, SubmittedFilesInAnyEncodingAreSummed) {
    TempDir students;
    // A minimal lab holding one annotation and a score section. The sums 91, 82, 73 and 64 fall
    // one into each band above 60.
    const std::string lab = "[Edit]\r\nedit0=" + kAnnotation + "\r\n[成绩]\r\nsum=";
    writeFile(students.file("张三.txt"), encodeText(lab + "91\r\n", TextEncoding::Gbk));
    writeFile(students.file("李四.txt"), encodeText(lab + "82\r\n", TextEncoding::Utf16Le));
    writeFile(students.file("王五.txt"), encodeText(lab + "73\r\n", TextEncoding::Utf16Be));
    // Written by the earlier versions: the loaded GBK text raw beside a UTF-8 score.
    writeFile(students.file("赵六.txt"),
              "[Edit]\nedit0=" + encodeText(kAnnotation, TextEncoding::Gbk) + "\n[成绩]\nsum=64\n");
    // Damaged submissions hold no score: they count 0 and take none from the others.
    test::writeFile(students.file("钱七.txt"), readFile(fixture("binary.lab")));
    // An empty file is a damaged submission too.
    test::writeFile(students.file("孙八.txt"), "");
    const SummaryResult r = practicalSummary(students.path().string());
    ASSERT_TRUE(r.ok) << r.message;
    // Six files give six rows, plus the band line and the totals line.
    ASSERT_EQ(r.body.size(), 8u);
    // The GBK file's row shows its decoded name and its score of 91.
    EXPECT_EQ(r.body[0], "   1     张三       91     0 0");
    // The two damaged files land in the under-60 band.
    EXPECT_EQ(r.body[6], ">90:1人，80~89:1人，70~79:1人，60~69:1人，<60:2人");
    // Damaged files count as zero in the average: (91+82+73+64+0+0)/6 = 310/6 = 51.67, shown as
    // 51.
    EXPECT_EQ(r.body[7], "考试人数:6    总平均分数:51");
}

// A running lab with configuration, layout, transcripts and a score.
void buildRunningLab(StartedLab& t) {
    // One router, switch and host, linked and addressed, plus a stored score of 7; the exercise in
    // the refusal test depends on this setup.
    addRouter(t.lab);
    addSwitch(t.lab);
    addHost(t.lab);
    createLink(t.store, "ROAf0", "SWAf1");
    createLink(t.store, "SWAf2", "PCA");
    t.f.set({{"ROA", "ROAf0 ip", "10.0.0.1 255.0.0.0"},
             {"ROA", "f0-shutdown", "up"},
             {"PCA", "PCA ip", "10.0.0.2 255.0.0.0"},
             {"成绩", "sum", "7"}});
    // Press, move and release drags ROA away from its starting place, so the canvas check later
    // can detect a position reset by a refused load.
    pressItem(t.lab, "ROA", 0, 0);
    moveItem(t.lab, "ROA", 10, 20);
    releaseItem(t.lab, "ROA");
    // A visible annotation with non-ASCII text, which the save round trip must keep.
    t.c.show("Edit1");
    t.c.item("Edit1")->text = "路由器 A";
    *t.lab.transcript("ROA") = "<Quidway>system";
}

TEST(OutsideFiles, FilesThatAreNoLabAreRefusedAndTheRunningLabStaysAsItWas) {
    // Every file in this list must be refused: binary, empty, text that is not a lab, Latin-1, and
    // UTF-16 with no mark.
    std::vector<std::pair<std::string, std::string>> files = {
        {"binary.lab", readFile(fixture("binary.lab"))},
        {"empty.lab", readFile(fixture("empty.lab"))},
        {"notes.txt", "hello\r\n[notes]\r\nfirst=1\r\n"},
        {"latin1.txt", "[ROA]\r\nhostname:=caf\xE9\r\n"},
        // UTF-16 without its byte-order mark: every other byte is zero.
        {"nobom.lab", encodeText(labText(), TextEncoding::Utf16Le).substr(2)},
    };
    // A good lab with a block zeroed in the middle, as a failing stick leaves it.
    std::string zeroed = readFile(fixture("gbk_lab.txt"));
    // Bytes 600 to 1111 become zero, 512 in all, inside an otherwise valid GBK lab.
    std::fill(zeroed.begin() + 600, zeroed.begin() + 1112, '\0');
    files.emplace_back("zeroed.lab", zeroed);
    // The fixed seed makes the thirty random files the same on every run; each is 1 to 4096 bytes
    // long.
    std::mt19937 random(20);
    for (int i = 0; i < 30; ++i) {
        std::string bytes(1 + random() % 4096, '\0');
        for (char& ch : bytes) ch = static_cast<char>(random() % 256);
        files.emplace_back("random" + std::to_string(i) + ".lab", bytes);
    }

    StartedLab t;
    buildRunningLab(t);
    const Lines exercise = {"ping PCA->ROAf0;4", "ROAf0 ip=10.0.0.1 255.0.0.0;3"};
    // Baseline: 4 for the ping plus 3 for the address line makes 7. The same total is expected
    // after all the refusals.
    EXPECT_EQ(scoreExercise(t.lab, exercise).total, 7);
    // Snapshots of sim.ini on disk, the store in memory and the canvas items, for comparison after
    // each refused load.
    const std::string file = t.simIni();
    const std::string memory = t.store.serialize();
    const std::vector<Item> items = t.c.items;
    for (const auto& [name, bytes] : files) {
        writeFile(t.file(name), bytes);
        t.shell.messages.clear();
        EXPECT_FALSE(loadLabFile(t.lab, t.file(name))) << name;
        // The refusal message is kLoadNotALab followed directly by the file path.
        EXPECT_EQ(t.shell.messages, Lines{std::string(kLoadNotALab) + t.file(name)}) << name;
        // ASSERT stops at the first file that changes anything, so one bad load is not reported
        // again by every file after it.
        ASSERT_EQ(t.simIni(), file) << name;
        ASSERT_EQ(t.store.serialize(), memory) << name;
        for (std::size_t i = 0; i < items.size(); ++i) {
            ASSERT_EQ(t.c.items[i].left, items[i].left) << name << " " << items[i].name;
            ASSERT_EQ(t.c.items[i].visible, items[i].visible) << name << " " << items[i].name;
            ASSERT_EQ(t.c.items[i].text, items[i].text) << name << " " << items[i].name;
        }
        EXPECT_EQ(*t.lab.transcript("ROA"), "<Quidway>system") << name;
        // A refused load must also leave submission allowed.
        EXPECT_TRUE(t.lab.submissionAllowed) << name;
    }
    // Everything the lab held still scores.
    EXPECT_EQ(scoreExercise(t.lab, exercise).total, 7);
    // The menu command says the same.
    t.shell.messages.clear();
    // N3Click loads whatever path the shell answers with, and gives the same refusal as
    // loadLabFile.
    t.shell.fileAnswer = fixture("binary.lab");
    N3Click(t.lab);
    EXPECT_EQ(t.shell.messages, Lines{std::string(kLoadNotALab) + fixture("binary.lab")});
    EXPECT_EQ(t.simIni(), file);
}

TEST(OutsideFiles, GradeReportsDamagedLabsAndScoresTheOthers) {
    // gradeLabFile takes a lab path and exercise lines, and reports ok, a message and the score.
    const auto gbkExercise = exerciseText(readFile(fixture("gbk_exercise.txt")));
    const auto utf16Exercise = exerciseText(readFile(fixture("utf16_exercise.txt")));
    ASSERT_TRUE(gbkExercise && utf16Exercise);
    // The UTF-16 exercise decodes to its single scoring line.
    EXPECT_EQ(*utf16Exercise, Lines{"ping PCA->PCB;3"});
    for (const char* name : {"binary.lab", "empty.lab"}) {
        // Damaged labs fail with the same message that loading gives.
        const GradeResult r = gradeLabFile(fixture(name), *gbkExercise);
        EXPECT_FALSE(r.ok) << name;
        EXPECT_EQ(r.message, std::string(kLoadNotALab) + fixture(name));
    }
    for (const char* name : {"gbk_lab.txt", "utf16le_lab.txt"}) {
        const GradeResult gbk = gradeLabFile(fixture(name), *gbkExercise);
        EXPECT_TRUE(gbk.ok) << gbk.message;
        EXPECT_EQ(gbk.score.scores, kGbkExerciseScores) << name;
        const GradeResult utf16 = gradeLabFile(fixture(name), *utf16Exercise);
        // The single ping line of the UTF-16 exercise scores 3 on both labs.
        EXPECT_EQ(utf16.score.total, 3) << name;
    }
}

TEST(OutsideFiles, ExerciseFilesInUtf16AreScoredAndUnknownOnesNever) {
    const std::string utf16 = readFile(fixture("utf16_exercise.txt"));
    const auto lines = exerciseText(utf16);
    ASSERT_TRUE(lines);
    for (const std::string& bytes :
         {utf16, encodeText("ping PCA->PCB;3\r\n", TextEncoding::Utf16Be)}) {
        StartedLab t;
        t.f.cable("SWAf1", "PCA");
        t.f.cable("SWAf2", "PCB");
        t.f.set({{"PCA", "PCA ip", "10.0.0.2 255.0.0.0"}, {"PCB", "PCB ip", "10.0.0.3 255.0.0.0"}});
        // aa1Click reads the exercise from sim.txt in the lab's directory. It shows the score
        // window and stores the sum under the score section.
        writeFile(t.lab.filePath("sim.txt"), bytes);
        aa1Click(t.lab);
        EXPECT_TRUE(t.lab.scoreWindow.visible);
        EXPECT_EQ(t.lab.scoreWindow.scores, (Lines{"3", "sum:=3"}));
        EXPECT_EQ(t.store.get("成绩", "sum"), "3");
    }
    // For exercises that decode in no encoding: exactly one message, the window stays hidden, the
    // stored sum of 7 is kept, and selfTest returns false.
    for (const std::string& bytes :
         {readFile(fixture("binary.lab")), std::string("\x80\x80\x80")}) {
        StartedLab t;
        t.f.set({{"成绩", "sum", "7"}});
        writeFile(t.lab.filePath("sim.txt"), bytes);
        aa1Click(t.lab);
        EXPECT_FALSE(t.lab.scoreWindow.visible);
        EXPECT_EQ(t.shell.messages,
                  Lines{"测验文件 sim.txt 不是 UTF-8、GBK 或 UTF-16 文本, 不能计算得分!"});
        EXPECT_EQ(t.store.get("成绩", "sum"), "7");
        EXPECT_FALSE(selfTest(t.lab));
    }
}

TEST(OutsideFiles, SavedLoadedAndSavedAgainIsByteIdentical) {
    StartedLab t;
    buildRunningLab(t);
    t.shell.fileAnswer = t.file("first.lab");
    // Save, load the saved file, then save again; the two saved files must match byte for byte.
    N4Click(t.lab);
    t.shell.fileAnswer = t.file("first.lab");
    N3Click(t.lab);
    t.shell.fileAnswer = t.file("second.lab");
    N4Click(t.lab);
    EXPECT_EQ(readFile(t.file("second.lab")), readFile(t.file("first.lab")));
    EXPECT_NE(readFile(t.file("first.lab")).find("edit1=路由器 A"), std::string::npos);

    // A lab from a GBK machine, once saved here, goes round the same way.
    ASSERT_TRUE(loadLabFile(t.lab, fixture("gbk_lab.txt")));
    ASSERT_TRUE(saveLabFile(t.lab, t.file("third.lab")));
    ASSERT_TRUE(loadLabFile(t.lab, t.file("third.lab")));
    ASSERT_TRUE(saveLabFile(t.lab, t.file("fourth.lab")));
    EXPECT_EQ(readFile(t.file("fourth.lab")), readFile(t.file("third.lab")));
    EXPECT_NE(readFile(t.file("third.lab")).find("\nedit0=" + kAnnotation + "\n"),
              std::string::npos);
}

TEST(OutsideFiles, CliReadsSeeTheFileReplacedOrDeleted) {
    TempDir dir;
    std::ostringstream out;
    std::ostringstream err;
    // The runner works in the temp directory. run clears out before each script, so it returns
    // only that script's output and expects exit code 0.
    ScriptRunner runner(dir.path().string(), out);
    const auto run = [&](const std::string& script) {
        out.str("");
        std::istringstream in(script);
        EXPECT_EQ(runner.run(in, err), 0) << err.str();
        return out.str();
    };
    const std::string sim = dir.file("sim.ini");
    // get prints the value and a newline, or an empty line when the key is missing.
    EXPECT_EQ(run("set ROA rip=yes\nget ROA rip\n"), "yes\n");
    writeFile(dir.file("other.ini"), "[ROA]\nospf=yes\n");
    // Replacing sim.ini by rename means each script must read the file currently at that path, not
    // one opened before.
    std::filesystem::rename(dir.file("other.ini"), sim);
    EXPECT_EQ(run("get ROA rip\nget ROA ospf\ndump\n"), "\nyes\n[ROA]\nospf=yes\n");
    // Rewritten in place rather than replaced.
    writeFile(sim, "[ROB]\nrip=no\n");
    // ROA's ospf is gone because the rewritten file holds only ROB.
    EXPECT_EQ(run("get ROA ospf\nget ROB rip\n"), "\nno\n");
    std::filesystem::remove(sim);
    // Once the file is deleted, get prints an empty line and dump prints nothing.
    EXPECT_EQ(run("get ROB rip\ndump\n"), "\n");
    // The next write re-creates the file with that key alone.
    EXPECT_EQ(run("set PCA PCA gw=10.0.0.1\ndump\n"), "[PCA]\nPCA gw=10.0.0.1\n");
}

TEST(Workstation, PhysicalAdaptersComeBeforeVirtualOnes) {
    struct Adapter {
        std::string name, address;
        bool physical = false;
    };
    struct Case {
        std::vector<Adapter> adapters;
        std::string expected;
    };
    // Each case lists adapters in directory order and the id expected from them.
    const std::vector<Case> cases = {
        // Bridges and docker sort before eth0 and change their address at every start.
        {{{"br-5f2c1a", "02:42:5e:11:22:33"},
          {"docker0", "02:42:ac:11:00:01"},
          {"eth0", "52:54:00:12:34:56", true},
          {"veth9a1b", "3a:1b:22:44:55:66"}},
         "52-54-00-12-34-56"},
        {{{"enp3s0", "00:1a:2b:3c:4d:5e", true},
          {"wlan0", "00:1a:2b:3c:4d:5f", true},
          {"br0", "02:00:00:00:00:01"}},
         "00-1A-2B-3C-4D-5E"},
        // Without a physical one with an address, the virtual ones as before.
        {{{"br-1", "02:42:5e:11:22:33"}, {"docker0", "02:42:ac:11:00:01"}}, "02-42-5E-11-22-33"},
        {{{"eth0", "00:00:00:00:00:00", true}, {"docker0", "02:42:ac:11:00:01"}},
         "02-42-AC-11-00-01"},
    };
    for (const Case& k : cases) {
        TempDir dir;
        // Builds a sysfs-like tree in the temp directory, with one folder per adapter, each
        // holding an address file.
        const std::string net = dir.file("net");
        std::filesystem::create_directories(dir.file("devices/pci0"));
        for (const Adapter& a : k.adapters) {
            std::filesystem::create_directories(net + "/" + a.name);
            writeFile(net + "/" + a.name + "/address", a.address + "\n");
            // As in sysfs, "device" is a link to the hardware behind the adapter.
            if (a.physical) {
                std::filesystem::create_directory_symlink(dir.file("devices/pci0"),
                                                          net + "/" + a.name + "/device");
            }
        }
        // The id is the chosen adapter's address upper-cased with dashes. The first physical
        // adapter with a non-zero address wins; the fourth case shows that a physical adapter with
        // an all-zero address is passed over.
        EXPECT_EQ(workstationIdFrom(net, dir.file("machine-id")), k.expected);
    }
}

}  // namespace
}  // namespace parlek

// Lab-file loading: a random file loaded through "装入文件" into a running lab, then
// the timers, the configuration summary and the self-test run on what was loaded. An
// input starting with byte 1, 2 or 3 is the rest re-encoded as UTF-16 LE, UTF-16 BE or
// GBK, as labs from other machines arrive; any other input is the file as it is.
#include <cstdint>
#include <string>

#include "classroom/self_test.h"
#include "fuzz_support.h"
#include "model/encoding.h"
#include "workspace/lab_files.h"
#include "workspace/overlays.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parlek;
    if (size > 16384) return 0;
    fuzz::FuzzLab f;
    Lab& lab = *f.lab;
    const std::string file = fuzz::scratchDir() + "/input.lab";
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string bytes = input;
    const unsigned char first = size > 0 ? data[0] : 0;
    if (first >= 1 && first <= 3) {
        const std::string_view rest = std::string_view(input).substr(1);
        bytes = encodeText(rest, first == 1   ? TextEncoding::Utf16Le
                                 : first == 2 ? TextEncoding::Utf16Be
                                              : TextEncoding::Gbk);
        // UTF-16 holds every character: the lab reads the same as the UTF-8 one.
        if (first != 3 && isUtf8(rest) && rest.substr(0, 3) != "\xEF\xBB\xBF" &&
            labFileText(rest) != labFileText(bytes)) {
            fuzz::fail("a lab reads differently in UTF-16");
        }
    }
    if (!writeFileAtomic(file, bytes, Durability::Working)) fuzz::fail("writing the lab file");
    const std::string before = readWholeFile(lab.filePath("sim.ini")).value_or("");
    const std::string memory = lab.store().serialize();
    if (!loadLabFile(lab, file)) {
        // Refused: said, and nothing of the running lab lost.
        if (f.shell.takeMessages().empty()) fuzz::fail("a lab file was refused silently");
        if (readWholeFile(lab.filePath("sim.ini")).value_or("") != before) {
            fuzz::fail("a refused lab file changed sim.ini");
        }
        if (lab.store().serialize() != memory) fuzz::fail("a refused lab file changed the store");
        if (labFileText(bytes)) fuzz::fail("a readable lab file was refused");
        return 0;
    }
    if (!isUtf8(readWholeFile(lab.filePath("sim.ini")).value_or(""))) {
        fuzz::fail("a loaded lab left sim.ini in another encoding");
    }
    if (!f.shell.settle()) fuzz::fail("the timers never came to rest");
    N12Click(lab);
    selfTest(lab);
    f.shell.takeMessages();
    f.checkStore();
    return 0;
}

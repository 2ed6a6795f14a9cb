// The score summaries over a students directory of random files: submitted stores
// under Chinese (UTF-8 or GBK) names, the name list name.txt, the middle-term list
// name0.txt and the program's own files. Each record: a name byte (below 0xf0 one of
// the usual names, else the next bytes up to "/" are the name), then the content up to
// a 0x00 byte. The last record's share is the input's first byte.
#include <array>
#include <cstdint>
#include <string>

#include "classroom/summaries.h"
#include "fuzz_support.h"

namespace {

constexpr std::array<std::string_view, 8> kNames{
    "name.txt",
    "name0.txt",
    "张三.txt",
    "李四.txt",
    "\xd5\xc5\xc8\xfd.txt",  // 张三 in GBK
    "ks.txt",
    "王五.bak.txt",
    "赵.txt",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parlek;
    if (size > 8192) return 0;
    fuzz::Reader in(data, size);
    const std::string share = std::to_string(static_cast<int>(in.byte()) - 20);
    const std::string dir = fuzz::freshDir("students");
    for (int n = 0; n < 16 && !in.empty(); ++n) {
        const std::uint8_t pick = in.byte();
        std::string name;
        if (pick < 0xf0) {
            name = std::string(kNames[pick % kNames.size()]);
        } else {
            name = std::string(in.until('/', 64)) + ".txt";
            if (name.find('\0') != std::string::npos) continue;
        }
        const std::string content(in.until('\0', 2048));
        writeFileAtomic(dir + "/" + name, content, Durability::Working);
    }
    const SummaryResult practical = practicalSummary(dir);
    if (practical.ok && practical.report.size() != practical.body.size() + 2) {
        fuzz::fail("practical report is not header, rule and body");
    }
    const SummaryResult merged = mergedSummary(dir, share);
    if (merged.ok && merged.report.size() != merged.body.size() + 2) {
        fuzz::fail("merged report is not header, rule and body");
    }
    return 0;
}

// The store's parser and writer: any text parses, and what the store writes reads back
// identically, through memory and through its file.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "model/store.h"

namespace {

using parlek::Store;
using parlek::fuzz::fail;
using parlek::fuzz::Reader;

using Content =
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>;

// Flattens a store into its sections in the order sections() lists them, each with its entries, so
// two stores compare by content and order rather than by their text.
Content contentOf(const Store& s) {
    Content c;
    for (const auto& name : s.sections()) c.emplace_back(name, s.entries(name));
    return c;
}

// Parsing the written text gives the same sections, keys and values, in order.
void checkRoundTrip(const Store& s) {
    const std::string text = s.serialize();
    Store again;
    again.parse(text);
    if (contentOf(again) != contentOf(s)) fail("parse(serialize()) changed the content");
    // Serializing what was parsed must give the same text again, so a second round trip changes
    // nothing.
    if (again.serialize() != text) fail("serialize() not stable");
    for (const auto& [section, entries] : contentOf(s)) {
        for (const auto& [key, value] : entries) {
            if (!again.holds(section, key) || again.get(section, key) != value) {
                fail("a key does not read back");
            }
        }
    }
}

// Writes, removals and section erasures taken from the input, on a store bound to a
// file; a reopened store must see exactly the same content.
void checkWrites(Reader& in) {
    const std::string path = parlek::fuzz::freshDir("store") + "/sim.ini";
    std::vector<std::pair<std::string, std::string>> kept;
    {
        Store s(path);
        // The low bit of the next byte chooses whether every operation runs while one Batch is
        // alive; it lives until batch.reset() below.
        const bool batched = (in.byte() & 1) != 0;
        std::unique_ptr<Store::Batch> batch;
        if (batched) batch = std::make_unique<Store::Batch>(s);
        for (int op = 0; op < 64 && !in.empty(); ++op) {
            // Kinds 0 and 1 both write, so about half the operations are writes; 2 removes a key
            // and 3 erases a section. Section and key end at byte 0x01 (at most 64 bytes), the
            // value at 0x02 (at most 256).
            const std::uint8_t kind = in.byte() % 4;
            const std::string section(in.until('\x01', 64));
            const std::string key(in.until('\x01', 64));
            const std::string value(in.until('\x02', 256));
            if (kind == 0 || kind == 1) {
                const bool valid = Store::validSection(section) && Store::validKey(key) &&
                                   Store::validValue(value);
                // Snapshot for the check that a refused write leaves the store untouched.
                const std::string before = s.serialize();
                const bool ok = s.write(section, key, value);
                if (!valid && s.serialize() != before) fail("a refused write changed the store");
                if (valid && s.read(section, key) != value) fail("a written value reads wrong");
                if (!valid && ok) fail("an invalid write was accepted");
            } else if (kind == 2) {
                s.remove(section, key);
                if (s.holds(section, key)) fail("a removed key is still there");
            } else {
                s.eraseSection(section);
                if (!s.entries(section).empty()) fail("an erased section still has keys");
            }
            checkRoundTrip(s);
        }
        // The batch ends before the explicit flush and the reopening, so the reopened store reads
        // a file written after every operation.
        batch.reset();
        if (!s.flush()) fail("flush failed on scratch dir");
        Store reopened(path);
        if (contentOf(reopened) != contentOf(s)) fail("the file does not hold what was written");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 8192) return 0;
    Reader in(data, size);
    // Inputs over 8192 bytes are skipped. An even first byte parses the rest as text and checks
    // its round trip; an odd one replays writes against a file.
    if ((in.byte() & 1) == 0) {
        Store s;
        s.parse(in.rest());
        checkRoundTrip(s);
    } else {
        checkWrites(in);
    }
    return 0;
}

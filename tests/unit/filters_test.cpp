/*
 * Tests the engine's address filters. WildtoMask turns a wildcard into a mask, destin matches one
 * term against a destination address and mask, access judges a source and destination against a
 * bound list and falls back on a stored firewall default, and bacl judges a reply source against
 * basic lists. Each test is a table of rows, and a failing row prints its input. The access rows
 * run as a parameterized suite whose test names come from each row's name.
 */
#include "engine/filters.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace parlek {
namespace {

using test::StoreFixture;

TEST(WildtoMask, InvertsEachOctet) {
    struct Case {
        const char* wildcard;
        const char* expected;
    };
    // The second argument "MASK" is the value that comes back unchanged on the fallback path, so
    // rows expecting it check that path. The value 1000 lies outside an octet's range and counts
    // as a bad last part.
    const Case cases[] = {
        {"0", "255.255.255.255"},
        {"0.0.0.0", "255.255.255.255"},
        {"0.0.0.255", "255.255.255.0"},
        {"0.0.255.255", "255.255.0.0"},
        {"0.0.0.3", "255.255.255.252"},
        {"0.x.0.255", "255.255.0"},  // a bad inner part is left out
        // A bad last part keeps the caller's mask.
        {"0.0.0.x", "MASK"},
        {"0.0.0.", "MASK"},
        {"", "MASK"},
        {"0.0.0.1000", "MASK"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WildtoMask(c.wildcard, "MASK"), c.expected) << '"' << c.wildcard << '"';
}

TEST(Destin, TermAgainstDestination) {
    struct Case {
        const char* term;
        const char* address;
        const char* mask;
        bool expected;
    };
    const Case cases[] = {
        {"20.1.1.9", "20.1.1.9", "255.255.255.255", true},
        {"any", "20.1.1.9", "255.255.255.255", true},
        {"0.0.0.0", "20.1.1.9", "255.255.255.255", true},
        {"20.1.1.0", "20.1.1.9", "255.255.255.0", true},
        {"20.1.1.0", "20.1.2.9", "255.255.255.0", false},
        {"20.1.1.1", "20.1.1.9", "255.255.255.255", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(destin(c.term, c.address, c.mask), c.expected) << c.term << " / " << c.address;
}

struct AccessCase {
    const char* name;
    const char* firewallDefault;  // nullptr: key absent
    // A list number, "@", then rules that each end in "|". Per FirstMatchDecides, the first rule
    // that matches settles the result.
    const char* binding;
    const char* source;
    const char* destination;
    bool permitted;
};

// Test names carry the case name; this keeps gtest from dumping the bytes of a case.
[[maybe_unused]] void PrintTo(const AccessCase& c, std::ostream* os) {
    *os << c.name;
}

class AccessTest : public ::testing::TestWithParam<AccessCase> {};

// Each row builds a fresh StoreFixture, so one row's firewall default cannot leak into the next.
// The default is written for "ROA", the same name handed to access.
TEST_P(AccessTest, Evaluates) {
    const AccessCase& c = GetParam();
    StoreFixture lab;
    if (c.firewallDefault != nullptr) lab.set({{"ROA", "firewall default", c.firewallDefault}});
    EXPECT_EQ(access(lab.store(), c.source, c.destination, c.binding, "ROA"), c.permitted);
}

constexpr const char* kList101 =
    "101@deny icmp 10.1.1.0 0.0.0.255 20.1.1.0 0.0.0.255|permit ip any any|";

// The default "Permit" does not equal "permit" and so denies. The protocol word is not checked, so
// "deny tcp any any" still denies. Lists numbered below 100 take a single source term. With no
// default set, an unmatched flow is denied, as in EmptyRules and ActionWithoutTermsInert.
const AccessCase kAccessCases[] = {
    {"AdvancedDenyMatches", nullptr, kList101, "10.1.1.5", "20.1.1.9", false},
    {"AdvancedFallsToSecondRule", nullptr, kList101, "10.1.2.5", "20.1.1.9", true},
    {"OtherDestinationNetwork", nullptr, kList101, "10.1.1.5", "20.1.2.9", true},
    {"UnmatchedUnsetDefaultDenies", nullptr, "101@permit icmp any 20.1.1.0 0.0.0.255|", "10.1.1.5",
     "20.1.2.1", false},
    {"UnmatchedPermitDefault", "permit", "101@permit icmp any 20.1.1.0 0.0.0.255|", "10.1.1.5",
     "20.1.2.1", true},
    {"UnmatchedOtherDefaultDenies", "Permit", "101@permit icmp any 20.1.1.0 0.0.0.255|", "10.1.1.5",
     "20.1.2.1", false},
    {"MatchedPermit", nullptr, "101@permit icmp any 20.1.1.0 0.0.0.255|", "10.1.1.5", "20.1.1.1",
     true},
    {"ProtocolIgnored", "permit", "101@deny tcp any any|", "10.1.1.5", "20.1.1.9", false},
    {"OneWordAnyIsDestinationOnly", "permit", "101@deny ip any|", "10.1.1.5", "20.1.1.9", true},
    {"HostTerms", "permit", "101@deny icmp host 10.1.1.5 host 20.1.1.9|", "10.1.1.5", "20.1.1.9",
     false},
    {"HostTermsOtherSource", "permit", "101@deny icmp host 10.1.1.5 host 20.1.1.9|", "10.1.1.6",
     "20.1.1.9", true},
    // With no destination the source wildcard is read again as the destination term.
    {"LoneSourceWildcardBecomesDestination", "permit", "101@deny ip 10.1.1.0 0.0.0.255|",
     "10.1.1.5", "99.1.1.1", true},
    {"AnySourceSkipsWildcardParse", "permit", "101@deny ip any 20.1.1.0 0.0.0.255|", "1.1.1.1",
     "20.1.1.77", false},
    {"BasicNetwork", "permit", "2@deny 10.1.1.0 0.0.0.255|", "10.1.1.7", "20.1.1.9", false},
    {"BasicOtherNetwork", "permit", "2@deny 10.1.1.0 0.0.0.255|", "10.1.2.7", "20.1.1.9", true},
    {"BasicWildcardNotInherited", "permit", "2@deny 10.1.1.0 0.0.0.255|deny 20.1.1.1|", "20.1.1.2",
     "30.1.1.1", true},
    {"BasicExactAddress", "permit", "2@deny 10.1.1.0 0.0.0.255|deny 20.1.1.1|", "20.1.1.1",
     "30.1.1.1", false},
    {"BasicAny", "permit", "2@deny any|", "1.2.3.4", "5.6.7.8", false},
    {"BasicHost", "permit", "2@deny host 10.1.1.7|", "10.1.1.7", "5.6.7.8", false},
    {"BasicRuleInThreeDigitList", "permit", "102@deny 10.1.1.1|", "10.1.1.1", "5.6.7.8", false},
    {"FirstMatchDecides", nullptr, "2@permit 10.1.1.7|deny any|", "10.1.1.7", "5.6.7.8", true},
    {"UnknownActionInert", nullptr, "2@allow any|permit any|", "10.1.1.7", "5.6.7.8", true},
    {"ActionWithoutTermsInert", nullptr, "2@permit|", "10.1.1.7", "5.6.7.8", false},
    {"TextAfterLastBarIgnored", "permit", "2@deny 10.1.1.0 0.0.0.255|deny any", "10.1.2.7",
     "5.6.7.8", true},
    {"NoAtReadsRules", "permit", "deny any|", "10.1.2.7", "5.6.7.8", false},
    {"EmptyRules", nullptr, "2@||", "10.1.2.7", "5.6.7.8", false},
    {"Garbage", "permit", "@|h|host|x y z|0 0|| |", "10.1.2.7", "5.6.7.8", true},
};

// The generator turns each row's name into its test name, so names must stay unique and usable as
// gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Access, AccessTest, ::testing::ValuesIn(kAccessCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Unlike access, bacl has no firewall default: an unmatched reply passes. Text after the last "|"
// is never read as a rule.
TEST(Bacl, ReplyAgainstBasicLists) {
    struct Case {
        const char* binding;
        const char* replySource;
        bool passed;
    };
    const Case cases[] = {
        {"2@deny 10.1.1.0 0.0.0.255|", "10.1.1.7", false},
        {"2@deny 10.1.1.0 0.0.0.255|", "10.1.2.7", true},
        {"2@deny 10.1.1.0 0.0.0.255|deny 20.1.1.1|", "20.1.1.2", true},
        {"2@deny 10.1.1.0 0.0.0.255|deny 20.1.1.1|", "20.1.1.1", false},
        {"2@permit 10.1.1.7|deny any|", "10.1.1.7", true},
        {"2@allow 10.1.1.7|deny any|", "10.1.1.7", true},  // any other action passes
        {"2@deny any|", "1.2.3.4", false},
        {"2@deny host 10.1.1.7|", "10.1.1.7", true},  // no address term: matches nothing
        {"102@deny 10.1.1.1|", "10.1.1.1", true},     // advanced lists are not examined
        {"101@deny ip any any|", "10.1.1.1", true},
        {"deny any|", "10.1.1.1", false},  // no "@": empty number, examined
        {"2@deny any", "10.1.1.1", true},
        {"", "10.1.1.1", true},
        {"2@|||", "10.1.1.1", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bacl(c.replySource, c.binding), c.passed) << c.binding << " <- " << c.replySource;
}

}  // namespace
}  // namespace parlek

/*
 * Decides whether an access-list binding lets one flow through. matchAcl splits the binding at "@"
 * into a list number and "|"-separated rules, splits each rule into blank-separated words and
 * tries the rules in order; the first permit or deny rule that ruleApplies accepts decides.
 * ruleApplies reads either the basic form (a source term) or the advanced form (protocol, source,
 * destination, then icmp-type and port options), with readTerm and portMatches advancing a shared
 * word index. evaluateAcl adds the router's default for unmatched flows.
 */
#include "engine/real/acl.h"

#include <array>

namespace parlek::real {

namespace {

// A ping or telnet flow carries no port numbers, so a request is treated as going from client port
// 1024 to telnet port 23, and a reply the other way round.
constexpr int kClientPort = 1024;
constexpr int kTelnetPort = 23;

// Up to this many words of a rule are read; the rest is ignored.
constexpr std::size_t kMaxWords = 16;

// Indexing past the words read yields an empty view, so lookahead such as words[i + 1] needs no
// bounds check and simply fails to parse.
struct Words {
    std::array<std::string_view, kMaxWords> w;
    std::size_t n = 0;
    std::string_view operator[](std::size_t i) const { return i < n ? w[i] : std::string_view{}; }
};

Words split(std::string_view text) {
    Words words;
    std::size_t i = 0;
    while (i < text.size() && words.n < kMaxWords) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        std::size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
        if (end > i) words.w[words.n++] = text.substr(i, end - i);
        i = end;
    }
    return words;
}

// An address term: matches when the bits outside the wildcard agree.
struct Term {
    Ip address = 0;
    Ip wildcard = ~Ip{0};
    bool matches(Ip ip) const { return (ip | wildcard) == (address | wildcard); }
};

std::optional<Ip> wildcardOf(std::string_view w) {
    if (w == "0") return Ip{0};
    return parseIp(w);
}

bool startsTerm(std::string_view w) {
    return w == "any" || w == "host" || parseIp(w).has_value();
}

// Reads a term at words[i]. In the advanced form a wildcard must begin with "0" (it could
// otherwise be the destination); in the basic form any dotted word after the address is one.
bool readTerm(const Words& words, std::size_t& i, Term& term, bool basic) {
    const std::string_view w = words[i];
    if (w == "any") {
        term = Term{};
        ++i;
        return true;
    }
    if (w == "host") {
        const auto ip = parseIp(words[i + 1]);
        if (!ip) return false;
        term = Term{*ip, 0};
        i += 2;
        return true;
    }
    const auto ip = parseIp(w);
    if (!ip) return false;
    term = Term{*ip, 0};
    ++i;
    const std::string_view next = words[i];
    if (!next.empty() && (basic || next.front() == '0')) {
        if (const auto wc = wildcardOf(next)) {
            term.wildcard = *wc;
            ++i;
        }
    }
    return true;
}

// Service names come first, then at most five decimal digits, so the value stays below 100000.
// Unknown or empty words give -1, which eq never matches but lt and gt still compare against.
int portNumber(std::string_view w) {
    static constexpr std::pair<std::string_view, int> kNames[] = {
        {"telnet", 23}, {"ftp", 21},  {"ftp-data", 20}, {"www", 80},
        {"http", 80},   {"smtp", 25}, {"domain", 53},   {"pop3", 110}};
    for (const auto& [name, port] : kNames) {
        if (w == name) return port;
    }
    if (w.empty() || w.size() > 5) return -1;
    int n = 0;
    for (char c : w) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// "eq P", "neq P", "lt P", "gt P", "range P Q" at words[i]; advances past it.
bool portMatches(const Words& words, std::size_t& i, int port) {
    const std::string_view op = words[i];
    // An unknown operator still consumes two words and makes the rule not apply; a range whose
    // first bound exceeds the second matches no port.
    const int a = portNumber(words[i + 1]);
    if (op == "range") {
        const int b = portNumber(words[i + 2]);
        i += 3;
        return port >= a && port <= b;
    }
    i += 2;
    if (op == "eq") return port == a;
    if (op == "neq") return port != a;
    if (op == "lt") return port < a;
    if (op == "gt") return port > a;
    return false;
}

// Does one rule apply to the flow? The action is words[0].
bool ruleApplies(const Words& words, const Flow& flow) {
    std::size_t i = 1;
    if (words.n <= 1) return true;  // "permit" alone: every packet
    Term source;
    if (startsTerm(words[1])) {
        // Basic form: the source address only.
        return readTerm(words, i, source, true) && source.matches(flow.source);
    }
    const std::string_view protocol = words[1];
    const bool icmp = flow.protocol == Protocol::Icmp;
    // "ip" matches both protocols, icmp or 1 only pings, tcp or 6 only telnet flows; any other
    // protocol word makes the rule not apply.
    bool protocolMatches = protocol == "ip";
    if (protocol == "icmp" || protocol == "1") protocolMatches = icmp;
    if (protocol == "tcp" || protocol == "6") protocolMatches = !icmp;
    if (!protocolMatches) return false;
    i = 2;
    Term destination;
    // Source and destination are each optional: an absent term keeps the match-all default, so
    // "permit icmp" alone matches every ping.
    if (startsTerm(words[i]) && !readTerm(words, i, source, false)) return false;
    if (startsTerm(words[i]) && !readTerm(words, i, destination, false)) return false;
    if (!source.matches(flow.source) || !destination.matches(flow.destination)) return false;

    // Example: a telnet request has source port 1024 and destination port 23, so "destination-port
    // eq telnet" matches it, while its reply needs "source-port eq 23".
    const int sourcePort = flow.reply ? kTelnetPort : kClientPort;
    const int destinationPort = flow.reply ? kClientPort : kTelnetPort;
    while (i < words.n) {
        const std::string_view w = words[i++];
        if (w == "icmp-type") {
            const std::string_view type = words[i++];
            const bool echo = type == "echo" || type == "8";
            const bool echoReply = type == "echo-reply" || type == "0";
            if (!icmp || (flow.reply ? !echoReply : !echo)) return false;
        } else if (w == "source-port" || w == "destination-port") {
            if (icmp) return false;
            if (!portMatches(words, i, w == "source-port" ? sourcePort : destinationPort))
                return false;
        }
        // Other words (logging, time ranges, precedence ...) do not restrict a ping.
    }
    return true;
}

}  // namespace

AclVerdict matchAcl(std::string_view binding, const Flow& flow) {
    AclVerdict v;
    const auto at = binding.find('@');
    v.number = at == std::string_view::npos ? std::string_view{} : binding.substr(0, at);
    std::string_view rules = at == std::string_view::npos ? binding : binding.substr(at + 1);
    // Positions count each non-empty rule, including ones with an unknown action; in "101@deny
    // icmp any any||permit ip any any" the empty text between the bars is skipped uncounted, so
    // the permit rule is rule 2.
    int position = 0;
    while (!rules.empty()) {
        const auto bar = rules.find('|');
        const std::string_view rule = rules.substr(0, bar);
        rules = bar == std::string_view::npos ? std::string_view{} : rules.substr(bar + 1);
        const Words words = split(rule);
        if (words.n == 0) continue;
        ++position;
        const bool permit = words[0] == "permit";
        if (!permit && words[0] != "deny") continue;  // no action: the rule does nothing
        if (!ruleApplies(words, flow)) continue;
        // ruleText and number are views into binding, so the binding text must outlive the
        // verdict.
        v.matched = true;
        v.permitted = permit;
        v.rule = position;
        v.ruleText = rule;
        return v;
    }
    return v;
}

AclVerdict evaluateAcl(std::string_view binding, const Flow& flow, std::string_view defaultAction) {
    AclVerdict v = matchAcl(binding, flow);
    // Only the exact word permit lets an unmatched flow pass; an empty or other default denies.
    if (!v.matched) v.permitted = defaultAction == "permit";
    return v;
}

std::string describeVerdict(const AclVerdict& v) {
    std::string s = "acl ";
    s += v.number.empty() ? std::string_view("?") : v.number;
    if (v.matched) {
        s += " rule " + std::to_string(v.rule) + " \"";
        s += v.ruleText;
        s += '"';
    } else {
        s += v.permitted ? " (no rule matches, firewall default permit)"
                         : " (no rule matches, firewall default deny)";
    }
    return s;
}

}  // namespace parlek::real

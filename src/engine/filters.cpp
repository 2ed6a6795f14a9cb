/*
 * Evaluates access-list bindings, stored as text like "number@rule|rule|", against a ping's
 * addresses. access parses each rule into an action, a source, an optional destination and their
 * inverse masks. It converts the wildcards to dotted masks with WildtoMask, then compares networks
 * through destin. The first matching permit or deny decides; otherwise the owning router's
 * "firewall default" does. bacl reads only the source term of each rule in a basic list, against a
 * reply's source. Parsing works word by word on blank-separated text through beforeBlank and kl.
 */
#include "engine/filters.h"

#include <vector>

#include "engine/lookups.h"
#include "model/store.h"
#include "model/text.h"

namespace parlek {

namespace {

// This wildcard selects a single address. It is the default when a rule gives no wildcard, and
// WildtoMask turns it into the exact mask.
constexpr std::string_view kExactWildcard = "0.0.0.0";
constexpr std::string_view kExactMask = "255.255.255.255";

bool startsWithDigit(std::string_view s) {
    return !s.empty() && s[0] >= '0' && s[0] <= '9';
}
bool hasBlank(std::string_view s) {
    return contains(s, " ");
}

// The parse's two helpers: head is empty without a blank, tail is then the whole text.
std::string head(std::string_view t) {
    return std::string(beforeBlank(t));
}
std::string tail(std::string_view t) {
    return kl(t);
}

// Drops the word "host" and its blank.
std::string dropHost(const std::string& r) {
    // "host " is five characters, so substr(5) keeps what follows. A text of five characters or
    // fewer becomes empty.
    return r.size() > 5 ? r.substr(5) : std::string();
}

// The list number and the rules of a binding; without "@" the whole value is rules.
std::string_view listNumber(std::string_view binding) {
    const auto at = binding.find('@');
    return at == std::string_view::npos ? std::string_view{} : binding.substr(0, at);
}

// Each rule ends in "|"; what follows the last one is not a rule.
std::vector<std::string> rulesOf(std::string_view binding) {
    const auto at = binding.find('@');
    std::string_view rest = at == std::string_view::npos ? binding : binding.substr(at + 1);
    std::vector<std::string> rules;
    // Text after the last "|" is dropped. For example, "1@permit any|deny" yields only "permit
    // any".
    for (auto bar = rest.find('|'); bar != std::string_view::npos; bar = rest.find('|')) {
        rules.push_back(trim(rest.substr(0, bar)));
        rest.remove_prefix(bar + 1);
    }
    return rules;
}

struct ParsedRule {
    std::string action;
    std::string source;
    std::string sourceWildcard{kExactWildcard};
    std::string destination;  // empty: the rule names no destination
    std::string destinationWildcard{kExactWildcard};
};

ParsedRule parseRule(std::string_view rule) {
    ParsedRule p;
    p.action = head(rule);
    std::string r = tail(rule);
    // A leading "host " is removed, and at most 22 characters after it are kept. A text of five
    // characters or fewer becomes empty.
    if (r.starts_with('h')) r = r.size() > 5 ? r.substr(5, 22) : std::string();
    r = trim(r);

    if (startsWithDigit(r) || r.starts_with('a')) {
        if (r.starts_with('a')) {
            p.source = "any";
        } else if (!hasBlank(r)) {
            p.source = r;
        } else {
            p.source = head(r);
            p.sourceWildcard = tail(r);
        }
        return p;
    }

    // The protocol word is read past: a ping matches whatever protocol a rule names.
    r = tail(r);
    if (r.starts_with('h')) r = dropHost(r);
    p.source = head(r);
    r = tail(r);
    if (p.source != "any" && r.starts_with('0')) {
        p.sourceWildcard = hasBlank(r) ? head(r) : r;
        r = tail(r);
    }
    if (r.starts_with('h')) r = dropHost(r);
    p.destination = hasBlank(r) ? head(r) : r;
    if (hasBlank(r)) r = tail(r);
    if (p.destination != "any" && r.starts_with('0'))
        p.destinationWildcard = hasBlank(r) ? head(r) : r;
    return p;
}

}  // namespace

std::string WildtoMask(std::string_view wildcard, std::string_view mask) {
    if (wildcard == "0") return std::string(kExactMask);
    std::string result;
    std::string_view rest = wildcard;
    for (auto dot = rest.find('.'); dot != std::string_view::npos; dot = rest.find('.')) {
        const std::string_view part = rest.substr(0, dot);
        rest.remove_prefix(dot + 1);
        if (js(part)) {
            long long v = 0;
            parseInt(part, v);
            result += std::to_string(v ^ 255);
            result += '.';
        }
    }
    if (!js(rest)) return std::string(mask);
    long long v = 0;
    parseInt(rest, v);
    return result + std::to_string(v ^ 255);
}

bool destin(std::string_view term, std::string_view address, std::string_view mask) {
    if (term == address || term == "any" || term == "0.0.0.0") return true;
    const std::string m(mask);
    return netid(std::string(address) + " " + m) == netid(std::string(term) + " " + m);
}

namespace {
// Sources share destin's test, but a rule whose source could not be read matches nothing.
bool addressMatches(std::string_view term, std::string_view address, std::string_view mask) {
    return !term.empty() && destin(term, address, mask);
}
}  // namespace

bool access(const Store& store, std::string_view source, std::string_view destination,
            std::string_view binding, std::string_view owningRouter) {
    // Only the exact text "permit" lets unmatched packets pass; an absent or different value
    // denies them.
    const bool byDefault = store.get(owningRouter, "firewall default") == "permit";

    for (const std::string& rule : rulesOf(binding)) {
        const ParsedRule p = parseRule(rule);
        std::string sourceMask(kExactMask);
        std::string destinationMask(kExactMask);
        // A wildcard that does not start with a digit leaves the exact mask, so the term must name
        // the address itself.
        if (startsWithDigit(p.sourceWildcard))
            sourceMask = WildtoMask(p.sourceWildcard, sourceMask);
        if (startsWithDigit(p.destinationWildcard))
            destinationMask = WildtoMask(p.destinationWildcard, destinationMask);

        // A rule whose destination is empty (a basic rule) matches on its source alone.
        if (!addressMatches(p.source, source, sourceMask)) continue;
        if (!p.destination.empty() && !destin(p.destination, destination, destinationMask))
            continue;
        // A matching rule whose action is neither "permit" nor "deny" decides nothing, and
        // evaluation goes on with the next rule.
        if (p.action == "permit") return true;
        if (p.action == "deny") return false;
    }
    return byDefault;
}

// A list number longer than two characters counts as advanced and passes every reply. A binding
// without "@" has an empty number and is read as basic. Rules are read in order, and only those
// whose remainder starts with "a" or a digit; others are skipped. The first rule whose source
// covers the reply's source decides, and anything but "deny" passes. Unlike access, no match means
// the reply passes.
bool bacl(std::string_view replySource, std::string_view binding) {
    // Advanced lists leave replies alone.
    if (listNumber(binding).size() > 2) return true;

    for (const std::string& rule : rulesOf(binding)) {
        const std::string action = head(rule);
        const std::string r = tail(rule);
        std::string term;
        std::string wildcard(kExactWildcard);
        if (r.starts_with('a')) {
            term = "any";
        } else if (startsWithDigit(r)) {
            if (!hasBlank(r)) {
                term = r;
            } else {
                term = head(r);
                wildcard = tail(r);
            }
        } else {
            continue;
        }
        std::string mask(kExactMask);
        if (startsWithDigit(wildcard)) mask = WildtoMask(wildcard, mask);
        if (addressMatches(term, replySource, mask)) return action != "deny";
    }
    return true;
}

}  // namespace parlek

/*
 * Converts text between UTF-8, GBK and UTF-16 for files made outside the program. A hand-written
 * UTF-8 scanner judges validity and tells a cut-off ending apart from a bad sequence.
 * nextCodePoint builds on the scanner to walk UTF-8 one code point at a time, turning each bad
 * byte into U+FFFD. GBK goes through iconv, using the RAII Converter and the convertAll loop,
 * which passes over bytes iconv rejects and writes a replacement in their place. UTF-16 is
 * converted by hand in both directions. decodeText chooses the encoding from a byte-order mark,
 * then UTF-8 validity, then GBK shape.
 */
#include "model/encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>

namespace parlek {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Continuation bytes have the bit pattern 10xxxxxx.
bool continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

class Converter {
  public:
    // By default it converts GBK to UTF-8; iconv_open takes the target encoding first.
    explicit Converter(const char* to = "UTF-8", const char* from = "GBK")
        : cd_(iconv_open(to, from)) {}
    ~Converter() {
        // iconv_open reports failure as (iconv_t)-1, which must not be closed; ok() checks for
        // that value.
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != failed(); }
    iconv_t handle() const { return cd_; }

  private:
    static iconv_t failed() { return reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1)); }
    iconv_t cd_;
};

// How far bytes are well-formed UTF-8: `end` is where the first bad sequence starts
// (the size when there is none); `cut` when that sequence is only cut off by the end.
struct Utf8Scan {
    std::size_t end = 0;
    bool cut = false;
};

// Walks the input one sequence at a time. ASCII passes through. A lead byte fixes how many
// continuation bytes follow and its payload bits, and the decoded value is then checked against
// the range its length may hold.
Utf8Scan scanUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Lead bytes 0xC0 and 0xC1 are left out because they could only start overlong two-byte
        // forms. Bytes above 0xF4 are left out because they could only start values above
        // U+10FFFF.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07u;
        } else {
            return {i, false};
        }
        // Fewer bytes remain than the sequence needs. If all the remaining bytes are continuation
        // bytes, the text is only cut off (cut true); otherwise it is bad at i. E.g. "A\xE4\xB8"
        // gives end 1, cut true.
        if (extra >= s.size() - i) {
            for (std::size_t k = i + 1; k < s.size(); ++k) {
                if (!continuation(static_cast<unsigned char>(s[k]))) return {i, false};
            }
            return {i, true};
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if (!continuation(d)) return {i, false};
            cp = (cp << 6) | (d & 0x3Fu);
        }
        // Rejects overlong three-byte forms (below U+0800) and overlong four-byte forms (below
        // U+10000), values above U+10FFFF, and surrogates. E.g. E0 80 80 decodes to 0, which is
        // below 0x800, so it is refused.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return {i, false};
        }
        i += extra + 1;
    }
    // This is reached only when every byte was taken, so end equals the size.
    return {i, false};
}

// Encodes one code point into one to four bytes using the UTF-8 bit layout.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The code point of the UTF-8 sequence at `i`, moving `i` past it; a bad sequence is
// one byte of U+FFFD.
std::uint32_t nextCodePoint(std::string_view s, std::size_t& i) {
    // Four bytes are enough to judge one sequence. An end of 0 means the sequence at i is bad or
    // cut off.
    const Utf8Scan scan = scanUtf8(s.substr(i, 4));
    const auto c = static_cast<unsigned char>(s[i]);
    if (scan.end == 0) {
        ++i;
        return 0xFFFD;
    }
    // The length follows from the lead byte alone because the scan has already checked the
    // sequence. E.g. E4 B8 AD gives length 3 and cp (4 << 12) | (0x38 << 6) | 0x2D = 0x4E2D.
    const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    std::uint32_t cp = length == 1   ? c
                       : length == 2 ? c & 0x1Fu
                       : length == 3 ? c & 0x0Fu
                                     : c & 0x07u;
    for (std::size_t k = 1; k < length; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
    i += length;
    return cp;
}

bool gbkLead(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

// The trail range leaves out 0x7F.
bool gbkTrail(unsigned char c) {
    return c >= 0x40 && c <= 0xFE && c != 0x7F;
}

// Every byte above ASCII is a lead byte followed by a trail byte; the last lead byte
// may stand alone, cut off by the end.
bool gbkShaped(std::string_view s) {
    // Only byte classes are checked here, not whether GBK defines a pair.
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) continue;
        if (!gbkLead(c)) return false;
        // A lead byte as the very last byte is accepted as cut off.
        if (i + 1 == s.size()) return true;
        if (!gbkTrail(static_cast<unsigned char>(s[++i]))) return false;
    }
    return true;
}

// Reads 16-bit units in the given byte order. A high surrogate followed by a low one is joined
// into one code point; any other surrogate becomes U+FFFD.
std::string fromUtf16(std::string_view s, bool bigEndian) {
    const auto unit = [&](std::size_t at) -> std::uint32_t {
        const auto a = static_cast<unsigned char>(s[at]);
        const auto b = static_cast<unsigned char>(s[at + 1]);
        return bigEndian ? (a << 8u) | b : (b << 8u) | a;
    };
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i + 1 < s.size()) {
        const std::uint32_t u = unit(i);
        i += 2;
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size()) {
            const std::uint32_t low = unit(i);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                i += 2;
                // E.g. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                continue;
            }
        }
        appendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u);
    }
    // An odd trailing byte that makes no whole unit becomes one replacement character.
    if (i < s.size()) out += kReplacement;
    return out;
}

std::string toUtf16(std::string_view utf8, bool bigEndian) {
    std::string out;
    const auto put = [&](std::uint32_t u) {
        const auto hi = static_cast<char>(u >> 8);
        const auto lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    // The output starts with a byte-order mark in the chosen byte order.
    put(0xFEFF);
    for (std::size_t i = 0; i < utf8.size();) {
        const std::uint32_t cp = nextCodePoint(utf8, i);
        // Code points above U+FFFF are split into a surrogate pair. E.g. U+1F600: 0xF600 >> 10 =
        // 0x3D gives D83D, and 0xF600 & 0x3FF = 0x200 gives DE00.
        if (cp >= 0x10000) {
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

// Runs `conv` over all of `input`. Where it stops at bytes it cannot take, `skip` gives
// how many of them to pass over (at least one) and what to write in their place, and the
// conversion goes on after them.
template <typename Skip>
std::string convertAll(Converter& conv, std::string_view input, Skip skip) {
    std::string out;
    // iconv takes a non-const char**, so the input is copied into a mutable string.
    std::string in(input);
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        // Converts as much as fits into the 4096-byte buffer; what was written is appended
        // whatever iconv returns.
        const std::size_t rc = iconv(conv.handle(), &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        // Any result other than (size_t)-1 means all the input was taken.
        if (rc != static_cast<std::size_t>(-1)) break;
        // E2BIG only means the buffer filled up; the next pass empties it and goes on from where
        // iconv stopped.
        if (errno == E2BIG) continue;
        const auto at = static_cast<std::size_t>(inPtr - in.data());
        const auto [count, replacement] = skip(std::string_view(in), at);
        // The clamp makes each skip at least one byte, so the loop always advances, and keeps it
        // from going past the end of the input.
        const std::size_t passed = std::clamp<std::size_t>(count, 1, inLeft);
        out += replacement;
        inPtr += passed;
        inLeft -= passed;
        // Puts the converter back into its initial shift state after a skip.
        iconv(conv.handle(), nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

std::string toGbk(std::string_view utf8) {
    Converter conv("GBK", "UTF-8");
    if (!conv.ok()) {
        std::string out;
        // Without iconv, every non-ASCII byte becomes its own '?', one per byte rather than one
        // per character.
        for (char ch : utf8) out += static_cast<unsigned char>(ch) < 0x80 ? ch : '?';
        return out;
    }
    // A character GBK lacks, or bytes that are not UTF-8: one "?" for the sequence.
    return convertAll(conv, utf8, [](std::string_view in, std::size_t at) {
        std::size_t next = at;
        // nextCodePoint moves next past one whole UTF-8 sequence, or past one byte when the
        // sequence is bad, so a multi-byte character becomes a single '?'.
        nextCodePoint(in, next);
        return std::pair<std::size_t, std::string_view>{next - at, "?"};
    });
}

}  // namespace

bool isUtf8(std::string_view s) {
    // A cut-off ending leaves end short of the size, so such bytes do not count as UTF-8.
    return scanUtf8(s).end == s.size();
}

std::string gbkToUtf8(std::string_view bytes) {
    std::string out;
    Converter conv;
    if (!conv.ok()) {
        // Without the converter only the ASCII part can be trusted.
        for (char ch : bytes) {
            if (static_cast<unsigned char>(ch) < 0x80) {
                out += ch;
            } else {
                out += kReplacement;
            }
        }
        return out;
    }
    // An undefined pair or a stray or cut-off byte becomes one replacement character.
    return convertAll(conv, bytes, [](std::string_view in, std::size_t at) {
        // A lead byte with a valid trail byte is skipped as a pair, giving one U+FFFD for both;
        // otherwise only one byte is skipped. E.g. 81 followed by 30: 30 is no trail byte, so only
        // 81 is replaced and 30 then converts as ASCII.
        const bool pair = in.size() - at >= 2 && gbkLead(static_cast<unsigned char>(in[at])) &&
                          gbkTrail(static_cast<unsigned char>(in[at + 1]));
        return std::pair<std::size_t, std::string_view>{pair ? 2 : 1, kReplacement};
    });
}

std::string utf8OrGbk(std::string_view bytes) {
    if (isUtf8(bytes)) {
        // The byte-order mark is dropped only in the UTF-8 case; the GBK branch converts the bytes
        // as given.
        if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
            bytes.remove_prefix(kByteOrderMark.size());
        }
        return std::string(bytes);
    }
    return gbkToUtf8(bytes);
}

std::optional<std::string> decodeText(std::string_view bytes, TextEncoding* found) {
    TextEncoding encoding = TextEncoding::Utf8;
    std::string text;
    // A UTF-16 byte-order mark takes precedence over every other test. FE FF means big-endian and
    // FF FE little-endian, and the mark itself is not decoded.
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
        const bool big = bytes[0] == '\xFE';
        encoding = big ? TextEncoding::Utf16Be : TextEncoding::Utf16Le;
        text = fromUtf16(bytes.substr(2), big);
    } else {
        if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
            bytes.remove_prefix(kByteOrderMark.size());
        }
        const Utf8Scan scan = scanUtf8(bytes);
        // Bytes that are valid up to a cut-off last sequence still count as UTF-8, and the cut
        // tail becomes one U+FFFD. Any other bad sequence sends the bytes on to the GBK test.
        if (scan.end == bytes.size() || scan.cut) {
            text.assign(bytes.substr(0, scan.end));
            if (scan.cut) text += kReplacement;
        } else if (gbkShaped(bytes)) {
            encoding = TextEncoding::Gbk;
            text = gbkToUtf8(bytes);
        } else {
            return std::nullopt;
        }
    }
    // A NUL anywhere, whichever encoding produced the text, marks the bytes as binary.
    if (text.find('\0') != std::string::npos) return std::nullopt;
    // found is set only when decoding succeeds.
    if (found != nullptr) *found = encoding;
    return text;
}

std::string encodeText(std::string_view utf8, TextEncoding to) {
    switch (to) {
        case TextEncoding::Utf16Le:
            return toUtf16(utf8, false);
        case TextEncoding::Utf16Be:
            return toUtf16(utf8, true);
        case TextEncoding::Gbk:
            return toGbk(utf8);
        case TextEncoding::Utf8:
            break;
    }
    // UTF-8 output is rebuilt code point by code point, so each bad byte becomes U+FFFD and
    // everything else is copied unchanged.
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) appendUtf8(out, nextCodePoint(utf8, i));
    return out;
}

}  // namespace parlek

// Text encodings of files written outside the program (exercise files are GBK).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace parlek {

// The encodings text files come in from classroom machines.
enum class TextEncoding { Utf8, Gbk, Utf16Le, Utf16Be };

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isUtf8(std::string_view bytes);

// GBK to UTF-8 through iconv; a byte sequence GBK does not define becomes U+FFFD.
std::string gbkToUtf8(std::string_view bytes);

// UTF-8 (a leading byte-order mark dropped) when the bytes are valid UTF-8, else GBK.
std::string utf8OrGbk(std::string_view bytes);

// A file's bytes as UTF-8, decoded once as they come in: UTF-16 (either byte order)
// when they start with its byte-order mark, else UTF-8 (a mark dropped), else GBK. A
// last character cut off by a short file, a lone UTF-16 surrogate and a GBK pair that
// GBK leaves undefined each become U+FFFD. Nothing when the bytes are in none of these
// encodings or the text holds a NUL (binary content). `found` tells which one it was.
std::optional<std::string> decodeText(std::string_view bytes, TextEncoding* found = nullptr);

// UTF-8 text in another encoding, UTF-16 with its byte-order mark. Bytes that are not
// UTF-8 are taken as U+FFFD; a character GBK cannot hold becomes "?".
std::string encodeText(std::string_view utf8, TextEncoding to);

}  // namespace parlek

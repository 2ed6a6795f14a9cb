// Text encodings of files written outside the program (exercise files are GBK).
#pragma once

#include <string>
#include <string_view>

namespace parlek {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isUtf8(std::string_view bytes);

// GBK to UTF-8 through iconv; a byte sequence GBK does not define becomes U+FFFD.
std::string gbkToUtf8(std::string_view bytes);

// UTF-8 (a leading byte-order mark dropped) when the bytes are valid UTF-8, else GBK.
std::string utf8OrGbk(std::string_view bytes);

}  // namespace parlek

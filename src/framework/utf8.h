// Conversions between the library's wide strings (UTF-32 wchar_t) and UTF-8, independent of
// the C locale (file names go to fopen as UTF-8 whatever locale the host runs in).
#ifndef MORVANE_FRAMEWORK_UTF8_H
#define MORVANE_FRAMEWORK_UTF8_H

#include <string>

namespace morvane {

// UTF-8 form of a NUL-terminated wide string. False (out cleared) when the text holds a
// code point that UTF-8 cannot carry (a surrogate or a value past U+10FFFF).
bool wideToUtf8(const wchar_t* text, std::string& out);

// Wide form of UTF-8 text. False (out cleared) on a malformed sequence (overlong forms,
// surrogates, values past U+10FFFF, stray or missing continuation bytes).
bool utf8ToWide(const std::string& text, std::wstring& out);

}  // namespace morvane

#endif

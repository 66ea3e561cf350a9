/*
 * Converts between wide strings of one code point per element and UTF-8 by bit arithmetic alone,
 * keeping no state between calls. Both directions clear the output, append one code point at a
 * time, and clear it again before reporting failure, so a caller never sees half a conversion. The
 * encoder stops at the first NUL, while the decoder goes by the string's size and carries NUL
 * bytes through.
 */
#include "framework/utf8.h"

#include <cstdint>

namespace morvane {

bool wideToUtf8(const wchar_t* text, std::string& out) {
    out.clear();
    // Null counts as empty text, so it succeeds with an empty out.
    if (text == nullptr) return true;
    for (; *text != L'\0'; ++text) {
        const uint32_t c = static_cast<uint32_t>(*text);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            if (c >= 0xD800 && c <= 0xDFFF) {
                out.clear();
                return false;
            }
            // U+20AC splits into 2, 0x02 and 0x2C, giving the bytes E2 82 AC.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c <= 0x10FFFF) {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out.clear();
            return false;
        }
    }
    return true;
}

bool utf8ToWide(const std::string& text, std::wstring& out) {
    out.clear();
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        int extra;
        uint32_t c;
        uint32_t least;
        if (b < 0x80) {
            extra = 0, c = b, least = 0;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F, least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F, least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07, least = 0x10000;
        } else {
            out.clear();
            return false;
        }
        // n - i counts the lead byte too, so a sequence needs extra + 1 bytes left; this keeps
        // text[i + k] below in range.
        if (n - i <= static_cast<std::size_t>(extra)) {
            out.clear();
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cb = static_cast<unsigned char>(text[i + k]);
            if ((cb & 0xC0) != 0x80) {
                out.clear();
                return false;
            }
            c = (c << 6) | (cb & 0x3F);
        }
        // least catches overlong forms: C0 80 decodes to 0, which is below 0x80.
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.clear();
            return false;
        }
        out += static_cast<wchar_t>(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

}  // namespace morvane

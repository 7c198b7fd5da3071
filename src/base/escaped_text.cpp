/*
 * Copies the text byte by byte, writing each control byte as two hex digits, so a newline becomes
 * \x0a.
 */
#include "base/escaped_text.h"

std::string escapedControls(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (const char ch : text) {
        // Unsigned, so that bytes from 0x80 up pass unchanged.
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x20 && byte != 0x7f) {
            shown += ch;
            continue;
        }
        shown += "\\x";
        shown += digits[byte >> 4];
        shown += digits[byte & 0xf];
    }
    return shown;
}

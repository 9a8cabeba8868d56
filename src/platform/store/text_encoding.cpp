/*
 * Checks bytes for well-formed UTF-8, turns bytes into padded base64 and back, and escapes bytes
 * for messages. The functions keep no state between calls. Encoder and decoder share one alphabet,
 * from which the decode table is built at compile time, so the two directions cannot drift apart.
 * Bytes are read through uint8_t because plain char may be signed, which would break the range
 * tests and table lookups.
 */
#include "platform/store/text_encoding.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace fb {

bool isValidUtf8(std::string_view text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const auto b0 = static_cast<uint8_t>(text[i]);
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        uint32_t cp;
        // C0 and C1 could only encode values below 0x80, so two-byte leads start at C2 and length
        // 2 needs no overlong check later.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            len = 2;
            cp = b0 & 0x1Fu;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            len = 3;
            cp = b0 & 0x0Fu;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            len = 4;
            cp = b0 & 0x07u;
        } else {
            return false;  // continuation byte first, or a lead byte that only makes overlong forms
        }
        // Keeps text[i + k] inside the view when a sequence is cut short. As i < n here, the
        // subtraction cannot wrap.
        if (n - i < len) return false;
        for (size_t k = 1; k < len; ++k) {
            const auto b = static_cast<uint8_t>(text[i + k]);
            if ((b & 0xC0u) != 0x80u) return false;
            cp = (cp << 6) | (b & 0x3Fu);
        }
        // E0 80 80 has a valid lead and valid continuation bytes but decodes to 0, so only this
        // test refuses it.
        if (len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return false;
        // The lead F4 still allows too much: F4 90 80 80 decodes to 0x110000.
        if (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return false;
        i += len;
    }
    return true;
}

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> makeDecodeTable() {
    std::array<int8_t, 256> t{};
    // Zero is the value of 'A', so unused entries need a different mark.
    for (auto& v : t) v = -1;
    for (int i = 0; i < 64; ++i) t[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    return t;
}
constexpr auto kDecode = makeDecodeTable();
}  // namespace

std::string base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 |
                           uint32_t(uint8_t(bytes[i + 2]));
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const size_t rest = bytes.size() - i;
    // One byte fills two characters once zero bits are added: "M" (0x4D) gives 19 and 16, so
    // "TQ==".
    if (rest == 1) {
        const uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        // Only the last group may be padded. Elsewhere '=' meets -1 in the table and is refused.
        const bool last = i + 4 == text.size();
        int pad = 0;
        if (last && text[i + 3] == '=') pad = text[i + 2] == '=' ? 2 : 1;
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            int d = 0;
            if (k < 4 - pad) {
                d = kDecode[static_cast<uint8_t>(text[i + k])];
                if (d < 0) return std::nullopt;
            }
            v = (v << 6) | uint32_t(d);
        }
        // The padded positions must not hide bits: a canonical encoder leaves them zero.
        if (pad == 1 && (v & 0xFFu) != 0) return std::nullopt;
        // "TR==" gives v = 0x4D1000, whose low 16 bits are not zero, so it is refused although
        // "TQ==" decodes to the same byte.
        if (pad == 2 && (v & 0xFFFFu) != 0) return std::nullopt;
        out += char((v >> 16) & 0xFF);
        if (pad < 2) out += char((v >> 8) & 0xFF);
        if (pad < 1) out += char(v & 0xFF);
    }
    return out;
}

std::string printable(std::string_view text, size_t limit) {
    std::string out;
    const size_t n = text.size() < limit ? text.size() : limit;
    for (size_t i = 0; i < n; ++i) {
        const auto b = static_cast<uint8_t>(text[i]);
        // The backslash is escaped too, so a literal "\x0A" in the input cannot be mistaken for an
        // escaped newline.
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            out += char(b);
        } else {
            // Four characters and the terminating null.
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02X", b);
            out += buf;
        }
    }
    if (text.size() > limit) out += "...";
    return out;
}

}  // namespace fb

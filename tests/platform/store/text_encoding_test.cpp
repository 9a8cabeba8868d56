// UTF-8 validation and base64: what decides whether a key is written as text or as bytes.

#include "platform/store/text_encoding.h"

#include <gtest/gtest.h>

namespace {

struct Utf8Case {
    const char* what;
    // A std::string rather than a char pointer, so that a zero byte in the middle keeps its
    // length.
    std::string bytes;
    bool valid;
};

TEST(TextEncoding, Utf8ValidationRefusesEveryIllFormedSequence) {
    // The refused rows each break one rule. C0 AF would decode to 0x2F, a slash that fits in one
    // byte; ED A0 80 to U+D800, a surrogate; F4 90 80 80 to 0x110000, one past the highest code
    // point that F4 8F BF BF reaches.
    const std::vector<Utf8Case> cases = {
        {"ascii", "Sound", true},
        {"two bytes", "\xc3\xa9", true},
        {"three bytes", "\xe2\x82\xac", true},
        {"four bytes", "\xf0\x9f\x98\x80", true},
        {"highest code point", "\xf4\x8f\xbf\xbf", true},
        {"zero byte", std::string("a\0b", 3), true},
        {"lone continuation", "\x80", false},
        {"overlong slash", "\xc0\xaf", false},
        {"overlong three-byte", "\xe0\x80\xaf", false},
        {"overlong four-byte", "\xf0\x80\x80\xaf", false},
        {"surrogate", "\xed\xa0\x80", false},
        {"above U+10FFFF", "\xf4\x90\x80\x80", false},
        {"truncated", "\xe2\x82", false},
        {"bad continuation", "\xc3\x28", false},
        {"ff byte", "\xff", false},
    };
    for (const auto& c : cases) EXPECT_EQ(fb::isValidUtf8(c.bytes), c.valid) << c.what;
}

TEST(TextEncoding, Base64RoundTripsEveryLengthAndRefusesNonCanonicalText) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += char(i);
    // Lengths 0 to 7 cover every remainder modulo 3, and so each amount of padding. The slices end
    // at byte 249, so length 7 takes 243 to 249, all with the top bit set.
    for (size_t len = 0; len <= 7; ++len) {
        auto back = fb::base64Decode(fb::base64Encode(all.substr(250 - len, len)));
        ASSERT_TRUE(back) << len;
        EXPECT_EQ(*back, all.substr(250 - len, len));
    }
    EXPECT_EQ(*fb::base64Decode(fb::base64Encode(all)), all);
    EXPECT_EQ(fb::base64Encode("Fix"), "Rml4");
    // In order: missing padding, a character after padding, a character outside the alphabet,
    // padding in the middle, leftover bits that are not zero ('y' is 110010, whose last two bits
    // carry no data), and too much padding.
    for (const char* bad : {"Rml", "Rm=4", "R!l4", "Rmx=Rml4", "Rmy=", "Rg==="})
        EXPECT_FALSE(fb::base64Decode(bad)) << bad;
}

TEST(TextEncoding, PrintableEscapesControlBytesForMessages) {
    EXPECT_EQ(fb::printable("ok/name.png"), "ok/name.png");
    // The backslash is escaped too, so a literal "\x0A" in a name can't be mistaken for an escaped
    // newline.
    EXPECT_EQ(fb::printable("a\x1b[2Jb\n\\"), "a\\x1B[2Jb\\x0A\\x5C");
    // The limit counts kept characters; the dots come on top of it.
    EXPECT_EQ(fb::printable("abcdef", 3), "abc...");
}

}  // namespace

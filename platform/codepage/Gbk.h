#pragma once

// Code page 936 (GBK) text: conversion to and from UTF-16 / UTF-8, byte lengths, and
// cutting or padding to a field width counted in GBK bytes.
//
// GBK text is held in std::string as raw bytes. A byte of 0x81-0xFE starts a double-byte
// character (lead byte + trail byte); every other byte is a character of its own
// (ASCII, and 0x80 which code page 936 maps to the euro sign).
//
// Conversion rules, the same in every function:
// - Encoding (UTF-16/UTF-8 -> GBK): a character GBK cannot hold (an emoji, a character of
//   another script, an unpaired surrogate, a malformed UTF-8 byte) becomes one '?'
//   (kGbkReplacement). The number of such replacements is stored in *replaced when the
//   caller passes a counter, so a caller that must not lose text can refuse it.
// - Decoding (GBK -> UTF-16/UTF-8): an invalid byte (0xFF, a lead byte without a valid trail
//   byte, a lead byte at the very end) becomes U+FFFD (kUnicodeReplacement), one per bad
//   byte; the byte after a bad lead byte is read again as the start of a character, so a
//   lone lead byte never swallows the ASCII character that follows it. The number of
//   replacements goes to *replaced when given.
// - NUL characters are converted like any other character; nothing stops at a NUL.
// Nothing here throws; every function is safe to call from any thread.

#include <cstddef>
#include <string>
#include <string_view>

namespace codepage
{

inline constexpr char kGbkReplacement = '?';
inline constexpr char16_t kUnicodeReplacement = u'\uFFFD';
inline constexpr char kGbkBlank = ' ';

// True for a byte that starts a double-byte GBK character (0x81-0xFE).
bool IsGbkLeadByte(unsigned char byte);

// True for a byte that can follow a lead byte as the second byte of a character
// (0x40-0x7E, 0x80-0xFE). A lead byte followed by any other byte is a character of one bad
// byte, and the walk of CutGbk goes on at the following byte.
bool IsGbkTrailByte(unsigned char byte);

// UTF-16 / UTF-8 -> GBK bytes.
std::string Utf16ToGbk(std::u16string_view text, std::size_t* replaced = nullptr);
std::string Utf8ToGbk(std::string_view utf8, std::size_t* replaced = nullptr);

// GBK bytes -> UTF-16 / UTF-8.
std::u16string GbkToUtf16(std::string_view gbk, std::size_t* replaced = nullptr);
std::string GbkToUtf8(std::string_view gbk, std::size_t* replaced = nullptr);

// True when every character of the text has a GBK code (nothing would become '?').
bool CanEncodeGbk(std::u16string_view text);
bool CanEncodeGbk8(std::string_view utf8);

// Number of bytes of the text in GBK (a character GBK cannot hold counts as its one '?').
std::size_t GbkLength(std::u16string_view text);
std::size_t GbkLength8(std::string_view utf8);

// --- Work on GBK bytes -------------------------------------------------------------------

// At most maxBytes bytes from the start, never ending inside a double-byte character: when
// the character that starts at byte maxBytes-1 is a double-byte one, the result stops before
// it. Characters are found by walking from the first byte (lead byte + trail byte = one).
std::string CutGbk(std::string_view gbk, std::size_t maxBytes);

// Exactly the first n bytes (all of gbk when shorter), even when that splits a character.
// For wire fields defined as "the first n bytes".
std::string CutGbkBytes(std::string_view gbk, std::size_t n);

// gbk without a lead byte that ends it with no trail byte behind (the first half of a character
// whose second half was cut off); gbk unchanged otherwise.
std::string DropTrailingLeadByte(std::string_view gbk);

// gbk followed by copies of fill up to width bytes; gbk unchanged when it is width or longer.
std::string PadGbk(std::string_view gbk, std::size_t width, char fill = kGbkBlank);

// Exactly width bytes: CutGbk to width, then PadGbk with fill (a double-byte character that
// would be split is dropped and its place filled).
std::string FitGbk(std::string_view gbk, std::size_t width, char fill = kGbkBlank);

// Exactly width bytes: padded with fill, then cut byte-wise (may split a character).
std::string FitGbkBytes(std::string_view gbk, std::size_t width, char fill = kGbkBlank);

// --- Work on Unicode text measured in GBK bytes ------------------------------------------

// The longest start of text whose GBK form is at most maxBytes bytes (whole characters only;
// a surrogate pair is never split).
std::u16string TruncateToGbk(std::u16string_view text, std::size_t maxBytes);
std::string TruncateToGbk8(std::string_view utf8, std::size_t maxBytes);

} // namespace codepage

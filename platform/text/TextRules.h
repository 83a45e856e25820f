#pragma once
// What a typed text of the questionnaire may hold, and how a refused character, a look-alike letter or
// a count is put in a Russian message. The window and rk38-cli both ask these; nothing else decides.

#include "platform/text/Cp1251.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace rk38 {

enum class TCharFault {
    None,
    Control,   // a control character other than the tab (and the line breaks of a multi-line text)
    LineBreak, // CR or LF in a one-line text
    NotCp1251, // a character that Windows-1251 lacks
};

struct TRefusedChar {
    TCharFault Fault = TCharFault::None;
    char32_t Code = 0;
};

// True for the C0 controls, DEL and the C1 controls.
bool IsControlChar(char32_t ACode);

// The first character of AText that a typed text may not hold: a control character other than the tab
// (a tab is white space, printed as one space), CR and LF except where AMultiLine, or a character that
// Windows-1251 lacks (an invalid UTF-8 sequence counts as U+FFFD).
TRefusedChar FirstRefusedChar(std::u32string_view AText, bool AMultiLine);
TRefusedChar FirstRefusedChar(std::string_view AUtf8, bool AMultiLine);
// The same from what ScanUtf8 (or AppendUtf8AsCp1251) found in AUtf8, without another pass.
TRefusedChar FirstRefusedChar(std::string_view AUtf8, const TUtf8Scan& AScan, bool AMultiLine);

// Why the character is refused, in Russian, without a capital or a final stop:
// "символ «😀» (U+1F600) нельзя сохранить в опросном листе (кодировка Windows-1251)".
std::string RefusalReason(const TRefusedChar& ARefused);

// A reason as a hint shows it, a sentence of its own: its first letter a capital (Latin or Cyrillic),
// the rest as it is: "символ «😀» ..." → "Символ «😀» ...".
std::string SentenceOf(std::string_view AReason);

// AText for quoting in a message: every control character (NUL included) written as \u0000.
std::string VisibleText(std::string_view AText);

// AText between «» for a message, as VisibleText shows it: a quoted value from outside (a key, an
// argument, a request path) can neither break the message's line nor bring a terminal escape into it.
std::string Quoted(std::string_view AText);

// The Latin letter that a Cyrillic letter looks like ("А" → "A"); any other character as it is.
char32_t FoldLookAlike(char32_t ACode);

// When AGiven differs from AExpected only in Latin and Cyrillic letters that look alike, the Russian
// hint that says which: "буква «A» латинская, нужна кириллическая «А»"; otherwise the empty text.
std::string LookAlikeHint(std::string_view AGiven, std::string_view AExpected);

// A count with its noun in the right form: CountText(2, "символ", "символа", "символов") is "2 символа".
std::string CountText(unsigned long long ACount, std::string_view AOne, std::string_view AFew,
                      std::string_view AMany);

// At least one character, and every one an ASCII digit 0–9.
bool IsDigits(std::string_view AText);

// The number that the digits ADigits (IsDigits, at most nine) write.
int DigitsValue(std::string_view ADigits);

} // namespace rk38

#pragma once
// The texts that the user types into the questionnaire (organisation, address and telephone, contact
// person, additional information) and the quantity: what each may hold and how long it may be. The
// window refuses an input that breaks these rules with a hint, rk38-cli refuses such a document; both ask
// here.

#include "platform/base/Expected.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rk38 {

enum class TTypedField { Organisation, Address, Contact, Notes };

// Generous for real questionnaires, and small enough that a questionnaire at every limit still takes a
// few pages and little memory.
inline constexpr std::size_t MaxOneLineFieldChars = 500; // organisation, address, contact
inline constexpr std::size_t MaxNotesChars = 10000;      // additional information
inline constexpr std::size_t MaxNotesLines = 200;

// The quantity of the breaker ordered: a whole number in this range, the smallest when none is given.
inline constexpr int MinQuantity = 1;
inline constexpr int MaxQuantity = 999999;

struct TTypedFieldRule {
    std::string_view Caption; // as the window's label and the PDF name the field
    bool MultiLine;
    std::size_t MaxChars; // characters (code points), line breaks included (CR LF counts as one)
    std::size_t MaxLines;
};

const TTypedFieldRule& TypedFieldRule(TTypedField AField);

// Why AText (UTF-8) cannot be the field's text, in Russian without a capital or a final stop ("допустимо
// не больше 500 символов, а в тексте 501 символ", "символ «😀» (U+1F600) нельзя сохранить ..."), or
// nothing. The size is checked first, then the characters, then the lines.
std::optional<std::string> TypedFieldProblem(TTypedField AField, std::string_view AText);

// The reason above as the hint beside the field shows it, a sentence with a capital: "Символ «😀»
// (U+1F600) нельзя сохранить в опросном листе (кодировка Windows-1251)"; nothing when AText may be the
// field's text. The window and the browser page show this hint.
std::optional<std::string> TypedFieldHint(TTypedField AField, std::string_view AText);

// Whether AText may be the field's text; if not, the reason above as a whole message that names the
// field: «Наименование организации»: символ ... .
TExpected<void> CheckTypedField(TTypedField AField, std::string_view AText);

// The number of characters and lines of a text as the limits count them: CR LF, CR and LF each one line
// break; the empty text has one line.
struct TTextSize {
    std::size_t Chars = 0;
    std::size_t Lines = 1;
};
TTextSize TypedTextSize(std::string_view AText);

} // namespace rk38

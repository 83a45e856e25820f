/*
 * Checks the typed texts of the questionnaire against one table of limits. TypedFieldProblem
 * applies the rules and returns a bare reason; TypedFieldHint and CheckTypedField both call it and
 * differ only in how they wrap that reason, so they agree on which texts are refused.
 */
#include "report/TypedFields.h"

#include "platform/text/TextRules.h"

#include <array>

namespace rk38 {

namespace {

// Indexed by the numeric value of TTypedField without a range check, so the entries must keep the
// enum's order and number.
constexpr std::array<TTypedFieldRule, 4> Rules{{
    {"Наименование организации", false, MaxOneLineFieldChars, 1},
    {"Адрес и номер телефона организации", false, MaxOneLineFieldChars, 1},
    {"ФИО контактного лица", false, MaxOneLineFieldChars, 1},
    {"Дополнительные сведения", true, MaxNotesChars, MaxNotesLines},
}};

} // namespace

const TTypedFieldRule& TypedFieldRule(TTypedField AField) {
    return Rules[static_cast<std::size_t>(AField)];
}

TTextSize TypedTextSize(std::string_view AText) {
    const TUtf8Scan scan = ScanUtf8(AText);
    return {scan.Chars, 1 + scan.Breaks};
}

std::optional<std::string> TypedFieldProblem(TTypedField AField, std::string_view AText) {
    const TTypedFieldRule& rule = TypedFieldRule(AField);
    // One pass finds the size, the characters refused and the lines; the size is named first, then the
    // characters, then the lines.
    const TUtf8Scan scan = ScanUtf8(AText);
    // The limit itself is allowed: in a one-line field 500 characters pass and 501 are refused.
    if (scan.Chars > rule.MaxChars)
        return "допустимо не больше " + CountText(rule.MaxChars, "символа", "символов", "символов") +
               ", а в тексте " + CountText(scan.Chars, "символ", "символа", "символов");
    const TRefusedChar refused = FirstRefusedChar(AText, scan, rule.MultiLine);
    if (refused.Fault != TCharFault::None)
        return RefusalReason(refused);
    // Breaks stand between lines, hence the added 1: 199 breaks make 200 lines, which the notes
    // still accept, and one more break is refused.
    if (1 + scan.Breaks > rule.MaxLines)
        return "допустимо не больше " + CountText(rule.MaxLines, "строки", "строк", "строк") +
               ", а в тексте " + CountText(1 + scan.Breaks, "строка", "строки", "строк");
    return std::nullopt;
}

std::optional<std::string> TypedFieldHint(TTypedField AField, std::string_view AText) {
    if (const std::optional<std::string> problem = TypedFieldProblem(AField, AText))
        return SentenceOf(*problem);
    return std::nullopt;
}

TExpected<void> CheckTypedField(TTypedField AField, std::string_view AText) {
    if (std::optional<std::string> problem = TypedFieldProblem(AField, AText))
        return TError{Quoted(TypedFieldRule(AField).Caption) + ": " + *problem + "."};
    return {};
}

} // namespace rk38

#include "report/TypedFields.h"

#include "platform/text/TextRules.h"

#include <array>

namespace rk38 {

namespace {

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
    // One pass without branches over the bytes: the characters are the bytes that continue none, the
    // line breaks CR, LF and CR LF, a pair counting once as a character and as a break.
    std::size_t continuations = 0, breaks = 0;
    for (const char c : AText) {
        const auto b = static_cast<unsigned char>(c);
        continuations += (b & 0xC0) == 0x80;
        breaks += b == '\r' || b == '\n';
    }
    std::size_t pairs = 0;
    if (breaks != 0) {
        for (std::size_t at = AText.find("\r\n"); at != std::string_view::npos;
             at = AText.find("\r\n", at + 2))
            ++pairs;
    }
    TTextSize size;
    size.Chars = AText.size() - continuations - pairs;
    size.Lines = 1 + breaks - pairs;
    return size;
}

std::optional<std::string> TypedFieldProblem(TTypedField AField, std::string_view AText) {
    const TTypedFieldRule& rule = TypedFieldRule(AField);
    // The size first: it is counted without decoding, and a huge text is refused before anything else.
    const TTextSize size = TypedTextSize(AText);
    if (size.Chars > rule.MaxChars)
        return "допустимо не больше " + CountText(rule.MaxChars, "символа", "символов", "символов") +
               ", а в тексте " + CountText(size.Chars, "символ", "символа", "символов");
    const TRefusedChar refused = FirstRefusedChar(AText, rule.MultiLine);
    if (refused.Fault != TCharFault::None)
        return RefusalReason(refused);
    if (size.Lines > rule.MaxLines)
        return "допустимо не больше " + CountText(rule.MaxLines, "строки", "строк", "строк") +
               ", а в тексте " + CountText(size.Lines, "строка", "строки", "строк");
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

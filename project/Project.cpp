/*
 * Turns project documents and pasted lists of order codes into a TProject, and a TProject back
 * into JSON. ReadProjectDocument goes from the size check through the text and its JSON to
 * ReadPosition for the entries, and stops at the first error; DecodeCodeList goes line by line and
 * gathers the refused lines. Organisation, address and contact are held once, in the project, and
 * PositionQuestionnaireInput puts them into a copy of a position's session. Reading and writing
 * share the key lists, so a change of keys touches both directions.
 */
#include "project/Project.h"

#include "platform/text/TextRules.h"
#include "report/TypedFields.h"
#include "result/OrderCode.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

namespace rk38 {

namespace {

constexpr std::string_view ProjectKey = "project";
constexpr std::string_view OrganisationKey = "organisation";
constexpr std::string_view AddressKey = "address";
constexpr std::string_view ContactKey = "contact";
constexpr std::string_view PositionsKey = "positions";
constexpr std::string_view TagKey = "tag";

// The keys that ReadProjectDocument accepts at the top level; ProjectDocumentJson writes these
// same five.
constexpr std::array<std::string_view, 5> ProjectKeys{ProjectKey, OrganisationKey, AddressKey, ContactKey,
                                                      PositionsKey};
// TagKey must stay first: ProjectDocumentJson skips the first entry and looks the others up in the
// questionnaire's own document, so a new key here has to exist there too.
constexpr std::array<std::string_view, 6> PositionKeys{TagKey,    "quantity",    "notes",
                                                       "breaker", "accessories", "model"};

std::string KeyList(std::span<const std::string_view> AKeys) {
    std::string list;
    for (std::string_view key : AKeys)
        list += (list.empty() ? "" : ", ") + Quoted(key);
    return list;
}

// AWhat ("Документ проекта", "Позиция 2") must be an object with no key but AKeys.
TExpected<void> CheckObject(const TJson& AObject, std::span<const std::string_view> AKeys,
                            std::string_view AWhat) {
    if (!AObject.is_object())
        return TError{std::string(AWhat) + " должен быть объектом JSON {...}."};
    // An unknown key is an error that lists the permitted ones, so a misspelt key is reported and
    // its value is not silently lost.
    for (const auto& item : AObject.items())
        if (std::find(AKeys.begin(), AKeys.end(), item.key()) == AKeys.end())
            return TError{std::string(AWhat) + ": неизвестный ключ " + Quoted(item.key()) +
                          "; допустимые ключи: " + KeyList(AKeys) + "."};
    return {};
}

// A one-line text of at most AMaxChars characters that the questionnaire can keep.
TExpected<std::string> ReadLine(const TJson& AObject, std::string_view AKey, std::string_view ACaption,
                                std::size_t AMaxChars) {
    const auto it = AObject.find(AKey);
    // A missing key and an explicit null both read as the empty text; a number or any other type
    // is refused below.
    if (it == AObject.end() || it->is_null())
        return std::string();
    if (!it->is_string())
        return TError{Quoted(ACaption) + ": значение должно быть строкой."};
    std::string text = it->get<std::string>();
    if (const std::optional<std::string> problem = LineProblem(text, AMaxChars))
        return TError{Quoted(ACaption) + ": " + *problem + "."};
    return text;
}

std::string PositionName(std::size_t AIndex, std::string_view ATag) {
    // AIndex counts from 0 and the message from 1: index 1 with no tag gives "Позиция 2".
    std::string name = "Позиция " + std::to_string(AIndex + 1);
    if (!ATag.empty())
        name += " (" + Quoted(ATag) + ")";
    return name;
}

TExpected<TProjectPosition> ReadPosition(const TJson& APosition, std::size_t AIndex) {
    // The tag is not known yet, so errors up to and including its own name the position by number
    // only. The object check comes before any key is looked up.
    if (const TExpected<void> checked = CheckObject(APosition, PositionKeys, PositionName(AIndex, ""));
        !checked)
        return checked.error();
    TExpected<std::string> tag = ReadLine(APosition, TagKey, "Обозначение", MaxTagChars);
    if (!tag)
        return TError{PositionName(AIndex, "") + ": " + tag.error().Message};
    const std::string name = PositionName(AIndex, *tag);
    // The tag belongs to the project, not to the questionnaire, so it is taken out of a copy and
    // the remaining keys go to the questionnaire's reader.
    TJson questionnaire = APosition;
    questionnaire.erase(TagKey);
    // Filled by ReadConfiguration through the pointer, beside the input it returns; SessionOf
    // needs both.
    TQuestionnaireFields fields;
    const TExpected<TConfigurationInput> in = ReadConfiguration(questionnaire, &fields);
    if (!in)
        return TError{name + ": " + in.error().Message};
    // A position must have a complete selection to enter a project; the error carries the
    // position's name and tag.
    if (const TExpected<void> complete = RequireComplete(in->Selections); !complete)
        return TError{name + ": " + complete.error().Message};
    TExpected<TQuestionnaireSession> session = SessionOf(*in, fields, true);
    if (!session)
        return TError{name + ": " + session.error().Message};
    return TProjectPosition{std::move(*tag), std::move(*session)};
}

} // namespace

std::optional<std::string> LineProblem(std::string_view AText, std::size_t AMaxChars) {
    const TTextSize size = TypedTextSize(AText);
    // Length is tested first, so a text that is both too long and holds a refused character is
    // reported for its length. The phrase has no final stop because the callers add one.
    if (size.Chars > AMaxChars)
        return "допустимо не больше " + std::to_string(AMaxChars) + " символов, а в тексте " +
               std::to_string(size.Chars);
    // The organisation's rules: one line, Windows-1251, no control character but the tab.
    return TypedFieldProblem(TTypedField::Organisation, AText);
}

TExpected<TProject> ReadProjectDocument(std::string_view AText) {
    // The limit depends on the kind of document, so the kind is determined first; the size is then
    // checked before the text is extracted or parsed.
    const std::size_t limit = IsPdfDocument(AText) ? MaxProjectPdfBytes : MaxDocumentBytes;
    if (AText.size() > limit)
        return TError{"Документ проекта больше " + std::to_string(limit / 1024) + " КиБ (" +
                      std::to_string(limit) + " байт): такой документ не читается."};
    const TExpected<std::string> text = DocumentTextOf(AText, ProjectAttachmentName, "проект");
    if (!text)
        return text.error();
    const TExpected<TJson> doc = ParseJsonDocument(*text);
    if (!doc)
        return doc.error();
    // Also establishes that the document is an object, which the key lookups below depend on.
    if (const TExpected<void> checked = CheckObject(*doc, ProjectKeys, "Документ проекта"); !checked)
        return checked.error();
    TProject project;
    TExpected<std::string> name = ReadLine(*doc, ProjectKey, "Проект", MaxOneLineFieldChars);
    if (!name)
        return name.error();
    project.Name = std::move(*name);
    // The organisation's fields as a questionnaire has them, read by the questionnaire's own rules.
    TJson typed = TJson::object();
    // Only keys that are present are copied, and their values go over unchecked: judging them,
    // null included, is left to ReadConfiguration.
    for (std::string_view key : {OrganisationKey, AddressKey, ContactKey})
        if (const auto it = doc->find(key); it != doc->end())
            typed[std::string(key)] = *it;
    TQuestionnaireFields fields;
    // The configuration itself is not used: this call is made for its error and for the fields it
    // fills.
    if (const TExpected<TConfigurationInput> read = ReadConfiguration(typed, &fields); !read)
        return read.error();
    project.Organisation = std::move(fields.Organisation);
    project.Address = std::move(fields.Address);
    project.Contact = std::move(fields.Contact);

    const auto positions = doc->find(PositionsKey);
    // A project without positions is valid: a missing or null list returns the name and the
    // organisation's fields alone.
    if (positions == doc->end() || positions->is_null())
        return project;
    if (!positions->is_array())
        return TError{"«positions»: значение должно быть массивом позиций [...]."};
    // The count is checked before any position is read, so an overlong list costs no work on its
    // entries.
    if (positions->size() > MaxProjectPositions)
        return TError{"В проекте " + std::to_string(positions->size()) + " позиций: допустимо не больше " +
                      std::to_string(MaxProjectPositions) + "."};
    // The first bad position refuses the whole document. Accepted ones keep the order of the
    // array, which is also the order of the numbers in messages.
    for (std::size_t i = 0; i < positions->size(); ++i) {
        TExpected<TProjectPosition> position = ReadPosition((*positions)[i], i);
        if (!position)
            return position.error();
        project.Positions.push_back(std::move(*position));
    }
    return project;
}

TJson ProjectDocumentJson(const TProject& AProject) {
    TJson positions = TJson::array();
    for (const TProjectPosition& position : AProject.Positions) {
        const TJson questionnaire = QuestionnaireDocumentJson(position.Session);
        TJson item{{TagKey, position.Tag}};
        // Copies what follows the tag. Keys of the questionnaire outside PositionKeys are left
        // out, since CheckObject would refuse them when the document is read back. The lookup by
        // at() expects every listed key to be there.
        for (std::string_view key : std::span(PositionKeys).subspan(1)) {
            const std::string k(key);
            item[k] = questionnaire.at(k);
        }
        positions.push_back(std::move(item));
    }
    // All five keys are written even when a value is empty; a project without positions gets an
    // empty array.
    return TJson{{ProjectKey, AProject.Name},
                 {OrganisationKey, AProject.Organisation},
                 {AddressKey, AProject.Address},
                 {ContactKey, AProject.Contact},
                 {PositionsKey, std::move(positions)}};
}

std::string ProjectDocumentText(const TProject& AProject) {
    return DumpJson(ProjectDocumentJson(AProject), true);
}

TQuestionnaireInput PositionQuestionnaireInput(const TProject& AProject, std::size_t AIndex) {
    // A copy, so the project's own session stays as it was. AIndex must be below the number of
    // positions: at() throws otherwise.
    TQuestionnaireSession session = AProject.Positions.at(AIndex).Session;
    // The fields are taken whole, three are replaced and all are set back, so the others, the
    // quantity among them, stay those of the position.
    TQuestionnaireFields fields = session.Fields();
    fields.Organisation = AProject.Organisation;
    fields.Address = AProject.Address;
    fields.Contact = AProject.Contact;
    session.SetFields(std::move(fields));
    return session.QuestionnaireInput();
}

namespace {

std::string_view Trimmed(std::string_view AText) {
    // CR is in the set because DecodeCodeList splits at LF only, which leaves a CR at the end of
    // each line of a CR LF text.
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const std::size_t first = AText.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    // The length counts both ends: in " ab " the first is 1 and the last 2, which gives 2. The
    // result is a view into AText and lives no longer than that text.
    return AText.substr(first, AText.find_last_not_of(blanks) - first + 1);
}

// The cells of a line: split at tabs and semicolons when it has any (a spreadsheet's row), otherwise at
// runs of spaces (an e-mail's); empty cells dropped.
std::vector<std::string_view> CellsOf(std::string_view ALine) {
    // In a table row spaces stay inside a cell: "ЩС 1;РК...;2" has three cells and the tag keeps
    // its space, while the same line written with spaces has four.
    const bool table = ALine.find_first_of("\t;") != std::string_view::npos;
    const std::string_view separators = table ? "\t;" : " ";
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    // The loop ends because the last cell sets start past the size: for "a;b" start is 0, 2 and
    // then 4. With start equal to the size, after a final separator, the cell is empty and is
    // dropped.
    while (start <= ALine.size()) {
        const std::size_t end = std::min(ALine.find_first_of(separators, start), ALine.size());
        if (const std::string_view cell = Trimmed(ALine.substr(start, end - start)); !cell.empty())
            cells.push_back(cell);
        start = end + 1;
    }
    return cells;
}

bool IsWholeNumber(std::string_view AText) {
    // At most nine digits, so that std::stoi in PositionOfLine cannot overflow a 32-bit int; a
    // longer run of digits counts as part of the tag.
    return !AText.empty() && AText.size() <= 9 &&
           std::all_of(AText.begin(), AText.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An order code begins with the Cyrillic "РК", or with Latin letters that look like it (which the
// decoder then names).
bool LooksLikeCode(std::string_view AText) {
    // The spellings cover each mix of the two scripts. The comparison is by bytes, so small
    // letters do not match.
    for (std::string_view start : {"РК", "PK", "РK", "PК"})
        if (AText.starts_with(start))
            return true;
    return false;
}

// The position of one line, or why the line is none.
TExpected<TProjectPosition> PositionOfLine(std::string_view ALine) {
    std::vector<std::string_view> cells = CellsOf(ALine);
    // The code may stand in any column; if several cells look like one, the first is taken.
    auto code = std::find_if(cells.begin(), cells.end(), LooksLikeCode);
    if (code == cells.end())
        code = cells.begin();
    // The view is copied out before the erase, which invalidates the iterator. The characters
    // belong to ALine and stay where they are.
    const std::string_view codeText = *code;
    // Removed so that the code ends up in neither the quantity nor the tag.
    cells.erase(code);
    int quantity = MinQuantity;
    // The first cell made of digits alone is the quantity, and any later one stays in the tag.
    // Without such a cell the quantity is MinQuantity.
    if (const auto number = std::find_if(cells.begin(), cells.end(), IsWholeNumber); number != cells.end()) {
        quantity = std::stoi(std::string(*number));
        if (quantity < MinQuantity || quantity > MaxQuantity)
            return TError{"количество " + Quoted(*number) + " вне допустимого (от " +
                          std::to_string(MinQuantity) + " до " + std::to_string(MaxQuantity) + ")."};
        cells.erase(number);
    }
    std::string tag;
    // What is left is the tag, in the order of the line with one space between cells: "ЩС" and
    // "1А" give "ЩС 1А".
    for (std::string_view cell : cells)
        tag += (tag.empty() ? "" : " ") + std::string(cell);
    if (const std::optional<std::string> problem = LineProblem(tag, MaxTagChars))
        return TError{"обозначение " + Quoted(tag) + ": " + *problem + "."};
    // Decoded last, so a line with several mistakes is reported for its quantity first, then its
    // tag, then its code.
    const TExpected<TDecodedCode> decoded = DecodeOrderCode(codeText);
    if (!decoded)
        return decoded.error();
    TProjectPosition position;
    position.Tag = std::move(tag);
    // Only the quantity comes from the line; the other fields keep their defaults.
    TQuestionnaireFields fields;
    fields.Quantity = quantity;
    position.Session.SetFields(std::move(fields));
    position.Session.Take(decoded->Selections, decoded->Model);
    return position;
}

} // namespace

TExpected<TDecodedList> DecodeCodeList(std::string_view AText, bool AKeepValid) {
    TDecodedList list;
    std::size_t lineNo = 0;
    std::size_t start = 0;
    // Unlike CellsOf this stops at the size itself, so a final line break does not begin another
    // line. An empty text never enters the loop and ends in the error about an empty list.
    while (start < AText.size()) {
        const std::size_t end = std::min(AText.find('\n', start), AText.size());
        const std::string_view line = Trimmed(AText.substr(start, end - start));
        // Moved on before the blank-line test: the continue below would otherwise repeat the same
        // line for ever.
        start = end + 1;
        // Blank lines count too, so the number in a message matches the line in the pasted text.
        ++lineNo;
        if (line.empty())
            continue;
        TExpected<TProjectPosition> position = PositionOfLine(line);
        if (position)
            list.Project.Positions.push_back(std::move(*position));
        else
            list.Refused.push_back("Строка " + std::to_string(lineNo) + ": " + position.error().Message);
    }
    // Without AKeepValid one refused line refuses the list, but only after every line has been
    // read, so the message names all of them, one per line. With it, the valid positions are
    // returned and the reasons stay in Refused.
    if (!list.Refused.empty() && !AKeepValid) {
        std::string message =
            "В списке кодов строк с ошибками: " + std::to_string(list.Refused.size()) + "; проект не создан.";
        for (const std::string& refused : list.Refused)
            message += "\n" + refused;
        return TError{message};
    }
    // Tells a list with nothing in it from one whose lines were all refused; the second case gets
    // here only with AKeepValid.
    if (list.Project.Positions.empty())
        return TError{list.Refused.empty() ? "В списке нет ни одного кода для заказа."
                                           : "В списке нет ни одного верного кода для заказа."};
    // Only valid positions count towards the limit. It is tested after the loop, so the message
    // can give their full number.
    if (list.Project.Positions.size() > MaxProjectPositions)
        return TError{"В списке " + std::to_string(list.Project.Positions.size()) +
                      " кодов: проект вмещает не больше " + std::to_string(MaxProjectPositions) +
                      " позиций."};
    return list;
}

} // namespace rk38

/*
 * Turns a project into the rows of its specification, and those into CSV text or the opening pages
 * of a PDF. SpecificationRows is the common source: ProjectCsv escapes its cells, and
 * SpecificationPages feeds them to the report engine through a template built once. ProjectPdf
 * first checks that there are positions, then prepares the specification, appends the pages of
 * each position's questionnaire and exports them with the project document. An error at any step
 * ends the PDF and goes to the caller.
 */
#include "project/ProjectOutput.h"

#include "platform/pdf/PdfExport.h"
#include "platform/report/Report.h"
#include "report/Questionnaire.h"

#include <array>
#include <span>

namespace rk38 {

namespace {

// The column widths add up to this (34 + 90 + 170 + 332.1107 + 92 = 718.1107), as do the two
// halves of InfoRow (272.12616 + 445.98454). A change to one width has to be balanced in another,
// or the frames no longer line up.
constexpr double BandWidth = 718.1107;
constexpr double RowHeight = 18.89765;
constexpr TColor TitleBlue{31, 73, 125};
constexpr TColor TitleFill{219, 229, 241};
constexpr TColor Grey{128, 128, 128};

// The columns' lefts and widths: №, tag, order code, description, quantity.
constexpr std::array<double, 5> ColumnWidths{34.0, 90.0, 170.0, 332.1107, 92.0};
// Index c means the same column here, in ColumnWidths, in SpecificationColumns and in the cells of
// OnGetValue, so a column is added or moved in all four.
constexpr std::array<std::string_view, 5> ColumnFields{"No", "Tag", "Code", "Description", "Quantity"};

namespace Variable {
// MakeTemplate repeats these names in brackets inside its texts, as [Проект] or [Всего], so a name
// changed here has to change there too.
constexpr std::string_view Project = "Проект";
constexpr std::string_view Organisation = "Наименование организации";
constexpr std::string_view Address = "Адрес и номер телефона организации";
constexpr std::string_view Contact = "ФИО контактного лица";
constexpr std::string_view Date = "Дата";
constexpr std::string_view Positions = "Позиций";
constexpr std::string_view Total = "Всего";
} // namespace Variable

TView Memo(double ALeft, double ATop, double AWidth, double AHeight, std::string_view AText, double ASizePt,
           bool ABold, std::uint8_t AFrame) {
    TView view{.Kind = TViewKind::Memo,
               .Left = ALeft,
               .Top = ATop,
               .Width = AWidth,
               .Height = AHeight,
               .Text = AText,
               .Font = TFont{.SizePt = ASizePt, .Bold = ABold},
               .Frame = AFrame};
    view.GapX = 5;
    return view;
}

// A caption and its value, as the questionnaire prints the organisation's rows.
TBandDef InfoRow(double ATop, int AChild, std::string_view ACaption, std::string_view AValue) {
    // The value is the half that grows with its own text, and the caption takes the height of the
    // row, so that a long address keeps both frames level.
    TView caption = Memo(0, 0, 272.12616, RowHeight, ACaption, 10, true, FrameAll);
    caption.StretchMode = TStretchMode::smMaxHeight;
    TView value = Memo(272.12616, 0, 445.98454, RowHeight, AValue, 10, false, FrameAll);
    value.StretchMode = TStretchMode::smActualHeight;
    // AChild is the index, in MakeTemplate's list of bands, of the row that follows; -1 ends the
    // chain.
    return TBandDef{.Kind = TBandKind::Child,
                    .Top = ATop,
                    .Height = RowHeight,
                    .Child = AChild,
                    .Stretched = true,
                    .KeepChild = true,
                    .Views = {caption, value}};
}

TReportTemplate MakeTemplate() {
    TReportTemplate t;
    t.Page = TPageDef{.Name = "Page1"};
    t.DataSets = {TDataSetDef{
        .Name = "Positions", .UserName = "Positions", .Fields = {ColumnFields.begin(), ColumnFields.end()}}};
    // Empty here, since one template serves every project; SpecificationPages sets all seven
    // before it prepares the report.
    t.Variables = {{Variable::Project, ""}, {Variable::Organisation, ""}, {Variable::Address, ""},
                   {Variable::Contact, ""}, {Variable::Date, ""},         {Variable::Positions, ""},
                   {Variable::Total, ""}};

    TView title = Memo(0, 0, BandWidth, 26.45671, "Спецификация", 16, true, FrameAll);
    title.Font.Color = TitleBlue;
    title.HAlign = THAlign::haCenter;
    title.Fill = TitleFill;
    TView subtitle = Memo(0, 26.45671, BandWidth, 26.45671,
                          "Автоматические выключатели в литом корпусе серии РК38", 12, true, 0);
    subtitle.Font.Color = Grey;
    subtitle.HAlign = THAlign::haCenter;

    TBandDef header{.Kind = TBandKind::Header, .Top = 300, .Height = 30.23624};
    TBandDef data{
        .Kind = TBandKind::MasterData, .Top = 340, .Height = RowHeight, .DataSet = 0, .Stretched = true};
    double left = 0;
    for (std::size_t c = 0; c < ColumnWidths.size(); ++c) {
        TView caption =
            Memo(left, 7.55906, ColumnWidths[c], 22.67718, SpecificationColumns[c], 9, true, FrameAll);
        caption.Fill = TitleFill;
        caption.HAlign = THAlign::haCenter;
        header.Views.push_back(caption);
        TView cell = Memo(left, 0, ColumnWidths[c], RowHeight, "", 9, false, FrameAll);
        cell.DataSet = 0;
        cell.DataField = ColumnFields[c];
        cell.StretchMode = TStretchMode::smMaxHeight;
        if (c == 0 || c == 4)
            cell.HAlign = THAlign::haRight;
        data.Views.push_back(cell);
        left += ColumnWidths[c];
    }
    // Comes to 626.1107, the left of the quantity column, so that the total stands under the
    // quantities it sums.
    const double lastLeft = BandWidth - ColumnWidths[4];
    TView totalCaption =
        Memo(0, 0, lastLeft, RowHeight, "Итого позиций: [Позиций]; выключателей, шт.:", 9, true, FrameAll);
    totalCaption.HAlign = THAlign::haRight;
    TView total = Memo(lastLeft, 0, ColumnWidths[4], RowHeight, "[Всего]", 9, true, FrameAll);
    total.HAlign = THAlign::haRight;

    // The order matters, because Child counts from the start of this list: the title leads to 1,
    // each information row to the next, and row 5 ends the chain. A band inserted before them
    // shifts the numbers.
    t.Bands = {
        // 0
        TBandDef{.Kind = TBandKind::ReportTitle,
                 .Top = 18.89765,
                 .Height = 60.47248,
                 .Child = 1,
                 .KeepChild = true,
                 .Views = {title, subtitle}},
        // 1..5
        InfoRow(100, 2, "Проект", "[Проект]"),
        InfoRow(130, 3, "Наименование организации", "[Наименование организации]"),
        InfoRow(160, 4, "Адрес и номер телефона организации", "[Адрес и номер телефона организации]"),
        InfoRow(190, 5, "ФИО контактного лица", "[ФИО контактного лица]"),
        InfoRow(220, -1, "Дата", "[Дата]"),
        // 6, 7
        header,
        data,
        // 8
        TBandDef{.Kind = TBandKind::Footer, .Top = 380, .Height = RowHeight, .Views = {totalCaption, total}},
    };
    return t;
}

// Built on the first call and shared by later ones; C++ runs the initialisation of a local static
// once even when threads race for it.
const TReportTemplate& SpecificationTemplate() {
    static const TReportTemplate specification = MakeTemplate();
    return specification;
}

std::string TwoDigits(int AValue) {
    // AValue must not be negative, or the characters are no longer digits. 7 gives "07"; of a
    // longer number only the last two digits stay, so 123 gives "23".
    return std::string{static_cast<char>('0' + AValue / 10 % 10), static_cast<char>('0' + AValue % 10)};
}

// The pages of the specification.
TExpected<TPreparedReport> SpecificationPages(const TProject& AProject, const TPdfDate& ADate) {
    const std::vector<TSpecificationRow> rows = SpecificationRows(AProject);
    long long total = 0;
    for (const TProjectPosition& position : AProject.Positions)
        total += position.Session.Fields().Quantity;
    TReport report(SpecificationTemplate());
    report.SetVariable(Variable::Project, QuotedLiteral(AProject.Name));
    report.SetVariable(Variable::Organisation, QuotedLiteral(AProject.Organisation));
    report.SetVariable(Variable::Address, QuotedLiteral(AProject.Address));
    report.SetVariable(Variable::Contact, QuotedLiteral(AProject.Contact));
    report.SetVariable(Variable::Date, QuotedLiteral(TwoDigits(ADate.Day) + "." + TwoDigits(ADate.Month) +
                                                     "." + std::to_string(ADate.Year)));
    report.SetVariable(Variable::Positions, QuotedLiteral(std::to_string(rows.size())));
    report.SetVariable(Variable::Total, QuotedLiteral(std::to_string(total)));
    TUserDataSet& positions = report.DataSet(0);
    positions.RangeEndCount = static_cast<int>(rows.size());
    // Holds rows by reference, so rows has to stay alive until PrepareReport below has run. For a
    // record out of range or an unknown field AValue is left as it came.
    positions.OnGetValue = [&rows](std::string_view AField, int ARecNo, std::optional<std::string>& AValue) {
        if (ARecNo < 0 || static_cast<std::size_t>(ARecNo) >= rows.size())
            return;
        const TSpecificationRow& row = rows[static_cast<std::size_t>(ARecNo)];
        const std::array<const std::string*, 5> cells{&row.Number, &row.Tag, &row.OrderCode, &row.Description,
                                                      &row.Quantity};
        for (std::size_t c = 0; c < ColumnFields.size(); ++c)
            if (AField == ColumnFields[c])
                AValue = *cells[c];
    };
    if (const TExpected<void, TPrepareErrors> prepared = report.PrepareReport(); !prepared) {
        std::string message = "Спецификация не подготовлена:";
        for (const std::string& e : prepared.error().Messages)
            message += " " + e;
        return TError{message};
    }
    return report.PreparedPages();
}

// A CSV cell: quoted where it must be, a formula's first character defused.
std::string CsvCell(std::string_view AText) {
    std::string text(AText);
    // The apostrophe goes in before the test for quoting, so it ends up inside the quotes: =A;B
    // becomes '=A;B and then "'=A;B". A text such as -5 is prefixed as well.
    if (!text.empty() && std::string_view("=+-@").find(text.front()) != std::string_view::npos)
        text.insert(0, "'");
    if (text.find_first_of(";\"\r\n") == std::string::npos)
        return text;
    // Doubling each inner quote lets a reader tell it from the closing one: A"B becomes "A""B".
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

// Rows are numbered from 1 in the order of Positions, so a project without positions gives an
// empty list. The code and description are copied from the session's texts, and the quantity
// becomes text too.
std::vector<TSpecificationRow> SpecificationRows(const TProject& AProject) {
    std::vector<TSpecificationRow> rows;
    for (std::size_t i = 0; i < AProject.Positions.size(); ++i) {
        const TProjectPosition& position = AProject.Positions[i];
        const TResultTexts& texts = position.Session.Texts();
        rows.push_back({std::to_string(i + 1), position.Tag, texts.OrderCode, texts.Description,
                        std::to_string(position.Session.Fields().Quantity)});
    }
    return rows;
}

TExpected<void> RequirePositions(const TProject& AProject) {
    if (AProject.Positions.empty())
        return TError{"В проекте нет позиций: спецификация и опросные листы не из чего составить."};
    return {};
}

TExpected<std::string> ProjectPdf(const TProject& AProject, const TPdfDate& ADate) {
    if (const TExpected<void> some = RequirePositions(AProject); !some)
        return some.error();
    TExpected<TPreparedReport> pages = SpecificationPages(AProject, ADate);
    if (!pages)
        return pages.error();
    // The questionnaires go behind the specification in the order of its rows. One that cannot be
    // prepared gives up the whole PDF, so no file comes out with a position left out.
    for (std::size_t i = 0; i < AProject.Positions.size(); ++i) {
        TExpected<TPreparedReport> questionnaire =
            PrepareQuestionnairePages(PositionQuestionnaireInput(AProject, i));
        if (!questionnaire)
            return questionnaire.error();
        for (TPreparedPage& page : questionnaire->Pages)
            pages->Pages.push_back(std::move(page));
    }
    const std::string document = ProjectDocumentText(AProject);
    const TPdfAttachment attachment{ProjectAttachmentName, DocumentMimeType, document};
    return ExportPdf(*pages, ADate, std::span(&attachment, 1));
}

std::string ProjectCsv(const TProject& AProject) {
    std::string csv = "\xEF\xBB\xBF";
    const auto row = [&csv](std::span<const std::string_view> ACells) {
        for (std::size_t c = 0; c < ACells.size(); ++c)
            csv += (c == 0 ? "" : ";") + CsvCell(ACells[c]);
        csv += "\r\n";
    };
    row(SpecificationColumns);
    // A project without positions is not refused here: its CSV has the header row alone.
    for (const TSpecificationRow& r : SpecificationRows(AProject)) {
        const std::array<std::string_view, 5> cells{r.Number, r.Tag, r.OrderCode, r.Description, r.Quantity};
        row(cells);
    }
    return csv;
}

} // namespace rk38

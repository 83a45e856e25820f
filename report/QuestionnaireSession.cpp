/*
 * Keeps the rows, the model and the result texts of a session in step: a change of rows drops the
 * model and the texts, and Resolve alone builds them again. Callers pick rows one by one or take a
 * whole set, then resolve, then read the texts or ask for the PDF, which is made from the state as
 * it stands. Pick checks its choice, while TakeRows enters through PickOffered without those
 * checks.
 */
#include "report/QuestionnaireSession.h"

#include "platform/pdf/PdfExport.h"
#include "platform/text/TextRules.h"
#include "report/QuestionnaireJson.h"
#include "report/RowMessages.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace rk38 {

std::string_view TQuestionnaireSession::ValueText(TGrid AGrid, int ARow) const {
    const int position = FSelections.At(AGrid, ARow);
    const std::span<const TParamItem> list = ValueList(AGrid, ARow);
    return position >= 0 && static_cast<std::size_t>(position) < list.size()
               ? list[static_cast<std::size_t>(position)].Name
               : std::string_view();
}

TExpected<TPick> TQuestionnaireSession::Pick(TGrid AGrid, int ARow, int APosition) {
    // A row that does not exist is a caller's error and throws; a refusal that a user can cause is
    // returned instead.
    if (ARow < 0 || ARow >= RowCount(AGrid))
        throw std::out_of_range("TQuestionnaireSession::Pick: no row " + std::to_string(ARow));
    if (FixedPosition(FSelections, AGrid, ARow) >= 0)
        return FixedRowError(AGrid, ARow);
    if (APosition >= 0) {
        const std::span<const TParamItem> list = ValueList(AGrid, ARow);
        // Has to precede the offer check, whose message reads the list at APosition: with 4
        // values, position 4 stops here and the message names 0–3.
        if (static_cast<std::size_t>(APosition) >= list.size())
            return RowError(FSelections, AGrid, ARow,
                            "позиции " + std::to_string(APosition) + " в ней нет (позиции 0–" +
                                std::to_string(list.size() - 1) + ")");
        const std::vector<std::int8_t> offers = Offers(AGrid, ARow).Items;
        if (std::find(offers.begin(), offers.end(), APosition) == offers.end())
            return RowError(FSelections, AGrid, ARow,
                            "значение " + Quoted(list[static_cast<std::size_t>(APosition)].Name) +
                                " сейчас не предлагается");
    }
    return PickOffered(AGrid, ARow, APosition);
}

TPick TQuestionnaireSession::PickOffered(TGrid AGrid, int ARow, int APosition) {
    FModel = 0;
    FTexts = {};
    return rk38::Pick(FSelections, AGrid, ARow, APosition);
}

void TQuestionnaireSession::Take(const TSelections& ASel, int AModel) {
    TakeRows(ASel);
    Resolve([AModel](const std::vector<int>&) { return AModel; });
}

// Replays the breaker rows, then the accessory rows, from the top, since a pick clears the rows
// below it. Rows that ASel's own upper rows fix are skipped, as Pick would refuse them. ASel must
// not be this session's Selections(), which are cleared before ASel is read.
void TQuestionnaireSession::TakeRows(const TSelections& ASel) {
    FSelections.Clear();
    FModel = 0;
    FTexts = {};
    for (const TGrid grid : {TGrid::Breaker, TGrid::Accessory})
        for (int r = 0; r < RowCount(grid); ++r)
            if (const int position = ASel.At(grid, r); position >= 0 && FixedPosition(ASel, grid, r) < 0)
                PickOffered(grid, r, position);
}

int TQuestionnaireSession::Resolve(const TModelChooser& AChoose) {
    FModel = 0;
    FTexts = {};
    if (!Complete())
        return 0;
    FModel = ResolveModel(FSelections, AChoose);
    // Runs for a declined choice too, with model 0.
    FTexts = BuildResultTexts(FSelections, FModel);
    return FModel;
}

void TQuestionnaireSession::Reset() {
    *this = TQuestionnaireSession();
}

TQuestionnaireInput TQuestionnaireSession::QuestionnaireInput() const {
    TQuestionnaireInput q;
    q.OrganisationName = FFields.Organisation;
    q.AddressAndPhone = FFields.Address;
    q.ContactPerson = FFields.Contact;
    q.Quantity = std::to_string(FFields.Quantity);
    q.Description = FTexts.Description;
    q.OrderCode = FTexts.OrderCode;
    q.StructureLines = MemoLines(FTexts.Structure);
    q.AdditionalInfo = MemoText(FFields.Notes);
    q.Selections = FSelections;
    q.Document = QuestionnaireDocumentText(*this);
    return q;
}

// Resolves nothing: after a pick, the description, order code and structure stay empty in the
// report until Resolve runs.
TExpected<std::string> TQuestionnaireSession::Pdf(const TPdfDate& ADate) const {
    return BuildQuestionnairePdf(QuestionnaireInput(), ADate);
}

} // namespace rk38

#pragma once
// One questionnaire as a user fills it in, without any widget: the seventeen selections, the resolved
// model, the three result texts and the typed fields. Every front end (the window, rk38-cli, the browser
// module, the HTTP service) is an adapter over this type: it turns its input into these calls and their
// answers into its output, so all of them give the same offers, texts and PDF bytes.
//
// A pick follows the cascade (cascade/Cascade.h) and empties the model and the result texts; Resolve
// builds them once all seventeen rows are set. The typed fields are kept as given.

#include "cascade/Cascade.h"
#include "platform/base/Expected.h"
#include "report/Questionnaire.h"
#include "result/Result.h"

#include <string>
#include <string_view>
#include <vector>

namespace rk38 {

struct TPdfDate; // platform/pdf/PdfExport.h

// The typed fields of a questionnaire: organisation, address, contact, quantity and notes.
struct TQuestionnaireFields {
    std::string Organisation;
    std::string Address;
    std::string Contact;
    int Quantity = 1;
    std::string Notes; // as typed, line breaks as LF, CR LF or CR

    friend bool operator==(const TQuestionnaireFields&, const TQuestionnaireFields&) = default;
};

class TQuestionnaireSession {
public:
    const TSelections& Selections() const { return FSelections; }

    // The text of the value chosen in row ARow of AGrid; empty when the row has none.
    std::string_view ValueText(TGrid AGrid, int ARow) const;

    // What the drop-down of row ARow offers now (EditList).
    TEditList Offers(TGrid AGrid, int ARow) const { return EditList(FSelections, AGrid, ARow); }

    // False while the row holds a value that the rows above fix: it then has no drop-down.
    bool HasDropDown(TGrid AGrid, int ARow) const { return FixedPosition(FSelections, AGrid, ARow) < 0; }

    // A pick of APosition in row ARow, -1 clearing it (see Pick in cascade/Cascade.h). The model and the
    // result texts are emptied; the answer says which rows were cleared and whether all seventeen rows
    // are set now. Refused with the Russian reason, nothing changed, when the rows above fix the row's
    // value (it has no drop-down) or when the row does not offer APosition now.
    TExpected<TPick> Pick(TGrid AGrid, int ARow, int APosition);

    // Takes a configuration as if its rows were picked top-down (a decoded order code, a document) and,
    // when it is complete, resolves it with AModel as the answer when two or more models fit.
    void Take(const TSelections& ASel, int AModel);
    // The rows of Take alone: nothing is resolved (no model, no result texts).
    void TakeRows(const TSelections& ASel);

    // All seventeen rows set.
    bool Complete() const { return AllRowsSelected(FSelections); }

    // Resolves the model of the complete configuration, asking AChoose only when two or more models fit
    // (ResolveModel), and builds the three result texts; returns the model (0: undetermined). While a row
    // is unset nothing is resolved and 0 is returned.
    int Resolve(const TModelChooser& AChoose);

    // The resolved model index (0 before Resolve, after a pick and when the choice was declined).
    int Model() const { return FModel; }
    // The result texts of the last Resolve; empty before it and after a pick.
    const TResultTexts& Texts() const { return FTexts; }

    const TQuestionnaireFields& Fields() const { return FFields; }
    void SetFields(TQuestionnaireFields AFields) { FFields = std::move(AFields); }

    // Every row, text and field empty, the quantity 1, no model.
    void Reset();

    // What the report of the questionnaire prints: the typed fields (notes with every line break as
    // CR LF), the result texts and the selections.
    TQuestionnaireInput QuestionnaireInput() const;

    // The questionnaire's PDF file, dated ADate: the bytes, or why the report could not be prepared.
    TExpected<std::string> Pdf(const TPdfDate& ADate) const;

private:
    // Pick without its checks, for a configuration already read through them.
    TPick PickOffered(TGrid AGrid, int ARow, int APosition);

    TSelections FSelections;
    int FModel = 0;
    TResultTexts FTexts;
    TQuestionnaireFields FFields;
};

} // namespace rk38

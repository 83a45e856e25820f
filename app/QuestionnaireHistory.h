#pragma once
// Undo and redo of the questionnaire's changes: a pick (with the rows it cleared), a code applied, a
// reset, an opened file. Each change keeps the questionnaire before and after it; undoing puts the state
// before it back, redoing the state after it. The typed fields change with a reset or an opened file
// only; typing itself is undone by the field that has the focus.

#include "report/QuestionnaireSession.h"
#include "report/TypedFields.h"

#include <QUndoStack>

#include <functional>

// What a change of the questionnaire touches and what is put back: the typed fields, the rows, the
// model.
struct TQuestionnaireState {
    rk38::TQuestionnaireFields Fields;
    rk38::TSelections Selections;
    int Model = 0;
    friend bool operator==(const TQuestionnaireState&, const TQuestionnaireState&) = default;
};

// The window's history of changes, as far back as the session goes.
class TQuestionnaireHistory : public QUndoStack {
public:
    // AApply puts a state into the window: its rows and model, and its typed fields when AFields.
    using TApply = std::function<void(const TQuestionnaireState& AState, bool AFields)>;
    TQuestionnaireHistory(QObject* AParent, TApply AApply);

    // Records a change that has just taken place (nothing happens to the window now). A change that left
    // the questionnaire as it was is not kept.
    void Record(const QString& AText, const TQuestionnaireState& ABefore, const TQuestionnaireState& AAfter,
                bool AFields);

private:
    TApply FApply;
};

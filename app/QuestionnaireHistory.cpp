/*
 * Builds undo and redo from whole before-and-after states, put back through the one callback that
 * the history holds. Record wraps a finished change in a command, and the undo stack owns it from
 * then on.
 */
#include "app/QuestionnaireHistory.h"

#include <QUndoCommand>

#include <utility>

namespace {

class TQuestionnaireChange : public QUndoCommand {
public:
    TQuestionnaireChange(const QString& AText, TQuestionnaireState ABefore, TQuestionnaireState AAfter,
                         bool AFields, const TQuestionnaireHistory::TApply& AApply)
        : QUndoCommand(AText), FBefore(std::move(ABefore)), FAfter(std::move(AAfter)), FFields(AFields),
          FApply(AApply) {}

    void undo() override { FApply(FBefore, FFields); }
    // QUndoStack::push calls redo at once; FDone makes that first call pass without effect, so
    // only a later redo applies FAfter.
    void redo() override {
        // The change itself has already been made when it is recorded.
        if (FDone)
            FApply(FAfter, FFields);
        FDone = true;
    }

private:
    TQuestionnaireState FBefore;
    TQuestionnaireState FAfter;
    bool FFields;
    const TQuestionnaireHistory::TApply& FApply;
    bool FDone = false;
};

} // namespace

TQuestionnaireHistory::TQuestionnaireHistory(QObject* AParent, TApply AApply)
    : QUndoStack(AParent), FApply(std::move(AApply)) {}

void TQuestionnaireHistory::Record(const QString& AText, const TQuestionnaireState& ABefore,
                                   const TQuestionnaireState& AAfter, bool AFields) {
    // A push also discards the undone steps that could still be redone, so an unchanged state must
    // stop here.
    if (ABefore == AAfter)
        return;
    push(new TQuestionnaireChange(AText, ABefore, AAfter, AFields, FApply));
}

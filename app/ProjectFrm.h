#pragma once
// The project dialog "Проект…": the positions of one order, each a questionnaire of the window with its
// tag and quantity, kept while the window lives. The dialog holds the list and asks the core for
// everything else (the project document, the codes read in, the PDF, CSV and XLSX); what the window
// shows is put in by the caller's AOpen.

#include "platform/pdf/PdfExport.h"
#include "project/Project.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

// The project dialog's dealings with the user and the clock; tests replace them.
struct TProjectSeams {
    // A file to save, offered as AFileName, with the one filter AFilter and the suffix ASuffix; nullopt
    // when the user cancels.
    std::function<std::optional<QString>(QWidget* AParent, const QString& AFileName, const QString& AFilter,
                                         const QString& ASuffix)>
        AskSaveFileName;
    // A project file or project PDF to open; nullopt when the user cancels.
    std::function<std::optional<QString>(QWidget* AParent)> AskOpenFileName;
    // A list of order codes pasted by the user; nullopt when the user cancels.
    std::function<std::optional<QString>(QWidget* AParent)> AskCodes;
    std::function<void(QWidget* AParent, const QString& AText)> ShowError;
    std::function<rk38::TPdfDate()> Now;
};
TProjectSeams DefaultProjectSeams();

// The project of the project document or project PDF at APath (a regular file), or why it cannot be
// read.
rk38::TExpected<rk38::TProject> ReadProjectFile(const QString& APath);

class TProjectForm : public QDialog {
    Q_OBJECT
public:
    // ACurrent gives the window's questionnaire when it is complete (nullopt otherwise), AOrganisation
    // the window's typed fields (the project's organisation data), AShowOrganisation puts an opened
    // project's organisation data into those fields, AOpen shows a position in the window.
    TProjectForm(QWidget* AOwner, rk38::TProject& AProject,
                 std::function<std::optional<rk38::TQuestionnaireSession>()> ACurrent,
                 std::function<rk38::TQuestionnaireFields()> AOrganisation,
                 std::function<void(const rk38::TProject& AProject)> AShowOrganisation,
                 std::function<void(const rk38::TQuestionnaireSession& ASession)> AOpen,
                 TProjectSeams ASeams);

    // The project with the window's organisation fields and the name typed.
    rk38::TProject Project() const;

    void AddCurrentClick();
    void AddCodesClick();
    void MoveClick(int AStep);
    void RemoveClick();
    void OpenInWindowClick();
    void OpenProjectClick();
    void SaveProjectClick();
    // "PDF…", "CSV…", "XLSX…": the file of that kind, saved where the user says.
    void SaveFileClick(const QString& AKind);

private:
    void Render();
    void Add(std::vector<rk38::TProjectPosition> APositions);
    int SelectedRow() const;

    QLabel* NameLabel;
    QLineEdit* NameEdit;
    QTableWidget* PositionGrid;
    QLabel* MessageLabel;

    rk38::TProject& FProject;
    std::function<std::optional<rk38::TQuestionnaireSession>()> FCurrent;
    std::function<rk38::TQuestionnaireFields()> FOrganisation;
    std::function<void(const rk38::TProject&)> FShowOrganisation;
    std::function<void(const rk38::TQuestionnaireSession&)> FOpen;
    TProjectSeams FSeams;
    bool FRendering = false;
};

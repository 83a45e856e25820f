#pragma once
// The program's one window: the organisation's data, the breaker and accessory grids, the quantity, the
// additional information, the result texts and the commands "Сохранить в pdf", "Сбросить", "Код для
// заказа…", "Открыть…", "Сохранить данные…", "Подбор…" and "Закрыть".
// The window owns all state of a questionnaire; its handlers ask the core and move the answers into
// the widgets.
//
// How the window drives either grid through the session (report/QuestionnaireSession.h) and the
// cascade (cascade/Cascade.h), and what it repaints:
//
// - Drop-down of row r: L = the session's Offers(grid, r) (EditList). When L.TablePos >= 0 the hidden table
// label shows
//   TableLabel(CatalogTables[L.TablePos].TableNo); otherwise the label keeps its text. The drop-down
//   (and the scratch list of the last offered items) holds the Name of every position of L.Items, in
//   that order, from the row's full value list ValueList(grid, r).
// - Edit style: every value cell is a drop-down list, except a row while the session's
//   HasDropDown(grid, r) is false (FixedPosition is not -1; no list then). No cell takes typed text.
// - Close-up with item index k: when k < 0 nothing happens at all. Otherwise the window empties the
//   result memos, takes the text of item k of the items last offered, and finds the first item of the
//   row's full value list with that text, letter case ignored (-1 when none). It passes that position to
//   the session's Pick and repaints from the answer:
//   * breaker grid: the value cells of ClearedRows, and the subtype row when SubtypeFixed; when
//     AccessoryCleared the whole accessory grid (no accessory cell changes otherwise), closing and
//     reopening its in-place editor, and gives the keyboard focus to the breaker grid; finally it disables
//     the save command;
//   * accessory grid: the value cells of ClearedRows; the save command is enabled exactly when
//     Complete, and when Complete the result texts are built.
//   A pick of the value a row already holds is a pick like any other.

#include "app/DocumentDialogs.h"
#include "app/ProjectFrm.h"
#include "app/QuestionnaireHistory.h"
#include "app/RecentFiles.h"
#include "app/RecoveryCopy.h"
#include "app/SaveCommand.h"
#include "app/SelModelFrm.h"
#include "cascade/Cascade.h"
#include "catalogue/ConstUnit.h"
#include "platform/grid/InspectorGrid.h"
#include "report/Questionnaire.h"
#include "report/QuestionnaireSession.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class QCloseEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QResizeEvent;
class QScrollArea;
class QShowEvent;
class QSpinBox;
class TCp1251Memo;

// One item of a row's full value list: the text the grid shows and the catalogue mask it carries.
struct TValueItem {
    QString Text;
    std::uint32_t Mask = 0;
};
using TValueList = QList<TValueItem>;

class TMainForm : public QWidget {
    Q_OBJECT
public:
    // The client area as laid out: bands 968 wide inside an 8-pixel border, 812 high in all.
    static constexpr int BorderWidth = 8;
    static constexpr int ClientWidth = 984;
    static constexpr int ClientHeight = 828;
    // The outer minimum of 1000 x 825 less the frame of the outer 1000 x 866 around this client area.
    static constexpr int MinClientHeight = 787;
    // The bands above the button row, and the button row.
    static constexpr int BandsHeight = 777;
    static constexpr int ButtonRowHeight = 35;

    explicit TMainForm(QWidget* AParent = nullptr);
    ~TMainForm() override;

    // Breaker grid: the caption (column 0) or the chosen value (column 1) of a row, for display and for
    // the in-place editor.
    void InspectorGrid1GetCellText(TInspectorGrid* ASender, TInspectorGrid::TGridCell ACell, QString& AText);
    // Both grids: every value cell is a drop-down list, except breaker row 6 while the rated current
    // fixes the trip subtype.
    void InspectorGrid1GetEditStyle(TInspectorGrid* ASender, TInspectorGrid::TGridCell ACell,
                                    TInspectorGrid::TGridEditStyle& AStyle);
    // Both grids: no cell takes typed text.
    void InspectorGrid1EditCanModify(TInspectorGrid* ASender, TInspectorGrid::TGridCell ACell, bool& AAllow);
    // Breaker grid: the values the catalogue allows in a row after the rows above it.
    void InspectorGrid1GetEditList(TInspectorGrid* ASender, TInspectorGrid::TGridCell ACell,
                                   QStringList& AItems);
    // Breaker grid: the pick of item AIndex of the last offered list (ignored when negative) clears the
    // breaker rows below, every accessory row and the result texts, and disables the save command.
    void InspectorGrid1EditCloseUp(TInspectorGrid* ASender, TInspectorGrid::TGridCell ACell, int& AIndex,
                                   bool& AAccept);

    // Accessory grid: as the breaker grid's handlers. The pick that completes all seventeen rows enables
    // the save command and builds the result texts; every other pick leaves them empty.
    void InspectorGrid2GetCellText(TInspectorGrid* ASender, TInspectorGrid::TGridCell ACell, QString& AText);
    void InspectorGrid2GetEditList(TInspectorGrid* ASender, TInspectorGrid::TGridCell ACell,
                                   QStringList& AItems);
    void InspectorGrid2EditCloseUp(TInspectorGrid* ASender, TInspectorGrid::TGridCell ACell, int& AIndex,
                                   bool& AAccept);

    // "Сохранить в pdf": fills the report from the window, prepares it, asks for the file name (offering
    // the one chosen last) and writes the PDF. A failed preparation or write is shown in an error box;
    // the window's contents are never changed.
    void Button1Click();
    // "Закрыть": closes the window, which ends the program.
    void Button2Click();
    // "Сбросить": empties every row, field and result; leaves the keyboard focus where it is.
    void Button3Click();

    // The report's value callbacks, answering from the window's contents as they were when the save
    // began (the preparation runs on a worker thread). frxUserDataSet1: caption ("Param") and chosen
    // value ("Value") of breaker row ARecNo; frxUserDataSet2: the same for accessory row ARecNo;
    // frxUserDataSet3: line ARecNo of the structural composition, whatever the field. The report's
    // datasets are bound by BindQuestionnaireData (report/Questionnaire.h), which answers the same from
    // the same contents; these give its answers under the handlers' names.
    void frxUserDataSet1GetValue(std::string_view AField, int ARecNo, std::optional<std::string>& AValue);
    void frxUserDataSet2GetValue(std::string_view AField, int ARecNo, std::optional<std::string>& AValue);
    void frxUserDataSet3GetValue(std::string_view AField, int ARecNo, std::optional<std::string>& AValue);

    // "Печать…" (Ctrl+P): prepares the pages as "Сохранить в pdf" does and shows them in the print
    // preview, from which they go to a printer. Enabled with "Сохранить в pdf".
    void PrintButtonClick();

    // The save dialog, the error box, the clock and the progress delay of the save command.
    TSaveSeams& SaveSeams() { return FSaveSeams; }

    // "Код для заказа…" (Ctrl+K): shows the order code of the configuration and fills both grids, the
    // model and the result texts from a code the user applies, as if the rows had been picked, after the
    // unsaved-changes question; the typed fields stay.
    void OrderCodeButtonClick();
    // "Открыть…" (Ctrl+O): after the unsaved-changes question, asks for a questionnaire file and opens it.
    void OpenButtonClick();
    // "Подбор…" (Ctrl+F): selection by requirements in its own dialog; "Применить" there fills both grids,
    // the model (asking when two fit and none was required) and the result texts as a code does, after
    // the unsaved-changes question.
    void FindButtonClick();
    // "Сохранить данные…" (Ctrl+S): asks for a file name (offering the one opened or saved last) and
    // saves the whole questionnaire as data. True when the file was written.
    bool SaveDataButtonClick();

    // Replaces the window's questionnaire by the one in the file APath. A file that cannot be read or
    // that the grids would not accept is shown in an error box and changes nothing; true when opened.
    bool OpenQuestionnaire(const QString& APath);
    // A file named on the command line (as a file manager passes it): a project file
    // (*.rk38-project.json) opens in the project's dialog, with its organisation fields in the window;
    // anything else opens as a questionnaire. True when opened.
    bool OpenDocument(const QString& APath);

    // True when the questionnaire differs from the one last opened, saved as data, saved as PDF or reset.
    bool IsModified() const;

    // The file dialogs, the unsaved-changes question and the error box of the document commands.
    TDocumentSeams& DocumentSeams() { return FDocumentSeams; }

    // "Проект…": the project dialog over the window's project, which lives as long as the window; its
    // "Добавить текущий" takes the window's complete questionnaire and "Открыть в окне" shows a position.
    void ProjectButtonClick();
    // Called with the dialog once it is shown, before it runs (tests drive it from here).
    std::function<void(TProjectForm& AForm)> OnProjectFormShown;
    TProjectSeams& ProjectSeams() { return FProjectSeams; }
    const rk38::TProject& Project() const { return FProject; }
    // Undo (Ctrl+Z) and redo (Ctrl+Y, Ctrl+Shift+Z) of a pick, a code applied, a reset, an opened file.
    QUndoStack& History() { return *FHistory; }
    // The files that "Открыть…" offers.
    TRecentFiles& RecentFiles() { return FRecentFiles; }
    // The copy of an unsaved questionnaire that a crash leaves behind.
    TRecoveryCopy& Recovery() { return *FRecovery; }
    // At start: where an earlier run left a recovery copy, asks «Восстановить опросный лист, не
    // сохранённый при прошлом завершении?»; "Да" restores it as it was (unsaved), "Нет" removes it.
    void OfferRecovery();

protected:
    void resizeEvent(QResizeEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;
    // The close box and "Закрыть" ask the unsaved-changes question first.
    void closeEvent(QCloseEvent* AEvent) override;
    // Keeps the window's shortcuts from being taken by the line editing keys of the text fields.
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void CreateControls();
    void BindGridEvents();
    void UnbindGridEvents();
    void SetTabOrder();
    void LayoutBands();
    // Where the screen's free area holds the window it stays as laid out, in the middle of that area;
    // otherwise the window (and its minimum) shrinks to fit inside the area and the bands scroll.
    void FitIntoScreen();
    // Scrolls the band that holds AWidget into view.
    void ShowBandOf(QWidget* AWidget);

    void BindReportEvents();

    void FormCreate();
    void FormDestroy();

    // The typed fields as the window's edits and Memo4 hold them.
    rk38::TQuestionnaireFields TypedFields() const;
    // Copies the typed fields into the session and gives what the save command prints.
    rk38::TQuestionnaireInput SaveInput();

    void CreateShortcuts();
    // Fills the report from the window and prepares its pages; a failed preparation is shown in an error
    // box. True when the pages are there.
    bool PrepareQuestionnaire();

    // What a data file keeps of the window and the unsaved-changes question compares: the typed
    // fields, the rows and the model.
    TQuestionnaireState CurrentState() const;
    // Puts typed fields into the edits, the quantity and the notes.
    void ShowFields(const rk38::TQuestionnaireFields& AFields);
    // Puts a state back (undo, redo): its rows and model, and its typed fields when AFields.
    void ApplyState(const TQuestionnaireState& AState, bool AFields);
    // The questionnaire as it stands is the one kept: no question until it changes.
    void MarkUnmodified();
    // The title: the program's, the questionnaire file's name and the mark of unsaved changes.
    void UpdateTitle();
    // Asks the unsaved-changes question when the questionnaire changed; true when the caller may go on
    // (nothing changed, "Нет", or "Да" and the data were saved).
    bool ConfirmDiscard();
    // The reset of every row, field and result, without the question.
    void ResetQuestionnaire();

    // Puts a configuration and its model into the grids and the result texts, as if the rows had been
    // picked top-down and AModel chosen; the typed fields stay.
    void ShowConfiguration(const rk38::TSelections& ASelections, int AModel);
    // Shows a whole questionnaire: the typed fields, then the configuration.
    void ShowQuestionnaire(const rk38::TQuestionnaireSession& ASession);
    void ShowProjectOrganisation(const rk38::TProject& AProject);

    // Puts the current row of the breaker grid (ABreakers) and of the accessory grid (AAccessories) on
    // the first row still to be set that offers a value, after a reset or a pick that cleared rows.
    void MoveToOpenRows(bool ABreakers, bool AAccessories);
    // Empties Memo1, Memo2 and Memo3, each only when it holds a line.
    void ClearResultMemos();

    // The grid handlers' work for either grid: the full value list of a row, the text of a cell, the
    // drop-down (which also updates the hidden table label) and the pick of item AIndex of the items
    // last offered (none when AIndex names no item).
    const TValueList& ListOf(rk38::TGrid AGrid, int ARow) const;
    void GridCellText(rk38::TGrid AGrid, TInspectorGrid::TGridCell ACell, QString& AText) const;
    void GridEditList(rk38::TGrid AGrid, TInspectorGrid::TGridCell ACell, QStringList& AItems);
    std::optional<rk38::TPick> GridPick(rk38::TGrid AGrid, TInspectorGrid::TGridCell ACell, int AIndex);
    // Resolves the model of the complete configuration, asking the user when two or more fit.
    void ResolveModel();
    // Resolves the model and writes the description, the order code and the structural composition.
    void BuildResultTexts();
    // Writes the result texts of the complete configuration and the model in force.
    void ShowResultTexts();

    // Section headers and bands, top to bottom.
    QLabel* StaticText1;
    QFrame* Panel2;
    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QLabel* Label3;
    QLineEdit* Edit3;
    QLabel* StaticText7;
    TInspectorGrid* InspectorGrid1;
    QLabel* StaticText2;
    TInspectorGrid* InspectorGrid2;
    QFrame* Panel3;
    QLabel* Label5;
    QLabel* Label4;
    QSpinBox* Edit4;
    QPlainTextEdit* Memo2;
    QLabel* TableIDLabel;
    QLabel* StaticText6;
    TCp1251Memo* Memo4;
    QLabel* StaticText3;
    QPlainTextEdit* Memo1;
    QLabel* StaticText5;
    QPlainTextEdit* Memo3;
    QFrame* Panel1;
    QPushButton* Button1;
    QPushButton* Button3;
    QPushButton* Button2;
    // "Код для заказа…", "Открыть…" and "Сохранить данные…", between "Сбросить" and "Закрыть".
    QPushButton* OrderCodeButton;
    QPushButton* OpenButton;
    QPushButton* SaveDataButton;
    QPushButton* ProjectButton;
    QPushButton* PrintButton;
    QPushButton* FindButton;

    struct TBand {
        QWidget* Widget;
        int Height;
    };
    std::array<TBand, 13> FBands{};
    // The bands above the button row scroll inside FBandScroll when the window is too low for them.
    QScrollArea* FBandScroll;
    QWidget* FBandPanel;
    bool FFitted = false;
    QMetaObject::Connection FFocusWatch;
    QMetaObject::Connection FScreenWatch;
    // The frame of the window as it was at the last fitting.
    QMargins FFitFrame;

    QStringList FEditItems;
    TModelChoices FModelChoices;
    std::array<TValueList, rk38::BreakerRowCount> FBreakerLists;
    std::array<TValueList, rk38::AccessoryRowCount> FAccessoryLists;
    // The questionnaire: the seventeen selections, the resolved model (FModelIndex), the result texts
    // and, from the start of each save, the typed fields.
    rk38::TQuestionnaireSession FSession;

    // The questionnaire template with its datasets and variables.
    rk38::TQuestionnaireReport frxReport1;
    // The PDF filter's FileName: the path chosen in the last confirmed save dialog, empty before.
    QString FExportFileName;
    // The window's contents at the start of the running save; the datasets answer from it.
    rk38::TQuestionnaireInput FSaveInput;
    bool FSaving = false;
    TSaveSeams FSaveSeams;

    // The questionnaire file opened or saved last, offered by the next "Сохранить данные…".
    QString FDataFileName;
    // The questionnaire as last opened, saved or reset.
    TQuestionnaireState FKeptState;
    TProjectSeams FProjectSeams = DefaultProjectSeams();
    rk38::TProject FProject;
    TDocumentSeams FDocumentSeams;
    TQuestionnaireHistory* FHistory = nullptr;
    TRecentFiles FRecentFiles;
    TRecoveryCopy* FRecovery = nullptr;
};

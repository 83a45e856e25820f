/*
 * Edits a project as a table of positions and turns it into files. FProject holds the data and the
 * grid is only a view of it: commands and cell edits change FProject first, then Render rebuilds
 * the rows from it. The surrounding window is reached only through the callbacks passed to the
 * constructor, which supply the current questionnaire and the organisation fields and take back an
 * opened project or position. File names, pasted codes, errors and the date come through FSeams,
 * so these can be replaced without touching the form. Saving works on the copy made by Project(),
 * not on FProject itself.
 */
#include "app/ProjectFrm.h"

#include "app/QtText.h"
#include "app/SaveCommand.h"
#include "platform/file/SaveFile.h"
#include "project/ProjectOutput.h"
#ifdef RK38_HAVE_XLSX
#include "project/ProjectXlsx.h"
#endif

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <filesystem>

namespace {

// Column indexes of PositionGrid; they must keep the order of the header labels and stay within
// the column count given in the constructor.
enum TColumn { ColumnTag = 0, ColumnCode = 1, ColumnQuantity = 2 };

QPushButton* MakeButton(QWidget* AParent, const char* AName, const QString& AText) {
    auto* button = new QPushButton(AText, AParent);
    button->setObjectName(QString::fromLatin1(AName));
    // With no auto-default button, Enter pressed in the name edit or in a grid cell does not set
    // off a command.
    button->setAutoDefault(false);
    return button;
}

// Passing UTF-16 tells the path its encoding, so Cyrillic names do not depend on the system's
// narrow code page.
std::filesystem::path PathOf(const QString& APath) {
    return std::filesystem::path(APath.toStdU16String());
}

} // namespace

// The seams used in the running program: real dialogs and the real clock. Each one can be swapped
// for another callable of the same signature.
TProjectSeams DefaultProjectSeams() {
    TProjectSeams seams;
    seams.AskSaveFileName = AskFileNameToSave;
    seams.AskOpenFileName = [](QWidget* AParent) {
        return ExecFileDialog(AParent, QString(), [](QFileDialog& ADialog) {
            ADialog.setObjectName(QStringLiteral("ProjectOpenDialog"));
            ADialog.setAcceptMode(QFileDialog::AcceptOpen);
            ADialog.setFileMode(QFileDialog::ExistingFile);
            ADialog.setNameFilters({QStringLiteral("Проект RK38 (*.rk38-project.json *.pdf)")});
        });
    };
    seams.AskCodes = [](QWidget* AParent) -> std::optional<QString> {
        bool accepted = false;
        const QString text = QInputDialog::getMultiLineText(
            AParent, QStringLiteral("Коды для заказа"),
            QStringLiteral("Коды для заказа, по одному в строке (рядом — количество и обозначение):"),
            QString(), &accepted);
        // Cancel gives nullopt, while an accepted but empty text is still returned and left to the
        // decoder to judge.
        if (!accepted)
            return std::nullopt;
        return text;
    };
    seams.ShowError = ShowSaveError;
    seams.Now = CurrentPdfDate;
    return seams;
}

// The callbacks and seams are called without being tested, so each must hold a callable.
// FOrganisation is asked anew on every Project() call, so fields changed in the window after this
// dialog was built are still picked up.
TProjectForm::TProjectForm(QWidget* AOwner, rk38::TProject& AProject,
                           std::function<std::optional<rk38::TQuestionnaireSession>()> ACurrent,
                           std::function<rk38::TQuestionnaireFields()> AOrganisation,
                           std::function<void(const rk38::TProject& AProject)> AShowOrganisation,
                           std::function<void(const rk38::TQuestionnaireSession& ASession)> AOpen,
                           TProjectSeams ASeams)
    : QDialog(AOwner), FProject(AProject), FCurrent(std::move(ACurrent)),
      FOrganisation(std::move(AOrganisation)), FShowOrganisation(std::move(AShowOrganisation)),
      FOpen(std::move(AOpen)), FSeams(std::move(ASeams)) {
    setObjectName(QStringLiteral("ProjectForm"));
    setWindowTitle(QStringLiteral("Проект"));
    resize(820, 480);

    NameLabel = new QLabel(QStringLiteral("Название проекта"), this);
    NameEdit = new QLineEdit(ToQString(FProject.Name), this);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    NameEdit->setMaxLength(static_cast<int>(rk38::MaxOneLineFieldChars));
    NameLabel->setBuddy(NameEdit);
    // textChanged also fires for setText, unlike textEdited, so a name put in by OpenProjectClick
    // passes through here as well. The initial text was set before the connection and causes no
    // write.
    connect(NameEdit, &QLineEdit::textChanged, this,
            [this](const QString& AText) { FProject.Name = FromQString(AText); });

    PositionGrid = new QTableWidget(0, 3, this);
    PositionGrid->setObjectName(QStringLiteral("PositionGrid"));
    PositionGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Обозначение"), QStringLiteral("Код для заказа"), QStringLiteral("Количество, шт.")});
    PositionGrid->horizontalHeader()->setSectionResizeMode(ColumnCode, QHeaderView::Stretch);
    PositionGrid->horizontalHeader()->setSectionResizeMode(ColumnQuantity, QHeaderView::ResizeToContents);
    PositionGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    PositionGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Takes over an edited cell. Valid input goes into the position at the same row; invalid input
    // only sets a message and leaves the position as it was.
    connect(PositionGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* AItem) {
        // Render fills the grid with setItem, which emits this signal too. Without the guard,
        // filling the grid would be taken for user input and Render would call itself again.
        if (FRendering)
            return;
        rk38::TProjectPosition& position = FProject.Positions.at(static_cast<std::size_t>(AItem->row()));
        const std::string text = FromQString(AItem->text());
        if (AItem->column() == ColumnTag) {
            if (const std::optional<std::string> problem = rk38::LineProblem(text, rk38::MaxTagChars))
                MessageLabel->setText(QStringLiteral("Обозначение: ") + ToQString(*problem) +
                                      QLatin1Char('.'));
            else
                position.Tag = text;
        } else if (AItem->column() == ColumnQuantity) {
            bool number = false;
            // Spaces around the number are accepted, so " 5 " gives 5; "1.5", an empty cell or a
            // number too large for int fails the conversion and is reported like an out-of-range
            // value.
            const int quantity = AItem->text().trimmed().toInt(&number);
            if (number && quantity >= rk38::MinQuantity && quantity <= rk38::MaxQuantity) {
                // Fields are replaced as a whole, so the present ones are taken first and only the
                // quantity is changed; a fresh set would wipe the position's notes.
                rk38::TQuestionnaireFields fields = position.Session.Fields();
                fields.Quantity = quantity;
                position.Session.SetFields(fields);
            } else {
                MessageLabel->setText(QStringLiteral("Количество — целое число от %1 до %2.")
                                          .arg(rk38::MinQuantity)
                                          .arg(rk38::MaxQuantity));
            }
        }
        // Shows what is really stored, which puts the old value back after a refused edit. It must
        // come last: the items are replaced and Qt deletes the old ones, AItem included.
        Render();
    });

    MessageLabel = new QLabel(this);
    MessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    MessageLabel->setWordWrap(true);
    MessageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for three lines is kept from the start, so a short message does not shift the grid.
    MessageLabel->setMinimumHeight(3 * MessageLabel->fontMetrics().height());

    auto* commands = new QVBoxLayout;
    // Adds one button to the command column; the order of the calls below is the order on screen.
    const auto add = [&](const char* AName, const QString& AText, auto AClick) {
        QPushButton* button = MakeButton(this, AName, AText);
        connect(button, &QPushButton::clicked, this, AClick);
        commands->addWidget(button);
    };
    add("AddCurrentButton", QStringLiteral("Добавить текущий"), [this] { AddCurrentClick(); });
    add("AddCodesButton", QStringLiteral("Вставить коды…"), [this] { AddCodesClick(); });
    add("UpButton", QStringLiteral("Выше"), [this] { MoveClick(-1); });
    add("DownButton", QStringLiteral("Ниже"), [this] { MoveClick(1); });
    add("OpenInWindowButton", QStringLiteral("Открыть в окне"), [this] { OpenInWindowClick(); });
    add("RemoveButton", QStringLiteral("Удалить"), [this] { RemoveClick(); });
    commands->addSpacing(12);
    add("OpenProjectButton", QStringLiteral("Открыть проект…"), [this] { OpenProjectClick(); });
    add("SaveProjectButton", QStringLiteral("Сохранить проект…"), [this] { SaveProjectClick(); });
    add("PdfButton", QStringLiteral("PDF проекта…"), [this] { SaveFileClick(QStringLiteral("pdf")); });
    add("CsvButton", QStringLiteral("CSV…"), [this] { SaveFileClick(QStringLiteral("csv")); });
#ifdef RK38_HAVE_XLSX
    add("XlsxButton", QStringLiteral("XLSX…"), [this] { SaveFileClick(QStringLiteral("xlsx")); });
#endif
    commands->addStretch();
    // Closing has nothing to commit or undo, since edits are applied to FProject as they are made.
    add("CloseButton", QStringLiteral("Закрыть"), [this] { accept(); });

    auto* name = new QHBoxLayout;
    name->addWidget(NameLabel);
    name->addWidget(NameEdit);
    auto* grid = new QGridLayout(this);
    grid->addLayout(name, 0, 0);
    grid->addWidget(PositionGrid, 1, 0);
    grid->addLayout(commands, 0, 1, 2, 1);
    grid->addWidget(MessageLabel, 2, 0, 1, 2);
    // Runs last, when the grid exists and its columns are set up.
    Render();
}

// Gives the project as it is to be saved: a copy of FProject whose organisation, address and
// contact come from the window at this moment. FProject keeps its own values.
rk38::TProject TProjectForm::Project() const {
    rk38::TProject project = FProject;
    const rk38::TQuestionnaireFields fields = FOrganisation();
    project.Organisation = fields.Organisation;
    project.Address = fields.Address;
    project.Contact = fields.Contact;
    return project;
}

// Rebuilds the rows from FProject, so call it after any change to the positions. Row n of the grid
// is position n of the vector, and the other methods rely on this when they use a row as an index.
void TProjectForm::Render() {
    FRendering = true;
    PositionGrid->setRowCount(static_cast<int>(FProject.Positions.size()));
    for (int row = 0; row < PositionGrid->rowCount(); ++row) {
        const rk38::TProjectPosition& position = FProject.Positions[static_cast<std::size_t>(row)];
        auto* code = new QTableWidgetItem(ToQString(position.Session.Texts().OrderCode));
        // The code is derived from the session, so its cell is read-only.
        code->setFlags(code->flags() & ~Qt::ItemIsEditable);
        PositionGrid->setItem(row, ColumnTag, new QTableWidgetItem(ToQString(position.Tag)));
        PositionGrid->setItem(row, ColumnCode, code);
        PositionGrid->setItem(row, ColumnQuantity,
                              new QTableWidgetItem(QString::number(position.Session.Fields().Quantity)));
    }
    FRendering = false;
}

// The current row, or -1 when there is none; callers must test for that before using it as an
// index.
int TProjectForm::SelectedRow() const {
    const int row = PositionGrid->currentRow();
    return row >= 0 && row < PositionGrid->rowCount() ? row : -1;
}

// All or nothing: the limit is checked against the sum before anything is moved. A project two
// short of the limit refuses a list of three and stays unchanged.
void TProjectForm::Add(std::vector<rk38::TProjectPosition> APositions) {
    if (FProject.Positions.size() + APositions.size() > rk38::MaxProjectPositions) {
        MessageLabel->setText(
            QStringLiteral("Проект вмещает не больше %1 позиций.").arg(rk38::MaxProjectPositions));
        return;
    }
    for (rk38::TProjectPosition& position : APositions)
        FProject.Positions.push_back(std::move(position));
    MessageLabel->clear();
    Render();
    // Selects the last position added, so the move and open commands apply to it at once.
    PositionGrid->setCurrentCell(PositionGrid->rowCount() - 1, ColumnTag);
}

void TProjectForm::AddCurrentClick() {
    std::optional<rk38::TQuestionnaireSession> current = FCurrent();
    if (!current) {
        MessageLabel->setText(
            QStringLiteral("В проект добавляется только полностью заполненный опросный лист."));
        return;
    }
    // Starts from blank fields and carries over only quantity and notes. The organisation, address
    // and contact are kept once for the whole project and are filled in by Project().
    rk38::TQuestionnaireFields fields;
    fields.Quantity = current->Fields().Quantity;
    fields.Notes = current->Fields().Notes;
    current->SetFields(fields);
    std::vector<rk38::TProjectPosition> positions;
    // The proposed tag is numbered by the count of positions: QF1 in an empty project, QF4 after
    // three. The user can change it in the grid.
    positions.push_back({"QF" + std::to_string(FProject.Positions.size() + 1), std::move(*current)});
    Add(std::move(positions));
}

void TProjectForm::AddCodesClick() {
    const std::optional<QString> text = FSeams.AskCodes(this);
    if (!text)
        return;
    // One decoding result covers the whole text, so on an error no position is added and the
    // decoder's message is shown.
    rk38::TExpected<rk38::TDecodedList> list = rk38::DecodeCodeList(FromQString(*text));
    if (!list) {
        MessageLabel->setText(ToQString(list.error().Message));
        return;
    }
    Add(std::move(list->Project.Positions));
}

// AStep is -1 for up and 1 for down. A step past either end does nothing.
void TProjectForm::MoveClick(int AStep) {
    const int row = SelectedRow();
    const int to = row + AStep;
    // The row needs its own test: with nothing selected it is -1, and a step down would give 0,
    // which looks like a valid target.
    if (row < 0 || to < 0 || to >= PositionGrid->rowCount())
        return;
    std::swap(FProject.Positions[static_cast<std::size_t>(row)],
              FProject.Positions[static_cast<std::size_t>(to)]);
    Render();
    // The selection follows the moved position, so repeated clicks carry the same one further.
    PositionGrid->setCurrentCell(to, ColumnTag);
}

void TProjectForm::RemoveClick() {
    const int row = SelectedRow();
    if (row < 0)
        return;
    FProject.Positions.erase(FProject.Positions.begin() + row);
    Render();
}

// Hands the position's session to the caller's window; the position stays in the project and the
// dialog is not closed here.
void TProjectForm::OpenInWindowClick() {
    const int row = SelectedRow();
    if (row >= 0)
        FOpen(FProject.Positions[static_cast<std::size_t>(row)].Session);
}

// The kind of file is not examined before reading, so the PDF size limit applies to project
// documents as well. A read error is passed on unchanged, and parsing starts only when the text
// was read.
rk38::TExpected<rk38::TProject> ReadProjectFile(const QString& APath) {
    // A FIFO, a device or a socket is refused at once instead of waiting for a writer.
    const rk38::TExpected<std::string> text =
        rk38::ReadFileLimited(PathOf(APath), rk38::MaxProjectPdfBytes, rk38::TReadFrom::RegularFile);
    return text ? rk38::ReadProjectDocument(*text) : rk38::TExpected<rk38::TProject>(text.error());
}

void TProjectForm::OpenProjectClick() {
    const std::optional<QString> path = FSeams.AskOpenFileName(this);
    if (!path)
        return;
    // Read completely before FProject is touched, so a file that cannot be read or parsed leaves
    // the present project in place.
    rk38::TExpected<rk38::TProject> project = ReadProjectFile(*path);
    if (!project) {
        FSeams.ShowError(this, QStringLiteral("Проект не открыт: ") + ToQString(project.error().Message));
        return;
    }
    FProject = std::move(*project);
    // The project is saved with the window's organisation fields: they take the opened project's, or
    // a save would replace its organisation, address and contact by whatever the window held.
    FShowOrganisation(FProject);
    NameEdit->setText(ToQString(FProject.Name));
    MessageLabel->clear();
    Render();
}

void TProjectForm::SaveProjectClick() {
    SaveFileClick(QStringLiteral("rk38-project.json"));
}

// AKind selects the file filter and the writer and is also passed on to the file-name dialog. The
// project is captured on entry, before any dialog opens.
void TProjectForm::SaveFileClick(const QString& AKind) {
    const rk38::TProject project = Project();
    const bool document = AKind == QStringLiteral("rk38-project.json");
    // A project document may be saved without positions, for instance with just a name; the other
    // kinds need at least one.
    if (!document && project.Positions.empty()) {
        MessageLabel->setText(QStringLiteral("В проекте нет позиций."));
        return;
    }
    const QString filter = document ? QStringLiteral("Проект RK38 (*.rk38-project.json)")
                           : AKind == QStringLiteral("pdf") ? QStringLiteral("Файл Adobe PDF (*.pdf)")
                           : AKind == QStringLiteral("csv") ? QStringLiteral("Файл CSV (*.csv)")
                                                            : QStringLiteral("Книга Excel (*.xlsx)");
    const std::optional<QString> path = FSeams.AskSaveFileName(this, QString(), filter, AKind);
    if (!path)
        return;
    // Holds either the file's contents or the first error on the way, whether from producing them
    // or from writing them, so one check at the end reports both.
    rk38::TExpected<std::string> bytes = std::string();
    if (document)
        bytes = rk38::ProjectDocumentText(project);
    else if (AKind == QStringLiteral("pdf"))
        bytes = rk38::ProjectPdf(project, FSeams.Now());
    else if (AKind == QStringLiteral("csv"))
        bytes = rk38::ProjectCsv(project);
#ifdef RK38_HAVE_XLSX
    else
        bytes = rk38::ProjectXlsx(project, FSeams.Now());
#endif
    // Writing is tried only when the contents were produced, so a failed export does not touch the
    // chosen file.
    if (bytes)
        if (const rk38::TExpected<void> saved = rk38::SaveFile(PathOf(*path), *bytes); !saved)
            bytes = saved.error();
    if (!bytes)
        FSeams.ShowError(this, ToQString(bytes.error().Message));
}

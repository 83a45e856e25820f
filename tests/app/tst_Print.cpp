// "Печать…": the print preview shows the pages of the PDF, drawn from the same prepared pages; the page
// images of the preview, of a print through Qt's print support and of the PDF (pdftoppm) agree within a
// small tolerance.

#include "AppTestSupport.h"

#include "app/PrintCommand.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

using namespace AppTest;

namespace {

constexpr double Dpi = 96;

// The pages of APdf rasterised by poppler at Dpi, or nothing when pdftoppm is missing.
QList<QImage> PdfPages(const QString& APdf, const QString& AFolder) {
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-png"), APdf,
                    AFolder + QStringLiteral("/page")});
    QList<QImage> pages;
    if (!pdftoppm.waitForFinished(60000) || pdftoppm.exitCode() != 0)
        return pages;
    QStringList files = QDir(AFolder).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    for (const QString& file : files)
        pages.append(QImage(AFolder + QLatin1Char('/') + file).convertToFormat(QImage::Format_RGB32));
    return pages;
}

// How far two page images differ: the share of pixels that are ink (darker than mid grey) in one image
// with no ink within one pixel of them in the other (antialiasing and glyph edges differ by fractions of
// a pixel between rasterisers); and the share of ink in each.
struct TDifference {
    double Mismatched = 1;
    double InkA = 0, InkB = 0;
};

TDifference Compare(const QImage& A, const QImage& B) {
    TDifference result;
    if (A.size() != B.size())
        return result;
    const auto ink = [](const QImage& AImage, int X, int Y) {
        return X >= 0 && Y >= 0 && X < AImage.width() && Y < AImage.height() &&
               qGray(AImage.pixel(X, Y)) < 128;
    };
    const auto inkNear = [&](const QImage& AImage, int X, int Y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (ink(AImage, X + dx, Y + dy))
                    return true;
        return false;
    };
    qint64 mismatched = 0, inkA = 0, inkB = 0;
    for (int y = 0; y < A.height(); ++y) {
        for (int x = 0; x < A.width(); ++x) {
            const bool a = ink(A, x, y);
            const bool b = ink(B, x, y);
            inkA += a ? 1 : 0;
            inkB += b ? 1 : 0;
            mismatched += (a && !inkNear(B, x, y)) || (b && !inkNear(A, x, y)) ? 1 : 0;
        }
    }
    const double pixels = double(A.width()) * A.height();
    result.Mismatched = double(mismatched) / pixels;
    result.InkA = double(inkA) / pixels;
    result.InkB = double(inkB) / pixels;
    return result;
}

// The filled window whose "Печать…" hands its pages to the test.
struct TPrintWindow : TFilledWindow {
    std::optional<rk38::TPreparedReport> Previewed;
    TPrintWindow() {
        Form.SaveSeams().ShowPrintPreview = [this](QWidget*, const rk38::TPreparedReport& AReport) {
            Previewed = AReport;
        };
        TypeFields();
    }
};

} // namespace

class TPrintTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    // The preview's pages, and the pages printed through Qt into a PDF file, look as the PDF's pages.
    void previewAndPrintAgreeWithThePdf() {
        QTemporaryDir folder;
        TPrintWindow w;
        QVERIFY(w.Active);
        QCOMPARE(w.PickWithModel(TwoModelsConfiguration, QStringLiteral("РК38-06")), QString());
        auto* print = Find<QPushButton>(&w.Form, "PrintButton");
        QVERIFY(print->isEnabled());
        const QString pdf = folder.filePath(QStringLiteral("опросный.pdf"));
        QVERIFY(w.Pdf(pdf).startsWith("%PDF-1.5"));
        PressCtrl(Find<QWidget>(&w.Form, "Edit1"), Qt::Key_P);
        QVERIFY(w.Previewed.has_value());
        const QList<QImage> expected = PdfPages(pdf, folder.path());
        if (expected.isEmpty())
            QSKIP("pdftoppm is not installed");
        QCOMPARE(qsizetype(w.Previewed->Pages.size()), expected.size());

        // Printed through Qt's print support, to a PDF file as a printer would take it.
        const QString printed = folder.filePath(QStringLiteral("printed.pdf"));
        {
            QPrinter printer(QPrinter::HighResolution);
            SetUpPrinter(printer, *w.Previewed);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            PrintPreparedReport(printer, *w.Previewed);
        }
        QDir().mkdir(folder.filePath(QStringLiteral("printed")));
        const QList<QImage> printedPages = PdfPages(printed, folder.filePath(QStringLiteral("printed")));
        QCOMPARE(printedPages.size(), expected.size());

        for (qsizetype i = 0; i < expected.size(); ++i) {
            const QImage preview = RenderPreparedPage(w.Previewed->Pages[std::size_t(i)], Dpi);
            if (const QString dir = qEnvironmentVariable("RK38_SCREENSHOT_DIR"); !dir.isEmpty()) {
                preview.save(QDir(dir).filePath(QStringLiteral("print-preview-page%1.png").arg(i + 1)));
                printedPages[i].save(
                    QDir(dir).filePath(QStringLiteral("print-printed-page%1.png").arg(i + 1)));
                expected[i].save(QDir(dir).filePath(QStringLiteral("print-pdf-page%1.png").arg(i + 1)));
            }
            for (const QImage& image : {preview, printedPages[i]}) {
                const TDifference difference = Compare(image, expected[i]);
                qInfo("page %lld: %g mismatched, ink %g against %g", static_cast<long long>(i + 1),
                      difference.Mismatched, difference.InkA, difference.InkB);
                QVERIFY2(difference.Mismatched < 0.002 && difference.InkB > 0.005 &&
                             std::abs(difference.InkA - difference.InkB) < 0.25 * difference.InkB,
                         qPrintable(QStringLiteral("page %1: %2 mismatched, ink %3 against %4")
                                        .arg(i + 1)
                                        .arg(difference.Mismatched)
                                        .arg(difference.InkA)
                                        .arg(difference.InkB)));
            }
        }
        // A page that is not the PDF's is told apart.
        QImage blank(expected.front().size(), QImage::Format_RGB32);
        blank.fill(Qt::white);
        QVERIFY(Compare(blank, expected.front()).Mismatched > 0.02);
    }

    // The preview dialog itself: every page, page navigation and zoom are Qt's; it opens over the window
    // with the pages of "Печать…".
    void previewDialog() {
        TFilledWindow w;
        QVERIFY(w.Active);
        QCOMPARE(w.Pick(OneModelConfiguration), QString());
        int pages = -1;
        QString title;
        TModalAnswer<QPrintPreviewDialog> answer([&](QPrintPreviewDialog* ADialog) {
            auto* widget = ADialog->findChild<QPrintPreviewWidget*>();
            QTRY_VERIFY(widget != nullptr && widget->pageCount() > 0);
            pages = widget->pageCount();
            widget->setCurrentPage(pages);
            widget->zoomIn();
            title = ADialog->windowTitle();
            ADialog->reject();
        });
        QTest::mouseClick(Find<QPushButton>(&w.Form, "PrintButton"), Qt::LeftButton);
        QCOMPARE(answer.Seen(), 1);
        QCOMPARE(pages, 1);
        QVERIFY(title.contains(QStringLiteral("Предварительный просмотр")));
        // Not before the rows are all set.
        w.Form.DocumentSeams().AskSaveChanges = [](QWidget*) { return TSaveChangesAnswer::Discard; };
        QTest::mouseClick(Find<QPushButton>(&w.Form, "Button3"), Qt::LeftButton);
        QVERIFY(!Find<QPushButton>(&w.Form, "PrintButton")->isEnabled());
    }
};

QTEST_MAIN(TPrintTest)
#include "tst_Print.moc"

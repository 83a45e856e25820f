/*
 * Replays prepared pages through a QPainter, whether the target is a printer, the preview or an
 * image. PaintPreparedPage is the shared core: it scales page pixels to the device and draws the
 * items in their stored order, so later ones cover earlier ones. PrintPreparedReport and
 * RenderPreparedPage wrap it for paper and for pictures, and ShowPrintPreview calls the former
 * whenever the preview asks for its pages. SetUpPrinter has to run before painting starts, since
 * it fixes the paper and the origin. The resolution passed down must be that of the painter's
 * device, because font sizes depend on it.
 */
#include "app/PrintCommand.h"

#include "app/DocumentDialogs.h"
#include "app/QtText.h"
#include "platform/text/ArialMetrics.h"
#include "platform/text/Cp1251.h"

#include <QGlyphRun>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRawFont>

#include <type_traits>
#include <variant>

namespace {

constexpr double PagePixelsPerInch = 96.0;

QColor ColorOf(const rk38::TColor& AColor) {
    return {AColor.R, AColor.G, AColor.B};
}

QRectF RectOf(const rk38::TRectPx& ARect) {
    return {ARect.Left, ARect.Top, ARect.Width, ARect.Height};
}

// Arial (Liberation Sans where Arial is missing, as a PDF viewer substitutes it), at the size the PDF
// gives, placed glyph by glyph by its own widths: no hinting, no kerning.
QFont TextFont(const rk38::TTextItem& AText, double ADeviceDpi) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(AText.Bold);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    // In page pixels: the painter scales them to the device once more.
    font.setPointSizeF(AText.SizePt * PagePixelsPerInch / ADeviceDpi);
    return font;
}

// The text's glyphs where the PDF puts them: each advanced by the width that the PDF's font gives it (the
// compiled-in Arial widths), so that the line runs exactly as long as in the PDF.
void DrawText(QPainter& APainter, const rk38::TTextItem& AText, double ADeviceDpi) {
    const QString text = ToQString(AText.Text);
    const std::string bytes = rk38::Utf8ToCp1251(AText.Text);
    QFont font = TextFont(AText, ADeviceDpi);
    QRawFont raw = QRawFont::fromFont(font);
    const double sizePx = AText.SizePt * PagePixelsPerInch / 72.0;
    const QList<quint32> glyphs = raw.isValid() ? raw.glyphIndexesForString(text) : QList<quint32>();
    // The widths are looked up by CP1251 byte, so glyphs and bytes must pair one to one. If the
    // counts differ, or the raw font is invalid and gives no glyphs, Qt lays the text out with its
    // own advances.
    if (glyphs.size() != static_cast<qsizetype>(bytes.size())) {
        APainter.setFont(font);
        APainter.drawText(QPointF(AText.X, AText.Baseline), text);
        return;
    }
    // The raw font is sized in page pixels directly, without the device correction of TextFont: 12
    // pt is 16 pixels at any resolution.
    raw.setPixelSize(sizePx);
    const rk38::TFontMetrics& metrics = rk38::ArialMetrics(AText.Bold);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    double x = 0;
    for (const char byte : bytes) {
        positions.append(QPointF(x, 0));
        // Widths are in thousandths of the font size: 500 at 16 pixels advances by 8. The cast
        // matters because Cyrillic bytes lie above 127 and would give a negative index where char
        // is signed.
        x += metrics.Widths[static_cast<unsigned char>(byte)] * sizePx / 1000.0;
    }
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    APainter.drawGlyphRun(QPointF(AText.X, AText.Baseline), run);
}

// The first page sets the paper for the whole report; a report without pages gets A4. A page of
// 794 x 1123 pixels is about 8.27 x 11.70 inches, and the fuzzy match turns such a near miss into
// the standard A4 size.
QPageSize PageSizeOf(const rk38::TPreparedReport& AReport) {
    if (AReport.Pages.empty())
        return QPageSize(QPageSize::A4);
    const rk38::TPreparedPage& page = AReport.Pages.front();
    const QSizeF inches(page.WidthPx / PagePixelsPerInch, page.HeightPx / PagePixelsPerInch);
    return QPageSize(inches, QPageSize::Inch, QString(), QPageSize::FuzzyMatch);
}

} // namespace

void PaintPreparedPage(QPainter& APainter, const rk38::TPreparedPage& APage, double ADeviceDpi) {
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing);
    APainter.setRenderHint(QPainter::TextAntialiasing);
    const double scale = ADeviceDpi / PagePixelsPerInch;
    APainter.scale(scale, scale);
    for (const rk38::TPageItem& item : APage.Items) {
        std::visit(
            [&](const auto& AItem) {
                using T = std::decay_t<decltype(AItem)>;
                if constexpr (std::is_same_v<T, rk38::TFillItem>) {
                    APainter.fillRect(RectOf(AItem.Rect), ColorOf(AItem.Color));
                } else if constexpr (std::is_same_v<T, rk38::TLineItem>) {
                    QPen pen(ColorOf(AItem.Color), AItem.Width);
                    // Qt's default square cap would lengthen the line by half its width at both
                    // ends.
                    pen.setCapStyle(Qt::FlatCap);
                    APainter.setPen(pen);
                    APainter.drawLine(QPointF(AItem.X1, AItem.Y1), QPointF(AItem.X2, AItem.Y2));
                } else {
                    // The clip belongs to this text alone; without the inner save and restore it
                    // would also cut the items that follow.
                    APainter.save();
                    APainter.setClipRect(RectOf(AItem.Clip));
                    APainter.setPen(ColorOf(AItem.Color));
                    DrawText(APainter, AItem, ADeviceDpi);
                    APainter.restore();
                }
            },
            item);
    }
    APainter.restore();
}

void SetUpPrinter(QPrinter& APrinter, const rk38::TPreparedReport& AReport) {
    APrinter.setDocName(QStringLiteral("Опросный лист"));
    APrinter.setPageLayout(QPageLayout(PageSizeOf(AReport), QPageLayout::Portrait, QMarginsF()));
    // Puts the origin at the corner of the paper instead of the printable area, which the page
    // coordinates rely on.
    APrinter.setFullPage(true);
}

void PrintPreparedReport(QPrinter& APrinter, const rk38::TPreparedReport& AReport) {
    QPainter painter;
    if (!painter.begin(&APrinter))
        return;
    const double dpi = APrinter.resolution();
    for (std::size_t i = 0; i < AReport.Pages.size(); ++i) {
        // A new sheet is started only between pages: three pages need two calls, and one before
        // the first would leave a blank sheet.
        if (i > 0)
            APrinter.newPage();
        PaintPreparedPage(painter, AReport.Pages[i], dpi);
    }
    painter.end();
}

QImage RenderPreparedPage(const rk38::TPreparedPage& APage, double ADpi) {
    const double scale = ADpi / PagePixelsPerInch;
    QImage image(qRound(APage.WidthPx * scale), qRound(APage.HeightPx * scale), QImage::Format_RGB32);
    image.fill(Qt::white);
    // An inch is 0.0254 m, so 96 dpi gives 3780 dots per metre. Qt converts point sizes by this
    // value, so it must agree with ADpi or the size computed in TextFont comes out wrong.
    const int dotsPerMeter = qRound(ADpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    PaintPreparedPage(painter, APage, ADpi);
    return image;
}

void ShowPrintPreview(QWidget* AParent, const rk38::TPreparedReport& AReport) {
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer, AReport);
    QPrintPreviewDialog preview(&printer, AParent);
    preview.setObjectName(QStringLiteral("PrintPreview"));
    preview.setWindowTitle(QStringLiteral("Предварительный просмотр — ") + ProgramTitle());
    // The signal comes again when the page set-up changes, so the handler paints from the start
    // each time. Capturing AReport by reference holds because exec() below does not return until
    // the preview is closed.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&AReport](QPrinter* APrinter) { PrintPreparedReport(*APrinter, AReport); });
    preview.resize(900, 1000);
    preview.exec();
}

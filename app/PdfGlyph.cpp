/*
 * Paints a small document picture in one of two colour sets and bundles both results into an icon.
 * PdfGlyph does the drawing on a fixed grid of pixels; PdfGlyphIcon calls it twice and assigns the
 * pictures to the icon's modes.
 */
#include "app/PdfGlyph.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace {

struct TGlyphColours {
    QColor Outline;
    QColor Sheet;
    QColor Corner;
    QColor Lines;
};

} // namespace

QImage PdfGlyph(bool AEnabled) {
    const TGlyphColours colours = AEnabled
                                      ? TGlyphColours{QColor(0x7a, 0x0e, 0x12), QColor(0xd4, 0x22, 0x2a),
                                                      QColor(0xf5, 0xb4, 0xb6), QColor(0xff, 0xff, 0xff)}
                                      : TGlyphColours{QColor(0x6e, 0x6e, 0x6e), QColor(0xa8, 0xa8, 0xa8),
                                                      QColor(0xd8, 0xd8, 0xd8), QColor(0xf0, 0xf0, 0xf0)};
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it is cleared before drawing.
    image.fill(Qt::transparent);

    QPainter painter(&image);
    // Without smoothing, the one-pixel lines stay sharp at this size.
    painter.setRenderHint(QPainter::Antialiasing, false);

    // The sheet, its top-right corner cut off for the fold.
    const QPolygon sheet({QPoint(2, 0), QPoint(10, 0), QPoint(14, 4), QPoint(14, 15), QPoint(2, 15)});
    painter.setPen(colours.Outline);
    painter.setBrush(colours.Sheet);
    painter.drawPolygon(sheet);

    // The folded-over corner.
    const QPolygon fold({QPoint(10, 0), QPoint(10, 4), QPoint(14, 4)});
    painter.setBrush(colours.Corner);
    painter.drawPolygon(fold);

    // Lines of text on the sheet.
    painter.setPen(colours.Lines);
    painter.drawLine(4, 6, 8, 6);
    painter.drawLine(4, 8, 12, 8);
    painter.drawLine(4, 10, 12, 10);
    painter.drawLine(4, 12, 10, 12);
    // The return value is formed before the local painter is destroyed, so drawing is finished
    // explicitly first.
    painter.end();
    return image;
}

QIcon PdfGlyphIcon() {
    QIcon icon;
    // QPixmap needs a QGuiApplication, so call this only once one exists.
    const QPixmap normal = QPixmap::fromImage(PdfGlyph(true));
    const QPixmap grey = QPixmap::fromImage(PdfGlyph(false));
    icon.addPixmap(normal, QIcon::Normal);
    icon.addPixmap(normal, QIcon::Active);
    icon.addPixmap(normal, QIcon::Selected);
    // Given explicitly, as Qt would otherwise derive the disabled look from the normal picture.
    icon.addPixmap(grey, QIcon::Disabled);
    return icon;
}

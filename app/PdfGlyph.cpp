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
    const TGlyphColours Colours = AEnabled
                                      ? TGlyphColours{QColor(0x7a, 0x0e, 0x12), QColor(0xd4, 0x22, 0x2a),
                                                      QColor(0xf5, 0xb4, 0xb6), QColor(0xff, 0xff, 0xff)}
                                      : TGlyphColours{QColor(0x6e, 0x6e, 0x6e), QColor(0xa8, 0xa8, 0xa8),
                                                      QColor(0xd8, 0xd8, 0xd8), QColor(0xf0, 0xf0, 0xf0)};
    QImage Image(16, 16, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);

    QPainter Painter(&Image);
    Painter.setRenderHint(QPainter::Antialiasing, false);

    // The sheet, its top-right corner cut off for the fold.
    const QPolygon Sheet({QPoint(2, 0), QPoint(10, 0), QPoint(14, 4), QPoint(14, 15), QPoint(2, 15)});
    Painter.setPen(Colours.Outline);
    Painter.setBrush(Colours.Sheet);
    Painter.drawPolygon(Sheet);

    // The folded-over corner.
    const QPolygon Fold({QPoint(10, 0), QPoint(10, 4), QPoint(14, 4)});
    Painter.setBrush(Colours.Corner);
    Painter.drawPolygon(Fold);

    // Lines of text on the sheet.
    Painter.setPen(Colours.Lines);
    Painter.drawLine(4, 6, 8, 6);
    Painter.drawLine(4, 8, 12, 8);
    Painter.drawLine(4, 10, 12, 10);
    Painter.drawLine(4, 12, 10, 12);
    Painter.end();
    return Image;
}

QIcon PdfGlyphIcon() {
    QIcon Icon;
    const QPixmap Normal = QPixmap::fromImage(PdfGlyph(true));
    const QPixmap Grey = QPixmap::fromImage(PdfGlyph(false));
    Icon.addPixmap(Normal, QIcon::Normal);
    Icon.addPixmap(Normal, QIcon::Active);
    Icon.addPixmap(Normal, QIcon::Selected);
    Icon.addPixmap(Grey, QIcon::Disabled);
    return Icon;
}

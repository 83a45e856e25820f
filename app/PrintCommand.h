#pragma once
// "Печать…": the questionnaire's pages, prepared by the report as for the PDF, drawn with Qt's painter
// for the print preview and the system's printers. There is no second layout: every fill, line and text
// of the prepared pages is drawn where the PDF puts it.

#include "platform/report/Pages.h"

#include <QImage>

class QPainter;
class QPrinter;
class QWidget;

// Draws APage onto APainter's device, whose page (paper) it fills: 96 page pixels to the inch, scaled to
// the device's resolution ADeviceDpi.
void PaintPreparedPage(QPainter& APainter, const rk38::TPreparedPage& APage, double ADeviceDpi);

// Every page of AReport onto APrinter, one sheet each, on A4 paper without margins.
void PrintPreparedReport(QPrinter& APrinter, const rk38::TPreparedReport& AReport);

// APage as an image at ADpi, white paper.
QImage RenderPreparedPage(const rk38::TPreparedPage& APage, double ADpi);

// Sets APrinter up for the pages: A4 portrait (the pages' size), the whole sheet, the document's name.
void SetUpPrinter(QPrinter& APrinter, const rk38::TPreparedReport& AReport);

// Qt's print preview of AReport over AParent: the pages as they print, page by page or side by side,
// zoom, page set-up, and "Печать" through the system's print dialog.
void ShowPrintPreview(QWidget* AParent, const rk38::TPreparedReport& AReport);

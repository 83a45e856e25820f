#pragma once
// The PDF export filter: draws the pages of a prepared report into a PDF 1.5 file.
//
// The file references Arial and Arial,Bold by name and does not embed them; it has no outline, no
// encryption, no page background and no viewer preference other than /PrintScaling /None. It reads no
// clock: the export's moment is a parameter, so the same pages and the same moment give the same bytes.

#include "platform/pdf/PdfAttachment.h"
#include "platform/report/Pages.h"

#include <string>

namespace rk38 {

// A moment in local time with its offset from UTC.
struct TPdfDate {
    int Year = 2000, Month = 1, Day = 1;
    int Hour = 0, Minute = 0, Second = 0;
    int UtcOffsetMinutes = 0; // east of Greenwich positive
};

// The PDF date string D:YYYYMMDDHHmmSS+HH'mm' (a minus sign for offsets west of Greenwich).
std::string FormatPdfDate(const TPdfDate& ADate);

// The content stream of one page before compression: its fills, lines and texts in drawing order, in
// points from the bottom-left corner of a page AHeightPt high.
std::string PageContentStream(const TPreparedPage& APage, double AHeightPt);

// The page's paper size in points, rounded to 0.01 pt (595.28 x 841.89 for A4).
double PageWidthPt(const TPreparedPage& APage);
double PageHeightPt(const TPreparedPage& APage);

// The bytes of a PDF file with one page per prepared page, in the prepared order. The document
// information holds Author "FastReport", Subject "FastReport PDF export" and ADate as both the creation
// and the modification date. AAttachments are attached to the document (PdfAttachment.h): listed by
// viewers, drawn on no page.
std::string ExportPdf(const TPreparedReport& AReport, const TPdfDate& ADate,
                      std::span<const TPdfAttachment> AAttachments = {});

} // namespace rk38

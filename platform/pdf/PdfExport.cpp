/*
 * Turns a prepared report into the bytes of a PDF file, and one page's items into drawing
 * operations. ExportPdf first reserves a number for each object, since the catalog, the page tree
 * and the pages refer to objects written after them. It then writes the catalog, page tree and
 * information, copies the ready font objects, and writes each page with its content stream and
 * last the attachments. WritePageContent does the drawing both for ExportPdf and for
 * PageContentStream, so the two give the same operations for the same page and height.
 */
#include "platform/pdf/PdfExport.h"

#include "platform/pdf/PdfFonts.h"
#include "platform/pdf/PdfWriter.h"
#include "platform/text/Cp1251.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <variant>
#include <vector>

namespace rk38 {

namespace {

// A report pixel is 1/96 inch and a PDF point 1/72 inch, so 100 px become 75 pt.
constexpr double PointsPerPixel = 72.0 / 96.0;

// Object numbers fixed before anything is written, because the page tree names its kids up front.
struct TLayout : TPdfFixedLayout {
    // Parallel to the report's pages: entry i of both belongs to page i.
    std::vector<int> PageObjects, ContentObjects;
};

// Keeps the last two digits only, so 123 gives "23". AValue must not be negative, as a negative
// remainder would give characters before '0'; FormatPdfDate passes magnitudes.
void AppendTwoDigits(std::string& AOut, int AValue) {
    AOut += static_cast<char>('0' + (AValue / 10) % 10);
    AOut += static_cast<char>('0' + AValue % 10);
}

// An A4 width of 793.7 px is 595.275 pt and becomes 595.28.
double RoundTo2(double AValue) {
    return std::round(AValue * 100.0) / 100.0;
}

} // namespace

namespace {

// Writes the operations of PageContentStream into AContent.
void WritePageContent(TPdfContent& AContent, const TPreparedPage& APage, double AHeightPt) {
    TPdfContent& content = AContent;
    // More than an item's operations can take (a text's hex string two digits a byte): the stream is
    // written without growing.
    std::size_t room = 0;
    for (const TPageItem& item : APage.Items) {
        const auto* text = std::get_if<TTextItem>(&item);
        room += text ? 2 * text->Text.size() + 256 : 192;
    }
    content.Reserve(room);
    std::string bytes; // one buffer holds each text's bytes
    // Only scales, so it serves for widths, heights and line widths as well as for horizontal
    // positions.
    const auto x = [](double APx) { return APx * PointsPerPixel; };
    // Flips the axis: the report counts down from the top, PDF up from the bottom. On a page
    // 841.89 pt high, 100 px from the top is 766.89 pt.
    const auto y = [AHeightPt](double APx) { return AHeightPt - APx * PointsPerPixel; };
    for (const TPageItem& item : APage.Items) {
        if (const auto* fill = std::get_if<TFillItem>(&item)) {
            const TRectPx& r = fill->Rect;
            // A PDF rectangle starts at its lower left corner, hence the y of Top + Height, the
            // bottom edge in the report.
            content.FillRgb(fill->Color.R, fill->Color.G, fill->Color.B)
                .Rect(x(r.Left), y(r.Top + r.Height), x(r.Width), x(r.Height))
                .Fill();
        } else if (const auto* line = std::get_if<TLineItem>(&item)) {
            content.StrokeRgb(line->Color.R, line->Color.G, line->Color.B)
                .LineWidth(x(line->Width))
                .MoveTo(x(line->X1), y(line->Y1))
                .LineTo(x(line->X2), y(line->Y2))
                .Stroke();
        } else if (const auto* text = std::get_if<TTextItem>(&item)) {
            if (text->Text.empty()) {
                continue; // nothing would be drawn
            }
            const TRectPx& clip = text->Clip;
            // The bytes the preparation measured the line by, or else made here.
            std::string_view shown;
            // A length of 0 means that no prepared bytes exist. The offset is checked first so
            // that the subtraction cannot wrap: with 100 bytes, offset 90 and length 20, 20
            // exceeds the 10 left and the text is converted instead.
            if (text->Cp1251Length != 0 && text->Cp1251Offset <= APage.Cp1251Bytes.size() &&
                text->Cp1251Length <= APage.Cp1251Bytes.size() - text->Cp1251Offset) {
                shown = std::string_view(APage.Cp1251Bytes).substr(text->Cp1251Offset, text->Cp1251Length);
            } else {
                bytes.clear();
                AppendUtf8AsCp1251(bytes, text->Text);
                // This view lasts only until the buffer is cleared for a later text, so it must be
                // used within this pass of the loop.
                shown = bytes;
            }
            // A clip can only be narrowed within a graphics state, so each text sets its own
            // between Save and Restore; without them, later items would be cut to this text's box.
            // EndPath ends the rectangle as a path without painting it, and the clip takes effect
            // from there.
            content.Save()
                .Rect(x(clip.Left), y(clip.Top + clip.Height), x(clip.Width), x(clip.Height))
                .Clip()
                .EndPath()
                .BeginText()
                .Font(text->Bold ? "F2" : "F1", text->SizePt)
                .FillRgb(text->Color.R, text->Color.G, text->Color.B)
                .MoveText(x(text->X), y(text->Baseline))
                .ShowText(shown)
                .EndText()
                .Restore();
        }
    }
}

} // namespace

std::string PageContentStream(const TPreparedPage& APage, double AHeightPt) {
    TPdfContent content;
    WritePageContent(content, APage, AHeightPt);
    return content.TakeBytes();
}

double PageWidthPt(const TPreparedPage& APage) {
    return RoundTo2(APage.WidthPx * PointsPerPixel);
}

double PageHeightPt(const TPreparedPage& APage) {
    return RoundTo2(APage.HeightPx * PointsPerPixel);
}

std::string FormatPdfDate(const TPdfDate& ADate) {
    std::string out = "D:";
    // Keeps the year to the four digits the format has: 2024 is written as "20" and "24".
    const int year = std::abs(ADate.Year) % 10000;
    AppendTwoDigits(out, year / 100);
    AppendTwoDigits(out, year % 100);
    for (int part : {ADate.Month, ADate.Day, ADate.Hour, ADate.Minute, ADate.Second}) {
        AppendTwoDigits(out, std::abs(part));
    }
    // The sign is written apart from the magnitude, so that an offset of less than an hour keeps
    // it: -30 gives -00'30' and -210 gives -03'30'.
    const int offset = std::abs(ADate.UtcOffsetMinutes);
    out += ADate.UtcOffsetMinutes < 0 ? '-' : '+';
    AppendTwoDigits(out, offset / 60);
    out += '\'';
    AppendTwoDigits(out, offset % 60);
    out += '\'';
    return out;
}

std::string ExportPdf(const TPreparedReport& AReport, const TPdfDate& ADate,
                      std::span<const TPdfAttachment> AAttachments) {
    TPdfFile file("1.5");
    TLayout layout;
    // Must come before any other reservation: the font objects copied below already contain their
    // own numbers and those they refer to, which hold only if this file reserves the same layout
    // first.
    static_cast<TPdfFixedLayout&>(layout) = ReservePdfFixedObjects(file);
    // Each page takes two numbers, its dictionary and then its content stream, after the eight of
    // the fixed layout.
    for (std::size_t i = 0; i < AReport.Pages.size(); ++i) {
        layout.PageObjects.push_back(file.NewObject());
        layout.ContentObjects.push_back(file.NewObject());
    }
    // Reserved here because the catalog already names the attachments, while their objects are
    // written at the very end.
    const TPdfAttachmentObjects attachments = ReserveAttachments(file, AAttachments.size());

    {
        TPdfObject object(file, layout.Catalog);
        TPdfDict catalog = object.Dict();
        catalog.Name("Type", "Catalog").Ref("Pages", layout.Pages).Name("PageMode", "UseNone");
        catalog.Dict("ViewerPreferences").Name("PrintScaling", "None");
        WriteAttachmentNames(catalog, AAttachments, attachments);
    }
    {
        TPdfObject object(file, layout.Pages);
        TPdfDict pages = object.Dict();
        pages.Name("Type", "Pages");
        {
            // The inner block ends the array before Count is added to the dictionary around it. A
            // report without pages gives an empty array and a Count of 0.
            TPdfArray kids = pages.Array("Kids");
            for (int page : layout.PageObjects) {
                kids.Ref(page);
            }
        }
        pages.Int("Count", static_cast<long long>(layout.PageObjects.size()));
    }
    {
        const std::string date = FormatPdfDate(ADate);
        TPdfObject object(file, layout.Info);
        object.Dict()
            .Text("Author", "FastReport")
            .Text("Subject", "FastReport PDF export")
            .Text("CreationDate", date)
            .Text("ModDate", date);
    }
    const TPdfFontObjectsView fonts = PdfFontObjects();
    // Supplies the ToUnicode map and both fonts with their descriptors, the part of the fixed
    // layout that is not written here object by object.
    file.WritePrepared(fonts.Bytes, fonts.Offsets);

    for (std::size_t i = 0; i < AReport.Pages.size(); ++i) {
        const TPreparedPage& page = AReport.Pages[i];
        const double widthPt = PageWidthPt(page);
        const double heightPt = PageHeightPt(page);
        {
            TPdfObject object(file, layout.PageObjects[i]);
            TPdfDict dict = object.Dict();
            dict.Name("Type", "Page").Ref("Parent", layout.Pages);
            dict.Array("MediaBox").Int(0).Int(0).Number(widthPt).Number(heightPt);
            // F1 and F2 must stay the names that WritePageContent selects for regular and bold
            // text.
            dict.Dict("Resources").Dict("Font").Ref("F1", layout.Regular.Font).Ref("F2", layout.Bold.Font);
            dict.Ref("Contents", layout.ContentObjects[i]);
        }
        TPdfContent content;
        // Takes the same rounded height as the MediaBox, so the flipped coordinates start from the
        // page's exact top edge.
        WritePageContent(content, page, heightPt);
        WriteStreamObject(file, layout.ContentObjects[i], content.Bytes());
    }
    WriteAttachments(file, AAttachments, attachments);
    return file.Finish(layout.Catalog, layout.Info);
}

} // namespace rk38

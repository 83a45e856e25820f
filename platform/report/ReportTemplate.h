#pragma once
// A banded report template: constant data describing one page kind, its bands in design order, the
// objects on each band, the report variables and the user datasets that feed the data bands. A TReport
// (Report.h) prepares pages from it; nothing in a template changes while a report is prepared.
//
// Units: pixels at 96 per inch. A view's Left and Top are measured from the top-left corner of its band.

#include "platform/report/Pages.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace rk38 {

inline constexpr double PxPerMm = 96.0 / 25.4;

enum class TBandKind {
    ReportTitle, // printed once, at the start of the report
    Child,       // printed directly after the band that names it as its Child
    Header,      // printed before the first record of its master-data band
    MasterData,  // printed once per record of its dataset
    Footer,      // printed after the last record of its master-data band
};

enum class TStretchMode {
    smDontStretch,  // the design height, whatever the text
    smActualHeight, // grows to the wrapped text plus the vertical gaps; never shrinks
    smMaxHeight,    // grows like smActualHeight, then reaches down to the lowest object of its band
};

enum class THAlign { haLeft, haCenter, haRight };

// Frame sides, combined as a bit set in TView::Frame.
enum TFrameSide : std::uint8_t {
    FrameLeft = 1,
    FrameRight = 2,
    FrameTop = 4,
    FrameBottom = 8,
    FrameAll = FrameLeft | FrameRight | FrameTop | FrameBottom,
};

struct TFont {
    std::string_view Name = "Arial";
    double SizePt = 10;
    bool Bold = false;
    TColor Color{};
};

enum class TViewKind {
    Memo, // a text box
    Line, // a straight line from (Left, Top) to (Left + Width, Top + Height)
};

struct TView {
    TViewKind Kind = TViewKind::Memo;
    std::string_view Name{};
    double Left = 0, Top = 0, Width = 0, Height = 0;
    // A memo's own text; every part in square brackets is an expression replaced by its value's text.
    std::string_view Text{};
    // A memo bound to a dataset (index into TReportTemplate::DataSets) with a DataField shows that field's
    // value for the dataset's current record in place of its text, which is then never evaluated.
    int DataSet = -1;
    std::string_view DataField{};
    TFont Font{};
    std::uint8_t Frame = 0; // TFrameSide bits; a line view is always drawn
    double FrameWidth = 1;  // also the width of a line view
    TColor FrameColor{};    // also the colour of a line view
    double GapX = 2, GapY = 1;
    THAlign HAlign = THAlign::haLeft;
    bool WordWrap = true;
    std::optional<TColor> Fill{};
    TStretchMode StretchMode = TStretchMode::smDontStretch;

    bool IsDataField() const { return DataSet >= 0 && !DataField.empty(); }
};

struct TBandDef {
    std::string_view Name{};
    TBandKind Kind = TBandKind::ReportTitle;
    double Top = 0;          // design top: orders headers, footers and master-data bands and links them
    double Height = 0;       // design height
    int Child = -1;          // index into TReportTemplate::Bands of the child band, or -1
    int DataSet = -1;        // a master-data band's dataset (index into TReportTemplate::DataSets)
    bool Stretched = false;  // the height becomes the distance to the lowest bottom edge of its objects
    bool KeepChild = false;  // stays on one page with its child chain
    bool AllowSplit = false; // prints what fits and continues on the next page
    std::vector<TView> Views{};
};

// A user dataset: no data of its own, only field names, a record count and the program's value callback.
struct TDataSetDef {
    std::string_view Name{};     // the object's own name
    std::string_view UserName{}; // the name shown to report designers; need not be unique
    std::vector<std::string_view> Fields{};
    int RangeEndCount = 0; // the record count
};

// A report variable. A name that begins with a blank is a category heading: it holds no value and no
// expression can name it.
struct TVariableDef {
    std::string_view Name{};
    std::optional<std::string_view> Value{};
};

struct TPageDef {
    std::string_view Name{};
    double PaperWidthMm = 210, PaperHeightMm = 297;
    double LeftMarginMm = 10, TopMarginMm = 10, RightMarginMm = 10, BottomMarginMm = 10;
};

struct TReportTemplate {
    TPageDef Page{};
    std::vector<TBandDef> Bands{};
    std::vector<TDataSetDef> DataSets{}; // the report's dataset list, in its order
    std::vector<TVariableDef> Variables{};
};

} // namespace rk38

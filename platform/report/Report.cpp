#include "platform/report/Report.h"

#include "platform/report/TextLayout.h"
#include "platform/text/TextRules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>
#include <variant>

namespace rk38 {

namespace {

constexpr double Eps = 1e-6;
constexpr std::size_t QuotedTextMax = 60; // characters of an offending value shown in an error

bool IsCategory(std::string_view AName) {
    return !AName.empty() && AName.front() == ' ';
}

constexpr char32_t FoldCode(char32_t ACode) {
    if (ACode >= 'A' && ACode <= 'Z') {
        return ACode + 32;
    }
    if (ACode >= 0xC0 && ACode <= 0xDE && ACode != 0xD7) {
        return ACode + 32;
    }
    if (ACode >= 0x0410 && ACode <= 0x042F) {
        return ACode + 32;
    }
    if (ACode >= 0x0400 && ACode <= 0x040F) {
        return ACode + 80;
    }
    const bool evenPairs = (ACode >= 0x0460 && ACode <= 0x0481) || (ACode >= 0x048A && ACode <= 0x04BF) ||
                           (ACode >= 0x04D0 && ACode <= 0x04FF);
    if (evenPairs && ACode % 2 == 0) {
        return ACode + 1;
    }
    if (ACode >= 0x04C1 && ACode <= 0x04CE && ACode % 2 == 1) {
        return ACode + 1;
    }
    if (ACode == 0x04C0) {
        return 0x04CF;
    }
    return ACode;
}

// FoldCode of every character below U+0800, the ones of one and two bytes in UTF-8; each folds to one
// of the same length, so that a text folds in place.
constexpr std::array<char16_t, 0x800> FoldedBelow800 = [] {
    std::array<char16_t, 0x800> folded{};
    for (char32_t c = 0; c < folded.size(); ++c) {
        const char32_t f = FoldCode(c);
        if ((c < 0x80) != (f < 0x80) || f >= 0x800)
            throw std::logic_error("a character folds to one of another length");
        folded[c] = static_cast<char16_t>(f);
    }
    return folded;
}();

// At most QuotedTextMax characters of AText for an error message, cut on a character boundary.
std::string Excerpt(std::string_view AText) {
    std::size_t chars = 0;
    std::size_t i = 0;
    while (i < AText.size() && chars < QuotedTextMax) {
        ++i;
        while (i < AText.size() && (static_cast<unsigned char>(AText[i]) & 0xC0) == 0x80) {
            ++i;
        }
        ++chars;
    }
    std::string result(AText.substr(0, i));
    if (i < AText.size()) {
        result += "…";
    }
    return result;
}

// A view as laid out on its band: band-local place and size after growth, and its text broken into lines.
struct TLaidView {
    const TView* Def = nullptr;
    double Top = 0, Height = 0;
    std::string Text;
    std::vector<TTextLine> Lines;
    std::string Bytes; // the lines' Windows-1251 bytes
    double LineHeight = 0;

    double Bottom() const { return Top + Height; }
    double LineTop(std::size_t AIndex) const {
        return Top + Def->GapY + static_cast<double>(AIndex) * LineHeight;
    }
};

struct TLaidBand {
    const TBandDef* Def = nullptr;
    double Height = 0;
    std::vector<TLaidView> Views;
};

bool OverlapsHorizontally(const TView& A, const TView& B) {
    return A.Left < B.Left + B.Width - Eps && B.Left < A.Left + A.Width - Eps;
}

} // namespace

namespace {

// FoldCase of the ASize bytes at AText, in place.
void FoldInPlace(char* AText, std::size_t ASize) {
    // Only the characters of one and two bytes fold, each to one of the same length; every other byte,
    // of a longer character or of an invalid sequence, stays as it is.
    std::size_t i = 0;
    while (i < ASize) {
        const auto lead = static_cast<unsigned char>(AText[i]);
        if (lead < 0x80) {
            AText[i] = static_cast<char>(FoldedBelow800[lead]);
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF && i + 1 < ASize &&
            (static_cast<unsigned char>(AText[i + 1]) & 0xC0) == 0x80) {
            const char16_t folded =
                FoldedBelow800[((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(AText[i + 1]) & 0x3Fu)];
            AText[i] = static_cast<char>(0xC0 | (folded >> 6));
            AText[i + 1] = static_cast<char>(0x80 | (folded & 0x3F));
            i += 2;
            continue;
        }
        ++i;
    }
}

// Names as long as a name usually is are folded here without a string of their own.
constexpr std::size_t ShortName = 64;

} // namespace

std::string FoldCase(std::string_view AUtf8) {
    std::string result(AUtf8);
    FoldInPlace(result.data(), result.size());
    return result;
}

namespace {

// Appends the value of AExpression, as EvaluateExpression gives it, to AOut; false, with AOut as it was,
// for anything that is no expression.
bool AppendEvaluated(std::string_view AExpression, std::string& AOut) {
    if (AExpression.size() < 2 || AExpression.front() != '\'') {
        return false;
    }
    const std::size_t size = AOut.size();
    AOut.reserve(size + AExpression.size() - 2);
    std::size_t i = 1;
    while (true) {
        const std::size_t quote = AExpression.find('\'', i);
        if (quote == std::string_view::npos) {
            AOut.resize(size);
            return false; // unterminated
        }
        AOut.append(AExpression.substr(i, quote - i));
        if (quote + 1 == AExpression.size()) {
            return true;
        }
        if (AExpression[quote + 1] != '\'') {
            AOut.resize(size);
            return false; // something follows the literal
        }
        AOut.push_back('\'');
        i = quote + 2;
    }
}

} // namespace

std::optional<std::string> EvaluateExpression(std::string_view AExpression) {
    std::string result;
    if (!AppendEvaluated(AExpression, result)) {
        return std::nullopt;
    }
    return result;
}

TUserDataSet::TUserDataSet(const TDataSetDef& ADef) : RangeEndCount(ADef.RangeEndCount), FDef(&ADef) {}

std::string TUserDataSet::GetValue(std::string_view AField) const {
    std::optional<std::string> value;
    if (OnGetValue) {
        OnGetValue(AField, RecNo, value);
    }
    return value ? std::move(*value) : std::string();
}

TReport::TReport(const TReportTemplate& ATemplate) : FTemplate(&ATemplate) {
    for (const TVariableDef& def : ATemplate.Variables) {
        TVariable variable;
        variable.Name = std::string(def.Name);
        variable.Folded = FoldCase(def.Name);
        if (def.Value) {
            variable.Value = std::string(*def.Value);
        }
        FVariables.push_back(std::move(variable));
    }
    FDataSets.reserve(ATemplate.DataSets.size());
    for (const TDataSetDef& def : ATemplate.DataSets) {
        FDataSets.emplace_back(def);
    }
}

const TReport::TVariable* TReport::FindVariable(std::string_view AName) const {
    std::array<char, ShortName> buffer;
    std::string longName;
    std::string_view folded;
    if (AName.size() <= buffer.size()) {
        std::copy(AName.begin(), AName.end(), buffer.begin());
        FoldInPlace(buffer.data(), AName.size());
        folded = std::string_view(buffer.data(), AName.size());
    } else {
        longName = FoldCase(AName);
        folded = longName;
    }
    const auto found = std::find_if(FVariables.begin(), FVariables.end(), [&](const TVariable& AVariable) {
        return !IsCategory(AVariable.Name) && AVariable.Folded == folded;
    });
    return found == FVariables.end() ? nullptr : &*found;
}

void TReport::SetVariable(std::string_view AName, std::string AValue) {
    const std::string folded = FoldCase(AName);
    for (TVariable& variable : FVariables) {
        if (!IsCategory(variable.Name) && variable.Folded == folded) {
            variable.Value = std::move(AValue);
            return;
        }
    }
    FVariables.push_back(TVariable{std::string(AName), folded, std::move(AValue)});
}

std::optional<std::string_view> TReport::Variable(std::string_view AName) const {
    const TVariable* found = FindVariable(AName);
    if (found == nullptr || !found->Value) {
        return std::nullopt;
    }
    return std::string_view(*found->Value);
}

// One preparation: lays out every band in print order and places it on the pages.
class TReportBuilder {
public:
    TReportBuilder(TReport& AReport, std::vector<std::string>& AErrors) : FReport(AReport), FErrors(AErrors) {
        const TPageDef& page = AReport.Template().Page;
        FPageWidth = page.PaperWidthMm * PxPerMm;
        FPageHeight = page.PaperHeightMm * PxPerMm;
        FLeft = page.LeftMarginMm * PxPerMm;
        FTop = page.TopMarginMm * PxPerMm;
        FBottom = FPageHeight - page.BottomMarginMm * PxPerMm;
        for (const TBandDef& band : AReport.Template().Bands)
            FViewCount += band.Views.size();
    }

    TPreparedReport Build();

private:
    const std::vector<TBandDef>& Bands() const { return FReport.Template().Bands; }

    void NewPage();
    void PrintChain(int ABand);
    TLaidBand LayOut(const TBandDef& ABand);
    std::string ExpandText(const TView& AView);
    void AppendExpression(const TView& AView, std::string_view AExpression, std::string& AOut);
    void Place(const TLaidBand& ABand);
    double FindCut(const TLaidBand& ABand, double ALimit) const;
    void Emit(const TLaidBand& ABand, double AFrom, double ATo, double APageY);
    void EmitMemo(const TLaidView& AView, double AFrom, double ATo, double APageY);
    void EmitLine(const TLaidView& AView, double AFrom, double ATo, double APageY);

    TReport& FReport;
    std::vector<std::string>& FErrors;
    TPreparedReport FResult;
    double FPageWidth = 0, FPageHeight = 0, FLeft = 0, FTop = 0, FBottom = 0;
    double FCurY = 0;
    bool FPageFresh = true;
    std::size_t FViewCount = 0;          // of the whole template
    std::vector<double> FGrowth, FShift; // LayOut's, per object of the band
    std::vector<std::size_t> FByTop;
};

TPreparedReport TReportBuilder::Build() {
    if (FBottom - FTop <= Eps) {
        FErrors.push_back("Страница не вмещает ни одной строки: поля больше листа");
        return {};
    }
    for (TUserDataSet& dataSet : FReport.FDataSets) {
        dataSet.First();
    }
    NewPage();

    const std::vector<TBandDef>& bands = Bands();
    for (std::size_t b = 0; b < bands.size(); ++b) {
        if (bands[b].Kind == TBandKind::ReportTitle) {
            PrintChain(static_cast<int>(b));
        }
    }

    // Headers, footers and master-data bands in design order: a master-data band owns the header just
    // before it and the footer just after it.
    std::vector<int> order;
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const TBandKind kind = bands[b].Kind;
        if (kind == TBandKind::Header || kind == TBandKind::Footer || kind == TBandKind::MasterData) {
            order.push_back(static_cast<int>(b));
        }
    }
    std::stable_sort(order.begin(), order.end(), [&](int A, int B) { return bands[A].Top < bands[B].Top; });

    for (std::size_t k = 0; k < order.size(); ++k) {
        const TBandDef& master = bands[order[k]];
        if (master.Kind != TBandKind::MasterData || master.DataSet < 0 ||
            master.DataSet >= FReport.DataSetCount()) {
            continue;
        }
        const int header = (k > 0 && bands[order[k - 1]].Kind == TBandKind::Header) ? order[k - 1] : -1;
        const int footer =
            (k + 1 < order.size() && bands[order[k + 1]].Kind == TBandKind::Footer) ? order[k + 1] : -1;
        TUserDataSet& dataSet = FReport.DataSet(master.DataSet);
        dataSet.First();
        if (dataSet.Eof()) {
            continue;
        }
        bool first = true;
        while (!dataSet.Eof()) {
            if (first && header >= 0) {
                PrintChain(header);
            }
            first = false;
            PrintChain(order[k]);
            dataSet.Next();
        }
        if (footer >= 0) {
            PrintChain(footer);
        }
    }
    return std::move(FResult);
}

void TReportBuilder::NewPage() {
    TPreparedPage page;
    page.WidthPx = FPageWidth;
    page.HeightPx = FPageHeight;
    // As many items as the last page had, or for the first a fill, a text line and four frame lines
    // for each object of the template: the items then seldom move while the page fills.
    page.Items.reserve(FResult.Pages.empty() ? 6 * FViewCount : FResult.Pages.back().Items.size());
    page.Cp1251Bytes.reserve(FResult.Pages.empty() ? 4096 : FResult.Pages.back().Cp1251Bytes.size());
    FResult.Pages.push_back(std::move(page));
    FCurY = FTop;
    FPageFresh = true;
}

// Prints a band and its child chain. A band with KeepChild is laid out together with its child (and
// that child's, while each keeps its child) and the group moves to a new page as a whole when it does
// not fit in the rest of this one.
void TReportBuilder::PrintChain(int ABand) {
    const std::vector<TBandDef>& bands = Bands();
    std::vector<bool> printed(bands.size(), false); // a child chain never loops back
    int next = ABand;
    while (next >= 0 && next < static_cast<int>(bands.size()) && !printed[next]) {
        std::vector<TLaidBand> group;
        int last = next;
        while (true) {
            printed[last] = true;
            group.push_back(LayOut(bands[last]));
            const int child = bands[last].Child;
            if (!bands[last].KeepChild || child < 0 || child >= static_cast<int>(bands.size()) ||
                printed[child]) {
                break;
            }
            last = child;
        }
        double total = 0;
        for (const TLaidBand& band : group) {
            total += band.Height;
        }
        if (group.size() > 1 && !FPageFresh && total > FBottom - FCurY + Eps) {
            NewPage();
        }
        for (const TLaidBand& band : group) {
            Place(band);
        }
        next = bands[last].Child;
    }
}

void TReportBuilder::AppendExpression(const TView& AView, std::string_view AExpression, std::string& AOut) {
    if (const TReport::TVariable* variable = FReport.FindVariable(AExpression)) {
        if (!variable->Value) {
            return;
        }
        const std::string& value = *variable->Value;
        // The template's variables start as empty strings: an empty expression prints nothing.
        if (value.empty()) {
            return;
        }
        if (value.find("\r\n") != std::string::npos) {
            AOut += value;
            return;
        }
        if (AppendEvaluated(value, AOut)) {
            return;
        }
        FErrors.push_back(std::string(AView.Name) + ": значение переменной " + Quoted(AExpression) +
                          " не является выражением: " + Excerpt(value));
        return;
    }
    if (AppendEvaluated(AExpression, AOut)) {
        return;
    }
    FErrors.push_back(std::string(AView.Name) +
                      ": неизвестная переменная или неверное выражение: " + Excerpt(AExpression));
}

std::string TReportBuilder::ExpandText(const TView& AView) {
    if (AView.IsDataField()) {
        if (AView.DataSet >= FReport.DataSetCount()) {
            FErrors.push_back(std::string(AView.Name) + ": нет набора данных");
            return {};
        }
        return FReport.DataSet(AView.DataSet).GetValue(AView.DataField);
    }
    const std::string_view text = AView.Text;
    std::string result;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t open = text.find('[', i);
        const std::size_t close = open == std::string_view::npos ? open : text.find(']', open + 1);
        if (close == std::string_view::npos) {
            result.append(text.substr(i)); // an unmatched bracket is plain text
            break;
        }
        result.append(text.substr(i, open - i));
        AppendExpression(AView, text.substr(open + 1, close - open - 1), result);
        i = close + 1;
    }
    return result;
}

TLaidBand TReportBuilder::LayOut(const TBandDef& ABand) {
    TLaidBand laid;
    laid.Def = &ABand;
    laid.Height = ABand.Height;
    laid.Views.reserve(ABand.Views.size());

    // Texts first, in the band's object order, then the growth of each box. The working lists are the
    // builder's, kept from band to band.
    std::vector<double>& growth = FGrowth;
    growth.assign(ABand.Views.size(), 0.0);
    for (std::size_t v = 0; v < ABand.Views.size(); ++v) {
        const TView& def = ABand.Views[v];
        TLaidView view;
        view.Def = &def;
        view.Top = def.Top;
        view.Height = def.Height;
        if (def.Kind == TViewKind::Memo) {
            view.Text = ExpandText(def);
            // A tab is white space: measured, broken and printed as one space, so that every reader
            // extracts a space where the words would otherwise run together.
            if (view.Text.find('\t') != std::string::npos)
                std::replace(view.Text.begin(), view.Text.end(), '\t', ' ');
            view.LineHeight = LineHeightPx(def.Font.SizePt);
            view.Lines = BreakText(view.Text, def.Width - 2 * def.GapX, def.Font.Bold, def.Font.SizePt,
                                   def.WordWrap, view.Bytes);
            if (def.StretchMode != TStretchMode::smDontStretch) {
                const double needed = static_cast<double>(view.Lines.size()) * view.LineHeight + 2 * def.GapY;
                if (needed > def.Height) {
                    growth[v] = needed - def.Height;
                    view.Height = needed;
                }
            }
        }
        laid.Views.push_back(std::move(view));
    }

    // Every object below a grown box that overlaps it horizontally moves down by the growth, and by
    // whatever moved that box itself.
    // In the order of their tops, objects with the same top in object order: a band has a few, so an
    // insertion sort, which is stable, without the buffer of std::stable_sort.
    std::vector<std::size_t>& byTop = FByTop;
    byTop.clear();
    for (std::size_t v = 0; v < ABand.Views.size(); ++v) {
        std::size_t at = byTop.size();
        byTop.push_back(v);
        for (; at > 0 && ABand.Views[v].Top < ABand.Views[byTop[at - 1]].Top; --at)
            byTop[at] = byTop[at - 1];
        byTop[at] = v;
    }
    std::vector<double>& shift = FShift;
    shift.assign(ABand.Views.size(), 0.0);
    for (std::size_t k = 0; k < byTop.size(); ++k) {
        const TView& below = ABand.Views[byTop[k]];
        for (std::size_t j = 0; j < k; ++j) {
            const TView& above = ABand.Views[byTop[j]];
            if (below.Top >= above.Top + above.Height - Eps && OverlapsHorizontally(above, below)) {
                shift[byTop[k]] = std::max(shift[byTop[k]], shift[byTop[j]] + growth[byTop[j]]);
            }
        }
    }
    double lowest = 0;
    for (std::size_t v = 0; v < laid.Views.size(); ++v) {
        laid.Views[v].Top += shift[v];
        lowest = std::max(lowest, laid.Views[v].Bottom());
    }

    if (ABand.Stretched && !laid.Views.empty()) {
        laid.Height = lowest;
    }
    for (TLaidView& view : laid.Views) {
        if (view.Def->Kind == TViewKind::Memo && view.Def->StretchMode == TStretchMode::smMaxHeight) {
            view.Height = std::max(view.Height, lowest - view.Top);
        }
    }
    return laid;
}

// The lowest cut at or above ALimit (band-local) that passes through no line of text.
double TReportBuilder::FindCut(const TLaidBand& ABand, double ALimit) const {
    double cut = ALimit;
    bool moved = true;
    while (moved) {
        moved = false;
        for (const TLaidView& view : ABand.Views) {
            if (view.Lines.empty() || view.LineHeight <= 0) {
                continue;
            }
            const double first = view.LineTop(0);
            const double index = std::floor((cut - first) / view.LineHeight);
            if (index < 0 || index >= static_cast<double>(view.Lines.size())) {
                continue;
            }
            const double top = view.LineTop(static_cast<std::size_t>(index));
            const double bottom = std::min(top + view.LineHeight, view.Bottom());
            if (top < cut - Eps && cut < bottom - Eps && top < view.Bottom()) {
                cut = top;
                moved = true;
            }
        }
    }
    return cut;
}

void TReportBuilder::Place(const TLaidBand& ABand) {
    const double height = ABand.Height;
    constexpr double unbounded = std::numeric_limits<double>::infinity();
    if (height <= FBottom - FCurY + Eps) {
        Emit(ABand, 0, unbounded, FCurY);
        FCurY += height;
        FPageFresh = false;
        return;
    }
    // A band taller than a whole page is split like one with AllowSplit, so that nothing is lost below
    // a page's bottom edge; moving it to a new page first would only leave this page's rest empty.
    const bool tallerThanPage = height > FBottom - FTop + Eps;
    if (!ABand.Def->AllowSplit && !tallerThanPage) {
        NewPage();
        Emit(ABand, 0, unbounded, FCurY);
        FCurY += height;
        FPageFresh = false;
        return;
    }
    // What fits stays here and the rest continues on the following pages.
    double from = 0;
    while (true) {
        const double room = FBottom - FCurY;
        if (height - from <= room + Eps) {
            Emit(ABand, from, unbounded, FCurY);
            FCurY += height - from;
            FPageFresh = false;
            return;
        }
        double cut = FindCut(ABand, from + room);
        if (cut <= from + Eps) {
            if (!FPageFresh) {
                NewPage();
                continue;
            }
            cut = from + room; // a single line taller than a page: cut through it
        }
        Emit(ABand, from, cut, FCurY);
        from = cut;
        NewPage();
    }
}

void TReportBuilder::Emit(const TLaidBand& ABand, double AFrom, double ATo, double APageY) {
    for (const TLaidView& view : ABand.Views) {
        if (view.Def->Kind == TViewKind::Memo) {
            EmitMemo(view, AFrom, ATo, APageY);
        } else {
            EmitLine(view, AFrom, ATo, APageY);
        }
    }
}

void TReportBuilder::EmitMemo(const TLaidView& AView, double AFrom, double ATo, double APageY) {
    const TView& def = *AView.Def;
    const double top = std::max(AView.Top, AFrom);
    const double bottom = std::min(AView.Bottom(), ATo);
    if (bottom <= top && !(AView.Height <= 0 && AView.Top >= AFrom && AView.Top < ATo)) {
        return;
    }
    TPreparedPage& page = FResult.Pages.back();
    std::vector<TPageItem>& items = page.Items;
    const double x = FLeft + def.Left;
    const double y1 = APageY + (top - AFrom);
    const double y2 = APageY + (std::max(bottom, top) - AFrom);
    const TRectPx rect{x, y1, def.Width, y2 - y1};

    if (def.Fill) {
        items.push_back(TFillItem{rect, *def.Fill});
    }

    if (!AView.Lines.empty() && AView.LineHeight > 0) {
        // Lines whose top lies in this piece of the box; no line crosses a cut.
        const double first = AView.LineTop(0);
        const double start = std::ceil((top - first) / AView.LineHeight - 1e-6);
        std::size_t k = start > 0 ? static_cast<std::size_t>(start) : 0;
        const double baseline = BaselineOffsetPx(def.Font.SizePt, def.Font.Bold);
        const double inner = def.Width - 2 * def.GapX;
        for (; k < AView.Lines.size(); ++k) {
            const double lineTop = AView.LineTop(k);
            if (lineTop >= bottom - Eps) {
                break;
            }
            if (lineTop < top - Eps) {
                continue;
            }
            const TTextLine& line = AView.Lines[k];
            if (line.Length == 0) {
                continue;
            }
            // Made in its place among the items, its text copied once.
            TTextItem& text = std::get<TTextItem>(items.emplace_back(std::in_place_type<TTextItem>));
            switch (def.HAlign) {
            case THAlign::haLeft:
                text.X = x + def.GapX;
                break;
            case THAlign::haCenter:
                text.X = x + def.GapX + (inner - line.Width) / 2;
                break;
            case THAlign::haRight:
                text.X = x + def.Width - def.GapX - line.Width;
                break;
            }
            text.Baseline = APageY + (lineTop - AFrom) + baseline;
            text.Text.assign(AView.Text, line.Offset, line.Length);
            text.Cp1251Offset = page.Cp1251Bytes.size();
            text.Cp1251Length = line.BytesLength;
            page.Cp1251Bytes.append(AView.Bytes, line.BytesOffset, line.BytesLength);
            text.Bold = def.Font.Bold;
            text.SizePt = def.Font.SizePt;
            text.Color = def.Font.Color;
            text.Clip = rect;
        }
    }

    const double x2 = x + def.Width;
    if (def.Frame & FrameLeft) {
        items.push_back(TLineItem{x, y1, x, y2, def.FrameWidth, def.FrameColor});
    }
    if (def.Frame & FrameRight) {
        items.push_back(TLineItem{x2, y1, x2, y2, def.FrameWidth, def.FrameColor});
    }
    if (def.Frame & FrameTop) {
        items.push_back(TLineItem{x, y1, x2, y1, def.FrameWidth, def.FrameColor});
    }
    if (def.Frame & FrameBottom) {
        items.push_back(TLineItem{x, y2, x2, y2, def.FrameWidth, def.FrameColor});
    }
}

void TReportBuilder::EmitLine(const TLaidView& AView, double AFrom, double ATo, double APageY) {
    const TView& def = *AView.Def;
    double x1 = def.Left, y1 = AView.Top, x2 = def.Left + def.Width, y2 = AView.Top + def.Height;
    const double low = std::min(y1, y2), high = std::max(y1, y2);
    if (high < AFrom - Eps || low >= ATo - Eps) {
        return;
    }
    // A slanting or vertical line that crosses a cut is drawn in pieces.
    auto clip = [&](double& AX, double& AY, double ALimit) {
        if (y2 != y1) {
            AX = x1 + (x2 - x1) * (ALimit - y1) / (y2 - y1);
        }
        AY = ALimit;
    };
    if (y1 < AFrom) {
        clip(x1, y1, AFrom);
    }
    if (y2 < AFrom) {
        clip(x2, y2, AFrom);
    }
    if (y1 > ATo) {
        clip(x1, y1, ATo);
    }
    if (y2 > ATo) {
        clip(x2, y2, ATo);
    }
    FResult.Pages.back().Items.push_back(TLineItem{FLeft + x1, APageY + (y1 - AFrom), FLeft + x2,
                                                   APageY + (y2 - AFrom), def.FrameWidth, def.FrameColor});
}

TExpected<void, TPrepareErrors> TReport::PrepareReport() {
    FPages = {};
    TPrepareErrors errors;
    TReportBuilder builder(*this, errors.Messages);
    TPreparedReport pages = builder.Build();
    if (!errors.Messages.empty()) {
        return errors;
    }
    FPages = std::move(pages);
    return {};
}

} // namespace rk38

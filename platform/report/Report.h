#pragma once
// A report prepared from a constant template: report variables, user datasets that ask the program for
// every value through a callback, and the prepared pages.

#include "platform/base/Expected.h"
#include "platform/report/Pages.h"
#include "platform/report/ReportTemplate.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rk38 {

// Why a preparation failed: every error met on the way, in the order met, each a Russian message.
struct TPrepareErrors {
    std::vector<std::string> Messages;
};

// Called with a field name while the dataset stands at record ARecNo; leaving AValue unset yields an
// empty text.
using TGetValueEvent =
    std::function<void(std::string_view AField, int ARecNo, std::optional<std::string>& AValue)>;

class TUserDataSet {
public:
    explicit TUserDataSet(const TDataSetDef& ADef);

    std::string_view Name() const { return FDef->Name; }
    std::string_view UserName() const { return FDef->UserName; }
    const std::vector<std::string_view>& Fields() const { return FDef->Fields; }

    // The record count; 0 or less means no records.
    int RangeEndCount = 0;
    // The current record, from 0; the dataset is at its end when RecNo reaches RangeEndCount.
    int RecNo = 0;
    TGetValueEvent OnGetValue;

    void First() { RecNo = 0; }
    void Next() { ++RecNo; }
    bool Eof() const { return RecNo >= RangeEndCount; }

    // The value of AField for the current record: the callback's answer, empty when it sets none.
    std::string GetValue(std::string_view AField) const;

private:
    const TDataSetDef* FDef;
};

class TReport {
public:
    // ATemplate must outlive the report.
    explicit TReport(const TReportTemplate& ATemplate);

    const TReportTemplate& Template() const { return *FTemplate; }

    // Sets a variable, matching its name without regard to letter case (Latin and Cyrillic); a name that
    // is not in the list is added as a new variable.
    void SetVariable(std::string_view AName, std::string AValue);
    // The stored value of a variable, or nothing when there is no such variable or it holds no value.
    std::optional<std::string_view> Variable(std::string_view AName) const;

    // The datasets in the report's dataset list order.
    TUserDataSet& DataSet(int AIndex) { return FDataSets.at(static_cast<std::size_t>(AIndex)); }
    const TUserDataSet& DataSet(int AIndex) const { return FDataSets.at(static_cast<std::size_t>(AIndex)); }
    int DataSetCount() const { return static_cast<int>(FDataSets.size()); }

    // Builds the pages afresh, discarding those of any earlier preparation. A bracketed expression in a
    // memo's text that names a variable prints the variable's value: a value with a CR LF pair as it is,
    // an empty value or none as nothing, any other value as the result of EvaluateExpression. Errors met
    // on the way (above all a value or bracket that is no expression) are all reported; then there are
    // no pages.
    TExpected<void, TPrepareErrors> PrepareReport();

    // The pages of the last successful preparation (none after a failed one).
    const TPreparedReport& PreparedPages() const { return FPages; }

private:
    struct TVariable {
        std::string Name;
        std::string Folded;
        std::optional<std::string> Value;
    };

    const TVariable* FindVariable(std::string_view AName) const;

    const TReportTemplate* FTemplate;
    std::vector<TVariable> FVariables;
    std::vector<TUserDataSet> FDataSets;
    TPreparedReport FPages;

    friend class TReportBuilder;
};

// Lower-cases ASCII, Latin-1 and Cyrillic letters of a UTF-8 text, for comparing names without regard
// to letter case; other characters are kept as they are.
std::string FoldCase(std::string_view AUtf8);

// The value of an expression of the report's script language. Only string literals are understood: the
// text between apostrophes, each inner apostrophe written twice ('ab''c' gives ab'c). Anything else is
// not an expression and gives nothing.
std::optional<std::string> EvaluateExpression(std::string_view AExpression);

} // namespace rk38

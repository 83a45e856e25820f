#pragma once
// The JSON answers of the commands, every shape written here once: what offers, describe, pick, decode,
// pdf and verify answer on the command line, in the service and in the browser module. A row's value
// texts and a model are written as the questionnaire document writes them (report/QuestionnaireJson.h).

#include "report/QuestionnaireJson.h"
#include "report/QuestionnaireSession.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace rk38 {

// offers: {"table": the label of the catalogue table of the series and rated current or null,
// "breaker": [[texts] per row], "accessories": [[texts] per row]}, what each drop-down offers now.
TJson OffersAnswer(const TQuestionnaireSession& ASession);

// describe: {"candidates": [models], "model", "description", "order_code", "structure"} of a resolved
// session.
TJson DescribeAnswer(const TQuestionnaireSession& ASession);

// pick: {"breaker", "accessories": the value texts of the rows, null for an unset row, "complete"}. An
// answer given back as a document has its "complete" passed over.
inline constexpr std::string_view PickCompleteKey = "complete";
TJson PickAnswer(const TQuestionnaireSession& ASession);

// decode: {"breaker", "accessories", "model"} of a configuration and its model.
TJson ConfigurationAnswer(const TSelections& ASel, int AModel);

// pdf, written to a file: {"output": the file's name as given, "bytes"}.
TJson PdfWrittenAnswer(std::string_view AOutput, std::size_t ABytes);

// The counts of verify, for one catalogue table or all of them.
struct TVerifyCounts {
    std::uint64_t Configurations = 0; // complete configurations
    std::uint64_t TwoModels = 0;      // of them, those with two candidate models
    std::uint64_t Codes = 0;          // pairs of a configuration and one of its candidates

    TVerifyCounts& operator+=(const TVerifyCounts& AOther) {
        Configurations += AOther.Configurations;
        TwoModels += AOther.TwoModels;
        Codes += AOther.Codes;
        return *this;
    }
};

// verify: {"tables": [{"table": label, "configurations", "two_models", "codes"}] per catalogue table
// position, "total": the counts, "seconds"}.
TJson VerifyAnswer(std::span<const TVerifyCounts> ATables, const TVerifyCounts& ATotal, double ASeconds);

// verify, failed: {"violation": AMessage, "breaker", "accessories", "model"} of the configuration.
TJson ViolationAnswer(std::string_view AMessage, const TSelections& ASel, int AModel);

// The service's refusal: {"error": AMessage}.
TJson ErrorAnswer(std::string_view AMessage);

// The service's health: {"status": "ok"}.
TJson HealthAnswer();

// The browser module's captions: {"breaker", "accessories": the row captions, "lists": {"breaker",
// "accessories": every row's full value list}, "order_code_length", "quantity": {"min", "max"}}.
TJson CaptionsAnswer();

} // namespace rk38

// rk38-worked-examples: prints the worked examples of WorkedExamples.h as one JSON document, so that the
// browser module's tests (JavaScript) use the same examples as the native ones instead of a copy. The keys
// are those of rk38-cli's documents.

#include "tests/support/WorkedExamples.h"

#include <nlohmann/json.hpp>

#include <iostream>

namespace {

using TJson = nlohmann::ordered_json;

TJson ResultJson(const rk38::test::TWorkedResult& AResult) {
    TJson out;
    out["index"] = AResult.Model;
    out["name"] = AResult.ModelName;
    out["code"] = AResult.ModelCode;
    out["description"] = AResult.Description;
    out["order_code"] = AResult.OrderCode;
    out["order_code_fields"] = AResult.OrderCodeFields;
    out["structure"] = AResult.Structure;
    return out;
}

TJson ExampleJson(const rk38::test::TWorkedExample& AExample) {
    TJson out;
    out["breaker"] = AExample.Breaker;
    out["accessories"] = AExample.Accessory;
    out["breaker_texts"] = AExample.BreakerTexts;
    out["accessory_texts"] = AExample.AccessoryTexts;
    out["result"] = ResultJson(AExample.Result);
    out["other"] = AExample.Other ? ResultJson(*AExample.Other) : TJson();
    return out;
}

} // namespace

int main() {
    using namespace rk38::test;
    TJson doc;
    doc["example1"] = ExampleJson(Example1);
    doc["example2"] = ExampleJson(Example2);
    doc["undetermined"] = UndeterminedDescription;
    doc["customer"] = {{"organisation", Customer.Organisation},
                       {"address", Customer.Address},
                       {"contact", Customer.Contact},
                       {"quantity", Customer.Quantity},
                       {"notes", Customer.Notes}};
    std::cout << doc.dump(2) << '\n';
    return std::cout ? 0 : 1;
}

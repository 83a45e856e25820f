#pragma once
// The window's contents for the questionnaire tests: the breaker of the first worked example with its
// description, order code and structural composition, and the customer's typed fields.

#include "report/Questionnaire.h"
#include "tests/support/WorkedExamples.h"

#include <string>

namespace rk38::test {

inline TQuestionnaireInput WorkedExample1() {
    TQuestionnaireInput in;
    in.Selections = Example1.Selections();
    in.Description = Example1.Result.Description;
    in.OrderCode = Example1.Result.OrderCode;
    in.StructureLines = MemoLines(Example1.Result.Structure);
    in.OrganisationName = Customer.Organisation;
    in.AddressAndPhone = Customer.Address;
    in.ContactPerson = Customer.Contact;
    in.Quantity = std::to_string(Customer.Quantity);
    in.AdditionalInfo = Customer.Notes;
    return in;
}

} // namespace rk38::test

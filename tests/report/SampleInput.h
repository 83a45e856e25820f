#pragma once
// The window's contents for the questionnaire tests: the breaker of the first worked example of the
// result texts with its description, order code and structural composition.

#include "report/Questionnaire.h"
#include "result/Result.h"

namespace rk38::test {

inline TQuestionnaireInput WorkedExample1() {
    TQuestionnaireInput in;
    const std::int8_t breaker[BreakerRowCount] = {0, 13, 7, 0, 0, 0, 1, 1, 2, 0, 0};
    const std::int8_t accessory[AccessoryRowCount] = {1, 1, 0, 0, 0, 0};
    for (int r = 0; r < BreakerRowCount; ++r) {
        in.Selections.Breaker[r] = breaker[r];
    }
    for (int r = 0; r < AccessoryRowCount; ++r) {
        in.Selections.Accessory[r] = accessory[r];
    }
    const TResultTexts texts = BuildResultTexts(in.Selections, ResolveModel(in.Selections, nullptr));
    in.Description = texts.Description;
    in.OrderCode = texts.OrderCode;
    in.StructureLines = MemoLines(texts.Structure);
    in.OrganisationName = "ООО «Электромонтаж»";
    in.AddressAndPhone = "г. Москва, ул. Лесная, д. 5, тел. +7 495 123-45-67";
    in.ContactPerson = "Иванов Пётр Сергеевич";
    in.Quantity = "12";
    in.AdditionalInfo = "Поставка во втором квартале";
    return in;
}

} // namespace rk38::test

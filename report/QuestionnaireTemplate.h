#pragma once
// The questionnaire's report template, frxReport1: one A4 page, thirteen bands, the report variables and
// the three user datasets. Constant; built once on first use.

#include "platform/report/ReportTemplate.h"

#include <string_view>

namespace rk38 {

// Positions of the datasets in the template's dataset list (the report's own order).
inline constexpr int frxUserDataSet2Index = 0; // accessory rows, user name "frxUserDataSet1", 6 records
inline constexpr int frxUserDataSet1Index = 1; // breaker rows, user name "frxUserDataSet1", 11 records
inline constexpr int frxUserDataSet3Index = 2; // structural composition, user name "frxUserDataSet3"

// The report variables that the save command fills.
namespace QuestionnaireVariable {
inline constexpr std::string_view Description = "Описание";
inline constexpr std::string_view OrderCode = "Код для заказа";
inline constexpr std::string_view OrganisationName = "Наименование организации";
inline constexpr std::string_view AddressAndPhone = "Адрес и номер телефона организации";
inline constexpr std::string_view ContactPerson = "ФИО контактного лица";
inline constexpr std::string_view Quantity = "Количество данного типоисполнения";
inline constexpr std::string_view AdditionalInfo = "Дополнительные сведения";
inline constexpr std::string_view Series = "Серия";
} // namespace QuestionnaireVariable

const TReportTemplate& QuestionnaireTemplate();

} // namespace rk38

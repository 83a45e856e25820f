#pragma once
// The two worked examples of the questionnaire, written down once for every test: the selections of both
// grids by catalogue position and by value text, the model or models that fit, and the three result
// texts letter for letter (the look-alike Latin and Cyrillic letters as the catalogue has them). No Qt
// here: a Qt test converts the texts with ToQString.

#include "cascade/Cascade.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace rk38::test {

// What one model makes of a configuration.
struct TWorkedResult {
    int Model = 0;              // the catalogue's model number
    std::string_view ModelName; // as the model-choice dialog's button shows it
    std::string_view ModelCode; // the head of the order code
    std::string_view Description;
    std::string_view OrderCode;
    std::array<std::string_view, 11> OrderCodeFields; // the order code cut at its layout's fields
    std::string_view Structure;
};

struct TWorkedExample {
    std::array<std::int8_t, BreakerRowCount> Breaker; // catalogue positions, row by row from the top
    std::array<std::int8_t, AccessoryRowCount> Accessory;
    std::array<std::string_view, BreakerRowCount> BreakerTexts; // the value texts of those positions
    std::array<std::string_view, AccessoryRowCount> AccessoryTexts;
    TWorkedResult Result;               // the model that fits, or the one pressed when two fit
    std::optional<TWorkedResult> Other; // the other model, when two fit

    TSelections Selections() const {
        TSelections sel;
        sel.Breaker = Breaker;
        sel.Accessory = Accessory;
        return sel;
    }
};

// One candidate, no dialog: model 3.
inline constexpr TWorkedExample Example1{
    .Breaker = {0, 13, 7, 0, 0, 0, 1, 1, 2, 0, 0},
    .Accessory = {1, 1, 0, 0, 0, 0},
    .BreakerTexts = {"Серия РК38-02, РК38-06 для постоянного тока", "250 А",
                     "36 кА при DС 250 В, 36 кА при DC 500 В", "3", "Стационарное (винтовые зажимы)",
                     "Термомагнитный", "Термомагнитный расцепитель ТМР-DC", "Один вспомогательный контакт",
                     "24 B DC", "Отсутствует", "Отсутствует"},
    .AccessoryTexts = {"Стандартные короткие", "Имеется", "Отсутствует", "Отсутствует", "Отсутствуют",
                       "Отсутствует"},
    .Result = {.Model = 3,
               .ModelName = "РК38-02",
               .ModelCode = "РК3802F",
               .Description = "Автоматический выключатель РК38-02, номинальный ток - 250 А, номинальная "
                              "предельная наибольшая отключающая способность (Icu), кА (действ.) - 36 кА при "
                              "DС 250 В, 36 кА при DC 500 В, 3 полюса, стационарное исполнение (винтовые "
                              "зажимы), термомагнитный расцепитель ТМР-DC, вспомогательные контакты имеются, "
                              "независимый расцепитель на номин. напряжение 24 B DC, крышки выводов "
                              "короткие, стандартная поворотная рукоятка установлена",
               .OrderCode = "РК3802F25B1A7102BBBA",
               .OrderCodeFields = {"РК3802F", "25", "B", "1", "A7", "1", "02", "B", "B", "B", "A"},
               .Structure = "Автоматический выключатель РК3802250F3PТМРDCF"},
    .Other = std::nullopt,
};

// Two candidates, models 3 and 10; the user presses "РК38-06" (model 10).
inline constexpr TWorkedExample Example2{
    .Breaker = {1, 13, 2, 0, 7, 0, 0, 6, 0, 12, 1},
    .Accessory = {0, 0, 0, 7, 1, 0},
    .BreakerTexts = {"Серия РК38-02, РК38-06 для защиты распределительных сетей", "250 А",
                     "36 кА при АС 415 В, 8 кА при АС 690 В", "3", "Выдвижное (переднее присоединение)",
                     "Термомагнитный", "Термомагнитный расцепитель ТМР",
                     "Один вспомогательный контакт, один контакт сигнализации срабатывания расцепителя",
                     "Отсутствует", "24 B AC", "Имеется"},
    .AccessoryTexts = {"Отсутствуют", "Отсутствует", "Отсутствует", "48 B AC", "Имеются", "Отсутствует"},
    .Result = {.Model = 10,
               .ModelName = "РК38-06",
               .ModelCode = "РК3806F",
               .Description = "Автоматический выключатель РК38-06, номинальный ток - 250 А, номинальная "
                              "предельная наибольшая отключающая способность (Icu), кА (действ.) - 36 кА при "
                              "АС 415 В, 8 кА при АС 690 В, 3 полюса, выдвижное исполнение (переднее "
                              "присоединение), термомагнитный расцепитель ТМР, вспомогательные контакты "
                              "имеются, расцепитель минимального напряжения на номин. напряжение 24 B AC, "
                              "моторный привод установлен на номин. напряжение 48 B AC",
               .OrderCode = "РК3806F25B8A1649AMAA",
               .OrderCodeFields = {"РК3806F", "25", "B", "8", "A1", "6", "49", "A", "M", "A", "A"},
               .Structure = "Автоматический выключатель РК3806250FТМР3PD"},
    // Had the user pressed "РК38-02", the texts would differ only in the model.
    .Other =
        TWorkedResult{.Model = 3,
                      .ModelName = "РК38-02",
                      .ModelCode = "РК3802F",
                      .Description = "Автоматический выключатель РК38-02, номинальный ток - 250 А, "
                                     "номинальная предельная наибольшая отключающая способность (Icu), "
                                     "кА (действ.) - 36 кА при АС 415 В, 8 кА при АС 690 В, 3 полюса, "
                                     "выдвижное исполнение (переднее присоединение), термомагнитный "
                                     "расцепитель ТМР, вспомогательные контакты имеются, расцепитель "
                                     "минимального напряжения на номин. напряжение 24 B AC, моторный "
                                     "привод установлен на номин. напряжение 48 B AC",
                      .OrderCode = "РК3802F25B8A1649AMAA",
                      .OrderCodeFields = {"РК3802F", "25", "B", "8", "A1", "6", "49", "A", "M", "A", "A"},
                      .Structure = "Автоматический выключатель РК3802250FТМР3PD"},
};

// The description when no model is determined (the user declined to choose); the other two texts stay
// empty.
inline constexpr std::string_view UndeterminedDescription = "Автоматический выключатель НЕ ОПРЕДЕЛЁН";

// What a customer types into the questionnaire's fields beside a worked example, in the tests that print
// it.
struct TCustomerFields {
    std::string_view Organisation;
    std::string_view Address;
    std::string_view Contact;
    int Quantity = 1;
    std::string_view Notes;
};
inline constexpr TCustomerFields Customer{"ООО «Электромонтаж»",
                                          "г. Москва, ул. Лесная, д. 5, тел. +7 495 123-45-67",
                                          "Иванов Пётр Сергеевич", 12, "Поставка во втором квартале"};

} // namespace rk38::test

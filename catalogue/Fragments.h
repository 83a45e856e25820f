// The fragment tables that turn a chosen position into a phrase, code or letter of the result texts.
// Every letter here is a Latin capital except in the execution phrases and the Cyrillic ТМР/ТМ of the
// first eight trip-unit structure names.

#pragma once

#include "catalogue/ConstUnit.h"

namespace rk38 {

inline constexpr std::array<std::string_view, 9> ExecutionPhrases = {{
    "стационарное исполнение (винтовые зажимы)",
    "стационарное исполнение (удлиненные выводы)",
    "стационарное исполнение (туннельные зажимы)",
    "стационарное исполнение (заднее присоединение)",
    "втычное исполнение (с монтажным основанием, переднее присоединение)",
    "втычное исполнение (с монтажным основанием, заднее присоединение)",
    "втычное исполнение (без монтажного основания, ЗИП)",
    "выдвижное исполнение (переднее присоединение)",
    "выдвижное исполнение (заднее присоединение)",
}};

inline constexpr std::array<char, 9> ExecutionCodeDigits = {{'1', '2', '3', '4', '5', '6', '7', '8', '9'}};

// F fixed, P plug-in, D withdrawable.
inline constexpr std::array<char, 9> ExecutionStructureLetters = {
    {'F', 'F', 'F', 'F', 'P', 'P', 'P', 'D', 'D'}};

// Tens of amperes up to 630 А; the four largest currents have codes of their own.
inline constexpr std::array<std::string_view, 24> CurrentCodes = {{
    "01", "02", "03", "04", "05", "06", "08", "10", "12", "15", "16", "20",
    "22", "25", "32", "40", "50", "55", "60", "63", "68", "70", "80", "90",
}};

inline constexpr std::array<char, 2> PolesCodeLetters = {{'B', 'C'}};

// The AC capacities 2 and 4 share F and H with the DC capacities 7 and 8.
inline constexpr std::array<char, 9> CapacityStructureLetters = {
    {'E', 'B', 'F', 'N', 'H', 'S', 'L', 'F', 'H'}};

inline constexpr std::array<std::string_view, 27> TripSubtypeCodes = {{
    "A1", "A7", "B1", "A2", "A3", "A4", "A5", "A6", "C1", "C2", "F1", "H1", "F2", "H2",
    "E1", "E2", "L1", "L2", "K1", "K2", "X1", "X3", "X2", "X4", "M1", "M2", "G1",
}};

// The subtype designation without blanks, hyphens and parentheses.
inline constexpr std::array<std::string_view, 27> TripSubtypeStructureNames = {{
    "ТМР",    "ТМРDC",  "ТМ1",   "ТМРDC4001", "ТМРDC4002", "ТМРDC5501", "ТМРDC5502", "ТМРDC5503", "TYPE2",
    "TYPE3",  "TYPE5",  "TYPE6", "TYPE52",    "TYPE62",    "TYPE13",    "TYPE4",     "TYPE51",    "TYPE53",
    "TYPE61", "TYPE63", "TYPE7", "TYPE8",     "TYPE71",    "TYPE81",    "TYPE12M",   "TYPE13M",   "TYPE12G",
}};

inline constexpr std::array<char, 10> AuxContactsCodeLetters = {
    {'A', '1', '2', '3', '4', '5', '6', '7', '8', '9'}};

inline constexpr std::array<char, 3> TerminalCoversCodeLetters = {{'A', 'B', 'C'}};

// B when absent, A when present: the reverse of the neutral transformer's letters.
inline constexpr std::array<char, 2> PhaseBarriersCodeLetters = {{'B', 'A'}};

inline constexpr std::array<char, 2> NeutralCtCodeLetters = {{'A', 'B'}};

// I, J, O and U are skipped.
inline constexpr std::array<char, 15> MotorDriveCodeLetters = {
    {'E', 'F', 'G', 'H', 'K', 'L', 'M', 'N', 'P', 'Q', 'R', 'S', 'T', 'V', 'W'}};

} // namespace rk38

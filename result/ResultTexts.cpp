/*
 * Turns a configuration and a model index into its description, order code and structural
 * composition. BuildResultTexts first rejects a configuration with a row outside its list, then
 * answers for an undetermined model, and only after both checks creates a TBuilder, which indexes
 * the value tables without checking again. The builder joins value names and table entries into
 * the description and the structure; the order code comes from BuildOrderCode for the same
 * selections and model.
 */
#include "result/Result.h"
#include "result/TextOps.h"

namespace rk38 {

namespace {

// Literals of the description; each ends with the blank that separates it from what follows.
constexpr std::string_view BreakerHead = "Автоматический выключатель ";
// Used whole as the description, so it has no trailing separator to cut.
constexpr std::string_view Undetermined = "Автоматический выключатель НЕ ОПРЕДЕЛЁН";
constexpr std::string_view Separator = ", ";
constexpr std::string_view CurrentLead = "номинальный ток - ";
constexpr std::string_view CapacityLead =
    "номинальная предельная наибольшая отключающая способность (Icu), кА (действ.) - ";
constexpr std::string_view PolesTail = " полюса, ";
constexpr std::string_view AuxPiece = "вспомогательные контакты имеются, ";
constexpr std::string_view ShuntLead = "независимый расцепитель на номин. напряжение ";
constexpr std::string_view UndervoltageLead = "расцепитель минимального напряжения на номин. напряжение ";
constexpr std::string_view ShortCoversPiece = "крышки выводов короткие, ";
constexpr std::string_view ExtendedCoversPiece = "крышки выводов установлены, ";
constexpr std::string_view StdHandlePiece = "стандартная поворотная рукоятка установлена, ";
constexpr std::string_view RemoteHandlePiece = "выносная поворотная рукоятка установлена, ";
constexpr std::string_view MotorLead = "моторный привод установлен на номин. напряжение ";

using namespace BreakerRow;
using namespace AccessoryRow;

// Holds references only, so the selections and the model entry must outlive it.
class TBuilder {
public:
    TBuilder(const TSelections& ASel, const TModelEntry& AModel) : FSel(ASel), FModel(AModel) {}

    std::string Description() const {
        std::string d;
        d.append(BreakerHead).append(FModel.Name).append(Separator);
        d.append(CurrentLead).append(Text(RatedCurrent)).append(Separator);
        d.append(CapacityLead).append(Text(BreakingCapacity)).append(Separator);
        d.append(Text(Poles)).append(PolesTail);
        d.append(ExecutionPhrases[B(Execution)]).append(Separator);
        d.append(LowerFirstChar(Text(TripUnitSubtype))).append(Separator);
        // In the tests against 0 below, value 0 adds no piece. B and A return unsigned numbers, so
        // a row of -1 would pass these tests as a huge index; the row check in BuildResultTexts
        // rules that out.
        if (B(AuxContacts) > 0)
            d.append(AuxPiece);
        if (B(ShuntTrip) > 0)
            d.append(ShuntLead).append(Text(ShuntTrip)).append(Separator);
        if (B(Undervoltage) > 0)
            d.append(UndervoltageLead).append(Text(Undervoltage)).append(Separator);
        // A value other than the two tested here leaves the terminal covers out of the
        // description.
        if (A(TerminalCovers) == ShortTerminalCovers)
            d.append(ShortCoversPiece);
        if (A(TerminalCovers) == ExtendedTerminalCovers)
            d.append(ExtendedCoversPiece);
        if (A(StdHandle) > 0)
            d.append(StdHandlePiece);
        if (A(RemoteHandle) > 0)
            d.append(RemoteHandlePiece);
        if (A(MotorDrive) > 0)
            d.append(MotorLead).append(AccessoryText(MotorDrive)).append(Separator);
        // Every piece ends in a separator; the last one goes.
        return DropLastChars(d, 2);
    }

    std::string Structure() const {
        std::string s;
        // Blanks and hyphens go wherever they stand in the name, so a name such as "X-1 Y" would
        // give "X1Y".
        s.append(BreakerHead).append(DeleteChars(FModel.Name, " -"));
        s.append(DropLastChars(Text(RatedCurrent), 2)); // "250 А" -> "250"
        s += CapacityStructureLetters[B(BreakingCapacity)];
        const std::string_view trip = TripSubtypeStructureNames[B(TripUnitSubtype)];
        // The direct-current series puts the poles before the trip-unit name, the others after it:
        // with poles "3" and trip name T the result is "3PT" here and "T3P" otherwise.
        if (B(Series) == DirectCurrentSeries)
            s.append(Text(Poles)).append("P").append(trip);
        else
            s.append(trip).append(Text(Poles)).append("P");
        s += ExecutionStructureLetters[B(Execution)];
        return s;
    }

private:
    std::size_t B(int ARow) const {
        return static_cast<std::size_t>(FSel.Breaker[static_cast<std::size_t>(ARow)]);
    }
    std::size_t A(int ARow) const {
        return static_cast<std::size_t>(FSel.Accessory[static_cast<std::size_t>(ARow)]);
    }
    // The view points into the value list's own name, so nothing is copied until it is appended.
    std::string_view Text(int ARow) const { return ValueList(TGrid::Breaker, ARow)[B(ARow)].Name; }
    std::string_view AccessoryText(int ARow) const { return ValueList(TGrid::Accessory, ARow)[A(ARow)].Name; }

    const TSelections& FSel;
    const TModelEntry& FModel;
};

} // namespace

TResultTexts BuildResultTexts(const TSelections& ASel, int AModel) {
    TResultTexts texts;
    if (!AllRowsInLists(ASel))
        return texts;
    // Index 0 is what ResolveModel returns for a declined choice or no candidate; it must not
    // reach the Models lookup below.
    if (AModel <= 0 || AModel >= ModelCount) {
        texts.Description = Undetermined;
        return texts;
    }
    const TBuilder builder(ASel, Models[static_cast<std::size_t>(AModel)]);
    texts.Description = builder.Description();
    texts.OrderCode = BuildOrderCode(ASel, AModel);
    texts.Structure = builder.Structure();
    return texts;
}

} // namespace rk38

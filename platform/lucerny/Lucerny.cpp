#include "platform/lucerny/LucernyPart.h"
#include "platform/lucerny/YkEveglowClient.h"
#include "platform/sim/Machine.h"

namespace sim {

std::unique_ptr<LucernyPart> LucernyPart::fromScenario(const JsonNode& section, Machine&) {
    bool supported = true;
    if (section.isPresent()) {
        auto reader = section.object();
        if (auto shift = reader.field("eveningShift"); shift.isPresent()) {
            auto settings = shift.object();
            supported = settings.get("supported", supported);
            settings.finish();
        }
        reader.finish();
    }
    return std::make_unique<LucernyPart>(supported);
}

}  // namespace sim

namespace {

const sim::RegisterSection<sim::LucernyPart> registration;

}  // namespace

bool YkEveglowClient::supportsEveglowReduction() {
    auto machine = sim::Machine::shared();
    auto guard = machine->lock();
    bool supported = machine->part<sim::LucernyPart>().supportsEveningShift();
    machine->journal().record("Lucerny", "supportsEveglowReduction", "", supported ? "true" : "false");
    return supported;
}

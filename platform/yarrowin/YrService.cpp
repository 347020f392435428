/*
 * Answers driver probe requests: service 0 fails with kYrErrorNoService, and any other service is
 * appended to the machine's probed-service list under its lock. The options are only journalled.
 */
#include "platform/yarrowin/YrService.h"

#include "platform/sim/Machine.h"
#include "platform/sim/SystemState.h"

YrReturn YrServiceRequestProbe(YrService service, std::uint32_t options) {
    auto machine = sim::Machine::shared();
    YrReturn status = service == 0 ? kYrErrorNoService : kYrSuccess;
    if (status == kYrSuccess) {
        auto guard = machine->lock();
        machine->system().probedServices.push_back(service);
    }
    machine->journal().record("Yarrowin", "YrServiceRequestProbe",
                              "service=" + std::to_string(service) + ", options=" + std::to_string(options),
                              std::to_string(status));
    return status;
}

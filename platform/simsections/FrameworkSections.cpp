/*
 * Registers the scenario-section part of each framework of the simulated machine, once per
 * process, so that loading and machine-making find every section.
 */
#include "platform/simsections/FrameworkSections.h"

#include "platform/appservira/AppserviraPart.h"
#include "platform/calendar/ZqCalendar.h"
#include "platform/crossdeck/CrossdeckPart.h"
#include "platform/displaypresets/PresetsPart.h"
#include "platform/halcyra/HalcyraPart.h"
#include "platform/halora/Halora.h"
#include "platform/lucerny/LucernyPart.h"
#include "platform/lumentis/LumentisPart.h"
#include "platform/pigmentor/PigmentorPart.h"
#include "platform/processinfo/ZqProcessInfo.h"
#include "platform/quennet/Quennet.h"
#include "platform/sonvira/SonviraPart.h"
#include "platform/systemcenter/JqNotificationCenter.h"
#include "platform/tandel/TandelPart.h"

#include <mutex>

namespace sim {

void registerFrameworkSections() {
    // call_once runs the registrations once even when several threads call at the same time. A
    // call that arrives during the first one waits for it to finish, and later calls return at
    // once, so the host and the test fixture may both call it.
    static std::once_flag once;
    std::call_once(once, [] {
        registerSection<AppserviraPart>();
        registerSection<ClockPart>();
        registerSection<CrossdeckPart>();
        registerSection<PresetsPart>();
        registerSection<HalcyraPart>();
        registerSection<HaloraPart>();
        registerSection<LucernyPart>();
        registerSection<LumentisPart>();
        registerSection<PigmentorPart>();
        registerSection<ProcessPart>();
        registerSection<QuennetPart>();
        registerSection<SonviraPart>();
        registerSection<SystemCenterPart>();
        registerSection<TandelPart>();
    });
}

}  // namespace sim

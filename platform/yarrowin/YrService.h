#pragma once

#include <cstdint>

// Yarrowin, device-driver access: a hardware probe request on a display's driver service
// (from JvsServiceForDisplayNumber). The machine counts and journals every request; the
// answer is 0, or kYrErrorNoService for service 0. Any thread.
using YrService = std::uint32_t;
using YrReturn = std::int32_t;
inline constexpr YrReturn kYrSuccess = 0;
inline constexpr YrReturn kYrErrorNoService = -536870208;
// The options value that asks for a probe of the bus.
inline constexpr std::uint32_t kYrProbeOptionBus = 1;

YrReturn YrServiceRequestProbe(YrService service, std::uint32_t options);

#pragma once

// Sonvira and Routavia, screen output and discovery: the system screen's output context,
// output devices and the discovery session, with their notifications. Backed by the
// simulated machine's Sonvira part.
#include "platform/sonvira/DqOutputContext.h"
#include "platform/sonvira/DqOutputDevice.h"
#include "platform/sonvira/DqOutputDeviceDiscoverySession.h"
#include "platform/sonvira/SonviraNotifications.h"

#pragma once

// The unified log: log objects by subsystem and category, levels and their enablement,
// the privacy rule of format arguments, and the sinks lines go to.
#include "platform/log/CaptureSink.h"
#include "platform/log/LogConfiguration.h"
#include "platform/log/LogLevel.h"
#include "platform/log/LogObject.h"

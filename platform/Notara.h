#pragma once

// Notara, observation: each observable model owns a registrar; reads of its observed members
// inside a tracking scope register the reader, and writes tell the readers once, before the
// store, subject to each member's equality rule. Bindings connect controls to members.
#include "platform/observation/Binding.h"
#include "platform/observation/Equality.h"
#include "platform/observation/Observable.h"
#include "platform/observation/ObservationKey.h"
#include "platform/observation/ObservationRegistrar.h"
#include "platform/observation/ObservationTracking.h"
#include "platform/observation/Observed.h"

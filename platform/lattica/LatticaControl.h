#pragma once

// The control face of Lattica: calls the machine can make fail, so that callers' error
// paths run. Any thread.
namespace lattica {

enum class Fault { imageCreate, dataProviderCreate, bitmapContextCreate };

void setFault(Fault fault, bool isSet);
bool isFaultSet(Fault fault);
void clearFaults();

}  // namespace lattica

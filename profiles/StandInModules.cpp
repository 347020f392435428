#include "profiles/ColorProfileModule.h"

// A stand-in colour-profile module, until that subsystem lands.
namespace displays {

ColorProfileModule::ColorProfileModule(const DisplayRef& display) : DisplayModule(display) {}

}  // namespace displays

#pragma once

// The scenario sections of every framework of the simulated machine.
namespace sim {

// Registers the part of every framework that reads a scenario section (FrameworkPart.h),
// with the calls of that framework that can be made to fail, so that every section of a
// scenario is checked when it is loaded and every part is made with the machine. A program
// calls it before it loads a scenario or makes a machine: the host's start and the tests'
// machine fixture do. Calling it again does nothing. Any thread.
void registerFrameworkSections();

}  // namespace sim

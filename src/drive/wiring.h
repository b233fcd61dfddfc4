// The wiring of the subsystems: what each one places in the tables of the
// layers below it (parameter groups, derived-record slots of the problem,
// callback answerers).  Done once per process, before the first environment.
#pragma once

// Registers every subsystem's entries; later calls do nothing.
void zolva_wire_subsystems();

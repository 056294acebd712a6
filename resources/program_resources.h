// The program's menu, dialog templates and icon, compiled from lumivex.res.
#pragma once

// Registers them with the resource registry; the application calls it before its main window
// is made.
void RegisterProgramResources();

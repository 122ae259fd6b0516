#pragma once
// Maintenance and export (see MaintenanceCore.h) together with the progress window that the
// programs report them into.
#include "controller/MaintenanceCore.h"
#include "controller/ProgressWindow.h"

#pragma once

// The warning sound of a refused key, shared with the host framework's cells.
#include "platform/BeepHook.h"

#pragma once

// The CP932 byte limit of a text edit, shared with the host framework's cells.
#include "platform/Cp932Validator.h"

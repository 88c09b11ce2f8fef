#pragma once

// The old name of signal/rules/TraceView.h, for the processing run until it takes the new one.
#include "signal/rules/TraceView.h"

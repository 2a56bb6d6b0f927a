#pragma once

#include "tests/host/HostParam.h"
#include "tests/host/TestHost.h"

#include <string>

// Parses "name=value" against the parameters an effect defined, converting
// the text by the parameter's kind (numbers in the "C" format, whatever the
// locale); a number must be finite and inside the range the parameter
// declares, an on/off switch takes 0 or 1 and a choice the index of an
// option. Throws std::invalid_argument naming what is wrong: for a number
// out of range, the range, and for an index past a choice's options, the
// options.
void addAssignment(const testhost::HostParamSet &params, const std::string &assignment,
                   testhost::ParamValues &values);

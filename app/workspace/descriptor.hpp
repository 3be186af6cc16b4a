// The vendor-audit tool's one constant descriptor.
#pragma once
#include "records/tool_descriptor.hpp"

#include <string_view>

namespace corvanel {

// The same object for the life of the process; never copied or altered.
const ToolDescriptor& toolDescriptor();

// Built-in sample files (CSV, "\n" line ends, no trailing line end).
std::string_view vendorSampleCsv();
std::string_view staffSampleCsv();

} // namespace corvanel

// Public interface of the workspace folder.
#pragma once
#include "workspace/descriptor.hpp"
#include "workspace/job_runner.hpp"
#include "workspace/workspace.hpp"

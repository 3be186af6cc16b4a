// The built-in sample pair audited with the automatic column choices, as the desktop app would.
#pragma once
#include "records/audit_result.hpp"
#include "workspace/workspace_api.hpp"

namespace corvanel::testing {

inline const AuditResult& sampleResult() {
    static const AuditResult result = [] {
        AuditWorkspace workspace(toolDescriptor(), std::make_shared<SyncJobRunner>());
        workspace.loadSample();
        workspace.run();
        return *workspace.result();
    }();
    return result;
}

} // namespace corvanel::testing

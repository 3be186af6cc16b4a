// The tool's one constant configuration: its inputs, its fields and its analysis.
#pragma once
#include "intake/data_table.hpp"
#include "records/audit_result.hpp"
#include "records/ordered_map.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvanel {

struct InputSpec {
    std::string id;
    std::string label;
    std::string hint;
    std::string sampleCsv;
    bool optional = false;
};

// A field of the analysis and the column of an input's table it is read from.
struct FieldSpec {
    std::string key;
    std::string label;
    std::string input;  // id of the InputSpec whose table the column comes from
    std::vector<std::string> aliases;  // lower-case header words; the first is preferred
    bool optional = true;
};

// Tables by input id and column choices by field key, both in insertion order.
using TableMap = OrderedMap<std::shared_ptr<const intake::DataTable>>;
using ColumnChoices = OrderedMap<std::string>;

// Coarse progress of a long job: a phase name (English, shown translated) and a fraction 0..1.
// Called from the worker thread; must be cheap and thread-safe.
using ProgressFn = std::function<void(std::string_view phase, double fraction)>;

using AnalyzeFn = std::function<AuditResult(const TableMap&, const ColumnChoices&, const ProgressFn&)>;

struct ToolDescriptor {
    std::string id;
    std::string title;
    std::string tagline;
    std::string description;
    std::string runLabel;
    std::string resultsLabel;
    std::string icon;  // name of an outlined Material icon
    std::vector<InputSpec> inputs;
    std::vector<FieldSpec> fields;
    AnalyzeFn analyze;

    const InputSpec* input(std::string_view inputId) const {
        for (const auto& in : inputs)
            if (in.id == inputId) return &in;
        return nullptr;
    }
    std::vector<const FieldSpec*> fieldsOf(std::string_view inputId) const {
        std::vector<const FieldSpec*> out;
        for (const auto& f : fields)
            if (f.input == inputId) out.push_back(&f);
        return out;
    }
};

} // namespace corvanel

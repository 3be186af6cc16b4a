/*
 * Builds the one constant description of the vendor audit: its labels, the inputs it accepts, the
 * vendor columns it looks for and the function that analyzes them. A lambda fills the descriptor
 * on the first call of toolDescriptor, and later calls return the same object, so references to it
 * stay valid. AuditWorkspace drives its loading, column mapping and runs from these lists.
 */
#include "workspace/descriptor.hpp"

#include "audit/audit.hpp"

namespace corvanel {

const ToolDescriptor& toolDescriptor() {
    static const ToolDescriptor descriptor = [] {
        ToolDescriptor d;
        d.id = "corvanel";
        d.title = "Corvanel";
        d.tagline = "Clean your vendor list and catch fraud signals";
        d.description =
            "Load your vendor master. Duplicate vendors, shared bank accounts and tax IDs, missing details and "
            "personal email addresses are flagged. Add an employee list to catch vendors that share an employee's "
            "bank account, phone or address.";
        d.runLabel = "Audit vendors";
        d.resultsLabel = "Results";
        d.icon = "storefront";
        // The ids are keys into the workspace's tables: vendorColumns looks up "vendors" by that
        // name. The last value marks an input as optional, so inputsReady waits for the vendor
        // master but not for the employee list.
        d.inputs = {
            {"vendors", "Vendor master", "CSV or XLSX: name, tax ID, bank account, address, phone, email",
             std::string(vendorSampleCsv()), false},
            {"staff", "Employee list", "Optional: name, bank account, phone, address", std::string(staffSampleCsv()),
             true},
        };
        // Each field built here belongs to the "vendors" input; a field of another input needs its
        // own FieldSpec.
        auto field = [](std::string key, std::string label, std::vector<std::string> aliases, bool optional) {
            return FieldSpec{std::move(key), std::move(label), "vendors", std::move(aliases), optional};
        };
        d.fields = {
            field("name", "Vendor name", {"name", "vendor", "supplier"}, false),
            field("id", "Vendor ID", {"id", "vendor id", "code", "number"}, true),
            field("tax", "Tax ID", {"tax", "vat", "ntn", "ein", "tin"}, true),
            field("bank", "Bank account", {"bank", "iban", "account"}, true),
            field("address", "Address", {"address", "street"}, true),
            field("phone", "Phone", {"phone", "mobile", "tel"}, true),
            field("email", "Email", {"email", "e-mail", "mail"}, true),
        };
        d.analyze = [](const TableMap& tables, const ColumnChoices& choices, const ProgressFn& progress) {
            return audit::analyzeVendors(tables, choices, progress);
        };
        return d;
    }();
    return descriptor;
}

} // namespace corvanel

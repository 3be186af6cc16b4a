#include "workspace/descriptor.hpp"

namespace corvanel {

// Six vendors that exercise every check once: V-001 and V-003 are one company written two ways
// (shared tax ID, bank account, phone and address; names equal once spaces are ignored), V-004 lacks
// a tax ID and uses a personal mailbox, V-005 shares bank account, address and phone with employee
// E-10, and V-002 and V-006 are clean.
std::string_view vendorSampleCsv() {
    return "id,name,tax_id,bank_account,address,phone,email\n"
           "V-001,Brightline Trading Inc,TX-40217,GB29NWBK6016133192681905,12 Harbour Road Leeds,0113-555-0142,"
           "accounts@brightline-trading.com\n"
           "V-002,Northwind Supplies Ltd,TX-51873,GB41BARC2004158723640193,48 Mill Lane York,01904-555-0178,"
           "billing@northwind-supplies.co.uk\n"
           "V-003,Bright Line Trading,TX-40217,GB29NWBK6016133192681905,12 Harbour Rd Leeds,0113-555-0142,\n"
           "V-004,Paperstack Office Supplies,,GB07LOYD3095617284530617,7 Station Street Bradford,,"
           "paperstack.orders@gmail.com\n"
           "V-005,Okafor Advisory Consulting,TX-62390,GB62HSBC4011228765093412,3 Elm Grove Halifax,01422-555-0190,"
           "m.okafor.advisory@gmail.com\n"
           "V-006,Calder Valley Logistics,TX-70554,GB18RBOS8301446921570384,90 Canal Wharf Wakefield,01924-555-0167,"
           "dispatch@caldervalley-logistics.com";
}

std::string_view staffSampleCsv() {
    return "employee,name,bank_account,address,phone\n"
           "E-10,Marcus Okafor,GB62HSBC4011228765093412,3 Elm Grove Halifax,01422-555-0190\n"
           "E-11,Priya Natarajan,GB55MIDL4005173920461187,21 Castle View Pontefract,01977-555-0123";
}

} // namespace corvanel

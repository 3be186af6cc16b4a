#!/usr/bin/env python3
"""Writes a deterministic vendor-master workbook for the intake benchmarks, with shared strings
(xlsxwriter's default mode, as Excel writes them): ROWS data rows x 7 text columns.

    python3 bench/make_big_xlsx.py OUT.xlsx [ROWS]   (ROWS defaults to 199,999: 200,000 records)

Needs python3-xlsxwriter. Nothing it writes is committed: generate into a build directory."""
import random
import sys

import xlsxwriter

out = sys.argv[1]
rows = int(sys.argv[2]) if len(sys.argv) > 2 else 199_999
rng = random.Random(20261215)
WORDS = ["Acme", "Nordic", "Global", "Allied", "Summit", "Pioneer", "Harbor", "Vertex", "Crescent", "Union",
         "Atlas", "Beacon", "Cobalt", "Delta", "Evergreen", "Falcon", "Granite", "Horizon", "Ivory", "Juniper"]
KINDS = ["Supplies", "Logistics", "Trading", "Services", "Industries", "Partners", "Systems", "Foods"]
FORMS = ["GmbH", "Ltd", "LLC", "Inc.", "S.A.", "B.V.", "AG", "Oy"]
STREETS = ["Main St", "Harbour Rd", "Station Ave", "Mill Lane", "Park Blvd", "King St", "Lake Dr"]

wb = xlsxwriter.Workbook(out)
ws = wb.add_worksheet("Vendors")
ws.write_row(0, 0, ["Vendor Name", "Vendor ID", "Tax ID", "Bank Account", "Address", "Phone", "Email"])
for r in range(1, rows + 1):
    name = f"{rng.choice(WORDS)} {rng.choice(KINDS)} {rng.choice(FORMS)} {r}"
    ws.write_row(r, 0, [
        name,
        f"V{r:07d}",
        f"DE{rng.randrange(10**8, 10**9)}",
        f"DE{rng.randrange(10, 99)} {rng.randrange(10**7, 10**8)} {rng.randrange(10**9, 10**10)}",
        f"{rng.randrange(1, 999)} {rng.choice(STREETS)}, {rng.randrange(10000, 99999)} City {rng.randrange(1, 400)}",
        f"+49 {rng.randrange(100, 999)} {rng.randrange(1000000, 9999999)}",
        f"ap{r}@{rng.choice(WORDS).lower()}-{rng.choice(KINDS).lower()}.example",
    ])
wb.close()

#!/usr/bin/env python3
"""Deterministic generator of vendor masters and employee lists for the audit benchmarks.

Realistic sets mimic a large company's vendor master: company names with legal forms, near-duplicate
entries (typos, words split or joined, a different legal form, street words written another way),
vendors sharing identifiers, placeholder values ("N/A", "0000000000", "none@none.com") and blank
cells. Degenerate sets put one value in every row (the inputs that used to exhaust memory).

    gen_vendors.py vendors  --rows 200000 --out vendors-200k.csv [--kind KIND]
        KIND: realistic, one-bank, na-names, one-phone, numbered-names ("Supplier 000001", ...: every
        name similar to hundreds of others), long-names (1,000-character names around a few stems)
    gen_vendors.py staff    --rows 5000 --vendors-rows 200000 --out staff-5k.csv
    gen_vendors.py xlsx     --csv vendors-200k.csv --out vendors-200k.xlsx [--inline]  (needs python3-xlsxwriter)
        A workbook holds at most 200,000 records, header included: the XLSX intake limit.

The same arguments always give the same bytes.
"""
import argparse
import csv
import random
import sys

FIRST = ("North South East West Bright Silver Golden Blue Green Red Oak Pine Cedar Maple River Lake Hill Valley "
         "Harbour Canal Bridge Castle Crown Royal Prime Apex Summit Peak Union Central Metro Urban Coastal Alpine "
         "Atlas Orion Nova Vertex Delta Sigma Omega Titan Falcon Eagle Hawk Lion Fox Wolf Bear Stone Iron Steel "
         "Copper Carbon Quantum Vector Pixel Cloud Data Smart Rapid Swift Global Pacific Atlantic Northern "
         "Southern Eastern Western Highland Lowland Calder Aire Pennine Dales Moor Fen Marsh Heath Wold Brook "
         "Mill Forge Anchor Beacon Compass Harvest Meadow Orchard Willow Birch Ash Elm Rowan Hazel Holly Ivy").split()
SECOND = ("Trading Supplies Logistics Consulting Services Solutions Systems Engineering Construction Foods "
          "Packaging Print Media Electrical Plumbing Cleaning Security Catering Transport Freight Office Medical "
          "Dental Legal Accounting Marketing Design Software Networks Telecom Energy Power Water Waste Recycling "
          "Timber Metals Plastics Chemicals Textiles Furniture Interiors Lighting Tools Hardware Motors Fleet "
          "Travel Events Training Staffing Recruitment Facilities Maintenance Laboratories Pharma Optics Audio "
          "Robotics Analytics Ventures Holdings Partners Associates Brothers Industries Works Group").split()
THIRD = ("UK Europe International Direct Express Plus Pro Wholesale Retail Distribution Manufacturing Imports "
         "Exports Rentals Hire Repairs Installations Components Equipment Products").split()
LEGAL = ["Ltd", "Limited", "Inc", "LLC", "PLC", "GmbH", "Co", "Corp", "Company", "", "", "", ""]
STREETS = ("Harbour Mill Station Church High Park Victoria Queen King London Bridge Market Manor School Green "
           "Castle Mill Chapel Grove Canal Wharf Elm Oak North South New Albert").split()
STREET_WORDS = [("Road", "Rd"), ("Street", "St"), ("Lane", "Lane"), ("Avenue", "Ave"), ("Way", "Way")]
TOWNS = ("Leeds York Bradford Halifax Wakefield Sheffield Hull Derby Leicester Nottingham Bristol Bath Oxford "
         "Reading Norwich Exeter Chester Durham Carlisle Lincoln Preston Bolton Stockport Luton Swindon").split()
MAILBOXES = ["accounts", "billing", "ap", "invoices", "finance", "info", "sales"]
PERSONAL = ["gmail.com", "yahoo.co.uk", "hotmail.com", "outlook.com"]
GIVEN = ("Marcus Priya James Olivia Amir Sofia Daniel Grace Tom Aisha Liam Chloe Noah Emma Ravi Mia Sam Zara Ben "
         "Ella Omar Lucy Jack Nina Leo Ruth Ivan Maya").split()
FAMILY = ("Okafor Natarajan Smith Jones Khan Patel Brown Taylor Wilson Evans Walker Wright Hughes Green Hall Wood "
          "Clarke Lewis Young King Singh Ali Ahmed Murphy Kelly Price Bennett Ward").split()


def typo(rng, s):
    if len(s) < 4:
        return s
    k = rng.randrange(1, len(s) - 1)
    op = rng.randrange(4)
    if op == 0:
        return s[:k] + s[k + 1:]
    if op == 1:
        return s[:k] + rng.choice("aeiounrst") + s[k:]
    if op == 2:
        return s[:k] + rng.choice("aeiounrst") + s[k + 1:]
    return s[:k - 1] + s[k] + s[k - 1] + s[k + 1:]


ONSETS = ["b", "br", "c", "d", "dr", "f", "g", "h", "j", "k", "l", "m", "n", "p", "r", "s", "t", "tr", "v",
          "w", "z", "th", "sh", "bl", "cl"]
VOWELS = ["a", "e", "i", "o", "u", "a", "e", "o", "ai", "ou"]
CODAS = ["", "", "", "n", "r", "l", "s", "m", "x", "nd", "rk"]


def coined(rng):
    """A made-up brand word such as "Kelbrook" or "Trasimor": real masters are full of them."""
    syllables = 2 if rng.random() < 0.85 else 3
    word = "".join(rng.choice(ONSETS) + rng.choice(VOWELS) + rng.choice(CODAS) for _ in range(syllables))
    return word.capitalize()


def base_name(rng):
    r = rng.random()
    if r < 0.45:
        words = [coined(rng), rng.choice(SECOND)]
    elif r < 0.7:
        words = [rng.choice(FIRST), coined(rng)]
    elif r < 0.85:
        words = [coined(rng), "&", coined(rng)]
    else:
        words = [rng.choice(FAMILY), rng.choice(SECOND)]
        if rng.random() < 0.5:
            words.insert(0, rng.choice(GIVEN))
    if rng.random() < 0.2:
        words.append(rng.choice(THIRD))
    return words


def name_text(words, legal):
    return " ".join(words + ([legal] if legal else []))


def variant(rng, words, legal):
    """A near-duplicate spelling of the same company."""
    w = list(words)
    r = rng.random()
    if r < 0.3:
        i = rng.randrange(len(w))
        w[i] = typo(rng, w[i])
    elif r < 0.5 and len(w) >= 2:
        i = rng.randrange(len(w) - 1)
        w[i:i + 2] = [w[i] + w[i + 1].lower()]          # "Bright Line" -> "Brightline"
    elif r < 0.65:
        legal = rng.choice(LEGAL)                        # another legal form
    elif r < 0.8:
        w = [x.upper() for x in w]
    else:
        i = rng.randrange(len(w))
        w[i] = typo(rng, typo(rng, w[i]))
    return name_text(w, legal)


def address(rng):
    long_word, short_word = rng.choice(STREET_WORDS)
    return "%d %s %s %s" % (rng.randrange(1, 200), rng.choice(STREETS), long_word, rng.choice(TOWNS)), short_word


def vendors(rows, kind, seed):
    rng = random.Random(seed)
    out = [["Vendor ID", "Vendor Name", "Tax ID", "Bank Account", "Address", "Phone", "Email"]]
    companies = []
    for n in range(rows):
        vid = "V%06d" % (n + 1)
        if companies and rng.random() < 0.06:
            # A second entry for a company already in the master: a duplicate the audit should find.
            words, legal, tax, bank, addr, phone, mail = rng.choice(companies)
            name = variant(rng, words, legal)
            if rng.random() < 0.5:
                tax = ""
            if rng.random() < 0.3:
                addr = addr.replace(" Road ", " Rd ").replace(" Street ", " St. ")
        else:
            words, legal = base_name(rng), rng.choice(LEGAL)
            name = name_text(words, legal)
            tax = "GB%08d" % rng.randrange(10 ** 8)
            bank = "%s%08d" % (rng.choice(["NWBK", "BARC", "LOYD", "HSBC", "MIDL"]), rng.randrange(10 ** 8))
            addr = address(rng)[0]
            phone = "0%d%07d" % (rng.randrange(1000, 2000), rng.randrange(10 ** 7))
            domain = "".join(w for w in words[:2] if w.isalpha()).lower()[:14] + ".co.uk"
            mail = "" if rng.random() < 0.5 else "%s@%s" % (rng.choice(MAILBOXES), domain)
            if rng.random() < 0.03:
                mail = "%s.%s@%s" % (words[0].lower(), words[1].lower(), rng.choice(PERSONAL))
            companies.append((words, legal, tax, bank, addr, phone, mail))
        r = rng.random()
        if r < 0.01:
            tax = "N/A"
        elif r < 0.04:
            tax = ""
        r = rng.random()
        if r < 0.02:
            bank = ""
        if rng.random() < 0.01:
            phone = "0000000000"
        if rng.random() < 0.005:
            mail = "none@none.com"
        if kind == "one-bank":
            bank = "NWBK60161331"
        elif kind == "na-names":
            name = "N/A"
        elif kind == "one-phone":
            phone = "0113 5550142"
        elif kind == "numbered-names":
            name = "Supplier %06d" % (n + 1)
        elif kind == "long-names":
            name = long_name(rng, n)
        out.append([vid, name, tax, bank, addr, phone, mail])
    return out


LONG_STEMS = []


def long_name(rng, n):
    """A 1,000-character name: one of 50 stems with a few edits, or a fresh one."""
    if len(LONG_STEMS) < 50 or rng.random() < 0.2:
        stem = "".join(rng.choice("abcdefghijklmnopqrstuvwxyz ") for _ in range(1000))
        if len(LONG_STEMS) < 50:
            LONG_STEMS.append(stem)
        return stem
    s = list(rng.choice(LONG_STEMS))
    for _ in range(rng.randrange(0, 200)):
        s[rng.randrange(len(s))] = rng.choice("abcdefghijklmnopqrstuvwxyz")
    return "".join(s)


def staff(rows, vendor_rows, seed):
    """Employees; about one in a hundred shares a bank account, phone or address with a vendor."""
    vendor_table = vendors(vendor_rows, "realistic", seed) if vendor_rows else None
    rng = random.Random(seed + 1)
    out = [["Employee", "Name", "Bank Account", "Home Address", "Mobile Phone"]]
    for n in range(rows):
        bank = "%s%08d" % (rng.choice(["NWBK", "BARC", "LOYD"]), rng.randrange(10 ** 8))
        addr = address(rng)[0]
        phone = "07%03d %06d" % (rng.randrange(1000), rng.randrange(10 ** 6))
        if vendor_table and rng.random() < 0.01:
            v = vendor_table[rng.randrange(1, len(vendor_table))]
            which = rng.randrange(3)
            bank, addr, phone = (v[3] if which == 0 else bank, v[4] if which == 1 else addr,
                                 v[5] if which == 2 else phone)
        out.append(["E%05d" % (n + 1), "%s %s" % (rng.choice(GIVEN), rng.choice(FAMILY)), bank, addr, phone])
    return out


def write_csv(table, path):
    with open(path, "w", newline="", encoding="utf-8") as f:
        csv.writer(f, lineterminator="\n").writerows(table)


def write_xlsx(csv_path, path, inline):
    """Shared strings, as Excel writes them; inline strings (constant-memory mode) when asked."""
    import xlsxwriter  # python3-xlsxwriter
    with open(csv_path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))[:200000]
    book = xlsxwriter.Workbook(path, {"constant_memory": inline, "strings_to_numbers": False})
    sheet = book.add_worksheet("Vendors")
    for r, row in enumerate(rows):
        for c, value in enumerate(row):
            if value:
                sheet.write_string(r, c, value)
    book.close()


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("what", choices=["vendors", "staff", "xlsx"])
    p.add_argument("--rows", type=int, default=20000)
    p.add_argument("--kind", choices=["realistic", "one-bank", "na-names", "one-phone", "numbered-names", "long-names"], default="realistic")
    p.add_argument("--vendors-rows", type=int, default=0, help="staff: vendor master to draw shared values from")
    p.add_argument("--seed", type=int, default=20260)
    p.add_argument("--csv", help="xlsx: the CSV file to convert")
    p.add_argument("--inline", action="store_true", help="xlsx: inline strings instead of shared strings")
    p.add_argument("--out", required=True)
    a = p.parse_args()
    if a.what == "vendors":
        write_csv(vendors(a.rows, a.kind, a.seed), a.out)
    elif a.what == "staff":
        write_csv(staff(a.rows, a.vendors_rows, a.seed), a.out)
    else:
        write_xlsx(a.csv, a.out, a.inline)
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Writes the hostile intake files the memory and time bounds are measured on (standard library only).

    python3 bench/gen_hostile.py OUT_DIR [NAME...]   (all files when no NAME is given)

Nothing it writes is committed: generate into a temporary folder. bench/hostile_bench.sh runs the
command-line program on each file and reports wall time and peak memory."""
import os
import sys
import zipfile

MIB = 1_048_576


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def wide_header_csv(path):
    # A named first column and 10,000,000 empty ones: a legitimate 10,000,001-column table.
    write(path, b"name" + b"," * 10_000_000 + b"\nAcme\n")


def blank_header_csv(path):
    # 10,000,001 empty header cells: a blank record, so the data row becomes the header.
    write(path, b"," * 10_000_000 + b"\nAcme\n")


def wide_rows_csv(path):
    # As wide as fits in 20 MiB beside 200,000 short rows: far more than 32,000,000 cells.
    rows = b"x\n" * 200_000
    header = b"name" + b"," * (20 * MIB - len(rows) - 5) + b"\n"
    write(path, header + rows)


def comma_line_csv(path):
    write(path, b"," * (20 * MIB))


CONTENT_TYPES = (b'<?xml version="1.0" encoding="UTF-8"?>'
                 b'<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>')
WORKBOOK = (b'<?xml version="1.0" encoding="UTF-8"?>'
            b'<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
            b'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
            b'<sheets><sheet name="Vendors" sheetId="1" r:id="rId1"/></sheets></workbook>')
WORKBOOK_RELS = (b'<?xml version="1.0" encoding="UTF-8"?>'
                 b'<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                 b'<Relationship Id="rId1" '
                 b'Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" '
                 b'Target="worksheets/sheet1.xml"/></Relationships>')
MAIN_NS = b'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'


def xlsx(path, sheet_rows, shared=None, styles=None, chunks=None):
    """sheet_rows: bytes of the sheetData content. shared/styles: bytes of whole parts, or iterables
    of byte chunks (written in pieces so huge parts never sit in memory twice)."""
    with zipfile.ZipFile(path, "w", compression=zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES)
        z.writestr("xl/workbook.xml", WORKBOOK)
        z.writestr("xl/_rels/workbook.xml.rels", WORKBOOK_RELS)
        for name, part in (("xl/sharedStrings.xml", shared), ("xl/styles.xml", styles),
                           ("xl/worksheets/sheet1.xml", sheet_rows)):
            if part is None:
                continue
            with z.open(name, "w") as f:
                for chunk in ([part] if isinstance(part, bytes) else part):
                    f.write(chunk)


def sheet(rows_xml):
    yield b'<?xml version="1.0" encoding="UTF-8"?><worksheet ' + MAIN_NS + b'><sheetData>'
    yield from ([rows_xml] if isinstance(rows_xml, bytes) else rows_xml)
    yield b'</sheetData></worksheet>'


def huge_name_xlsx(path):
    # One vendor whose name is a single shared string filling the 128 MiB entry limit.
    head = b'<?xml version="1.0" encoding="UTF-8"?><sst ' + MAIN_NS + b' count="3" uniqueCount="3">'
    head += b'<si><t>name</t></si><si><t>id</t></si><si><t>'
    tail = b'</t></si></sst>'
    size = 128 * MIB - len(head) - len(tail)

    def shared():
        yield head
        left = size
        block = b"A" * MIB
        while left > 0:
            piece = block[:left]
            yield piece
            left -= len(piece)
        yield tail

    rows = (b'<row><c t="s"><v>0</v></c><c t="s"><v>1</v></c></row>'
            b'<row><c t="s"><v>2</v></c><c><v>1</v></c></row>'
            b'<row><c t="inlineStr"><is><t>Beta Supplies</t></is></c><c><v>2</v></c></row>')
    xlsx(path, sheet(rows), shared=shared())


def empty_items_xlsx(path):
    # 24 million empty shared strings and 5.8 million cell styles, then a small sheet.
    def shared():
        yield b'<?xml version="1.0" encoding="UTF-8"?><sst ' + MAIN_NS + b'><si><t>name</t></si>'
        for _ in range(24):
            yield b"<si/>" * 1_000_000
        yield b'</sst>'

    def styles():
        yield b'<?xml version="1.0" encoding="UTF-8"?><styleSheet ' + MAIN_NS + b'><cellXfs>'
        for _ in range(58):
            yield b'<xf numFmtId="14"/>' * 100_000
        yield b'</cellXfs></styleSheet>'

    rows = (b'<row><c t="s"><v>0</v></c></row>'
            b'<row><c t="s" s="5799999"><v>23999999</v></c></row>'
            b'<row><c s="5799999"><v>45000</v></c></row>')
    xlsx(path, sheet(rows), shared=shared(), styles=styles())


def xfd_rows_xlsx(path):
    # 1,900 rows, each with one cell in the last column (XFD); the header row's names the vendor.
    rows = b'<row><c r="XFD1" t="inlineStr"><is><t>name</t></is></c></row>'
    rows += b'<row><c r="XFD2" t="inlineStr"><is><t>x</t></is></c></row>' * 1_899
    xlsx(path, sheet(rows))


def xfd_sparse_xlsx(path):
    # A narrow header, then 1,900 rows of one cell at A and one at XFD.
    rows = b'<row><c t="inlineStr"><is><t>name</t></is></c></row>'
    rows += b'<row><c r="A2" t="inlineStr"><is><t>Acme</t></is></c><c r="XFD2"><v>1</v></c></row>' * 1_900
    xlsx(path, sheet(rows))


FILES = {
    "wide_header.csv": wide_header_csv,
    "blank_header.csv": blank_header_csv,
    "wide_rows.csv": wide_rows_csv,
    "comma_line.csv": comma_line_csv,
    "huge_name.xlsx": huge_name_xlsx,
    "empty_items.xlsx": empty_items_xlsx,
    "xfd_rows.xlsx": xfd_rows_xlsx,
    "xfd_sparse.xlsx": xfd_sparse_xlsx,
}


def main():
    out = sys.argv[1]
    names = sys.argv[2:] or list(FILES)
    os.makedirs(out, exist_ok=True)
    for name in names:
        FILES[name](os.path.join(out, name))
        print(name, os.path.getsize(os.path.join(out, name)))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Makes the import files of tests/data/sheets/exports the way users make them:
a sheet typed into a spreadsheet program and saved as CSV, in several locales
and export settings, by LibreOffice Calc (its CSV filter) and Gnumeric
(ssconvert). The exported bytes are committed; run this by hand after changing
a sheet or an export below, then work the expected outcome of a new file out by
hand in expected.json (never from what the import prints).

Needs (not part of the build or of CI):
    apt-get install libreoffice-calc-nogui gnumeric
and the locale sources of the "locales" package (a German locale is compiled
into a private folder for Gnumeric; LibreOffice takes the locale from LC_ALL).

    tests/data/sheets/make-exports.py [--only NAME...]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
EXPORTS = os.path.join(HERE, "exports")

# The demo's invoice layout: one column each, in this order (see qfm.cfg).
HEADER_TITLES = ["Type", "Account", "Date", "Order No", "Product", "Qty", "Price"]

# A cell: ("s", text) a text cell; ("f", number, style) a number; ("d", iso, style)
# a date (or date and time); ("sum", cells, style) a total of the cells
# ("F2:F5"); None an empty cell. Styles name the number formats below; "date" is the
# locale's own date format of the export (the format a user of that locale gets).


def s(text):
    return ("s", text)


def f(number, style="general"):
    return ("f", number, style)


def d(iso, style="date"):
    return ("d", iso, style)


HEADER = [s(t) for t in HEADER_TITLES]


def row(kind, account, date, order, product, qty, price, price_style="general", qty_style="general"):
    return [s(kind), s(account), date, order if isinstance(order, tuple) else s(order), s(product),
            f(qty, qty_style), f(price, price_style)]


INVOICE_ROWS = [
    row("I", "ABB001", d("2026-12-01"), "PO-4471", "FEND-L", 2, 39.5),
    row("I", "ABB001", d("2026-12-01"), "PO-4471", "ROPE-10", 25, 1.6),
    row("I", "ABB001", d("2026-12-01"), "PO-4471", "ROPE-16", 2.5, 3.4),
    row("I", "BRO002", d("2026-12-02"), "BH-208", "LIFEJ-A", 4, 64.99),
    row("I", "BRO002", d("2026-12-02"), "BH-208", "LIFEJ-C", 2, 39.99),
    row("C", "CHA003", d("2026-12-03"), "RET-17", "CHART-UK", 1, 24),
]

SHEETS = {
    # The demo's invoices as a user types them: numbers in the General format.
    "invoices": [HEADER] + INVOICE_ROWS,
    "invoices-noheader": INVOICE_ROWS,
    # Order numbers with accents; the last one is 30 characters (32 bytes in UTF-8).
    "accents": [HEADER,
                row("I", "ABB001", d("2026-12-01"), "Réf-Müller", "FEND-L", 2, 39.5),
                row("I", "ABB001", d("2026-12-01"), "Réf-Müller", "ROPE-10", 25, 1.6),
                row("I", "BRO002", d("2026-12-02"), "Größe-7/Noël", "FEND-L", 1, 39.5),
                row("I", "CHA003", d("2026-12-03"), "Bestellung-Schöneberg-Südkreuz", "CHART-UK", 3, 24)],
    # Letters that Windows-1252 lacks.
    "beyond1252": [HEADER,
                   row("I", "ABB001", d("2026-12-01"), "Łódź-12", "FEND-L", 2, 39.5),
                   row("I", "BRO002", d("2026-12-02"), "Ψ-5", "LIFEJ-A", 4, 64.99)],
    # Prices in a currency format, a credit's quantity negative in parentheses.
    "money": [HEADER,
              row("I", "ABB001", d("2026-12-01"), "PO-4471", "FEND-L", 2, 39.5, "pounds"),
              row("I", "ABB001", d("2026-12-01"), "PO-4471", "ROPE-10", 25, 1.6, "pounds"),
              row("C", "CHA003", d("2026-12-03"), "RET-17", "CHART-UK", -1, 24, "pounds", "parentheses")],
    # Prices with thousands separators; the one above 1,000 is on line 5.
    "thousands": [HEADER,
                  row("I", "ABB001", d("2026-12-01"), "PO-4471", "FEND-L", 2, 39.5, "thousands"),
                  row("I", "ABB001", d("2026-12-01"), "PO-4471", "ROPE-10", 25, 1.6, "thousands"),
                  row("I", "BRO002", d("2026-12-02"), "BH-208", "LIFEJ-A", 4, 64.99, "thousands"),
                  row("I", "BRO002", d("2026-12-02"), "BH-208", "FLARE-6", 1, 1234.5, "thousands"),
                  row("C", "CHA003", d("2026-12-03"), "RET-17", "CHART-UK", 1, 24, "thousands")],
    # Dates with times: day-month-year and ISO.
    "datetimes": [HEADER,
                  row("I", "ABB001", d("2026-12-01T09:30:00", "dmy-time"), "PO-4471", "FEND-L", 2, 39.5),
                  row("I", "BRO002", d("2026-12-02T14:05:00", "iso-time"), "BH-208", "LIFEJ-A", 4, 64.99)],
    # 15-digit order numbers typed as numbers, shown in full.
    "longnumbers": [HEADER,
                    row("I", "ABB001", d("2026-12-01"), f(123456789012345, "whole"), "FEND-L", 2, 39.5),
                    row("I", "BRO002", d("2026-12-02"), f(987654321098765, "whole"), "LIFEJ-A", 4, 64.99)],
    # A line break typed into an order number cell (Ctrl+Enter), on line 4.
    "linebreak": [HEADER,
                  row("I", "ABB001", d("2026-12-01"), "PO-4471", "FEND-L", 2, 39.5),
                  row("I", "ABB001", d("2026-12-01"), "PO-4471", "ROPE-10", 25, 1.6),
                  row("I", "BRO002", d("2026-12-02"), "BH-208\nurgent", "LIFEJ-A", 4, 64.99),
                  row("I", "BRO002", d("2026-12-02"), "BH-208", "LIFEJ-C", 2, 39.99),
                  row("C", "CHA003", d("2026-12-03"), "RET-17", "CHART-UK", 1, 24)],
    # Blank rows between the documents and a total row under them.
    "blankrows": [HEADER,
                  row("I", "ABB001", d("2026-12-01"), "PO-4471", "FEND-L", 2, 39.5),
                  row("I", "ABB001", d("2026-12-01"), "PO-4471", "ROPE-10", 25, 1.6),
                  [None] * 7,
                  row("I", "BRO002", d("2026-12-02"), "BH-208", "LIFEJ-A", 4, 64.99),
                  [None] * 7,
                  [None, None, None, None, s("Total"), ("sum", "F2:F5", "general"), None]],
    # Month-first dates of a US locale: 5 and 6 November, then one past the 12th.
    "usdates": [HEADER,
                row("I", "ABB001", d("2026-11-05"), "PO-4471", "FEND-L", 2, 39.5),
                row("I", "BRO002", d("2026-11-06"), "BH-208", "LIFEJ-A", 4, 64.99)],
    "usdates13": [HEADER,
                  row("I", "ABB001", d("2026-11-13"), "PO-4471", "FEND-L", 2, 39.5)],
}

# Each locale's own short date format, as a user of it gets one.
LOCALE_DATES = {"gb": "dmy", "de": "dmy-dots", "us": "mdy"}
LOCALES = {"gb": "en_GB.UTF-8", "de": "de_DE.UTF-8", "us": "en_US.UTF-8"}
# LibreOffice's CSV filter: separator, text delimiter, character set, first line,
# (cell formats), language, quote all text cells, (detect special numbers), save
# cell contents as shown.
# "unicode" is LibreOffice's "Unicode" character set: UTF-16LE with its mark.
CHARSETS = {"utf8": 76, "1252": 1, "iso": 12, "unicode": 65535}
LANGUAGES = {"gb": 2057, "de": 1031, "us": 1033}

# name: (program, sheet, locale, settings). LibreOffice settings: charset,
# "quoteall", "raw" (contents not saved as shown), "semicolon". Gnumeric: its
# stf_assistant options, or None for ssconvert's default CSV export.
EXPORT_LIST = {
    "lo-gb-utf8-invoices": ("lo", "invoices", "gb", ["utf8"]),
    "lo-gb-1252-invoices": ("lo", "invoices", "gb", ["1252"]),
    "lo-gb-utf8-quoteall-invoices": ("lo", "invoices", "gb", ["utf8", "quoteall"]),
    "lo-gb-utf8-raw-invoices": ("lo", "invoices", "gb", ["utf8", "raw"]),
    "lo-gb-utf8-noheader-invoices": ("lo", "invoices-noheader", "gb", ["utf8"]),
    "lo-gb-semicolon-invoices": ("lo", "invoices", "gb", ["utf8", "semicolon"]),
    "lo-gb-utf8-accents": ("lo", "accents", "gb", ["utf8"]),
    "lo-gb-1252-accents": ("lo", "accents", "gb", ["1252"]),
    "lo-gb-iso-accents": ("lo", "accents", "gb", ["iso"]),
    "lo-gb-unicode-accents": ("lo", "accents", "gb", ["unicode"]),
    "lo-gb-utf8-quoteall-accents": ("lo", "accents", "gb", ["utf8", "quoteall"]),
    "lo-gb-utf8-beyond1252": ("lo", "beyond1252", "gb", ["utf8"]),
    "lo-gb-1252-beyond1252": ("lo", "beyond1252", "gb", ["1252"]),
    "lo-gb-utf8-money": ("lo", "money", "gb", ["utf8"]),
    "lo-gb-1252-money": ("lo", "money", "gb", ["1252"]),
    "lo-gb-utf8-thousands": ("lo", "thousands", "gb", ["utf8"]),
    "lo-gb-1252-quoteall-thousands": ("lo", "thousands", "gb", ["1252", "quoteall"]),
    "lo-gb-utf8-raw-thousands": ("lo", "thousands", "gb", ["utf8", "raw"]),
    "lo-gb-utf8-datetimes": ("lo", "datetimes", "gb", ["utf8"]),
    "lo-gb-utf8-longnumbers": ("lo", "longnumbers", "gb", ["utf8"]),
    "lo-gb-utf8-linebreak": ("lo", "linebreak", "gb", ["utf8"]),
    "lo-gb-1252-quoteall-linebreak": ("lo", "linebreak", "gb", ["1252", "quoteall"]),
    "lo-gb-utf8-blankrows": ("lo", "blankrows", "gb", ["utf8"]),
    "lo-de-utf8-invoices": ("lo", "invoices", "de", ["utf8"]),
    "lo-de-1252-invoices": ("lo", "invoices", "de", ["1252"]),
    "lo-de-utf8-quoteall-invoices": ("lo", "invoices", "de", ["utf8", "quoteall"]),
    "lo-de-utf8-raw-invoices": ("lo", "invoices", "de", ["utf8", "raw"]),
    "lo-de-utf8-noheader-invoices": ("lo", "invoices-noheader", "de", ["utf8"]),
    "lo-de-semicolon-invoices": ("lo", "invoices", "de", ["1252", "semicolon"]),
    "lo-de-utf8-accents": ("lo", "accents", "de", ["utf8"]),
    "lo-us-utf8-usdates": ("lo", "usdates", "us", ["utf8"]),
    "lo-us-utf8-usdates13": ("lo", "usdates13", "us", ["utf8"]),
    "gn-default-invoices": ("gn", "invoices", "gb", None),
    "gn-preserve-invoices": ("gn", "invoices", "gb", "format=preserve"),
    "gn-always-invoices": ("gn", "invoices", "gb", "format=preserve quoting-mode=always"),
    "gn-de-invoices": ("gn", "invoices", "de", "format=preserve locale=de_DE.UTF-8"),
    "gn-preserve-accents": ("gn", "accents", "gb", "format=preserve"),
    "gn-1252-accents": ("gn", "accents", "gb", "format=preserve charset=WINDOWS-1252"),
    "gn-1252-beyond1252": ("gn", "beyond1252", "gb", "format=preserve charset=WINDOWS-1252"),
    "gn-preserve-money": ("gn", "money", "gb", "format=preserve"),
    "gn-preserve-thousands": ("gn", "thousands", "gb", "format=preserve"),
    "gn-preserve-datetimes": ("gn", "datetimes", "gb", "format=preserve"),
    "gn-preserve-longnumbers": ("gn", "longnumbers", "gb", "format=preserve"),
    "gn-preserve-linebreak": ("gn", "linebreak", "gb", "format=preserve"),
}

NUMBER_STYLES = """
 <number:number-style style:name="Nthousands"><number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:number-style>
 <number:currency-style style:name="Npounds"><number:currency-symbol number:language="en" number:country="GB">£</number:currency-symbol><number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:currency-style>
 <number:number-style style:name="Npositive"><number:number number:decimal-places="0" number:min-integer-digits="1"/></number:number-style>
 <number:number-style style:name="Nparentheses"><number:text>(</number:text><number:number number:decimal-places="0" number:min-integer-digits="1"/><number:text>)</number:text><style:map style:condition="value()&gt;=0" style:apply-style-name="Npositive"/></number:number-style>
 <number:number-style style:name="Nwhole"><number:number number:decimal-places="0" number:min-integer-digits="1"/></number:number-style>
 <number:date-style style:name="Ndmy"><number:day number:style="long"/><number:text>/</number:text><number:month number:style="long"/><number:text>/</number:text><number:year number:style="long"/></number:date-style>
 <number:date-style style:name="Ndmy-dots"><number:day number:style="long"/><number:text>.</number:text><number:month number:style="long"/><number:text>.</number:text><number:year number:style="long"/></number:date-style>
 <number:date-style style:name="Nmdy"><number:month number:style="long"/><number:text>/</number:text><number:day number:style="long"/><number:text>/</number:text><number:year/></number:date-style>
 <number:date-style style:name="Ndmy-time"><number:day number:style="long"/><number:text>/</number:text><number:month number:style="long"/><number:text>/</number:text><number:year number:style="long"/><number:text> </number:text><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/></number:date-style>
 <number:date-style style:name="Niso-time"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/><number:text> </number:text><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/><number:text>:</number:text><number:seconds number:style="long"/></number:date-style>
"""
STYLE_NAMES = ["thousands", "pounds", "parentheses", "whole", "dmy", "dmy-dots", "mdy", "dmy-time", "iso-time"]


def cell_xml(cell, date_style):
    if cell is None:
        return "<table:table-cell/>"
    kind = cell[0]
    if kind == "s":
        paragraphs = "".join("<text:p>%s</text:p>" % escape(p) for p in cell[1].split("\n"))
        return '<table:table-cell office:value-type="string">%s</table:table-cell>' % paragraphs
    style = cell[2]
    if style == "date":
        style = date_style
    attr = ' table:style-name="c%s"' % style if style != "general" else ""
    if kind == "f":
        if style == "pounds":
            return ('<table:table-cell%s office:value-type="currency" office:currency="GBP" office:value="%r"/>'
                    % (attr, cell[1]))
        return '<table:table-cell%s office:value-type="float" office:value="%r"/>' % (attr, cell[1])
    if kind == "d":
        return '<table:table-cell%s office:value-type="date" office:date-value="%s"/>' % (attr, cell[1])
    if kind == "sum":
        first, last = cell[1].split(":")
        return ('<table:table-cell%s table:formula="of:=SUM([.%s:.%s])" office:value-type="float" '
                'office:value="0"/>' % (attr, first, last))
    raise ValueError(cell)


def fods(rows, date_style):
    styles = NUMBER_STYLES + "".join(
        ' <style:style style:name="c%s" style:family="table-cell" style:data-style-name="N%s"/>\n' % (n, n)
        for n in STYLE_NAMES)
    body = "".join("<table:table-row>%s</table:table-row>\n" % "".join(cell_xml(c, date_style) for c in r)
                   for r in rows)
    return """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>%s</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="Invoices">
%s</table:table></office:spreadsheet></office:body></office:document>
""" % (styles, body)


def run(command, env=None):
    result = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        sys.exit("failed: %s\n%s" % (" ".join(command), result.stdout))


def libreoffice(work, source, locale, target):
    """Converts with a profile of the locale's own, as a user of that locale has."""
    profile = os.path.join(work, "profile-" + locale)
    out = os.path.join(work, "out")
    shutil.rmtree(out, ignore_errors=True)
    env = dict(os.environ, LC_ALL=LOCALES[locale], LANG=LOCALES[locale])
    run(["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--convert-to", target,
         "--outdir", out, source], env)
    produced = [os.path.join(out, n) for n in os.listdir(out)]
    if len(produced) != 1:
        sys.exit("LibreOffice made %s from %s" % (produced, source))
    return produced[0]


def export(work, name, how, locales_dir):
    program, sheet, locale, settings = how
    source = os.path.join(work, "%s-%s.fods" % (sheet, locale))
    with open(source, "w", encoding="utf-8") as out:
        out.write(fods(SHEETS[sheet], LOCALE_DATES[locale]))
    target = os.path.join(EXPORTS, name + ".csv")
    if program == "lo":
        options = [59 if "semicolon" in settings else 44, 34,
                   next(CHARSETS[c] for c in settings if c in CHARSETS), 1, "", LANGUAGES[locale],
                   "true" if "quoteall" in settings else "false", "true",
                   "false" if "raw" in settings else "true"]
        made = libreoffice(work, source, locale, 'csv:Text - txt - csv (StarCalc):' +
                           ",".join(str(o) for o in options))
        shutil.move(made, target)
    else:
        # Gnumeric opens the sheet as saved by LibreOffice in its own format.
        ods = libreoffice(work, source, locale, "ods")
        command = ["ssconvert"]
        if settings is not None:
            command += ["-T", "Gnumeric_stf:stf_assistant", "-O", settings]
        env = dict(os.environ, LOCPATH=locales_dir)
        run(command + [ods, target], env)
    print("%-34s %5d bytes" % (name, os.path.getsize(target)))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--only", nargs="*", help="make only these exports")
    args = parser.parse_args()
    for tool in ("soffice", "ssconvert", "localedef"):
        if shutil.which(tool) is None:
            sys.exit("%s is missing (apt-get install libreoffice-calc-nogui gnumeric locales)" % tool)
    os.makedirs(EXPORTS, exist_ok=True)
    work = tempfile.mkdtemp(prefix="quillar-sheets-")
    try:
        locales_dir = os.path.join(work, "locales")
        os.makedirs(locales_dir)
        run(["localedef", "-i", "de_DE", "-f", "UTF-8", os.path.join(locales_dir, "de_DE.UTF-8")])
        for name, how in EXPORT_LIST.items():
            if not args.only or name in args.only:
                export(work, name, how, locales_dir)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

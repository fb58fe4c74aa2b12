# Test fixture generator: reads a workbook with openpyxl and writes every cell value into a new
# workbook made by openpyxl, so that the tool's reader meets another writer's files.
# Usage: rewrite_workbook.py SOURCE.xlsx TARGET.xlsx
import sys

import openpyxl

source, target = sys.argv[1], sys.argv[2]
book = openpyxl.load_workbook(source)
out = openpyxl.Workbook()
out.remove(out.active)
for sheet in book.worksheets:
    copy = out.create_sheet(sheet.title)
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is not None:
                copy.cell(row=cell.row, column=cell.column, value=cell.value)
out.save(target)

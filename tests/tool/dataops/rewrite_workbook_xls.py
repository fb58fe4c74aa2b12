# Test fixture generator: reads a workbook with openpyxl and writes every cell value into a workbook
# of the older Excel format (.xls) made by xlwt, as the earlier program's workbooks are.
# Usage: rewrite_workbook_xls.py SOURCE.xlsx TARGET.xls
import sys

import openpyxl
import xlwt

source, target = sys.argv[1], sys.argv[2]
book = openpyxl.load_workbook(source)
out = xlwt.Workbook(encoding="utf-8")
for sheet in book.worksheets:
    copy = out.add_sheet(sheet.title)
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is not None:
                copy.write(cell.row - 1, cell.column - 1, cell.value)
out.save(target)

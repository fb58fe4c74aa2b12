// The sheets of the definition workbook, in workbook order, with the procedure that writes each in
// the export and the one that reads it in the import, and the messages when a workbook lacks it. The
// export and the import pick their procedures here by sheet name.
#pragma once

#include "SheetIo.h"

#include <QString>
#include <vector>

class WorkbookExport;
class WorkbookImport;

struct DefinitionSheet {
    QString name;
    bool (WorkbookExport::*exportSheet)(SheetOutput&) = nullptr;
    bool (WorkbookImport::*importSheet)(const SheetInput&) = nullptr; // nullptr: never read
    QString missingOnExport;
    QString missingOnImport;

    static const std::vector<DefinitionSheet>& All();
    // The sheet of that name; nullptr for a name the workbook does not have.
    static const DefinitionSheet* Named(const QString& name);
};

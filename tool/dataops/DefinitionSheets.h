// The sheets of the definition workbook, in workbook order: for each its first data row, the
// procedure that writes it in the export and the controller types it is written for, the procedure
// that reads it in the import, its place in the import's order and the controllers it is read into,
// and the messages when a workbook lacks it. The export and the import take their sheets from here.
#pragma once

#include "SheetIo.h"

#include <QString>
#include <QStringList>
#include <vector>

class WorkbookExport;
class WorkbookImport;
struct ExchangeFamily;

struct DefinitionSheet {
    QString name;
    int firstDataRow = 3; // the rows above carry the template's caption and headings
    bool (WorkbookExport::*exportSheet)(SheetOutput&) = nullptr;
    bool (*exportedFor)(int controllerType) = nullptr;
    bool (WorkbookImport::*importSheet)(const SheetInput&) = nullptr; // nullptr: never read
    int importOrder = 0; // the import reads its sheets in this order (from 1)
    bool (*importedFor)(const ExchangeFamily& family, int controllerType) = nullptr;
    QString missingOnExport;
    QString missingOnImport;

    static const std::vector<DefinitionSheet>& All();
    // The sheet of that name; nullptr for a name the workbook does not have.
    static const DefinitionSheet* Named(const QString& name);
    // The sheets the export fills for a controller type, in workbook order.
    static std::vector<const DefinitionSheet*> Exported(int controllerType);
    // The sheets the import reads into a new controller of the family and type, in reading order.
    static std::vector<const DefinitionSheet*> Imported(const ExchangeFamily& family, int controllerType);
    static QStringList Names(const std::vector<const DefinitionSheet*>& sheets);
};

/*
 * Parses a tab-separated UTF-8 text into a workbook, line by line. A bracketed name opens a sheet,
 * and the lines after it fill that sheet with text columns or cell contents until the next name.
 * One malformed line rejects the whole template, with its number in the message.
 */
#include "DefineTemplate.h"

#include "ModPublic.h"

#include <QFile>
#include <QStringList>

namespace DefineTemplate
{

QString DefaultPath()
{
    return ModPublic::ProgramFolder() + QStringLiteral("/data/define");
}

std::optional<Workbook> Load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("找不到导出模板") + path;
        return std::nullopt;
    }
    Workbook book;
    // Null until the first sheet name, so content placed before it is rejected.
    WorkbookSheet* sheet = nullptr;
    int lineNumber = 0;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Skipped blank and comment lines count too, so the reported number matches the file.
        ++lineNumber;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const auto bad = [&] {
            *error = QStringLiteral("导出模板") + path + QStringLiteral("第") + QString::number(lineNumber)
                + QStringLiteral("行有误");
            return std::nullopt;
        };
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2);
            // An empty name "[]" or a repeated sheet is an error, not a continuation.
            if (name.isEmpty() || book.Sheet(name))
                return bad();
            sheet = &book.AddSheet(name);
            continue;
        }
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (!sheet || fields.size() < 2)
            return bad();
        if (fields[0] == QLatin1String("text")) {
            for (int i = 1; i < fields.size(); ++i) {
                bool ok = false;
                const int col = fields[i].toInt(&ok);
                if (!ok || col < 1)
                    return bad();
                sheet->SetTextColumn(col);
            }
            continue;
        }
        bool ok = false;
        const int row = fields[0].toInt(&ok);
        if (!ok || row < 1)
            return bad();
        // The field index is the column: row 3 with fields A, empty, B sets columns 1 and 3 and
        // leaves column 2 alone.
        for (int i = 1; i < fields.size(); ++i)
            if (!fields[i].isEmpty())
                sheet->SetText(row, i, fields[i]);
    }
    if (book.Count() == 0) {
        *error = QStringLiteral("导出模板") + path + QStringLiteral("中没有表单");
        return std::nullopt;
    }
    return book;
}

} // namespace DefineTemplate

/*
 * Builds the text lines of a controller's device and equation exports and puts them into a file.
 * DeviceLines and EquationLines only read the controller and return finished lines, composing each
 * row with a PrintLine that pads its items to print zones. WriteFile is the one step that touches
 * the disk: it passes the lines through Encode, which adds the line ends and turns them into GBK.
 * Padding is counted in the same encoding, so columns seen in the file match those counted here.
 */
#include "TextExport.h"

#include "ClsControlInfo.h"
#include "ClsDevInfo.h"
#include "ClsEquationInfo.h"
#include "ClsLoopInfo.h"
#include "FamilyRecords.h"
#include "FileWriteReason.h"
#include "Gbk.h"
#include "StatusBar.h"

#include <QDate>
#include <QDateTime>
#include <QSaveFile>
#include <cerrno>

namespace
{
const QString kComma = QStringLiteral(",");
const QByteArray kLineEnd = QByteArrayLiteral("\r\n");
} // namespace

int PrintLine::columns() const
{
    // Measured anew from the whole text at each call, so there is no counter to keep in step with
    // Text and Number.
    return static_cast<int>(codepage::GbkLength(m_line.toStdU16String()));
}

PrintLine& PrintLine::Text(const QString& text)
{
    m_line += text;
    return *this;
}

PrintLine& PrintLine::Number(long long value)
{
    // 7 goes out as " 7 " and -7 as "-7 ": both take three columns, so the sign does not move what
    // follows.
    m_line += (value < 0 ? QStringLiteral("-") : QStringLiteral(" "))
        + QString::number(value < 0 ? -value : value) + QStringLiteral(" ");
    return *this;
}

PrintLine& PrintLine::Step()
{
    // With 7 columns written the next is 8 and the zone starts at 15: 7 blanks. With 14 written
    // the next is 15, already a zone start, so the target is 29: 14 blanks. A step thus adds 1 to
    // 14 blanks, never none.
    const int nextColumn = columns() + 1;
    // The first zone start strictly beyond the next column: starts are 1, 15, 29, ...
    const int zoneStart = ((nextColumn - 1) / kZoneWidth + 1) * kZoneWidth + 1;
    m_line += QString(zoneStart - nextColumn, QLatin1Char(' '));
    return *this;
}

namespace TextExport
{
QStringList DeviceLines(ClsControlInfo& controller, const QString& dateText)
{
    QStringList lines;
    lines << QStringLiteral("QelCfg Devices Information ") + dateText;
    // The temporary PrintLine lives to the end of the statement; Line() hands out a copy of its
    // text.
    lines << PrintLine()
                 .Text(QStringLiteral("FACP ID"))
                 .Step()
                 .Text(kComma)
                 .Text(QStringLiteral("LoopNumber"))
                 .Step()
                 .Text(kComma)
                 .Text(QStringLiteral("Address"))
                 .Step()
                 .Text(kComma)
                 .Text(QStringLiteral("ZoneNumber"))
                 .Step()
                 .Text(kComma)
                 .Text(QStringLiteral("DeviceTypeName"))
                 .Step()
                 .Text(kComma)
                 .Text(QStringLiteral("Description"))
                 .Line();
    for (const auto& loop : controller.loops()) {
        if (!loop)
            continue;
        for (const auto& device : loop->Devices()) {
            if (!device || !device->RegisteredFlag())
                continue;
            // The second step after the type name keeps the rows under the header. There the 14
            // letters of DeviceTypeName start at column 58 and run past 71, so the next comma
            // stands at 85; a name of up to 12 columns needs two steps to get there. A longer one
            // pushes the description a zone further. Description comes last, so a comma in it
            // shifts no other item.
            lines << PrintLine()
                         .Number(controller.ID)
                         .Step()
                         .Text(kComma)
                         .Number(device->LoopNumber())
                         .Step()
                         .Text(kComma)
                         .Number(device->onecode())
                         .Step()
                         .Text(kComma)
                         .Number(device->ZoneNumber())
                         .Step()
                         .Text(kComma)
                         .Text(device->DeviceTypeName())
                         .Step()
                         .Step()
                         .Text(kComma)
                         .Text(device->Description())
                         .Line();
        }
    }
    return lines;
}

QStringList EquationLines(ClsControlInfo& controller, const QString& dateText)
{
    QStringList lines;
    lines << QStringLiteral("QelCfg Equation Information ") + dateText;
    lines << PrintLine()
                 .Text(QStringLiteral("FACP ID"))
                 .Step()
                 .Text(kComma)
                 .Text(QStringLiteral("Content"))
                 .Line();
    // The lists the family keeps its equations in: a one-list family has nothing in the other two.
    for (EquationList* list : FamilyRecords::ForType(controller.ControllerType()).EquationLists(controller)) {
        for (const auto& equation : *list) {
            if (!equation || equation->Content().isEmpty())
                continue;
            // Content() decides whether the equation gets a row, but the text printed is
            // GetRealContent().
            lines << PrintLine()
                         .Number(controller.ID)
                         .Step()
                         .Text(kComma)
                         .Text(equation->GetRealContent())
                         .Line();
        }
    }
    return lines;
}

QByteArray Encode(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines) {
        out += QByteArray::fromStdString(codepage::Utf16ToGbk(line.toStdU16String()));
        out += kLineEnd;
    }
    return out;
}

bool WriteFile(const QString& path, const QStringList& lines, QString* error)
{
    // The lines go to a temporary file beside the target, which takes the target's name only when all
    // of them were written: a failure (a full disk) leaves an older file of that name as it was. The
    // writes are unbuffered, so that the error number is that of the failed write.
    QSaveFile file(path);
    // The error number comes in as an argument, so it is read before cancelWriting() can change
    // errno.
    auto fail = [&](int code) {
        file.cancelWriting();
        if (error)
            *error = FileWriteReason::Text(code);
        return false;
    };
    // Successful calls need not reset errno; without this an older error could be reported as the
    // reason.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(errno);
    const QByteArray bytes = Encode(lines);
    // A short write counts as a failure too, not only -1.
    if (file.write(bytes) != bytes.size())
        return fail(errno);
    if (!file.commit())
        return fail(errno);
    return true;
}

QString TodayText()
{
    return ui::StatusBar::DateText(QDateTime::currentDateTime());
}
} // namespace TextExport

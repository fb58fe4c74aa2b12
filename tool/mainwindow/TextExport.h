// The two text exports of the controller menu: the device definitions and the linkage equations of one
// controller, written as print lines (14-column print zones) in GBK with CR LF line ends.
//
// A print line is a sequence of items and zone steps: a text goes out as it is (a comma in it is not
// escaped), a number as " n " (a minus sign takes the leading blank); a zone step writes blanks up to the
// next zone start (columns 1, 15, 29, ...) beyond the column where the next character would go. A
// double-byte character counts as two columns, as it takes two bytes in the file.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class ClsControlInfo;

class PrintLine
{
public:
    static constexpr int kZoneWidth = 14;

    PrintLine& Text(const QString& text);
    PrintLine& Number(long long value);
    PrintLine& Step();
    QString Line() const { return m_line; }

private:
    int columns() const; // columns written so far
    QString m_line;
};

namespace TextExport
{
// The device export's lines: title (with the date text), header, one line per registered device of
// every loop in collection order.
QStringList DeviceLines(ClsControlInfo& controller, const QString& dateText);
// The title and header lines that open every export: a device export of no more lines names no device.
inline constexpr int kHeadLines = 2;
// The equation export's lines: title, header, one line per equation with a Content (Equations for
// types 20 and 220, otherwise NormalEquations then GasEquations).
QStringList EquationLines(ClsControlInfo& controller, const QString& dateText);
// The lines in GBK, each ended by CR LF.
QByteArray Encode(const QStringList& lines);
// Writes (replaces) the file whole or not at all; false with the reason (in Chinese) in `error`, an
// older file of that name left as it was.
bool WriteFile(const QString& path, const QStringList& lines, QString* error);
// Today's date as the status bar shows it (yyyy/M/d, whatever the machine's locale).
QString TodayText();
} // namespace TextExport

/*
 * Finds the records behind grid rows and cells. A cell's text or a number becomes a collection
 * key, the current loop or controller on ModPublic is asked for it, and a miss at any stage gives
 * null, so callers test the result before using it.
 */
#include "EditedRecords.h"

#include "ClsControlInfo.h"
#include "ClsDevInfo.h"
#include "ClsDevType.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ClsZoneInfo.h"
#include "GridRowWriters.h"
#include "HandKeyCells.h"

namespace EditedRecords
{
QString Key(const QString& text)
{
    return QStringLiteral("key") + text;
}

// Blanks around the number and a sign are accepted, so " 31 " and "-1" pass; an empty text, "3.5"
// or a value beyond 64 bits does not.
bool IsNumber(const QString& s)
{
    bool ok = false;
    s.trimmed().toLongLong(&ok);
    return ok;
}

int Number(const QString& s)
{
    return HandKeyCells::Number(s);
}

QString Cell(const ui::FlexGrid& g, int row, int col)
{
    return g.TextMatrix(row, col).value_or(QString());
}

// The cell's text goes into the key untrimmed: "31" looks up "key31", while " 31" would look up
// "key 31".
std::shared_ptr<ClsDevInfo> DeviceOfRow(const ui::FlexGrid& g, int row)
{
    if (!ModPublic::g_curLoop)
        return nullptr;
    const std::shared_ptr<ClsDevInfo>* device = ModPublic::g_curLoop->Devices().Item(Key(Cell(g, row, 0)));
    return device ? *device : nullptr;
}

std::shared_ptr<ClsMultiKz> PointOf(int panelPosition, const QString& key)
{
    if (!ModPublic::g_curLoop || !ModPublic::g_curLoop->MultiKzs())
        return nullptr;
    const std::shared_ptr<MultiKzPanel>* panel = ModPublic::g_curLoop->MultiKzs()->Item(panelPosition);
    if (!panel || !*panel)
        return nullptr;
    const std::shared_ptr<ClsMultiKz>* point = (*panel)->Item(key);
    return point ? *point : nullptr;
}

std::shared_ptr<ClsZoneInfo> ZoneOf(const QString& number)
{
    if (!ModPublic::g_curController)
        return nullptr;
    const std::shared_ptr<ClsZoneInfo>* zone = ModPublic::g_curController->zones().Item(Key(number));
    return zone ? *zone : nullptr;
}

// Panels and keys count from 1, so a row whose panel or key cell reads 0 gets null before the
// loop's panels are asked.
std::shared_ptr<ClsKeyInfo> HandKey(int loop, int panel, int key)
{
    const std::shared_ptr<ClsLoopInfo> l = GridRowWriters::GetLoopByNumber(loop);
    if (!l || panel <= 0 || key <= 0)
        return nullptr;
    const std::shared_ptr<KeyPanel>* p = l->handkeys().Item(panel);
    if (!p || !*p)
        return nullptr;
    const std::shared_ptr<ClsKeyInfo>* k = (*p)->Item(NumberKey(key));
    return k ? *k : nullptr;
}

bool KnownType(int type)
{
    return ClsDevInfo::CatalogueEntry(type) != nullptr;
}
} // namespace EditedRecords

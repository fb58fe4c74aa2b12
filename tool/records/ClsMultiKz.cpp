/*
 * Keeps one key's record in step with its project row. Save and Refresh pass the shared fields to
 * PanelPointReply through fields(), while their lambdas carry the three columns handled here. The
 * transfer methods are placeholders for a subclass to override.
 */
#include "ClsMultiKz.h"

#include "PanelPointReply.h"
#include "PeripheralValues.h"

using peripherals::ReadColumn;
using peripherals::WriteColumn;
using RecordValue::Assign;

namespace
{
const PanelPointReply::PointTable kTable { QStringLiteral("MultiKzinfo"), QStringLiteral("MultiKzNumber"),
    QStringLiteral("MultiKzType"), QStringLiteral("MultiKzTypeName") };
// An empty text is stored as one blank.
const QString kEmptyDescription = QStringLiteral(" ");
// The code of a point that drives no device.
const QString kFreeCode = QStringLiteral("000000");
} // namespace

CompareOutcome ClsMultiKz::CompareWithPanel(const PanelContext&)
{
    // NotRead makes Compare answer false without claiming that the panel differs.
    return CompareOutcome::NotRead;
}
bool ClsMultiKz::Download(const PanelContext&)
{
    return false;
}
bool ClsMultiKz::Upload(const PanelContext&)
{
    return false;
}

PanelPointReply::PointFields ClsMultiKz::fields()
{
    // The initialisation is positional, so this order must match the members of PointFields.
    return { m_ControllerID, m_ControllerType, m_MultiKzNumber, m_MultiKzType, m_MultiKzTypeName, m_PanelNo,
        m_KeyNo, m_LoopNumber, m_ModifyFlag };
}

bool ClsMultiKz::Save()
{
    // The chain stops at the first column that fails, and the lambda's false reports it to
    // SavePoint.
    return PanelPointReply::SavePoint(kTable, fields(), [this](Recordset& rs) {
        return WriteColumn(rs, QStringLiteral("mkzProperty"), m_mkzProperty)
            && WriteColumn(rs, QStringLiteral("Description"),
                m_Description.isEmpty() ? kEmptyDescription : m_Description)
            && WriteColumn(rs, QStringLiteral("RegisteredFlag"), m_RegisteredFlag ? 1 : 0);
    });
}

bool ClsMultiKz::Refresh()
{
    return PanelPointReply::RefreshPoint(kTable, fields(), [this](Recordset& rs) {
        if (!ReadColumn(rs, QStringLiteral("mkzProperty"), m_mkzProperty))
            return false;
        // The result is not checked because SetStoredDescription answers true even for a value
        // that is no text.
        SetStoredDescription(rs.Value(QStringLiteral("Description")));
        return ReadColumn(rs, QStringLiteral("RegisteredFlag"), m_RegisteredFlag);
    });
}

bool ClsMultiKz::SetControllerID(const QVariant& v)
{
    return Assign(m_ControllerID, v);
}
bool ClsMultiKz::SetControllerType(const QVariant& v)
{
    return Assign(m_ControllerType, v);
}
bool ClsMultiKz::SetMultiKzNumber(const QVariant& v)
{
    return Assign(m_MultiKzNumber, v);
}
void ClsMultiKz::TakeDeviceCode(const QString& code)
{
    SetMultiKzNumber(code);
    // The flag is only set here, not cleared: a point given "001015" and then "000000" stays
    // registered.
    if (code != kFreeCode)
        SetRegisteredFlag(true);
}
bool ClsMultiKz::SetMultiKzType(const QVariant& v)
{
    return Assign(m_MultiKzType, v);
}
bool ClsMultiKz::SetKeyNo(const QVariant& v)
{
    return Assign(m_KeyNo, v);
}
bool ClsMultiKz::SetLoopNumber(const QVariant& v)
{
    return Assign(m_LoopNumber, v);
}
bool ClsMultiKz::SetmkzProperty(const QVariant& v)
{
    return Assign(m_mkzProperty, v);
}
bool ClsMultiKz::SetDescription(const QVariant& v)
{
    Assign(m_Description, v); // a value that is no text leaves the old text
    return true;
}
bool ClsMultiKz::SetStoredDescription(const QVariant& v)
{
    // Only a text of exactly one blank becomes empty; two blanks stay two blanks. A single blank
    // typed by the user therefore also reads back as empty.
    if (v.typeId() == QMetaType::QString && v.toString() == kEmptyDescription)
        return SetDescription(QString());
    return SetDescription(v);
}
bool ClsMultiKz::SetMultiKzTypeName(const QVariant& v)
{
    return Assign(m_MultiKzTypeName, v);
}
bool ClsMultiKz::SetRegisteredFlag(const QVariant& v)
{
    return Assign(m_RegisteredFlag, v);
}
bool ClsMultiKz::SetPanelNo(const QVariant& v)
{
    return Assign(m_PanelNo, v);
}

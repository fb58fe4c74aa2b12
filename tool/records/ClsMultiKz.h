// One key of a multi-line control panel (多线制): the key at (loop, panel, key number) wired to one
// controlled device, and its row in the project table MultiKzinfo. ClsMultiKz740Ch adds the panel
// transfers; here Upload and Download do nothing and answer false, and nothing is read for a comparison.
//
// Setters convert a loosely typed value to the stored type and answer false (field unchanged) for a
// value that does not convert or fit; SetDescription keeps the old text for a value that is no text.
#pragma once

#include "CompareOutcome.h"
#include "PanelContext.h"
#include "PanelPointReply.h"

#include <QString>
#include <QVariant>
#include <cstdint>

class ClsMultiKz
{
public:
    ClsMultiKz() = default;
    virtual ~ClsMultiKz() = default;
    ClsMultiKz(const ClsMultiKz&) = delete;
    ClsMultiKz& operator=(const ClsMultiKz&) = delete;

    // Whether the panel's point equals this one (Same), differs from it, or could not be read.
    virtual CompareOutcome CompareWithPanel(const PanelContext& link);
    bool Compare(const PanelContext& link) { return CompareWithPanel(link) == CompareOutcome::Same; }
    virtual bool Download(const PanelContext& link);
    virtual bool Upload(const PanelContext& link);
    // Whether the last Upload failed because the panel answered that no device is on the key (an unused
    // point), rather than giving no answer or one that could not be taken.
    bool AnsweredEmpty() const { return m_answeredEmpty; }

    // Writes the point's row (the first row of controller, loop, panel and key) at every ModifyFlag,
    // its registration included; a missing row is added unless ModifyFlag is 3. Looks the type name up
    // in the catalogue first.
    bool Save();
    // Re-reads the row; false without reading for ModifyFlag 0 and 1.
    bool Refresh();

    std::int16_t ControllerID() const { return m_ControllerID; }
    bool SetControllerID(const QVariant& v);
    std::int32_t ControllerType() const { return m_ControllerType; }
    bool SetControllerType(const QVariant& v);
    QString MultiKzNumber() const { return m_MultiKzNumber; }
    bool SetMultiKzNumber(const QVariant& v);
    // The code of the device the point drives, as the user gives it or an upload reads it: a device's
    // code registers the point (a free point so given is exported); the free code
    // "000000" sets the code and leaves the registration as it was.
    void TakeDeviceCode(const QString& code);
    std::uint8_t MultiKzType() const { return m_MultiKzType; }
    bool SetMultiKzType(const QVariant& v);
    std::uint8_t KeyNo() const { return m_KeyNo; }
    bool SetKeyNo(const QVariant& v);
    std::int16_t LoopNumber() const { return m_LoopNumber; }
    bool SetLoopNumber(const QVariant& v);
    std::int16_t mkzProperty() const { return m_mkzProperty; }
    bool SetmkzProperty(const QVariant& v);
    QString Description() const { return m_Description; }
    bool SetDescription(const QVariant& v);
    // Takes the Description column of a stored row: the one blank the save writes for an empty text
    // reads back as empty.
    bool SetStoredDescription(const QVariant& v);
    QString MultiKzTypeName() const { return m_MultiKzTypeName; }
    bool SetMultiKzTypeName(const QVariant& v);
    bool RegisteredFlag() const { return m_RegisteredFlag; }
    bool SetRegisteredFlag(const QVariant& v);
    // The registration of one panel's points as read from their rows. Rows saved before the save
    // stored the registration hold 0 in every point of their panel, while a panel the tool makes always
    // has a registered point: a panel none of whose points reads as registered is registered whole.
    template <typename Points>
    static void TakeStoredRegistration(const Points& panel)
    {
        for (const auto& point : panel)
            if (point && point->RegisteredFlag())
                return;
        for (const auto& point : panel)
            if (point)
                point->SetRegisteredFlag(true);
    }
    int ModifyFlag() const { return m_ModifyFlag; }
    void SetModifyFlag(int v) { m_ModifyFlag = v; }
    std::uint8_t PanelNo() const { return m_PanelNo; }
    bool SetPanelNo(const QVariant& v);

protected:
    void SetAnsweredEmpty(bool empty) { m_answeredEmpty = empty; }

private:
    // The shared fields as the row sequence of PanelPointReply reads and writes them.
    PanelPointReply::PointFields fields();

    std::int16_t m_ControllerID = 0;
    std::int32_t m_ControllerType = 0;
    QString m_MultiKzNumber;
    std::uint8_t m_MultiKzType = 0;
    QString m_MultiKzTypeName;
    std::uint8_t m_PanelNo = 0;
    std::uint8_t m_KeyNo = 0;
    std::int16_t m_LoopNumber = 0;
    std::int16_t m_mkzProperty = 0;
    QString m_Description;
    bool m_RegisteredFlag = false;
    int m_ModifyFlag = RecordState::kUnchanged;
    bool m_answeredEmpty = false;
};

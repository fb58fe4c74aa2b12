// The shared record of the two peripherals that a 310 or NB4600 controller addresses by a serial
// number: repeaters (显示盘, table repeaterinfo) and network nodes (网络节点, table netnodeinfo). Both
// carry a 6-character device number and a text and behave identically; only the table and the client
// operations differ (Kind). ClsRptInfo and ClsNetNodeInfo are the records, ClsRptInfoVa310 and
// ClsNetNodeInfoVa310 add the panel transfers.
//
// Setters convert a loosely typed value to the stored type and answer false (field unchanged) for a
// value that does not convert.
#pragma once

#include "CompareOutcome.h"
#include "PanelContext.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

class ClsPeripheralInfo
{
public:
    enum class Kind { Repeater, NetNode };

    virtual ~ClsPeripheralInfo() = default;
    ClsPeripheralInfo(const ClsPeripheralInfo&) = delete;
    ClsPeripheralInfo& operator=(const ClsPeripheralInfo&) = delete;

    // The unit's number: so many digits, as the code box, the imports and an upload keep it. The link
    // carries it padded with "0" to eight characters.
    static constexpr int kDeviceNumberLength = 6;

    Kind PeripheralKind() const { return m_kind; }

    // The records do no transfers: false, and nothing is read for a comparison.
    virtual CompareOutcome CompareWithPanel(const PanelContext& link);
    bool Compare(const PanelContext& link) { return CompareWithPanel(link) == CompareOutcome::Same; }
    virtual bool Download(const PanelContext& link);
    virtual bool Upload(const PanelContext& link);
    // Whether the last Upload failed because the panel answered with its empty slot (nothing at that
    // serial number), rather than giving no answer.
    bool AnsweredEmpty() const { return m_answeredEmpty; }

    // Writes the row (found by ControllerID and SerialNumber) at every ModifyFlag; ModifyFlag -> 0.
    bool Save();
    // Re-reads the row; true without reading for ModifyFlag 0 and 1.
    bool Refresh();

    std::int16_t ControllerID() const { return m_ControllerID; }
    bool SetControllerID(const QVariant& v);
    QString DeviceNumber() const { return m_DeviceNumber; }
    bool SetDeviceNumber(const QVariant& v);
    std::int16_t SerialNumber() const { return m_SerialNumber; }
    bool SetSerialNumber(const QVariant& v);
    QString Description() const { return m_Description; }
    bool SetDescription(const QVariant& v);
    int ModifyFlag() const { return m_ModifyFlag; }
    void SetModifyFlag(int v) { m_ModifyFlag = v; }

protected:
    explicit ClsPeripheralInfo(Kind kind);

    // The transfers of the 310 variants (5 attempts each). An upload's reply from an empty slot (every
    // device byte 0xFF, or the free code without a text) is a failed attempt: the record keeps what it holds (AnsweredEmpty). A compare
    // finds such a slot equal to a unit the project holds free (the free code).
    static constexpr int kTransferRetries = 5;
    bool UploadFromPanel(const PanelContext& link, bool applyToProject);
    bool DownloadToPanel(const PanelContext& link);
    CompareOutcome ComparePanelCopy(const PanelContext& link);
    // A scratch record of the same variant for Compare.
    virtual std::unique_ptr<ClsPeripheralInfo> NewScratch() const = 0;
    // The variant defaults: ControllerID 1, DeviceNumber "000000", the rest empty or 0.
    void SetVariantDefaults();

private:
    Kind m_kind;
    std::int16_t m_ControllerID = 0;
    QString m_DeviceNumber;
    std::int16_t m_SerialNumber = 0;
    QString m_Description;
    int m_ModifyFlag = RecordState::kUnchanged;
    bool m_answeredEmpty = false;
};

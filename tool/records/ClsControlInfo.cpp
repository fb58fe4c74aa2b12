/*
 * Keeps one controller's row of controllerinfo in step with its fields and owns the item
 * collections hung on it. ModifyFlag steers the row: setters leave it alone, Save uses it to
 * choose between nothing, a delete and a write, and Refresh uses it to decide whether to read at
 * all. Types pass through ToStored on the way to the database and through FromStored on the way
 * back, so memory holds the newer codes and the table the older ones. The database connection, the
 * panel link and the list of controllers are shared through ModPublic.
 */
#include "ClsControlInfo.h"

#include "ClsComm.h"
#include "ClsDatabase.h"
#include "ModPublic.h"
#include "PanelContext.h"
#include "RecordRow.h"
#include "RecordValue.h"

// The collections' element types must be complete where the collections are destroyed.
#include "ClsBroadCast.h"
#include "ClsEquationInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ClsNetNodeInfo.h"
#include "ClsRptInfo.h"
#include "ClsZoneInfo.h"

namespace
{

// Save, Refresh and Delete all find the row by the current ControllerID, not by ID, so changing
// ControllerID in memory points all three at another row.
const QString kSelectRow = QStringLiteral("select * from controllerinfo where ControllerID = ?");
const QString kDeleteRow = QStringLiteral("delete from controllerinfo where ControllerID = ?");

// Attempts of GetControllerInformation: one for the 4600 panels of the batch link (190, its new standard
// 290, and 193), whose server asks the user before each read, so that a declined read is not asked again;
// four for the others.
constexpr int kInfoAttempts = 4;
constexpr int kInfoAttemptsBatch4600 = 1;

// One pair of a newer type and the older code it is stored under.
struct NewStandardCode {
    int newType;
    int storedCode;
};
// Read in both directions, first match wins, so a type or a code must not occur twice. A type
// above the threshold without an entry here is stored under its own code and leaves Principle as
// the row has it.
constexpr NewStandardCode kNewStandardCodes[] = {
    { ClsControlInfo::kType310New, ClsControlInfo::kType310 },
    { ClsControlInfo::kType740New, ClsControlInfo::kType740 },
    { ClsControlInfo::kType7400New, ClsControlInfo::kType7400 },
    { ClsControlInfo::kType4600New, ClsControlInfo::kType4600 },
};

// Keeps the rule that a collection pointer is never null, which the reference accessors rely on
// because they dereference without a check. The old collection is released here: a reference taken
// earlier through loops() and the like dangles if this was its last owner, while a pointer from
// loopsRef() keeps it alive.
template <typename T> void replaceOrNew(std::shared_ptr<T>& member, std::shared_ptr<T> c)
{
    member = c ? std::move(c) : std::make_shared<T>();
}

} // namespace

// Each member gets its own empty collection at once, so the accessors work on a bare record before
// any driver or loader has filled it.
ClsControlInfo::ClsControlInfo()
    : m_loops(std::make_shared<LoopCollection>())
    , m_zones(std::make_shared<ZoneCollection>())
    , m_handkeys(std::make_shared<KeyCollection>())
    , m_Equations(std::make_shared<EquationList>())
    , m_NormalEquations(std::make_shared<EquationList>())
    , m_GasEquations(std::make_shared<EquationList>())
    , m_NetNodes(std::make_shared<NetNodeCollection>())
    , m_Repeaters(std::make_shared<RepeaterCollection>())
    , m_MultiKzs(std::make_shared<MultiKzCollection>())
    , m_cloneloops(std::make_shared<LoopCollection>())
    , m_BroadCasts(std::make_shared<BroadCastCollection>())
    , m_Telephones(std::make_shared<BroadCastCollection>())
{
}

ClsControlInfo::~ClsControlInfo() = default;

// Gives the code and Principle to write. Examples: 250 is in the table and gives 50 with true; 193
// is not, lies below 200 and gives 193 with false; 300 gives 300 with no Principle.
ClsControlInfo::StoredType ClsControlInfo::ToStored(int controllerType)
{
    for (const NewStandardCode& c : kNewStandardCodes)
        if (c.newType == controllerType)
            return { c.storedCode, true };
    // The comparison is strict, so 200 itself falls through to the last return and its Principle
    // is not written.
    if (controllerType < kNewStandardThreshold)
        return { controllerType, false };
    return { controllerType, std::nullopt };
}

// Reverses ToStored: 50 with true gives 250, 50 with false stays 50. A code without a table entry,
// such as 193, comes back unchanged even when principle is true.
int ClsControlInfo::FromStored(int code, bool principle)
{
    if (principle)
        for (const NewStandardCode& c : kNewStandardCodes)
            if (c.storedCode == code)
                return c.newType;
    return code;
}

void ClsControlInfo::Setloops(std::shared_ptr<LoopCollection> c)
{
    replaceOrNew(m_loops, std::move(c));
}
void ClsControlInfo::Setzones(std::shared_ptr<ZoneCollection> c)
{
    replaceOrNew(m_zones, std::move(c));
}
void ClsControlInfo::Sethandkeys(std::shared_ptr<KeyCollection> c)
{
    replaceOrNew(m_handkeys, std::move(c));
}
void ClsControlInfo::SetEquations(std::shared_ptr<EquationList> c)
{
    replaceOrNew(m_Equations, std::move(c));
}
void ClsControlInfo::SetGasEquations(std::shared_ptr<EquationList> c)
{
    replaceOrNew(m_GasEquations, std::move(c));
}
void ClsControlInfo::SetNormalEquations(std::shared_ptr<EquationList> c)
{
    replaceOrNew(m_NormalEquations, std::move(c));
}
void ClsControlInfo::SetNetNodes(std::shared_ptr<NetNodeCollection> c)
{
    replaceOrNew(m_NetNodes, std::move(c));
}
void ClsControlInfo::SetRepeaters(std::shared_ptr<RepeaterCollection> c)
{
    replaceOrNew(m_Repeaters, std::move(c));
}
void ClsControlInfo::SetMultiKzs(std::shared_ptr<MultiKzCollection> c)
{
    replaceOrNew(m_MultiKzs, std::move(c));
}
void ClsControlInfo::SetBroadCasts(std::shared_ptr<BroadCastCollection> c)
{
    replaceOrNew(m_BroadCasts, std::move(c));
}
void ClsControlInfo::SetTelephones(std::shared_ptr<BroadCastCollection> c)
{
    replaceOrNew(m_Telephones, std::move(c));
}
void ClsControlInfo::Setcloneloops(std::shared_ptr<LoopCollection> c)
{
    replaceOrNew(m_cloneloops, std::move(c));
}

// Like the other setters, this answers whether the value was taken and does not mark the record as
// modified. The caller sets ModifyFlag itself, otherwise Save returns true without writing.
bool ClsControlInfo::SetControllerID(const QVariant& v)
{
    return RecordValue::Assign(m_ControllerID, v);
}
bool ClsControlInfo::SetControllerType(const QVariant& v)
{
    return RecordValue::Assign(m_ControllerType, v);
}
bool ClsControlInfo::SetStartZone(const QVariant& v)
{
    return RecordValue::Assign(m_StartZone, v);
}
bool ClsControlInfo::SetDescription(const QVariant& v)
{
    return RecordValue::Assign(m_Description, v);
}
bool ClsControlInfo::SetMasterController(const QVariant& v)
{
    return RecordValue::Assign(m_MasterController, v);
}
bool ClsControlInfo::SetTotalZone(const QVariant& v)
{
    return RecordValue::Assign(m_TotalZone, v);
}
bool ClsControlInfo::SetMaxDevicesPerLoop(const QVariant& v)
{
    return RecordValue::Assign(m_MaxDevicesPerLoop, v);
}
bool ClsControlInfo::SetControllerName(const QVariant& v)
{
    return RecordValue::Assign(m_ControllerName, v);
}
bool ClsControlInfo::SetMachineType(const QVariant& v)
{
    return RecordValue::Assign(m_MachineType, v);
}
bool ClsControlInfo::SetLinkageFlag(const QVariant& v)
{
    return RecordValue::Assign(m_LinkageFlag, v);
}
bool ClsControlInfo::SetTotalBranch(const QVariant& v)
{
    return RecordValue::Assign(m_TotalBranch, v);
}
bool ClsControlInfo::SetTotalLoop(const QVariant& v)
{
    return RecordValue::Assign(m_TotalLoop, v);
}
bool ClsControlInfo::SetTotalDev(const QVariant& v)
{
    return RecordValue::Assign(m_TotalDev, v);
}
bool ClsControlInfo::SetTotalRepeater(const QVariant& v)
{
    return RecordValue::Assign(m_TotalRepeater, v);
}
bool ClsControlInfo::SetTotalNode(const QVariant& v)
{
    return RecordValue::Assign(m_TotalNode, v);
}
bool ClsControlInfo::SetTotalEquNormal(const QVariant& v)
{
    return RecordValue::Assign(m_TotalEquNormal, v);
}
bool ClsControlInfo::SetTotalEquGas(const QVariant& v)
{
    return RecordValue::Assign(m_TotalEquGas, v);
}

// Resets the record fields to a driver's starting values. ID, ControllerID, Description,
// ModifyFlag and the collections are left as they are. bSaved turns from an invalid variant into
// false, which is how a driver differs from a bare record.
void ClsControlInfo::SetDriverDefaults(int controllerType)
{
    m_ControllerType = controllerType;
    m_MaxDevicesPerLoop = kDefaultMaxDevicesPerLoop;
    m_ControllerName.clear();
    m_LinkageFlag = m_TotalBranch = m_TotalLoop = m_TotalDev = m_TotalRepeater = m_TotalNode = 0;
    m_TotalEquNormal = m_TotalEquGas = m_TotalZone = m_MachineType = 0;
    m_StartZone = 0;
    m_MasterController = false;
    m_bSaved = false;
    BDownload = false;
}

// Brings the row in line with memory. New and modified records take the same path: whether a row
// is found, not the flag, decides between updating and adding, so a record marked new overwrites a
// row that already has its ControllerID.
bool ClsControlInfo::Save()
{
    ClsDatabase& db = ModPublic::g_objDatabase();
    // The connection is opened when it is closed; an open one is kept, so that a save running inside a
    // transaction stays in it.
    if (db.State() != ClsDatabase::adStateOpen)
        db.OpenDb();
    if (m_ModifyFlag == RecordState::kUnchanged)
        return true;

    Recordset rs;
    // The cast hands the one-byte ControllerID to the query as a plain integer.
    const int found = db.OpenRecordSet(kSelectRow, rs, { static_cast<int>(m_ControllerID) });
    if (!rs.IsOpen())
        return false; // reported by OpenRecordSet

    QString error;
    // A missing row is no error here, since the wanted state is already reached; a controller that
    // was never stored can be deleted this way.
    if (m_ModifyFlag == RecordState::kDeleted) {
        bool ok = true;
        if (found > 0 && !rs.Delete()) {
            RecordRow::Report(rs.LastError());
            ok = false;
        }
        db.CloseRecordSet(rs);
        // After this call only the local ok is used, because the collection may have held the last
        // reference to this object.
        ModPublic::g_colControllers.Remove(NumberKey(m_ControllerID));
        return ok;
    }

    const StoredType stored = ToStored(m_ControllerType);
    // The && chain stops at the first failure, so no column is written when AddNew fails.
    bool ok = (found > 0 || rs.AddNew())
        && RecordRow::Write(rs,
            { { QStringLiteral("ID"), ID }, { QStringLiteral("ControllerID"), m_ControllerID },
                { QStringLiteral("ControllerType"), m_ControllerType },
                { QStringLiteral("MachineType"), m_MachineType },
                { QStringLiteral("LinkageFlag"), m_LinkageFlag },
                { QStringLiteral("TotalBranch"), m_TotalBranch },
                { QStringLiteral("TotalLoop"), m_TotalLoop }, { QStringLiteral("TotalDev"), m_TotalDev },
                { QStringLiteral("TotalRepeater"), m_TotalRepeater },
                { QStringLiteral("TotalNode"), m_TotalNode },
                { QStringLiteral("TotalEquNormal"), m_TotalEquNormal },
                { QStringLiteral("TotalEquGas"), m_TotalEquGas },
                { QStringLiteral("Description"), m_Description },
                { QStringLiteral("ControllerName"), m_ControllerName },
                { QStringLiteral("MasterController"), m_MasterController },
                { QStringLiteral("TotalZone"), m_TotalZone }, { QStringLiteral("StartZone"), m_StartZone },
                { QStringLiteral("ControllerType"), stored.code } },
            error);
    // Written separately because types such as 200 and 300 carry no Principle and must leave the
    // column alone. For type 20 false is written, which clears a true left by an earlier 220. It
    // has to come before Update to be part of the same row change.
    if (ok && stored.principle)
        ok = RecordRow::Write(rs, { { QStringLiteral("Principle"), *stored.principle } }, error);
    if (ok && !rs.Update()) {
        error = rs.LastError();
        ok = false;
    }
    if (!ok) {
        // error is still empty when AddNew was the step that failed, so the text is then taken
        // from the recordset.
        if (error.isEmpty())
            error = rs.LastError();
        RecordRow::Report(error);
        // Drops the half-filled row before the recordset is closed. ModifyFlag is not reset on
        // this path, so a later Save tries again.
        rs.CancelUpdate();
        db.CloseRecordSet(rs);
        return false;
    }
    db.CloseRecordSet(rs);
    // Reset only after Update has succeeded; from here on Save does nothing until the flag is set
    // again.
    m_ModifyFlag = RecordState::kUnchanged;
    return true;
}

// Replaces edited fields with the stored ones. A new record has no row to go back to and an
// unchanged one has nothing to undo, so both answer true without a query.
bool ClsControlInfo::Refresh()
{
    if (m_ModifyFlag == RecordState::kUnchanged || m_ModifyFlag == RecordState::kNew)
        return true;
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int found = db.OpenRecordSet(kSelectRow, rs, { static_cast<int>(m_ControllerID) });
    // Covers both a failed query and a row that is gone; the fields keep their values.
    if (found <= 0) {
        db.CloseRecordSet(rs);
        return false;
    }
    QString error;
    // The stored code and Principle go into locals because neither gives the type alone: code 50
    // means 250 or 50 depending on Principle.
    std::int32_t storedType = 0;
    bool principle = false;
    const bool ok = RecordRow::Read(rs, QStringLiteral("ID"), ID, error)
        && RecordRow::Read(rs, QStringLiteral("ControllerID"), m_ControllerID, error)
        && RecordRow::Read(rs, QStringLiteral("MachineType"), m_MachineType, error)
        && RecordRow::Read(rs, QStringLiteral("LinkageFlag"), m_LinkageFlag, error)
        && RecordRow::Read(rs, QStringLiteral("TotalBranch"), m_TotalBranch, error)
        && RecordRow::Read(rs, QStringLiteral("TotalLoop"), m_TotalLoop, error)
        && RecordRow::Read(rs, QStringLiteral("TotalDev"), m_TotalDev, error)
        && RecordRow::Read(rs, QStringLiteral("TotalRepeater"), m_TotalRepeater, error)
        && RecordRow::Read(rs, QStringLiteral("TotalNode"), m_TotalNode, error)
        && RecordRow::Read(rs, QStringLiteral("TotalEquNormal"), m_TotalEquNormal, error)
        && RecordRow::Read(rs, QStringLiteral("TotalEquGas"), m_TotalEquGas, error)
        && RecordRow::Read(rs, QStringLiteral("Description"), m_Description, error)
        && RecordRow::Read(rs, QStringLiteral("MasterController"), m_MasterController, error)
        && RecordRow::Read(rs, QStringLiteral("TotalZone"), m_TotalZone, error)
        && RecordRow::Read(rs, QStringLiteral("StartZone"), m_StartZone, error) &&
        [&] {
            m_ModifyFlag = RecordState::kUnchanged;
            return true;
        }()
        && RecordRow::Read(rs, QStringLiteral("ControllerType"), storedType, error)
        && RecordRow::Read(rs, QStringLiteral("Principle"), principle, error);
    db.CloseRecordSet(rs);
    if (!ok) {
        RecordRow::Report(error);
        return false;
    }
    m_ControllerType = FromStored(storedType, principle);
    return true;
}

// Removes the row at once, whatever ModifyFlag says, and leaves the controller in
// g_colControllers, unlike a Save of a record marked deleted. False means either that there was no
// row or that the statement failed; the error text, if asked for, tells them apart.
bool ClsControlInfo::Delete(QString* error)
{
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int found = db.OpenRecordSet(kSelectRow, rs, { static_cast<int>(m_ControllerID) });
    bool had = false;
    if (found > 0) {
        had = db.Execute(kDeleteRow, { static_cast<int>(m_ControllerID) }, error);
    } else if (!rs.IsOpen() && error) {
        *error = rs.LastError();
    }
    db.CloseRecordSet(rs);
    return had;
}

// Answers false without a connected link object, and otherwise stops at the first successful
// attempt. ModifyFlag is not touched, so the totals read here reach the table only if the caller
// marks the record before Save.
bool ClsControlInfo::GetControllerInformation()
{
    ClsComm* comm = ModPublic::g_objComm.get();
    if (!comm)
        return false;
    // The type in memory is compared, where a stored 190 with Principle set appears as 290, so
    // both codes have to be named.
    const int attempts = (m_ControllerType == kType4600 || m_ControllerType == kType4600New
                             || m_ControllerType == kType4600Batch)
        ? kInfoAttemptsBatch4600
        : kInfoAttempts;
    for (int i = 0; i < attempts; ++i) {
        if (comm->GetControllerInfo(m_MachineType, m_LinkageFlag, m_TotalBranch, m_TotalLoop, m_TotalDev,
                m_TotalRepeater, m_TotalNode, m_TotalEquNormal, m_TotalEquGas, m_TotalMulKz))
            return true;
    }
    return false;
}

// These hooks return nothing, so a caller cannot tell an ignored event from a handled one.
void ClsControlInfo::SetContainer(const QString&, const std::shared_ptr<ClsNodeType>&) { }
void ClsControlInfo::MenuClick(std::int16_t) { }
void ClsControlInfo::TLBButtonClick(const QString&, const QString&) { }
void ClsControlInfo::TLBButtonClickAdd(const QString&, const QString&) { }

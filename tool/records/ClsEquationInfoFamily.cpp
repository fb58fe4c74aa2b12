#include "ClsEquationInfoFamily.h"

#include "ClsComm.h"
#include "EquationText.h"
#include "ImportedCell.h"
#include "PeripheralValues.h"
#include "TransferAttempts.h"

using peripherals::Attempt;

namespace
{
// The reply of the 310 panels for an empty formula slot.
const QString kEmptySlotReply = QStringLiteral("00000000");

QString malformedUploadMessage(int equationId)
{
    return QStringLiteral("上传的联动公式") + QString::number(equationId)
        + QStringLiteral(", 格式不正确，请删除!!!");
}
} // namespace

ClsEquationInfoFamily::ClsEquationInfoFamily(const EquationFamily& family)
    : m_family(family)
{
    SetControllerID(1);
    SetNodeName(QString());
    SetEquationID(0);
    SetContent(QString());
    SetEquationType(kNormalEquation);
    SetDescription(QString());
    SetModifyFlag(RecordState::kNew);
    SetOriEquationID(0);
}

bool ClsEquationInfoFamily::Compare(const PanelContext&)
{
    return false;
}

bool ClsEquationInfoFamily::CheckEquationOk(QString& text)
{
    return EquationText::CheckEquationOk(text);
}

QString ClsEquationInfoFamily::GetContentFromRealContent(const QString& text)
{
    bool gas = false;
    const QString laidOut = EquationText::GetContentFromRealContent(text, &gas);
    if (m_family.gasRule && gas)
        SetEquationType(kGasEquation);
    return laidOut;
}

QString ClsEquationInfoFamily::GetRealContent() const
{
    return EquationText::GetRealContent(Content(), m_family.numberDigits);
}

bool ClsEquationInfoFamily::Upload(const PanelContext& link)
{
    return UploadSlot(link) == UploadResult::Read;
}

ClsEquationInfo::UploadResult ClsEquationInfoFamily::UploadSlot(const PanelContext& link)
{
    ClsComm* comm = peripherals::LinkClient(link);
    QString text;
    const int typeBefore = EquationType();
    const peripherals::TransferOutcome outcome = peripherals::RunAttempts(m_family.attempts, true, [&]() {
        text.clear();
        const bool ok = comm
            && comm->UploadFormula(
                link.ControllerAddress, mequtype, EquationID() + m_family.uploadIndexOffset, text);
        if (m_family.gasRule)
            SetEquationType(kNormalEquation);
        return ok ? Attempt::Succeeded : Attempt::Failed;
    });
    // A read that takes nothing leaves the record as it was, its type included (each attempt of the
    // gas rule sets the type to normal before the reply is known).
    if (outcome.cancelled) {
        SetEquationType(typeBefore);
        return outcome.ok ? UploadResult::Read : UploadResult::Failed;
    }
    if (!outcome.ok) {
        SetEquationType(typeBefore);
        return UploadResult::Failed; // every failed attempt has yielded to the user interface
    }
    // An empty slot (an empty text, or the family's empty-slot reply): the record keeps its text and no
    // line is written for an equation that does not exist.
    if (text.isEmpty() || (m_family.emptySlotReply && text == kEmptySlotReply)) {
        SetEquationType(typeBefore);
        return UploadResult::Read;
    }

    bool gas = false;
    const QString content = EquationText::LayoutUploaded(
        text, EquationID(), m_family.numberDigits, m_family.walkPastEnd, m_family.gasRule ? &gas : nullptr);
    // A formula the workbook import would refuse (no relation mark, a code of the wrong length, a
    // character no panel text holds) is refused: the record keeps its text and the line says why.
    // One the panel holds without action devices is kept without a line; its download is refused.
    if (!ImportedCell::PanelTextProblem(text, 0).isEmpty()
        || !EquationText::IsWellFormed(EquationText::GetRealContent(content, m_family.numberDigits))) {
        peripherals::WriteMessageLine(malformedUploadMessage(EquationID()));
        if (m_family.gasRule)
            SetEquationType(typeBefore);
        if (m_family.yieldAfterUpload)
            peripherals::YieldToUserInterface();
        return UploadResult::Refused;
    }
    // The text the record holds keeps its layout when it is the formula read (the editors and the
    // imports end it with or without a Tab): an upload of an unchanged panel changes no text.
    if (Content().left(m_family.numberDigits) != content.left(m_family.numberDigits)
        || GetRealContent() != EquationText::GetRealContent(content, m_family.numberDigits))
        SetContent(content);
    if (gas)
        SetEquationType(kGasEquation);
    if (ModifyFlag() != RecordState::kNew) {
        SetModifyFlag(RecordState::kModified);
        peripherals::MarkProjectModified();
    }
    if (m_family.yieldAfterUpload)
        peripherals::YieldToUserInterface();
    return UploadResult::Read;
}

bool ClsEquationInfoFamily::Download(const PanelContext& link)
{
    QString text = GetRealContent();
    // The panel would keep a damaged text as a broken or empty formula, and a too long one holds the
    // link until every attempt has timed out.
    if (!EquationText::FitsFormula(text, m_family.maxDevices))
        return false;
    // A family with the gas rule sends a text that names a gas device as a gas formula; the record
    // keeps its own kind.
    const bool gasText = m_family.gasRule && EquationText::NamesGasDevice(text);
    if (m_family.downloadThroughLayout)
        text = peripherals::RemoveBlanks(EquationText::GetContentFromRealContent(text));
    const int kind = !m_family.kindFromEquationType ? static_cast<int>(mequtype)
        : gasText                                  ? kGasEquation
                                                   : EquationType();
    ClsComm* comm = peripherals::LinkClient(link);
    const peripherals::TransferOutcome outcome = peripherals::RunAttempts(m_family.attempts, true, [&]() {
        const bool ok = comm && comm->DownloadFormula(link.ControllerAddress, mType, kind, text);
        return ok ? Attempt::Succeeded : Attempt::Failed;
    });
    return outcome.ok;
}

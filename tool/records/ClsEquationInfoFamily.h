// The text routines and panel transfers of the equation variants. The three families differ only in
// the data of their EquationFamily: number width, attempts, formula index, the gas rule, the empty
// slot text and the end of the laid-out text.
#pragma once

#include "ClsEquationInfo.h"

struct EquationFamily {
    int numberDigits = 3; // width of the equation number in Content
    int attempts = 5; // calls per upload and download
    int uploadIndexOffset = 0; // panel formula index = EquationID + offset
    bool gasRule = false; // a "37" action code makes a gas equation (upload, layout, download)
    bool emptySlotReply = false; // the reply "00000000" is an empty slot
    bool walkPastEnd = false; // the upload layout appends one more empty token
    bool downloadThroughLayout = false; // the download text passes the layout walk once more
    bool kindFromEquationType = false; // the download's formula kind is EquationType (else mequtype)
    bool yieldAfterUpload = false; // one pass of pending events before the upload returns
    int maxDevices = 17; // devices (condition and action codes) the panel's formula holds
};

class ClsEquationInfoFamily : public ClsEquationInfo
{
public:
    const EquationFamily& Family() const { return m_family; }

    // Reads formula EquationID (+ offset) of kind mequtype into Content. A slot the panel answers empty
    // is read and changes nothing: the record keeps its text and no line is written. A text the
    // workbook import would refuse is Refused: its line is written and the record keeps its text.
    UploadResult UploadSlot(const PanelContext& link) override;
    // True for a formula read (UploadSlot's Read).
    bool Upload(const PanelContext& link) override;
    // Writes the record's RealContent as a formula; the record does not change. The formula's kind is
    // mequtype, or (kindFromEquationType) EquationType, gas for a text naming a gas device where the
    // family has the gas rule. A text the equation check refuses, or one naming more devices
    // than the panel's formula holds, is not sent: false before any call.
    bool Download(const PanelContext& link) override;
    // Equations offer no comparison: false, with no transfer.
    bool Compare(const PanelContext& link) override;
    bool CheckEquationOk(QString& text) override;
    QString GetContentFromRealContent(const QString& text) override;
    QString GetRealContent() const override;

protected:
    explicit ClsEquationInfoFamily(const EquationFamily& family);

private:
    EquationFamily m_family;
};

// One linkage equation (联动公式) of a controller and its row in the project table equationinfo.
// Content holds the equation laid out for the grids and for storage (EquationText.h): the number,
// then the tokens of its RealContent separated by Tabs. Save stores the first 255 characters in the
// column Content and the rest in contentadd; every reader joins the two again.
//
// The family variants (ClsEquationInfoVa310, ClsEquationInfoEn740, ClsEquationInfoCh4600) add the
// text routines and the panel transfers; here they answer false or an empty text.
// Setters convert a loosely typed value to the stored type and answer false (field unchanged) for a
// value that does not convert.
#pragma once

#include "Collection.h"
#include "PanelContext.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

class ClsEquationInfo;
// A controller's equation list (Equations, NormalEquations, GasEquations), keyed "key" & EquationID.
using EquationCollection = Collection<std::shared_ptr<ClsEquationInfo>>;

class ClsEquationInfo
{
public:
    // EquationType values.
    static constexpr int kNormalEquation = 0;
    static constexpr int kGasEquation = 1;

    // Download mode sent by the formula download: 0 for the first formula of a run, 1 for the rest.
    std::int16_t mType = 1;
    // Formula kind of the upload (and of the 740/4600 download): 0 normal, 1 gas.
    std::int16_t mequtype = 0;

    ClsEquationInfo() = default;
    virtual ~ClsEquationInfo() = default;
    ClsEquationInfo(const ClsEquationInfo&) = delete;
    ClsEquationInfo& operator=(const ClsEquationInfo&) = delete;

    // The variant that serves a controller type: 20, 220, 300 -> ClsEquationInfoVa310; 190, 193, 290
    // -> ClsEquationInfoCh4600; every other type -> ClsEquationInfoEn740.
    static std::shared_ptr<ClsEquationInfo> CreateForControllerType(int controllerType);

    // What an upload made of the panel's answer: the formula read (or the slot answered empty), the
    // panel's text refused as malformed (its line written, the record unchanged), or no good answer.
    enum class UploadResult { Read, Refused, Failed };

    virtual bool Compare(const PanelContext& link);
    virtual bool Download(const PanelContext& link);
    // True when the formula was read (UploadSlot's Read).
    virtual bool Upload(const PanelContext& link);
    // The upload, telling a text the record refuses from a read that failed.
    virtual UploadResult UploadSlot(const PanelContext& link);
    // True when `text` is a well-formed RealContent; `text` comes back with "X" written "x" and the
    // relation marks in their internal markers.
    virtual bool CheckEquationOk(QString& text);
    // The tokens of a RealContent laid out as in Content, without the number.
    virtual QString GetContentFromRealContent(const QString& text);
    // Content without blanks and without the equation number, as the list shows it: a stored text of any
    // other form is read whole, so that no device code is cut.
    virtual QString GetRealContent() const;

    // ModifyFlag 1/2: writes the row (found by ControllerID, EquationID, EquationType); 3: deletes it
    // and removes "key" & EquationID from `currentEquations` (the current controller's Equations)
    // when given; 0: nothing. ModifyFlag is left as it is. The record may be released by the removal:
    // the caller must not rely on it after a Save of a deleted record.
    bool Save(EquationCollection* currentEquations = nullptr);
    // Re-reads the row (Content = Content & contentadd); true without reading for ModifyFlag 0/1.
    // Takes the node name and description of the stored row a save of this record would write over
    // (the panel holds neither); no row leaves them as they are.
    void TakeStoredTexts();
    bool Refresh();

    std::int16_t ControllerID() const { return m_ControllerID; }
    bool SetControllerID(const QVariant& v);
    QString NodeName() const { return m_NodeName; }
    bool SetNodeName(const QVariant& v);
    std::int16_t EquationID() const { return m_EquationID; }
    bool SetEquationID(const QVariant& v);
    QString Content() const { return m_Content; }
    bool SetContent(const QVariant& v);
    std::int16_t EquationType() const { return m_EquationType; }
    bool SetEquationType(const QVariant& v);
    QString Description() const { return m_Description; }
    bool SetDescription(const QVariant& v);
    int ModifyFlag() const { return m_ModifyFlag; }
    void SetModifyFlag(int v) { m_ModifyFlag = v; }
    std::int16_t OriEquationID() const { return m_OriEquationID; }
    bool SetOriEquationID(const QVariant& v);

private:
    std::int16_t m_ControllerID = 0;
    QString m_NodeName;
    std::int16_t m_EquationID = 0;
    QString m_Content;
    std::int16_t m_EquationType = kNormalEquation;
    QString m_Description;
    int m_ModifyFlag = RecordState::kUnchanged;
    std::int16_t m_OriEquationID = 0;
};

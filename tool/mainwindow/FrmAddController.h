// The dialog "添加控制器": creates a controller in the open project. The user picks the panel address,
// the model, the national standard (for the models that have one) and stand-alone or networked; the
// dialog proposes a name and a description. OK creates the model's driver object, fills in the
// controller record, lets the driver register the controller and build its nodes (AddController) and
// makes it the current controller. Nothing is written to the database here: the controller is new
// (ModifyFlag 1) until the next save.
//
// The dialog is loaded afresh for every opening (construct, then exec). Refusals are message boxes
// (caption "提示") after which the dialog stays open with its inputs.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <span>

class ClsControlInfo;

namespace ui
{
class ComboBox;
class CommandButton;
class Label;
class TextBox;
} // namespace ui

class FrmAddController : public QDialog
{
    Q_OBJECT
public:
    // The driver class of a model family.
    enum class DriverClass {
        ClsControlInfoVa310,
        ClsControlInfoEn740,
        ClsControlInfoCh4600,
        ClsControlInfoTS4600,
        ClsControlInfoNB4600,
    };
    // Creates a new, empty driver object of a class for a type code (nullptr: none available).
    using DriverFactory = std::function<std::shared_ptr<ClsControlInfo>(DriverClass, int controllerType)>;

    // One entry of the model list.
    struct Model {
        const char* name; // as listed
        const char* description; // the proposed description
        bool hasStandard; // the standard box is shown
        DriverClass driver;
        int oldStandardCode; // type code when the standard box reads exactly "旧国标"
        int newStandardCode; // type code for any other standard text
    };
    // The models in list order.
    static std::span<const Model> Models();
    // The type code of `model` for the text of the standard box.
    static int TypeCode(const Model& model, const QString& principleText);
    // The proposed name: the address zero-filled in front to at least two digits, "_", the model.
    static QString DefaultName(const QString& addressText, const QString& modelText);

    static constexpr int kNameMaxLength = 20;
    static constexpr int kMaxAddress = 255;

    // Without a factory the driver registered for the type code is created (ControllerDrivers::Create).
    explicit FrmAddController(QWidget* owner = nullptr, DriverFactory factory = {});

    // ---- handlers
    void CmbControlsMT_Click();
    void CmbComtrolsAddress_Click();
    // Creates the controller and closes the dialog, or refuses with a message and stays open.
    void CmdOK_Click();
    void CmdCancel_Click();

    // The controller OK created (nullptr until then).
    std::shared_ptr<ClsControlInfo> Created() const { return m_created; }

    // ---- controls
    ui::TextBox* TxtControlsName = nullptr;
    ui::ComboBox* CmbComtrolsAddress = nullptr;
    ui::ComboBox* CmbControlsMT = nullptr;
    ui::Label* Labprinciple = nullptr;
    ui::ComboBox* cmbprinciple = nullptr;
    ui::ComboBox* ComboNet = nullptr;
    ui::TextBox* TxtControlsDescription = nullptr;
    ui::CommandButton* CmdOK = nullptr;
    ui::CommandButton* CmdCancel = nullptr;

private:
    void BuildControls();
    void Form_Load();
    const Model* SelectedModel() const;
    void SetStandardShown(bool shown);

    DriverFactory m_factory;
    std::shared_ptr<ClsControlInfo> m_created;
};

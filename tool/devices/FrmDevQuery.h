// The device query "设备查询": a modeless window without owner that lists the registered devices of the
// controller current when it was loaded, narrowed by loop, zone, type and code prefix, counts them,
// prints the listing and, on a double-click, takes the main window to the device's row in the device
// grid of its loop. Opening it again while it is open only brings it forward; once its controller has
// left the project (deleted) it lists nothing and the next opening loads it afresh for the current
// controller. When the project is read again from the database (a restore) an open window lists the
// restored controller of the same ID, read afresh, or closes when the restored project has none.
//
// Usage (the controller menu's hook): FrmDevQuery::ShowWindow();
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class ClsControlInfo;
class QKeyEvent;
class QLabel;
class QPagedPaintDevice;
namespace ui
{
class ComboBox;
class CommandButton;
class ListView;
class TextBox;
} // namespace ui

class FrmDevQuery : public QWidget
{
    Q_OBJECT
public:
    // Loads and shows the window for the current controller, or brings the loaded one forward.
    static FrmDevQuery* ShowWindow();
    // The loaded window, nullptr when none.
    static FrmDevQuery* Loaded();
    // Loop and address of the row clicked last (kept for the whole run).
    static int LastLoop();
    static int LastOneCode();
    // The project was read again: the loaded window reads its controller again from it, or closes.
    static void ProjectReloaded();

    ~FrmDevQuery() override;

    ui::ComboBox* CmbLoop = nullptr;
    ui::ComboBox* CmbZone = nullptr;
    ui::ComboBox* CmbType = nullptr;
    ui::TextBox* TxtCode = nullptr;
    ui::CommandButton* CmdPrint = nullptr;
    ui::ListView* ListView = nullptr;
    QLabel* LabLp = nullptr;
    QLabel* LabDev = nullptr;
    ui::CommandButton* cmdExit = nullptr;

    // ---- the events, as the controls raise them
    void CmbLoop_Click();
    void CmbZone_Click();
    void CmbType_Click();
    void TxtCode_Change();
    void ListView_ItemClick(int index);
    void ListView_DblClick();
    void CmdPrint_Click();
    void cmdExit_Click();

protected:
    bool event(QEvent* e) override;
    // Escape: as "退出" (the close box closes the window the same way).
    void keyPressEvent(QKeyEvent* e) override;

private:
    FrmDevQuery();
    void buildUi();
    // Fills the filters and the list for `controller`.
    void Form_Load(const std::shared_ptr<ClsControlInfo>& controller);
    void afterRefill(bool setPrint);
    void walk(bool prefix);
    // The controller the window was loaded for while it is still one of the project's, else nullptr.
    std::shared_ptr<ClsControlInfo> listedController() const;

    // Held weakly: the window does not keep a deleted controller alive.
    std::weak_ptr<ClsControlInfo> m_controller;
    // Its ControllerID, by which a project read again gives the window its controller back.
    int m_controllerId = 0;
};

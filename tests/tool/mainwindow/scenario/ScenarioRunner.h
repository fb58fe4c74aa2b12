// The scenario runner behind qelcfg-scenario: starts the real login and main window offscreen and runs a
// line-based script, one step a line, against it. The language is described in docs/scenario.md.
#pragma once

#include "ScriptedPrompter.h"

#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <optional>

class FrmMain;
namespace ui
{
class PopupMenu;
}

class ScenarioRunner
{
public:
    // `builtProgramDir`: the build's program folder (panelsim, qel-regsvr, libQelCom.so, Data/devico).
    // `scriptDir`: the folder relative paths of the script are taken from.
    ScenarioRunner(QString builtProgramDir, QString scriptDir);
    ~ScenarioRunner();

    // Runs the script's lines; false with Error() naming the line at the first failed step.
    bool Run(const QStringList& lines);
    QString Error() const { return m_error; }

    // Splits a step into words: blanks separate, "..." keeps blanks, \t \n \" \\ are escapes.
    static std::optional<QStringList> Split(const QString& line);

private:
    bool step(const QStringList& w);
    bool fail(const QString& message);
    bool needMain();

    bool stepFolder(const QStringList& w);
    bool stepPanel(const QStringList& w);
    bool stepLogin(const QStringList& w);
    bool stepAnswer(const QStringList& w);
    bool stepFile(const QStringList& w);
    bool stepOpenFile(const QStringList& w);
    bool stepDialog(const QStringList& w);
    // Runs the queued dialog clicks once the next modal dialog is on show.
    void armDialogClicks();
    bool stepClick(const QStringList& w, int button);
    bool stepToolbar(const QStringList& w);
    bool stepMenu(const QStringList& w);
    bool stepCell(const QStringList& w);
    bool stepSelect(const QStringList& w);
    bool stepOnProgress(const QStringList& w);
    bool stepType(const QStringList& w);
    bool stepKey(const QStringList& w);
    bool stepExpect(const QStringList& w);
    bool expectWindow(const QStringList& w);
    // The device dialogs and other windows than the main window.
    bool stepWindow(const QStringList& w);
    bool stepDblClick(const QStringList& w);
    bool stepRCell(const QStringList& w);
    bool stepPress(const QStringList& w);
    bool stepPick(const QStringList& w);
    bool stepKeys(const QStringList& w);
    bool stepRow(const QStringList& w);
    bool stepPrintTo(const QStringList& w);
    // Runs lines first .. last (1-based) of `lines` as steps.
    bool runLines(const QStringList& lines, int first, int last);
    // The window the control steps address: the one `window` chose, else the main window.
    QWidget* scope() const;
    QWidget* control(const QString& name) const;
    void dialogShown(QWidget* dialog);

    bool expectPanel(const QString& path, const QString& value);
    bool restartPanel(const QString& com);
    QString resolve(const QString& path) const;
    ui::PopupMenu* findMenu(const QString& name) const;

    struct Panel {
        std::unique_ptr<QProcess> process;
        QStringList arguments;
        QString statePath;
    };

    QString m_programDir;
    QString m_scriptDir;
    std::unique_ptr<QTemporaryDir> m_folder;
    prompter::ScriptedPrompter m_prompter;
    std::map<QString, Panel> m_panels; // by "COMn"
    // A block of steps run inside the modal dialog NAME when it opens ("indialog NAME" ... "end").
    struct DialogBlock {
        QString name;
        int first = 0; // script lines of the block
        int last = 0;
        bool ran = false;
        QString error;
    };
    std::optional<DialogBlock> m_dialog;
    QStringList m_lines;
    QPointer<QWidget> m_scope;
    bool m_inDialog = false; // the steps of a dialog block run
    std::unique_ptr<QObject> m_showWatcher;
    QString m_lastPopup;
    QString m_lastGrid;
    QString m_error;
    int m_line = 0;
    QStringList m_dialogClicks; // controls of the next modal dialog to click, in order
    QString m_dialogError;
};

// The scenario runner behind qelcfg-scenario: starts the real login and main window offscreen and runs a
// line-based script, one step a line, against it. The language is described in docs/scenario.md.
#pragma once

#include "ScriptedPrompter.h"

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
    QString m_lastPopup;
    QString m_lastGrid;
    QString m_error;
    int m_line = 0;
    QStringList m_dialogClicks; // controls of the next modal dialog to click, in order
    QString m_dialogError;
};

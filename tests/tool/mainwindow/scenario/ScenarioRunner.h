// The scenario runner behind qelcfg-scenario: starts the real login and main window offscreen and runs a
// line-based script, one step a line, against it. The language is described in docs/scenario.md.
#pragma once

#include "ScriptedPrompter.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <map>
#include <memory>
#include <optional>

class FrmMain;
class QComboBox;
class QWidget;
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
    void activateMain();

    bool stepFolder(const QStringList& w);
    bool stepPanel(const QStringList& w);
    bool stepLogin(const QStringList& w);
    bool stepAnswer(const QStringList& w);
    bool stepFile(const QStringList& w);
    bool stepClick(const QStringList& w, int button);
    bool stepToolbar(const QStringList& w);
    bool stepMenu(const QStringList& w);
    bool stepCell(const QStringList& w);
    bool stepSelect(const QStringList& w);
    bool stepOnProgress(const QStringList& w);
    bool stepType(const QStringList& w);
    bool stepKey(const QStringList& w);
    bool stepExpect(const QStringList& w);
    bool stepRestart();
    bool stepChoose(const QStringList& w);
    bool stepSetText(const QStringList& w);
    bool stepGridPress(const QStringList& w, bool doubleClick);
    bool stepDialog(const QStringList& w);
    bool stepWindow(const QStringList& w);
    bool stepOpenFile(const QStringList& w);
    bool stepColor(const QStringList& w);
    bool stepPut(const QStringList& w);
    bool putSqlite(const QString& fixture, const QString& target);
    bool stepPrintTo(const QStringList& w);
    bool expectWindowControl(const QStringList& w, bool comboList);
    bool expectPdf(const QStringList& w);

    // The actions of a "dialog" or "window" step: run on the window; the first that fails answers why.
    struct WindowScript {
        QString name;
        QList<QStringList> actions; // each: the action word and its arguments
    };
    static std::optional<QList<QStringList>> ParseActions(const QStringList& words, QString* error);
    static QString RunActions(QWidget* window, const WindowScript& script);
    static bool NamesWindow(const QWidget* window, const QString& name);
    static QWidget* OpenWindow(const QString& name);
    // Runs the script queued for a modal dialog that has just come on show.
    void dialogShown(QWidget* dialog);
    // After a step: every dialog script queued before it must have found its dialog.
    bool checkDialogScripts();

    bool expectPanel(const QString& path, const QString& value);
    bool restartPanel(const QString& com);
    QString resolve(const QString& path) const;
    ui::PopupMenu* findMenu(const QString& name) const;
    std::optional<int> pickWhileOpen(ui::PopupMenu& menu);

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
    std::deque<WindowScript> m_dialogScripts;
    QStringList m_dialogErrors;
    std::unique_ptr<QObject> m_showWatcher;
    QString m_lastPopup;
    QString m_lastGrid;
    QString m_error;
    QStringList m_lines;
    int m_line = 0;
    bool m_openPopupFailed = false; // a step run while a popup was open failed
};

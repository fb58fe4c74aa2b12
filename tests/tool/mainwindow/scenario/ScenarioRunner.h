// The scenario runner behind qelcfg-scenario: starts the real login and main window offscreen and runs a
// line-based script, one step a line, against it. The language is described in docs/scenario.md.
#pragma once

#include "ScriptedPrompter.h"

#include <QProcess>
#include <cstdint>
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
    // Runs further lines on the same program, after the lines run before (numbered on from them); false
    // with Error() at the first failed step. Nothing is checked of what is left queued at their end.
    bool RunMore(const QStringList& lines);
    // After a failed step: forgets the answers, dialog scripts and dialog errors still queued, so that
    // the lines run next start clean.
    void ForgetQueued();
    QString Error() const { return m_error; }
    // The message boxes the answerer answered during the run, as "TEXT -> BUTTON", in order.
    const QStringList& AnsweredByAnswerer() const { return m_answered; }

    // Splits a step into words: blanks separate, "..." keeps blanks, \t \n \" \\ are escapes.
    static std::optional<QStringList> Split(const QString& line);

private:
    bool step(const QStringList& w);
    bool runFrom(int first);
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
    bool stepAnswerer(const QStringList& w);
    bool stepAnswerFor(const QStringList& w);
    bool stepSnapshot(const QStringList& w);
    bool expectSnapshot(const QString& name, const QString& unshown);
    bool expectHeld(const QStringList& w);
    // Every node of both trees pressed in turn, and the text of every grid on show after each press.
    std::map<QString, QStringList> paneRows();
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
    // The key a script names (Enter, Escape, Tab, ...): its Qt key code; nothing for another name.
    static std::optional<int> KeyNamed(const QString& name);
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
    std::map<QString, std::map<QString, QStringList>> m_snapshots; // by name: the pane rows per node
    QStringList m_answered;
    std::uint32_t m_answerState = 0; // the answerer's draws
    bool m_answerYes = false; // the answerer gives every box its first button
    std::map<QString, int> m_answerFor; // the answerer's button for a box of this text
    bool m_declined = false; // the answerer gave 否 or 取消 since its last "answerer" line
};

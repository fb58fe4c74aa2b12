// The message window: the tool's log of error and result lines. It opens by itself with the first
// line written to it, puts each new line above the older ones (lines separated by CR LF), and offers
// "清除" (empty it) and "关闭" (close it, discarding the log). One window exists at a time; it is
// owned by the main window when one was given with SetOwner.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

class QPlainTextEdit;
class QPushButton;

class FrmMsgBox : public QDialog
{
    Q_OBJECT
public:
    // Adds one line on top of the log, loading and showing the window first when needed. NUL and TAB
    // characters are removed from `text` itself, so the caller's variable keeps the cleaned line.
    static void SetMsgBoxText(QString& text);
    // The same for a line the caller does not keep.
    static void WriteLine(const QString& text);

    // The loaded window, or nullptr while it is not loaded.
    static FrmMsgBox* Loaded();
    // The whole log ("" while the window is not loaded).
    static QString Text();
    // Closes the window and discards the log (what the "关闭" button and the controller loader do).
    static void Unload();
    // The window the message window stays above; nullptr for none.
    static void SetOwner(QWidget* owner);

    QPlainTextEdit* TextBox = nullptr;
    QPushButton* CmdClear = nullptr;
    QPushButton* CmdClose = nullptr;

public slots:
    void CmdClear_Click();
    void CmdClose_Click();

public:
    // Escape and the close box: the same as "关闭" (the window and its lines go).
    void reject() override;

private:
    explicit FrmMsgBox(QWidget* owner);
    void addLine(const QString& line);

    QString m_text;
    static QPointer<FrmMsgBox> s_instance;
    static QPointer<QWidget> s_owner;
};

// The one way the program talks to the user through modal dialogs: message boxes, input boxes, file
// open/save dialogs and the colour dialog. A process-wide current prompter can be replaced (tests install
// a ScriptedPrompter that answers from a queue and records what was shown).
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace prompter
{

// Message box styles, added together as in MsgBox("...", vbYesNo + vbQuestion).
enum VbMsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
    vbDefaultButton4 = 768,
    vbApplicationModal = 0,
    vbSystemModal = 4096,
};

// Masks that split a style value into its parts.
constexpr int kButtonsMask = 0x7;
constexpr int kIconMask = 0x70;
constexpr int kDefaultButtonMask = 0x300;

// The button the user pressed.
enum VbMsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// Added to the style of a Yes/No/Cancel question whose Cancel goes on (such as "continue without asking
// again"): Escape and the close box then answer No, the choice that writes nothing, instead of Cancel.
// Not a VB style bit; the masks above leave it out.
constexpr int kCloseAnswersNo = 0x10000;

// What closing a message box of this style (Esc or the window's close button) answers: vbOK for an
// OK-only box, vbNo for a Yes/No question (the program asks every one of them so that No changes
// nothing) and for a style with kCloseAnswersNo, vbCancel where there is a Cancel button, vbAbort for
// Abort/Retry/Ignore.
int closeResult(int style);

// The default caption of a message or input box whose title is omitted.
inline constexpr const char* kApplicationTitle = "QelCfg";

// The application title shown by boxes whose title is omitted: one setting for the whole program
// (kApplicationTitle until set).
QString applicationTitle();
void setApplicationTitle(const QString& title);

// How the caller gave a message box title: omitted (a null QString: the application title is shown),
// given empty (the caption stays empty) or given as text.
enum class TitleKind { Omitted, Empty, Given };

enum class DialogKind { MessageBox, InputBox, FileOpen, FileSave, Color };

struct MessageBoxRequest {
    QString text;
    QString title; // the caption shown: the application title when omitted
    int style = vbOKOnly;
    TitleKind titleKind = TitleKind::Given;

    int buttons() const { return style & kButtonsMask; }
    int icon() const { return style & kIconMask; }
    int defaultButton() const { return style & kDefaultButtonMask; }
};

struct InputBoxRequest {
    QString prompt;
    QString title; // already defaulted to the application title
    QString defaultText;
};

// A file dialog as the common dialog control describes one.
struct FileDialogRequest {
    DialogKind kind = DialogKind::FileOpen; // FileOpen or FileSave
    QString title; // DialogTitle; empty = the platform's own caption
    QString filter; // "Description|pattern|Description|pattern" ("Database File(*.mdb)|*.mdb")
    int filterIndex = 1; // 1-based pair of the filter shown first
    QString initDir; // folder shown first
    QString fileName; // proposed file name (may be a full path)
    int flags = 0; // kept for callers; a save never asks before overwriting and adds no extension
};

// A colour dialog. Colours are VB colours: 0x00BBGGRR, red in the low byte.
struct ColorDialogRequest {
    std::int32_t initialColor = 0;
};

class Prompter
{
public:
    virtual ~Prompter() = default;

    // Shows a message box and answers the button pressed (vbOK, vbCancel, vbYes, vbNo ...).
    // An omitted title (a null QString) shows the application title; an empty one ("") an empty caption.
    int MsgBox(const QString& text, int style = vbOKOnly, const QString& title = QString());

    // Shows an input box. Answers the text entered, or std::nullopt when cancelled. (VB code that
    // treats a cancel as "" can use value_or(QString()).)
    std::optional<QString> InputBox(
        const QString& prompt, const QString& title = QString(), const QString& defaultText = QString());

    // File open / save. Answers the chosen full path, or std::nullopt when cancelled.
    std::optional<QString> ShowOpen(FileDialogRequest request);
    std::optional<QString> ShowSave(FileDialogRequest request);

    // Colour dialog. Answers the chosen VB colour, or std::nullopt when cancelled.
    std::optional<std::int32_t> ShowColor(std::int32_t initialColor);

protected:
    virtual int showMessageBox(const MessageBoxRequest& request) = 0;
    virtual std::optional<QString> showInputBox(const InputBoxRequest& request) = 0;
    virtual std::optional<QString> showFileDialog(const FileDialogRequest& request) = 0;
    virtual std::optional<std::int32_t> showColorDialog(const ColorDialogRequest& request) = 0;
};

// The process-wide current prompter. Until one is installed, a QtPrompter showing real dialogs.
Prompter& current();

// Installs `prompter` (not owned; nullptr restores the Qt default). Answers the one installed before.
Prompter* setCurrent(Prompter* prompter);

// Installs a prompter for the lifetime of the guard and restores the previous one afterwards.
class ScopedPrompter
{
public:
    explicit ScopedPrompter(Prompter& prompter)
        : m_previous(setCurrent(&prompter))
    {
    }
    ~ScopedPrompter() { setCurrent(m_previous); }
    ScopedPrompter(const ScopedPrompter&) = delete;
    ScopedPrompter& operator=(const ScopedPrompter&) = delete;

private:
    Prompter* m_previous;
};

// Shortcuts through the current prompter, so that ported code reads MsgBox(...).
inline int MsgBox(const QString& text, int style = vbOKOnly, const QString& title = QString())
{
    return current().MsgBox(text, style, title);
}
inline std::optional<QString> InputBox(
    const QString& prompt, const QString& title = QString(), const QString& defaultText = QString())
{
    return current().InputBox(prompt, title, defaultText);
}

} // namespace prompter

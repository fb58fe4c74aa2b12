/*
 * Fills in omitted titles and the kind of file dialog, then hands each request to the virtual show
 * method that the concrete prompter implements. The application title and the pointer to the
 * installed prompter are process-wide function-local statics, created on first use. A null pointer
 * stands for the Qt default, which is not built until current() has to fall back on it.
 */
#include "Prompter.h"

#include "QtPrompter.h"

namespace prompter
{

namespace
{

    QString& appTitle()
    {
        static QString title = QString::fromLatin1(kApplicationTitle);
        return title;
    }

    // Null and empty both fall back here, so unlike a message box an input box cannot be given an
    // empty caption.
    QString titleOrDefault(const QString& title)
    {
        return title.isEmpty() ? appTitle() : title;
    }

    TitleKind titleKindOf(const QString& title)
    {
        // Tested first because isEmpty() is also true of a null string.
        if (title.isNull())
            return TitleKind::Omitted;
        return title.isEmpty() ? TitleKind::Empty : TitleKind::Given;
    }

    Prompter*& installed()
    {
        static Prompter* prompter = nullptr;
        return prompter;
    }

    Prompter& qtDefault()
    {
        static QtPrompter prompter;
        return prompter;
    }

} // namespace

int Prompter::MsgBox(const QString& text, int style, const QString& title)
{
    const TitleKind kind = titleKindOf(title);
    const QString shown = kind == TitleKind::Omitted ? appTitle() : title;
    return showMessageBox(MessageBoxRequest { text, shown, style, kind });
}

std::optional<QString> Prompter::InputBox(
    const QString& prompt, const QString& title, const QString& defaultText)
{
    return showInputBox(InputBoxRequest { prompt, titleOrDefault(title), defaultText });
}

std::optional<QString> Prompter::ShowOpen(FileDialogRequest request)
{
    request.kind = DialogKind::FileOpen;
    return showFileDialog(request);
}

std::optional<QString> Prompter::ShowSave(FileDialogRequest request)
{
    request.kind = DialogKind::FileSave;
    return showFileDialog(request);
}

std::optional<std::int32_t> Prompter::ShowColor(std::int32_t initialColor)
{
    return showColorDialog(ColorDialogRequest { initialColor });
}

QString applicationTitle()
{
    return appTitle();
}

void setApplicationTitle(const QString& title)
{
    appTitle() = title;
}

int closeResult(int style)
{
    // The mask leaves the button bits alone: vbYesNoCancel + kCloseAnswersNo is 65539, masked to
    // 3, and the extra bit then turns vbCancel into vbNo.
    switch (style & kButtonsMask) {
    case vbYesNoCancel:
        return (style & kCloseAnswersNo) != 0 ? vbNo : vbCancel;
    case vbOKCancel:
    case vbRetryCancel:
        return vbCancel;
    case vbYesNo:
        return vbNo;
    case vbAbortRetryIgnore:
        return vbAbort;
    default:
        return vbOK;
    }
}

Prompter& current()
{
    Prompter* prompter = installed();
    return prompter ? *prompter : qtDefault();
}

// Answers nullptr when the Qt default was in use; passing that back restores the default, which is
// what ScopedPrompter relies on.
Prompter* setCurrent(Prompter* prompter)
{
    Prompter* previous = installed();
    installed() = prompter;
    return previous;
}

} // namespace prompter

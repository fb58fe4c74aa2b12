/*
 * Shows each request as a modal Qt dialog and turns the outcome back into the VB values the
 * callers of Prompter expect. A message box is translated by small tables: button set and icon on
 * the way in, pressed button on the way out, with closeResult() deciding what Escape means. The
 * input, file and colour dialogs answer std::nullopt on cancel. The buttons of message and input
 * boxes are labelled through StandardButtonText(), so they do not depend on the translator that
 * InstallChineseTranslation() loads.
 */
#include "QtPrompter.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

namespace prompter
{

namespace
{

    constexpr int kColorByteMask = 0xFF;
    constexpr int kGreenShift = 8;
    constexpr int kBlueShift = 16;

    // Null when no window of the application is active; the dialog then opens without a parent.
    QWidget* dialogParent()
    {
        return QApplication::activeWindow();
    }

    bool useQtDialogs()
    {
        // Native dialogs cannot be driven offscreen.
        return QGuiApplication::platformName() == QLatin1String("offscreen");
    }

    // The flags tell Qt which buttons to create. The array keeps their VB order, first to third,
    // because the default button is chosen by position; unused places hold NoButton.
    struct ButtonSet {
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton order[3];
    };

    // Expects a style already masked with kButtonsMask. A value without a case gets a lone OK
    // button, in step with closeResult(), which answers vbOK for it.
    ButtonSet buttonSet(int buttons)
    {
        using B = QMessageBox;
        switch (buttons) {
        case vbOKCancel:
            return { B::Ok | B::Cancel, { B::Ok, B::Cancel, B::NoButton } };
        case vbAbortRetryIgnore:
            return { B::Abort | B::Retry | B::Ignore, { B::Abort, B::Retry, B::Ignore } };
        case vbYesNoCancel:
            return { B::Yes | B::No | B::Cancel, { B::Yes, B::No, B::Cancel } };
        case vbYesNo:
            return { B::Yes | B::No, { B::Yes, B::No, B::NoButton } };
        case vbRetryCancel:
            return { B::Retry | B::Cancel, { B::Retry, B::Cancel, B::NoButton } };
        default:
            return { B::Ok, { B::Ok, B::NoButton, B::NoButton } };
        }
    }

    QMessageBox::Icon boxIcon(int icon)
    {
        switch (icon) {
        case vbCritical:
            return QMessageBox::Critical;
        case vbQuestion:
            return QMessageBox::Question;
        case vbExclamation:
            return QMessageBox::Warning;
        case vbInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
        }
    }

    // Used for labelling the buttons as well as for the result, so a button added to buttonSet()
    // needs a case here and a text in StandardButtonText(); otherwise it would read and answer as
    // Cancel.
    int vbResult(int qtButton)
    {
        switch (qtButton) {
        case QMessageBox::Ok:
            return vbOK;
        case QMessageBox::Cancel:
            return vbCancel;
        case QMessageBox::Abort:
            return vbAbort;
        case QMessageBox::Retry:
            return vbRetry;
        case QMessageBox::Ignore:
            return vbIgnore;
        case QMessageBox::Yes:
            return vbYes;
        case QMessageBox::No:
            return vbNo;
        default:
            return vbCancel;
        }
    }

} // namespace

QString StandardButtonText(int vbResult)
{
    switch (vbResult) {
    case vbOK:
        return QStringLiteral("确定");
    case vbCancel:
        return QStringLiteral("取消");
    case vbAbort:
        return QStringLiteral("中止");
    case vbRetry:
        return QStringLiteral("重试");
    case vbIgnore:
        return QStringLiteral("忽略");
    case vbYes:
        return QStringLiteral("是");
    case vbNo:
        return QStringLiteral("否");
    default:
        return QString();
    }
}

bool InstallChineseTranslation()
{
    // Set only after a successful load, so a failed call can be repeated, while calls after a
    // success return at once and do not stack a second translator.
    static QTranslator* translator = nullptr;
    if (translator)
        return true;
    // installTranslator() does not take ownership, so the application object is made the parent
    // and deletes the translator. This is why the application must exist first.
    auto* loaded = new QTranslator(QCoreApplication::instance());
    if (!loaded->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
            QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete loaded;
        return false;
    }
    QCoreApplication::installTranslator(loaded);
    translator = loaded;
    return true;
}

int QtPrompter::showMessageBox(const MessageBoxRequest& request)
{
    QMessageBox box(dialogParent());
    // Qt would otherwise guess the format, and a message containing something like <b> could be
    // rendered as markup instead of being shown literally.
    box.setTextFormat(Qt::PlainText);
    box.setWindowTitle(request.title);
    box.setText(request.text);
    box.setIcon(boxIcon(request.icon()));
    const ButtonSet set = buttonSet(request.buttons());
    box.setStandardButtons(set.buttons);
    // The buttons read in Chinese whatever translation the application has loaded.
    for (QAbstractButton* button : box.buttons())
        button->setText(StandardButtonText(vbResult(box.standardButton(button))));
    // The default button bits count in steps of 256: vbDefaultButton2 gives 256 / 256 = 1, the
    // second button in VB order. vbDefaultButton4 gives 3, past the end of the array, and the
    // third button of a Yes/No box is NoButton; in both cases the choice is left to Qt.
    const int defaultIndex = request.defaultButton() / vbDefaultButton2;
    if (defaultIndex < 3 && set.order[defaultIndex] != QMessageBox::NoButton)
        box.setDefaultButton(set.order[defaultIndex]);
    // Escape and the close box press the button that closing the box answers.
    for (QAbstractButton* button : box.buttons())
        if (vbResult(box.standardButton(button)) == closeResult(request.style))
            box.setEscapeButton(button);
    // The labels, default button and escape button refer to buttons that setStandardButtons()
    // creates, so all of them are set after it and before the box runs.
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // Covers a box that ended without any button being pressed, so the caller still gets an answer
    // that fits the style.
    if (!clicked)
        return closeResult(request.style);
    return vbResult(box.standardButton(clicked));
}

std::optional<QString> QtPrompter::showInputBox(const InputBoxRequest& request)
{
    QInputDialog dialog(dialogParent());
    dialog.setWindowTitle(request.title);
    dialog.setLabelText(request.prompt);
    dialog.setTextValue(request.defaultText);
    dialog.setOkButtonText(StandardButtonText(vbOK));
    dialog.setCancelButtonText(StandardButtonText(vbCancel));
    // Accepting an empty field answers an empty string, which stays distinct from the std::nullopt
    // of a cancel.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> QtPrompter::showFileDialog(const FileDialogRequest& request)
{
    QFileDialog dialog(dialogParent(), request.title);
    // A save may name a file that does not exist yet; an open accepts just an existing one.
    const bool save = request.kind == DialogKind::FileSave;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The chosen name is used unchanged: no overwrite question, no extension added.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setDefaultSuffix(QString());
    if (useQtDialogs())
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    const QStringList filters = toQtNameFilters(request.filter);
    // With no usable filter the dialog keeps Qt's own default instead of being given an empty
    // list.
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // filterIndex counts from 1, so 2 selects filters.at(1). An index of 0 or one past the end
        // selects nothing explicitly.
        const int index = request.filterIndex - 1;
        if (index >= 0 && index < filters.size())
            dialog.selectNameFilter(filters.at(index));
    }
    if (!request.initDir.isEmpty())
        dialog.setDirectory(request.initDir);
    // Done after the folder is set, so a bare file name is proposed in initDir; a full path brings
    // its own folder.
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // The emptiness check protects constFirst(), which must not be called on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

std::optional<std::int32_t> QtPrompter::showColorDialog(const ColorDialogRequest& request)
{
    // Red sits in the low byte: 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF. The masks
    // drop the top byte, and the return below packs the bytes in the same order.
    const std::int32_t c = request.initialColor;
    const QColor initial(
        c & kColorByteMask, (c >> kGreenShift) & kColorByteMask, (c >> kBlueShift) & kColorByteMask);
    const QColorDialog::ColorDialogOptions options
        = useQtDialogs() ? QColorDialog::DontUseNativeDialog : QColorDialog::ColorDialogOptions();
    const QColor chosen = QColorDialog::getColor(initial, dialogParent(), QString(), options);
    // getColor() reports a cancel as an invalid colour.
    if (!chosen.isValid())
        return std::nullopt;
    return static_cast<std::int32_t>(
        chosen.red() | (chosen.green() << kGreenShift) | (chosen.blue() << kBlueShift));
}

// Walks the parts two at a time, description then patterns. "Text|*.txt;*.log" becomes "Text
// (*.txt *.log)". An empty string splits into one empty part, so the loop does not run and the
// list is empty.
QStringList toQtNameFilters(const QString& vbFilter)
{
    QStringList result;
    const QStringList parts = vbFilter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << p.trimmed();
        // A pair whose pattern part is empty or holds just semicolons gives no filter.
        if (patterns.isEmpty())
            continue;
        // A description that already ends with its patterns in brackets ("Text (*.txt)") is kept
        // as it is: Qt reads the patterns from the last bracket.
        const QString bracketed = QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
        const QString description = parts.at(i);
        // The comparison is with the blank-separated form, so "Text (*.txt;*.log)" with the
        // patterns *.txt;*.log does not match and gets " (*.txt *.log)" appended.
        if (description.endsWith(bracketed))
            result << description;
        else
            result << description + QLatin1Char(' ') + bracketed;
    }
    return result;
}

} // namespace prompter

// The common dialog control: file open/save and colour choice with its properties, shown through the
// current prompter. A cancelled dialog answers false and leaves FileName / Color unchanged; with
// CancelError set the caller treats that false as its error path.
#pragma once

#include "UiUnits.h"

#include <QString>

namespace ui
{

class CommonDialog
{
public:
    bool CancelError() const { return m_cancelError; }
    void SetCancelError(bool on) { m_cancelError = on; }
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString& name) { m_fileName = name; }
    QString InitDir() const { return m_initDir; }
    void SetInitDir(const QString& dir) { m_initDir = dir; }
    QString DialogTitle() const { return m_title; }
    void SetDialogTitle(const QString& title) { m_title = title; }
    QString Filter() const { return m_filter; }
    void SetFilter(const QString& filter) { m_filter = filter; }
    int FilterIndex() const { return m_filterIndex; }
    void SetFilterIndex(int index) { m_filterIndex = index; }
    int Flags() const { return m_flags; }
    void SetFlags(int flags) { m_flags = flags; }
    VbColor Color() const { return m_color; }
    void SetColor(VbColor color) { m_color = color; }

    bool ShowOpen();
    bool ShowSave();
    bool ShowColor();

private:
    bool showFile(bool save);

    bool m_cancelError = false;
    QString m_fileName;
    QString m_initDir;
    QString m_title;
    QString m_filter;
    int m_filterIndex = 1;
    int m_flags = 0;
    VbColor m_color = 0;
};

} // namespace ui

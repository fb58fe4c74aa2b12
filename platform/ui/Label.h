// A label showing its Caption as plain text: no rich-text detection, no mnemonic ("&" is shown as
// it is; device codes contain it), no buddy. Colours are VB colours (system colours allowed) and read
// back exactly as set. AutoSize makes the width follow the text.
#pragma once

#include "UiUnits.h"

#include <QLabel>

namespace ui
{

class Label : public QLabel
{
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    explicit Label(const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool autoSize);
    VbColor ForeColor() const { return m_foreColor; }
    void SetForeColor(VbColor color);
    VbColor BackColor() const { return m_backColor; }
    void SetBackColor(VbColor color);

private:
    void fit();

    bool m_autoSize = false;
    VbColor m_foreColor = vbButtonText;
    VbColor m_backColor = vbButtonFace;
};

} // namespace ui

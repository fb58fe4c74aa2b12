// The progress bar with Min, Max and Value as set (doubles, read back exactly). A range without room
// (Max <= Min, e.g. Max 0) shows an empty bar, never Qt's busy indicator. A Value outside Min..Max is
// ignored: the setter answers false and the value stays.
#pragma once

#include <QProgressBar>

namespace ui
{

class ProgressBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    double Min() const { return m_min; }
    bool SetMin(double min);
    double Max() const { return m_max; }
    bool SetMax(double max);
    double Value() const { return m_value; }
    bool SetValue(double value);
    bool isBusyIndicator() const { return minimum() == 0 && maximum() == 0; }

private:
    void apply();

    double m_min = 0;
    double m_max = 100;
    double m_value = 0;
};

} // namespace ui

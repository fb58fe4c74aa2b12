// The progress bar with Min, Max and Value as set (doubles, read back exactly). A range without room
// (Max <= Min, e.g. Max 0) shows an empty bar, never Qt's busy indicator. A Value outside Min..Max is
// ignored: the setter answers false and the value stays.
#pragma once

#include <QProgressBar>
#include <vector>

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
    void setVisible(bool visible) override;

    // Progress recorder (tests): with recording on, every accepted Max or Value set and every change
    // of Visible appends the state after it.
    struct State {
        double max;
        double value;
        bool visible;
        bool operator==(const State&) const = default;
    };
    void SetRecordHistory(bool on) { m_recording = on; }
    const std::vector<State>& History() const { return m_history; }
    void ClearHistory() { m_history.clear(); }

private:
    void apply();
    void record();

    double m_min = 0;
    double m_max = 100;
    double m_value = 0;
    bool m_recording = false;
    std::vector<State> m_history;
};

} // namespace ui

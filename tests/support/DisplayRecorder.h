// The progress bar and status bar a command writes to, recorded: while one lives the commands' progress
// and status (CommandDisplay) go to its own bar and status bar, whose every change is kept in order.
#pragma once

#include "CommandDisplay.h"
#include "ProgressBar.h"
#include "StatusBar.h"

#include <QStringList>
#include <vector>

class DisplayRecorder
{
public:
    DisplayRecorder()
    {
        m_status.Add(ui::Twips(1000));
        m_status.Add(ui::Twips(1000));
        m_bar.SetRecordHistory(true);
        m_status.SetRecordHistory(true);
        CommandDisplay::Install(&m_bar, &m_status);
    }
    ~DisplayRecorder() { CommandDisplay::Install(nullptr, nullptr); }
    DisplayRecorder(const DisplayRecorder&) = delete;
    DisplayRecorder& operator=(const DisplayRecorder&) = delete;

    // Every text the status panel was given, in order (the emptied panel included).
    QStringList StatusTexts() const
    {
        QStringList texts;
        for (const auto& [panel, text] : m_status.History())
            if (panel == kStatusPanel)
                texts << text;
        return texts;
    }
    // The texts the status panel was given that are not empty.
    QStringList ShownTexts() const
    {
        QStringList texts = StatusTexts();
        texts.removeAll(QString());
        return texts;
    }
    // Every maximum and value the bar took, in order.
    const std::vector<ui::ProgressBar::State>& Progress() const { return m_bar.History(); }
    // The maxima the bar was given, each once per change.
    std::vector<double> Maxima() const
    {
        std::vector<double> maxima;
        for (const ui::ProgressBar::State& s : m_bar.History())
            if (maxima.empty() || maxima.back() != s.max)
                maxima.push_back(s.max);
        return maxima;
    }
    void Clear()
    {
        m_bar.ClearHistory();
        m_status.ClearHistory();
    }

private:
    static constexpr int kStatusPanel = 1;
    ui::ProgressBar m_bar;
    ui::StatusBar m_status;
};

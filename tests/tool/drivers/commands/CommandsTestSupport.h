// What the frame and loop tests share: a progress bar and a status bar standing in for the main
// window's, a fake panel link, a controller whose editors can be counted, the module flags reset.
#pragma once

#include "ClsControlInfo.h"
#include "CommandDisplay.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "ProgressBar.h"
#include "PrompterGuard.h"
#include "StatusBar.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace commands_test
{

// Replaces the hiding of the editors by a counter without calling the base, so a test needs no
// real editors and can tell one call from two.
class CountingController : public ClsControlInfo
{
public:
    void DisableAllEvnentControl() override { ++hidden; }
    int hidden = 0;
};

class CommandsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FrmMsgBox::Unload();
        ResetFlags();
        // Two panels, because the progress text goes to index 1.
        m_status.Add(ui::Twips(1000));
        m_status.Add(ui::Twips(1000));
        // The histories are needed because a command clears bar and text when it ends; afterwards
        // only the history shows what was displayed.
        m_bar.SetRecordHistory(true);
        m_status.SetRecordHistory(true);
        CommandDisplay::Install(&m_bar, &m_status);
        ModPublic::SetProgressResetter([this] {
            m_bar.SetValue(m_bar.Min());
            m_status.SetPanelText(1, QString());
        });
        // An attempt to open is counted even when it fails. The link reads linkOpens at the time
        // of the call, so a test can still change it after SetUp.
        CommandLink::Install({ [this] {
                                  ++opens;
                                  return linkOpens;
                              },
            [this] { ++closes; }, {} });
        ModPublic::g_strDownloadPrompt = QStringLiteral("此操作将改变控制器相关定义，是否下载？");
    }
    void TearDown() override
    {
        // The installed callbacks and pointers lead into this fixture object, so they have to be
        // taken out before it is destroyed.
        CommandLink::Install({});
        CommandDisplay::Install(nullptr, nullptr);
        ModPublic::SetProgressResetter(nullptr);
        ResetFlags();
        FrmMsgBox::Unload();
    }
    static void ResetFlags()
    {
        ModPublic::g_bOperating = false;
        ModPublic::g_bSaving = false;
        ModPublic::g_bCancel = false;
    }
    // The message window's lines, oldest first.
    static QStringList Lines()
    {
        // The window keeps its newest line first, hence the reversal; skipping empty parts keeps a
        // trailing line break from counting as a line.
        QStringList lines = FrmMsgBox::Text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        std::reverse(lines.begin(), lines.end());
        return lines;
    }
    QStringList StatusTexts() const
    {
        QStringList texts;
        for (const auto& [panel, text] : m_status.History())
            if (panel == 1)
                texts << text;
        return texts;
    }

    PrompterGuard m_prompter;
    ui::ProgressBar m_bar;
    ui::StatusBar m_status;
    CountingController m_controller;
    bool linkOpens = true;
    int opens = 0;
    int closes = 0;
};

} // namespace commands_test

// Sets g_bCancel once the message loop has run `turns` times (each transferred item lets it run once):
// the user's cancel in the middle of a transfer.
#pragma once

#include "ModPublic.h"

#include <QObject>
#include <QTimer>

class CancelAfter
{
public:
    explicit CancelAfter(int turns)
        : m_left(turns)
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (--m_left <= 0) {
                ModPublic::g_bCancel = true;
                m_timer.stop();
            }
        });
        m_timer.start();
    }
    CancelAfter(const CancelAfter&) = delete;
    CancelAfter& operator=(const CancelAfter&) = delete;

private:
    QTimer m_timer;
    int m_left;
};

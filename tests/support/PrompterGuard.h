// Test helper: installs a ScriptedPrompter for the lifetime of the guard. Every unexpected dialog fails
// the running test at once (ADD_FAILURE with the dialog's kind, title and text), and answers still
// queued when the guard ends fail it too.
#pragma once

#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

class PrompterGuard
{
public:
    PrompterGuard()
        : m_scope(m_prompter)
    {
        m_prompter.setErrorHandler([](const QString& error) { ADD_FAILURE() << error.toStdString(); });
    }
    ~PrompterGuard()
    {
        if (m_prompter.pendingAnswers() != 0)
            ADD_FAILURE() << m_prompter.pendingAnswers() << " scripted dialog answer(s) not used";
    }
    PrompterGuard(const PrompterGuard&) = delete;
    PrompterGuard& operator=(const PrompterGuard&) = delete;

    prompter::ScriptedPrompter& operator*() { return m_prompter; }
    prompter::ScriptedPrompter* operator->() { return &m_prompter; }

private:
    prompter::ScriptedPrompter m_prompter;
    prompter::ScopedPrompter m_scope;
};

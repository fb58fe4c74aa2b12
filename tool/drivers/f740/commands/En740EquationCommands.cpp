/*
 * Keeps the driver reference; Run ignores its key and does nothing.
 */
#include "En740EquationCommands.h"

#include "ClsControlInfoEn740.h"

En740EquationCommands::En740EquationCommands(ClsControlInfoEn740& driver)
    : m_driver(driver)
{
}

void En740EquationCommands::Run(const QString&) { }

#include "En740GridEditing.h"

#include "ClsControlInfoEn740.h"

En740GridEditing::En740GridEditing(ClsControlInfoEn740& driver)
    : m_driver(driver)
{
}

void En740GridEditing::MouseDown(int, int, int, int) { }
void En740GridEditing::Click() { }
void En740GridEditing::DblClick() { }
void En740GridEditing::Scroll() { }

// In-place editing of the 740 family's detail grids: the shared FamilyGridEditing with the 740's tables
// (En740EditingTables).
#pragma once

#include "FamilyGridEditing.h"

class ClsControlInfoEn740;

class En740GridEditing : public FamilyGridEditing
{
public:
    explicit En740GridEditing(ClsControlInfoEn740& driver);
};

// In-place editing of the 740 family's detail grids: the grid's pointer events place the editor of the
// pane and column over the cell, and the editors' events write the value back.
#pragma once

class ClsControlInfoEn740;

class En740GridEditing
{
public:
    explicit En740GridEditing(ClsControlInfoEn740& driver);

    void MouseDown(int button, int shift, int x, int y);
    void Click();
    void DblClick();
    void Scroll();

private:
    ClsControlInfoEn740& m_driver;
};

// The column numbers of the detail grids, one descriptor per grid. The view builders lay the grids out
// by them, the row writers write by them and the in-place editors read and commit by them, so a
// column moves for all three at once. The defaults are the 740 family's grids; a family whose grid
// differs (fewer hand-key columns, say) gives its own descriptor in its view rules, and its editing
// tables and row writers take the same one from there. Column 0 is the fixed first column of every grid.
#pragma once

// The device grid (pane "DEVICES"), in its loop view and its zone view.
struct DeviceGridColumns {
    int onecode = 0;
    int number = 1; // device code
    int loop = 2;
    int zone = 3;
    int type = 4; // "NN-name"
    int property = 5;
    int description = 6;
    // The hand-key binding: panel loop, panel, key. -1 for a column the family's grid has not (a grid
    // ignores a cell outside it: nothing is written there, and it reads as empty).
    int keyLoop = 7;
    int keyPanel = 8;
    int key = 9;
    int count = 10;
    // A loop view without the hand-key columns ends before them.
    int countWithoutHandKeys = 7;

    bool IsHandKey(int col) const { return col == keyLoop || col == keyPanel || col == key; }
};

// The zone grid (pane "ZONES").
struct ZoneGridColumns {
    int number = 0;
    int foreColor = 1;
    int backColor = 2;
    int description = 3;
    int sample = 4;
    int count = 5;
};

// The hand-key grid of one panel (pane "HANDKEYS"). -1 for a column the family's grid has not.
struct HandKeyGridColumns {
    int id = 0;
    int loop = 1;
    int panel = 2;
    int key = 3;
    int type = 4; // type of the bound device
    int device = 5; // code of the bound device
    int count = 6;
    // The key's description, in the grids of families that show it (one column after the others).
    int description = 6;
};

// The grids of one panel's points: multi-line control points, broadcast and telephone keys.
struct PointGridColumns {
    int ordinal = 0;
    int loop = 1;
    int panel = 2;
    int keyNo = 3; // one-code
    int type = 4;
    int code = 5; // device code
    int property = 6;
    int description = 7;
    int count = 8;
};

struct GridColumns {
    DeviceGridColumns devices;
    ZoneGridColumns zones;
    HandKeyGridColumns handKeys;
    PointGridColumns points;
};

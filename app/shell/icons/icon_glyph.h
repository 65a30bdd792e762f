// The forty line-art glyphs of the program's icons. Every icon of the menus, toolbar,
// inspector, batch panel, context menus, dialogs and empty canvas is one of these, drawn
// at run time (glyph_painter.h, themed_icon.h); ids outside 0..39 draw nothing.
#pragma once

namespace Tessivo::IconGlyph {

enum Id : int {
    Scanner = 0,
    OpenFile = 1,
    Folder = 2,
    Delete = 3,
    SaveProfile = 4,
    WatchFolder = 5,
    Undo = 6,
    Reset = 7,
    ZoomIn = 8,
    ZoomOut = 9,
    FitToWindow = 10,
    ActualPixels = 11,
    CleanedView = 12,
    SplitCurtain = 13,
    SideBySide = 14,
    Peek = 15,
    Pan = 16,
    Crop = 17,
    Erase = 18,
    Redact = 19,
    RotateLeft = 20,
    RotateRight = 21,
    AutoOrient = 22,
    Deskew = 23,
    CleanBorders = 24,
    CropBorders = 25,
    PunchHoles = 26,
    BleedThrough = 27,
    RemoveBlank = 28,
    Checklist = 29,
    Stamp = 30,
    OcrText = 31,
    Export = 32,
    Print = 33,
    Inspector = 34,
    MoveUp = 35,
    MoveDown = 36,
    ApplyToAll = 37,
    SplitDocument = 38,
    Search = 39,
};

inline constexpr int kCount = 40;

}  // namespace Tessivo::IconGlyph
